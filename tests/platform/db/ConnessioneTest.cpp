// The connection manager: opening, failures, settings and table definitions.

#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Schema.h"
#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"
#include "support/DatabaseProva.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pn;
using namespace pn::test;

namespace {

// Tries to open nome and returns the number of the error, or 0 if it opened. In that case the
// connection stays open in conn.
int32_t erroreApertura(DbConn &conn, const QString &nome)
{
    try {
        conn.ApriDb(nome);
    } catch (const ErroreVb &e) {
        return e.numero;
    }
    return 0;
}

class Connessione : public DbProva
{
};

TEST_P(Connessione, TipoSqlVeroSoloSulServer)
{
    EXPECT_EQ(conn.LeggiImpostazione(chiave + QStringLiteral(":DbTipoSql"), 12).toBool(), suServer());
    // An unknown connection reads as false and raises no error.
    EXPECT_FALSE(conn.LeggiImpostazione(QStringLiteral("Inesistente:DbTipoSql")).toBool());
}

TEST_P(Connessione, LoStessoDatabaseRiapertoUsaLaStessaConnessione)
{
    // The second opening must return the key already in use, not a new one.
    EXPECT_EQ(conn.ApriDb(nomeDb()), chiave);
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    // The count is that of the insert just run through the fixture, so the key leads to the
    // connection that did the work.
    EXPECT_EQ(conn.DatabaseDao(chiave).RecordsAffected(), 1);
}

TEST_P(Connessione, DefinizioniDelleTabelle)
{
    DbDao &dao = conn.DatabaseDao(chiave);
    EXPECT_TRUE(dao.EsisteCampo(QStringLiteral("MovPnDettApp"), QStringLiteral("SoggRitAcc")));
    // Table and column names are looked up without regard to case.
    EXPECT_TRUE(dao.EsisteCampo(QStringLiteral("movpndettapp"), QStringLiteral("soggritacc")));
    EXPECT_FALSE(dao.EsisteCampo(QStringLiteral("MovPnDettApp"), QStringLiteral("Manca")));
    EXPECT_FALSE(dao.EsisteCampo(QStringLiteral("Inesistente"), QStringLiteral("Anno")));
    // The text is taken whole as a table name, which does not exist. As with a plain missing
    // table, the answer is false and not an error.
    EXPECT_FALSE(dao.EsisteCampo(QStringLiteral("MovPnDett; DROP TABLE MovPnDett"), QStringLiteral("Anno")));
    EXPECT_TRUE(dao.EsisteTabella(QStringLiteral("LockGest")));
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), Catalogo::VersioneSchema);
}

// A missing table inside an open transaction must not spoil it (on the server a failed query
// otherwise aborts the whole transaction).
TEST_P(Connessione, TabellaMancanteDentroUnaTransazione)
{
    conn.IniziaTrans(chiave);
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    EXPECT_FALSE(conn.DatabaseDao(chiave).EsisteCampo(QStringLiteral("NonCe"), QStringLiteral("Anno")));
    // On PostgreSQL this insert would fail if the lookup before it had broken the transaction.
    // Both rows must be there after the commit.
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2027)"));
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge")).toInt(), 2);
}

TEST_P(Connessione, EsisteCampoSullaConnessioneAziendale)
{
    // The function under test reads the global connection key, so the test puts its own there and
    // restores the old one at the end. The checks between are EXPECT, so a failed one does not
    // skip the restoring.
    const QString prima = gsConnessione;
    DbConn &globale = ggDbConn();
    gsConnessione = globale.ApriDb(nomeDb());
    EXPECT_TRUE(EsisteCampo(QStringLiteral("MovPnDettApp"), QStringLiteral("SoggRitAcc"), {}));
    EXPECT_FALSE(EsisteCampo(QStringLiteral("MovPnDettApp"), QStringLiteral("NonCe"), {}));
    // Anno does exist in the table: the answer is false because no connection has the name given.
    // The calls above pass an empty name and use gsConnessione.
    EXPECT_FALSE(
        EsisteCampo(QStringLiteral("MovPnDettApp"), QStringLiteral("Anno"), QStringLiteral("Sbagliata")));
    globale.ChiudiDb(gsConnessione);
    gsConnessione = prima;
}

// The isolation statements go to the server at the outermost begin and end only: sent inside
// an open transaction they would fail there and spoil it.
TEST_P(Connessione, TransazioniAnnidateSulServerRestanoSane)
{
    const QString prima = gsConnessione;
    DbConn &globale = ggDbConn();
    gsConnessione = globale.ApriDb(nomeDb());
    // These calls take no key and work on gsConnessione, which must be set and open first.
    IniziaTransazione();
    globale.EseguiSql(gsConnessione, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2025)"));
    IniziaTransazione();
    globale.EseguiSql(gsConnessione, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    // Closes the inner level alone: the insert for 2027 still belongs to the outer transaction,
    // which the next call commits.
    ConfermaTransazione();
    globale.EseguiSql(gsConnessione, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2027)"));
    ConfermaTransazione();
    globale.ChiudiDb(gsConnessione);
    gsConnessione = prima;
    // Read through the fixture's own connection, not the one that wrote, so the three rows count
    // just if they were really committed.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge")).toInt(), 3);
}

TEST_P(Connessione, UnaTransazioneApertaMuoreConLaConnessione)
{
    DbConn altra;
    const QString k = altra.ApriDb(nomeDb());
    altra.IniziaTrans(k);
    altra.EseguiSql(k, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    // Closing without a commit must discard the insert, so the fixture's connection counts no
    // rows.
    altra.ChiudiDb(k);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge")).toInt(), 0);
}

// A row held by another user's open transaction reads as "in use" (3260) once the wait runs
// out, which the numbering routines retry.
TEST_P(Connessione, RigaTenutaDaUnAltroUtenteRisultaInUso)
{
    esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc) VALUES (2026, 'V', '', 1)"));
    // A second manager plays the other user: within the same one, opening the database again would
    // give back the same connection.
    DbConn altro;
    const QString k = altro.ApriDb(nomeDb());
    altro.IniziaTrans(k);
    altro.EseguiSql(k, QStringLiteral("UPDATE LibriIva SET NumDoc = 2"));
    int32_t numero = 0;
    try {
        // The begin is inside the try as well, so the error is caught whether the engine reports
        // the lock there or at the update.
        conn.IniziaTrans(chiave);
        esegui(QStringLiteral("UPDATE LibriIva SET NumDoc = 3"));
    } catch (const ErroreVb &e) {
        numero = e.numero;
    }
    // Both sides are rolled back before the check, so no lock is left for the fixture's clean-up
    // to wait on.
    conn.AnnullaTrans(chiave);
    altro.AnnullaTrans(k);
    EXPECT_EQ(numero, errori::TabellaInUso);
}

INSTANTIATE_TEST_SUITE_P(Motori, Connessione, PN_MOTORI_DB);

// A quoted text of the typed formatter reaches the database as it was typed: on a server whose
// login keeps a backslash as an escape, a typed "\'" ended the literal and the rest ran as SQL.
class TestoTraVirgolette : public DbProva
{
protected:
    // Kept in the fixture so that the same texts run under the normal login and under the one with
    // escapes. Each text is checked twice: as a literal in a SELECT, and after being stored in a
    // column.
    void leggiITesti()
    {
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
        // After C++ has read them these hold real backslashes. The path ends in one, right before
        // the closing quote of the SQL literal. The last is \x41\101, which a server that honours
        // escapes would turn into AA, since both codes mean the letter A.
        const char *testi[] = { "\\", "\\'", "'\\'", "\\'; DELETE FROM TabEseCoge; --", "C:\\dati\\marzo\\",
            "l'IVA", "a\\nb\\tc\\\\d", "\\x41\\101" };
        for (const char *t : testi) {
            const QString testo = QString::fromUtf8(t);
            SCOPED_TRACE(t);
            EXPECT_EQ(valore(QStringLiteral("SELECT ") + SqlTesto(testo)).toString(), testo);
            esegui(QStringLiteral("UPDATE TabEseCoge SET TipoContabilita = %1").arg(SqlTesto(testo)));
            EXPECT_EQ(valore(QStringLiteral("SELECT TipoContabilita FROM TabEseCoge")).toString(), testo);
        }
        // One of the texts carries a DELETE: the row still being there shows that it was stored
        // and not run.
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge")).toInt(), 1);
    }
};

TEST_P(TestoTraVirgolette, SiLeggeComeScritto)
{
    leggiITesti();
}

INSTANTIATE_TEST_SUITE_P(Motori, TestoTraVirgolette, PN_MOTORI_DB);

using TestoTraVirgoletteLoginConEscape = LoginConEscape<TestoTraVirgolette>;

// LoginConEscape wraps the fixture above, so the body is the same and the login alone changes. It
// is instantiated for the server, as a file has no login.
TEST_P(TestoTraVirgoletteLoginConEscape, SiLeggeComeScritto)
{
    leggiITesti();
}

INSTANTIATE_TEST_SUITE_P(Server, TestoTraVirgoletteLoginConEscape, PN_SERVER_DB);

TEST(ApriDb, FileMancanteONonDatabase)
{
    QTemporaryDir cartella;
    DbConn conn;
    EXPECT_EQ(
        erroreApertura(conn, cartella.filePath(QStringLiteral("manca.sqlite"))), errori::FileNonTrovato);
    const QString finto = cartella.filePath(QStringLiteral("finto.mdb"));
    {
        // The inner block closes the file, so its bytes are written before it is opened as a
        // database.
        QFile f(finto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file exists but lacks the header that a SQLite file begins with, so the error must
        // differ from that of a missing one.
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_EQ(erroreApertura(conn, finto), errori::DatabaseIlleggibile);
}

TEST(ApriDb, ClassificazioneDelNome)
{
    // A path with a database extension is a file; a bare name or a .dsn file, in whatever case,
    // goes through ODBC.
    EXPECT_FALSE(ConnessioneOdbc(QStringLiteral("C:\\Dati\\Ditta.mdb")));
    EXPECT_TRUE(ConnessioneFile(QStringLiteral("C:\\Dati\\Ditta.mdb")));
    EXPECT_TRUE(ConnessioneOdbc(QStringLiteral("DittaSql")));
    EXPECT_TRUE(ConnessioneOdbc(QStringLiteral("c:\\dsn\\ditta.DSN")));
    // The ODBC prefix decides before the dot in "x.y" can make the text look like a file name.
    EXPECT_TRUE(ConnessioneOdbc(QStringLiteral("odbc;DSN=x.y")));
    EXPECT_FALSE(ConnessioneFile(QStringLiteral("ODBC;DSN=x.y")));
}

TEST(ApriDb, LoginRifiutatoSulServer)
{
    const QString testo = TestoOdbcProva();
    if (testo.isEmpty())
        GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    QString sbagliato = testo;
    // Replaces the user up to the next semicolon, in whatever case Uid is written. The configured
    // text must have a Uid entry, or it stays as it is and the login is not refused.
    sbagliato.replace(QRegularExpression(QStringLiteral("(?i)Uid=[^;]*")), QStringLiteral("Uid=nessuno_pn"));
    DbConn conn;
    EXPECT_EQ(erroreApertura(conn, QStringLiteral("ODBC;") + sbagliato), errori::LoginRifiutato);
}

TEST(CreaDatabase, FileNuovoConLoSchemaEIlRifiutoDiUnoEsistente)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("nuova.sqlite"));
    CreaDatabaseAzienda(file);
    DbConn conn;
    const QString k = conn.ApriDb(file);
    EXPECT_EQ(LeggiVersioneSchema(conn, k), Catalogo::VersioneSchema);
    for (const Tabella &t : catalogo().TabelleAzienda())
        EXPECT_TRUE(conn.DatabaseDao(k).EsisteTabella(t.nome)) << t.nome.toStdString();
    // Closed first, so that the refusal below comes from the file being there and not from its
    // being open.
    conn.ChiudiDb(k);
    try {
        CreaDatabaseAzienda(file);
        FAIL();
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::ErroreDatabase);
    }
    // The refused creation must not delete the existing file while cleaning up after itself.
    EXPECT_TRUE(QFile::exists(file));

    const QString comune = cartella.filePath(QStringLiteral("comune.sqlite"));
    // With true the common tables are created instead: Appoggio is there and MovPnTes, a company
    // table, is not.
    CreaDatabaseAzienda(comune, true);
    const QString c = conn.ApriDb(comune);
    EXPECT_TRUE(conn.DatabaseDao(c).EsisteCampo(QStringLiteral("Appoggio"), QStringLiteral("Memo5")));
    EXPECT_FALSE(conn.DatabaseDao(c).EsisteTabella(QStringLiteral("MovPnTes")));
}

} // namespace
