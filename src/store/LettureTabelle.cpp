/*
 * Reads settings tables, each function running one query and copying the columns by position into
 * plain texts. Nothing is cached, so a later call sees changed settings.
 */
#include "store/LettureTabelle.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"

#include <QSqlQuery>

namespace pn {

QList<RigaGuida> LeggiRigheGuida(const Contesto &ctx, const QString &causale)
{
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral(
            "SELECT Segno, Gruppo, Mastro, Conto, Iva FROM CauGuida WHERE Causale = %1 ORDER BY Riga")
            .arg(ggUtil().FormatSql(causale, tiposql::Testo)));
    // The braces below fill RigaGuida by position: the SELECT's column order must stay that of the
    // struct's fields. A causal without rows gives an empty list.
    QList<RigaGuida> righe;
    while (q.next())
        righe << RigaGuida { q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString() };
    return righe;
}

QString LeggiCausaleRegPerdita(const Contesto &ctx)
{
    QSqlQuery q
        = ctx.Db().Interroga(ctx.gsConnessione, QStringLiteral("SELECT CausaleRegPerdita FROM CespitiTab"));
    // The query has no key, so the first row returned gives the answer.
    return q.next() ? q.value(0).toString() : QString();
}

std::optional<UltimiAggIva> LeggiUltimiAggIva(const Contesto &ctx, int16_t anno, const QString &attivita)
{
    const Utilita &u = ggUtil();
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral(
            "SELECT DataUltAgg, IvaPerCassaUltAgg FROM IvaRiep WHERE Anno = %1 AND DitAttivita = %2")
            .arg(u.FormatSql(anno, tiposql::Intero), u.FormatSql(attivita, tiposql::Testo)));
    if (!q.next())
        return std::nullopt;
    // Null is tested before the conversion, so a missing date stays blank; 5 March 2024 becomes
    // "05/03/2024".
    const auto testo = [&](int i) {
        return q.value(i).isNull() ? QString()
                                   : u.CData(q.value(i), true).toString(QStringLiteral("dd/MM/yyyy"));
    };
    return UltimiAggIva { testo(0), testo(1) };
}

} // namespace pn
