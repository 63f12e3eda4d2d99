#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;

// The working lines of one entry as a line editor sees them: the archive's working table, the
// entry's key and the number of the first line the editor shows (1 in the general-ledger editor,
// 2 in the invoice editor, whose line 1 is the customer or supplier line that nothing here moves,
// marks or renumbers).
//
// Line numbers (RigReg) stay dense and every live number stays below 10000: lines are moved
// through a temporary offset (ScostamentoInserimento for an insertion or a deletion,
// ScostamentoIncolla for a paste), because the unique key is checked row by row.
struct RigheMovimento
{
    QString tabella;
    int16_t anno = 0;
    int32_t numReg = 0;
    int32_t primaRiga = 1;
};

inline constexpr int32_t ScostamentoInserimento = 10000;
inline constexpr int32_t ScostamentoIncolla = 20000;
inline constexpr int32_t UltimaRigaPossibile = ScostamentoInserimento - 1;

// Clipboard marks (column CopiaTaglia).
inline constexpr int16_t NessunSegno = 0;
inline constexpr int16_t SegnoCopia = 1;
inline constexpr int16_t SegnoTaglia = 2;

// Shifts the lines numbered from piNumRecIni on by piNumMuovi places (positive down, negative up,
// 0 only parks them at number + offset), through the offset. With pvCopiaTaglia, only the lines
// with that mark are parked; the return from the offset moves every parked line. Both statements
// run in one unit of work (nested in the caller's): a failure leaves the numbers as they were.
// Raises 6 when a line would reach the offset's range.
void SpostaRighe(const Contesto &ctx, const RigheMovimento &righe, int32_t piNumRecIni, int32_t piNumMuovi,
    int32_t plSpostatmp, std::optional<int16_t> pvCopiaTaglia = std::nullopt);

// Numbers the entry's lines primaRiga, primaRiga + 1, ... in the order of their present numbers,
// in one unit of work. Ascending order never meets a number still taken.
void RenumRighe(const Contesto &ctx, const RigheMovimento &righe);

// The highest RigReg of the entry's lines, 0 for none.
int32_t UltimaRigReg(const Contesto &ctx, const RigheMovimento &righe);
// The highest RigLiv of the entry's lines, 0 for none.
int32_t MaxRigLiv(const Contesto &ctx, const RigheMovimento &righe);

// Clears every mark of the entry.
void AzzeraCopiaTaglia(const Contesto &ctx, const RigheMovimento &righe);

// Replaces the entry's marks: the lines of the given numbers (RigReg, from primaRiga on) get the
// mark, every other line none; one unit of work.
void MarcaRighe(
    const Contesto &ctx, const RigheMovimento &righe, const QList<int32_t> &rigReg, int16_t piCopiaTaglia);

// The lines carrying the mark and numbered below plPrimaDaSpost.
int32_t FlaggatiPrimaDiPunt(
    const Contesto &ctx, const RigheMovimento &righe, int16_t miCopiaTaglia, int32_t plPrimaDaSpost);

// Moves the lines marked for cut to number + ScostamentoInserimento.
void IncollaDaTaglia(const Contesto &ctx, const RigheMovimento &righe, int16_t miCopiaTaglia);

// Writes a copy of every marked line, in line order, at its source's number + ScostamentoIncolla
// with RigLiv mlMaxRigLiv + 1, + 2, ...; every other column as the source holds it.
void IncollaDaCopia(
    const Contesto &ctx, const RigheMovimento &righe, int16_t miCopiaTaglia, int32_t &mlMaxRigLiv);

// A whole paste at line P in one unit of work: the unmarked lines from P on parked, the cut
// lines moved or the copies written, the lines renumbered and every mark cleared. On a failure
// nothing changes (mlMaxRigLiv included) and the error is raised. The result is the number of
// cut lines that stood before P (0 for a copy), which the grid's position takes into account.
// A mark other than copy or cut raises 5.
int32_t IncollaRighe(
    const Contesto &ctx, const RigheMovimento &righe, int16_t miCopiaTaglia, int32_t P, int32_t &mlMaxRigLiv);

} // namespace pn
