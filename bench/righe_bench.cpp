// The general-ledger lines editor over an entry of 1,000 working lines: one line's amount changed
// and saved through the editor, after which the totals, the balance and the next line's starting
// amount follow; beside it, in the same run, the bare statements of the same work (a prepared
// UPDATE of the row, its values bound, committed by itself, and one prepared query of the entry's
// sums by side). The grid must not be read
// again for the change of one line: a save that re-read the pages fails the run.

#include "Banco.h"

#include "kit/ui/ModelloLinee.h"
#include "platform/db/Transazioni.h"
#include "righe/frmPNDettDiv.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Righe = 1000;
constexpr int Salvataggi = 20; // per measure

void riempi(Azienda &a)
{
    Transazione t(a.conn, a.chiave);
    // The lines' account is in the chart: the editor saves no line on an account the books lack.
    a.conn.EseguiSql(a.chiave,
        QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) VALUES ('01', '02', "
            "'001', 'Cassa', '1')"));
    for (int n = 1; n <= Righe; ++n)
        a.conn.EseguiSql(a.chiave,
            QStringLiteral(
                "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, GruppoPartita, "
                "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo) VALUES (2026, 7, %1, %1, 0, "
                "'01', '02', '001', '%2', %3, %3)")
                .arg(n)
                .arg(n % 2 ? QStringLiteral("D") : QStringLiteral("A"))
                .arg(10 + n % 7));
    t.conferma();
    Manutenzione(a, QStringLiteral("MovPnDettApp"));
}

void BM_TotaliDopoUnaRiga(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "righe_dettdiv", riempi);
    // The editor decodes what it saves.
    AiutiBanco aiuti(a);
    frmPNDettDiv f(a.ctx);
    f.osAnno = 2026;
    f.osNumReg = 7;
    f.osMoneta = a.ctx.gsMonetaDitta;
    f.Carica();
    f.ImpostaAbilRW(1);
    int giro = 0;
    const Misura programma = [&] {
        const int letture = f.LinPag().Modello().LettureEseguite();
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Salvataggi; ++i) {
            f.txt(30)->setText(QString::number(20 + (++giro % 50)));
            if (!f.Comando(QStringLiteral("Salva")).isEmpty())
                throw std::runtime_error("riga non salvata");
        }
        const double s = SecondiDa(inizio);
        if (f.LinPag().Modello().LettureEseguite() != letture)
            throw std::runtime_error("il salvataggio di una riga ha riletto la griglia");
        return s;
    };
    // The floor: a bare prepared UPDATE with its values bound, a transaction of its own as the engine
    // gives one statement (a transaction opened and closed by the driver costs the server two more
    // round trips), and the sums of the entry by side by one prepared query.
    QSqlQuery aggiorna = Prepara(a,
        QStringLiteral(
            "UPDATE MovPnDettApp SET ImportoMon = ?, Importo = ? WHERE Anno = 2026 AND NumReg = 7 AND "
            "RigReg = 2"));
    QSqlQuery somme = Prepara(a,
        QStringLiteral("SELECT SUM(CASE WHEN DareAvere = 'D' THEN ImportoMon ELSE 0 END), SUM(CASE WHEN "
                       "DareAvere = 'A' THEN ImportoMon ELSE 0 END) FROM MovPnDettApp WHERE Anno = 2026 AND "
                       "NumReg = 7"));
    const Misura pavimento = [&] {
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Salvataggi; ++i) {
            const int importo = 20 + (++giro % 50);
            EseguiPreparata(aggiorna, { importo, importo });
            EseguiPreparata(somme, {});
            somme.next();
            benchmark::DoNotOptimize(somme.value(0));
            somme.finish();
        }
        return SecondiDa(inizio);
    };
    for (auto _ : state) {
        const Esito e = Confronta(programma, pavimento);
        state.SetIterationTime(e.programma);
        Riporta(state, e);
    }
    state.counters["righe"] = Righe;
    state.counters["salvataggi"] = Salvataggi;
}

const bool registrati = [] {
    Registra("DettDiv/totaliDopoUnaRiga", BM_TotaliDopoUnaRiga);
    return true;
}();

} // namespace
