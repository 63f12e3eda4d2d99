// The write path against its floor, on each engine of the run:
//   Righe/scrittura     10,000 journal lines through an append-only recordset, against one
//                       prepared INSERT with bound values, each in one transaction;
//   Righe/savepoint     on the server, the same recordset writes with a savepoint around every
//                       one (as every write had before only the retried ones got it), against the
//                       same floor: what the statement savepoints cost;
//   Righe/lettura       the same lines read through a snapshot recordset, against a forward-only
//                       query reading every column;
//   Registrazioni       1,000 entries of a header, five lines and two VAT rows, each entry in a
//                       transaction of its own, through recordsets against bare inserts: the
//                       shape of the posting, whose benchmark takes the program's side over;
//   CicloBlocco         next number, lock and release of an entry, against the bare statements
//                       the cycle needs;
//   NumeroAnni          the next number across years against a bare prepared MAX of the number
//                       over the same years, on 5 years of 2,000 and of 20,000 headers and on
//                       50 years of 2,000, and across years on the larger against the smaller
//                       (flat: near 1).

#include "Banco.h"
#include "DatiBanco.h"

#include "contesto/Messaggi.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "store/ComLock.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <chrono>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

using Orologio = std::chrono::steady_clock;

constexpr int Righe = 10000;
constexpr int Registrazioni = 1000;
constexpr int Cicli = 200;
// Calls per measure of the next number. 1000.0 / Chiamate is 2, which turns the seconds of 500
// calls into milliseconds per call: 0.05 s become 0.1 ms.
constexpr int Chiamate = 500;

// Empties the tables in the order given. The measures call it before starting their clock, so the
// deletes are not counted.
void svuota(Azienda &a, const QStringList &tabelle)
{
    for (const QString &t : tabelle)
        Esegui(a, QStringLiteral("DELETE FROM %1").arg(t));
}

// --- lines ----------------------------------------------------------------------------------------

void BM_RigheScrittura(benchmark::State &state, const MotoreBanco &motore)
{
    // Three benchmarks ask for the data set "righe", so none of them relies on what it finds in
    // MovPnDett: each empties the table first.
    Azienda &a = AziendaDi(motore, "righe");
    // Built once and outside the clock; both sides write these same rows.
    const std::vector<RigaBanco> dati = RigheBanco(Righe);
    const Misura programma = [&] {
        svuota(a, { QStringLiteral("MovPnDett") });
        const auto inizio = Orologio::now();
        ScriviRigheConRecordset(a.conn, a.chiave, dati);
        return SecondiDa(inizio);
    };
    const Misura pavimento = [&] {
        svuota(a, { QStringLiteral("MovPnDett") });
        const auto inizio = Orologio::now();
        ScriviRigheGrezze(a.conn.database(a.chiave), dati);
        return SecondiDa(inizio);
    };
    for (auto _ : state) {
        const Esito e = Confronta(programma, pavimento);
        // The benchmark's own time is the program's side alone; the floor appears through Riporta.
        state.SetIterationTime(e.programma);
        Riporta(state, e);
    }
    state.counters["righe"] = Righe;
}

void BM_RigheSavepoint(benchmark::State &state, const MotoreBanco &motore)
{
    // Skipped rather than measured on the file, where the figure would only repeat
    // Righe/scrittura.
    if (!motore.server) {
        state.SkipWithError("sul file nessuna scrittura ha un savepoint suo");
        return;
    }
    Azienda &a = AziendaDi(motore, "righe");
    const std::vector<RigaBanco> dati = RigheBanco(Righe);
    const Misura programma = [&] {
        svuota(a, { QStringLiteral("MovPnDett") });
        // Switched on for this measure only. It must be off again before the floor or another
        // benchmark uses the same connection, or their writes would carry the savepoints too; the
        // time is taken before switching it back.
        a.conn.ImpostaSavepointSempre(true);
        const auto inizio = Orologio::now();
        ScriviRigheConRecordset(a.conn, a.chiave, dati);
        const double t = SecondiDa(inizio);
        a.conn.ImpostaSavepointSempre(false);
        return t;
    };
    // The same floor as in BM_RigheScrittura, so the two ratios can be compared and their
    // difference is the cost of the savepoints.
    const Misura pavimento = [&] {
        svuota(a, { QStringLiteral("MovPnDett") });
        const auto inizio = Orologio::now();
        ScriviRigheGrezze(a.conn.database(a.chiave), dati);
        return SecondiDa(inizio);
    };
    for (auto _ : state) {
        const Esito e = Confronta(programma, pavimento);
        state.SetIterationTime(e.programma);
        Riporta(state, e);
    }
    state.counters["righe"] = Righe;
}

void BM_RigheLettura(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "righe");
    // Lines left by another benchmark would be read as well and make the counts below fail. The
    // table is filled once, since both measures only read.
    svuota(a, { QStringLiteral("MovPnDett") });
    ScriviRigheGrezze(a.conn.database(a.chiave), RigheBanco(Righe));
    const QString sql = QStringLiteral("SELECT * FROM MovPnDett WHERE Anno = 2026 AND NumReg = 1");
    const Misura programma = [&] {
        // The clock covers opening the recordset as well as walking it, as the floor's covers
        // running the query.
        const auto inizio = Orologio::now();
        GestRecDat rs;
        const QString k = rs.ApriRecDat(a.conn, a.chiave, {}, sql, false, tiporecdat::Snapshot);
        Valuta totale;
        int lette = 0;
        for (; !rs.FineRecDat(k); rs.ProssimoRec(k)) {
            totale += rs.LeggiCampo(k, QStringLiteral("Importo")).value<Valuta>();
            // The description is read but not needed; DoNotOptimize keeps the compiler from
            // dropping the value, so the cost of a text column stays in the measure.
            benchmark::DoNotOptimize(rs.LeggiCampo(k, QStringLiteral("DescrAgg")));
            ++lette;
        }
        benchmark::DoNotOptimize(totale);
        // A read that stopped early would look fast, so the number of lines must match before the
        // time is returned.
        if (lette != Righe)
            throw std::runtime_error("righe lette col recordset: " + std::to_string(lette));
        return SecondiDa(inizio);
    };
    const Misura pavimento = [&] {
        const auto inizio = Orologio::now();
        QSqlQuery q(a.conn.database(a.chiave));
        // Has to be set before the query runs. It lets the driver hand over rows without keeping
        // those already passed, the cheapest way to read them once.
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw std::runtime_error("lettura grezza non riuscita");
        // Column count and position of the amount are looked up once, so the loop does no search
        // by name.
        const int colonne = q.record().count();
        const int importo = q.record().indexOf(QStringLiteral("Importo"));
        double totale = 0;
        int lette = 0;
        // One buffer for all rows: each row overwrites the last, with no allocation of the vector
        // per row.
        std::vector<QVariant> riga(static_cast<size_t>(colonne));
        while (q.next()) {
            // Each column is fetched although only the amount is summed, so the floor pays for the
            // complete row.
            for (int i = 0; i < colonne; ++i)
                riga[static_cast<size_t>(i)] = q.value(i);
            totale += riga[static_cast<size_t>(importo)].toDouble();
            ++lette;
        }
        benchmark::DoNotOptimize(totale);
        if (lette != Righe)
            throw std::runtime_error("righe lette grezze: " + std::to_string(lette));
        return SecondiDa(inizio);
    };
    for (auto _ : state) {
        const Esito e = Confronta(programma, pavimento);
        state.SetIterationTime(e.programma);
        Riporta(state, e);
    }
    state.counters["righe"] = Righe;
}

// --- entries -------------------------------------------------------------------------------------

void BM_Registrazioni(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "registrazioni");
    const std::vector<RegistrazioneBanco> dati = RegistrazioniBanco(Registrazioni);
    // The three tables an entry is spread over. Both measures empty all of them, or the second run
    // would write the same entries on top of the first.
    const QStringList tabelle
        = { QStringLiteral("MovPnTes"), QStringLiteral("MovPnDett"), QStringLiteral("MovPnIva") };
    const Misura programma = [&] {
        svuota(a, tabelle);
        const auto inizio = Orologio::now();
        ScriviRegistrazioniConRecordset(a.conn, a.chiave, dati);
        return SecondiDa(inizio);
    };
    const Misura pavimento = [&] {
        svuota(a, tabelle);
        const auto inizio = Orologio::now();
        ScriviRegistrazioniGrezze(a.conn.database(a.chiave), dati);
        return SecondiDa(inizio);
    };
    for (auto _ : state) {
        const Esito e = Confronta(programma, pavimento);
        state.SetIterationTime(e.programma);
        Riporta(state, e);
    }
    state.counters["registrazioni"] = Registrazioni;
}

// --- the lock cycle --------------------------------------------------------------------------------

void BM_CicloBlocco(benchmark::State &state, const MotoreBanco &motore)
{
    // A single header with number 41 gives both sides a known highest number. No header is added
    // later, so it stays 41 through all the cycles.
    Azienda &a = AziendaDi(motore, "blocchi", [](Azienda &az) {
        Esegui(az, QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg) VALUES (2026, 41)"));
    });
    SinkMessaggi &messaggi = MessaggiProgramma();
    // Created once outside the clock, so the cycles measure its calls and not its construction.
    ComLock modulo(a.ctx, messaggi);
    QSqlDatabase db = a.conn.database(a.chiave);
    const Misura programma = [&] {
        const auto inizio = Orologio::now();
        for (int i = 0; i < Cicli; ++i) {
            const int32_t numero
                = modulo.UltimoNumero(2026, QStringLiteral("MovPnTes"), QStringLiteral("NumReg"), false);
            // Declared inside the loop so that each cycle starts from fresh values; handle comes
            // back from BloccaRecord and is what SbloccaRecord needs to release that lock.
            QString handle, utente, gestione = QStringLiteral("C"), varie, statoLetto;
            bool nuovo = true;
            const int16_t esito = modulo.BloccaRecord(QStringLiteral("0"), QStringLiteral("C"), 2026,
                numero + i, nuovo, false, handle, QStringLiteral("la Registrazione"), utente, gestione, varie,
                false, QString(), 0, 0, 0, statoLetto);
            // A lock refused would leave the cycle with less to do, so any result but Fatto ends
            // the run.
            if (esito != esitoblocco::Fatto)
                throw std::runtime_error("blocco non riuscito: " + std::to_string(esito));
            modulo.SbloccaRecord(handle, true);
        }
        return SecondiDa(inizio);
    };
    // The floor: the same statements by hand, each prepared once.
    QSqlQuery massimo(db), leggi(db), inserisci(db), cancella(db);
    massimo.setForwardOnly(true);
    leggi.setForwardOnly(true);
    massimo.prepare(QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno = ?"));
    leggi.prepare(QStringLiteral(
        "SELECT Utente, Varie, Stato, Gestione FROM LockGest WHERE Tipo = ? AND Anno = ? AND NumReg = ?"));
    // Eleven values, with the time in sixth place. It is bound as text: the server needs the cast
    // to store it as a timestamp, while SQLite takes the text as it is.
    inserisci.prepare(
        QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, "
                       "Varie, PadreTipo, PadreAnno, PadreNumReg) VALUES (?, ?, ?, ?, ?, %1, ?, "
                       "?, ?, ?, ?)")
            .arg(a.server ? QStringLiteral("CAST(? AS TIMESTAMP)") : QStringLiteral("?")));
    cancella.prepare(QStringLiteral("DELETE FROM LockGest WHERE Tipo = ? AND Anno = ? AND NumReg = ?"));
    // Binds the values by position and throws on failure; the list must follow the order of the
    // markers in the statement.
    const auto esegui = [](QSqlQuery &q, const QVariantList &valori) {
        for (qsizetype i = 0; i < valori.size(); ++i)
            q.bindValue(static_cast<int>(i), valori[i]);
        if (!q.exec())
            throw std::runtime_error("istruzione grezza non riuscita: " + q.lastError().text().toStdString());
    };
    const Misura pavimento = [&] {
        const auto inizio = Orologio::now();
        for (int i = 0; i < Cicli; ++i) {
            esegui(massimo, { 2026 });
            massimo.next();
            // The highest number is 41, so the first cycle takes 42 and the last, with i at 199,
            // takes 241. Adding i gives each cycle a key of its own, as on the program's side.
            const int numero = massimo.value(0).toInt() + 1 + i;
            // Closes the result before the transactions below, so no read is still open on the
            // connection when they begin and commit.
            massimo.finish();
            esegui(leggi, { QStringLiteral("C"), 2026, numero });
            // The key must be free. A row here means an earlier cycle did not release its lock,
            // and the insert would no longer measure the normal case.
            if (leggi.next())
                throw std::runtime_error("blocco già presente");
            leggi.finish();
            // Insert and delete are committed separately, because a lock is of use only if other
            // connections can see it before it is released. That makes two commits per cycle, 400
            // per measure.
            db.transaction();
            esegui(inserisci,
                { QStringLiteral("C"), 2026, numero, QStringLiteral("banco"), QStringLiteral("0"),
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                    QStringLiteral("C"), QVariant(), QVariant(), 0, 0 });
            db.commit();
            db.transaction();
            esegui(cancella, { QStringLiteral("C"), 2026, numero });
            db.commit();
        }
        return SecondiDa(inizio);
    };
    for (auto _ : state) {
        const Esito e = Confronta(programma, pavimento);
        state.SetIterationTime(e.programma);
        Riporta(state, e);
    }
    state.counters["cicli"] = Cicli;
}

// --- next number across years ---------------------------------------------------------------------

// `anni` years up to 2026 of `perAnno` headers each, numbered on from one year to the next.
Riempimento testate(int perAnno, int anni = 5)
{
    // The sizes are captured by value because the function returned runs after testate has ended.
    return [perAnno, anni](Azienda &a) {
        // Counts the last year in: 5 years up to 2026 start from 2022.
        const int primo = 2026 - anni + 1;
        for (int anno = primo; anno <= 2026; ++anno)
            Esegui(a,
                QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg) WITH RECURSIVE n(i) AS (SELECT 1 "
                               "UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT %2, i + %3 FROM n")
                    .arg(perAnno)
                    .arg(anno)
                    .arg((anno - primo) * perAnno));
        // The same first year that numeroNudo uses as its lower bound.
        a.host->ScriviParMenu(QStringLiteral("Coge.AnnoAzzera"), QString(), QString::number(primo));
        Manutenzione(a, QStringLiteral("MovPnTes"));
    };
}

// Returns a measure of 500 calls to UltimoNumero, with anni passed as its last argument. The
// shared pointer keeps the module alive inside the returned function, also when that is copied,
// and its construction stays outside the clock.
Misura numeri(Azienda &a, bool anni)
{
    auto modulo = std::make_shared<ComLock>(a.ctx, MessaggiProgramma());
    return [modulo, anni] {
        const auto inizio = Orologio::now();
        int64_t somma = 0;
        for (int i = 0; i < Chiamate; ++i)
            somma += modulo->UltimoNumero(2026, QStringLiteral("MovPnTes"), QStringLiteral("NumReg"), anni);
        // Using the sum keeps the calls from being optimized away as results nobody reads.
        benchmark::DoNotOptimize(somma);
        return SecondiDa(inizio);
    };
}

// The floor: the highest number of the years from the first one on, by one prepared MAX.
Misura numeroNudo(Azienda &a, int anni)
{
    // Prepared once and shared by the copies of the measure, so only binding, running and reading
    // are timed.
    auto q = std::make_shared<QSqlQuery>(
        Prepara(a, QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno >= ?")));
    const int primo = 2026 - anni + 1;
    return [q, primo] {
        const auto inizio = Orologio::now();
        int64_t somma = 0;
        for (int i = 0; i < Chiamate; ++i) {
            EseguiPreparata(*q, { primo });
            // MAX returns a row even when no header matches, so a missing row means the read
            // failed.
            if (!q->next())
                throw std::runtime_error("massimo grezzo non letto");
            // The 1 is added to arrive at the next number, the value the program's side returns.
            somma += q->value(0).toLongLong() + 1;
            // Frees the result before the same statement is run again with the next call.
            q->finish();
        }
        benchmark::DoNotOptimize(somma);
        return SecondiDa(inizio);
    };
}

void BM_NumeroAnni(benchmark::State &state, const MotoreBanco &motore, int perAnno, int anni)
{
    // The name identifies the data set, so different sizes need different names: 5 years give
    // "testate2000" or "testate20000", 50 years give "testate50anni". The last does not contain
    // perAnno, so a second size over 50 years would need a name of its own.
    Azienda &a = AziendaDi(motore,
        anni == 5 ? "testate" + std::to_string(perAnno) : "testate" + std::to_string(anni) + "anni",
        testate(perAnno, anni));
    for (auto _ : state) {
        const Esito e = Confronta(numeri(a, true), numeroNudo(a, anni));
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1000.0 / Chiamate);
    }
    // 5 years of 20,000 and 50 years of 2,000 both make 100,000 headers, so those two runs differ
    // only in how many years the headers are spread over.
    state.counters["testate"] = anni * perAnno;
}

void BM_NumeroAnniCrescita(benchmark::State &state, const MotoreBanco &motore)
{
    // Names and sizes are the ones BM_NumeroAnni uses for 5 years; they must stay in step, as the
    // same name has to mean the same data.
    Azienda &piccola = AziendaDi(motore, "testate2000", testate(2000));
    Azienda &grande = AziendaDi(motore, "testate20000", testate(20000));
    for (auto _ : state) {
        // The place of the floor is taken by the same program code on the smaller data, so the
        // ratio shows growth and not overhead.
        const Esito e = Confronta(numeri(grande, true), numeri(piccola, true));
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1000.0 / Chiamate);
    }
}

// Initializing this constant runs the registrations before main starts; the value itself carries
// no information. The small lambdas fix the sizes, and the number in the name is the total of
// headers: 2,000 by 5 is 10,000.
const bool registrati = [] {
    Registra("Righe/scrittura", BM_RigheScrittura);
    Registra("Righe/savepoint", BM_RigheSavepoint);
    Registra("Righe/lettura", BM_RigheLettura);
    Registra("Registrazioni", BM_Registrazioni);
    Registra("CicloBlocco", BM_CicloBlocco);
    Registra(
        "NumeroAnni/10000", [](benchmark::State &s, const MotoreBanco &m) { BM_NumeroAnni(s, m, 2000, 5); });
    Registra("NumeroAnni/100000",
        [](benchmark::State &s, const MotoreBanco &m) { BM_NumeroAnni(s, m, 20000, 5); });
    Registra("NumeroAnni/crescita", BM_NumeroAnniCrescita);
    Registra("NumeroAnni/50anni",
        [](benchmark::State &s, const MotoreBanco &m) { BM_NumeroAnni(s, m, 2000, 50); });
    return true;
}();

} // namespace
