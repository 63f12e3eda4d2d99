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

// The command "Crea movimenti automatici" of a saved purchase whose companion registrations are
// missing (their creation failed when it was committed): creates them as the commit would have.
// When the integration registration exists already only the closing one is created; when the
// closing one exists too, or the causal asks for no companions, nothing is written and the
// operator is told why.
EsitoCollegate CreaCollegateAcquisto(Contesto &ctx, SinkMessaggi &msg, ComLock &lock,
    const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg);
// The same on the program's context, messages and lock module.
EsitoCollegate CreaCollegateAcquisto(const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg);

} // namespace pn
