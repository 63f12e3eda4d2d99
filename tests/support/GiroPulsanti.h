#pragma once

// Every button of a window's toolbar, in every mode the window is opened in: each one shown and
// enabled is clicked on a window freshly opened in that mode, and what the operator can see (the
// program's windows, the status bar, the messages shown, the host's calls, the lines stored) must
// have changed. A button that does nothing is reported by mode and key.
// "Trova" and "Posiz" get their input answered.

#include "support/ComandiGriglia.h"
#include "support/FotoFinestre.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/RispostaDomanda.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace pn::test {

struct GiroPulsanti
{
    // Opens the window anew in the mode and gives its toolbar.
    std::function<QToolBar *(const char *modo)> apri;
    // What can be seen of the window and what it left behind (messages, host calls, stored lines).
    std::function<QStringList()> impronta;
    // Scripts the answers a key will ask for in a mode (a confirmation), before it is clicked.
    std::function<void(const char *modo, const QString &chiave)> prepara
        = [](const char *, const QString &) {};

    void percorri(std::initializer_list<const char *> modi)
    {
        for (const char *modo : modi) {
            QStringList chiavi;
            for (QAction *a : apri(modo)->actions())
                if (a->isVisible() && a->isEnabled())
                    chiavi << a->objectName();
            EXPECT_FALSE(chiavi.isEmpty()) << modo;
            for (const QString &chiave : chiavi) {
                SCOPED_TRACE(std::string(modo) + " " + chiave.toStdString());
                QToolBar *barra = apri(modo);
                const QStringList prima = impronta();
                prepara(modo, chiave);
                {
                    RispostaDomanda risposta(
                        chiave == u"Posiz" ? QStringLiteral("3") : QStringLiteral("affitto"));
                    CliccaPulsante(*barra, chiave.toLatin1().constData());
                }
                EXPECT_NE(impronta(), prima) << "the button does nothing";
            }
        }
    }
};

// The walk of a lines editor held in `f`, in its four modes: "riga" (the second line current),
// "nuova" (a new line), "vuota" (no lines) and "solaLettura" (read only, the second line current).
// `carica` writes the lines of a mode (none for "vuota") and opens the editor; `conta` gives a
// count from the database. The host takes the menu's calls; "EsciNoSalva" is confirmed, and so
// are the keys of `confermati` on a stored line (an editor that asks before it deletes one).
template<class Editor>
void PercorriEditorRighe(std::unique_ptr<Editor> &f, MessaggiScriptati &messaggi, MenuHostMemoria &host,
    const std::function<QString(const char *sql)> &conta,
    const std::function<void(const QString &modo)> &carica, const QStringList &confermati = {})
{
    MenuClient *menuPrima = ggMenuClient;
    ggMenuClient = &host;
    GiroPulsanti giro;
    giro.apri = [&](const char *modo) {
        const QString m = QString::fromLatin1(modo);
        f.reset();
        carica(m);
        if (m == u"solaLettura")
            f->ImpostaAbilRW(0);
        f->show();
        if (m == u"nuova")
            f->Comando(QStringLiteral("Nuovo"));
        else if (m != u"vuota")
            f->dbgRiga->selectionModel()->setCurrentIndex(f->dbgRiga->model()->index(1, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return f->tolLinPag;
    };
    giro.impronta = [&] {
        // A window closed has let its widgets go.
        if (!f->Caricata())
            return QStringList { QStringLiteral("chiusa") };
        QStringList v { FotoProgramma({}) };
        v << QString::number(f->LinPag().StatoLinPag()) << QString::number(f->LinPag().RigaCorrente())
          << f->staMessaggi->currentMessage() << QString::number(messaggi.Messaggi().size())
          << QString::number(host.Chiamate().size()) << conta("SELECT COUNT(*) FROM MovPnDettApp")
          << conta("SELECT SUM(CopiaTaglia) FROM MovPnDettApp");
        return v;
    };
    giro.prepara = [&](const char *modo, const QString &chiave) {
        if (chiave == u"EsciNoSalva")
            messaggi.Rispondi(1); // "the lines are dropped": yes
        else if (qstrcmp(modo, "riga") == 0 && confermati.contains(chiave))
            messaggi.Rispondi(1);
    };
    giro.percorri({ "riga", "nuova", "vuota", "solaLettura" });
    ggMenuClient = menuPrima;
}

} // namespace pn::test
