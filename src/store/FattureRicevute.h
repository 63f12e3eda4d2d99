#pragma once

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;

// The link between the journal and the suite's received e-invoice program: the list of invoices
// waiting to be posted, opened for the operators a personal setting names, and an invoice marked
// not posted again when the last entry made from it is deleted.

// Whether the list "VerFattPassPN" names this operator: "Tutti" (in any case) names everybody;
// "T-" followed by workstation names names those workstations; otherwise logins and group entries
// ("G^" and the group). Items are separated by ";" and compared whole, trimmed, without regard
// to case; an empty login or group never matches.
bool VerFattPassPN(
    const QString &psLista, const QString &psLogin, const QString &psGruppo, const QString &psTerminale);

// When the personal setting "VerFattPassPN" of section "Menu" names the operator, makes the
// received e-invoice program the one the host starts ("FatEl", "Appo") and asks the host for its
// list of invoices waiting ("FEAttesa-PN"). True when asked. Errors are raised.
bool ContrFattPass(Contesto &ctx);

// Marks the received invoice `psXmlAnno`/`psXmlNumRif` not posted ("N") when no entry but the one
// being deleted (`psArchivio`, `piAnno`, `plNumReg`) refers to it in any of the three archives;
// inside the caller's unit of work. Nothing for a reference that is no number. Errors are raised.
void DecontFatPas(const Contesto &ctx, const QString &psArchivio, int16_t piAnno, int32_t plNumReg,
    const QString &psXmlAnno, const QString &psXmlNumRif);

} // namespace pn
