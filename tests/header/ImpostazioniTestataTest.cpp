/*
 * Checks three parsers of header settings held as text: a size and position pair, a comma-closed
 * list, and the order in which boxes are visited. Each test feeds literal strings and compares the
 * parsed result, malformed or empty input included.
 */
#include "header/ImpostazioniTestata.h"

#include <gtest/gtest.h>

using namespace pn;

namespace {

struct CasoGeometria
{
    const char *nome;
    const char *testo;
    int dimensione, posizione;
};

class GeometriaDettaglio : public ::testing::TestWithParam<CasoGeometria>
{
};

TEST_P(GeometriaDettaglio, DimensionePoiPosizione)
{
    const Geometria g = GeometriaDaTesto(QString::fromLatin1(GetParam().testo));
    EXPECT_EQ(g.dimensione, GetParam().dimensione);
    EXPECT_EQ(g.posizione, GetParam().posizione);
}

// A missing second number reads as 0, and spaces around either number are ignored.
INSTANTIATE_TEST_SUITE_P(Casi, GeometriaDettaglio,
    ::testing::Values(CasoGeometria { "DueNumeri", "9000;150", 9000, 150 },
        CasoGeometria { "SoloDimensione", "9000", 9000, 0 }, CasoGeometria { "Vuoto", "", 0, 0 },
        CasoGeometria { "ConSpazi", " 8000 ; 20 ", 8000, 20 }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(AccProtInf, ChiusaDaUnaVirgola)
{
    // Only the outer spaces go: the one after the inner comma stays.
    EXPECT_EQ(NormalizzaAccProtInf(QStringLiteral(" CA, CB ")), QStringLiteral("CA, CB,"));
    EXPECT_EQ(NormalizzaAccProtInf(QStringLiteral("CA,")), QStringLiteral("CA,"));
    // Empty text gains no comma.
    EXPECT_EQ(NormalizzaAccProtInf(QString()), QString());
}

TEST(OrdineInserimento, GestOrdInsPrevaleEScartaLeVociSconosciute)
{
    const auto esiste = [](int i) { return i == 30 || i == 40 || i == 150; };
    int chiesteTab = 0;
    const auto daTab = [&](int t) {
        ++chiesteTab;
        return t == 3 ? 40 : -1;
    };
    EXPECT_EQ(OrdineInserimento(QStringLiteral("30,40,150"), QStringLiteral("3"), esiste, daTab),
        (QList<int> { 30, 40, 150 }));
    // A non-empty first list settles the order without consulting the tab lookup.
    EXPECT_EQ(chiesteTab, 0);
    // "x", the unknown 9999 and the empty item drop out; order is kept.
    EXPECT_EQ(OrdineInserimento(QStringLiteral("30, x ,9999,,150"), QString(), esiste, daTab),
        (QList<int> { 30, 150 }));
    // Tab 3 maps to 40; tab 8 gives -1 and is skipped.
    EXPECT_EQ(OrdineInserimento(QString(), QStringLiteral("3,8"), esiste, daTab), (QList<int> { 40 }));
    EXPECT_TRUE(OrdineInserimento(QString(), QString(), esiste, daTab).isEmpty());
}

} // namespace
