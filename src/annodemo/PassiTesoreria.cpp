#include "annodemo/AnnoDemo.h"
#include "annodemo/OperatoreDemo.h"

namespace pn {

QList<PassoAnno> PassiTesoreria(int anno)
{
    QList<PassoAnno> passi;
    for (int mese = 1; mese <= 12; ++mese) {
        // The bank's monthly charges, on the last day of the month.
        Diversi d;
        d.data = QDate(anno, mese, 1).addMonths(1).addDays(-1);
        d.causale = QStringLiteral("SPB");
        d.descrizione = QStringLiteral("Commissioni bancarie");
        const QString importo = QStringLiteral("%1,50").arg(10 + mese);
        d.righe = { { QStringLiteral("04-03-001"), QStringLiteral("D"), importo },
            { QStringLiteral("01-02-001"), QStringLiteral("A"), importo } };
        passi << PassoAnno { d.data, d.descrizione, [d](OperatoreDemo &o) { return o.Registra(d); } };
    }
    return passi;
}

} // namespace pn
