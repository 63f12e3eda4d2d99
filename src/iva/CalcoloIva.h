#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;
class SinkMessaggi;

// The invoice entry whose lines are being edited, as the header hands it to the invoice editor.
struct MovimentoIva
{
    int16_t anno = 0;
    int32_t numReg = 0;
    // the archive's working lines table: MovPnDettApp, MovPNDettFittApp or MovPNDettFattApp
    QString osFilePNDetApp = QStringLiteral("MovPnDettApp");
    QString osTipoReg; // VAT register of the causal: "A" purchases, "V" sales
    QString osTipoCausale; // "V", "VS", "A", "AS", "C", "CV", "IS", "PS"
    QString osMoneta; // the entry's currency
    QString osCambio; // its rate as the header shows it ("1,0850")
    QString osMonOper = QStringLiteral("/"); // how the rate applies: "*" or "/"
    int16_t oiNumDecMon = 2; // decimals of the entry's currency
    QString msMonEstera = QStringLiteral("N"); // "S" when the currency is not the management one
};

// "S" when `moneta` is not the context's management currency (compared without regard to case).
QString MonetaEstera(const Contesto &ctx, const QString &moneta);

// What the arithmetic needs of the line's VAT code, as the code's look-up leaves it.
struct CodiceIvaRiga
{
    QString msTipoIva; // "0" and "1" carry tax, "1" with a non-deductible share; empty: no code
    QString msScorporo; // "S": the amount typed is gross, tax included
    double mdAliquota = 0; // rate in percent
    double mdPercNonDetr = 0; // non-deductible percentage
};

// The amount fields of the line being edited. A field holds the amount it shows: rounded to the
// decimals it is shown with. The tax fields can be blank (a line without a VAT code); a blank
// field counts as 0 where an amount is read from it.
struct CampiRigaIva
{
    Valuta ImportoMon; // taxable, entry currency
    std::optional<Valuta> ImpostaMon; // tax, entry currency
    std::optional<Valuta> ImpostaIndetrMon; // non-deductible tax, entry currency
    Valuta Importo; // taxable, management currency
    std::optional<Valuta> Imposta; // tax, management currency
    std::optional<Valuta> ImpostaIndetr; // non-deductible tax, management currency
    QString Forzatura; // "S" when the line's tax is forced
};

// Recomputes the tax fields of the line: with pbMoneta from the taxable amount through every
// field (a gross amount of a "Scorporo" code is split first, and the line is forced when its tax
// is not the rate's), without it only the management-currency fields from the tax as it stands.
void CalcImposta(const Contesto &ctx, const MovimentoIva &mov, const CodiceIvaRiga &codice,
    CampiRigaIva &riga, bool pbMoneta);
// The non-deductible tax of the entry currency from the tax.
void CalcIndetrMon(
    const Contesto &ctx, const MovimentoIva &mov, const CodiceIvaRiga &codice, CampiRigaIva &riga);
// The non-deductible tax of the management currency from the entry currency's.
void CalcIndetr(
    const Contesto &ctx, const MovimentoIva &mov, const CodiceIvaRiga &codice, CampiRigaIva &riga);
// The management-currency taxable amount from the entry currency's.
void CalcImpMonCor(const Contesto &ctx, const MovimentoIva &mov, CampiRigaIva &riga);
// The management-currency tax from the entry currency's.
void CalcImpostaMonCor(const Contesto &ctx, const MovimentoIva &mov, CampiRigaIva &riga);

// An amount of the entry's currency in the management currency: the amount itself for an entry
// in the management currency, else converted at the entry's rate. With ovNumDecMon, the amount
// as a field shows it with that many decimals.
Valuta CalcValCambio(
    const Contesto &ctx, const MovimentoIva &mov, Valuta pvValore, std::optional<int16_t> ovNumDecMon = {});

// The non-deductible share of a taxable amount of the entry's currency at the code's
// `PercNonDetr`, in both currencies; both 0 for a code not in `TabIva`. A failed read is raised.
void calcImponIndetr(const Contesto &ctx, const MovimentoIva &mov, const QString &psIva, Valuta puImponibile,
    Valuta &puImponibileNDMon, Valuta &puImponibileND);

// The ventilation amount of a purchase line (management currency): taxable plus tax when the
// line is booked on an account with `Ventilazione` "S" and its code is of a kind that carries
// tax; 0 otherwise and outside the purchase register. A failed read is shown to the operator and
// the amount reached so far (0) returned.
Valuta ImpVentil(const Contesto &ctx, SinkMessaggi &msg, const MovimentoIva &mov, const QString &psGruppo,
    const QString &psMastro, const QString &psConto, Valuta puImporto, Valuta puImposta,
    const QString &psIva);

} // namespace pn
