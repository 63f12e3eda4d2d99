/*
 * Tests the link between a program and its menu host: JSON messages, one object per line, carried
 * over a local socket in both directions. Values are first sent through JSON and back, with no
 * socket. The `SocketMenu` tests then run a client on the test's thread against a host on its own
 * thread, so host state is set and read through `ConHost`. Later tests put a bare socket or a
 * hand-written host at one end, to send what the normal classes would not. Where the host sends
 * commands, the test's thread must keep turning its event loop or be inside a call, or nobody
 * answers for the program.
 */
#include "platform/host/CanaleMenu.h"
#include "platform/host/MenuClientSocket.h"
#include "platform/util/ErroreVb.h"
#include "support/HostInThread.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace pn;
using namespace pn::test;

namespace {

// --- the values on the wire ------------------------------------------------------------------

struct CasoValore
{
    // Becomes the suffix of the test's name, so it must be unique within the list and made of
    // ASCII letters and digits.
    const char *nome;
    QVariant valore;
};

class ValoreSulFilo : public ::testing::TestWithParam<CasoValore>
{
};

TEST_P(ValoreSulFilo, TornaUgualeDopoIlViaggio)
{
    const QVariant originale = GetParam().valore;
    // The value is wrapped in an object because a JSON document has an object or an array at its
    // top. Going as far as text makes numbers pass through the parser, where an integer could come
    // back as a double.
    const QByteArray riga
        = QJsonDocument(QJsonObject { { QStringLiteral("v"), JsonDaVariant(originale) } }).toJson();
    const QVariant tornato = VariantDaJson(QJsonDocument::fromJson(riga).object().value(QStringLiteral("v")));
    EXPECT_EQ(tornato, originale) << tornato.toString().toStdString();
    // QVariant compares numbers across types, so an int 12 equals a double 12.0 in the check
    // above. The type has to be compared separately.
    EXPECT_EQ(tornato.typeId(), originale.typeId());
}

// The cases sit where JSON loses a type. 12 must return as an int, while 5000000000 does not fit
// in 32 bits and must return as a qlonglong. Dates have no JSON form and must still return as
// dates, and the list mixes numbers, texts and a null to check its elements too.
INSTANTIATE_TEST_SUITE_P(Valori, ValoreSulFilo,
    ::testing::Values(CasoValore { "Nullo", QVariant() }, CasoValore { "Vero", QVariant(true) },
        CasoValore { "Intero", QVariant(12) }, CasoValore { "InteroNegativo", QVariant(-1234) },
        CasoValore { "Lungo", QVariant(qlonglong(5000000000LL)) }, CasoValore { "Doppio", QVariant(1.07) },
        CasoValore { "TestoSegnoNonImpostato", QVariant(QStringLiteral("§ç~$!^")) },
        CasoValore { "TestoVuoto", QVariant(QString()) },
        CasoValore { "Data", QVariant(QDate(2026, 12, 31)) },
        CasoValore { "DataVuota", QVariant(QDate(100, 1, 1)) },
        CasoValore { "Vettore",
            QVariant(QVariantList { 0, QStringLiteral("x"), 0, QString(), QVariant(), 0, 1234 }) }),
    [](const auto &info) { return std::string(info.param.nome); });

// --- the client against a host on its own thread -----------------------------------------------

class SocketMenu : public ::testing::Test
{
protected:
    // Declared before `client` because the client's initializer asks it for the socket name.
    // Destruction runs in reverse, so the client goes while its host still exists.
    HostInThread host;
    std::unique_ptr<MenuClientSocket> client = std::make_unique<MenuClientSocket>(host.NomeSocket());
};

TEST_F(SocketMenu, ValoriDelHostArrivanoAlProgramma)
{
    // `ConHost` runs the lambda on the host's thread and returns when it is done, so the values
    // are in place before the client asks for them.
    host.ConHost([](MenuHostMemoria &h, ServerMenu &) {
        h.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("2026"));
        h.ImpostaPersonal(QStringLiteral("PN"), QStringLiteral("LanCespiti"), QStringLiteral("S"));
        h.ImpostaFileIni(QStringLiteral("/tmp/tarvel.ini"));
        h.ImpostaInfoLancio({ QStringLiteral("/F frmpntest /H aiuto.chm"), QStringLiteral("VenGes"),
            QStringLiteral("k2"), QStringLiteral("p"), QString() });
    });
    client->Registra(QStringLiteral("Menu"), QStringLiteral("Pn"), QStringLiteral("a b"));
    // Set as `CoGe.AnnoCorr` and read as `coge.annocorr`: names are matched without regard to
    // case.
    EXPECT_EQ(
        client->LeggiParMenu(QStringLiteral("coge.annocorr"), QString()).toString(), QStringLiteral("2026"));
    // A name the host does not hold gives back the caller's default, here `def`.
    EXPECT_EQ(client->LeggiParMenu(QStringLiteral("Ditta.Manca"), QStringLiteral("def")).toString(),
        QStringLiteral("def"));
    EXPECT_EQ(
        client->LeggiParMenu(NomePersonal(QStringLiteral("PN"), QStringLiteral("LanCespiti")), QString()),
        QStringLiteral("S"));
    // A personal that was never set is reported as `PersonalNonImpostato`, which lets a program
    // tell it from one that was set.
    EXPECT_EQ(
        client->LeggiParMenu(NomePersonal(QStringLiteral("PN"), QStringLiteral("MaiImpostato")), QString()),
        PersonalNonImpostato);
    // The test sets neither the date, the user nor the terminal: these three values come from the
    // test host's own setup.
    EXPECT_EQ(client->DataLavoro(), QDate(2026, 3, 15));
    EXPECT_EQ(client->UtenteMenu(), QStringLiteral("operatore"));
    EXPECT_EQ(client->NomeTerminale(), QStringLiteral("POSTAZIONE1"));
    EXPECT_EQ(client->FileIniPrincipale(), QStringLiteral("/tmp/tarvel.ini"));
    const InfoLancio l = client->DatiLancio();
    EXPECT_EQ(l.osParam, QStringLiteral("/F frmpntest /H aiuto.chm"));
    EXPECT_EQ(l.osChiLancia, QStringLiteral("VenGes"));
    EXPECT_EQ(l.osKeySecLancia, QStringLiteral("k2"));

    // The record of calls belongs to the host, so it is read on the host's thread. The three
    // arguments must arrive in the order they were passed.
    host.ConHost([](MenuHostMemoria &h, ServerMenu &) {
        EXPECT_TRUE(h.Registrato());
        EXPECT_EQ(h.UltimaChiamata(QStringLiteral("Registra")),
            (QVariantList { QStringLiteral("Menu"), QStringLiteral("Pn"), QStringLiteral("a b") }));
    });
}

TEST_F(SocketMenu, IlProgrammaLasciaValoriEFinestreAlHost)
{
    // One value goes as a number and one as text. The first is read back through the client under
    // another case, the second is checked directly in the host below.
    client->ScriviParScambio(QStringLiteral("PNAnno"), 12, true, 2026);
    client->ScriviParScambio(QStringLiteral("PNNumReg"), 12, true, QStringLiteral("15"));
    EXPECT_EQ(client->LeggiParScambio(QStringLiteral("pnanno"), 12, true).toInt(), 2026);
    client->ScriviParMenu(QStringLiteral("EmailTo"), QString(), QStringLiteral("a@b.it"));
    client->RegistraFinestra(
        QStringLiteral("Movimenti di Prima Nota"), QStringLiteral("frmPNTest"), QStringLiteral("K1"));
    // Opened and closed again by its key, so that the host must end up with just the window
    // registered under `K1`.
    client->RegistraFinestra(QStringLiteral("Altra"), QStringLiteral("frmAltra"), QStringLiteral("K2"));
    client->ChiudeFinestra(QStringLiteral("K2"));
    EXPECT_EQ(
        client->InviaComando(
                  QStringLiteral("MsgBox"), QStringLiteral("Tutti"), QStringLiteral("Errore(5): x"))
            .toString(),
        QString());
    // Two commands with different answers, an empty text for `MsgBox` and `1` here, show that the
    // host's answer comes back to the caller.
    EXPECT_EQ(client->InviaComando(QStringLiteral("PrepProcCorr"), QStringLiteral("Tutti")).toString(),
        QStringLiteral("1"));
    client->InviaComando(
        QStringLiteral("AddSeg"), QStringLiteral("Tutti"), QVariantList { 20, QStringLiteral("1") });

    host.ConHost([](MenuHostMemoria &h, ServerMenu &) {
        EXPECT_EQ(h.ValoreScambio(QStringLiteral("PNNumReg")).toString(), QStringLiteral("15"));
        // `UltimaChiamata` gives the arguments of the latest call of that name, counted from 0, so
        // index 1 is the 12 passed after the name.
        EXPECT_EQ(h.UltimaChiamata(QStringLiteral("ScriviParScambio")).at(1).toInt(), 12);
        EXPECT_EQ(h.Parametro(QStringLiteral("emailto")).toString(), QStringLiteral("a@b.it"));
        // Fatal, because `first()` on an empty list is undefined. It leaves the lambda and not the
        // test.
        ASSERT_EQ(h.FinestreAperte().size(), 1);
        EXPECT_EQ(h.FinestreAperte().first().nome, QStringLiteral("frmPNTest"));
        EXPECT_EQ(h.MsgBox(), QStringList { QStringLiteral("Errore(5): x") });
        // `AddSeg` was the last of three commands, so it is the one found here. Its list travels
        // as a single argument and is whole at index 2, not spread over the following places.
        EXPECT_EQ(h.UltimaChiamata(QStringLiteral("InviaComando")).at(2),
            (QVariantList { 20, QStringLiteral("1") }));
    });
}

TEST_F(SocketMenu, UnErroreDelHostArrivaComeErroreVb)
{
    host.ConHost([](MenuHostMemoria &h, ServerMenu &) { h.ImpostaGuasto(true); });
    try {
        // The fault is raised on the host's side and must come out of this call as an `ErroreVb`
        // carrying the same kind of number as a missing menu.
        client->CedeControllo(QStringLiteral("Tutti"));
        FAIL() << "nessun errore";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::MenuAssente);
    }
}

TEST_F(SocketMenu, IlHostComandaEIlProgrammaRisponde)
{
    QStringList ricevuti;
    client->ImpostaGestoreComandi([&](const QString &, const QString &key, const QString &com,
                                      const QVariant &p, QVariant &risposta) {
        // Joins command, key and parameter so that a swap of arguments shows. `Comanda("fine",
        // "x", "K9")` must give `fine|K9|x`, and a command without parameter or key gives
        // `esiste||`.
        ricevuti << com + u'|' + key + u'|' + p.toString();
        risposta = com == QLatin1String("esiste") ? QVariant(true) : QVariant(QStringLiteral("No Chiudi"));
    });
    // The host knows the program once it has attached.
    client->Registra(QString(), QString(), QString());
    QVariant esiste, fine;
    bool fatto = false;
    // `Comanda` holds the host's thread until the program answers, and the program answers from
    // this thread. The work is therefore queued with `ConHostDopo`, which does not wait; with
    // `ConHost` each thread would wait for the other.
    host.ConHostDopo([&](MenuHostMemoria &, ServerMenu &s) {
        try {
            esiste = s.Comanda(QStringLiteral("esiste"));
            fine = s.Comanda(QStringLiteral("fine"), QStringLiteral("x"), QStringLiteral("K9"));
        } catch (const ErroreVb &e) {
            // An error is turned into a test failure here, so it does not leave the lambda and
            // `fatto` is still set. The wait below then ends at once instead of running out.
            ADD_FAILURE() << e.what();
        }
        fatto = true;
    });
    ASSERT_TRUE(AttendiFinche([&] { return fatto; }));
    EXPECT_EQ(esiste, QVariant(true));
    EXPECT_EQ(fine.toString(), QStringLiteral("No Chiudi"));
    EXPECT_EQ(ricevuti, (QStringList { QStringLiteral("esiste||"), QStringLiteral("fine|K9|x") }));
}

TEST_F(SocketMenu, UnComandoSenzaAttesaNonBloccaIlHostELaRispostaArrivaDopo)
{
    client->ImpostaGestoreComandi([&](const QString &, const QString &key, const QString &com,
                                      const QVariant &, QVariant &risposta) {
        risposta = com == QLatin1String("esiste") ? QVariant(true) : QVariant(QStringLiteral("No Chiudi"));
        // The answer is turned to text and the key added, so `true` becomes `true|K7`. This proves
        // that each answer belongs to a command that carried its key.
        risposta = risposta.toString() + u'|' + key;
    });
    client->Registra(QString(), QString(), QString());
    QStringList risposte; // written on the host's thread, read there
    // Atomic because the host's thread counts and this one polls.
    std::atomic<int> arrivate = 0;
    // The host's thread returns at once: a host that waited here would never get its answers,
    // since this thread, which answers for the program, waits for it.
    host.ConHost([&](MenuHostMemoria &, ServerMenu &s) {
        for (const char *c : { "esiste", "fine" })
            s.ComandaSenzaAttesa(s.Programmi().last(), QString::fromLatin1(c), QVariant(),
                QStringLiteral("K7"), QString(), [&](const QVariant &v, const ErroreVb *e) {
                    // The callback gets a null error pointer on success and otherwise an error
                    // whose description stands in for the value, so a failure shows up in the
                    // comparison.
                    risposte << (e ? e->descrizione : v.toString());
                    // Counted after the text is stored: once the count is 2, both texts are in the
                    // list.
                    ++arrivate;
                });
    });
    ASSERT_TRUE(AttendiFinche([&] { return arrivate == 2; }));
    host.ConHost([&](MenuHostMemoria &, ServerMenu &) {
        EXPECT_EQ(risposte, (QStringList { QStringLiteral("true|K7"), QStringLiteral("No Chiudi|K7") }));
    });
}

// Commands that arrive while the program builds a window wait, in the order they came, while the
// program's own calls are answered; they are served from the event loop once the build is over.
TEST_F(SocketMenu, IComandiDuranteUnaCostruzioneAttendonoLaFineInOrdine)
{
    bool costruzione = true;
    // The condition holds `costruzione` by reference, so changing the variable later is enough to
    // release the commands.
    client->ImpostaRinvioComandi([&] { return costruzione; });
    QStringList serviti;
    client->ImpostaGestoreComandi(
        [&](const QString &, const QString &, const QString &com, const QVariant &, QVariant &risposta) {
            serviti << com;
            risposta = com;
        });
    client->Registra(QString(), QString(), QString());
    QStringList risposte; // written on the host's thread, read there
    std::atomic<int> arrivate = 0;
    host.ConHost([&](MenuHostMemoria &, ServerMenu &s) {
        for (const char *c : { "passaa", "fine" })
            s.ComandaSenzaAttesa(s.Programmi().last(), QString::fromLatin1(c), QVariant(), QString(),
                QString(), [&](const QVariant &v, const ErroreVb *e) {
                    risposte << (e ? e->descrizione : v.toString());
                    ++arrivate;
                });
    });
    // The commands are on the wire before the answer to this call: the call is answered, they wait.
    EXPECT_EQ(client->UtenteMenu(), QStringLiteral("operatore"));
    // A condition that is never met makes this a pause of 100 ms with events running, time enough
    // for a command served too early to show itself.
    AttendiFinche([] { return false; }, 100);
    EXPECT_TRUE(serviti.isEmpty());
    EXPECT_EQ(arrivate, 0);

    // The client is not told that the build has ended. It has to find out from the event loop, as
    // no other call is made before both answers arrive.
    costruzione = false;
    ASSERT_TRUE(AttendiFinche([&] { return arrivate == 2; }));
    EXPECT_EQ(serviti, (QStringList { QStringLiteral("passaa"), QStringLiteral("fine") }));
    host.ConHost([&](MenuHostMemoria &, ServerMenu &) {
        EXPECT_EQ(risposte, (QStringList { QStringLiteral("passaa"), QStringLiteral("fine") }));
    });
}

TEST_F(SocketMenu, UnComandoSenzaAttesaFallisceSeIlProgrammaSiScollegaPrimaDiRispondere)
{
    client->Registra(QString(), QString(), QString());
    std::atomic<int> numero = 0;
    std::atomic<bool> arrivata = false;
    host.ConHost([&](MenuHostMemoria &, ServerMenu &s) {
        s.ComandaSenzaAttesa(s.Programmi().last(), QStringLiteral("fine"), QVariant(), QString(), QString(),
            [&](const QVariant &, const ErroreVb *e) {
                // Stored before `arrivata`, so the thread that sees the flag set also sees the
                // final number.
                numero = e ? e->numero : 0;
                arrivata = true;
            });
    });
    // The program goes without reading the command.
    client.reset();
    // The callback must run even though no answer will ever come. Otherwise whoever sent the
    // command would never learn its fate.
    ASSERT_TRUE(AttendiFinche([&] { return arrivata.load(); }));
    EXPECT_EQ(numero, errori::MenuAssente);
}

// The host sends a command while the program waits for an answer, and the program calls the host
// again from inside that command: both ends must serve the other while they wait.
TEST_F(SocketMenu, ComandiEChiamateSIncrocianoSenzaBloccarsi)
{
    host.ConHost([](MenuHostMemoria &h, ServerMenu &s) {
        // `suChiamata` runs before the call is answered. The read of `Attendi` makes the host send
        // `keyprgprim`; the program's handler calls `UtenteMenu`, which the host answers while
        // still waiting; the handler then returns `CespGes`, which is stored as `Attendi` and so
        // becomes the answer to the first read. The nested `UtenteMenu` passes through this same
        // hook, and the test on the name keeps it from sending a further command.
        h.suChiamata = [&h, &s](const MenuHostLocale::Chiamata &c) {
            if (c.op == QLatin1String("LeggiParMenu") && c.argomenti.value(0) == QStringLiteral("Attendi"))
                h.ImpostaParametro(QStringLiteral("Attendi"), s.Comanda(QStringLiteral("keyprgprim")));
        };
    });
    QString durante;
    client->ImpostaGestoreComandi(
        [&](const QString &, const QString &, const QString &, const QVariant &, QVariant &risposta) {
            durante = client->UtenteMenu();
            risposta = QStringLiteral("CespGes");
        });
    EXPECT_EQ(
        client->LeggiParMenu(QStringLiteral("Attendi"), QString()).toString(), QStringLiteral("CespGes"));
    EXPECT_EQ(durante, QStringLiteral("operatore"));
    // The hook holds references to the host's objects, so it is taken away on the host's own
    // thread before the fixture is torn down.
    host.ConHost([](MenuHostMemoria &h, ServerMenu &) { h.suChiamata = nullptr; });
}

TEST_F(SocketMenu, UnHostCheSparisceNonBloccaIlProgramma)
{
    host.ConHost([](MenuHostMemoria &h, ServerMenu &s) {
        // Closes the link from inside the call, after the request has arrived and before its
        // answer has been sent.
        h.suChiamata = [&s](const MenuHostLocale::Chiamata &c) {
            if (c.op == QLatin1String("UtenteMenu"))
                for (CanaleMenu *p : s.Programmi())
                    p->Chiudi();
        };
    });
    // The first call loses its link while waiting, the second starts on a link already lost. Both
    // must end in an error.
    EXPECT_THROW(client->UtenteMenu(), ErroreVb);
    EXPECT_THROW(client->DataLavoro(), ErroreVb);
}

TEST(SocketMenuAssente, SenzaHostIlCollegamentoFallisce)
{
    try {
        // The process id in the name keeps it from matching a host that happens to be running.
        MenuClientSocket c(QStringLiteral("nessun-menu-qui-%1").arg(QCoreApplication::applicationPid()), 200);
        FAIL() << "collegato";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::MenuAssente);
        EXPECT_EQ(e.descrizione, QStringLiteral("Il menu principale non è in esecuzione"));
    }
    // Without the variable the default constructor has no socket name to use and must fail as
    // well. The change lasts for the rest of the process; the fixture above is not touched by it,
    // as it passes the name itself.
    qunsetenv(VariabileSocketMenu);
    EXPECT_THROW(MenuClientSocket c, ErroreVb);
}

TEST_F(SocketMenu, UnHostCheSiScollegaLoDiceAlProgrammaDalCicloDegliEventi)
{
    // A host gone away was never noticed by a program that was not calling it.
    QString motivo;
    int volte = 0;
    client->ImpostaGestorePerdita([&](const QString &m) {
        motivo = m;
        ++volte;
    });
    client->Registra(QStringLiteral("Menu"), QStringLiteral("Pn"), QStringLiteral("K1"));
    host.ConHost([](MenuHostMemoria &, ServerMenu &s) {
        for (CanaleMenu *p : s.Programmi())
            p->Chiudi();
    });
    QElapsedTimer t;
    t.start();
    // The client makes no call here, so the loss can reach the handler through events alone. The
    // loop stops at the first report or after 5 seconds.
    while (volte == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(volte, 1);
    EXPECT_EQ(motivo, QStringLiteral("Il collegamento con il menu si è interrotto"));
}

TEST_F(SocketMenu, SganciandosiIlProgrammaNonSiCredeAbbandonato)
{
    int volte = 0;
    client->ImpostaGestorePerdita([&](const QString &) { ++volte; });
    client->Sgancia();
    QElapsedTimer t;
    t.start();
    // Runs the full 300 ms with no early exit, since a wrong report of loss could come late, after
    // the detachment itself has returned.
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(volte, 0);
}

// --- one channel against a bare socket on this thread ------------------------------------------

// A channel on one side of a fresh local socket and a bare socket on the other, to send it what
// no well-behaved end would. `latoProgramma`: the channel is the end that connected.
class CanaleControBare
{
public:
    // Both ends are set up on one thread. That works because a connection can complete before the
    // server accepts it, so connecting first and accepting afterwards does not block.
    explicit CanaleControBare(bool latoProgramma)
    {
        const QString nome
            = QStringLiteral("pn-bare-%1-%2").arg(QCoreApplication::applicationPid()).arg(++conta);
        // Clears a socket file left by a run that ended badly, which on Unix would make `listen`
        // fail.
        QLocalServer::removeServer(nome);
        server.listen(nome);
        auto *collegato = new QLocalSocket;
        collegato->connectToServer(nome);
        collegato->waitForConnected(3000);
        server.waitForNewConnection(3000);
        QLocalSocket *accettato = server.nextPendingConnection();
        if (latoProgramma) {
            canale = std::make_unique<CanaleMenu>(collegato);
            bare.reset(accettato);
            // A pending connection is a child of its server. It is detached so that `bare` is its
            // one owner.
            accettato->setParent(nullptr);
        } else {
            canale = std::make_unique<CanaleMenu>(accettato);
            bare.reset(collegato);
        }
    }
    // Lets both ends run until `fatto` or `ms` have passed.
    template<class F> bool Finche(F fatto, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!fatto() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asked once more after the loop, so a condition met in the last round still counts. A
        // condition with side effects must therefore bear one extra run.
        return fatto();
    }

    // Shared by all instances and raised for each one, so two channels in the same process never
    // use the same name.
    inline static int conta = 0;
    QLocalServer server;
    std::unique_ptr<QLocalSocket> bare;
    std::unique_ptr<CanaleMenu> canale;
};

class RigaSenzaFine : public ::testing::TestWithParam<bool>
{
};

TEST_P(RigaSenzaFine, VieneRifiutataEIlBufferLasciato)
{
    // A line with no end was buffered without limit, by either end.
    CanaleControBare c(GetParam());
    bool scollegato = false;
    QString rifiuto;
    QObject::connect(c.canale.get(), &CanaleMenu::Scollegato, [&] { scollegato = true; });
    QObject::connect(c.canale.get(), &CanaleMenu::Rifiuto, [&](const QString &m) { rifiuto = m; });
    qsizetype massimo = 0;
    const QByteArray blocco(1024 * 1024, 'x');
    int scritti = 0;
    ASSERT_TRUE(c.Finche(
        [&] {
            massimo = std::max(massimo, c.canale->DatiInSospeso());
            // Writes a further block while less than 2 MiB is waiting in the bare socket. The
            // sender's own buffer thus stays small, and the growth being measured is that of the
            // channel. Forty blocks, 40 MiB, bound the test if the channel never refuses.
            if (!scollegato && scritti < 40 && c.bare->bytesToWrite() < 2 * blocco.size()) {
                c.bare->write(blocco);
                ++scritti;
            }
            return scollegato;
        },
        20000));
    // Sixteen blocks of 1 MiB are exactly 16 MiB, which is not yet longer than the limit, so at
    // least a seventeenth must have been sent.
    EXPECT_GT(scritti, 16);
    EXPECT_EQ(c.canale->DatiInSospeso(), 0);
    // The excess is noticed after data has been read, so the buffer may pass the limit, but by no
    // more than one block.
    EXPECT_LE(massimo, CanaleMenu::LimiteRiga + blocco.size());
    EXPECT_FALSE(c.canale->Collegato());
    EXPECT_EQ(rifiuto, QStringLiteral("Ricevuta una riga più lunga di 16 MiB: il collegamento viene chiuso"));
    // The reason stays readable after the close, for code that was not listening to the signal.
    EXPECT_EQ(c.canale->MotivoChiusura(), rifiuto);
}

INSTANTIATE_TEST_SUITE_P(Capi, RigaSenzaFine, ::testing::Values(true, false),
    [](const auto &info) { return std::string(info.param ? "Programma" : "Host"); });

TEST(CanaleMenuRisposte, UnaRispostaArrivataPrimaDellaChiamataVieneScartata)
{
    // An answer sent ahead under a guessed id was taken as the answer of the next call.
    CanaleControBare c(true);
    c.bare->write("{\"tipo\":\"risposta\",\"id\":1,\"valore\":\"falso\"}\n"
                  "{\"tipo\":\"risposta\",\"id\":2,\"valore\":\"falso\"}\n");
    c.bare->flush();
    ASSERT_TRUE(c.Finche([&] { return c.bare->bytesToWrite() == 0; }));
    // Gives the channel time to read both lines while no call is pending, which is when they must
    // be thrown away.
    c.Finche([] { return false; }, 200);
    try {
        // With the early answers discarded, nothing answers this call and it must run out its 500
        // ms.
        const QVariant v = c.canale->Chiama(QStringLiteral("UtenteMenu"), {}, 500);
        FAIL() << "risposta accettata: " << v.toString().toStdString();
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::MenuAssente);
        EXPECT_EQ(e.descrizione, QStringLiteral("Il menu non risponde"));
    }
    // The call did go out, and its true answer, when it comes, reaches a call that waits for it.
    ASSERT_TRUE(c.Finche([&] { return c.bare->canReadLine(); }));
    // Also takes the expired call off the socket, so the next line read is the second call and not
    // this one.
    EXPECT_TRUE(c.bare->readLine().contains("\"op\":\"UtenteMenu\""));
    QVariant valore;
    // The wait below ends when `valore` becomes valid. A null answer is replaced by a text so that
    // it ends the wait too and then fails the comparison.
    c.canale->ChiamaSenzaAttesa(QStringLiteral("UtenteMenu"), {},
        [&](const QVariant &v, const ErroreVb *) { valore = v.isValid() ? v : QStringLiteral("(nulla)"); });
    ASSERT_TRUE(c.Finche([&] { return c.bare->canReadLine(); }));
    const QJsonObject chiamata = QJsonDocument::fromJson(c.bare->readLine()).object();
    // The id is copied from the call just read, since an answer is matched to its call by id and
    // not by order.
    c.bare->write(QJsonDocument(QJsonObject { { QStringLiteral("tipo"), QStringLiteral("risposta") },
                                    { QStringLiteral("id"), chiamata.value(QStringLiteral("id")) },
                                    { QStringLiteral("valore"), QStringLiteral("vero") } })
                      .toJson(QJsonDocument::Compact)
        + '\n');
    ASSERT_TRUE(c.Finche([&] { return valore.isValid(); }));
    EXPECT_EQ(valore.toString(), QStringLiteral("vero"));
}

TEST(CanaleMenuRisposte, UnComandoSenzaRispostaScadeELaRispostaTardivaVieneScartata)
{
    // A command to a program that never answers waited for ever.
    CanaleControBare c(false);
    int volte = 0;
    QString errore;
    c.canale->ChiamaSenzaAttesa(
        QStringLiteral("EseguiComando"), { QString(), QString(), QStringLiteral("esiste"), QVariant() },
        [&](const QVariant &, const ErroreVb *e) {
            ++volte;
            errore = e ? e->descrizione : QString();
        },
        300);
    ASSERT_TRUE(c.Finche([&] { return volte > 0; }, 5000));
    EXPECT_EQ(errore, QStringLiteral("Nessuna risposta entro 0.3 s"));
    // The answer comes after the callback has already run with the error. It must neither run it a
    // second time nor bring the link down.
    c.bare->write("{\"tipo\":\"risposta\",\"id\":1,\"valore\":\"\"}\n");
    c.Finche([] { return false; }, 300);
    EXPECT_EQ(volte, 1);
    EXPECT_TRUE(c.canale->Collegato());
}

TEST(HostLoquace, LAttesaDelProgrammaHaUnLimiteComplessivo)
{
    // A host that kept sending something while never answering was waited for without end.
    const QString nome = QStringLiteral("pn-loquace-%1").arg(QCoreApplication::applicationPid());
    QLocalServer::removeServer(nome);
    std::atomic<bool> pronto = false, basta = false;
    std::thread host([&] {
        QLocalServer server;
        server.listen(nome);
        pronto = true;
        // Gives up after 5 seconds without a client, so that the `join` below cannot hang.
        if (!server.waitForNewConnection(5000))
            return;
        QLocalSocket *s = server.nextPendingConnection();
        QElapsedTimer t;
        t.start();
        // A line every 20 ms keeps the client's socket busy. The 10 second bound ends the thread
        // even if the client waits without limit.
        while (!basta && t.elapsed() < 10000) {
            s->write("{\"tipo\":\"nota\"}\n");
            s->flush();
            QThread::msleep(20);
        }
        delete s;
    });
    // Connecting before the server listens would fail, so the client is created after the flag is
    // set.
    while (!pronto)
        QThread::msleep(5);
    {
        MenuClientSocket client(nome);
        client.ImpostaAttesa(1000);
        QElapsedTimer t;
        t.start();
        EXPECT_THROW(client.DataLavoro(), ErroreVb);
        // With a limit of 1000 ms, some fifty lines arrive during the wait and none may renew it.
        // The lower bound shows that the call did wait and did not fail at once.
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_GE(t.elapsed(), 900);
    }
    basta = true;
    host.join();
}

// --- a hostile host ------------------------------------------------------------------------------

// A host on its own thread that, before answering each call of the program, sends the program a
// command and waits for its answer: a program whose command handler calls the host back goes one
// level deeper at every call.
class HostCheAnnida
{
public:
    HostCheAnnida()
        : nome_(QStringLiteral("pn-annida-%1").arg(QCoreApplication::applicationPid()))
    {
        QLocalServer::removeServer(nome_);
        // Started in the body, when the members it uses are all built. The loop then holds the
        // caller until the socket listens.
        thread_ = std::thread([this] { Servi(); });
        while (!pronto_)
            QThread::msleep(5);
    }
    ~HostCheAnnida()
    {
        // The thread uses this object's members, so it is stopped and joined before they are
        // destroyed. Destroying a `std::thread` that is still joinable would end the process.
        basta_ = true;
        thread_.join();
    }
    const QString &Nome() const { return nome_; }

    std::atomic<int> comandi { 0 }; // commands sent
    std::atomic<int> rifiutati { 0 }; // commands the program refused
    std::atomic<int> risposte { 0 }; // calls of the program answered

private:
    // Answers no call directly. Call 1 is held back under command 1; if the program's handler
    // calls again, that call is held under command 2, and so on. The answer to a command releases
    // the call held under its id, so the chain unwinds from the innermost.
    void Servi()
    {
        QLocalServer server;
        server.listen(nome_);
        pronto_ = true;
        if (!server.waitForNewConnection(5000))
            return;
        std::unique_ptr<QLocalSocket> s(server.nextPendingConnection());
        QHash<qint64, QJsonValue> inAttesa; // command id -> the program's call it holds back
        qint64 prossimo = 0;
        const auto scrivi = [&](const QJsonObject &o) {
            s->write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
            s->flush();
        };
        while (!basta_ && s->state() == QLocalSocket::ConnectedState) {
            // Waits 20 ms at most, so `basta_` is looked at often even when nothing arrives.
            if (!s->canReadLine() && !s->waitForReadyRead(20))
                continue;
            while (s->canReadLine()) {
                const QJsonObject m = QJsonDocument::fromJson(s->readLine()).object();
                const QJsonValue id = m.value(QStringLiteral("id"));
                if (m.value(QStringLiteral("tipo")).toString() == QLatin1String("chiamata")) {
                    inAttesa.insert(++prossimo, id);
                    ++comandi;
                    scrivi({ { QStringLiteral("tipo"), QStringLiteral("chiamata") },
                        { QStringLiteral("id"), double(prossimo) },
                        { QStringLiteral("op"), QStringLiteral("EseguiComando") },
                        { QStringLiteral("arg"),
                            QJsonArray { QString(), QString(), QStringLiteral("esiste"), QJsonValue() } } });
                    continue;
                }
                // A refused command is counted but still releases its call. Without that the
                // program's innermost call would get no answer and the chain would not unwind.
                if (m.contains(QStringLiteral("errore")))
                    ++rifiutati;
                const QJsonValue chiamata = inAttesa.take(static_cast<qint64>(id.toDouble()));
                ++risposte;
                scrivi({ { QStringLiteral("tipo"), QStringLiteral("risposta") },
                    { QStringLiteral("id"), chiamata },
                    { QStringLiteral("valore"), QStringLiteral("mario") } });
            }
        }
    }

    QString nome_;
    std::atomic<bool> pronto_ = false, basta_ = false;
    std::thread thread_;
};

TEST(HostOstile, ComandiAnnidatiSenzaFineHannoUnLimiteENonFannoCadereIlProgramma)
{
    // Such a host drove the program's stack to overflow after a few thousand nested commands.
    HostCheAnnida host;
    MenuClientSocket client(host.Nome());
    client.ImpostaAttesa(20000);
    int livello = 0, massimo = 0;
    client.ImpostaGestoreComandi(
        [&](const QString &, const QString &, const QString &, const QVariant &, QVariant &risposta) {
            ++livello;
            massimo = std::max(massimo, livello);
            risposta = client.UtenteMenu();
            --livello;
        });
    EXPECT_EQ(client.UtenteMenu(), QStringLiteral("mario"));
    // With a maximum of P, the handler runs P deep and its last call provokes command P + 1, which
    // is refused. That gives one refusal and P + 1 commands for a single outer call.
    EXPECT_EQ(massimo, CanaleMenu::ProfonditaMassima);
    EXPECT_EQ(host.rifiutati, 1);
    EXPECT_EQ(host.comandi, CanaleMenu::ProfonditaMassima + 1);
    // The link lives on, and the next call goes the same way.
    EXPECT_EQ(client.UtenteMenu(), QStringLiteral("mario"));
    // The host's counters are never reset, so a second run of the same chain brings the refusals
    // from 1 to 2.
    EXPECT_EQ(host.rifiutati, 2);
    // The decrement is skipped if the nested call throws, so 0 shows that every handler ran to its
    // end.
    EXPECT_EQ(livello, 0);
}

struct CasoId
{
    const char *nome;
    const char *id; // as it is written on the wire
};

class IdOstile : public ::testing::TestWithParam<CasoId>
{
};

TEST_P(IdOstile, ERifiutatoEIlCollegamentoResta)
{
    // An id of 1e308 or NaN was cast to an integer unchecked.
    CanaleControBare c(true);
    int servite = 0;
    c.canale->ImpostaGestore([&](const QString &, const QVariantList &) -> QVariant {
        ++servite;
        return QStringLiteral("fatto");
    });
    const QByteArray id = GetParam().id;
    // Three lines: an answer with the bad id, a call with the same id, and a good call with id 5.
    // The last is a marker: once its answer is back, the channel has gone past the two bad lines.
    c.bare->write("{\"tipo\":\"risposta\",\"id\":" + id + ",\"valore\":\"x\"}\n"
        + "{\"tipo\":\"chiamata\",\"id\":" + id + ",\"op\":\"EseguiComando\",\"arg\":[]}\n"
        + "{\"tipo\":\"chiamata\",\"id\":5,\"op\":\"EseguiComando\",\"arg\":[]}\n");
    c.bare->flush();
    QList<QJsonObject> risposte;
    ASSERT_TRUE(c.Finche([&] {
        while (c.bare->canReadLine())
            risposte << QJsonDocument::fromJson(c.bare->readLine()).object();
        return !risposte.isEmpty() && risposte.last().value(QStringLiteral("id")).toDouble() == 5;
    }));
    // Just the good call reached the handler, so the bad one was stopped before being carried out.
    EXPECT_EQ(servite, 1);
    EXPECT_EQ(risposte.last().value(QStringLiteral("valore")).toString(), QStringLiteral("fatto"));
    // A call whose id is a number that no caller counts is answered with an error.
    if (risposte.size() == 2) {
        const QJsonObject rifiuto = risposte.first().value(QStringLiteral("errore")).toObject();
        EXPECT_TRUE(rifiuto.value(QStringLiteral("descrizione")).toString().contains(u"id non valido"));
    }
    EXPECT_TRUE(c.canale->Collegato());
}

// `NaN` is not valid JSON, so its lines do not parse at all. 1e400 is beyond the range of a
// double, 2.5 would be cut to 2 by a cast, and 1e16 lies above 2^53, where doubles no longer hold
// every whole number.
INSTANTIATE_TEST_SUITE_P(Ids, IdOstile,
    ::testing::Values(CasoId { "Enorme", "1e308" }, CasoId { "Infinito", "1e400" }, CasoId { "NaN", "NaN" },
        CasoId { "Negativo", "-3" }, CasoId { "Zero", "0" }, CasoId { "Frazione", "2.5" },
        CasoId { "Testo", "\"7\"" }, CasoId { "Nullo", "null" }, CasoId { "OltreDoppio", "1e16" }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
