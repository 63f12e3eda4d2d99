#pragma once

#include <QString>
#include <cstdint>

namespace pn {

// Opens the suite's common database named by the ini section "Menu" ("NomeDB", "DriveDB",
// "Connect"); its key goes into the context's gsConnDbComune. 0 when open; -1 after a failure,
// which is shown and leaves an "Err:" key there: the program goes on without the common
// database, its company connection and the host link untouched.
int ApriDbComune();

// True when gsConnDbComune holds the key of an open common database.
bool DbComuneUtilizzabile();

// Reads or writes slot 1 to 5 of a row of `Appoggio` on the common database: the memo text
// (`Memo` + slot) and the short text (`Descr` + slot). Reading fills both; writing sets the memo
// and, with `scriviDescr`, the short text, adding the row when missing and asking before
// overwriting a memo that is not empty. True when the row was read or written.
bool GestAppoggio(const QString &codice, int slot, QString &memo, bool scrivi, bool avvisa, QString &descr,
    bool scriviDescr);

// The subject (`Descr`) and the text (`Memo`) of an e-mail of the prints, slot 1 to 5 of the
// row "PdfEmail"; the common database is opened first when it is not yet. False, with both texts
// empty, when the common database is not there or the row could not be read (the reason already
// shown), or the slot is out of range.
bool LeggiTestiEmail(int16_t slot, QString &oggetto, QString &testo);

} // namespace pn
