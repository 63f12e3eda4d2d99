// The accountant's check of the books, on both engines: the demo company and a small year of
// entries posted by the program hold; one broken row at a time is told, naming what is wrong and
// the two figures.

#include "annodemo/ControlloLibri.h"
#include "annodemo/BancoLibri.h"

#include "platform/db/Transazioni.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

// Joins the report into a standard string, which GoogleTest can print when an expectation fails.
std::string Elenco(const QStringList &righe)
{
    return righe.join(u'\n').toStdString();
}

// Each test runs once per database engine, on a bench made for it in `SetUp`. The tests reach the
// database through the bench's connection, key and year.
class ControlloLibriProva : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        // Only the Postgres run needs a configured server. The test comes before the bench is
        // built, and the skip leaves `SetUp` at once, so `banco` stays null and the test body does
        // not run.
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoLibri>(GetParam());
    }
    // GoogleTest calls this after a skipped `SetUp` as well; resetting a null pointer then does
    // nothing.
    void TearDown() override { banco.reset(); }

    // Counts rows for the year of the bench, which takes the place of `%1` in the statement. When
    // no row comes back the result is -1, which fails both the "more than zero" and the exact
    // expectations.
    int Conta(const QString &sql)
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql.arg(banco->anno));
        return q.next() ? q.value(0).toInt() : -1;
    }

    std::unique_ptr<BancoLibri> banco;
};

// The bench is checked as it is built, without `Riempi`, so a fault told here comes from the
// starting data and not from the entries posted in the other tests.
TEST_P(ControlloLibriProva, LaDittaDemoTieneIConti)
{
    const QStringList errori = ControllaLibri(banco->conn, banco->chiave, banco->anno);
    EXPECT_TRUE(errori.isEmpty()) << Elenco(errori);
}

TEST_P(ControlloLibriProva, UnAnnoPostatoDalProgrammaTieneIConti)
{
    // A fatal failure inside `Riempi` would leave only that function; this wrapper ends the test
    // too, so the checks do not run on half-filled books.
    ASSERT_NO_FATAL_FAILURE(banco->Riempi());
    // The year gave every check something to look at.
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM IvaProg WHERE Anno = %1")), 0);
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM IvaProgPeriod WHERE Anno = %1")), 0);
    // The count is exact, so a change to the invoices or payment terms that `Riempi` posts must be
    // matched here.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE AnnoReg = %1")), 12);
    const QStringList errori = ControllaLibri(banco->conn, banco->chiave, banco->anno);
    EXPECT_TRUE(errori.isEmpty()) << Elenco(errori);
}

TEST_P(ControlloLibriProva, ConLiquidazioneMensileIPeriodiSonoMesi)
{
    ASSERT_NO_FATAL_FAILURE(banco->Riempi(true));
    // February is period 2 when periods are months but period 1 when they are quarters. This row
    // shows that the books hold a second period for the checks to compare.
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM IvaProg WHERE Anno = %1 AND Periodo = 2")), 0);
    const QStringList errori = ControllaLibri(banco->conn, banco->chiave, banco->anno);
    EXPECT_TRUE(errori.isEmpty()) << Elenco(errori);
}

// Covers the two sides of the rule for paid due dates: a shortfall of 20,00 is accepted, an excess
// of one cent is not.
TEST_P(ControlloLibriProva, UnaScadenzaChiusaPerMenoAlPagamentoTiene)
{
    ASSERT_NO_FATAL_FAILURE(banco->Riempi());
    // As text the year can be given to `arg`, which fills every `%1` of a statement in one call;
    // the first update below uses it for both the payment year and the registration year.
    const QString anno = QString::number(banco->anno);
    // Paid 1.200,00 of 1.220,00 and closed: the due date keeps what was paid.
    banco->Esegui(QStringLiteral("UPDATE Scadenze SET ImportoScad = 1200, AnnoPag = %1, NumRegPag = 14 WHERE "
                                 "AnnoReg = %1 AND NumReg = 10")
                      .arg(anno));
    EXPECT_TRUE(ControllaScadenze(banco->conn, banco->chiave, banco->anno).isEmpty());
    // More than the invoice is never right.
    banco->Esegui(
        QStringLiteral("UPDATE Scadenze SET ImportoScad = 1220.01 WHERE AnnoReg = %1 AND NumReg = 10")
            .arg(anno));
    // The second update changes the amount alone, so the due date still bears its payment: it is
    // the excess over 1.220,00 that must be told, even on a paid one.
    const QStringList errori = ControllaScadenze(banco->conn, banco->chiave, banco->anno);
    // This must be fatal, because the next line reads the first element and an empty list has
    // none.
    ASSERT_EQ(errori.size(), 1) << Elenco(errori);
    EXPECT_TRUE(errori[0].contains(QStringLiteral("1.220,01"))) << Elenco(errori);
}

using Controllo = QStringList (*)(DbConn &, const QString &, int);

// One way of breaking the books: the statements that do the damage, the single check that must
// notice it, and the pieces of text its report must contain.
struct Guasto
{
    // Shown through `SCOPED_TRACE`, so that a failure inside the loop tells which case it belongs
    // to.
    const char *nome;
    // Run in the order given. A case has several statements when one alone would break more than
    // intended, or would leave rows of a removed entry behind.
    std::vector<const char *> sql; // %1 is the year
    // Called directly rather than through `ControllaLibri`, so a line from another check cannot
    // satisfy the case.
    Controllo controllo;
    // `%1` is replaced by the year here as well, and amounts are written as the report prints
    // them, with a point for thousands and a comma for decimals.
    std::vector<const char *> attesi; // all in one line of the report
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid and both engines use the same cases.
const std::vector<Guasto> &Guasti()
{
    // The registration numbers and amounts are those that `Riempi` posts, so the two must change
    // together. In the protocol gap, entry 21 moves to number 4 and the numerator follows it,
    // leaving number 3 as the one missing. In the currency case, 999,99 in place of 1.000,00
    // brings one side to 1.219,99 against 1.220,00. In the yearly deadline case, the date is moved
    // back but no deadline share is written, so 110,00 is due where 220,00 should be.
    static const std::vector<Guasto> g {
        { "riga di conto cambiata",
            { "UPDATE MovPnDett SET Importo = 12.51 WHERE Anno = %1 AND NumReg = 1 AND RigReg = 1" },
            ControllaQuadratura, { "Registrazione %1/1", "moneta di conto", "12,51", "12,50" } },
        { "importo in moneta della registrazione",
            { "UPDATE MovPnDett SET ImportoMon = 999.99 WHERE Anno = %1 AND NumReg = 10 AND RigReg = 2" },
            ControllaQuadratura,
            { "Registrazione %1/10", "moneta della registrazione", "1.220,00", "1.219,99" } },
        { "progressivo dare fuori di un centesimo",
            { "UPDATE PdcProg SET ProgrDare = ProgrDare + 0.01 WHERE Anno = %1 AND CoPartGruppo = '04' AND "
              "CoPartMastro = '03' AND CoPartConto = '001'" },
            ControllaProgressivi, { "Conto 1 04.03.001", "dare 20,51", "20,50" } },
        { "progressivo di un conto senza righe",
            { "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, ProgrDare, "
              "ProgrAvere) "
              "VALUES (%1, '1', '04', '02', '002', 0, 5)" },
            ControllaProgressivi, { "Conto 1 04.02.002", "avere 5,00", "avere 0,00" } },
        { "apertura nei progressivi",
            { "UPDATE PdcProg SET ProgrAvere = 5000 WHERE Anno = %1 AND CoPartGruppo = '03' AND CoPartMastro "
              "= '01' "
              "AND CoPartConto = '001'" },
            ControllaProgressivi, { "Conto 1 03.01.001", "avere 5.000,00", "avere 0,00" } },
        { "riga senza progressivo",
            { "DELETE FROM PdcProg WHERE Anno = %1 AND CoPartGruppo = '01' AND CoPartMastro = '01' AND "
              "CoPartConto = '001'" },
            ControllaProgressivi, { "Conto 1 01.01.001", "avere 0,00", "avere 1.000,00" } },
        { "buco nei protocolli",
            { "UPDATE MovPnTes SET NumProt = 4 WHERE Anno = %1 AND NumReg = 21",
                "UPDATE LibriIva SET NumDoc = 4 WHERE Anno = %1 AND TipoReg = 'V' AND Pref = '.'" },
            ControllaProtocolli, { "Registro IVA V prefisso ''", "manca il protocollo 3" } },
        { "protocollo ripetuto", { "UPDATE MovPnTes SET NumProt = 1 WHERE Anno = %1 AND NumReg = 12" },
            ControllaProtocolli,
            { "Registro IVA V prefisso ''", "protocollo 1 dato 2 volte", "%1/10, %1/12" } },
        { "protocollo ripetuto da un altro archivio",
            { "INSERT INTO MovPnTesFatt (Anno, NumReg, DataReg, Causale, PreProt, NumProt, Moneta, Cambio) "
              "VALUES "
              "(%1, 30, '%1-03-01', 'FV', '', 2, 'Euro', 1)" },
            ControllaProtocolli, { "protocollo 2 dato 2 volte", "%1/12, %1/30 di MovPnTesFatt" } },
        { "nota di credito nella serie a parte",
            { "UPDATE LibriIva SET NumDocNC = 1 WHERE Anno = %1 AND TipoReg = 'V' AND Pref = '.'",
                "UPDATE MovPnTes SET Causale = 'NCV' WHERE Anno = %1 AND NumReg = 12" },
            ControllaProtocolli,
            { "Registro IVA V prefisso '' (note di credito)", "manca il protocollo 1" } },
        { "numeratore avanti",
            { "UPDATE LibriIva SET NumDoc = 5 WHERE Anno = %1 AND TipoReg = 'A' AND Pref = '.'" },
            ControllaProtocolli, { "Registro IVA A prefisso ''", "vale 5", "è 2" } },
        { "imposta del registro fuori di un centesimo",
            { "UPDATE IvaProg SET Imposta = Imposta + 0.01 WHERE Anno = %1 AND TipoReg = 'V' AND Iva = "
              "'22'" },
            ControllaRegistriIva, { "Registro IVA V prefisso '' codice 22", "imposta", "220,01", "220,00" } },
        { "riga IVA cambiata",
            { "UPDATE MovPnIva SET Imponibile = 500.5 WHERE Anno = %1 AND NumReg = 11 AND RigaIva = 2" },
            ControllaRegistriIva,
            { "Registro IVA A prefisso '' codice 10", "imponibile", "500,00", "500,50" } },
        { "reverse charge fuori dal registro",
            { "DELETE FROM IvaProg WHERE Anno = %1 AND TipoReg = 'A' AND Iva = 'RC22'" },
            ControllaRegistriIva, { "Registro IVA A prefisso '' codice RC22", "imposta", "0,00", "220,00" } },
        { "progressivo nel periodo sbagliato",
            { "UPDATE IvaProg SET Periodo = 2 WHERE Anno = %1 AND TipoReg = 'A' AND Iva = '10'" },
            ControllaProgressiviIva, { "Registro IVA A prefisso '' codice 10", "periodo 1", "500,00" } },
        { "incassi da ventilare", { "UPDATE IvaProgPeriod SET IncassiDaVent = 121.99 WHERE Anno = %1" },
            ControllaProgressiviIva, { "Attività '02'", "periodo 1", "121,99", "122,00" } },
        { "integrazione con meno imposta",
            { "UPDATE MovPnIva SET Imposta = 219 WHERE Anno = %1 AND NumReg = 21" }, ControllaCollegate,
            { "Acquisto %1/20", "220,00", "integrazione %1/21", "219,00" } },
        { "chiusura mancante",
            { "DELETE FROM MovPnDett WHERE Anno = %1 AND NumReg = 22",
                "DELETE FROM MovPnTes WHERE Anno = %1 AND NumReg = 22" },
            ControllaCollegate, { "Acquisto %1/20", "manca la registrazione di chiusura", "2 02.01.201" } },
        { "integrazione mancante",
            { "DELETE FROM MovPnIva WHERE Anno = %1 AND NumReg = 21",
                "DELETE FROM MovPnDett WHERE Anno = %1 AND NumReg = 21",
                "DELETE FROM MovPnTes WHERE Anno = %1 AND NumReg = 21" },
            ControllaCollegate, { "Acquisto %1/20", "manca la registrazione di integrazione", "AUTRC" } },
        { "cliente collegato non chiuso",
            { "UPDATE MovPnDett SET Importo = 1221, ImportoMon = 1221 WHERE Anno = %1 AND NumReg = 22 AND "
              "RigReg = 3" },
            ControllaCollegate, { "cliente collegato 3 01.03.104", "saldo -1,00" } },
        { "scadenza mancante", { "DELETE FROM Scadenze WHERE AnnoReg = %1 AND NumReg = 10" },
            ControllaScadenze, { "Fattura %1/10", "nessuna scadenza", "1.220,00" } },
        { "scadenza di un centesimo in meno",
            { "UPDATE Scadenze SET ImportoScad = ImportoScad - 0.01 WHERE AnnoReg = %1 AND NumReg = 20" },
            ControllaScadenze, { "Fattura %1/20", "999,99", "da pagare 1.000,00" } },
        { "ritenuta non tolta dalle scadenze",
            { "UPDATE Scadenze SET ImportoScad = 1220 WHERE AnnoReg = %1 AND NumReg = 19" },
            ControllaScadenze, { "Fattura %1/19", "per 1.220,00", "da pagare 1.020,00" } },
        { "scadenze senza fattura",
            { "DELETE FROM MovPnDett WHERE Anno = %1 AND NumReg = 11",
                "DELETE FROM MovPnIva WHERE Anno = %1 AND NumReg = 11",
                "DELETE FROM MovPnTes WHERE Anno = %1 AND NumReg = 11" },
            ControllaScadenze, { "Registrazione %1/11", "senza una fattura" } },
        { "quota incassata sbagliata", { "UPDATE MovPnCassaIncDet SET Imposta = 100 WHERE Identif = 1" },
            ControllaIvaCassa, { "Documento per cassa 1", "codice 22", "100,00", "110,00" } },
        { "dettaglio diverso dalla fattura", { "UPDATE MovPnCassaDet SET Imposta = 221 WHERE Identif = 1" },
            ControllaIvaCassa, { "Documento per cassa 1", "dettaglio", "221,00", "220,00" } },
        { "documento saldato con IVA in sospeso",
            { "UPDATE MovPnCassaTes SET Saldato = 'S' WHERE Identif = 1" }, ControllaIvaCassa,
            { "Documento per cassa 1", "documento saldato", "110,00", "220,00" } },
        { "quota incassata fuori dai progressivi",
            { "UPDATE IvaProg SET ImpostaIvaCassaIncPag = 109.99 WHERE Anno = %1 AND Iva = '22' AND TipoReg "
              "= 'V'" },
            ControllaIvaCassa,
            { "Registro IVA V prefisso '' codice 22", "periodo 1", "109,99", "imposta 110,00" } },
        { "scadenza annuale passata",
            { "UPDATE MovPnCassaTes SET DataSaldo = DataDoc WHERE Identif = 1",
                "UPDATE IvaRiep SET IvaPerCassaUltAgg = DataUltAgg WHERE Anno = %1" },
            ControllaIvaCassa, { "Documento per cassa 1", "scadenza annuale", "110,00", "220,00" } },
    };
    return g;
}

// The books are filled once and every case starts from them, which works only because each case is
// undone before the next begins.
TEST_P(ControlloLibriProva, OgniGuastoEDenunciato)
{
    ASSERT_NO_FATAL_FAILURE(banco->Riempi());
    const QString anno = QString::number(banco->anno);
    for (const Guasto &g : Guasti()) {
        SCOPED_TRACE(g.nome);
        // Each fault lives in a unit of work that is never committed.
        Transazione t(banco->conn, banco->chiave);
        // The statements go through the same connection as the open transaction and the check, so
        // the check sees the uncommitted damage. Plain `replace` also suits statements without
        // `%1`, such as those selecting by `Identif`, where `arg` would warn of a missing marker.
        for (const char *sql : g.sql)
            banco->conn.EseguiSql(banco->chiave, QString::fromUtf8(sql).replace(QStringLiteral("%1"), anno));
        const QStringList errori = g.controllo(banco->conn, banco->chiave, banco->anno);
        // One line must contain all the expected pieces; pieces scattered over several lines do
        // not count. Further lines are allowed, since one fault can upset more than one
        // comparison: a changed cash-basis detail is measured against the invoice and also against
        // the collected share.
        bool trovato = false;
        for (const QString &riga : errori) {
            bool tutti = true;
            for (const char *a : g.attesi)
                tutti = tutti && riga.contains(QString::fromUtf8(a).replace(QStringLiteral("%1"), anno));
            trovato = trovato || tutti;
        }
        // Not fatal, so the remaining cases still run after one that went unnoticed.
        EXPECT_TRUE(trovato) << Elenco(errori);
    }
    // Nothing of the faults stayed behind.
    const QStringList errori = ControllaLibri(banco->conn, banco->chiave, banco->anno);
    // All the checks run again, not just those of the last case, because damage left by any case
    // could also have altered the results of those after it.
    EXPECT_TRUE(errori.isEmpty()) << Elenco(errori);
}

// Makes one run of every test above for each engine listed in `PN_MOTORI_DB`; `GetParam` hands the
// engine to `SetUp`.
INSTANTIATE_TEST_SUITE_P(Motori, ControlloLibriProva, PN_MOTORI_DB);

} // namespace
