// Several program instances recording general entries and purchase invoices at once through the
// journal's windows, on one company file: each entry's header saved, its lines handed over,
// typed line by line and committed, its due dates accepted. A file busy with the other
// instances' work must hold an operator's action up, never fail it: every entry goes through at
// the first try with nothing said to the operator, and nothing is left locked, half-written or
// in the working tables. Each child is this test program run again for the child test only.
//
// 8 processes; PN_CARICO_QUANTI sets the entries of each (25 by default, to keep the whole test
// run affordable; run by hand with 200 for the full load).

#include "annodemo/OperatoreDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "salvataggi/RegistrazioneFiglio.h"
#include "suite/DittaDemo.h"
#include "support/DatabaseProva.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

constexpr int Processi = 8;
int Registrazioni()
{
    const int n = qEnvironmentVariableIntValue("PN_CARICO_QUANTI");
    return n > 0 ? n : 25;
}
constexpr int LimiteSecondi = 1800;

// Whether a text the windows showed belongs to an entry's normal course in this child: the
// question the operator answers when he leaves the entry on show for a new one, and the notice of
// a window asking the program to end, which has no main window here.
bool Normale(const QString &testo)
{
    return testo.startsWith(QStringLiteral("I dati sono stati modificati."))
        || testo == QStringLiteral("Non riesco a chiudere il programma");
}

// The child: PN_CARICO_DB names the company database, PN_CARICO_FIGLIO its number.
TEST(FiglioCarico, DISABLED_Esegui)
{
    const QString nome = qEnvironmentVariable("PN_CARICO_DB");
    if (nome.isEmpty())
        GTEST_SKIP() << "solo come processo figlio del test di carico";
    const int figlio = qEnvironmentVariableIntValue("PN_CARICO_FIGLIO");
    const int anno = QDate::currentDate().year();
    int fatte = 0;
    QStringList detti;
    QElapsedTimer tempo;
    tempo.start();
    {
        PostazioneDemo postazione(nome, anno);
        OperatoreDemo operatore(postazione);
        for (int i = 0; i < Registrazioni(); ++i) {
            try {
                Registra(operatore, anno, figlio, i);
                ++fatte;
            } catch (const ErroreVb &e) {
                ADD_FAILURE() << "registrazione " << i << " non riuscita: " << e.descrizione.toStdString();
                break;
            }
            // Whatever else the windows said to the operator of an entry that went through.
            for (const QString &t : postazione.risposte.Testi())
                if (!Normale(t))
                    detti << t;
            detti << postazione.risposte.Inattese();
        }
    }
    EXPECT_TRUE(detti.isEmpty()) << detti.join(u'|').toStdString();
    std::printf("figlio %d: %d registrazioni in %.1f s\n", figlio, fatte, tempo.elapsed() / 1000.0);
}

class CaricoRegistrazioni : public ::testing::Test
{
protected:
    QString uscita(int figlio) const { return dir_.filePath(QStringLiteral("figlio%1.txt").arg(figlio)); }

    // Starts the children and waits for them within the limit; kills them all and fails when the
    // limit passes.
    void eseguiFigli(const QString &nomeDb)
    {
        std::vector<std::unique_ptr<QProcess>> figli;
        for (int n = 0; n < Processi; ++n) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("PN_CARICO_DB"), nomeDb);
            env.insert(QStringLiteral("PN_CARICO_FIGLIO"), QString::number(n));
            p->setProcessEnvironment(env);
            // Into a file, not a pipe: a child blocked on a full pipe would hold its locks for ever.
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->setStandardOutputFile(uscita(n));
            p->start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=FiglioCarico.DISABLED_Esegui") });
            figli.push_back(std::move(p));
        }
        QDeadlineTimer limite(LimiteSecondi * 1000);
        bool scaduto = false;
        for (auto &p : figli)
            if (!p->waitForFinished(static_cast<int>(std::max<qint64>(limite.remainingTime(), 1)))) {
                scaduto = true;
                break;
            }
        if (scaduto) {
            for (auto &p : figli) {
                p->kill();
                p->waitForFinished(5000);
            }
            FAIL() << "i processi figli non hanno finito entro " << LimiteSecondi << " secondi";
        }
        for (int n = 0; n < Processi; ++n) {
            QFile file(uscita(n));
            file.open(QIODevice::ReadOnly);
            const QString testo = QString::fromUtf8(file.readAll());
            const QProcess &p = *figli[static_cast<size_t>(n)];
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << testo.toStdString();
            EXPECT_EQ(p.exitCode(), 0) << testo.toStdString();
            EXPECT_TRUE(testo.contains(QStringLiteral("[  PASSED  ] 1 test"))) << testo.toStdString();
            const qsizetype riga = testo.indexOf(QStringLiteral("figlio "));
            if (riga >= 0)
                std::printf("%s\n", qPrintable(testo.mid(riga, testo.indexOf(u'\n', riga) - riga)));
        }
    }

    QTemporaryDir dir_;
};

TEST_F(CaricoRegistrazioni, OttoProcessiSuUnFileNonFallisconoNulla)
{
    DatabaseProva db(MotoreProva::Sqlite);
    RiempiDittaDemo(db.nome());
    DbConn conn;
    const QString chiave = conn.ApriDb(db.nome());
    const auto valore = [&](const QString &sql) {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int prima = valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes"));
    const int acquistiPrima = valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'FA'"));

    QElapsedTimer tempo;
    tempo.start();
    eseguiFigli(db.nome());
    if (HasFatalFailure())
        return;
    std::printf(
        "%d processi x %d registrazioni in %.1f s\n", Processi, Registrazioni(), tempo.elapsed() / 1000.0);

    const int totale = Processi * Registrazioni();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes")), prima + totale);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'FA'")),
        acquistiPrima + Processi * (Registrazioni() / 2));
    // No header without its lines, nothing locked or left in the working tables.
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes t WHERE NOT EXISTS (SELECT 1 FROM MovPnDett "
                              "d WHERE d.Anno = t.Anno AND d.NumReg = t.NumReg)")),
        0);
    for (const char *tabella : { "LockGest", "MovPnDettApp", "MovPnIvaApp", "ScadPnApp" })
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))), 0)
            << tabella;
    conn.ChiudiTutto();
}

} // namespace
