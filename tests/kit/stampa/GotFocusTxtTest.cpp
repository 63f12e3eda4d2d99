// The focus colour of the print-choice dialog's text fields.

#include "contesto/Contesto.h"
#include "kit/stampa/FrmSceltaStam.h"
#include "kit/ui/MarcaErrore.h"
#include "support/FinestraTastiProva.h"
#include "support/StatoProgramma.h"

#include <gtest/gtest.h>

namespace pn::test {
namespace {

// Checks that giving a text field the focus paints it in the context's focus colour, unless the
// field is marked in error, in which case the error colour stays. The fixture writes the colours
// into the shared context before each case, and the parameter table supplies the two starting
// states.
constexpr int32_t Rosso = 255;
constexpr int32_t Fuoco = 0xFFFF80;
constexpr int32_t SenzaFuoco = 0xF0F0F0;

struct CasoFuoco
{
    const char *nome;
    bool inErrore;
    int32_t colore; // shown once the field has the focus
};

class FuocoScelta : public ::testing::TestWithParam<CasoFuoco>
{
protected:
    void SetUp() override
    {
        Contesto &c = gContesto();
        c.glColoreErrore = Rosso;
        c.glColoreSfondo = 0xFFFFFF;
        c.glColBackGotFocus = Fuoco;
        c.glColBackLostFocus = SenzaFuoco;
    }
    StatoProgramma stato;
};

TEST_P(FuocoScelta, GotFocusTxt)
{
    FinestraTastiProva f;
    QLineEdit *campo = f.linea(0);
    // The mark goes on before the focus, so the second case proves that both the colour and the
    // error state survive GotFocusTxt.
    if (GetParam().inErrore)
        SegnaErrore(campo, Rosso);
    GotFocusTxt(campo);
    EXPECT_EQ(ColoreMostrato(campo), GetParam().colore);
    EXPECT_EQ(InErrore(campo), GetParam().inErrore);
}

INSTANTIATE_TEST_SUITE_P(Casi, FuocoScelta,
    ::testing::Values(CasoFuoco { "Normale", false, Fuoco }, CasoFuoco { "InErrore", true, Rosso }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
} // namespace pn::test
