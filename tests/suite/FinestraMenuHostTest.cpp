#include "suite/FinestraMenuHost.h"
#include "app/AgganciProgramma.h"
#include "app/ComandiMenu.h"
#include "contesto/Contesto.h"
#include "platform/host/MenuClientSocket.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "suite/DittaDemo.h"
#include "suite/ProgrammiMenuHost.h"
#include "support/HostInThread.h"
#include "support/StatoProgramma.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <thread>

using namespace pn;
using pn::test::AttendiFinche;

namespace {

QString LeggiFile(const QString &percorso)
{
    QFile f(percorso);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

bool ProcessoEsiste(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

// Sets an environment variable for the life of the object (the host's children inherit it).
class Ambiente
{
public:
    Ambiente(const char *nome, const QByteArray &valore)
        : nome_(nome)
        , prima_(qgetenv(nome))
        , c_era_(qEnvironmentVariableIsSet(nome))
    {
        qputenv(nome, valore);
    }
    ~Ambiente()
    {
        if (c_era_)
            qputenv(nome_, prima_);
        else
            qunsetenv(nome_);
    }

private:
    const char *nome_;
    QByteArray prima_;
    bool c_era_;
};

// A program of the suite as the host meets it, run by the host in a child process (this same test
// program, asked for this test only). It attaches, says its start-up is over and answers "fine" as
// PN_TEST_FIGLIO asks: "rifiuta" refuses the first one with "Maschera Modal" and ends on the
// second; "resta" accepts it but runs on until the file PN_TEST_FIGLIO_VIA appears; "muto", for
// the program K1 only, stops serving its link (as a program stuck in a long routine) until then.
TEST(ProgrammaFiglio, DISABLED_Esegui)
{
    const QString modo = qEnvironmentVariable("PN_TEST_FIGLIO");
    if (modo.isEmpty() || qEnvironmentVariableIsEmpty(VariabileSocketMenu))
        GTEST_SKIP() << "solo sotto il menu";
    const QString riga = QCoreApplication::arguments().join(u' ');
    const QString paramP = ggUtil().ValoreOpzione(riga, QStringLiteral("P"));

    test::StatoProgramma stato;
    const AgganciProgramma salvati = ggAgganci();
    QEventLoop attesa;
    int fini = 0;
    bool finito = false;
    ggAgganci().ChiudiForms = [&] {
        if (++fini == 1 && modo == QLatin1String("rifiuta")) {
            gsRispostaFine = QStringLiteral("Maschera Modal");
            return false;
        }
        finito = true;
        QTimer::singleShot(0, &attesa, &QEventLoop::quit);
        return true;
    };
    ggAgganci().FinestreCaricate = [&] { return finito ? 0 : 1; };
    {
        scMenuComandiClie link;
        ggMenuClient = link.ogMenuClient();
        ggMenuClient->Registra(ggUtil().ValoreOpzione(riga, QStringLiteral("M")), paramP.section(u' ', 0, 0),
            paramP.section(u' ', 1));
        ggMenuClient->InviaComando(
            QStringLiteral("AddSeg"), QStringLiteral("Tutti"), QVariantList { 20, QStringLiteral("1") });
        if (modo == QLatin1String("muto") && paramP.endsWith(QLatin1String(" K1"))) {
            QElapsedTimer fermo;
            fermo.start();
            while (!QFile::exists(qEnvironmentVariable("PN_TEST_FIGLIO_VIA")) && fermo.elapsed() < 30000)
                QThread::msleep(50);
            ggAgganci() = salvati;
            return;
        }
        QTimer::singleShot(30000, &attesa, &QEventLoop::quit);
        attesa.exec();
        if (modo == QLatin1String("resta"))
            AttendiFinche([] { return QFile::exists(qEnvironmentVariable("PN_TEST_FIGLIO_VIA")); }, 30000);
    }
    ggAgganci() = salvati;
}

// The menu window on an ini of its own, its window size kept in the test's folder.
class MenuHostFinestra : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        ini = dir.filePath(QStringLiteral("menuhost.ini"));
        registro = dir.filePath(QStringLiteral("registro.txt"));
    }
    void ScriviIni(const QString &ditta, const QString &menu)
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[Ditta]\n%1\n[Menu]\nUtente=demo\nDataLavoro=15/03/2026\nRegistro=%2\n%3\n")
                    .arg(ditta, registro, menu)
                    .toUtf8());
    }
    void Apri()
    {
        finestra = std::make_unique<FinestraMenuHost>(ini);
        finestra->show();
    }
    QString Registro() const { return LeggiFile(registro); }
    QString Log() const
    {
        return finestra->findChild<QPlainTextEdit *>(QStringLiteral("log"))->toPlainText();
    }
    QStringList Righe(const char *lista) const
    {
        QStringList r;
        const auto *l = finestra->findChild<QListWidget *>(QString::fromLatin1(lista));
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    ProgrammiMenuHost &Programmi() { return finestra->Programmi(); }

    QTemporaryDir dir;
    QString ini;
    QString registro;
    std::unique_ptr<FinestraMenuHost> finestra;
};

// --- the window as the operator first sees it --------------------------------------------------

TEST_F(MenuHostFinestra, DimensionataPerIlSuoContenuto)
{
    ScriviIni(QStringLiteral("Descrizione=Rossi Forniture S.r.l."), QString());
    finestra = std::make_unique<FinestraMenuHost>(ini);
    const QSize hint = finestra->sizeHint();
    finestra->resize(hint);
    finestra->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(finestra->size(), hint);

    // Regression: a window 274 px wide cut its caption, its command hint and its log lines.
    QFont grassetto = finestra->font();
    grassetto.setBold(true);
    EXPECT_GE(hint.width(), QFontMetrics(grassetto).horizontalAdvance(finestra->windowTitle()) + 120);

    const auto *voci = finestra->findChild<QListWidget *>(QStringLiteral("voci"));
    ASSERT_EQ(voci->count(), 3);
    for (int i = 0; i < voci->count(); ++i) {
        const QRect r = voci->visualItemRect(voci->item(i));
        SCOPED_TRACE(voci->item(i)->text().toStdString());
        EXPECT_GE(r.width(), voci->fontMetrics().horizontalAdvance(voci->item(i)->text()));
        EXPECT_TRUE(voci->viewport()->rect().contains(r));
    }
    EXPECT_FALSE(voci->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(voci->verticalScrollBar()->isVisible());

    const auto *comando = finestra->findChild<QLineEdit *>(QStringLiteral("comando"));
    EXPECT_GT(comando->width(), comando->fontMetrics().horizontalAdvance(comando->placeholderText()));

    const auto *log = finestra->findChild<QPlainTextEdit *>(QStringLiteral("log"));
    EXPECT_GE(log->viewport()->width(), 72 * log->fontMetrics().averageCharWidth());
    EXPECT_GE(log->viewport()->height(), 6 * log->fontMetrics().lineSpacing());
}

TEST_F(MenuHostFinestra, RicordaLaDimensioneTraUnAvvioELAltro)
{
    ScriviIni(QStringLiteral("Descrizione=Ditta"), QString());
    Apri();
    const QSize scelta = finestra->sizeHint() + QSize(130, 70);
    finestra->resize(scelta);
    QCoreApplication::processEvents();
    EXPECT_TRUE(finestra->close()); // no program runs: it closes at once
    finestra.reset();

    Apri();
    QCoreApplication::processEvents();
    EXPECT_EQ(finestra->size(), scelta);
}

TEST_F(MenuHostFinestra, SenzaProgrammiIlComandoERifiutatoEIlLogMostraLUltimaRiga)
{
    ScriviIni(QStringLiteral("Descrizione=Ditta"), QString());
    finestra = std::make_unique<FinestraMenuHost>(ini);
    for (int i = 0; i < 60; ++i)
        finestra->InviaComandoTestuale(QStringLiteral("attiva"));
    finestra->show();
    AttendiFinche([] { return false; }, 100);

    EXPECT_TRUE(Log().endsWith(QStringLiteral("Nessun programma in esecuzione: comando attiva non inviato")))
        << Log().right(200).toStdString();
    // Regression: the log opened on its oldest line.
    const QScrollBar *barra
        = finestra->findChild<QPlainTextEdit *>(QStringLiteral("log"))->verticalScrollBar();
    EXPECT_GT(barra->maximum(), 0);
    EXPECT_EQ(barra->value(), barra->maximum());
    // The host's own traces stay in the file unless asked for.
    EXPECT_FALSE(Log().contains(QStringLiteral("socket")));
    EXPECT_TRUE(Registro().contains(QStringLiteral("socket")));
}

TEST_F(MenuHostFinestra, UnArgomentoDiUnMilioneDiCaratteriHaRispostaSubito)
{
    // The log laid out a call's whole argument, in a time growing with the square of its length.
    ScriviIni(QStringLiteral("Descrizione=Ditta"), QStringLiteral("Traccia=S"));
    Apri();
    const QString nome = Programmi().NomeSocket();
    const QString lungo(1000000, u'a');
    std::atomic<qint64> ms = -1;
    QString valore;
    std::thread programma([&] {
        try {
            MenuClientSocket c(nome);
            QElapsedTimer t;
            t.start();
            valore = c.LeggiParMenu(lungo, QStringLiteral("predefinito")).toString();
            ms = t.elapsed();
        } catch (const ErroreVb &e) {
            valore = e.descrizione;
            ms = 999999;
        }
    });
    const bool risposto = AttendiFinche([&] { return ms >= 0; }, 120000);
    programma.join();
    ASSERT_TRUE(risposto);
    EXPECT_LT(ms, 8000); // generous for a loaded machine; the whole line laid out took a minute
    EXPECT_EQ(valore, QStringLiteral("predefinito"));
    EXPECT_TRUE(Log().contains(QStringLiteral("chiamata LeggiParMenu(aaaa")));
    EXPECT_TRUE(Log().contains(QStringLiteral("... (1000000 caratteri)|predefinito)")))
        << Log().right(300).toStdString();
    EXPECT_LT(Log().size(), 10000);
    EXPECT_LT(Registro().size(), 10000);
}

// --- with stand-in programs that answer "fine" their own way -----------------------------------

class MenuHostConFigli : public MenuHostFinestra
{
protected:
    void Prepara(const char *modo)
    {
        ScriviIni(QStringLiteral("Descrizione=Ditta"),
            QStringLiteral("Programma=%1\nArgomenti=--gtest_also_run_disabled_tests "
                           "--gtest_filter=ProgrammaFiglio.DISABLED_Esegui\n")
                .arg(QCoreApplication::applicationFilePath()));
        modo_ = std::make_unique<Ambiente>("PN_TEST_FIGLIO", QByteArray(modo));
        via_ = std::make_unique<Ambiente>("PN_TEST_FIGLIO_VIA", dir.filePath(QStringLiteral("via")).toUtf8());
        Apri();
        finestra->Lancia(QStringLiteral("frmpntest"));
        ASSERT_TRUE(AttendiFinche(
            [&] { return Registro().contains(QStringLiteral("chiamata InviaComando(AddSeg")); }, 30000))
            << Registro().toStdString();
    }
    void TearDown() override
    {
        QFile via(dir.filePath(QStringLiteral("via")));
        via.open(QIODevice::WriteOnly);
        via.close();
        if (finestra)
            AttendiFinche([&] { return Programmi().Chiavi().isEmpty(); }, 30000);
    }
    // Asks the window to close and waits until the closing is over.
    bool ChiudiEAttendi()
    {
        finestra->close();
        return AttendiFinche([&] { return !Programmi().ChiusuraInCorso(); }, 30000);
    }

    std::unique_ptr<Ambiente> modo_, via_;
};

TEST_F(MenuHostConFigli, UnProgrammaCheRifiutaTieneApertoIlMenuEDiceQuale)
{
    Prepara("rifiuta");
    const qint64 pid = Programmi().PidDi(QStringLiteral("K1"));
    ASSERT_TRUE(ChiudiEAttendi());
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_EQ(Programmi().Chiavi(), QStringList { QStringLiteral("K1") });
    EXPECT_TRUE(ProcessoEsiste(pid));
    EXPECT_TRUE(Log().contains(QStringLiteral("Prima Nota (K1): comando fine -> Maschera Modal")));
    EXPECT_TRUE(Log().contains(QStringLiteral("Chiusura annullata: Prima Nota (K1) non si chiude: ha una "
                                              "finestra modale aperta (\"Maschera Modal\")")))
        << Log().toStdString();
    EXPECT_TRUE(finestra->findChild<QLineEdit *>(QStringLiteral("comando"))->isEnabled());
    // Regression: the notice opened behind the program's windows that the refusal brought forward.
    QMessageBox *avviso = nullptr;
    ASSERT_TRUE(AttendiFinche([&] {
        for (QMessageBox *b : finestra->findChildren<QMessageBox *>())
            if (b->isVisible() && b->text().startsWith(QStringLiteral("Il menu resta aperto")))
                avviso = b;
        return avviso != nullptr;
    }));
    EXPECT_TRUE(avviso->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // What the program called is in the file; the window shows what the operator did.
    EXPECT_TRUE(
        Registro().contains(QStringLiteral("Prima Nota (K1): chiamata Registra(MenuHost|PrimaNota|K1)")));
    EXPECT_FALSE(Log().contains(QStringLiteral("chiamata")));

    // Once the program lets go, the same close gets through.
    finestra->close();
    ASSERT_TRUE(AttendiFinche([&] { return !finestra->isVisible(); }, 30000)) << Registro().toStdString();
    // The program may end before its empty answer to "fine" is read: only its end is certain.
    EXPECT_TRUE(Log().contains(QStringLiteral("Prima Nota (K1): programma terminato (0)")));
}

TEST_F(MenuHostConFigli, UnProgrammaCheNonTerminaEntroIlLimiteNonVieneUcciso)
{
    Prepara("resta");
    Programmi().ImpostaAttesaChiusura(800);
    const qint64 pid = Programmi().PidDi(QStringLiteral("K1"));
    ASSERT_TRUE(ChiudiEAttendi());
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_TRUE(Log().contains(QStringLiteral("Prima Nota (K1): comando fine -> (risposta vuota)")));
    EXPECT_TRUE(Log().contains(QStringLiteral("Chiusura annullata: Prima Nota (K1) non è ancora terminato")))
        << Log().toStdString();
    EXPECT_TRUE(ProcessoEsiste(pid));
    EXPECT_EQ(Programmi().Chiavi(), QStringList { QStringLiteral("K1") });
}

TEST_F(MenuHostConFigli, UnProgrammaCheNonRispondeNonFermaGliAltri)
{
    // A command to a program that never answered was waited for without end.
    Prepara("muto");
    finestra->Lancia(QStringLiteral("frmpntestfitt"));
    ASSERT_TRUE(AttendiFinche(
        [&] {
            return Registro().contains(
                QStringLiteral("Prima Nota Extracontabile (K2): chiamata InviaComando(AddSeg"));
        },
        30000))
        << Registro().toStdString();
    Programmi().ImpostaAttesaComandi(1000);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(Programmi().Invia(QStringLiteral("esiste"), QStringLiteral("K1")));
    ASSERT_TRUE(Programmi().Invia(QStringLiteral("esiste"), QStringLiteral("K2")));
    EXPECT_TRUE(AttendiFinche(
        [&] {
            return Log().contains(QStringLiteral("Prima Nota Extracontabile (K2): comando esiste -> true"));
        },
        5000))
        << Log().toStdString();
    EXPECT_TRUE(AttendiFinche(
        [&] {
            return Log().contains(
                QStringLiteral("Prima Nota (K1): comando esiste non riuscito: Nessuna risposta entro 1 s"));
        },
        5000))
        << Log().toStdString();
    EXPECT_LT(t.elapsed(), 5000);
    // The program that has not answered is still there, and the other still takes commands.
    EXPECT_EQ(Programmi().Chiavi(), (QStringList { QStringLiteral("K1"), QStringLiteral("K2") }));
    ASSERT_TRUE(Programmi().Invia(QStringLiteral("esiste"), QStringLiteral("K2")));
    EXPECT_TRUE(AttendiFinche(
        [&] {
            return Log().count(QStringLiteral("Prima Nota Extracontabile (K2): comando esiste -> true")) == 2;
        },
        5000));

    QFile via(dir.filePath(QStringLiteral("via")));
    via.open(QIODevice::WriteOnly);
    via.close();
    ASSERT_TRUE(
        AttendiFinche([&] { return Programmi().Chiavi() == QStringList { QStringLiteral("K2") }; }, 30000));
    finestra->close();
    EXPECT_TRUE(AttendiFinche([&] { return !finestra->isVisible(); }, 30000)) << Log().toStdString();
}

// --- with the real program on the demo company -------------------------------------------------

QString Eseguibile(const char *nome)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/") + QString::fromLatin1(nome);
}

class MenuHostConPrimaNota : public MenuHostFinestra
{
protected:
    void SetUp() override
    {
        MenuHostFinestra::SetUp();
        if (!QFile::exists(Eseguibile("primanota")))
            GTEST_SKIP() << "programma non costruito";
        demo = CreaDittaDemo(dir.filePath(QStringLiteral("demo")));
        ScriviIni(QStringLiteral("Descrizione=Rossi Forniture S.r.l.\nNomeDB=%1").arg(demo.database),
            QStringLiteral("FileIni=%1\nProgramma=%2").arg(demo.iniPrincipale, Eseguibile("primanota"))
                + altreSezioni);
        Apri();
    }
    void TearDown() override
    {
        if (finestra && !Programmi().Chiavi().isEmpty()) {
            finestra->close();
            AttendiFinche([&] { return Programmi().Chiavi().isEmpty(); }, 30000);
        }
    }
    QString Dopo(qsizetype inizio) const { return Registro().mid(inizio); }
    // Has the program list its windows until its journal window has loaded; how many it listed.
    qsizetype FinestreDi(const QString &key)
    {
        const QString risposta = Programmi().NomeDi(key) + QStringLiteral(": comando preppassaa ->");
        for (int tentativo = 0; tentativo < 30; ++tentativo) {
            const qsizetype inizio = Registro().size();
            Programmi().Invia(QStringLiteral("preppassaa"), key);
            if (!AttendiFinche([&] { return Dopo(inizio).contains(risposta); }, 30000))
                return 0;
            const qsizetype n = Dopo(inizio).count(
                QStringLiteral("chiamata RegistraFinestra(Movimenti di Prima Nota|frmPNTest|"));
            if (n > 0)
                return n;
            AttendiFinche([] { return false; }, 200);
        }
        return 0;
    }

    // Nobody sits at the screen: the program's messages go to the standard error.
    Ambiente nonPresidiati_ { "PN_MESSAGGI_NON_PRESIDIATI", "1" };
    DittaDemo demo;
    QString altreSezioni; // written after the menu section of the host's ini
};

TEST_F(MenuHostConPrimaNota, ChiudendoIlMenuIProgrammiFinisconoDaSoliSenzaBloccarlo)
{
    finestra->Lancia(QStringLiteral("frmpntest"));
    finestra->Lancia(QStringLiteral("frmpntestfitt"));
    ASSERT_EQ(FinestreDi(QStringLiteral("K1")), 1) << Registro().toStdString();
    ASSERT_EQ(FinestreDi(QStringLiteral("K2")), 1) << Registro().toStdString();
    const qint64 pid1 = Programmi().PidDi(QStringLiteral("K1"));
    const qint64 pid2 = Programmi().PidDi(QStringLiteral("K2"));

    // A timer of the test, beating while the window closes: the event loop must keep running.
    QElapsedTimer orologio;
    qint64 ultimo = 0, pausaMassima = 0;
    int battitiInChiusura = 0;
    QTimer battito;
    battito.setInterval(1);
    QObject::connect(&battito, &QTimer::timeout, [&] {
        pausaMassima = std::max(pausaMassima, orologio.elapsed() - ultimo);
        ultimo = orologio.elapsed();
        if (Programmi().ChiusuraInCorso())
            ++battitiInChiusura;
    });
    orologio.start();
    battito.start();

    EXPECT_FALSE(finestra->close());
    EXPECT_TRUE(Programmi().ChiusuraInCorso());
    EXPECT_TRUE(finestra->statusBar()->currentMessage().startsWith(QStringLiteral("Chiusura in corso")));
    EXPECT_FALSE(finestra->findChild<QLineEdit *>(QStringLiteral("comando"))->isEnabled());
    ASSERT_TRUE(AttendiFinche([&] { return !finestra->isVisible(); }, 40000)) << Registro().toStdString();
    battito.stop();

    const QString log = Registro();
    SCOPED_TRACE(log.toStdString());
    // Regression: the window froze about 5 s for each program, then killed them.
    EXPECT_GE(battitiInChiusura, 1);
    EXPECT_LT(pausaMassima, 2500);
    for (const char *nome : { "Prima Nota (K1)", "Prima Nota Extracontabile (K2)" }) {
        EXPECT_TRUE(
            log.contains(QString::fromLatin1(nome) + QStringLiteral(": comando fine -> (risposta vuota)")));
        EXPECT_TRUE(log.contains(QString::fromLatin1(nome) + QStringLiteral(": programma terminato (0)")));
    }
    EXPECT_FALSE(log.contains(QStringLiteral("programma interrotto")));
    EXPECT_TRUE(Programmi().Chiavi().isEmpty());
    EXPECT_FALSE(ProcessoEsiste(pid1));
    EXPECT_FALSE(ProcessoEsiste(pid2));
}

TEST_F(MenuHostConPrimaNota, IComandiVannoAUnProgrammaInEsecuzione)
{
    finestra->Lancia(QStringLiteral("frmpntestfitt")); // B, K1
    finestra->Lancia(QStringLiteral("frmpntestfatt")); // A, K2
    ASSERT_EQ(FinestreDi(QStringLiteral("K1")), 1) << Registro().toStdString();
    ASSERT_EQ(FinestreDi(QStringLiteral("K2")), 1) << Registro().toStdString();
    // The open windows list both programs, each with its own window.
    ASSERT_TRUE(AttendiFinche([&] { return Righe("finestre").size() == 2; }, 5000));
    EXPECT_TRUE(Righe("finestre").at(0).startsWith(QStringLiteral("Prima Nota Extracontabile (K1)")));
    EXPECT_TRUE(Righe("finestre").at(1).startsWith(QStringLiteral("Prima Nota di appoggio (K2)")));

    // The program chosen in the list gets the command, not the most recent one.
    auto *finestre = finestra->findChild<QListWidget *>(QStringLiteral("finestre"));
    finestre->setCurrentRow(0);
    qsizetype inizio = Registro().size();
    finestra->InviaComandoTestuale(QStringLiteral("keyprgsec"));
    ASSERT_TRUE(AttendiFinche([&] { return Dopo(inizio).contains(QStringLiteral("comando keyprgsec ->")); }));
    EXPECT_TRUE(
        Dopo(inizio).contains(QStringLiteral("Prima Nota Extracontabile (K1): comando keyprgsec ->")));
    finestre->clearSelection();

    // Nothing chosen: the most recent, A, which then ends.
    finestra->InviaComandoTestuale(QStringLiteral("fine"));
    ASSERT_TRUE(
        AttendiFinche([&] { return Programmi().Chiavi() == QStringList { QStringLiteral("K1") }; }, 30000));
    ASSERT_TRUE(AttendiFinche([&] { return Righe("finestre").size() == 1; }, 5000));
    EXPECT_TRUE(Righe("finestre").at(0).startsWith(QStringLiteral("Prima Nota Extracontabile (K1)")));

    // Regression: "attiva" went to A's key and had B open a staging-archive window.
    inizio = Registro().size();
    finestra->InviaComandoTestuale(QStringLiteral("attiva"));
    ASSERT_TRUE(AttendiFinche([&] { return Dopo(inizio).contains(QStringLiteral("comando attiva")); }));
    EXPECT_TRUE(Dopo(inizio).contains(
        QStringLiteral("Prima Nota Extracontabile (K1): comando attiva -> (risposta vuota)")))
        << Dopo(inizio).toStdString();
    EXPECT_EQ(FinestreDi(QStringLiteral("K1")), 1);

    // Choosing B's item again brings B forward instead of a second process.
    inizio = Registro().size();
    finestra->Lancia(QStringLiteral("frmpntestfitt"));
    ASSERT_TRUE(AttendiFinche([&] { return Dopo(inizio).contains(QStringLiteral("comando attiva")); }));
    EXPECT_TRUE(Dopo(inizio).contains(QStringLiteral("Prima Nota Extracontabile (K1) è già in esecuzione")));
    EXPECT_TRUE(Dopo(inizio).contains(
        QStringLiteral("Prima Nota Extracontabile (K1): comando attiva -> (risposta vuota)")));
    EXPECT_FALSE(Dopo(inizio).contains(QStringLiteral("(K3)")));
    EXPECT_EQ(Programmi().Chiavi(), QStringList { QStringLiteral("K1") });
    EXPECT_EQ(FinestreDi(QStringLiteral("K1")), 1);

    // With B gone too, a command is refused in the log.
    finestra->InviaComandoTestuale(QStringLiteral("fine"));
    ASSERT_TRUE(AttendiFinche([&] { return Programmi().Chiavi().isEmpty(); }, 30000));
    inizio = Registro().size();
    finestra->InviaComandoTestuale(QStringLiteral("attiva"));
    EXPECT_TRUE(
        Dopo(inizio).contains(QStringLiteral("Nessun programma in esecuzione: comando attiva non inviato")));
    EXPECT_TRUE(Righe("finestre").isEmpty());
}

// --- the journal window brought to an entry and closed -------------------------------------------

// The journal windows keep their lines in the scratch table, so that what each shows can be read
// from the company database while the programs run.
class MenuHostConRigheDiAppoggio : public MenuHostConPrimaNota
{
protected:
    MenuHostConRigheDiAppoggio() { altreSezioni = QStringLiteral("\n[Personal]\nPN.MostraDettTmp=S"); }
    void TearDown() override
    {
        MenuHostConPrimaNota::TearDown();
        if (QSqlDatabase::contains(nomeConn_))
            QSqlDatabase::database(nomeConn_).close();
        QSqlDatabase::removeDatabase(nomeConn_);
    }
    QSqlDatabase Db()
    {
        if (!QSqlDatabase::contains(nomeConn_)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeConn_);
            db.setDatabaseName(demo.database);
            db.open();
        }
        return QSqlDatabase::database(nomeConn_);
    }
    int Conta(const QString &tabella, const QString &dove = QStringLiteral("1 = 1"))
    {
        QSqlQuery q(Db());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    void Esegui(const QString &sql)
    {
        QSqlQuery q(Db());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    // Sends a command to a program and waits for its answer; the answer's line of the log.
    QString Comanda(const QString &testo, const QString &key)
    {
        const qsizetype inizio = Registro().size();
        const QString attesa = Programmi().NomeDi(key) + QStringLiteral(": comando ") + testo;
        Programmi().Invia(testo, key);
        if (!AttendiFinche([&] { return Dopo(inizio).contains(attesa); }, 30000))
            return QString();
        const QString dopo = Dopo(inizio);
        const qsizetype i = dopo.indexOf(attesa);
        return dopo.mid(i, dopo.indexOf(u'\n', i) - i);
    }
    QString Etichetta(const char *finestra) const
    {
        return QStringLiteral("Utente = 'demo~POSTAZIONE1~%1'").arg(QString::fromLatin1(finestra));
    }

    const int anno = QDate::currentDate().year();

private:
    const QString nomeConn_ = QStringLiteral("menuhost_righe");
};

TEST_F(MenuHostConRigheDiAppoggio, AttivaConAnnoENumeroMostraLaRegistrazione)
{
    finestra->Lancia(QStringLiteral("frmpntest"));
    ASSERT_EQ(FinestreDi(QStringLiteral("K1")), 1) << Registro().toStdString();
    const QString risposta = Comanda(QStringLiteral("attiva=%1/3").arg(anno), QStringLiteral("K1"));
    EXPECT_TRUE(risposta.endsWith(QStringLiteral("-> (risposta vuota)"))) << Registro().toStdString();
    const QString mostrata
        = Etichetta("frmPNTestN") + QStringLiteral(" AND Anno = %1 AND NumReg = 3").arg(anno);
    EXPECT_TRUE(AttendiFinche([&] { return Conta(QStringLiteral("MovPnDettTmp"), mostrata) == 2; }, 10000))
        << Registro().toStdString();
    // Another entry asked for later replaces it.
    Comanda(QStringLiteral("attiva=%1/1").arg(anno), QStringLiteral("K1"));
    EXPECT_TRUE(AttendiFinche(
        [&] {
            return Conta(QStringLiteral("MovPnDettTmp"),
                       Etichetta("frmPNTestN") + QStringLiteral(" AND Anno = %1 AND NumReg = 1").arg(anno))
                == 2;
        },
        10000));
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettTmp"), mostrata), 0);
}

TEST_F(MenuHostConRigheDiAppoggio, ChiusuraRifiutataInInserimentoPoiLUltimaFinestraChiudeERilasciaLeSueRighe)
{
    // An off-books entry for the same user's second window.
    Esegui(QStringLiteral(
        "INSERT INTO MovPnTesFitt (Anno, NumReg, DataReg, Causale, DescrCausale, Moneta, Cambio) "
        "VALUES (%1, 7, '%1-02-10', 'GIR', 'Giroconto', 'Euro', 1)")
               .arg(anno));
    Esegui(QStringLiteral(
        "INSERT INTO MovPnDettFitt (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
        "MastroPartita, ContoPartita, DareAvere, Importo, ImportoMon) VALUES (%1, 7, 1, 1, '1', "
        "'01', '02', '001', 'D', 10, 10), (%1, 7, 2, 2, '1', '01', '01', '001', 'A', 10, 10)")
               .arg(anno));
    finestra->Lancia(QStringLiteral("frmpntest"));
    finestra->Lancia(QStringLiteral("frmpntestfitt"));
    ASSERT_EQ(FinestreDi(QStringLiteral("K1")), 1) << Registro().toStdString();
    ASSERT_EQ(FinestreDi(QStringLiteral("K2")), 1) << Registro().toStdString();
    Comanda(QStringLiteral("attiva=%1/7").arg(anno), QStringLiteral("K2"));
    Comanda(QStringLiteral("attiva=%1/2").arg(anno), QStringLiteral("K1"));
    ASSERT_TRUE(AttendiFinche(
        [&] { return Conta(QStringLiteral("MovPnDettTmp"), Etichetta("frmPNTestF")) == 2; }, 10000))
        << Registro().toStdString();
    ASSERT_TRUE(AttendiFinche(
        [&] { return Conta(QStringLiteral("MovPnDettTmp"), Etichetta("frmPNTestN")) == 2; }, 10000))
        << Registro().toStdString();

    // A new entry under way: the window refuses to close and the program stays.
    Comanda(QStringLiteral("attiva=%1/0").arg(anno), QStringLiteral("K1"));
    EXPECT_TRUE(
        Comanda(QStringLiteral("fine"), QStringLiteral("K1")).endsWith(QStringLiteral("-> No Chiudi")))
        << Registro().toStdString();
    EXPECT_EQ(Programmi().Chiavi(), (QStringList { QStringLiteral("K1"), QStringLiteral("K2") }));

    // Back on a saved entry the last window closes and the program ends.
    Comanda(QStringLiteral("attiva=%1/2").arg(anno), QStringLiteral("K1"));
    Comanda(QStringLiteral("fine"), QStringLiteral("K1"));
    ASSERT_TRUE(
        AttendiFinche([&] { return Programmi().Chiavi() == QStringList { QStringLiteral("K2") }; }, 30000))
        << Registro().toStdString();
    EXPECT_TRUE(Registro().contains(QStringLiteral("Prima Nota (K1): programma terminato (0)")));
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettTmp"), Etichetta("frmPNTestN")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettTmp"), Etichetta("frmPNTestF")), 2);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
}

} // namespace
