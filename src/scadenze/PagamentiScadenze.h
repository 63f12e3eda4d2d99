#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;

// Writes the payments staged for a posted entry into its due dates, all in one unit of work: the
// entry's old links cleared, then each staged row that pays something and holds its due date:
// paid in full → linked; paid in part ("A") → linked for the part paid and the rest split off as a
// new open due date with the next number of its year; closed for less ("C") → linked and reduced
// to the amount paid. Amounts keep their lira and euro twins. Then the holds are released and the
// staging emptied. True when done; on any failure nothing is written, the staging and the holds
// stay as they were for a retry, and the error is shown ("Verificare pagamenti scadenze").
bool AggPagScadDaApp(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QDate &ptDataReg, const QString &psFilePNScad, const QString &psFilePNPagScadApp,
    const QString &psMoneta, const QString &psMonOper);
bool AggPagScadDaApp(int16_t piAnno, int32_t plNumReg, const QDate &ptDataReg, const QString &psFilePNScad,
    const QString &psFilePNPagScadApp, const QString &psMoneta, const QString &psMonOper);

// Clears the payment link of every due date paid by the entry; amounts, splits and holds stay.
// Errors pass to the caller.
void AnnullaPagScad(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psFilePNScad);
// Clears the collection link of every due date collected by the entry. Errors pass to the caller.
void AnnullaIncScad(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psFilePNScad);

} // namespace pn
