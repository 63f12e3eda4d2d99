#pragma once

#include "platform/util/Valuta.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace pn {

struct Contesto;

// A payment condition as the calculator reads it (a row of `Pagamenti`). Letter codes compare
// without regard to case; a Null column reads as 0 or empty text.
struct CondizionePagamento
{
    QString pagamento;
    // "F" end of the document's month, "S" end of the month after it, "D" the fixed day; any other
    // value the document date
    QString decorrenza;
    int16_t giornoFisso = 0;
    // "M" NumGGMM months, "G" NumGGMM days, "T" the instalment's Periodo in months, "A" in days
    QString periodicita;
    int16_t numGGMM = 0;
    // number of instalments: 0 one instalment at the document date; below 0 none
    int16_t numScad = 0;
    // "U" the VAT is the first instalment of its own, "P" it is added to the first, else shared
    QString trattamIva;
    // Periodo and Percentuale of instalments 1, 2, …: element i − 1 belongs to instalment i. Fewer
    // pairs than NumScad is an error of the calculation, as a missing column is.
    std::vector<int16_t> periodo;
    std::vector<double> percentuale;
    // Read with the condition for the posting, which hands them to the due dates it writes.
    QString pagTipo;
    QString scadValuta;
};

// The months of a customer or supplier in which no due date may fall (1 to 12, 0 none) and the
// day of the following month a due date of each moves to (0 none).
struct MesiEsclusi
{
    int16_t meseNoEf1 = 0;
    int16_t meseNoEf2 = 0;
    int16_t gioMesSucc1 = 0;
    int16_t gioMesSucc2 = 0;
    // Read with the months for the posting: the account's bank, current account and bank-receipt
    // grouping, which its due dates carry.
    QString banca;
    QString cCorrente;
    QString ragRB;
};

// The inputs of a calculation. Surcharge modes: 0 none, 1 computed here from a percentage, 2
// given by the caller in `pvMagg`.
struct ArgCalcScadenze
{
    QDate ptDataDoc;
    Valuta pdImporto; // the amount to share out, without VAT
    Valuta pdIva;
    QString psPagamento;
    QString psGruppo, psMastro, psConto;
    int16_t piNumDec = 2; // decimals of the currency of the amounts
    int16_t piTipoMagg = 0;
    double puPercMagg = 0; // mode 1: percent of each instalment
    std::vector<Valuta> pvMagg; // mode 2: the surcharge of each instalment, element i − 1 for i
    Valuta puPassoMagg; // mode 1: the rounding step of a surcharge
    QString psModoMagg; // mode 1: its rounding letter
    Valuta pdMinMagg, pdMaxMagg; // mode 1: its bounds, each applied when above 0
};

// The error log of one calculation: the true number of errors, and at most 30 lines of text.
struct LogErroriScadenze
{
    int16_t numErr = 0;
    QString testo;
    QString proc = QStringLiteral("Calcolo scadenze");
};

// The instalments of one document, element i − 1 for instalment i. The caller uses them only
// when `log.numErr` is 0; an instalment of amount 0 is skipped by the caller.
struct RisultatoScadenze
{
    std::vector<QDate> dateScad;
    std::vector<Valuta> importi;
    int16_t numRate = 0;
    LogErroriScadenze log;
    QDate dataDecor; // the start date the due dates were counted from
    std::vector<Valuta> maggiorazioni; // the surcharges: given in mode 2, computed in mode 1
};

// The instalments of a document from its payment condition (nullopt: no such condition, which
// gives no instalment and no error) and from the excluded months of its customer or supplier
// (nullopt: no such account, which is an error). No database, no windows, no messages: whatever
// goes wrong is in the log. An unknown `Periodicita` is an error of the calculation, so that no
// instalment is ever written without its amount or its date.
RisultatoScadenze CalcScadenze(const ArgCalcScadenze &arg,
    const std::optional<CondizionePagamento> &condizione, const std::optional<MesiEsclusi> &mesi);

// The payment conditions and accounts' excluded months read by one run that calculates the due
// dates of many documents, each read once. It lives for one call of its owner and no longer: the
// tables may change between calls.
struct LettureScadenze
{
    QHash<QString, std::optional<CondizionePagamento>> condizioni; // by code, in upper case
    QHash<QString, std::optional<MesiEsclusi>> mesi; // by account, in upper case
    std::optional<QString> notaCredInvSegno; // the personal setting, once read
    // The caller's unit of work holds the rows and undoes them with the rest of its entry: the
    // writer opens no savepoint of its own.
    bool nellUnitaDelChiamante = false;
};

// The condition `codice` and the account's excluded months, read once per run when `letture` is
// given. Errors are raised.
std::optional<CondizionePagamento> CondizioneLetta(
    const Contesto &ctx, const QString &codice, LettureScadenze *letture);
std::optional<MesiEsclusi> MesiLetti(const Contesto &ctx, const QString &gruppo, const QString &mastro,
    const QString &conto, LettureScadenze *letture);

// The same for the condition and the account of the company database of the context: a failed
// read is logged as an error of the calculation. With `letture` each is read once per run.
RisultatoScadenze CalcScadenze(const Contesto &ctx, const ArgCalcScadenze &arg);
RisultatoScadenze CalcScadenze(const Contesto &ctx, const ArgCalcScadenze &arg, LettureScadenze *letture);

// The condition `codice` of `Pagamenti` with its first NumScad pairs, nothing when it is not
// there. Errors (a pair the table lacks included) are raised.
std::optional<CondizionePagamento> LeggiCondizionePagamento(const Contesto &ctx, const QString &codice);
// The excluded months of an account of `PianoConti`, nothing when it is not there. Errors are raised.
std::optional<MesiEsclusi> LeggiMesiEsclusi(
    const Contesto &ctx, const QString &gruppo, const QString &mastro, const QString &conto);

// `pdMinimo` when it is above 0 and the value is below it; else `pdMassimo` when it is above 0 and
// the value is above it; else the value. The value is compared at eight decimals.
Valuta LimitaImporto(Valuta pdMinimo, Valuta pdMassimo, Valuta pdValore);

// Appends one error to the log: a line "Errore n°<number> : <text> in <operation>" while fewer
// than 30 were written, then a line of 14 dots, then nothing; the count always goes up.
void AccodaErrScadenze(LogErroriScadenze &log, int32_t plNumErr, const QString &psTesto);

// The date arithmetic of the due dates.
// Months added keep the day, or give the last day of the month when that day does not exist
// (31 January plus one month is the last day of February).
QDate SommaMesi(const QDate &data, int mesi);
// A date from year, month and day, a day beyond the month carrying into the next (day 31 of
// April is 1 May).
QDate DataConRiporto(int anno, int mese, int giorno);

} // namespace pn
