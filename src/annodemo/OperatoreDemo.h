#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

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
    QString imponibileDitta {};
    QString impostaDitta {};
};

// An invoice or credit note: the header's document data and counterpart, then its lines.
struct Fattura
{
    QDate data;
    QString causale;
    QString descrizione;
    QString preDoc; // the document's series; empty: none (".")
    // Empty on a sale: the document takes the protocol's number and date, as the header proposes.
    QString numDoc;
    QDate dataDoc;
    QString clieForn; // "GG-MM-CCC"
    QString pagamento; // the payment terms; empty: the counterpart's own
    QString totale;
    QList<RigaFattura> righe;
    // A foreign currency, typed after the counterpart, and the total in the company's currency.
    QString moneta;
    QString totaleDitta;
};

// --- collections and payments ---------------------------------------------------------------
// A collection from a customer ("INC") or a payment to a supplier ("PAG") of a document's due
// dates: the counterpart's line names the document and pays its due dates through "Quadro
// Scadenze", the bank's line takes the other side.
struct PagamentoScadenze
{
    QDate data;
    QString causale;
    QString descrizione;
    QString banca; // "GG-MM-CCC"
    QString clieForn;
    QString numDoc; // the document, of the register without series; empty: the one of `dataDoc`
    QDate dataDoc;
    qint64 acconto = 0; // cents paid on account; 0: all that is due by the day
    // Cents the customer kept: the due date is closed for less, the rest written off to
    // `contoAbbuoni`.
    qint64 abbuono = 0;
    QString contoAbbuoni;
    // The document is under VAT on a cash basis: the counterpart's line goes under it too, its box
    // ticked when the program does not.
    bool ivaPerCassa = false;
};

// An amount in cents as the operator types it: "1234,50".
QString ImportoCentesimi(qint64 centesimi);
// The VAT at 22% of a taxable amount in cents, rounded to the cent.
qint64 Iva22Centesimi(qint64 imponibile);

// --- invoices: credit notes, withholding, payment on the spot (OperatoreFatture.cpp) ----------
// The invoice a credit note refers to.
struct DocumentoOrigine
{
    QString preDoc; // empty: none
    QString numDoc;
    QDate dataDoc;
};
// The payment on the spot the invoice editor offers: the causal and the cash account the
// operator types into its dialog.
struct PagamentoPerCassa
{
    QString causale;
    QString conto; // "GG-MM-CCC"
};
// An invoice typed box by box, the editor computing as each box is left: the tax, its
// non-deductible part, the withholding.
struct FatturaDigitata
{
    Fattura fattura;
    std::optional<DocumentoOrigine> origine {}; // a credit note's invoice
    QList<int> righeSenzaRitenuta {}; // the lines (from 0) not subject to withholding
    std::optional<PagamentoPerCassa> cassa {}; // closed through "Incasso"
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
    // The VAT of the entries registered from `da` to `a`, and the cash-basis VAT of the period,
    // brought into the progressives (or taken out of them) on the day `oggi`, as the suite's VAT
    // update program runs it over a period. Answers 0: it records no entry.
    int AggiornaIvaPeriodo(const QDate &oggi, const QDate &da, const QDate &a, bool aggiorna);
    // Shows the entry and deletes it, confirming what the header asks.
    void Cancella(int anno, int numReg);
    // The number of the document entry `numReg` of the year was written with.
    QString NumeroDocumentoDi(int numReg);
    // --- invoices (OperatoreFatture.cpp) ---
    int Registra(const FatturaDigitata &f);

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
    // Checks that nothing of the entry is left in the working tables or locked.
    void VerificaChiusa(int numReg);
    // The number of the entry in hand whose lines editor closed posting it; 0 until it did. A run
    // that failed after the close knows from it that the entry is in the books.
    int Chiusa() const { return chiusa_; }

    // Intra-EU, reverse charge, imports, VAT on a cash basis.
    // A purchase whose causal makes the program write its integration in the sales register and
    // the closing entry: both are checked, written whole after the purchase.
    int RegistraConCollegate(const Fattura &f);
    int RegistraConCollegate(const FatturaDigitata &f);
    // An invoice that the header puts under VAT on a cash basis by itself: checked once posted.
    int RegistraPerCassa(const Fattura &f);
    // A collection of such an invoice's due dates: its line is checked under VAT on a cash basis.
    int RegistraIncassoPerCassa(const PagamentoScadenze &p);

    // --- collections and payments -----------------------------------------------------------
    // Pays what is due by the day (or the amount on account, or less the customer's write-off).
    int Registra(const PagamentoScadenze &p);
    // --- off-books entries ------------------------------------------------------------------
    // Records the entry in the off-books archive; it answers 0, the journal has no new entry.
    int RegistraFuoriBilancio(const Diversi &d);
    // Moves the off-books entry of this description into the journal on `data` with the header's
    // "Contab", the off-books one deleted; answers the journal's new entry.
    int ContabilizzaFuoriBilancio(const QDate &data, const QString &descrizione);

private:
    // The header of a new general entry saved, and its lines editor open on a new line.
    frmPNDettDiv &ApriDiverse(const QDate &data, const QString &causale, const QString &descrizione);
    // The lines editor closed with its lines committed; the entry's number.
    int ChiudiDiverse(frmPNDettDiv &ed);
    // The header of a new invoice typed and saved (with the invoice a credit note refers to), and
    // its lines editor open.
    frmPNDettFat &ApriFattura(const Fattura &f, const DocumentoOrigine *origine);
    // The invoice editor gone, the due dates accepted, the entry checked; its number.
    int FineFattura(const frmPNDettFat &ed, const Fattura &f, int numero);
    void scriviRiga(frmPNDettDiv &ed, const RigaConto &r);
    // The purchase's two companion registrations, written whole after it.
    void verificaCollegate(const Fattura &f, int numero);
    // The number of the counterpart's document of that date, as its due dates name it.
    QString DocumentoDel(const PagamentoScadenze &p);
    // Cents still due on the document's due dates up to the payment's day, as the schedule holds them.
    qint64 DovutoAl(const PagamentoScadenze &p);
    // The counterpart's line of the document, paid through the window of its due dates.
    void pagaScadenze(frmPNDettDiv &ed, const PagamentoScadenze &p, qint64 centesimi);
    void scriviRiga(frmPNDettFat &ed, const RigaFattura &r);
    // --- invoices (OperatoreFatture.cpp) ---
    void digitaRiga(frmPNDettFat &ed, const RigaFattura &r, bool soggettaRitenuta);
    void digitaCampo(frmPNDettFat &ed, int indice, const QString &testo);
    void pagaPerCassa(frmPNDettFat &ed, const PagamentoPerCassa &c);

    PostazioneDemo &p_;
    QString archivio_ = QStringLiteral("N"); // the archive whose window Testata() answers
    int chiusa_ = 0;
};

} // namespace pn
