/*
 * Drives the cash-VAT pass over a period's invoices on SQLite and PostgreSQL and checks what
 * reaches the tables in both directions, "+" in and "-" out. Tests first write causals, VAT codes,
 * registers and registrations, then run the pass through passo or AggIvaCassaFatture; tables are
 * read back as text lines, and the calls received by recording closing steps are compared too.
 * Smaller tests call the selection, or the deductible amounts followed by the column moves,
 * without the pass. A run must be prepared for its direction before a call that takes it, and is
 * released before the connection is closed.
 */
#include "ivacassa/ProvaPassoFatture.h"

#include "ivacassa/ColonneIvaCassa.h"
#include "ivacassa/SaldoCassa.h"
#include "platform/db/Transazioni.h"
#include "support/TestiProva.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace pn;
using namespace pn::test;

namespace {

using Testi = std::vector<const char *>;

using pn::test::Lista;

// Starts with a default causal, the purchase causal AC, the credit-note causal NV and a default
// VAT code, so a test adds only what it is about. AndataERitorno builds on the same start.
class PassoFattureMotore : public ::testing::TestWithParam<MotoreProva>, public BasePassoFatture
{
protected:
    // A skip raised in a constructor stops gtest before SetUp, the body and TearDown, so SetUp can
    // leave aside the answer of ApriPasso that the other fixtures test.
    PassoFattureMotore() { SaltaSenzaServer(GetParam()); }
    void SetUp() override
    {
        ApriPasso(GetParam());
        causalePasso({});
        causalePasso({ .codice = "AC", .tipoReg = "A", .tipoCausale = "A", .segnoPrinc = "A" });
        causalePasso(
            { .codice = "NV", .tipoReg = "V", .tipoCausale = "V", .segnoPrinc = "A", .notaVar = "S" });
        codicePasso({});
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

// --- the selection -------------------------------------------------------------------------------

struct CasoSelezione
{
    const char *nome;
    const char *segno;
    // 1 takes registrations whatever their state; 0 takes those still to do for the sign, not yet
    // "A" for "+" and already "A" for "-".
    int16_t ricalcolo;
    // Both empty means no limit by number. Given, the numbers count within annoReg, or within the
    // year of the dates when that is 0.
    const char *numDa, *numA;
    int16_t annoReg;
    // 0 takes everything, 1 leaves out the credit notes, 2 takes only them.
    int16_t tipoDoc;
    const char *dataDa, *dataA;
    Testi attese;
};

class SelezioneFatture : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoSelezione>>,
                         public BasePassoFatture
{
protected:
    void SetUp() override
    {
        if (!ApriPasso(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        causalePasso({});
        causalePasso({ .codice = "NV", .segnoPrinc = "A", .notaVar = "S" });
        // Each registration stands for one rule. Number 1 is the plain case: dated in March, not
        // yet updated, under cash VAT.
        testataPasso({ .numReg = 1, .dataReg = "2025-03-10" });
        testataPasso({ .numReg = 2, .dataReg = "2025-03-20", .statoIva = "A" });
        // Dated in April but assigned to March's VAT period, so a March run has to find it by the
        // period, not by the date.
        testataPasso({ .numReg = 3, .dataReg = "2025-04-05", .annoIva = "2025", .periodoIva = "3" });
        testataPasso({ .numReg = 4, .dataReg = "2025-03-12", .ivaPerCassa = "N" });
        // Null, like the "N" before it, means not under cash VAT: neither number 4 nor number 5
        // appears in any expected list.
        testataPasso({ .numReg = 5, .dataReg = "2025-03-15", .ivaPerCassa = nullptr });
        testataPasso({ .numReg = 6, .dataReg = "2025-03-25", .causale = "NV" });
        testataPasso({ .numReg = 7, .dataReg = "2025-04-25", .annoIva = "2025", .periodoIva = "4" });
        // A VAT year of 0 does not keep the registration out: its date of 30 March brings it in.
        testataPasso({ .numReg = 8, .dataReg = "2025-03-30", .annoIva = "0" });
        // Same number as 2025/1 in another year, with VAT period 2025/3: it tells whether a number
        // is looked for in the right year.
        testataPasso(
            { .anno = 2026, .numReg = 1, .dataReg = "2026-01-05", .annoIva = "2025", .periodoIva = "3" });
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

TEST_P(SelezioneFatture, RegistrazioniNellOrdineDelVerso)
{
    const CasoSelezione &c = std::get<1>(GetParam());
    ArgomentiIvaCassa a;
    a.psDataDa = QString::fromLatin1(c.dataDa);
    a.psDataA = QString::fromLatin1(c.dataA);
    a.psSegno = QString::fromLatin1(c.segno);
    a.piRicalcolo = c.ricalcolo;
    a.psNumRegDa = QString::fromLatin1(c.numDa);
    a.psNumRegA = QString::fromLatin1(c.numA);
    a.piAnnoReg = c.annoReg;
    a.piTipoDoc = c.tipoDoc;
    QSqlQuery q = conn.Interroga(chiave, SelezioneFattureCassa(ctx, a));
    QStringList trovate;
    while (q.next()) {
        const QSqlRecord r = q.record();
        const QString reg = q.value(r.indexOf(QStringLiteral("Anno"))).toString() + u'/'
            + q.value(r.indexOf(QStringLiteral("NumReg"))).toString();
        // The query gives one row for each VAT row, so neighbours with the same key are folded
        // into one. A registration that came back later in the list would still show twice and
        // fail the comparison.
        if (trovate.isEmpty() || trovate.last() != reg)
            trovate << reg;
    }
    EXPECT_EQ(trovate, Lista(c.attese));
}

// Updating follows the registration date upwards. In the first case 1, 6 and 8 come by their March
// dates, then 3 of 5 April and 2026/1 by VAT period 2025/3; 2 is already "A" and 7 belongs to
// April. The "-" direction gives the reverse order. With number 1 and annoReg 0 the year comes
// from the dates and gives 2025/1; with annoReg 2026 it gives 2026/1, found through its VAT period
// since its date lies outside.
const CasoSelezione kCasiSelezione[] = {
    { "AggiornamentoPerDataOPeriodoIva", "+", 0, "", "", 0, 0, "01/03/2025", "31/03/2025",
        { "2025/1", "2025/6", "2025/8", "2025/3", "2026/1" } },
    { "DisaggiornamentoSoloAggiornate", "-", 0, "", "", 0, 0, "01/03/2025", "31/03/2025", { "2025/2" } },
    { "RicalcoloOgniStato", "+", 1, "", "", 0, 0, "01/03/2025", "31/03/2025",
        { "2025/1", "2025/2", "2025/6", "2025/8", "2025/3", "2026/1" } },
    { "DisaggiornamentoDallUltima", "-", 1, "", "", 0, 0, "01/03/2025", "31/03/2025",
        { "2026/1", "2025/3", "2025/8", "2025/6", "2025/2", "2025/1" } },
    // A number once also took the registration of another year with that number.
    { "NumeroNellAnnoDellaData", "+", 0, "1", "1", 0, 0, "10/03/2025", "10/03/2025", { "2025/1" } },
    { "NumeroNellAnnoDato", "+", 0, "1", "1", 2026, 0, "10/03/2025", "10/03/2025", { "2026/1" } },
    { "IntervalloDiNumeri", "+", 0, "3", "8", 0, 0, "01/03/2025", "31/03/2025",
        { "2025/6", "2025/8", "2025/3" } },
    // A causal without the credit-note flag was left out of the invoices.
    { "SoloFatture", "+", 0, "", "", 0, 1, "01/03/2025", "31/03/2025",
        { "2025/1", "2025/8", "2025/3", "2026/1" } },
    { "SoloNote", "+", 0, "", "", 0, 2, "01/03/2025", "31/03/2025", { "2025/6" } },
    { "PeriodiIvaFinoAlMeseFinale", "+", 0, "", "", 0, 0, "01/03/2025", "30/04/2025",
        { "2025/1", "2025/6", "2025/8", "2025/3", "2025/7", "2026/1" } },
};

INSTANTIATE_TEST_SUITE_P(Casi, SelezioneFatture,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(kCasiSelezione)),
    NomeCasoMotore<CasoSelezione>);

// --- VAT classes: the progressive columns of one row ---------------------------------------------

// A VAT row of the family table, turned into the row the steps read when the test runs.
struct DatiRiga
{
    // Field name and value, both as text, so that a case lists only what differs from a plain
    // sale. Costruisci turns the names into members.
    std::vector<std::pair<const char *, const char *>> flag;
    const char *imponibile, *imposta, *impostaND;
    int16_t annoDoc;
    const char *impVent;
};

struct CasoFamiglia
{
    const char *nome;
    DatiRiga riga;
    Testi attese;
};

// The defaults describe an ordinary row of 100 plus 22 tax, fully deductible, with document and
// registration in the same year.
DatiRiga Riga(std::vector<std::pair<const char *, const char *>> flag, const char *imponibile = "100",
    const char *imposta = "22", const char *impostaND = "0", int16_t annoDoc = 2025,
    const char *impVent = "0")
{
    return { std::move(flag), imponibile, imposta, impostaND, annoDoc, impVent };
}

RigaAggIva Costruisci(const DatiRiga &d)
{
    RigaAggIva r;
    r.iva = QStringLiteral("22");
    // These fixed values make up the key the test expects, 2025/22/V//1, together with the empty
    // prefix and period 1. They are set before the flags are read, so a case can replace the code
    // or the kind of causal.
    r.annoDataReg = 2025;
    r.annoDataDoc = d.annoDoc;
    r.tipoReg = QStringLiteral("V");
    r.tipoCausale = QStringLiteral("V");
    r.imponibile = Sql(d.imponibile);
    r.imposta = Sql(d.imposta);
    r.impostaND = Sql(d.impostaND);
    r.impVentilazione = Sql(d.impVent);
    // A name has to match one of the branches: any other is passed over and leaves the plain row
    // to be tested.
    for (const auto &[nome, valore] : d.flag) {
        const QString v = QString::fromLatin1(valore);
        const std::string n = nome;
        if (n == "intraCee")
            r.intraCee = v;
        else if (n == "revCharge")
            r.revChargeCausale = v;
        else if (n == "revChargeIva")
            r.revChargeIva = v;
        else if (n == "importNoCee")
            r.importNoCee = v;
        else if (n == "importAutRsm")
            r.importAutRsm = v;
        else if (n == "tipoCausale")
            r.tipoCausale = v;
        else if (n == "splitPay")
            r.splitPay = v;
        else if (n == "trasportatori")
            r.trasportatori = v;
        else if (n == "fattDett")
            r.fattDett = v;
        else if (n == "iva")
            r.iva = v;
    }
    return r;
}

class FamiglieColonne : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoFamiglia>>,
                        public BasePassoFatture
{
protected:
    void SetUp() override
    {
        if (!ApriPasso(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

TEST_P(FamiglieColonne, ColonneMosseDallaRiga)
{
    const CasoFamiglia &c = std::get<1>(GetParam());
    StatoRigaIva stato;
    stato.periodoReg = 1;
    // Both directions use the same row and the same state, so the amounts taken out are the ones
    // put in.
    for (const char *segno : { "+", "-" }) {
        preparaRun(QString::fromLatin1(segno));
        Transazione t(conn, chiave);
        const RigaAggIva riga = Costruisci(c.riga);
        // Has to come first: it fills the deductible amounts in stato, such as imponibileDetr,
        // that the move is given next.
        ImportiDetraibiliIvaCassa(riga, stato);
        MuoviRigaIvaCassa(*run, riga, stato, QString());
        t.conferma();
        if (segno[0] == '+') {
            QStringList attese;
            for (const QString &a : Lista(c.attese))
                attese << QStringLiteral("2025/22/V//1: ") + a;
            attese.sort();
            EXPECT_EQ(ivaProg(), attese);
        }
    }
    // the "-" run moves the same columns back
    EXPECT_EQ(ivaProg(), QStringList());
}

// The rows also show which rule wins. Intra-community and reverse-charge amounts go to their own
// columns, not to the cash ones; a reverse charge of "M" counts only if the VAT code has it too. A
// tax of 22 that is wholly non-deductible goes to impostand and leaves the 100 in plain
// imponibile. A suspended receipt or payment of a 2024 document moves the general pair, one of
// 2025 the pair of the year as well. A ventilation base is added beside the ordinary columns.
// Detail invoices and receipts to ventilate move nothing here.
const CasoFamiglia kCasiFamiglia[] = {
    { "ImponibileConImposta", Riga({}), { "imponibivacassa=100", "impostaivacassa=22" } },
    { "EsenteSenzaImposta", Riga({}, "100", "0"), { "imponibile=100" } },
    { "ImpostaTuttaIndetraibile", Riga({}, "100", "22", "22"), { "impostand=22", "imponibile=100" } },
    { "ImpostaNegativa", Riga({}, "-100", "-22"), { "imponibivacassa=-100", "impostaivacassa=-22" } },
    { "IntraCeeMaiPerCassa", Riga({ { "intraCee", "s" } }), { "imponibcee=100", "impostacee=22" } },
    { "IntraCeeEInversione", Riga({ { "intraCee", "S" }, { "revCharge", "S" } }),
        { "imponibcee=100", "impostacee=22", "imponibrevcharge=100", "impostarevcharge=22" } },
    { "InversioneMistaDelCodice", Riga({ { "revCharge", "M" }, { "revChargeIva", "S" } }),
        { "imponibrevcharge=100", "impostarevcharge=22" } },
    { "InversioneMistaAltroCodice", Riga({ { "revCharge", "M" } }),
        { "imponibivacassa=100", "impostaivacassa=22" } },
    { "ImportazioneSanMarino", Riga({ { "importNoCee", "S" }, { "importAutRsm", "S" } }),
        { "imponibautimprsm=100", "impostaautimprsm=22" } },
    { "ImportazioneExtraCee", Riga({ { "importNoCee", "S" } }),
        { "imponibautimpnocee=100", "impostaautimpnocee=22" } },
    { "Sospesa", Riga({ { "tipoCausale", "vs" } }), { "imponibsosp=100", "impostasosp=22" } },
    { "ScissioneIncassoSospeso", Riga({ { "tipoCausale", "IS" }, { "splitPay", "S" } }),
        { "imponibsplitpayincsosp=100", "impostasplitpayincsosp=22" } },
    { "ScissionePagamento", Riga({ { "tipoCausale", "PS" }, { "splitPay", "S" } }),
        { "imponibsplitpay=100", "impostasplitpay=22" } },
    { "SospesaAltroAnno", Riga({ { "tipoCausale", "PS" } }, "100", "22", "0", 2024),
        { "imponibsospincpag=100", "impostasospincpag=22" } },
    { "SospesaStessoAnno", Riga({ { "tipoCausale", "is" } }),
        { "imponibsospincpag=100", "impostasospincpag=22", "imponibsospincpaganno=100",
            "impostasospincpaganno=22" } },
    { "Trasportatori", Riga({ { "trasportatori", "S" } }), { "imponibtrasp=100", "impostatrasp=22" } },
    { "BaseVentilazioneDelCodice", Riga({}, "100", "22", "0", 2025, "50"),
        { "baseventilaz=50", "imponibivacassa=100", "impostaivacassa=22" } },
    { "FatturaDettaglio", Riga({ { "fattDett", "S" } }), {} },
    { "CorrispettiviDaVentilare", Riga({ { "tipoCausale", "CV" } }), {} },
};

INSTANTIATE_TEST_SUITE_P(Casi, FamiglieColonne,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(kCasiFamiglia)),
    NomeCasoMotore<CasoFamiglia>);

// The period is read by its dates and by its VAT months: every VAT row of a registration found
// both ways comes once, and one registered in the period but assigned to a later month comes by its
// date.
TEST_P(PassoFattureMotore, SelezionePerDataPerMeseIvaOPerEntrambiUnaVolta)
{
    testataPasso({ .numReg = 1, .dataReg = "2025-03-10" });
    testataPasso({ .numReg = 2, .dataReg = "2025-04-05", .annoIva = "2025", .periodoIva = "3" });
    // Two VAT rows, the first with the default amounts, in a registration found by date and by VAT
    // month alike: reading it both ways must not double them.
    testataPasso({ .numReg = 3, .dataReg = "2025-03-18", .annoIva = "2025", .periodoIva = "3" },
        { {}, { .imponibile = "50", .imposta = "11" } });
    testataPasso({ .numReg = 4, .dataReg = "2025-03-20", .annoIva = "2025", .periodoIva = "4" });
    testataPasso({ .numReg = 5, .dataReg = "2025-04-20", .annoIva = "2025", .periodoIva = "4" });
    ArgomentiIvaCassa a;
    a.psDataDa = QStringLiteral("01/03/2025");
    a.psDataA = QStringLiteral("31/03/2025");
    a.psSegno = QStringLiteral("+");
    QSqlQuery q = conn.Interroga(chiave, SelezioneFattureCassa(ctx, a));
    QStringList righe;
    while (q.next()) {
        const QSqlRecord r = q.record();
        righe << QStringLiteral("%1/%2/%3")
                     .arg(q.value(r.indexOf(QStringLiteral("Anno"))).toInt())
                     .arg(q.value(r.indexOf(QStringLiteral("NumReg"))).toInt())
                     .arg(q.value(r.indexOf(QStringLiteral("RigaIva"))).toInt());
    }
    // In date order: 1, the two rows of 3, then 4, whose VAT month is April but whose date is in
    // March, then 2 of 5 April. Number 5 has both date and month in April and stays out.
    EXPECT_EQ(righe, Lista({ "2025/1/1", "2025/3/1", "2025/3/2", "2025/4/1", "2025/2/1" }));
}

// A blank code stops the column moves and the customer totals, but not the computing of the
// deductible amounts: imponibileDetr still comes to 100.
TEST_P(PassoFattureMotore, RigaSenzaCodiceNonMuoveNulla)
{
    const RigaAggIva r = Costruisci(Riga({ { "iva", " " } }));
    StatoRigaIva stato;
    stato.periodoReg = 1;
    preparaRun(QStringLiteral("+"));
    Transazione t(conn, chiave);
    ImportiDetraibiliIvaCassa(r, stato);
    MuoviRigaIvaCassa(*run, r, stato, QString());
    t.conferma();
    EXPECT_EQ(ivaProg(), QStringList());
    EXPECT_EQ(stato.imponibileDetr, Sql("100"));
    TotaliClieForn tot;
    SommaTotaliIvaCassa(tot, r, QStringLiteral("+"), 2);
    EXPECT_EQ(tot, TotaliClieForn {});
}

// --- the customer and supplier totals, through the pass ------------------------------------------

struct CasoTotali
{
    const char *nome;
    const char *tipoReg;
    CodicePasso codice;
    Testi attese; // PdcProgIva of the VAT year, "N" row
};

class TotaliFatture : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoTotali>>,
                      public BasePassoFatture
{
protected:
    void SetUp() override
    {
        if (!ApriPasso(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

TEST_P(TotaliFatture, TotaliDelClienteOFornitore)
{
    const CasoTotali &c = std::get<1>(GetParam());
    causalePasso({ .codice = "T", .tipoReg = c.tipoReg, .tipoCausale = "V" });
    // A code beginning with X is left out of the table while the VAT row still uses it, which
    // gives the case of a missing code.
    if (c.codice.iva[0] != 'X')
        codicePasso(c.codice);
    testataPasso({ .causale = "T" }, { { .iva = c.codice.iva } });
    ASSERT_EQ(passo(), QString());
    // The invoice is counted in every case, even where the code lets no amount through.
    QStringList attese { QStringLiteral("2025/C/05/01/001/N: numfat=1") };
    for (const QString &a : Lista(c.attese))
        attese << QStringLiteral("2025/C/05/01/001/N: ") + a;
    attese.sort();
    EXPECT_EQ(
        importi(QStringLiteral("PdcProgIva"),
            { QStringLiteral("Anno"), QStringLiteral("PartTipo"), QStringLiteral("CoPartGruppo"),
                QStringLiteral("CoPartMastro"), QStringLiteral("CoPartConto"), QStringLiteral("CliCoint") }),
        attese);
}

// The general columns and the cf ones follow separate rules. Type 4 adds to esente in the first
// and to cfnonimpon in the second; type 5 moves no amount unless it is marked not exposed, and
// then 100 + 22 = 122 goes to cfimpnonesposto. Where a code is both not exposed and a supply
// without declaration, the first mark wins. A small "n" in allegCF, or a register that is neither
// V nor A, leaves only the general columns.
const CasoTotali kCasiTotali[] = {
    { "Imponibile", "V", { .tipoIva = "0" },
        { "imponibile=100", "imposta=22", "cfimpon=100", "cfimposta=22" } },
    { "CodiceAssente", "V", { .iva = "XX" },
        { "imponibile=100", "imposta=22", "cfimpon=100", "cfimposta=22" } },
    { "TipoVuoto", "A", { .tipoIva = nullptr },
        { "imponibile=100", "imposta=22", "cfimpon=100", "cfimposta=22" } },
    { "Esente", "V", { .tipoIva = "2" }, { "esente=100", "cfesente=100" } },
    { "NonImponibile", "V", { .tipoIva = "4" }, { "esente=100", "cfnonimpon=100" } },
    { "FuoriCampo", "V", { .tipoIva = "5" }, {} },
    { "FuoriCampoNonEsposto", "V", { .tipoIva = "5", .impIvaNonEsp = "S" }, { "cfimpnonesposto=122" } },
    { "NonEspostoPrimaDellaFornitura", "V",
        { .tipoIva = "1", .impIvaNonEsp = "s", .fornImpSenzaSepDic = "S" },
        { "imponibile=100", "imposta=22", "cfimpnonesposto=122" } },
    { "FornituraSenzaDichiarazione", "A", { .tipoIva = "0", .fornImpSenzaSepDic = "S" },
        { "imponibile=100", "imposta=22", "fornimpsenzasepdic=122" } },
    { "FuoriElenchi", "V", { .tipoIva = "0", .allegCF = "n" }, { "imponibile=100", "imposta=22" } },
    { "RegistroNeVenditeNeAcquisti", "C", { .tipoIva = "0" }, { "imponibile=100", "imposta=22" } },
};

INSTANTIATE_TEST_SUITE_P(Casi, TotaliFatture,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(kCasiTotali)),
    NomeCasoMotore<CasoTotali>);

// --- receipts to ventilate, special ventilation base, plafond --------------------------------------

struct CasoPeriodo
{
    const char *nome;
    const char *tipoReg, *tipoCausale;
    // tipoLiq "M" makes the period the month, "T" the quarter: March is 3 or 1.
    const char *tipoLiq, *plafond;
    CodicePasso codice;
    const char *impVentilazione;
    // nullptr leaves the setting unwritten. "D" takes year and period of the plafond from the
    // document's date.
    const char *plafPeriodoDa;
    const char *dataDoc;
    // 1 runs a simulation, whose amounts are looked for in the App tables.
    int16_t simulaz;
    Testi righePlafond; // "anno/periodo" rows that exist
    Testi attese;
};

class PeriodiEPlafond : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoPeriodo>>,
                        public BasePassoFatture
{
protected:
    void SetUp() override
    {
        if (!ApriPasso(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

TEST_P(PeriodiEPlafond, TotaliDelPeriodoEPlafond)
{
    const CasoPeriodo &c = std::get<1>(GetParam());
    causalePasso({ .codice = "P", .tipoReg = c.tipoReg, .tipoCausale = c.tipoCausale });
    codicePasso(c.codice);
    // Both have to be there before the pass: the register leads to activity A1, and the year's
    // summary of A1 gives the settlement kind and the plafond flag. Without a summary the period
    // would fall back to the quarter.
    libro(2025, c.tipoReg, "", "A1");
    riepilogo(2025, "A1", c.tipoLiq, c.plafond);
    // The rows start from 0, and a column at 0 does not show in the text, so only the row the pass
    // really moved appears among the results.
    for (const QString &p : Lista(c.righePlafond))
        esegui(QStringLiteral("INSERT INTO Plafond (Anno, DitAttivita, Periodo, Plafond, PlafondUtil) VALUES "
                              "(%1, 'A1', %2, 0, 0)")
                   .arg(p.section(u'/', 0, 0), p.section(u'/', 1, 1)));
    if (c.plafPeriodoDa)
        host.ImpostaPersonal(
            QStringLiteral("PN"), QStringLiteral("PlafPeriodoDa"), QString::fromLatin1(c.plafPeriodoDa));
    // Two rows of one code, so the amounts must add up: 1000 + 500 = 1500 for receipts and
    // plafond, 200 + 200 = 400 for the ventilation base.
    testataPasso({ .causale = "P", .dataDoc = c.dataDoc, .totale = "10000" },
        { { .iva = c.codice.iva, .imponibile = "1000", .imposta = "0", .impVentilazione = c.impVentilazione },
            { .iva = c.codice.iva,
                .imponibile = "500",
                .imposta = "0",
                .impVentilazione = c.impVentilazione } });
    ASSERT_EQ(passo(QStringLiteral("+"), c.simulaz), QString());

    QStringList trovate
        = importi(c.simulaz ? QStringLiteral("IvaProgPeriodApp") : QStringLiteral("IvaProgPeriod"),
            { QStringLiteral("Anno"), QStringLiteral("DitAttivita"), QStringLiteral("Periodo") });
    for (const QString &r : ivaProg(c.simulaz ? QStringLiteral("IvaProgApp") : QStringLiteral("IvaProg")))
        if (r.contains(QStringLiteral("baseventilaz")))
            trovate << r;
    for (const QString &r : importi(QStringLiteral("Plafond"),
             { QStringLiteral("Anno"), QStringLiteral("DitAttivita"), QStringLiteral("Periodo") }))
        trovate << r;
    trovate.sort();
    EXPECT_EQ(trovate, Lista(c.attese));
}

// A plafond row is looked for by period first: with rows 2025/1 and 2025/0 the March purchase uses
// quarter 1, with 2025/2 and 2025/0 it falls back to the year's row 0, and with only 2024/4 it
// moves nothing. Under "D" a document of 20 November 2024 uses 2024/4. A simulation, a sale and an
// activity without the flag leave the plafond alone. A special ventilation code without an amount
// adds no base.
const CasoPeriodo kCasiPeriodo[] = {
    { "CorrispettiviMensili", "V", "CV", "M", nullptr, {}, nullptr, nullptr, "2025-03-10", 0, {},
        { "2025/A1/3: incassidavent=1500" } },
    { "CorrispettiviTrimestrali", "V", "CV", "T", nullptr, {}, nullptr, nullptr, "2025-03-10", 0, {},
        { "2025/A1/1: incassidavent=1500" } },
    { "CorrispettiviSimulati", "V", "CV", "T", nullptr, {}, nullptr, nullptr, "2025-03-10", 1, {},
        { "2025/A1/1: incassidavent=1500" } },
    { "VentilazioneSpeciale", "V", "V", "M", nullptr, { .codVentSpec = "VS" }, "200", nullptr, "2025-03-10",
        0, {}, { "2025/VS/V//3: baseventilaz=400" } },
    { "VentilazioneSpecialeSenzaImporto", "V", "V", "M", nullptr, { .codVentSpec = "VS" }, nullptr, nullptr,
        "2025-03-10", 0, {}, {} },
    { "PlafondDelPeriodo", "A", "A", "T", "S", { .aggPlafond = "S" }, nullptr, nullptr, "2025-03-10", 0,
        { "2025/1", "2025/0" }, { "2025/A1/1: plafondutil=1500" } },
    { "PlafondDellAnno", "A", "A", "T", "s", { .aggPlafond = "s" }, nullptr, nullptr, "2025-03-10", 0,
        { "2025/2", "2025/0" }, { "2025/A1/0: plafondutil=1500" } },
    { "PlafondSenzaRighe", "A", "A", "T", "S", { .aggPlafond = "S" }, nullptr, nullptr, "2025-03-10", 0,
        { "2024/4" }, {} },
    { "PlafondDallaDataDocumento", "A", "A", "T", "S", { .aggPlafond = "S" }, nullptr, "D", "2024-11-20", 0,
        { "2024/4", "2025/1" }, { "2024/A1/4: plafondutil=1500" } },
    { "PlafondInSimulazione", "A", "A", "T", "S", { .aggPlafond = "S" }, nullptr, nullptr, "2025-03-10", 1,
        { "2025/1" }, {} },
    { "PlafondSuVendite", "V", "V", "T", "S", { .aggPlafond = "S" }, nullptr, nullptr, "2025-03-10", 0,
        { "2025/1" }, {} },
    { "AttivitaSenzaPlafond", "A", "A", "T", "N", { .aggPlafond = "S" }, nullptr, nullptr, "2025-03-10", 0,
        { "2025/1" }, {} },
};

INSTANTIATE_TEST_SUITE_P(Casi, PeriodiEPlafond,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(kCasiPeriodo)),
    NomeCasoMotore<CasoPeriodo>);

// --- the registration cycle ----------------------------------------------------------------------

TEST_P(PassoFattureMotore, RegistrazioneRifiutataNonToccaLeAltre)
{
    testataPasso({ .numReg = 1, .numDoc = "F1" });
    testataPasso({ .numReg = 2, .dataReg = "2025-03-11", .numDoc = "F2", .rigaUno = false });
    testataPasso({ .numReg = 3, .dataReg = "2025-03-12", .numDoc = "F3" });

    const QString err = passo();

    EXPECT_EQ(err.count(ACapo), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("F2"))) << err.toStdString();
    EXPECT_EQ(statoIva(2025, 1), QStringLiteral("A"));
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("-"));
    EXPECT_EQ(statoIva(2025, 3), QStringLiteral("A"));
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaTes")), 2);
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaTes"), QStringLiteral("NumReg = 2")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaDet")), 2);
    // Invoices 1 and 3 only: 100 + 100 and 22 + 22.
    EXPECT_EQ(ivaProg(),
        QStringList({ QStringLiteral("2025/22/V//1: imponibivacassa=200"),
            QStringLiteral("2025/22/V//1: impostaivacassa=44") }));
    // Registration 3 becomes document 2: the refused one takes up no number, and its closing step
    // is not called.
    EXPECT_EQ(chiusura.chiamate,
        QStringList({ QStringLiteral("Ins 2025/1 doc 1 iva 2025/1"),
            QStringLiteral("Ins 2025/3 doc 2 iva 2025/1") }));
}

TEST_P(PassoFattureMotore, ChiusuraRifiutataAnnullaLaRegistrazione)
{
    testataPasso({ .numReg = 1, .numDoc = "F1" });
    testataPasso({ .numReg = 2, .dataReg = "2025-03-11", .numDoc = "F2" });
    // The closing step is called with the number of a document already recorded, so a refusal
    // there has to take back document, detail, customer count and progressives, for registration 2
    // alone.
    chiusura.rifiuta = { 2 };

    const QString err = passo();

    EXPECT_EQ(err, ACapo + QStringLiteral(" Pagamenti della registrazione 2 non registrati"));
    EXPECT_EQ(statoIva(2025, 1), QStringLiteral("A"));
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("-"));
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaTes")), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaDet")), 1);
    // A count of 2 would mean that the refused invoice was still counted for the customer.
    EXPECT_EQ(conta(QStringLiteral("PdcProgIva"), QStringLiteral("NumFat = 1")), 1);
    EXPECT_EQ(ivaProg(),
        QStringList({ QStringLiteral("2025/22/V//1: imponibivacassa=100"),
            QStringLiteral("2025/22/V//1: impostaivacassa=22") }));
}

TEST_P(PassoFattureMotore, ErroreSuUnaRigaIvaAnnullaLaRegistrazioneEChiudeIlPasso)
{
    causalePasso({ .codice = "AP", .tipoReg = "A", .tipoCausale = "A", .segnoPrinc = "A" });
    codicePasso({ .iva = "PL", .aggPlafond = "S" });
    libro(2025, "A", "", "A1");
    riepilogo(2025, "A1", "T", "S");
    testataPasso({ .numReg = 1, .causale = "AP" }, { { .iva = "22" }, { .iva = "PL" } });
    testataPasso({ .numReg = 2, .dataReg = "2025-03-11", .numDoc = "F2" });
    // The first VAT row needs nothing from Plafond, the PL row does. The error thus comes halfway
    // through registration 1, and what its code 22 row had moved must go too.
    esegui(QStringLiteral("DROP TABLE Plafond"));

    const QString err = passo();

    EXPECT_TRUE(err.startsWith(ACapo + QStringLiteral("Errore durante l'aggiornamento delle fatture  (")))
        << err.toStdString();
    EXPECT_EQ(err.count(ACapo), 1);
    EXPECT_EQ(statoIva(2025, 1), QStringLiteral("-"));
    // Registration 2 has nothing wrong but is not reached: unlike a refusal, a database error ends
    // the pass.
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("-"));
    EXPECT_EQ(ivaProg(), QStringList());
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaTes")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaDet")), 0);
    EXPECT_TRUE(chiusura.chiamate.isEmpty());
}

TEST_P(PassoFattureMotore, DisaggiornamentoDallUltimaRegistrazione)
{
    testataPasso({ .numReg = 1, .numDoc = "F1" });
    testataPasso({ .numReg = 2, .dataReg = "2025-03-11", .numDoc = "F2" });
    ASSERT_EQ(passo(), QString());
    chiusura.chiamate.clear();

    ASSERT_EQ(passo(QStringLiteral("-")), QString());

    EXPECT_EQ(statoIva(2025, 1), QStringLiteral("-"));
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("-"));
    // Last registration first, and for each the payments held in it before the document itself.
    EXPECT_EQ(chiusura.chiamate,
        QStringList({ QStringLiteral("Canc 2025/2 doc 2 iva 2025/1"), QStringLiteral("CancDoc 2 - 0 D"),
            QStringLiteral("Canc 2025/1 doc 1 iva 2025/1"), QStringLiteral("CancDoc 1 - 0 D") }));
    // the invoice's detail goes with its document, which the closing step deletes
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaDet")), 2);
    EXPECT_EQ(ivaProg(), QStringList());
}

TEST_P(PassoFattureMotore, NotaDiVariazioneRiduceIlDettaglioDellaFattura)
{
    testataPasso({ .numReg = 1, .numDoc = "F1" });
    ASSERT_EQ(passo(), QString());
    // The origin fields, F1 of 10 March, are what ties the note to document 1. The line written
    // below carries the note's total, 50 + 11 = 61.
    esegui(
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, DataDoc, "
                       "PreDocOrig, NumDocOrig, DataDocOrig, IvaPerCassa, PreProt, NumProt) VALUES (2025, 2, "
                       "'2025-03-20', 'NV', '', 'N1', '2025-03-20', '', 'F1', '2025-03-10', 'S', '', 2)"));
    riga({ .anno = 2025,
        .numReg = 2,
        .rigReg = 1,
        .numDoc = "N1",
        .dataDoc = "2025-03-20",
        .dareAvere = "A",
        .importoMon = "61",
        .importo = "61" });
    rigaIva(2025, 2, 1, "22", "50", "11");

    ASSERT_EQ(passo(), QString());
    // The note gets no detail row of its own: its amounts go to the Var columns of the invoice's
    // row, and 100 and 22 stay as they were.
    EXPECT_EQ(righe(QStringLiteral("SELECT Identif, Iva, Imponibile, Imposta, ImponibileVar, ImpostaVar FROM "
                                   "MovPnCassaDet")),
        QStringList({ QStringLiteral("1|22|100|22|50|11") }));
    ASSERT_EQ(saldo.chiamate.size(), 1u);

    ArgomentiIvaCassa a = PeriodoMarzo();
    // Both bounds on 2, so that only the note is taken out while the invoice stays in.
    a.psNumRegDa = a.psNumRegA = QStringLiteral("2");
    ASSERT_EQ(passo(QStringLiteral("-"), 0, a), QString());
    EXPECT_EQ(righe(QStringLiteral("SELECT ImponibileVar, ImpostaVar FROM MovPnCassaDet")),
        QStringList({ QStringLiteral("0|0") }));
    // The call is on document 1, the invoice's, and carries the note's total of 61 and its side A.
    EXPECT_EQ(chiusura.chiamate.last(), QStringLiteral("CancDoc 1 S 61 A"));
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("-"));
}

// The settlement kind and plafond flag were kept from another year or activity, and taken over
// when a summary row was missing.
TEST_P(PassoFattureMotore, LiquidazioneDellAnnoEDellAttivitaDiOgniRegistrazione)
{
    libro(2025, "V", "", "A1");
    libro(2025, "V", "B", "A2");
    // The only summary: year 2025, activity A1, monthly. Registration 1 therefore goes to month 3;
    // number 2 belongs to A2 and number 3 to VAT year 2026, neither of which has one, so both fall
    // back to the quarter, 1.
    riepilogo(2025, "A1", "M");
    testataPasso({ .numReg = 1, .numDoc = "F1" });
    testataPasso({ .numReg = 2, .dataReg = "2025-03-11", .numDoc = "F2", .preProt = "B" });
    testataPasso(
        { .numReg = 3, .dataReg = "2025-03-12", .numDoc = "F3", .annoIva = "2026", .periodoIva = "3" });

    ASSERT_EQ(passo(), QString());

    EXPECT_EQ(ivaProg(),
        QStringList({ QStringLiteral("2025/22/V//3: imponibivacassa=100"),
            QStringLiteral("2025/22/V//3: impostaivacassa=22"),
            QStringLiteral("2025/22/V/B/1: imponibivacassa=100"),
            QStringLiteral("2025/22/V/B/1: impostaivacassa=22"),
            QStringLiteral("2026/22/V//1: imponibivacassa=100"),
            QStringLiteral("2026/22/V//1: impostaivacassa=22") }));
}

// A detail-invoice causal carried another row's deductible amounts into the detail and the plafond.
TEST_P(PassoFattureMotore, FatturaDettaglioUsaIPropriImporti)
{
    causalePasso({ .codice = "AD", .tipoReg = "A", .tipoCausale = "A", .segnoPrinc = "A", .fattDett = "S" });
    codicePasso({ .iva = "PL", .aggPlafond = "S" });
    libro(2025, "A", "", "A1");
    riepilogo(2025, "A1", "T", "S");
    esegui(QStringLiteral("INSERT INTO Plafond (Anno, DitAttivita, Periodo, Plafond, PlafondUtil) VALUES "
                          "(2025, 'A1', 1, 50000, 0)"));
    testataPasso({ .numReg = 1, .causale = "AC", .numDoc = "F1" }, { { .iva = "PL", .imponibile = "9000" } });
    // 300 - 100 = 200 and 66 - 22 = 44 are deductible. Number 1 comes before it with 9000, an
    // amount that would show up here if it were carried over.
    testataPasso({ .numReg = 2, .dataReg = "2025-03-11", .causale = "AD", .numDoc = "F2" },
        { { .iva = "PL", .imponibile = "300", .imposta = "66", .imponibileND = "100", .impostaND = "22" } });

    ASSERT_EQ(passo(), QString());

    EXPECT_EQ(righe(QStringLiteral("SELECT NumReg, Imponibile, Imposta FROM MovPnCassaDet ORDER BY NumReg")),
        QStringList({ QStringLiteral("1|9000|22"), QStringLiteral("2|200|44") }));
    EXPECT_EQ(importo(QStringLiteral("SELECT PlafondUtil FROM Plafond")), Sql("9200"));
    // its progressive columns are left to the detail invoices themselves
    EXPECT_EQ(ivaProg(),
        QStringList({ QStringLiteral("2025/PL/A//1: imponibivacassa=9000"),
            QStringLiteral("2025/PL/A//1: impostaivacassa=22") }));
}

// What the progress window is told.
class AvanzamentoFattureRegistrato : public AvanzamentoElab
{
public:
    void Clessidra(bool attiva) override
    {
        eventi << (attiva ? QStringLiteral("clessidra") : QStringLiteral("freccia"));
    }
    void Prepara() override { eventi << QStringLiteral("prepara"); }
    void Avvia(int32_t totale, const QString &descrizione) override
    {
        // No blank in the format: the one in the expected "avvia 3 Prova - Fatture" comes with the
        // description, which the pass hands over with a blank in front.
        eventi << QStringLiteral("avvia %1%2").arg(totale).arg(descrizione);
    }
    void Avanza(int32_t riga) override { eventi << QStringLiteral("avanza %1").arg(riga); }
    void Chiudi() override { eventi << QStringLiteral("chiudi"); }
    QStringList eventi;
};

TEST_P(PassoFattureMotore, AvanzamentoUnaVoltaPerRigaIva)
{
    // Two VAT rows here and one below give the total of 3: progress counts VAT rows, not
    // registrations.
    testataPasso(
        { .numReg = 1, .numDoc = "F1" }, { {}, { .iva = "22", .imponibile = "10", .imposta = "2.2" } });
    testataPasso({ .numReg = 2, .dataReg = "2025-03-11", .numDoc = "F2" });
    AvanzamentoFattureRegistrato av;
    preparaRun(QStringLiteral("+"));
    QString err;
    AggIvaCassaFatture(*run, PeriodoMarzo(), QStringLiteral("Prova - Fatture"), err, chiusura, &av);
    EXPECT_EQ(err, QString());
    EXPECT_EQ(av.eventi,
        QStringList({ QStringLiteral("clessidra"), QStringLiteral("prepara"),
            QStringLiteral("avvia 3 Prova - Fatture"), QStringLiteral("avanza 1"), QStringLiteral("avanza 2"),
            QStringLiteral("avanza 3"), QStringLiteral("chiudi"), QStringLiteral("freccia") }));
    // Rows of the same code are added into one detail row: 100 + 10 and 22 + 2.2.
    EXPECT_EQ(righe(QStringLiteral("SELECT Iva, Imponibile, Imposta FROM MovPnCassaDet WHERE NumReg = 1")),
        QStringList({ QStringLiteral("22|110|24.2") }));
}

TEST_P(PassoFattureMotore, SelezioneVuotaSenzaAvvioNeChiusure)
{
    AvanzamentoFattureRegistrato av;
    preparaRun(QStringLiteral("+"));
    QString err;
    AggIvaCassaFatture(*run, PeriodoMarzo(), QStringLiteral("Prova - Fatture"), err, chiusura, &av);
    EXPECT_EQ(err, QString());
    // Avvia is left out when there is nothing to count, but the window is still closed and the
    // pointer put back.
    EXPECT_EQ(av.eventi,
        QStringList({ QStringLiteral("clessidra"), QStringLiteral("prepara"), QStringLiteral("chiudi"),
            QStringLiteral("freccia") }));
    EXPECT_TRUE(chiusura.chiamate.isEmpty());
}

// --- a period read a page at a time ---------------------------------------------------------------

// The pass holds two rows at a time: registrations of one, two and three VAT rows on dates that mix
// their numbers, one of them dated in April but in March's VAT period. Every registration is taken
// once with all its rows, in the order of the run's direction, and comes back out again.
TEST_P(PassoFattureMotore, PiuRigheDiUnaPaginaOgnunaUnaVolta)
{
    // Indexed by n % 3, so dates and numbers disagree: 1, 4 and 7 fall on 5 March, 2, 5 and 8 on
    // 12 March, 3, 6 and 9 on 20 March.
    const char *const date[] = { "2025-03-20", "2025-03-05", "2025-03-12" };
    // Powers of two, so each sum tells which rows went into it; a row lost or read twice at a page
    // border gives another sum.
    const char *const imponibili[] = { "1", "2", "4" };
    int righeIva = 0;
    for (int n = 1; n <= 9; ++n) {
        std::vector<RigaIvaPasso> righe;
        for (int i = 0; i <= n % 3; ++i)
            righe.push_back({ .iva = "22", .imponibile = imponibili[i], .imposta = "0" });
        righeIva += static_cast<int>(righe.size());
        // Holds the characters numDoc points to, so it has to live until testataPasso returns.
        const QByteArray numDoc = "F" + QByteArray::number(n);
        testataPasso({ .numReg = n, .dataReg = date[n % 3], .numDoc = numDoc.constData() }, righe);
    }
    testataPasso(
        { .numReg = 10, .dataReg = "2025-04-02", .numDoc = "F10", .annoIva = "2025", .periodoIva = "3" },
        { { .iva = "22", .imponibile = "8", .imposta = "0" } });
    ++righeIva;
    // Smaller than the three VAT rows of registrations 2, 5 and 8, which therefore cannot fit in
    // one page.
    run->righePerPagina = 2;

    ASSERT_EQ(passo(), QString());
    QStringList attese;
    // By date, then by number within the date; 10, dated 2 April, comes last.
    for (int n : { 1, 4, 7, 2, 5, 8, 3, 6, 9, 10 })
        attese << QStringLiteral("Ins 2025/%1").arg(n);
    QStringList fatte;
    for (const QString &c : chiusura.chiamate)
        fatte << c.section(u' ', 0, 1);
    EXPECT_EQ(fatte, attese);
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaTes")), 10);
    // Each document's detail holds the sum of its own rows: 1, 1 + 2 or 1 + 2 + 4.
    EXPECT_EQ(righe(QStringLiteral("SELECT NumReg, Imponibile FROM MovPnCassaDet ORDER BY NumReg")),
        QStringList({ QStringLiteral("1|3"), QStringLiteral("2|7"), QStringLiteral("3|1"),
            QStringLiteral("4|3"), QStringLiteral("5|7"), QStringLiteral("6|1"), QStringLiteral("7|3"),
            QStringLiteral("8|7"), QStringLiteral("9|1"), QStringLiteral("10|8") }));
    // Checks the test's own data: three registrations each of 2, 3 and 1 rows make 18, plus the
    // one of number 10.
    EXPECT_EQ(righeIva, 19);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(statoIva(2025, n), QStringLiteral("A")) << n;

    chiusura.chiamate.clear();
    ASSERT_EQ(passo(QStringLiteral("-")), QString());
    fatte.clear();
    // The blank after "Canc" leaves out the CancDoc calls, which would otherwise mix document
    // numbers into the list.
    for (const QString &c : chiusura.chiamate)
        if (c.startsWith(QLatin1String("Canc ")))
            fatte << c.section(u' ', 0, 1);
    std::reverse(attese.begin(), attese.end());
    for (QString &a : attese)
        a.replace(QStringLiteral("Ins"), QStringLiteral("Canc"));
    EXPECT_EQ(fatte, attese);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(statoIva(2025, n), QStringLiteral("-")) << n;
}

// Whether the pass hands its closing steps a registration that may hold payments in its lines
// after line 1, both ways: the flag "S" in any case and with blanks counts, line 1 never does.
TEST_P(PassoFattureMotore, RigheTenuteDalleRigheDelPasso)
{
    struct Caso
    {
        bool rigaDue;
        const char *ivaPerCassaRiga2; // nullptr: Null
        const char *ivaPerCassaRiga1;
        bool attesa;
    };
    const Caso casi[] = {
        { false, nullptr, "N", false },
        { false, nullptr, "S", false },
        { true, "N", "N", false },
        { true, "", "S", false },
        { true, nullptr, "S", false },
        { true, "S", "N", true },
        { true, "s", "N", true },
        { true, " S ", "N", true },
    };
    QMap<int32_t, bool> attese;
    int numReg = 0;
    for (const Caso &c : casi) {
        ++numReg;
        const QByteArray numDoc = "F" + QByteArray::number(numReg);
        testataPasso({ .numReg = numReg, .numDoc = numDoc.constData(), .rigaUno = false });
        riga({ .numReg = numReg,
            .rigReg = 1,
            .preDoc = "",
            .numDoc = numDoc.constData(),
            .dataDoc = "2025-03-10",
            .ivaPerCassa = c.ivaPerCassaRiga1 });
        if (c.rigaDue)
            riga({ .numReg = numReg, .rigReg = 2, .dareAvere = "A", .ivaPerCassa = c.ivaPerCassaRiga2 });
        // Compared as a whole map, so a registration that never reached the closing step fails as
        // well as a wrong answer.
        attese[numReg] = c.attesa;
    }
    for (const char *segno : { "+", "-" }) {
        // Otherwise the answers of the "+" run would cover for any that the "-" run failed to
        // give.
        chiusura.righeTenute.clear();
        ASSERT_EQ(passo(QString::fromLatin1(segno)), QString()) << segno;
        EXPECT_EQ(chiusura.righeTenute, attese) << segno;
    }
}

// Rows written while the pass goes through its pages: a VAT row added to a registration it has not
// reached yet is read with it; a registration recorded behind the one in hand waits for the next run.
TEST_P(PassoFattureMotore, RigheScritteDuranteIlPasso)
{
    class ChiusuraCheScrive : public ChiusuraFattureRegistrata
    {
    public:
        bool InsPagRegFattura(ContestoIvaCassa &run, QString &psMsgErr, int32_t lIdentifDoc, int16_t piAnno,
            int32_t plNumReg, int16_t piAnnoDataReg, int16_t piPeriodoReg, bool conRigheTenute) override
        {
            // The writing happens inside the closing step of registration 2, the first of the
            // pass, in the midst of reading; the call is then recorded as usual.
            if (plNumReg == 2)
                scrivi();
            return ChiusuraFattureRegistrata::InsPagRegFattura(
                run, psMsgErr, lIdentifDoc, piAnno, plNumReg, piAnnoDataReg, piPeriodoReg, conRigheTenute);
        }
        // Filled in by the test, because a local class cannot reach the fixture's helpers by
        // itself.
        std::function<void()> scrivi;
    };
    for (int n = 2; n <= 5; ++n) {
        const QByteArray numDoc = "F" + QByteArray::number(n);
        testataPasso({ .numReg = n, .dataReg = "2025-03-10", .numDoc = numDoc.constData() },
            { { .iva = "22", .imponibile = "10", .imposta = "0" } });
    }
    // With two rows to a page, number 5 is not in the page in hand when number 2 is closed.
    run->righePerPagina = 2;
    ChiusuraCheScrive scrive;
    scrive.scrivi = [this] {
        // Dated 1 March, before all the others, so its place in the order has already been passed.
        testataPasso({ .numReg = 1, .dataReg = "2025-03-01", .numDoc = "F1" });
        esegui(QStringLiteral(
            "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, TipoPartita, "
            "GruppoPartita, MastroPartita, ContoPartita) VALUES (2025, 5, 2, '22', 50, 0, 'C', "
            "'05', '01', '001')"));
    };
    preparaRun(QStringLiteral("+"));
    QString err;
    AggIvaCassaFatture(*run, PeriodoMarzo(), QStringLiteral("Prova - Fatture"), err, scrive);

    ASSERT_EQ(err, QString());
    QStringList fatte;
    for (const QString &c : scrive.chiamate)
        fatte << c.section(u' ', 0, 1);
    EXPECT_EQ(fatte,
        QStringList({ QStringLiteral("Ins 2025/2"), QStringLiteral("Ins 2025/3"),
            QStringLiteral("Ins 2025/4"), QStringLiteral("Ins 2025/5") }));
    // Number 5 shows 10 + 50: the row added on the way is in.
    EXPECT_EQ(righe(QStringLiteral("SELECT NumReg, Imponibile FROM MovPnCassaDet ORDER BY NumReg")),
        QStringList({ QStringLiteral("2|10"), QStringLiteral("3|10"), QStringLiteral("4|10"),
            QStringLiteral("5|60") }));
    EXPECT_EQ(statoIva(2025, 1), QStringLiteral("-"));
}

// --- in and out again --------------------------------------------------------------------------

class AndataERitorno : public PassoFattureMotore
{
protected:
    void SetUp() override
    {
        PassoFattureMotore::SetUp();
        causalePasso({ .codice = "CO", .tipoReg = "V", .tipoCausale = "CV" });
        codicePasso({ .iva = "PL", .aggPlafond = "S" });
        codicePasso({ .iva = "10", .codVentSpec = "VS" });
        libro(2025, "V", "", "A1");
        libro(2025, "A", "", "A1");
        riepilogo(2025, "A1", "M", "S");
        // The stores start from amounts of their own, here 1234.5 used, so that a removal that
        // merely cleared the columns would not pass.
        esegui(QStringLiteral("INSERT INTO Plafond (Anno, DitAttivita, Periodo, Plafond, PlafondUtil) VALUES "
                              "(2025, 'A1', 3, 50000, 1234.5)"));
        esegui(QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, ImponibIvaCassa, "
                              "ImpostaIvaCassa) VALUES (2025, '22', 'V', '', 3, 700, 154)"));
        esegui(QStringLiteral(
            "INSERT INTO PdcProgIva (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
            "CliCoint, Imponibile, Imposta, NumFat) VALUES (2025, 'C', '05', '01', '001', 'N', "
            "700, 154, 7)"));
        // a sale, a purchase against the plafond, receipts to ventilate, a special ventilation code
        testataPasso({ .numReg = 1, .numDoc = "F1" },
            { { .iva = "22",
                .imponibile = "100",
                .imposta = "22",
                .imponibileND = "10",
                .impostaND = "2" } });
        testataPasso(
            { .numReg = 2, .dataReg = "2025-03-11", .causale = "AC", .numDoc = "A7", .conto = "0402001" },
            { { .iva = "PL", .imponibile = "2000", .imposta = "0" } });
        testataPasso({ .numReg = 3, .dataReg = "2025-03-12", .causale = "CO", .numDoc = "C3" },
            { { .iva = "22", .imponibile = "800", .imposta = "176", .impVentilazione = "0" } });
        testataPasso({ .numReg = 4, .dataReg = "2025-03-13", .numDoc = "F4" },
            { { .iva = "10", .imponibile = "300", .imposta = "30", .impVentilazione = "330" } });
    }

    // One text line for each amount that is not zero, headed by the table's name, in a fixed order
    // of tables, so that two snapshots can be compared directly.
    QStringList progressivi()
    {
        const QStringList chiaveProg { QStringLiteral("Anno"), QStringLiteral("Iva"),
            QStringLiteral("TipoReg"), QStringLiteral("Pref"), QStringLiteral("Periodo") };
        const QStringList chiavePeriodo { QStringLiteral("Anno"), QStringLiteral("DitAttivita"),
            QStringLiteral("Periodo") };
        QStringList r;
        for (const char *t : { "IvaProg", "IvaProgApp" })
            for (const QString &s : importi(QString::fromLatin1(t), chiaveProg))
                r << QString::fromLatin1(t) + u' ' + s;
        for (const char *t : { "IvaProgPeriod", "IvaProgPeriodApp", "Plafond" })
            for (const QString &s : importi(QString::fromLatin1(t), chiavePeriodo))
                r << QString::fromLatin1(t) + u' ' + s;
        for (const QString &s : importi(QStringLiteral("PdcProgIva"),
                 { QStringLiteral("Anno"), QStringLiteral("PartTipo"), QStringLiteral("CoPartGruppo"),
                     QStringLiteral("CoPartMastro"), QStringLiteral("CoPartConto"),
                     QStringLiteral("CliCoint") }))
            r << QStringLiteral("PdcProgIva ") + s;
        return r;
    }
};

TEST_P(AndataERitorno, AggiornaPoiDisaggiornaLasciaIProgressiviComeErano)
{
    const QStringList prima = progressivi();

    ASSERT_EQ(passo(), QString());
    const QStringList dopo = progressivi();
    // Without this a pass that moved nothing would satisfy the comparison with prima further down.
    EXPECT_NE(dopo, prima);
    // 1234.5 already used plus the purchase of 2000.
    EXPECT_TRUE(dopo.contains(QStringLiteral("Plafond 2025/A1/3: plafondutil=3234.5")))
        << dopo.join(u'\n').toStdString();
    EXPECT_TRUE(dopo.contains(QStringLiteral("IvaProgPeriod 2025/A1/3: incassidavent=800")));
    EXPECT_TRUE(dopo.contains(QStringLiteral("IvaProg 2025/VS/V//3: baseventilaz=330")));
    // 700 already there plus 100 - 10 deductible; the 2 of tax that is not deductible goes to
    // impostand instead.
    EXPECT_TRUE(dopo.contains(QStringLiteral("IvaProg 2025/22/V//3: imponibivacassa=790")));
    EXPECT_TRUE(dopo.contains(QStringLiteral("IvaProg 2025/22/V//3: impostand=2")));

    ASSERT_EQ(passo(QStringLiteral("-")), QString());
    EXPECT_EQ(progressivi(), prima);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(statoIva(2025, n), QStringLiteral("-"));
}

TEST_P(AndataERitorno, SimulazioneScriveSoloLeTabelleGemelle)
{
    const QStringList prima = progressivi();

    ASSERT_EQ(passo(QStringLiteral("+"), 1), QString());

    QStringList reali, gemelle;
    // The blank matters: the twin tables are the ones whose name, as put in front by progressivi,
    // ends in App.
    for (const QString &r : progressivi())
        (r.contains(QStringLiteral("App ")) ? gemelle : reali) << r;
    EXPECT_EQ(reali, prima);
    EXPECT_TRUE(gemelle.contains(QStringLiteral("IvaProgApp 2025/VS/V//3: baseventilaz=330")))
        << gemelle.join(u'\n').toStdString();
    EXPECT_TRUE(gemelle.contains(QStringLiteral("IvaProgPeriodApp 2025/A1/3: incassidavent=800")));
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaTes")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaTesApp")), 4);
    // A simulation marks the registrations "T", not the "A" of a real update.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(statoIva(2025, n), QStringLiteral("T"));
}

TEST_P(AndataERitorno, ConLeChiusureDelRegistroIlDisaggiornamentoTogliIDocumenti)
{
    const QStringList prima = progressivi();
    // The register's own closing and balance steps take the place of the recorders, so the removal
    // really deletes the documents. The local saldo hides the fixture's and must live through both
    // directions, since the run keeps its address.
    ChiusuraRegFatturaCassa chiusure;
    SaldoDocCassaMotore saldo;
    run->saldo = &saldo;
    for (const char *segno : { "+", "-" }) {
        ArgomentiIvaCassa arg = PeriodoMarzo();
        arg.psSegno = QString::fromLatin1(segno);
        preparaRun(arg.psSegno);
        QString err;
        AggIvaCassaFatture(*run, arg, QStringLiteral("Prova - Fatture"), err, chiusure);
        ASSERT_EQ(err, QString()) << segno;
        // Shows that the four documents were there to remove; otherwise the empty tables at the
        // end would prove nothing.
        if (*segno == '+') {
            EXPECT_EQ(conta(QStringLiteral("MovPnCassaTes")), 4);
        }
    }
    EXPECT_EQ(progressivi(), prima);
    // MovPnCassaDet is empty too, where DisaggiornamentoDallUltimaRegistrazione, with a closing
    // step that only records, still finds its two rows.
    for (const char *t : { "MovPnCassaTes", "MovPnCassaDet", "MovPnCassaIncassi", "MovPnCassaIncDet" })
        EXPECT_EQ(conta(QString::fromLatin1(t)), 0) << t;
}

INSTANTIATE_TEST_SUITE_P(Motori, PassoFattureMotore, PN_MOTORI_DB);
INSTANTIATE_TEST_SUITE_P(Motori, AndataERitorno, PN_MOTORI_DB);

} // namespace
