#pragma once

#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace pn {

struct LettureScadenze;

struct Contesto;
class SinkMessaggi;

// The data of one posted entry whose due dates are written, as the posting fills it. Its 49
// arguments map onto the fields in order; the posting's pass-through values (the second copy of
// the document, arguments 19 to 21; the selectors "X" and 0, 33 and 34; the VAT flag 0, 37; the
// calculator's plain-mode options, 39 to 45) change nothing and have no field.
struct ArgScriviScadenze
{
    QString psTabella = QStringLiteral("Scadenze"); // 1
    int16_t piAnno = 0; // 2: numbering year of the new rows
    int16_t piAnnoReg = 0; // 3: registration year
    Valuta pdImporto; // 4: the amount to schedule, VAT included
    Valuta pdImposta; // 5: the VAT contained in it
    Valuta pdImportoFatt; // 6: document total, written into every row
    QString psPagamento; // 7
    QString psPagTipo; // 8: the condition's payment type, for instalments that bring none
    QString pvTipo; // 9: "3" customer, "2" supplier
    QString psGruppoScad, psMastroScad, psContoScad; // 10-12
    QString psBancaCF; // 13
    QString psCCorrente; // 14
    QString psSegno; // 15: "+" the counterpart's total is a debit, "-" a credit
    QString psPreDoc, psNumDoc; // 16, 17
    QDate pvDataDoc; // 18: also the start date of the calculation
    QString psPreProt, psNumProt; // 22, 23
    QDate pvDataProt; // 24: the empty date is stored as Null
    QString psCausale; // 25
    QString psRagRB; // 26
    QString psMoneta; // 27
    int16_t piNumDec = 2; // 28
    QString psOperatore; // 29: "*" or "/"
    QString psCIG, psCUP; // 30, 31
    double pdCambio = 0; // 32
    int16_t piNumErr = 0; // 35: in and out, as the calculation sets it
    QString psErrori; // 36: in and out, the calculation's log
    int32_t plNumReg = 0; // 38: negated for the staging archive; 0 leaves NumReg unwritten
    bool pbInsoluto = false; // 46
    int16_t piAnnoFat = 0; // 47
    int32_t plNumRifFat = 0; // 48
    QString psScadValuta; // 49: "N" takes the invoicing program's schedule in euro
    // The entry's own currency, that of the invoicing program's own amounts; empty: psMoneta.
    QString psMonetaMov;
};

// Instalments handed over as three parallel lists: element i − 1 is instalment i.
struct RateScadenze
{
    std::vector<QDate> date;
    std::vector<Valuta> importi;
    std::vector<QString> pagTipi; // empty text: the condition's payment type
};

// The instalments the writer writes for `arg`: those its payment condition makes of the amount,
// or the invoicing program's own schedule of the invoice when there is one, each amount before
// the sign of the rows is applied (see RegolaSegno). Nothing when the calculation logs errors:
// `piNumErr` and `psErrori` then receive its count and log. Nothing is written or shown.
std::optional<RateScadenze> RateDaScrivere(
    const Contesto &ctx, ArgScriviScadenze &arg, LettureScadenze &letture);

// Writes the due dates of one posted entry: the instalments of its payment condition, or the
// invoicing program's own schedule of the invoice when there is one (in the rows' currency: its
// own amounts when the rows are in the invoice's currency, else its euro ones, converted at the
// fixed rate when the rows are in lire), each instalment whose
// amount is not 0 a row of `Scadenze` numbered within `piAnno` with the duplicate-key retry.
// The rows go in a transaction of its own, nested in the caller's when one is open.
// When the calculation logs errors: `piNumErr` and `psErrori` receive its count and log, the
// message "Errori nel calcolo scadenze: " with the log is shown and nothing is written, even
// when the invoicing program holds a schedule. Any other failure (the invoicing program's
// schedule unreadable, a row refused) is raised with nothing written. The form without context
// works on the program's context and messages.
void ScriviScadenze(const Contesto &ctx, SinkMessaggi &msg, ArgScriviScadenze &arg);
void ScriviScadenze(ArgScriviScadenze &arg);
// The same inside a run that writes the due dates of many entries: the payment conditions,
// accounts and setting it reads are read once for the run (see LettureScadenze).
void ScriviScadenze(const Contesto &ctx, SinkMessaggi &msg, ArgScriviScadenze &arg, LettureScadenze &letture);

// The invoicing program's schedule of invoice (piAnnoFat, plNumRifFat) in order of due date:
// True with `rate` replaced by it, False when it holds none (rate untouched). With "N" in
// psScadValuta the amounts are the euro ones. A failed read is raised with `rate` untouched.
bool LeggiFatScadenze(const Contesto &ctx, int16_t piAnnoFat, int32_t plNumRifFat, RateScadenze &rate,
    const QString &psScadValuta);

// How a row carries the direction of the money, by the personal setting "NotaCredInvSegno":
// "N" keeps the amount and tells the direction by the sign; any other value tells it by the
// counterpart kind and negates a credit note's amount, and "T" also groups into bank receipts.
struct SegnoScadenza
{
    QString ragRB;
    QString entrataUscita; // "E" money in, "U" money out
    bool negato = false;
};
SegnoScadenza RegolaSegno(
    const QString &notaCredInvSegno, const QString &psSegno, const QString &pvTipo, const QString &psRagRB);

} // namespace pn
