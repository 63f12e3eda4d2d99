#pragma once

#include "aggiva/AggIvaProg.h"
#include "aggiva/ProgressiviIvaClienti.h"

#include <QString>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace pn {

struct ContestoIvaCassa;

// The settlement kind ("M" monthly, anything else quarterly) and the plafond flag ("S") of a VAT
// year and activity.
struct LiquidazioneIvaCassa
{
    QString tipoLiq;
    QString plafond;
};

// The summaries of one run, each read once by its own year and activity. A year or activity
// without a summary row (an empty activity included) settles quarterly and has no plafond: a
// value is never taken over from another year or activity.
class LiquidazioniIvaCassa
{
public:
    const LiquidazioneIvaCassa &Leggi(ContestoIvaCassa &run, int16_t anno, const QString &attivita);

private:
    std::map<std::pair<int16_t, QString>, LiquidazioneIvaCassa> lette_;
};

// The customer and supplier totals of one VAT row of a cash-basis invoice: as for any VAT update,
// a code with no VAT type (also a code missing from the VAT table) counting as type 0.
void SommaTotaliIvaCassa(TotaliClieForn &tot, RigaAggIva riga, const QString &segno, int16_t numDec);

// The row's own deductible taxable and tax, whatever its causal: the document's VAT detail and the
// plafond take them from every row.
void ImportiDetraibiliIvaCassa(const RigaAggIva &riga, StatoRigaIva &stato);

// The progressive columns a cash-basis VAT row moves: the special classes as for any VAT update;
// a row outside them goes to the cash-basis pair while its deductible tax is not zero, else to
// the plain taxable and tax. Empty for a detail-invoice causal, a "CV" causal or a row without code.
std::vector<MovimentoColonna> ColonneRigaIvaCassa(const RigaAggIva &riga, StatoRigaIva &stato);

// Everything one VAT row moves in the run's tables, in this order: its progressive row (of the
// run's progressive table), the receipts to ventilate, the ventilation base of its special code
// and, in a real run, the plafond used. `stato` holds the row's activity, settlement kind,
// plafond flag, periods and deductible amounts. Raises the database's errors.
void MuoviRigaIvaCassa(
    ContestoIvaCassa &run, const RigaAggIva &riga, StatoRigaIva &stato, const QString &plafPeriodoDa);

} // namespace pn
