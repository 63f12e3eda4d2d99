// The engines' errors as the program numbers them, and the Italian sentence that comes first where
// the operator or an administrator can act on the cause.

#include "platform/db/ErroriDb.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace pn;

namespace {

struct CasoErrore
{
    const char *nome;
    Motore motore;
    const char *codice; // SQLite's result code, or the ODBC SQLSTATE
    const char *testo; // the engine's words
    int32_t numero;
    const char *inizio; // how the description begins
};

const CasoErrore Casi[] = {
    { "DiscoPieno", Motore::Sqlite, "13", "database or disk is full", errori::DiscoPieno,
        "Spazio su disco esaurito: l'operazione non è stata salvata." },
    { "SolaLettura", Motore::Sqlite, "8", "attempt to write a readonly database", errori::SolaLettura,
        "Il database è in sola lettura: l'operazione non è stata salvata." },
    { "FileNonApribile", Motore::Sqlite, "14", "unable to open database file", errori::FileNonApribile,
        "Impossibile aprire il file del database" },
    { "ErroreDisco", Motore::Sqlite, "778", "disk I/O error", errori::ErroreDisco,
        "Errore di lettura o scrittura sul disco del database" },
    { "Occupato", Motore::Sqlite, "5", "database is locked", errori::TabellaInUso,
        "Dati in uso da un altro utente" },
    { "RigaTenutaSulServer", Motore::Odbc, "55P03", "canceling statement due to lock timeout",
        errori::TabellaInUso, "Dati in uso da un altro utente" },
    { "ServerSpento", Motore::Odbc, "57P01", "terminating connection due to administrator command",
        errori::ConnessioneOdbcFallita, "Impossibile comunicare con il server del database." },
    { "CollegamentoPerso", Motore::Odbc, "08S01", "connection lost", errori::ConnessioneOdbcFallita,
        "Impossibile comunicare con il server del database." },
    // Regression: the driver's general state with these words was taken for an error of the
    // database, and a lock release that met it was never done again.
    { "CollegamentoPersoNeiParametri", Motore::Odbc, "S1000",
        "The connection has been lost; Error while preparing parameters", errori::ConnessioneOdbcFallita,
        "Impossibile comunicare con il server del database." },
    { "TempoScaduto", Motore::Odbc, "57014", "canceling statement due to statement timeout",
        errori::TempoScaduto, "Il server del database non ha risposto entro il tempo massimo" },
    { "ChiaveDoppia", Motore::Odbc, "23505", "duplicate key value", errori::ChiaveDuplicataOdbc,
        "duplicate key value [23505]" },
    // Any other integrity refusal is no number taken: retried as one, it failed ten times over.
    { "IntegritaGenerica", Motore::Odbc, "23000",
        "null value in column \"anno\" violates not-null constraint", errori::ErroreDatabase,
        "null value in column" },
    { "ValoreNullo", Motore::Odbc, "23502", "null value in column \"anno\" violates not-null constraint",
        errori::ErroreDatabase, "null value in column" },
    { "RiferimentoMancante", Motore::Odbc, "23503", "violates foreign key constraint", errori::ErroreDatabase,
        "violates foreign key constraint [23503]" },
    { "ChiaveDoppiaGenerica", Motore::Odbc, "23000", "duplicate key value violates unique constraint",
        errori::ChiaveDuplicataOdbc, "duplicate key value" },
    // A refused login comes with no state, in the words of the language the server was set up in:
    // in Italian it was taken for a lost link.
    { "RuoloInesistente", Motore::Odbc, "", "FATAL:  role \"nessuno\" does not exist", errori::LoginRifiutato,
        "FATAL:" },
    { "RuoloInesistenteInItaliano", Motore::Odbc, "",
        "connection to server at \"127.0.0.1\" failed: FATALE:  il ruolo \"nessuno\" non esiste",
        errori::LoginRifiutato, "connection to server" },
    { "PasswordSbagliataInItaliano", Motore::Odbc, "",
        "FATALE:  autenticazione con password fallita per l'utente \"mario\"", errori::LoginRifiutato,
        "FATALE:" },
};

class ErroreDelMotore : public ::testing::TestWithParam<CasoErrore>
{
};

TEST_P(ErroreDelMotore, NumeroEFrase)
{
    const CasoErrore &c = GetParam();
    const bool sqlite = c.motore == Motore::Sqlite;
    const QSqlError errore(QString(), QString::fromUtf8(c.testo), QSqlError::StatementError,
        sqlite ? QString::fromLatin1(c.codice) : QString());
    const ErroreVb e = ErroreDb(
        c.motore, errore, sqlite ? QString() : QString::fromLatin1(c.codice), QStringLiteral("SQL"));
    EXPECT_EQ(e.numero, c.numero);
    EXPECT_TRUE(e.descrizione.startsWith(QString::fromUtf8(c.inizio))) << e.descrizione.toStdString();
    // The engine's own words stay, after the sentence; not after data in use, whose sentence says
    // all an accountant needs, in Italian.
    EXPECT_EQ(e.descrizione.contains(QString::fromUtf8(c.testo)), c.numero != errori::TabellaInUso)
        << e.descrizione.toStdString();
    EXPECT_EQ(e.fonte, QStringLiteral("SQL"));
}

INSTANTIATE_TEST_SUITE_P(Casi, ErroreDelMotore, ::testing::ValuesIn(Casi),
    [](const ::testing::TestParamInfo<CasoErrore> &info) { return std::string(info.param.nome); });

} // namespace

namespace {

QSqlRecord Colonne(std::initializer_list<const char *> nomi)
{
    QSqlRecord r;
    for (const char *nome : nomi)
        r.append(QSqlField(QString::fromLatin1(nome), QMetaType(QMetaType::QString)));
    return r;
}

// A reading whose columns the driver described without names, as it does when the link is cut
// under it, raises the lost link: its values are never taken by nameless columns, and what
// waits for the server (a release, a take-back) knows to wait.
TEST(ColonneSenzaNome, SonoUnCollegamentoPerso)
{
    EXPECT_TRUE(ColonneDescritte(Colonne({ "Anno", "NumReg" })));
    EXPECT_TRUE(ColonneDescritte(QSqlRecord()));
    EXPECT_FALSE(ColonneDescritte(Colonne({ "Anno", "" })));
    EXPECT_FALSE(ColonneDescritte(Colonne({ "", "" })));
    const ErroreVb e = ErroreDb(
        Motore::Odbc, ErroreColonneSenzaNome(), QString(), QStringLiteral("SELECT * FROM MovPnTes"));
    EXPECT_TRUE(ECollegamentoPerso(e)) << e.descrizione.toStdString();
    EXPECT_EQ(e.numero, errori::ConnessioneOdbcFallita);
}

} // namespace
