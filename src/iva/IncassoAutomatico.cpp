#include "iva/IncassoAutomatico.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/ContabMovPn.h"
#include "store/FiltriSql.h"
#include "store/LettureEsercizi.h"

namespace pn {

namespace {

// The customer or supplier line: line 1 of a purchase, line 2 of a sale.
bool rigaCliFor(const RegistrazioneIncasso &r, int16_t piTipoRec)
{
    // With any other causal type both lines give false and CreaIncAutDett would put the cash
    // account on both, so the type must be one of the two that IncassoOfferto accepts.
    return (UgualeRidotto(r.osTipoCausale, "A") && piTipoRec == 1)
        || (UgualeRidotto(r.osTipoCausale, "V") && piTipoRec == 2);
}

ContoRiga contoCliFor(const RegistrazioneIncasso &r)
{
    ContoRiga c { QString::number(r.oiTipoConto), {}, {}, {} };
    DividiConto(r.osClieForn, c.gruppo, c.mastro, c.conto);
    return c;
}

ContoRiga contoCassa(const RegistrazioneIncasso &r)
{
    ContoRiga c { r.dati.msTipoContoIncAutom, {}, {}, {} };
    DividiConto(r.dati.msContoIncAutom, c.gruppo, c.mastro, c.conto);
    return c;
}

TestataAutomatica testata(const RegistrazioneIncasso &r, int16_t anno)
{
    TestataAutomatica t;
    t.anno = anno;
    t.dataReg = r.dati.mtDataRegIncAutom;
    t.causale = r.dati.msCausaleIncAutom;
    t.osInValuta = r.osInValuta;
    t.rif = r.rif;
    t.osMoneta = r.osMoneta;
    t.osCambio = r.osCambio;
    t.centroDiCosto = r.osCentroDiCosto;
    t.descrAgg = r.dati.msCauDescrAggIncAutom;
    return t;
}

ImportiIncasso rigaUno(const Contesto &ctx, const RegistrazioneIncasso &r)
{
    const Utilita &u = ggUtil();
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT ImportoMon, Importo FROM %1 WHERE Anno = %2 AND NumReg = %3 AND RigReg = 1")
            .arg(r.osFilePNDet, u.FormatSql(r.annoFattura, tiposql::Intero),
                u.FormatSql(r.numRegFattura, tiposql::Lungo)));
    if (!l.next())
        throw ErroreVb(3021,
            QStringLiteral("Riga 1 della fattura %1/%2 non trovata").arg(r.annoFattura).arg(r.numRegFattura),
            QStringLiteral("CreaIncAutom"));
    return { u.CValuta(l.value(0)), u.CValuta(l.value(1)) };
}

// " AND" the date column equal to the date typed, bound; nothing when no date is typed.
QString dataUguale(
    const Dialetto &dialetto, const QString &colonna, const QString &testo, QVariantList &valori)
{
    const Utilita &u = ggUtil();
    // An empty date adds neither text nor value, which keeps placeholders and values in step.
    if (u.Vuoto(testo))
        return {};
    valori << u.CData(testo);
    return QStringLiteral(" AND ") + colonna + QStringLiteral(" = ")
        + dialetto.Segnaposto(TipoCampo::Data, true);
}

// The withholding that the separate withholding registration of the invoice (same causal, same
// references, year `anno`) took off the supplier: the sum of its debit lines.
ImportiIncasso ritenuta(const Contesto &ctx, const RegistrazioneIncasso &r, int16_t anno)
{
    const Utilita &u = ggUtil();
    // Default amounts leave the payment unreduced for sales and for purchases without a
    // withholding causal. The test is on the VAT register, not on the causal type.
    if (!UgualeRidotto(r.osTipoReg, "A") || u.Vuoto(r.osCausRit))
        return {};
    const Dialetto &dialetto = ctx.Db().dialetto(ctx.gsConnessione);
    const QString testo = dialetto.Segnaposto(TipoCampo::Testo, true);
    const QString &T = r.arc.osFilePNTest;
    const QString &D = r.osFilePNDet;
    // another supplier's invoice may carry the same references
    const ContoRiga fornitore = contoCliFor(r);
    const int32_t numProt = u.CLungo(r.rif.osNumProt);
    // The text is written in the order of its placeholders, each value appended as its
    // placeholder is.
    QVariantList valori { r.osCausRit };
    QString sql
        = QStringLiteral("SELECT SUM(%2.ImportoMon), SUM(%2.Importo) FROM %1 LEFT JOIN %2 ON %2.Anno = "
                         "%1.Anno AND %2.NumReg = %1.NumReg WHERE %1.Causale = %3 AND ")
              .arg(T, D, testo);
    sql += TestoUgualeOVuotoLegato(dialetto, D + QStringLiteral(".PreProt"), r.rif.osPreProt, valori);
    sql += QStringLiteral(" AND ");
    // Both forms hold one placeholder, so the single value appended below fits either. A protocol
    // number that converts to 0 also finds rows where the column is NULL.
    sql += numProt == 0 ? QStringLiteral("(%1.NumProt = ? OR %1.NumProt IS NULL)").arg(D)
                        : D + QStringLiteral(".NumProt = ?");
    valori << QVariant(qlonglong(numProt));
    sql += dataUguale(dialetto, D + QStringLiteral(".DataProt"), r.rif.osDataProt, valori);
    sql += QStringLiteral(" AND ");
    sql += TestoUgualeOVuotoLegato(dialetto, D + QStringLiteral(".PreDoc"), r.rif.osPreDoc, valori);
    sql += QStringLiteral(" AND ");
    sql += TestoUgualeOVuotoLegato(dialetto, D + QStringLiteral(".NumDoc"), r.rif.osNumDoc, valori);
    sql += dataUguale(dialetto, D + QStringLiteral(".DataDoc"), r.rif.osDataDoc, valori);
    // The conditions on the lines table also drop headers without lines, which the LEFT JOIN alone
    // would keep. The year is that of the payment, and the invoice's own number is left out so
    // that its debit lines are not summed as withholding.
    sql += QStringLiteral(
        " AND %1.Anno = ? AND %1.NumReg <> ? AND %2.DareAvere = 'D' AND %2.GruppoPartita = %3 "
        "AND %2.MastroPartita = %3 AND %2.ContoPartita = %3")
               .arg(T, D, testo);
    valori << QVariant(anno) << QVariant(qlonglong(r.numRegFattura)) << fornitore.gruppo << fornitore.mastro
           << fornitore.conto;
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione, sql, valori, false);
    if (!l.next())
        return {};
    return { u.CValuta(l.value(0)), u.CValuta(l.value(1)) };
}

// Whether the invoice has due dates (its number negated in the staging archive).
bool scadenzeScritte(const Contesto &ctx, const RegistrazioneIncasso &r)
{
    const Utilita &u = ggUtil();
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE AnnoReg = %1 AND NumReg IN (%2, %3)")
            .arg(u.FormatSql(r.annoFattura, tiposql::Intero), u.FormatSql(r.numRegFattura, tiposql::Lungo),
                u.FormatSql(-r.numRegFattura, tiposql::Lungo)));
    return l.next() && l.value(0).toInt() > 0;
}

// Writes the invoice's due dates from its posted lines, as the posting of an ordinary invoice does,
// and tells the operator. False when they could not be written (the reason was shown).
bool scriviScadenzeFattura(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneIncasso &r)
{
    ArgContabMovPn a;
    a.psFileTes = r.arc.osFilePNTest;
    a.psFileDett = r.osFilePNDet;
    a.pbCreaScad = true;
    a.piAnno = r.annoFattura;
    a.plNumRegDa = r.numRegFattura;
    a.plNumRegA = r.numRegFattura;
    a.pbScadDaPN = true;
    a.pbSoloScad = true;
    a.psTipoArc = r.arc.osTipoArcPn;
    ContabMovPn(ctx, msg, a);
    if (a.piNumErr != 0) {
        if (!a.psErrori.isEmpty())
            MostraMessaggio(msg, a.psErrori);
        MostraMessaggio(msg, QString::fromUtf8(testiincasso::ScadenzeNonCreate));
        return false;
    }
    // A run without errors does not prove that due dates exist, so the table is counted before
    // choosing the text. The result is true in both cases.
    MostraMessaggio(msg,
        QString::fromUtf8(
            scadenzeScritte(ctx, r) ? testiincasso::ScadenzeCreate : testiincasso::NonRegistrato));
    return true;
}

} // namespace

// Credit notes are left out by their side: "V" with main side "A", or "A" with main side "D",
// gives false.
bool IncassoOfferto(bool obInIns, const QString &osTipoCausale, const QString &osSegnoPrinc)
{
    return obInIns
        && ((UgualeRidotto(osTipoCausale, "A") && UgualeRidotto(osSegnoPrinc, "A"))
            || (UgualeRidotto(osTipoCausale, "V") && UgualeRidotto(osSegnoPrinc, "D")));
}

QDate DataPropostaIncasso(const QString &dtRifPag, const QString &osDataDoc, const QString &osDataReg)
{
    const Utilita &u = ggUtil();
    if (UgualeRidotto(dtRifPag, "1") && !u.Vuoto(osDataDoc))
        return u.CData(osDataDoc);
    return u.CData(osDataReg);
}

ImportiIncasso ImportoIncasso(const Contesto &ctx, const RegistrazioneIncasso &r, int16_t anno)
{
    ImportiIncasso imp = rigaUno(ctx, r);
    // One test covers both flags, so an invoice carrying both loses its deductible VAT once.
    // Reverse charge is tested apart, and its reduction adds to this one.
    if (r.obSplitPay || r.obIntraCee) {
        imp.mon -= r.totImpostaMon - r.totImpostaNDMon;
        imp.gest -= r.totImposta - r.totImpostaND;
    }
    if (r.obRevCharge) {
        imp.mon -= r.muRevImpostaMon - r.muRevImpostaNDMon;
        imp.gest -= r.muRevImposta - r.muRevImpostaND;
    }
    const ImportiIncasso rit = ritenuta(ctx, r, anno);
    imp.mon -= rit.mon;
    imp.gest -= rit.gest;
    return imp;
}

void CreaIncAutDett(const Contesto &ctx, const RegistrazioneIncasso &r, GestRecDat &pgRecDat,
    const QString &psRecDet, int16_t piAnno, int32_t plNumReg, int16_t piTipoRec, Valuta puImportoMon,
    Valuta puImporto)
{
    const bool cliFor = rigaCliFor(r, piTipoRec);
    const ContoRiga conto = cliFor ? contoCliFor(r) : contoCassa(r);
    const ContoRiga contoCo = cliFor ? contoCassa(r) : contoCliFor(r);
    ScriviRigaAutomaticaReg(ctx, pgRecDat, psRecDet, testata(r, piAnno), plNumReg, piTipoRec, puImportoMon,
        puImporto, conto, contoCo, cliFor ? r.osIvaPerCassa : QStringLiteral("N"));
}

bool CreaIncAutom(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneIncasso &r)
{
    const QString intestazione = QString::fromUtf8(testiincasso::Intestazione);
    try {
        // A date outside the open fiscal years has no year to be numbered in.
        int16_t anno = 0;
        QString motivo;
        // The year comes back through anno, and a value not above zero is refused even if the
        // check passes. The reason is collected in motivo so that it can be shown under the
        // heading.
        if (!VerifAnnoEse(ctx, msg, r.dati.mtDataRegIncAutom, QString(), 0, anno, false, false, &motivo)
            || anno <= 0) {
            MostraMessaggio(msg, intestazione + motivo);
            return false;
        }
        const ImportiIncasso importi = ImportoIncasso(ctx, r, anno);
        if (importi.mon <= Valuta() || importi.gest <= Valuta()) {
            MostraMessaggio(msg, QString::fromUtf8(testiincasso::ImportoNonPositivo));
            return false;
        }
        int32_t numero = 0;
        // The first callback returns the number the header got and the second receives it for the
        // lines; both run inside RegistraAutomatica's transaction. The closing arguments ask for
        // no due dates and for removal of the registration if posting fails.
        const EsitoAutomatica esito = RegistraAutomatica(
            ctx, msg, r.arc, anno,
            [&](ComLock &lock) {
                return ScriviTestataAutomatica(ctx, lock, r.arc.osFilePNTest, testata(r, anno));
            },
            [&](int32_t n) {
                // The condition 1 = 0 opens the working lines table without rows, just to add the
                // two new ones.
                GestRecDat rd;
                const QString k = rd.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
                    QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(r.arc.osFilePNDetApp), false,
                    tiporecdat::Dynaset, 8);
                CreaIncAutDett(ctx, r, rd, k, anno, n, 1, importi.mon, importi.gest);
                CreaIncAutDett(ctx, r, rd, k, anno, n, 2, importi.mon, importi.gest);
                rd.ChiudiRecDat(k);
            },
            false, true, numero);
        if (esito == EsitoAutomatica::BloccoRifiutato)
            MostraMessaggio(msg, QString::fromUtf8(testiincasso::BloccoNonRiuscito));
        return esito == EsitoAutomatica::Contabilizzata;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e, intestazione);
        return false;
    }
}

// Due dates are attempted only after the payment has failed, and their outcome does not change the
// result: false means unpaid, whether or not they were written.
bool IncassaOScadenze(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneIncasso &r)
{
    if (CreaIncAutom(ctx, msg, r))
        return true;
    try {
        scriviScadenzeFattura(ctx, msg, r);
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e, QString::fromUtf8(testiincasso::Intestazione));
        MostraMessaggio(msg, QString::fromUtf8(testiincasso::ScadenzeNonCreate));
    }
    return false;
}

} // namespace pn
