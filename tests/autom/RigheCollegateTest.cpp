// The line writer of companion registrations: the account of each kind, the account type from the
// chart, the VAT columns only with a VAT code, the dates left unset when empty, and the currency
// rule of an entry not kept in its foreign currency.

#include "autom/RigheCollegate.h"

#include "ProvaCollegate.h"
#include "platform/db/GestRecDat.h"

#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// One case of the line writer: what goes into the row and the purchase, and the whole stored line
// as text in attesa. That text gives line number, account type and account, sign, the amount in
// currency and in company money, then the VAT code with its taxes, the forcing mark, document,
// protocol and counterpart.
struct CasoRiga
{
    const char *nome;
    int16_t tipo;
    const char *gruppo, *mastro, *conto; // kinds 2 and 4
    bool conIva;
    const char *moneta, *inValuta;
    bool dataProt; // the purchase has a protocol date
    const char *attesa;
};

class RigaCollegataTest : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRiga>>,
                          public AziendaCollegate
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but GoogleTest still calls TearDown,
        // so Chiudi also has to cope with an Apri that returned false.
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(RigaCollegataTest, ColonneDellaRiga)
{
    const CasoRiga &c = std::get<1>(GetParam());
    AcquistoCollegate acq = Acquisto("FAI", {});
    acq.mov.osMoneta = QString::fromLatin1(c.moneta);
    // The rate is text with a decimal comma and must be stored as the number 1.25. The amounts
    // below agree with it: 1000 / 1.25 = 800, 220 / 1.25 = 176 and 10 / 1.25 = 8.
    acq.mov.osCambio = QStringLiteral("1,25");
    acq.inValuta = QString::fromLatin1(c.inValuta);
    // A date in the year 100 is valid for QDate but stands for no date here: the stored line must
    // end its protocol part with nothing after the number, as in prot=V/42/.
    if (!c.dataProt)
        acq.dataProt = QDate(100, 1, 1);
    // The last member is the linked account, 01-03-200, which the cases of kinds 1 and 5 expect on
    // their line although the row itself brings no account.
    const LavoroCollegate lav { ctx, messaggi, acq,
        { QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("200") } };

    RigaCollegata r;
    r.piAnno = 2026;
    r.plNumReg = 40;
    r.piTipoRec = c.tipo;
    r.plNumRig = 2;
    r.psPreDoc = QStringLiteral("V");
    r.psNumDoc = QStringLiteral("42");
    r.psDataDoc = c.dataProt ? QDate(2026, 3, 10) : QDate();
    r.psPreProt = QStringLiteral("V");
    r.plNumProt = 42;
    r.pdImportoMon = Valuta(800);
    r.pdImporto = Valuta(1000);
    r.psSegno = QStringLiteral("A");
    // The code and the taxes below are filled in whatever this flag says, so a case with false
    // proves that the writer leaves them out, not that they were missing.
    r.pbConIva = c.conIva;
    r.psIva = QStringLiteral("22");
    r.pdImpostaMon = Valuta(176);
    r.pdImposta = Valuta(220);
    r.pdImpostaIndetrMon = Valuta(8);
    r.pdImpostaIndetr = Valuta(10);
    r.psForzatura = QStringLiteral("S");
    r.psCoPartGruppo = QString::fromLatin1(c.gruppo);
    r.psCoPartMastro = QString::fromLatin1(c.mastro);
    r.psCoPartConto = QString::fromLatin1(c.conto);
    InUnitaDellaRegistrazione(40, [&] {
        GestRecDat rs;
        // The condition is never true, so the query brings no rows, just the columns through which
        // the new line is added. The record set is closed under the same key before the unit of
        // work ends.
        const QString k
            = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM MovPnDettApp WHERE 1 = 0"));
        CreaIntraCeeDett(lav, rs, k, r);
        rs.ChiudiRecDat(k);
    });
    EXPECT_EQ(Righe(QStringLiteral("MovPnDettApp"), 40), QStringList({ QString::fromUtf8(c.attesa) }));
    // The level is not part of the text compared above. It must equal the line number, 2. Neither
    // this query nor the next names a registration, so both count on the table holding no other
    // line.
    EXPECT_EQ(valore(QStringLiteral("SELECT RigLiv FROM MovPnDettApp")).toInt(), 2);
    EXPECT_DOUBLE_EQ(valore(QStringLiteral("SELECT Cambio FROM MovPnDettApp")).toDouble(), 1.25);
}

// Each case runs on both engines. An account missing from the chart, 77-77-777, is written with
// type 1, while 01-03-200 takes type 3 from the chart. With USD and "N" the currency columns
// repeat the company amounts, 1000 and 220; with "S" they keep 800 and 176.
INSTANTIATE_TEST_SUITE_P(Casi, RigaCollegataTest,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoRiga { "ClienteCollegato", 1, "", "", "", false, "Euro", "N", true,
                              "2 3/01-03-200 A 800,00 1000,00 iva=::: forz= doc=V/42/2026-03-10 "
                              "prot=V/42/2026-03-10 cp=/--" },
            CasoRiga { "RicavoConIva", 2, "40", "10", "050", true, "Euro", "N", true,
                "2 1/40-10-050 A 800,00 1000,00 iva=22:176,00:220,00:10,00 forz=S doc=V/42/2026-03-10 "
                "prot=V/42/2026-03-10 cp=/--" },
            CasoRiga { "ContoFuoriPiano", 4, "77", "77", "777", false, "Euro", "N", true,
                "2 1/77-77-777 A 800,00 1000,00 iva=::: forz= doc=V/42/2026-03-10 prot=V/42/2026-03-10 "
                "cp=/--" },
            CasoRiga { "TipoDalPiano", 4, "01", "03", "200", false, "Euro", "N", true,
                "2 3/01-03-200 A 800,00 1000,00 iva=::: forz= doc=V/42/2026-03-10 prot=V/42/2026-03-10 "
                "cp=/--" },
            CasoRiga { "Fornitore", 3, "", "", "", false, "Euro", "N", true,
                "2 2/04-01-010 A 800,00 1000,00 iva=::: forz= doc=V/42/2026-03-10 prot=V/42/2026-03-10 "
                "cp=/--" },
            CasoRiga { "ChiusuraSenzaDate", 5, "", "", "", false, "Euro", "N", false,
                "2 3/01-03-200 A 800,00 1000,00 iva=::: forz= doc=V/42/ prot=V/42/ cp=/--" },
            // A foreign document kept in the company's currency: the management amounts in both.
            CasoRiga { "EsteraNonTenuta", 2, "40", "10", "050", true, "USD", "N", true,
                "2 1/40-10-050 A 1000,00 1000,00 iva=22:220,00:220,00:10,00 forz=S doc=V/42/2026-03-10 "
                "prot=V/42/2026-03-10 cp=/--" },
            CasoRiga { "EsteraTenuta", 2, "40", "10", "050", true, "USD", "S", true,
                "2 1/40-10-050 A 800,00 1000,00 iva=22:176,00:220,00:10,00 forz=S doc=V/42/2026-03-10 "
                "prot=V/42/2026-03-10 cp=/--" })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoRiga>> &info) {
        // GoogleTest wants unique names made of letters, digits and underscores, so nome must stay
        // free of spaces and differ from case to case.
        return std::string(std::get<1>(info.param).nome) + "_" + NomeCaso(std::get<0>(info.param));
    });

} // namespace
