// The SQL text helpers that split a list and check an item's brackets, quotes counted.

#include "platform/db/TestiSql.h"
#include "platform/util/Valuta.h"

#include <gtest/gtest.h>

using namespace pn;

namespace {

TEST(TestiSql, VociSqlDivideSoloLeVirgoleFuoriDaParentesiEVirgolette)
{
    // Items come back trimmed, and the empty ones left by the double and trailing commas are
    // dropped, so four pieces give two items.
    EXPECT_EQ(VociSql(QStringLiteral(" DataReg DESC, NumReg ,, ")),
        (QStringList { QStringLiteral("DataReg DESC"), QStringLiteral("NumReg") }));
    // Of the five commas only two split; the others sit inside brackets, single quotes or double
    // quotes.
    EXPECT_EQ(VociSql(QStringLiteral("COALESCE(a, b), 'x,y', \"c,d\"")),
        (QStringList {
            QStringLiteral("COALESCE(a, b)"), QStringLiteral("'x,y'"), QStringLiteral("\"c,d\"") }));
    EXPECT_TRUE(VociSql(QString()).isEmpty());
}

struct CasoParentesi
{
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char *nome;
    const char *testo;
    bool bilanciate;
};

class Parentesi : public ::testing::TestWithParam<CasoParentesi>
{
};

TEST_P(Parentesi, Bilanciate)
{
    EXPECT_EQ(ParentesiBilanciate(QString::fromUtf8(GetParam().testo)), GetParam().bilanciate);
}

// Equal counts are not enough: the second text has one of each bracket but closes before opening.
// A quoted bracket is ignored, and an unclosed quote fails.
const CasoParentesi CasiParentesi[] = {
    { "Semplice", "COALESCE(a, (b))", true },
    { "ChiudeLaListaDelProgramma", "a) UNION SELECT (b", false },
    { "ApertaSenzaChiusa", "UPPER(a", false },
    { "ParentesiTraVirgolette", "a || ')'", true },
    { "VirgoletteAperte", "a || ')", false },
};

INSTANTIATE_TEST_SUITE_P(Casi, Parentesi, ::testing::ValuesIn(CasiParentesi),
    [](const ::testing::TestParamInfo<CasoParentesi> &i) { return std::string(i.param.nome); });

TEST(TestiSql, UnImportoEUnDecimaleColPunto)
{
    // The input counts ten-thousandths: -12345000 / 10000 = -1234.5, without trailing zeros.
    EXPECT_EQ(SqlImporto(Valuta::daDecimillesimi(-12345000)), QStringLiteral("-1234.5"));
    EXPECT_EQ(SqlImporto(Valuta()), QStringLiteral("0"));
}

} // namespace
