#pragma once

#include "ivacassa/ContestoIvaCassa.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class GestRecDat;

// Settlement of a cash-basis document and the VAT of its remainder at the deadline. The document
// row is the current row of `psRecDat` on `pgRecDat`, an updatable recordset on the run's document
// table, read by the table's name and the column. The routines work inside the caller's unit of
// work (each nests one of its own, so a False leaves nothing of its writes) and trap no errors.
// Insolvency-procedure dates that are invalid or the empty date count as no date.

// The deadline of a document on which a payment of `ptDataPag` is judged. The procedure is the
// counterpart's (`pvDataProcDa`, `pvDataProcA`), or for a purchase document ("A", any case) the
// company's own ("CoGe.DataProcConcDa", "CoGe.DataProcConcA"). Without a start, or with a start
// after `ptDataScad`, the deadline stays (results 0 and -1). A procedure begun on or before it
// moves it to its end (2999-01-01 while open; never earlier than `ptDataScad`); the result is 2
// when the payment falls inside the procedure, else 0. The deadline goes to `ptDataEff`.
int16_t ContrProcConc(const Contesto &ctx, const QDate &pvDataProcDa, const QDate &pvDataProcA,
    const QDate &ptDataScad, const QDate &ptDataPag, const QString &psTipoReg, QDate &ptDataEff);

// The end of the company's cash-basis regime when it caps the deadlines: "CoGe.IvaPerCassaA" when
// "CoGe.IvaCassaAttiva" is "S". An empty end date caps nothing (an invalid date is returned).
QDate FineRegimeCassa(const Contesto &ctx);

// Settles the document again from its recorded collections. Collected up to its total exactly:
// the year-end charge is taken off and the document is settled. Otherwise it is open; once the
// run date has reached the effective deadline (`ContrProcConc`, capped by the regime's end) the
// old charge is taken off and the VAT of the residual is charged at the deadline: year-end rows,
// a transfer registration when the tax is not zero, `ImportoFineAnno`, `DataAggioFine`,
// "Saldato" "S" and the registration's key. False when a called step failed and appended its line.
bool AggSaldoDocCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    const QDate &pvDataProcDa, const QDate &pvDataProcA, const QString &psTipoReg);

// Takes apportioned VAT off document `plIdentif`: with `pbPassatoAnno` its year-end charge (the rows
// "PassatoAnno" "S"), else the rows of the collection (`piAnnoReg`, `plNumReg`, `plRigReg`), from
// the progressives of their family (year-end; with `pbAnnoPrec` another VAT year; else the
// document's year), then deletes them and the transfer registration (`piAnnoMovIva`,
// `plNumRegMovIva`; -100 both: the one kept on the document). With no rows it does nothing more.
// Taking the year-end charge off also clears the document's `ImportoFineAnno`, `DataAggioFine`,
// `AnnoMovIva` and `NumRegMovIva`, so that no deleted registration's key outlives it.
// False when the registration could not be deleted (its reason appended).
bool StornaPassatoAnno(ContestoIvaCassa &run, QString &psMsgErr, int32_t plIdentif, int16_t piAnnoReg,
    int32_t plNumReg, int32_t plRigReg, bool pbPassatoAnno, bool pbAnnoPrec, const QString &psTipoReg,
    const QString &psPreProt, GestRecDat &pgRecDat, const QString &psRecDat, int16_t piAnnoMovIva,
    int32_t plNumRegMovIva);

// The settlement above as the seam of a run (`ContestoIvaCassa::saldo`).
class SaldoDocCassaMotore : public SaldoDocCassa
{
public:
    bool AggSaldoDocCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat,
        const QString &psRecDat, const QDate &ptProcConcDa, const QDate &ptProcConcA,
        const QString &psTipoReg) override;
};

namespace datecassa {
// The deadline while an insolvency procedure has no end; also the collection date of a charge.
inline const QDate SenzaFine { 2999, 1, 1 };
// The payment date on which the settlement asks for the deadline alone.
inline const QDate PagamentoQualsiasi { 2199, 12, 31 };
// No date: an invalid date or the empty date.
bool SenzaData(const QDate &d);
// A company parameter holding a date ("CoGe.DataProcConcDa" and the like); an invalid date when
// it is empty.
QDate DataParametro(const Contesto &ctx, const char *nome);
} // namespace datecassa

} // namespace pn
