#pragma once

#include <QString>
#include <QVariantList>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;

// Copies the rows of one entry (piAnno, plNumReg) from the table psDa into psA, column by column
// by name; both tables must be in the catalogue. pvCampiValori, when not empty, lists column
// names and the values the copies take instead of the source's ("Anno", 2027, "NumReg", 5, ...).
// A negative year copies nothing. A source without rows of the entry leaves the target alone.
// Otherwise the target is first emptied of the rows the copies will stand in: those with the
// copies' own year and number (and own value of every other key column the list gives, such as
// the user of the scratch table), never the source's key when the list changes it.
// Everything runs in one unit of work (nested in the caller's). 0 when done; 1 after a failure,
// shown to the operator: a refused table or list touches nothing, a copy that failed leaves no
// row of the copies' key in the target.
int16_t CopiaMovTab(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psDa, const QString &psA, const QVariantList &pvCampiValori = {});
int16_t CopiaMovTab(int16_t piAnno, int32_t plNumReg, const QString &psDa, const QString &psA,
    const QVariantList &pvCampiValori = {});

// Deletes the rows of one entry from a working table. A name that does not end with "App"
// (without regard to case) is refused with the message "Nome File non valido" and nothing is
// deleted: false. Statement errors pass to the caller.
bool CancRigheApp(
    const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg, const QString &pvTabella);
bool CancRigheApp(int16_t piAnno, int32_t plNumReg, const QString &pvTabella);

// Deletes the due dates made by one entry (`Scadenze` by `AnnoReg` and `NumReg`; the staging
// archive's entries are passed with the number negated). Statement errors pass to the caller.
void CancScadenze(const Contesto &ctx, int16_t piAnnoReg, int32_t plNumReg);
void CancScadenze(int16_t piAnnoReg, int32_t plNumReg);

} // namespace pn
