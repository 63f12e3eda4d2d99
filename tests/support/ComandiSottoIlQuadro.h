#pragma once

// A command asked in a lines editor while the line shown holds a change whose save opens the
// payment grid (a line that pays due dates): the command ends with that save, and nothing of it
// runs under the grid. A delete is asked again by the operator once the grid is closed; the new
// line a command was to open opens then.

#include "support/GuidaTasti.h"
#include "support/MessaggiScriptati.h"
#include "support/ScelteColMouse.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string_view>
#include <vector>

namespace pn::test {

// The line shown at grid row `mostrata` gets `nuovoImporto` typed in its amount `importo`, the line
// at grid row `scelta` is chosen alone (a click on it, Ctrl and a click on the line shown, which is
// then changed and taken out of the choice again), and `cancella` asks for the delete (Alt+C, or
// the toolbar's "Cancella" clicked, as `modo` names them: "AltC", "Cancella"). The line shown is saved and
// the payment grid (`quadroAperto`) holds the editor: no question, no line gone, the choice kept. Once
// `chiudiQuadro` has closed it, Alt+C asks about the line chosen and "Sì" deletes it alone. `livelli` gives
// the identities of the grid's lines in order.
template<class Editor>
void ProvaCancellazioneSottoIlQuadro(Editor &f, QLineEdit &importo, const QString &nuovoImporto, int mostrata,
    int scelta, const char *modo, const std::function<bool()> &quadroAperto,
    const std::function<void()> &chiudiQuadro, const std::function<std::vector<int>()> &livelli,
    MessaggiScriptati &messaggi)
{
    QTableView &griglia = *f.dbgRiga;
    ASSERT_TRUE(AttendiFinche([&] { return f.LinPag().StatoLinPag() == 1 && f.isActiveWindow(); }));
    const std::vector<int> prima = livelli();
    CliccaRiga(griglia, scelta);
    CliccaRiga(griglia, mostrata, Qt::ControlModifier);
    ASSERT_EQ(f.LinPag().RigaCorrente(), mostrata);
    QTest::mouseClick(&importo, Qt::LeftButton);
    importo.selectAll();
    QTest::keyClicks(&importo, nuovoImporto);
    CliccaRiga(griglia, mostrata, Qt::ControlModifier);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(RigheScelteNellaGriglia(griglia), std::set<int> { scelta });
    ASSERT_FALSE(f.LinPag().TestoInSospeso().isEmpty());

    const size_t detti = messaggi.Messaggi().size();
    if (std::string_view(modo) == "AltC")
        Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, &griglia);
    else
        QTest::mouseClick(
            f.tolLinPag->widgetForAction(f.Pulsante(QStringLiteral("Cancella"))), Qt::LeftButton);
    EXPECT_TRUE(quadroAperto());
    EXPECT_EQ(f.oiInDett, 1);
    EXPECT_FALSE(f.isEnabled());
    EXPECT_EQ(messaggi.Messaggi().size(), detti) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(livelli(), prima);
    EXPECT_TRUE(f.LinPag().TestoInSospeso().isEmpty()) << "the line shown saved";

    chiudiQuadro();
    ASSERT_FALSE(quadroAperto());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(RigheScelteNellaGriglia(griglia), std::set<int> { scelta });
    messaggi.Rispondi(1);
    griglia.setFocus();
    Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, &griglia);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Confermi la cancellazione della riga selezionata?"));
    std::vector<int> attesi = prima;
    attesi.erase(attesi.begin() + scelta);
    EXPECT_EQ(livelli(), attesi);
}

// The ways of asking for a command that saves the line shown first, by their names: the Down key,
// Alt+G, Alt+N, F10 (on a stored line: a new line before it), a click on another row of the grid.
inline const char *const ComandiCheSalvanoPrima[] = { "Giu", "AltG", "AltN", "F10", "Clic" };

// The line shown at grid row `mostrata` gets `nuovoImporto` typed in its amount `importo`, and the
// command `modo` (one of ComandiCheSalvanoPrima) is asked from the keys or the mouse. The line is
// saved and the payment grid (`quadroAperto`) holds the editor: the line shown is still that line,
// no other line was shown or opened. Once `chiudiQuadro` has closed it, Alt+N and F10 have their
// new line, whose account field `conto` has the cursor and takes what is typed; the others leave
// the saved line shown.
template<class Editor>
void ProvaComandoSottoIlQuadro(Editor &f, QLineEdit &importo, QLineEdit &conto, const QString &nuovoImporto,
    int mostrata, const char *modo, const std::function<bool()> &quadroAperto,
    const std::function<void()> &chiudiQuadro, MessaggiScriptati &messaggi)
{
    QTableView &griglia = *f.dbgRiga;
    ASSERT_TRUE(AttendiFinche([&] { return f.LinPag().StatoLinPag() == 1 && f.isActiveWindow(); }));
    CliccaRiga(griglia, mostrata);
    ASSERT_EQ(f.LinPag().RigaCorrente(), mostrata);
    const int righe = f.LinPag().Modello().rowCount();
    QTest::mouseClick(&importo, Qt::LeftButton);
    importo.selectAll();
    QTest::keyClicks(&importo, nuovoImporto);
    ASSERT_FALSE(f.LinPag().TestoInSospeso().isEmpty());

    const std::string_view m(modo);
    const size_t detti = messaggi.Messaggi().size();
    if (m == "Giu")
        Premi(Qt::Key_Down, Qt::NoModifier, std::nullopt, &importo);
    else if (m == "AltG")
        Premi(Qt::Key_G, Qt::AltModifier, std::nullopt, &importo);
    else if (m == "AltN")
        Premi(Qt::Key_N, Qt::AltModifier, std::nullopt, &importo);
    else if (m == "F10")
        Premi(Qt::Key_F10, Qt::NoModifier, std::nullopt, &importo);
    else
        CliccaRiga(griglia, mostrata + 1);
    ASSERT_TRUE(quadroAperto());
    EXPECT_EQ(f.oiInDett, 1);
    EXPECT_FALSE(f.isEnabled());
    EXPECT_EQ(messaggi.Messaggi().size(), detti) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(f.LinPag().StatoLinPag(), 1);
    EXPECT_EQ(f.LinPag().RigaCorrente(), mostrata);
    EXPECT_EQ(f.LinPag().Modello().rowCount(), righe);
    EXPECT_TRUE(f.LinPag().TestoInSospeso().isEmpty()) << "the line shown saved";

    chiudiQuadro();
    ASSERT_FALSE(quadroAperto());
    EXPECT_TRUE(f.isEnabled());
    if (m == "AltN" || m == "F10") {
        EXPECT_EQ(f.LinPag().StatoLinPag(), 2);
        ASSERT_TRUE(AttendiFinche([&] { return QApplication::focusWidget() == &conto; }));
        QTest::keyClicks(&conto, QStringLiteral("0102001"));
        EXPECT_EQ(conto.text(), QStringLiteral("0102001"));
    } else {
        EXPECT_EQ(f.LinPag().StatoLinPag(), 1);
        EXPECT_EQ(f.LinPag().RigaCorrente(), mostrata);
    }
}

} // namespace pn::test
