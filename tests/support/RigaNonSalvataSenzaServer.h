#pragma once

// A line typed in a lines editor and saved with Alt+S once the server has stopped, the cursor still
// in its account (the account's own check reads it first) or in a later field (the save's checks
// read it): the operator reads that the line was not saved and that its values are still in the
// fields, which they are; with the server back, Alt+S saves it.

#include "kit/ui/PaginaLinee.h"
#include "support/ClusterProva.h"
#include "support/GuidaTasti.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

namespace pn::test {

// `apri` opens the editor anew, shown and active, on a new line with the cursor in its account;
// `completa` types the rest of the line after the account; `righe` counts the entry's lines.
template<class Editor>
void ProvaRigaNonSalvataSenzaServer(ClusterDellaProva &cluster, MessaggiScriptati &messaggi,
    const std::function<Editor &()> &apri, const char *conto, const std::function<void()> &completa,
    const std::function<int()> &righe)
{
    for (const bool nelConto : { true, false }) {
        SCOPED_TRACE(nelConto ? "cursoreNelConto" : "cursoreDopoIlConto");
        Editor &f = apri();
        ASSERT_TRUE(AttendiFinche(
            [&f] { return f.LinPag().StatoLinPag() == 2 && QApplication::focusWidget() == f.txt(20); }));
        const int prima = righe();
        Digita(QString::fromLatin1(conto));
        if (!nelConto)
            completa();
        const qsizetype detti = messaggi.Testi().size();
        ASSERT_TRUE(cluster.Ferma()) << cluster.errore().toStdString();

        Premi(Qt::Key_S, Qt::AltModifier);
        ASSERT_GT(messaggi.Testi().size(), detti);
        EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(
            QStringLiteral("Riga non salvata: i suoi valori sono ancora nei campi. Errore(")))
            << messaggi.Ultimo().testo().toStdString();
        EXPECT_TRUE(messaggi.Ultimo().testo().contains(
            QStringLiteral("La connessione al server del database si è interrotta")))
            << messaggi.Ultimo().testo().toStdString();
        EXPECT_EQ(f.LinPag().StatoLinPag(), 2);
        EXPECT_EQ(QString(f.txt(20)->text()).remove(u'-'), QString::fromLatin1(conto));

        ASSERT_TRUE(cluster.Avvia()) << cluster.errore().toStdString();
        if (nelConto)
            completa();
        Premi(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(righe(), prima + 1) << messaggi.Testi().mid(detti).join(u'|').toStdString();
    }
}

} // namespace pn::test
