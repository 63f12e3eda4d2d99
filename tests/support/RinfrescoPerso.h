#pragma once

// A lines editor whose grid could not be read again after a delete committed (the server link lost
// just then): the grid still shows the old rows while the lines behind them were renumbered. The
// commands that place lines where the line shown stands, "Inserisci" (F10) and "Incolla" (Alt+W),
// are refused until the grid is read again, and then place them before the line the operator sees.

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
// number of the line shown, one place below it. `apri` opens the editor anew, shown and active,
// over six lines, each of identity its grid row + `primaLiv`; `livelli` gives the identities in
// line order; `completa` types a new line's values, the cursor in its account.
template<class Editor>
void ProvaComandiDopoRinfrescoPerso(const std::function<RinfrescoPerso<Editor> &()> &apri,
    const std::function<std::vector<int>()> &livelli, const std::function<void()> &completa, int primaLiv,
    MessaggiScriptati &messaggi)
{
    for (const bool incolla : { false, true }) {
        SCOPED_TRACE(incolla ? "incolla" : "inserisci");
        RinfrescoPerso<Editor> &f = apri();
        QTableView &griglia = *f.dbgRiga;
        ASSERT_TRUE(AttendiFinche([&] { return f.LinPag().StatoLinPag() == 1 && f.isActiveWindow(); }));
        const auto liv = [primaLiv](int riga) { return riga + primaLiv; };
        if (incolla) {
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
        const auto comando = [&] {
            griglia.setFocus();
            Premi(incolla ? Qt::Key_W : Qt::Key_F10, incolla ? Qt::AltModifier : Qt::NoModifier, std::nullopt,
                &griglia);
            QApplication::processEvents();
        };

        const size_t detti = messaggi.Messaggi().size();
        comando();
        ASSERT_GT(messaggi.Messaggi().size(), detti);
        EXPECT_EQ(messaggi.Messaggi().at(detti).testo(),
            QStringLiteral("Le righe sono state lette di nuovo dopo l'errore e possono essere cambiate: "
                           "controllare la riga corrente e ripetere il comando %1.")
                .arg(incolla ? QStringLiteral("Incolla") : QStringLiteral("Inserisci")));
        EXPECT_EQ(livelli(), prima) << "nothing placed";
        EXPECT_EQ(f.LinPag().StatoLinPag(), 1);
        EXPECT_EQ(f.LinPag().TestoCampo(QStringLiteral("DescrAgg")), QStringLiteral("riga %1").arg(liv(3)));
        EXPECT_EQ(f.LinPag().RigaCorrente(), 2);

        // Given again, the command places the lines before the line shown.
        comando();
        std::vector<int> attesi { liv(1), liv(2) };
        if (incolla) {
            attesi.insert(attesi.end(), { liv(5), liv(3), liv(4) });
            EXPECT_EQ(RigheTagliateNellaGriglia(griglia), std::set<int> {}) << "the paste moved them";
        } else {
            ASSERT_TRUE(AttendiFinche(
                [&] { return f.LinPag().StatoLinPag() == 2 && QApplication::focusWidget() == f.txt(20); }));
            completa();
            Premi(Qt::Key_S, Qt::AltModifier);
            QApplication::processEvents();
            attesi.insert(attesi.end(), { liv(5) + 1, liv(3), liv(4), liv(5) });
        }
        EXPECT_EQ(livelli(), attesi)
            << messaggi.Testi().mid(static_cast<qsizetype>(detti)).join(u'|').toStdString();
    }
}

} // namespace pn::test
