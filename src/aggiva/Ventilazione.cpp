/*
 * Carries the further amounts of one VAT row into the progressive tables. VentilazioneEPlafond
 * settles the sign once, tests the row and calls up to three helpers, which do not depend on each
 * other. Each helper builds a RigaProgressivoIva for one key and one column, moves the signed
 * amount and writes it. The first two never ask whether the row is there, so a missing one is
 * added; the plafond asks first and so adds none.
 */
#include "aggiva/Ventilazione.h"

#include "aggiva/AggIvaProg.h"
#include "aggiva/RigaProgressivoIva.h"
#include "contesto/Contesto.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

// Valuta() is zero, so 12,50 stays 12,50 in a sum and becomes 0 - 12,50 = -12,50 otherwise. A row
// put in and later taken out with the same amount thus cancels itself.
Valuta Segnato(Valuta importo, bool somma)
{
    return somma ? importo : Valuta() - importo;
}

void IncassiDaVentilare(
    const Contesto &ctx, const RigaAggIva &r, const StatoRigaIva &s, bool somma, bool simulazione)
{
    const QString tabella
        = simulazione ? QStringLiteral("IvaProgPeriodApp") : QStringLiteral("IvaProgPeriod");
    const QString colonna = QStringLiteral("IncassiDaVent");
    RigaProgressivoIva riga(ctx, tabella,
        { { QStringLiteral("Anno"), QVariant(r.annoDataReg) },
            { QStringLiteral("DitAttivita"), QVariant(s.attivita) },
            { QStringLiteral("Periodo"), QVariant(s.periodoReg) } },
        { colonna });
    riga.Muovi(colonna, Segnato(s.imponibileDetr, somma));
    riga.Scrivi();
}

void BaseVentilazioneSpeciale(
    const Contesto &ctx, const RigaAggIva &r, const StatoRigaIva &s, bool somma, bool simulazione)
{
    const QString tabella = simulazione ? QStringLiteral("IvaProgApp") : QStringLiteral("IvaProg");
    const QString colonna = QStringLiteral("BaseVentilaz");
    // The key takes codVentSpec where the VAT code goes: the amount lands on the special code's
    // row, not on that of the row's own code.
    RigaProgressivoIva riga(ctx, tabella,
        ChiaveIvaProg(r.annoDataReg, r.codVentSpec, r.tipoReg, r.preProt, s.periodoReg), { colonna });
    riga.Muovi(colonna, Segnato(r.impVentilazione, somma));
    riga.Scrivi();
}

// The plafond row of the period, or else of the year (period 0); none of them, nothing moves.
void PlafondUtilizzato(
    const Contesto &ctx, const RigaAggIva &r, const StatoRigaIva &s, bool somma, const QString &plafPeriodoDa)
{
    const bool daDocumento = UgualeTesto(plafPeriodoDa, "D");
    const int16_t anno = daDocumento ? r.annoDataDoc : r.annoDataReg;
    const int16_t periodo = daDocumento ? s.periodoDoc : s.periodoReg;
    const QString colonna = QStringLiteral("PlafondUtil");
    // With period 3 the loop looks for 3, then for 0; with period 0 both passes look for the same
    // key.
    for (int16_t p : { periodo, int16_t(0) }) {
        RigaProgressivoIva riga(ctx, QStringLiteral("Plafond"),
            { { QStringLiteral("Anno"), QVariant(anno) }, { QStringLiteral("Periodo"), QVariant(p) },
                { QStringLiteral("DitAttivita"), QVariant(s.attivita) } },
            { colonna });
        // Without this test Scrivi would add the missing row, and the year's row would never be
        // reached.
        if (!riga.Esiste())
            continue;
        riga.Muovi(colonna, Segnato(s.imponibileDetr, somma));
        riga.Scrivi();
        // One row only takes the amount: going on would count it in the year's row as well.
        return;
    }
}

} // namespace

void VentilazioneEPlafond(const Contesto &ctx, const RigaAggIva &r, const StatoRigaIva &s,
    const QString &segno, bool simulazione, const QString &plafPeriodoDa)
{
    const bool somma = segno == QLatin1String("+");
    if (!UgualeTesto(r.fattDett, "S") && UgualeTesto(r.tipoCausale, "CV"))
        IncassiDaVentilare(ctx, r, s, somma, simulazione);
    // A zero amount is left out here, so that no row is added just to hold nothing.
    if (!ggUtil().Vuoto(r.codVentSpec) && r.impVentilazione != Valuta())
        BaseVentilazioneSpeciale(ctx, r, s, somma, simulazione);
    if (UgualeTesto(s.plafond, "S") && UgualeTesto(r.tipoReg, "A") && UgualeTesto(r.aggPlafond, "S")
        && !simulazione)
        PlafondUtilizzato(ctx, r, s, somma, plafPeriodoDa);
}

} // namespace pn
