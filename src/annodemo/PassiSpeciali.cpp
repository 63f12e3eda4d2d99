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

// A purchase of goods at 22% on the given causal: the program writes its companion registrations.
Fattura Acquisto(const QDate &data, const QString &causale, const QString &descrizione,
    const QString &fornitore, const QString &numDoc, const QDate &dataDoc, qint64 imponibile,
    const QString &iva = QStringLiteral("22"))
{
    Fattura f;
    f.data = data;
    f.causale = causale;
    f.descrizione = descrizione;
    f.numDoc = numDoc;
    f.dataDoc = dataDoc;
    f.clieForn = fornitore;
    f.totale = Importo(imponibile + Iva22(imponibile));
    f.righe = { { QStringLiteral("04-01-001"), iva, Importo(imponibile), Importo(Iva22(imponibile)) } };
    return f;
}

} // namespace

QList<PassoAnno> PassiSpeciali(int anno)
{
    QList<PassoAnno> passi;
    // Goods bought from the French supplier every other month: the invoice comes without VAT,
    // the accountant integrates it at 22% and the program writes the integration in the sales
    // register and its closing entry.
    for (int mese = 2; mese <= 12; mese += 2) {
        const Fattura f = Acquisto(QDate(anno, mese, 12), QStringLiteral("FAI"),
            QStringLiteral("Acquisto merci intracomunitario"), QStringLiteral("02-01-204"),
            QStringLiteral("FR-%1-%2").arg(anno).arg(mese * 11, 4, 10, QLatin1Char('0')),
            QDate(anno, mese, 6), 420000 + mese * 3500);
        passi << PassoAnno { f.data, QStringLiteral("Acquisto intracomunitario %1").arg(f.numDoc),
            [f](OperatoreDemo &o) { return o.RegistraConCollegate(f); } };
    }
    return passi;
}

} // namespace pn
