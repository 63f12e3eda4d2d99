#pragma once

#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class ComLock;
class SinkMessaggi;

// Routines that complete a companion registration written into the working tables and post it,
// in a namespace of their own beside the store's general line routines.
namespace collegate {

// The automatic VAT-account line ("I" in `Forzatura` and `ForzaturaMonCor`, `TipoPartita` "1"),
// carrying A − B in each currency, as line `plRigReg` of the entry. When the two entry-currency
// amounts compare equal nothing is written and `plRigReg` becomes 0. A failure is shown in the
// common error box and gives false.
bool CreaRigaForzIva(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psTabella, int32_t &plRigReg, const QString &psPreProt, int32_t plNumProt,
    const QDate &ptDataProt, const QString &psPreDoc, const QString &psNumDoc, const QDate &ptDataDoc,
    const QString &psGruppo, const QString &psMastro, const QString &psConto, const QString &psSegno,
    Valuta puImportoAMon, Valuta puImportoA, Valuta puImportoBMon, Valuta puImportoB, double pdCambio);

// Gives every line after line 1 that carries a VAT code, and every automatic VAT-account line,
// the counter-account `psCodice` (hyphenated or joined) of kind `psTipo`. Errors are raised.
void AggCPartitaIva(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    const QString &psTipo, const QString &psCodice);

// For each side: when exactly one line of that side (from `piRigaDa` on; with pbSoloSenzaIva only
// lines without a VAT code that are not automatic VAT-account lines) exists, the lines of the other
// side under the same filter get its account as counter-account; otherwise, with pbForza, they get
// none. Errors are raised.
void AggContropartite(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    int32_t piRigaDa, bool pbSoloSenzaIva, bool pbForza);

// Posts a new registration from the header table and the working tables into the archive, without
// due dates, after advancing its lock (held under `psHandle` of `lock`) to step "3". 0 when posted;
// 1 when the lock step was refused or the posting reported errors (shown here with "&Ok").
int16_t AggMovDaApp(const Contesto &ctx, SinkMessaggi &msg, ComLock &lock, int16_t piAnno, int32_t plNumReg,
    const QString &psFileTes, const QString &psFileDetApp, const QString &psFileIvaApp, QString &psHandle,
    const QString &psTipoArc);

} // namespace collegate
} // namespace pn
