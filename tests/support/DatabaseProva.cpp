/*
 * Gives a test its own company database by copying a model, so that the schema is built once per
 * fingerprint instead of once per test. The model is a file in the temporary folder or a database
 * on the server, and nothing here removes it after use. DatabaseProva makes the copy and removes
 * it; DbProva opens it for the test and closes its connections before the copy goes. On the
 * server, a backslash setting can be given to the copy's login and to the test's session.
 */
#include "support/DatabaseProva.h"

#include "platform/db/Catalogo.h"
#include "platform/db/Dialetto.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <atomic>

namespace pn::test {

namespace {

// A fingerprint of the schema an engine gets, so a model built for an older catalogue is
// never reused.
QString impronta(Motore motore)
{
    const auto dialetto = CreaDialetto(motore);
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const Tabella &t : catalogo().TabelleAzienda())
        for (const QString &s : DdlTabella(t, *dialetto))
            h.addData(s.toUtf8());
    // A new schema version gets a new model even when the statements are the same.
    h.addData(QByteArray::number(Catalogo::VersioneSchema));
    return QString::fromLatin1(h.result().toHex().left(12));
}

std::atomic<int> contatore { 0 };

QString conDatabase(const QString &testo, const QString &database)
{
    QString t = testo;
    // "Server=h" becomes "Server=h;Database=d", while a Database already named has its value
    // replaced.
    static const QRegularExpression re(QStringLiteral("(?i)(^|;)\\s*Database\\s*=[^;]*"));
    if (re.match(t).hasMatch())
        t.replace(re, QStringLiteral("\\1Database=") + database);
    else
        t += (t.endsWith(u';') ? QString() : QStringLiteral(";")) + QStringLiteral("Database=") + database;
    return t;
}

QString modelloSqlite()
{
    const QString percorso
        = QDir(QDir::tempPath())
              .filePath(QStringLiteral("pn_modello_%1.sqlite").arg(impronta(Motore::Sqlite)));
    if (QFile::exists(percorso))
        return percorso;
    // Built under a name of this process and renamed when finished, so that a file found at
    // percorso is a complete model.
    const QString provvisorio = percorso + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(provvisorio);
    CreaDatabaseAzienda(provvisorio);
    // Several test programs may build it at once: the first rename wins, the others drop theirs.
    if (!QFile::rename(provvisorio, percorso))
        QFile::remove(provvisorio);
    return percorso;
}

// The model database on the server, built once per schema under an advisory lock.
QString modelloServer(DbConn &admin, const QString &chiave, const QString &testo)
{
    const QString modello = QStringLiteral("pn_modello_%1").arg(impronta(Motore::Odbc));
    // The lock belongs to the session, so a second test program waits here and then finds the
    // model ready. An error has to release it too, hence the catch below.
    admin.Interroga(chiave, QStringLiteral("SELECT pg_advisory_lock(774411)"));
    try {
        QSqlQuery q = admin.Interroga(
            chiave, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(modello));
        if (!q.next()) {
            // One fixed name is enough under the lock, and the remains of an interrupted build are
            // dropped first. The rename comes last, so the model's name stands only for a finished
            // database.
            const QString provvisorio = modello + QStringLiteral("_tmp");
            admin.EseguiSql(chiave, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(provvisorio));
            admin.EseguiSql(chiave, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(provvisorio));
            CreaDatabaseAzienda(QStringLiteral("ODBC;") + conDatabase(testo, provvisorio));
            admin.EseguiSql(
                chiave, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(provvisorio, modello));
        }
    } catch (...) {
        admin.Interroga(chiave, QStringLiteral("SELECT pg_advisory_unlock(774411)"));
        throw;
    }
    admin.Interroga(chiave, QStringLiteral("SELECT pg_advisory_unlock(774411)"));
    return modello;
}

} // namespace

std::string NomeMotoreProva(const ::testing::TestParamInfo<MotoreProva> &info)
{
    return info.param == MotoreProva::Sqlite ? "Sqlite" : "Postgres";
}

QString TestoOdbcProva()
{
    return qEnvironmentVariable("PN_TEST_ODBC").trimmed();
}

namespace {

// GTEST_SKIP returns from the function it is in, without a value, so it needs a void function
// apart from the bool one below.
void annunciaSalto()
{
    GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota (la esporta .ci/run)";
}

} // namespace

bool SaltaSenzaServer(MotoreProva motore)
{
    if (motore != MotoreProva::Postgres || !TestoOdbcProva().isEmpty())
        return false;
    annunciaSalto();
    return true;
}

DatabaseProva::DatabaseProva(MotoreProva motore, BarraInversa barra)
    : motore_(motore)
{
    if (motore == MotoreProva::Sqlite) {
        cartella_ = std::make_unique<QTemporaryDir>();
        nome_ = cartella_->filePath(QStringLiteral("ditta.sqlite"));
        if (!QFile::copy(modelloSqlite(), nome_))
            throw ErroreVb(errori::ErroreDatabase, QStringLiteral("Copia del database modello non riuscita"));
        // The copy takes over the model file's permissions, and the test must be able to write to
        // it.
        QFile(nome_).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return;
    }
    const QString testo = TestoOdbcProva();
    DbConn admin;
    // Databases are created and dropped outside any transaction, as the server requires.
    admin.RichiediUnitaDiLavoro(false);
    const QString chiave = admin.ApriDb(QStringLiteral("ODBC;") + testo);
    const QString modello = modelloServer(admin, chiave, testo);
    nomeServer_ = QStringLiteral("pn_prova_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contatore);
    // Process ids come round again, so a database of this name may be left from a run that broke
    // off.
    admin.EseguiSql(chiave, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nomeServer_));
    // A copy of the model's files: the server's default copies them page by page through its log,
    // about twice as slow for a database of this size, on a throwaway cluster that never syncs.
    admin.EseguiSql(chiave,
        QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(nomeServer_, modello));
    nome_ = QStringLiteral("ODBC;") + conDatabase(testo, nomeServer_);
    if (barra != BarraInversa::Carattere)
        leggiBarraInversaComeEscape(admin, chiave);
}

void DatabaseProva::leggiBarraInversaComeEscape(DbConn &admin, const QString &chiave)
{
    // For this database alone: the setting goes with it.
    admin.EseguiSql(chiave,
        QStringLiteral("ALTER ROLE CURRENT_USER IN DATABASE %1 SET standard_conforming_strings = off")
            .arg(nomeServer_));
    // What a connection's session began with, whatever the program set since.
    DbConn prova;
    // A login's setting takes effect for sessions begun afterwards, so the check needs a new
    // connection.
    prova.RichiediUnitaDiLavoro(false);
    QSqlQuery q = prova.Interroga(prova.ApriDb(nome_),
        QStringLiteral("SELECT reset_val FROM pg_settings WHERE name = 'standard_conforming_strings'"));
    if (!q.next() || q.value(0).toString() != QLatin1String("off"))
        throw ErroreVb(errori::ErroreDatabase,
            QStringLiteral("Il login del database di prova legge ancora la barra inversa come un carattere"));
}

DatabaseProva::~DatabaseProva()
{
    // On SQLite there is nothing to drop: the temporary folder takes the file with it.
    if (nomeServer_.isEmpty())
        return;
    // An exception must not leave a destructor. FORCE ends sessions still open on the database,
    // which would otherwise make the drop fail.
    try {
        DbConn admin;
        admin.RichiediUnitaDiLavoro(false);
        const QString chiave = admin.ApriDb(QStringLiteral("ODBC;") + TestoOdbcProva());
        admin.EseguiSql(chiave, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nomeServer_));
    } catch (...) {
        // The throwaway server goes at the end of the run anyway.
    }
}

void ImpostaBarraInversaNellaSessione(DbConn &conn, const QString &chiave, BarraInversa barra)
{
    // Escape concerns the login alone, so only EscapeNellaSessione acts here. The call belongs
    // after ApriDb, which turns the option back on for its session.
    if (barra != BarraInversa::EscapeNellaSessione)
        return;
    conn.Interroga(chiave, QStringLiteral("SET standard_conforming_strings = off"));
    QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SHOW standard_conforming_strings"));
    if (!q.next() || q.value(0).toString() != QLatin1String("off"))
        throw ErroreVb(errori::ErroreDatabase,
            QStringLiteral("La sessione di prova legge ancora la barra inversa come un carattere"));
}

void DbProva::SetUp()
{
    db_ = std::make_unique<DatabaseProva>(GetParam(), barraInversa());
    chiave = conn.ApriDb(db_->nome());
    ImpostaBarraInversaNellaSessione(conn, chiave, barraInversa());
    ctx = ContestoProva(conn, chiave);
}

void DbProva::TearDown()
{
    // Connections close first, so that they no longer hold the database when it is removed.
    conn.ChiudiTutto();
    db_.reset();
}

QVariant DbProva::valore(const QString &sql)
{
    // Only the first column of the first row counts. No row gives an invalid QVariant, which
    // differs from the null one of an SQL NULL.
    QSqlQuery q = conn.Interroga(chiave, sql);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace pn::test
