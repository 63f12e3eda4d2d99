#pragma once

#include <QString>
#include <cstdint>

namespace pn {

// What the currency of the entry leaves in the header window: its decimals, the amount formats
// built from them, its exchange operator and its EU flag.
struct StatoMonetaTestata
{
    int16_t miNumDecMon = 2;
    QString msFormMonImp;
    QString msFormMonImp2;
    QString msOperMoneta;
    QString msMonCee;
};

// The format of the amounts of a currency with that many decimals.
QString FormatoImportiMoneta(int decimali);

// The decimals and formats of the entry's currency, as the line editors and the due-date
// schedule receive them.
struct DatiMoneta
{
    int16_t numDec = 2, numDecGest = 2;
    QString formato, formatoGest, operatore;
};
DatiMoneta MonetaDettaglio(const QString &moneta);

} // namespace pn
