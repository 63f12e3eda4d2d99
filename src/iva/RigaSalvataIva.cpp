/*
 * Reads one stored working line of an entry, joined to its VAT code and its account, into the form
 * that RiepilogoIva adds or takes out. A single statement fetches everything, and the key kind
 * changes only the column the number is compared with. The caller gets an empty optional when no
 * row matches.
 */
#include "iva/RigaSalvataIva.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"
#include "store/OperazioniRigheApp.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace pn {

std::optional<RigaSalvataIva> LeggiRigaSalvataIva(
    const Contesto &ctx, const MovimentoIva &mov, ChiaveRigaSalvata chiave, int32_t numero)
{
    const Utilita &u = ggUtil();
    const QString t = TabellaRigheLavoro(mov.osFilePNDetApp);
    // The columns carry the table's name because the joined tables share some of them: `Iva` is in
    // both the lines and TabIva.
    const QString c = t + QLatin1Char('.');
    // Left joins keep a line whose code or account has no match; its joined columns then come back
    // NULL instead of the line vanishing.
    const QString sql = QStringLiteral("SELECT ") + c + QStringLiteral("RigLiv, ") + c
        + QStringLiteral("Iva, ") + c + QStringLiteral("ImportoMon, ") + c + QStringLiteral("Importo, ") + c
        + QStringLiteral("ImpostaMon, ") + c + QStringLiteral("Imposta, ") + c
        + QStringLiteral("Forzatura, TabIva.Iva AS CodiceNoto, TabIva.TipoIva, TabIva.Scorporo, "
                         "TabIva.Aliquota, TabIva.PercNonDetr, TabIva.EsclBollato, TabIva.RevCharge, "
                         "PianoConti.Ventilazione FROM ")
        + t + QStringLiteral(" LEFT JOIN TabIva ON ") + c
        + QStringLiteral("Iva = TabIva.Iva LEFT JOIN PianoConti ON ") + c
        + QStringLiteral("GruppoPartita = PianoConti.Gruppo AND ") + c
        + QStringLiteral("MastroPartita = PianoConti.Mastro AND ") + c
        + QStringLiteral("ContoPartita = PianoConti.Conto WHERE ") + c + QStringLiteral("Anno = ")
        + u.FormatSql(mov.anno, tiposql::Intero) + QStringLiteral(" AND ") + c + QStringLiteral("NumReg = ")
        + u.FormatSql(mov.numReg, tiposql::Lungo) + QStringLiteral(" AND ") + c
        + (chiave == ChiaveRigaSalvata::RigReg ? QStringLiteral("RigReg = ") : QStringLiteral("RigLiv = "))
        + u.FormatSql(numero, tiposql::Lungo);
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione, sql);
    if (!q.next())
        return std::nullopt;
    const auto campo = [&](const char *nome) { return q.value(QLatin1String(nome)); };
    RigaSalvataIva r;
    // Filled whichever key was used, so a line found by its display number can be read again by
    // its permanent one.
    r.rigLiv = u.CLungo(campo("RigLiv"), true);
    RigaRiepilogoIva &g = r.riga;
    // CodiceNoto is TabIva's own key, NULL when the join found no code. Iva then stays empty and
    // DopoSalvataggioRiga and PrimaCancellazioneRiga pass over the line, although its amounts are
    // still filled in below.
    if (!campo("CodiceNoto").isNull())
        g.Iva = campo("Iva").toString();
    g.ImportoMon = u.CValuta(campo("ImportoMon"), true);
    g.Importo = u.CValuta(campo("Importo"), true);
    g.ImpostaMon = u.CValuta(campo("ImpostaMon"), true);
    g.Imposta = u.CValuta(campo("Imposta"), true);
    g.Forzatura = campo("Forzatura").toString();
    g.codice.msTipoIva = campo("TipoIva").toString();
    g.codice.msScorporo = campo("Scorporo").toString();
    g.codice.mdAliquota = u.CDoppio(campo("Aliquota"), true);
    g.codice.mdPercNonDetr = u.CDoppio(campo("PercNonDetr"), true);
    g.EsclBollato = campo("EsclBollato").toString();
    g.RevCharge = campo("RevCharge").toString();
    g.Ventilazione = campo("Ventilazione").toString();
    return r;
}

} // namespace pn
