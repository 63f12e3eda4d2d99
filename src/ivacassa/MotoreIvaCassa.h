#pragma once

#include "ivacassa/AggIvaCassa.h"
#include "ivacassa/PassoFatture.h"

#include <QString>

namespace pn {

class AvanzamentoElab;
struct Contesto;
class SinkMessaggi;

// The three passes of the engine: the invoice pass closing each registration through the ledger's
// own routines, the payment pass and the expiry pass, each showing its progress on `avanzamento`
// when one is given.
class PassiIvaCassaMotore : public PassiIvaCassa
{
public:
    explicit PassiIvaCassaMotore(AvanzamentoElab *avanzamento = nullptr)
        : avanzamento_(avanzamento)
    { }
    void AggIvaCassaFatture(ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr,
        QString &psMsgErr) override;
    void AggIvaCassaPagamenti(ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr,
        QString &psMsgErr) override;
    void AggIvaCassaScaduti(ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr,
        QString &psMsgErr) override;

private:
    AvanzamentoElab *avanzamento_;
    ChiusuraRegFatturaCassa chiusura_;
};

// One cash-basis VAT run of the company, as the journal header asks for it: a run context with the
// engine's own settlement and simulation copies, and the engine's passes. The outcome is
// `psMsgErr`, as for the run driver; the notices of a run, which tell of no failure, go to
// `psAvvisi` when given.
void AggIvaCassa(const Contesto &ctx, SinkMessaggi &msg, const ArgomentiIvaCassa &arg, QString &psMsgErr,
    AvanzamentoElab *avanzamento = nullptr, QString *psAvvisi = nullptr);

} // namespace pn
