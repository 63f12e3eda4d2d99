#pragma once

#include "store/Archivi.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;
class GestRecDat;

// The tables of the archive letter "N" (journal), "F" (off-books) or "A" (staging), compared
// without regard to case; nothing for any other letter.
std::optional<DescrittoreArchivio> TabelleDiArchivio(const QString &tipoArchivio);

// The statement that opens a table's set empty, ready to receive copied rows. The table must be
// in the catalogue.
QString SqlTabellaVuota(const QString &tabella);

// Appends to the archive's set a written copy of the current row of the source set, column by
// column by name: every column of the archive that the source has takes the source's value
// unchanged (a column the source reads through a join and the archive lacks is left out).
// Errors are raised with their number and description; nothing is left pending.
void CopiaRigaInArchivio(GestRecDat &gestore, const QString &recOrigine, const QString &recArchivio);

// The same for every row of the source set, in the order the set returns them; the source is
// left where it stood.
void CopiaRigheInArchivio(GestRecDat &gestore, const QString &recOrigine, const QString &recArchivio);

// The amount columns that CopiaMovimentoInArchivio checks on the rows of its source set.
QStringList ImportiCopiati(
    const Contesto &ctx, const QString &tabellaOrigine, const QString &tabellaArchivio);

// The entry's rows of the source table (read whole in `recOrigine`, which is left where it stood)
// appended to the archive table by one statement, with what the copy row by row writes: the
// columns both tables have, an empty text as Null (an empty key text as the empty text). False,
// with nothing written, when the copy row by row might refuse a row (an amount out of the
// amounts' range, rows of the entry already in the archive): that copy then tells which. On an
// engine where a refused statement spoils the unit of work, any other refusal raises its error.
bool CopiaMovimentoInArchivio(const Contesto &ctx, GestRecDat &gestore, const QString &recOrigine,
    const QString &tabellaOrigine, const QString &tabellaArchivio, int16_t anno, int32_t numReg);

// The same for the entry's rows that the caller has read itself (`righe` of them), after finding
// every amount of ImportiCopiati() on them within the amounts' range.
bool CopiaMovimentoLettoInArchivio(const Contesto &ctx, const QString &tabellaOrigine,
    const QString &tabellaArchivio, int16_t anno, int32_t numReg, int32_t righe);

// What SpostaMovimentoLettoInArchivio did.
struct SpostamentoInArchivio
{
    bool copiate = false; // the rows are in the archive, as CopiaMovimentoLettoInArchivio says
    bool tolte = false; // and are no longer in the source table
};

// As CopiaMovimentoLettoInArchivio; on the server the same statement also takes the copied rows
// out of the source table, saving the delete a round trip, and itself finds whether an amount of
// ImportiCopiati() is out of the amounts' range (then nothing is written and nothing leaves). On a
// file the rows stay where they are.
SpostamentoInArchivio SpostaMovimentoLettoInArchivio(const Contesto &ctx, const QString &tabellaOrigine,
    const QString &tabellaArchivio, int16_t anno, int32_t numReg, int32_t righe);

// True when SpostaMovimentoLettoInArchivio checks the amounts itself (the server): its caller then
// need not read them first, only count the rows.
bool SpostamentoControllaImporti(
    const Contesto &ctx, const QString &tabellaOrigine, const QString &tabellaArchivio);

// Deletes the entry's rows from the source lines table and then from the source VAT table (from
// neither when its name is empty). Errors are raised.
void CancellaRigheOrigine(const Contesto &ctx, const QString &tabellaRighe, const QString &tabellaIva,
    int16_t anno, int32_t numReg);

// The same with the year and the number bound ("?"), in this order.
QString SqlCancellaMovimentoLegato(const QString &tabella);

} // namespace pn
