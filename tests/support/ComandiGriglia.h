#pragma once

// The grid commands of a lines editor ("Trova", "Punta", "VaiA", "Posiz", "Aggiorna") driven as
// the operator drives them: Alt and the button's letter on the grid, a click on "Posiz" (it has no
// letter), the small input answered by keys. A table of cases over five lines whose additional
// descriptions are Descrizioni, in this order.

#include "kit/ui/PaginaLinee.h"
#include "support/GuidaTasti.h"
#include "support/RispostaDomanda.h"
#include "support/ScelteColMouse.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace pn::test {

inline const char *const Descrizioni[]
    = { "Affitto ufficio", "Cancelleria", "AFFITTO magazzino", "Energia e attività", "Telefono e affitto" };

// One step: "T:text" Trova answered with the text ("T:" Enter on the text proposed, "T!" Esc),
// "Posiz:n" the row number ("Posiz!" Esc), "P" Punta, "V" VaiA, "F" Fine, "G" Aggiorna.
struct CasoGriglia
{
    const char *nome;
    int partenza; // the grid row current before the steps
    std::vector<const char *> passi;
    int atteso; // the grid row current after them
    const char *stato; // what the status bar says after them, at its start; empty: not checked
};

inline const std::vector<CasoGriglia> &CasiGriglia()
{
    static const std::vector<CasoGriglia> casi {
        { "TrovaLaRigaSeguenteSenzaBadareAlleMaiuscole", 0, { "T:affitto" }, 2, "" },
        { "TrovaDiNuovoPassaAllaSeguente", 0, { "T:affitto", "T:" }, 4, "" },
        { "TrovaCercaInAvantiDallaRigaCorrente", 3, { "T:ufficio" }, 3, "Nessuna riga seguente contiene" },
        { "TrovaUnaParolaAccentataInMaiuscolo", 0, { "T:ATTIVITÀ" }, 3, "" },
        { "TrovaAnnullatoConEscNonSiMuove", 0, { "T!" }, 0, "" },
        { "PuntaEVaiARiportanoAllaRigaSegnata", 1, { "P", "F", "V" }, 1, "" },
        { "PosizVaAllaRigaDelNumero", 0, { "Posiz:4" }, 3, "" },
        { "PosizFuoriDalleRigheNonSiMuove", 1, { "Posiz:9" }, 1, "La riga 9 non esiste" },
        { "PosizAnnullatoConEscNonSiMuove", 2, { "Posiz!" }, 2, "" },
        { "AggiornaTieneLaRigaCorrente", 3, { "G" }, 3, "Righe aggiornate" },
    };
    return casi;
}

inline void CliccaPulsante(QToolBar &barra, const char *chiave)
{
    QAction *a = barra.findChild<QAction *>(QLatin1String(chiave));
    ASSERT_TRUE(a);
    QWidget *b = barra.widgetForAction(a);
    ASSERT_TRUE(b);
    const QPointF p(b->width() / 2.0, b->height() / 2.0);
    QMouseEvent giu(QEvent::MouseButtonPress, p, b->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(b, &giu);
    QMouseEvent su(QEvent::MouseButtonRelease, p, b->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(b, &su);
}

// Runs one step on the editor whose grid and toolbar are given.
inline void PassoGriglia(QTableView &griglia, QToolBar &barra, const QString &passo)
{
    griglia.setFocus();
    std::unique_ptr<RispostaDomanda> risposta;
    if (passo.startsWith(u"T")) {
        risposta = std::make_unique<RispostaDomanda>(
            passo.mid(2), passo.startsWith(u"T!") ? Qt::Key_Escape : Qt::Key_Return);
        Premi(Qt::Key_T, Qt::AltModifier, QString(), &griglia);
    } else if (passo.startsWith(u"Posiz")) {
        risposta = std::make_unique<RispostaDomanda>(
            passo.mid(6), passo.startsWith(u"Posiz!") ? Qt::Key_Escape : Qt::Key_Return);
        CliccaPulsante(barra, "Posiz");
    } else {
        Premi(passo.at(0).unicode(), Qt::AltModifier, QString(), &griglia);
    }
    if (risposta) {
        EXPECT_TRUE(risposta->risposta) << "the input did not open";
    }
}

// Runs a case's steps on an editor put on its starting row and checks where it stands: the line
// current in the component and in the grid, its description in the field, the status bar. In the
// "Aggiorna" case the fourth line's description was changed behind the editor to "Gas".
inline void ProvaCasoGriglia(const CasoGriglia &c, PaginaLinee &pagina, QTableView &griglia, QToolBar &barra,
    QStatusBar &stato, const QLineEdit &descrizione)
{
    SCOPED_TRACE(c.nome);
    ASSERT_EQ(pagina.RigaCorrente(), c.partenza);
    for (const char *p : c.passi)
        PassoGriglia(griglia, barra, QString::fromUtf8(p));
    EXPECT_EQ(pagina.RigaCorrente(), c.atteso);
    EXPECT_EQ(griglia.selectionModel()->currentIndex().row(), c.atteso);
    // The command chooses the line it shows, alone.
    EXPECT_EQ(RigheScelteNellaGriglia(griglia), std::set<int> { c.atteso });
    const bool aggiorna = QString::fromLatin1(c.nome).startsWith(u"Aggiorna");
    EXPECT_EQ(descrizione.text(), QString::fromUtf8(aggiorna ? "Gas" : Descrizioni[c.atteso]));
    if (*c.stato) {
        EXPECT_TRUE(stato.currentMessage().startsWith(QString::fromUtf8(c.stato)))
            << stato.currentMessage().toStdString();
    }
    EXPECT_EQ(pagina.StatoLinPag(), 1);
}

// The description of the n-th shown line (from 1), written over the working line rigReg.
inline QString SqlDescrizione(int n, int rigReg)
{
    return QStringLiteral("UPDATE MovPnDettApp SET DescrAgg = '%1' WHERE RigReg = %2")
        .arg(QString::fromUtf8(Descrizioni[n - 1]))
        .arg(rigReg);
}

// Every case on an editor that `apri` opens anew and puts on the case's starting grid row;
// `cambiaQuarta` changes the fourth shown line's description to "Gas" behind it, for "Aggiorna".
template<class Editor>
void ProvaCasiGriglia(const std::function<Editor &(int riga)> &apri,
    const std::function<void()> &cambiaQuarta, const std::function<const QLineEdit &(Editor &)> &descrizione)
{
    for (const CasoGriglia &c : CasiGriglia()) {
        Editor &f = apri(c.partenza);
        f.activateWindow();
        ASSERT_TRUE(AttendiFinche([&f] { return f.isActiveWindow(); }));
        if (QString::fromLatin1(c.nome).startsWith(u"Aggiorna"))
            cambiaQuarta();
        ProvaCasoGriglia(c, f.LinPag(), *f.dbgRiga, *f.tolLinPag, *f.staMessaggi, descrizione(f));
        // After the small window of "Posiz" (it once left the cursor where it was before, or
        // nowhere) the window comes back to the front with the cursor in the line's first field.
        if (QString::fromLatin1(c.nome).startsWith(u"Posiz")) {
            f.activateWindow();
            EXPECT_TRUE(AttendiFinche([&f] { return QApplication::focusWidget() == f.txt(20); })) << c.nome;
        }
    }
}

} // namespace pn::test
