/*
 * Drives Clessidra through sequences of true and false calls and checks the screen's pointer after
 * each one. The pointer on screen and the saved one in giPuntatoreMouse live outside the fixture,
 * so a table case sets both before its first call and TearDown puts both back. A separate test
 * checks that a message shown by msgCom appears under the default pointer and gives the hourglass
 * back when it ends.
 */
#include "common/Clessidra.h"
#include "common/frmMsgCom.h"
#include "kit/ui/PuntatoreMouse.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>
#include <vector>

using namespace pn;

namespace {

struct CasoClessidra
{
    const char *nome;
    int16_t puntatoreIniziale;
    int16_t salvatoIniziale; // 0: as in a process where nobody saved a pointer yet
    std::vector<bool> chiamate;
    std::vector<int16_t> puntatoriDopo; // the screen's pointer after each call
};

// GoogleTest finds this overload by argument lookup and prints the case's name on a failure
// instead of the struct's raw bytes.
void PrintTo(const CasoClessidra &c, std::ostream *os)
{
    *os << c.nome;
}

class SequenzaClessidra : public ::testing::TestWithParam<CasoClessidra>
{
protected:
    // Both pointers outlive a case: TrueMostraLaClessidra ends with the hourglass still up, and
    // the plain test further down does not set a starting pointer.
    void TearDown() override
    {
        ImpostaPuntatoreSchermo(puntatore::Predefinito);
        giPuntatoreMouse = puntatore::Predefinito;
    }
};

TEST_P(SequenzaClessidra, PuntatoreDopoOgniChiamata)
{
    const CasoClessidra &c = GetParam();
    ImpostaPuntatoreSchermo(c.puntatoreIniziale);
    giPuntatoreMouse = c.salvatoIniziale;
    // The loop indexes puntatoriDopo with the count of chiamate, so a shorter list would be read
    // past its end.
    ASSERT_EQ(c.chiamate.size(), c.puntatoriDopo.size());
    for (size_t i = 0; i < c.chiamate.size(); ++i) {
        Clessidra(c.chiamate[i]);
        EXPECT_EQ(PuntatoreSchermo(), c.puntatoriDopo[i]) << "after call " << i + 1;
    }
}

constexpr int16_t P0 = puntatore::Predefinito;
constexpr int16_t P11 = puntatore::Clessidra;

// With Croce on screen and calls true, true, false, the first true saves Croce, the second finds
// the hourglass up and saves nothing, and false brings Croce back. Had the second saved too, false
// would restore the hourglass.
INSTANTIATE_TEST_SUITE_P(Casi, SequenzaClessidra,
    ::testing::Values(CasoClessidra { "FalseSenzaTrueDaIlPuntatorePredefinito", P0, P0, { false }, { P0 } },
        CasoClessidra { "FalseSenzaTrueAncheDaUnAltroPuntatore", puntatore::Croce, P0, { false }, { P0 } },
        CasoClessidra { "TrueMostraLaClessidra", P0, P0, { true }, { P11 } },
        CasoClessidra {
            "TrueTrueFalseTornaAlPuntatoreNormale", P0, P0, { true, true, false }, { P11, P11, P0 } },
        CasoClessidra { "TrueTrueFalseTornaAlPuntatoreDiPrima", puntatore::Croce, P0, { true, true, false },
            { P11, P11, puntatore::Croce } },
        CasoClessidra { "SecondoFalseNonCambiaNulla", puntatore::Testo, P0, { true, false, false },
            { P11, puntatore::Testo, puntatore::Testo } },
        CasoClessidra { "ClessidraGiaVisibileNonSalvaNulla", P11, puntatore::Croce, { true, false },
            { P11, puntatore::Croce } }),
    [](const ::testing::TestParamInfo<CasoClessidra> &info) { return std::string(info.param.nome); });

TEST(Clessidra, IlMessaggioMostraIlPuntatoreNormaleERimetteLaClessidra)
{
    test::MessaggiScriptati messaggi;
    Clessidra(true);
    frmMsgCom::msgCom(QStringLiteral("Registrazione salvata"));
    EXPECT_EQ(messaggi.Ultimo().puntatore, puntatore::Predefinito);
    EXPECT_EQ(PuntatoreSchermo(), puntatore::Clessidra);
    // The saved pointer must survive the message: this call still goes back to the default one.
    Clessidra(false);
    EXPECT_EQ(PuntatoreSchermo(), puntatore::Predefinito);
}

} // namespace
