#include "annodemo/AnnoDemo.h"
#include "annodemo/OperatoreDemo.h"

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

PassoAnno Passo(const PagamentoScadenze &p, const QString &descrizione)
{
    return PassoAnno { p.data, descrizione, [p](OperatoreDemo &o) { return o.Registra(p); } };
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
            p.descrizione = QStringLiteral("Incasso Ri.Ba. fattura %1 rata %2").arg(mese).arg(rata);
            p.banca = BancaIntesa;
            p.clieForn = Cliente;
            p.numDoc = QString::number(mese);
            p.dataDoc = QDate(anno, mese, 20);
            if (mese == 3 && rata == 2) {
                p.abbuono = 250;
                p.contoAbbuoni = QStringLiteral("04-03-002");
            }
            passi << Passo(p, p.descrizione);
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
            passi << Passo(acconto, acconto.descrizione);
            p.data = p.data.addDays(15);
            p.descrizione = QStringLiteral("Saldo fattura %1").arg(p.numDoc);
        }
        passi << Passo(p, p.descrizione);
    }
    return passi;
}

} // namespace

QList<PassoAnno> PassiTesoreria(int anno)
{
    QList<PassoAnno> passi;
    for (int mese = 1; mese <= 12; ++mese) {
        // The bank's monthly charges, on the last day of the month.
        Diversi d;
        d.data = FineMese(anno, mese);
        d.causale = QStringLiteral("SPB");
        d.descrizione = QStringLiteral("Commissioni bancarie");
        const QString importo = QStringLiteral("%1,50").arg(10 + mese);
        d.righe = { { QStringLiteral("04-03-001"), QStringLiteral("D"), importo },
            { BancaIntesa, QStringLiteral("A"), importo } };
        passi << PassoAnno { d.data, d.descrizione, [d](OperatoreDemo &o) { return o.Registra(d); } };
    }
    passi += Incassi(anno);
    passi += Pagamenti(anno);
    return passi;
}

} // namespace pn
