/*
 * Holds back what the unit of work in hand has gathered, its notices and activities, until the
 * unit ends: ConfermaUnita merges them into the run's own results and AnnullaUnita drops them. One
 * of the two has to close each unit, or the next one would carry its leftovers. The settlement and
 * copy calls go on to the objects plugged into the run, which receive the run itself as first
 * argument.
 */
#include "ivacassa/ContestoIvaCassa.h"

#include "contesto/Contesto.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"

namespace pn {

ContestoIvaCassa::ContestoIvaCassa(const Contesto &contesto, SinkMessaggi &messaggi)
    : ctx(contesto)
    , msg(messaggi)
    , giNumDecMonDitta(contesto.monDitta.numDec)
{
    // An inherited member, which the initialiser list cannot name.
    giNumDecEuro = contesto.euro.numDec;
}

void ContestoIvaCassa::ConfermaUnita()
{
    msAvvisi += avvisi;
    avvisi.clear();
    // emplace keeps the first spelling met: after "ab ", a later "AB" finds the key taken and
    // changes nothing.
    for (const QString &a : attivitaInCorso_)
        attivitaElaborate.emplace(a.trimmed().toUpper(), a);
    attivitaInCorso_.clear();
    docScrittoNellaUnita = -1;
}

void ContestoIvaCassa::AnnullaUnita()
{
    avvisi.clear();
    attivitaInCorso_.clear();
    // What the unit wrote is undone, so the identifier must not vouch for it any longer.
    docScrittoNellaUnita = -1;
    ++unitaAnnullate;
}

bool ContestoIvaCassa::AggSaldoDocCassa(QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    const QDate &ptProcConcDa, const QDate &ptProcConcA, const QString &psTipoReg)
{
    if (!saldo)
        throw ErroreVb(errori::OperazioneNonValida,
            QStringLiteral("il saldo dei documenti per cassa non è disponibile in questa elaborazione"),
            QStringLiteral("AggSaldoDocCassa"));
    return saldo->AggSaldoDocCassa(*this, psMsgErr, pgRecDat, psRecDat, ptProcConcDa, ptProcConcA, psTipoReg);
}

int32_t ContestoIvaCassa::CopiaDocCassaApp(
    GestRecDat &pgRecDat, QString &psRecDat, const ChiaveDocCassa &doc, int16_t &piNotaVar)
{
    if (!copia)
        throw ErroreVb(errori::OperazioneNonValida,
            QStringLiteral(
                "la copia dei documenti per cassa nelle tabelle di simulazione non è disponibile in "
                "questa elaborazione"),
            QStringLiteral("CopiaDocCassaApp"));
    return copia->CopiaDocCassaApp(*this, pgRecDat, psRecDat, doc, piNotaVar);
}

QString DataTesto(const QDate &data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace pn
