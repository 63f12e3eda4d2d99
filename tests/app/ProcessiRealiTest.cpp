#include "suite/DittaDemo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

using namespace pn;

namespace {

QString Programma(const char *nome)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/") + QString::fromLatin1(nome);
}

QString LeggiFile(const QString &percorso)
{
    QFile f(percorso);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

QProcessEnvironment Ambiente()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Nobody sits at the screen: messages go to the standard error, answered by their default.
    env.insert(QStringLiteral("PN_MESSAGGI_NON_PRESIDIATI"), QStringLiteral("1"));
    env.remove(QStringLiteral("PN_MENUHOST_SOCKET"));
    return env;
}

// The real menu host on the demo company, launching the real program; the host's log.
class ProcessiReali : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFile::exists(Programma("menuhost")) || !QFile::exists(Programma("primanota")))
            GTEST_SKIP() << "programmi non costruiti";
        demo = CreaDittaDemo(dir.filePath(QStringLiteral("demo")));
        registro = dir.filePath(QStringLiteral("registro.txt"));
    }
    // Runs the host with [Menu] Avvia and Comandi until it ends; its log.
    QString Esegui(const QString &avvia, const QString &comandi)
    {
        const QString ini = dir.filePath(QStringLiteral("menuhost.ini"));
        QFile f(ini);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QStringLiteral("[Ditta]\nDescrizione=Rossi Forniture S.r.l.\nNomeDB=%1\n"
                               "[Menu]\nUtente=demo\nDataLavoro=15/03/2026\nFileIni=%2\nProgramma=%3\n"
                               "Registro=%4\nAvvia=%5\nComandi=%6\nEsciAllaFine=S\n")
                    .arg(demo.database, demo.iniPrincipale, Programma("primanota"), registro, avvia, comandi)
                    .toUtf8());
        f.close();
        QProcess host;
        QProcessEnvironment env = Ambiente();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path()); // the window's size is kept there
        host.setProcessEnvironment(env);
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(Programma("menuhost"), { QStringLiteral("--ini"), ini });
        EXPECT_TRUE(host.waitForStarted(10000));
        const bool finito = host.waitForFinished(30000);
        if (!finito)
            host.kill();
        EXPECT_TRUE(finito) << LeggiFile(registro).toStdString();
        uscita = QString::fromUtf8(host.readAll());
        return LeggiFile(registro);
    }

    QTemporaryDir dir;
    DittaDemo demo;
    QString registro;
    QString uscita;
};

TEST_F(ProcessiReali, TreArchiviPerNomeEFineRispondeVuoto)
{
    const QString log = Esegui(QStringLiteral("frmpntest"),
        QStringLiteral("passaa=frmpntestfitt;passaa=frmpntestfatt;passaa=frmpntestfitt;preppassaa;fine"));
    SCOPED_TRACE(log.toStdString());
    SCOPED_TRACE(uscita.toStdString());
    EXPECT_TRUE(log.contains(QStringLiteral("chiamata InviaComando(AddSeg|Tutti|{20,1})")));
    // "preppassaa" finds three journal windows loaded side by side (the third "passaa" only
    // brought the off-books one forward).
    EXPECT_EQ(
        log.count(QStringLiteral("chiamata RegistraFinestra(Movimenti di Prima Nota|frmPNTest|K1)")), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("comando fine -> (risposta vuota)\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("chiamata Sgancia()")));
    EXPECT_TRUE(log.contains(QStringLiteral("programma terminato (0)")));
    EXPECT_FALSE(uscita.contains(QStringLiteral("primanota: messaggio:")));
}

TEST_F(ProcessiReali, NomeIgnotoAvvisaEIlProgrammaTermina)
{
    QElapsedTimer t;
    t.start();
    const QString log = Esegui(QStringLiteral("frmignota"), QString());
    SCOPED_TRACE(log.toStdString());
    EXPECT_TRUE(uscita.contains(QStringLiteral("primanota: messaggio: La form richiesta e' inesistente")))
        << uscita.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("programma terminato (0)")));
    EXPECT_LT(t.elapsed(), 15000);
}

// Whether the process runs (an ended one left unreaped counts as ended).
bool Vivo(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray riga = stat.readAll();
    const qsizetype chiusa = riga.lastIndexOf(')');
    return chiusa < 0 || riga.mid(chiusa + 2, 1) != "Z";
}

TEST_F(ProcessiReali, UccisoIlMenuIlProgrammaSiChiudeDaSolo)
{
    // After the host was killed the program ran on without noticing.
    const QString ini = dir.filePath(QStringLiteral("menuhost.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[Ditta]\nDescrizione=Rossi Forniture S.r.l.\nNomeDB=%1\n"
                           "[Menu]\nUtente=demo\nDataLavoro=15/03/2026\nFileIni=%2\nProgramma=%3\n"
                           "Registro=%4\nAvvia=frmpntest\nEsciAllaFine=S\n")
                .arg(demo.database, demo.iniPrincipale, Programma("primanota"), registro)
                .toUtf8());
    f.close();
    const QString uscitaFile = dir.filePath(QStringLiteral("uscita.txt"));
    QProcess host;
    QProcessEnvironment env = Ambiente();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::MergedChannels);
    // A file, not a pipe: the program goes on writing to it once the host is gone.
    host.setStandardOutputFile(uscitaFile);
    host.start(Programma("menuhost"), { QStringLiteral("--ini"), ini });
    ASSERT_TRUE(host.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (
        !LeggiFile(registro).contains(QStringLiteral("chiamata InviaComando(AddSeg")) && t.elapsed() < 30000)
        QThread::msleep(50);
    const QString figli = LeggiFile(QStringLiteral("/proc/%1/task/%1/children").arg(host.processId()));
    const qint64 programma = figli.section(u' ', 0, 0, QString::SectionSkipEmpty).toLongLong();
    ASSERT_GT(programma, 0) << LeggiFile(registro).toStdString();
    ASSERT_TRUE(Vivo(programma));

    host.kill();
    ASSERT_TRUE(host.waitForFinished(10000));
    t.restart();
    while (Vivo(programma) && t.elapsed() < 20000)
        QThread::msleep(50);
    const bool chiuso = !Vivo(programma);
    if (!chiuso)
        ::kill(static_cast<pid_t>(programma), SIGKILL);
    const QString uscitaProgramma = LeggiFile(uscitaFile);
    EXPECT_TRUE(chiuso) << uscitaProgramma.toStdString();
    EXPECT_TRUE(uscitaProgramma.contains(QStringLiteral(
        "primanota: messaggio: Il collegamento con il menu si è interrotto: il programma viene chiuso.")))
        << uscitaProgramma.toStdString();
}

TEST(ProcessoSenzaMenu, AvvisaEEsce)
{
    if (!QFile::exists(Programma("primanota")))
        GTEST_SKIP() << "programma non costruito";
    QProcess p;
    p.setProcessEnvironment(Ambiente());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Programma("primanota"), { QStringLiteral("/F"), QStringLiteral("frmpntest") });
    ASSERT_TRUE(p.waitForStarted(10000));
    const bool finito = p.waitForFinished(10000);
    if (!finito)
        p.kill();
    ASSERT_TRUE(finito);
    const QString uscita = QString::fromUtf8(p.readAll());
    EXPECT_TRUE(
        uscita.contains(QStringLiteral("primanota: messaggio: Il menu principale non è in esecuzione / "
                                       "Questo programma non può essere eseguito autonomamente")))
        << uscita.toStdString();
    EXPECT_EQ(p.exitCode(), 0);
}

} // namespace
