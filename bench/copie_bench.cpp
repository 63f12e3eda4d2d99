// The load of entries into the working lines table, as the line editors ask for it: 200 entries
// of 50 lines each copied one by one by CopiaMovTab (the source checked, the target emptied of the
// entry, the lines copied column by column by name, one unit of work per entry). Beside it the
// floor: per entry one prepared DELETE and one prepared INSERT … SELECT with the year and number
// bound, in the same transactions. Reports milliseconds per round and the ratio of the copy to
// the floor.
//
// On the server named by PN_TEST_ODBC (skipped without it) the same comparison.

#include "Banco.h"
#include "contesto/SinkMessaggi.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "store/CopiaMovimenti.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Registrazioni = 200;
constexpr int RighePerRegistrazione = 50;

class SinkMuto : public SinkMessaggi
{
public:
    int16_t Mostra(const RichiestaMessaggio &r) override
    {
        throw std::runtime_error("messaggio inatteso: " + r.testo.toStdString());
    }
    int16_t MostraAvvisoSistema(const QString &t, const QString &, StileAvviso) override
    {
        throw std::runtime_error("avviso inatteso: " + t.toStdString());
    }
};

void riempi(Azienda &a)
{
    for (int n = 1; n <= Registrazioni; ++n) {
        QStringList valori;
        for (int r = 1; r <= RighePerRegistrazione; ++r)
            valori << QStringLiteral(
                "(2026, %1, %2, %2, '1', '40', '10', '%3', '%4', %5.25, %5.25, 'riga %2')")
                          .arg(n)
                          .arg(r)
                          .arg(r % 7, 3, 10, QChar(u'0'))
                          .arg(r % 2 ? u'D' : u'A')
                          .arg(100 + r);
        Esegui(a,
            QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                           "MastroPartita, ContoPartita, DareAvere, Importo, ImportoMon, DescrAgg) VALUES ")
                + valori.join(QStringLiteral(", ")));
    }
    Manutenzione(a, QStringLiteral("MovPnDett"));
}

void svuota(Azienda &a)
{
    Esegui(a, QStringLiteral("DELETE FROM MovPnDettApp"));
}

double programma(Azienda &a)
{
    SinkMuto muto;
    svuota(a);
    const auto inizio = std::chrono::steady_clock::now();
    for (int n = 1; n <= Registrazioni; ++n)
        if (CopiaMovTab(a.ctx, muto, 2026, n, QStringLiteral("MovPnDett"), QStringLiteral("MovPnDettApp"))
            != 0)
            throw std::runtime_error("copia non riuscita");
    return SecondiDa(inizio);
}

struct Pavimento
{
    explicit Pavimento(Azienda &a)
        : azienda(a)
        , cancella(a.conn.database(a.chiave))
        , copia(a.conn.database(a.chiave))
    {
        QStringList colonne;
        for (const Colonna &c : catalogo().tabella(u"MovPnDett")->colonne)
            colonne << c.nome;
        const QString elenco = colonne.join(QStringLiteral(", "));
        if (!cancella.prepare(QStringLiteral("DELETE FROM MovPnDettApp WHERE Anno = ? AND NumReg = ?"))
            || !copia.prepare(
                QStringLiteral("INSERT INTO MovPnDettApp (%1) SELECT %1 FROM MovPnDett WHERE Anno = ? "
                               "AND NumReg = ?")
                    .arg(elenco)))
            throw std::runtime_error("prepare non riuscito");
    }

    double misura()
    {
        svuota(azienda);
        QSqlDatabase db = azienda.conn.database(azienda.chiave);
        const auto inizio = std::chrono::steady_clock::now();
        for (int n = 1; n <= Registrazioni; ++n) {
            db.transaction();
            for (QSqlQuery *q : { &cancella, &copia }) {
                q->bindValue(0, 2026);
                q->bindValue(1, n);
                if (!q->exec())
                    throw std::runtime_error(
                        "istruzione non riuscita: " + q->lastError().text().toStdString());
            }
            db.commit();
        }
        return SecondiDa(inizio);
    }

    Azienda &azienda;
    QSqlQuery cancella, copia;
};

void BM_CopiaMovTab(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "copie", riempi);
    Pavimento pavimento(a);
    for (auto _ : state) {
        const Esito e = Confronta([&] { return programma(a); }, [&] { return pavimento.misura(); });
        state.SetIterationTime(e.programma);
        Riporta(state, e);
    }
    state.counters["righe"] = Registrazioni * RighePerRegistrazione;
}

const bool registrati = [] {
    Registra("CopiaMovTab/200x50", BM_CopiaMovTab);
    return true;
}();

} // namespace
