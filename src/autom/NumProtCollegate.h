#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;

// The protocol number of a companion registration, from the numerator of its register, year (of
// the registration date) and prefix in `LibriIva`, advanced inside the caller's unit of work by the
// store's draw (TraiNumeroProt): the same numerator, series and retries as the header's save.
//
// The series is the header's (credit notes apart with "Ditta.NumNcSepar" "S"), without the
// personal exception for purchase credit notes; a register with no series for the causal gives
// number 0 and writes nothing. A missing numerator gives number 1 and a new row, opens the
// protocol-numbering program and answers false (the row has no activity). The off-books archive
// "F" computes the number and writes nothing. The operator's "&No" to "Tabella numeratore in uso:
// riprovo?" answers false; any other error is shown in the error box. True when a number was taken
// and the VAT summary of the book's activity exists for the year. `psMotivo` receives why a false
// answer was given, when it is not a shown error: the text for the operator (the status bar, the
// caller's message).
bool LeggiNumProt(Contesto &ctx, SinkMessaggi &msg, const QString &osTipoArcPn, int32_t &plNumProt,
    const QString &psTipoReg, const QString &psPreProt, const QDate &ptDataReg, const QDate &ptDataProt,
    const QString &psSegnoPrinc, QString &psMotivo);

// True when `IvaRiep` has the row of the year and activity. Otherwise, with pbVerEsist: an empty
// activity puts "Manca codice attività - Verificare Libri Iva" into `psMotivo`; an activity with a
// real year (not 0 or 100) opens the suite's VAT-summary program.
bool LeggiIvaRiep(Contesto &ctx, SinkMessaggi &msg, const QString &lsDitAttivita, int16_t piAnno,
    bool pbVerEsist, QString &psMotivo);

} // namespace pn
