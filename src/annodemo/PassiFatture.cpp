#include "annodemo/AnnoDemo.h"
#include "annodemo/OperatoreDemo.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace pn {

namespace {

// An amount in cents as the operator types it: "1234,50".
QString Importo(qint64 centesimi)
{
    return QStringLiteral("%1,%2").arg(centesimi / 100).arg(centesimi % 100, 2, 10, QLatin1Char('0'));
}

qint64 Imposta(qint64 imponibile, int aliquota)
{
    return (imponibile * aliquota + 50) / 100;
}

// A line of the document: the account, the VAT code and its rate, the taxable amount in cents.
struct Voce
{
    const char *conto;
    const char *iva;
    int aliquota;
    qint64 imponibile;
};

// The document with its lines and its total, the tax of each line computed as the invoice shows it.
Fattura Documento(const QDate &data, const char *causale, const QString &descrizione, const QString &numDoc,
    const QDate &dataDoc, const char *clieForn, const QList<Voce> &voci)
{
    Fattura f;
    f.data = data;
    f.causale = QString::fromLatin1(causale);
    f.descrizione = descrizione;
    f.numDoc = numDoc;
    f.dataDoc = dataDoc;
    f.clieForn = QString::fromLatin1(clieForn);
    qint64 totale = 0;
    for (const Voce &v : voci) {
        const qint64 imposta = Imposta(v.imponibile, v.aliquota);
        f.righe << RigaFattura { QString::fromLatin1(v.conto), QString::fromLatin1(v.iva),
            Importo(v.imponibile), Importo(imposta) };
        totale += v.imponibile + imposta;
    }
    f.totale = Importo(totale);
    return f;
}

// The number of the telephone bill of a month.
QString NumeroBolletta(int mese)
{
    return QStringLiteral("8M%1").arg(mese * 104729 % 1000000, 6, 10, QLatin1Char('0'));
}

PassoAnno Passo(const FatturaDigitata &d, const QString &descrizione, int collegate = 0)
{
    return PassoAnno { d.fattura.data, descrizione, [d](OperatoreDemo &o) { return o.Registra(d); },
        collegate };
}

// A sale of the year: its document is the protocol of the sales register, as the header proposes
// it, so that the documents run on without a gap with the registrations that use that register.
struct Vendita
{
    FatturaDigitata d;
    QString descrizione;
    int collegate = 0;
    int origine = -1; // a credit note: the sale it refers to
};

// Adds the sale, answering its place for a credit note to refer to.
int AggiungiVendita(QList<Vendita> &vendite, const Fattura &f, const QString &descrizione, int origine = -1)
{
    vendite << Vendita { FatturaDigitata { f, {}, {}, {} }, descrizione, 0, origine };
    return static_cast<int>(vendite.size()) - 1;
}

// The sales in date order; a credit note names the document its sale was given.
QList<PassoAnno> NumeraVendite(QList<Vendita> vendite)
{
    QList<int> ordine;
    for (int i = 0; i < vendite.size(); ++i)
        ordine << i;
    std::stable_sort(ordine.begin(), ordine.end(),
        [&vendite](int a, int b) { return vendite.at(a).d.fattura.data < vendite.at(b).d.fattura.data; });
    // The entry each sale was registered as, once it is.
    auto registrate = std::make_shared<QHash<int, int>>();
    QList<PassoAnno> passi;
    for (int i : ordine) {
        const Vendita &v = vendite.at(i);
        const QDate dataOrigine = v.origine >= 0 ? vendite.at(v.origine).d.fattura.data : QDate();
        passi << PassoAnno { v.d.fattura.data, v.descrizione,
            [d = v.d, i, origine = v.origine, dataOrigine, registrate](OperatoreDemo &o) {
                FatturaDigitata nota = d;
                if (origine >= 0)
                    nota.origine = DocumentoOrigine { {}, o.NumeroDocumentoDi(registrate->value(origine)),
                        dataOrigine };
                const int numero = o.Registra(nota);
                registrate->insert(i, numero);
                return numero;
            },
            v.collegate };
    }
    return passi;
}

} // namespace

QList<PassoAnno> PassiFatture(int anno)
{
    QList<PassoAnno> passi;
    QList<Vendita> vendite;
    int venditaBianchiMarzo = -1, venditaVerdiLuglio = -1;
    for (int mese = 1; mese <= 12; ++mese) {
        // The monthly purchase of goods from the usual supplier, on the 5th.
        passi << Passo(
            FatturaDigitata { Documento(QDate(anno, mese, 5), "FA", QStringLiteral("Acquisto merci"),
                                  QStringLiteral("%1/%2").arg(mese * 7).arg(anno), QDate(anno, mese, 3),
                                  "02-01-201", { { "04-01-001", "22", 22, 150000 + mese * 1250 } }),
                {}, {}, {} },
            QStringLiteral("Fattura di acquisto %1/%2").arg(mese * 7).arg(anno));
        // The monthly sale to the main customer, on the 20th.
        {
            const qint64 imponibile = 320000 + mese * 2500;
            const int v = AggiungiVendita(vendite,
                Documento(QDate(anno, mese, 20), "FV", QStringLiteral("Vendita merci"), {}, {}, "01-03-101",
                    { { "05-01-001", "22", 22, imponibile } }),
                QStringLiteral("Fattura di vendita"));
            if (mese == 3)
                venditaBianchiMarzo = v;
        }
        // The telephone bill of the month before, on the 10th.
        {
            const QDate doc(anno, mese, 8);
            passi << Passo(
                FatturaDigitata { Documento(QDate(anno, mese, 10), "FA",
                                      QStringLiteral("Bolletta telefonica"), NumeroBolletta(mese), doc,
                                      "02-01-202", { { "04-02-002", "22", 22, 18990 + (mese % 3) * 1245 } }),
                    {}, {}, {} },
                QStringLiteral("Bolletta Telecom del %1").arg(doc.toString(QStringLiteral("dd/MM/yyyy"))));
        }
        // Building materials to the contractor, the renovation goods at the reduced rate, on the
        // 14th; not in August.
        if (mese != 8) {
            const int v = AggiungiVendita(vendite,
                Documento(QDate(anno, mese, 14), "FV", QStringLiteral("Vendita materiali edili"), {}, {},
                    "01-03-102",
                    { { "05-01-001", "22", 22, 184000 + mese * 3150 },
                        { "05-01-001", "10", 10, 96500 + mese * 1700 } }),
                QStringLiteral("Fattura di vendita"));
            if (mese == 7)
                venditaVerdiLuglio = v;
        }
    }
    // Every other month the supplier's mixed delivery: ordinary goods, goods at the reduced and
    // at the minimum rate.
    for (int mese = 2; mese <= 12; mese += 2) {
        passi << Passo(
            FatturaDigitata {
                Documento(QDate(anno, mese, 18), "FA", QStringLiteral("Acquisto merci assortite"),
                    QStringLiteral("%1/%2").arg(mese * 7 + 3).arg(anno), QDate(anno, mese, 16), "02-01-201",
                    { { "04-01-001", "22", 22, 42800 + mese * 500 },
                        { "04-01-001", "10", 10, 21350 + mese * 275 }, { "04-01-001", "4", 4, 9800 } }),
                {}, {}, {} },
            QStringLiteral("Fattura di acquisto %1/%2").arg(mese * 7 + 3).arg(anno));
    }
    // The private customer, once a quarter: goods, aids at the minimum rate and the exempt
    // financing of the purchase, paid in cash at the counter.
    for (int mese = 3; mese <= 12; mese += 3) {
        const int v = AggiungiVendita(vendite,
            Documento(QDate(anno, mese, 12), "FV", QStringLiteral("Vendita a privato"), {}, {}, "01-03-103",
                { { "05-01-001", "22", 22, 48000 + mese * 1000 }, { "05-01-001", "4", 4, 15500 },
                    { "05-01-002", "E10", 0, 2500 } }),
            QStringLiteral("Fattura di vendita"));
        vendite[v].d.cassa = PagamentoPerCassa { QStringLiteral("INC"), QStringLiteral("01-01-001") };
        vendite[v].collegate = 1;
    }
    // The company car at the garage every other month: fuel and servicing, their VAT deductible
    // only in part; paid in cash at the garage every other time.
    for (int mese = 1; mese <= 11; mese += 2) {
        FatturaDigitata d { Documento(QDate(anno, mese, 22), "FA", QStringLiteral("Manutenzione autovettura"),
                                QStringLiteral("%1/%2").arg(mese * 3 + 11).arg(anno), QDate(anno, mese, 21),
                                "02-01-206", { { "04-02-003", "22I", 22, 27500 + mese * 1830 } }),
            {}, {}, {} };
        const bool inContanti = mese % 4 == 1;
        if (inContanti)
            d.cassa = PagamentoPerCassa { QStringLiteral("PAG"), QStringLiteral("01-01-001") };
        passi << Passo(d, QStringLiteral("Fattura autofficina %1").arg(d.fattura.numDoc), inContanti ? 1 : 0);
    }
    // Delivery to the contractor's building sites once a quarter, billed apart and paid by
    // bank receipt instead of the contractor's usual transfer.
    for (int mese = 2; mese <= 11; mese += 3) {
        Fattura f = Documento(QDate(anno, mese, 27), "FV", QStringLiteral("Trasporto e consegna in cantiere"),
            {}, {}, "01-03-102", { { "05-01-002", "22", 22, 36000 + mese * 900 } });
        f.pagamento = QStringLiteral("RB60");
        AggiungiVendita(vendite, f, QStringLiteral("Fattura di vendita"));
    }
    // Supplies to the town hall, which pays the VAT to the tax office itself (split payment).
    for (int mese : { 2, 5, 9, 11 }) {
        AggiungiVendita(vendite,
            Documento(QDate(anno, mese, 26), "FVSP", QStringLiteral("Fornitura arredi uffici comunali"), {},
                {}, "01-03-105",
                { { "05-01-001", "22", 22, 215000 + mese * 4200 }, { "05-01-002", "22", 22, 18000 } }),
            QStringLiteral("Fattura di vendita"));
    }
    // Credit notes to customers: goods sent back from the March delivery, a discount granted on
    // the July materials.
    AggiungiVendita(vendite,
        Documento(QDate(anno, 4, 8), "NCV", QStringLiteral("Reso merci"), {}, {}, "01-03-101",
            { { "05-01-001", "22", 22, 45000 } }),
        QStringLiteral("Nota di credito"), venditaBianchiMarzo);
    AggiungiVendita(vendite,
        Documento(QDate(anno, 8, 28), "NCV", QStringLiteral("Abbuono su fornitura"), {}, {}, "01-03-102",
            { { "05-01-001", "22", 22, 12000 }, { "05-01-001", "10", 10, 6500 } }),
        QStringLiteral("Nota di credito"), venditaVerdiLuglio);
    // Credit notes from suppliers: damaged goods of February's delivery, a billing error of
    // the telephone company.
    {
        FatturaDigitata d { Documento(QDate(anno, 3, 9), "NCA", QStringLiteral("Reso merci danneggiate"),
                                QStringLiteral("NC3/%1").arg(anno), QDate(anno, 3, 6), "02-01-201",
                                { { "04-01-001", "22", 22, 38000 } }),
            DocumentoOrigine { {}, QStringLiteral("14/%1").arg(anno), QDate(anno, 2, 3) }, {}, {} };
        passi << Passo(d, QStringLiteral("Nota di credito %1").arg(d.fattura.numDoc));
    }
    {
        FatturaDigitata d { Documento(QDate(anno, 6, 16), "NCA", QStringLiteral("Storno addebito telefonico"),
                                QStringLiteral("8N%1").arg(anno), QDate(anno, 6, 12), "02-01-202",
                                { { "04-02-002", "22", 22, 4590 } }),
            DocumentoOrigine { {}, NumeroBolletta(5), QDate(anno, 5, 8) }, {}, {} };
        passi << Passo(d, QStringLiteral("Nota di credito %1").arg(d.fattura.numDoc));
    }
    // The accountant's fee every quarter, with the professionals' fund contribution, which bears
    // no withholding; the invoice editor registers the withholding on the fee by itself.
    for (int trimestre = 1; trimestre <= 4; ++trimestre) {
        const qint64 onorario = 120000 + trimestre * 5000;
        const QDate data = QDate(anno, trimestre * 3, 1).addMonths(1).addDays(-1);
        FatturaDigitata d {
            Documento(data, "FAP", QStringLiteral("Consulenza contabile e fiscale"),
                QStringLiteral("%1/%2").arg(trimestre * 9 + 4).arg(anno), data.addDays(-2), "02-01-203",
                { { "04-02-001", "22", 22, onorario }, { "04-02-001", "22", 22, onorario * 4 / 100 } }),
            {}, { 1 }, {}
        };
        passi << Passo(d, QStringLiteral("Parcella %1").arg(d.fattura.numDoc), 1);
    }
    // The garage's credit for a part charged twice in July.
    {
        FatturaDigitata d { Documento(QDate(anno, 7, 30), "NCA",
                                QStringLiteral("Storno ricambio addebitato due volte"),
                                QStringLiteral("NC7/%1").arg(anno), QDate(anno, 7, 29), "02-01-206",
                                { { "04-02-003", "22I", 22, 4800 } }),
            DocumentoOrigine { {}, QStringLiteral("%1/%2").arg(7 * 3 + 11).arg(anno), QDate(anno, 7, 21) },
            {}, {} };
        passi << Passo(d, QStringLiteral("Nota di credito %1").arg(d.fattura.numDoc));
    }
    passi += NumeraVendite(vendite);
    return passi;
}

} // namespace pn
