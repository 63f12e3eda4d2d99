#pragma once

#include "platform/db/Transazioni.h"
#include "platform/util/Valuta.h"
#include "store/ContabScadenze.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

namespace pn {

struct Contesto;
class GestRecDat;
class SinkMessaggi;

// What every routine of a cash-basis run shares, the apportioning of a collection and the VAT
// transfer registrations included: the tables it works on (the real ones, or their "App" twins in
// a simulation), the kind of simulation, the decimals of euro amounts, and the settlement kinds
// read during the run. The run's own context (ContestoIvaCassa) is one of these.
struct ContestoRipartIva
{
    QString msTabIvaProg = QStringLiteral("IvaProg");
    QString msTabIvaProgPeriod = QStringLiteral("IvaProgPeriod");
    QString msTabCassaTes = QStringLiteral("MovPnCassaTes");
    QString msTabCassaDet = QStringLiteral("MovPnCassaDet");
    QString msTabCassaIncassi = QStringLiteral("MovPnCassaIncassi");
    QString msTabCassaIncDet = QStringLiteral("MovPnCassaIncDet");
    // 0: a real run; any other value a simulation, which never touches the real journal (1 also
    // copies real documents into the twins)
    int16_t miSimulaz = 0;
    // decimals of the euro: the shares, remainders and residuals of the collections side
    int16_t giNumDecEuro = 2;

    // A run on the real tables, or with `simulaz` not 0 on their twins.
    static ContestoRipartIva Per(int16_t simulaz, int16_t numDecEuro = 2);
    // The six table names for a real run (0) or a simulation (anything else).
    void ImpostaTabelle(int16_t simulaz);
    bool Simulazione() const { return miSimulaz != 0; }

    // Read once per run: the activity of a VAT book by (year, register type, prefix, the texts in
    // upper case), and the settlement kind by (year, activity).
    std::map<std::tuple<int16_t, QString, QString>, QString> attivitaLibri;
    std::map<std::pair<int16_t, QString>, QString> tipiLiq;
    // Read once per run: the kind of each account of the transfer registrations by (group, ledger,
    // account, in upper case and trimmed); empty for one the chart lacks.
    std::map<std::tuple<QString, QString, QString>, QString> tipiConti;
    // Read once per run: the causal of the transfer registrations, by its code in upper case.
    std::map<QString, CausaleContab> causaliGiro;

    // The notices of the unit of work in hand that tell of no failure (a registration to delete
    // already gone, what a posting pointed out): kept apart from the errors.
    QString avvisi;
};

// Kinds of an addition to the cash-basis columns of the VAT progressives.
namespace tipoprogcassa {
inline constexpr int16_t IncassoAnno = 0; // collection in the invoice's VAT year
inline constexpr int16_t IncassoAltroAnno = 1; // collection in another VAT year
inline constexpr int16_t FineAnno = 2; // VAT of the remainder charged at the deadline
} // namespace tipoprogcassa

// One collection or payment to split over the VAT codes of its document, in the order the
// callers know the arguments; the four keys of the transfer registrations are written back.
struct ArgRipartIvaIncasso
{
    int16_t piAnnoPer = 0; // VAT year in which the collection counts
    int16_t piPeriodo = 0; // settlement period of that year
    bool pbOltreScadenza = false; // after the share, also charge the remainder of every code
    bool pbSoloFineAnno = false; // no share: only the remainder at the deadline
    bool pbSaldato = false; // this collection settles the document
    int16_t piAnnoReg = 0; // the journal line of the collection
    int32_t plNumReg = 0;
    int32_t plRigReg = 0;
    QString psGruppo, psMastro, psConto; // its account, for a message only
    int16_t piAnnoMovIva = -1; // out: transfer registration of the share (-1: none)
    int32_t plNumRegMovIva = 0;
    int16_t piAnnoMovIvaFine = -1; // out: transfer registration of the remainder (-1: none)
    int32_t plNumRegMovIvaFine = 0;
    QDate ptDataIncasso; // date of the first transfer registration
    QDate ptDataScadenza; // effective deadline: date of the remainder rows and second registration
    Valuta pdImporto; // amount of the collection, unsigned
    QString psDareAvere; // side of the collection line
    QString psSegnoIncasso; // the document's collection side (opposite of its main side)
    Valuta pdIncassatoPrec; // collected before, signed: positive on the collection side
    // How the split's unit of work stands in the caller's: joined when the caller's fails with it,
    // so that it needs no savepoint of its own.
    Annidata annidata = Annidata::Savepoint;
};

// Splits one collection of the document that stands as the current row of `psRecDat` (columns of
// `msTabCassaTes`, read by the table's name and the column) over the document's VAT codes: a row
// of `msTabCassaIncDet` per code, its amounts added to the progressives, and up to two transfer
// registrations (the share's tax, the remainder's tax), each only when its tax is not zero.
// The codes are taken in order of code; the last one takes the rounding remainder. A share of a
// collection on the collecting side that does not settle the document never takes a code beyond
// what is left of it. True when done; on a refused row or a failed registration the reason is
// appended to `psMsgErr`, the result is False and nothing of the split stays written (joined to
// the caller's unit, that one undoes it). Database errors are raised. Runs in a unit of work
// nested in the caller's.
bool RipartIvaIncasso(const Contesto &ctx, SinkMessaggi &msg, ContestoRipartIva &corsa, QString &psMsgErr,
    GestRecDat &pgRecDat, const QString &psRecDat, ArgRipartIvaIncasso &arg);

// The tax already split to the document (to the code when it is not blank; to all its codes
// otherwise), both kinds of rows; the taxable goes to `imponibile`. No rows give 0.
Valuta LeggiIvaIncPrec(const Contesto &ctx, const ContestoRipartIva &corsa, int32_t identif,
    const QString &iva, Valuta &imponibile);

// Writes one row of the split; the number of rows the database reports written (1 = done).
int32_t InsIncDetCassa(const Contesto &ctx, const ContestoRipartIva &corsa, int32_t identif,
    const QString &iva, int16_t annoPer, int16_t periodo, int16_t annoReg, int32_t numReg, int32_t rigReg,
    Valuta imponibile, Valuta imposta, const QString &passatoAnno);

// Adds a split row's amounts to the cash-basis columns of the progressive (year, code, register
// type, prefix, period), creating the row when missing: always the IncPag pair, and the IncPagAnno
// pair for kind 0, the IncPagScad pair for kind 2. Negative amounts take back.
void AggIvaProgCassa(const Contesto &ctx, const ContestoRipartIva &corsa, int16_t anno, const QString &iva,
    const QString &tipoReg, const QString &pref, int16_t periodo, Valuta imponibile, Valuta imposta,
    int16_t tipo);

// The activity of the VAT book of `anno` of the document of the current row, read once per run.
QString AttivitaDocCassa(const Contesto &ctx, ContestoRipartIva &corsa, const GestRecDat &pgRecDat,
    const QString &psRecDat, int16_t anno);

// The settlement period in `anno` of `data` for the document of the current row: the month under
// monthly settlement ("M", any case) of the activity of the document's VAT book, else the quarter.
// An activity without a VAT summary for the year settles quarterly. The book's activity and the
// settlement kind are read once per run for each key.
int16_t CalcPeriodoLiq(const Contesto &ctx, SinkMessaggi &msg, ContestoRipartIva &corsa, GestRecDat &pgRecDat,
    const QString &psRecDat, int16_t anno, const QDate &data);

} // namespace pn
