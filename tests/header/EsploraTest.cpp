/*
 * Enters a two-line sale invoice by keystrokes alone and prints to stdout what the windows show
 * along the way. The keys go through the header, its F10 brings up the lines editor, and Alt+H
 * comes last, for the due dates. Each keystroke acts on the focus left by the one before, so
 * adding, dropping or moving one shifts all that follow. No gtest assertion is made: the printed
 * trace is the result.
 */
#include "fattura/frmPNDettFat.h"
#include "header/PostazioneTasti.h"
#include "platform/ui/ModelloLinee.h"
#include "platform/ui/PaginaLinee.h"
#include "scadenziario/frmPNScadenze.h"
#include <QLineEdit>
#include <QStatusBar>
#include <cstdio>
#include <gtest/gtest.h>

namespace pn::test {
namespace {
// Gives class:object@window, so a trace line also tells which form holds the focus; with no
// focused widget it gives "-".
QString nome(QWidget *w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(":") + w->objectName()
            + QStringLiteral("@") + w->window()->objectName()
             : QStringLiteral("-");
}
TEST(Esplora, Fattura)
{
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    auto log = [&](const char *c) {
        QString testo;
        // The cast also yields null for no focus or another kind of widget, and the brackets then
        // print empty.
        if (auto *l = qobject_cast<QLineEdit *>(p.Fuoco()))
            testo = l->text();
        std::printf("%s -> focus %s [%s] | %s\n", c, qPrintable(nome(p.Fuoco())), qPrintable(testo),
            qPrintable(p.postazione->risposte.Testi().join(QStringLiteral(" | "))));
    };
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("0"));
    p.Tasto(Qt::Key_Return);
    log("0+Enter");
    p.Scrivi(QStringLiteral("10/03/%1").arg(p.anno));
    p.Tasto(Qt::Key_Return);
    log("date");
    p.Scrivi(QStringLiteral("FV"));
    p.Tasto(Qt::Key_Return);
    log("causal");
    p.Tasto(Qt::Key_Return);
    log("enter->140");
    p.Scrivi(QStringLiteral("Vendita merci"));
    p.Tasto(Qt::Key_Return);
    log("descr");
    p.Tasto(Qt::Key_Return);
    log("->70");
    p.Tasto(Qt::Key_Return);
    log("->80");
    p.Tasto(Qt::Key_F2);
    log("F2");
    p.Tasto(Qt::Key_Return);
    log("->90");
    p.Tasto(Qt::Key_Return);
    log("->110");
    p.Tasto(Qt::Key_Return);
    log("->120");
    p.Scrivi(QStringLiteral("15"));
    p.Tasto(Qt::Key_Return);
    log("num doc");
    p.Scrivi(QStringLiteral("10/03/%1").arg(p.anno));
    p.Tasto(Qt::Key_Return);
    log("data doc");
    p.Scrivi(QStringLiteral("0103101"));
    p.Tasto(Qt::Key_Return);
    log("cliente");
    p.Tasto(Qt::Key_F10);
    log("F10");
    // Null if no editor exists or it is of another type; stopping here keeps the lambda below from
    // dereferencing it.
    auto *ed = dynamic_cast<frmPNDettFat *>(t.mfrmDettFat.get());
    if (!ed) {
        std::printf("no editor\n");
        return;
    }
    auto st = [&](const char *c) {
        log(c);
        // Once the editor is unloaded its grid and fields are not read, only "chiusa" is printed.
        if (!ed->Caricata()) {
            std::printf("   chiusa\n");
            return;
        }
        std::printf("   stato %d righe %d\n", ed->LinPag().StatoLinPag(), ed->LinPag().Modello().rowCount());
        for (int i : { 20, 30, 40, 50, 90, 100 })
            std::printf("    %d[%s] en=%d", i, qPrintable(ed->txt(i)->text()), ed->txt(i)->isEnabled());
        std::printf("\n");
    };
    st("ed");
    p.Scrivi(QStringLiteral("0501001"));
    p.Tasto(Qt::Key_Return);
    st("conto");
    p.Scrivi(QStringLiteral("22"));
    p.Tasto(Qt::Key_Return);
    st("iva");
    p.Scrivi(QStringLiteral("100,00"));
    p.Tasto(Qt::Key_Return);
    st("imponibile");
    p.Tasto(Qt::Key_F10);
    st("F10");
    p.Scrivi(QStringLiteral("0501001"));
    p.Tasto(Qt::Key_Return);
    st("conto2");
    p.Scrivi(QStringLiteral("22"));
    p.Tasto(Qt::Key_Return);
    st("iva2");
    // Unlike the first line, F10 comes straight after the amount, with no Enter to leave the field
    // first.
    p.Scrivi(QStringLiteral("50,00"));
    p.Tasto(Qt::Key_F10);
    st("imp2 F10");
    // Pressed on the empty new line, F10 closes the editor instead of saving a row.
    p.Tasto(Qt::Key_F10);
    st("F10 vuota");
    std::printf("keys %d scad %d\n", p.tasti, t.mfrmScadenze && t.mfrmScadenze->isVisible());
    p.Tasto(Qt::Key_H, Qt::AltModifier);
    log("AltH");
    std::printf("keys %d scad %d mode %d\n", p.tasti, t.mfrmScadenze && t.mfrmScadenze->isVisible(),
        int(t.ogComPag->Modo()));
}
} // namespace
} // namespace pn::test
