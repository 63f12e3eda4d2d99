// A server lost or stopped under the program: the action in flight fails once, with an Italian
// sentence that says what happened, and the next one works on the same connection manager. The
// tests run on a PostgreSQL cluster of their own, restarted and stopped under them, so that the
// shared server of the other test programs is never touched.

#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Schema.h"
#include "platform/db/Transazioni.h"
#include "support/ClusterProva.h"
#include "support/DatabaseProva.h"

#include <QSqlQuery>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <signal.h>

using namespace pn;
using namespace pn::test;

namespace {

const QString FrasePersa = QStringLiteral(
    "La connessione al server del database si è interrotta: l'operazione in corso non è stata salvata.");

// The throwaway cluster of this program, with its company database.
std::unique_ptr<ClusterProva> &cluster()
{
    static std::unique_ptr<ClusterProva> c;
    return c;
}

QString &erroreCluster()
{
    static QString errore;
    return errore;
}

// A process of the server stopped (SIGSTOP) until `Riprendi`; a guard continues it by itself after
// half a minute, so that a test that goes wrong cannot leave it stopped for ever.
class Fermo
{
public:
    explicit Fermo(pid_t pid)
        : pid_(pid)
    {
        kill(pid_, SIGSTOP);
        guardia_ = std::thread([this] {
            std::unique_lock<std::mutex> blocco(mutex_);
            if (!cv_.wait_for(blocco, std::chrono::seconds(30), [this] { return ripreso_; })) {
                scaduto_ = true;
                kill(pid_, SIGCONT);
            }
        });
    }
    ~Fermo() { Riprendi(); }
    Fermo(const Fermo &) = delete;
    Fermo &operator=(const Fermo &) = delete;

    void Riprendi()
    {
        {
            std::lock_guard<std::mutex> blocco(mutex_);
            ripreso_ = true;
            cv_.notify_one();
        }
        if (guardia_.joinable())
            guardia_.join();
        kill(pid_, SIGCONT);
    }
    // True when the guard had to continue the process: the program waited for the server.
    bool Scaduto() const { return scaduto_; }

private:
    pid_t pid_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool ripreso_ = false;
    std::atomic<bool> scaduto_ { false };
    std::thread guardia_;
};

ErroreVb erroreDi(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroreVb &e) {
        return e;
    }
    return ErroreVb(0, QStringLiteral("nessun errore"));
}

class ServerPerso : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (TestoOdbcProva().isEmpty())
            return;
        cluster() = std::make_unique<ClusterProva>();
        erroreCluster() = cluster()->errore();
        if (!erroreCluster().isEmpty())
            return;
        try {
            CreaDatabaseAzienda(QStringLiteral("ODBC;") + cluster()->testo());
        } catch (const ErroreVb &e) {
            erroreCluster() = e.descrizione;
        }
    }
    static void TearDownTestSuite() { cluster().reset(); }

    void SetUp() override
    {
        if (TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota (la esporta .ci/run)";
        ASSERT_TRUE(erroreCluster().isEmpty()) << erroreCluster().toStdString();
        qputenv("PN_DB_TEMPO_MASSIMO", QByteArray::number(tempoMassimo()));
        chiave = conn.ApriDb(nome());
        EseguiInTransazione(conn, chiave, QStringLiteral("DELETE FROM TabEseCoge"));
    }
    void TearDown() override
    {
        conn.ChiudiTutto();
        qunsetenv("PN_DB_TEMPO_MASSIMO");
    }

    static QString nome() { return QStringLiteral("ODBC;") + cluster()->testo(); }

    // A restart is told by the broken link, not by the clock: a generous time-out keeps a login or
    // a first statement after the crash recovery, slow on a machine busy with the other tests,
    // from being cut. The tests of a stopped server shorten it.
    virtual int tempoMassimo() const { return 30; }

    void riavvia() { ASSERT_TRUE(cluster()->Riavvia()) << cluster()->errore().toStdString(); }

    // A save of one row, as a unit of work.
    void salva(int anno)
    {
        EseguiInTransazione(
            conn, chiave, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(anno));
    }

    QList<int> anni()
    {
        QList<int> trovati;
        QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT Anno FROM TabEseCoge ORDER BY Anno"));
        while (q.next())
            trovati << q.value(0).toInt();
        return trovati;
    }

    pid_t processoServer()
    {
        QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT pg_backend_pid()"));
        return q.next() ? static_cast<pid_t>(q.value(0).toInt()) : 0;
    }

    static pid_t postmaster() { return static_cast<pid_t>(cluster()->Postmaster()); }

    DbConn conn;
    QString chiave;
};

// --- a restart while the program is recording -------------------------------------------------------

struct CasoRiavvio
{
    const char *nome;
    // The action in flight, with the restart at its point.
    void (*azione)(DbConn &conn, const QString &chiave, const std::function<void()> &riavvia);
    const char *frase; // how the failure begins
};

const CasoRiavvio CasiRiavvio[] = {
    { "DuranteIlSalvataggio",
        [](DbConn &conn, const QString &chiave, const std::function<void()> &riavvia) {
            Transazione t(conn, chiave);
            conn.EseguiSql(chiave, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2001)"));
            riavvia();
            conn.EseguiSql(chiave, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2002)"));
            t.conferma();
        },
        "La connessione al server del database si è interrotta: l'operazione in corso non è stata salvata. "
        "Alla "
        "prossima operazione il programma si ricollega al server." },
    { "AllaConferma",
        [](DbConn &conn, const QString &chiave, const std::function<void()> &riavvia) {
            Transazione t(conn, chiave);
            conn.EseguiSql(chiave, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2001)"));
            riavvia();
            t.conferma();
        },
        "La connessione al server del database si è interrotta durante la conferma: non è certo che "
        "l'operazione sia stata salvata, controllarla prima di ripeterla." },
    // A read outside every save says nothing of saves: what was saved before it stays saved.
    { "InUnaLettura",
        [](DbConn &conn, const QString &chiave, const std::function<void()> &riavvia) {
            riavvia();
            conn.Interroga(chiave, QStringLiteral("SELECT COUNT(*) FROM TabEseCoge"));
        },
        "La connessione al server del database si è interrotta durante una lettura: i dati non si sono "
        "potuti leggere." },
    // A save's own read, before its unit of work, says that the save did not go.
    { "InUnaLetturaDiUnSalvataggio",
        [](DbConn &conn, const QString &chiave, const std::function<void()> &riavvia) {
            DbConn::Salvataggio salvataggio(conn);
            riavvia();
            conn.Interroga(chiave, QStringLiteral("SELECT COUNT(*) FROM TabEseCoge"));
        },
        "La connessione al server del database si è interrotta: l'operazione in corso non è stata salvata." },
};

class Riavvio : public ServerPerso, public ::testing::WithParamInterface<CasoRiavvio>
{
};

TEST_P(Riavvio, LAzioneInCorsoFallisceUnaVoltaELaSuccessivaRiesce)
{
    salva(2000);
    const CasoRiavvio &caso = GetParam();
    const ErroreVb e = erroreDi([&] { caso.azione(conn, chiave, [this] { riavvia(); }); });
    EXPECT_EQ(e.numero, errori::ConnessioneOdbcFallita) << e.descrizione.toStdString();
    EXPECT_TRUE(e.descrizione.startsWith(QString::fromUtf8(caso.frase))) << e.descrizione.toStdString();
    EXPECT_EQ(conn.Profondita(chiave), 0);

    // The next save, in the same process and on the same connection manager, is saved.
    ASSERT_NO_THROW(salva(2003));
    EXPECT_EQ(anni(), (QList<int> { 2000, 2003 }));
}

INSTANTIATE_TEST_SUITE_P(Casi, Riavvio, ::testing::ValuesIn(CasiRiavvio),
    [](const ::testing::TestParamInfo<CasoRiavvio> &info) { return std::string(info.param.nome); });

// Inside the unit of work that the loss broke every further statement says the same, in Italian,
// until the unit is rolled back; the rollback itself raises nothing.
TEST_F(ServerPerso, NellUnitaInterrottaOgniIstruzioneDiceLaStessaCosa)
{
    conn.IniziaTrans(chiave);
    conn.EseguiSql(chiave, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2001)"));
    riavvia();
    const ErroreVb prima = erroreDi(
        [&] { conn.EseguiSql(chiave, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2002)")); });
    const ErroreVb seconda
        = erroreDi([&] { conn.Interroga(chiave, QStringLiteral("SELECT COUNT(*) FROM TabEseCoge")); });
    EXPECT_TRUE(prima.descrizione.startsWith(FrasePersa)) << prima.descrizione.toStdString();
    EXPECT_EQ(seconda.numero, prima.numero);
    EXPECT_EQ(seconda.descrizione, prima.descrizione);
    EXPECT_NO_THROW(conn.AnnullaTrans(chiave));
    EXPECT_TRUE(anni().isEmpty());
}

// A selection read forward only, open on the link the restart broke: connecting again finishes it
// on the old link first, and the selection then says why it cannot go on instead of reading a
// statement of a link that is gone.
TEST_F(ServerPerso, UnaSelezioneSulCollegamentoPersoSiRifiutaDopoIlRicollegamento)
{
    EseguiInTransazione(conn, chiave,
        QStringLiteral("INSERT INTO TabEseCoge (Anno) SELECT i FROM generate_series(1, 3000) AS i"));
    GestRecDat rs;
    const QString k
        = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT Anno FROM TabEseCoge ORDER BY Anno"), false,
            tiporecdat::Snapshot, opzionidb::SoloAvanti);
    rs.ProssimoRec(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Anno")).toInt(), 2);
    riavvia();
    EXPECT_EQ(erroreDi([&] { anni(); }).numero, errori::ConnessioneOdbcFallita);
    ASSERT_NO_THROW(salva(5000)); // connects again

    const ErroreVb e = erroreDi([&] { rs.ProssimoRec(k); });
    EXPECT_EQ(e.numero, errori::ConnessioneOdbcFallita);
    EXPECT_TRUE(e.descrizione.startsWith(QStringLiteral(
        "La connessione al server del database si è interrotta: la lettura in corso non può proseguire.")))
        << e.descrizione.toStdString();
    EXPECT_EQ(
        erroreDi([&] { rs.LeggiCampo(k, QStringLiteral("Anno")); }).numero, errori::ConnessioneOdbcFallita);
    rs.ChiudiRecDat(k);
    EXPECT_EQ(anni().size(), 3001);
}

// Inside one operation of the operator a lost link stays lost: every further statement fails as
// the first did, so that no step goes on, on a new link, after one that failed; the operation
// over, the next statement connects again.
TEST_F(ServerPerso, DentroUnOperazioneIlCollegamentoPersoRestaPerso)
{
    salva(2000);
    {
        DbConn::Operazione operazione(conn);
        riavvia();
        const ErroreVb prima = erroreDi([&] { anni(); });
        EXPECT_TRUE(prima.descrizione.startsWith(FrasePersa)) << prima.descrizione.toStdString();
        const ErroreVb dopo = erroreDi([&] { salva(2001); });
        EXPECT_EQ(dopo.numero, prima.numero);
        EXPECT_EQ(dopo.descrizione, prima.descrizione);
        // The one read that may connect again: whether a commit whose answer was lost went through.
        conn.ConsentiRicollegamento();
        EXPECT_EQ(anni(), QList<int> { 2000 });
    }
    ASSERT_NO_THROW(salva(2002));
    EXPECT_EQ(anni(), (QList<int> { 2000, 2002 }));
}

// --- a server that stops answering ----------------------------------------------------------------

// A short time-out, so that a stopped server is told within a few seconds; not shorter, so that a
// login on a machine busy with the other tests still gets through.
class ServerFermo : public ServerPerso
{
protected:
    int tempoMassimo() const override { return 3; }
};

TEST_F(ServerFermo, UnServerFermoDaIlMessaggioEntroIlTempoMassimo)
{
    salva(2000);
    Fermo fermo(processoServer());
    const ErroreVb e = erroreDi([&] { salva(2001); });
    // The message came while the server was still stopped.
    EXPECT_FALSE(fermo.Scaduto());
    fermo.Riprendi();
    EXPECT_EQ(e.numero, errori::TempoScaduto) << e.descrizione.toStdString();
    EXPECT_TRUE(e.descrizione.startsWith(
        QStringLiteral("Il server del database non ha risposto entro 3 secondi e la connessione è stata "
                       "interrotta: l'operazione in corso non è stata salvata.")))
        << e.descrizione.toStdString();

    ASSERT_NO_THROW(salva(2002));
    EXPECT_EQ(anni(), (QList<int> { 2000, 2002 }));
}

// A server that is alive cancels a statement longer than the time-out by itself; the connection
// stays as it was.
TEST_F(ServerFermo, UnaIstruzioneTroppoLungaLaAnnullaIlServer)
{
    const pid_t prima = processoServer();
    const ErroreVb e = erroreDi([&] { conn.Interroga(chiave, QStringLiteral("SELECT pg_sleep(5)")); });
    EXPECT_EQ(e.numero, errori::TempoScaduto) << e.descrizione.toStdString();
    EXPECT_TRUE(e.descrizione.startsWith(QStringLiteral(
        "Il server del database non ha risposto entro il tempo massimo: l'operazione è stata annullata")))
        << e.descrizione.toStdString();
    EXPECT_EQ(processoServer(), prima);
}

// Connecting again to a server that does not answer gives up within the time-out, and the
// connection comes back once the server answers again.
TEST_F(ServerFermo, IlRicollegamentoAUnServerFermoNonBloccaIlProgramma)
{
    const pid_t processo = processoServer();
    {
        DbConn altro;
        const QString k = altro.ApriDb(nome());
        altro.Interroga(k, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(processo));
    }
    Fermo fermo(postmaster());
    const ErroreVb persa = erroreDi([&] { salva(2001); });
    EXPECT_TRUE(persa.descrizione.startsWith(FrasePersa)) << persa.descrizione.toStdString();
    const ErroreVb ricollegamento = erroreDi([&] { salva(2002); });
    EXPECT_FALSE(fermo.Scaduto());
    fermo.Riprendi();
    EXPECT_EQ(ricollegamento.numero, errori::ConnessioneOdbcFallita);
    EXPECT_TRUE(ricollegamento.descrizione.startsWith(QStringLiteral(
        "Impossibile ricollegarsi al server del database: l'operazione non è stata eseguita.")))
        << ricollegamento.descrizione.toStdString();

    ASSERT_NO_THROW(salva(2003));
    EXPECT_EQ(anni(), QList<int> { 2003 });
}

} // namespace
