#include "annodemo/AnnoDemo.h"
#include "annodemo/OperatoreDemo.h"

namespace pn {

QList<QPair<QDate, QDate>> TrimestriIva(int anno)
{
    QList<QPair<QDate, QDate>> trimestri;
    for (int trimestre = 1; trimestre <= 4; ++trimestre) {
        const QDate da(anno, trimestre * 3 - 2, 1);
        trimestri.append({ da, da.addMonths(3).addDays(-1) });
    }
    return trimestri;
}

// The company settles its VAT every quarter: on the 16th of the month after each quarter the VAT
// of its invoices, and the cash-basis VAT collected, goes into the progressives, as the suite's
// VAT update program runs it over the period's dates.
QList<PassoAnno> PassiIva(int anno)
{
    QList<PassoAnno> passi;
    int trimestre = 0;
    for (const auto &[da, a] : TrimestriIva(anno)) {
        const QDate oggi = a.addDays(16);
        passi << PassoAnno { oggi, QStringLiteral("Aggiornamento IVA del trimestre %1").arg(++trimestre),
            [oggi, da, a](OperatoreDemo &o) { return o.AggiornaIvaPeriodo(oggi, da, a, true); } };
    }
    return passi;
}

} // namespace pn
