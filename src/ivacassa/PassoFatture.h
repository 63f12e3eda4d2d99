#pragma once

#include "ivacassa/AggIvaCassa.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace pn {

class AvanzamentoElab;
struct Contesto;

// The steps that close an invoice registration of the invoice pass. Each runs inside the
// registration's transaction and answers True when the registration may go on, or False after
// appending its own line to `psMsgErr` (CancDocCassa may fail without one when the document is
// missing).
class ChiusuraRegFattura
{
public:
    virtual ~ChiusuraRegFattura() = default;
    // Records as collections or payments the lines of the invoice registration itself that settle
    // it on a cash basis; `conRigheTenute` is False when the pass's rows showed it has none.
    virtual bool InsPagRegFattura(ContestoIvaCassa &run, QString &psMsgErr, int32_t lIdentifDoc,
        int16_t piAnno, int32_t plNumReg, int16_t piAnnoDataReg, int16_t piPeriodoReg, bool conRigheTenute)
        = 0;
    // Takes them out again.
    virtual bool CancPagRegFattura(ContestoIvaCassa &run, QString &psMsgErr, int32_t lIdentifDoc,
        int16_t piAnno, int32_t plNumReg, int16_t piAnnoDataReg, int16_t piPeriodoReg, bool conRigheTenute)
        = 0;
    // Deletes an invoice's document with its detail, or takes a credit note (`psNotaVar` "S") of
    // `pdImporto` off its invoice's document and settles that again; the registration's year and
    // number name it in a failure's text.
    virtual bool CancDocCassa(ContestoIvaCassa &run, QString &psMsgErr, int32_t lIdentifDoc,
        const QString &psNotaVar, Valuta pdImporto, const QDate &ptProcConcDa, const QDate &ptProcConcA,
        const QString &psSegnoPrinc, int16_t piAnno, int32_t plNumReg)
        = 0;
};

// The closing steps of the ledger itself: the payments held in the invoice registration and the
// removal of its document.
class ChiusuraRegFatturaCassa : public ChiusuraRegFattura
{
public:
    bool InsPagRegFattura(ContestoIvaCassa &run, QString &psMsgErr, int32_t lIdentifDoc, int16_t piAnno,
        int32_t plNumReg, int16_t piAnnoDataReg, int16_t piPeriodoReg, bool conRigheTenute) override;
    bool CancPagRegFattura(ContestoIvaCassa &run, QString &psMsgErr, int32_t lIdentifDoc, int16_t piAnno,
        int32_t plNumReg, int16_t piAnnoDataReg, int16_t piPeriodoReg, bool conRigheTenute) override;
    bool CancDocCassa(ContestoIvaCassa &run, QString &psMsgErr, int32_t lIdentifDoc, const QString &psNotaVar,
        Valuta pdImporto, const QDate &ptProcConcDa, const QDate &ptProcConcA, const QString &psSegnoPrinc,
        int16_t piAnno, int32_t plNumReg) override;
};

// The invoice pass's selection: one row per VAT row of the cash-basis registrations in the range
// (by registration date, or by VAT year and period when both are set), not yet updated for an
// update, updated ("A") for a de-update, any state in a recompute; a number range names
// registrations of its own year only (`piAnnoReg`, else the year of `psDataDa`); in the order of
// the run's direction, each registration's rows together. A `condizione` goes by AND into each of
// its WHERE clauses.
QString SelezioneFattureCassa(
    const Contesto &ctx, const ArgomentiIvaCassa &arg, const QString &condizione = {});

// The invoice pass of a cash-basis VAT run: each selected registration, in a transaction of its
// own, becomes or leaves its document in the ledger, brings its VAT rows into the progressives
// (moved the other way by a de-update), keeps the document's VAT detail, records or removes the
// payments of its own lines, moves the customer's or supplier's totals in a real run and marks its
// VAT state. A refused registration leaves nothing but its line in `psMsgErr`; an unexpected error
// rolls back the registration in hand, appends its line and ends the pass. Each committed
// registration gives the run the activity of its VAT book.
void AggIvaCassaFatture(ContestoIvaCassa &run, const ArgomentiIvaCassa &arg, const QString &psDescr,
    QString &psMsgErr, ChiusuraRegFattura &chiusura, AvanzamentoElab *avanzamento = nullptr);

} // namespace pn
