#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;
class ComLock;

// The copy of an entry's lines for its duplicate: the source's key, the copy's key and the values
// the copied lines take from the copy's header.
struct CopiaDuplicato
{
    QString archivio; // the archive's letter: its line table and working twin
    QString tipoGestione; // the lock kind
    int16_t annoOrigine = 0;
    int32_t numRegOrigine = 0;
    int16_t anno = 0; // the copy
    int32_t numReg = 0;
    QString preProt, numProt; // the copy's header boxes
    QDate dataProt;
    QString preDoc, numDoc;
    QDate dataDoc;
};

// The column-and-value list the copied lines take: the copy's key, protocol and document. Blank
// boxes give Null.
QVariantList CampiDuplicato(const CopiaDuplicato &c);

// Locks the copy (step "D", a new lock), copies the source's lines into the working table under
// the copy's key (the working rows of that key alone are replaced: the source's own, perhaps
// another user's edit in progress, are never touched) and moves the lock to step "S", in one unit of
// work that first finds the lock still this program's (ComLock::Detiene), where it
// stays under `handle` for the line editor. True when all is done; otherwise the reason was
// shown, no working row of the copy is left and no lock of this call stays held.
bool DuplRigheDett(
    const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const CopiaDuplicato &c, QString &handle);

} // namespace pn
