/*
 * Checks the fixed-point amount type, which counts ten-thousandths of a currency unit in 64-bit
 * integers, and the ISO text of dates. Amounts come in from Italian text, from typed text with a
 * limit on decimals, from doubles or from raw units, go through arithmetic, and leave as display
 * or SQL text. Two bounds are kept apart: the range of the integer, where a sum raises an error,
 * and the much narrower range of admitted amounts, which is tested on request. The two text
 * parsers have a table of cases each, and no state passes from one test to another.
 */
#include "platform/util/Valuta.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "support/TestiProva.h"

#include <gtest/gtest.h>
#include <optional>

using pn::ModoArrotonda;
using pn::Valuta;

namespace {

using pn::test::V;

TEST(Valuta, SommaDiDiecimilaDecimiEsatta)
{
    Valuta totale;
    // Each pass adds 1,000 units, so the total is exactly 10,000,000. Adding 0.1 as a double ten
    // thousand times would drift and fail the equality.
    for (int i = 0; i < 10000; ++i)
        totale += V("0,10");
    EXPECT_EQ(totale, V("1.000,00"));
    EXPECT_EQ(totale.testo(2), QStringLiteral("1.000,00"));
}

struct CasoTestoValuta
{
    // Becomes the suffix of the test's name, so it must be unique within its table and hold only
    // ASCII letters, digits and underscores.
    const char *nome;
    const char *testo;
    // The amount times 10,000: 1.234,56 is 12345600.
    int64_t decimillesimi;
};

class ValutaDaTesto : public testing::TestWithParam<CasoTestoValuta>
{
};

TEST_P(ValutaDaTesto, LeggeIlTestoItaliano)
{
    const auto v = Valuta::daTesto(QString::fromUtf8(GetParam().testo));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->decimillesimi(), GetParam().decimillesimi);
}

// Without a comma, a single dot is read by what follows it: three digits make it a thousands
// separator (1.234 is 1234), one or two make it a decimal point (1234.56, 0.5). Past the fourth
// decimal a half goes away from zero, so 0,00005 gives one unit and -0,00005 minus one.
INSTANTIATE_TEST_SUITE_P(Casi, ValutaDaTesto,
    testing::Values(CasoTestoValuta { "migliaia_e_decimali", "1.234,56", 12345600 },
        CasoTestoValuta { "negativo_senza_intero", "-0,5", -5000 },
        CasoTestoValuta { "senza_migliaia", "1234,5", 12345000 },
        CasoTestoValuta { "milioni", "12.345.678", 123456780000 },
        CasoTestoValuta { "punto_decimale", "1234.56", 12345600 },
        CasoTestoValuta { "punto_decimale_breve", "0.5", 5000 },
        CasoTestoValuta { "punto_migliaia", "1.234", 12340000 },
        CasoTestoValuta { "euro_e_spazi", " \xE2\x82\xAC 12,30 ", 123000 },
        CasoTestoValuta { "oltre_quattro_decimali_arrotonda", "0,00005", 1 },
        CasoTestoValuta { "negativo_oltre_quattro_decimali", "-0,00005", -1 },
        CasoTestoValuta { "segno_piu", "+3", 30000 },
        // "1," followed by forty zeros raised Overflow instead of giving 1.
        CasoTestoValuta { "quaranta_zeri_decimali", "1,0000000000000000000000000000000000000000", 10000 },
        CasoTestoValuta { "zeri_interi_e_decimali", "100,050", 1000500 },
        CasoTestoValuta { "dieci", "10", 100000 }, CasoTestoValuta { "zero_virgola_zeri", "0,000", 0 }),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoDigitato
{
    const char *nome;
    const char *testo;
    int decimali;
    std::optional<int64_t> decimillesimi; // nothing: refused
    // Empty for accepted text but also for blank input, which is refused without a message, so an
    // empty reason alone does not mean success.
    const char *motivo;
};

class ValutaDigitata : public testing::TestWithParam<CasoDigitato>
{
};

// "1,234.56" was read as 1,23456 and "12,345678" rounded: what the operator typed was stored as
// another amount.
TEST_P(ValutaDigitata, PresoComeDigitatoORifiutatoConIlMotivo)
{
    const CasoDigitato &c = GetParam();
    // A marker no case expects: the comparison at the end holds only if the parser overwrites the
    // reason, even when it accepts the text.
    QString motivo = QStringLiteral("non toccato");
    const auto v = Valuta::daTestoDigitato(QString::fromUtf8(c.testo), c.decimali, &motivo);
    // Stops here on a mismatch, so the expected value dereferenced below is known to exist.
    ASSERT_EQ(v.has_value(), c.decimillesimi.has_value());
    if (v) {
        EXPECT_EQ(v->decimillesimi(), *c.decimillesimi);
    }
    EXPECT_EQ(motivo, QString::fromUtf8(c.motivo));
}

INSTANTIATE_TEST_SUITE_P(Casi, ValutaDigitata,
    testing::Values(CasoDigitato { "italiano", "1.234,56", 2, 12345600, "" },
        CasoDigitato { "zeriFinaliNonContano", "12,5000", 2, 125000, "" },
        CasoDigitato { "puntoDecimaleSenzaVirgola", "1234.5", 2, 12345000, "" },
        CasoDigitato { "puntoMigliaia", "1.234", 0, 12340000, "" },
        CasoDigitato { "separatoriInglesi", "1,234.56", 2, std::nullopt, "non è un importo" },
        CasoDigitato { "migliaiaMalRaggruppate", "1.23,4", 2, std::nullopt, "non è un importo" },
        CasoDigitato { "troppiDecimali", "12,345678", 2, std::nullopt, "al massimo 2 decimali" },
        CasoDigitato { "decimaliOltreLImporto", "12,00001", 4, std::nullopt, "al massimo 4 decimali" },
        CasoDigitato { "monetaSenzaDecimali", "12,5", 0, std::nullopt, "senza decimali" },
        CasoDigitato { "lettere", "abc", 2, std::nullopt, "non è un importo" },
        CasoDigitato { "vuoto", "  ", 2, std::nullopt, "" },
        CasoDigitato { "oltreILimite", "100.000.000.000", 2, std::nullopt,
            "l'importo è fuori dai limiti ammessi (±99.999.999.999,9999)" }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(Valuta, TestoNonNumericoNonELetto)
{
    EXPECT_FALSE(Valuta::daTesto(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(Valuta::daTesto(QStringLiteral("")).has_value());
    EXPECT_FALSE(Valuta::daTesto(QStringLiteral("1,2,3")).has_value());
    EXPECT_FALSE(Valuta::daTesto(QStringLiteral("12a")).has_value());
}

// Arabic-Indic and fullwidth digits were taken for numbers.
TEST(Valuta, SoloCifreAscii)
{
    EXPECT_FALSE(Valuta::daTesto(QStringLiteral("\u0661\u0662")).has_value());
    EXPECT_FALSE(Valuta::daTesto(QStringLiteral("\uFF11\uFF12,5")).has_value());
    EXPECT_FALSE(Valuta::daTesto(QStringLiteral("1\u0662")).has_value());
    // A fullwidth 1 comes before the ASCII 12; reading stops at that first character, so the
    // result is 0 and not 12.
    EXPECT_EQ(pn::ggUtil().ValoreIniziale(QStringLiteral("\uFF1112")), 0);
}

TEST(Valuta, DaDoubleArrotondaComeSiLegge)
{
    // 1.00005 is stored just below the half, yet it reads as a half: it must go up.
    EXPECT_EQ(Valuta::daDouble(1.00005).decimillesimi(), 10001);
    EXPECT_EQ(Valuta::daDouble(-1.00005).decimillesimi(), -10001);
    // The double sum is 0.30000000000000004; bringing it to four decimals removes the excess.
    EXPECT_EQ(Valuta::daDouble(0.1 + 0.2), V("0,3"));
    EXPECT_EQ(Valuta::daDouble(1234567.8901), V("1.234.567,8901"));
}

TEST(Valuta, ProdottiEQuozientiTornanoAQuattroDecimali)
{
    EXPECT_EQ(V("100,05") * 0.22, V("22,011"));
    // The quotient is cut back to four decimals at once, so multiplying it by 3 again would give
    // 9,9999.
    EXPECT_EQ(V("10") / 3.0, V("3,3333"));
    EXPECT_EQ(V("-10") / 3.0, V("-3,3333"));
    EXPECT_EQ(V("0,0001") * 0.5, V("0,0001")); // half away from zero
    EXPECT_EQ(V("-0,0001") * 0.5, V("-0,0001"));
    EXPECT_EQ(V("1,5") * int64_t { 3 }, V("4,5"));
    EXPECT_THROW((void)(V("1") / 0.0), pn::ErroreVb);
}

TEST(Valuta, TestoEConfronti)
{
    EXPECT_EQ(V("-1234567,891").testo(2), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(V("0,005").testo(2), QStringLiteral("0,01"));
    EXPECT_EQ(V("-0,005").testo(2), QStringLiteral("-0,01"));
    EXPECT_EQ(V("12").testo(0), QStringLiteral("12"));
    // SQL text takes a dot, no thousands separators and no trailing zeros, whereas the display
    // text has a fixed number of decimals.
    EXPECT_EQ(V("-1234,5").testoSql(), QStringLiteral("-1234.5"));
    EXPECT_EQ(V("0").testoSql(), QStringLiteral("0"));
    EXPECT_LT(V("-1"), V("0,0001"));
    EXPECT_EQ(-V("2,5"), V("-2,5"));
    // Halves leave zero in both directions; rounding to the even digit would give 2 and -2.
    EXPECT_EQ(V("2,5").arrotonda(ModoArrotonda::Vicino, 0), V("3"));
    EXPECT_EQ(V("-2,5").arrotonda(ModoArrotonda::Vicino, 0), V("-3"));
}

TEST(Valuta, SuperareIlLimiteSollevaOverflow)
{
    const Valuta massimo = Valuta::daDecimillesimi(std::numeric_limits<int64_t>::max());
    try {
        (void)(massimo + Valuta::daDecimillesimi(1));
        // Reached only if the sum wraps silently. It returns from the test, so a missing error
        // cannot pass unnoticed.
        FAIL() << "nessun errore";
    } catch (const pn::ErroreVb &e) {
        EXPECT_EQ(e.numero, pn::errori::Overflow);
    }
}

// Every amount and progressive the program keeps lies in ±99.999.999.999,9999; past it the
// refusal says so and names the amount.
TEST(Valuta, IlLimiteDegliImportiHaUnMessaggioChiaro)
{
    // This bound is 999,999,999,999,999 units, far below the integer's maximum, so going one unit
    // past it below is still ordinary arithmetic.
    const Valuta massimo = Valuta::daDecimillesimi(Valuta::MassimoDecimillesimi);
    EXPECT_EQ(massimo, *Valuta::daTesto(u"99.999.999.999,9999"));
    EXPECT_TRUE(massimo.entroLimiti());
    EXPECT_TRUE((-massimo).entroLimiti());
    // The sum itself does not throw; an amount outside the bound can exist until somebody checks
    // it.
    EXPECT_FALSE((massimo + Valuta::daDecimillesimi(1)).entroLimiti());
    EXPECT_FALSE((-massimo - Valuta::daDecimillesimi(1)).entroLimiti());
    EXPECT_EQ(Valuta::TestoLimiti(), QStringLiteral("±99.999.999.999,9999"));
    EXPECT_NO_THROW(ControllaLimitiImporto(-massimo, QStringLiteral("Importo")));
    try {
        ControllaLimitiImporto(
            Valuta(100000000000), QStringLiteral("Importo della riga 2"), QStringLiteral("Prova"));
        FAIL() << "nessun errore";
    } catch (const pn::ErroreVb &e) {
        EXPECT_EQ(e.numero, pn::errori::Overflow);
        EXPECT_EQ(e.descrizione,
            QStringLiteral("Importo della riga 2 fuori dai limiti ammessi (±99.999.999.999,9999): "
                           "100.000.000.000,0000"));
        EXPECT_EQ(e.fonte, QStringLiteral("Prova"));
    }
}

} // namespace

namespace {

// The SQL text of an amount is written by hand; the general decimal text is the reference.
TEST(Valuta, TestoSqlComeIlDecimale)
{
    // The integer's minimum has no positive counterpart in 64 bits, so text written by negating
    // the value first would go wrong there. The other values cover zero, pure fractions and
    // trailing zeros.
    const int64_t casi[] = { 0, 1, -1, 10, 5000, -5000, 10000, -10000, 12345678, -12345670, 100000000,
        std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
        std::numeric_limits<int64_t>::min() + 1 };
    for (const int64_t d : casi) {
        const Valuta v = Valuta::daDecimillesimi(d);
        EXPECT_EQ(v.testoSql(), v.decimale().testo()) << d;
    }
    // Here -5 / 10000 is 0 in integer division, which loses the sign; the minus has to be written
    // separately.
    EXPECT_EQ(Valuta::daDecimillesimi(-5).testoSql(), QStringLiteral("-0.0005"));
    EXPECT_EQ(Valuta::daDecimillesimi(12300).testoSql(), QStringLiteral("1.23"));
}

// Years below 1000 are padded to four digits, which keeps the text the same length and in date
// order when sorted.
TEST(DataIso, CifreFisseAncheNegliAnniBrevi)
{
    EXPECT_EQ(pn::DataIso(QDate(2026, 3, 9)), QStringLiteral("2026-03-09"));
    EXPECT_EQ(pn::DataIso(QDate(5, 12, 31)), QStringLiteral("0005-12-31"));
    EXPECT_EQ(pn::DataIso(QDate(1999, 10, 1)), QStringLiteral("1999-10-01"));
}

} // namespace
