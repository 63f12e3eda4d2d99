/*
 * Checks the text rules for account codes and their neighbours: splitting a code into group,
 * mastro and account, moving between the dashed form and plain digits, choosing the kind of
 * accounts a list shows, and defaulting the country. The tables hold plain strings and the
 * routines return their results directly or through output arguments, so no database is opened.
 * The splitting and formatting tests meet in FormatoConto, where both forms of a code must split
 * alike.
 */
#include "common/Decodifica.h"
#include "platform/util/Utilita.h"
#include "store/LettureConto.h"

#include <gtest/gtest.h>

using namespace pn;

namespace {

struct CasoDividi
{
    const char *nome;
    const char *codice;
    const char *gruppo, *mastro, *conto;
};

class DividiContoCasi : public ::testing::TestWithParam<CasoDividi>
{
};

TEST_P(DividiContoCasi, TrePartiConOSenzaSeparatori)
{
    const CasoDividi &c = GetParam();
    // The outputs start with a value no case expects, so a part left unwritten shows up. "01" must
    // empty the other two, not just fill the group.
    QString g = QStringLiteral("x"), m = QStringLiteral("x"), k = QStringLiteral("x");
    DividiConto(QString::fromLatin1(c.codice), g, m, k);
    EXPECT_EQ(g, QString::fromLatin1(c.gruppo));
    EXPECT_EQ(m, QString::fromLatin1(c.mastro));
    EXPECT_EQ(k, QString::fromLatin1(c.conto));
}

// Without dashes the first two digits are the group, the next two the mastro and whatever remains
// the account: 01020003 gives 0003 and 010203 gives 03. Missing parts come back empty.
INSTANTIATE_TEST_SUITE_P(Casi, DividiContoCasi,
    ::testing::Values(CasoDividi { "conSeparatori", "01-02-0003", "01", "02", "0003" },
        CasoDividi { "senzaSeparatori", "01020003", "01", "02", "0003" },
        CasoDividi { "contoCorto", "010203", "01", "02", "03" },
        CasoDividi { "soloGruppo", "01", "01", "", "" }, CasoDividi { "vuoto", "", "", "", "" },
        CasoDividi { "trattinoSenzaConto", "01-02", "01", "02", "" }),
    [](const ::testing::TestParamInfo<CasoDividi> &i) { return std::string(i.param.nome); });

// The shown form of an account and its plain digits go back and forth; DividiConto gives the
// same parts from either.
struct CasoFormato
{
    const char *nome;
    const char *digitato;
    const char *mostrato;
    const char *puro;
};

class FormatoConto : public ::testing::TestWithParam<CasoFormato>
{
};

TEST_P(FormatoConto, MostratoEPuro)
{
    const CasoFormato &c = GetParam();
    const QString mostrato
        = ggUtil().FormattaCodice(QString::fromLatin1(c.digitato), QStringLiteral("conto"));
    EXPECT_EQ(mostrato, QString::fromLatin1(c.mostrato));
    // Formatting must be repeatable, since a field already shown may be formatted again. The
    // format name changes from "conto" to "Conto" here, so its case must not matter.
    EXPECT_EQ(ggUtil().FormattaCodice(mostrato, QStringLiteral("Conto")), mostrato) << "già formattato";
    EXPECT_EQ(ggUtil().CodiceDaCampo(mostrato, QStringLiteral("Conto")), QString::fromLatin1(c.puro));
    QString g1, m1, k1, g2, m2, k2;
    DividiConto(mostrato, g1, m1, k1);
    DividiConto(QString::fromLatin1(c.puro), g2, m2, k2);
    EXPECT_EQ(QStringList({ g1, m1, k1 }), QStringList({ g2, m2, k2 }));
}

// Typed dashes are not trusted for position: "0-101001" is reduced to 0101001 and then cut again
// as 01-01-001. A code that ends early gets no trailing dash, so 0101 becomes 01-01.
INSTANTIATE_TEST_SUITE_P(Casi, FormatoConto,
    ::testing::Values(CasoFormato { "cifre", "0101001", "01-01-001", "0101001" },
        CasoFormato { "contoLungo", "05010001", "05-01-0001", "05010001" },
        CasoFormato { "giaMostrato", "01-01-001", "01-01-001", "0101001" },
        CasoFormato { "trattiniSbagliati", "0-101001", "01-01-001", "0101001" },
        CasoFormato { "spazi", " 0101001 ", "01-01-001", "0101001" },
        CasoFormato { "soloGruppoEMastro", "0101", "01-01", "0101" }, CasoFormato { "vuoto", "", "", "" }),
    [](const ::testing::TestParamInfo<CasoFormato> &i) { return std::string(i.param.nome); });

TEST(FormattaCodice, ConUnFormatoNumericoScriveIlNumero)
{
    EXPECT_EQ(ggUtil().FormattaCodice(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1.234,50"));
    // Outside the account format the dash belongs to the code: only the outer spaces go.
    EXPECT_EQ(
        ggUtil().CodiceDaCampo(QStringLiteral(" A-B "), QStringLiteral("Causale")), QStringLiteral("A-B"));
}

struct CasoTipo
{
    const char *nome;
    const char *impostazione;
    const char *testo;
    // The key that opened the list, 113 for F2 and 114 for F3.
    int16_t tasto;
    const char *tipo;
};

class TipoContoCasi : public ::testing::TestWithParam<CasoTipo>
{
};

TEST_P(TipoContoCasi, TipoDeiContiDellaLista)
{
    const CasoTipo &c = GetParam();
    QVariant tipo;
    DecodTipoConto(QString::fromLatin1(c.impostazione), QString::fromLatin1(c.testo), c.tasto, tipo);
    EXPECT_EQ(tipo.toString(), QString::fromLatin1(c.tipo));
}

// Under g0, F3 looks at the first letter typed, in either case: c gives 3, f gives 2 and digits
// give 1, while F2 gives 0 whatever the text. Under -2 the fallback is reversed: F2 gives 2 and F3
// on digits gives 0. A plain setting such as 3 wins over the text, so "f1" still gives 3.
INSTANTIATE_TEST_SUITE_P(Casi, TipoContoCasi,
    ::testing::Values(CasoTipo { "g0_F3_cliente", "g0", "c123", 114, "3" },
        CasoTipo { "g0_F3_fornitoreMaiuscolo", "g0", "F45", 114, "2" },
        CasoTipo { "g0_F3_cifre", "g0", "12", 114, "1" }, CasoTipo { "g0_F2", "g0", "c123", 113, "0" },
        CasoTipo { "xg2_F2", "xg2", "12", 113, "0" }, CasoTipo { "xg2_F3_cifre", "xg2", "12", 114, "1" },
        CasoTipo { "xg2_F3_cliente", "xg2", "c1", 114, "3" }, CasoTipo { "meno2_F2", "-2", "45", 113, "2" },
        CasoTipo { "meno2_F3_fornitore", "-2", "f45", 114, "2" },
        CasoTipo { "meno2_F3_cifre", "-2", "45", 114, "0" }, CasoTipo { "meno4_F2", "-4", "", 113, "0" },
        CasoTipo { "tre", "3", "f1", 114, "3" }, CasoTipo { "due_F2", "2", "", 113, "2" },
        CasoTipo { "zero", "0", "c1", 114, "0" }, CasoTipo { "x1_F3_uno", "x1", "1", 114, "0" }),
    [](const ::testing::TestParamInfo<CasoTipo> &i) { return std::string(i.param.nome); });

TEST(NazioneDefault, VuotaDiventaItalia)
{
    EXPECT_EQ(NazioneDefault(QString()), QStringLiteral("IT"));
    // Blanks count as empty, but a filled value is returned as it is: "it" is not raised to
    // capitals.
    EXPECT_EQ(NazioneDefault(QStringLiteral("   ")), QStringLiteral("IT"));
    EXPECT_EQ(NazioneDefault(QStringLiteral("DE")), QStringLiteral("DE"));
    EXPECT_EQ(NazioneDefault(QStringLiteral("it")), QStringLiteral("it"));
}

} // namespace
