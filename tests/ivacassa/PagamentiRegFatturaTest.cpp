// The payments held in an invoice's own registration on both engines: recorded as collections of
// the document and removed again, with the insolvency dates of the line's account at removal;
// a document missing from the ledger, a failing line and an error.

#include "ProvaIncassiCassa.h"

#include "ivacassa/PagamentiRegFattura.h"
#include "support/TestiProva.h"

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::T;

// Joined to the two fixtures by multiple inheritance, since they differ in parameter type. The
// helpers work on registration 2026/5; the tests vary its lines and the document number handed
// over.
class BasePagRegFattura : public BaseIncassiCassa
{
protected:
    // A line of registration 2026/5 on the customer's account.
    void Linea(int rigReg, const char *dareAvere, const char *importo, const char *ivaPerCassa)
    {
        Esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, GruppoPartita, MastroPartita, "
            "ContoPartita, DareAvere, ImportoMon, Importo, IvaPerCassa) VALUES (2026, 5, %1, '01', "
            "'03', '101', '%2', %3, %3, '%4')")
                   .arg(rigReg)
                   .arg(T(dareAvere), T(importo), T(ivaPerCassa)));
    }
    // Commits whatever the call answers, so after a False the tables show what the call itself
    // undid, not what an outer rollback would have hidden. Identif 1 is the prepared document; 9
    // serves as one that is not there.
    bool Inserisci(int32_t identif = 1)
    {
        Transazione t(conn, chiave);
        // The closing 2026 and 1 are the year and period that come back as AnnoPer and Periodo in
        // MovPnCassaIncDet.
        const bool esito = InsPagRegFattura(*corsa, errori, identif, 2026, 5, 2026, 1);
        t.conferma();
        return esito;
    }
    bool Cancella(int32_t identif = 1)
    {
        Transazione t(conn, chiave);
        const bool esito = CancPagRegFattura(*corsa, errori, identif, 2026, 5, 2026, 1);
        t.conferma();
        return esito;
    }
    QStringList Incassi()
    {
        return Righe(QStringLiteral("SELECT AnnoReg, NumReg, RigReg, Importo, DareAvere, IncNotaVar FROM "
                                    "MovPnCassaIncassi ORDER BY RigReg"));
    }
};

class PagRegFattura : public ::testing::TestWithParam<MotoreProva>, public BasePagRegFattura
{
protected:
    void SetUp() override
    {
        if (!AvviaIncassi(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { FermaIncassi(); }
};

TEST_P(PagRegFattura, RegistraETogliLeRigheTenute)
{
    DocumentoConDettaglio();
    Linea(1, "D", "122", "S"); // line 1 is the invoice itself, never a payment
    Linea(2, "A", "61", "s");
    Linea(3, "A", "61", "N");
    Linea(4, "A", "61", "S");

    ASSERT_TRUE(Inserisci()) << errori.toStdString();
    EXPECT_EQ(Incassi(), (QStringList { T("2026|5|2|61|A|N"), T("2026|5|4|61|A|N") }));
    // The two payments make 61 + 61 = 122, the whole invoice, so the first field is S; it goes
    // back to N after the removal.
    EXPECT_EQ(Stato(), T("S|-|-|0|0"));
    // Dated on the document's date, whatever the registration's.
    EXPECT_EQ(Giri(), (QStringList { T("2026-01-15|D|11"), T("2026-01-15|D|11") }));
    EXPECT_EQ(Righe(QStringLiteral("SELECT DISTINCT AnnoPer, Periodo FROM MovPnCassaIncDet")),
        QStringList { T("2026|1") });

    ASSERT_TRUE(Cancella()) << errori.toStdString();
    EXPECT_EQ(errori, QString());
    EXPECT_EQ(Incassi(), QStringList());
    EXPECT_EQ(Stato(), T("N|-|-|0|0"));
    EXPECT_EQ(Giri(), QStringList());
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaIncDet")), 0);
}

TEST_P(PagRegFattura, NessunaRigaTenuta)
{
    DocumentoConDettaglio();
    Linea(1, "D", "122", "S");
    Linea(2, "A", "122", "N");
    EXPECT_TRUE(Inserisci());
    EXPECT_TRUE(Cancella());
    EXPECT_EQ(errori, QString());
    EXPECT_EQ(Incassi(), QStringList());
    EXPECT_EQ(Giri(), QStringList());
}

TEST_P(PagRegFattura, DocumentoMancante)
{
    DocumentoConDettaglio();
    Linea(2, "A", "61", "S");
    // Held or not (nothing to write then), the line of a document that is not there is told of.
    for (const char *tenuta : { "S", "N" }) {
        SCOPED_TRACE(tenuta);
        // The same line is switched from held to not held, so the second round proves that the
        // document is looked for even when there is no payment to write.
        Esegui(QStringLiteral("UPDATE MovPnDett SET IvaPerCassa = '%1' WHERE RigReg = 2").arg(T(tenuta)));
        errori.clear();
        EXPECT_FALSE(Inserisci(9));
        EXPECT_EQ(errori,
            T("\r\n Impossibile inserire Pagamenti da reg. fattura per registrazione \r\nAnno: 2026 Numero: "
              "5\r\n"
              "Problemi nell'identificazione riga di testata inserita"));
        errori.clear();
        EXPECT_FALSE(Cancella(9));
        EXPECT_EQ(errori,
            T("\r\n Impossibile cancellare Pagamenti da reg. fattura per registrazione \r\nAnno: 2026 "
              "Numero: "
              "5\r\n"
              "Problemi nell'identificazione riga di testata inserita"));
        EXPECT_EQ(Incassi(), QStringList());
    }
}

// The second held line fails: the call answers False and leaves nothing of the first either.
TEST_P(PagRegFattura, SecondaRigaFallisce)
{
    DocumentoConDettaglio();
    Linea(2, "A", "61", "S");
    Linea(4, "A", "61", "S");
    Esegui(
        QStringLiteral("INSERT INTO MovPnCassaIncassi (Identif, AnnoReg, NumReg, RigReg, Importo, DareAvere) "
                       "VALUES (1, 2026, 5, 4, 0, 'A')"));
    EXPECT_FALSE(Inserisci());
    EXPECT_EQ(errori, T("\r\n Impossibile inserire Pagamento registrazione (2026 5 Conto 01-03-101"));
    EXPECT_EQ(Incassi(), QStringList { T("2026|5|4|0|A|-") });
    EXPECT_EQ(Giri(), QStringList());
    EXPECT_EQ(Conta(QStringLiteral("MovPnCassaIncDet")), 0);
    EXPECT_EQ(Stato(), T("N|-|-|0|0"));
}

TEST_P(PagRegFattura, ErroreRiportatoConRegistrazione)
{
    DocumentoConDettaglio();
    Linea(2, "A", "61", "S");
    // A table name that does not exist provokes a database error instead of a refusal. The text
    // after "Errore (" may differ between the engines, hence the comparison of the beginning only.
    corsa->msTabCassaIncassi = QStringLiteral("TabellaCheNonEsiste");
    EXPECT_FALSE(Inserisci());
    EXPECT_TRUE(errori.startsWith(
        T("\r\n Impossibile inserire Pagamenti da reg. fattura per registrazione \r\nAnno: 2026 Numero: 5\r\n"
          "Errore (")))
        << errori.toStdString();
    EXPECT_EQ(Giri(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Motori, PagRegFattura, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres));

// --- the insolvency dates handed to the removal ------------------------------------------------

struct CasoProcRimozione
{
    const char *nome;
    const char *procDa; // the procedure of the line's account; nullptr: the account is not in the chart
    const char *stato;
    int giri;
};

// The invoice is dated 2026-01-15, so its one-year term ends on 2027-01-15, before the run's date
// of 2027-02-01. Without an open procedure the removed 122 falls due on that day, in period
// 2027/1; a procedure opened on 2026-12-01, before the term, keeps it from being charged.
const CasoProcRimozione CasiProcRimozione[] = {
    { "ContoMancanteCaricaAllaScadenza", nullptr, "S|122|2027-01-15|2027|1", 1 },
    { "ContoSenzaProceduraCarica", "", "S|122|2027-01-15|2027|1", 1 },
    { "ProceduraApertaNessunCarico", "2026-12-01", "N|-|-|0|0", 0 },
};

class PagRegFatturaProcedura : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoProcRimozione>>,
                               public BasePagRegFattura
{
protected:
    void SetUp() override
    {
        if (!AvviaIncassi(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { FermaIncassi(); }
};

TEST_P(PagRegFatturaProcedura, RisaldoDopoLaRimozione)
{
    const CasoProcRimozione &c = std::get<1>(GetParam());
    // Three situations from one field: nullptr writes no account, an empty text writes it with a
    // Null date, a date writes the open procedure.
    if (c.procDa)
        Esegui(QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, DataProcConcDa) VALUES ('01', '03', "
            "'101', %1)")
                   .arg(*c.procDa ? QStringLiteral("'%1'").arg(T(c.procDa)) : QStringLiteral("NULL")));
    DocumentoConDettaglio();
    Linea(2, "A", "122", "S");
    ASSERT_TRUE(Inserisci()) << errori.toStdString();
    ASSERT_EQ(Stato(), T("S|-|-|0|0"));

    // Moved past the term only after recording, so that the removal alone meets an invoice that is
    // unpaid and overdue.
    corsa->mtDataElab = QDate(2027, 2, 1);
    ASSERT_TRUE(Cancella()) << errori.toStdString();
    EXPECT_EQ(Stato(), T(c.stato));
    EXPECT_EQ(Giri().size(), c.giri);
}

INSTANTIATE_TEST_SUITE_P(Motori, PagRegFatturaProcedura,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::ValuesIn(CasiProcRimozione)),
    NomeCasoIncassi<CasoProcRimozione>);

} // namespace
