#include "annodemo/AnnoDemo.h"
#include "annodemo/OperatoreDemo.h"

namespace pn {

QList<PassoAnno> PassiIva(int anno)
{
    QList<PassoAnno> passi;
    // The last quarter of the previous year, whose invoices under VAT on a cash basis wait for
    // their collection or for their year to run out.
    {
        const QDate da(anno - 1, 10, 1);
        const QDate a(anno - 1, 12, 31);
        const QDate oggi(anno, 1, 16);
        passi << PassoAnno { oggi, QStringLiteral("Aggiornamento IVA del quarto trimestre %1").arg(anno - 1),
            [oggi, da, a](OperatoreDemo &o) { return o.AggiornaIvaPeriodo(oggi, da, a); } };
    }
    // The company settles its VAT every quarter: on the 16th of the month after each quarter the
    // VAT of its invoices goes into the progressives. A supplier's invoice of the quarter's last
    // month that came late is then recorded in that month's VAT period and brought into the
    // quarter already updated with the header's own command.
    for (int trimestre = 1; trimestre <= 4; ++trimestre) {
        const QDate da(anno, trimestre * 3 - 2, 1);
        const QDate a = da.addMonths(3).addDays(-1);
        const QDate oggi = a.addDays(16);
        passi << PassoAnno { oggi, QStringLiteral("Aggiornamento IVA del trimestre %1").arg(trimestre),
            [oggi, da, a](OperatoreDemo &o) { return o.AggiornaIvaPeriodo(oggi, da, a); } };
        if (trimestre == 4)
            break;
        const qint64 imponibile = 38000 + trimestre * 4200;
        const qint64 imposta = (imponibile * 22 + 50) / 100;
        const auto importo = [](qint64 c) {
            return QStringLiteral("%1,%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
        };
        Fattura f;
        f.data = oggi.addDays(4);
        f.causale = QStringLiteral("FA");
        f.descrizione = QStringLiteral("Spese telefoniche");
        f.numDoc = QStringLiteral("TI-%1-%2").arg(anno).arg(a.month(), 2, 10, QLatin1Char('0'));
        f.dataDoc = a.addDays(-2);
        f.clieForn = QStringLiteral("02-01-202");
        f.totale = importo(imponibile + imposta);
        f.righe = { { QStringLiteral("04-02-002"), QStringLiteral("22"), importo(imponibile),
            importo(imposta) } };
        f.periodoIva = QString::number(a.month());
        f.annoIva = QString::number(anno);
        passi << PassoAnno { f.data,
            QStringLiteral("Fattura tardiva %1 nel trimestre aggiornato").arg(f.numDoc),
            [f](OperatoreDemo &o) {
                const int numero = o.Registra(f);
                o.RiaggiornaIva(f.data, f.data.year(), numero);
                return numero;
            } };
    }
    return passi;
}

} // namespace pn
