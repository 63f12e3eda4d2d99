#include "store/RigheArchivio.h"

#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

// Table names reach the statements as they are: only those of the catalogue pass.
QString nomeTabella(const QString &tabella)
{
    const Tabella *t = catalogo().tabella(tabella);
    if (!t)
        throw ErroreVb(errori::ArgomentoNonValido, QStringLiteral("Tabella sconosciuta: %1").arg(tabella),
            QStringLiteral("RigheArchivio"));
    return t->nome;
}

} // namespace

std::optional<DescrittoreArchivio> TabelleDiArchivio(const QString &tipoArchivio)
{
    if (const DescrittoreArchivio *a = ArchivioDi(tipoArchivio))
        return *a;
    return std::nullopt;
}

QString SqlTabellaVuota(const QString &tabella)
{
    return QStringLiteral("Select * from ") + nomeTabella(tabella) + QStringLiteral(" where 1 = 0");
}

void CopiaRigaInArchivio(GestRecDat &gestore, const QString &recOrigine, const QString &recArchivio)
{
    const int32_t esito = gestore.CopiaRec(recOrigine, recArchivio, -1, 0);
    try {
        if (esito != 0)
            throw ErroreVb(esito, QStringLiteral("Copia della riga nell'archivio non riuscita"),
                QStringLiteral("CopiaRigaInArchivio"));
        gestore.AggiornaRec(recArchivio);
    } catch (...) {
        gestore.AnnullaAggiornamento(recArchivio);
        throw;
    }
}

void CopiaRigheInArchivio(GestRecDat &gestore, const QString &recOrigine, const QString &recArchivio)
{
    const int32_t posizione = gestore.PosizioneRec(recOrigine);
    const int32_t conta = gestore.ContaRec(recOrigine);
    for (int32_t i = 0; i < conta; ++i) {
        gestore.VaiPosizione(recOrigine, i);
        CopiaRigaInArchivio(gestore, recOrigine, recArchivio);
    }
    gestore.VaiPosizione(recOrigine, posizione < 0 ? conta : posizione);
}

QString SqlCancellaMovimento(const QString &tabella, int16_t anno, int32_t numReg)
{
    const QString t = nomeTabella(tabella);
    return QStringLiteral("Delete from ") + t + QStringLiteral(" where ") + t + QStringLiteral(".Anno=")
        + ggUtil().FormatSql(anno, tiposql::Intero) + QStringLiteral(" and ") + t + QStringLiteral(".NumReg=")
        + ggUtil().FormatSql(numReg, tiposql::Lungo);
}

void CancellaRigheOrigine(
    const Contesto &ctx, const QString &tabellaRighe, const QString &tabellaIva, int16_t anno, int32_t numReg)
{
    // Bound: the same two statements serve every entry of a run.
    const QVariantList chiave { QVariant(static_cast<qlonglong>(anno)),
        QVariant(static_cast<qlonglong>(numReg)) };
    for (const QString &tabella : { tabellaRighe, tabellaIva }) {
        const QString t = nomeTabella(tabella);
        ctx.Db().ScriviLegato(ctx.gsConnessione,
            QStringLiteral("Delete from %1 where %1.Anno = ? and %1.NumReg = ?").arg(t), chiave);
    }
}

} // namespace pn
