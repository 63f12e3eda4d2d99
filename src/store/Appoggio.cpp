/*
 * Reads and writes one numbered slot of an `Appoggio` row. Both functions open the row through a
 * local helper object, which closes it when it leaves scope. A write edits the row found or starts
 * a new one, then stores the fields inside a transaction.
 */
#include "store/Appoggio.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

// The row under the code, opened for writing; closed again whatever happens to the caller.
class RigaAppoggio
{
public:
    RigaAppoggio(const Contesto &ctx, const QString &codice)
    {
        chiave = rec.ApriRecDat(ctx.Db(), ctx.gsConnDbComune, QString(),
            QStringLiteral("SELECT * FROM Appoggio WHERE Codice = ")
                + ggUtil().FormatSql(codice, tiposql::Testo),
            false, tiporecdat::Dynaset);
    }
    ~RigaAppoggio() { rec.ChiudiRecDat(chiave); }
    // A copy would hold the same key and close the row a second time.
    RigaAppoggio(const RigaAppoggio &) = delete;
    RigaAppoggio &operator=(const RigaAppoggio &) = delete;

    GestRecDat rec;
    QString chiave;
};

QString colonna(const char *nome, int slot)
{
    // "Memo" with slot 3 gives `Memo3`; the number is not checked here, so callers must keep to
    // 1–5.
    return QString::fromLatin1(nome) + QString::number(slot);
}

} // namespace

std::optional<VoceAppoggio> LeggiAppoggio(const Contesto &ctx, const QString &codice, int slot)
{
    RigaAppoggio r(ctx, codice);
    if (r.rec.RecDatVuoto(r.chiave))
        return std::nullopt;
    return VoceAppoggio { r.rec.LeggiCampo(r.chiave, colonna("Memo", slot)).toString(),
        r.rec.LeggiCampo(r.chiave, colonna("Descr", slot)).toString() };
}

void ScriviAppoggio(const Contesto &ctx, const QString &codice, int slot, const QString &memo,
    const std::optional<QString> &descr)
{
    RigaAppoggio r(ctx, codice);
    if (r.rec.RecDatVuoto(r.chiave)) {
        r.rec.NuovoRec(r.chiave);
        r.rec.ScriviCampo(r.chiave, QStringLiteral("Codice"), codice);
    } else {
        r.rec.ModificaRec(r.chiave);
    }
    r.rec.ScriviCampo(r.chiave, colonna("Memo", slot), memo);
    // Without a description the column is left out of the write, so an existing row keeps its own.
    if (descr)
        r.rec.ScriviCampo(r.chiave, colonna("Descr", slot), *descr);
    // Declared after `r`, so it is destroyed before the row is closed, even when the update
    // throws.
    Transazione t(ctx.Db(), ctx.gsConnDbComune);
    r.rec.AggiornaRec(r.chiave);
    t.conferma();
}

} // namespace pn
