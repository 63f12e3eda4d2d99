#include "store/DuplicaMovimento.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/CopiaMovimenti.h"

namespace pn {

namespace {

const QString IlMovimento = QStringLiteral("Il movimento");

QVariant testoONull(const QString &t)
{
    return t.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t.trimmed());
}

QVariant dataONull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

QVariant numeroONull(const QString &t)
{
    bool ok = false;
    const int32_t n = t.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType::fromType<int32_t>());
}

int16_t passo(ComLock &blocchi, QString &handle, const QString &stato, const QString &tipo, int16_t anno,
    int32_t numReg, bool nuovo, const QString &gestione)
{
    QString utente, gest = gestione, varie, statoLetto;
    return blocchi.BloccaRecord(stato, tipo, anno, numReg, nuovo, true, handle, IlMovimento, utente, gest,
        varie, false, QString(), 0, 0, 0, statoLetto);
}

} // namespace

QVariantList CampiDuplicato(const CopiaDuplicato &c)
{
    return { QStringLiteral("Anno"), QVariant::fromValue(c.anno), QStringLiteral("NumReg"),
        QVariant(c.numReg), QStringLiteral("PreProt"), testoONull(c.preProt), QStringLiteral("NumProt"),
        numeroONull(c.numProt), QStringLiteral("DataProt"), dataONull(c.dataProt), QStringLiteral("PreDoc"),
        testoONull(c.preDoc), QStringLiteral("NumDoc"), testoONull(c.numDoc), QStringLiteral("DataDoc"),
        dataONull(c.dataDoc) };
}

bool DuplRigheDett(
    const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const CopiaDuplicato &c, QString &handle)
{
    const DescrittoreArchivio *a = ArchivioDi(c.archivio);
    if (!a) {
        MostraMessaggio(msg, QStringLiteral("Archivio delle registrazioni non valido: ") + c.archivio);
        return false;
    }
    if (passo(
            blocchi, handle, QStringLiteral("D"), c.tipoGestione, c.anno, c.numReg, true, QStringLiteral("C"))
        > 0)
        return false; // told by whom it is held
    // Told once the unit of work is over.
    AvvisiDopoUnita avvisi(msg);
    MessaggiBlocchiA messaggiBlocchi(blocchi, avvisi);
    bool fatto = false;
    try {
        // The copy and its step stand or fall together, once the copy's lock is found still this
        // program's; the copy replaces only the working rows of the copy's own key.
        Transazione t(ctx.Db(), ctx.gsConnessione);
        blocchi.Detiene(handle, c.anno, c.numReg);
        fatto = CopiaMovTab(
                    ctx, avvisi, c.annoOrigine, c.numRegOrigine, a->righe, a->righeApp, CampiDuplicato(c))
                == 0
            && passo(blocchi, handle, QStringLiteral("S"), QString(), 0, 0, false, QStringLiteral("M")) == 0;
        if (fatto)
            t.conferma();
    } catch (const ErroreVb &e) {
        MostraErrore(avvisi, e);
        fatto = false;
    }
    // A copy that failed leaves the new entry free for anybody.
    if (!fatto)
        blocchi.SbloccaRecord(handle, true);
    return fatto;
}

} // namespace pn
