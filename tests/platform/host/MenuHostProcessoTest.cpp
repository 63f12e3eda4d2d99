/*
 * Runs the real menuhost as a separate process and checks a whole conversation between it and a
 * client program. The parent test writes an ini file that tells menuhost to start this same
 * executable, filtered to the child test, and then to send it a list of commands. The child
 * connects over the socket, reads values, reports an error and a window, and waits for the closing
 * command. Each side leaves a text file, the child's results and the host's register, and the
 * parent compares both once menuhost has ended.
 */
#include "app/ComandiMenu.h"
#include "contesto/Contesto.h"
#include "platform/host/MenuClientSocket.h"
#include "platform/util/Utilita.h"
#include "support/AgganciRegistrati.h"
#include "support/StatoProgramma.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pn;

namespace {

// A file that can't be opened gives an empty text, so a run that left no file shows up as failed
// checks on its contents.
QString LeggiFile(const QString &percorso)
{
    QFile f(percorso);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The program's half of the round trip, run in a child process that the real `menuhost` starts
// (this same test program, asked for this test only). It attaches as the program does, reads
// values, has a text shown, then serves the host's commands until "fine" and writes what it saw
// into the file named by PN_TEST_ESITO.
TEST(ClienteFiglio, DISABLED_Esegui)
{
    // The DISABLED_ prefix keeps this test out of ordinary runs; the check below also skips it
    // when disabled tests are asked for by hand, with no host to talk to.
    const QString esito = qEnvironmentVariable("PN_TEST_ESITO");
    if (esito.isEmpty() || qEnvironmentVariableIsEmpty(VariabileSocketMenu))
        GTEST_SKIP() << "solo sotto menuhost";
    QStringList righe;
    // The options are searched in the whole command line, so the arguments are joined again. The
    // value of P holds two parts: the first word and the rest are passed on separately, as
    // PrimaNota and K1 in the parent's checks.
    const QString riga = QCoreApplication::arguments().join(u' ');
    const QString paramP = ggUtil().ValoreOpzione(riga, QStringLiteral("P"));
    righe << QStringLiteral("F=") + ggUtil().ValoreOpzione(riga, QStringLiteral("F"));

    test::StatoProgramma stato;
    test::AgganciRegistrati agganci;
    QEventLoop attesa;
    bool fine = false;
    // Stands in for closing the program's windows: it records that the host asked for the end and
    // stops the wait below. It is set before the connection is made, so that no command can arrive
    // ahead of it.
    ggAgganci().ChiudiForms = [&] {
        fine = true;
        attesa.quit();
        return true;
    };
    scMenuComandiClie link; // connects over the socket named in the environment
    ggMenuClient = link.ogMenuClient();
    // The parent expects this value as the host's answer to its keyprgsec command.
    gsLanciaKeySec = QStringLiteral("CeSp");
    ggMenuClient->Registra(ggUtil().ValoreOpzione(riga, QStringLiteral("M")), paramP.section(u' ', 0, 0),
        paramP.section(u' ', 1));
    // The ini file spells this name CoGe.AnnoCorr; asking in lower case checks that the host
    // ignores case.
    righe << QStringLiteral("AnnoCorr=")
            + ggMenuClient->LeggiParMenu(QStringLiteral("coge.annocorr"), QString()).toString();
    righe << QStringLiteral("LanCespiti=")
            + ggMenuClient
                  ->LeggiParMenu(NomePersonal(QStringLiteral("PN"), QStringLiteral("LanCespiti")), QString())
                  .toString();
    righe << QStringLiteral("DescAzie=")
            + ggMenuClient->LeggiParMenu(QStringLiteral("DescAzie"), QString()).toString();
    righe << QStringLiteral("DataLavoro=") + ggMenuClient->DataLavoro().toString(Qt::ISODate);
    righe << QStringLiteral("osParam=") + ggMenuClient->DatiLancio().osParam;
    SegnalaErroreMenu(QVariant(QStringLiteral("prova dal programma")), QVariant(5), QString(), QString());
    ggMenuClient->RegistraFinestra(
        QStringLiteral("Movimenti di Prima Nota"), QStringLiteral("frmPNTest"), paramP.section(u' ', 1));

    // The closing command may be served during one of the calls above, before the loop starts;
    // quit() would then have no effect and the wait would last its full time, hence the flag.
    if (!fine) {
        // The 20 seconds are well below the parent's 60, so if no closing command comes the child
        // can still write fine=N and its results.
        QTimer::singleShot(20000, &attesa, &QEventLoop::quit);
        attesa.exec();
    }
    righe << QStringLiteral("fine=") + (fine ? QStringLiteral("S") : QStringLiteral("N"));
    righe << QStringLiteral("UltCom=") + link.UltCom;
    QFile f(esito);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((righe.join(u'\n') + u'\n').toUtf8());
}

TEST(MenuHostProcesso, IlGiroCompletoPassaPerIlSocket)
{
    // The path follows the build tree: menuhost is looked for in the src folder beside the one
    // holding this test program.
    const QString menuhost = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/menuhost");
    ASSERT_TRUE(QFile::exists(menuhost)) << menuhost.toStdString();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("menuhost.ini"));
    const QString registro = dir.filePath(QStringLiteral("registro.txt"));
    const QString esito = dir.filePath(QStringLiteral("esito.txt"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The commented line with 1999 follows the real 2026, so a reader that took comments as
        // settings would return the wrong year. Ignoto=1 is a command the client does not know,
        // placed before "fine" to show that the sequence goes on after it. Both paths go into a
        // single arg() call, so a "%2" inside the first is not replaced in turn.
        f.write(QStringLiteral(
            "[Ditta]\nDescrizione=Ditta di prova S.r.l.\nConnessione=/dati/ditta.db\n"
            "[Menu]\nUtente=mario\nDataLavoro=15/03/2026\nHelp=aiuto.chm\n"
            "Programma=%1\n"
            "Argomenti=--gtest_also_run_disabled_tests --gtest_filter=ClienteFiglio.DISABLED_Esegui\n"
            "Registro=%2\nAvvia=frmpntestfitt\nComandi=esiste;keyprgsec;Ignoto=1;fine\n"
            "EsciAllaFine=S\n"
            "[Parametri]\nCoGe.AnnoCorr=2026\n; CoGe.AnnoCorr=1999\n"
            "[Personal]\nPN.LanCespiti=S\n")
                    .arg(QCoreApplication::applicationFilePath(), registro)
                    .toUtf8());
    }
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The child gets this name by inheritance, through menuhost, and writes its results there.
    env.insert(QStringLiteral("PN_TEST_ESITO"), esito);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path()); // the window's size is kept there
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(menuhost, { QStringLiteral("--ini"), ini });
    ASSERT_TRUE(host.waitForStarted(10000));
    // If the host does not end in time, the register so far is printed, to show the step at which
    // the conversation stopped.
    ASSERT_TRUE(host.waitForFinished(60000)) << LeggiFile(registro).toStdString();
    EXPECT_EQ(host.exitCode(), 0);

    const QString log = LeggiFile(registro);
    const QString visto = LeggiFile(esito);
    // From here on each failed check also prints both files, since a fault on one side often shows
    // on the other.
    SCOPED_TRACE(log.toStdString());
    SCOPED_TRACE(visto.toStdString());
    // What the program read from the host.
    EXPECT_TRUE(visto.contains(QStringLiteral("F=frmpntestfitt\n")));
    EXPECT_TRUE(visto.contains(QStringLiteral("AnnoCorr=2026\n")));
    EXPECT_TRUE(visto.contains(QStringLiteral("LanCespiti=S\n")));
    EXPECT_TRUE(visto.contains(QStringLiteral("DescAzie=Ditta di prova S.r.l.\n")));
    EXPECT_TRUE(visto.contains(QStringLiteral("DataLavoro=2026-03-15\n")));
    // These are the launch options as the host composed them, from Avvia and Help in the ini file.
    EXPECT_TRUE(visto.contains(QStringLiteral("osParam=/F frmpntestfitt /H aiuto.chm\n")));
    EXPECT_TRUE(visto.contains(QStringLiteral("fine=S\n")));
    EXPECT_TRUE(visto.contains(QStringLiteral("UltCom=fine\n")));
    // What the host saw and answered.
    EXPECT_TRUE(log.contains(QStringLiteral("chiamata Registra(MenuHost|PrimaNota|K1)")));
    EXPECT_TRUE(log.contains(QStringLiteral("chiamata LeggiParMenu(coge.annocorr|)")));
    EXPECT_TRUE(log.contains(QStringLiteral("MsgBox Errore(5): prova dal programma")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("chiamata RegistraFinestra(Movimenti di Prima Nota|frmPNTest|K1)")));
    EXPECT_TRUE(log.contains(QStringLiteral("comando esiste -> true")));
    EXPECT_TRUE(log.contains(QStringLiteral("comando keyprgsec -> CeSp")));
    // An unknown command must get an empty answer rather than stall the sequence; the line break
    // in the text makes sure nothing follows the answer.
    EXPECT_TRUE(log.contains(QStringLiteral("comando Ignoto=1 -> (risposta vuota)\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("comando fine -> (risposta vuota)\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("programma terminato (0)")));
}

} // namespace
