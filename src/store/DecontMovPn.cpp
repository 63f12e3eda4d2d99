/*
 * Reverses one entry by first subtracting its lines from the account progressives and then
 * deleting its rows table by table. The lines are read from the same tables that are emptied
 * afterwards, so the subtraction has to come first. A single flag, true only while a transaction
 * opened here is in force, travels through the deletes and the error path and decides who rolls
 * back. Errors raised on the way end up as a number and a description for the caller.
 */
#include "store/DecontMovPn.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/ProgressiviConto.h"
#include "store/RigheArchivio.h"

#include <QSqlQuery>
#include <vector>

namespace pn {

namespace {

// The entry's lines, as the header joins them, each with the causal type of the entry (empty
// when its causal is missing), in one query.
std::vector<RigaProgressivo> righeMovimento(DbConn &conn, const QString &chiave, const DescrittoreArchivio &t,
    int16_t anno, int32_t numReg, QString &tipoCausale)
{
    const Utilita &u = ggUtil();
    // Table names cannot be bound as parameters, so they are put into the text from the archive's
    // descriptor, while year and number are bound. The LEFT JOIN keeps the lines of an entry whose
    // causal is missing; an inner join would drop them and their amounts would stay in the
    // progressives.
    Lettura q = conn.Leggi(chiave,
        QStringLiteral("SELECT %2.Anno, %2.TipoPartita, %2.GruppoPartita, %2.MastroPartita, %2.ContoPartita, "
                       "%2.DareAvere, %2.Importo, Causali.TipoCausale FROM (%1 INNER JOIN %2 ON %2.Anno = "
                       "%1.Anno AND %2.NumReg = %1.NumReg) LEFT JOIN Causali ON Causali.Causale = %1.Causale "
                       "WHERE %1.Anno = ? AND %1.NumReg = ?")
            .arg(t.testata, t.righe),
        { QVariant(static_cast<qlonglong>(anno)), QVariant(static_cast<qlonglong>(numReg)) });
    std::vector<RigaProgressivo> righe;
    while (q.next()) {
        RigaProgressivo r;
        r.anno = static_cast<int16_t>(q.value(0).toInt());
        r.tipoPartita = q.value(1).toString();
        r.gruppo = q.value(2).toString();
        r.mastro = q.value(3).toString();
        r.conto = q.value(4).toString();
        r.dareAvere = q.value(5).toString();
        // A Null amount counts as zero, so the line still goes through the reversal without
        // changing a total.
        r.importo = u.CValuta(q.value(6).isNull() ? QVariant(0) : q.value(6));
        tipoCausale = q.value(7).toString();
        righe.push_back(std::move(r));
    }
    return righe;
}

// The error handed to the caller, after rolling back the transaction when the failed call owns it.
bool Fallito(const ErroreVb &e, bool annulla, const Contesto &ctx, int32_t &plErr, QString &psErr)
{
    // A failure of the rollback itself is swallowed, so that the caller receives the error that
    // caused it and not a later one.
    if (annulla) {
        try {
            AnnullaTransazione(0, true, ctx.conn, false, ctx.gsConnessione);
        } catch (const ErroreVb &) { }
    }
    plErr = e.numero;
    psErr = e.descrizione;
    return false;
}

} // namespace

bool CancRigheMov(const Contesto &ctx, const QString &psTabella, int16_t piAnno, int32_t plNumReg,
    int32_t &plErr, QString &psErr, bool pbTrans)
{
    // On success plErr and psErr keep what they held before; only a failure writes them.
    try {
        ctx.Db().ScriviLegato(ctx.gsConnessione, SqlCancellaMovimentoLegato(psTabella),
            { QVariant(static_cast<qlonglong>(piAnno)), QVariant(static_cast<qlonglong>(plNumReg)) });
        return true;
    } catch (const ErroreVb &e) {
        return Fallito(e, pbTrans, ctx, plErr, psErr);
    }
}

bool CancRigheMov(
    const QString &psTabella, int16_t piAnno, int32_t plNumReg, int32_t &plErr, QString &psErr, bool pbTrans)
{
    return CancRigheMov(gContesto(), psTabella, piAnno, plNumReg, plErr, psErr, pbTrans);
}

bool DecontMovPn(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, int32_t &plErr, QString &psErr,
    bool pbInTrans, bool pbCancTes, const QString &psTipoArc)
{
    plErr = 0;
    psErr.clear();
    const auto tabelle = TabelleDiArchivio(psTipoArc);
    if (!tabelle) {
        // Checked before anything is written: an unknown archive names no tables.
        plErr = errori::ArgomentoNonValido;
        psErr = QStringLiteral("Archivio sconosciuto: \"%1\"").arg(psTipoArc);
        return false;
    }
    // Becomes true only after the transaction has begun. If the begin itself fails, or the caller
    // owns the transaction, the error path leaves the rollback alone.
    bool propria = false;
    try {
        DbConn &conn = ctx.Db();
        if (!pbInTrans) {
            IniziaTransazione(0, true, &conn, false, ctx.gsConnessione);
            propria = true;
        }
        if (psTipoArc.compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0) {
            // Each line comes out of its account by one UPDATE, as the posting put it in: a
            // line whose account has no row for the year changes nothing.
            QString tipoCausale;
            // The lines are all collected before the first pass of the loop, so the query is
            // finished and tipoCausale is filled when the first update runs.
            for (const RigaProgressivo &riga :
                righeMovimento(conn, ctx.gsConnessione, *tabelle, piAnno, plNumReg, tipoCausale))
                TogliProgressivo(ctx, riga, tipoCausale);
        }
        // A failed delete has already rolled back and set the error when propria is true, so
        // returning at once avoids a second rollback.
        if (!CancRigheMov(ctx, tabelle->iva, piAnno, plNumReg, plErr, psErr, propria))
            return false;
        if (!CancRigheMov(ctx, tabelle->righe, piAnno, plNumReg, plErr, psErr, propria))
            return false;
        if (pbCancTes && !CancRigheMov(ctx, tabelle->testata, piAnno, plNumReg, plErr, psErr, propria))
            return false;
        // A failed commit reaches the handler below with propria still true and is rolled back
        // like any other error.
        if (propria)
            ConfermaTransazione(0, true, &conn, false, ctx.gsConnessione);
        return true;
    } catch (const ErroreVb &e) {
        return Fallito(e, propria, ctx, plErr, psErr);
    }
}

bool DecontMovPn(int16_t piAnno, int32_t plNumReg, int32_t &plErr, QString &psErr, bool pbInTrans,
    bool pbCancTes, const QString &psTipoArc)
{
    return DecontMovPn(gContesto(), piAnno, plNumReg, plErr, psErr, pbInTrans, pbCancTes, psTipoArc);
}

} // namespace pn
