#pragma once

namespace pn {

struct Contesto;
class SinkMessaggi;
class CollezioneIva;
struct MovimentoIva;

// Makes the non-deductible VAT of the entry's lines agree with its VAT codes. For each code of
// the summary of kind "1", the sum of its lines' non-deductible tax (entry currency, lines from 2
// on) is compared with the code's figure (worked out on the lines' tax when the code is forced,
// else on the tax recomputed on its total); the whole gap goes to one line: the one lying
// furthest above its exact share when the lines are over, furthest below when they are short,
// the lowest line number among equals. That line's management-currency twin follows. Run by
// the commit in per-code mode only, before the VAT rows. All in one unit of work: true when every
// code was handled (nothing to change included); false, with the error shown and no line
// changed, after a failure.
bool SistIndetr(
    const Contesto &ctx, SinkMessaggi &msg, const MovimentoIva &mov, const CollezioneIva &mcRiepIva);

} // namespace pn
