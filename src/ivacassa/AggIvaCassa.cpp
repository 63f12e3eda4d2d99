#include "ivacassa/AggIvaCassa.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "ivacassa/CopieCassa.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "store/FiltriSql.h"
#include "store/LettureRegistriIva.h"

#include <QSqlQuery>

namespace pn {

namespace {

QString Parametro(const Contesto &ctx, const QString &nome)
{
    return ctx.Host().LeggiParMenu(nome, QString()).toString();
}

QString Parametro(const Contesto &ctx, const char *nome)
{
    return Parametro(ctx, QString::fromLatin1(nome));
}

// An account the run posts to: its three company parameters and what it is called in the texts.
struct ContoComune
{
    const char *suffisso;
    const char *descrizione;
    const QString *mancante;
};

const ContoComune kConti[] = {
    { "IvaCassaC", "Vendite IVA per cassa", &testiivacassa::MancaContoCassaVen },
    { "IvaVen", "IVA vendite", &testiivacassa::MancaContoIvaVen },
    { "IvaAcq", "IVA acquisti", &testiivacassa::MancaContoIvaAcq },
    { "IvaCassaF", "Acquisti IVA per cassa", &testiivacassa::MancaContoCassaAcq },
};

bool EsisteRiga(const Contesto &ctx, const QString &sql)
{
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione, ctx.Db().dialetto(ctx.gsConnessione).Primo(sql));
    return q.next();
}

// The text of the first missing piece of configuration, empty when the run has all it posts with:
// the three checks of old first, then every account of the transfer registrations, complete and
// present in the chart of accounts, and the causal present among the causals.
QString ControllaConfigurazione(const Contesto &ctx)
{
    const Utilita &u = ggUtil();
    const QString causale = Parametro(ctx, "CauCon.CauGirIva");
    if (u.Vuoto(causale))
        return testiivacassa::MancaCausaleGiro;
    if (u.Vuoto(Parametro(ctx, "CauCon.GruppoIvaCassaF")))
        return testiivacassa::MancaContoCassaAcq;
    if (u.Vuoto(Parametro(ctx, "CauCon.GruppoIvaCassaC")))
        return testiivacassa::MancaContoCassaVen;
    for (const ContoComune &c : kConti) {
        const QString gruppo = Parametro(ctx, QStringLiteral("CauCon.Gruppo") + QLatin1String(c.suffisso));
        const QString mastro = Parametro(ctx, QStringLiteral("CauCon.Mastro") + QLatin1String(c.suffisso));
        const QString conto = Parametro(ctx, QStringLiteral("CauCon.Conto") + QLatin1String(c.suffisso));
        if (u.Vuoto(gruppo) || u.Vuoto(mastro) || u.Vuoto(conto))
            return *c.mancante;
        if (!EsisteRiga(ctx,
                QStringLiteral(
                    "SELECT Gruppo FROM PianoConti WHERE Gruppo = %1 AND Mastro = %2 AND Conto = %3")
                    .arg(LitSql(gruppo.trimmed(), tiposql::Testo), LitSql(mastro.trimmed(), tiposql::Testo),
                        LitSql(conto.trimmed(), tiposql::Testo))))
            return QStringLiteral("Manca il conto %1 %2-%3-%4 nel piano dei conti")
                .arg(QLatin1String(c.descrizione), gruppo.trimmed(), mastro.trimmed(), conto.trimmed());
    }
    if (!EsisteRiga(ctx,
            QStringLiteral("SELECT Causale FROM Causali WHERE Causale = %1")
                .arg(LitSql(causale.trimmed(), tiposql::Testo))))
        return QStringLiteral("Manca la causale per giroconto IVA %1 nella tabella delle causali")
            .arg(causale.trimmed());
    return {};
}

// The last update date of one year and activity; nothing when the summary has no row or the row
// holds no date.
std::optional<QDate> UltAggAnno(const Contesto &ctx, int16_t anno, const QString &attivita)
{
    GestRecDat g;
    // A company without activities keeps its summary under the empty code.
    const QString condAttivita = attivita == AttivitaNessuna
        ? QStringLiteral("(IvaRiep.DitAttivita = %1 OR %2)")
              .arg(LitSql(attivita, tiposql::Testo),
                  TestoUgualeOVuoto(QStringLiteral("IvaRiep.DitAttivita"), {}))
        : QStringLiteral("IvaRiep.DitAttivita = ") + LitSql(attivita, tiposql::Testo);
    const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT IvaRiep.IvaPerCassaUltAgg FROM IvaRiep WHERE IvaRiep.Anno = %1 AND %2")
            .arg(LitSql(anno, tiposql::Intero), condAttivita),
        false, tiporecdat::Snapshot);
    std::optional<QDate> data;
    if (!g.RecDatVuoto(rec)) {
        const QDate d = ggUtil().CData(g.LeggiCampo(rec, QStringLiteral("IvaRiep.IvaPerCassaUltAgg")), true);
        if (d.isValid() && d != DataVuota)
            data = d;
    }
    g.ChiudiRecDat(rec);
    return data;
}

void EseguiPassi(
    ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, QString &psMsgErr, PassiIvaCassa &passi);

// Only a real update over a period whose passes all went through says that the books of the
// activities they went through are updated up to its last date; in one unit of work.
void SegnaUltAggIvaCassa(const ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, QString &psMsgErr)
{
    const Utilita &u = ggUtil();
    const Contesto &ctx = run.ctx;
    if (run.miSimulaz != 0 || !run.Aggiornamento() || !u.Vuoto(arg.psNumRegDa) || !u.Vuoto(arg.psNumRegA)
        || run.unitaAnnullate != 0 || run.attivitaElaborate.empty())
        return;
    const QDate dataA = DataArgomento(arg.psDataA);
    const QDate ultAgg = DataArgomento(arg.psDataUltAgg);
    if (ultAgg.isValid() && ultAgg != DataVuota && dataA <= ultAgg)
        return;
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        for (const auto &[chiave, attivita] : run.attivitaElaborate)
            ctx.Db().Scrivi(ctx.gsConnessione,
                QStringLiteral("UPDATE IvaRiep SET IvaPerCassaUltAgg = %1 WHERE Anno = %2 AND %3 AND "
                               "(IvaPerCassaUltAgg IS NULL OR IvaPerCassaUltAgg < %1)")
                    .arg(LitSql(dataA, tiposql::Data), LitSql(int16_t(dataA.year()), tiposql::Intero),
                        TestoUgualeOVuoto(QStringLiteral("DitAttivita"), attivita)));
        t.conferma();
    } catch (const ErroreVb &e) {
        psMsgErr += ACapo + testiivacassa::UltAggNonRegistrato + QStringLiteral("  (")
            + QString::number(u.NumeroErrore(e.numero)) + QStringLiteral(") - ") + e.descrizione;
    }
}

} // namespace

std::optional<QDate> LeggiUltAggIvaCassa(const Contesto &ctx, SinkMessaggi &msg, const QString &psDefault)
{
    const Utilita &u = ggUtil();
    try {
        const QString attivita = LeggiAttivitaDefault(ctx, msg);
        const QString inizio = Parametro(ctx, "CoGe.DataInizCont");
        const int16_t anno = inizio.mid(3, 2) == QLatin1String("01")
            ? u.CIntero(Parametro(ctx, "CoGe.AnnoCorr"))
            : static_cast<int16_t>(ctx.gtDataLavoro.year());
        for (const int16_t a : { anno, static_cast<int16_t>(anno - 1) })
            if (const std::optional<QDate> d = UltAggAnno(ctx, a, attivita))
                return d;
        return u.Vuoto(psDefault) ? DataVuota : u.CData(psDefault, true);
    } catch (const ErroreVb &e) {
        MostraMessaggio(msg,
            QStringLiteral(
                "Errore durante la ricerca del periodo dell'ultimo aggiornamento IVA per cassa: errore ")
                + QString::number(u.NumeroErrore(e.numero)));
        return std::nullopt;
    }
}

bool AzzeraSimulazIva(const Contesto &ctx, SinkMessaggi &msg)
{
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        ctx.Db().Scrivi(ctx.gsConnessione,
            QStringLiteral("UPDATE MovPnTes SET StatoIva = NULL WHERE StatoIva = ")
                + LitSql(QStringLiteral("T"), tiposql::Testo));
        t.conferma();
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

void AggIvaCassa(ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, QString &psMsgErr, PassiIvaCassa &passi)
{
    const Utilita &u = ggUtil();
    const QString mancante = ControllaConfigurazione(run.ctx);
    if (!mancante.isEmpty()) {
        psMsgErr = mancante;
        return;
    }

    const std::optional<QDate> ultAgg = LeggiUltAggIvaCassa(run.ctx, run.msg, QStringLiteral("01/01/100"));
    if (!ultAgg) {
        psMsgErr = testiivacassa::UltAggNonTrovato;
        return;
    }
    run.mtDataElab = *ultAgg;

    // A failed reset has shown its error; the run says it did nothing.
    if (arg.piSimulaz == 0 && !AzzeraSimulazIva(run.ctx, run.msg)) {
        psMsgErr = testiivacassa::AzzeramentoFallito;
        return;
    }
    // A simulation that copies from the real books starts from them alone, not from the copies,
    // progressives and marks an earlier one left.
    if (arg.piSimulaz == 1) {
        try {
            AzzeraTabelleSimulazione(run.ctx);
        } catch (const ErroreVb &e) {
            MostraErrore(run.msg, e);
            psMsgErr = testiivacassa::AzzeramentoTabelleFallito;
            return;
        }
    }

    run.mbRicalcolo = arg.piRicalcolo != 0;
    run.ImpostaTabelle(arg.piSimulaz);
    run.miSimulaz = arg.piSimulaz;
    run.msSegno = arg.psSegno;
    run.giNumDecMonDitta = run.ctx.monDitta.numDec;
    run.giNumDecEuro = run.ctx.euro.numDec;
    run.registrazioniElaborate = 0;
    run.unitaAnnullate = 0;
    run.msAvvisi.clear();
    run.attivitaElaborate.clear();
    psMsgErr.clear();
    EseguiPassi(run, arg, psMsgErr, passi);
    if (psMsgErr.isEmpty())
        SegnaUltAggIvaCassa(run, arg, psMsgErr);
    // A run asked for by number that found nothing to do has not done what it was asked.
    if (psMsgErr.isEmpty() && run.registrazioniElaborate == 0
        && (!u.Vuoto(arg.psNumRegDa) || !u.Vuoto(arg.psNumRegA)))
        psMsgErr = ACapo + testiivacassa::NessunaRegistrazione;
}

namespace {

// The passes in the order of the run's direction; a failing pass never stops the next.
void EseguiPassi(ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, QString &psMsgErr, PassiIvaCassa &passi)
{
    const Utilita &u = ggUtil();
    const QString fatture = arg.psDescr + QStringLiteral(" - Fatture");
    const QString pagamenti = arg.psDescr + QStringLiteral(" - Pagamenti");
    const QString scaduti = arg.psDescr + QStringLiteral(" - Scaduti");
    const bool conScaduti = u.Vuoto(arg.psNumRegDa);
    if (run.Aggiornamento()) {
        passi.AggIvaCassaFatture(run, arg, fatture, psMsgErr);
        if (arg.piTipoDoc == 1)
            return;
        passi.AggIvaCassaPagamenti(run, arg, pagamenti, psMsgErr);
        if (!conScaduti)
            return;
        const QDate dataA = u.CData(arg.psDataA, true);
        if (dataA > run.mtDataElab)
            run.mtDataElab = dataA;
        passi.AggIvaCassaScaduti(run, arg, scaduti, psMsgErr);
    } else {
        passi.AggIvaCassaPagamenti(run, arg, pagamenti, psMsgErr);
        if (conScaduti)
            passi.AggIvaCassaScaduti(run, arg, scaduti, psMsgErr);
        passi.AggIvaCassaFatture(run, arg, fatture, psMsgErr);
    }
}

} // namespace

} // namespace pn
