/*
 * Writes a new row whose number may already be taken, trying further numbers up to a shared limit:
 * one function raises the number in the pending row itself, the other has the write draw it.
 */
#include "store/UpdateNoKeyDoppia.h"

#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

constexpr int16_t TentativiMassimi = 10; // retries after the first write

} // namespace

void UpdateNoKeyDoppia(
    GestRecDat &pgRecDat, const QString &psRecDat, const QString &psCampo, int32_t &plNumero)
{
    const Utilita &u = ggUtil();
    int16_t tentativi = 0;
    bool letto = false;
    for (;;) {
        try {
            // Read inside the trap so that an ErroreVb raised here carries this function's source;
            // done once, since retries set plNumero themselves.
            if (!letto) {
                plNumero = u.CLungo(pgRecDat.LeggiCampo(psRecDat, psCampo));
                letto = true;
            }
            pgRecDat.AggiornaRec(psRecDat, /*ritentabile*/ true);
            return;
        } catch (const ErroreVb &e) {
            // Starting from 5, the numbers 5 to 15 are tried; the eleventh duplicate brings the
            // count to 11 and is raised.
            if (!EChiaveDuplicata(e) || ++tentativi > TentativiMassimi)
                throw ErroreVb(e.numero, e.descrizione, QStringLiteral("UpdateNoKeyDoppia"));
        }
        // Outside the trap: an error here reaches the caller as it is.
        plNumero = u.CLungo(pgRecDat.LeggiCampo(psRecDat, psCampo)) + 1;
        pgRecDat.ScriviCampo(psRecDat, psCampo, plNumero);
    }
}

int32_t AggiungiNumeroSeguente(GestRecDat &pgRecDat, const QString &psRecDat, const QString &psCampo)
{
    // Zero asks for another draw, up to 11 in all; exceptions are not caught here.
    for (int16_t tentativi = 0; tentativi <= TentativiMassimi; ++tentativi)
        if (const int32_t numero = pgRecDat.AggiungiRecNumerato(psRecDat, psCampo, QStringLiteral("Anno")))
            return numero;
    throw ErroreVb(errori::ChiaveDuplicataOdbc,
        QStringLiteral("Esiste già una riga con la stessa chiave nella tabella"),
        QStringLiteral("UpdateNoKeyDoppia"));
}

} // namespace pn
