#include "annodemo/AnnoDemo.h"
#include "annodemo/OperatoreDemo.h"

#include <QLocale>

namespace pn {

namespace {

const QString BancaIntesa = QStringLiteral("01-02-001");
const QString BancaUniCredit = QStringLiteral("01-02-002");
const QString Cliente = QStringLiteral("01-03-101");
const QString Fornitore = QStringLiteral("02-01-201");

QDate FineMese(int anno, int mese)
{
    return QDate(anno, 1, 1).addMonths(mese).addDays(-1);
}

PassoAnno Passo(const PagamentoScadenze &p)
{
    return PassoAnno { p.data, p.descrizione, [p](OperatoreDemo &o) { return o.Registra(p); } };
}

// The collections of the monthly sales to the main customer (Ri.Ba. at 30 and 60 days end of
// month, none in August: those move to the 10th of September), on their due dates, into the
// first bank. The second instalment of March comes in short of the bank's charges: the due date
// is closed for less and the rest written off.
QList<PassoAnno> Incassi(int anno)
{
    QList<PassoAnno> passi;
    for (int mese = 1; mese <= 12; ++mese) {
        for (int rata = 1; rata <= 2; ++rata) {
            QDate scadenza = FineMese(anno, mese + rata);
            if (scadenza.month() == 8)
                scadenza = QDate(anno, 9, 10);
            if (scadenza.year() != anno)
                continue;
            PagamentoScadenze p;
            p.data = scadenza;
            p.causale = QStringLiteral("INC");
            p.descrizione = QStringLiteral("Incasso Ri.Ba. fattura del 20/%1 rata %2")
                                .arg(mese, 2, 10, QLatin1Char('0'))
                                .arg(rata);
            p.banca = BancaIntesa;
            p.clieForn = Cliente;
            // Sales are numbered in one sequence: the document is the customer's of that day.
            p.dataDoc = QDate(anno, mese, 20);
            if (mese == 3 && rata == 2) {
                p.abbuono = 250;
                p.contoAbbuoni = QStringLiteral("04-03-002");
            }
            passi << Passo(p);
        }
    }
    return passi;
}

// The payments of the monthly purchases from the usual supplier (bank transfer at 60 days end of
// month), from the second bank. April's invoice is paid in two goes: an instalment on its due
// date, the balance a fortnight later.
QList<PassoAnno> Pagamenti(int anno)
{
    QList<PassoAnno> passi;
    for (int mese = 1; mese <= 10; ++mese) {
        PagamentoScadenze p;
        p.data = FineMese(anno, mese + 2);
        p.causale = QStringLiteral("PAG");
        p.descrizione = QStringLiteral("Bonifico fattura %1/%2").arg(mese * 7).arg(anno);
        p.banca = BancaUniCredit;
        p.clieForn = Fornitore;
        p.numDoc = QStringLiteral("%1/%2").arg(mese * 7).arg(anno);
        p.dataDoc = QDate(anno, mese, 3);
        if (mese == 4) {
            PagamentoScadenze acconto = p;
            acconto.acconto = 100000;
            acconto.descrizione = QStringLiteral("Acconto fattura %1").arg(p.numDoc);
            passi << Passo(acconto);
            p.data = p.data.addDays(15);
            p.descrizione = QStringLiteral("Saldo fattura %1").arg(p.numDoc);
        }
        passi << Passo(p);
    }
    return passi;
}

PassoAnno Passo(const Diversi &d)
{
    return PassoAnno { d.data, d.descrizione, [d](OperatoreDemo &o) { return o.Registra(d); } };
}

Diversi Generale(const QDate &data, const char *causale, const QString &descrizione, QList<RigaConto> righe)
{
    return Diversi { data, QString::fromLatin1(causale), descrizione, std::move(righe) };
}

// The general entries of the year: the bank's monthly charges, the salaries of the 27th paid
// from the first bank (December's with the thirteenth month), the withholdings paid on the 16th
// of the month after, two transfers that feed the second bank and the year's depreciation.
QList<PassoAnno> Generali(int anno)
{
    const QString d = QStringLiteral("D");
    const QString a = QStringLiteral("A");
    const QString salari = QStringLiteral("04-04-001");
    const QString dipendenti = QStringLiteral("02-04-001");
    const QString ritenute = QStringLiteral("02-03-001");
    QList<PassoAnno> passi;
    for (int mese = 1; mese <= 12; ++mese) {
        const QString commissioni = ImportoCentesimi(1050 + mese * 100);
        passi << Passo(Generale(FineMese(anno, mese), "SPB", QStringLiteral("Commissioni bancarie"),
            { { QStringLiteral("04-03-001"), d, commissioni }, { BancaIntesa, a, commissioni } }));

        const int mensilita = mese == 12 ? 2 : 1;
        const qint64 lordo = 485000 * mensilita;
        const qint64 trattenute = 112000 * mensilita;
        const QString netto = ImportoCentesimi(lordo - trattenute);
        passi << Passo(Generale(QDate(anno, mese, 27), "STI",
            QStringLiteral("Stipendi di %1").arg(QLocale(QLocale::Italian).monthName(mese)),
            { { salari, d, ImportoCentesimi(lordo) }, { ritenute, a, ImportoCentesimi(trattenute) },
                { dipendenti, a, netto }, { dipendenti, d, netto }, { BancaIntesa, a, netto } }));
        if (mese > 1) {
            const QString versate = ImportoCentesimi(112000);
            passi << Passo(Generale(QDate(anno, mese, 16), "F24",
                QStringLiteral("Ritenute di %1").arg(QLocale(QLocale::Italian).monthName(mese - 1)),
                { { ritenute, d, versate }, { BancaIntesa, a, versate } }));
        }
    }
    for (const int mese : { 6, 11 }) {
        const QString girato = ImportoCentesimi(500000);
        passi << Passo(Generale(QDate(anno, mese, 15), "GIR", QStringLiteral("Giroconto tra banche"),
            { { BancaUniCredit, d, girato }, { BancaIntesa, a, girato } }));
    }
    const QString quota = ImportoCentesimi(185000);
    passi << Passo(Generale(QDate(anno, 12, 31), "AMM", QStringLiteral("Ammortamento attrezzature"),
        { { QStringLiteral("04-05-001"), d, quota }, { QStringLiteral("02-05-001"), a, quota } }));
    return passi;
}

// The half year's interest the bank is expected to credit, noted off the books at the end of
// June and moved into the journal once the bank's statement shows it.
QList<PassoAnno> FuoriBilancio(int anno)
{
    Diversi d = Generale(QDate(anno, 6, 30), "GIR", QStringLiteral("Interessi attivi primo semestre"),
        { { BancaIntesa, QStringLiteral("D"), ImportoCentesimi(3840) },
            { QStringLiteral("05-02-001"), QStringLiteral("A"), ImportoCentesimi(3840) } });
    const QDate confermati(anno, 7, 6);
    return { PassoAnno { d.data, QStringLiteral("Interessi attivi stimati"),
                 [d](OperatoreDemo &o) { return o.RegistraFuoriBilancio(d); } },
        PassoAnno {
            confermati, QStringLiteral("Interessi attivi confermati"), [d, confermati](OperatoreDemo &o) {
                return o.ContabilizzaFuoriBilancio(confermati, d.descrizione);
            } } };
}

} // namespace

QList<PassoAnno> PassiTesoreria(int anno)
{
    QList<PassoAnno> passi = Generali(anno);
    passi += Incassi(anno);
    passi += Pagamenti(anno);
    passi += FuoriBilancio(anno);
    return passi;
}

} // namespace pn
