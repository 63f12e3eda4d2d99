#pragma once

#include "platform/util/Valuta.h"
#include "scadenze/ScriviScadenze.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace pn {

struct Contesto;
class Lettura;
class SinkMessaggi;

// The fields of an entry's causal that the posting reads, and what it knows of the causal
// chained to a non-EU import.
struct CausaleContab
{
    QString tipoCausale; // "AP" opening; "A", "AS", "V", "VS" make due dates
    QString tipoReg; // "A" purchases, "V" sales
    QString inValuta; // "S": the entry is in a foreign currency
    QString regInsoluto; // "S": an unpaid item, which makes due dates whatever the type
    QString causRit; // causal of the withholding-tax registrations
    QString intraCee; // "S": intra-EU purchase
    QString revCharge; // "S" reverse charge; "M" on the lines whose VAT code is a reverse-charge one
    QString importNoCee; // "S": non-EU import
    QString causConcatenata;
    // Set by LeggiCausaleConcatenata, only for a non-EU import: its chained causal exists and its
    // type is "V"; it exists and has no counterpart group. A chained causal that does not exist
    // gives both false.
    bool concVendita = false;
    bool concSenzaCPartita = false;
};

// The causal of the code (without regard to case) on the context's company connection, without
// the flags of its chained causal; every field empty when the code is not in `Causali`. Errors
// are raised.
CausaleContab LeggiCausaleContab(const Contesto &ctx, const QString &causale);

// The flags of the chained causal of a non-EU import (`ImportNoCee` "S"), asked of
// LeggiTipoCausale as the posting asks them, which shows its own error and answers false; both
// false for any other causal.
void LeggiCausaleConcatenata(const Contesto &ctx, SinkMessaggi &msg, CausaleContab &causale);

// The header of an entry as the posting reads it.
struct TestataContab
{
    int16_t anno = 0;
    int32_t numReg = 0;
    QDate dataReg;
    QString causale;
    QString pagamento;
    QString preDoc, numDoc;
    QDate dataDoc; // DataVuota when empty
    QString preProt;
    int32_t numProt = 0;
    QString numProtTesto; // empty when the header has no protocol number
    QDate dataProt; // DataVuota when empty
    QString moneta;
    QString cig, cup;
    double cambio = 0;
    int16_t annoFat = 0;
    int32_t numRifFat = 0;
    CausaleContab causaleContab; // read with the header, as LeggiCausaleContab reads it
};

// The headers of a header table of the catalogue for one year, with a number from `numRegDa` and
// up to `numRegA` when each is above 0, in order of number, each with its causal; the first
// `limite` of them only when it is above 0. Errors are raised.
std::vector<TestataContab> LeggiTestateContab(const Contesto &ctx, const QString &tabella, int16_t anno,
    int32_t numRegDa, int32_t numRegA, int32_t limite = 0);

// The header's fields a posting reads, in the order LeggiTestataContab and TestataContabDa take them.
const QStringList &CampiTestataContab();
// The columns LeggiTestataContab reads, in its order: the header's from the table named H, then its
// causal's from Causali joined as C.
QString ColonneTestataContab();

// The header a reading stands on, from its field `da` on: the fields of ColonneTestataContab().
TestataContab LeggiTestataContab(const Lettura &q, int da);
// The same from the values of those fields, in their order, a Null one as a Null value: for a
// header its caller has just written, with its causal's fields as ColonneCausaleContab gives them.
TestataContab TestataContabDa(const QVariantList &valori);

// The causal's columns that a posting reads, of the causals table named `alias`, in the order
// CausaleContabDa takes their values.
QString ColonneCausaleContab(const QString &alias);
CausaleContab CausaleContabDa(const QVariantList &valori);
// The same from a reading, from its field `da` on.
CausaleContab LeggiCausaleContab(const Lettura &q, int da);

// The columns of a lines table that LeggiRigaContab reads, in its order, NumReg first; the
// reverse-charge flag comes after them from the VAT table.
QStringList ColonneRigaContab();

// One line of an entry as its sums read it.
struct RigaContab
{
    int32_t rigReg = 0;
    QString tipoPartita;
    QString gruppo, mastro, conto;
    QString dareAvere; // "D" debit, anything else credit
    Valuta importo, importoMon;
    Valuta imposta, impostaMon;
    QString iva; // empty when the line has no VAT code
    QString forzatura;
    QString revCharge; // the reverse-charge flag of the line's VAT code
};

// The line a reading stands on: the fields of ColonneRigaContab() and then the reverse-charge
// flag ("Tabiva.RevCharge"), in this order, each as the general recordset gives it.
RigaContab LeggiRigaContab(const Lettura &q);

// A sum kept twice: in the management currency and in the entry's currency.
struct Somma
{
    Valuta gestione;
    Valuta moneta;
    // The one that the due dates are in.
    Valuta in(bool monetaMovimento) const { return monetaMovimento ? moneta : gestione; }
};

// What an entry's lines add up to for its due dates, line by line in `RigReg` order.
struct SommeMovimento
{
    bool primaRiga = true;
    QString tipoPartitaPrima; // `TipoPartita` of the first line
    Somma iva;
    Somma ivaReverseCharge;
    Somma cliFor; // customer or supplier lines: debit added, credit subtracted
    Somma merci; // goods lines of a non-EU import: credit added, debit subtracted
    // The customer or supplier account: the last line counted into `cliFor`.
    QString gruppoCliFor, mastroCliFor, contoCliFor;
};

// Whether the causal's entries open a receivable or a payable (or an unpaid item): the types "A",
// "AS", "V", "VS", or an unpaid-item causal.
bool ApreScadenze(const CausaleContab &causale);

// Whether an entry makes due dates at all: asked for, with a payment condition, and of a causal
// that opens a receivable or a payable.
bool FaScadenze(bool creaScad, const TestataContab &testata, const CausaleContab &causale);

// Adds one line to the sums. `merciPossibili` is whether goods lines count at all (the entry
// makes due dates and is a non-EU import whose chained causal has no counterpart group); only
// then is the line's account asked whether it is goods (`LeggiBeneServizio`, which shows its own
// errors and answers No).
void AggiungiRigaContab(const Contesto &ctx, SinkMessaggi &msg, SommeMovimento &somme, const RigaContab &riga,
    const CausaleContab &causale, bool merciPossibili);

// The amounts of the due dates in the chosen currency, before the advances and the withholding
// are taken off.
struct ImportiScadenze
{
    Valuta totale; // the customer or supplier total, made positive: the document total
    Valuta imposta; // the VAT the due dates carry
    QString segno; // "+" the customer or supplier total is a debit (or 0), "-" a credit
};

// The customer or supplier total C, VAT V, reverse-charge VAT R and goods G of the chosen
// currency, brought to what the due dates carry by the VAT regime of the causal (reverse charge,
// intra-EU purchase, non-EU import), then signed by the management-currency customer or supplier
// total `cliForGestione`.
ImportiScadenze CalcolaImportiScadenze(
    Valuta c, Valuta v, Valuta r, Valuta g, Valuta cliForGestione, const CausaleContab &causale);

// Where the due dates of one entry come from, besides its header, causal and sums.
struct OrigineScadenze
{
    bool creaScad = false;
    bool scadDaPN = true; // the bank data come from the customer or supplier account
    std::optional<QString> banca; // replaces the account's bank
    std::optional<QString> ragRB; // replaces the account's bank-receipt grouping
    QString tabellaTestate; // the entries' header table
    // The posted lines of the archive: the advances and the withholding of the other entries are
    // read there, never from a working table that holds only the entries under edit.
    QString tabellaRighePostate;
    QString tipoArchivio; // "A": the due dates carry the entry's number negated
    int32_t numRegCont = 0; // the number of the entry just posted
};

// Everything the due-date writer needs for the entry, or nothing when the entry makes no due
// dates (see FaScadenze, or a payment condition that makes none). An unknown payment condition
// and a failing read are raised.
// With `letture` the payment condition and the account are read into the run's readings, where
// the due-date calculation finds them again.
std::optional<ArgScriviScadenze> PreparaScadenze(const Contesto &ctx, const TestataContab &testata,
    const CausaleContab &causale, const SommeMovimento &somme, const OrigineScadenze &origine,
    LettureScadenze *letture = nullptr);

} // namespace pn
