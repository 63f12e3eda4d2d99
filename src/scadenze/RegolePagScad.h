#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class ComLock;

// The rules of the due-date payment window over the staged rows: a state typed in a row, an
// amount paid against the amount due, the state that follows from the two, the share that a
// double-click assigns, the total a line has assigned, and the write of one staged row.
// `dovuto` is the due amount (negative for a credit note), `pagato` the amount paid on it.

enum class EsitoCellaPagScad { Valida, StatoNonValido, ImportiNegativi, ImportiPositivi, ImportoSuperiore };

// The operator's message of a refused cell; empty for a valid one.
QString TestoEsitoCellaPagScad(EsitoCellaPagScad esito);

inline const QString TestoPagataAltraReg
    = QStringLiteral("Scadenza pagata con altra registrazione - Non modificabile");
inline const QString TestoRigaNonModificabile = QStringLiteral("Riga scadenza non Modificabile");

// The state typed in a row, upper-cased in place: "A" open, "C" closed.
EsitoCellaPagScad ControllaStatoPagScad(QString &stato);
// The amount paid on a due date: of its sign, and not beyond it.
EsitoCellaPagScad ControllaImportoPagScad(Valuta dovuto, Valuta pagato);
// "A" while less than the amount due is paid, "C" once all of it is (or both are 0).
QString StatoDaImporti(Valuta dovuto, Valuta pagato);
// The amount a double-click puts on a due date: what the line has still free (`importoRiga` less
// `totUsato`) added to what the row holds (`corrente`), within the amount due and never of the
// wrong sign.
Valuta ImportoDoppioClick(Valuta dovuto, Valuta importoRiga, Valuta totUsato, Valuta corrente);

// What the staged rows attached to one line of the entry pay in all: the line's own allocations,
// whatever the document. Errors pass to the caller.
Valuta TotUsatoRiga(const Contesto &ctx, const QString &psFilePNPagScadApp, int16_t piAnno, int32_t plNumReg,
    int32_t plRigLiv);

// One staged row as the window writes it back.
struct ScritturaPagScad
{
    int16_t annoReg = 0;
    int32_t numReg = 0;
    int16_t anno = 0; // the due date's key
    int32_t numProg = 0;
    Valuta impPagato;
    QString stato;
    int32_t rigLiv = 0; // the paying line; 0 when nothing is paid
    double cambio = 0;
};

// The row's paid amount, state, line and rate, in a unit of work that first finds the entry's lock
// held through `psHandle` (ComLock::Detiene: else errori::BloccoNonTenuto, nothing written). A row
// held by someone else (`Modif` "*") or paid by another registration (`Stato` "*") is never
// written: the result is false for them and for a row that is gone. Errors pass to the caller.
bool ScriviRigaPagScad(const Contesto &ctx, ComLock &blocchi, const QString &psHandle,
    const QString &psFilePNPagScadApp, const ScritturaPagScad &r);

} // namespace pn
