/*
 * Tests the opening of the company database, from the host's values to a usable connection, and
 * the reading of the company's parameters that follows it. ApriDbAzienda returns 0 or -1 and
 * writes the connection key in its argument: a valid key, an empty one, or "Err: " with a number,
 * so a result of 0 alone does not mean that the database is open. ApriAzienda runs on each engine,
 * ApriAziendaFile on sound and unusable files, LoginSql on a test server; the last tests need no
 * company database.
 */
#include "app/ConnessioneDb.h"
#include "app/ParametriAzienda.h"
#include "app/frmConn.h"
#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Schema.h"
#include "platform/util/Utilita.h"
#include "store/LeggiMoneta.h"
#include "support/AgganciRegistrati.h"
#include "support/AmbienteAzienda.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiRegistrati.h"
#include "support/MessaggiScriptati.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// --- opening the company database from the host's values, on both engines -----------------------

class ApriAzienda : public DbProva
{
protected:
    void SetUp() override
    {
        // The base class goes first, because nomeDb() is then needed both by the environment and
        // by gsNomeDbAzie, the name that ApriDbAzienda opens. This is also why amb is a pointer
        // filled here and not a plain member.
        DbProva::SetUp();
        amb = std::make_unique<AmbienteAzienda>(nomeDb());
        gContesto().gsNomeDbAzie = nomeDb();
        // The two currencies differ in decimals and operator: 2 for amounts, 4 for unit prices and
        // '*' for the euro, 0, 1 and '/' for the lira. A value taken from the wrong row or column
        // therefore shows in the checks.
        esegui(QStringLiteral("INSERT INTO Monete (Moneta, Descrizione, NumDec, NumDecGest, Operatore, Cee) "
                              "VALUES ('Euro', 'Euro', 2, 4, '*', 'S')"));
        esegui(QStringLiteral("INSERT INTO Monete (Moneta, Descrizione, NumDec, NumDecGest, Operatore, Cee) "
                              "VALUES ('L.', 'Lira italiana', 0, 1, '/', 'S')"));
    }
    void TearDown() override
    {
        // The connection form outlives ApriDbAzienda, so it is unloaded here, before the
        // environment and the database it was opened on.
        frmConn::Scarica();
        amb.reset();
        DbProva::TearDown();
    }

    std::unique_ptr<AmbienteAzienda> amb;
    AgganciRegistrati agganci;
    MessaggiScriptati messaggi;
};

TEST_P(ApriAzienda, ApreLaDittaDalMenuEDietroLoSplash)
{
    amb->host.ImpostaParametro(QStringLiteral("AccMenuPwd"), QStringLiteral("comune"));
    QString chiaveDitta;
    ASSERT_EQ(ApriDbAzienda(chiaveDitta), 0) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_FALSE(chiaveDitta.isEmpty());
    EXPECT_FALSE(chiaveDitta.startsWith(u"Err:"));
    EXPECT_TRUE(ggDbConn().Aperta(chiaveDitta));
    ASSERT_NE(frmConn::Istanza(), nullptr); // the start-up closes it, not the opening
    EXPECT_EQ(frmConn::Istanza()->windowTitle(), QStringLiteral("Connessione primaria al database"));
    EXPECT_EQ(gContesto().gsPwdDbMenu, QStringLiteral("comune"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
    // The DAO handle is the company connection itself.
    gsConnessione = chiaveDitta;
    // Comparing addresses makes a second handle on the same database fail the test, even if it
    // worked.
    EXPECT_EQ(&ApriDatabaseDao(nomeDb(), {}, {}), &ggDbConn().DatabaseDao(chiaveDitta));
}

TEST_P(ApriAzienda, DittaInEuro)
{
    amb->host.ImpostaParametro(QStringLiteral("DescAzie"), QStringLiteral("Rossi S.p.A."));
    amb->host.ImpostaParametro(QStringLiteral("Ditta.Moneta"), QStringLiteral("Euro"));
    // The key goes straight into gsConnessione, and LeggiParAzienda has to come after: the
    // decimals checked below are those of the Monete rows in the open database.
    ASSERT_EQ(ApriDbAzienda(gsConnessione), 0);
    LeggiParAzienda();
    const Contesto &c = gContesto();
    EXPECT_EQ(c.gtDataLavoro, QDate(2026, 3, 15));
    EXPECT_EQ(c.gsDescAzie, QStringLiteral("Rossi S.p.A."));
    EXPECT_EQ(c.gsCodLira, QStringLiteral("L."));
    EXPECT_EQ(c.gsCodEuro, QStringLiteral("Euro"));
    EXPECT_EQ(c.gsOperCambio, QStringLiteral("/"));
    EXPECT_EQ(c.msCambioLiraEuro, QStringLiteral("1936,27"));
    EXPECT_EQ(c.lire.numDec, 0);
    EXPECT_EQ(c.lire.numDecPrz, 1);
    EXPECT_EQ(c.euro.numDec, 2);
    EXPECT_EQ(c.euro.numDecPrz, 4);
    EXPECT_EQ(c.monDitta.numDec, 2);
    EXPECT_EQ(c.monDitta.formImp, c.euro.formImp);
    // The expected formats are built with FormatoNumero, not written out, so the check is on the
    // decimals and options used and not on the text they give. Amounts use the 2 decimals of
    // NumDec, unit prices the 4 of NumDecGest.
    EXPECT_EQ(c.euro.formImp,
        ggUtil().FormatoNumero(
            0, 2, QStringLiteral("#"), true, QStringLiteral("#,###"), false, QString(), QStringLiteral("^")));
    EXPECT_EQ(c.euro.formPrz2,
        ggUtil().FormatoNumero(
            0, 4, QString(), true, QStringLiteral("#,##0"), false, QString(), QStringLiteral("0")));
    EXPECT_EQ(c.glColoreErrore, 255);
    // This test sets no ColBackGotFocus and gets 0xFFFF80; the next one sets 0 and must get 0, so
    // a zero is not taken for a missing value.
    EXPECT_EQ(c.glColBackGotFocus, 0xFFFF80);
    EXPECT_EQ(c.msArrotIvaEuro, QStringLiteral("A"));
    EXPECT_EQ(c.msDecodHelpAbil, QStringLiteral("N"));
    EXPECT_FALSE(c.mbDecodHelpPersKey);
    EXPECT_EQ(c.gsFormatoData, QStringLiteral("dd/mm/yyyy"));
    ASSERT_NE(c.ggDbDao, nullptr);
    EXPECT_EQ(c.ggDbDao, &ggDbConn().DatabaseDao(gsConnessione));
}

TEST_P(ApriAzienda, DittaCheTenevaLeLire)
{
    // Books begun in lire: the company's currency is the lira's code, its sets are the lira's.
    amb->host.ImpostaParametro(QStringLiteral("Ditta.Moneta"), QStringLiteral("l."));
    amb->host.ImpostaParametro(QStringLiteral("Ditta.CambioLiraEuro"), QStringLiteral("1936,27"));
    amb->host.ImpostaParametro(QStringLiteral("ColBackGotFocus"), QStringLiteral("0")); // black, not missing
    // A small "s" is enough to switch this on; without the setting, the previous test gets false.
    amb->host.ImpostaPersonal(
        QStringLiteral("Tutti"), QStringLiteral("DecodHelpPersKey"), QStringLiteral("s"));
    // The number at the start of the text counts and the letters after it are dropped, as Val does
    // in Visual Basic: the colour read is 12632256.
    amb->host.ImpostaPersonal(
        QStringLiteral("Tutti"), QStringLiteral("ColBackForm"), QStringLiteral("12632256xyz"));
    ASSERT_EQ(ApriDbAzienda(gsConnessione), 0);
    LeggiParAzienda();
    const Contesto &c = gContesto();
    // The host sent "l." and the table holds "L.", so the comparison must ignore case.
    EXPECT_TRUE(c.MonetaDittaELira());
    EXPECT_EQ(c.monDitta.numDec, 0);
    EXPECT_EQ(c.monDitta.numDecPrz, 1);
    EXPECT_EQ(c.monDitta.formImp2, c.lire.formImp2);
    EXPECT_EQ(c.glColBackGotFocus, 0);
    EXPECT_EQ(c.glColBackForm, 12632256);
    EXPECT_TRUE(c.mbDecodHelpPersKey);
    // The header's switch to the euro for an entry is an explicit call.
    gContesto().ImpostaMonetaDitta(QStringLiteral("Euro"));
    EXPECT_EQ(gContesto().monDitta.numDec, 2);
}

TEST_P(ApriAzienda, LeggiMonetaDallaTabella)
{
    ASSERT_EQ(ApriDbAzienda(gsConnessione), 0);
    QString op, cee;
    // -1 is no valid number of decimals, so a variable that the function left unwritten shows in
    // the checks.
    int32_t gest = -1, dec = -1;
    // The code is found although the table has "Euro" with a capital. With both pointers given,
    // the result is the amount decimals, 2, and gest gets the 4 of unit prices.
    EXPECT_EQ(LeggiMoneta(QStringLiteral("euro"), &gest, &dec, op, cee), 2);
    EXPECT_EQ(gest, 4);
    EXPECT_EQ(op, QStringLiteral("*"));
    EXPECT_EQ(cee, QStringLiteral("S"));
    // Only the unit-price decimals asked: they are the result.
    EXPECT_EQ(LeggiMoneta(QStringLiteral("Euro"), &gest, nullptr, op, cee), 4);
    // A code missing from the table: 2, "/", "N", no error.
    gest = dec = -1;
    EXPECT_EQ(LeggiMoneta(QStringLiteral("XYZ"), &gest, &dec, op, cee), 2);
    EXPECT_EQ(gest, 2);
    EXPECT_EQ(op, QStringLiteral("/"));
    EXPECT_EQ(cee, QStringLiteral("N"));
    // A quote in the code is a value, not SQL.
    EXPECT_EQ(LeggiMoneta(QStringLiteral("L.' OR '1'='1"), nullptr, nullptr, op, cee), 2);
    EXPECT_EQ(op, QStringLiteral("/"));
}

TEST_P(ApriAzienda, UnDatabasePiuRecenteVieneRifiutato)
{
    // One more than the version this program knows, so the test stays valid when VersioneSchema
    // grows.
    const int32_t futura = Catalogo::VersioneSchema + 1;
    esegui(QStringLiteral("UPDATE %1 SET Versione = %2").arg(Catalogo::TabellaVersione()).arg(futura));
    // Starts with a text, so the empty key checked below proves that the failed opening cleared
    // it.
    QString chiaveDitta = QStringLiteral("x");
    EXPECT_EQ(ApriDbAzienda(chiaveDitta), -1);
    EXPECT_TRUE(chiaveDitta.isEmpty());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().sistema);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Il database dell'azienda è di una versione più recente (%1) di quella che questo "
                       "programma conosce (%2): aggiornare il programma.")
            .arg(futura)
            .arg(Catalogo::VersioneSchema));
    // In these tests a result of -1 goes together with this one hook call.
    EXPECT_EQ(agganci.chiamate, QStringList { QStringLiteral("TerminaConnessioni(True)") });
    // The version is read back to show that the refused opening left it as it was and did not
    // bring it down to the known number.
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), futura);
}

// A company database with a table of the program missing is refused before anything is written
// into it (with the lock table gone, the first save used to leave a header without its lines).
TEST_P(ApriAzienda, UnaTabellaMancanteVieneRifiutataConIlSuoNome)
{
    // The rest of the database is as the fixture made it, so the refusal can only come from this
    // table, which the message has to name.
    esegui(QStringLiteral("DROP TABLE LockGest"));
    QString chiaveDitta = QStringLiteral("x");
    EXPECT_EQ(ApriDbAzienda(chiaveDitta), -1);
    EXPECT_TRUE(chiaveDitta.isEmpty());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Il database dell'azienda è danneggiato: manca la tabella LockGest. Il database non è "
                       "stato aperto: ripristinare una copia di sicurezza o avvisare l'amministratore."));
    EXPECT_EQ(agganci.chiamate, QStringList { QStringLiteral("TerminaConnessioni(True)") });
}

INSTANTIATE_TEST_SUITE_P(Motori, ApriAzienda, PN_MOTORI_DB);

// --- failures of the opening ------------------------------------------------------------------------

class ApriAziendaFile : public ::testing::Test
{
protected:
    // This body runs before the members are destroyed, so the environment, the hooks and the
    // messages still exist while the form is unloaded.
    ~ApriAziendaFile() override { frmConn::Scarica(); }
    // Writes ditta.db with exactly these bytes, makes it the database to open and returns its
    // path. An empty array leaves a file of 0 bytes, which has a case of its own below.
    QString File(const QByteArray &contenuto)
    {
        const QString p = amb.dir.filePath(QStringLiteral("ditta.db"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(contenuto);
        f.close();
        gContesto().gsNomeDbAzie = p;
        return p;
    }

    AmbienteAzienda amb;
    AgganciRegistrati agganci;
    // Rispondi prepares the answer to a coming question as the number of the button, counted from
    // 1; chained calls answer one question after the other.
    MessaggiScriptati messaggi;
};

// 59 bytes repeated 40 times make 2360, well beyond the 100 bytes of an SQLite header, so the file
// is refused for what it contains and not for being too short.
const QByteArray NonDatabase
    = QByteArray("Questo non e' un database, solo un testo lungo abbastanza. ").repeated(40);

TEST_F(ApriAziendaFile, FileNonDatabaseAnnullato)
{
    File(NonDatabase);
    messaggi.Rispondi(2); // "Annulla"
    QString chiave;
    EXPECT_EQ(ApriDbAzienda(chiave), -1);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Errore nell'apertura del database ") + gContesto().gsNomeDbAzie
            + QStringLiteral("\r\nVuoi tentare di recuperarlo"));
    EXPECT_EQ(
        messaggi.Ultimo().pulsanti(), (QStringList { QStringLiteral("OK"), QStringLiteral("Annulla") }));
    EXPECT_EQ(agganci.chiamate, QStringList { QStringLiteral("TerminaConnessioni(True)") });
}

TEST_F(ApriAziendaFile, FileNonDatabaseNonVieneSostituito)
{
    const QString p = File(NonDatabase);
    messaggi.Rispondi(1); // "OK": try to recover it
    QString chiave;
    EXPECT_EQ(ApriDbAzienda(chiave), -1);
    // The first message is the question, the second says that the file cannot be recovered.
    ASSERT_EQ(messaggi.Messaggi().size(), 2u);
    EXPECT_TRUE(messaggi.Ultimo().sistema);
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("non è un database leggibile")));
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("Il file non è stato modificato")));
    // The whole content is compared, because a recovery that created a new database in its place
    // would have destroyed what the file held.
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), NonDatabase);
    EXPECT_EQ(agganci.chiamate, QStringList { QStringLiteral("TerminaConnessioni(True)") });
}

TEST_F(ApriAziendaFile, UnFileVuotoVieneRifiutatoSenzaScriverlo)
{
    // SQLite accepts a file of 0 bytes as a new, empty database, so this case needs a check of its
    // own: otherwise the file would open and the first write would turn it into a database. The
    // size checked at the end must still be 0.
    const QString p = File(QByteArray());
    QString chiave;
    EXPECT_EQ(ApriDbAzienda(chiave), 0); // the start-up ends on the key
    EXPECT_EQ(chiave, QStringLiteral("Err: 3049"));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral(
            "Errore(3049): Il file '%1' è vuoto: non è un database di questo programma. Il file non è "
            "stato modificato. - ApriDb")
            .arg(p));
    EXPECT_EQ(QFileInfo(p).size(), 0);
}

TEST_F(ApriAziendaFile, FileMancanteDaErrConIlSuoNumero)
{
    // No file with this name exists. SQLite's plain open call would create it, whereas here its
    // absence has to end in error 3024, both in the key and in the message.
    gContesto().gsNomeDbAzie = amb.dir.filePath(QStringLiteral("manca.db"));
    QString chiave;
    EXPECT_EQ(ApriDbAzienda(chiave), 0); // the start-up ends on the key
    EXPECT_EQ(chiave, QStringLiteral("Err: 3024"));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(3024): ")));
}

TEST_F(ApriAziendaFile, PasswordSuUnFileSqliteDettaChiaramente)
{
    CreaDatabaseAzienda(amb.dir.filePath(QStringLiteral("ditta.db")));
    gContesto().gsNomeDbAzie = amb.dir.filePath(QStringLiteral("ditta.db"));
    // A password that the file cannot use does not stop the opening: the key is valid, and a
    // single message explains the matter.
    amb.host.ImpostaParametro(QStringLiteral("PwdDbAzie"), QStringLiteral("segreta"));
    QString chiave;
    ASSERT_EQ(ApriDbAzienda(chiave), 0);
    EXPECT_TRUE(ggDbConn().Aperta(chiave));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("è un file SQLite, che non ha password")));
}

TEST_F(ApriAziendaFile, RiepilogoVisParam)
{
    CreaDatabaseAzienda(amb.dir.filePath(QStringLiteral("ditta.db")));
    gContesto().gsNomeDbAzie = amb.dir.filePath(QStringLiteral("ditta.db"));
    amb.AggiungiIni(QStringLiteral("[Parametri Generali]\nVisParam=db1\n"));
    // OrdIniDBase points to a second ini file, and it is that path which the summary must show as
    // the file of the parameters.
    AmbienteAzienda::ScriviFile(amb.fileIni,
        QStringLiteral("[Parametri Generali]\nOrdIniDBase=%1\nVisParam=db1\n").arg(amb.fileIniDb));
    // No, then Yes: the summary comes back once more, then the database opens.
    messaggi.Rispondi(2).Rispondi(1);
    QString chiave;
    ASSERT_EQ(ApriDbAzienda(chiave), 0);
    ASSERT_EQ(messaggi.Messaggi().size(), 2u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Parametri letti:\r\nFile dei parametri: ") + amb.fileIniDb
            + QStringLiteral("\r\nDatabase: ") + gContesto().gsNomeDbAzie
            + QStringLiteral("\r\nTipo Connessione: \r\n"));
    // Cancel ends it.
    ggDbConn().ChiudiTutto();
    // With everything closed, the second call starts again from the beginning and shows the
    // summary once more; button 3 is Cancel.
    messaggi.Rispondi(3);
    EXPECT_EQ(ApriDbAzienda(chiave), -1);
    EXPECT_EQ(agganci.chiamate, QStringList { QStringLiteral("TerminaConnessioni(True)") });
}

// --- the SQL login of a data source: retry and cancel (server) -------------------------------------

// A data source named "pnprova" for the test server's database, without a login, so that the
// login comes from the host as for any data source: the driver manager is pointed at a folder of
// its own (ODBCSYSINI) holding the drivers of the machine and this one source.
QString OrigineDati(const QString &cartella, const QString &testoOdbc)
{
    // The first five characters, the length of "ODBC;", are skipped and the remaining parts become
    // lines of the section. For example "ODBC;Driver={X};Server=h;Uid=a" gives the lines
    // [pnprova], Driver=X and Servername=h: the login is dropped and the braces, needed only in a
    // connection string, are removed.
    QString dsn = QStringLiteral("[pnprova]\n");
    for (const QString &parte : testoOdbc.mid(5).split(u';', Qt::SkipEmptyParts)) {
        QString chiave = parte.section(u'=', 0, 0).trimmed();
        if (chiave.compare(QLatin1String("Uid"), Qt::CaseInsensitive) == 0
            || chiave.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0)
            continue;
        // The PostgreSQL driver reads the host as Servername in odbc.ini, but as Server in a
        // connection string.
        if (chiave.compare(QLatin1String("Server"), Qt::CaseInsensitive) == 0)
            chiave = QStringLiteral("Servername");
        // Takes everything after the first equals sign, so a value may contain others: "a=b=c"
        // gives the key a and the value "b=c".
        QString valore = parte.section(u'=', 1);
        valore.remove(u'{').remove(u'}');
        dsn += chiave + u'=' + valore + u'\n';
    }
    AmbienteAzienda::ScriviFile(cartella + QStringLiteral("/odbc.ini"), dsn);
    return QStringLiteral("pnprova");
}

QString UtenteServer(const QString &testoOdbc)
{
    // Uid must stand at the start or after a semicolon, so a longer name that ends in "uid" does
    // not match. The value runs up to the next semicolon: "ODBC;Uid=u1;Pwd=p" gives u1. Without a
    // Uid the result is empty.
    static const QRegularExpression re(QStringLiteral("(?i)(?:^|;)\\s*Uid\\s*=([^;]*)"));
    return re.match(testoOdbc).captured(1).trimmed();
}

class LoginSql : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip leaves SetUp at this point with db still null. TearDown runs all the same, and
        // its reset of a null pointer does nothing.
        if (TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC vuoto: nessun server di prova";
        AmbienteAzienda::ScriviFile(amb.dir.filePath(QStringLiteral("odbc.ini")), QString());
        // Once ODBCSYSINI is set, the driver manager looks for odbcinst.ini in this folder too, so
        // without the copy the machine's drivers would not be found by name.
        QFile::copy(QStringLiteral("/etc/odbcinst.ini"), amb.dir.filePath(QStringLiteral("odbcinst.ini")));
        qputenv("ODBCSYSINI", amb.dir.path().toUtf8());
        db = std::make_unique<DatabaseProva>(MotoreProva::Postgres);
        gContesto().gsNomeDbAzie = OrigineDati(amb.dir.path(), db->nome());
        // The server does not know this login, so the first attempt fails and the question comes
        // up, which both tests need.
        amb.host.ImpostaParametro(QStringLiteral("SqlLogin"), QStringLiteral("nessuno_conosciuto"));
    }
    void TearDown() override
    {
        // The form and the connections go before db, since PostgreSQL does not drop a database
        // that still has open sessions. The variable is removed last, so it stays in force until
        // db is gone.
        frmConn::Scarica();
        ggDbConn().ChiudiTutto();
        db.reset();
        qunsetenv("ODBCSYSINI");
    }

    AmbienteAzienda amb;
    AgganciRegistrati agganci;
    MessaggiScriptati messaggi;
    std::unique_ptr<DatabaseProva> db;
};

TEST_F(LoginSql, RiprovaConIlLoginCheIlMenuHaChiesto)
{
    // While the question waits the operator gives the right login to the host ("ChiediPwdSql").
    messaggi.Rispondi(
        1, [&] { amb.host.ImpostaParametro(QStringLiteral("SqlLogin"), UtenteServer(db->nome())); });
    QString chiave;
    ASSERT_EQ(ApriDbAzienda(chiave), 0);
    EXPECT_FALSE(chiave.isEmpty());
    EXPECT_FALSE(chiave.startsWith(u"Err:"));
    // A single message: the second attempt already uses the login given during the question, and
    // succeeds.
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Utente o password non validi per SQL"));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(),
        (QStringList { QStringLiteral("&Riprovare"), QStringLiteral("&Annulla") }));
    // The retry asked the host again for the operator's login.
    EXPECT_GE(amb.host.ChiamateDi(QStringLiteral("LeggiParMenu")).size(), 1);
    // The request can lie among other readings of the menu's parameters, so all of them are
    // searched and not just the last.
    bool chiesto = false;
    for (const auto &c : amb.host.ChiamateDi(QStringLiteral("LeggiParMenu")))
        chiesto = chiesto || c.argomenti.value(0).toString() == QLatin1String("ChiediPwdSql");
    EXPECT_TRUE(chiesto);
}

TEST_F(LoginSql, AnnullaLasciaLaChiaveVuota)
{
    messaggi.Rispondi(2);
    QString chiave = QStringLiteral("x");
    // Cancelling here gives 0 with an empty key, not the -1 of an unreadable file, so a caller has
    // to look at the key as well.
    ASSERT_EQ(ApriDbAzienda(chiave), 0);
    EXPECT_TRUE(chiave.isEmpty()); // the start-up ends on an empty key
}

// --- pure rules --------------------------------------------------------------------------------------

struct CasoDao
{
    const char *nome;
    QString db, utente, password, atteso;
};
class AperturaDao : public ::testing::TestWithParam<CasoDao>
{
};
TEST_P(AperturaDao, Testo)
{
    const CasoDao &c = GetParam();
    EXPECT_EQ(TestoAperturaDao(c.db, c.utente, c.password), c.atteso);
}
// The name decides the form of the text: one that already starts with "ODBC;" is returned as it
// is, whatever the user; a .DSN file becomes a FIleDSN; an .mdb file gives an empty text; any
// other name is taken as a data source. Without a user the password is left out too, and without a
// password there is no PWD part.
INSTANTIATE_TEST_SUITE_P(Tabella, AperturaDao,
    ::testing::Values(CasoDao { "StringaOdbc", QStringLiteral("ODBC;DSN=x;UID=a"), QStringLiteral("u"), {},
                          QStringLiteral("ODBC;DSN=x;UID=a") },
        CasoDao { "FileDsn", QStringLiteral("c:\\a\\ditta.DSN"), QStringLiteral("u"), QStringLiteral("p"),
            QStringLiteral("ODBC;FIleDSN=c:\\a\\ditta.DSN;UID=u;PWD=p") },
        CasoDao {
            "File", QStringLiteral("C:\\Dati\\Ditta.mdb"), QStringLiteral("u"), QStringLiteral("p"), {} },
        CasoDao { "OrigineSenzaUtente", QStringLiteral("Ditta"), {}, QStringLiteral("p"),
            QStringLiteral("ODBC;DSN=Ditta;") },
        CasoDao { "OrigineSenzaPassword", QStringLiteral("Ditta"), QStringLiteral("u"), {},
            QStringLiteral("ODBC;DSN=Ditta;UID=u") }),
    [](const auto &i) { return std::string(i.param.nome); });

struct CasoMassimizzato
{
    const char *nome;
    QString lista, terminale;
    bool atteso;
};
class Massimizzato : public ::testing::TestWithParam<CasoMassimizzato>
{
};
TEST_P(Massimizzato, NomiInteri)
{
    const auto &c = GetParam();
    EXPECT_EQ(FinestreMassimizzate(c.lista, c.terminale), c.atteso);
}
// Names are compared whole, ignoring case and the spaces around them, so " PC1 , PC2 " contains
// PC2. "Tutti" stands for every workstation. An empty terminal name must not match the empty item
// between the two commas of "PC1,,".
INSTANTIATE_TEST_SUITE_P(Tabella, Massimizzato,
    ::testing::Values(CasoMassimizzato { "DueNomiSenzaVirgolaFinale", QStringLiteral("PC1,pc2"),
                          QStringLiteral("PC2"), true },
        CasoMassimizzato { "PrimoNome", QStringLiteral("PC1,PC2"), QStringLiteral("pc1"), true },
        CasoMassimizzato { "SpaziIntorno", QStringLiteral(" PC1 , PC2 "), QStringLiteral("PC2"), true },
        // Regression: a name inside another one ("PC1" in "XPC1,") maximised the wrong workstation.
        CasoMassimizzato { "NomeDentroUnAltro", QStringLiteral("XPC1,"), QStringLiteral("PC1"), false },
        CasoMassimizzato { "Tutti", QStringLiteral("Tutti"), QStringLiteral("PC9"), true },
        CasoMassimizzato { "TuttiConVirgola", QStringLiteral("TUTTI,"), QStringLiteral("PC9"), true },
        CasoMassimizzato { "Vuoto", QString(), QStringLiteral("PC1"), false },
        CasoMassimizzato { "TerminaleVuoto", QStringLiteral("PC1,,"), QString(), false }),
    [](const auto &i) { return std::string(i.param.nome); });

class Personal : public ::testing::Test
{
protected:
    AmbienteAzienda amb;
};

TEST_F(Personal, SentinellaConESenzaPredefinito)
{
    // grezza receives what was read before the default is applied. It still holds the marker when
    // the function returns X, so a caller can tell a missing setting from one whose value equals
    // the default.
    QString grezza;
    EXPECT_EQ(LeggiPersonal(QStringLiteral("PN"), QStringLiteral("Mai"), std::nullopt, &grezza),
        QStringLiteral("§ç~$!^"));
    EXPECT_EQ(grezza, QStringLiteral("§ç~$!^"));
    EXPECT_EQ(LeggiPersonal(QStringLiteral("PN"), QStringLiteral("Mai"), QStringLiteral("X"), &grezza),
        QStringLiteral("X"));
    EXPECT_EQ(grezza, QStringLiteral("§ç~$!^"));
    // A setting that exists but is empty counts as set: the default X must not replace it.
    amb.host.ImpostaPersonal(QStringLiteral("PN"), QStringLiteral("Impostato"), QString());
    EXPECT_EQ(
        LeggiPersonal(QStringLiteral("PN"), QStringLiteral("Impostato"), QStringLiteral("X")), QString());
}

TEST_F(Personal, SecondaSezioneSoloSeLaPrimaNonEImpostata)
{
    // With a value only under Tutti, the second section answers, 3, before the default 0 is
    // considered. Once PN has its own value, 1, that one wins.
    amb.host.ImpostaPersonal(QStringLiteral("Tutti"), QStringLiteral("Help"), QStringLiteral("3"));
    EXPECT_EQ(LeggiPersonal(QStringLiteral("PN"), QStringLiteral("Help"), QStringLiteral("0"), nullptr,
                  QStringLiteral("Tutti"), QStringLiteral("Help")),
        QStringLiteral("3"));
    amb.host.ImpostaPersonal(QStringLiteral("PN"), QStringLiteral("Help"), QStringLiteral("1"));
    EXPECT_EQ(LeggiPersonal(QStringLiteral("PN"), QStringLiteral("Help"), QStringLiteral("0"), nullptr,
                  QStringLiteral("Tutti"), QStringLiteral("Help")),
        QStringLiteral("1"));
    // The last key asked of the host is the one for PN, so the second section is not read when the
    // first has answered.
    EXPECT_EQ(amb.host.UltimaChiamata(QStringLiteral("LeggiParMenu")).value(0).toString(),
        QStringLiteral("Personal.PN.§Help"));
}

TEST_F(Personal, ParametriDelMenu)
{
    // The number is stored and comes back as text, and its name is found in any mix of capitals. A
    // parameter that was never written gives an empty text, not an error.
    ScriviParametro(QStringLiteral("PNAnno"), 2026);
    EXPECT_EQ(LeggiParametro(QStringLiteral("pnanno")), QStringLiteral("2026"));
    EXPECT_EQ(LeggiParametro(QStringLiteral("NonCe")), QString());
}

} // namespace
