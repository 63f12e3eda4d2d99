/*
 * Settles again the open documents whose deadline falls in the run's range, or undoes that charge
 * when the run has the other sign. The effective deadline is worked out inside the SQL, so the row
 * count and the paged reading choose documents by the same rule. Each document found is opened
 * again by its number in a transaction of its own, then confirmed or dropped before the next one
 * is read. The de-update must leave the header fields in the state the update's selection looks
 * for, or the document would not be picked up again.
 */
#include "ivacassa/PassoScaduti.h"

#include "aggiva/AggIvaProg.h"
#include "contesto/Contesto.h"
#include "ivacassa/CercaDocCassa.h"
#include "ivacassa/PassoPagamenti.h"
#include "ivacassa/SaldoCassa.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/LetturaPerPagine.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace pn {

using datecassa::DataParametro;
using datecassa::SenzaData;

namespace {

// "no date" for a date column: Null or the empty date.
QString SenzaDataSql(const QString &colonna)
{
    // The outer brackets matter: callers put this after NOT and next to AND and OR, where a bare
    // OR would group differently.
    return QStringLiteral("(%1 IS NULL OR %1 <= %2)").arg(colonna, LitSql(DataVuota, tiposql::Data));
}

// The effective deadline of the counterpart's procedure, as ContrProcConc has it.
QString ScadenzaControparte(const QString &dataSaldo)
{
    const QString da = QStringLiteral("PianoConti.DataProcConcDa");
    const QString a = QStringLiteral("PianoConti.DataProcConcA");
    // The first branch keeps DataSaldo when there is no procedure, or when it falls before the
    // start or after the end; what remains lies inside the procedure. With DataSaldo 10 May 2024
    // and a start of 1 March, an end of 30 September gives 30 September, no end gives `SenzaFine`,
    // and an end of 30 April leaves 10 May.
    return QStringLiteral(
        "CASE WHEN %1 OR %2 < %3 OR (NOT %4 AND %2 > %5) THEN %2 WHEN %4 THEN %6 ELSE %5 END")
        .arg(
            SenzaDataSql(da), dataSaldo, da, SenzaDataSql(a), a, LitSql(datecassa::SenzaFine, tiposql::Data));
}

// The same with the company's own procedure, whose dates are known here.
QString ScadenzaDitta(const Contesto &ctx, const QString &dataSaldo)
{
    const QDate da = DataParametro(ctx, "CoGe.DataProcConcDa");
    const QDate a = DataParametro(ctx, "CoGe.DataProcConcA");
    // Without a start date there is no procedure to wait for, and the plain column is returned
    // instead of a CASE.
    if (SenzaData(da))
        return dataSaldo;
    QString fuori = QStringLiteral("%1 < %2").arg(dataSaldo, LitSql(da, tiposql::Data));
    // The upper limit is added only when an end exists; an open procedure covers whatever follows
    // its start.
    if (!SenzaData(a))
        fuori += QStringLiteral(" OR %1 > %2").arg(dataSaldo, LitSql(a, tiposql::Data));
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
        .arg(fuori, dataSaldo, LitSql(SenzaData(a) ? datecassa::SenzaFine : a, tiposql::Data));
}

// One document of the selection.
struct DocScaduto
{
    int32_t identif = 0;
    QString tipoReg;
    QDate procDa, procA;
};

DocScaduto LeggiScaduto(const LetturaPerPagine &l)
{
    const Utilita &u = ggUtil();
    // Values are given in the order of the struct's fields, which is also the column order of
    // `SelezioneScadutiCassa`; the three must change together.
    return { u.CLungo(l.value(0)), l.value(1).toString(), l.isNull(2) ? QDate() : u.CData(l.value(2), true),
        l.isNull(3) ? QDate() : u.CData(l.value(3), true) };
}

// The documents a page at a time by number: each document's unit of work changes what the
// selection finds, and no statement stays open across it.
LetturaPerPagine Scaduti(const ContestoIvaCassa &run, const ArgomentiIvaCassa &arg)
{
    // The lambda keeps `run` by reference, so the run must outlive the reader, while `arg` is
    // copied.
    return LetturaPerPagine(
        run.ctx.Db(), run.ctx.gsConnessione,
        { { run.msTabCassaTes + QStringLiteral(".Identif"), TipoCampo::Intero32, 0 } },
        [&run, arg](const QString &condizione, const QVariantList &valoriCondizione, QVariantList &valori) {
            valori << valoriCondizione;
            return SelezioneScadutiCassa(run, arg, condizione);
        },
        run.righePerPagina);
}

// What the pass does to one document, inside its transaction.
bool ElaboraDocumento(
    ContestoIvaCassa &run, const DocScaduto &d, QString &psMsgErr, GestRecDat &g, QString &rec)
{
    const Contesto &ctx = run.ctx;
    rec = ApriDocCassa(run, g, d.identif);
    // Returning true lets the caller confirm an empty unit, so a vanished document is not reported
    // as an error.
    if (g.RecDatVuoto(rec))
        return true; // gone since the selection was read
    run.NotaAttivita(AttivitaDocCassa(ctx, run, g, rec,
        ggUtil().CIntero(g.LeggiCampo(rec, run.msTabCassaTes + QStringLiteral(".AnnoIva")))));
    if (run.Aggiornamento())
        return AggSaldoDocCassa(run, psMsgErr, g, rec, d.procDa, d.procA, d.tipoReg);
    const QString preProt = g.LeggiCampo(rec, run.msTabCassaTes + QStringLiteral(".PreProt")).toString();
    // The charge is taken back before the header is reset; if that fails, the header is not
    // touched and the caller drops the transaction.
    if (!StornaPassatoAnno(
            run, psMsgErr, d.identif, 0, 0, 0, true, false, d.tipoReg, preProt, g, rec, -100, -100))
        return false;
    // These fields move the document from one selection to the other: a Null DataAggioFine fails
    // the date range of the de-update, and Saldato "N" makes it a candidate for an update again.
    g.ModificaRec(rec);
    g.ScriviCampo(rec, QStringLiteral("AnnoMovIva"), 0);
    g.ScriviCampo(rec, QStringLiteral("NumRegMovIva"), 0);
    g.ScriviCampo(rec, QStringLiteral("ImportoFineAnno"), QVariant::fromValue(Valuta()));
    g.ScriviCampo(rec, QStringLiteral("DataAggioFine"), QVariant());
    g.ScriviCampo(rec, QStringLiteral("Saldato"), QStringLiteral("N"));
    g.AggiornaRec(rec);
    return true;
}

} // namespace

QString SelezioneScadutiCassa(
    const ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &condizione)
{
    const Contesto &ctx = run.ctx;
    const QString &t = run.msTabCassaTes;
    const QString da = LitSql(DataArgomento(arg.psDataDa), tiposql::Data);
    const QString a = LitSql(DataArgomento(arg.psDataA), tiposql::Data);
    QString s = QStringLiteral(
        "SELECT %1.Identif, %1.TipoReg, PianoConti.DataProcConcDa, PianoConti.DataProcConcA FROM %1 INNER "
        "JOIN PianoConti ON %1.GruppoPartita = PianoConti.Gruppo AND %1.MastroPartita = PianoConti.Mastro "
        "AND "
        "%1.ContoPartita = PianoConti.Conto")
                    .arg(t);
    if (arg.psSegno == QLatin1String("+")) {
        const QString dataSaldo = t + QStringLiteral(".DataSaldo");
        // A purchase waits on the company's own procedure, as the settlement does.
        const QString scadenza = QStringLiteral("(CASE WHEN %1 = 'A' THEN %2 ELSE %3 END)")
                                     .arg(LetteraSql(t + QStringLiteral(".TipoReg")),
                                         ScadenzaDitta(ctx, dataSaldo), ScadenzaControparte(dataSaldo));
        // The bracket opened before the deadline test is closed only after the optional regime
        // test. Without it, the paging condition added later would bind to the second alternative
        // alone and documents already read would come back.
        s += QStringLiteral(" WHERE %1 = 'N' AND ((%2 >= %3 AND %2 <= %4)")
                 .arg(LetteraSql(t + QStringLiteral(".Saldato")), scadenza, da, a);
        // This test compares two constants, so it holds for the whole table or for none of it.
        // With a regime ended on 31 December 2024 and a range up to 31 January 2025, each open
        // document is taken whatever its deadline.
        const QDate fineRegime = FineRegimeCassa(ctx);
        if (fineRegime.isValid())
            s += QStringLiteral(" OR %1 <= %2").arg(LitSql(fineRegime, tiposql::Data), a);
        s += u')';
    } else {
        // Only a document charged at its deadline: one settled by its collections stays settled.
        s += QStringLiteral(" WHERE %5 = 'S' AND %1.DataAggioFine >= %2 AND %1.DataAggioFine <= %3 "
                            "AND EXISTS (SELECT 1 "
                            "FROM %4 F WHERE F.Identif = %1.Identif AND %6 = 'S')")
                 .arg(t, da, a, run.msTabCassaIncDet, LetteraSql(t + QStringLiteral(".Saldato")),
                     LetteraSql(QStringLiteral("F.PassatoAnno")));
    }
    if (!condizione.isEmpty())
        s += QStringLiteral(" AND ") + condizione;
    // The order must be that of the key `Scaduti` pages by.
    s += QStringLiteral(" ORDER BY ") + t + QStringLiteral(".Identif");
    return s;
}

void AggIvaCassaScaduti(ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr,
    QString &psMsgErr, AvanzamentoElab *avanzamento)
{
    const Utilita &u = ggUtil();
    const Contesto &ctx = run.ctx;
    AvanzamentoElab silenzioso;
    AvanzamentoElab &av = avanzamento ? *avanzamento : silenzioso;
    GestRecDat g;
    QString rec;
    std::optional<Transazione> t;
    av.Clessidra(true);
    av.Prepara();
    try {
        const int32_t totale = ContaRigheSelezione(ctx, SelezioneScadutiCassa(run, arg));
        if (totale > 0)
            av.Avvia(totale, QStringLiteral(" ") + psDescr);
        LetturaPerPagine docs = Scaduti(run, arg);
        for (int32_t contatore = 1; docs.next(); ++contatore) {
            const DocScaduto d = LeggiScaduto(docs);
            av.Avanza(std::min(contatore, totale));
            ++run.registrazioniElaborate;
            // One transaction for each document, so a failure costs that document alone.
            t.emplace(ctx.Db(), ctx.gsConnessione);
            const bool ok = ElaboraDocumento(run, d, psMsgErr, g, rec);
            g.ChiudiRecDat(rec);
            if (ok) {
                t->conferma();
                run.ConfermaUnita();
            } else {
                // There is no `conferma` on this path, so the reset below ends the transaction by
                // rolling it back.
                run.AnnullaUnita();
            }
            t.reset();
        }
    } catch (const ErroreVb &e) {
        // The record is closed before the transaction is dropped, and the documents confirmed
        // earlier stay as they are.
        g.ChiudiRecDat(rec);
        t.reset();
        run.AnnullaUnita();
        psMsgErr += ACapo + QStringLiteral("Errore durante ") + OperazioneIvaCassa(run)
            + QStringLiteral(" delle fatture 'passato anno'  (") + QString::number(u.NumeroErrore(e.numero))
            + QStringLiteral(") - ") + e.descrizione;
    }
    av.Chiudi();
    av.Clessidra(false);
}

} // namespace pn
