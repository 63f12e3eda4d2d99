#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace pn {

class PostazioneDemo;
class frmPNTest;
class frmPNDettDiv;
class frmPNDettFat;

// A general-ledger line as the operator types it: account "GG-MM-CCC", side "D" or "A", amount.
struct RigaConto
{
    QString conto;
    QString lato;
    QString importo;
};

// A general entry: causal, description and lines.
struct Diversi
{
    QDate data;
    QString causale;
    QString descrizione;
    QList<RigaConto> righe;
};

// An invoice line: account, VAT code, taxable amount and tax.
struct RigaFattura
{
    QString conto;
    QString iva;
    QString imponibile;
    QString imposta;
    // In the company's currency, for an invoice in a foreign one; empty: the same amounts.
    QString imponibileDitta;
    QString impostaDitta;
};

// An invoice or credit note: the header's document data and counterpart, then its lines.
struct Fattura
{
    QDate data;
    QString causale;
    QString descrizione;
    QString preDoc; // the document's series; empty: none (".")
    QString numDoc;
    QDate dataDoc;
    QString clieForn; // "GG-MM-CCC"
    QString pagamento; // the payment terms; empty: the counterpart's own
    QString totale;
    QList<RigaFattura> righe;
    // A foreign currency, typed after the counterpart, and the total in the company's currency.
    QString moneta;
    QString totaleDitta;
    // The VAT period (month and year) the invoice belongs to, when it is not its registration's.
    QString periodoIva;
    QString annoIva;
    // The invoice a credit note refers to.
    QString numDocRif;
    QDate dataDocRif;
};

// The operator at the journal window: types each entry into the header and its lines editor and
// closes them, as at the keyboard. Each call answers the entry's number once it is posted, and
// raises ErroreVb with what the windows said when it was not.
class OperatoreDemo
{
public:
    explicit OperatoreDemo(PostazioneDemo &postazione);

    int Registra(const Diversi &d);
    int Registra(const Fattura &f);

    // The window of the journal, for the steps the run drives itself.
    frmPNTest &Testata();
    // Fails the entry with what the windows said.
    [[noreturn]] void Fallisci(const QString &cosa) const;
    // Waits for the header's deferred actions to run.
    void LasciaScattare();
    // Empties the header into insertion of a new entry dated `data`, with causal and description.
    void NuovaTestata(const QDate &data, const QString &causale, const QString &descrizione);
    // Enters a box of the header, types the text and leaves it, as with the Tab key.
    void Scrivi(int indice, const QString &testo);
    // The company's currency at par, unless the entry already shows one.
    void ProponiMoneta();
    // Leaves the due-date schedule the header opens after a new invoice, as the operator accepts it.
    void ChiudiScadenze();
    // Checks that nothing of the entry is left in the working tables or locked; the year of the
    // station unless another is given.
    void VerificaChiusa(int numReg, int anno = 0);

    // Intra-EU, reverse charge, imports, VAT on a cash basis.
    // A purchase whose causal makes the program write its integration in the sales register and
    // the closing entry: both are checked, written whole after the purchase.
    int RegistraConCollegate(const Fattura &f);
    // An invoice that the header puts under VAT on a cash basis by itself: checked once posted.
    int RegistraPerCassa(const Fattura &f);
    // A collection whose customer line names the invoice it collects, `preDoc` `numDoc` of `dataDoc`:
    // that line goes under VAT on a cash basis, and it is checked once posted.
    int RegistraIncassoPerCassa(
        const Diversi &d, const QString &preDoc, const QString &numDoc, const QDate &dataDoc);
    // The VAT of the invoices registered from `da` to `a` brought into the VAT progressives, on the
    // day `oggi`, as the suite's VAT update program does for a period: the same run the header's
    // command starts for one entry, over the period's dates. Answers 0: it records no entry.
    int AggiornaIvaPeriodo(const QDate &oggi, const QDate &da, const QDate &a);
    // The entry on show in the header, just recorded, brought into the VAT progressives with
    // "Riagg.Iva", the confirmation answered; checked updated.
    void RiaggiornaIva(const QDate &oggi, int anno, int numReg);

private:
    void scriviRiga(frmPNDettDiv &ed, const RigaConto &r);
    void scriviRiga(frmPNDettFat &ed, const RigaFattura &r);

    PostazioneDemo &p_;
};

} // namespace pn
