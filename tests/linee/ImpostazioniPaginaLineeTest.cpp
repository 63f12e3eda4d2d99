// The set-up calls of the line-page component that a line editor makes before binding it: the
// grid's mode and the toolbar's images.

#include "kit/ui/PaginaLinee.h"
#include "platform/util/ErroreVb.h"
#include "support/MessaggiScriptati.h"

#include <QAction>
#include <QTableView>
#include <QToolBar>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

struct CasoModoGriglia
{
    const char *nome;
    int16_t modo;
    bool accettato;
};

class ModoGriglia : public ::testing::TestWithParam<CasoModoGriglia>
{
};

// Mode 0: whole rows are chosen, several at once, and nothing is typed into the cells.
TEST_P(ModoGriglia, ImpostaModoGriglia)
{
    const CasoModoGriglia &c = GetParam();
    MessaggiScriptati msg;
    PaginaLinee p(msg);
    QTableView griglia;
    griglia.setSelectionBehavior(QAbstractItemView::SelectItems);
    griglia.setEditTriggers(QAbstractItemView::AllEditTriggers);
    p.ImpostaGriglia(&griglia);
    if (!c.accettato) {
        try {
            p.ImpostaModoGriglia(c.modo);
            FAIL() << "modo accettato";
        } catch (const ErroreVb &e) {
            EXPECT_EQ(e.numero, errori::ArgomentoNonValido);
        }
        EXPECT_EQ(griglia.editTriggers(), QAbstractItemView::AllEditTriggers);
        return;
    }
    p.ImpostaModoGriglia(c.modo);
    EXPECT_EQ(griglia.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(griglia.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(griglia.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(msg.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(Casi, ModoGriglia,
    ::testing::Values(CasoModoGriglia { "Elenco", 0, true }, CasoModoGriglia { "Uno", 1, false },
        CasoModoGriglia { "Negativo", -1, false }),
    [](const auto &info) { return std::string(info.param.nome); });

// Before a grid is given the mode only checks its number.
TEST(ModoGrigliaSenzaGriglia, NienteDaImpostare)
{
    MessaggiScriptati msg;
    PaginaLinee p(msg);
    EXPECT_NO_THROW(p.ImpostaModoGriglia(0));
    EXPECT_THROW(p.ImpostaModoGriglia(2), ErroreVb);
}

// The buttons of the component's keys show their images; a button without one keeps its caption.
TEST(ImmaginiLinee, ImpostaImmagini)
{
    MessaggiScriptati msg;
    PaginaLinee p(msg);
    EXPECT_NO_THROW(p.ImpostaImmagini()); // no toolbar yet: nothing to do
    QToolBar barra;
    QAction *salva = barra.addAction(QStringLiteral("Salva"));
    salva->setObjectName(QStringLiteral("Salva"));
    QAction *altro = barra.addAction(QStringLiteral("Senza immagine"));
    altro->setObjectName(QStringLiteral("SenzaImmagine"));
    p.ImpostaBarra(&barra);
    EXPECT_TRUE(salva->icon().isNull());
    p.ImpostaImmagini();
    EXPECT_FALSE(salva->icon().isNull());
    EXPECT_TRUE(altro->icon().isNull());
    EXPECT_EQ(altro->text(), QStringLiteral("Senza immagine"));
}

} // namespace
} // namespace pn::test
