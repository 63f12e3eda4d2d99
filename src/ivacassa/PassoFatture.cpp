/*
 * Runs over the VAT rows of the selected cash-basis invoices and credit notes and moves each
 * registration into or out of the cash ledger. One function builds the SELECT, a paged reader
 * walks it in the run's direction, and the main routine detects where one registration ends and
 * the next begins. The first row of a registration opens its transaction and deals with its
 * document, each row then moves progressives and totals, and the closing steps handle the payments
 * held in the registration before the commit. The registration in hand, its transaction and the
 * run's own unit of work must be confirmed or undone together, otherwise the run would keep the
 * effects of a refused registration.
 */
#include "ivacassa/PassoFatture.h"

#include "ivacassa/PagamentiRegFattura.h"

#include "aggiva/AggIvaProg.h"
#include "aggiva/ProgressiviIvaClienti.h"
#include "contesto/Contesto.h"
#include "contesto/ParametriHost.h"
#include "ivacassa/CancDocCassa.h"
#include "ivacassa/ColonneIvaCassa.h"
#include "ivacassa/ContrDecontDocCassa.h"
#include "ivacassa/DettaglioCassa.h"
#include "ivacassa/DocumentiCassa.h"
#include "ivacassa/PagamentiRegFattura.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/LetturaPerPagine.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <optional>

namespace pn {

namespace {

// One limit is enough: "120" with an empty upper limit already counts as a choice by number, and
// the selection then also fixes the year.
bool PerNumero(const ArgomentiIvaCassa &arg)
{
    return !ggUtil().Vuoto(arg.psNumRegDa) || !ggUtil().Vuoto(arg.psNumRegA);
}

// One VAT row of the selection as the column steps read it.
RigaAggIva LeggiRigaFatture(const CampiRiga &g)
{
    // Fields are asked for by their table-qualified name where the table matters: RevCharge, for
    // one, is selected from both Causali and TabIva and fills two different members. The computed
    // columns and the year are told apart by the aliases the SELECT gives them.
    const Utilita &u = ggUtil();
    auto testo = [&](const char *nome) { return g.LeggiCampo(QString::fromLatin1(nome)).toString(); };
    auto intero = [&](const char *nome) { return u.CIntero(g.LeggiCampo(QString::fromLatin1(nome))); };
    auto importo = [&](const char *nome) { return u.CValuta(g.LeggiCampo(QString::fromLatin1(nome))); };
    RigaAggIva r;
    r.statoIva = testo("MovPnTes.StatoIva");
    r.annoDataReg = intero("AnnoDataReg");
    r.periodoDataReg = intero("PeriodoDataReg");
    r.annoDataDoc = intero("AnnoDataDoc");
    r.periodoDataDoc = intero("PeriodoDataDoc");
    r.preProt = testo("MovPnTes.PreProt");
    r.anno = intero("MovPnTes.Anno");
    r.rifAnniPrec = testo("MovPnTes.RifAnniPrec");
    r.iva = testo("MovPnIva.Iva");
    r.imponibile = importo("MovPnIva.Imponibile");
    r.imposta = importo("MovPnIva.Imposta");
    r.tipoPartita = testo("MovPnIva.TipoPartita");
    r.gruppoPartita = testo("MovPnIva.GruppoPartita");
    r.mastroPartita = testo("MovPnIva.MastroPartita");
    r.contoPartita = testo("MovPnIva.ContoPartita");
    r.imponibileND = importo("MovPnIva.ImponibileND");
    r.impostaND = importo("MovPnIva.ImpostaND");
    r.impVentilazione = importo("MovPnIva.ImpVentilazione");
    r.tipoReg = testo("Causali.TipoReg");
    r.fattDett = testo("Causali.FattDett");
    r.trasportatori = testo("Causali.Trasportatori");
    r.intraCee = testo("Causali.IntraCee");
    r.revChargeCausale = testo("Causali.RevCharge");
    r.tipoCausale = testo("Causali.TipoCausale");
    r.importNoCee = testo("Causali.ImportNoCee");
    r.importAutRsm = testo("Causali.ImportAutRsm");
    r.splitPay = testo("Causali.SplitPay");
    r.aggPlafond = testo("TabIva.AggPlafond");
    r.codVentSpec = testo("TabIva.CodVentSpec");
    r.tipoIva = testo("TabIva.TipoIva");
    r.revChargeIva = testo("TabIva.RevCharge");
    r.allegCF = testo("TabIva.AllegCF");
    r.impIvaNonEsp = testo("TabIva.ImpIvaNonEsp");
    r.fornImpSenzaSepDic = testo("TabIva.FornImpSenzaSepDic");
    r.dataReg = u.CData(g.LeggiCampo(QStringLiteral("MovPnTes.DataReg")), true);
    r.numReg = u.CLungo(g.LeggiCampo(QStringLiteral("MovPnTes.NumReg")));
    return r;
}

// The columns of the selection that name a row, in its order: the registration (date, number,
// year) and its VAT row.
constexpr int ColonnaAnno = 11, ColonnaRigaIva = 17, ColonnaDataReg = 45, ColonnaNumReg = 46;

// Orders by the aliases of the SELECT. Date, number and year turn round together, while RigaIva
// stays ascending, so a de-update takes the registrations backwards but still reads the rows of
// each one from the first to the last.
QString OrdineFatture(const Dialetto &d, bool discendente)
{
    const QString verso = discendente ? QStringLiteral(" DESC") : QString();
    return QStringLiteral("DataReg%1%2, NumReg%1, Anno%1, RigaIva").arg(verso, d.OrdineNulli(discendente));
}

// The rows a page at a time along the run's order, each registration whole on one page: the run
// marks a registration at its first row, which takes it out of the selection, and no statement
// stays open across its units of work.
LetturaPerPagine RigheFatture(const ContestoIvaCassa &run, const ArgomentiIvaCassa &arg)
{
    const Contesto &ctx = run.ctx;
    // The direction comes from the sign in the arguments, the same test the selection makes for
    // its ORDER BY. The two must agree, since the reader continues each page from the last key it
    // has seen.
    const bool discendente = arg.psSegno != QLatin1String("+");
    // These keys must match the ORDER BY in sequence and direction, and their positions count from
    // zero in the column list of the SELECT: MovPnTes.Anno is 11, RigaIva 17, DataReg 45, NumReg
    // 46. A column added before any of them shifts these numbers.
    std::vector<ColonnaOrdine> ordine { { QStringLiteral("MovPnTes.DataReg"), TipoCampo::Data, ColonnaDataReg,
                                            false, discendente },
        { QStringLiteral("MovPnTes.NumReg"), TipoCampo::Intero32, ColonnaNumReg, true, discendente },
        { QStringLiteral("MovPnTes.Anno"), TipoCampo::Intero16, ColonnaAnno, true, discendente },
        { QStringLiteral("MovPnIva.RigaIva"), TipoCampo::Intero32, ColonnaRigaIva, true, false } };
    // The statement is built again through the lambda with the page's condition. The arguments are
    // captured by value because the reader outlives this function, while the context is held by
    // reference and must live as long as the reader.
    return LetturaPerPagine(
        ctx.Db(), ctx.gsConnessione, std::move(ordine),
        [&ctx, arg](const QString &condizione, const QVariantList &valoriCondizione, QVariantList &valori) {
            // The condition goes into both selections of the period.
            if (!condizione.isEmpty())
                valori << valoriCondizione << valoriCondizione;
            return SelezioneFattureCassa(ctx, arg, condizione);
        },
        run.righePerPagina, 3);
}

// The registration in hand: what its first row says, what its steps found and its totals.
struct RegistrazioneFatture
{
    // Replaced as a whole when a new registration starts, so nothing of the previous one, totals
    // included, can carry over.
    int16_t anno = 0;
    int32_t numReg = 0;
    QString tipoCausale, notaVar, segnoPrinc;
    QDate procDa, procA;
    int16_t annoDataReg = 0, annoDataDoc = 0;
    bool rifAnniPrec = false;
    QString tipoPartita, gruppoPartita, mastroPartita, contoPartita;
    QString attivita;
    LiquidazioneIvaCassa liq;
    int16_t periodoReg = 0, periodoDoc = 0;
    // Stays -1 until the document routines called on the first row have identified the document;
    // the detail and closing steps then use it.
    int32_t identif = -1;
    Valuta impDocumento;
    bool conRigheTenute = true; // lines after line 1 that may hold its payments
    // While False, the remaining rows of the registration are passed over and its closing steps do
    // not run.
    bool ok = false;
    bool statoScritto = false; // its VAT state, written once for all its rows
    TotaliClieForn totali;
};

// Includes the article, because the result goes between "Errore durante " and " delle fatture" in
// the error text.
QString Operazione(const ContestoIvaCassa &run)
{
    if (run.miSimulaz != 0)
        return run.Aggiornamento() ? QStringLiteral("la simulazione dell'aggiornamento")
                                   : QStringLiteral("la simulazione del disaggiornamento");
    return run.Aggiornamento() ? QStringLiteral("l'aggiornamento") : QStringLiteral("il disaggiornamento");
}

// Line 1 of the registration as the selection joins it to every row.
std::optional<Valuta> ImportoRigaUnoDellaSelezione(const CampiRiga &rec)
{
    if (rec.LeggiCampoNull(QStringLiteral("RigRegUno")).isNull())
        return std::nullopt;
    return ggUtil().CValuta(rec.LeggiCampo(QStringLiteral("ImportoRigaUno")));
}

} // namespace

// Collects the column list and joins in `s` and the extra filters in `f`, then leaves the date
// range and the assembly to SelezionePeriodoIva. Each filter starts with " AND " because it
// continues a WHERE clause written there.
QString SelezioneFattureCassa(const Contesto &ctx, const ArgomentiIvaCassa &arg, const QString &condizione)
{
    const Utilita &u = ggUtil();
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    const QString dataReg = QStringLiteral("MovPnTes.DataReg");
    const QString dataDoc = QStringLiteral("MovPnTes.DataDoc");
    const QDate dataDa = DataArgomento(arg.psDataDa);
    const QDate dataA = DataArgomento(arg.psDataA);
    const bool aggiorna = arg.psSegno == QLatin1String("+");
    QString s
        = QStringLiteral("SELECT MovPnTes.StatoIva, MovPnTes.PreDoc, MovPnTes.NumDoc, MovPnTes.DataDoc");
    // A VAT year that is null or zero falls back to the year of the registration date. With
    // DataReg in January 2024, AnnoIva 0 gives 2024 and AnnoIva 2023 gives 2023. The period below
    // is tested on its own in the same way, with the month as its fallback.
    s += QStringLiteral(
        ", CASE WHEN COALESCE(MovPnTes.AnnoIva, 0) = 0 THEN %1 ELSE MovPnTes.AnnoIva END AS AnnoDataReg")
             .arg(d.Anno(dataReg));
    s += QStringLiteral(", CASE WHEN COALESCE(MovPnTes.PeriodoIva, 0) = 0 THEN %1 ELSE MovPnTes.PeriodoIva "
                        "END AS PeriodoDataReg")
             .arg(d.Mese(dataReg));
    // A document without a date takes the year and month of its registration date, so these two
    // columns are empty only if that date is missing too.
    s += QStringLiteral(", CASE WHEN %1 IS NULL THEN %2 ELSE %3 END AS AnnoDataDoc")
             .arg(dataDoc, d.Anno(dataReg), d.Anno(dataDoc));
    s += QStringLiteral(", CASE WHEN %1 IS NULL THEN %2 ELSE %3 END AS PeriodoDataDoc")
             .arg(dataDoc, d.Mese(dataReg), d.Mese(dataDoc));
    s += QStringLiteral(
        ", MovPnTes.PreProt, MovPnTes.NumProt, MovPnTes.DataProt, MovPnTes.Anno AS Anno, MovPnTes.RifAnniPrec"
        ", MovPnTes.PreDocOrig, MovPnTes.NumDocOrig, MovPnTes.DataDocOrig"
        ", MovPnIva.Iva, MovPnIva.RigaIva AS RigaIva, MovPnIva.Imponibile, MovPnIva.Imposta"
        ", MovPnIva.TipoPartita, MovPnIva.GruppoPartita, MovPnIva.MastroPartita, MovPnIva.ContoPartita"
        ", MovPnIva.ImponibileND, MovPnIva.ImpostaND, MovPnIva.ImpVentilazione"
        ", Causali.TipoReg, Causali.FattDett"
        ", Causali.Trasportatori, Causali.IntraCee, Causali.RevCharge, Causali.SegnoPrinc"
        ", Causali.TipoCausale, Causali.ImportNoCee, Causali.ImportAutRsm, Causali.NotaVar, Causali.SplitPay"
        ", TabIva.AggPlafond, TabIva.CodVentSpec, TabIva.TipoIva, TabIva.RevCharge"
        ", TabIva.AllegCF, TabIva.ImpIvaNonEsp, TabIva.FornImpSenzaSepDic"
        ", MovPnTes.DataReg AS DataReg, MovPnTes.NumReg AS NumReg"
        ", PianoConti.DataProcConcDa, PianoConti.DataProcConcA"
        ", RigaUno.RigReg AS RigRegUno, RigaUno.Importo AS ImportoRigaUno"
        // Whether a line after line 1 may hold a payment of the registration (its flag "S", whatever
        // the case and blanks): where none can, its lines are not read again to close it.
        ", CASE WHEN EXISTS (SELECT 1 FROM MovPnDett Tenuta WHERE Tenuta.Anno = MovPnTes.Anno"
        " AND Tenuta.NumReg = MovPnTes.NumReg AND Tenuta.RigReg > 1 AND UPPER(Tenuta.IvaPerCassa) LIKE '%S%')"
        " THEN 1 ELSE 0 END AS ConRigheTenute"
        " FROM ((((MovPnTes INNER JOIN Causali ON MovPnTes.Causale = Causali.Causale)"
        " INNER JOIN MovPnIva ON (MovPnTes.Anno = MovPnIva.Anno AND MovPnTes.NumReg = MovPnIva.NumReg))"
        " LEFT JOIN PianoConti ON PianoConti.Gruppo = MovPnIva.GruppoPartita"
        " AND PianoConti.Mastro = MovPnIva.MastroPartita AND PianoConti.Conto = MovPnIva.ContoPartita)"
        " LEFT JOIN TabIva ON MovPnIva.Iva = TabIva.Iva)"
        // Line 1 with the rows, for the document's total: no read of its own for each invoice.
        " LEFT JOIN MovPnDett RigaUno ON RigaUno.Anno = MovPnTes.Anno AND RigaUno.NumReg = MovPnTes.NumReg"
        " AND RigaUno.RigReg = 1");
    QString f = QStringLiteral(" AND UPPER(MovPnTes.IvaPerCassa) = 'S'");
    // A recompute adds no filter on the state, so registrations are taken whether or not they were
    // updated before.
    if (arg.piRicalcolo == 0) {
        if (aggiorna)
            f += QStringLiteral(" AND ") + TestoUgualeOVuoto(QStringLiteral("MovPnTes.StatoIva"), {});
        else
            f += QStringLiteral(" AND MovPnTes.StatoIva = ") + LitSql(QStringLiteral("A"), tiposql::Testo);
    }
    // The two limits work separately, so a range may be open on either side. For example "120"
    // with no upper limit, no `piAnnoReg` and a start date in 2024 gives NumReg >= 120 and Anno =
    // 2024.
    if (!u.Vuoto(arg.psNumRegDa))
        f += QStringLiteral(" AND MovPnTes.NumReg >= ")
            + LitSql(u.CLungo(arg.psNumRegDa.trimmed()), tiposql::Lungo);
    if (!u.Vuoto(arg.psNumRegA))
        f += QStringLiteral(" AND MovPnTes.NumReg <= ")
            + LitSql(u.CLungo(arg.psNumRegA.trimmed()), tiposql::Lungo);
    // A number names a registration only together with its year.
    if (PerNumero(arg))
        f += QStringLiteral(" AND MovPnTes.Anno = ")
            + LitSql(int16_t(arg.piAnnoReg != 0 ? arg.piAnnoReg : dataDa.year()), tiposql::Intero);
    // A causal without the credit-note flag is an invoice's.
    if (arg.piTipoDoc == 1)
        f += QStringLiteral(" AND UPPER(COALESCE(Causali.NotaVar, 'N')) <> 'S'");
    else if (arg.piTipoDoc == 2)
        f += QStringLiteral(" AND UPPER(Causali.NotaVar) = 'S'");
    if (!condizione.isEmpty())
        f += QStringLiteral(" AND ") + condizione;
    // Anything but "+" reads from the latest registration back to the earliest.
    return SelezionePeriodoIva(s, dataDa, dataA, f, OrdineFatture(d, !aggiorna));
}

// Works as a control break over ordered rows: a change of number or year closes the registration
// in hand and opens the next, and the last one is closed after the loop. The lambdas below share
// `reg` and `t` by reference. There is no return value, so refusals and errors show only in
// `psMsgErr`.
void AggIvaCassaFatture(ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr,
    QString &psMsgErr, ChiusuraRegFattura &chiusura, AvanzamentoElab *avanzamento)
{
    const Utilita &u = ggUtil();
    const Contesto &ctx = run.ctx;
    DbConn &db = ctx.Db();
    const QString &k = ctx.gsConnessione;
    // Takes the place of a missing progress object, so the calls below need no null test.
    AvanzamentoElab silenzioso;
    AvanzamentoElab &av = avanzamento ? *avanzamento : silenzioso;
    const bool aggiorna = run.Aggiornamento();
    const bool reale = run.miSimulaz == 0;

    GestRecDat sel;
    // Holds a transaction only between the first row of a registration and its commit or refusal;
    // resetting it without `conferma` gives up what was written.
    std::optional<Transazione> t;
    RegistrazioneFatture reg;
    bool inCorso = false;
    // True only until the first registration of the pass has been started, whatever its kind and
    // outcome.
    bool primaRegistrazione = true;
    // the last VAT book looked up and its activity
    bool libroLetto = false;
    QString annoLibro, tipoRegLibro, prefLibro, attivitaLibro;
    LiquidazioniIvaCassa liquidazioni;

    // The VAT state every row of a registration leaves: none for a simulated de-update.
    std::optional<QString> statoIva;
    // An empty text and no value differ here: a real de-update writes the empty state, while a
    // simulated de-update writes nothing. A real update writes "A" and a simulated one "T".
    if (reale)
        statoIva = aggiorna ? QStringLiteral("A") : QString();
    else if (aggiorna)
        statoIva = QStringLiteral("T");

    // Undoes both sides, the database through the transaction and the run's own unit through
    // AnnullaUnita. Clearing `reg.ok` keeps later rows of the same registration from writing
    // outside any transaction.
    auto annulla = [&]() {
        t.reset();
        reg.ok = false;
        run.AnnullaUnita();
    };

    auto iniziaRegistrazione = [&](const CampiRiga &rec, const RigaAggIva &r) {
        reg = RegistrazioneFatture {};
        // Counts registrations as they are started, so refused ones are included.
        ++run.registrazioniElaborate;
        reg.anno = r.anno;
        reg.numReg = r.numReg;
        reg.tipoCausale = r.tipoCausale;
        reg.notaVar = rec.LeggiCampo(QStringLiteral("Causali.NotaVar")).toString();
        reg.segnoPrinc = rec.LeggiCampo(QStringLiteral("Causali.SegnoPrinc")).toString();
        // The insolvency dates, like the account below, come from the first VAT row and hold for
        // the whole registration, even if later rows name another account.
        reg.procDa = u.CData(rec.LeggiCampo(QStringLiteral("PianoConti.DataProcConcDa")));
        reg.procA = u.CData(rec.LeggiCampo(QStringLiteral("PianoConti.DataProcConcA")));
        reg.conRigheTenute = u.CIntero(rec.LeggiCampo(QStringLiteral("ConRigheTenute"))) != 0;
        reg.annoDataReg = r.annoDataReg;
        reg.annoDataDoc = r.annoDataDoc;
        reg.rifAnniPrec = UgualeRidotto(r.rifAnniPrec, QStringLiteral("S"));
        reg.tipoPartita = r.tipoPartita;
        reg.gruppoPartita = r.gruppoPartita;
        reg.mastroPartita = r.mastroPartita;
        reg.contoPartita = r.contoPartita;

        const QString anno = QString::number(r.anno);
        // The activity is looked up again only when year, register type or protocol prefix
        // changes, so a run of registrations from the same book costs one read.
        if (!libroLetto || !UgualeRidotto(anno, annoLibro) || !UgualeRidotto(r.tipoReg, tipoRegLibro)
            || !UgualeRidotto(r.preProt, prefLibro)) {
            libroLetto = true;
            annoLibro = anno;
            tipoRegLibro = r.tipoReg;
            prefLibro = r.preProt;
            attivitaLibro = LeggiAttivitaLibroIva(ctx, run.msg, r.anno, r.tipoReg, r.preProt);
        }
        reg.attivita = attivitaLibro;
        // The book was found by the registration's own year, but the settlement data go by the VAT
        // year. A registration of 2024 with AnnoIva 2023 uses the book of 2024 and the settlement
        // data of 2023.
        reg.liq = liquidazioni.Leggi(run, r.annoDataReg, reg.attivita);
        reg.periodoReg = PeriodoLiquidazione(reg.liq.tipoLiq, r.periodoDataReg);
        reg.periodoDoc = PeriodoLiquidazione(reg.liq.tipoLiq, r.periodoDataDoc);

        // Opened before the first write, so that state, document, rows and closing steps stand or
        // fall together.
        t.emplace(db, k);
        const bool nota = UgualeRidotto(reg.notaVar, QStringLiteral("S"));
        if (aggiorna) {
            // Marked before its document: a credit note settles its invoice counting itself among
            // the notes brought in, in the invoice's currency as in the company's.
            if (statoIva) {
                ScriviStatoIva(ctx, reg.anno, reg.numReg, *statoIva);
                // Keeps the row loop from writing the state a second time.
                reg.statoScritto = true;
            }
            const std::optional<Valuta> importoRigaUno = ImportoRigaUnoDellaSelezione(rec);
            reg.ok = InsDocCassa(run, psMsgErr, sel, rec, reg.identif, reg.impDocumento, r.annoDataReg,
                r.periodoDataReg, 0, &importoRigaUno);
        } else {
            // A de-update only checks the document here and gets its identifier and amount; the
            // document is removed at the close, after the rows and the held payments. The extra
            // InsDocCassa call is made only if the very first registration of the pass is a credit
            // note: an invoice in first place already rules it out for the notes that follow.
            reg.ok = true;
            if (primaRegistrazione && nota)
                reg.ok = InsDocCassa(run, psMsgErr, sel, rec, reg.identif, reg.impDocumento, r.annoDataReg,
                    r.periodoDataReg, -1);
            if (reg.ok)
                reg.ok = ContrDecontDocCassa(run, psMsgErr, sel, rec, reg.identif, reg.impDocumento);
        }
        primaRegistrazione = false;
        if (!reg.ok)
            annulla();
    };

    // Must run after the last row of the registration, since the totals are complete only then. It
    // does nothing for a registration already refused, whose transaction is gone.
    auto chiudiRegistrazione = [&]() {
        if (!reg.ok)
            return;
        bool ok;
        if (aggiorna) {
            // The held payments count in the VAT year and settlement period of the registration,
            // not in those of the document date.
            ok = chiusura.InsPagRegFattura(run, psMsgErr, reg.identif, reg.anno, reg.numReg, reg.annoDataReg,
                reg.periodoReg, reg.conRigheTenute);
        } else {
            // The payments go first and the document after them, and only if their removal
            // succeeded, because they are collections recorded on that document.
            ok = chiusura.CancPagRegFattura(run, psMsgErr, reg.identif, reg.anno, reg.numReg, reg.annoDataReg,
                reg.periodoReg, reg.conRigheTenute);
            if (ok)
                ok = chiusura.CancDocCassa(run, psMsgErr, reg.identif, reg.notaVar, reg.impDocumento,
                    reg.procDa, reg.procA, reg.segnoPrinc, reg.anno, reg.numReg);
        }
        // A refusal at this point also undoes the progressives and detail already moved by all the
        // rows.
        if (!ok) {
            annulla();
            return;
        }
        // A simulation sums the totals too but leaves the customer's or supplier's account
        // untouched.
        if (reale) {
            const TotaliClieForn &tt = reg.totali;
            AggPdcProgIva(ctx, reg.tipoCausale, reg.numReg, reg.anno, reg.annoDataReg, tt.dTotImponibile,
                tt.dTotImposta, tt.dTotEsente, tt.dTotCFImpon, tt.dTotCFImposta, tt.dTotCFEsente,
                tt.dTotCFNonImpon, tt.dTotCFImpNonEsposto, tt.dTotFornImpSenzaSepDic, reg.rifAnniPrec,
                reg.annoDataDoc, run.msSegno, reg.tipoPartita, reg.gruppoPartita, reg.mastroPartita,
                reg.contoPartita, &run.cointestati);
        }
        // The database is committed before the run takes note of the activity and confirms its
        // unit, so a commit that throws leaves the run without this registration. Once `t` is
        // empty, nothing is left open until the next registration starts.
        t->conferma();
        t.reset();
        run.NotaAttivita(reg.attivita);
        run.ConfermaUnita();
    };

    try {
        // Read once for the whole pass and handed to every row.
        const QString plafPeriodoDa
            = LeggiPersonal(ctx, QStringLiteral("PN"), QStringLiteral("PlafPeriodoDa"), QString());
        av.Clessidra(true);
        av.Prepara();
        // The rows are read a page at a time as the run goes; the progress counts them first.
        LetturaPerPagine rec = RigheFatture(run, arg);
        if (rec.next()) {
            // Counts the full selection, without a page condition, and must come before the loop:
            // writing the state takes registrations out of the selection and would lower the
            // count.
            const int32_t totale = ContaRigheSelezione(ctx, SelezioneFattureCassa(ctx, arg));
            av.Avvia(totale, QStringLiteral(" ") + psDescr);
            int32_t contatore = 0;
            do {
                // The counter is held at the total, so if the pages bring an eleventh row after
                // ten were counted, the progress stays at ten.
                av.Avanza(std::min(++contatore, totale));
                const RigaAggIva r = LeggiRigaFatture(rec);
                // Number and year are compared together because a number identifies a registration
                // only within its year. For rows 15/1, 15/2 and 16/1 of one year, the third row
                // closes 15 and opens 16.
                if (!inCorso || r.numReg != reg.numReg || r.anno != reg.anno) {
                    // The close must come before the start, which replaces both `reg` and the
                    // transaction; in the opposite order the finished registration would be lost
                    // uncommitted.
                    if (inCorso)
                        chiudiRegistrazione();
                    inCorso = true;
                    iniziaRegistrazione(rec, r);
                }
                // Rows of a refused registration are still read and counted in the progress, but
                // move nothing.
                if (!reg.ok)
                    continue;

                SommaTotaliIvaCassa(reg.totali, r, run.msSegno, run.giNumDecMonDitta);
                // Created anew for each row, so deductible amounts never pass from one row to the
                // next. It joins the registration's settlement data with the row's year, and the
                // detail step further down reads its deductible amounts.
                StatoRigaIva stato;
                stato.attivita = reg.attivita;
                stato.tipoLiq = reg.liq.tipoLiq;
                stato.plafond = reg.liq.plafond;
                stato.annoIva = r.annoDataReg;
                stato.periodoReg = reg.periodoReg;
                stato.periodoDoc = reg.periodoDoc;
                ImportiDetraibiliIvaCassa(r, stato);
                MuoviRigaIvaCassa(run, r, stato, plafPeriodoDa);

                // Reached in practice by a real de-update, on its first row and after the document
                // check; an update has already marked its registration at the start.
                if (statoIva && !reg.statoScritto) {
                    ScriviStatoIva(ctx, reg.anno, reg.numReg, *statoIva);
                    reg.statoScritto = true;
                }

                // An update adds the row to the document's detail. De-updating a credit note
                // passes the opposite amounts, so 100.00 and 22.00 go in as -100.00 and -22.00.
                // De-updating an invoice needs nothing here, as the closing step deletes the
                // document with its detail.
                bool ok = true;
                if (aggiorna)
                    ok = AggDettCassa(
                        run, psMsgErr, rec, reg.identif, stato.imponibileDetr, stato.impostaDetr);
                else if (UgualeRidotto(reg.notaVar, QStringLiteral("S")))
                    ok = DecrDettCassa(run, psMsgErr, rec, reg.identif, Valuta() - stato.imponibileDetr,
                        Valuta() - stato.impostaDetr);
                if (!ok)
                    annulla();
            } while (rec.next());
            // No following row exists to trigger the close of the last registration.
            if (inCorso)
                chiudiRegistrazione();
        }
    } catch (const ErroreVb &e) {
        // Only the registration in hand is given up, as those before it were committed one by one.
        // If none is open, the reset has no effect.
        t.reset();
        run.AnnullaUnita();
        psMsgErr += ACapo + QStringLiteral("Errore durante ") + Operazione(run)
            + QStringLiteral(" delle fatture  (") + QString::number(u.NumeroErrore(e.numero))
            + QStringLiteral(") - ") + e.descrizione;
    }
    // Placed after the try block so that the progress is closed and the wait cursor removed after
    // a trapped error as well.
    av.Chiudi();
    av.Clessidra(false);
}

bool ChiusuraRegFatturaCassa::InsPagRegFattura(ContestoIvaCassa &run, QString &psMsgErr, int32_t lIdentifDoc,
    int16_t piAnno, int32_t plNumReg, int16_t piAnnoDataReg, int16_t piPeriodoReg, bool conRigheTenute)
{
    // The `pn::` prefix is needed: without it the name would resolve to this member, which takes
    // the same arguments, and the call would recurse without end. The same holds for the two
    // methods below.
    return pn::InsPagRegFattura(
        run, psMsgErr, lIdentifDoc, piAnno, plNumReg, piAnnoDataReg, piPeriodoReg, conRigheTenute);
}

bool ChiusuraRegFatturaCassa::CancPagRegFattura(ContestoIvaCassa &run, QString &psMsgErr, int32_t lIdentifDoc,
    int16_t piAnno, int32_t plNumReg, int16_t piAnnoDataReg, int16_t piPeriodoReg, bool conRigheTenute)
{
    return pn::CancPagRegFattura(
        run, psMsgErr, lIdentifDoc, piAnno, plNumReg, piAnnoDataReg, piPeriodoReg, conRigheTenute);
}

bool ChiusuraRegFatturaCassa::CancDocCassa(ContestoIvaCassa &run, QString &psMsgErr, int32_t lIdentifDoc,
    const QString &psNotaVar, Valuta pdImporto, const QDate &ptProcConcDa, const QDate &ptProcConcA,
    const QString &psSegnoPrinc, int16_t piAnno, int32_t plNumReg)
{
    return pn::CancDocCassa(run, psMsgErr, lIdentifDoc, psNotaVar, pdImporto, ptProcConcDa, ptProcConcA,
        psSegnoPrinc, piAnno, plNumReg);
}

} // namespace pn
