// The due dates of a posted entry written into `Scadenze`, on both engines: the rows and their
// numbering, the sign rules, the invoicing program's schedule, the calculation's errors and the
// enclosing transaction.

#include "scadenze/ScriviScadenze.h"
#include "contesto/Messaggi.h"
#include "scadenze/CalcScadenze.h"

#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/TestiProva.h"

#include <QSqlQuery>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::D;

// The engines hand dates back differently: a value may arrive as a QDate or as text. Only the
// first ten characters are parsed, so '2026-02-28' followed by a time still gives 28 February.
// Null, like text that is no ISO date, gives an invalid QDate rather than an error.
QDate dataLetta(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The payment conditions and accounts the tests post on.
void Riferimenti(const std::function<void(const QString &)> &esegui)
{
    // Each condition differs from M3F in what its test needs: VAT treatment "U" in U3, the
    // periodicity 'Q' in BAD, 37 instalments in TANTE. ScadValuta is the condition's own column
    // and is separate from psScadValuta in the writer's arguments.
    esegui(QStringLiteral("INSERT INTO Pagamenti (Pagamento, Descrizione, Decorrenza, GiornoFisso, "
                          "Periodicita, NumGGMM, NumScad, "
                          "TrattamIva, PagTipo, ScadValuta) VALUES "
                          "('M3F', 'Tre rate mensili f.m.', 'F', 0, 'M', 1, 3, NULL, 'RB', 'S'), "
                          "('U3', 'Iva alla prima, due rate', 'F', 0, 'M', 1, 3, 'U', 'RB', 'N'), "
                          "('BAD', 'Periodicita errata', 'F', 0, 'Q', 1, 2, NULL, 'RB', 'S'), "
                          "('TANTE', 'Piu rate delle coppie', 'F', 0, 'M', 1, 37, NULL, 'RB', 'S')"));
    // Only the first instalment of T3 has a percentage, 30; the two zeros stand for equal shares,
    // not for instalments of nothing.
    esegui(QStringLiteral("INSERT INTO Pagamenti (Pagamento, Decorrenza, Periodicita, NumScad, Periodo1, "
                          "Percentuale1, Periodo2, "
                          "Percentuale2, Periodo3, Percentuale3, PagTipo) VALUES ('T3', NULL, 'T', 3, 1, 30, "
                          "1, 0, 1, 0, 'BB')"));
    // The customer (Tipo '3') carries an excluded month, 8, with day 10 of the following month;
    // the supplier (Tipo '2') has none. Dates expected for 01-03-101 must therefore take August
    // into account.
    esegui(QStringLiteral(
        "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, MeseNoEf1, GioMesSucc1) VALUES "
        "('01', '03', '101', 'Bianchi', '3', 8, 10), ('02', '01', '201', 'Esposito', '2', NULL, NULL)"));
}

// A sales invoice of 122,00 (VAT 22,00) of 15 January 2026 to customer 01-03-101.
ArgScriviScadenze Fattura(const char *pagamento = "M3F")
{
    // Tests change single fields of this base. The reference to the invoicing program, piAnnoFat
    // and plNumRifFat, is deliberately not filled in, so unless a test sets it the rows come from
    // the calculation.
    ArgScriviScadenze a;
    a.piAnno = 2026;
    a.piAnnoReg = 2026;
    a.pdImporto = Eur("122");
    a.pdImposta = Eur("22");
    a.pdImportoFatt = Eur("122");
    a.psPagamento = QString::fromLatin1(pagamento);
    // Also the fallback for schedule rows that have no payment type of their own.
    a.psPagTipo = QStringLiteral("RB");
    a.pvTipo = QStringLiteral("3");
    a.psGruppoScad = QStringLiteral("01");
    a.psMastroScad = QStringLiteral("03");
    a.psContoScad = QStringLiteral("101");
    a.psBancaCF = QStringLiteral("Intesa");
    a.psCCorrente = QStringLiteral("IT60X0542811101000000123456");
    // With type "3" a "+" is an invoice; "-" on the same customer would be a credit note.
    a.psSegno = QStringLiteral("+");
    a.psPreDoc = QStringLiteral("A");
    a.psNumDoc = QStringLiteral("17");
    a.pvDataDoc = D(15, 1, 2026);
    a.psPreProt = QStringLiteral("V");
    a.psNumProt = QStringLiteral("42");
    a.pvDataProt = DataVuota;
    a.psCausale = QStringLiteral("FV");
    a.psRagRB = QStringLiteral("N");
    a.psMoneta = QStringLiteral("Euro");
    a.piNumDec = 2;
    a.psOperatore = QStringLiteral("*");
    a.psCIG = QStringLiteral("CIG1");
    a.pdCambio = 1;
    a.plNumReg = 7;
    return a;
}

struct RigaScadenza
{
    int16_t anno = 0;
    int32_t numProg = 0;
    int16_t rata = 0;
    QDate dataScad;
    Valuta importo, lire, euro, fatt, pagato;
    QString pagTipo, entrataUscita, ragRB, manuale, insoluto, cig, cup, tipo;
    // Kept as QVariant so that a test can tell a column left null from one holding 0 or an empty
    // date.
    QVariant numReg, dataProt, numProt;
};

// Rows come back in numbering order, so within one year r[0] is the lowest NumProg and an index
// stands for the order of writing. The value(i) positions follow the column order of the SELECT: a
// column added in the middle shifts every later one.
std::vector<RigaScadenza> Righe(DbConn &conn, const QString &chiave)
{
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral(
            "SELECT Anno, NumProg, Rata, DataScad, ImportoScad, ImportoScadLire, ImportoScadEuro, "
            "ImportoFatt, ImpPagato, PagTipo, EntrataUscita, RagRB, Manuale, Insoluto, CIG, CUP, Tipo, "
            "NumReg, DataProt, NumProt FROM Scadenze ORDER BY Anno, NumProg"));
    std::vector<RigaScadenza> r;
    // Captures the query by reference and so reads whichever row next() has reached. The double is
    // turned into a Valuta at once, which lets the tests compare amounts exactly.
    const auto imp = [&](int i) { return Valuta::daDouble(q.value(i).toDouble()); };
    while (q.next()) {
        RigaScadenza s;
        s.anno = static_cast<int16_t>(q.value(0).toInt());
        s.numProg = q.value(1).toInt();
        s.rata = static_cast<int16_t>(q.value(2).toInt());
        s.dataScad = dataLetta(q.value(3));
        s.importo = imp(4);
        s.lire = imp(5);
        s.euro = imp(6);
        s.fatt = imp(7);
        s.pagato = imp(8);
        s.pagTipo = q.value(9).toString();
        s.entrataUscita = q.value(10).toString();
        s.ragRB = q.value(11).toString();
        s.manuale = q.value(12).toString();
        s.insoluto = q.value(13).toString();
        s.cig = q.value(14).toString();
        s.cup = q.value(15).toString();
        s.tipo = q.value(16).toString();
        s.numReg = q.value(17);
        s.dataProt = q.value(18);
        s.numProt = q.value(19);
        r.push_back(s);
    }
    return r;
}

// Runs each test once per engine. The tests share the pattern of seeding tables with esegui,
// adjusting a Fattura, calling Scrivi and reading the result from the table, and from the counters
// and error text that come back in the argument itself.
class Scrittura : public DbProva
{
protected:
    void SetUp() override
    {
        // Has to come first: the reference rows below are inserted through the database it opens.
        DbProva::SetUp();
        ctx.ggMenuClient = &host;
        Riferimenti([this](const QString &sql) { esegui(sql); });
    }
    // The writer inside the posting's unit of work, committed; its message is told after it, as
    // the posting tells it.
    void Scrivi(ArgScriviScadenze &a)
    {
        // Declared outside the unit of work so that it outlives it: a message raised while writing
        // is held back until the transaction has ended, and no dialog is open while rows are
        // locked. An ErroreVb from the writer passes through to the test.
        AvvisiDopoUnita avvisi(messaggi);
        InUnitaDiLavoro(conn, chiave, [&] { ScriviScadenze(ctx, avvisi, a); });
    }
    // Counts the whole table, whatever the year or entry, so a test that writes twice expects the
    // sum: 3, then 6.
    int Conta() { return valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze")).toInt(); }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
};

// 122 over three instalments is 40,67 rounded; two of them make 81,34 and the last takes the
// remaining 40,66, so the rows add up to the invoice exactly.
TEST_P(Scrittura, UnaRigaPerRataConIDatiDellaRegistrazione)
{
    ArgScriviScadenze a = Fattura();
    Scrivi(a);
    EXPECT_EQ(a.piNumErr, 0);
    EXPECT_TRUE(a.psErrori.isEmpty());
    EXPECT_TRUE(messaggi.Messaggi().empty());
    const auto r = Righe(conn, chiave);
    // Fatal on purpose, since the loop below indexes three elements.
    ASSERT_EQ(r.size(), 3u);
    // From 15 January, one, two and three months on, each moved to its month end: hence 28, 31 and
    // 30 rather than a fixed day.
    const QDate date[] = { D(28, 2, 2026), D(31, 3, 2026), D(30, 4, 2026) };
    const char *importi[] = { "40,67", "40,67", "40,66" };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].anno, 2026);
        EXPECT_EQ(r[i].numProg, static_cast<int32_t>(i + 1)); // the first of the year is 1
        EXPECT_EQ(r[i].rata, static_cast<int16_t>(i + 1));
        EXPECT_EQ(r[i].dataScad, date[i]);
        EXPECT_EQ(r[i].importo, Eur(importi[i]));
        EXPECT_EQ(r[i].euro, Eur(importi[i]));
        EXPECT_EQ(r[i].fatt, Eur("122"));
        EXPECT_EQ(r[i].pagato, Valuta());
        EXPECT_EQ(r[i].pagTipo, QStringLiteral("RB"));
        EXPECT_EQ(r[i].entrataUscita, QStringLiteral("E"));
        EXPECT_EQ(r[i].ragRB, QStringLiteral("N"));
        EXPECT_EQ(r[i].manuale, QStringLiteral("N"));
        EXPECT_EQ(r[i].insoluto, QStringLiteral("N"));
        EXPECT_EQ(r[i].tipo, QStringLiteral("3"));
        EXPECT_EQ(r[i].cig, QStringLiteral("CIG1"));
        EXPECT_TRUE(r[i].cup.isEmpty());
        EXPECT_EQ(r[i].numReg.toInt(), 7);
        EXPECT_EQ(r[i].numProt.toInt(), 42);
        // the empty protocol date is stored empty
        EXPECT_TRUE(r[i].dataProt.isNull());
    }
    // 40,67 euro in lire at 1936,27
    EXPECT_EQ(r[0].lire, Eur("78748"));
    // 40,66 x 1936,27 = 78728,74, rounded to whole lire. Each row is converted from its own
    // amount, so the last one differs from the first in lire too.
    EXPECT_EQ(r[2].lire, Eur("78729"));
}

// The highest number of the same year counts: after 40 in 2026 come 41, 42 and 43, while 90 in
// 2025 and 5 in 2027 have no influence.
TEST_P(Scrittura, NumeratoDopoLUltimoDellAnno)
{
    esegui(QStringLiteral("INSERT INTO Scadenze (Anno, NumProg) VALUES (2026, 40), (2025, 90), (2027, 5)"));
    ArgScriviScadenze a = Fattura();
    a.psPreProt.clear();
    a.pvDataProt = D(16, 1, 2026);
    // Turns the Insoluto column from the "N" of an ordinary posting into "S".
    a.pbInsoluto = true;
    Scrivi(a);
    // The seeded 2026 row has no NumReg, so filtering on 7 leaves just the rows of this posting.
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT NumProg, DataProt, Insoluto FROM Scadenze WHERE Anno = 2026 AND NumReg = 7 "
                       "ORDER BY NumProg"));
    QList<int> numeri;
    while (q.next()) {
        numeri << q.value(0).toInt();
        EXPECT_EQ(dataLetta(q.value(1)), D(16, 1, 2026));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("S"));
    }
    EXPECT_EQ(numeri, (QList<int> { 41, 42, 43 }));
}

// Rata and NumProg part ways here. The skipped instalment keeps its place in Rata, so the rows are
// 2 and 3, but takes no NumProg, so the numbers are 1 and 2 without a gap. The taxable 100 is
// split over the two remaining instalments, 50 each.
TEST_P(Scrittura, RataDiImportoZeroSaltataSenzaConsumareNumeri)
{
    // "U": instalment 1 is the VAT, here 0
    ArgScriviScadenze a = Fattura("U3");
    a.pdImporto = Eur("100");
    a.pdImposta = Valuta();
    Scrivi(a);
    const auto r = Righe(conn, chiave);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].rata, 2);
    EXPECT_EQ(r[0].numProg, 1);
    EXPECT_EQ(r[0].importo, Eur("50"));
    EXPECT_EQ(r[1].rata, 3);
    EXPECT_EQ(r[1].numProg, 2);
    // Still the third month end from January: skipping the first instalment doesn't bring the
    // later dates forward.
    EXPECT_EQ(r[1].dataScad, D(30, 4, 2026));
}

// Zero means no registration number and must end up as null, or unrelated rows would seem to share
// an entry 0. A negative number is a real one and is kept as it is. Both postings go into the same
// table, three rows each.
TEST_P(Scrittura, NumRegZeroNonScrittoNegativoConservato)
{
    ArgScriviScadenze a = Fattura("T3");
    a.plNumReg = 0;
    Scrivi(a);
    ArgScriviScadenze b = Fattura("T3");
    b.plNumReg = -12;
    Scrivi(b);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE NumReg IS NULL")).toInt(), 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE NumReg = -12")).toInt(), 3);
    // "T" 30 / equal / equal of 122: 36,60, 40,67, 44,73
    EXPECT_EQ(
        Valuta::daDouble(
            valore(QStringLiteral("SELECT SUM(ImportoScad) FROM Scadenze WHERE NumReg = -12")).toDouble()),
        Eur("122"));
}

// A failed calculation is reported, not thrown: Scrivi returns normally, piNumErr holds the count
// and psErrori the text, and no row is written. Callers have to look at piNumErr, since no
// exception tells them.
TEST_P(Scrittura, ErroriDiCalcoloMostratiENienteScritto)
{
    // the invoicing program's schedule does not rescue a condition that cannot be calculated
    esegui(QStringLiteral("INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo, ImportoEuro, PagTipo) "
                          "VALUES (2026, 5, '2026-02-15', 122, 122, 'BB')"));
    ArgScriviScadenze a = Fattura();
    // No such account in PianoConti, while the payment condition is valid: the customer is the one
    // cause of the error.
    a.psContoScad = QStringLiteral("999");
    a.piAnnoFat = 2026;
    a.plNumRifFat = 5;
    Scrivi(a);
    EXPECT_EQ(Conta(), 0);
    EXPECT_EQ(a.piNumErr, 1);
    const QString log
        = QStringLiteral("Errore n°0 : Manca il cliente con codice :01-03-999 in Calcolo scadenze\r\n");
    EXPECT_EQ(a.psErrori, log);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    // The user sees the same text as psErrori with a heading in front, in a single message however
    // the log is made up.
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Errori nel calcolo scadenze: \r\n") + log);
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
}

// The bad condition takes the same path as a missing customer: one error counted, one message,
// nothing written. The text names the offending letter so that the user can find it.
TEST_P(Scrittura, PeriodicitaSconosciutaNonScriveScadenzeSenzaData)
{
    // An unknown kind of step used to write due dates dated 30/12/1899.
    ArgScriviScadenze a = Fattura("BAD");
    Scrivi(a);
    EXPECT_EQ(Conta(), 0);
    EXPECT_EQ(a.piNumErr, 1);
    EXPECT_TRUE(a.psErrori.contains(QStringLiteral("Periodicità \"Q\" non valida")))
        << a.psErrori.toStdString();
    EXPECT_EQ(messaggi.Messaggi().size(), 1u);
}

// Unlike an unknown customer, an unknown payment code is silent: no rows, no error, no message. A
// zero piNumErr is therefore no proof that due dates were written.
TEST_P(Scrittura, PagamentoSconosciutoNessunaScadenzaENessunErrore)
{
    ArgScriviScadenze a = Fattura("NONCE");
    Scrivi(a);
    EXPECT_EQ(Conta(), 0);
    EXPECT_EQ(a.piNumErr, 0);
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// Calls the calculation directly and reads its log, without writing. TANTE asks for 37
// instalments, which would need a column Periodo37; the calculation must name it in an error
// instead of reading a column that is not there.
TEST_P(Scrittura, CondizioneConPiuRateDelleColonneUnErrore)
{
    ArgCalcScadenze arg;
    arg.ptDataDoc = D(15, 1, 2026);
    arg.pdImporto = Eur("100");
    arg.psPagamento = QStringLiteral("TANTE");
    arg.psGruppo = QStringLiteral("01");
    arg.psMastro = QStringLiteral("03");
    arg.psConto = QStringLiteral("101");
    const RisultatoScadenze r = CalcScadenze(ctx, arg);
    EXPECT_EQ(r.log.numErr, 1);
    EXPECT_TRUE(r.log.testo.contains(QStringLiteral("Periodo37"))) << r.log.testo.toStdString();
}

// From 15 July the month ends are 31 August, 30 September and 31 October. Only the first falls in
// the excluded month and moves to 10 September; the others are not counted again from the moved
// date.
TEST_P(Scrittura, CondizioneEMesiEsclusiLettiDalDatabase)
{
    ArgCalcScadenze arg;
    arg.ptDataDoc = D(15, 7, 2026);
    arg.pdImporto = Eur("100");
    arg.psPagamento = QStringLiteral("m3f"); // codes compare without regard to case
    arg.psGruppo = QStringLiteral("01");
    arg.psMastro = QStringLiteral("03");
    arg.psConto = QStringLiteral("101");
    const RisultatoScadenze r = CalcScadenze(ctx, arg);
    ASSERT_EQ(r.log.numErr, 0) << r.log.testo.toStdString();
    // August is excluded for this customer, moved to the 10th of September
    ASSERT_EQ(r.dateScad.size(), 3u);
    EXPECT_EQ(r.dateScad[0], D(10, 9, 2026));
    EXPECT_EQ(r.dateScad[1], D(30, 9, 2026));
    EXPECT_EQ(r.dateScad[2], D(31, 10, 2026));
}

// The calculation would give three rows, the stored schedule gives two, 50 and 72, which again
// make 122. They are put in date order and numbered from 1 in that order. The row with NumRif 6
// belongs to another invoice and must not appear.
TEST_P(Scrittura, LaScadenzaDellaFatturazioneSostituisceQuellaCalcolata)
{
    // stored out of order, one without its own payment type; "N": the euro amounts
    esegui(QStringLiteral(
        "INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo, ImportoEuro, PagTipo) VALUES "
        "(2026, 5, '2026-04-30', 1000, 72, 'BB'), (2026, 5, '2026-02-28', 900, 50, NULL), "
        "(2026, 6, '2026-01-31', 999, 999, 'XX')"));
    ArgScriviScadenze a = Fattura();
    a.piAnnoFat = 2026;
    a.plNumRifFat = 5;
    a.psScadValuta = QStringLiteral("N");
    Scrivi(a);
    const auto r = Righe(conn, chiave);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].rata, 1);
    EXPECT_EQ(r[0].dataScad, D(28, 2, 2026));
    EXPECT_EQ(r[0].importo, Eur("50"));
    // The stored payment type is null here, so the entry's own "RB" is used; the other row keeps
    // its "BB".
    EXPECT_EQ(r[0].pagTipo, QStringLiteral("RB"));
    EXPECT_EQ(r[1].rata, 2);
    EXPECT_EQ(r[1].dataScad, D(30, 4, 2026));
    EXPECT_EQ(r[1].importo, Eur("72"));
    EXPECT_EQ(r[1].pagTipo, QStringLiteral("BB"));
}

// A foreign-currency invoice whose due dates the posting keeps in the company currency took the
// schedule's amounts in the invoice's currency and labelled them with the company's.
TEST_P(Scrittura, LaScadenzaDellaFatturazioneNellaMonetaDelleScadenze)
{
    esegui(QStringLiteral("INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo, ImportoEuro, PagTipo) "
                          "VALUES (2026, 5, '2026-02-28', 900, 50, 'BB')"));
    ArgScriviScadenze a = Fattura();
    a.piAnnoFat = 2026;
    a.plNumRifFat = 5;
    // "S" alone would suggest the invoice's currency, but the rows are in Euro (psMoneta), so
    // ImportoEuro, 50, has to win over Importo, 900.
    a.psScadValuta = QStringLiteral("S");
    Scrivi(a);
    const auto r = Righe(conn, chiave);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].importo, Eur("50"));
}

// A company that keeps lire: the invoicing program's schedule was taken in euro and labelled as
// lire. Its due dates are in lire: the invoice's own amounts for an invoice in lire, the euro ones
// at the fixed rate for an invoice in another currency; in euro they stay the euro ones.
TEST_P(Scrittura, DittaInLireLaScadenzaDellaFatturazioneInLire)
{
    // One schedule row and the three amounts expected from it: importo in the currency of the due
    // dates, then its lira and euro equivalents.
    struct Caso
    {
        const char *nome;
        int32_t numRif;
        const char *moneta; // of the rows
        const char *monetaMov; // of the entry, the invoice's
        const char *scadValuta;
        const char *importo, *lire, *euro;
    };
    // Worked figures: 1000000 / 1936,27 = 516,46; 500 x 1936,27 = 968135; 600 dollars / 1,2 = 500
    // euro; 250 x 1936,27 = 484067,5, rounded up to 484068. For the lira invoice "N" and "S" give
    // the same result, because both currencies are the lira.
    const Caso casi[] = {
        { "fatturaInLire", 5, "L.", "L.", "N", "1000000", "1000000", "516,46" },
        { "fatturaInLireScadenzeInValuta", 5, "L.", "L.", "S", "1000000", "1000000", "516,46" },
        { "fatturaInDollariScadenzeInLire", 6, "L.", "USD", "N", "968135", "968135", "500" },
        { "fatturaInDollariScadenzeInDollari", 6, "USD", "USD", "S", "600", "968135", "500" },
        { "fatturaInEuroScadenzeInEuro", 7, "Euro", "Euro", "S", "250", "484068", "250" },
    };
    esegui(
        QStringLiteral("INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo, ImportoEuro, PagTipo) "
                       "VALUES (2026, 5, '2026-02-28', 1000000, 516.46, 'BB'), "
                       "(2026, 6, '2026-02-28', 600, 500, 'BB'), (2026, 7, '2026-02-28', 250, 250, 'BB')"));
    // Changes the company currency in the shared context, so it holds for every case of the loop.
    ctx.ImpostaMonetaDitta(ctx.gsCodLira);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case expects exactly one row at r[0]; rows left by the previous case would break
        // that.
        esegui(QStringLiteral("DELETE FROM Scadenze"));
        ArgScriviScadenze a = Fattura();
        a.piAnnoFat = 2026;
        a.plNumRifFat = c.numRif;
        a.psMoneta = QString::fromLatin1(c.moneta);
        a.psMonetaMov = QString::fromLatin1(c.monetaMov);
        // The lira has no decimals, so amounts in it are rounded to whole units.
        a.piNumDec = a.psMoneta == u"L." ? 0 : 2;
        a.psOperatore = QStringLiteral("/");
        // Set for every case, though only the dollar rows depend on it. An invoice in lire or euro
        // must come out as if it were absent: 1000000 / 1,2 would be far from 516,46.
        a.pdCambio = 1.2;
        a.psScadValuta = QString::fromLatin1(c.scadValuta);
        Scrivi(a);
        const auto r = Righe(conn, chiave);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].importo, Eur(c.importo));
        EXPECT_EQ(r[0].lire, Eur(c.lire));
        EXPECT_EQ(r[0].euro, Eur(c.euro));
    }
}

// Year 0 and number 0 mean no reference. A stored row with just those keys must not be picked up,
// so the result is the three calculated rows and not the single stored one.
TEST_P(Scrittura, SenzaRiferimentoAllaFatturazioneRestaIlCalcolo)
{
    esegui(QStringLiteral("INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo, ImportoEuro, PagTipo) "
                          "VALUES (0, 0, '2026-02-15', 122, 122, 'BB')"));
    ArgScriviScadenze a = Fattura();
    Scrivi(a);
    EXPECT_EQ(Conta(), 3);
    // nor is the invoicing program's table needed at all
    esegui(QStringLiteral("DROP TABLE FatScadenze"));
    // With the table gone, any query on it would fail; this posting succeeding shows that none is
    // made without a reference.
    ArgScriviScadenze b = Fattura();
    Scrivi(b);
    EXPECT_EQ(Conta(), 6);
}

// With a reference given, a schedule that cannot be read is an exception, not a counted
// calculation error, and the writer must not fall back on the calculated dates.
TEST_P(Scrittura, LetturaDellaFatturazioneFallitaNonScriveNiente)
{
    // A failed read of the invoicing program's schedule used to write half of it and report success.
    esegui(QStringLiteral("DROP TABLE FatScadenze"));
    ArgScriviScadenze a = Fattura();
    a.piAnnoFat = 2026;
    a.plNumRifFat = 5;
    EXPECT_THROW(Scrivi(a), ErroreVb);
    EXPECT_EQ(Conta(), 0);
}

TEST_P(Scrittura, RigaIlleggibileDellaFatturazioneNonLasciaMezzoScadenziario)
{
    // A failed read of the invoicing program's schedule used to write half of it and report success.
    if (suServer())
        GTEST_SKIP() << "il server non accetta una data illeggibile in una colonna di date";
    // SQLite stores 'mai' in a date column as plain text. The first row is readable, so the
    // failure comes with a good row at hand, which is the case where half a schedule could be left
    // behind.
    esegui(QStringLiteral(
        "INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo, ImportoEuro, PagTipo) VALUES "
        "(2026, 5, '2026-02-28', 50, 50, 'BB'), (2026, 5, 'mai', 72, 72, 'BB')"));
    ArgScriviScadenze a = Fattura();
    a.piAnnoFat = 2026;
    a.plNumRifFat = 5;
    EXPECT_THROW(Scrivi(a), ErroreVb);
    EXPECT_EQ(Conta(), 0);
    // read alone, the lists it was given stay as they were
    RateScadenze rate { { D(1, 1, 2026) }, { Eur("1") }, { QString() } };
    // The lists are replaced only after the whole schedule has been read. A caller that catches
    // the error still holds its one instalment of 1, not a mixture.
    EXPECT_THROW(LeggiFatScadenze(ctx, 2026, 5, rate, QStringLiteral("S")), ErroreVb);
    ASSERT_EQ(rate.importi.size(), 1u);
    EXPECT_EQ(rate.importi[0], Eur("1"));
}

// The writer's own unit nests in an open transaction: ending it makes nothing permanent until the
// outer one is confirmed.
TEST_P(Scrittura, AnnullataLaRegistrazioneNonRestaNessunaScadenza)
{
    ArgScriviScadenze a = Fattura();
    {
        // Never confirmed, so leaving the block rolls it back together with the three rows written
        // inside.
        Transazione registrazione(conn, chiave);
        ScriviScadenze(ctx, messaggi, a);
        EXPECT_EQ(Conta(), 3); // written inside, committed by the writer's own nested unit
    }
    EXPECT_EQ(Conta(), 0);
    // and the writer alone, outside any posting, commits its own
    ArgScriviScadenze b = Fattura();
    ScriviScadenze(ctx, messaggi, b);
    EXPECT_EQ(Conta(), 3);
}

// Either all the instalments are stored or none: the first row, valid by itself, has to go when a
// later one is refused.
TEST_P(Scrittura, UnaRigaRifiutataNonLasciaLeAltre)
{
    // the second instalment is beyond what its lira equivalent can hold: refused after the first
    esegui(QStringLiteral(
        "INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo, ImportoEuro, PagTipo) VALUES "
        "(2026, 5, '2026-02-28', 50, 50, 'BB'), (2026, 5, '2026-04-30', 500000000000, 500000000000, 'BB')"));
    ArgScriviScadenze a = Fattura();
    a.piAnnoFat = 2026;
    a.plNumRifFat = 5;
    EXPECT_THROW(Scrivi(a), ErroreVb);
    EXPECT_EQ(Conta(), 0);
    // a currency with no rate cannot be converted either
    ArgScriviScadenze b = Fattura();
    b.psMoneta = QStringLiteral("USD");
    b.pdCambio = 0;
    EXPECT_THROW(Scrivi(b), ErroreVb);
    EXPECT_EQ(Conta(), 0);
}

// A table name cannot be bound as an SQL parameter, so it is checked as a whole: another existing
// table is refused, and so is text that merely begins with the right name. Letter case doesn't
// matter, and two refusals leave the argument usable for a third, valid call.
TEST_P(Scrittura, TabellaNonDelleScadenzeRifiutata)
{
    ArgScriviScadenze a = Fattura();
    a.psTabella = QStringLiteral("MovPnTes");
    EXPECT_THROW(Scrivi(a), ErroreVb);
    a.psTabella = QStringLiteral("Scadenze; DROP TABLE Scadenze");
    EXPECT_THROW(Scrivi(a), ErroreVb);
    a.psTabella = QStringLiteral("scadenze");
    Scrivi(a);
    EXPECT_EQ(Conta(), 3);
}

TEST_P(Scrittura, NumeroPresoIntantoDaUnAltraPostazione)
{
    // Another workstation posts in the same year: its row takes NumProg 1 while this posting
    // is about to write the same number. On the server this posting reads 1, waits on the
    // other's row and, once that is committed, retries with the next number; on a file the
    // single writer makes it read the number after the other's.
    std::promise<void> inserita;
    // Two signals fix the order: inserita says the other row is in place but not committed,
    // avviata says this posting is about to start. Without them either side could finish first and
    // the numbers would never collide.
    std::promise<void> avviata;
    std::shared_future<void> avvio = avviata.get_future().share();
    // Written by the thread and read by the test only after join(), which is what makes plain
    // variables enough here.
    bool attesaVista = false;
    QString errore;
    std::thread altra([&] {
        try {
            // The thread opens its own connection, because a Qt SQL connection may be used only in
            // the thread that created it.
            DbConn c;
            const QString k = c.ApriDb(nomeDb());
            c.IniziaTrans(k);
            c.EseguiSql(
                k, QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, Manuale) VALUES (2026, 1, 'S')"));
            inserita.set_value();
            avvio.wait();
            if (suServer()) {
                DbConn osservatore;
                const QString ko = osservatore.ApriDb(nomeDb());
                // Polls until some session of this database is waiting on a lock, at most 6000
                // times with 10 ms pauses, about a minute. Committing earlier could let the
                // posting read number 2 straight away, and the retry would go untested.
                for (int i = 0; i < 6000 && !attesaVista; ++i) {
                    QSqlQuery q = osservatore.Interroga(ko,
                        QStringLiteral(
                            "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                            "AND wait_event_type = 'Lock'"));
                    attesaVista = q.next() && q.value(0).toInt() > 0;
                    if (!attesaVista)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                osservatore.ChiudiTutto();
            }
            // Releases the waiting posting, which now finds number 1 taken for good.
            c.ConfermaTrans(k);
            c.ChiudiTutto();
        } catch (const ErroreVb &e) {
            // An exception leaving a thread's function would end the whole program, so the text is
            // kept and checked after the join.
            errore = e.descrizione;
        }
    });
    inserita.get_future().wait();
    // Must precede Scrivi: the posting can block until the other transaction commits, and that
    // transaction waits for this signal.
    avviata.set_value();
    ArgScriviScadenze a = Fattura();
    EXPECT_NO_THROW(Scrivi(a));
    altra.join();
    ASSERT_TRUE(errore.isEmpty()) << errore.toStdString();
    if (suServer()) {
        EXPECT_TRUE(attesaVista) << "la registrazione non ha mai atteso la riga dell'altra postazione";
    }
    EXPECT_EQ(a.piNumErr, 0);
    const auto r = Righe(conn, chiave);
    // One row of the other workstation plus three of this posting: numbers 2, 3 and 4 for
    // instalments 1, 2 and 3.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].manuale, QStringLiteral("S"));
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(r[i].numProg, static_cast<int32_t>(i + 1));
        EXPECT_EQ(r[i].rata, static_cast<int16_t>(i));
        EXPECT_EQ(r[i].numReg.toInt(), 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, Scrittura, PN_MOTORI_DB);

// --- sign rules ----------------------------------------------------------------------------------

struct CasoSegno
{
    const char *nome;
    const char *impostazione; // "NotaCredInvSegno"; nullptr: never set (default "N")
    const char *tipo; // "3" customer, "2" supplier
    const char *segno; // "+" debit, "-" credit
    const char *entrataUscita;
    // True when the amount is expected below zero; the direction then stays that of the invoice.
    bool negato;
    const char *ragRB;
};

// With "N", or nothing set, the sign decides the direction ("+" is E, "-" is U) and amounts stay
// positive. With other values the account type decides (customer E, supplier U) and a credit note
// is negative: customer with "-" gives E and -40,67. Only "T" also turns ragRB to "S". The setting
// is read without regard to case.
const CasoSegno CasiSegno[] = {
    { "PredefinitoFatturaCliente", nullptr, "3", "+", "E", false, "N" },
    { "PredefinitoNotaCliente", nullptr, "3", "-", "U", false, "N" },
    { "PredefinitoFatturaFornitore", nullptr, "2", "-", "U", false, "N" },
    { "PredefinitoNotaFornitore", nullptr, "2", "+", "E", false, "N" },
    { "NFatturaCliente", "n", "3", "+", "E", false, "N" },
    { "NNotaFornitore", "N", "2", "+", "E", false, "N" },
    { "TFatturaCliente", "T", "3", "+", "E", false, "S" },
    { "TNotaCliente", "t", "3", "-", "E", true, "S" },
    { "TFatturaFornitore", "T", "2", "-", "U", false, "S" },
    { "TNotaFornitore", "T", "2", "+", "U", true, "S" },
    { "AltroNotaCliente", "X", "3", "-", "E", true, "N" },
    { "AltroFatturaFornitore", "X", "2", "-", "U", false, "N" },
};

// The parameter is a pair, engine and case, so the fixture opens the database itself from the
// first element instead of building on DbProva.
class Segni : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoSegno>>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        ctx.ggMenuClient = &host;
        Riferimenti([this](const QString &sql) { esegui(sql); });
    }
    // GoogleTest calls this even when SetUp has skipped, so Chiudi also runs where Apri returned
    // false.
    void TearDown() override { Chiudi(); }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
};

TEST_P(Segni, DirezioneDelDenaro)
{
    const CasoSegno &c = std::get<1>(GetParam());
    // A null pointer leaves the setting absent, which tests the default itself rather than an
    // explicit "N".
    if (c.impostazione)
        host.ImpostaPersonal(QStringLiteral("Scadenze"), QStringLiteral("NotaCredInvSegno"),
            QString::fromLatin1(c.impostazione));
    ArgScriviScadenze a = Fattura();
    a.pvTipo = QString::fromLatin1(c.tipo);
    // The account has to match the type, since the calculation looks up the customer or supplier
    // by these three codes.
    if (a.pvTipo == u"2") {
        a.psGruppoScad = QStringLiteral("02");
        a.psMastroScad = QStringLiteral("01");
        a.psContoScad = QStringLiteral("201");
    }
    a.psSegno = QString::fromLatin1(c.segno);
    {
        AvvisiDopoUnita avvisi(messaggi);
        InUnitaDiLavoro(conn, chiave, [&] { ScriviScadenze(ctx, avvisi, a); });
    }
    const auto r = Righe(conn, chiave);
    ASSERT_EQ(r.size(), 3u);
    for (const RigaScadenza &s : r) {
        EXPECT_EQ(s.entrataUscita, QString::fromLatin1(c.entrataUscita));
        EXPECT_EQ(s.ragRB, QString::fromLatin1(c.ragRB));
        EXPECT_EQ(s.importo.segno(), c.negato ? -1 : 1);
        // the equivalents follow the amount's sign
        EXPECT_EQ(s.euro, s.importo);
        EXPECT_EQ(s.lire.segno(), s.importo.segno());
        // The invoice total keeps its sign even on rows where the instalment is negated.
        EXPECT_EQ(s.fatt, Eur("122"));
    }
    EXPECT_EQ(r[0].importo.assoluto(), Eur("40,67"));
}

// GoogleTest wants unique names made of letters, digits and underscores. The engine prefix keeps
// the two runs of one case apart, as in Sqlite_TNotaCliente and Postgres_TNotaCliente.
std::string NomeSegno(const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoSegno>> &info)
{
    return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
        + std::get<1>(info.param).nome;
}

// Two engines by twelve cases, 24 tests; a line added to CasiSegno is run on both without further
// changes.
INSTANTIATE_TEST_SUITE_P(Scadenze, Segni,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiSegno)),
    NomeSegno);

} // namespace
