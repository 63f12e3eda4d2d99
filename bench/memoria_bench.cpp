// Peak memory of writing 100,000 journal lines on an SQLite company file: through an append-only
// recordset against the bare prepared insert. Each side runs in a child process of its own
// (this program, started again with --pn-memoria=programma|pavimento), so that each peak is its
// own; the pairs alternate as everywhere else.

#include "Banco.h"
#include "DatiBanco.h"

#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

// The process that measures and its children are the same program, so both agree on this count
// without passing it.
constexpr int Righe = 100000;

} // namespace

namespace pn::banco {

// Returns the first word after the entry's name: "VmHWM:  20480 kB" gives 20480. An unreadable
// file or a missing entry gives -1.
double KibStato(const char *voce)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefisso = QByteArray(voce) + ':';
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith(prefisso))
            return riga.mid(prefisso.size()).trimmed().split(' ').value(0).toDouble();
    return -1;
}

// Blocks until the child ends, then turns its two KiB figures, the peak and the memory held before
// the work, into MiB: "307200 102400" gives a peak of 300 and a growth of 200.
Picco PiccoFiglio(const QString &modo, const QString &file)
{
    QProcess p;
    if (!file.isEmpty()) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("PN_BANCO_FILE"), file);
        p.setProcessEnvironment(ambiente);
    }
    p.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--pn-memoria=") + modo });
    // The wait is at most ten minutes; it also fails when the child could not start.
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        throw std::runtime_error(
            "processo di misura non riuscito: " + p.readAllStandardError().toStdString());
    // The child's standard output must hold these two numbers and nothing else, as one more word
    // makes the measure unreadable.
    const QList<QByteArray> parti = p.readAllStandardOutput().trimmed().split(' ');
    if (parti.size() != 2)
        throw std::runtime_error("misura illeggibile");
    return { parti[0].toDouble() / 1024.0, (parti[0].toDouble() - parti[1].toDouble()) / 1024.0 };
}

void ConfrontaPicchi(
    benchmark::State &state, const QString &prefisso, const QString &file, int coppie, Confronto confronto)
{
    std::vector<double> picchiProgramma, picchiPavimento, crescitaProgramma, crescitaPavimento;
    const auto lato
        = [&](const char *quale, std::vector<double> &picchi, std::vector<double> &crescite) -> Misura {
        // `quale` is copied because the measure runs after `lato` has returned; the vectors belong
        // to the enclosing function and outlive it.
        return [&, quale] {
            const Picco p = PiccoFiglio(prefisso + QLatin1String(quale), file);
            picchi.push_back(p.picco);
            crescite.push_back(p.crescita);
            return confronto == Confronto::Crescita ? p.crescita : p.picco;
        };
    };
    const auto inizio = std::chrono::steady_clock::now();
    const Esito e = Confronta(lato("programma", picchiProgramma, crescitaProgramma),
        lato("pavimento", picchiPavimento, crescitaPavimento), coppie);
    state.SetIterationTime(SecondiDa(inizio));
    Riporta(state, e, 1.0); // MiB
    // Sorts in place, so it runs only once the pairs are finished. Five values give the third
    // smallest, an even count the upper of the middle two; an empty vector has no median.
    const auto mediana = [](std::vector<double> &v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["crescita_programma"] = mediana(crescitaProgramma);
    state.counters["crescita_pavimento"] = mediana(crescitaPavimento);
    state.counters["picco_programma"] = mediana(picchiProgramma);
    state.counters["picco_pavimento"] = mediana(picchiPavimento);
}

// Call it after the measured work, since the peak is read here. The order, peak first, is the one
// PiccoFiglio expects.
void StampaPicco(double prima)
{
    std::printf("%.0f %.0f\n", KibStato("VmHWM"), prima);
}

} // namespace pn::banco

namespace {

void BM_Memoria(benchmark::State &state, const MotoreBanco &motore)
{
    if (motore.server) {
        state.SkipWithError("misurata sul file soltanto");
        return;
    }
    for (auto _ : state)
        ConfrontaPicchi(state, {}, {}, 5, Confronto::Picco);
    state.counters["righe"] = Righe;
}

// Initialised before main runs, so the benchmark is registered by the time main starts them.
const bool registrati = [] {
    Registra("Memoria/100000", BM_Memoria);
    return true;
}();

} // namespace

namespace pn::banco {

int MisuraMemoria(const QString &modo)
{
    // Both prefixes are eight characters long: "periodo-AggIva-programma" passes on
    // "AggIva-programma".
    if (modo.startsWith(u"lettura-"))
        return MisuraMemoriaLettura(modo.mid(8));
    if (modo.startsWith(u"periodo-"))
        return MisuraMemoriaPeriodo(modo.mid(8));
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("azienda.sqlite"));
    CreaDatabaseAzienda(file);
    DbConn conn;
    const QString chiave = conn.ApriDb(file);
    const std::vector<RigaBanco> dati = RigheBanco(Righe);
    // Read once the rows are built, so they count in the peak of either side but not in its
    // growth.
    const double prima = KibStato("VmRSS");
    if (modo == u"programma")
        ScriviRigheConRecordset(conn, chiave, dati);
    else
        ScriviRigheGrezze(conn.database(chiave), dati);
    StampaPicco(prima);
    return 0;
}

} // namespace pn::banco
