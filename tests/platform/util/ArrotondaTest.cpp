/*
 * Checks the rounding call on doubles and on Valuta amounts with one shared table of cases, so
 * both overloads must give the same answers. The step is passo times ten to the potenza, and the
 * letter in modo picks the direction. Separate tests cover an unknown letter and values too small
 * or too large for the table.
 */
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <gtest/gtest.h>

using pn::ggUtil;

namespace {

struct CasoArrotonda
{
    // Becomes the test's name through the lambda that closes the table, so it must be unique and
    // hold just letters, digits and underscores.
    const char *nome;
    double valore;
    const char *modo;
    double passo;
    int potenza;
    double atteso;
};

class Arrotonda : public testing::TestWithParam<CasoArrotonda>
{
};

TEST_P(Arrotonda, Double)
{
    const auto &c = GetParam();
    EXPECT_DOUBLE_EQ(ggUtil().Arrotonda(c.valore, QString::fromLatin1(c.modo), c.passo, c.potenza), c.atteso);
}

TEST_P(Arrotonda, ValutaComeDouble)
{
    const auto &c = GetParam();
    // The value is already a Valuta before it is rounded, and the result is compared exactly,
    // without the tolerance EXPECT_DOUBLE_EQ gives.
    const pn::Valuta v
        = ggUtil().Arrotonda(pn::Valuta::daDouble(c.valore), QString::fromLatin1(c.modo), c.passo, c.potenza);
    EXPECT_EQ(v, pn::Valuta::daDouble(c.atteso));
}

INSTANTIATE_TEST_SUITE_P(Casi, Arrotonda,
    testing::Values(CasoArrotonda { "A_vicino_sotto", 22.011, "A", 1, -2, 22.01 },
        CasoArrotonda { "A_vicino_sopra", 22.016, "A", 1, -2, 22.02 },
        CasoArrotonda { "A_meta_si_allontana", 0.125, "A", 1, -2, 0.13 },
        CasoArrotonda { "A_meta_negativa", -0.125, "A", 1, -2, -0.13 },
        CasoArrotonda { "A_meta_letta_come_si_scrive", 2.675, "A", 1, -2, 2.68 },
        CasoArrotonda { "A_meta_letta_come_si_scrive_1005", 1.005, "A", 1, -2, 1.01 },
        CasoArrotonda { "A_intero", 2.5, "A", 1, 0, 3 },
        CasoArrotonda { "A_intero_negativo", -2.5, "A", 1, 0, -3 },
        CasoArrotonda { "A_lettera_minuscola", 1.234, "a", 1, -2, 1.23 },
        CasoArrotonda { "A_rumore_ottavo_decimale", 0.1 + 0.2, "A", 1, -8, 0.3 },
        CasoArrotonda { "A_centinaia", 1250, "A", 1, 2, 1300 },
        CasoArrotonda { "S_positivo", 1.001, "S", 1, -2, 1.01 },
        CasoArrotonda { "S_negativo_verso_zero", -1.009, "S", 1, -2, -1.0 },
        CasoArrotonda { "S_esatto_resta", 1.01, "S", 1, -2, 1.01 },
        CasoArrotonda { "I_positivo", 1.009, "I", 1, -2, 1.0 },
        CasoArrotonda { "I_negativo", -1.001, "I", 1, -2, -1.01 },
        CasoArrotonda { "T_positivo", 1.999, "T", 1, -2, 1.99 },
        CasoArrotonda { "T_negativo", -1.999, "T", 1, -2, -1.99 },
        CasoArrotonda { "A_passo_cinque_centesimi", 1.024, "A", 5, -2, 1.0 },
        CasoArrotonda { "A_passo_cinque_centesimi_meta", 1.025, "A", 5, -2, 1.05 },
        CasoArrotonda { "S_passo_cinque_centesimi", 1.001, "S", 5, -2, 1.05 },
        CasoArrotonda { "I_passo_cinque_negativo", -1.001, "I", 5, -2, -1.05 },
        CasoArrotonda { "T_passo_cinquanta_lire", 1049, "T", 50, 0, 1000 },
        CasoArrotonda { "zero", 0, "S", 1, -2, 0 }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(ArrotondaErrori, LetteraSconosciutaSollevaErrore5)
{
    try {
        (void)ggUtil().Arrotonda(1.0, u"X", 1, -2);
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const pn::ErroreVb &e) {
        EXPECT_EQ(e.numero, 5);
    }
}

TEST(ArrotondaDouble, RumoreOltreLOttavoDecimaleEValoriEstremi)
{
    EXPECT_DOUBLE_EQ(ggUtil().Arrotonda(0.1 + 0.2, u"A", 1, -8), 0.3);
    // A tiny value must not be flattened to zero before the mode applies: A gives 0, but S still
    // climbs to 0.01.
    EXPECT_DOUBLE_EQ(ggUtil().Arrotonda(1e-300, u"A", 1, -2), 0.0);
    EXPECT_DOUBLE_EQ(ggUtil().Arrotonda(1e-300, u"S", 1, -2), 0.01);
    EXPECT_DOUBLE_EQ(ggUtil().Arrotonda(-1e-300, u"I", 1, -2), -0.01);
    EXPECT_DOUBLE_EQ(ggUtil().Arrotonda(1e15, u"A", 1, -2), 1e15);
}

} // namespace
