#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;

// Lines and columns of an entry that the operator does not type: the automatic VAT-account line
// and the rounding line of an invoice, the entry brought into the company currency, and the
// counter-accounts. Every write runs in a unit of work of its own, nested in the caller's.

// Protocol and document of the entry, copied onto a line written here: PreProt and PreDoc text,
// NumProt a whole number, NumDoc text, the dates dates. A Null value is written as Null.
struct DocumentoRiga
{
    QVariant PreProt, NumProt, DataProt, PreDoc, NumDoc, DataDoc;
};

// The automatic VAT-account line (`Forzatura` and `ForzaturaMonCor` "I") number plRigReg on the
// account given, for the difference between two pairs of totals: `ImportoMon` the first
// entry-currency total minus the second, `Importo` the first management total minus the second.
// It is written when either pair differs, so that an entry whose currency totals agree but whose
// converted ones do not still balances in the management currency; when neither differs nothing
// is written and plRigReg becomes 0. True when written or not needed; on a failure the error is
// shown, nothing is written and the result is False.
bool CreaRigaForzIva(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psTabella, int32_t &plRigReg, const DocumentoRiga &documento, const QString &psGruppo,
    const QString &psMastro, const QString &psConto, const QString &psDareAvere, Valuta puTotMon1,
    Valuta puTot1, Valuta puTotMon2, Valuta puTot2, double pdCambio);

// The rounding line (`Forzatura` "N") number plRigReg on the rounding account, with the customer
// or supplier as counter-account: `Importo` the amount given, `ImportoMon` and `ImpostaIndetr` 0
// whatever the entry's currency. Nothing is written for an amount of 0. True when written or not
// needed; on a failure the error is shown and the result is False.
bool CreaRigaArrot(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psTabella, int32_t plRigReg, const DocumentoRiga &documento, const QString &psGruppo,
    const QString &psMastro, const QString &psConto, int16_t piTipoCPartita, const QString &psGruppoCPartita,
    const QString &psMastroCPartita, const QString &psContoCPartita, const QString &psDareAvere,
    Valuta puImporto, double pdCambio);

// Brings an entry into the company currency in one unit of work: the lines' `ImportoMon` takes
// `Importo`; with pbTutto also the lines' tax columns and `Forzatura` (from `ForzaturaMonCor`) and
// the VAT rows' entry-currency columns take their management twins; the header's `Moneta` becomes
// the company currency and `Cambio` 1. The tables are an archive's header, lines (or their
// working twin) and VAT rows (or theirs). The account progressives hold management amounts and
// are not touched. True when done; on a failure the error is shown, nothing is changed and the
// result is False.
bool AggMovMonCor(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psFileTes, const QString &psFileDett, const QString &psFileIva, bool pbTutto);

// Gives the VAT lines and the automatic VAT lines after line 1 the counter-account given (its
// kind as text, the account code with or without separators); line 1 and the lines without VAT
// keep theirs. A failing statement raises its error.
void AggCPartitaIva(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    const QVariant &pvTipoConto, const QString &psCodConto);

// The counter-accounts that follow from one side ("D" or "A") of the entry, over its lines from
// piRigDa (with pbSoloNoIva only the lines without VAT that are not automatic VAT lines): when
// the side has exactly one line, every line of the opposite side gets that line's account;
// when it has several, with pbAzzeraCP the opposite side's counter-accounts are emptied, else
// left as they are. A side with no line leaves the opposite side as it is. Any other side raises
// error 5; a failing statement raises its error.
void AggCPartitaLato(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    const QString &psLato, int32_t piRigDa, bool pbSoloNoIva, bool pbAzzeraCP);

// Both sides, as AggCPartitaLato for debit then credit, in one unit of work.
void AggContropartite(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    int32_t piRigDa, bool pbSoloNoIva, bool pbAzzeraCP);

// What one side of an entry's lines holds, as AggContropartite finds it: how many lines, and the
// account (kind, group, ledger, account) of its line when it has exactly one.
struct LatoRighe
{
    int32_t righe = 0;
    QVariant tipo, gruppo, mastro, conto;
};

// AggContropartite for lines the caller has just written in the same unit of work and knows: their
// debit and credit sides are given instead of read back. The same counter-accounts are written.
void AggContropartiteNote(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    int32_t piRigDa, bool pbSoloNoIva, bool pbAzzeraCP, const std::array<LatoRighe, 2> &lati);

} // namespace pn
