#pragma once

#include "platform/db/Transazioni.h"
#include "scadenze/ScriviScadenze.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pn {

struct Contesto;
class SinkMessaggi;
struct DescrittoreArchivio;
struct TestataContab;
struct RigaContab;

namespace errori {
// An entry whose debit and credit lines differ, in either currency.
inline constexpr int32_t MovimentoNonQuadrato = 30101;
} // namespace errori

// The arguments of the posting, in the order the callers know them. The flags that every caller
// passes with the same value and that change nothing (the header copy, keeping the number, and
// the pass-through values of the due-date writer) have no field.
struct ArgContabMovPn
{
    QString psFileTes; // 1: source header table; the headers of the range are read there
    QString psFileDett; // 2: source lines table (the archive's own in the due-dates-only mode)
    QString psFileIva; // 3: source VAT-rows table; not read in the due-dates-only mode
    bool pbCreaScad = false; // 5: make the entries' due dates
    int16_t piAnno = 0; // 6: registration year
    int32_t plNumRegDa = 0; // 7: lowest number, when above 0
    int32_t plNumRegA = 0; // 8: highest number, when above 0
    int16_t piAnnoCont = 0; // 9: out, left as it is
    int32_t plNumRegCont = 0; // 10: out, the number of the entry posted last
    QString psMsg; // 11: out, "Non ci sono movimenti nell'intervallo" when the range is empty
    int16_t piNumErr = 0; // 12: out, the errors; 0 means done
    QString psErrori; // 13: in and out, the error texts are appended to the caller's
    // 14: the caller holds a transaction. Each entry's writes always run in a unit of work of
    // their own nested in the caller's, so a failed entry is undone alone and the caller, reading
    // the count, decides about the rest.
    bool pbInTrans = false;
    bool pbScadDaPN = true; // 15: the due dates take their bank data from the customer or supplier
    bool pbSoloScad = false; // 16: due dates only: nothing is copied, counted or deleted
    std::optional<QString> pvBanca; // 17: when given, the bank of the due dates
    std::optional<QString> pvRagRB; // 18: when given, their bank-receipt grouping
    QString psTipoArc; // 20: archive "N", "F" or "A", without regard to case
    // Inside the caller's unit: with `Unita` an entry's unit joins it, for a caller that undoes
    // everything when an entry fails.
    Annidata annidata = Annidata::Savepoint;
};

// The arguments that post one entry of archive `archivio`, written whole in the caller's unit of
// work and posted joined to it: a posting that fails takes that whole unit back.
ArgContabMovPn ArgMovimentoScritto(const DescrittoreArchivio &archivio, int16_t anno, int32_t numReg);

// What writes an entry's due dates: `ScriviScadenze` unless another is given.
using ScrittoreScadenze = std::function<void(const Contesto &, SinkMessaggi &, ArgScriviScadenze &)>;

// Posts the entries of one year and number range from their source tables into the archive of
// `psTipoArc`, in order of number, each in a unit of work of its own (nested in the caller's when
// there is one): for each header with lines, the lines are checked to balance in both currencies,
// copied into the archive's lines table and, for the journal "N", added to the account
// progressives; the VAT rows are copied; the due dates are written when asked; then the source
// lines and VAT rows are deleted. In the due-dates-only mode only the due dates are written, from
// the posted lines. An entry without lines is passed over.
//
// The first error stops the call: the entry is rolled back (the entries posted before it stay),
// `piNumErr` is raised and " (ContabMovPn) Errore n°", the number, a blank and the description
// (naming the entry and the line) are appended to `psErrori`. A failed due-date calculation is
// counted and told by the due-date writer itself, and also rolls the entry back. Nothing is
// shown here and nothing is raised. The form without context works on the program's context and
// messages.
void ContabMovPn(const Contesto &ctx, SinkMessaggi &msg, ArgContabMovPn &arg);
void ContabMovPn(
    const Contesto &ctx, SinkMessaggi &msg, ArgContabMovPn &arg, const ScrittoreScadenze &scriviScadenze);
void ContabMovPn(ArgContabMovPn &arg);

// What the due-dates-only posting of entry `plNumRegDa` of year `piAnno` hands the due-date
// writer, its header and lines read and summed there as that posting reads and sums them: nothing
// when the entry is not there, has no lines or makes no due dates. Nothing is written; errors
// (a failing read, an unknown payment condition) are raised.
std::optional<ArgScriviScadenze> ScadenzeDaContabilizzare(
    const Contesto &ctx, SinkMessaggi &msg, const ArgContabMovPn &arg);

// Posts one entry whose header its caller has just written into the archive of `arg.psTipoArc`
// and whose lines, without VAT rows, `scriviRighe` writes straight into the archive's lines table
// in the entry's unit of work: `tes` and `righe` are what they hold. Nothing is staged, read back,
// copied or deleted; otherwise as ContabMovPn posts a staged entry: the lines checked to balance
// before they are written, the account progressives moved, the due dates written when asked, the
// unit nested in the caller's, and an error (of the lines' write too) counted and told alike.
void ContabMovimentoInArchivio(const Contesto &ctx, SinkMessaggi &msg, ArgContabMovPn &arg,
    const TestataContab &tes, const std::vector<RigaContab> &righe, const std::function<void()> &scriviRighe);

// Posts one entry its caller has written whole, header, lines and VAT rows, into the archive of
// `arg.psTipoArc` itself (`psFileDett` and `psFileIva` name that archive's own tables), whose
// header `tes` is as it stands in its table: its lines are read back as a staged entry's are,
// checked to balance and to hold amounts within the amounts' range, added to the account
// progressives, and the due dates written when asked; nothing is copied or deleted. Errors are
// counted and told as ContabMovPn tells them; an entry without lines is passed over.
void ContabMovimentoScrittoInArchivio(
    const Contesto &ctx, SinkMessaggi &msg, ArgContabMovPn &arg, const TestataContab &tes);

} // namespace pn
