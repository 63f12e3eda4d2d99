/*
 * Checks how ini values are read, written and deleted, and how placeholders in a text are replaced
 * by them, over two ini files found through the globals gsFileIni and gsFileIniComune. The base
 * fixture writes both files afresh for each test, so a test may change them or clear a global
 * without touching the next one. Reads go through LeggiValore, while writes call ScriviIni and are
 * judged from the raw text of the files. The two parameterized fixtures derive from the base one
 * and run one body over a table of cases.
 */
#include "app/IniProgramma.h"
#include "support/AgganciRegistrati.h"
#include "support/FileProva.h"
#include "support/MessaggiRegistrati.h"
#include "support/StatoProgramma.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// A file that cannot be opened gives an empty text, not a failure of the test.
QString Leggi(const QString &percorso)
{
    QFile f(percorso);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

using pn::test::ScriviFile;

// A main ini and a database ini in a temporary folder, both named in the globals.
class Ini : public ::testing::Test
{
protected:
    Ini()
    {
        principale = dir.filePath(QStringLiteral("tarvel.ini"));
        comune = dir.filePath(QStringLiteral("db.ini"));
        // The keys are chosen for the tests: DirDB is in both files with different values, Solo
        // only here, and Commento only behind a semicolon, so it must count as missing.
        ScriviFile(principale,
            QStringLiteral("[Base]\nDirDB=/dati/main\nSolo=main\n; Commento=nascosto\n"
                           "[Parametri Generali]\nBeepCome=1\n"));
        // The section is "base" here and "Base" in the main ini, so finding SoloComune depends on
        // ignoring case. Its value has a lone § and non-ASCII text that must come back unchanged.
        // Percorso and Ciclo hold placeholders themselves, Ciclo its own.
        ScriviFile(comune,
            QStringLiteral("[base]\nDirDB=/dati/comune\nSoloComune=§ç~$!^\n"
                           "Percorso=§DirDB§\\archivio\nCiclo=x§Ciclo§y\n[Menu]\nNomeDB=menu.db\n"));
        gsFileIni = principale;
        gsFileIniComune = comune;
    }
    // Gives the value, or "pred" when the key is not found; the state that LeggiIni returns is
    // copied out only if asked for.
    QString LeggiValore(const QString &sezione, const QString &chiave, QString *stato = nullptr)
    {
        QString v;
        const QString s = LeggiIni(sezione, chiave, QStringLiteral("pred"), v);
        if (stato)
            *stato = s;
        return v;
    }

    // Declared first, so it is built before the constructor's body assigns the globals and
    // destroyed after the other members.
    StatoProgramma stato;
    QTemporaryDir dir;
    QString principale, comune;
    MessaggiRegistrati messaggi;
    AgganciRegistrati agganci;
};

TEST_F(Ini, LeggeIlPrincipalePrimaDelComune)
{
    QString stato;
    EXPECT_EQ(
        LeggiValore(QStringLiteral("BASE"), QStringLiteral("dirdb"), &stato), QStringLiteral("/dati/main"));
    EXPECT_EQ(stato, QStringLiteral("11"));
    EXPECT_EQ(LeggiValore(QStringLiteral("Base"), QStringLiteral("SoloComune")), QStringLiteral("§ç~$!^"));
    EXPECT_EQ(
        LeggiValore(QStringLiteral("Base"), QStringLiteral("Commento"), &stato), QStringLiteral("pred"));
    EXPECT_EQ(stato.toInt(), 0);
}

TEST_F(Ini, SenzaIniDelDatabaseLeggeSoloIlPrincipale)
{
    // Only the global is cleared: db.ini stays on disk with its NomeDB, so getting "pred" shows
    // that the file was not consulted.
    gsFileIniComune.clear();
    QString stato;
    EXPECT_EQ(LeggiValore(QStringLiteral("Menu"), QStringLiteral("NomeDB"), &stato), QStringLiteral("pred"));
    EXPECT_EQ(stato, QStringLiteral("0"));
}

// --- writing: which file gets the key -----------------------------------------------------------

struct CasoScrittura
{
    const char *nome;
    const char *chiave;
    // Decides only for a new key: DirDB with 2 still lands in the main ini, which has it, and
    // SoloComune with 0 in the database one. The new key goes to the database ini with 2 and to
    // the main one with 1, or with 2 when no database ini is named.
    int fileDestinazione;
    bool conComune;
    bool nelPrincipale; // where the value must land
};

class IniScrittura : public Ini, public ::testing::WithParamInterface<CasoScrittura>
{
};

TEST_P(IniScrittura, SceglieIlFile)
{
    const CasoScrittura &c = GetParam();
    if (!c.conComune)
        gsFileIniComune.clear();
    const QString chiave = QString::fromUtf8(c.chiave);
    ASSERT_TRUE(
        ScriviIni(QStringLiteral("Base"), chiave, QStringLiteral("nuovo§"), false, true, c.fileDestinazione));
    const QString riga = chiave + QStringLiteral("=nuovo§");
    // Both files are checked, so a value written to the two of them, or to neither, fails.
    EXPECT_EQ(Leggi(principale).contains(riga), c.nelPrincipale) << Leggi(principale).toStdString();
    EXPECT_EQ(Leggi(comune).contains(riga), !c.nelPrincipale) << Leggi(comune).toStdString();
}

INSTANTIATE_TEST_SUITE_P(File, IniScrittura,
    ::testing::Values(CasoScrittura { "ChiaveInEntrambi", "DirDB", 2, true, true },
        CasoScrittura { "ChiaveSoloNelComune", "SoloComune", 0, true, false },
        CasoScrittura { "NuovaVersoIlComune", "Nuova", 2, true, false },
        CasoScrittura { "NuovaVersoIlPrincipale", "Nuova", 1, true, true },
        CasoScrittura { "NuovaSenzaComune", "Nuova", 2, false, true }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(Ini, SenzaCrearePerUnaChiaveMancanteAvvisaENonScrive)
{
    EXPECT_FALSE(
        ScriviIni(QStringLiteral("Base"), QStringLiteral("Manca"), QStringLiteral("v"), true, false));
    EXPECT_EQ(messaggi.msgBox,
        QStringList { QStringLiteral("Aggiornamento del valore : v\r\nnella sezione : Base\r\n"
                                     "parametro : Manca\r\nNON RIUSCITO.\r\ndurante la ricerca") });
    // Differs from the first call only in the fourth argument, which turns the message off: the
    // count stays at 1.
    EXPECT_FALSE(
        ScriviIni(QStringLiteral("Base"), QStringLiteral("Manca"), QStringLiteral("v"), false, false));
    EXPECT_EQ(messaggi.msgBox.size(), 1);
}

TEST_F(Ini, CancellaUnaChiaveOUnaSezione)
{
    // The last argument deletes the single key; in the second call the seventh deletes the whole
    // section, whatever key is named, and "menu" must match "[Menu]".
    ASSERT_TRUE(
        ScriviIni(QStringLiteral("Base"), QStringLiteral("Solo"), QString(), false, true, 0, false, true));
    EXPECT_FALSE(Leggi(principale).contains(QStringLiteral("Solo=")));
    // Also proves that the file is still there, since the check before it would pass on an empty
    // text too.
    EXPECT_TRUE(Leggi(principale).contains(QStringLiteral("DirDB=/dati/main")));
    ASSERT_TRUE(ScriviIni(QStringLiteral("menu"), QStringLiteral("NomeDB"), QString(), false, true, 0, true));
    EXPECT_FALSE(Leggi(comune).contains(QStringLiteral("[Menu]")));
    EXPECT_FALSE(Leggi(comune).contains(QStringLiteral("menu.db")));
    EXPECT_TRUE(Leggi(comune).contains(QStringLiteral("SoloComune")));
}

TEST_F(Ini, UnFileNonScrivibileAvvisa)
{
    // A folder in place of the file makes the opening for writing fail whatever the user's
    // permissions. Creating the key is allowed here, so the message names the update and not the
    // search.
    const QString cartella = dir.filePath(QStringLiteral("cartella"));
    QDir().mkpath(cartella);
    EXPECT_FALSE(ScriviIni(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"), true, true, 0,
        false, false, cartella));
    ASSERT_EQ(messaggi.msgBox.size(), 1);
    EXPECT_TRUE(
        messaggi.msgBox.first().endsWith(QStringLiteral("NON RIUSCITO.\r\ndurante l' aggiornamento(1)")));
}

// --- placeholders --------------------------------------------------------------------------------

struct CasoSegnaposto
{
    const char *nome;
    QString testo;
    QString atteso;
    // Kept as written in the text, delimiters and case included: "§solo§" finds the key Solo but
    // is reported in lower case.
    QString primoSegnaposto;
    QString primoValore;
};

class Segnaposto : public Ini, public ::testing::WithParamInterface<CasoSegnaposto>
{
};

TEST_P(Segnaposto, Sostituisce)
{
    // Old contents in both show that the call overwrites them, with an empty text when there is no
    // placeholder.
    QString primo = QStringLiteral("vecchio"), valore = QStringLiteral("vecchio");
    EXPECT_EQ(
        SostituisciParametri(GetParam().testo, QStringLiteral("§"), QStringLiteral("Base"), primo, valore),
        GetParam().atteso);
    EXPECT_EQ(primo, GetParam().primoSegnaposto);
    EXPECT_EQ(valore, GetParam().primoValore);
}

// Delimiters pair up from the left: in "§Solo§ e §" the first two become "main" and the third,
// with no partner, stays. A missing key leaves nothing, so "a§Manca§b" becomes "ab". With two
// placeholders, the first one is reported.
INSTANTIATE_TEST_SUITE_P(Testi, Segnaposto,
    ::testing::Values(
        CasoSegnaposto { "Nessuno", QStringLiteral("testo"), QStringLiteral("testo"), QString(), QString() },
        CasoSegnaposto { "Uno", QStringLiteral("in §DirDB§/x"), QStringLiteral("in /dati/main/x"),
            QStringLiteral("§DirDB§"), QStringLiteral("/dati/main") },
        CasoSegnaposto { "Due", QStringLiteral("§solo§+§DirDB§"), QStringLiteral("main+/dati/main"),
            QStringLiteral("§solo§"), QStringLiteral("main") },
        CasoSegnaposto { "ChiaveMancanteTolta", QStringLiteral("a§Manca§b"), QStringLiteral("ab"),
            QStringLiteral("§Manca§"), QString() },
        CasoSegnaposto {
            "DelimitatoreSoloResta", QStringLiteral("a§b"), QStringLiteral("a§b"), QString(), QString() },
        CasoSegnaposto { "TerzoDelimitatoreSoloResta", QStringLiteral("§Solo§ e §"),
            QStringLiteral("main e §"), QStringLiteral("§Solo§"), QStringLiteral("main") },
        // A value holding placeholders is put in as it is: expanding it again would never end.
        CasoSegnaposto { "ValoreConSegnapostoNonRiespanso", QStringLiteral("[§Ciclo§]"),
            QStringLiteral("[x§Ciclo§y]"), QStringLiteral("§Ciclo§"), QStringLiteral("x§Ciclo§y") },
        CasoSegnaposto { "ValoreConAltroSegnaposto", QStringLiteral("§Percorso§"),
            QStringLiteral("§DirDB§\\archivio"), QStringLiteral("§Percorso§"),
            QStringLiteral("§DirDB§\\archivio") }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
