#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace pn::test {

// A throwaway PostgreSQL cluster of one test program (scripts/pgtest), for the tests that restart
// or stop the server under the program: the shared server of the other test programs is never
// touched. Started by the constructor, removed by the destructor.
class ClusterProva
{
public:
    ClusterProva();
    ~ClusterProva();
    ClusterProva(const ClusterProva &) = delete;
    ClusterProva &operator=(const ClusterProva &) = delete;

    // Empty when the cluster could not start; then `errore` says why.
    const QString &testo() const { return testo_; } // the ODBC text of its database "pn"
    const QString &errore() const { return errore_; }

    // Stops the cluster at once, as a crash or a power cut would, and starts it again; false
    // (with `errore`) when it failed.
    bool Riavvia();
    // Stops it at once and leaves it stopped, until `Avvia` starts it again on its port.
    bool Ferma();
    bool Avvia();
    // The process id of its postmaster.
    qint64 Postmaster() const;

private:
    // Runs the script's command on the cluster; false with `errore` when it failed.
    bool comanda(const QString &comando);
    bool pgtest(const QString &comando, QString &uscita) const;

    QString cartella_;
    QString testo_;
    QString errore_;
};

// The cluster of one test, whose company lives on it: PN_TEST_ODBC names it from its start to its
// removal, then names again the server it named before.
class ClusterDellaProva : public ClusterProva
{
public:
    ClusterDellaProva();
    ~ClusterDellaProva();

private:
    QByteArray condiviso_;
};

// Starts the test's own cluster into `cluster`; skips the test when no server is configured, and
// fails it when the cluster cannot start. `cluster` stays empty unless the test may go on.
void AvviaClusterDellaProva(std::unique_ptr<ClusterDellaProva> &cluster);

} // namespace pn::test
