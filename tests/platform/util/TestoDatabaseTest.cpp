// Text on its way to the database: valid UTF-16 passes unchanged, a broken surrogate becomes
// U+FFFD without taking its neighbour along, a NUL is dropped.

#include "platform/util/TestoDatabase.h"

#include <gtest/gtest.h>

using namespace pn;

namespace {

struct CasoTesto
{
    const char *nome;
    // std::u16string, not a pointer, because some cases contain a NUL that would end a plain
    // string.
    std::u16string dato;
    std::u16string atteso;
    // Tells of broken surrogates only. A NUL is dropped from the text but does not make it
    // invalid, so the case Nul changes and still expects false.
    bool nonValido;
};

class TestoPerIlDatabase : public ::testing::TestWithParam<CasoTesto>
{
};

TEST_P(TestoPerIlDatabase, SistemaSoloCioCheNonEValido)
{
    const CasoTesto &c = GetParam();
    const QString dato = QString::fromStdU16String(c.dato);
    EXPECT_EQ(TestoPerDatabase(dato), QString::fromStdU16String(c.atteso));
    EXPECT_EQ(TestoUtf16NonValido(dato), c.nonValido);
}

// "a\xDC00" and "b" are separate literals because b is a hex digit and would join the escape. The
// length given with \0 keeps the characters after it. In AltoAltoBasso just the first unit is
// replaced; the second forms a valid pair with the third.
INSTANTIATE_TEST_SUITE_P(Casi, TestoPerIlDatabase,
    ::testing::Values(CasoTesto { "Vuoto", u"", u"", false },
        CasoTesto { "Valido", u"Società €uro 𝄞", u"Società €uro 𝄞", false },
        CasoTesto { "AltoPoiLettera", u"\xD800z", u"\xFFFDz", true },
        CasoTesto { "AltoInFondo", u"ab\xD800", u"ab\xFFFD", true },
        CasoTesto { "BassoDaSolo",
            u"a\xDC00"
            u"b",
            u"a\xFFFD"
            u"b",
            true },
        CasoTesto { "BassoPoiAlto", u"\xDC00\xD800", u"\xFFFD\xFFFD", true },
        CasoTesto { "AltoAltoBasso", u"\xD800\xD834\xDD1E", u"\xFFFD\xD834\xDD1E", true },
        CasoTesto { "Nul", std::u16string(u"a\0b", 3), u"ab", false },
        CasoTesto { "NulESurrogato", std::u16string(u"\0\xD800", 2), u"\xFFFD", true }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
