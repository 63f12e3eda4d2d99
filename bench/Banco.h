#pragma once

// What every benchmark of the program shares: each figure is a ratio of the program's way against
// a floor (the least a hand-written QtSql program would do for the same rows), both measured in
// the same run, warmed up first, then alternated pair after pair so that a busy machine weighs on
// both alike, and reported as medians. The company databases live for the whole run, one set per
// engine: SQLite always, PostgreSQL when PN_TEST_ODBC names a server.

#include "contesto/Contesto.h"
#include "contesto/SinkMessaggi.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "platform/db/DbConn.h"
#include "platform/host/MenuClient.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pn::banco {

// One measure of one side: the seconds (or whatever unit both sides share) of its timed stretch.
// Work outside that stretch, such as emptying a table, is the function's own business.
using Misura = std::function<double()>;

struct Esito
{
    double programma = 0; // median of the program's measures
    double pavimento = 0; // median of the floor's measures
    double rapporto = 0; // median of the ratios of each pair
    int coppie = 0;
};

// One warm-up measure of each side, then `coppie` pairs, the order turned at every pair.
Esito Confronta(const Misura &programma, const Misura &pavimento, int coppie = 7);
// The same against several floors at once: each round measures the program and every floor, the
// program first or last in turn, and each floor's figures are set against that round's program.
std::vector<Esito> Confronta(const Misura &programma, const std::vector<Misura> &pavimenti, int coppie = 7);

// The figures of a comparison as the benchmark's counters, and the program's median as its time.
// `scala` turns the medians into the unit of the counters' names (1000: ms from seconds).
void Riporta(benchmark::State &state, const Esito &esito, double scala = 1000.0);

// A second floor of the same comparison, as the counters "pavimento<nome>" and "rapporto<nome>"
// beside the first's.
void RiportaPavimento(
    benchmark::State &state, const Esito &esito, const std::string &nome, double scala = 1000.0);

// The machine's load over the last minute, reported beside every figure.
double Carico();

double SecondiDa(std::chrono::steady_clock::time_point inizio);

// The messages of an engine under measure: a question or a message means the run went astray and
// stops it; a system notice is taken as read.
class SinkBanco : public SinkMessaggi
{
public:
    int16_t Mostra(const RichiestaMessaggio &r) override;
    int16_t MostraAvvisoSistema(const QString &, const QString &, StileAvviso) override { return 1; }
};

// The engines of this run.
struct MotoreBanco
{
    std::string nome; // "sqlite", "sqlite-shm" or "postgres"
    bool server = false;
    // The company file on a memory file system (/dev/shm): waiting for each commit to reach the
    // disk no longer swamps both sides, and the program's own cost shows.
    bool memoria = false;
};
std::vector<MotoreBanco> Motori();
// The folder of a company file in memory; empty when the machine has none.
QString CartellaInMemoria();

// A company database of the run, open, with a context and a menu host of its own for the
// program's engines. Filled once by the function it was first asked with.
struct Azienda
{
    DbConn conn;
    QString nome; // as ApriDb took it: a file, or "ODBC;" and the server's text
    QString chiave;
    std::unique_ptr<MenuClient> host;
    Contesto ctx;
    bool server = false;
};
using Riempimento = std::function<void(Azienda &)>;

// The lookup library started on the company and made the process's while it lives, as the
// program always has it for its windows.
class AiutiBanco
{
public:
    explicit AiutiBanco(Azienda &a);
    ~AiutiBanco();
    AiutiBanco(const AiutiBanco &) = delete;
    AiutiBanco &operator=(const AiutiBanco &) = delete;
    LibreriaAiuti &libreria() { return lib_; }

private:
    LibreriaAiuti lib_;
};
Azienda &AziendaDi(const MotoreBanco &motore, const std::string &nome, const Riempimento &riempi = {});
// Opens the company database `nome` in `a`, with its context and host, as AziendaDi does: for a
// child process that works on a company of its parent.
void ApriAzienda(Azienda &a, const QString &nome);

// A company database of its own on the server named by `testo` (the ODBC text of PN_TEST_ODBC),
// created empty from the catalogue, or as a copy of the database `modello` when one is named (no
// one may be connected to it then), and dropped when it goes.
class DatabaseServerBanco
{
public:
    DatabaseServerBanco(const QString &testo, const QString &nome, const QString &modello = {});
    ~DatabaseServerBanco();
    DatabaseServerBanco(const DatabaseServerBanco &) = delete;
    DatabaseServerBanco &operator=(const DatabaseServerBanco &) = delete;
    // The connection text that ApriDb takes.
    const QString &connessione() const { return connessione_; }
    const QString &nome() const { return nome_; }

private:
    QString testo_, nome_, connessione_;
};

// The floor's statements: prepared forward-only on the company's connection, and run with their
// values bound (the rows touched). Both raise on failure.
QSqlQuery Prepara(Azienda &a, const QString &sql);
int EseguiPreparata(QSqlQuery &q, const QVariantList &valori);

// Closes and removes every database of the run; main calls it before the application goes.
void Libera();

// A statement of the benchmark's own set-up, in a unit of work of its own.
void Esegui(Azienda &a, const QString &sql);

// After a bulk fill, what the server's own maintenance would have done by the time a company
// works on the rows: statistics and the map of visible pages (index-only look-ups rely on it).
void Manutenzione(Azienda &a, const QString &tabella);

// Registers `corpo` under "gruppo/motore" for every engine of the run: one iteration, timed by
// hand.
void Registra(
    const std::string &gruppo, const std::function<void(benchmark::State &, const MotoreBanco &)> &corpo);
// The same under "gruppo/sqlite-shm", the company file in memory, when the machine has a memory
// file system.
void RegistraInMemoria(
    const std::string &gruppo, const std::function<void(benchmark::State &, const MotoreBanco &)> &corpo);

// The child process of a memory measure: writes the lines the way named ("programma" or
// "pavimento") and prints its peak and its size before writing, in KiB.
// "lettura-programma|pavimento": the child reads the lines of the company file named by
// PN_BANCO_FILE instead (MisuraMemoriaLettura).
int MisuraMemoria(const QString &modo);
int MisuraMemoriaLettura(const QString &modo);
// "periodo-<case>-programma|pavimento": the child runs a whole-period read of the company named by
// PN_BANCO_FILE (MisuraMemoriaPeriodo).
int MisuraMemoriaPeriodo(const QString &modo);

// A line of /proc/self/status in KiB ("VmHWM", "VmRSS").
double KibStato(const char *voce);

struct Picco
{
    double picco = 0; // MiB, the whole process
    double crescita = 0; // MiB over what the process held before its measured work
};
// One memory measure in a child process started with --pn-memoria=`modo`, given PN_BANCO_FILE
// when `file` is not empty.
Picco PiccoFiglio(const QString &modo, const QString &file = {});
// What two child processes' memory is compared by: the whole process's peak, or the growth of the
// peak over what the process held before its measured work, that is what the work itself held.
enum class Confronto { Picco, Crescita };
// `coppie` pairs of child processes, "<prefisso>programma" against "<prefisso>pavimento", as the
// benchmark's figures (MiB) by `confronto`, with the medians of each side's peak and growth.
void ConfrontaPicchi(
    benchmark::State &state, const QString &prefisso, const QString &file, int coppie, Confronto confronto);
// The child's answer to PiccoFiglio: its peak and what it held before its measured work (`prima`).
void StampaPicco(double prima);

} // namespace pn::banco
