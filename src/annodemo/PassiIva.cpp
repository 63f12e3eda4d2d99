#include "annodemo/AnnoDemo.h"
#include "annodemo/ImportiDemo.h"
#include "annodemo/OperatoreDemo.h"

namespace pn {

namespace {

// The VAT of a quarter brought into the progressives on the 16th of the month after it, on both
// bases.
PassoAnno AggiornamentoTrimestre(int anno, int trimestre)
{
    const QDate da(anno, trimestre * 3 - 2, 1);
    const QDate a = da.addMonths(3).addDays(-1);
    const QDate oggi = a.addDays(16);
    return PassoAnno { oggi, QStringLiteral("Aggiornamento IVA del trimestre %1/%2").arg(trimestre).arg(anno),
        [oggi, da, a](OperatoreDemo &o) { return o.AggiornaIvaPeriodo(oggi, da, a); } };
}

// The telephone bill of a quarter's last month, come late: recorded after the quarter's update
// in that month's VAT period, then brought into the quarter with the header's own command.
PassoAnno FatturaTardiva(int anno, int trimestre)
{
    const QDate fineTrimestre = QDate(anno, trimestre * 3, 1).addMonths(1).addDays(-1);
    const qint64 imponibile = 38000 + trimestre * 4200;
    Fattura f;
    f.data = fineTrimestre.addDays(20);
    f.causale = QStringLiteral("FA");
    f.descrizione = QStringLiteral("Spese telefoniche");
    f.numDoc = QStringLiteral("TI-%1-%2").arg(anno).arg(fineTrimestre.month(), 2, 10, QLatin1Char('0'));
    f.dataDoc = fineTrimestre.addDays(-2);
    f.clieForn = QStringLiteral("02-01-202");
    f.totale = Importo(imponibile + Iva22(imponibile));
    f.righe = { { QStringLiteral("04-02-002"), QStringLiteral("22"), Importo(imponibile),
        Importo(Iva22(imponibile)) } };
    f.periodoIva = QString::number(fineTrimestre.month());
    f.annoIva = QString::number(anno);
    return PassoAnno { f.data, QStringLiteral("Fattura tardiva %1 nel trimestre aggiornato").arg(f.numDoc),
        [f](OperatoreDemo &o) {
            const int numero = o.Registra(f);
            o.RiaggiornaIva(f.data, f.data.year(), numero);
            return numero;
        } };
}

} // namespace

// The company settles its VAT every quarter ("T" in its VAT summaries). The last quarter of the
// previous year comes first: its invoices under VAT on a cash basis wait for their collection or
// for their year to run out.
QList<PassoAnno> PassiIva(int anno)
{
    QList<PassoAnno> passi { AggiornamentoTrimestre(anno - 1, 4) };
    for (int trimestre = 1; trimestre <= 4; ++trimestre) {
        passi << AggiornamentoTrimestre(anno, trimestre);
        if (trimestre < 4)
            passi << FatturaTardiva(anno, trimestre);
    }
    return passi;
}

} // namespace pn
