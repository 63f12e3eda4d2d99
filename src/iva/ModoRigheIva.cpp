/*
 * Chooses how an invoice entry's VAT rows are made and whether their amounts are negated, by
 * comparing causal, accounting and operator settings alone.
 */
#include "iva/ModoRigheIva.h"

#include "platform/util/UgualeTesto.h"

namespace pn {

bool ModoPerCodice(const RegolaRigheIva &r)
{
    return UgualeTesto(r.osTipoContabilita, "G") && !UgualeTesto(r.osRegimeMargine, "S")
        && !(UgualeTesto(r.osTipoCausale, "C") && UgualeTesto(r.msNoAccorri, "S"));
}

ModoRigheIva ModoDelleRigheIva(const RegolaRigheIva &r)
{
    // Tested first because ModoPerCodice ignores "CV" and could answer true for it in a "G" year.
    if (UgualeTesto(r.osTipoCausale, "CV"))
        return ModoRigheIva::Documento;
    return ModoPerCodice(r) ? ModoRigheIva::PerCodice : ModoRigheIva::PerRiga;
}

bool NotaDiCreditoIva(const QString &osTipoCausale, const QString &osSegnoPrinc)
{
    const bool vendita = UgualeTesto(osTipoCausale, "V") || UgualeTesto(osTipoCausale, "VS");
    const bool acquisto = UgualeTesto(osTipoCausale, "A") || UgualeTesto(osTipoCausale, "AS");
    return (vendita && UgualeTesto(osSegnoPrinc, "A")) || (acquisto && UgualeTesto(osSegnoPrinc, "D"));
}

} // namespace pn
