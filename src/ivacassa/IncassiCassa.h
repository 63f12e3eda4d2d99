#pragma once

#include "ivacassa/CercaDocCassa.h"
#include "ivacassa/ContestoIvaCassa.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

class GestRecDat;

// The collections and payments of a cash-basis document (`msTabCassaIncassi`, one row per journal
// line). A document is collected on the side opposite to its main sign "SegnoPrinc"; a row on the
// other side lowers what is collected. The document row is the current row of `psRecDat` on
// `pgRecDat`, an updatable recordset on the run's document table. The routines work inside the
// caller's unit of work (each nests one of its own, so a False leaves nothing of its writes) and
// trap no errors.

// "D" for "A" (any case), "A" for anything else.
QString InvDareAvere(const QString &psDareAvere);

// The collected total of document `plIdentif` from its rows: each amount counted on the side
// `psLatoIncasso`, negated on the other; 0 without rows.
Valuta TotaleIncassato(ContestoIvaCassa &run, int32_t plIdentif, const QString &psLatoIncasso);

// What is collected of document `plIdentif` (total `pdTotale`, collection side `psSegnoDoc`)
// with the line at hand (`pdImporto` on `psDareAvere`; 0 for none): `pdIncPrec` from the rows,
// `pdIncassato` with the line, `pdResiduo` = total − collected rounded to the euro decimals, and
// `pbSaldato` when collected reaches the total (an overpaid document counts as settled).
bool CalcPercIncassata(ContestoIvaCassa &run, int32_t plIdentif, Valuta pdTotale, Valuta pdImporto,
    const QString &psDareAvere, Valuta &pdIncassato, const QString &psSegnoDoc, bool &pbSaldato,
    Valuta &pdResiduo, Valuta &pdIncPrec);

// A collection or payment line of the journal (`MovPnDett`) by its key.
struct RigaIncasso
{
    int16_t anno = 0;
    int32_t numReg = 0, rigReg = 0;
};

// What the payments of a foreign-currency invoice come to in the invoice's own currency, when all
// of them carry it: how much of the invoice they pay, whatever rate each was paid at.
struct PagatoInMoneta
{
    Valuta totale; // the invoice's current total there: line 1 with its credit notes
    Valuta prima; // what its recorded payments brought in, positive on the collecting side
    Valuta riga; // what the line at hand brings in, signed the same way; 0 for none
    Valuta totaleDitta; // the document's current total in the company currency

    // -1 short, 0 paid, 1 paid beyond the total, as ConfrontaImporti compares.
    int16_t confronto() const;
    // An amount of the invoice's currency in the company currency at the invoice's own rate (its
    // total there over its total in the currency), rounded to `decimali`.
    Valuta alCambioDocumento(Valuta importo, int16_t decimali) const;
};

// The payments of the document on which `psRecDat` stands, measured in its invoice's currency,
// `riga` (a line not yet among the rows) included. Nothing when the company currency judges: an
// invoice in the company currency, one whose line 1 or credit notes in the company currency are
// not what the document holds, a credit note or a payment in another currency. A foreign-currency
// invoice paid in full at another rate is paid, though less of the company currency came in.
std::optional<PagatoInMoneta> PagatoInMonetaDocumento(ContestoIvaCassa &run, const GestRecDat &pgRecDat,
    const QString &psRecDat, const std::optional<RigaIncasso> &riga);

// Records one collection or payment line (`piAnnoReg`, `plNumReg`, `plRigReg`; its account for
// messages) on the document: its settlement state, judged in the invoice's currency when it can
// be (a line that settles it, or that reopens a settled document, takes the year-end charge off;
// reopened past `ptDataScad` by the run date, the remainder is charged again), the apportioning
// of its VAT into the settlement year and period `piAnnoPer`, `piPeriodo` with a transfer
// registration dated `ptDataPag`, and its row: amount and side as given, negated and inverted for
// an unpaid return (`psRegInsoluto` "S"), "IncNotaVar" "S" when `piNotaVar` is 2 or more. True
// when recorded; False with its line appended to `psMsgErr` (or the line of the step that
// failed): the caller's unit of work, which can then no longer commit, takes the line's writes
// back when it is rolled back. `letto` is what was read with the document, when nothing has been
// written for it since (otherwise the collected sum and the currency are read here).
bool InsIncassoCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    Valuta pdImporto, const QString &psDareAvere, int16_t piAnnoReg, int32_t plNumReg, int32_t plRigReg,
    int16_t piAnnoPer, int16_t piPeriodo, const QString &psGruppo, const QString &psMastro,
    const QString &psConto, const QDate &ptDataPag, const QDate &ptDataScad, int16_t piNotaVar,
    const QString &psRegInsoluto, const std::optional<LettoConDocumento> &letto = std::nullopt);

// Removes the collection of a line: deletes its row, brings the settlement state back (the
// year-end charge is taken off when the document is settled after the removal, or reopened), takes
// the line's VAT out of the progressives with its transfer registration, and settles a reopened
// document again with the counterpart's insolvency dates `ptProcConcDa`, `ptProcConcA` (so the
// remainder is charged again past the deadline). A line without a row gives the run a notice
// (" Warning: Non trovato Pagamento da disaggiornare (…", no error) and goes on.
// `piPeriodo` is not used. False with the line of the step that failed.
bool CancIncassoCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    int16_t piAnnoReg, int32_t plNumReg, int32_t plRigReg, int16_t piAnnoPer, int16_t piPeriodo,
    const QString &psGruppo, const QString &psMastro, const QString &psConto, const QDate &ptProcConcDa,
    const QDate &ptProcConcA);

// The same, with the insolvency dates read from the row on which `psRecDatRiga` of `pgRecDatRiga`
// stands ("PianoConti.DataProcConcDa", "PianoConti.DataProcConcA").
bool CancIncassoCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    int16_t piAnnoReg, int32_t plNumReg, int32_t plRigReg, int16_t piAnnoPer, int16_t piPeriodo,
    const QString &psGruppo, const QString &psMastro, const QString &psConto, const GestRecDat &pgRecDatRiga,
    const QString &psRecDatRiga);

// The texts of the collections.
namespace testiincassi {
inline const QString NonInserito = QStringLiteral(" Impossibile inserire Pagamento registrazione (");
inline const QString NonTrovato = QStringLiteral(" Warning: Non trovato Pagamento da disaggiornare (");
} // namespace testiincassi

} // namespace pn
