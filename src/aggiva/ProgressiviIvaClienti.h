#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>
#include <map>

namespace pn {

struct Contesto;
struct RigaAggIva;

// The nine customer and supplier totals of one entry, signed by the run: three base totals and
// six of the rows that go into the customer and supplier lists (CF rows).
struct TotaliClieForn
{
    Valuta dTotImponibile, dTotImposta, dTotEsente;
    Valuta dTotCFImpon, dTotCFImposta, dTotCFEsente, dTotCFNonImpon, dTotCFImpNonEsposto,
        dTotFornImpSenzaSepDic;

    bool operator==(const TotaliClieForn &) const = default;
};

// Sorts the taxable amount and the tax of one VAT row into the totals: added in a "+" run,
// taken out under any other sign, each total rounded to `numDec` decimals after every change.
// A row without a VAT code, or whose code belongs to no class, moves nothing.
void SommaTotaliClieForn(TotaliClieForn &tot, const RigaAggIva &riga, const QString &segno, int16_t numDec);

// Moves the customer's or supplier's VAT progressives (`PdcProgIva`) by the totals of one entry:
// the VAT-year row ("N") by the base totals and one invoice, the document-year row by the CF
// totals (and their previous-year twins for an entry referring to previous years), and the "S"
// row of every member of the account's co-holder group by the same CF totals. Only causal types
// "V", "A", "VS", "AS", "CV" and "C" are counted. The account is that of the first VAT row, or of
// line 1 when the row's group or account part is empty. An account that cannot be found fails the
// entry with an error naming it. Runs inside the caller's unit of work; errors are raised.
// `cointestati`, when given, keeps the co-holder group of each account named by the entry, read
// once for a run that holds its lock (keyed by group, ledger and account as given).
void AggPdcProgIva(const Contesto &ctx, const QString &psTipoCausale, int32_t plNumReg, int16_t piAnno,
    int16_t piAnnoIva, Valuta dTotImponibile, Valuta dTotImposta, Valuta dTotEsente, Valuta dTotCFImpon,
    Valuta dTotCFImposta, Valuta dTotCFEsente, Valuta dTotCFNonImpon, Valuta dTotCFImpNonEsposto,
    Valuta dTotFornImpSenzaSepDic, bool pbRifAnniPrec, int16_t piAnnoDoc, const QString &psSegno,
    const QString &psTipoPartita, const QString &psGruppoPartita, const QString &psMastroPartita,
    const QString &psContoPartita, std::map<QString, QString> *cointestati = nullptr);

} // namespace pn
