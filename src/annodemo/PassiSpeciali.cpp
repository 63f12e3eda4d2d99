#include "annodemo/AnnoDemo.h"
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
    f.totale = ImportoCentesimi(imponibile + Iva22Centesimi(imponibile));
    f.righe = { { conto, iva, ImportoCentesimi(imponibile), ImportoCentesimi(Iva22Centesimi(imponibile)) } };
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
            [f](OperatoreDemo &o) { return o.RegistraConCollegate(f); }, 2 };
    }
    FatturaDigitata nota { Acquisto(QDate(anno, 7, 3), QStringLiteral("NCAI"),
        QStringLiteral("Reso merci al fornitore intracomunitario"), QStringLiteral("02-01-204"),
        QStringLiteral("AV-%1-0007").arg(anno), QDate(anno, 6, 30), 61000) };
    nota.origine = DocumentoOrigine { {}, QStringLiteral("FR-%1-0066").arg(anno), QDate(anno, 6, 6) };
    passi << PassoAnno { nota.fattura.data,
        QStringLiteral("Nota di credito intracomunitaria %1").arg(nota.fattura.numDoc),
        [nota](OperatoreDemo &o) { return o.RegistraConCollegate(nota); }, 2 };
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
            [f](OperatoreDemo &o) { return o.RegistraConCollegate(f); }, 2 };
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
        f.totaleDitta = ImportoCentesimi(euro + Iva22Centesimi(euro));
        f.righe.first().imponibileDitta = ImportoCentesimi(euro);
        f.righe.first().impostaDitta = ImportoCentesimi(Iva22Centesimi(euro));
        passi << PassoAnno { f.data, QStringLiteral("Importazione %1").arg(f.numDoc),
            [f](OperatoreDemo &o) { return o.RegistraConCollegate(f); }, 2 };
    }
    return passi;
}

// A sale of installation services of the second activity, whose VAT is due on a cash basis, to
// the building contractor, in register "B"; its documents are numbered apart ("C1", "C2", ...).
PassoAnno VenditaPerCassa(const QDate &data, const QString &numDoc, qint64 imponibile)
{
    Fattura f;
    f.data = data;
    f.causale = QStringLiteral("FVC");
    f.descrizione = QStringLiteral("Servizi di installazione");
    f.preDoc = QStringLiteral(".");
    f.numDoc = numDoc;
    f.dataDoc = data;
    f.clieForn = QStringLiteral("01-03-102");
    f.totale = ImportoCentesimi(imponibile + Iva22Centesimi(imponibile));
    f.righe = { { QStringLiteral("05-01-002"), QStringLiteral("22"), ImportoCentesimi(imponibile),
        ImportoCentesimi(Iva22Centesimi(imponibile)) } };
    return PassoAnno { f.data, QStringLiteral("Fattura IVA per cassa %1").arg(f.numDoc),
        [f](OperatoreDemo &o) { return o.RegistraPerCassa(f); } };
}

// Its collection by bank transfer on its due dates, whole or on account.
PassoAnno IncassoPerCassa(const QDate &data, const QString &numDoc, const QDate &dataDoc, qint64 acconto)
{
    PagamentoScadenze p;
    p.data = data;
    p.causale = QStringLiteral("INC");
    p.descrizione
        = (acconto > 0 ? QStringLiteral("Acconto fattura %1") : QStringLiteral("Incasso fattura %1"))
              .arg(numDoc);
    p.banca = QStringLiteral("01-02-002");
    p.clieForn = QStringLiteral("01-03-102");
    p.numDoc = numDoc;
    p.dataDoc = dataDoc;
    p.acconto = acconto;
    p.ivaPerCassa = true;
    return PassoAnno { p.data, p.descrizione,
        [p](OperatoreDemo &o) { return o.RegistraIncassoPerCassa(p); } };
}

// A sale every other month, each paid by bank transfer about two months later, well before its
// year runs out; the last one only half, in November.
QList<PassoAnno> VenditePerCassa(int anno)
{
    QList<PassoAnno> passi;
    for (int i = 1; i <= 5; ++i) {
        const QDate data(anno, i * 2 - 1, 25);
        const QString numDoc = QStringLiteral("C%1").arg(i);
        const qint64 imponibile = 240000 + (i - 1) * 15500;
        passi << VenditaPerCassa(data, numDoc, imponibile);
        if (i < 5)
            passi << IncassoPerCassa(data.addMonths(2).addDays(3), numDoc, data, 0);
        else
            passi << IncassoPerCassa(
                QDate(anno, 11, 27), numDoc, data, (imponibile + Iva22Centesimi(imponibile)) / 2);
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
