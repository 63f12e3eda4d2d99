// The upgrade of a database's schema from the version it records to the one the program knows.

#include "platform/db/AggiornaSchema.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Schema.h"
#include "support/DatabaseProva.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pn;
using namespace pn::test;

namespace {

// Two steps from version 1: the first adds a column, the second a table filled from that column,
// so that the second works only after the first.
PassiSchema passiDiProva(std::vector<int> *eseguiti = nullptr)
{
    // Each step raises the version by one, so from 1 these two steps lead to 3. The lambdas keep a
    // copy of the pointer: the vector passed in must outlive the returned steps.
    PassiSchema p;
    p.primaVersione = 1;
    p.passi.push_back([eseguiti](DbConn &conn, const QString &chiave) {
        if (eseguiti)
            eseguiti->push_back(1);
        // The column type comes from the dialect of the open connection, so the same step runs on
        // a file and on the server.
        conn.Scrivi(chiave,
            QStringLiteral("ALTER TABLE TabEseCoge ADD COLUMN NotaProva %1")
                .arg(conn.dialetto(chiave).TipoSql(TipoCampo::Testo)));
        // This value is what the second step copies, and what the tests look for at the end of the
        // chain.
        conn.Scrivi(chiave, QStringLiteral("UPDATE TabEseCoge SET NotaProva = 'aperto'"));
    });
    p.passi.push_back([eseguiti](DbConn &conn, const QString &chiave) {
        if (eseguiti)
            eseguiti->push_back(2);
        conn.Scrivi(chiave,
            QStringLiteral("CREATE TABLE PnProvaNote (Anno INTEGER NOT NULL, Nota %1)")
                .arg(conn.dialetto(chiave).TipoSql(TipoCampo::Testo)));
        // Reads NotaProva, so run before the first step it fails for want of the column.
        conn.Scrivi(chiave,
            QStringLiteral("INSERT INTO PnProvaNote (Anno, Nota) SELECT Anno, NotaProva FROM TabEseCoge"));
    });
    return p;
}

// Returns the number of the ErroreVb that f throws, or 0 when it throws nothing. In that second
// case descrizione keeps what it held; an exception of another type passes through and fails the
// test.
int32_t numeroErrore(const std::function<void()> &f, QString *descrizione = nullptr)
{
    try {
        f();
    } catch (const ErroreVb &e) {
        if (descrizione)
            *descrizione = e.descrizione;
        return e.numero;
    }
    return 0;
}

// Runs once per engine. The row for 2026 gives the steps data to carry, so a test can tell a step
// that moved rows from one that just changed the tables.
class AggiornamentoSchema : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    }

    // Changes the recorded number alone: the tables stay as the catalogue created them. The update
    // has no WHERE and needs a row already in the version table.
    void impostaVersione(int32_t versione)
    {
        esegui(QStringLiteral("UPDATE %1 SET Versione = %2").arg(Catalogo::TabellaVersione()).arg(versione));
    }

    // The bytes of the company file, read with every connection closed; empty on the server.
    QByteArray fileChiuso()
    {
        // Two empty results compare equal, so on the server the byte comparisons say nothing and
        // the version and depth checks carry the test.
        if (suServer())
            return {};
        conn.ChiudiTutto();
        QFile f(nomeDb());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray contenuto = f.readAll();
        // SQLite removes the write-ahead log when the last connection closes cleanly. One left
        // behind could hold changes that the bytes just read do not show.
        EXPECT_FALSE(QFile::exists(nomeDb() + QStringLiteral("-wal")));
        // The old key went with its connection, so the fixture takes the new one and the test can
        // go on using the database.
        chiave = conn.ApriDb(nomeDb());
        return contenuto;
    }
};

TEST_P(AggiornamentoSchema, UnDatabaseVecchioPassaPerOgniPassoInOrdine)
{
    impostaVersione(1);
    DbDao &dao = conn.DatabaseDao(chiave);
    // Read before: the upgrade must not leave these definitions stale.
    ASSERT_FALSE(dao.EsisteCampo(QStringLiteral("TabEseCoge"), QStringLiteral("NotaProva")));
    ASSERT_FALSE(dao.EsisteTabella(QStringLiteral("PnProvaNote")));
    std::vector<int> eseguiti;
    AggiornaSchema(conn, chiave, false, passiDiProva(&eseguiti));
    // The list checks the order as well as the number of runs.
    EXPECT_EQ(eseguiti, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), 3);
    // Depth 0 means that no transaction was left open by the upgrade.
    EXPECT_EQ(conn.Profondita(chiave), 0);
    EXPECT_TRUE(dao.EsisteCampo(QStringLiteral("TabEseCoge"), QStringLiteral("NotaProva")));
    EXPECT_EQ(valore(QStringLiteral("SELECT Nota FROM PnProvaNote WHERE Anno = 2026")).toString(),
        QStringLiteral("aperto"));

    // Opened again at its new version, nothing runs twice.
    eseguiti.clear();
    // The recorded version, 3, is already the final one of these steps, so the list must stay
    // empty.
    AggiornaSchema(conn, chiave, false, passiDiProva(&eseguiti));
    EXPECT_TRUE(eseguiti.empty());
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), 3);
}

TEST_P(AggiornamentoSchema, DaUnaVersioneIntermediaSoloIPassiMancanti)
{
    impostaVersione(1);
    PassiSchema primo = passiDiProva();
    // With one step left the final version is 2, which leaves the database halfway along the full
    // list.
    primo.passi.pop_back();
    AggiornaSchema(conn, chiave, false, primo);
    ASSERT_EQ(LeggiVersioneSchema(conn, chiave), 2);
    std::vector<int> eseguiti;
    AggiornaSchema(conn, chiave, false, passiDiProva(&eseguiti));
    // From version 2 the first step is skipped. Run again, it would fail on a column that already
    // exists.
    EXPECT_EQ(eseguiti, std::vector<int> { 2 });
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), 3);
}

TEST_P(AggiornamentoSchema, UnPassoFallitoLasciaIlDatabaseAllaVersionePrimaDiLui)
{
    impostaVersione(1);
    PassiSchema passi = passiDiProva();
    // Third step, from version 3 to 4. Its first two statements succeed and the third fails, so
    // the test can see whether the work already done by the step is undone.
    passi.passi.push_back([](DbConn &conn, const QString &chiave) {
        conn.Scrivi(chiave, QStringLiteral("CREATE TABLE PnProvaMezza (Anno INTEGER)"));
        conn.Scrivi(chiave, QStringLiteral("UPDATE TabEseCoge SET NotaProva = 'mezzo'"));
        conn.Scrivi(chiave, QStringLiteral("INSERT INTO TabellaCheNonCe (x) VALUES (1)"));
    });
    QString descrizione;
    EXPECT_EQ(numeroErrore([&] { AggiornaSchema(conn, chiave, false, passi); }, &descrizione),
        errori::ErroreDatabase);
    EXPECT_TRUE(descrizione.contains(QStringLiteral("dalla versione 3 alla 4 non riuscito")))
        << descrizione.toStdString();
    EXPECT_TRUE(descrizione.contains(QStringLiteral("rimasto alla versione 3"))) << descrizione.toStdString();
    // PostgreSQL folds unquoted names to lower case in its messages, hence the comparison that
    // ignores case.
    EXPECT_TRUE(descrizione.contains(QStringLiteral("TabellaCheNonCe"), Qt::CaseInsensitive))
        << descrizione.toStdString();
    EXPECT_EQ(conn.Profondita(chiave), 0);
    // The steps before it stay; nothing of it does.
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), 3);
    EXPECT_FALSE(conn.DatabaseDao(chiave).EsisteTabella(QStringLiteral("PnProvaMezza")));
    // The failed step had set this to 'mezzo'; 'aperto' shows that its update was rolled back
    // along with its table.
    EXPECT_EQ(
        valore(QStringLiteral("SELECT NotaProva FROM TabEseCoge")).toString(), QStringLiteral("aperto"));
    EXPECT_TRUE(conn.DatabaseDao(chiave).EsisteTabella(QStringLiteral("PnProvaNote")));

    // Mended, the step runs from where the database stopped.
    passi.passi.back() = [](DbConn &conn, const QString &chiave) {
        // There is no IF NOT EXISTS: the statement would fail if the table of the failed attempt
        // were still there.
        conn.Scrivi(chiave, QStringLiteral("CREATE TABLE PnProvaMezza (Anno INTEGER)"));
    };
    // The database stands at 3, so this runs the third step alone. The first two would fail, as
    // their column and table already exist.
    AggiornaSchema(conn, chiave, false, passi);
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), 4);
    EXPECT_TRUE(conn.DatabaseDao(chiave).EsisteTabella(QStringLiteral("PnProvaMezza")));
}

TEST_P(AggiornamentoSchema, RifiutoSenzaScrivere)
{
    const QString piuRecente
        = QStringLiteral("Il database dell'azienda è di una versione più recente (%1) di "
                         "quella che questo programma conosce (%2): aggiornare il programma.");
    // The limits come from the catalogue and from PassiSchemaAzienda(), so the cases stay right
    // when the program's version moves. In the middle case the test's steps reach 3, so 9 is too
    // recent for them whatever the catalogue says.
    const struct
    {
        const char *nome;
        int32_t versione; // recorded in the database
        bool passiVeri; // the program's own steps, or the two of the test
        QString messaggio;
    } casi[] = {
        { "PiuRecenteDelProgramma", Catalogo::VersioneSchema + 1, true,
            piuRecente.arg(Catalogo::VersioneSchema + 1).arg(Catalogo::VersioneSchema) },
        { "PiuRecenteDeiPassi", 9, false, piuRecente.arg(9).arg(3) },
        { "PiuVecchiaDelPrimoPasso", PassiSchemaAzienda().primaVersione - 1, true,
            QStringLiteral(
                "Il database dell'azienda è di una versione (%1) troppo vecchia per essere aggiornata "
                "da questo programma, che aggiorna dalla versione %2 in poi.")
                .arg(PassiSchemaAzienda().primaVersione - 1)
                .arg(PassiSchemaAzienda().primaVersione) },
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        impostaVersione(c.versione);
        // Taken after the version is set, so a difference found later can come from the refused
        // upgrade alone.
        const QByteArray prima = fileChiuso();
        std::vector<int> eseguiti;
        QString descrizione;
        EXPECT_EQ(numeroErrore(
                      [&] {
                          if (c.passiVeri)
                              AggiornaSchema(conn, chiave);
                          else
                              AggiornaSchema(conn, chiave, false, passiDiProva(&eseguiti));
                      },
                      &descrizione),
            errori::VersioneDatabase);
        EXPECT_EQ(descrizione, c.messaggio);
        // Tells something in the case that uses the test's steps; the program's own steps do not
        // write to this list.
        EXPECT_TRUE(eseguiti.empty());
        EXPECT_EQ(conn.Profondita(chiave), 0);
        // Byte equality is stricter than reading the version back: it also catches a write that
        // was made and then undone in content but not in the file.
        EXPECT_EQ(fileChiuso(), prima);
        EXPECT_EQ(LeggiVersioneSchema(conn, chiave), c.versione);
    }
}

TEST_P(AggiornamentoSchema, AllaVersioneCorrenteOSenzaVersioneNonSiTocca)
{
    // A new database, as the catalogue creates it, is at the program's version.
    const QByteArray prima = fileChiuso();
    AggiornaSchema(conn, chiave);
    EXPECT_EQ(fileChiuso(), prima);
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), Catalogo::VersioneSchema);

    // One that records no version says nothing of what it holds: no step is run on it.
    esegui(QStringLiteral("DROP TABLE %1").arg(Catalogo::TabellaVersione()));
    // The table was dropped by plain SQL, so definitions read earlier could still list it.
    conn.DatabaseDao(chiave).DimenticaDefinizioni();
    std::vector<int> eseguiti;
    AggiornaSchema(conn, chiave, false, passiDiProva(&eseguiti));
    EXPECT_TRUE(eseguiti.empty());
    // 0 stands for no recorded version. It must not be taken for a version older than the first
    // step, which would be refused with an error.
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, AggiornamentoSchema, PN_MOTORI_DB);

TEST(AggiornamentoSchemaComune, IlDatabaseComuneHaIPassiSuoiEIlSuoNome)
{
    // Declared before the connection so as to be destroyed after it: the file is closed by the
    // time the folder is removed.
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("comune.sqlite"));
    CreaDatabaseAzienda(file, true);
    DbConn conn;
    const QString k = conn.ApriDb(file);
    EseguiInTransazione(
        conn, k, QStringLiteral("UPDATE %1 SET Versione = 1").arg(Catalogo::TabellaVersione()));
    PassiSchema passi;
    passi.primaVersione = 1;
    passi.passi.push_back([](DbConn &c, const QString &chiave) {
        // The SQLite type is written out because this database is a file in every run of the test.
        c.Scrivi(chiave, QStringLiteral("ALTER TABLE Appoggio ADD COLUMN Memo6 TEXT COLLATE NOCASE"));
    });
    AggiornaSchema(conn, k, true, passi);
    EXPECT_TRUE(conn.DatabaseDao(k).EsisteCampo(QStringLiteral("Appoggio"), QStringLiteral("Memo6")));
    EXPECT_EQ(LeggiVersioneSchema(conn, k), 2);

    // One past the catalogue, so the refusal holds for the program's own steps, which the next
    // call uses.
    const int32_t futura = Catalogo::VersioneSchema + 1;
    EseguiInTransazione(
        conn, k, QStringLiteral("UPDATE %1 SET Versione = %2").arg(Catalogo::TabellaVersione()).arg(futura));
    try {
        AggiornaSchema(conn, k, true);
        // FAIL() returns from the test, so it is reached just when no error was thrown.
        FAIL() << "una versione più recente non è stata rifiutata";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::VersioneDatabase);
        // The opening words are what tells this message from the one for a company database.
        EXPECT_TRUE(e.descrizione.startsWith(
            QStringLiteral("Il database comune è di una versione più recente (%1)").arg(futura)))
            << e.descrizione.toStdString();
    }
}

// Whoever raises the catalogue's version adds the step that brings older databases to it.
TEST(AggiornamentoSchemaComune, IPassiDelProgrammaArrivanoAllaVersioneDelCatalogo)
{
    // Raising VersioneSchema without adding a step to both lists makes one of these two checks
    // fail.
    EXPECT_EQ(PassiSchemaAzienda().versioneFinale(), Catalogo::VersioneSchema);
    EXPECT_EQ(PassiSchemaComune().versioneFinale(), Catalogo::VersioneSchema);
}

} // namespace
