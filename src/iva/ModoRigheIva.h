#pragma once

#include <QString>

namespace pn {

// How the VAT rows of an invoice entry are made.
enum class ModoRigheIva {
    Documento, // causal "CV": one row for the whole document
    PerRiga, // one row per line with a VAT code
    PerCodice, // one row per code of the VAT summary
};

// What decides the mode: the accounting type of the entry's fiscal year, the causal type, the
// margin-scheme flag of the causal and the operator's "NoAccorri" setting.
struct RegolaRigheIva
{
    QString osTipoContabilita;
    QString osTipoCausale;
    QString osRegimeMargine;
    QString msNoAccorri;
};

// True when the entry's tax is worked out per VAT code: an ordinary ("G") fiscal year, no margin
// scheme, and not a "C" causal whose operator keeps the lines apart ("NoAccorri" "S"). The totals,
// the closing checks, the non-deductible rounding and the VAT rows all follow it; "CV" is not
// looked at here.
bool ModoPerCodice(const RegolaRigheIva &r);

// The mode of the VAT rows: "CV" first, then per code or per line as ModoPerCodice says.
ModoRigheIva ModoDelleRigheIva(const RegolaRigheIva &r);

// True when the VAT rows of the entry carry every amount negated: a sale ("V", "VS") on the
// credit side or a purchase ("A", "AS") on the debit side. "IS", "PS", "C" and "CV" never are.
bool NotaDiCreditoIva(const QString &osTipoCausale, const QString &osSegnoPrinc);

} // namespace pn
