#pragma once

#include "store/PropagaTestata.h"

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;

// The due dates of a saved entry: which of them others rely on, and how they follow its header
// after a save. The staging archive "A" keeps an entry's due dates under its negated number.

// The number an entry's due dates are stored under in its archive.
int32_t NumeroScadenze(const QString &psTipoArc, int32_t plNumReg);

// The entry whose due dates are judged.
struct ScadenzeDaGiudicare
{
    QString tipoArc; // "N", "F", "A"
    QString tipoCausale;
    QString pagamento; // the payment condition to judge by
    int16_t anno = 0;
    int32_t numReg = 0; // as the header holds it
    QString tabellaScadenze = QStringLiteral("Scadenze");
};

// The due dates that forbid a change or a delete, one item per line in `psEle`: for an invoice
// ("V", "VS", "A", "AS") with a payment condition, its own due dates paid or collected (the
// registrations that did it), in a bank remittance list ("Numero distinta: ") or held by a user
// ("Utente: "); for any other entry, the due dates it paid that a later registration collected.
// Never any in the off-books archive "F". True when there is any. Errors are raised.
bool ScadNonModif(const Contesto &ctx, const ScadenzeDaGiudicare &s, QString &psEle);

// What the save and the delete of the header say when due dates forbid them.
QString TestoScadenzeNonModificabili(const QString &psEle);
QString TestoScadenzeNonCancellabili(const QString &psEle);

// The entry whose due dates follow a saved header.
struct ScadenzeTestata
{
    QString tipoArc; // "N", "F", "A"
    QString tipoCausale;
    QString obbCondPag; // "S": the causal asks for payment terms
    QString fattCreaScad; // "Fat.FattCreaScad"
    int16_t aggScad = 0; // 0 follow protocol and document, 1 remove, 2 make again
    QString tabellaTes, tabellaDett; // the archive's tables
    QString tabellaScadenze = QStringLiteral("Scadenze");
    int16_t anno = 0;
    int32_t numReg = 0; // as the header holds it
    ValoriTestata attuali;
};

// Brings the entry's due dates in line with its saved header, inside the caller's unit of work:
// the protocol and document copied (0), the due dates removed (1) or removed and made again by
// the posting from the saved header and lines (2). Nothing to do for causals without due dates,
// for the off-books archive, for the staging archive when invoices make no due dates, and for 0
// with a blank payment condition. True when done or nothing to do; a failure is shown (the
// posting's errors with "&Ok") and answers False, and the caller undoes its unit of work.
bool AggScadenzeTestata(const Contesto &ctx, SinkMessaggi &msg, const ScadenzeTestata &s);

} // namespace pn
