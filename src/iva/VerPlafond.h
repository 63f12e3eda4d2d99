#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;
class SinkMessaggi;

// What the plafond check needs of the invoice line being edited and of its entry.
struct RigaPlafond
{
    int16_t anno = 0; // the entry's year: the plafond row is always of that year
    QString osTipoCausale;
    QString msAggPlafond; // `AggPlafond` of the line's VAT code
    QString osDitAttivita; // the company's activity
    QString osTipoLiqIva; // "M" monthly VAT settlement, else quarterly
    QString dataReg; // registration date of the entry, as its field shows it
    QString dataDoc; // document date of the line, as its label shows it
    Valuta importo; // the line's taxable amount in the management currency
};

// The warning for a purchase line ("A") on a code that counts against the plafond when the amount
// used plus the line goes beyond the available plafond (the plafond less its share not
// available) of the year, or else of the line's VAT period (by the registration date, or by the
// document date when the personal setting "PlafPeriodoDa" of "PN" is "D"); nothing otherwise,
// nor when the plafond is 0 or there is no row. A failed read is raised.
std::optional<QString> TestoSuperamentoPlafond(const Contesto &ctx, const RigaPlafond &r);

// Shows that warning, when due, in the common message window. The line stays as typed.
void VerPlafond(const Contesto &ctx, SinkMessaggi &msg, const RigaPlafond &r);

} // namespace pn
