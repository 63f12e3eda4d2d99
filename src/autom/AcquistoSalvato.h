#pragma once

#include "autom/CreaCollegate.h"

#include <cstdint>
#include <optional>

namespace pn {

// The hand-over of a saved purchase, read back from its archive: header, causal, supplier line,
// the supplier's linked customer and the VAT summary from its posted VAT rows. Nothing when the
// entry does not exist (the reason goes to `psMotivo`). Errors are raised.
std::optional<AcquistoCollegate> LeggiAcquistoSalvato(
    Contesto &ctx, const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg, QString &psMotivo);

// The kind of companions the causal of a saved purchase asks for: intra-EU, non-EU import or
// reverse charge. None (with the reason in `psMotivo`) when it asks for none, or when it is both
// intra-EU and reverse charge.
const TipoCollegata *TipoDiAcquisto(const AcquistoCollegate &acq, QString &psMotivo);

// The command "Crea movimenti automatici" of a saved purchase whose companion registrations are
// missing (their creation failed when it was committed): creates them as the commit would have.
// The existing companions are found by what ties them to the purchase, never by an amount: the
// closing one by the supplier and the purchase's protocol on its line 1, the integration one by
// the purchase's year and number it names, when no closing registration carries its protocol.
// When the integration registration exists already only the closing one is created; when the
// closing one exists too, when more than one open integration registration names the purchase,
// when an open one written before integrations named their purchase could be its own (same
// chained causal, registration and protocol dates and linked customer), or when the causal asks
// for no companions, nothing is written and the operator is told why.
EsitoCollegate CreaCollegateAcquisto(Contesto &ctx, SinkMessaggi &msg, ComLock &lock,
    const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg);
// The same on the program's context, messages and lock module.
EsitoCollegate CreaCollegateAcquisto(const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg);

// The companions the invoice editor's commit asks for.
struct RichiestaCollegate
{
    bool intraCee = false;
    bool importNoCee = false;
    bool revCharge = false;
};
// The companions of a purchase just committed and posted, read back from its archive, in the
// order intra-EU, import, reverse charge. A purchase that cannot be read back, or an error
// raised meanwhile, is told with "Impossibile creare i movimenti in automatico" and the command
// that makes them later; nothing is raised, so that the editor goes on closing. Answers the
// reverse-charge result, whose tax the cash payment of the same commit takes off.
EsitoCollegate CreaCollegateCommit(Contesto &ctx, SinkMessaggi &msg, ComLock &lock,
    const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg,
    const RichiestaCollegate &richiesta);

} // namespace pn
