/*
 * Checks the link between a program and its main menu over a local socket. The value tests take a
 * variant to JSON text and back without any socket. The others run a host on its own thread and
 * call it through a client on the test's thread, first from program to host, then from host to
 * program, then both at once, and last with the host failing, closing the link or absent. Host
 * state is reached through functions run on the host's thread, and commands to the program are
 * answered on the test's thread, so the two must not wait for each other.
 */
#include "platform/host/CanaleMenu.h"
#include "platform/host/MenuClientSocket.h"
#include "platform/util/ErroreVb.h"
#include "support/HostInThread.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace pn;
using namespace pn::test;

namespace {

// --- the values on the wire ------------------------------------------------------------------

struct CasoValore
{
    const char *nome;
    QVariant valore;
};

class ValoreSulFilo : public ::testing::TestWithParam<CasoValore>
{
};

TEST_P(ValoreSulFilo, TornaUgualeDopoIlViaggio)
{
    const QVariant originale = GetParam().valore;
    // Wrapped in an object because a JSON document holds an object or an array at its top; going
    // through text drops the C++ type, as the wire does.
    const QByteArray riga
        = QJsonDocument(QJsonObject { { QStringLiteral("v"), JsonDaVariant(originale) } }).toJson();
    const QVariant tornato = VariantDaJson(QJsonDocument::fromJson(riga).object().value(QStringLiteral("v")));
    EXPECT_EQ(tornato, originale) << tornato.toString().toStdString();
    // QVariant compares numbers across types, so 12 as int equals 12 as qlonglong; the type needs
    // its own check.
    EXPECT_EQ(tornato.typeId(), originale.typeId());
}

// JSON has a single number type, so int, qlonglong and double are all tried: 5000000000 does not
// fit in 32 bits, while 12 must come back as int. The null, the empty string and a list that mixes
// them must stay distinct too.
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
    // Must stay ahead of the client, which connects to this socket while being built. Members are
    // destroyed in reverse order, so the client goes while the host is still there.
    HostInThread host;
    // Held by pointer so that a test can drop the link midway with reset().
    std::unique_ptr<MenuClientSocket> client = std::make_unique<MenuClientSocket>(host.NomeSocket());
};

TEST_F(SocketMenu, ValoriDelHostArrivanoAlProgramma)
{
    // ConHost returns once the function has run on the host's thread, so the values are in place
    // before the client asks for them.
    host.ConHost([](MenuHostMemoria &h, ServerMenu &) {
        h.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("2026"));
        h.ImpostaPersonal(QStringLiteral("PN"), QStringLiteral("LanCespiti"), QStringLiteral("S"));
        h.ImpostaFileIni(QStringLiteral("/tmp/tarvel.ini"));
        h.ImpostaInfoLancio({ QStringLiteral("/F frmpntest /H aiuto.chm"), QStringLiteral("VenGes"),
            QStringLiteral("k2"), QStringLiteral("p"), QString() });
    });
    client->Registra(QStringLiteral("Menu"), QStringLiteral("Pn"), QStringLiteral("a b"));
    // Stored as CoGe.AnnoCorr and asked for in lower case: parameter names match without regard to
    // case.
    EXPECT_EQ(
        client->LeggiParMenu(QStringLiteral("coge.annocorr"), QString()).toString(), QStringLiteral("2026"));
    EXPECT_EQ(client->LeggiParMenu(QStringLiteral("Ditta.Manca"), QStringLiteral("def")).toString(),
        QStringLiteral("def"));
    EXPECT_EQ(
        client->LeggiParMenu(NomePersonal(QStringLiteral("PN"), QStringLiteral("LanCespiti")), QString()),
        QStringLiteral("S"));
    // A personal setting that was not stored answers with its own marker and not with the default
    // passed in, unlike the plain parameter above.
    EXPECT_EQ(
        client->LeggiParMenu(NomePersonal(QStringLiteral("PN"), QStringLiteral("MaiImpostato")), QString()),
        PersonalNonImpostato);
    // The date, user and terminal are not set above; they are the values the host starts with.
    EXPECT_EQ(client->DataLavoro(), QDate(2026, 3, 15));
    EXPECT_EQ(client->UtenteMenu(), QStringLiteral("operatore"));
    EXPECT_EQ(client->NomeTerminale(), QStringLiteral("POSTAZIONE1"));
    EXPECT_EQ(client->FileIniPrincipale(), QStringLiteral("/tmp/tarvel.ini"));
    const InfoLancio l = client->DatiLancio();
    EXPECT_EQ(l.osParam, QStringLiteral("/F frmpntest /H aiuto.chm"));
    EXPECT_EQ(l.osChiLancia, QStringLiteral("VenGes"));
    EXPECT_EQ(l.osKeySecLancia, QStringLiteral("k2"));

    host.ConHost([](MenuHostMemoria &h, ServerMenu &) {
        EXPECT_TRUE(h.Registrato());
        EXPECT_EQ(h.UltimaChiamata(QStringLiteral("Registra")),
            (QVariantList { QStringLiteral("Menu"), QStringLiteral("Pn"), QStringLiteral("a b") }));
    });
}

TEST_F(SocketMenu, IlProgrammaLasciaValoriEFinestreAlHost)
{
    client->ScriviParScambio(QStringLiteral("PNAnno"), 12, true, 2026);
    client->ScriviParScambio(QStringLiteral("PNNumReg"), 12, true, QStringLiteral("15"));
    EXPECT_EQ(client->LeggiParScambio(QStringLiteral("pnanno"), 12, true).toInt(), 2026);
    client->ScriviParMenu(QStringLiteral("EmailTo"), QString(), QStringLiteral("a@b.it"));
    client->RegistraFinestra(
        QStringLiteral("Movimenti di Prima Nota"), QStringLiteral("frmPNTest"), QStringLiteral("K1"));
    client->RegistraFinestra(QStringLiteral("Altra"), QStringLiteral("frmAltra"), QStringLiteral("K2"));
    // Windows are closed by key, so K2 goes and the one registered as K1 is the only one left for
    // the check below.
    client->ChiudeFinestra(QStringLiteral("K2"));
    EXPECT_EQ(
        client->InviaComando(
                  QStringLiteral("MsgBox"), QStringLiteral("Tutti"), QStringLiteral("Errore(5): x"))
            .toString(),
        QString());
    EXPECT_EQ(client->InviaComando(QStringLiteral("PrepProcCorr"), QStringLiteral("Tutti")).toString(),
        QStringLiteral("1"));
    // Sent after the other commands because UltimaChiamata gives the latest call of that name: the
    // check below reads its third argument, the list, which must arrive as a list and not as text.
    client->InviaComando(
        QStringLiteral("AddSeg"), QStringLiteral("Tutti"), QVariantList { 20, QStringLiteral("1") });

    host.ConHost([](MenuHostMemoria &h, ServerMenu &) {
        EXPECT_EQ(h.ValoreScambio(QStringLiteral("PNNumReg")).toString(), QStringLiteral("15"));
        EXPECT_EQ(h.UltimaChiamata(QStringLiteral("ScriviParScambio")).at(1).toInt(), 12);
        EXPECT_EQ(h.Parametro(QStringLiteral("emailto")).toString(), QStringLiteral("a@b.it"));
        // ASSERT leaves only this lambda, which is enough to keep first() from running on an empty
        // list.
        ASSERT_EQ(h.FinestreAperte().size(), 1);
        EXPECT_EQ(h.FinestreAperte().first().nome, QStringLiteral("frmPNTest"));
        EXPECT_EQ(h.MsgBox(), QStringList { QStringLiteral("Errore(5): x") });
        EXPECT_EQ(h.UltimaChiamata(QStringLiteral("InviaComando")).at(2),
            (QVariantList { 20, QStringLiteral("1") }));
    });
}

TEST_F(SocketMenu, UnErroreDelHostArrivaComeErroreVb)
{
    // The fault is raised on the host's side; the client must throw it again here with the same
    // error number.
    host.ConHost([](MenuHostMemoria &h, ServerMenu &) { h.ImpostaGuasto(true); });
    try {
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
        // Records command, key and parameter in that order, while Comanda takes the parameter
        // before the key: ("fine", "x", "K9") is logged as "fine|K9|x".
        ricevuti << com + u'|' + key + u'|' + p.toString();
        risposta = com == QLatin1String("esiste") ? QVariant(true) : QVariant(QStringLiteral("No Chiudi"));
    });
    // The host knows the program once it has attached.
    client->Registra(QString(), QString(), QString());
    QVariant esiste, fine;
    bool fatto = false;
    // Queued without waiting. Comanda holds the host's thread until the program answers, and the
    // program answers on this thread, so ConHost would leave each side waiting for the other.
    host.ConHostDopo([&](MenuHostMemoria &, ServerMenu &s) {
        try {
            esiste = s.Comanda(QStringLiteral("esiste"));
            fine = s.Comanda(QStringLiteral("fine"), QStringLiteral("x"), QStringLiteral("K9"));
        } catch (const ErroreVb &e) {
            ADD_FAILURE() << e.what();
        }
        fatto = true;
    });
    // The commands are served during this wait.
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
        // The key is added to the reply to show that it travels with the command: true becomes the
        // text "true|K7".
        risposta = risposta.toString() + u'|' + key;
    });
    client->Registra(QString(), QString(), QString());
    QStringList risposte; // written on the host's thread, read there
    std::atomic<int> arrivate = 0;
    // The host's thread returns at once: a host that waited here would never get its answers,
    // since this thread, which answers for the program, waits for it.
    host.ConHost([&](MenuHostMemoria &, ServerMenu &s) {
        for (const char *c : { "esiste", "fine" })
            s.ComandaSenzaAttesa(s.Programmi().last(), QString::fromLatin1(c), QVariant(),
                QStringLiteral("K7"), QString(), [&](const QVariant &v, const ErroreVb *e) {
                    // The error pointer is null when the command succeeds, and only then is the
                    // value the reply.
                    risposte << (e ? e->descrizione : v.toString());
                    // Raised after the append, so once the test sees 2 both replies are in the
                    // list.
                    ++arrivate;
                });
    });
    ASSERT_TRUE(AttendiFinche([&] { return arrivate == 2; }));
    host.ConHost([&](MenuHostMemoria &, ServerMenu &) {
        EXPECT_EQ(risposte, (QStringList { QStringLiteral("true|K7"), QStringLiteral("No Chiudi|K7") }));
    });
}

TEST_F(SocketMenu, UnComandoSenzaAttesaFallisceSeIlProgrammaSiScollegaPrimaDiRispondere)
{
    client->Registra(QString(), QString(), QString());
    // Starts at 0, which a successful reply would also give, so only a real error can satisfy the
    // last check.
    std::atomic<int> numero = 0;
    std::atomic<bool> arrivata = false;
    host.ConHost([&](MenuHostMemoria &, ServerMenu &s) {
        s.ComandaSenzaAttesa(s.Programmi().last(), QStringLiteral("fine"), QVariant(), QString(), QString(),
            [&](const QVariant &, const ErroreVb *e) {
                // Stored before the flag, so the number is already there when the wait on the flag
                // ends.
                numero = e ? e->numero : 0;
                arrivata = true;
            });
    });
    // The program goes without reading the command.
    client.reset();
    ASSERT_TRUE(AttendiFinche([&] { return arrivata.load(); }));
    EXPECT_EQ(numero, errori::MenuAssente);
}

// The host sends a command while the program waits for an answer, and the program calls the host
// again from inside that command: both ends must serve the other while they wait.
TEST_F(SocketMenu, ComandiEChiamateSIncrocianoSenzaBloccarsi)
{
    host.ConHost([](MenuHostMemoria &h, ServerMenu &s) {
        // The hook runs before the host answers the call, so the value it stores is the one
        // LeggiParMenu returns. The chain is LeggiParMenu, hook, Comanda, the program's handler,
        // UtenteMenu, then the replies in reverse. The inner UtenteMenu also passes through the
        // hook, but the test on the operation keeps it from sending a second command.
        h.suChiamata = [&h, &s](const MenuHostLocale::Chiamata &c) {
            if (c.op == QLatin1String("LeggiParMenu") && c.argomenti.value(0) == QStringLiteral("Attendi"))
                h.ImpostaParametro(QStringLiteral("Attendi"), s.Comanda(QStringLiteral("keyprgprim")));
        };
    });
    QString durante;
    client->ImpostaGestoreComandi(
        [&](const QString &, const QString &, const QString &, const QVariant &, QVariant &risposta) {
            // A call to the host from inside a command, while the outer LeggiParMenu is still
            // waiting for its answer.
            durante = client->UtenteMenu();
            risposta = QStringLiteral("CespGes");
        });
    EXPECT_EQ(
        client->LeggiParMenu(QStringLiteral("Attendi"), QString()).toString(), QStringLiteral("CespGes"));
    EXPECT_EQ(durante, QStringLiteral("operatore"));
    // The hook holds references to the host's objects, so it is removed on the host's thread
    // before the fixture goes.
    host.ConHost([](MenuHostMemoria &h, ServerMenu &) { h.suChiamata = nullptr; });
}

TEST_F(SocketMenu, UnHostCheSparisceNonBloccaIlProgramma)
{
    host.ConHost([](MenuHostMemoria &h, ServerMenu &s) {
        // Closes the channels when UtenteMenu arrives and before it is answered, so the client
        // loses the link in the middle of a wait.
        h.suChiamata = [&s](const MenuHostLocale::Chiamata &c) {
            if (c.op == QLatin1String("UtenteMenu"))
                for (CanaleMenu *p : s.Programmi())
                    p->Chiudi();
        };
    });
    // The first call fails while waiting; the second fails on a link that is already closed.
    // Neither may hang.
    EXPECT_THROW(client->UtenteMenu(), ErroreVb);
    EXPECT_THROW(client->DataLavoro(), ErroreVb);
}

TEST(SocketMenuAssente, SenzaHostIlCollegamentoFallisce)
{
    try {
        // The process number makes the name unlikely to belong to a menu that is really running.
        MenuClientSocket c(QStringLiteral("nessun-menu-qui-%1").arg(QCoreApplication::applicationPid()), 200);
        FAIL() << "collegato";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::MenuAssente);
        EXPECT_EQ(e.descrizione, QStringLiteral("Il menu principale non è in esecuzione"));
    }
    // Without a name the constructor depends on this environment variable; once it is unset there
    // is nothing to connect to and it must throw.
    qunsetenv(VariabileSocketMenu);
    EXPECT_THROW(MenuClientSocket c, ErroreVb);
}

} // namespace
