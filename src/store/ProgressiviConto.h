#pragma once

#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace pn {

struct Contesto;
class GestRecDat;

// What a journal line brings to the progressives of its account.
struct RigaProgressivo
{
    int16_t anno = 0;
    QString tipoPartita; // PartTipo
    QString gruppo;
    QString mastro;
    QString conto;
    QString dareAvere; // "D" debit, anything else credit
    Valuta importo; // in the management currency (the line's Importo)
};

// Adds one line posted into the archive `tipoArchivio` to the progressives of its account:
// archive "N" only (any other letter changes nothing). Causal type "AP" moves `SaldoIniziale`
// (debit up, credit down), any other moves `ProgrDare` or `ProgrAvere`; the result is rounded to
// the company currency's decimals and `UltAgg` follows the latest `dataReg`. The row is changed
// by one UPDATE, so two users posting to one account at once both count; a missing row is
// inserted, and when another user inserted it first the UPDATE runs again. Errors are raised.
void AggiornaProgressivo(const Contesto &ctx, const RigaProgressivo &riga, const QString &tipoCausale,
    const QDate &dataReg, const QString &tipoArchivio);

// The lines of one entry posted into `tipoArchivio`, moved as AggiornaProgressivo moves each, in
// one statement on the server: true for each line whose row it moved. A line it did not move (on a
// file, a row not there yet, a sum out of range, two lines on one row) is left to
// AggiornaProgressivo, which gives it its usual insert or refusal.
std::vector<bool> AggiornaProgressiviInsieme(const Contesto &ctx, const std::vector<RigaProgressivo> &righe,
    const QString &tipoCausale, const QDate &dataReg, const QString &tipoArchivio);

// The same for the current line of a recordset of journal lines (Anno, TipoPartita,
// GruppoPartita, MastroPartita, ContoPartita, DareAvere, Importo).
void AggiornaProgressivo(const Contesto &ctx, GestRecDat &gestore, const QString &recRiga,
    const QString &tipoCausale, const QDate &dataReg, const QString &tipoArchivio);

// Takes one posted line back out of its account's progressives (the reversal): the opposite of
// the posting, on an existing row only; false when the account has no row for the year.
bool TogliProgressivo(const Contesto &ctx, const RigaProgressivo &riga, const QString &tipoCausale);

// The line's fields from the current row of a recordset of journal lines.
RigaProgressivo LeggiRigaProgressivo(GestRecDat &gestore, const QString &recRiga);

} // namespace pn
