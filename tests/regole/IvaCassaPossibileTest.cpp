/*
 * Checks two related predicates on an accounting reason: whether cash-basis VAT is possible for
 * it, and whether a special kind rules it out. Each case starts from a plain purchase that passes,
 * changes one field and states both answers. They are separate because a reason can be impossible
 * merely through its type, without being excluded.
 */
#include "regole/IvaCassaPossibile.h"

#include <gtest/gtest.h>

namespace {

using pn::CausaleIvaCassa;

struct Caso
{
    const char *nome;
    CausaleIvaCassa causale;
    bool possibile;
    bool esclusa; // by a special kind, whatever the type
};

CausaleIvaCassa Acquisto()
{
    // The split payment flag is not named here, so it takes the default of the struct.
    return { .tipoCausale = QStringLiteral("A"),
        .intraCee = QStringLiteral("N"),
        .revCharge = QString(),
        .importNoCee = QStringLiteral("N"),
        .importAutRsm = QStringLiteral("N"),
        .fattDett = QStringLiteral("N"),
        .regimeMargine = QStringLiteral("N") };
}

// Takes a plain function pointer, so only lambdas without captures fit. Each call alters its own
// new purchase, and cases cannot affect one another.
CausaleIvaCassa Con(void (*cambia)(CausaleIvaCassa &))
{
    CausaleIvaCassa c = Acquisto();
    cambia(c);
    return c;
}

// Codes are matched without regard to case or surrounding spaces, as " v " and " m" show. Types
// "CV", "AS" and blank give false for both answers: not possible, yet not excluded. For reverse
// charge, "S" and "M" exclude, while "N" and the baseline's empty text do not.
const Caso Casi[] = {
    { "Acquisto", Acquisto(), true, false },
    { "VenditaMinuscolaConSpazi", Con([](CausaleIvaCassa &c) { c.tipoCausale = QStringLiteral(" v "); }),
        true, false },
    { "Corrispettivi", Con([](CausaleIvaCassa &c) { c.tipoCausale = QStringLiteral("CV"); }), false, false },
    { "AcquistoSospeso", Con([](CausaleIvaCassa &c) { c.tipoCausale = QStringLiteral("AS"); }), false,
        false },
    { "SenzaTipo", Con([](CausaleIvaCassa &c) { c.tipoCausale.clear(); }), false, false },
    { "IntraCee", Con([](CausaleIvaCassa &c) { c.intraCee = QStringLiteral("s"); }), false, true },
    { "ReverseChargeS", Con([](CausaleIvaCassa &c) { c.revCharge = QStringLiteral("S"); }), false, true },
    { "ReverseChargeM", Con([](CausaleIvaCassa &c) { c.revCharge = QStringLiteral(" m"); }), false, true },
    { "ReverseChargeN", Con([](CausaleIvaCassa &c) { c.revCharge = QStringLiteral("N"); }), true, false },
    { "ImportNoCee", Con([](CausaleIvaCassa &c) { c.importNoCee = QStringLiteral("S"); }), false, true },
    { "ImportAutRsm", Con([](CausaleIvaCassa &c) { c.importAutRsm = QStringLiteral("S "); }), false, true },
    { "FattDett", Con([](CausaleIvaCassa &c) { c.fattDett = QStringLiteral("S"); }), false, true },
    { "RegimeMargine", Con([](CausaleIvaCassa &c) { c.regimeMargine = QStringLiteral("S"); }), false, true },
    { "SplitPayment", Con([](CausaleIvaCassa &c) { c.splitPay = true; }), false, true },
};

class IvaCassaPossibile : public testing::TestWithParam<Caso>
{
};

TEST_P(IvaCassaPossibile, SoloAcquistiEVenditeNonSpeciali)
{
    const Caso &c = GetParam();
    EXPECT_EQ(pn::IvaCassaPossibile(c.causale), c.possibile);
    EXPECT_EQ(pn::IvaCassaEsclusa(c.causale), c.esclusa);
}

INSTANTIATE_TEST_SUITE_P(Casi, IvaCassaPossibile, testing::ValuesIn(Casi),
    [](const testing::TestParamInfo<Caso> &info) { return std::string(info.param.nome); });

} // namespace
