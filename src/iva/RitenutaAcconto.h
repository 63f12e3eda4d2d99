#pragma once

#include "iva/CalcoloIva.h"
#include "iva/RigheAutomaticheFattura.h"
#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;

// How the closing of a new invoice records its withholding tax.
namespace ritacc {
inline constexpr int16_t Nessuna = 0;
inline constexpr int16_t Riga = 1; // a line of the invoice itself
inline constexpr int16_t Registrazione = 2; // a registration of its own, posted at once
} // namespace ritacc

// What the invoice editor knows of the withholding of the entry it closes.
struct RitenutaFattura
{
    MovimentoIva mov;
    RiferimentiFattura rif;
    int16_t oiRitAccFornAutom = ritacc::Nessuna;
    double odPercRitAcc = 0; // 20 means 20 %
    bool obInIns = false; // the entry is new: a changed entry never gets a withholding
    QString osSegnoPrinc; // main side of the causal, "D" or "A"
    bool mbColSoggRitAcc = true; // the working lines table has the column SoggRitAcc
    Valuta totImponibileMon; // the entry's taxable total in its currency, as the totals show it
};

// The two amounts of a withholding: in the entry's currency and in the management currency.
struct ImportiRitenuta
{
    Valuta mon;
    Valuta gest;
};

// The withholding base in the entry's currency: the lines with a VAT code marked "S" in
// SoggRitAcc, whatever their side; without that column, the entry's taxable total.
Valuta ImponRitAcc(const Contesto &ctx, const RitenutaFattura &f);

// base × percentage / 100, exactly, rounded to the decimals of the entry's currency, and its
// value in the management currency.
ImportiRitenuta ImportoRitenuta(const Contesto &ctx, const RitenutaFattura &f, Valuta base);

// The withholding account of the company for the invoice's register: the customers' for "V",
// the suppliers' otherwise; incomplete when the company has none.
ContoRiga ContoRitenutaDitta(const Contesto &ctx, const QString &osTipoReg);

// Adds the withholding line of a new invoice (after taking out the one an earlier attempt to
// close the same editor wrote, kept in `scritte`), in one unit of work. True when the closing can
// go on: the line written, nothing to withhold, or no withholding account (the operator is told).
// False after a failed write, shown to the operator: the closing must stop.
bool CreaRitAccRiga(
    const Contesto &ctx, SinkMessaggi &msg, const RitenutaFattura &f, RigheAutomatiche &scritte);

} // namespace pn
