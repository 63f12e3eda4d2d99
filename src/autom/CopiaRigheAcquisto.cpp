/*
 * Selects the VAT lines of a purchase, loads them with the data of their VAT codes, and sums them
 * into one entry per code. The filter acts only in the SQL text, so the loading and the summary
 * take every row they are given. The summary depends on the line order set by the query, because a
 * later line of a code overrides the forcing of an earlier one.
 */
#include "autom/CopiaRigheAcquisto.h"

#include "platform/util/UgualeTesto.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "store/Archivi.h"

namespace pn {

QString SqlRigheAcquisto(const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg,
    const FiltroRigheAcquisto &filtro, bool pbCodici)
{
    const Utilita &u = ggUtil();
    const QString d = archivio.righe;
    // Either filter makes a row in TabIva compulsory. Without them the left join keeps a line
    // whose code is not in TabIva, with nulls in the code's columns.
    const bool conTabIva = filtro.importazione || filtro.soloRevCharge;
    QString sql = QStringLiteral("SELECT ") + d + QStringLiteral(".*");
    // The Val prefix keeps these columns apart from the archive's own, all selected by the star;
    // LeggiRigheAcquisto reads them by these names.
    if (pbCodici)
        sql += QStringLiteral(
            ", TabIva.Aliquota AS ValAliquota, TabIva.TipoIva AS ValTipoIva, TabIva.PercNonDetr AS "
            "ValPercNonDetr, TabIva.EsclBollato AS ValEsclBollato, TabIva.RevCharge AS ValRevCharge");
    sql += QStringLiteral(" FROM ") + d + QStringLiteral(" INNER JOIN PianoConti ON ") + d
        + QStringLiteral(".GruppoPartita = PianoConti.Gruppo AND ") + d
        + QStringLiteral(".MastroPartita = PianoConti.Mastro AND ") + d
        + QStringLiteral(".ContoPartita = PianoConti.Conto ")
        + (conTabIva ? QStringLiteral("INNER") : QStringLiteral("LEFT")) + QStringLiteral(" JOIN TabIva ON ")
        + d + QStringLiteral(".Iva = TabIva.Iva WHERE ") + d + QStringLiteral(".Anno = ")
        + u.FormatSql(piAnno, tiposql::Intero) + QStringLiteral(" AND ") + d + QStringLiteral(".NumReg = ")
        + u.FormatSql(plNumReg, tiposql::Lungo) + QStringLiteral(" AND ") + d
        + QStringLiteral(".RigReg > 1 AND ") + d + QStringLiteral(".Iva IS NOT NULL AND (") + d
        + QStringLiteral(".Forzatura <> ") + u.FormatSql(QStringLiteral("I"), tiposql::Testo)
        + QStringLiteral(" OR ") + d + QStringLiteral(".Forzatura IS NULL)");
    // An account without a goods kind is not of kind "C".
    if (filtro.importazione)
        sql += QStringLiteral(" AND COALESCE(PianoConti.BeneServizio, '') <> ")
            + u.FormatSql(QStringLiteral("C"), tiposql::Testo);
    // The two filters add up: with both set, a line must pass both conditions.
    if (filtro.soloRevCharge)
        sql += QStringLiteral(" AND TabIva.RevCharge = ") + u.FormatSql(QStringLiteral("S"), tiposql::Testo);
    return sql + QStringLiteral(" ORDER BY ") + d + QStringLiteral(".RigReg");
}

std::vector<RigaAcquisto> LeggiRigheAcquisto(Contesto &ctx, const DescrittoreArchivio &archivio,
    int16_t piAnno, int32_t plNumReg, const FiltroRigheAcquisto &filtro)
{
    const Utilita &u = ggUtil();
    GestRecDat rs;
    // The code columns must be requested here, since the loop below reads the Val fields of every
    // row.
    const QString k = rs.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        SqlRigheAcquisto(archivio, piAnno, plNumReg, filtro, true), false, tiporecdat::Snapshot);
    const auto testo = [&](const char *c) { return rs.LeggiCampo(k, QLatin1String(c)).toString().trimmed(); };
    const auto importo = [&](const char *c) { return u.CValuta(rs.LeggiCampo(k, QLatin1String(c))); };
    std::vector<RigaAcquisto> righe;
    while (!rs.RecDatVuoto(k) && !rs.FineRecDat(k)) {
        RigaAcquisto r;
        r.rigReg = u.CLungo(rs.LeggiCampo(k, QStringLiteral("RigReg")));
        r.iva = testo("Iva");
        r.forzatura = testo("Forzatura");
        r.gruppo = testo("GruppoPartita");
        r.mastro = testo("MastroPartita");
        r.conto = testo("ContoPartita");
        r.importoMon = importo("ImportoMon");
        r.importo = importo("Importo");
        r.impostaMon = importo("ImpostaMon");
        r.imposta = importo("Imposta");
        r.indetrMon = importo("ImpostaIndetrMon");
        r.indetr = importo("ImpostaIndetr");
        r.aliquota = u.CDoppio(rs.LeggiCampo(k, QStringLiteral("ValAliquota")));
        r.percNonDetr = u.CDoppio(rs.LeggiCampo(k, QStringLiteral("ValPercNonDetr")));
        r.tipoIva = testo("ValTipoIva");
        r.esclBollato = testo("ValEsclBollato");
        r.revCharge = testo("ValRevCharge");
        righe.push_back(r);
        rs.ProssimoRec(k);
    }
    rs.ChiudiRecDat(k);
    return righe;
}

CollezioneIva RiepilogoRigheAcquisto(
    const Contesto &ctx, SinkMessaggi &msg, const MovimentoIva &mov, const std::vector<RigaAcquisto> &righe)
{
    RiepilogoIva riep(ctx, msg, mov);
    for (const RigaAcquisto &r : righe) {
        // The line amount includes its non-deductible tax, which is taken off to get the taxable
        // amount: a line of 110 with 10 non-deductible counts for 100.
        const Valuta imponibileMon = r.importoMon - r.indetrMon;
        const Valuta imponibile = r.importo - r.indetr;
        scIvaApp *x = riep.mcRiepIvaImp.Trova(r.iva);
        if (!x) {
            // The first line of a code opens its entry with its own amounts, and the loop then
            // moves on so that they are not added a second time below.
            riep.AddIvaApp(r.iva, imponibileMon, imponibile, r.impostaMon, r.imposta, r.forzatura, r.aliquota,
                r.tipoIva, r.percNonDetr, false, Valuta(), r.esclBollato, true, r.revCharge);
            continue;
        }
        // The last line of a code decides its forcing; the tax is recomputed on the code's total.
        x->osForzatura = r.forzatura;
        x->ouImponibileMon += imponibileMon;
        // Converted afresh from the running total, while ouImponibileRighe keeps the plain sum of
        // the lines' own amounts; the two can differ by rounding.
        x->ouImponibile = CalcValCambio(ctx, mov, x->ouImponibileMon);
        x->ouImponibileRighe += imponibile;
        x->ouImpostaMon = ImpostaDaAliquota(ctx, x->ouImponibileMon, x->odAliquota, mov.oiNumDecMon);
        x->ouImpostaTotRigheMon += r.impostaMon;
        x->ouImpostaTotRighe += r.imposta;
        // With forcing "S" the sum of the lines' taxes is kept, otherwise the tax on the total.
        // Two lines of 10.03 at 22, each with tax 2.21, give 4.42 when forced, but 4.41 on the
        // total of 20.06 when rounded to cents.
        x->ouImposta = CalcValCambio(
            ctx, mov, UgualeTesto(x->osForzatura, "S") ? x->ouImpostaTotRigheMon : x->ouImpostaMon);
        // Comes last, once the entry's taxable amount and tax include the current line, and is
        // repeated for each further line of the code.
        riep.CalcImpNonDetr(*x);
    }
    return riep.mcRiepIvaImp;
}

} // namespace pn
