#include "platform/host/ServerMenu.h"
#include "platform/util/ErroreVb.h"
#include "suite/ConfigMenuHost.h"
#include "suite/DittaDemo.h"
#include "support/HostInThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <signal.h>
#include <thread>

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

// Starts the real program on the menu host listening on `socket`, as the host's program `paramP`,
// and waits `attesaMs` for it to end, killing it otherwise; whether it ended, and what it wrote.
bool EseguiSottoHost(QProcess &p, QProcessEnvironment env, const QString &socket, const QString &paramP,
    int attesaMs, std::string &uscita)
{
    env.insert(QStringLiteral("PN_MENUHOST_SOCKET"), socket);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Programma("primanota"),
        { QStringLiteral("/M"), QStringLiteral("MenuHost"), QStringLiteral("/P"), paramP,
            QStringLiteral("/F"), QStringLiteral("frmpntest") });
    const bool finito = p.waitForStarted(10000) && p.waitForFinished(attesaMs);
    if (!finito)
        p.kill();
    uscita = QString::fromUtf8(p.readAll()).left(4000).toStdString();
    return finito;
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

// --- hostile hosts ----------------------------------------------------------------------------------

// A menu host on a thread of the test that serves the real program badly: with `annida`, before
// answering each call of the program it sends the program "passaa", whose handling calls the host
// back, and answers the call only once the command is answered; with `grande`, it answers the
// parameter "Versione" with that many characters. Every other call gets the empty text.
class HostOstileProcesso
{
public:
    HostOstileProcesso(bool annida, qsizetype grande)
        : annida_(annida)
        , grande_(grande)
        , nome_(QStringLiteral("pn-ostile-%1-%2").arg(QCoreApplication::applicationPid()).arg(++conta_))
    {
        QLocalServer::removeServer(nome_);
        thread_ = std::thread([this] { Servi(); });
        while (!pronto_)
            QThread::msleep(5);
    }
    ~HostOstileProcesso()
    {
        basta_ = true;
        thread_.join();
    }
    const QString &Nome() const { return nome_; }
    std::atomic<int> chiamate { 0 };

private:
    void Servi()
    {
        QLocalServer server;
        server.listen(nome_);
        pronto_ = true;
        if (!server.waitForNewConnection(10000))
            return;
        std::unique_ptr<QLocalSocket> s(server.nextPendingConnection());
        QHash<qint64, QJsonObject> inAttesa; // command id -> the program's call it holds back
        qint64 prossimo = 0;
        const auto scrivi = [&](const QJsonObject &o) {
            s->write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
            // All of it before anything else, however slowly the program takes it.
            const QDeadlineTimer limite(30000);
            while (
                s->bytesToWrite() > 0 && s->state() == QLocalSocket::ConnectedState && !limite.hasExpired())
                s->waitForBytesWritten(100);
        };
        const auto rispondi = [&](const QJsonObject &chiamata) {
            const QString op = chiamata.value(QStringLiteral("op")).toString();
            const QJsonArray arg = chiamata.value(QStringLiteral("arg")).toArray();
            QJsonValue valore = QString();
            if (op == QLatin1String("DatiLancio"))
                valore = QJsonObject { { QStringLiteral("osParam"), QStringLiteral("/F frmpntest") } };
            else if (op == QLatin1String("LeggiParMenu") && grande_ > 0
                && arg.at(0).toString() == QLatin1String("Versione"))
                valore = QString(grande_, u'9');
            scrivi({ { QStringLiteral("tipo"), QStringLiteral("risposta") },
                { QStringLiteral("id"), chiamata.value(QStringLiteral("id")) },
                { QStringLiteral("valore"), valore } });
        };
        while (!basta_ && s->state() == QLocalSocket::ConnectedState) {
            if (!s->canReadLine() && !s->waitForReadyRead(20))
                continue;
            while (s->canReadLine()) {
                const QJsonObject m = QJsonDocument::fromJson(s->readLine()).object();
                if (m.value(QStringLiteral("tipo")).toString() == QLatin1String("chiamata")) {
                    ++chiamate;
                    if (!annida_) {
                        rispondi(m);
                        continue;
                    }
                    inAttesa.insert(++prossimo, m);
                    scrivi({ { QStringLiteral("tipo"), QStringLiteral("chiamata") },
                        { QStringLiteral("id"), double(prossimo) },
                        { QStringLiteral("op"), QStringLiteral("EseguiComando") },
                        { QStringLiteral("arg"),
                            QJsonArray { QString(), QString(), QStringLiteral("passaa"), QString() } } });
                    continue;
                }
                const auto id = static_cast<qint64>(m.value(QStringLiteral("id")).toDouble());
                if (inAttesa.contains(id))
                    rispondi(inAttesa.take(id));
            }
        }
    }

    bool annida_;
    qsizetype grande_;
    QString nome_;
    std::atomic<bool> pronto_ = false, basta_ = false;
    std::thread thread_;
    static inline std::atomic<int> conta_ { 0 };
};

struct CasoHostOstile
{
    const char *nome;
    bool annida;
    qsizetype grande;
};

class HostOstile : public ::testing::TestWithParam<CasoHostOstile>
{
};

// Regression: a host nesting a command in every call of the start-up left the program without its
// host link and it died of SIGSEGV; a host parameter of 15 MiB held it for over a minute while a
// label laid it out. The program answers or ends within seconds, and never by a signal.
TEST_P(HostOstile, IlProgrammaFinisceEntroPochiSecondiSenzaSegnale)
{
    if (!QFile::exists(Programma("primanota")))
        GTEST_SKIP() << "programma non costruito";
    HostOstileProcesso host(GetParam().annida, GetParam().grande);
    QProcessEnvironment env = Ambiente();
    env.insert(QStringLiteral("PN_MENUHOST_ATTESA"), QStringLiteral("10000"));
    QElapsedTimer t;
    t.start();
    QProcess p;
    std::string uscita;
    ASSERT_TRUE(EseguiSottoHost(p, env, host.Nome(), QStringLiteral("PrimaNota"), 30000, uscita)) << uscita;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << uscita;
    EXPECT_EQ(p.exitCode(), 0) << uscita;
    EXPECT_LT(t.elapsed(), 20000) << uscita;
    EXPECT_GT(host.chiamate, 0);
}

const CasoHostOstile CasiHostOstile[] = {
    { "AnnidaUnComandoInOgniChiamata", true, 0 },
    { "ParametroDiQuindiciMiB", false, 15 * 1024 * 1024 },
};

INSTANTIATE_TEST_SUITE_P(Casi, HostOstile, ::testing::ValuesIn(CasiHostOstile),
    [](const ::testing::TestParamInfo<CasoHostOstile> &i) { return std::string(i.param.nome); });

// --- a host command in the middle of the start-up ------------------------------------------------

// The demo company's host on a thread of the test, serving the real program: right before it
// answers the program's call named by `scatto` (an operation, or the parameter it reads) it sends
// the program "fine", as a host closing while the program starts does.
struct CasoFineDuranteAvvio
{
    const char *nome;
    const char *scatto;
};

class FineDuranteAvvio : public ::testing::TestWithParam<CasoFineDuranteAvvio>
{
protected:
    // Whether the call `op` with its first argument is the one that the case names.
    static bool Scatto(const QString &scatto, const QString &op, const QVariantList &argomenti)
    {
        return op == scatto || argomenti.value(0).toString().endsWith(scatto);
    }

    QTemporaryDir dir;
    bool inviato = false; // these three are touched on the host's thread only
    bool risposto = false;
    QString risposta;
    test::HostInThread host; // goes first, while what it writes is still there
};

// Regression: a "fine" of the host served while the journal's window was half built (inside one of
// the window's own calls to the host) unloaded the window under its Form_Load, which went on with
// the component that the unload had released, and the program died of SIGSEGV. The command waits
// until the window is built; then the program closes as "fine" asks, and answers it.
TEST_P(FineDuranteAvvio, IlComandoAttendeLaFinestraEIlProgrammaSiChiude)
{
    if (!QFile::exists(Programma("primanota")))
        GTEST_SKIP() << "programma non costruito";
    const DittaDemo demo = CreaDittaDemo(dir.filePath(QStringLiteral("demo")));
    const QString scatto = QString::fromLatin1(GetParam().scatto);
    host.ConHost([&](test::MenuHostMemoria &h, ServerMenu &server) {
        CaricaConfigMenuHost(demo.iniMenu, h);
        h.ImpostaInfoLancio({ QStringLiteral("/F frmpntest"), {}, {}, {}, {} });
        QObject::connect(&server, &ServerMenu::ChiamataRicevuta, &server,
            [this, &server, scatto](CanaleMenu *programma, const QString &op, const QVariantList &a) {
                if (inviato || !Scatto(scatto, op, a))
                    return;
                inviato = true;
                server.ComandaSenzaAttesa(programma, QStringLiteral("fine"), QVariant(), QStringLiteral("K1"),
                    QString(), [this](const QVariant &valore, const ErroreVb *errore) {
                        risposto = true;
                        risposta
                            = errore ? QStringLiteral("errore: ") + errore->descrizione : valore.toString();
                    });
            });
    });
    QProcessEnvironment env = Ambiente();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    QProcess p;
    std::string uscita;
    ASSERT_TRUE(EseguiSottoHost(p, env, host.NomeSocket(), QStringLiteral("PrimaNota K1"), 60000, uscita))
        << uscita;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << uscita;
    EXPECT_EQ(p.exitCode(), 0) << uscita;
    bool inviatoQui = false, rispostoQui = false;
    QString rispostaQui;
    qsizetype sganci = 0;
    host.ConHost([&](test::MenuHostMemoria &h, ServerMenu &) {
        inviatoQui = inviato;
        rispostoQui = risposto;
        rispostaQui = risposta;
        sganci = h.Conta(QStringLiteral("Sgancia"));
    });
    EXPECT_TRUE(inviatoQui) << uscita;
    EXPECT_TRUE(rispostoQui) << uscita;
    EXPECT_EQ(rispostaQui, QString()) << uscita;
    EXPECT_EQ(sganci, 1) << uscita;
}

const CasoFineDuranteAvvio CasiFineDuranteAvvio[] = {
    // Before the company's database is open.
    { "PrimaDelDatabase", "NomeDBAzie" },
    // The journal's window reading its settings, before its component exists.
    { "FinestraPrimaDelComponente", "Coge.AnnoCorr" },
    // The journal's window reading a setting once its component is built and linked.
    { "FinestraDopoIlComponente", "LanCespiti" },
};

INSTANTIATE_TEST_SUITE_P(Casi, FineDuranteAvvio, ::testing::ValuesIn(CasiFineDuranteAvvio),
    [](const ::testing::TestParamInfo<CasoFineDuranteAvvio> &i) { return std::string(i.param.nome); });

} // namespace
