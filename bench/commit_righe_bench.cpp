// The commit of a general-ledger entry of 5 lines as the lines editor runs it when it closes:
// the counter-accounts, lock step "2", the reversal of the old postings (journal lines deleted, 5
// progressives taken out), step "3", the posting from the working lines (journal lines written, 5
// progressives added, the working rows deleted), step "5" and the staged due-date payments (none
// staged), all in one unit of work per entry; 200 entries per round (50 on the server). Beside it
// the floor: the same rows written by prepared statements with bound values in one transaction
// per entry. The working lines are put back before each round, outside the timed stretch. Reports
// milliseconds per round and the ratio of the commit to the floor.

#include "Banco.h"
#include "contesto/SinkMessaggi.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/CommitDettaglio.h"
#include "store/CopieLavoro.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>
#include <vector>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Registrazioni = 200;
constexpr int RegistrazioniServer = 50;

struct Linea
{
    const char *conto;
    const char *lato;
    int importo;
};
constexpr Linea Linee[]
    = { { "001", "D", 100 }, { "002", "D", 50 }, { "003", "A", 60 }, { "004", "A", 40 }, { "005", "A", 50 } };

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

int registrazioni(const Azienda &a)
{
    return a.server ? RegistrazioniServer : Registrazioni;
}

void riempi(Azienda &a)
{
    a.ctx.ImpostaMonetaDitta(a.ctx.gsMonetaDitta);
    Esegui(a, QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('GC', 'C')"));
    for (const Linea &l : Linee) {
        Esegui(a,
            QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) VALUES ('10', "
                           "'01', '%1', 'conto %1', '1')")
                .arg(QLatin1String(l.conto)));
        Esegui(a,
            QStringLiteral(
                "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                "SaldoIniziale, ProgrDare, ProgrAvere) VALUES (2026, '1', '10', '01', '%1', 0, 0, 0)")
                .arg(QLatin1String(l.conto)));
    }
    QStringList testate;
    for (int n = 1; n <= registrazioni(a); ++n)
        testate << QStringLiteral("(2026, %1, %2, 'GC', %3, 1)")
                       .arg(n)
                       .arg(ggUtil().FormatSql(QDate(2026, 3, 10), tiposql::Data),
                           ggUtil().FormatSql(a.ctx.gsMonetaDitta, tiposql::Testo));
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES ")
            + testate.join(QStringLiteral(", ")));
}

// The working lines of every entry, as the editor leaves them to commit.
void righeDiLavoro(Azienda &a)
{
    Esegui(a, QStringLiteral("DELETE FROM MovPnDettApp"));
    QStringList valori;
    for (int n = 1; n <= registrazioni(a); ++n) {
        int r = 0;
        for (const Linea &l : Linee) {
            ++r;
            valori << QStringLiteral("(2026, %1, %2, %2, '1', '10', '01', '%3', '%4', %5, %5)")
                          .arg(n)
                          .arg(r)
                          .arg(QLatin1String(l.conto), QLatin1String(l.lato))
                          .arg(l.importo);
        }
    }
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, DareAvere, Importo, ImportoMon) VALUES ")
            + valori.join(QStringLiteral(", ")));
}

struct Programma
{
    explicit Programma(Azienda &a)
        : azienda(a)
        , blocchi(a.ctx, muto)
        , handle(static_cast<size_t>(registrazioni(a)))
    {
        for (int n = 1; n <= registrazioni(a); ++n)
            if (!BloccaNuovoMov(blocchi, QStringLiteral("C"), 2026, n, handle[static_cast<size_t>(n - 1)]))
                throw std::runtime_error("blocco non preso");
    }
    // The locks go back as the lines editor gives them back when its entry closes: kept, they
    // refused the locks of a second round of the benchmark in the same process.
    ~Programma()
    {
        for (QString &h : handle)
            SbloccaMov(blocchi, h);
    }
    Programma(const Programma &) = delete;
    Programma &operator=(const Programma &) = delete;

    double misura()
    {
        righeDiLavoro(azienda);
        ArgCommitDettaglio arg;
        arg.anno = 2026;
        arg.fileTes = QStringLiteral("MovPnTes");
        arg.fileDettApp = QStringLiteral("MovPnDettApp");
        arg.fileIvaApp = QStringLiteral("MovPnIvaApp");
        arg.dataReg = QDate(2026, 3, 10);
        arg.moneta = azienda.ctx.gsMonetaDitta;
        const auto inizio = std::chrono::steady_clock::now();
        for (int n = 1; n <= registrazioni(azienda); ++n) {
            arg.numReg = n;
            if (CommitDettaglioDiv(azienda.ctx, muto, blocchi, arg, handle[static_cast<size_t>(n - 1)]) != 0)
                throw std::runtime_error("commit non riuscito");
        }
        return SecondiDa(inizio);
    }

    Azienda &azienda;
    SinkMuto muto;
    ComLock blocchi;
    std::vector<QString> handle;
};

// The same rows by hand: per entry the lock's three steps, the old lines, VAT rows and
// progressives out, the new lines and progressives in, the working rows gone, the payment links
// cleared.
struct Pavimento
{
    explicit Pavimento(Azienda &a)
        : azienda(a)
    {
        const auto prepara = [&](QSqlQuery &q, const QString &sql) {
            q = QSqlQuery(a.conn.database(a.chiave));
            if (!q.prepare(sql))
                throw std::runtime_error("prepare non riuscito: " + q.lastError().text().toStdString());
        };
        prepara(passo,
            QStringLiteral("UPDATE LockGest SET Stato = ? WHERE Tipo = 'C' AND Anno = 2026 AND NumReg = ?"));
        prepara(contropartite,
            QStringLiteral(
                "UPDATE MovPnDettApp SET GruppoCPartita = NULL, MastroCPartita = NULL, ContoCPartita = "
                "NULL WHERE Anno = 2026 AND NumReg = ?"));
        prepara(vecchie,
            QStringLiteral(
                "SELECT ContoPartita, DareAvere, Importo FROM MovPnDett WHERE Anno = 2026 AND NumReg = ?"));
        prepara(togliVecchie, QStringLiteral("DELETE FROM MovPnDett WHERE Anno = 2026 AND NumReg = ?"));
        prepara(togliIva, QStringLiteral("DELETE FROM MovPnIva WHERE Anno = 2026 AND NumReg = ?"));
        prepara(togliIvaLavoro, QStringLiteral("DELETE FROM MovPnIvaApp WHERE Anno = 2026 AND NumReg = ?"));
        prepara(nuove,
            QStringLiteral("SELECT ContoPartita, DareAvere, Importo FROM MovPnDettApp WHERE Anno = 2026 AND "
                           "NumReg = ?"));
        prepara(copia,
            QStringLiteral(
                "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                "MastroPartita, ContoPartita, DareAvere, Importo, ImportoMon) SELECT Anno, NumReg, "
                "RigReg, RigLiv, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, DareAvere, "
                "Importo, ImportoMon FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = ?"));
        prepara(togliLavoro, QStringLiteral("DELETE FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = ?"));
        prepara(progDare,
            QStringLiteral(
                "UPDATE PdcProg SET ProgrDare = ProgrDare + ? WHERE Anno = 2026 AND CoPartGruppo = '10' "
                "AND CoPartMastro = '01' AND CoPartConto = ?"));
        prepara(progAvere,
            QStringLiteral(
                "UPDATE PdcProg SET ProgrAvere = ProgrAvere + ? WHERE Anno = 2026 AND CoPartGruppo = "
                "'10' AND CoPartMastro = '01' AND CoPartConto = ?"));
        prepara(pagamenti,
            QStringLiteral("UPDATE Scadenze SET NumRegPag = 0, AnnoPag = 0, RigLivPag = 0, DataRegPag = NULL "
                           "WHERE AnnoPag = 2026 AND NumRegPag = ?"));
    }

    void esegui(QSqlQuery &q, std::initializer_list<QVariant> valori)
    {
        int i = 0;
        for (const QVariant &v : valori)
            q.bindValue(i++, v);
        if (!q.exec())
            throw std::runtime_error("istruzione non riuscita: " + q.lastError().text().toStdString());
    }

    // The progressives of the lines read by `q`, with their amounts times `segno`.
    void progressivi(QSqlQuery &q, int n, double segno)
    {
        esegui(q, { n });
        std::vector<std::tuple<QString, bool, double>> righe;
        while (q.next())
            righe.emplace_back(q.value(0).toString(), q.value(1).toString() == u"D", q.value(2).toDouble());
        for (const auto &[conto, dare, importo] : righe)
            esegui(dare ? progDare : progAvere, { importo * segno, conto });
    }

    double misura()
    {
        righeDiLavoro(azienda);
        QSqlDatabase db = azienda.conn.database(azienda.chiave);
        const auto inizio = std::chrono::steady_clock::now();
        for (int n = 1; n <= registrazioni(azienda); ++n) {
            db.transaction();
            esegui(contropartite, { n });
            esegui(passo, { QStringLiteral("2"), n });
            progressivi(vecchie, n, -1);
            esegui(togliIva, { n });
            esegui(togliVecchie, { n });
            esegui(passo, { QStringLiteral("3"), n });
            progressivi(nuove, n, 1);
            esegui(copia, { n });
            esegui(togliLavoro, { n });
            esegui(togliIvaLavoro, { n });
            esegui(passo, { QStringLiteral("5"), n });
            esegui(pagamenti, { n });
            db.commit();
        }
        return SecondiDa(inizio);
    }

    Azienda &azienda;
    QSqlQuery passo, contropartite, vecchie, togliVecchie, togliIva, togliIvaLavoro, nuove, copia,
        togliLavoro, progDare, progAvere, pagamenti;
};

void BM_CommitDettaglioDiv(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "commit_righe", riempi);
    Programma programma(a);
    Pavimento pavimento(a);
    for (auto _ : state) {
        const Esito e = Confronta([&] { return programma.misura(); }, [&] { return pavimento.misura(); }, 5);
        state.SetIterationTime(e.programma);
        Riporta(state, e);
    }
    state.counters["registrazioni"] = registrazioni(a);
    state.counters["righe"] = registrazioni(a) * 5;
}

const bool registrati = [] {
    Registra("CommitDettaglioDiv/5righe", BM_CommitDettaglioDiv);
    RegistraInMemoria("CommitDettaglioDiv/5righe", BM_CommitDettaglioDiv);
    return true;
}();

} // namespace
