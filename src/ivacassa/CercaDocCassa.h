#pragma once

#include <optional>

#include "ivacassa/ContestoIvaCassa.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <cstdint>

namespace pn {

class Dialetto;
class GestRecDat;

// The document of the ledger (`msTabCassaTes`) with the six values of `doc`: its `Identif`, with
// `psRecDat` left open on `pgRecDat` as an updatable recordset on the document row, or -1 with
// nothing left open. When none matches: with `piNotaVar` 1 the reference may be a credit note's,
// which is followed to the document of the invoice it corrects (`piNotaVar` then 2); otherwise a
// simulation with argument 1 copies the document from the real ledger unless `pbNoCopia`.
// Errors are raised. With `pbConIncassato` the document found at once is read with what its
// collections have brought in so far and its registration's currency (`LettoConIlDocumento`), in
// the same statement.
int32_t CercaDocCassa(ContestoIvaCassa &run, GestRecDat &pgRecDat, QString &psRecDat,
    const ChiaveDocCassa &doc, int16_t &piNotaVar, bool pbNoCopia, bool pbConIncassato = false);

// What the collections of the document in hand have brought in, as CercaDocCassa read it with the
// document (TotaleIncassato on its collecting side); nothing when the document was read without.
std::optional<Valuta> IncassoDocumentoLetto(
    const ContestoIvaCassa &run, const GestRecDat &pgRecDat, const QString &psRecDat);

// What CercaDocCassa read with the document besides its row: what its collections have brought in
// and the currency of its registration's header, as line 1 of the registration joins it (an
// empty text for none; Null when the registration has no line 1).
struct LettoConDocumento
{
    Valuta incassato;
    QVariant monetaRigaUno;
};

// The same for the document in hand; nothing when the document was read without.
std::optional<LettoConDocumento> LettoConIlDocumento(
    const ContestoIvaCassa &run, const GestRecDat &pgRecDat, const QString &psRecDat);

// The journal registration behind a reference that has no document: -1 unless its line 1 is on
// the account, it is under VAT on a cash basis and (in a real run) updated. A credit note leads to
// the document of its invoice (`pvNotaVar` 2); an invoice leads nowhere in a real run and to the
// copy of its document in a simulation with argument 1.
int32_t CercaFattDocCassa(ContestoIvaCassa &run, GestRecDat &pgRecDat, QString &psRecDat,
    const ChiaveDocCassa &doc, int16_t &pvNotaVar);

// Whether another operation on the document on which `psRecDat` stands is in the way of the one
// registered on `ptDataReg` with `plNumReg`: bringing in ("+"), a later one already updated or an
// earlier one not yet updated; taking out, a later one still updated. Operations are the
// document's cash-basis lines and its credit notes; with `pbConNumReg` the number orders lines
// of one date. The first in order of date and number names itself in `psReg` ("year / number")
// and `psMotivo`. Errors are raised.
bool ContrSeqOperaz(ContestoIvaCassa &run, GestRecDat &pgRecDat, const QString &psRecDat,
    const QDate &ptDataReg, int32_t plNumReg, QString &psReg, QString &psMotivo, const QString &psSegno,
    bool pbConNumReg);

// Taxable and tax of the document's VAT detail, credit-note variations included: in the run's
// detail table, or in the one named.
Valuta SommaDettCassa(ContestoIvaCassa &run, int32_t plIdentif);
Valuta SommaDettCassa(const Contesto &ctx, const QString &psTabCassaDet, int32_t plIdentif);

// The six values of the document on which `psRecDat` stands.
ChiaveDocCassa ChiaveDocumento(
    const ContestoIvaCassa &run, const GestRecDat &pgRecDat, const QString &psRecDat);

// The SQL condition of the six values: prefix, number and date on the columns of `tabDoc` (with
// `suffisso`, "Orig" for the document a credit note corrects), the account on those of `tabConto`;
// an empty table leaves the columns unqualified, an empty text also finds Null.
QString CondizioneDocCassa(const ChiaveDocCassa &doc, const QString &tabDoc = {},
    const QString &suffisso = {}, const QString &tabConto = {});
// The same on the unqualified columns with "?" placeholders, their values appended to `valori`:
// the text depends only on which of the values are empty, so that it is kept prepared.
QString CondizioneDocCassaLegata(const Dialetto &dialetto, const ChiaveDocCassa &doc, QVariantList &valori);

// The document `identif` of the run's ledger, opened as an updatable recordset (empty when missing).
QString ApriDocCassa(ContestoIvaCassa &run, GestRecDat &g, int32_t identif);

} // namespace pn
