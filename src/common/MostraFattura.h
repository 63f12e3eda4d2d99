#pragma once

#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;

// Asks the host to open, in the invoicing program, the invoice of FatTest with that year and
// number: its year and number go to the host's parameter store, the launch keys of the context
// name the program for its kind. An invoice that is not there shows nothing; a failed read shows
// the error. The form without context works on the program's.
void MostraFattura(Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumRif);
void MostraFattura(int16_t piAnno, int32_t plNumRif);

} // namespace pn
