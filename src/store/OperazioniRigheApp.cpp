/*
 * Builds and runs the SQL that works on the detail lines of one entry, picked by Anno and NumReg.
 * The writes resolve their table name against the archive catalogue first, then run in a
 * Transazione that is confirmed only as the last step, so an exception on the way leaves it
 * unconfirmed. CancRigaIva relies on this to join two tax movements and a delete. It and
 * AggImpRiga1 catch ErroreVb, show it and return false, while the other functions let it reach
 * their caller. The reads are separate: SqlRiepIva returns query text only, and LeggiUltRigReg and
 * SommeLatiRighe run theirs at once.
 */
#include "store/OperazioniRigheApp.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"
#include "store/RigheLavoroSql.h"

#include <QSqlQuery>

namespace pn {

namespace {

// Both amounts of the entry's ordinary lines with a VAT code, moved by a tax column pair.
void muoviImposta(const Contesto &ctx, int16_t anno, int32_t numReg, const QString &psTabella,
    const QString &psOper, const char *colonnaMon, const char *colonna, const char *fonte)
{
    // An unknown table name raises its error here, before the operator is looked at and before any
    // SQL exists.
    const QString t = TabellaRigheScritte(psTabella);
    // The operator is joined into the statement as text, so nothing but these two exact strings
    // may get past this point.
    if (psOper != QLatin1String("+") && psOper != QLatin1String("-"))
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Operazione non valida sugli importi delle righe: \"%1\"").arg(psOper),
            QLatin1String(fonte));
    // Summed in whole ten-thousandths: doubles added as they are leave the amount a hair off
    // its cents (329,90 + 29,03 = 358,92999999999995).
    const auto sposta = [&](const char *importo, const char *imposta) {
        // For 329.90 plus a tax of 29.03 this gives 3299000 + 290300 = 3589300, then 358.93. The
        // divisor is written 10000.0 because dividing two integers would cut the decimals off. A
        // Null tax must be caught by the CASE, since a sum with Null is Null and would wipe the
        // amount.
        return QStringLiteral("%1 = CASE WHEN %2 IS NULL THEN %1 ELSE (CAST(ROUND(%1 * 10000) AS BIGINT) %3 "
                              "CAST(ROUND(%2 * 10000) AS BIGINT)) / 10000.0 END")
            .arg(QLatin1String(importo), QLatin1String(imposta), psOper);
    };
    // Both currencies move in one statement, so a line cannot end up with the tax in ImportoMon
    // but not in Importo.
    const QString sql = QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ")
        + sposta("ImportoMon", colonnaMon) + QStringLiteral(", ") + sposta("Importo", colonna)
        + QStringLiteral(" WHERE ") + righesql::Movimento(anno, numReg) + QStringLiteral(" AND ")
        + righesql::NonAutomaticaIva() + QStringLiteral(" AND ") + righesql::ConIva();
    Transazione tr(ctx.Db(), ctx.gsConnessione);
    ctx.Db().EseguiSql(ctx.gsConnessione, sql);
    tr.conferma();
}

} // namespace

// The string returned is the catalogue's own, not the caller's, so what gets joined into SQL is
// one of a known set of names.
QString TabellaRigheLavoro(const QString &psTabella)
{
    for (const DescrittoreArchivio &a : Archivi())
        if (a.righeApp.compare(psTabella, Qt::CaseInsensitive) == 0)
            return a.righeApp;
    throw ErroreVb(errori::ArgomentoNonValido,
        QStringLiteral("Tabella delle righe di lavoro non valida: \"%1\"").arg(psTabella),
        QStringLiteral("TabellaRigheLavoro"));
}

// An archive's own lines table is tried first. Anything else falls through to the working tables,
// and that call raises the error when the name is in neither set.
QString TabellaRigheScritte(const QString &psTabella)
{
    if (const DescrittoreArchivio *a = ArchivioDelleRighe(psTabella))
        return a->righe;
    return TabellaRigheLavoro(psTabella);
}

// Lines are grouped by VAT code, and the TabIva columns go through MAX because they are not in the
// GROUP BY. A line on an account with Ventilazione 'S', TipoIva '1', Importo 100 and Imposta 22
// adds 122 to ValVentilazione, while with TipoIva '3' it adds 0. An account missing from
// PianoConti leaves Ventilazione Null after the LEFT JOIN, so the CASE falls to 0.
QString SqlRiepIva(int16_t piAnno, int32_t plNumReg, const QString &psTabella)
{
    const QString t = TabellaRigheLavoro(psTabella);
    const Utilita &u = ggUtil();
    // Columns carry the table name because the joined tables share some, such as Iva, and a bare
    // name would be ambiguous.
    const QString c = t + QLatin1Char('.');
    const auto somma = [&](const char *colonna, const char *alias) {
        return QStringLiteral("SUM(%1%2) AS %3").arg(c, QLatin1String(colonna), QLatin1String(alias));
    };
    // MAX stands for the first RevCharge: every line of a code joins the same TabIva row.
    return QStringLiteral("SELECT ") + c + QStringLiteral("Iva, ") + somma("ImportoMon", "TotImportoMon")
        + QStringLiteral(", ") + somma("Importo", "TotImporto") + QStringLiteral(", ")
        + somma("ImpostaMon", "TotImpostaMon") + QStringLiteral(", ") + somma("Imposta", "TotImposta")
        + QStringLiteral(", ") + somma("ImpostaIndetrMon", "TotImpostaIndetrMon") + QStringLiteral(", ")
        + somma("ImpostaIndetr", "TotImpostaIndetr") + QStringLiteral(", MAX(") + c
        + QStringLiteral(
            "Forzatura) AS ValForzatura, MAX(TabIva.TipoIva) AS ValTipoIva, "
            "MAX(TabIva.Aliquota) AS ValAliquota, MAX(TabIva.RevCharge) AS ValRevCharge, "
            "MAX(TabIva.EsclBollato) AS SbiancaIndetrIva, MAX(TabIva.PercNonDetr) AS ValPercNonDetr, "
            "SUM(CASE WHEN PianoConti.Ventilazione = 'S' AND TabIva.TipoIva <> '2' AND "
            "TabIva.TipoIva <> '3' AND TabIva.TipoIva <> '4' AND TabIva.TipoIva <> '5' THEN ")
        + c + QStringLiteral("Importo + ") + c
        + QStringLiteral("Imposta ELSE 0 END) AS ValVentilazione FROM ") + t
        + QStringLiteral(" INNER JOIN TabIva ON ") + c + QStringLiteral("Iva = TabIva.Iva")
        + QStringLiteral(" LEFT JOIN PianoConti ON ") + c
        + QStringLiteral("ContoPartita = PianoConti.Conto AND ") + c
        + QStringLiteral("MastroPartita = PianoConti.Mastro AND ") + c
        + QStringLiteral("GruppoPartita = PianoConti.Gruppo WHERE ") + c + QStringLiteral("Anno = ")
        + u.FormatSql(piAnno, tiposql::Intero) + QStringLiteral(" AND ") + c + QStringLiteral("NumReg = ")
        + u.FormatSql(plNumReg, tiposql::Lungo) + QStringLiteral(" GROUP BY ") + c
        + QStringLiteral("Iva HAVING ") + c + QStringLiteral("Iva IS NOT NULL");
}

void AggImpIndetr(
    const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella, const QString &psOper)
{
    muoviImposta(
        ctx, piAnno, plNumReg, psTabella, psOper, "ImpostaIndetrMon", "ImpostaIndetr", "AggImpIndetr");
}

void AggImpImposta(
    const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella, const QString &psOper)
{
    muoviImposta(ctx, piAnno, plNumReg, psTabella, psOper, "ImpostaMon", "Imposta", "AggImpImposta");
}

bool CancRigaIva(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg, int32_t plRigReg,
    const QString &psTabella, bool pbIndetr, bool pbImposta)
{
    // The amounts and the line go together: a delete that fails must not leave the tax moved.
    try {
        // Stricter than the functions called below, which also take an archive's own table: here
        // such a name is refused. The lookup sits inside the try, so the refusal is shown like any
        // other failure.
        const QString t = TabellaRigheLavoro(psTabella);
        // This outer unit of work must open before the tax moves. The ones opened inside
        // AggImpIndetr and AggImpImposta are nested in it, so their confirmation is not final
        // until this one is confirmed too.
        Transazione tr(ctx.Db(), ctx.gsConnessione);
        // The two flags are independent and their effects add up: an amount of 1000 with
        // ImpostaIndetr 50 and Imposta 220 ends at 730 when both are set.
        if (pbIndetr)
            AggImpIndetr(ctx, piAnno, plNumReg, t, QStringLiteral("-"));
        if (pbImposta)
            AggImpImposta(ctx, piAnno, plNumReg, t, QStringLiteral("-"));
        if (plRigReg > 0)
            ctx.Db().EseguiSql(ctx.gsConnessione,
                QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE ")
                    + righesql::Movimento(piAnno, plNumReg) + QStringLiteral(" AND RigReg = ")
                    + ggUtil().FormatSql(plRigReg, tiposql::Lungo));
        tr.conferma();
        return true;
    } catch (const ErroreVb &e) {
        // The transaction object has already been destroyed unconfirmed when this runs, so the
        // message appears after the changes are dropped.
        MostraErrore(msg, e);
        return false;
    }
}

int32_t LeggiUltRigReg(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    bool pbSucc, bool pbSoloForz)
{
    const QString t = TabellaRigheLavoro(psTabella);
    QString sql = QStringLiteral("SELECT RigReg FROM ") + t + QStringLiteral(" WHERE ")
        + righesql::Movimento(piAnno, plNumReg);
    if (pbSoloForz)
        sql += QStringLiteral(" AND Forzatura = ") + ggUtil().FormatSql(QStringLiteral("I"), tiposql::Testo);
    // Descending order puts the highest number first, and only that first row is read below.
    sql += QStringLiteral(" ORDER BY RigReg DESC");
    DbConn &db = ctx.Db();
    QSqlQuery q = db.Interroga(ctx.gsConnessione, db.dialetto(ctx.gsConnessione).Primo(sql));
    const int32_t ultima = q.next() ? ggUtil().CLungo(q.value(0)) : 0;
    return pbSucc ? ultima + 1 : ultima;
}

bool AggImpRiga1(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psTabella, Valuta puImportoMon, Valuta puImporto)
{
    try {
        const QString t = TabellaRigheLavoro(psTabella);
        Transazione tr(ctx.Db(), ctx.gsConnessione);
        ctx.Db().EseguiSql(ctx.gsConnessione,
            QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ImportoMon = ") + SqlImporto(puImportoMon)
                + QStringLiteral(", Importo = ") + SqlImporto(puImporto) + QStringLiteral(" WHERE ")
                + righesql::Movimento(piAnno, plNumReg) + QStringLiteral(" AND RigReg = 1"));
        tr.conferma();
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

SommeLati SommeLatiRighe(const Contesto &ctx, const QString &psTabella, int16_t piAnno, int32_t plNumReg)
{
    // The side is compared as plain text in either case: on the server the column is text
    // without regard to case, whose comparison row by row cost the sums five times a plain SUM.
    // Where grouping pays, the lines are also summed once for each side as written and those few
    // sums by side, two additions a line instead of four.
    static const QString perRiga = QStringLiteral(
        "SELECT SUM(CASE WHEN CAST(DareAvere AS TEXT) IN ('A', 'a') THEN ImportoMon ELSE 0 END), "
        "SUM(CASE WHEN CAST(DareAvere AS TEXT) IN ('D', 'd') THEN ImportoMon ELSE 0 END), "
        "SUM(CASE WHEN CAST(DareAvere AS TEXT) IN ('A', 'a') THEN Importo ELSE 0 END), "
        "SUM(CASE WHEN CAST(DareAvere AS TEXT) IN ('D', 'd') THEN Importo ELSE 0 END) FROM %1 "
        "WHERE Anno = ? AND NumReg = ?");
    // The inner query makes one row for each spelling of the side, and the outer one folds the
    // spellings together: 'D' 100, 'd' 20 and 'A' 120 become three rows, then 120 debit and 120
    // credit. Its columns must keep the order of perRiga, because one piece of code reads both.
    static const QString perLato = QStringLiteral(
        "SELECT SUM(CASE WHEN Lato IN ('A', 'a') THEN M END), SUM(CASE WHEN Lato IN ('D', 'd') THEN M END), "
        "SUM(CASE WHEN Lato IN ('A', 'a') THEN I END), SUM(CASE WHEN Lato IN ('D', 'd') THEN I END) FROM "
        "(SELECT CAST(DareAvere AS TEXT) AS Lato, SUM(ImportoMon) AS M, SUM(Importo) AS I FROM %1 "
        "WHERE Anno = ? AND NumReg = ? GROUP BY CAST(DareAvere AS TEXT)) Lati");
    const QString sql
        = (ctx.Db().dialetto(ctx.gsConnessione).SommaPerGruppi() ? perLato : perRiga).arg(psTabella);
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione, sql, { QVariant::fromValue(piAnno), plNumReg });
    const Utilita &u = ggUtil();
    SommeLati s;
    // Both queries are aggregates with no outer GROUP BY, so an entry without lines still yields
    // one row, with Null sums. The columns come credit first, then debit, in ImportoMon and then
    // in Importo.
    if (q.next()) {
        s.avereMon = u.CValuta(q.value(0), true);
        s.dareMon = u.CValuta(q.value(1), true);
        s.avere = u.CValuta(q.value(2), true);
        s.dare = u.CValuta(q.value(3), true);
    }
    return s;
}

} // namespace pn
