// The upgrade of a company from version 10, whose step ties each closing written before to its
// purchase, on two companies, the second twice the first in entries, purchases and closings:
// 20,000 entries with 1,000 intra-EU purchases and their 1,000 untied closings, against 40,000
// with 2,000 and 2,000. `crescita` is the ratio of their times: about 2 when the step grows with
// the company, about 4 when it compares every header with every purchase of its year. The same
// with the planner's statistics gathered on the companies (`statistiche`: ANALYZE), which once
// made a file pick a plan that ran for minutes. Between rounds the closings are untied again and
// the version put back, untimed.

#include "Banco.h"

#include "platform/db/AggiornaSchema.h"
#include "platform/db/Catalogo.h"
#include "platform/db/Schema.h"

#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int VoltePiccola = 1;
constexpr int VolteGrande = 2;
constexpr int Registrazioni = 20000; // entries of the smaller company
constexpr int Acquisti = 1000; // intra-EU purchases of the smaller company, each with its closing

// `volte` times the smaller company: ordinary entries without protocol, the purchases under their
// protocols, each closing carrying its purchase's protocol on line 1, on the other side.
void Riempi(Azienda &a, int volte, bool statistiche)
{
    const int acquisti = Acquisti * volte;
    const int ordinarie = Registrazioni * volte - 2 * acquisti;
    Esegui(a,
        QStringLiteral(
            "INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc, IntraCee, CausConcatenata) "
            "VALUES ('FAI', 'A', 'A', 'A', 'S', 'VIC'), ('VIC', 'V', 'V', 'D', NULL, 'GIC'), "
            "('GIC', 'C', NULL, 'D', NULL, NULL), ('SPB', 'C', NULL, 'D', NULL, NULL)"));
    const QString serie
        = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // Ordinary entries 1 .. ordinarie, purchases after them, each purchase's closing after all.
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) ")
            + serie.arg(ordinarie) + QStringLiteral("SELECT 2026, i, '2026-03-10', 'SPB', 'Euro', 1 FROM n"));
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo) ")
            + serie.arg(ordinarie)
            + QStringLiteral("SELECT 2026, i, 1, 1, '1', '04', '03', '001', 'D', 10, 10 FROM n"));
    Esegui(a,
        QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, Moneta, "
            "Cambio) ")
            + serie.arg(acquisti)
            + QStringLiteral(
                "SELECT 2026, %1 + i, '2026-03-10', 'FAI', 'A', i, '2026-03-10', 'Euro', 1 FROM n")
                  .arg(ordinarie));
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo) ")
            + serie.arg(acquisti)
            + QStringLiteral("SELECT 2026, %1 + i, 1, 1, '2', '04', '01', '010', 'A', 1220, 1220 FROM n")
                  .arg(ordinarie));
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) ")
            + serie.arg(acquisti)
            + QStringLiteral("SELECT 2026, %1 + i, '2026-03-12', 'GIC', 'Euro', 1 FROM n")
                  .arg(ordinarie + acquisti));
    Esegui(a,
        QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, PreProt, NumProt, DataProt) ")
            + serie.arg(acquisti)
            + QStringLiteral("SELECT 2026, %1 + i, 1, 1, '2', '04', '01', '010', 'D', 1220, 1220, 'A', i, "
                             "'2026-03-10' FROM n")
                  .arg(ordinarie + acquisti));
    if (statistiche)
        Esegui(a, QStringLiteral("ANALYZE"));
    for (const char *t : { "MovPnTes", "MovPnDett" })
        Manutenzione(a, QString::fromLatin1(t));
}

// The company as version 10 left it: its closings untied.
void ComeVersione10(Azienda &a)
{
    Esegui(
        a, QStringLiteral("UPDATE MovPnTes SET AnnoRegOrig = NULL, NumRegOrig = NULL WHERE Causale = 'GIC'"));
    Esegui(a, QStringLiteral("UPDATE %1 SET Versione = 10").arg(Catalogo::TabellaVersione()));
}

// The upgrade's time; every closing tied to its purchase, or the run stops.
double Aggiorna(Azienda &a, int volte)
{
    ComeVersione10(a);
    const auto inizio = std::chrono::steady_clock::now();
    AggiornaSchema(a.conn, a.chiave, false);
    const double s = SecondiDa(inizio);
    QSqlQuery q = a.conn.Interroga(a.chiave,
        QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'GIC' AND NumRegOrig IS NOT NULL"));
    if (!q.next() || q.value(0).toInt() != Acquisti * volte)
        throw std::runtime_error("chiusure non legate al loro acquisto");
    return s;
}

void Misura(benchmark::State &state, const MotoreBanco &motore, bool statistiche)
{
    const std::string dopo = statistiche ? "_statistiche" : "";
    Azienda &piccola = AziendaDi(
        motore, "versione10_piccola" + dopo, [&](Azienda &a) { Riempi(a, VoltePiccola, statistiche); });
    Azienda &grande = AziendaDi(
        motore, "versione10_grande" + dopo, [&](Azienda &a) { Riempi(a, VolteGrande, statistiche); });
    for (auto _ : state) {
        const Esito e = Confronta([&] { return Aggiorna(grande, VolteGrande); },
            [&] { return Aggiorna(piccola, VoltePiccola); }, 5);
        state.SetIterationTime(e.programma);
        Riporta(state, e);
        state.counters["crescita"] = e.rapporto;
    }
    state.counters["registrazioni"] = Registrazioni * VolteGrande;
    state.counters["acquisti"] = Acquisti * VolteGrande;
}

const bool registrati = [] {
    Registra("AggiornaSchema/legami_20000_40000",
        [](benchmark::State &s, const MotoreBanco &m) { Misura(s, m, false); });
    Registra("AggiornaSchema/legami_20000_40000_statistiche",
        [](benchmark::State &s, const MotoreBanco &m) { Misura(s, m, true); });
    return true;
}();

} // namespace
