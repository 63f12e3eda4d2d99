#pragma once

#include "ivacassa/ContestoIvaCassa.h"

#include <QString>
#include <cstdint>

namespace pn {

class GestRecDat;

// The copies of a simulated run. A simulation with argument 1 starts from the real ledger: the
// first time it needs a document that only the real tables hold, the document comes into the
// simulation tables with its VAT detail, its collections and their VAT shares, under its own
// `Identif`. The routines work inside the caller's unit of work and raise the database's errors.

// Copies the real document with the six values of `doc` into the simulation tables and looks it
// up there (without copying again): its `Identif` with `psRecDat` left open on it, or -1 when the
// real ledger does not have it.
int32_t CopiaDocCassaApp(ContestoIvaCassa &run, GestRecDat &pgRecDat, QString &psRecDat,
    const ChiaveDocCassa &doc, int16_t &piNotaVar);

// Copies real document `plIdentif` whole into the simulation tables. In a recompute the credit
// notes' variations of the copy are zeroed when a credit note falls in a later VAT year than the
// document, and the collections and shares come only with shares of a year of 0 or less.
void CopiaDocCassaInApp(ContestoIvaCassa &run, int32_t plIdentif);

// Whether a credit note on the document (`doc`, VAT year `piAnnoIva`) falls in a later VAT year:
// its own VAT year, or the year of its registration date when it has none. Every credit note in
// the journal counts, updated or not.
bool ContrAnnoNoteVar(const Contesto &ctx, const ChiaveDocCassa &doc, int16_t piAnnoIva);

// Empties the simulation tables of the ledger and of the VAT progressives and clears the marks of
// simulated registrations, in one unit of work (nested in the caller's): a simulation then starts
// from the real books, never from what an earlier one left.
void AzzeraTabelleSimulazione(const Contesto &ctx);

// The copies above as the seam of a run (`ContestoIvaCassa::copia`).
class CopiaDocCassaMotore : public CopiaDocCassa
{
public:
    int32_t CopiaDocCassaApp(ContestoIvaCassa &run, GestRecDat &pgRecDat, QString &psRecDat,
        const ChiaveDocCassa &doc, int16_t &piNotaVar) override;
};

} // namespace pn
