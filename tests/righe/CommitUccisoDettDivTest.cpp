// The lines editor killed (kill -9) in the middle of the commit it runs on closing leaves the entry
// wholly as it was posted before, on both engines, with the operator's lines still waiting for him.
// The editor runs in a child process, this same test program started on this one test: it stops at
// a point of the commit, tells the parent, and waits there to be killed.

#include "contesto/Contesto.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"
#include "righe/frmPNDettDiv.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "support/AiutiProva.h"
#include "support/DatabaseProva.h"
#include "support/FiglioUcciso.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/StatoProgramma.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <tuple>

namespace pn::test {
namespace {

// Its presence in the environment makes this process the child, and its value is the name of the
// database to open.
constexpr const char *VarFiglio = "PN_PROVA_CHIUSURA_UCCISA_DB";
// The child prints this on standard output once it has stopped inside the commit; the parent waits
// for it before killing.
constexpr const char *Segnale = "PN-CHIUSURA-FERMA";

using Caso = std::tuple<MotoreProva, FaseCommit>;

void esegui(DbConn &conn, const QString &chiave, const QString &sql)
{
    EseguiInTransazione(conn, chiave, sql);
}

QVariant valore(DbConn &conn, const QString &chiave, const QString &sql)
{
    // No row gives a null QVariant, which reads as an empty string or 0, so a missing row fails
    // the comparisons made below.
    QSqlQuery q = conn.Interroga(chiave, sql);
    return q.next() ? q.value(0) : QVariant();
}

// The journal's lines of entry 2026/7 and the progressives, as the books see them.
QStringList libri(DbConn &conn, const QString &chiave)
{
    QStringList s;
    // The rows are compared as a list, position by position, so both queries need a fixed order to
    // give equal lists for equal books.
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT RigReg, ContoPartita, DareAvere, Importo FROM MovPnDett WHERE Anno = 2026 AND "
                       "NumReg = 7 ORDER BY RigReg"));
    while (q.next())
        s << QStringLiteral("%1 %2 %3 %4")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toString(), q.value(2).toString())
                 .arg(q.value(3).toDouble());
    QSqlQuery p = conn.Interroga(chiave,
        QStringLiteral("SELECT CoPartConto, ProgrDare, ProgrAvere FROM PdcProg WHERE Anno = 2026 ORDER BY "
                       "CoPartGruppo, CoPartMastro, CoPartConto"));
    while (p.next())
        s << QStringLiteral("prog %1 %2 %3")
                 .arg(p.value(0).toString())
                 .arg(p.value(1).toDouble())
                 .arg(p.value(2).toDouble());
    return s;
}

// Copies the posted entry and its due dates into the working tables. The handle it fills in is the
// one the editor must later receive as osRecLock.
bool carica(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, QString &handle)
{
    return CaricaMovInApp(ctx, msg, blocchi, 2026, 7, QStringLiteral("MovPnDett"),
        QStringLiteral("MovPnDettApp"), 1, handle, QStringLiteral("0"), QStringLiteral("1"), true,
        QStringLiteral("Scadenze"), QStringLiteral("ScadPnApp"), ctx.gsMonetaDitta, QStringLiteral("C"),
        false);
}

// The child: the operator opens entry 7, doubles its amounts and closes the editor, which stops
// at the point asked.
void Figlio(const QString &nomeDb, FaseCommit punto)
{
    StatoProgramma stato;
    DbConn conn;
    const QString chiave = conn.ApriDb(nomeDb);
    MenuHostMemoria host;
    Contesto ctx = ContestoProva(conn, chiave, &host);
    ctx.ImpostaMonetaDitta(ctx.gsMonetaDitta);
    // The decode library, as the program always has it.
    LibreriaAiuti libreria;
    AvviaAiuti(libreria, host, ctx, conn, chiave);
    MessaggiScriptati messaggi;
    ComLock blocchi(ctx, messaggi);
    QString handle;
    ASSERT_TRUE(carica(ctx, messaggi, blocchi, handle));
    // This is committed in its own transaction before the editor opens, so it outlives the kill.
    // Both lines go from 100 to 200, which keeps debit and credit equal.
    esegui(conn, chiave,
        QStringLiteral("UPDATE MovPnDettApp SET Importo = Importo * 2, ImportoMon = ImportoMon * 2"));
    frmPNDettDiv f(ctx);
    f.osAnno = 2026;
    f.osNumReg = 7;
    f.osMoneta = ctx.gsMonetaDitta;
    f.osDataReg = QStringLiteral("10/03/2026");
    // The editor keeps a pointer to blocchi, which is declared before f and therefore destroyed
    // after it.
    f.oBlocchi = &blocchi;
    f.osRecLock = handle;
    // The hook is told which phase has been reached and lets the others pass, so the commit really
    // does its work up to the phase under test.
    f.agganciCommit.dopo = [punto](FaseCommit fase) {
        if (fase != punto)
            return;
        std::fputs(Segnale, stdout);
        std::fputs("\n", stdout);
        // Standard output into a pipe is buffered in full, so without the flush the signal would
        // stay in the child and the parent would go on waiting.
        std::fflush(stdout);
        // The child must never return from here: leaving the hook would let the commit go on, and
        // a normal exit would run destructors that a killed process does not run.
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    };
    f.Carica();
    f.ImpostaAbilRW(1);
    f.Comando(QStringLiteral("Chiudi"));
    // Reached only if Chiudi came back, that is, if the phase was not met; the messages shown tell
    // what stopped the closing.
    ADD_FAILURE() << "La chiusura non si è fermata: " << messaggi.Testi().join(u'|').toStdString();
}

class ChiusuraUccisa : public ::testing::TestWithParam<Caso>
{
};

TEST_P(ChiusuraUccisa, LasciaIlMovimentoVecchio)
{
    const auto [motore, punto] = GetParam();
    // This comes before the skip and before a database is created, because the child runs this
    // same test body and must work on the parent's database. It gets the same phase because it
    // runs the same parameterised case.
    if (const QByteArray db = qgetenv(VarFiglio); !db.isEmpty()) {
        Figlio(QString::fromUtf8(db), punto);
        return;
    }
    if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
        GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";

    // Declared outside the block below, so that the database outlives the first connection and is
    // still there for the child and for the final checks.
    DatabaseProva db(motore);
    QStringList prima;
    {
        StatoProgramma stato;
        DbConn conn;
        const QString chiave = conn.ApriDb(db.nome());
        MenuHostMemoria host;
        Contesto ctx = ContestoProva(conn, chiave, &host);
        ctx.ImpostaMonetaDitta(ctx.gsMonetaDitta);
        for (const char *r : { "'01', '01', '001', 'Cassa', '1'", "'01', '02', '001', 'Banca', '1'" })
            esegui(conn, chiave,
                QStringLiteral(
                    "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) VALUES (%1)")
                    .arg(QLatin1String(r)));
        esegui(conn, chiave, QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('GC', 'C')"));
        esegui(conn, chiave,
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES (2026, 7, "
                "%1, 'GC', %2, 1)")
                .arg(ggUtil().FormatSql(QDate(2026, 3, 10), tiposql::Data),
                    ggUtil().FormatSql(ctx.gsMonetaDitta, tiposql::Testo)));
        // The first character is the line number, used for both RigReg and RigLiv, and the text
        // from position 3 on holds the account and side. The result is Banca in debit for 100 and
        // Cassa in credit for 100.
        for (const char *r : { "1, '01', '02', '001', 'D'", "2, '01', '01', '001', 'A'" })
            esegui(conn, chiave,
                QStringLiteral(
                    "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                    "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo) VALUES (2026, 7, "
                    "%1, %1, '1', %2, 100, 100)")
                    .arg(QLatin1String(r).left(1), QLatin1String(r).mid(3)));
        MessaggiScriptati messaggi;
        ComLock blocchi(ctx, messaggi);
        QString handle;
        // The entry number is locked first, the working lines are posted under that handle, and
        // the lock is given back before the child loads the entry under a lock of its own.
        ASSERT_TRUE(BloccaNuovoMov(blocchi, QStringLiteral("C"), 2026, 7, handle));
        ASSERT_EQ(AggMovDaApp(ctx, messaggi, blocchi, 2026, 7, QStringLiteral("MovPnTes"),
                      QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), false, handle, false,
                      QStringLiteral("N")),
            0);
        SbloccaMov(blocchi, handle);
        prima = libri(conn, chiave);
        // Two journal lines and two progressives, one for each account: this makes sure that the
        // later comparison is not between empty lists.
        ASSERT_EQ(prima.size(), 4);
        // The parent lets go of the database before the child starts, so the child is alone on it
        // during its commit.
        conn.ChiudiTutto();
    }

    // Asserted because a child that never reached the phase would leave the books unchanged, and
    // the comparison below would pass without having proved anything.
    ASSERT_TRUE(UccidiAlSegnale({ { QString::fromLatin1(VarFiglio), db.nome() } }, Segnale));

    StatoProgramma stato;
    DbConn conn;
    const QString chiave = conn.ApriDb(db.nome());
    EXPECT_EQ(libri(conn, chiave), prima);
    // The killed child could not release its lock, so the row for the entry is still there.
    EXPECT_EQ(
        valore(conn, chiave, QStringLiteral("SELECT Stato FROM LockGest WHERE Anno = 2026 AND NumReg = 7"))
            .toString(),
        u"1");
    // Two working lines of 200 each: the doubled amounts are still there although the books hold
    // the old 100.
    EXPECT_EQ(valore(conn, chiave, QStringLiteral("SELECT SUM(Importo) FROM MovPnDettApp WHERE NumReg = 7"))
                  .toDouble(),
        400.0);
    conn.ChiudiTutto();
}

std::string NomeCaso(const ::testing::TestParamInfo<Caso> &info)
{
    // The name joins engine and phase, since gtest needs a distinct one for each case.
    // NomeMotoreProva takes an engine alone, so a parameter info of that kind is built here from
    // the first half of the pair.
    const FaseCommit f = std::get<1>(info.param);
    return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_"
        + (f == FaseCommit::Storno                ? "Storno"
                : f == FaseCommit::Contabilizzato ? "Contabilizzato"
                                                  : "Pagamenti");
}

} // namespace

// Two engines by three phases make six cases; the three on the server are skipped when no ODBC
// connection is configured.
INSTANTIATE_TEST_SUITE_P(Motori, ChiusuraUccisa,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(FaseCommit::Storno, FaseCommit::Contabilizzato, FaseCommit::Pagamenti)),
    NomeCaso);

} // namespace pn::test
