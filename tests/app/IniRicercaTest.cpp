/*
 * Checks how the program finds its main ini file and then picks the ini of the database. The
 * search runs against a temporary folder tree, to which environment variables and the current
 * directory point, so real drives and settings stay out of it. CercaFileIni leaves its result in
 * the global gsFileIni; ScegliIniDatabase reads the file named there and leaves its own choice in
 * gsFileIniComune. Both return 0 on success and -1 on failure, and the failing cases also expect
 * one message box and a recorded TerminaConnessioni(True) call. Recording helpers supply the
 * answers to questions and keep the texts shown.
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

using pn::test::ScriviFile;

// The places of the search moved into a temporary folder: drives, system folder, program folder,
// current folder.
class RicercaIni : public ::testing::Test
{
protected:
    RicercaIni()
    {
        // Saved before setCurrent below changes it, because the destructor needs the old folder to
        // go back to.
        vecchiaCorrente = QDir::currentPath();
        qputenv("PRIMANOTA_UNITA", dir.filePath(QStringLiteral("unita")).toUtf8());
        qputenv("PRIMANOTA_DATI", dir.filePath(QStringLiteral("sistema")).toUtf8());
        qputenv("PRIMANOTA_CARTELLA_PROGRAMMA", dir.filePath(QStringLiteral("programma")).toUtf8());
        // The folder must exist first: setCurrent fails on a missing directory, and the test would
        // then search whatever folder the runner started in.
        QDir().mkpath(dir.filePath(QStringLiteral("corrente")));
        QDir::setCurrent(dir.filePath(QStringLiteral("corrente")));
    }
    ~RicercaIni() override
    {
        // Runs before the members are destroyed, so the process has already left the temporary
        // tree when QTemporaryDir deletes it. Some systems refuse to remove a directory that is
        // still current.
        QDir::setCurrent(vecchiaCorrente);
        qunsetenv("PRIMANOTA_UNITA");
        qunsetenv("PRIMANOTA_DATI");
        qunsetenv("PRIMANOTA_CARTELLA_PROGRAMMA");
    }
    // Writes a minimal ini under the temporary folder and returns its full path. The content is
    // the same for every file, so the tests tell the candidates apart by path alone.
    QString Crea(const QString &relativo)
    {
        const QString p = dir.filePath(relativo);
        ScriviFile(p, QStringLiteral("[Base]\n"));
        return p;
    }

    StatoProgramma stato;
    QTemporaryDir dir;
    QString vecchiaCorrente;
    MessaggiRegistrati messaggi;
    AgganciRegistrati agganci;
};

// One row of the search table: which files exist, which pointers to a file are given, and which
// file must be found. A pointer may name a file that is not in the list, which is how the
// fall-through cases are built.
struct CasoRicerca
{
    const char *nome;
    QStringList esistenti; // files created, relative to the temporary folder
    bool conSwitchI; // /I names "opzione/tarvel.ini"
    bool conInstallazione; // C:\TarvelInst.ini names "installato/tarvel.ini"
    QString vince; // the one found, relative
};

// RicercaIni already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OrdineRicerca : public RicercaIni, public ::testing::WithParamInterface<CasoRicerca>
{
};

TEST_P(OrdineRicerca, IlPrimoCheEsisteVince)
{
    const CasoRicerca &c = GetParam();
    for (const QString &f : c.esistenti)
        Crea(f);
    // Drive C: is the folder "c" below the one named by PRIMANOTA_UNITA. The ini is written
    // whether or not the file it names exists.
    if (c.conInstallazione)
        ScriviFile(dir.filePath(QStringLiteral("unita/c/TarvelInst.ini")),
            QStringLiteral("[Setup]\nIniPrincipale=") + dir.filePath(QStringLiteral("installato/tarvel.ini"))
                + u'\n');
    // The /I switch comes after another switch and its value, so the search has to pick it out of
    // a longer command line.
    const QString riga = c.conSwitchI
        ? QStringLiteral("/F frmpntest /I ") + dir.filePath(QStringLiteral("opzione/tarvel.ini"))
        : QStringLiteral("/F frmpntest");
    ASSERT_EQ(CercaFileIni(QStringLiteral("tarvel.ini"), riga), 0);
    // Canonical paths make the comparison independent of symbolic links and of how the path was
    // put together. They are empty for a missing file, so the winner of each row must be among the
    // files created.
    EXPECT_EQ(QFileInfo(gsFileIni).canonicalFilePath(), QFileInfo(dir.filePath(c.vince)).canonicalFilePath());
    EXPECT_TRUE(messaggi.msgBox.isEmpty());
}

// Listed from highest to lowest precedence. The rows below use mid(n) to drop the first n places,
// so changing the order here changes what they test.
const QStringList tutti { QStringLiteral("opzione/tarvel.ini"), QStringLiteral("installato/tarvel.ini"),
    QStringLiteral("sistema/tarvel.ini"), QStringLiteral("programma/main/tarvel.ini"),
    QStringLiteral("corrente/tarvel.ini"), QStringLiteral("programma/tarvel.ini") };

// Each place is tested with all the lower ones present, so a wrong order shows up. For example,
// "SwitchISuFileMancante" uses mid(1): /I still names opzione/tarvel.ini, which was not created,
// and the search goes on to installato/tarvel.ini. In "CartellaProgramma" both pointers name
// missing files and only the last place is left.
INSTANTIATE_TEST_SUITE_P(Luoghi, OrdineRicerca,
    ::testing::Values(CasoRicerca { "SwitchI", tutti, true, true, QStringLiteral("opzione/tarvel.ini") },
        CasoRicerca {
            "SwitchISuFileMancante", tutti.mid(1), true, true, QStringLiteral("installato/tarvel.ini") },
        CasoRicerca { "Installazione", tutti.mid(1), false, true, QStringLiteral("installato/tarvel.ini") },
        CasoRicerca {
            "InstallazioneSuFileMancante", tutti.mid(2), false, true, QStringLiteral("sistema/tarvel.ini") },
        CasoRicerca { "CartellaSistema", tutti.mid(2), false, false, QStringLiteral("sistema/tarvel.ini") },
        CasoRicerca {
            "CartellaMain", tutti.mid(3), false, false, QStringLiteral("programma/main/tarvel.ini") },
        CasoRicerca { "CartellaCorrente", tutti.mid(4), false, false, QStringLiteral("corrente/tarvel.ini") },
        CasoRicerca {
            "CartellaProgramma", tutti.mid(5), true, true, QStringLiteral("programma/tarvel.ini") }),
    [](const auto &info) { return std::string(info.param.nome); });

// Even the file named by /I does not exist here. The failure must leave gsFileIni empty, not
// holding the last path tried.
TEST_F(RicercaIni, NessunFileFallisceEAvvisa)
{
    EXPECT_EQ(CercaFileIni(QStringLiteral("tarvel.ini"),
                  QStringLiteral("/I ") + dir.filePath(QStringLiteral("x.ini"))),
        -1);
    EXPECT_EQ(
        messaggi.msgBox, QStringList { QStringLiteral("File ini non trovato\r\nSistemare e rieseguire") });
    EXPECT_EQ(messaggi.stili, QList<int> { MsgBoxCritico });
    EXPECT_EQ(agganci.chiamate, QStringList { QStringLiteral("TerminaConnessioni(True)") });
    EXPECT_TRUE(gsFileIni.isEmpty());
}

// A path already in gsFileIni is kept as it is. The file does not exist, so success here also
// shows that its presence is not checked.
TEST_F(RicercaIni, UnPercorsoDalMenuNonSiCerca)
{
    gsFileIni = QStringLiteral("/dal/menu/tarvel.ini");
    EXPECT_EQ(CercaFileIni(QStringLiteral("tarvel.ini"), QString()), 0);
    EXPECT_EQ(gsFileIni, QStringLiteral("/dal/menu/tarvel.ini"));
}

// --- the choice of the database ini --------------------------------------------------------------

class SceltaIni : public RicercaIni
{
protected:
    // Only the path is set; the file itself is written by Principale, which a test must call
    // before ScegliIniDatabase.
    SceltaIni()
    {
        gsFileIni = dir.filePath(QStringLiteral("tarvel.ini"));
        gsFileIniComune.clear();
    }
    // The list has entries 1 and 3 but no 2, so a gap in the numbering can be tested. NumIni is
    // passed as text and need not match the number of entries; conPredefinito=false leaves out the
    // default OrdIniDBase.
    void Principale(const QString &numIni, bool conPredefinito = true)
    {
        ScriviFile(gsFileIni,
            QStringLiteral("[Parametri Generali]\nNumIni=") + numIni + u'\n'
                + (conPredefinito ? QStringLiteral("OrdIniDBase=/ini/pred.ini\n") : QString())
                + QStringLiteral("[Lista File Ini]\nOrdIniDBase1=/ini/uno.ini\nOrdIniDBase3=/ini/tre.ini\n"));
    }
};

struct CasoScelta
{
    const char *nome;
    QString numIni;
    // Replies handed to the question in turn; empty when no question is expected or when it gets
    // no answer.
    QStringList risposte;
    QString comune; // gsFileIniComune afterwards; "invariato" keeps what was there
};

class SceltaIniRisposta : public SceltaIni, public ::testing::WithParamInterface<CasoScelta>
{
};

TEST_P(SceltaIniRisposta, Sceglie)
{
    Principale(GetParam().numIni);
    // A recognisable earlier value, set so that a choice that leaves the variable alone can be
    // told from one that falls back to the default.
    gsFileIniComune = QStringLiteral("/ini/prima.ini");
    messaggi.risposte = GetParam().risposte;
    ASSERT_EQ(ScegliIniDatabase(), 0);
    EXPECT_EQ(gsFileIniComune, GetParam().comune);
    EXPECT_TRUE(messaggi.msgBox.isEmpty());
}

// With NumIni=3, replies 1 and 3 select their entries. The gap at 2, the out-of-range 9, 0, text
// that is not a number and no reply all end on the default /ini/pred.ini. Only -1 differs: the
// call still returns 0, but the earlier /ini/prima.ini stays.
INSTANTIATE_TEST_SUITE_P(Risposte, SceltaIniRisposta,
    ::testing::Values(CasoScelta { "NessunaLista", QStringLiteral("0"), {}, QStringLiteral("/ini/pred.ini") },
        CasoScelta { "Prima", QStringLiteral("3"), { QStringLiteral("1") }, QStringLiteral("/ini/uno.ini") },
        CasoScelta { "Terza", QStringLiteral("3"), { QStringLiteral("3") }, QStringLiteral("/ini/tre.ini") },
        CasoScelta {
            "VoceMancante", QStringLiteral("3"), { QStringLiteral("2") }, QStringLiteral("/ini/pred.ini") },
        CasoScelta {
            "OltreIlNumero", QStringLiteral("3"), { QStringLiteral("9") }, QStringLiteral("/ini/pred.ini") },
        CasoScelta { "Zero", QStringLiteral("3"), { QStringLiteral("0") }, QStringLiteral("/ini/pred.ini") },
        CasoScelta { "Annullata", QStringLiteral("3"), {}, QStringLiteral("/ini/pred.ini") },
        CasoScelta {
            "NonUnNumero", QStringLiteral("3"), { QStringLiteral("abc") }, QStringLiteral("/ini/pred.ini") },
        CasoScelta {
            "Negativa", QStringLiteral("3"), { QStringLiteral("-1") }, QStringLiteral("/ini/prima.ini") }),
    [](const auto &info) { return std::string(info.param.nome); });

// The missing entry 2 is still listed, with nothing after its arrow, so the numbers shown match
// the ones to type. The default reply is 0, which selects the default ini.
TEST_F(SceltaIni, LaDomandaElencaLeVoci)
{
    Principale(QStringLiteral("3"));
    messaggi.risposte << QStringLiteral("1");
    ASSERT_EQ(ScegliIniDatabase(), 0);
    EXPECT_EQ(messaggi.domande,
        QStringList { QStringLiteral("Numero di ini scelto\r\n(da 0 a 3)\r\n1 -> /ini/uno.ini\r\n"
                                     "2 -> \r\n3 -> /ini/tre.ini") });
    EXPECT_EQ(messaggi.titoli, QStringList { QStringLiteral("Scelta dell'INI") });
    EXPECT_EQ(messaggi.predefiniti, QStringList { QStringLiteral("0") });
}

// With no list and no default, and gsFileIniComune cleared by the fixture, there is no database
// ini to use. The failure comes without a question.
TEST_F(SceltaIni, SenzaIniDelDatabaseFallisce)
{
    Principale(QStringLiteral("0"), false);
    EXPECT_EQ(ScegliIniDatabase(), -1);
    EXPECT_EQ(messaggi.msgBox,
        QStringList { QStringLiteral("File di inizializzazione non trovato\no con informazioni non "
                                     "corrette.\nCorreggere e rieseguire il programma.") });
    EXPECT_EQ(agganci.chiamate, QStringList { QStringLiteral("TerminaConnessioni(True)") });
    EXPECT_TRUE(messaggi.domande.isEmpty());
}

// NumIni=2147483647 read the ini once per entry and built the question for minutes.
TEST_F(SceltaIni, UnNumeroDiIniEnormeVieneRifiutato)
{
    // The largest signed 32-bit value still parses as a number, so it is the upper limit that
    // rejects it, before any question is built.
    Principale(QStringLiteral("2147483647"));
    EXPECT_EQ(ScegliIniDatabase(), -1);
    ASSERT_EQ(messaggi.msgBox.size(), 1);
    EXPECT_TRUE(messaggi.msgBox.first().startsWith(
        QStringLiteral("Il file di inizializzazione elenca 2147483647 file ini (NumIni): il massimo è 99.")));
    EXPECT_TRUE(messaggi.domande.isEmpty());
    EXPECT_EQ(agganci.chiamate, QStringList { QStringLiteral("TerminaConnessioni(True)") });
}

// The limit itself is still accepted. The reply is 3 because only entries 1 and 3 have a path;
// another number would end on the default and not show that the list was used.
TEST_F(SceltaIni, IlMassimoSiChiedeAncora)
{
    Principale(QString::number(MassimoIniDatabase));
    messaggi.risposte << QStringLiteral("3");
    ASSERT_EQ(ScegliIniDatabase(), 0);
    EXPECT_EQ(gsFileIniComune, QStringLiteral("/ini/tre.ini"));
}

} // namespace
