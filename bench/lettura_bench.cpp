// Reading 100,000 journal lines of one entry from start to end: through a forward-only selection of
// the recordset manager (each row's fields by name, amounts as amounts) against a bare forward-only
// QSqlQuery reading the same columns by position. The time is measured in this process on every
// engine; the peak memory (SQLite) in a child process per side, as for the write's memory, over the
// same company file.

#include "Banco.h"
#include "DatiBanco.h"

#include "platform/db/GestRecDat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Righe = 100000;

const QString Selezione = QStringLiteral(
    "SELECT RigReg, ContoPartita, DareAvere, Importo, Iva, DescrAgg, DataDoc FROM MovPnDett WHERE "
    "Anno = 2026 AND NumReg = 1 ORDER BY RigReg");
// As the routines name them, by literals.
const QString Colonne[] = { QStringLiteral("RigReg"), QStringLiteral("ContoPartita"),
    QStringLiteral("DareAvere"), QStringLiteral("Importo"), QStringLiteral("Iva"), QStringLiteral("DescrAgg"),
    QStringLiteral("DataDoc") };

void riempi(Azienda &a)
{
    ScriviRigheGrezze(a.conn.database(a.chiave), RigheBanco(Righe));
    Manutenzione(a, QStringLiteral("MovPnDett"));
}

// Something of every value read, as each side hands it over, so that no side can skip its reading.
struct Traccia
{
    qint64 somma = 0;
    int righe = 0;
};

Traccia leggiProgramma(DbConn &conn, const QString &chiave)
{
    GestRecDat g;
    Traccia t;
    const QString k
        = g.ApriRecDat(conn, chiave, {}, Selezione, false, tiporecdat::Snapshot, opzionidb::SoloAvanti);
    for (; !g.FineRecDat(k); g.ProssimoRec(k)) {
        for (const QString &c : Colonne)
            t.somma += g.LeggiCampoNull(k, c).isNull() ? 0 : 1;
        ++t.righe;
    }
    g.ChiudiRecDat(k);
    return t;
}

Traccia leggiPavimento(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(Selezione))
        throw std::runtime_error("lettura grezza non riuscita: " + q.lastError().text().toStdString());
    Traccia t;
    const int n = static_cast<int>(std::size(Colonne));
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            t.somma += q.value(i).isNull() ? 0 : 1;
        ++t.righe;
    }
    return t;
}

void controlla(const Traccia &t)
{
    if (t.righe != Righe)
        throw std::runtime_error("righe lette: " + std::to_string(t.righe));
}

void BM_LetturaRighe(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "lettura", riempi);
    const Misura programma = [&] {
        const auto inizio = std::chrono::steady_clock::now();
        const Traccia t = leggiProgramma(a.conn, a.chiave);
        const double s = SecondiDa(inizio);
        controlla(t);
        return s;
    };
    const Misura pavimento = [&] {
        const auto inizio = std::chrono::steady_clock::now();
        const Traccia t = leggiPavimento(a.conn.database(a.chiave));
        const double s = SecondiDa(inizio);
        controlla(t);
        return s;
    };
    for (auto _ : state) {
        const auto inizio = std::chrono::steady_clock::now();
        const Esito e = Confronta(programma, pavimento);
        if (!motore.server) {
            const QString file = a.conn.database(a.chiave).databaseName();
            std::vector<double> crescitaProgramma, crescitaPavimento;
            const Esito m = Confronta(
                [&] {
                    const Picco p = PiccoFiglio(QStringLiteral("lettura-programma"), file);
                    crescitaProgramma.push_back(p.crescita);
                    return p.picco;
                },
                [&] {
                    const Picco p = PiccoFiglio(QStringLiteral("lettura-pavimento"), file);
                    crescitaPavimento.push_back(p.crescita);
                    return p.picco;
                },
                5);
            std::sort(crescitaProgramma.begin(), crescitaProgramma.end());
            std::sort(crescitaPavimento.begin(), crescitaPavimento.end());
            state.counters["picco_programma"] = m.programma; // MiB
            state.counters["picco_pavimento"] = m.pavimento;
            state.counters["rapporto_picco"] = m.rapporto;
            state.counters["crescita_programma"] = crescitaProgramma[crescitaProgramma.size() / 2];
            state.counters["crescita_pavimento"] = crescitaPavimento[crescitaPavimento.size() / 2];
        }
        state.SetIterationTime(SecondiDa(inizio));
        Riporta(state, e);
    }
    state.counters["righe"] = Righe;
}

const bool registrati = [] {
    Registra("LetturaRighe/100000", BM_LetturaRighe);
    return true;
}();

} // namespace

namespace pn::banco {

int MisuraMemoriaLettura(const QString &modo)
{
    DbConn conn;
    const QString chiave = conn.ApriDb(qEnvironmentVariable("PN_BANCO_FILE"));
    const double prima = KibStato("VmRSS");
    const Traccia t
        = modo == u"programma" ? leggiProgramma(conn, chiave) : leggiPavimento(conn.database(chiave));
    if (t.righe != Righe)
        return 1;
    std::printf("%.0f %.0f\n", KibStato("VmHWM"), prima);
    return 0;
}

} // namespace pn::banco
