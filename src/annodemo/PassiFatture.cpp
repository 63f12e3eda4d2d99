#include "annodemo/AnnoDemo.h"
#include "annodemo/OperatoreDemo.h"

namespace pn {

namespace {

// An amount in cents as the operator types it: "1234,50".
QString Importo(qint64 centesimi)
{
    return QStringLiteral("%1,%2").arg(centesimi / 100).arg(centesimi % 100, 2, 10, QLatin1Char('0'));
}

qint64 Iva22(qint64 imponibile)
{
    return (imponibile * 22 + 50) / 100;
}

} // namespace

QList<PassoAnno> PassiFatture(int anno)
{
    QList<PassoAnno> passi;
    for (int mese = 1; mese <= 12; ++mese) {
        // The monthly purchase of goods from the usual supplier, on the 5th.
        {
            const qint64 imponibile = 150000 + mese * 1250;
            Fattura f;
            f.data = QDate(anno, mese, 5);
            f.causale = QStringLiteral("FA");
            f.descrizione = QStringLiteral("Acquisto merci");
            f.numDoc = QStringLiteral("%1/%2").arg(mese * 7).arg(anno);
            f.dataDoc = QDate(anno, mese, 3);
            f.clieForn = QStringLiteral("02-01-201");
            f.totale = Importo(imponibile + Iva22(imponibile));
            f.righe = { { QStringLiteral("04-01-001"), QStringLiteral("22"), Importo(imponibile),
                Importo(Iva22(imponibile)) } };
            passi << PassoAnno { f.data, QStringLiteral("Fattura di acquisto %1").arg(f.numDoc),
                [f](OperatoreDemo &o) { return o.Registra(f); } };
        }
        // The monthly sale to the main customer, on the 20th.
        {
            const qint64 imponibile = 320000 + mese * 2500;
            Fattura f;
            f.data = QDate(anno, mese, 20);
            f.causale = QStringLiteral("FV");
            f.descrizione = QStringLiteral("Vendita merci");
            f.numDoc = QString::number(mese);
            f.dataDoc = f.data;
            f.clieForn = QStringLiteral("01-03-101");
            f.totale = Importo(imponibile + Iva22(imponibile));
            f.righe = { { QStringLiteral("05-01-001"), QStringLiteral("22"), Importo(imponibile),
                Importo(Iva22(imponibile)) } };
            passi << PassoAnno { f.data, QStringLiteral("Fattura di vendita %1").arg(f.numDoc),
                [f](OperatoreDemo &o) { return o.Registra(f); } };
        }
    }
    return passi;
}

} // namespace pn
