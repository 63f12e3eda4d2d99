/*
 * Answers questions about entries and documents with one SELECT per call, reduced to a count, a
 * struct or an optional text. The calls are independent and keep no state. Table names passed in
 * are resolved through NomeTabellaCatalogo, because a name cannot be formatted as an SQL value.
 */
#include "store/LettureMovimento.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

#include <QSqlQuery>

namespace pn {

int64_t ScadenzeIncassateDa(const Contesto &ctx, const QString &tabellaScad, int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AnnoInc = %2 AND NumRegInc = %3")
            .arg(NomeTabellaCatalogo(tabellaScad), u.FormatSql(anno, tiposql::Intero),
                u.FormatSql(numReg, tiposql::Lungo)));
    // COUNT(*) yields a row even when nothing matches; the fallback 0 only covers a result without
    // rows.
    return q.next() ? q.value(0).toLongLong() : 0;
}

RigheInsoluto LeggiRigheInsoluto(const Contesto &ctx, const QString &tabella, int16_t anno, int32_t numReg)
{
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT TipoPartita, DareAvere FROM %1 WHERE %2 ORDER BY RigReg")
            .arg(NomeTabellaCatalogo(tabella), EntrataSql(anno, numReg)));
    RigheInsoluto r;
    while (q.next()) {
        if (r.righe == 0) {
            r.tipoPrima = q.value(0).toString();
            r.latoPrima = q.value(1).toString();
        }
        ++r.righe;
    }
    return r;
}

std::optional<QString> IvaPerCassaDocumento(const Contesto &ctx, const QString &tabellaTestate,
    const QString &tabellaRighe, const QString &preDoc, const QString &numDoc, const QDate &dataDoc,
    const QString &gruppo, const QString &mastro, const QString &conto)
{
    const Utilita &u = ggUtil();
    // One arg() call fills all the markers in a single pass. With chained calls, a document number
    // containing "%7" would itself be expanded.
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT H.IvaPerCassa FROM %1 H INNER JOIN %2 L ON L.Anno = H.Anno AND L.NumReg = "
                       "H.NumReg WHERE H.PreDoc = %3 AND H.NumDoc = %4 AND H.DataDoc = %5 AND "
                       "L.GruppoPartita = %6 AND L.MastroPartita = %7 AND L.ContoPartita = %8 AND "
                       "L.RigReg = 1 ORDER BY H.Anno, H.NumReg")
            .arg(NomeTabellaCatalogo(tabellaTestate), NomeTabellaCatalogo(tabellaRighe),
                u.FormatSql(preDoc, tiposql::Testo), u.FormatSql(numDoc, tiposql::Testo),
                u.FormatSql(dataDoc, tiposql::Data), u.FormatSql(gruppo, tiposql::Testo),
                u.FormatSql(mastro, tiposql::Testo), u.FormatSql(conto, tiposql::Testo)));
    if (!q.next())
        return std::nullopt;
    // A Null flag comes back as an empty text inside the optional, distinct from nullopt, which
    // means no matching row.
    return q.value(0).toString();
}

std::optional<QString> LeggiFattAccomp(const Contesto &ctx, int16_t anno, int32_t numRif)
{
    const Utilita &u = ggUtil();
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT FattAccomp FROM FatTest WHERE Anno = %1 AND NumRif = %2")
            .arg(u.FormatSql(anno, tiposql::Intero), u.FormatSql(numRif, tiposql::Lungo)));
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString().trimmed();
}

} // namespace pn
