#pragma once

#include "store/CopieLavoro.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

namespace pn {

struct Contesto;
class SinkMessaggi;
class ComLock;

// Texts of the move of an off-books entry into the journal.
namespace testitrasferimento {
inline const char *const MovimentoAssente = "Non ci sono movimenti nell'intervallo";
inline const char *const DettagliAssenti = "Non ci sono dettagli nel movimento da trasferire";
inline const char *const NonRiuscito = "Trasferimento registrazione non riuscita";
inline const char *const NonAggiornato
    = "Non è stato possibile aggiornare la registrazione: verificare i file di appoggio";
inline const char *const Creato = "Creato movimento con numero riferimento: ";
} // namespace testitrasferimento

// The entry to move and the registration it becomes in the journal.
struct Trasferimento
{
    QString osFilePNTest; // the off-books header table
    QString osFilePNDet; // its lines table
    int16_t oiMovFittAnno = 0;
    int32_t olMovFittNumReg = 0;
    int16_t anno = 0; // registration year of the new entry
    QDate dataReg; // its registration date
};

enum class EsitoTrasferimento {
    Respinto, // nothing was written (no entry, no lines, lock refused): the operator may try again
    Fallito, // the move failed and nothing of it stays, unless `residuo` says otherwise
    Trasferito, // the new entry is posted and free
};

struct RisultatoTrasferimento
{
    EsitoTrasferimento esito = EsitoTrasferimento::Respinto;
    int32_t numReg = 0; // the new entry's number: posted, or left behind
    // A posting that failed and whose entry could not be taken away again: the header and its
    // working lines stay under their lock, for the recovery of interrupted entries.
    bool residuo = false;
};

// Points where tests step into a move; empty in the program.
struct AgganciTrasferimento
{
    // The new number was drawn and the header is about to be written with it.
    std::function<void(int16_t anno, int32_t numero)> numeroPreso;
    // The posting's own points.
    AgganciCommit commit;
    // Inside the unit of work that takes back an entry whose posting failed, before it deletes.
    std::function<void()> rimozione;
};

// Moves an off-books entry into the journal. In one unit of work: the header is copied into the
// journal's header table under the new year, date and a fresh number (the highest + 1, within the
// year when "Coge.Azzera" is "S", moved up past numbers taken meanwhile by the numbered insert),
// its lines and VAT rows into the journal's working tables under the new key, and the new entry
// is locked (step "1"). Then the entry is posted (no due dates) and its lock released.
//
// Everything is told to the operator here. Before the commit any failure undoes it all: a missing
// entry or missing lines and a refused lock are "Respinto", an error (the common error box) is
// "Fallito". A posting that fails after the commit takes the new header and its working rows away
// again and releases the lock, so that the entry exists once or not at all; only when that too
// fails is the entry left behind under its lock, and named. The off-books entry is never touched.
RisultatoTrasferimento TrasferisciInPrimaNota(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi,
    const Trasferimento &t, const AgganciTrasferimento &agganci = {});

} // namespace pn
