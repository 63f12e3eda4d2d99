// A cash-basis VAT run over a period: 5,000 cash-basis sales invoices (500 on the server; 2,000 on
// both for IvaCassaPeriodo/2000), each
// collected in two halves, brought in by the engine as a period update (invoice pass, payment pass,
// expiry pass; one unit of work per registration): per invoice its document, detail, progressive
// and customer totals and its state; per collection its row, its VAT share, the cash-basis
// progressive columns, a posted VAT transfer registration and its state. The floor does the same
// writes with prepared statements and bound values, from the registrations read beforehand, one
// unit of work per registration. Reports both medians and their ratio; between rounds everything
// the run wrote is taken away, untimed.

#include "Banco.h"
#include "DatiBanco.h"
#include "ivacassa/MotoreIvaCassa.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Valuta.h"

#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Fatture = 5000;
constexpr int FattureServer = 500;

// Runs the engine once over the whole of 2025, checks the outcome and clears what it wrote. Dates
// go in as day/month/year text.
double programma(Azienda &a)
{
    SinkBanco msg;
    ArgomentiIvaCassa arg;
    arg.psDataDa = QStringLiteral("01/01/2025");
    arg.psDataA = QStringLiteral("31/12/2025");
    arg.psDescr = QStringLiteral("Banco");
    QString err;
    const auto inizio = std::chrono::steady_clock::now();
    AggIvaCassa(a.ctx, msg, arg, err);
    const double s = SecondiDa(inizio);
    // The engine reports failure through this text, which is looked at after the clock has
    // stopped.
    if (!err.isEmpty())
        throw std::runtime_error("elaborazione non riuscita: " + err.toStdString());
    // A run that skipped work would look fast, so the count is checked: two collections per
    // invoice, each with the number of its transfer registration. With 5,000 invoices it must be
    // 10,000.
    QSqlQuery q = a.conn.Interroga(
        a.chiave, QStringLiteral("SELECT COUNT(*) FROM MovPnCassaIncassi WHERE NumRegMovIva > 0"));
    if (!q.next() || q.value(0).toInt() != 2 * FattureIvaCassa(a))
        throw std::runtime_error("incassi mancanti");
    // Ends the read before the clean-up starts to change the tables.
    q.finish();
    AzzeraIvaCassa(a);
    return s;
}

// The floor: the registrations read once, then per registration in a unit of work of its own the
// same rows written and the same progressives added to (an update, or an insert when it touched
// no row).
double pavimento(Azienda &a)
{
    const int n = FattureIvaCassa(a);
    // Amounts are bound as text and dates as QDate; on the server the casts give the markers an
    // explicit type.
    const QString imp = a.server ? QStringLiteral("CAST(? AS NUMERIC)") : QStringLiteral("?");
    const QString dt = a.server ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
    // Picks registrations whose StatoIva is still NULL. The loop below sets it to A, so it has to
    // be NULL again before the next round, or this read finds nothing. Row 1 of the detail
    // supplies the document total.
    QSqlQuery leggiFatture = Prepara(a,
        QStringLiteral(
            "SELECT T.NumReg, T.NumDoc, T.DataDoc, I.Imponibile, I.Imposta, D.Importo FROM (MovPnTes "
            "T INNER JOIN MovPnIva I ON I.Anno = T.Anno AND I.NumReg = T.NumReg) INNER JOIN MovPnDett D "
            "ON D.Anno = T.Anno AND D.NumReg = T.NumReg AND D.RigReg = 1 WHERE T.Causale = 'VC' AND "
            "T.IvaPerCassa = 'S' AND T.StatoIva IS NULL ORDER BY T.DataReg, T.NumReg"));
    // The collection carries its invoice's NumDoc on the detail row, and that is the link used
    // later to find the document.
    QSqlQuery leggiIncassi = Prepara(a,
        QStringLiteral(
            "SELECT D.NumReg, D.NumDoc, T.DataReg, D.Importo FROM MovPnTes T INNER JOIN MovPnDett D ON "
            "D.Anno = T.Anno AND D.NumReg = T.NumReg WHERE D.IvaPerCassa = 'S' AND T.StatoIva IS NULL "
            "ORDER BY T.DataReg, T.NumReg, D.RigReg"));
    // The date marker stands in two places, DataDoc and DataSaldo, so two dates are bound: the
    // document's and the one a year later.
    QSqlQuery doc = Prepara(a,
        QStringLiteral(
            "INSERT INTO MovPnCassaTes (Identif, PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, "
            "ContoPartita, AnnoReg, NumReg, DataSaldo, ImpTotale, Saldato, SegnoPrinc, TipoReg, AnnoIva, "
            "PeriodoIva, PreProt, NumProt) VALUES (?, '', ?, %1, '05', '01', '001', 2025, ?, %1, %2, "
            "'N', 'D', 'V', 2025, ?, '', ?)")
            .arg(dt, imp));
    QSqlQuery det = Prepara(a,
        QStringLiteral(
            "INSERT INTO MovPnCassaDet (Identif, Iva, AnnoReg, NumReg, RigIva, Imponibile, Imposta) "
            "VALUES (?, '22', 2025, ?, 1, %1, %1)")
            .arg(imp));
    // Shared by the two progressive updates below, so both address the same row. Its period marker
    // comes last in the statement, hence the period is the last value in their lists.
    const QString chiaveProg
        = QStringLiteral(" WHERE Anno = 2025 AND Iva = '22' AND TipoReg = 'V' AND Pref = '' "
                         "AND Periodo = ?");
    QSqlQuery progFattura = Prepara(a,
        QStringLiteral("UPDATE IvaProg SET ImponibIvaCassa = ImponibIvaCassa + %1, ImpostaIvaCassa = "
                       "ImpostaIvaCassa + %1")
                .arg(imp)
            + chiaveProg);
    QSqlQuery progIncasso = Prepara(a,
        QStringLiteral(
            "UPDATE IvaProg SET ImponibIvaCassaIncPag = ImponibIvaCassaIncPag + %1, "
            "ImpostaIvaCassaIncPag = ImpostaIvaCassaIncPag + %1, ImponibIvaCassaIncPagAnno = "
            "ImponibIvaCassaIncPagAnno + %1, ImpostaIvaCassaIncPagAnno = ImpostaIvaCassaIncPagAnno + %1")
                .arg(imp)
            + chiaveProg);
    // Inserts the key alone and leaves the amounts to the column defaults. These must not be NULL,
    // because the update that follows adds to them and NULL plus a number stays NULL.
    QSqlQuery nuovoProg = Prepara(a,
        QStringLiteral(
            "INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo) VALUES (2025, '22', 'V', '', ?)"));
    // The customer is fixed in the key, so all invoices add to one row per year. Taxable and tax
    // are each bound twice, for the plain and the CF columns.
    QSqlQuery cliente = Prepara(a,
        QStringLiteral(
            "UPDATE PdcProgIva SET Imponibile = Imponibile + %1, Imposta = Imposta + %1, CFImpon = "
            "CFImpon + %1, CFImposta = CFImposta + %1, NumFat = NumFat + 1 WHERE Anno = 2025 AND "
            "PartTipo = 'C' AND CoPartGruppo = '05' AND CoPartMastro = '01' AND CoPartConto = '001' "
            "AND CliCoint = 'N'")
            .arg(imp));
    QSqlQuery nuovoCliente = Prepara(a,
        QStringLiteral("INSERT INTO PdcProgIva (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                       "CliCoint) VALUES (2025, 'C', '05', '01', '001', 'N')"));
    QSqlQuery stato
        = Prepara(a, QStringLiteral("UPDATE MovPnTes SET StatoIva = 'A' WHERE Anno = 2025 AND NumReg = ?"));
    // The last value bound is the number of the transfer registration, which ties the collection
    // to it.
    QSqlQuery incasso = Prepara(a,
        QStringLiteral("INSERT INTO MovPnCassaIncassi (Identif, AnnoReg, NumReg, RigReg, Importo, DareAvere, "
                       "AnnoMovIva, NumRegMovIva, IncNotaVar) VALUES (?, 2025, ?, 1, %1, 'A', 2025, ?, 'N')")
            .arg(imp));
    QSqlQuery quota = Prepara(a,
        QStringLiteral(
            "INSERT INTO MovPnCassaIncDet (Identif, Iva, AnnoPer, Periodo, AnnoReg, NumReg, RigReg, "
            "Imponibile, Imposta, PassatoAnno) VALUES (?, '22', 2025, ?, 2025, ?, 1, %1, %1, 'N')")
            .arg(imp));
    QSqlQuery saldato
        = Prepara(a, QStringLiteral("UPDATE MovPnCassaTes SET Saldato = 'S' WHERE Identif = ?"));
    QSqlQuery giroTes = Prepara(a,
        QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, InValuta, DescrAgg, Cambio) VALUES "
            "(2025, ?, %1, 'GI', 'N', ?, 1)")
            .arg(dt));
    // Serves both rows of the transfer: the account's mastro and the debit or credit sign are
    // bound, the rest of the account is fixed.
    QSqlQuery giroRiga = Prepara(a,
        QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Cambio) VALUES (2025, ?, ?, "
            "?, '1', '25', ?, '001', ?, %1, %1, 1)")
            .arg(imp));
    // One statement for both sides: the caller binds zero for the column that must not change.
    QSqlQuery conto = Prepara(a,
        QStringLiteral(
            "UPDATE PdcProg SET ProgrDare = ProgrDare + %1, ProgrAvere = ProgrAvere + %1 WHERE Anno = "
            "2025 AND PartTipo = '1' AND CoPartGruppo = '25' AND CoPartMastro = ? AND CoPartConto = "
            "'001'")
            .arg(imp));
    QSqlQuery nuovoConto = Prepara(a,
        QStringLiteral("INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                       "SaldoIniziale, ProgrDare, ProgrAvere) VALUES (2025, '1', '25', ?, '001', 0, 0, 0)"));
    // Relies on EseguiPreparata returning the number of rows touched. Zero means the row is not
    // there yet: it is inserted with its key and the same update is run again, which then finds
    // it. The first use of a key thus costs three statements and later ones a single statement.
    const auto aggiungi
        = [&](QSqlQuery &agg, const QVariantList &valori, QSqlQuery &nuovo, const QVariantList &chiave) {
              if (EseguiPreparata(agg, valori) == 0) {
                  EseguiPreparata(nuovo, chiave);
                  EseguiPreparata(agg, valori);
              }
          };

    // The clock starts after the statements are prepared but before the two reads of the
    // registrations, so those reads count in the floor's time.
    const auto inizio = std::chrono::steady_clock::now();
    // What a collection needs to know of its invoice, kept in memory by document number so that no
    // query is needed in the second pass.
    struct Documento
    {
        int identif;
        QDate dataDoc;
    };
    QHash<QString, Documento> documenti;
    EseguiPreparata(leggiFatture, {});
    // The amounts stay as the text that was read, since they are bound again unchanged. Incasso
    // holds a Valuta instead, because its amount is split.
    struct Fattura
    {
        int numReg;
        QString numDoc;
        QDate dataDoc;
        QString imponibile, imposta, totale;
    };
    // All rows are fetched and the read is closed before any write, as the loop updates the very
    // column the query filters on.
    std::vector<Fattura> fatture;
    while (leggiFatture.next())
        fatture.push_back({ leggiFatture.value(0).toInt(), leggiFatture.value(1).toString(),
            leggiFatture.value(2).toDate(), leggiFatture.value(3).toString(),
            leggiFatture.value(4).toString(), leggiFatture.value(5).toString() });
    leggiFatture.finish();
    // Identifiers start at 1 in each round, which needs the document table to be empty of earlier
    // rounds' rows.
    int identif = 0;
    for (const Fattura &f : fatture) {
        a.conn.IniziaTrans(a.chiave);
        // Quarter from the month by integer division: March gives 2 / 3 + 1 = 1, April 3 / 3 + 1 =
        // 2 and December 11 / 3 + 1 = 4.
        const int periodo = (f.dataDoc.month() - 1) / 3 + 1;
        // The increment happens in this list and the new value is then used for the detail and for
        // the map, so this statement must come first.
        EseguiPreparata(doc,
            { ++identif, f.numDoc, f.dataDoc, f.numReg, f.dataDoc.addYears(1), f.totale, f.dataDoc.month(),
                f.numReg });
        EseguiPreparata(det, { identif, f.numReg, f.imponibile, f.imposta });
        aggiungi(progFattura, { f.imponibile, f.imposta, periodo }, nuovoProg, { periodo });
        // The insert for the customer has no markers, so its value list is empty.
        aggiungi(cliente, { f.imponibile, f.imposta, f.imponibile, f.imposta }, nuovoCliente, {});
        EseguiPreparata(stato, { f.numReg });
        a.conn.ConfermaTrans(a.chiave);
        documenti.insert(f.numDoc, { identif, f.dataDoc });
    }

    EseguiPreparata(leggiIncassi, {});
    struct Incasso
    {
        int numReg;
        QString numDoc;
        QDate data;
        Valuta importo;
    };
    std::vector<Incasso> incassi;
    while (leggiIncassi.next())
        incassi.push_back({ leggiIncassi.value(0).toInt(), leggiIncassi.value(1).toString(),
            leggiIncassi.value(2).toDate(), Valuta::daDouble(leggiIncassi.value(3).toDouble()) });
    leggiIncassi.finish();
    // Collections seen so far per document; a key not yet present starts at 0.
    QHash<int, int> pagati;
    // Each invoice comes with two collections, three registrations in all, so the transfers are
    // numbered after them: with 5,000 invoices the first is 15001. This assumes that the loaded
    // registrations use no number above 3 * n.
    int numGiro = 3 * n;
    for (const Incasso &p : incassi) {
        // value() returns a copy, and binding it to a const reference keeps it alive to the end of
        // the loop body.
        const Documento &d = documenti.value(p.numDoc);
        a.conn.IniziaTrans(a.chiave);
        const int periodo = (p.data.month() - 1) / 3 + 1;
        // Works because the details carry just the one code, 22. A collection of 100.00 gives
        // 81.97 taxable, and the tax is the difference, 18.03, so the two always add up to the
        // amount collected.
        const Valuta imponibile = (p.importo / 1.22).arrotonda(ModoArrotonda::Vicino, 2);
        const Valuta imposta = p.importo - imponibile;
        // Raised once per collection, before its first use: the transfer's header, its two rows
        // and the collection row must all carry the same number.
        ++numGiro;
        EseguiPreparata(quota, { d.identif, periodo, p.numReg, imponibile.testoSql(), imposta.testoSql() });
        aggiungi(progIncasso,
            { imponibile.testoSql(), imposta.testoSql(), imponibile.testoSql(), imposta.testoSql(), periodo },
            nuovoProg, { periodo });
        EseguiPreparata(giroTes,
            { numGiro, p.data,
                QStringLiteral("Rif.Doc./%1 del %2").arg(p.numDoc, d.dataDoc.toString(u"dd/MM/yyyy")) });
        // The tax is moved between two accounts: debit on mastro 05 here, credit on 01 in the next
        // row, for the same amount, so the registration balances.
        EseguiPreparata(giroRiga,
            { numGiro, 1, 1, QStringLiteral("05"), QStringLiteral("D"), imposta.testoSql(),
                imposta.testoSql() });
        EseguiPreparata(giroRiga,
            { numGiro, 2, 2, QStringLiteral("01"), QStringLiteral("A"), imposta.testoSql(),
                imposta.testoSql() });
        // The account progressives follow the two rows just written, the tax in the debit column
        // for 05 and in the credit column for 01.
        aggiungi(conto, { imposta.testoSql(), QStringLiteral("0"), QStringLiteral("05") }, nuovoConto,
            { QStringLiteral("05") });
        aggiungi(conto, { QStringLiteral("0"), imposta.testoSql(), QStringLiteral("01") }, nuovoConto,
            { QStringLiteral("01") });
        EseguiPreparata(incasso, { d.identif, p.numReg, p.importo.testoSql(), numGiro });
        // Each invoice is collected in two halves, so the second one settles the document. With
        // another number of instalments this test would have to change.
        if (++pagati[d.identif] == 2)
            EseguiPreparata(saldato, { d.identif });
        EseguiPreparata(stato, { p.numReg });
        a.conn.ConfermaTrans(a.chiave);
    }
    // Read before the clean-up, as in programma(), so neither side is charged for it.
    const double s = SecondiDa(inizio);
    AzzeraIvaCassa(a);
    return s;
}

// Common to both sizes. The count comes from the data itself through FattureIvaCassa, so the
// figure per invoice fits whichever fill was used.
void confronta(benchmark::State &state, Azienda &a)
{
    for (auto _ : state) {
        const Esito e = Confronta([&] { return programma(a); }, [&] { return pavimento(a); }, 3);
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1000.0 / FattureIvaCassa(a)); // milliseconds per invoice with its two collections
    }
    state.counters["fatture"] = FattureIvaCassa(a);
}

void BM_AggIvaCassaPeriodo(benchmark::State &state, const MotoreBanco &motore)
{
    // The size depends on the engine here, so results for SQLite and for the server come from
    // different amounts of data; IvaCassaPeriodo/2000 is the one to compare across engines.
    const int n = motore.server ? FattureServer : Fatture;
    confronta(state, AziendaDi(motore, "ivacassaperiodo", [n](Azienda &a) { RiempiIvaCassa(a, n); }));
}

// The same size on both engines.
void BM_IvaCassaPeriodo2000(benchmark::State &state, const MotoreBanco &motore)
{
    // The data set has a name of its own, distinct from the one above, because it is filled with a
    // different number of invoices.
    confronta(state, AziendaDi(motore, "ivacassaperiodo2000", [](Azienda &a) { RiempiIvaCassa(a, 2000); }));
}

// Evaluated at program start, which registers both benchmarks under the names that appear in the
// results.
const bool registrati = [] {
    Registra("AggIvaCassaPeriodo", BM_AggIvaCassaPeriodo);
    Registra("IvaCassaPeriodo/2000", BM_IvaCassaPeriodo2000);
    return true;
}();

} // namespace
