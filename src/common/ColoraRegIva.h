#pragma once

class QLineEdit;

namespace pn {

struct Contesto;

// Paints a field holding a VAT register code: the context's normal background when the code is
// empty or one of the company's codes of that kind (sales, purchases, receipts), the error
// colour otherwise. The field's text is left as it is. A failing host call raises.
void ColoraRegIvaVen(const Contesto &ctx, QLineEdit *txt);
void ColoraRegIvaAcq(const Contesto &ctx, QLineEdit *txt);
void ColoraRegIvaCorr(const Contesto &ctx, QLineEdit *txt);
void ColoraRegIvaVen(QLineEdit *txt);
void ColoraRegIvaAcq(QLineEdit *txt);
void ColoraRegIvaCorr(QLineEdit *txt);

} // namespace pn
