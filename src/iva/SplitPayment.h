#pragma once

#include "iva/CalcoloIva.h"
#include "iva/RigheAutomaticheFattura.h"
#include "platform/util/Valuta.h"

#include <QString>

namespace pn {

struct Contesto;
class SinkMessaggi;

// What the invoice editor knows of a sale under split payment, where the customer pays the VAT
// to the tax office: the entry, its accounts and the VAT totals of its totals panel.
struct SplitPaymentFattura
{
    MovimentoIva mov; // osTipoCausale "V" or "IS"
    RiferimentiFattura rif;
    bool obSplitPay = false;
    bool obInIns = false;
    QString osSegnoPrinc; // "D" or "A"
    QString osClieForn; // the customer, with or without dashes
    QString oiTipoConto; // its account kind
    ContoRiga contoIva; // the entry's VAT account
    ContoRiga contoIvaSospVend; // the second VAT account handed over for an "IS" entry
    Valuta totImpostaMon, totImpostaIndetrMon; // total and non-deductible VAT, entry currency
    Valuta totImposta, totImpostaIndetr; // the same in the management currency
};

// True for a new "V" or "IS" entry under split payment: the entries that get the lines.
bool SplitPaymentApplicabile(const SplitPaymentFattura &f);

// Writes one line that takes the deductible VAT (the VAT total less the non-deductible VAT, in
// both currencies) off the entry on the account and side given, numbered after the entry's last
// line, and adds it to `scritte`; nothing when the VAT is all non-deductible (the two totals equal
// to eight decimals). In the caller's unit of work; errors are raised.
void CreaRigheSplitPayIns(const Contesto &ctx, const SplitPaymentFattura &f, const QString &segno,
    const ContoRiga &conto, RigheAutomatiche &scritte);

// Adds the lines that take the deductible VAT off the customer: for "V" the customer on the side
// opposite to the main one and the VAT account on the main side, for "IS" the second VAT account
// on the opposite side; nothing when the VAT is all non-deductible or the entry does not qualify.
// The lines an earlier attempt to close the same editor wrote (kept in `scritte`) are taken out
// first; all in one unit of work, so a failure leaves neither line. True when the closing can go
// on; false after a failure, shown to the operator.
bool CreaRigheSplitPay(
    const Contesto &ctx, SinkMessaggi &msg, const SplitPaymentFattura &f, RigheAutomatiche &scritte);

} // namespace pn
