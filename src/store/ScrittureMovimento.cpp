/*
 * Makes two single-statement updates on a stored entry: one sets a flag on its header, the other
 * puts six amounts back on one line. Each builds its SQL first, then opens a unit of work, writes
 * and confirms; an exception on the way skips the confirmation.
 */
#include "store/ScrittureMovimento.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

namespace pn {

void TogliIvaPerCassa(const Contesto &ctx, const QString &tabellaTestate, int16_t anno, int32_t numReg)
{
    const QString sql = QStringLiteral("UPDATE %1 SET IvaPerCassa = 'N' WHERE %2")
                            .arg(NomeTabellaCatalogo(tabellaTestate), EntrataSql(anno, numReg));
    Transazione t(ctx.Db(), ctx.gsConnessione);
    ctx.Db().Scrivi(ctx.gsConnessione, sql);
    t.conferma();
}

void RipristinaImportiRiga(const Contesto &ctx, const QString &tabellaRighe, int16_t anno, int32_t numReg,
    int32_t rigLiv, const ImportiRigaIva &i)
{
    const Utilita &u = ggUtil();
    const auto importo
        = [&](const Valuta &v) { return u.FormatSql(QVariant::fromValue(v), tiposql::Importo); };
    // The arguments must follow the order of the SET list: two amounts swapped would land in each
    // other's column without an error. Year, number and level together pick the line.
    const QString sql
        = QStringLiteral("UPDATE %1 SET ImportoMon = %2, ImpostaMon = %3, Importo = %4, Imposta = %5, "
                         "ImpostaIndetrMon = %6, ImpostaIndetr = %7 WHERE %8 AND RigLiv = %9")
              .arg(NomeTabellaCatalogo(tabellaRighe), importo(i.ImportoMon), importo(i.ImpostaMon),
                  importo(i.Importo), importo(i.Imposta), importo(i.ImpostaIndetrMon),
                  importo(i.ImpostaIndetr), EntrataSql(anno, numReg), u.FormatSql(rigLiv, tiposql::Lungo));
    Transazione t(ctx.Db(), ctx.gsConnessione);
    ctx.Db().Scrivi(ctx.gsConnessione, sql);
    t.conferma();
}

} // namespace pn
