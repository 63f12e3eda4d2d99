#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;
class SinkMessaggi;

// The VAT protocol numbers: the numerator of each register (`LibriIva`, one row per year,
// register kind and prefix) gives the next number of the ordinary series (`NumDoc`,
// `DataUltDoc`) or, when the company numbers credit notes apart, of the credit-note series
// (`NumDocNC`, `DataUltDocNC`). A number shown while the header is filled reserves nothing; the
// number of a new entry is drawn again and written back at its save, inside the save's unit of
// work, so that no number is ever given twice.

enum class SerieProt {
    Nessuna, // a sales or purchase causal whose sign is neither "D" nor "A", with credit notes apart
    Ordinaria,
    NoteCredito,
};

// The one series rule. Credit notes (sales with main sign "A", purchases with main sign "D")
// take their own series when `pbNumNcSepar` ("Ditta.NumNcSepar" is "S"), except purchase credit
// notes with `pbNcAcqNonSepar` (personal setting "NcAcqSepar" "N"). Receipts ("C") always take
// the ordinary series; an empty or unknown register kind none. Comparisons ignore case.
SerieProt SerieProtocollo(
    bool pbNumNcSepar, const QString &psTipoReg, const QString &psSegnoPrinc, bool pbNcAcqNonSepar);
// The same with "Ditta.NumNcSepar" asked of the host now.
SerieProt SerieProtocollo(
    const Contesto &ctx, const QString &psTipoReg, const QString &psSegnoPrinc, bool pbNcAcqNonSepar);
// "Ditta.NumNcSepar" is "S" (any case); a host without the parameter answers no.
bool NumNcSepar(const Contesto &ctx);
// The register keeps invoices and credit notes in series of their own, so that only entries of
// the same main sign share its numbers: sales and purchases when `pbNumNcSepar`, purchases not
// with `pbNcAcqNonSepar`; receipts ("C") never.
bool SegniSeparati(bool pbNumNcSepar, const QString &psTipoReg, bool pbNcAcqNonSepar);

// The header's protocol as the numbering and its checks see it: what the boxes hold, what the
// causal and the settings say, and what the numbering leaves for the window to show. A date
// that is not valid stands for a blank box; a blank registration date has the year 100.
struct ProtocolloTestata
{
    // --- boxes -----------------------------------------------------------------------------------
    int16_t anno = 0; // the year box: the entry's key, never the numerator's year
    int32_t numReg = 0; // the registration number box
    QDate dataReg;
    bool dataRegErrata = false;
    QString causale;
    QString pref; // protocol prefix
    bool prefErrato = false; // in: the box is in error; out: the numbering painted it
    QString numProt; // protocol number as typed or drawn
    bool numProtErrato = false;
    QDate dataProt;
    bool dataProtErrata = false;
    QString preDoc; // document prefix, number and date
    QString numDoc;
    QDate dataDoc;

    // --- the causal ------------------------------------------------------------------------------
    QString tipoCausale; // "V", "VS", "IS", "A", "AS", "PS", "C", "CV", …
    QString tipoReg; // "V", "A", "C" or empty
    QString segnoPrinc; // "D" or "A"
    QString obbProtocollo; // "S": a numbered protocol
    QString regimeMargine; // "S": a margin-scheme causal
    QString tipoDett; // "F" invoice lines, "D" ledger lines

    // --- settings and the window's state ---------------------------------------------------------
    QString numAutom; // "Ditta.NumAutom": "S" = the program numbers the protocols
    bool ncAcqNonSepar = false; // "NcAcqSepar" is "N"
    QString ivaCassaAttiva; // "CoGe.IvaCassaAttiva"
    bool inserimento = false; // the page is inserting a new entry
    QString tipoArchivio; // "F" off-books: a number is shown, never written back
    QString tabellaTestata = QStringLiteral("MovPnTes"); // the archive's header table
    bool docModif = false; // the document reference was changed by hand
    bool numProtModif = false; // the number was typed: a save draws none
    bool controllaDoppio = true; // the save refuses a number another entry carries

    // --- what the numbering leaves -----------------------------------------------------------------
    bool modNumProt = false; // the number written at the save differs from the one shown
    QString ditAttivita; // the register's VAT activity
    QString tipoLiqIva = QStringLiteral("M");
    QString dataUltAggIva;
    QString ivaCassaUltAgg;
    QString riepIvaCassaDa;
    QString riepIvaCassaA;
    QString messaggio; // the status bar's "Messaggio" panel
    QString avvisoProt; // the label beside the number: empty (hidden), "Non in sequenza", "Numero doppio"
    QString rifiuto; // why the save was refused, to be shown once its unit of work is undone
};

// The date a numerator keeps once a number is drawn, whatever the protocol's date: the later of
// its own (`ptUltima`) and the protocol's, so that a back-dated protocol never moves it back. A
// date not given (invalid or 01/01/100) counts as none; none at all gives an invalid date.
QDate DataNumeratore(const QDate &ptUltima, const QDate &ptDataProt);

// The label's captions.
inline const QString AvvisoNonInSequenza = QStringLiteral("Non in sequenza");
inline const QString AvvisoNumeroDoppio = QStringLiteral("Numero doppio");

// Draws into `numProt` the next protocol number of the entry's register that no other entry of
// the register, series and year carries. With `pbAggNum` (the save) the number is written back
// into the numerator, inside a unit of work nested in the caller's: the numerator always advances
// and keeps the later of its date and the protocol date; a missing row is added with the
// protocol's own series. A number another entry took meanwhile undoes the draw, with the refusal
// in `rifiuto`. A locked numerator is tried again four times without a word, then on the
// operator's "Tabella numeratore in uso: riprovo?"; a row changed or added by another user
// meanwhile is read again from the start. With `pbLeggiIvaRiep` the register's activity and VAT
// summary are read as well. False when the summary row is missing (with `pbLeggiIvaRiep`), an
// error stopped the numbering (shown in the common error box), the operator gave up or the number
// is taken: then the numerator and `numProt` are as they were. Ends with ContrValNumProt.
// `pbCercaSempre` changes nothing.
bool LeggiNumProt(Contesto &ctx, SinkMessaggi &msg, ProtocolloTestata &t, bool pbCercaSempre, bool pbAggNum,
    bool pbLeggiIvaRiep);

// The protocol number at the save of an entry whose causal wants one. A new entry of a company
// that numbers its protocols draws its number (LeggiNumProt writing back, past any number another
// entry carries) unless the operator typed one; a typed number, on a new entry or over a shown
// one's, at or beyond the numerator's next moves the numerator there, a lower one fills a gap and
// leaves it. Every save (with `controllaDoppio`) refuses a number that another entry of the same
// archive, register, series and year of registration date carries, leaving the text in `rifiuto`
// for the caller to show after its unit of work is undone. True when the save may go on; false
// means it must be refused and rolled back.
bool AggNumProt(Contesto &ctx, SinkMessaggi &msg, ProtocolloTestata &t);

// A number drawn for a registration the program makes by itself.
struct ProtocolloTratto
{
    int32_t numero = 0; // 0: the register has no series for it
    bool rigaNuova = false; // the numerator had no row (added, when the number was written back)
    QString attivita; // the register's VAT activity
};

// Draws the next number of `serie` from the numerator of the year, register kind and prefix
// and, with `pbScrivi`, writes it back by the rules of a save's draw, inside a unit of work
// nested in the caller's: the numerator always advances and keeps the later of its date and
// `dataProt`; a missing row is added in the series with number 1; a row changed or added by
// another user meanwhile is read again; a held numerator is retried four times silently, then
// on the operator's "Tabella numeratore in uso: riprovo?". Nothing when the operator gave up;
// other errors are raised. No series gives 0 and writes nothing.
std::optional<ProtocolloTratto> TraiNumeroProt(const Contesto &ctx, SinkMessaggi &msg, int16_t anno,
    const QString &tipoReg, const QString &pref, SerieProt serie, const QDate &dataProt, bool pbScrivi);

void VerifEleRegIvaOK(const Contesto &ctx, ProtocolloTestata &t);

// `ditAttivita` = the `Attivita` of the entry's numerator row, empty without the row.
void LeggiDitAttivita(const Contesto &ctx, ProtocolloTestata &t);

// Reads the VAT summary of the year and the register's activity ("." for a ledger causal under
// VAT on a cash basis when the register has none) into the summary members; True when the row
// exists. Without it the members take their defaults and, with `pbVerEsist`, the status bar says
// the activity is missing, or the host is asked to start the VAT-summary program.
bool LeggiIvaRiep(Contesto &ctx, SinkMessaggi &msg, ProtocolloTestata &t, int16_t piAnno, bool pbVerEsist,
    int16_t &piUltPerElab);

// The protocol checks, warnings only, left in `avvisoProt`: "Non in sequenza" while inserting,
// when the number or the date does not follow the numerator (clearing `numProtModif` when a
// typed number is just the next one); "Numero doppio", with a message, when another entry of the
// same archive carries the same prefix, number, register and year of registration date.
void ContrValNumProt(const Contesto &ctx, SinkMessaggi &msg, ProtocolloTestata &t);

} // namespace pn
