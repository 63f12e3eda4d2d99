/*
 * Takes the cash-basis payment lines of a date range and records each on the document it pays, or
 * takes it out again when the run has the other sign. One SQL text serves both the row count and
 * the paged reading, and its sort keeps the lines of a registration next to each other, so the
 * main loop sees a new registration by a change of year or number and gives it its own
 * transaction. The document record opened while a line is worked stays in the shared `g` and `rec`
 * until the loop closes it. The reference date of the order checks has to be read before the first
 * registration is marked, because the marks change what that query finds.
 */
#include "ivacassa/PassoPagamenti.h"

#include "aggiva/AggIvaProg.h"
#include "contesto/Contesto.h"
#include "ivacassa/CercaDocCassa.h"
#include "ivacassa/IncassiCassa.h"
#include "ivacassa/RipartizioneIva.h"
#include "ivacassa/SaldoCassa.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/LetturaPerPagine.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace pn {

namespace {

// Selected column, sort key and paging key use this same expression; changed in one place only,
// the pages would no longer follow the order of the rows.
const QString kDataPag = QStringLiteral("COALESCE(MovPnTes.DataIncasso, MovPnTes.DataReg)");

// One cash-basis line of the selection.
struct RigaPagamento
{
    int16_t anno = 0;
    int32_t numReg = 0, rigReg = 0;
    QDate dataReg, dataPag;
    ChiaveDocCassa doc;
    QString dareAvere;
    Valuta importo;
    QDate procDa, procA;
    QString regInsoluto;
};

// The indexes follow the column order of `SelezionePagamentiCassa`, so a column added there
// anywhere but at the end shifts the reads here.
RigaPagamento LeggiPagamento(const LetturaPerPagine &l)
{
    const Utilita &u = ggUtil();
    RigaPagamento r;
    r.anno = u.CIntero(l.value(0));
    r.numReg = u.CLungo(l.value(1));
    r.rigReg = u.CLungo(l.value(2));
    r.dataReg = u.CData(l.value(3), true);
    r.dataPag = u.CData(l.value(4), true);
    r.doc.preDoc = l.value(5).toString();
    r.doc.numDoc = l.value(6).toString();
    r.doc.dataDoc = u.CData(l.value(7), true);
    r.doc.gruppo = l.value(8).toString();
    r.doc.mastro = l.value(9).toString();
    r.doc.conto = l.value(10).toString();
    r.dareAvere = l.value(11).toString();
    // A Null amount counts as zero, and the procedure dates below stay invalid dates when their
    // columns are Null.
    r.importo = l.isNull(12) ? Valuta() : u.CValuta(l.value(12));
    r.procDa = l.isNull(13) ? QDate() : u.CData(l.value(13), true);
    r.procA = l.isNull(14) ? QDate() : u.CData(l.value(14), true);
    r.regInsoluto = l.value(15).toString();
    return r;
}

// The lines a page at a time along the run's order, each registration whole on one page: the
// run marks a registration at its first line, which takes it out of the selection, and no
// statement stays open across its units of work.
LetturaPerPagine Pagamenti(const ContestoIvaCassa &run, const ArgomentiIvaCassa &arg)
{
    const Contesto &ctx = run.ctx;
    const bool discendente = arg.psSegno != QLatin1String("+");
    // The number after each type is the column's position in the SELECT: 4 is DataPag, 1 NumReg, 0
    // Anno, 2 RigReg. Columns and direction must match the ORDER BY of the selection. The first
    // three come from the registration's header and are equal on its lines; only RigReg tells the
    // lines apart.
    std::vector<ColonnaOrdine> ordine { { kDataPag, TipoCampo::Data, 4, true, discendente },
        { QStringLiteral("MovPnTes.NumReg"), TipoCampo::Intero32, 1, true, discendente },
        { QStringLiteral("MovPnTes.Anno"), TipoCampo::Intero16, 0, true, discendente },
        { QStringLiteral("MovPnDett.RigReg"), TipoCampo::Intero32, 2, true, discendente } };
    // The reader outlives this call and asks for its text later, so the lambda keeps its own copy
    // of `arg`.
    return LetturaPerPagine(
        ctx.Db(), ctx.gsConnessione, std::move(ordine),
        [arg](const QString &condizione, const QVariantList &valoriCondizione, QVariantList &valori) {
            // Dates and numbers of the selection are literals in the text, which leaves the paging
            // condition's values as the only ones to bind.
            valori << valoriCondizione;
            return SelezionePagamentiCassa(arg, condizione);
        },
        run.righePerPagina, 3);
}

// An empty document date leaves only its blanks: "FT 12", two spaces, then "nella registrazione
// 2024 57".
QString Riferimento(const RigaPagamento &r)
{
    return r.doc.preDoc + u' ' + r.doc.numDoc + u' '
        + (r.doc.dataDoc == DataVuota ? QString() : DataTesto(r.doc.dataDoc))
        + QStringLiteral(" nella registrazione ") + QString::number(r.anno) + u' '
        + QString::number(r.numReg);
}

// What one line does on its document, inside its registration's transaction: False after
// appending its line (or the called routine's).
bool ElaboraRiga(ContestoIvaCassa &run, const RigaPagamento &r, const QDate &ultData, QString &psMsgErr,
    GestRecDat &g, QString &rec)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    const bool aggiorna = run.Aggiornamento();
    int16_t notaVar = 1;
    const int32_t identif = CercaDocCassa(run, g, rec, r.doc, notaVar, false, aggiorna);
    if (identif == -1) {
        psMsgErr += ACapo + testipagamenti::SenzaDocumento + Riferimento(r) + testipagamenti::NonAggiornata;
        return false;
    }
    const QString t = run.msTabCassaTes + u'.';
    // Columns are named with the run's own document table, so the same reads work on whichever
    // table the run was set up with.
    const auto doc = [&](const char *c) { return g.LeggiCampo(rec, t + QString::fromLatin1(c)); };

    const bool conNote = !u.CValuta(doc("ImpNotaVar")).zero();
    // The order check is made for an update on a document with a credit note, and for either sign
    // when the registration is dated on or before `ultData`. With `ultData` at 31 March, a
    // registration of 31 March is checked and one of 1 April is not, unless a credit note asks for
    // it. In a recompute the check still runs but its refusal is ignored.
    if ((conNote && aggiorna) || r.dataReg <= ultData) {
        QString reg, motivo;
        if (ContrSeqOperaz(run, g, rec, r.dataReg, r.numReg, reg, motivo, run.msSegno, true)
            && !run.mbRicalcolo) {
            psMsgErr += ACapo + testipagamenti::FuoriOrdine + Riferimento(r)
                + QStringLiteral(" perchè esiste una operazione (registrazione: ") + reg
                + QStringLiteral(") ") + motivo;
            return false;
        }
    }

    const QDate dataSaldo = u.CData(doc("DataSaldo"), true);
    const QString tipoReg = doc("TipoReg").toString();
    QDate scadenza;
    // The procedure check is made even when the next test overrides its result, because `scadenza`
    // goes on to `InsIncassoCassa`. A payment on the very day of DataSaldo still counts as in
    // time: with DataSaldo 31 December, one of 31 December gets 2, and one of 1 January keeps the
    // outcome found here. Any outcome but 2 leaves the document untouched and the registration
    // marked.
    int16_t esito = ContrProcConc(ctx, r.procDa, r.procA, dataSaldo, r.dataPag, tipoReg, scadenza);
    if (dataSaldo >= r.dataPag)
        esito = 2;
    // Paid after the deadline and outside any procedure: the VAT fell due at the deadline.
    if (esito != 2)
        return true;

    QDate dataPeriodo;
    // The year and `dataPeriodo` are decided together and must be used together: the year picks
    // the settlement kind, the date gives the month.
    const int16_t annoPer = AnnoLiquidazionePagamento(
        r.dataPag, u.CIntero(doc("AnnoIva")), u.CIntero(doc("PeriodoIva")), r.doc.dataDoc, dataPeriodo);
    const int16_t periodo = CalcPeriodoLiq(ctx, run.msg, run, g, rec, annoPer, dataPeriodo);
    run.NotaAttivita(AttivitaDocCassa(ctx, run, g, rec, annoPer));
    if (aggiorna) {
        // Nothing has been written for the document since it was read: what was read with it holds.
        return InsIncassoCassa(run, psMsgErr, g, rec, r.importo, r.dareAvere, r.anno, r.numReg, r.rigReg,
            annoPer, periodo, r.doc.gruppo, r.doc.mastro, r.doc.conto, r.dataPag, scadenza, notaVar,
            r.regInsoluto, LettoConIlDocumento(run, g, rec));
    }
    return CancIncassoCassa(run, psMsgErr, g, rec, r.anno, r.numReg, r.rigReg, annoPer, periodo, r.doc.gruppo,
        r.doc.mastro, r.doc.conto, r.procDa, r.procA);
}

} // namespace

// The words carry their article because both passes put them straight after "Errore durante ".
QString OperazioneIvaCassa(const ContestoIvaCassa &run)
{
    if (run.miSimulaz != 0)
        return run.Aggiornamento() ? QStringLiteral("la simulazione dell'aggiornamento")
                                   : QStringLiteral("la simulazione del disaggiornamento");
    return run.Aggiornamento() ? QStringLiteral("l'aggiornamento") : QStringLiteral("il disaggiornamento");
}

QDate UltDataPagamenti(const Contesto &ctx)
{
    // The latest date, whatever order the rows come in.
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral(
            "SELECT MAX(MovPnTes.DataReg) FROM (MovPnTes INNER JOIN MovPnDett ON MovPnTes.NumReg = "
            "MovPnDett.NumReg AND MovPnTes.Anno = MovPnDett.Anno) INNER JOIN Causali ON "
            "MovPnTes.Causale = Causali.Causale WHERE COALESCE(MovPnTes.StatoIva, '') <> '' AND "
            "MovPnDett.IvaPerCassa = 'S' AND Causali.TipoCausale = 'G'"),
        {}, false);
    // MAX over no rows still returns one row holding Null, so the Null test is the one that finds
    // the empty case. With the 1980 date, later registrations are checked for order only because
    // of a credit note.
    if (!l.next() || l.isNull(0))
        return QDate(1980, 1, 1);
    return ggUtil().CData(l.value(0), true);
}

QString SelezionePagamentiCassa(const ArgomentiIvaCassa &arg, const QString &condizione)
{
    const Utilita &u = ggUtil();
    const QDate dataDa = DataArgomento(arg.psDataDa);
    const bool aggiorna = arg.psSegno == QLatin1String("+");
    QString s = QStringLiteral(
        "SELECT MovPnDett.Anno, MovPnDett.NumReg, MovPnDett.RigReg, MovPnTes.DataReg, %1 AS DataPag"
        ", MovPnDett.PreDoc, MovPnDett.NumDoc, MovPnDett.DataDoc"
        ", MovPnDett.GruppoPartita, MovPnDett.MastroPartita, MovPnDett.ContoPartita"
        ", MovPnDett.DareAvere, MovPnDett.Importo"
        ", PianoConti.DataProcConcDa, PianoConti.DataProcConcA, Causali.RegInsoluto"
        " FROM ((MovPnTes INNER JOIN Causali ON MovPnTes.Causale = Causali.Causale)"
        " INNER JOIN MovPnDett ON MovPnTes.Anno = MovPnDett.Anno AND MovPnTes.NumReg = MovPnDett.NumReg)"
        " INNER JOIN PianoConti ON PianoConti.Gruppo = MovPnDett.GruppoPartita"
        " AND PianoConti.Mastro = MovPnDett.MastroPartita AND PianoConti.Conto = MovPnDett.ContoPartita")
                    .arg(kDataPag);
    // Both ends of the range are included, and they test the registration date, not the payment
    // date the rows are sorted by.
    s += QStringLiteral(" WHERE MovPnTes.DataReg >= %1 AND MovPnTes.DataReg <= %2")
             .arg(LitSql(dataDa, tiposql::Data), LitSql(DataArgomento(arg.psDataA), tiposql::Data));
    // A causal that writes no VAT register has no register type, Null or empty.
    s += QStringLiteral(" AND MovPnDett.IvaPerCassa = 'S' AND COALESCE(Causali.TipoReg, '') = ''");
    // A recompute leaves the state out of the filter, so registrations already marked come back as
    // well.
    if (arg.piRicalcolo == 0) {
        if (aggiorna)
            s += QStringLiteral(" AND ") + TestoUgualeOVuoto(QStringLiteral("MovPnTes.StatoIva"), {});
        else
            s += QStringLiteral(" AND MovPnTes.StatoIva = ") + LitSql(QStringLiteral("A"), tiposql::Testo);
    }
    const bool daNumero = !u.Vuoto(arg.psNumRegDa);
    const bool aNumero = !u.Vuoto(arg.psNumRegA);
    if (daNumero)
        s += QStringLiteral(" AND MovPnTes.NumReg >= ")
            + LitSql(u.CLungo(arg.psNumRegDa.trimmed()), tiposql::Lungo);
    if (aNumero)
        s += QStringLiteral(" AND MovPnTes.NumReg <= ")
            + LitSql(u.CLungo(arg.psNumRegA.trimmed()), tiposql::Lungo);
    // A number names a registration only together with its year.
    if (daNumero || aNumero)
        s += QStringLiteral(" AND MovPnTes.Anno = ")
            + LitSql(int16_t(arg.piAnnoReg != 0 ? arg.piAnnoReg : dataDa.year()), tiposql::Intero);
    // The condition is joined as it stands, so one that contains an OR must bring its own
    // brackets.
    if (!condizione.isEmpty())
        s += QStringLiteral(" AND ") + condizione;
    // The direction is repeated on each sort column, since in SQL a DESC holds for its own column
    // only.
    const QString verso = aggiorna ? QString() : QStringLiteral(" DESC");
    s += QStringLiteral(" ORDER BY %1%2, MovPnTes.NumReg%2, MovPnTes.Anno%2, MovPnDett.RigReg%2")
             .arg(kDataPag, verso);
    return s;
}

// For VAT month March 2024, a payment of 20 March gives 1 March 2024 even if the document is dated
// the 28th, because the month test comes first. One of 15 April gives 15 April. For a document of
// 5 January 2024 paid on 30 December 2023, the date is 5 January and the year 2024.
int16_t AnnoLiquidazionePagamento(const QDate &ptDataPag, int16_t piAnnoIva, int16_t piPeriodoIva,
    const QDate &ptDataDoc, QDate &ptDataPeriodo)
{
    if (ptDataPag.year() == piAnnoIva && ptDataPag.month() == piPeriodoIva) {
        ptDataPeriodo = QDate(piAnnoIva, piPeriodoIva, 1);
        return piAnnoIva;
    }
    ptDataPeriodo = ptDataPag >= ptDataDoc ? ptDataPag : ptDataDoc;
    return static_cast<int16_t>(ptDataPeriodo.year());
}

void AggIvaCassaPagamenti(ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr,
    QString &psMsgErr, AvanzamentoElab *avanzamento)
{
    const Utilita &u = ggUtil();
    const Contesto &ctx = run.ctx;
    DbConn &db = ctx.Db();
    const QString &k = ctx.gsConnessione;
    AvanzamentoElab silenzioso;
    AvanzamentoElab &av = avanzamento ? *avanzamento : silenzioso;
    const bool aggiorna = run.Aggiornamento();

    // The VAT state a registration takes: none for a simulated de-update.
    std::optional<QString> statoIva;
    // An unset value and an empty one differ: unset writes nothing, while the empty string of a
    // real de-update is written and clears the mark.
    if (run.miSimulaz == 0)
        statoIva = aggiorna ? QStringLiteral("A") : QString();
    else if (aggiorna)
        statoIva = QStringLiteral("T");

    GestRecDat g;
    QString rec;
    std::optional<Transazione> t;
    av.Clessidra(true);
    av.Prepara();
    try {
        // Read once before the loop, so the marks written by this run do not move the date its own
        // lines are checked against.
        const QDate ultData = UltDataPagamenti(ctx);
        const int32_t totale = ContaRigheSelezione(ctx, SelezionePagamentiCassa(arg));
        if (totale > 0)
            av.Avvia(totale, QStringLiteral(" ") + psDescr);
        LetturaPerPagine righe = Pagamenti(run, arg);
        // No registration has these values, so the first row opens one; `t` is still empty then
        // and nothing is confirmed.
        int16_t anno = -1;
        int32_t numReg = -1;
        bool buona = true;
        for (int32_t contatore = 1; righe.next(); ++contatore) {
            const RigaPagamento r = LeggiPagamento(righe);
            // The count was taken before the reading began, so the progress is held at the total
            // should more rows turn up.
            av.Avanza(std::min(contatore, totale));
            if (r.anno != anno || r.numReg != numReg) {
                // The database commit comes before `ConfermaUnita`: if it throws, the handler can
                // still undo the run's own state for this registration.
                if (buona && t) {
                    t->conferma();
                    run.ConfermaUnita();
                }
                t.reset();
                buona = true;
                anno = r.anno;
                numReg = r.numReg;
                ++run.registrazioniElaborate;
                t.emplace(db, k);
                if (statoIva)
                    ScriviStatoIva(ctx, anno, numReg, *statoIva);
            }
            if (!buona)
                continue;
            const bool ok = ElaboraRiga(run, r, ultData, psMsgErr, g, rec);
            // The record is closed on success and on failure alike, before the transaction ends
            // and before the next line opens another.
            g.ChiudiRecDat(rec);
            if (!ok) {
                // The registration goes back whole, its mark with it.
                t.reset();
                run.AnnullaUnita();
                buona = false;
            }
        }
        // The last registration has no following row to confirm it, so it is confirmed here.
        if (buona && t) {
            t->conferma();
            run.ConfermaUnita();
        }
        t.reset();
    } catch (const ErroreVb &e) {
        // The error may have come with a document open and a transaction pending, so the record is
        // closed first, then the transaction is dropped unconfirmed and the run's state for it
        // undone. Registrations confirmed earlier stay.
        g.ChiudiRecDat(rec);
        t.reset();
        run.AnnullaUnita();
        psMsgErr += ACapo + QStringLiteral("Errore durante ") + OperazioneIvaCassa(run)
            + QStringLiteral(" dei pagamenti  (") + QString::number(u.NumeroErrore(e.numero))
            + QStringLiteral(") - ") + e.descrizione + QStringLiteral(" 0");
    }
    av.Chiudi();
    av.Clessidra(false);
}

} // namespace pn
