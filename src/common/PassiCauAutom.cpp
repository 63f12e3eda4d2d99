/*
 * Picks the proposal for a new line from the current step, the editor's variant and what the
 * causal has. The step is changed in place, so the caller must keep it from one line to the next.
 */
#include "common/PassiCauAutom.h"

namespace pn {

PropostaCauAutom PassoCauAutom(
    const VarianteCauAutom &v, const DatiCauAutom &d, int16_t &passo, int &posizione)
{
    posizione = -1;
    if (passo < 0)
        return PropostaCauAutom::Nessuna;
    if (passo == 0) {
        if (v.contoProprio) {
            if (d.contoProprio)
                return PropostaCauAutom::Proprio;
            // The counter-account waits for the first line on the other side.
            if (v.rinviaSuDare && d.latoDare && d.contropartita)
                return PropostaCauAutom::Nessuna;
            passo = 1;
        } else {
            if (d.contropartita)
                return PropostaCauAutom::Contropartita;
            passo = 1;
        }
    }
    if (passo < v.passoGuida) {
        if (d.contropartita)
            return PropostaCauAutom::Contropartita;
        passo = v.passoGuida;
    }
    // With passoGuida 2 and three guide rows, steps 2 to 4 give positions 0 to 2 and step 5 ends
    // the guide.
    posizione = passo - v.passoGuida;
    if (posizione >= d.righeGuida) {
        passo = -1;
        posizione = -1;
        return PropostaCauAutom::Fine;
    }
    return PropostaCauAutom::Guida;
}

} // namespace pn
