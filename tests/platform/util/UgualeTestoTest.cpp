// The one emptiness of a text and the comparisons of codes and of changed fields.

#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <gtest/gtest.h>

using namespace pn;

namespace {

struct CasoTestoUguale
{
    const char *nome;
    const char *a;
    const char *b;
    // UgualeRidotto ignores both letter case and surrounding blanks.
    bool ridotti; // UgualeRidotto
    // A field counts as changed when its blanks differ, but not when only the case does.
    bool cambiato; // CampoCambiato(a, b)
};

class Confronti : public ::testing::TestWithParam<CasoTestoUguale>
{
};

TEST_P(Confronti, CodiciRidottiCampiComeLiComparaIlDatabase)
{
    const CasoTestoUguale &c = GetParam();
    const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
    EXPECT_EQ(UgualeRidotto(a, b), c.ridotti);
    EXPECT_EQ(CampoCambiato(a, b), c.cambiato);
}

// "A1" and "A1 " are the same code yet a changed field, which is why the two expectations are
// separate columns. The è and È row requires case folding beyond ASCII.
const CasoTestoUguale CasiConfronti[] = {
    { "Uguali", "A1", "A1", true, false },
    { "MaiuscoleNonContano", "a1", "A1", true, false },
    { "BianchiIntornoContanoSoloPerIlCampo", "A1", "A1 ", true, true },
    { "BianchiDavanti", " S", "S", true, true },
    { "Diversi", "A1", "A2", false, true },
    { "VuotoEBianco", "", " ", true, true },
    { "AccentiSenzaRiguardoAlleMaiuscole", "è", "È", true, false },
};

INSTANTIATE_TEST_SUITE_P(Casi, Confronti, ::testing::ValuesIn(CasiConfronti),
    [](const ::testing::TestParamInfo<CasoTestoUguale> &i) { return std::string(i.param.nome); });

// The free Vuoto and the one in ggUtil must agree on each text, or a field could be empty for one
// caller and filled for another.
TEST(Vuoto, UnTestoDiSoliBianchiEVuotoComeNelloStrumentoDellaSuite)
{
    for (const char *t : { "", " ", "   ", "\t", " \r\n " }) {
        EXPECT_TRUE(Vuoto(QString::fromUtf8(t))) << '"' << t << '"';
        EXPECT_TRUE(ggUtil().Vuoto(QString::fromUtf8(t))) << '"' << t << '"';
    }
    // "0" is text like any other here, not an empty number.
    for (const char *t : { "0", " x ", "." }) {
        EXPECT_FALSE(Vuoto(QString::fromUtf8(t))) << t;
        EXPECT_FALSE(ggUtil().Vuoto(QString::fromUtf8(t))) << t;
    }
    EXPECT_TRUE(Vuoto(QString()));
}

} // namespace
