// The fixed decodings of the lookup library.

#include "kit/lookup/TestoDecodifica.h"

#include <gtest/gtest.h>

namespace pn::test {

TEST(TestoDecodifica, TipoCompetenza)
{
    const QString d = QStringLiteral("TipoCompetenza");
    EXPECT_EQ(TestoDecodifica(d, QStringLiteral("G")), QStringLiteral("Giornaliera"));
    // Neither the letter case of the decoding's name nor that of the code matters, and blanks
    // around the code are dropped, so " m " is read as "M".
    EXPECT_EQ(
        TestoDecodifica(QStringLiteral("tipocompetenza"), QStringLiteral(" m ")), QStringLiteral("Mensile"));
    EXPECT_EQ(TestoDecodifica(d, QString()), QString());
    EXPECT_EQ(TestoDecodifica(d, QStringLiteral("X")), QStringLiteral("X")) << "unknown, as it stands";
    // Without a decoding of that name the code comes back unchanged.
    EXPECT_EQ(TestoDecodifica(QStringLiteral("Altro"), QStringLiteral("G")), QStringLiteral("G"));
}

} // namespace pn::test
