#pragma once

#include "iva/CalcoloIva.h"
#include "iva/ModoRigheIva.h"
#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;
class CollezioneIva;

// What the invoice editor knows of the entry when it writes its VAT rows at commit.
struct MovimentoRigheIva
{
    MovimentoIva mov; // year, number, working lines, causal type, register and currency
    // the archive's working VAT rows: MovPnIvaApp, MovPNIvaFittApp or MovPNIvaFattApp
    QString osFilePNIvaApp = QStringLiteral("MovPnIvaApp");
    QString osSegnoPrinc; // main side of the causal, "D" or "A"
    QString osTipoContabilita; // accounting type of the entry's fiscal year
    QString osRegimeMargine; // "S": the causal uses the margin scheme
    QString msNoAccorri; // the operator's "NoAccorri" setting of section "PN"
    int16_t oiTipoConto = 0; // kind of the customer or supplier account: 2 supplier, 3 customer
    QString osClieForn; // that account, with or without dashes
    Valuta totDocumMon; // document total of the entry's currency, as the totals show it
    Valuta totDocum; // the same in the management currency

    RegolaRigheIva regola() const
    {
        return { osTipoContabilita, mov.osTipoCausale, osRegimeMargine, msNoAccorri };
    }
};

// Rebuilds the entry's working VAT rows: the old ones deleted, then one document row for "CV",
// one row per line with a VAT code (lines from 2 on, in their order) or one row per code of the
// summary `mcRiepIva`, in its order; a credit note has every amount negated, the "CV" row never.
// All in one unit of work: true when every row was written; false, with the reason shown and
// the entry's old rows left as they were, when a statement failed or a row was not written.
bool CreaRigheIva(
    const Contesto &ctx, SinkMessaggi &msg, const MovimentoRigheIva &m, const CollezioneIva &mcRiepIva);

// The commit's way in: CreaRigheIva's answer.
bool AggIvaApp(
    const Contesto &ctx, SinkMessaggi &msg, const MovimentoRigheIva &m, const CollezioneIva &mcRiepIva);

} // namespace pn
