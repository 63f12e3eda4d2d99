#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;

// Questions the header and the line editors ask of one entry and of its lines. Tables are named
// as in the catalogue; every value goes into the statements through the typed formatter; a
// failing query or an unknown table is raised.

// How many due dates of the table `tabellaScad` the entry collected or paid.
int64_t ScadenzeIncassateDa(const Contesto &ctx, const QString &tabellaScad, int16_t anno, int32_t numReg);

// The lines of an entry as the unpaid-bill check sees them: how many, and the kind of account
// and the side of the first one (by line number).
struct RigheInsoluto
{
    int righe = 0;
    QString tipoPrima, latoPrima;
};
RigheInsoluto LeggiRigheInsoluto(const Contesto &ctx, const QString &tabella, int16_t anno, int32_t numReg);

// The cash-basis VAT flag of the earliest entry (by year and number) whose line 1 carries the
// document (prefix, number, date) on the account; nothing when no entry does.
std::optional<QString> IvaPerCassaDocumento(const Contesto &ctx, const QString &tabellaTestate,
    const QString &tabellaRighe, const QString &preDoc, const QString &numDoc, const QDate &dataDoc,
    const QString &gruppo, const QString &mastro, const QString &conto);

// How the invoice (year, reference number) goes with its goods ("D", "S" …, trimmed); nothing
// when the invoice is not in `FatTest`.
std::optional<QString> LeggiFattAccomp(const Contesto &ctx, int16_t anno, int32_t numRif);

} // namespace pn
