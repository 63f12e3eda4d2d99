// The whole cash-basis engine as the journal header runs it, on both engines: a sales invoice and
// its collection brought in and taken back, the order of collections, and simulated runs that
// write only the twin tables.

#include "ivacassa/ProvaMotoreIvaCassa.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class MotoreIvaCassa : public ::testing::TestWithParam<MotoreProva>, public BaseMotoreIvaCassa
{
protected:
    void SetUp() override
    {
        if (!ApriMotore(GetParam()))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

TEST_P(MotoreIvaCassa, FatturaEIncassoAvantiEIndietro)
{
    fatturaCassa(1);
    incasso(2, "2025-04-10");
    const QStringList prima = istantanea();

    ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
    EXPECT_EQ(
        righe(QStringLiteral("SELECT Identif, NumDoc, DataDoc, ImpTotale, Saldato, TipoReg, DataSaldo FROM "
                             "MovPnCassaTes")),
        QStringList { QStringLiteral("1|F1|2025-03-10|1220|N|V|2026-03-10") });
    EXPECT_EQ(righe(QStringLiteral("SELECT Identif, Iva, Imponibile, Imposta FROM MovPnCassaDet")),
        QStringList { QStringLiteral("1|22|1000|220") });
    EXPECT_EQ(ivaProg(),
        QStringList({ QStringLiteral("2025/22/V//1: imponibivacassa=1000"),
            QStringLiteral("2025/22/V//1: impostaivacassa=220") }));
    EXPECT_EQ(statoIva(2025, 1), QStringLiteral("A"));

    ASSERT_EQ(testata("+", 2, "10/04/2025"), QString());
    EXPECT_EQ(incassi(), QStringList { QStringLiteral("2|1|610|A|N") });
    EXPECT_EQ(quote(), QStringList { QStringLiteral("2|2025|2|500|110|N") });
    EXPECT_EQ(giri(), QStringList { QStringLiteral("2025-04-10|D|110") });
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("A"));
    EXPECT_TRUE(ivaProg().contains(QStringLiteral("2025/22/V//2: impostaivacassaincpag=110")));
    EXPECT_TRUE(ivaProg().contains(QStringLiteral("2025/22/V//2: imponibivacassaincpaganno=500")));
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaTes"), QStringLiteral("Saldato = 'N'")), 1);

    ASSERT_EQ(testata("-", 2, "10/04/2025"), QString());
    EXPECT_EQ(giri(), QStringList());
    ASSERT_EQ(testata("-", 1, "10/03/2025"), QString());
    EXPECT_EQ(istantanea(), prima);
}

TEST_P(MotoreIvaCassa, UnIncassoPrecedenteNonAggiornatoFermaIlSuccessivo)
{
    fatturaCassa(1);
    incasso(2, "2025-04-10", { { .importo = "300" } });
    incasso(3, "2025-04-08", { { .importo = "200" } });
    incasso(4, "2025-04-09", { { .importo = "100" } });
    ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
    ASSERT_EQ(testata("+", 2, "10/04/2025"), QString());

    EXPECT_EQ(testata("+", 4, "09/04/2025"),
        QStringLiteral("\r\n Impossibile inserire Pagamento per documento  F1 10/03/2025 nella registrazione "
                       "2025 4 perchè esiste una operazione (registrazione: 2025 / 3) precedente non "
                       "aggiornata"));
    EXPECT_EQ(statoIva(2025, 4), QStringLiteral("-"));
    EXPECT_EQ(incassi(), QStringList { QStringLiteral("2|1|300|A|N") });

    // taken back and brought in again in order of date, each goes through
    ASSERT_EQ(testata("-", 2, "10/04/2025"), QString());
    EXPECT_EQ(testata("+", 3, "08/04/2025"), QString());
    EXPECT_EQ(testata("+", 4, "09/04/2025"), QString());
    EXPECT_EQ(testata("+", 2, "10/04/2025"), QString());
    EXPECT_EQ(incassi().size(), 3);
}

// A dollar invoice paid in full in its own registration: the payment is weighed in the company's
// currency, as the document's total, so the document is settled and all its VAT transferred.
TEST_P(MotoreIvaCassa, FatturaInDollariPagataNellaSuaRegistrazione)
{
    fatturaCassa(1);
    esegui(QStringLiteral("UPDATE MovPnDett SET ImportoMon = 1100 WHERE NumReg = 1 AND RigReg = 1"));
    riga({ .anno = 2025,
        .numReg = 1,
        .rigReg = 2,
        .conto = "0501001",
        .preDoc = "",
        .numDoc = "F1",
        .dataDoc = "2025-03-10",
        .dareAvere = "A",
        .importoMon = "1100",
        .importo = "1220",
        .ivaPerCassa = "S" });

    ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
    EXPECT_EQ(righe(QStringLiteral("SELECT ImpTotale, Saldato FROM MovPnCassaTes")),
        QStringList { QStringLiteral("1220|S") });
    EXPECT_EQ(incassi(), QStringList { QStringLiteral("1|2|1220|A|N") });
    EXPECT_EQ(giri(), QStringList { QStringLiteral("2025-03-10|D|220") });
}

// A period with an invoice paid in part in its own registration, one with no line after line 1
// and one whose later line is not a payment: only the first gets a collection, each its document,
// and the run taken back leaves everything as it was.
TEST_P(MotoreIvaCassa, SoloLeRigheTenuteDiventanoIncassi)
{
    fatturaCassa(1);
    fatturaCassa(2, "F2", "2025-03-11");
    fatturaCassa(3, "F3", "2025-03-12");
    const auto seconda
        = [this](int numReg, const char *numDoc, const char *dataDoc, const char *ivaPerCassa) {
              riga({ .anno = 2025,
                  .numReg = numReg,
                  .rigReg = 2,
                  .conto = "0501001",
                  .preDoc = "",
                  .numDoc = numDoc,
                  .dataDoc = dataDoc,
                  .dareAvere = "A",
                  .importoMon = "610",
                  .importo = "610",
                  .ivaPerCassa = ivaPerCassa });
          };
    seconda(1, "F1", "2025-03-10", "s");
    seconda(3, "F3", "2025-03-12", "N");
    const QStringList prima = istantanea();

    ASSERT_EQ(periodo("+", "01/03/2025", "31/03/2025"), QString());
    EXPECT_EQ(righe(QStringLiteral("SELECT NumReg, ImpTotale, Saldato FROM MovPnCassaTes ORDER BY NumReg")),
        QStringList({ QStringLiteral("1|1220|N"), QStringLiteral("2|1220|N"), QStringLiteral("3|1220|N") }));
    EXPECT_EQ(incassi(), QStringList { QStringLiteral("1|2|610|A|N") });
    EXPECT_EQ(giri(), QStringList { QStringLiteral("2025-03-10|D|110") });

    ASSERT_EQ(periodo("-", "01/03/2025", "31/03/2025"), QString());
    EXPECT_EQ(istantanea(), prima);
}

// A transfer registration already gone is a notice of a run that committed, not its error.
TEST_P(MotoreIvaCassa, UnAvvisoNonEUnErrore)
{
    fatturaCassa(1);
    incasso(2, "2025-04-10");
    ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
    ASSERT_EQ(testata("+", 2, "10/04/2025"), QString());
    esegui(
        QStringLiteral("DELETE FROM MovPnDett WHERE NumReg IN (SELECT NumReg FROM MovPnTes WHERE Causale = "
                       "'GI')"));
    esegui(QStringLiteral("DELETE FROM MovPnTes WHERE Causale = 'GI'"));

    QString avvisi;
    EXPECT_EQ(testata("-", 2, "10/04/2025", 0, &avvisi), QString());
    EXPECT_TRUE(
        avvisi.startsWith(QStringLiteral("\r\n Warning: Non trovata registrazione Prima nota da cancellare")))
        << avvisi.toStdString();
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("-"));
    EXPECT_EQ(incassi(), QStringList());
}

// After a change of the transfer causal the old transfer was kept by the de-update and a second
// one posted by the update: the VAT accounts moved twice.
TEST_P(MotoreIvaCassa, CambiataLaCausaleDelGiroRestaUnSoloGiroconto)
{
    fatturaCassa(1);
    incasso(2, "2025-04-10");
    ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
    ASSERT_EQ(testata("+", 2, "10/04/2025"), QString());
    causalePasso({ .codice = "G2", .tipoReg = nullptr, .tipoCausale = "G" });
    host.ImpostaParametro(QStringLiteral("CauCon.CauGirIva"), QStringLiteral("G2"));

    ASSERT_EQ(testata("-", 2, "10/04/2025"), QString());
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), QStringLiteral("Causale IN ('GI', 'G2')")), 0);
    ASSERT_EQ(testata("+", 2, "10/04/2025"), QString());
    EXPECT_EQ(righe(QStringLiteral("SELECT Causale FROM MovPnTes WHERE Causale IN ('GI', 'G2')")),
        QStringList { QStringLiteral("G2") });
}

// A dollar invoice of 1.100 USD (1.220 EUR) paid in full by a registration of its own at another
// rate (1.100 USD = 1.000 EUR): paid, as its currency says, so all of its VAT is transferred
// and nothing waits for the deadline. Taken back, it is open again.
TEST_P(MotoreIvaCassa, FatturaInDollariPagataAUnAltroCambio)
{
    fatturaCassa(1);
    incasso(2, "2025-04-10", { { .importo = "1000" } });
    esegui(QStringLiteral("UPDATE MovPnTes SET Moneta = 'USD' WHERE NumReg IN (1, 2)"));
    esegui(QStringLiteral("UPDATE MovPnDett SET ImportoMon = 1100 WHERE NumReg IN (1, 2) AND RigReg = 1"));

    ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
    ASSERT_EQ(testata("+", 2, "10/04/2025"), QString());
    EXPECT_EQ(righe(QStringLiteral("SELECT ImpTotale, Saldato FROM MovPnCassaTes")),
        QStringList { QStringLiteral("1220|S") });
    EXPECT_EQ(incassi(), QStringList { QStringLiteral("2|1|1000|A|N") });
    EXPECT_EQ(quote(), QStringList { QStringLiteral("2|2025|2|1000|220|N") });
    EXPECT_EQ(giri(), QStringList { QStringLiteral("2025-04-10|D|220") });

    ASSERT_EQ(testata("-", 2, "10/04/2025"), QString());
    EXPECT_EQ(
        righe(QStringLiteral("SELECT Saldato FROM MovPnCassaTes")), QStringList { QStringLiteral("N") });
    EXPECT_EQ(giri(), QStringList());
}

// Paid in part in dollars and in part in euro: the company currency judges, as before.
TEST_P(MotoreIvaCassa, FatturaInDollariPagataAncheInEuroSiGiudicaInEuro)
{
    fatturaCassa(1);
    incasso(2, "2025-04-10", { { .importo = "500" } });
    incasso(3, "2025-04-11", { { .importo = "500" } });
    esegui(QStringLiteral("UPDATE MovPnTes SET Moneta = 'USD' WHERE NumReg IN (1, 2)"));
    esegui(QStringLiteral("UPDATE MovPnTes SET Moneta = 'Euro' WHERE NumReg = 3"));
    esegui(QStringLiteral("UPDATE MovPnDett SET ImportoMon = 1100 WHERE NumReg = 1 AND RigReg = 1"));
    esegui(QStringLiteral("UPDATE MovPnDett SET ImportoMon = 550 WHERE NumReg = 2 AND RigReg = 1"));

    ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
    ASSERT_EQ(testata("+", 2, "10/04/2025"), QString());
    ASSERT_EQ(testata("+", 3, "11/04/2025"), QString());
    EXPECT_EQ(
        righe(QStringLiteral("SELECT Saldato FROM MovPnCassaTes")), QStringList { QStringLiteral("N") });
}

TEST_P(MotoreIvaCassa, LaTestataSuUnaRegistrazioneSenzaNullaDaFareLoDice)
{
    fatturaCassa(1);
    // not a cash-basis registration
    esegui(QStringLiteral("UPDATE MovPnTes SET IvaPerCassa = 'N' WHERE NumReg = 1"));
    EXPECT_EQ(testata("+", 1, "10/03/2025"), QStringLiteral("\r\nNessuna registrazione elaborata"));
    EXPECT_EQ(statoIva(2025, 1), QStringLiteral("-"));
}

TEST_P(MotoreIvaCassa, LaSimulazioneDiUnPeriodoScriveSoloLeGemelle)
{
    fatturaCassa(1);
    incasso(2, "2025-04-10");
    fatturaCassa(3, "F3", "2025-03-20", "122", "100", "22");
    ASSERT_EQ(testata("+", 3, "20/03/2025"), QString());
    const QStringList reali = istantanea();

    ASSERT_EQ(periodo("+", "01/03/2025", "30/04/2025", 1), QString());
    // only the marks of the registrations it simulated
    EXPECT_EQ(statoIva(2025, 1), QStringLiteral("T"));
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("T"));
    EXPECT_EQ(statoIva(2025, 3), QStringLiteral("A"));
    esegui(QStringLiteral("UPDATE MovPnTes SET StatoIva = NULL WHERE StatoIva = 'T'"));
    EXPECT_EQ(istantanea(), reali);
    esegui(QStringLiteral("UPDATE MovPnTes SET StatoIva = 'T' WHERE NumReg IN (1, 2)"));

    const QStringList gemelle = istantanea(true);
    // the simulated invoice under a number of its own; the real one, which nothing paid, not copied
    EXPECT_EQ(righe(QStringLiteral("SELECT Identif, NumDoc FROM MovPnCassaTesApp")),
        QStringList { QStringLiteral("1000000000|F1") })
        << gemelle.join(u'\n').toStdString();
    EXPECT_EQ(incassi(), QStringList { QStringLiteral("App:2|1|610|A|N") });
    EXPECT_EQ(quote("MovPnCassaIncDetApp"), QStringList { QStringLiteral("2|2025|2|500|110|N") });
    EXPECT_TRUE(ivaProg(QStringLiteral("IvaProgApp"))
                    .contains(QStringLiteral("2025/22/V//2: impostaivacassaincpag=110")));
    EXPECT_EQ(giri(), QStringList());

    // a second simulation starts from the real books again, not from the first one's copies
    ASSERT_EQ(periodo("+", "01/03/2025", "30/04/2025", 1), QString());
    EXPECT_EQ(istantanea(true), gemelle);

    // the next real run clears the marks before its passes
    EXPECT_EQ(testata("+", 1, "10/03/2025"), QString());
    EXPECT_EQ(statoIva(2025, 1), QStringLiteral("A"));
    EXPECT_EQ(statoIva(2025, 2), QStringLiteral("-"));
}

TEST_P(MotoreIvaCassa, LaSimulazioneCopiaIlDocumentoRealeCheLeServe)
{
    fatturaCassa(1);
    incasso(2, "2025-04-10", { { .importo = "305" } });
    incasso(3, "2025-05-10", { { .importo = "305" } });
    ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
    ASSERT_EQ(testata("+", 2, "10/04/2025"), QString());
    const QStringList reali = istantanea();

    ASSERT_EQ(periodo("+", "01/05/2025", "31/05/2025", 1), QString());
    EXPECT_EQ(statoIva(2025, 3), QStringLiteral("T"));
    esegui(QStringLiteral("UPDATE MovPnTes SET StatoIva = NULL WHERE StatoIva = 'T'"));
    EXPECT_EQ(istantanea(), reali);
    // the real document under its own number, with its first collection, and the second one
    EXPECT_EQ(righe(QStringLiteral("SELECT Identif, ImpTotale FROM MovPnCassaTesApp")),
        QStringList { QStringLiteral("1|1220") });
    EXPECT_EQ(incassi(),
        QStringList({ QStringLiteral("2|1|305|A|N"), QStringLiteral("App:2|1|305|A|N"),
            QStringLiteral("App:3|1|305|A|N") }));
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaDetApp")), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaIncDetApp")), 2);
}

INSTANTIATE_TEST_SUITE_P(Motori, MotoreIvaCassa, PN_MOTORI_DB);

// --- a dollar invoice paid at other rates ---------------------------------------------------------

// A payment of the dollar invoice: its registration, its currency ("USD", or the company's "Euro")
// and its amount in that currency and in euro.
struct PagamentoInValuta
{
    int numReg;
    const char *data;
    const char *moneta;
    const char *importoMon;
    const char *importo;
};

// A credit note of 110 USD = 122 EUR (VAT 22), at the invoice's rate: none, brought in before the
// payments (dated 20 March) or after them (dated 20 April).
enum class Nota { Nessuna, Prima, Dopo };

struct CasoValuta
{
    const char *nome;
    Nota nota;
    std::vector<PagamentoInValuta> pagamenti;
    std::vector<const char *> giri; // the transfer registrations, in order
    const char *saldato;
};

// The invoice: 1.100 USD = 1.220 EUR, VAT 220.
const CasoValuta kCasiValuta[] = {
    { "MilleDollariPoiCento", Nota::Nessuna,
        { { 12, "2025-04-10", "USD", "1000", "1250" }, { 13, "2025-04-11", "USD", "100", "100" } },
        { "2025-04-10|D|200", "2025-04-11|D|20" }, "S" },
    { "MetaInDollariAUnAltroCambio", Nota::Nessuna, { { 2, "2025-04-10", "USD", "550", "500" } },
        { "2025-04-10|D|110" }, "N" },
    { "ConNotaPagataTuttaAUnAltroCambio", Nota::Prima, { { 2, "2025-04-10", "USD", "990", "900" } },
        { "2025-04-10|D|198" }, "S" },
    { "ConNotaPagataAMeta", Nota::Prima, { { 2, "2025-04-10", "USD", "495", "450" } }, { "2025-04-10|D|99" },
        "N" },
    // The note that brings the invoice down to what was paid settles it.
    { "PagataTuttaPoiLaNota", Nota::Dopo, { { 2, "2025-04-10", "USD", "990", "900" } },
        { "2025-04-10|D|198" }, "S" },
    // Once a payment is in euro the company currency judges, as it always did.
    { "InEuroPoiInDollariSiGiudicaInEuro", Nota::Nessuna,
        { { 12, "2025-04-10", "Euro", "610", "610" }, { 13, "2025-04-11", "USD", "550", "500" } },
        { "2025-04-10|D|110", "2025-04-11|D|90.16" }, "N" },
};

class FatturaInValuta : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoValuta>>,
                        public BaseMotoreIvaCassa
{
protected:
    void SetUp() override
    {
        if (!ApriMotore(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
    void inValuta(int numReg, const char *moneta, const char *importoMon)
    {
        esegui(QStringLiteral("UPDATE MovPnTes SET Moneta = '%1' WHERE NumReg = %2")
                   .arg(QLatin1String(moneta))
                   .arg(numReg));
        esegui(QStringLiteral("UPDATE MovPnDett SET ImportoMon = %1 WHERE NumReg = %2 AND RigReg = 1")
                   .arg(QLatin1String(importoMon))
                   .arg(numReg));
    }
};

// The share a payment collects is the share of the invoice it pays in dollars, whatever the euro
// it brought in: the VAT transferred never goes beyond the invoice's, nor below nothing.
TEST_P(FatturaInValuta, LaQuotaEQuellaPagataNellaMonetaDellaFattura)
{
    const CasoValuta &c = std::get<1>(GetParam());
    fatturaCassa(1);
    inValuta(1, "USD", "1100");
    ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
    const bool dopo = c.nota == Nota::Dopo;
    // All in the journal first: the transfer registrations take the numbers after them.
    if (c.nota != Nota::Nessuna) {
        const char *data = dopo ? "2025-04-20" : "2025-03-20";
        testataPasso({ .numReg = 6,
                         .dataReg = data,
                         .causale = "NV",
                         .numDoc = "N6",
                         .dataDoc = data,
                         .totale = "122" },
            { { .iva = "22", .imponibile = "-100", .imposta = "-22" } });
        esegui(QStringLiteral("UPDATE MovPnTes SET PreDocOrig = '', NumDocOrig = 'F1', DataDocOrig = "
                              "'2025-03-10' WHERE NumReg = 6"));
        inValuta(6, "USD", "110");
    }
    for (const PagamentoInValuta &p : c.pagamenti) {
        incasso(p.numReg, p.data, { { .importo = p.importo } });
        inValuta(p.numReg, p.moneta, p.importoMon);
    }
    const auto laNota = [&] { return testata("+", 6, dopo ? "20/04/2025" : "20/03/2025"); };
    if (c.nota == Nota::Prima) {
        ASSERT_EQ(laNota(), QString());
    }
    for (const PagamentoInValuta &p : c.pagamenti) {
        const QByteArray giorno = QDate::fromString(QLatin1String(p.data), Qt::ISODate)
                                      .toString(QStringLiteral("dd/MM/yyyy"))
                                      .toLatin1();
        ASSERT_EQ(testata("+", p.numReg, giorno.constData()), QString());
    }
    if (dopo) {
        ASSERT_EQ(laNota(), QString());
    }
    QStringList attesi;
    for (const char *g : c.giri)
        attesi << QString::fromLatin1(g);
    EXPECT_EQ(giri(), attesi);
    EXPECT_EQ(righe(QStringLiteral("SELECT Saldato FROM MovPnCassaTes")),
        QStringList { QString::fromLatin1(c.saldato) });
}

INSTANTIATE_TEST_SUITE_P(Casi, FatturaInValuta,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(kCasiValuta)),
    NomeCasoMotore<CasoValuta>);

// --- the date of the last update -------------------------------------------------------------------

struct CasoUltAgg
{
    const char *nome;
    const char *numReg; // bound of the March run by number; empty for a period run
    const char *ultAgg; // known to the caller
    int16_t simulaz;
    const char *dataFattura; // the invoice F1, updated by a February run when dated in February
    const char *docIncasso; // the document paid on 20/03/2025; nullptr: no collection
    bool rifiutata; // a second invoice that cannot become a document
    const char *attesaA1, *attesaA2;
};

const CasoUltAgg kCasiUltAgg[] = {
    { "PeriodoRiuscito", "", "28/02/2025", 0, "2025-03-10", nullptr, false, "2025-03-31", "2025-02-28" },
    { "PeriodoSenzaDataNota", "", "", 0, "2025-03-10", nullptr, false, "2025-03-31", "2025-02-28" },
    { "PerNumero", "1", "28/02/2025", 0, "2025-03-10", nullptr, false, "2025-02-28", "2025-02-28" },
    { "RegistrazioneRifiutata", "", "28/02/2025", 0, "2025-03-10", nullptr, true, "2025-02-28",
        "2025-02-28" },
    { "DataNotaNonPrecedente", "", "31/03/2025", 0, "2025-03-10", nullptr, false, "2025-02-28",
        "2025-02-28" },
    { "Simulazione", "", "28/02/2025", 1, "2025-03-10", nullptr, false, "2025-02-28", "2025-02-28" },
    // The invoices went through, the payments did not: the period is not updated.
    { "PagamentoFallito", "", "28/02/2025", 0, "2025-03-10", "F9", false, "2025-02-28", "2025-02-28" },
    // A period with collections only is updated as well.
    { "SoloIncassi", "", "28/02/2025", 0, "2025-02-10", "F1", false, "2025-03-31", "2025-02-28" },
};

class UltimoAggiornamento : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoUltAgg>>,
                            public BaseMotoreIvaCassa
{
protected:
    void SetUp() override
    {
        if (!ApriMotore(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        libro(2025, "V", "", "A1");
        riepilogo(2025, "A1", "T", nullptr, "2025-01-31");
        riepilogo(2025, "A2", "T", nullptr, "2025-02-28");
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
    QString mese(
        const char *da, const char *a, const char *ultAgg, const char *numReg = "", int16_t simulaz = 0)
    {
        ArgomentiIvaCassa arg;
        arg.psDataDa = QString::fromLatin1(da);
        arg.psDataA = QString::fromLatin1(a);
        arg.psDataUltAgg = QString::fromLatin1(ultAgg);
        arg.psNumRegDa = arg.psNumRegA = QString::fromLatin1(numReg);
        arg.piSimulaz = simulaz;
        arg.psDescr = QStringLiteral("Prova");
        QString err;
        AggIvaCassa(ctx, messaggi, arg, err);
        return err;
    }
    QString data(const char *attivita)
    {
        return ggUtil()
            .CData(leggi(QStringLiteral("SELECT IvaPerCassaUltAgg FROM IvaRiep WHERE DitAttivita = '%1'")
                             .arg(QLatin1String(attivita))))
            .toString(Qt::ISODate);
    }
};

// Any update run moved the date of every activity at the end of its invoices, whatever came after.
TEST_P(UltimoAggiornamento, SoloUnPeriodoRiuscitoSpostaLaDataDelleSueAttivita)
{
    const CasoUltAgg &c = std::get<1>(GetParam());
    fatturaCassa(1, "F1", c.dataFattura);
    if (QByteArray(c.dataFattura).startsWith("2025-02")) {
        ASSERT_EQ(mese("01/02/2025", "28/02/2025", "31/01/2025"), QString());
        ASSERT_EQ(data("A1"), QStringLiteral("2025-02-28"));
    } else {
        esegui(
            QStringLiteral("UPDATE IvaRiep SET IvaPerCassaUltAgg = '2025-02-28' WHERE DitAttivita = 'A1'"));
    }
    if (c.docIncasso)
        incasso(3, "2025-03-20", { { .numDoc = c.docIncasso, .dataDoc = c.dataFattura, .importo = "100" } });
    if (c.rifiutata)
        testataPasso({ .numReg = 2, .dataReg = "2025-03-11", .numDoc = "F2", .rigaUno = false });

    mese("01/03/2025", "31/03/2025", c.ultAgg, c.numReg, c.simulaz);
    EXPECT_EQ(data("A1"), QString::fromLatin1(c.attesaA1));
    EXPECT_EQ(data("A2"), QString::fromLatin1(c.attesaA2));
}

INSTANTIATE_TEST_SUITE_P(Casi, UltimoAggiornamento,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(kCasiUltAgg)),
    NomeCasoMotore<CasoUltAgg>);

} // namespace
