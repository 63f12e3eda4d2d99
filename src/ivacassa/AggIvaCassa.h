#pragma once

#include "ivacassa/ContestoIvaCassa.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;
class SinkMessaggi;

// The arguments of one cash-basis VAT run, as the callers pass them.
struct ArgomentiIvaCassa
{
    QString psDataDa, psDataA; // first and last registration date (dd/mm/yyyy; empty: the empty date)
    int16_t piSimulaz = 0; // 0 a real run, else a simulation on the "App" tables
    QString psDescr; // description; each pass gets it with its own suffix
    QString psDataUltAgg; // last update known to the caller (invoice pass only)
    QString psNumRegDa, psNumRegA; // registration number bounds; empty = none
    int16_t piAnnoReg = 0; // registration year of a run bounded by number; 0 = the year of psDataDa
    QString psSegno = QStringLiteral("+"); // "+" update, anything else de-update
    int16_t piRicalcolo = 0; // non-zero: recompute
    int16_t piTipoDoc = 0; // 0 all, 1 invoices only, 2 credit notes only (invoice pass only)
};

// The three passes of a run. Each holds one transaction per registration (per document in the
// expiry pass), appends its failures to `psMsgErr` and never stops the passes after it.
class PassiIvaCassa
{
public:
    virtual ~PassiIvaCassa() = default;
    virtual void AggIvaCassaFatture(
        ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr, QString &psMsgErr)
        = 0;
    virtual void AggIvaCassaPagamenti(
        ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr, QString &psMsgErr)
        = 0;
    virtual void AggIvaCassaScaduti(
        ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr, QString &psMsgErr)
        = 0;
};

// One cash-basis VAT run: checks the common causal and every account the run posts to, finds
// the date of the last update, fixes the run context, clears the marks of earlier simulations
// before a real run and runs the passes in the order of its direction. The outcome is
// `psMsgErr`: empty when every selected registration was processed; the notices of the committed
// registrations, which tell of no failure, are in `run.msAvvisi`. A failed check or a failed
// preparation replaces the text and runs no pass. A real update over a period whose passes all
// went through records `psDataA` (when later than `psDataUltAgg`) as the last cash-basis update
// of the activities the passes went through. Errors of its own reads reach the caller.
void AggIvaCassa(
    ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, QString &psMsgErr, PassiIvaCassa &passi);

// The texts that end a run before its passes.
namespace testiivacassa {
inline const QString MancaCausaleGiro
    = QStringLiteral("Manca la causale per giroconto IVA nelle causali comuni");
inline const QString MancaContoCassaAcq
    = QStringLiteral("Manca il conto Acquisti IVA per cassa nella tabella dei conti comuni");
inline const QString MancaContoCassaVen
    = QStringLiteral("Manca il conto Vendite IVA per cassa nella tabella dei conti comuni");
inline const QString MancaContoIvaVen
    = QStringLiteral("Manca il conto IVA vendite nella tabella dei conti comuni");
inline const QString MancaContoIvaAcq
    = QStringLiteral("Manca il conto IVA acquisti nella tabella dei conti comuni");
inline const QString AzzeramentoFallito = QStringLiteral(
    "Errore durante l'azzeramento delle registrazioni in simulazione: elaborazione non eseguita");
inline const QString AzzeramentoTabelleFallito
    = QStringLiteral("Errore durante l'azzeramento delle tabelle di simulazione: elaborazione non eseguita");
inline const QString NessunaRegistrazione = QStringLiteral("Nessuna registrazione elaborata");
inline const QString UltAggNonRegistrato
    = QStringLiteral("Errore durante la registrazione della data dell'ultimo aggiornamento IVA per cassa");
inline const QString UltAggNonTrovato
    = QStringLiteral("Errore durante la ricerca del periodo dell'ultimo aggiornamento IVA per cassa: "
                     "elaborazione non eseguita");
} // namespace testiivacassa

// The date of the last cash-basis VAT update of the default activity, in the VAT year (the
// current accounting year when it starts in January, else the year of the working date) or else
// in the year before; `psDefault` as a date (the empty date when it is empty) when neither has
// one. A failing read is told in one "&Ok" message and gives nothing.
std::optional<QDate> LeggiUltAggIvaCassa(const Contesto &ctx, SinkMessaggi &msg, const QString &psDefault);

// Clears every simulation mark (StatoIva "T") of the journal, in a unit of work of its own (or
// the caller's). False after showing the error.
bool AzzeraSimulazIva(const Contesto &ctx, SinkMessaggi &msg);

} // namespace pn
