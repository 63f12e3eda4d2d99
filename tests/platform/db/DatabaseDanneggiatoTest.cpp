// A damaged or unusable company database is refused with an Italian message and left as it was:
// a missing table, a file that is not a database of this program, an empty file, a read-only file;
// a full disk is told as such, and its cause is not replaced by the rollback that follows it.

#include "platform/db/AggiornaSchema.h"
#include "platform/db/Catalogo.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Schema.h"
#include "support/DatabaseProva.h"
#include "support/DiscoProva.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

QByteArray impronta(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

ErroreVb erroreDi(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroreVb &e) {
        return e;
    }
    return ErroreVb(0, QString());
}

// --- a table missing from an existing company database, on both engines -----------------------

struct CasoMancante
{
    const char *nome;
    const char *tabella;
    const char *testo; // what the refusal says
};

const CasoMancante CasiMancanti[] = {
    { "Testate", "MovPnTes", "è danneggiato: manca la tabella MovPnTes." },
    { "Blocchi", "LockGest", "è danneggiato: manca la tabella LockGest." },
    { "VersioneSchema", "PnVersioneSchema", "non è un database di questo programma" },
};

class TabellaMancante : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoMancante>>
{
protected:
    void SetUp() override
    {
        suServer = std::get<0>(GetParam()) == MotoreProva::Postgres;
        if (suServer && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota (la esporta .ci/run)";
        db = std::make_unique<DatabaseProva>(std::get<0>(GetParam()));
        chiave = conn.ApriDb(db->nome());
    }
    void TearDown() override
    {
        conn.ChiudiTutto();
        db.reset();
    }

    bool suServer = false;
    std::unique_ptr<DatabaseProva> db;
    DbConn conn;
    QString chiave;
};

TEST_P(TabellaMancante, RifiutataConIlSuoNomeSenzaScrivere)
{
    const CasoMancante &caso = std::get<1>(GetParam());
    EseguiInTransazione(conn, chiave, QStringLiteral("DROP TABLE %1").arg(QLatin1String(caso.tabella)));
    conn.ChiudiTutto();
    const QByteArray prima = suServer ? QByteArray() : impronta(db->nome());

    chiave = conn.ApriDb(db->nome());
    const ErroreVb e = erroreDi([&] { PreparaDatabaseEsistente(conn, chiave); });
    EXPECT_EQ(e.numero, errori::NonDatabaseAzienda);
    EXPECT_TRUE(e.descrizione.startsWith(QStringLiteral("Il database dell'azienda ")))
        << e.descrizione.toStdString();
    EXPECT_TRUE(e.descrizione.contains(QString::fromUtf8(caso.testo))) << e.descrizione.toStdString();
    EXPECT_EQ(conn.Profondita(chiave), 0);
    conn.ChiudiTutto();
    if (!suServer) {
        EXPECT_EQ(impronta(db->nome()), prima);
        EXPECT_FALSE(QFile::exists(db->nome() + QStringLiteral("-wal")));
    }
}

std::string NomeCasoMancante(const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoMancante>> &info)
{
    return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite" : "Postgres") + "_"
        + std::get<1>(info.param).nome;
}

INSTANTIATE_TEST_SUITE_P(Motori, TabellaMancante,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiMancanti)),
    NomeCasoMancante);

TEST(DatabaseIntegro, SiApreSenzaRifiuti)
{
    DatabaseProva db(MotoreProva::Sqlite);
    DbConn conn;
    const QString chiave = conn.ApriDb(db.nome());
    EXPECT_TRUE(TabelleMancanti(conn, chiave).isEmpty());
    EXPECT_NO_THROW(PreparaDatabaseEsistente(conn, chiave));
}

// --- files that are no company database of this program -----------------------------------------

TEST(FileNonAziendale, UnFileVuotoNonVieneApertoNeScritto)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("ditta.db"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DbConn conn;
    const ErroreVb e = erroreDi([&] { conn.ApriDb(file); });
    EXPECT_EQ(e.numero, errori::NonDatabaseAzienda);
    EXPECT_TRUE(e.descrizione.contains(QStringLiteral("è vuoto: non è un database di questo programma")))
        << e.descrizione.toStdString();
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
}

// Another program's SQLite file is read, refused and never converted to this program's journal.
TEST(FileNonAziendale, UnDatabaseDiUnAltroProgrammaNonVieneConvertito)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("altro.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("altro"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Clienti (Codice TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Clienti VALUES ('C1')")));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("altro"));
    const QByteArray prima = impronta(file);

    DbConn conn;
    const QString chiave = conn.ApriDb(file);
    const ErroreVb e = erroreDi([&] { PreparaDatabaseEsistente(conn, chiave); });
    EXPECT_EQ(e.numero, errori::NonDatabaseAzienda);
    EXPECT_TRUE(e.descrizione.contains(QStringLiteral("non è un database di questo programma")))
        << e.descrizione.toStdString();
    conn.ChiudiTutto();
    EXPECT_EQ(impronta(file), prima);
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
}

// --- a disk of its own: read-only, full --------------------------------------------------------

// A copy of a fresh company file on a small disk of its own, with room for `margine` more bytes.
class DiscoDellAzienda : public ::testing::Test
{
protected:
    void Prepara(qint64 margine)
    {
        modello = std::make_unique<DatabaseProva>(MotoreProva::Sqlite);
        const qint64 dimensione = QFileInfo(modello->nome()).size();
        disco = std::make_unique<DiscoProva>(dimensione + margine);
        if (!disco->montato())
            GTEST_SKIP() << "Impossibile montare un disco di prova (serve root): prova saltata";
        file = disco->file(QStringLiteral("ditta.db"));
        ASSERT_TRUE(QFile::copy(modello->nome(), file));
    }

    // The error is the full disk, told in Italian first.
    static void discoPieno(const ErroreVb &e)
    {
        EXPECT_EQ(e.numero, errori::DiscoPieno) << e.descrizione.toStdString();
        EXPECT_TRUE(e.descrizione.startsWith(QStringLiteral("Spazio su disco esaurito")))
            << e.descrizione.toStdString();
    }

    std::unique_ptr<DatabaseProva> modello;
    std::unique_ptr<DiscoProva> disco;
    QString file;
};

TEST_F(DiscoDellAzienda, UnFileDiSolaLetturaVieneRifiutatoInItaliano)
{
    Prepara(256 * 1024);
    if (IsSkipped())
        return;
    ASSERT_TRUE(disco->SolaLettura());
    const QByteArray prima = impronta(file);
    DbConn conn;
    const ErroreVb e = erroreDi([&] { conn.ApriDb(file); });
    EXPECT_EQ(e.numero, errori::SolaLettura);
    EXPECT_TRUE(e.descrizione.startsWith(QStringLiteral("Il database '%1' è in sola lettura").arg(file)))
        << e.descrizione.toStdString();
    EXPECT_EQ(impronta(file), prima);
}

// SQLite has already rolled the transaction back when its commit finds the disk full: the
// operator reads the full disk, and the rollback that the caller runs next raises nothing that
// could take its place.
TEST_F(DiscoDellAzienda, DiscoPienoAllaConfermaLoDiceEIlRollbackNonLoCopre)
{
    Prepara(512 * 1024);
    if (IsSkipped())
        return;
    DbConn conn;
    const QString chiave = conn.ApriDb(file);
    EseguiInTransazione(conn, chiave, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2025)"));

    conn.IniziaTrans(chiave);
    for (int anno = 1000; anno < 1400; ++anno)
        conn.EseguiSql(chiave, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(anno));
    disco->Riempi();
    discoPieno(erroreDi([&] { conn.ConfermaTrans(chiave); }));
    EXPECT_NO_THROW(conn.AnnullaTrans(chiave));
    EXPECT_EQ(conn.Profondita(chiave), 0);

    // With the room given back the next save goes through, and nothing of the failed one is there.
    disco->Libera();
    EseguiInTransazione(conn, chiave, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT COUNT(*) FROM TabEseCoge"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// The same full disk met by a statement inside the unit of work: the unit ends on its cause.
TEST_F(DiscoDellAzienda, DiscoPienoDuranteIlLavoroLoDice)
{
    Prepara(256 * 1024);
    if (IsSkipped())
        return;
    DbConn conn;
    const QString chiave = conn.ApriDb(file);
    disco->Riempi();
    const ErroreVb e = erroreDi([&] {
        Transazione t(conn, chiave);
        const QString riga = QString(400, u'x');
        for (int i = 0; i < 4000; ++i)
            conn.EseguiSql(chiave,
                QStringLiteral(
                    "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente) VALUES ('C', 2026, %1, '%2')")
                    .arg(i)
                    .arg(riga));
        t.conferma();
    });
    discoPieno(e);
    EXPECT_EQ(conn.Profondita(chiave), 0);
}

} // namespace
