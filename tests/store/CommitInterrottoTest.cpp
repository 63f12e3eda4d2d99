// A commit killed in the middle (kill -9 of the process that runs it) leaves the entry wholly as
// it was posted before, on both engines; the same user then takes the entry back and commits.
// The commit runs in a child process, this same test program started on this one test: it stops
// at a point of the commit, tells the parent, and waits there to be killed.

#include "store/CopieLavoro.h"

#include "ProvaCopieLavoro.h"
#include "ProvaStore.h"
#include "scadenze/ScriviScadenze.h"
#include "store/ComLock.h"
#include "support/FiglioUcciso.h"
#include "support/MenuHostMemoria.h"

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <thread>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// Set in the child's environment: the database it commits in.
constexpr const char *VarFiglio = "PN_PROVA_COMMIT_INTERROTTO_DB";
constexpr const char *Segnale = "PN-COMMIT-FERMO";

// Where the child stops: the points of the commit, and the writing of the due dates, in the
// middle of the posting.
enum class Punto { Passo2, Storno, Passo3, Scadenze, Contabilizzato };

using Caso = std::tuple<MotoreProva, Punto>;

bool Fase(Punto p, FaseCommit f)
{
    switch (p) {
    case Punto::Passo2:
        return f == FaseCommit::Passo2;
    case Punto::Storno:
        return f == FaseCommit::Storno;
    case Punto::Passo3:
        return f == FaseCommit::Passo3;
    case Punto::Contabilizzato:
        return f == FaseCommit::Contabilizzato;
    case Punto::Scadenze:
        break;
    }
    return false;
}

[[noreturn]] void FermatiQui()
{
    std::fputs(Segnale, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

const DescrittoreArchivio &Giornale()
{
    return *ArchivioDi(QStringLiteral("N"));
}

bool CaricaGiornale(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, QString &handle)
{
    const DescrittoreArchivio &n = Giornale();
    return CaricaMovInApp(ctx, msg, blocchi, 2026, 7, n.righe, n.righeApp, 1, handle, QStringLiteral("0"),
        QStringLiteral("1"), false, QStringLiteral("Scadenze"), QStringLiteral("ScadPnApp"),
        QStringLiteral("Euro"), QStringLiteral("C"), false);
}

// The child: Mario loads entry 7, changes it and commits, stopping at the point asked.
void Figlio(const QString &nomeDb, Punto punto)
{
    DbConn conn;
    const QString chiave = conn.ApriDb(nomeDb);
    MenuHostMemoria host;
    host.ImpostaUtente(QStringLiteral("mario"));
    const Contesto ctx = ContestoProva(conn, chiave, &host);
    MessaggiScriptati messaggi;
    ComLock blocchi(ctx, messaggi);
    QString handle;
    ASSERT_TRUE(CaricaGiornale(ctx, messaggi, blocchi, handle));
    ModificaCopie(conn, chiave, Giornale());
    AgganciCommit agganci;
    agganci.dopo = [punto](FaseCommit f) {
        if (Fase(punto, f))
            FermatiQui();
    };
    agganci.scriviScadenze = [punto](const Contesto &c, SinkMessaggi &m, ArgScriviScadenze &a) {
        ScriviScadenze(c, m, a);
        if (punto == Punto::Scadenze)
            FermatiQui();
    };
    const DescrittoreArchivio &n = Giornale();
    AggMovDaApp(ctx, messaggi, blocchi, 2026, 7, n.testata, n.righeApp, n.ivaApp, true, handle, true,
        QStringLiteral("N"), agganci);
    ADD_FAILURE() << "Il commit non si è fermato";
}

class CommitInterrotto : public ::testing::TestWithParam<Caso>
{
};

TEST_P(CommitInterrotto, UccisoLasciaIlMovimentoVecchio)
{
    const auto [motore, punto] = GetParam();
    if (const QByteArray db = qgetenv(VarFiglio); !db.isEmpty()) {
        Figlio(QString::fromUtf8(db), punto);
        return;
    }
    if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
        GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";

    DatabaseProva db(motore);
    QStringList archivio;
    {
        DbConn conn;
        const QString chiave = conn.ApriDb(db.nome());
        MenuHostMemoria host;
        const Contesto ctx = ContestoProva(conn, chiave, &host);
        RiferimentiContab([&](const QString &sql) { EseguiInTransazione(conn, chiave, sql); });
        PostaFattura(conn, chiave, ctx, Giornale());
        archivio = StatoArchivio(conn, chiave, Giornale());
        conn.ChiudiTutto();
    }

    ASSERT_TRUE(UccidiAlSegnale({ { QString::fromLatin1(VarFiglio), db.nome() } }, Segnale));

    DbConn conn;
    const QString chiave = conn.ApriDb(db.nome());
    MenuHostMemoria host;
    host.ImpostaUtente(QStringLiteral("mario"));
    const Contesto ctx = ContestoProva(conn, chiave, &host);
    const auto valore = [&](const QString &sql) {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    };
    const DescrittoreArchivio &n = Giornale();
    EXPECT_EQ(StatoArchivio(conn, chiave, n), archivio);
    // The lock tells the truth: the entry is loaded and unchanged, its edited rows still waiting.
    EXPECT_EQ(
        valore(QStringLiteral("SELECT Stato FROM LockGest WHERE Anno = 2026 AND NumReg = 7")).toString(),
        u"1");
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE %1").arg(Dove(7))).toInt(), 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT Importo FROM MovPnDettApp WHERE %1 AND RigReg = 2").arg(Dove(7)))
                  .toDouble(),
        2000.0);

    // Mario opens the entry again and commits what he had changed.
    MessaggiScriptati messaggi;
    ComLock blocchi(ctx, messaggi);
    QString handle;
    ASSERT_TRUE(CaricaGiornale(ctx, messaggi, blocchi, handle));
    ASSERT_EQ(AggMovDaApp(ctx, messaggi, blocchi, 2026, 7, n.testata, n.righeApp, n.ivaApp, false, handle,
                  true, QStringLiteral("N")),
        0)
        << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(*LeggiProgressivi(conn, chiave, 2026, QStringLiteral("3"), QStringLiteral("01"),
                  QStringLiteral("03"), QStringLiteral("101"))
                   .progrDare,
        Eur("2440"));
    SbloccaMov(blocchi, handle);
    conn.ChiudiTutto();
}

std::string NomeCaso(const ::testing::TestParamInfo<Caso> &info)
{
    static const char *const punti[] = { "Passo2", "Storno", "Passo3", "Scadenze", "Contabilizzato" };
    return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_"
        + punti[static_cast<int>(std::get<1>(info.param))];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Motori, CommitInterrotto,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(
            Punto::Passo2, Punto::Storno, Punto::Passo3, Punto::Scadenze, Punto::Contabilizzato)),
    NomeCaso);
