#include "annodemo/AnnoDemo.h"
#include "annodemo/ImportiDemo.h"
#include "annodemo/OperatoreDemo.h"

namespace pn {

namespace {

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

// Goods bought from the French supplier every other month: the invoice comes without VAT, the
// accountant integrates it at 22% and the program writes the integration in the sales register and
// its closing entry. Part of June's goods go back in July: the credit note is integrated too, on
// the opposite sides.
QList<PassoAnno> AcquistiIntracomunitari(int anno)
{
    QList<PassoAnno> passi;
    for (int mese = 2; mese <= 12; mese += 2) {
        const Fattura f = Acquisto(QDate(anno, mese, 12), QStringLiteral("FAI"),
            QStringLiteral("Acquisto merci intracomunitario"), QStringLiteral("02-01-204"),
            QStringLiteral("FR-%1-%2").arg(anno).arg(mese * 11, 4, 10, QLatin1Char('0')),
            QDate(anno, mese, 6), 420000 + mese * 3500);
        passi << PassoAnno { f.data, QStringLiteral("Acquisto intracomunitario %1").arg(f.numDoc),
            [f](OperatoreDemo &o) { return o.RegistraConCollegate(f); } };
    }
    Fattura f = Acquisto(QDate(anno, 7, 3), QStringLiteral("NCAI"),
        QStringLiteral("Reso merci al fornitore intracomunitario"), QStringLiteral("02-01-204"),
        QStringLiteral("AV-%1-0007").arg(anno), QDate(anno, 6, 30), 61000);
    f.numDocRif = QStringLiteral("FR-%1-0066").arg(anno);
    f.dataDocRif = QDate(anno, 6, 6);
    passi << PassoAnno { f.data, QStringLiteral("Nota di credito intracomunitaria %1").arg(f.numDoc),
        [f](OperatoreDemo &o) { return o.RegistraConCollegate(f); } };
    return passi;
}

// The cleaning of the premises, invoiced every quarter without VAT under the domestic reverse
// charge: the accountant integrates it at 22% on the reverse-charge code.
QList<PassoAnno> AcquistiReverseCharge(int anno)
{
    QList<PassoAnno> passi;
    for (int mese = 3; mese <= 12; mese += 3) {
        const Fattura f = Acquisto(QDate(anno, mese, 10), QStringLiteral("FARC"),
            QStringLiteral("Servizi di pulizia in reverse charge"), QStringLiteral("02-01-261"),
            QStringLiteral("%1/P").arg(mese * 4), QDate(anno, mese, 1), 185000, QStringLiteral("04-02-010"),
            QStringLiteral("RC22"));
        passi << PassoAnno { f.data, QStringLiteral("Acquisto in reverse charge %1").arg(f.numDoc),
            [f](OperatoreDemo &o) { return o.RegistraConCollegate(f); } };
    }
    return passi;
}

// Goods imported from the American supplier, invoiced in dollars at the rate of the day (1,08
// dollars to the euro) and kept in dollars: the VAT of the import is integrated at 22%.
QList<PassoAnno> Importazioni(int anno)
{
    QList<PassoAnno> passi;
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
    return passi;
}

// A sale of installation services of the second activity, whose VAT is due on a cash basis, to
// the building contractor; its document carries the series of register "B".
PassoAnno VenditaPerCassa(const QDate &data, int numero, qint64 imponibile)
{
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
}

// Its collection by bank transfer, whole or in part.
PassoAnno IncassoPerCassa(
    const QDate &data, const QString &descrizione, int numero, const QDate &dataFattura, qint64 importo)
{
    Diversi d;
    d.data = data;
    d.causale = QStringLiteral("INC");
    d.descrizione = descrizione;
    d.righe = { { QStringLiteral("01-02-002"), QStringLiteral("D"), Importo(importo) },
        { QStringLiteral("01-03-102"), QStringLiteral("A"), Importo(importo) } };
    const QString numDoc = QString::number(numero);
    return PassoAnno { d.data, d.descrizione, [d, numDoc, dataFattura](OperatoreDemo &o) {
                          return o.RegistraIncassoPerCassa(d, QStringLiteral("B"), numDoc, dataFattura);
                      } };
}

// A sale every other month, each paid about two months later, well before its year runs out; the
// last one only half, in November. A sale of last November was never paid: its VAT falls due when
// its year runs out.
QList<PassoAnno> VenditePerCassa(int anno)
{
    QList<PassoAnno> passi { VenditaPerCassa(QDate(anno - 1, 11, 16), 41, 96000) };
    for (int numero = 1; numero <= 5; ++numero) {
        const QDate data(anno, numero * 2 - 1, 25);
        const qint64 imponibile = 240000 + (numero - 1) * 15500;
        const qint64 documento = imponibile + Iva22(imponibile);
        passi << VenditaPerCassa(data, numero, imponibile);
        if (numero < 5)
            passi << IncassoPerCassa(data.addMonths(2).addDays(3),
                QStringLiteral("Incasso fattura %1/B").arg(numero), numero, data, documento);
        else
            passi << IncassoPerCassa(QDate(anno, 11, 27), QStringLiteral("Acconto fattura %1/B").arg(numero),
                numero, data, documento / 2);
    }
    return passi;
}

} // namespace

QList<PassoAnno> PassiSpeciali(int anno)
{
    return AcquistiIntracomunitari(anno) + AcquistiReverseCharge(anno) + Importazioni(anno)
        + VenditePerCassa(anno);
}

} // namespace pn
