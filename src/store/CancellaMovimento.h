#pragma once

#include "store/CespitiCollegati.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace pn {

struct Contesto;
class SinkMessaggi;
class ComLock;

// An entry as its delete sees it: the key, what the header's boxes hold and what the causal and
// the settings say.
struct MovimentoDaCancellare
{
    QString archivio; // "N" journal, "F" off-books, "A" staging
    QString tipoGestione; // the lock kind of the archive
    int16_t anno = 0;
    int32_t numReg = 0;
    QDate dataReg;
    QString causale;
    QString tipoCausale; // "V", "VS", "A", "AS", …
    QString pagamento; // the payment condition
    QString preProt;
    QString numProt; // as the box holds it
    QString xmlAnno; // the received e-invoice the entry was made from, as the boxes hold it
    QString xmlNumRif;
    int16_t annoFat = 0; // the invoicing program's reference
    int32_t numRifFat = 0;
    QString statoGio; // print states
    QString statoIva;
    QString tipoDett; // "D" ledger lines, "F" invoice lines
    QString genDaCespiti; // "S": made by the fixed-asset program
    QString cauRegPerdita; // the causal of the fixed assets' loss registrations
    QString obbProtocollo; // "S": a numbered protocol
    QString numAutom; // "Ditta.NumAutom": "S" = the program numbers protocols
    QString tipoReg; // "V", "A", "C"
    QString segnoPrinc; // "D", "A"
    bool ncAcqNonSepar = false; // personal setting "NcAcqSepar" is "N"
    QString tabellaScadenze = QStringLiteral("Scadenze");

    // Both references of the invoicing program are above 0.
    bool daFatturazione() const { return annoFat > 0 && numRifFat > 0; }
};

// Why an entry may not be deleted, as the text to show; empty when it may. A printed entry names
// its print state (the journal's when both are set), `didascaliaStato` being the state's caption;
// an entry whose due dates are in use lists them.
QString RifiutoCancellazione(
    const Contesto &ctx, const MovimentoDaCancellare &m, const QString &didascaliaStato);

// The due dates of the entry that others rely on: paid, collected, put in a bank remittance list
// or held by a user (for an invoice with a payment condition), or, for other entries, those this
// entry paid that a later registration collected. Never any in the off-books archive. One line
// per item in `elenco`. True when there is any. Errors pass to the caller.
bool ScadenzeInUso(const Contesto &ctx, const MovimentoDaCancellare &m, QString &elenco);

// The numerator's value after the entry holding protocol `numProt` is deleted: one less, never
// below 0, when the protocol is the numerator's last number (compared as numbers); otherwise
// unchanged.
int32_t NumeratoreDopoCancellazione(int32_t valore, const QString &numProt);

// The points of a delete, each reached with its writes done and the unit of work still open.
enum class FaseCancellazione {
    Storno, // postings, lines, VAT rows and due dates taken out
    Collegamenti, // payments, collections, fixed assets and the e-invoice released
    Numeratore, // the protocol stepped back
    Testata, // the header row deleted
};

struct AgganciCancellazione
{
    std::function<void(FaseCancellazione)> dopo; // empty in the program
};

// A protocol that the delete of an entry leaves unused in its register, or (`numero` 0) its
// registration number alone, when the protocol goes back or there is none.
struct ProtocolloPerso
{
    int anno = 0; // the register's year, the registration date's; the entry's year for a number alone
    QString tipoReg; // "V", "A", "C"
    QString pref; // the protocol prefix, empty for none
    int32_t numero = 0; // the protocol; 0 when only the registration number is left unused
    bool noteCredito = false; // of the credit notes' series
    // The entry's registration number when later entries of its year have been numbered: unused
    // too once it is gone. 0 when it is the year's last.
    int32_t numReg = 0;
};

struct EsitoCancellazione
{
    bool fatto = false; // the entry is taken apart (and, for CancellaMovimento, deleted)
    QString inUsoDa; // not done: who holds the entry's lock (ComLock::Chi, told); empty otherwise
    bool numeratoreMancato = false; // the protocol could not be stepped back (told to the operator)
    // The protocol the step-back found drawn past by another entry, or else the registration
    // number later entries have passed: left unused by the delete.
    std::optional<ProtocolloPerso> protocolloPerso;
    QStringList altriCespiti; // entries still linked to the fixed assets of this one
};

// Takes an entry apart, all but its header row, inside one unit of work nested in the caller's:
// lock at step "6" (nothing is deleted before it is held), its working copy (working lines, VAT
// working rows, in the journal the staged payments and the due dates they held), reversal of
// postings, lines, VAT rows and due dates; the payment and
// collection links of ledger entries of the journal; the received e-invoice marked not posted
// when no other entry refers to it; the fixed-asset links; the protocol stepped back
// when the entry held the numerator's last number. Any failure (shown) undoes all of it and
// releases the lock. When done the lock stays held under `handle` until the caller, after
// deleting the header row and committing, releases it. A protocol that could not be stepped back
// leaves the numerator as it was and the delete going.
EsitoCancellazione SmontaMovimento(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi,
    const MovimentoDaCancellare &m, QString &handle, const AgganciCancellazione &agganci = {});

// The whole delete of an entry, header row included, in one unit of work nested in the caller's;
// the lock is released at the end in any case.
EsitoCancellazione CancellaMovimento(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi,
    const MovimentoDaCancellare &m, QString &handle, const AgganciCancellazione &agganci = {});

// The protocol of `m` that its delete would not give back to its register's numerator: a numbered
// protocol the program draws that is no longer the numerator's last number (another entry drew
// the next one meanwhile); else, its protocol given back or none, its registration number when
// later entries of its year have been numbered. Nothing when the delete leaves neither unused.
// Reads only; errors pass to the caller.
std::optional<ProtocolloPerso> ProtocolloNonRestituito(const Contesto &ctx, const MovimentoDaCancellare &m);

// True when the header of `m` is in the books with no line of its own: a new entry given up
// whose delete did not reach the server. Errors pass to the caller.
bool TestataSenzaRighe(const Contesto &ctx, const MovimentoDaCancellare &m);

} // namespace pn
