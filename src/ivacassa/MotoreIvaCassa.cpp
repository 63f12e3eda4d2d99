/*
 * Assembles and starts a cash-basis VAT run: AggIvaCassa builds the run context and hands it to
 * the run driver, which reaches the three passes through PassiIvaCassaMotore.
 */
#include "ivacassa/MotoreIvaCassa.h"

#include "ivacassa/CopieCassa.h"
#include "ivacassa/PassoPagamenti.h"
#include "ivacassa/PassoScaduti.h"
#include "ivacassa/SaldoCassa.h"

namespace pn {

void PassiIvaCassaMotore::AggIvaCassaFatture(
    ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr, QString &psMsgErr)
{
    // The `pn::` prefix is required: inside the class the plain name would find this method and
    // hide the free function.
    pn::AggIvaCassaFatture(run, arg, psDescr, psMsgErr, chiusura_, avanzamento_);
}

void PassiIvaCassaMotore::AggIvaCassaPagamenti(
    ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr, QString &psMsgErr)
{
    pn::AggIvaCassaPagamenti(run, arg, psDescr, psMsgErr, avanzamento_);
}

void PassiIvaCassaMotore::AggIvaCassaScaduti(
    ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr, QString &psMsgErr)
{
    pn::AggIvaCassaScaduti(run, arg, psDescr, psMsgErr, avanzamento_);
}

void AggIvaCassa(const Contesto &ctx, SinkMessaggi &msg, const ArgomentiIvaCassa &arg, QString &psMsgErr,
    AvanzamentoElab *avanzamento, QString *psAvvisi)
{
    SaldoDocCassaMotore saldo;
    CopiaDocCassaMotore copia;
    ContestoIvaCassa run(ctx, msg);
    // The context only points to `saldo` and `copia`; being declared before it, they outlive it.
    run.saldo = &saldo;
    run.copia = &copia;
    PassiIvaCassaMotore passi(avanzamento);
    AggIvaCassa(run, arg, psMsgErr, passi);
    if (psAvvisi)
        *psAvvisi = run.msAvvisi;
}

} // namespace pn
