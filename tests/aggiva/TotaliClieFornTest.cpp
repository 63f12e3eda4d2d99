// The nine customer and supplier totals of an entry, sorted from its VAT rows.

#include "aggiva/AggIvaProg.h"
#include "aggiva/ProgressiviIvaClienti.h"
#include "support/TestiProva.h"

#include <gtest/gtest.h>

using namespace pn;

namespace {

using pn::test::V;

// Feeds VAT rows to SommaTotaliClieForn and checks the nine totals it builds up; no database is
// involved. CasiTotali drives the parameterised test: Riga turns a case into the input row and
// Attesi turns its nine texts into the totals expected, negated for the runs that take amounts
// out. The last test instead passes one total through several calls, to check that rounding
// happens at each addition.
struct CasoTotali
{
    const char *nome;
    const char *tipoReg; // of the causal
    const char *iva;
    // In the cases below "0" and "1" count as taxable, "2" as exempt, "3" and "4" as non-taxable
    // (entry total under exempt, CF total under non-taxable), and "5" reaches no total.
    const char *tipoIva;
    // Blank counts as yes; "N" in either case keeps the row out of the CF totals, and so does
    // register "C" even with "S" here.
    const char *allegCF;
    const char *impIvaNonEsp;
    const char *fornImpSenzaSepDic;
    // expected: imponibile, imposta, esente, CF impon, CF imposta, CF esente, CF non impon,
    // CF imp. non esposto, forn. senza sep. dic. (taxable 100, tax 22)
    std::array<const char *, 9> attesi;
};

// With 100 and 22, "ImpostaNonEsposta" expects 100 + 22 = 122 in one total and 0 in the CF taxable
// and tax it replaces. "EsenteSenzaSepDic" puts the same 122 in the last total, while the entry's
// exempt total still gets 100.
const CasoTotali CasiTotali[] = {
    { "VenditaCF", "V", "22", "0", "S", "", "", { "100", "22", "0", "100", "22", "0", "0", "0", "0" } },
    { "VenditaNonCF", "V", "22", "0", "N", "", "", { "100", "22", "0", "0", "0", "0", "0", "0", "0" } },
    { "AllegCFVuotoContaCF", "A", "22", "1", "", "", "",
        { "100", "22", "0", "100", "22", "0", "0", "0", "0" } },
    { "RegistroCorrispettivi", "C", "22", "0", "S", "", "",
        { "100", "22", "0", "0", "0", "0", "0", "0", "0" } },
    { "ImpostaNonEsposta", "V", "22", "0", "S", "S", "",
        { "100", "22", "0", "0", "0", "0", "0", "122", "0" } },
    { "NonEspostaVinceSenzaSepDic", "A", "22", "0", "S", "S", "S",
        { "100", "22", "0", "0", "0", "0", "0", "122", "0" } },
    { "EsenteSenzaSepDic", "A", "E2", "2", "S", "", "S",
        { "0", "0", "100", "0", "0", "0", "0", "0", "122" } },
    { "NonImponibile", "V", "N3", "3", "S", "", "", { "0", "0", "100", "0", "0", "0", "100", "0", "0" } },
    { "Esclusa", "V", "N4", "4", "S", "", "", { "0", "0", "100", "0", "0", "0", "100", "0", "0" } },
    { "Esente", "V", "E2", "2", "S", "", "", { "0", "0", "100", "0", "0", "100", "0", "0", "0" } },
    { "TipoFuoriClasse", "V", "X5", "5", "S", "", "", { "0", "0", "0", "0", "0", "0", "0", "0", "0" } },
    // a code missing from the VAT table belongs to no class
    { "CodiceSenzaTabella", "V", "ZZ", "", "", "", "", { "0", "0", "0", "0", "0", "0", "0", "0", "0" } },
    { "CodiceVuoto", "V", "", "0", "S", "", "", { "0", "0", "0", "0", "0", "0", "0", "0", "0" } },
    { "FlagMinuscoli", "v", "22", "0", "s", "s", "", { "100", "22", "0", "0", "0", "0", "0", "122", "0" } },
    { "AllegCFMinuscoloN", "a", "22", "0", "n", "", "", { "100", "22", "0", "0", "0", "0", "0", "0", "0" } },
};

class TotaliClieFornCasi : public ::testing::TestWithParam<CasoTotali>
{
};

// The default amounts are the ones every row of CasiTotali assumes, so changing them means
// recalculating all the expected values.
RigaAggIva Riga(const CasoTotali &c, const char *imponibile = "100", const char *imposta = "22")
{
    RigaAggIva r;
    r.tipoReg = QString::fromLatin1(c.tipoReg);
    r.iva = QString::fromLatin1(c.iva);
    r.tipoIva = QString::fromLatin1(c.tipoIva);
    r.allegCF = QString::fromLatin1(c.allegCF);
    r.impIvaNonEsp = QString::fromLatin1(c.impIvaNonEsp);
    r.fornImpSenzaSepDic = QString::fromLatin1(c.fornImpSenzaSepDic);
    r.imponibile = V(imponibile);
    r.imposta = V(imposta);
    return r;
}

TotaliClieForn Attesi(const std::array<const char *, 9> &a, bool negati = false)
{
    // Positional initialisation: the texts must follow the declaration order of the members of
    // TotaliClieForn.
    TotaliClieForn t { V(a[0]), V(a[1]), V(a[2]), V(a[3]), V(a[4]), V(a[5]), V(a[6]), V(a[7]), V(a[8]) };
    if (negati) {
        for (Valuta *v : { &t.dTotImponibile, &t.dTotImposta, &t.dTotEsente, &t.dTotCFImpon, &t.dTotCFImposta,
                 &t.dTotCFEsente, &t.dTotCFNonImpon, &t.dTotCFImpNonEsposto, &t.dTotFornImpSenzaSepDic })
            *v = Valuta() - *v;
    }
    return t;
}

TEST_P(TotaliClieFornCasi, UnaRigaPiuEMeno)
{
    const CasoTotali &c = GetParam();
    TotaliClieForn piu;
    SommaTotaliClieForn(piu, Riga(c), QStringLiteral("+"), 2);
    EXPECT_EQ(piu, Attesi(c.attesi));
    // any sign but "+" takes the amounts out
    for (const char *segno : { "-", "", "x" }) {
        // A fresh total for each sign, so the result is exactly the negative of the amounts and
        // not a leftover of the previous pass.
        TotaliClieForn meno;
        SommaTotaliClieForn(meno, Riga(c), QString::fromLatin1(segno), 2);
        EXPECT_EQ(meno, Attesi(c.attesi, true)) << segno;
    }
}

INSTANTIATE_TEST_SUITE_P(Casi, TotaliClieFornCasi, ::testing::ValuesIn(CasiTotali),
    [](const auto &info) { return std::string(info.param.nome); });

// The taxable tells the two ways of rounding apart: 10.01, then 20.015 to 20.02, then 30.025 to
// 30.03, whereas rounding only the final 30.015 would give 30.02.
TEST(TotaliClieForn, TreRigheArrotondateDopoOgniSomma)
{
    const CasoTotali c = CasiTotali[0];
    TotaliClieForn t;
    for (int i = 0; i < 3; ++i)
        SommaTotaliClieForn(t, Riga(c, "10,005", "2,2011"), QStringLiteral("+"), 2);
    // each addition is rounded to cents before the next one: 10.01 three times
    EXPECT_EQ(t.dTotImponibile, V("30,03"));
    EXPECT_EQ(t.dTotImposta, V("6,6"));
    EXPECT_EQ(t.dTotCFImpon, V("30,03"));
    TotaliClieForn lire;
    // With 0 decimals the amounts go to whole units: 1000.4 becomes 1000 and the half in 220.5
    // goes up to 221.
    SommaTotaliClieForn(lire, Riga(c, "1000,4", "220,5"), QStringLiteral("+"), 0);
    EXPECT_EQ(lire.dTotImponibile, V("1000"));
    EXPECT_EQ(lire.dTotImposta, V("221"));
}

} // namespace
