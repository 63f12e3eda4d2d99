#pragma once

#include "iva/RiepilogoIva.h"
#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace pn {

struct Contesto;
struct DescrittoreArchivio;
class SinkMessaggi;

// A posted line of the purchase that a companion registration copies, with what its VAT code
// says in `TabIva` (empty when the code is not there).
struct RigaAcquisto
{
    int32_t rigReg = 0;
    QString iva, forzatura, gruppo, mastro, conto;
    Valuta importoMon, importo, impostaMon, imposta, indetrMon, indetr;
    double aliquota = 0, percNonDetr = 0;
    QString tipoIva, esclBollato, revCharge;
};

// Which purchase lines are copied. Always those after line 1 with a VAT code and an account of
// the chart, not the automatic VAT lines; `importazione`: also not on an account of goods kind "C",
// and with a code that `TabIva` knows; `soloRevCharge`: only codes marked "S" for reverse charge.
struct FiltroRigheAcquisto
{
    bool importazione = false;
    bool soloRevCharge = false;
};

// The selection of those lines of the entry, in line order: with pbCodici the columns of their
// code beside the line's own (`ValAliquota`, `ValTipoIva`, `ValPercNonDetr`, `ValEsclBollato`,
// `ValRevCharge`), without them the line's columns alone, ready to be copied by name.
QString SqlRigheAcquisto(const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg,
    const FiltroRigheAcquisto &filtro, bool pbCodici);

// Those lines of the posted purchase. A failed read is raised.
std::vector<RigaAcquisto> LeggiRigheAcquisto(Contesto &ctx, const DescrittoreArchivio &archivio,
    int16_t piAnno, int32_t plNumReg, const FiltroRigheAcquisto &filtro);

// The per-code summary of those lines, one record per code in the order met. A posted amount
// carries its line's non-deductible tax: the taxable taken is the amount less that tax, so that the
// tax recomputed on it, and its non-deductible share, are the code's own. Errors are raised.
CollezioneIva RiepilogoRigheAcquisto(
    const Contesto &ctx, SinkMessaggi &msg, const MovimentoIva &mov, const std::vector<RigaAcquisto> &righe);

} // namespace pn
