/*
 * Checks how tax is computed from a taxable amount and a percentage rate, and how a gross amount
 * is split back into taxable amount and tax. Both depend on a rounding setting carried by the
 * context and on the number of decimals requested. The split is bound to the tax rule, because the
 * two parts must add up to the gross. Two smaller helpers are covered as well: the comparison of
 * loosely typed amounts and the swap of debit and credit sides.
 */
#include "regole/ArrotondamentoIva.h"
#include "contesto/Contesto.h"
#include "support/TestiProva.h"

#include <gtest/gtest.h>

using pn::Valuta;

namespace {

using pn::test::V;

// A company context with the "ArrotIvaEuro" setting each case states.
pn::Contesto ConImpostazione(const char *valore)
{
    pn::Contesto ctx;
    ctx.msArrotIvaEuro = QString::fromLatin1(valore);
    return ctx;
}

struct CasoImposta
{
    const char *nome;
    const char *impostazione;
    const char *imponibile;
    // A percentage, not a fraction: 22 means 22%.
    double aliquota;
    int16_t decimali;
    const char *atteso;
};

class ImpostaDaAliquota : public testing::TestWithParam<CasoImposta>
{
};

TEST_P(ImpostaDaAliquota, Calcola)
{
    const auto &c = GetParam();
    const pn::Contesto ctx = ConImpostazione(c.impostazione);
    // Two more functions are held to the same expected value below, so a change to the rounding of
    // one must reach the others.
    EXPECT_EQ(pn::ImpostaDaAliquota(ctx, V(c.imponibile), c.aliquota, c.decimali), V(c.atteso));
    // the non-deductible share follows the very same rule
    EXPECT_EQ(pn::CalcIndetraibile(ctx, V(c.imponibile), c.aliquota, c.decimali), V(c.atteso));
    EXPECT_EQ(pn::CalcArrotIndetr(ctx, V(c.imponibile), c.aliquota, c.decimali), V(c.atteso));
}

// With "A" and two decimals the tax goes to the nearest cent: 100,05 at 22% is 22,011, hence
// 22,01. With "S" any remainder moves it away from zero, to 22,02 or -22,02, while an exact 22,00
// stays put. With zero decimals the excess rule applies even under "A": 220,22 becomes 221.
INSTANTIATE_TEST_SUITE_P(Casi, ImpostaDaAliquota,
    testing::Values(CasoImposta { "vicino_due_decimali", "A", "100,05", 22, 2, "22,01" },
        CasoImposta { "vicino_meta_in_su", "A", "0,25", 10, 2, "0,03" },
        CasoImposta { "vicino_meta_negativa", "A", "-0,25", 10, 2, "-0,03" },
        CasoImposta { "vicino_negativo", "A", "-100,05", 22, 2, "-22,01" },
        CasoImposta { "aliquota_decimale", "A", "1000", 4.5, 2, "45,00" },
        CasoImposta { "aliquota_decimale_meta", "A", "10,10", 7.5, 2, "0,76" },
        CasoImposta { "zero_decimali_in_eccesso", "A", "1001", 22, 0, "221" },
        CasoImposta { "zero_decimali_negativo_in_eccesso", "A", "-1001", 22, 0, "-221" },
        CasoImposta { "impostazione_S_in_eccesso", "S", "100,05", 22, 2, "22,02" },
        CasoImposta { "impostazione_s_minuscola", "s", "100,05", 22, 2, "22,02" },
        CasoImposta { "impostazione_S_negativo", "S", "-100,05", 22, 2, "-22,02" },
        CasoImposta { "impostazione_S_esatto", "S", "100", 22, 2, "22,00" },
        CasoImposta { "zero_resta_zero", "S", "0", 22, 2, "0" },
        CasoImposta { "grande_importo", "A", "123.456.789,99", 22, 2, "27.160.493,80" }),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoScorporo
{
    const char *nome;
    const char *impostazione;
    const char *lordo;
    double aliquota;
    int16_t decimali;
    const char *imponibile;
};

class ScorporaImponibile : public testing::TestWithParam<CasoScorporo>
{
};

TEST_P(ScorporaImponibile, ImponibilePiuImpostaDaIlLordo)
{
    const auto &c = GetParam();
    const pn::Contesto ctx = ConImpostazione(c.impostazione);
    const Valuta imponibile = pn::ScorporaImponibile(ctx, V(c.lordo), c.aliquota, c.decimali);
    EXPECT_EQ(imponibile, V(c.imponibile));
    // a credit note splits as the mirror of its invoice
    EXPECT_EQ(pn::ScorporaImponibile(ctx, -V(c.lordo), c.aliquota, c.decimali), -V(c.imponibile));
}

// For 122,08 at 22% the nearest taxable amount is 100,07, but its tax of 22,02 would bring the sum
// to 122,09, so the truncated 100,06 is expected. Under "S", 100 gives 81,96 for the same reason:
// 81,97 plus a tax raised to 18,04 makes 100,01. At rate zero the gross comes back with all four
// decimals, whatever number is requested.
INSTANTIATE_TEST_SUITE_P(Casi, ScorporaImponibile,
    testing::Values(CasoScorporo { "esatto_senza_seconda_passata", "A", "122", 22, 2, "100" },
        CasoScorporo { "seconda_passata_tronca", "A", "122,08", 22, 2, "100,06" },
        CasoScorporo { "vicino_senza_eccesso", "A", "100", 22, 2, "81,97" },
        CasoScorporo { "aliquota_zero_non_arrotonda", "A", "10,1234", 0, 2, "10,1234" },
        CasoScorporo { "tronca_con_zero_decimali", "A", "1221", 22, 0, "1000" },
        CasoScorporo { "tronca_con_impostazione_S", "S", "100", 22, 2, "81,96" },
        CasoScorporo { "aliquota_quattro", "A", "104", 4, 2, "100" }),
    [](const auto &info) { return std::string(info.param.nome); });

// Regression: -122,08 at 22% used to split into -100,07 and -22,01.
TEST(ScorporaImponibileNegativo, NotaDiCreditoSpecchioDellaFattura)
{
    const Valuta lordo = V("-122,08");
    const Valuta imponibile = pn::ScorporaImponibile(lordo, 22, 2);
    EXPECT_EQ(imponibile, V("-100,06"));
    // The tax is what remains of the gross, not a fresh computation: 22% of 100,06 rounds to 22,01
    // and would leave a cent unassigned.
    EXPECT_EQ(lordo - imponibile, V("-22,02"));
}

TEST(ConfrontaImporti, IgnoraIlRumoreOltreLOttavoDecimale)
{
    EXPECT_EQ(pn::ConfrontaImporti(QVariant(0.1 + 0.2), QVariant(0.3), -8), 0);
    // The eighth decimal still counts: a difference of 0.00000002 is enough to order the two
    // values.
    EXPECT_EQ(pn::ConfrontaImporti(QVariant(1.0), QVariant(1.00000002), -8), -1);
    EXPECT_EQ(pn::ConfrontaImporti(V("2"), V("1,9999"), -8), 1);
    // Text operands are read in Italian format before they are compared with numbers.
    EXPECT_EQ(pn::ConfrontaImporti(QVariant(QStringLiteral("1.234,56")), QVariant(1234.56), -8), 0);
}

TEST(ConfrontaImporti, SecondoNull)
{
    // Null equals null and empty text, but not zero: below, a numeric 0 ranks above a missing
    // value.
    EXPECT_EQ(pn::ConfrontaImporti(QVariant(QString()), QVariant(), -8), 0);
    EXPECT_EQ(pn::ConfrontaImporti(QVariant(), QVariant(), -8), 0);
    EXPECT_EQ(pn::ConfrontaImporti(QVariant(0), QVariant(), -8), 1);
    EXPECT_EQ(pn::ConfrontaImporti(QVariant(5.5), QVariant(), -8), 1);
}

TEST(InvertiSegno, Lati)
{
    EXPECT_EQ(pn::InvertiSegno(QStringLiteral("d")), QStringLiteral("A"));
    EXPECT_EQ(pn::InvertiSegno(QStringLiteral("D")), QStringLiteral("A"));
    EXPECT_EQ(pn::InvertiSegno(QStringLiteral("A")), QStringLiteral("D"));
    // An empty side turns into "D", just as "A" does.
    EXPECT_EQ(pn::InvertiSegno(QString()), QStringLiteral("D"));
}

} // namespace
