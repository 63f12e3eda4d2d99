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
    const QString &conto = QStringLiteral("04-01-001"), const QString &iva = QStringLiteral("22"))
{
    Fattura f;
    f.data = data;
    f.causale = causale;
    f.descrizione = descrizione;
    f.numDoc = numDoc;
    f.dataDoc = dataDoc;
    f.clieForn = fornitore;
    f.totale = Importo(imponibile + Iva22(imponibile));
    f.righe = { { conto, iva, Importo(imponibile), Importo(Iva22(imponibile)) } };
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
    // Part of June's goods sent back to the French supplier: its credit note is integrated too,
    // on the opposite sides.
    {
        Fattura f = Acquisto(QDate(anno, 7, 3), QStringLiteral("NCAI"),
            QStringLiteral("Reso merci al fornitore intracomunitario"), QStringLiteral("02-01-204"),
            QStringLiteral("AV-%1-0007").arg(anno), QDate(anno, 6, 30), 61000);
        f.numDocRif = QStringLiteral("FR-%1-0066").arg(anno);
        f.dataDocRif = QDate(anno, 6, 6);
        passi << PassoAnno { f.data, QStringLiteral("Nota di credito intracomunitaria %1").arg(f.numDoc),
            [f](OperatoreDemo &o) { return o.RegistraConCollegate(f); } };
    }
    // The cleaning of the premises, invoiced every quarter without VAT under the domestic reverse
    // charge: the accountant integrates it at 22% on the reverse-charge code.
    for (int mese = 3; mese <= 12; mese += 3) {
        const Fattura f = Acquisto(QDate(anno, mese, 10), QStringLiteral("FARC"),
            QStringLiteral("Servizi di pulizia in reverse charge"), QStringLiteral("02-01-261"),
            QStringLiteral("%1/P").arg(mese * 4), QDate(anno, mese, 1), 185000, QStringLiteral("04-02-010"),
            QStringLiteral("RC22"));
        passi << PassoAnno { f.data, QStringLiteral("Acquisto in reverse charge %1").arg(f.numDoc),
            [f](OperatoreDemo &o) { return o.RegistraConCollegate(f); } };
    }
    // Goods imported from the American supplier, invoiced in dollars at the rate of the day
    // (1,08 dollars to the euro): the VAT of the import is integrated at 22%.
    for (const int mese : { 4, 9, 12 }) {
        const qint64 dollari = 540000 * (mese == 9 ? 2 : 1);
        const qint64 euro = dollari * 100 / 108;
        Fattura f = Acquisto(QDate(anno, mese, 22), QStringLiteral("FIMP"),
            QStringLiteral("Importazione merci dagli Stati Uniti"), QStringLiteral("02-01-205"),
            QStringLiteral("INV-%1-%2").arg(anno).arg(mese * 37), QDate(anno, mese, 14), dollari);
        f.moneta = QStringLiteral("USD");
        f.totaleDitta = Importo(euro + Iva22(euro));
        f.righe.first().imponibileDitta = Importo(euro);
        f.righe.first().impostaDitta = Importo(Iva22(euro));
        passi << PassoAnno { f.data, QStringLiteral("Importazione %1").arg(f.numDoc),
            [f](OperatoreDemo &o) { return o.RegistraConCollegate(f); } };
    }
    // The installation services of the second activity, whose VAT is due on a cash basis: a sale
    // every other month to the building contractor, and one of last November that nobody paid,
    // whose VAT falls due when its year runs out.
    const auto vendita = [](const QDate &data, int numero, qint64 imponibile) {
        Fattura f;
        f.data = data;
        f.causale = QStringLiteral("FVC");
        f.descrizione = QStringLiteral("Servizi di installazione");
        f.numDoc = QString::number(numero);
        f.dataDoc = data;
        f.clieForn = QStringLiteral("01-03-102");
        f.totale = Importo(imponibile + Iva22(imponibile));
        f.righe = { { QStringLiteral("05-01-002"), QStringLiteral("22"), Importo(imponibile),
            Importo(Iva22(imponibile)) } };
        return PassoAnno { f.data, QStringLiteral("Fattura IVA per cassa %1/B").arg(f.numDoc),
            [f](OperatoreDemo &o) { return o.RegistraPerCassa(f); } };
    };
    passi << vendita(QDate(anno - 1, 11, 16), 41, 96000);
    // Each paid by bank transfer about two months later, well before its year runs out; the last
    // one is still open at the end of the year.
    for (int i = 0; i < 5; ++i) {
        const QDate data(anno, 1 + i * 2, 25);
        const qint64 imponibile = 240000 + i * 15500;
        passi << vendita(data, i + 1, imponibile);
        if (i == 4) {
            // The last one, half paid in November: half of its VAT falls due.
            Diversi d;
            d.data = QDate(anno, 11, 27);
            d.causale = QStringLiteral("INC");
            d.descrizione = QStringLiteral("Acconto fattura 5/B");
            const QString acconto = Importo((imponibile + Iva22(imponibile)) / 2);
            d.righe = { { QStringLiteral("01-02-002"), QStringLiteral("D"), acconto },
                { QStringLiteral("01-03-102"), QStringLiteral("A"), acconto } };
            passi << PassoAnno { d.data, d.descrizione, [d, data](OperatoreDemo &o) {
                                    return o.RegistraIncassoPerCassa(
                                        d, QStringLiteral("B"), QStringLiteral("5"), data);
                                } };
            break;
        }
        Diversi d;
        d.data = data.addMonths(2).addDays(3);
        d.causale = QStringLiteral("INC");
        d.descrizione = QStringLiteral("Incasso fattura %1/B").arg(i + 1);
        const QString totale = Importo(imponibile + Iva22(imponibile));
        d.righe = { { QStringLiteral("01-02-002"), QStringLiteral("D"), totale },
            { QStringLiteral("01-03-102"), QStringLiteral("A"), totale } };
        const QString numDoc = QString::number(i + 1);
        passi << PassoAnno { d.data, d.descrizione, [d, numDoc, data](OperatoreDemo &o) {
                                // The invoices of register "B" carry its series.
                                return o.RegistraIncassoPerCassa(d, QStringLiteral("B"), numDoc, data);
                            } };
    }
    return passi;
}

} // namespace pn
