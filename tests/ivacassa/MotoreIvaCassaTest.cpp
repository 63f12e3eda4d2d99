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

} // namespace
