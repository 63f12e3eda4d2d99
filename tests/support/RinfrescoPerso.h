#pragma once

// A lines editor whose grid could not be read again after a delete committed (the server link lost
// just then): the grid still shows the old rows while the lines behind them were renumbered. The
// commands that act on lines where the grid shows them, "Inserisci" (F10), "Incolla" (Alt+W) and
// "Taglia" (Alt+X), are refused until the grid is read again, and then act on the line the operator
// sees.

#include "kit/ui/PaginaLinee.h"
#include "support/CollegamentoPerso.h"
#include "support/GuidaTasti.h"
#include "support/MessaggiScriptati.h"
#include "support/ScelteColMouse.h"

#include <QApplication>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace pn::test {

template<typename Editore> class RinfrescoPerso : public Editore
{
public:
    using Editore::Editore;
    QVariant PersLPaDop(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray) override
    {
        const QVariant r = Editore::PersLPaDop(piOper, pvRit, pvArray);
        if (piOper == OpLinee::Cancella && pvRit.toString().isEmpty() && std::exchange(perdi, false))
            throw CollegamentoPerso();
        return r;
    }
    // The next delete's refresh meets the link lost, once the editor has renumbered the lines.
    bool perdi = false;
};

// Regression: after a refresh that failed, "Inserisci" and "Incolla" placed the new lines by the old
// number of the line shown, one place below it. "Taglia", which marks the lines by their numbers,
// waits for the grid as they do. `apri` opens the editor anew, shown and active, over six lines,
// each of identity its grid row + `primaLiv`; `livelli` gives the identities in line order;
// `completa` types a new line's values, the cursor in its account.
template<class Editor>
void ProvaComandiDopoRinfrescoPerso(const std::function<RinfrescoPerso<Editor> &()> &apri,
    const std::function<std::vector<int>()> &livelli, const std::function<void()> &completa, int primaLiv,
    MessaggiScriptati &messaggi)
{
    struct Comando
    {
        const char *nome;
        int tasto;
        Qt::KeyboardModifiers modificatori;
        const char *ripetere; // how the refusal ends
    };
    const Comando comandi[] = {
        { "Inserisci", Qt::Key_F10, Qt::NoModifier, "la riga corrente e ripetere il comando Inserisci." },
        { "Incolla", Qt::Key_W, Qt::AltModifier, "la riga corrente e ripetere il comando Incolla." },
        { "Taglia", Qt::Key_X, Qt::AltModifier, "le righe scelte e ripetere il comando Taglia." },
    };
    const auto liv = [primaLiv](int riga) { return riga + primaLiv; };
    for (const Comando &c : comandi) {
        SCOPED_TRACE(c.nome);
        const QString nome = QString::fromLatin1(c.nome);
        RinfrescoPerso<Editor> &f = apri();
        QTableView &griglia = *f.dbgRiga;
        ASSERT_TRUE(AttendiFinche([&] { return f.LinPag().StatoLinPag() == 1 && f.isActiveWindow(); }));
        if (nome == u"Incolla") {
            CliccaRiga(griglia, 5);
            griglia.setFocus();
            Premi(Qt::Key_X, Qt::AltModifier, std::nullopt, &griglia);
            ASSERT_EQ(RigheTagliateNellaGriglia(griglia), std::set<int> { 5 });
        }
        // The first line deleted; the lines after it renumbered, and the grid's refresh then lost.
        CliccaRiga(griglia, 0);
        f.perdi = true;
        messaggi.Rispondi(1);
        griglia.setFocus();
        Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, &griglia);
        ASSERT_TRUE(f.LinPag().RigheDaRileggere()) << messaggi.Testi().join(u'|').toStdString();
        // On the old rows the fourth line shown, its old number still with it.
        CliccaRiga(griglia, 3);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(f.LinPag().TestoCampo(QStringLiteral("DescrAgg")), QStringLiteral("riga %1").arg(liv(3)));
        const std::vector<int> prima = livelli();
        const auto premi = [&] {
            griglia.setFocus();
            Premi(c.tasto, c.modificatori, std::nullopt, &griglia);
            QApplication::processEvents();
        };

        const size_t detti = messaggi.Messaggi().size();
        premi();
        ASSERT_GT(messaggi.Messaggi().size(), detti);
        EXPECT_EQ(messaggi.Messaggi().at(detti).testo(),
            QStringLiteral(
                "Le righe sono state lette di nuovo dopo l'errore e possono essere cambiate: controllare ")
                + QString::fromLatin1(c.ripetere));
        EXPECT_EQ(livelli(), prima) << "nothing placed";
        EXPECT_EQ(
            RigheTagliateNellaGriglia(griglia), nome == u"Incolla" ? std::set<int> { 4 } : std::set<int> {});
        EXPECT_EQ(f.LinPag().StatoLinPag(), 1);
        EXPECT_EQ(f.LinPag().TestoCampo(QStringLiteral("DescrAgg")), QStringLiteral("riga %1").arg(liv(3)));
        EXPECT_EQ(f.LinPag().RigaCorrente(), 2);

        // Given again, the command acts on the line shown where it now stands.
        premi();
        std::vector<int> attesi { liv(1), liv(2), liv(3), liv(4), liv(5) };
        if (nome == u"Incolla") {
            attesi = { liv(1), liv(2), liv(5), liv(3), liv(4) };
            EXPECT_EQ(RigheTagliateNellaGriglia(griglia), std::set<int> {}) << "the paste moved them";
        } else if (nome == u"Taglia") {
            EXPECT_EQ(RigheTagliateNellaGriglia(griglia), std::set<int> { 2 });
        } else {
            ASSERT_TRUE(AttendiFinche(
                [&] { return f.LinPag().StatoLinPag() == 2 && QApplication::focusWidget() == f.txt(20); }));
            completa();
            Premi(Qt::Key_S, Qt::AltModifier);
            QApplication::processEvents();
            attesi = { liv(1), liv(2), liv(5) + 1, liv(3), liv(4), liv(5) };
        }
        EXPECT_EQ(livelli(), attesi)
            << messaggi.Testi().mid(static_cast<qsizetype>(detti)).join(u'|').toStdString();
    }
}

} // namespace pn::test
