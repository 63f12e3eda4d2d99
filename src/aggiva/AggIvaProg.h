#pragma once

#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace pn {

struct Contesto;
class Dialetto;

// Progress and hourglass of a run, without windows: the program hands in its progress window,
// tests and batch callers the silent default.
class AvanzamentoElab
{
public:
    virtual ~AvanzamentoElab() = default;
    virtual void Clessidra(bool /*attiva*/) { }
    virtual void Prepara() { }
    virtual void Avvia(int32_t /*totale*/, const QString & /*descrizione*/) { }
    virtual void Avanza(int32_t /*riga*/) { }
    virtual void Chiudi() { }
};

// One VAT row of the selection, with its header, causal and VAT-code columns. Texts read
// without a value are empty; amounts without a value are 0.
struct RigaAggIva
{
    QString statoIva;
    int16_t annoDataReg = 0, periodoDataReg = 0, annoDataDoc = 0, periodoDataDoc = 0;
    QString preProt;
    int16_t anno = 0;
    QString rifAnniPrec;
    QString iva;
    Valuta imponibile, imposta;
    QString tipoPartita, gruppoPartita, mastroPartita, contoPartita;
    Valuta imponibileND, impostaND, impVentilazione;
    QString tipoReg, fattDett, trasportatori, intraCee, revChargeCausale, tipoCausale, importNoCee,
        importAutRsm, splitPay;
    QString aggPlafond, codVentSpec, tipoIva, revChargeIva, allegCF, impIvaNonEsp, fornImpSenzaSepDic;
    QDate dataReg;
    int32_t numReg = 0;
};

// What the run has worked out for one VAT row, for the steps that follow it.
struct StatoRigaIva
{
    QString attivita; // activity of the row's VAT book
    QString tipoLiq; // "M" monthly, anything else quarterly
    QString plafond; // "S": the activity has a plafond
    int16_t annoIva = 0; // VAT year
    int16_t periodoReg = 0; // registration period (month or quarter)
    int16_t periodoDoc = 0; // document period (month or quarter)
    Valuta imponibileDetr; // deductible taxable of the row itself
    Valuta impostaDetr; // deductible tax of the row itself
    bool classeSpeciale = false;
};

// The steps of other subjects that the run calls: the customer and supplier totals of a row,
// the entry's hand-over once it is finished, the later moves of a row (ventilated receipts,
// plafond). They run inside the run's transaction; an error they raise ends the run.
class PassiAggIva
{
public:
    virtual ~PassiAggIva() = default;
    // Before the row's progressive columns move.
    virtual void PrimaDellaRiga(const RigaAggIva & /*riga*/) { }
    // After the row's progressive columns moved.
    virtual void DopoLaRiga(const RigaAggIva & /*riga*/, const StatoRigaIva & /*stato*/) { }
    // The entry whose first row is given is finished (never in a simulation).
    virtual void FineMovimento(const RigaAggIva & /*primaRiga*/) { }
};

struct ParametriAggIva
{
    QDate dataDa, dataA;
    bool simulazione = false;
    QString descrizione;
    QDate dataUltAgg; // last update known to the caller; invalid or the empty date = none
    QString numRegDa, numRegA; // "" = no bound
    // Registration year of a run bounded by number; 0 takes the year of dataDa.
    int16_t annoReg = 0;
    QString segno = QStringLiteral("+");
    bool tuttiStati = false;
};

// The run's SELECT of the VAT rows (exposed for the tests and the benchmark).
QString SelezioneAggIva(const Contesto &ctx, const ParametriAggIva &par);
// The same with `condizione` (when not empty) joined to each WHERE, ordered by `ordine` (when not
// empty).
QString SelezioneAggIva(
    const Contesto &ctx, const ParametriAggIva &par, const QString &condizione, const QString &ordine);

// The VAT rows of a period as two selections joined, each served by an index of the headers: those
// registered between the dates, then those registered outside them that the VAT year and months
// of the dates claim (`AnnoIva`, `PeriodoIva` of the first date's year, its month to the last
// date's), so that no header comes twice. `selectFrom` is the select list with its FROM, `filtri`
// the further conditions (each " AND …"), `ordine` the ORDER BY items by the aliases that the select
// list gives them (SQLite orders a compound selection by aliases only).
QString SelezionePeriodoIva(const QString &selectFrom, const QDate &dataDa, const QDate &dataA,
    const QString &filtri, const QString &ordine);

// The VAT rows the run holds at a time on the engine of `d`: a longer period is read page by page.
int RighePerPaginaAggIva(const Dialetto &d);

// The rows of a selection, counted by the database (its ORDER BY left out): what a run that reads
// its period a page at a time shows its progress against. Errors are raised.
int32_t ContaRigheSelezione(const Contesto &ctx, const QString &selezione);

// Brings the selected VAT rows into the progressives ("+"), takes them out (any other sign) or, in
// a simulation, writes the same amounts into the twin tables. Returns "" when done, else the error
// text; an error leaves nothing of the current transaction written.
QString AggIvaProg(const Contesto &ctx, const ParametriAggIva &par, AvanzamentoElab *avanzamento = nullptr,
    PassiAggIva *passi = nullptr);

// The run with the callers' text arguments, on the program's context, with every step of the run
// (PassiAggIvaProg) and the operator's "PlafPeriodoDa" of section "PN". A number range is bounded
// by `psAnno` as well (the year of `psDataDa` when empty). The progress goes to `avanzamento`
// when one is given.
void AggIvaProg(const QString &psDataDa, const QString &psDataA, int16_t pbSimulaz, const QString &psDescr,
    QString &psMsgErr, const QString &psDataUltAgg, const QString &psNumRegDa, const QString &psNumRegA,
    const QString &psSegno, int16_t pbTuttiStati, const QString &psAnno = {},
    AvanzamentoElab *avanzamento = nullptr);

// The activity of the VAT book (year, register type, prefix), found in the year or in one of the
// two after it; empty when none has it. Errors are raised.
QString LeggiAttivLibroIva(
    const Contesto &ctx, int16_t piAnno, const QString &psTipoReg, const QString &psPref);

// The settlement period of a month: the month itself under monthly settlement ("M", any case),
// else its quarter 1 to 4.
int16_t PeriodoLiquidazione(const QString &tipoLiq, int16_t mese);

// The VAT state of an entry's header ("A" updated, "T" updated by a simulation): an empty state
// leaves none (Null). One of two texts, kept prepared for the next entry.
void ScriviStatoIva(const Contesto &ctx, int16_t anno, int32_t numReg, const QString &stato);

// One pair of progressive columns and the amount each takes.
struct MovimentoColonna
{
    const char *colonna;
    Valuta importo;
};

// Where a row outside every special class goes: always the plain taxable and tax, or, under VAT
// on a cash basis, the cash-basis pair while its deductible tax is not zero.
enum class ColonneOrdinarie { Semplici, IvaCassa };

// The progressive columns a VAT row moves, by its causal and VAT-code flags, with the row's
// deductible amounts; the non-deductible pair first. Raises `classeSpeciale` when a special class
// applies. Empty for a row that has no progressive row of its own code.
std::vector<MovimentoColonna> ColonneRigaIva(
    const RigaAggIva &riga, StatoRigaIva &stato, ColonneOrdinarie ordinarie = ColonneOrdinarie::Semplici);

// Adds (`somma`) or takes out the amounts from the row's progressive row of `tabella` (year, code,
// register, prefix, `periodo`), adding the row when missing; each column rounded to the decimals
// of the management currency. Errors are raised.
void MuoviProgressivo(const Contesto &ctx, const QString &tabella, const RigaAggIva &riga, int16_t periodo,
    const std::vector<MovimentoColonna> &movimenti, bool somma);

} // namespace pn
