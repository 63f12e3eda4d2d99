#pragma once

#include "store/CancellaMovimento.h"

#include <QVariant>
#include <QVariantList>
#include <memory>

namespace pn {

class frmPNTest;
class Transazione;
class AvvisiDopoUnita;

// What a delete of the header window carries from before the component deletes the header row to
// after it: the unit of work the whole delete runs in, and what the entry's taking apart left to
// tell.
struct CancellazioneTestata
{
    CancellazioneTestata();
    ~CancellazioneTestata();
    std::unique_ptr<Transazione> transazione;
    // the notices of the delete's unit of work, shown once it is over
    std::unique_ptr<AvvisiDopoUnita> avvisi;
    EsitoCancellazione esito;
    // The lock is this user's own that his interrupted insert left, taken back by the delete:
    // undone, the delete leaves it to that insert again instead of releasing it.
    bool ripresa = false;
};

// The shown entry as its delete sees it.
MovimentoDaCancellare MovimentoMostrato(const frmPNTest &f);

// Before the component deletes the header row: the refusals, the confirmations (only the explicit
// "&Ok" consents) and the entry taken apart inside a unit of work left open for the component's
// delete. 1 (and pvRit 1) refuses; -100 when the protocol could not be given back to its numerator.
QVariant PrimaDiCancellare(frmPNTest &f, QVariant &pvRit);

// After the component's delete: the unit of work committed when the header row went, otherwise
// undone, and the entry's lock released; a delete refused before the entry was taken apart holds
// nothing. The program's own delete order (`mbCancAutom`) ends here.
void DopoCancellazione(frmPNTest &f, const QVariantList &pvArray);

// After each phase of the component's duplication: the first numbers the copy and blanks what it
// must not keep, then has "Duplica" issued again from the timer; the second copies the lines and
// opens the line editor on them.
void DopoDuplicazione(frmPNTest &f, const QVariant &pvRit, const QVariantList &pvArray);

// The timer's event: the second "Duplica" once the first phase is done.
void TimDupl_Timer(frmPNTest &f);

// Copies the source's lines under the copy's key and opens the line editor; nothing opens when the
// copy failed.
void DuplRigheDett(frmPNTest &f);

// What a delete or a duplication of the header window carries between its phases: the delete
// the program itself ordered, the source of a duplicate, the duplication's phase (1 once the
// first is done) and the delete under way.
struct StatoCancellaTestata
{
    bool mbCancAutom = false;
    // The program's delete is the give-up of a new entry from its lines editor.
    bool mbRinunciaNuova = false;
    // The question of the give-up or the delete under way told the operator its protocol stays
    // unused: not told again after it.
    bool mbProtocolloAvvisato = false;
    int16_t miAnnoDupl = 0;
    int32_t mlNumRegDupl = 0;
    int16_t miDuplInCorso = 0;
    CancellazioneTestata mCancellazione;
};

} // namespace pn
