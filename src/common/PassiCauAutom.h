#pragma once

#include <cstdint>

namespace pn {

// The causal-guided proposals of both line editors are one step machine; each editor is a row of
// this table. Step -1 is off; the step moves on by one with each line saved (the editor's own
// business) and is changed here only when a proposal is skipped or the guide is exhausted.
struct VarianteCauAutom
{
    bool contoProprio; // step 0 proposes the causal's own account first
    bool rinviaSuDare; // step 0 leaves a debit line without a proposal when there is a counter-account
    int16_t passoGuida; // the step at which the guide rows begin
};

// The general-ledger editor: own account, then counter-account, then the guide from step 2.
inline constexpr VarianteCauAutom CauAutomDiversi { true, true, 2 };
// The invoice editor: the counter-account, then the guide from step 1 (its VAT code and focus are
// its own).
inline constexpr VarianteCauAutom CauAutomFattura { false, false, 1 };

enum class PropostaCauAutom {
    Nessuna, // nothing for this line
    Proprio, // the causal's own account
    Contropartita, // the causal's counter-account
    Guida, // the guide row at `posizione` (from 0)
    Fine, // the guide is exhausted: the step is now -1
};

struct DatiCauAutom
{
    bool contoProprio = false; // the causal has its own account
    bool contropartita = false; // the causal has a counter-account
    bool latoDare = false; // the new line starts in debit
    int righeGuida = 0; // the causal's guide rows
};

// The proposal for the new line at step `passo`, which may move on to skip what the causal lacks.
// For a guide row `posizione` receives its position.
PropostaCauAutom PassoCauAutom(
    const VarianteCauAutom &v, const DatiCauAutom &d, int16_t &passo, int &posizione);

} // namespace pn
