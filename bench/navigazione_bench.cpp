// The header's navigation on a journal of 1,000,000 entries over ten years: from a shown entry,
// the next, the previous and the search of its key through the record source the header's page
// reads by (`SorgenteTabella`, the header's columns), against one prepared SELECT of each of the
// same rows by the key, values bound, in the same run. Microseconds per move.

#include "Banco.h"
#include "DatiBanco.h"

#include "kit/ui/SorgenteRecord.h"
#include "platform/db/Transazioni.h"

#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <random>
#include <stdexcept>
#include <vector>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Anni = 10;
constexpr int PrimoAnno = 2017;
constexpr int PerAnno = 100000;
constexpr int Posizioni = 300; // each gives three moves

const QStringList Colonne { QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("DataReg"),
    QStringLiteral("Causale"), QStringLiteral("DescrCausale"), QStringLiteral("PreProt"),
    QStringLiteral("NumProt"), QStringLiteral("DataProt"), QStringLiteral("DescrAgg"),
    QStringLiteral("PreDoc"), QStringLiteral("NumDoc"), QStringLiteral("DataDoc"),
    QStringLiteral("PeriodoIva"), QStringLiteral("AnnoIva"), QStringLiteral("Pagamento"),
    QStringLiteral("Moneta"), QStringLiteral("Cambio"), QStringLiteral("StatoGio"),
    QStringLiteral("StatoIva") };

void riempi(Azienda &a)
{
    a.conn.SenzaTempoMassimo(a.chiave, true); // a million rows take the server longer than a statement may
    Transazione t(a.conn, a.chiave);
    InserisciTestate(a, PrimoAnno, Anni, PerAnno);
    t.conferma();
    a.conn.SenzaTempoMassimo(a.chiave, false);
    Manutenzione(a, QStringLiteral("MovPnTes"));
    a.conn.AggiornaStatistiche(a.chiave);
}

struct Chiave
{
    int anno = 0;
    int numero = 0;
};

// Shown entries away from the ends of their year: the next and the previous are in the same year.
std::vector<Chiave> posizioniCasuali()
{
    std::mt19937 gen(20260315); // fixed seed: the same entries every run
    std::uniform_int_distribution<int> anno(PrimoAnno, PrimoAnno + Anni - 1);
    std::uniform_int_distribution<int> numero(2, PerAnno - 1);
    std::vector<Chiave> c;
    for (int i = 0; i < Posizioni; ++i)
        c.push_back({ anno(gen), numero(gen) });
    return c;
}

void controlla(const std::optional<RigaSorgente> &riga, int anno, int numero)
{
    if (!riga || riga->value(0).toInt() != anno || riga->value(1).toInt() != numero)
        throw std::runtime_error(
            "registrazione sbagliata: attesa " + std::to_string(anno) + "/" + std::to_string(numero));
}

Misura programma(Azienda &a, const std::vector<Chiave> &posizioni)
{
    auto sorgente = std::make_shared<SorgenteTabella>(
        a.conn, a.chiave, QStringLiteral("MovPnTes"), Colonne, QList<int> { 0, 1 });
    return [sorgente, &posizioni] {
        const auto inizio = std::chrono::steady_clock::now();
        RigaSorgente mostrata(static_cast<int>(Colonne.size()));
        for (const Chiave &c : posizioni) {
            mostrata[0] = c.anno;
            mostrata[1] = c.numero;
            controlla(sorgente->Muovi(Direzione::Successivo, &mostrata, {}), c.anno, c.numero + 1);
            controlla(sorgente->Muovi(Direzione::Precedente, &mostrata, {}), c.anno, c.numero - 1);
            const std::vector<RigaSorgente> trovate
                = sorgente->Cerca({ { QStringLiteral("Anno"), OperatoreRicerca::Uguale, c.anno },
                                      { QStringLiteral("NumReg"), OperatoreRicerca::Uguale, c.numero } },
                    2);
            if (trovate.size() != 1)
                throw std::runtime_error("ricerca sbagliata");
            controlla(trovate.front(), c.anno, c.numero);
        }
        return SecondiDa(inizio);
    };
}

// The floor: each of the same rows by its key, one prepared SELECT of the same columns.
Misura pavimento(Azienda &a, const std::vector<Chiave> &posizioni)
{
    auto q = std::make_shared<QSqlQuery>(a.conn.database(a.chiave));
    q->setForwardOnly(true);
    if (!q->prepare(QStringLiteral("SELECT %1 FROM MovPnTes WHERE Anno = ? AND NumReg = ?")
                        .arg(Colonne.join(QStringLiteral(", ")))))
        throw std::runtime_error("prepare non riuscito: " + q->lastError().text().toStdString());
    return [q, &posizioni] {
        const auto inizio = std::chrono::steady_clock::now();
        const int n = static_cast<int>(Colonne.size());
        QVariantList riga(n);
        for (const Chiave &c : posizioni)
            for (int numero : { c.numero + 1, c.numero - 1, c.numero }) {
                q->bindValue(0, c.anno);
                q->bindValue(1, numero);
                if (!q->exec() || !q->next())
                    throw std::runtime_error(
                        "select grezza non riuscita: " + q->lastError().text().toStdString());
                for (int i = 0; i < n; ++i)
                    riga[i] = q->value(i);
                if (riga[1].toInt() != numero)
                    throw std::runtime_error("registrazione sbagliata nella select grezza");
                q->finish();
            }
        return SecondiDa(inizio);
    };
}

void BM_Navigazione(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "navigazione", riempi);
    const std::vector<Chiave> posizioni = posizioniCasuali();
    for (auto _ : state) {
        const Esito e = Confronta(programma(a, posizioni), pavimento(a, posizioni));
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1e6 / (3 * Posizioni)); // microseconds per move
    }
    state.counters["registrazioni"] = Anni * PerAnno;
}

const bool registrati = [] {
    Registra("Navigazione/1000000", BM_Navigazione);
    return true;
}();

} // namespace
