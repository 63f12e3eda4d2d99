#pragma once

#include "platform/util/Valuta.h"
#include "store/CopieLavoro.h"
#include "store/RigheAutomatiche.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;
class SinkMessaggi;
class ComLock;
struct DescrittoreArchivio;

// The customer or supplier of an entry lives on its lines: line 1 carries it (and the document
// total), the VAT lines and the automatic VAT lines carry it as counter-account, the VAT rows as
// their own account. The same holds for the black-list supplier on line 1 and on the VAT lines.

// Line 1 of a new invoice entry as the header hands it to the invoice editor.
struct RigaClieForn
{
    int16_t anno = 0;
    int32_t numReg = 0;
    DocumentoRiga documento;
    QString tipoConto; // the account's kind as text: "3" customer, "2" supplier
    QString conto; // the account code, with or without separators
    QString dareAvere; // the causal's main side
    Valuta importoMon; // the document total in the entry's currency
    Valuta importo; // the same in the company currency
    double cambio = 0;
    QString blackList; // the black-list flag "S"/"N"
    QString contoBlackList; // the black-list supplier, empty for none
};

// Writes line 1 (`RigReg` and `RigLiv` 1) into the working lines table of an archive. Empty texts
// are written as Null; a missing date as Null. Any other table, a failing statement: the error
// is raised and nothing is written.
void ScriviRigaClieForn(const Contesto &ctx, const QString &psTabella, const RigaClieForn &riga);
// Whether the working lines of an entry hold line 1, its customer's or supplier's. A failing read
// raises its error.
bool RigaClieFornPresente(const Contesto &ctx, const QString &psTabella, int16_t piAnno, int32_t plNumReg);
// That line 1 as it stands: the two accounts as the header shows them ("GG-MM-CCC"), the kind,
// the side, the totals and the black-list flag (its document data are not read); nothing when the
// working lines have none. A failing read raises its error.
std::optional<RigaClieForn> LeggiRigaClieForn(
    const Contesto &ctx, const QString &psTabella, int16_t piAnno, int32_t plNumReg);
// Line 1 of the entry as `riga` gives it, in one unit of work, once ComLock::Detiene has found in it
// the entry's lock held through the handle: written when the working lines have none, written
// afresh when theirs names another customer or supplier or another black-list supplier, else left
// as it is. Errors (a lock not held: errori::BloccoNonTenuto) are raised, nothing changed.
void RiscriviRigaClieForn(const Contesto &ctx, ComLock &blocchi, const QString &psHandle,
    const QString &psTabella, const RigaClieForn &riga);

// Removes the automatic VAT-account line with the highest line number from the working lines of
// an entry, and for the causals with a second VAT account ("IS", "PS") the next one too; an
// entry without such lines keeps its lines. True when done; False when a deletion failed (the
// error has been shown), so that the commit does not add a second VAT-account line beside the
// one left. A failing read raises its error.
bool CancRigheForzIva(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psTabella, const QString &psTipoCausale);

// A saved entry whose counterpart or black-list supplier changes, and the new codes.
struct CambioControparte
{
    int16_t anno = 0;
    int32_t numReg = 0;
    QString tipoArchivio; // "N", "F", "A"
    QString tipoGestione; // the lock kind of the archive
    int16_t tipoConto = 0; // kind of the counterpart (2 supplier, 3 customer)
    QString conto; // the counterpart, with or without separators
    QString contoBlackList; // the new black-list supplier (black-list change only)
    QString vecchioBlackList; // the black-list supplier the entry had (black-list change only)
};

// Changes the counterpart of a saved entry and posts it again: the entry is locked ("B") and its
// lines loaded into the working table ("C"); in one unit of work line 1 takes the new account,
// the VAT and automatic VAT lines take it as counter-account, the entry's VAT rows are copied
// afresh into the emptied working VAT table with the new account, and the entry is reversed
// ("2") and posted again ("3") from the working tables. The lock is released at the end.
//
// True when posted. False when the entry could not be locked or loaded (told why, nothing
// changed), or when the posting failed (told why; the archive is as it was, the lock released and
// the working rows gone), or when a step of the rewrite failed (the error shown): then the lock
// stays at "C" with the lines loaded, so that the recovery of interrupted changes sees the entry,
// and the archive is as it was.
bool AggClieForn(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const CambioControparte &cambio,
    QString &psHandle, const AgganciCommit &agganci = {});

// The same for the black-list supplier: line 1 takes the new one; the VAT and automatic VAT lines
// take it only where they carried the old one (where the entry had none, the lines with none,
// Null or empty alike); those lines get the counterpart again as counter-account; the VAT rows
// are copied unchanged.
bool AggFornBlackList(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi,
    const CambioControparte &cambio, QString &psHandle, const AgganciCommit &agganci = {});

} // namespace pn
