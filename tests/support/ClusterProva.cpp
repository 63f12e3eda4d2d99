/*
 * Runs a throwaway PostgreSQL server by passing a command and the cluster's folder to a bash
 * script. The output of a successful start becomes the ODBC text; a failed command leaves its
 * message in `errore_`. ClusterDellaProva also points the process-wide PN_TEST_ODBC at its server,
 * so overlapping instances must go in reverse order of creation.
 */
#include "support/ClusterProva.h"

#include "support/DatabaseProva.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <gtest/gtest.h>

namespace pn::test {

namespace {
// Keeps folders of one process apart: process 812 gets pn-pgprova-812-1, then pn-pgprova-812-2.
std::atomic<int> contatore { 0 };
} // namespace

ClusterProva::ClusterProva()
{
    // Under /tmp itself: the server's own user must be able to reach the folder.
    cartella_ = QDir::temp().filePath(
        QStringLiteral("pn-pgprova-%1-%2").arg(QCoreApplication::applicationPid()).arg(++contatore));
    QString uscita;
    if (pgtest(QStringLiteral("start"), uscita))
        testo_ = uscita;
    else
        errore_ = uscita;
}

ClusterProva::~ClusterProva()
{
    QString uscita;
    pgtest(QStringLiteral("stop"), uscita);
}

bool ClusterProva::Riavvia()
{
    return comanda(QStringLiteral("riavvia"));
}

bool ClusterProva::Ferma()
{
    return comanda(QStringLiteral("ferma"));
}

bool ClusterProva::Avvia()
{
    return comanda(QStringLiteral("avvia"));
}

bool ClusterProva::comanda(const QString &comando)
{
    QString uscita;
    if (pgtest(comando, uscita))
        return true;
    errore_ = uscita;
    return false;
}

qint64 ClusterProva::Postmaster() const
{
    QFile f(cartella_ + QStringLiteral("/data/postmaster.pid"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // PostgreSQL writes the postmaster's process id on the first line of this file.
    return f.readLine().trimmed().toLongLong();
}

bool ClusterProva::pgtest(const QString &comando, QString &uscita) const
{
    QProcess p;
    p.start(QStringLiteral("bash"), { QStringLiteral(PN_SCRIPT_PGTEST), comando, cartella_ });
    p.waitForFinished(120000);
    const bool riuscito = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    uscita = QString::fromUtf8(riuscito ? p.readAllStandardOutput() : p.readAllStandardError()).trimmed();
    if (!riuscito && uscita.isEmpty())
        uscita = QStringLiteral("scripts/pgtest %1 non riuscito").arg(comando);
    return riuscito;
}

ClusterDellaProva::ClusterDellaProva()
    : condiviso_(qgetenv("PN_TEST_ODBC"))
{
    if (errore().isEmpty())
        qputenv("PN_TEST_ODBC", testo().toUtf8());
}

ClusterDellaProva::~ClusterDellaProva()
{
    // Runs before the base destructor stops the server, so the variable no longer names it by
    // then.
    qputenv("PN_TEST_ODBC", condiviso_);
}

void AvviaClusterDellaProva(std::unique_ptr<ClusterDellaProva> &cluster)
{
    // Must come first: the old cluster restores the shared value before the new one saves it.
    // Destroyed later, by the move, it would overwrite the new server's text.
    cluster.reset();
    if (TestoOdbcProva().isEmpty())
        GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota (la esporta .ci/run)";
    auto nuovo = std::make_unique<ClusterDellaProva>();
    ASSERT_TRUE(nuovo->errore().isEmpty()) << nuovo->errore().toStdString();
    cluster = std::move(nuovo);
}

} // namespace pn::test
