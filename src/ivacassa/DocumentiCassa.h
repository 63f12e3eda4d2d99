#pragma once

#include "ivacassa/ContestoIvaCassa.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

class CampiRiga;
class GestRecDat;

// The deadline of a document: the same day one year later, a day the month lacks carrying into
// the next month (29/02/2016 gives 01/03/2017).
QDate DataSaldoDocumento(const QDate &dataDoc);

// The next `Identif` of the run's document table: the highest + 1, 1 for an empty table; in a
// simulation with argument 1 counted from 1,000,000,000, apart from the copies of real documents.
int32_t NuovoIdentifCassa(ContestoIvaCassa &run);

// Brings one registration into the ledger, reading it from `riga`, its first row of the invoice pass's
// selection ("MovPnTes.…", "MovPnIva.…Partita", "Causali.…", "PianoConti.…"); the document is
// looked up through `pgRecDat`.
// An invoice becomes a new document (`plIdentif`, with the total in management currency in
// `pdImporto`); a credit note is added, signed, to `ImpNotaVar` of its invoice's document, which
// is settled again. With `piSoloVerifica` nothing is written: an invoice passes, a credit note
// is looked up and order-checked with the run's sign. The total is line 1's amount:
// `importoRigaUno` points to it when the caller read it with the registration (empty when the
// registration has no line 1); when null it is read here. False after appending one line
// to `psMsgErr`; errors are trapped into that line.
bool InsDocCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const CampiRiga &riga,
    int32_t &plIdentif, Valuta &pdImporto, int16_t piAnnoIva, int16_t piPeriodoIva, int16_t piSoloVerifica,
    const std::optional<Valuta> *importoRigaUno = nullptr);

// The activity of the VAT book (year, register type, prefix), found in the year or in one of the
// two after it; empty when none has it. A failing read is told in one "&Ok" message and gives
// what was found so far.
QString LeggiAttivitaLibroIva(
    const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, const QString &psTipoReg, const QString &psPref);

} // namespace pn
