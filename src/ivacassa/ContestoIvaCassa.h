#pragma once

#include "ivacassa/RipartizioneIva.h"
#include "platform/util/Utilita.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace pn {

struct Contesto;
class GestRecDat;
class SinkMessaggi;
struct ContestoIvaCassa;

// The six values that identify a document of the cash-basis ledger: the document's prefix, number
// and date and the customer's or supplier's account.
struct ChiaveDocCassa
{
    QString preDoc, numDoc;
    QDate dataDoc;
    QString gruppo, mastro, conto;
};

// Re-settlement of a document after its credit notes or collections changed: the residual, the
// "Saldato" flag and, once the deadline has passed, the VAT of the remainder. The document row is
// the one on which `psRecDat` of `pgRecDat` stands. True when done; false after appending its own
// line to `psMsgErr`. It traps no errors.
class SaldoDocCassa
{
public:
    virtual ~SaldoDocCassa() = default;
    virtual bool AggSaldoDocCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat,
        const QString &psRecDat, const QDate &ptProcConcDa, const QDate &ptProcConcA,
        const QString &psTipoReg)
        = 0;
};

// The copy on demand of a simulated run: a document found only in the real ledger is copied into
// the simulation tables and looked up there. Answers like CercaDocCassa.
class CopiaDocCassa
{
public:
    virtual ~CopiaDocCassa() = default;
    virtual int32_t CopiaDocCassaApp(ContestoIvaCassa &run, GestRecDat &pgRecDat, QString &psRecDat,
        const ChiaveDocCassa &doc, int16_t &piNotaVar)
        = 0;
};

// The context of one cash-basis VAT run: set by AggIvaCassa before the first pass and handed to
// every pass and every routine below them, the apportioning and the transfer registrations as the
// part they share. The company context, the message interface and the two seams are the caller's.
struct ContestoIvaCassa : ContestoRipartIva
{
    ContestoIvaCassa(const Contesto &contesto, SinkMessaggi &messaggi);

    const Contesto &ctx;
    SinkMessaggi &msg;

    // The run date against which deadlines are judged.
    QDate mtDataElab = DataVuota;
    // A recompute: the order checks do not block.
    bool mbRicalcolo = false;
    // "+" brings in, anything else takes out.
    QString msSegno = QStringLiteral("+");
    // Decimals of the management currency, taken when the run starts (the euro's with them).
    int16_t giNumDecMonDitta = 2;
    // The rows a pass holds at a time as it reads its period page by page.
    int32_t righePerPagina = 1000;
    // The registrations (documents in the expiry pass) the passes of the run have taken up.
    int32_t registrazioniElaborate = 0;
    // The units of work of the passes rolled back.
    int32_t unitaAnnullate = 0;
    // The notices of the committed units of work: no failure, told apart from the errors.
    QString msAvvisi;
    // The activities of the documents the committed units of work went through, by upper-case code.
    std::map<QString, QString> attivitaElaborate;
    // The co-holder group of each customer's or supplier's account read by the run.
    std::map<QString, QString> cointestati;
    // The registrations (year, number) of the documents found in the company's currency: their
    // first line is not read again for the next collection of the same run.
    std::set<std::pair<int16_t, int32_t>> documentiInMonetaDitta;
    // The document the unit of work in hand has written (added, or changed by its credit note):
    // it is there until the unit ends, so the unit need not look for it again; -1 for none.
    int32_t docScrittoNellaUnita = -1;

    // Where the document's settlement and the simulation copies are done; a run without them
    // raises an error at the first document that needs them.
    SaldoDocCassa *saldo = nullptr;
    CopiaDocCassa *copia = nullptr;

    bool Aggiornamento() const { return msSegno == QLatin1String("+"); }

    // A notice of the unit of work in hand.
    void Avviso(const QString &testo) { avvisi += testo; }
    // The activity of a document the unit of work in hand goes through.
    void NotaAttivita(const QString &attivita) { attivitaInCorso_.push_back(attivita); }
    // The unit of work in hand committed: its notices and activities count for the run.
    void ConfermaUnita();
    // It rolled back: they go with it.
    void AnnullaUnita();

    bool AggSaldoDocCassa(QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
        const QDate &ptProcConcDa, const QDate &ptProcConcA, const QString &psTipoReg);
    int32_t CopiaDocCassaApp(
        GestRecDat &pgRecDat, QString &psRecDat, const ChiaveDocCassa &doc, int16_t &piNotaVar);

private:
    std::vector<QString> attivitaInCorso_;
};

// A one-letter flag of a column (register type, side, settled) as every routine of the run
// compares it: without regard to case or surrounding blanks, as the program compares text.
inline QString LetteraSql(const QString &colonna)
{
    return QStringLiteral("UPPER(TRIM(%1))").arg(colonna);
}

// A line break of the run's error text.
inline const QString ACapo = QStringLiteral("\r\n");

// "dd/mm/yyyy", the form of the dates in the run's texts.
QString DataTesto(const QDate &data);

} // namespace pn
