#pragma once

#include "platform/util/Valuta.h"
#include "store/ContabMovPn.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pn {

struct Contesto;
class SinkMessaggi;

// The registration whose due dates the schedule edits, and what a due date entered by hand takes
// from its header. Texts are the header's as shown.
struct RegistrazioneScadenze
{
    QString tipoArcPn = QStringLiteral("N"); // "A": the due dates carry the number negated
    int16_t annoReg = 0;
    int32_t numReg = 0; // unsigned
    QString tipoConto; // "3" customer, "2" supplier
    QString clieForn; // group, master and account joined by "-"
    QString pagamento, banca, cCorrente, ragRB;
    QString preProt, numProt;
    QDate dataProt; // null or DataVuota: none
    QString preDoc, numDoc;
    QDate dataDoc; // null or DataVuota: none
    QString causale;
    QString segnoPrinc; // "A": the money goes out
    QString moneta, monOper, cambio;
    QString importo; // the document total as the header shows it
    QString cup, cig;

    // NumReg as the due-date table holds it.
    int32_t NumRegScadenze() const;
    // The numbering year of a due date entered by hand: the document's, or the registration's
    // when the entry has no document date.
    int16_t AnnoNuoveScadenze() const;
};

// One due date as the operator edits it; `numProg` 0 is a row not yet stored.
struct RigaScadenza
{
    int16_t anno = 0;
    int32_t numProg = 0;
    QString pagTipo;
    QDate dataScad;
    Valuta importo;
    int16_t rata = 0;
};

enum class EsitoRigaScadenza {
    Scritta,
    InUso, // paid, in a remittance list or held by a user: not changed
    TipoMancante,
    DataMancante,
    TipoNonValido, // not a payment kind of `PagTipi`
};

// The next `NumProg` of the row's year (`riga.anno`) over the whole due-date table, 1 for a year
// without due dates, for a row that has none yet; with `pbRigaSuGrid` the row takes it. 0, and
// nothing changes, for a row that has one. Read without a lock: the row's insert retries a number
// another user took meanwhile. Errors are raised.
int32_t MettiRiga(const Contesto &ctx, SinkMessaggi &msg, RigaScadenza &riga, bool pbRigaSuGrid);

// The operator's message of a refused row.
QString TestoEsitoRiga(EsitoRigaScadenza esito);

// The description of a payment kind of `PagTipi` (empty when it has none); nothing when the kind
// does not exist.
std::optional<QString> DescrizioneTipoPagamento(const Contesto &ctx, const QString &pagTipo);

// The in-use rule as an SQL condition on a row of `Scadenze`.
QString CondizioneScadenzaInUso();

// How many due dates of the registration are in use, as the database holds them now.
int32_t ScadenzeInUso(const Contesto &ctx, const RegistrazioneScadenze &reg);

// How many due dates of the registration were entered by hand (`Manuale` "S").
int32_t ScadenzeManuali(const Contesto &ctx, const RegistrazioneScadenze &reg);

// Stores one due date in a unit of work nested in the caller's: a changed row only while it is
// still free in the database; a new row with every column the registration gives it, numbered
// within its year with the duplicate-key retry (`riga` receives its key). The lira and euro
// equivalents of the amount are written with it. A refused row writes nothing.
EsitoRigaScadenza ScriviRigaScadenza(
    const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneScadenze &reg, RigaScadenza &riga);

// Deletes the due dates of the keys (year, progressive) all together, or none when any of them is
// in use in the database: False then.
bool CancellaRigheScadenze(const Contesto &ctx, const std::vector<std::pair<int16_t, int32_t>> &chiavi);

// Deletes every due date of the registration, hand-entered ones included, unless one is in use:
// False then, and nothing deleted.
bool AzzeraScadenze(const Contesto &ctx, const RegistrazioneScadenze &reg);

// Where the regeneration reads the entry.
struct ArgRigeneraScadenze
{
    QString fileTest = QStringLiteral("MovPnTes");
    QString fileDett = QStringLiteral("MovPnDett");
};

struct EsitoRigenera
{
    bool inUso = false; // nothing done: a due date is in use
    int16_t numErr = 0; // the posting's errors; the old due dates are back
    QString errori;
    bool fatto() const { return !inUso && numErr == 0; }
};

// Deletes the due dates of the registration and has the posting write them again from its payment
// condition (due-dates-only mode, bank and bank-receipt grouping of the registration), all in one
// unit of work: a failed posting puts the old due dates back.
EsitoRigenera RigeneraScadenze(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneScadenze &reg,
    const ArgRigeneraScadenze &arg, const ScrittoreScadenze &scrittore = {});

// What the due dates of the registration add up to once generated again from its lines as they
// are stored now: the sum of the instalments the regeneration writes, each without the sign of
// its row, net of the advances and the withholding as the posting takes them off. Nothing when
// the posting makes no due dates for the registration. Nothing is written; a failing read, an
// unknown payment condition or a calculation that logs errors is raised.
std::optional<Valuta> TotaleScadenzeRigenerate(
    const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneScadenze &reg, const ArgRigeneraScadenze &arg);

} // namespace pn
