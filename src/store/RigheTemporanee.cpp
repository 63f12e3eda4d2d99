/*
 * Keeps copies of entries' lines in one shared scratch table, told apart by a tag stored in the
 * `Utente` column. Asking for a source clears the tag's rows, copies the entry in, and hands back
 * the name of the table to read.
 */
#include "store/RigheTemporanee.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "store/CopiaMovimenti.h"

namespace pn {

QString TabellaDettTmp()
{
    return QStringLiteral("MovPnDettTmp");
}

QString EtichettaDettTmp(const QString &utente, const QString &terminale, const QString &finestra)
{
    return utente + u'~' + terminale + u'~' + finestra;
}

void CancellaDettTmp(const Contesto &ctx, const QString &etichetta)
{
    DbConn &conn = ctx.Db();
    Transazione t(conn, ctx.gsConnessione);
    conn.ScriviLegato(ctx.gsConnessione,
        QStringLiteral("DELETE FROM %1 WHERE Utente = %2")
            .arg(TabellaDettTmp(), conn.dialetto(ctx.gsConnessione).Segnaposto(TipoCampo::Testo, true)),
        { etichetta });
    t.conferma();
}

QString SorgenteDettTmp(const Contesto &ctx, SinkMessaggi &msg, const QString &etichetta, int16_t anno,
    int32_t numReg, const QString &righe)
{
    // Cleared before the copy, so rows left under the tag by an earlier entry do not mix with the
    // new ones.
    CancellaDettTmp(ctx, etichetta);
    return CopiaMovTab(
               ctx, msg, anno, numReg, righe, TabellaDettTmp(), { QStringLiteral("Utente"), etichetta })
            == 0
        ? TabellaDettTmp()
        : righe;
}

} // namespace pn
