#pragma once

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class ComLock;
class SinkMessaggi;

// Makes the current management currency of `ctx` the one of an entry registered on
// `psDataReg`: the company's ("Ditta.Moneta"), or the other of lira and euro for a date strictly
// before the change of accounting currency (the day and month of "CoGe.DataInizCont" in the
// year "Ditta.AnnoCambioMon"; 0 or less: no change). A blank date, or one shown in error
// (`pbDataInErrore`), switches nothing. The decimals and formats follow the currency.
void AggMonCor(Contesto &ctx, const QString &psDataReg, bool pbDataInErrore);

// The entry whose working lines follow a new exchange rate: the working lines table, its key,
// the rate as the header shows it, the exchange operator and the currency of the entry, and the
// kind of its lines ("F" invoice lines also carry tax).
struct CambioMovimento
{
    QString tabellaApp;
    int16_t anno = 0;
    int32_t numReg = 0;
    QString cambio;
    QString operMoneta;
    QString moneta;
    QString tipoDett;
};

// Recomputes the management-currency amounts of the entry's working lines from their currency
// amounts at the entry's rate: `Importo` from `ImportoMon`, and for invoice lines `Imposta` and
// `ImpostaIndetr` from theirs (a Null currency amount leaves its partner alone). All lines or
// none, in one unit of work nested in the caller's. A zero or missing rate for a currency other
// than the lira and the euro is refused. False, with the reason shown and nothing changed, when
// refused or failed. The unit first finds the entry's lock held through `psHandle`
// (ComLock::Detiene): a lock gone or another program's changes nothing and is told as that.
bool AggTestMovCambio(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const QString &psHandle,
    const CambioMovimento &mov);

} // namespace pn
