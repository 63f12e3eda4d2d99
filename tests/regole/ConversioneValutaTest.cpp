#include "regole/ConversioneValuta.h"
#include "contesto/Contesto.h"
#include "platform/util/ErroreVb.h"
#include "support/TestiProva.h"

#include <gtest/gtest.h>

using pn::Valuta;

namespace {

using pn::test::V;

// A euro company with the default lira rate: lire without decimals, euro with two.
class ConversioneValuta : public testing::Test
{
protected:
    void SetUp() override { ctx.ImpostaMonetaDitta(QStringLiteral("Euro")); }

    pn::Contesto ctx;
};

TEST_F(ConversioneValuta, LiraEuroAlCambioFisso)
{
    EXPECT_EQ(
        pn::ConvertiInEuro(ctx, V("1936,27"), QVariant(), std::nullopt, QStringLiteral("L."), true), V("1"));
    EXPECT_EQ(
        pn::ConvertiDaEuro(ctx, V("1"), QVariant(), QString(), QStringLiteral("l."), false), V("1936,27"));
    EXPECT_EQ(pn::ConvertiDaEuro(ctx, V("1"), QVariant(), QString(), QStringLiteral("L."), true), V("1936"));
}

TEST_F(ConversioneValuta, RegistrazioneInEuroNonArrotondaLEuro)
{
    pn::ImportiConvertiti imp;
    const Valuta gestione
        = pn::ConvertiValuta(ctx, V("10,005"), 1, QStringLiteral("/"), QStringLiteral("euro"), imp);
    EXPECT_EQ(imp.euro, V("10,005"));
    EXPECT_EQ(gestione, V("10,005"));
    EXPECT_EQ(imp.lire, V("19372")); // 10,005 × 1936,27 = 19372,38...
}

TEST_F(ConversioneValuta, RegistrazioneInLireInDittaEuro)
{
    pn::ImportiConvertiti imp;
    const Valuta gestione
        = pn::ConvertiValuta(ctx, V("100000"), 1, QStringLiteral("/"), QStringLiteral("L."), imp);
    EXPECT_EQ(imp.lire, V("100000"));
    EXPECT_EQ(imp.euro, V("51,65")); // 51,6457...
    EXPECT_EQ(gestione, imp.euro);
}

TEST_F(ConversioneValuta, DittaInLireRestituisceLeLire)
{
    ctx.ImpostaMonetaDitta(QStringLiteral("L."));
    pn::ImportiConvertiti imp;
    const Valuta gestione
        = pn::ConvertiValuta(ctx, V("1"), 1, QStringLiteral("/"), QStringLiteral("Euro"), imp);
    EXPECT_EQ(gestione, V("1936"));
    EXPECT_EQ(ctx.monDitta.numDec, 0);
}

TEST_F(ConversioneValuta, AltraValutaLeLireVengonoDallEuroEsatto)
{
    pn::ImportiConvertiti imp;
    // 10 USD at 3 per euro: 3,3333... euro; the lire come from the exact third, not from 3,33
    pn::ConvertiValuta(ctx, V("10"), 3, QStringLiteral("/"), QStringLiteral("USD"), imp);
    EXPECT_EQ(imp.euro, V("3,33"));
    EXPECT_EQ(imp.lire, V("6454")); // 3,3333... × 1936,27 = 6454,23; from 3,33 it would be 6448
    EXPECT_EQ(imp.valuta, V("10"));
}

TEST_F(ConversioneValuta, OperatoriECambi)
{
    const QString usd = QStringLiteral("USD");
    EXPECT_EQ(pn::ConvertiInEuro(ctx, V("10"), 2, QStringLiteral("*"), usd, true), V("20"));
    EXPECT_EQ(pn::ConvertiDaEuro(ctx, V("20"), 2, QStringLiteral("*"), usd, true), V("10"));
    EXPECT_EQ(pn::ConvertiInEuro(ctx, V("10"), 4, QStringLiteral("/"), usd, true), V("2,5"));
    EXPECT_EQ(pn::ConvertiDaEuro(ctx, V("2,5"), 4, QStringLiteral("/"), usd, true), V("10"));
    // a missing operator is the company's "/"
    EXPECT_EQ(pn::ConvertiInEuro(ctx, V("10"), 2, std::nullopt, usd, true), V("5"));
    // a rate as Italian text
    EXPECT_EQ(
        pn::ConvertiInEuro(ctx, V("10"), QStringLiteral("1,25"), QStringLiteral("/"), usd, true), V("8"));
}

// Regression: an empty or zero rate used to leave a foreign amount unconverted, and an operator
// other than "/" and "*" multiplied both ways; both are refused, naming the currency.
TEST_F(ConversioneValuta, CambioVuotoONulloEOperatoreIgnotoSonoRifiutati)
{
    const QString usd = QStringLiteral("USD");
    const auto rifiuta = [&](auto &&conversione) {
        try {
            conversione();
            ADD_FAILURE() << "nessun errore";
        } catch (const pn::ErroreVb &e) {
            EXPECT_TRUE(e.descrizione.contains(usd)) << e.descrizione.toStdString();
        }
    };
    rifiuta([&] { pn::ConvertiInEuro(ctx, V("10"), QString(), QStringLiteral("/"), usd, true); });
    rifiuta([&] { pn::ConvertiInEuro(ctx, V("10"), 0, QStringLiteral("*"), usd, true); });
    rifiuta([&] { pn::ConvertiDaEuro(ctx, V("10"), QString(), QStringLiteral("/"), usd, true); });
    rifiuta([&] { pn::ConvertiInEuro(ctx, V("10"), 2, QString(), usd, true); });
    rifiuta([&] { pn::ConvertiDaEuro(ctx, V("10"), 2, QStringLiteral("x"), usd, true); });
    pn::ImportiConvertiti imp;
    rifiuta([&] { pn::ConvertiValuta(ctx, V("10,005"), 0, QStringLiteral("/"), usd, imp); });
    // the lira and the euro keep their fixed rates whatever rate and operator are passed
    EXPECT_EQ(pn::ConvertiInEuro(ctx, V("1936,27"), 0, QString(), QStringLiteral("L."), true), V("1"));
    EXPECT_EQ(pn::ConvertiInEuro(ctx, V("7"), QString(), QString(), QStringLiteral("Euro"), true), V("7"));
}

} // namespace
