#include "app/AgganciProgramma.h"
#include "app/ApriForm.h"
#include "app/Avvio.h"
#include "app/Chiusura.h"
#include "app/ComandiMenu.h"
#include "app/frmPrincipale.h"
#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/lookup/frmAiuto.h"
#include "kit/ui/Finestra.h"
#include "support/DatabaseProva.h"
#include "support/HostInThread.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/StatoProgramma.h"

#include "app/IniProgramma.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The program as the start-up leaves it, attached to the in-memory host: main window loaded,
// the hooks of the host link on the real windows and closing.
class Programma : public ::testing::Test
{
protected:
    Programma()
        : agganciSalvati(ggAgganci())
    {
        ggMenuClient = &host;
        gscMenuComandi = &link;
        gContesto().gsConnessione = ggDbConn().ApriDb(ditta.nome());
        gContesto().gsDescAzie = QStringLiteral("Rossi Forniture S.r.l.");
        AzzeraProgrammaTerminato();
        CollegaAgganci();
        CreaFinestraPrincipale();
        host.ImpostaInfoLancio({ QStringLiteral("/F frmpntest /H aiuto.chm"), {}, {}, {}, {} });
    }
    ~Programma() override
    {
        gbChiusuraInCorso = true; // nothing handed back while the test cleans up
        for (Finestra *f : Finestra::Caricate())
            if (auto *t = qobject_cast<frmPNTest *>(f))
                t->oiModo = frmPNTest::Modo::Ricerca;
        while (!Finestra::Caricate().isEmpty())
            Finestra::Caricate().last()->Scarica();
        gbChiusuraInCorso = false;
        if (gfrmPrincipale)
            gfrmPrincipale->timChiudi->stop();
        RilasciaFinestreArchivio();
        ggAgganci() = agganciSalvati;
    }

    void Apri(const QString &nome, const QString &key = QStringLiteral("K1"), const QString &chi = {})
    {
        ApriForm(nome, -1, key, chi, QString(), QString());
    }
    QStringList Caption() const
    {
        QStringList c;
        for (const Finestra *f : Finestra::Caricate())
            c << f->Caption();
        return c;
    }

    DatabaseProva ditta { MotoreProva::Sqlite }; // the header windows load over a company database
    StatoProgramma stato;
    AgganciProgramma agganciSalvati;
    MenuHostMemoria host;
    scMenuComandiClie link { host };
    MessaggiScriptati messaggi;
};

TEST_F(Programma, TreArchiviAffiancatiConLeLoroCaption)
{
    Apri(QStringLiteral("frmpntest"));
    Apri(QStringLiteral("  FrmPnTestFitt "));
    Apri(QStringLiteral("FRMPNTESTFATT"));
    EXPECT_EQ(Caption(),
        (QStringList { QStringLiteral("Form Principale del programma"),
            QStringLiteral("Gestione Prima Nota. - Rossi Forniture S.r.l."),
            QStringLiteral("Gestione Prima Nota Extracontabile - Rossi Forniture S.r.l."),
            QStringLiteral("Gestione Prima Nota di appoggio - Rossi Forniture S.r.l.") }));
    const frmPNTest *f = FinestraArchivio(QStringLiteral("F"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->oiLoadOk, 1);
    EXPECT_EQ(f->osTipoGestMovPN, QStringLiteral("X"));
    EXPECT_EQ(f->osFilePNDetApp, QStringLiteral("MovPNDettFittApp"));
    EXPECT_EQ(f->osFileNumera, QStringLiteral("LibriIva"));
    EXPECT_EQ(f->osParam, QStringLiteral("/F frmpntest /H aiuto.chm"));
    EXPECT_EQ(FinestraArchivio(QStringLiteral("A"))->osFilePNTest, QStringLiteral("MovPNTesFatt"));
    EXPECT_EQ(IndiceForm(QStringLiteral("frmPNTest"), QStringLiteral("di appoggio")), 3);
    EXPECT_EQ(IndiceForm(QStringLiteral("frmPNTest"), QStringLiteral("nessuna")), -1);
    EXPECT_TRUE(FormCaricata(QStringLiteral("FRMPNTEST")));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_F(Programma, SecondaRichiestaPortaAvantiLaFinestraEConsegnaLeChiavi)
{
    Apri(QStringLiteral("frmpntestfitt"), QStringLiteral("K1"));
    frmPNTest *f = FinestraArchivio(QStringLiteral("F"));
    // Without a launcher it only comes forward: keys untouched, no new window.
    Apri(QStringLiteral("frmpntestfitt"), QStringLiteral("K5"));
    EXPECT_EQ(Finestra::Caricate().size(), 2);
    EXPECT_EQ(f->osKeySec, QStringLiteral("K1"));
    // With a launcher: the keys and AttivatoDaAltri, which reads the entry to show.
    host.ImpostaScambio(QStringLiteral("PNAnno"), 2026);
    host.ImpostaScambio(QStringLiteral("PNNumReg"), 42);
    ApriForm(QStringLiteral("frmpntestfitt"), 0, QStringLiteral("K9"), QStringLiteral("VenGes"),
        QStringLiteral("S2"), QStringLiteral("P3"));
    EXPECT_EQ(Finestra::Caricate().size(), 2);
    EXPECT_EQ(f->osKeySec, QStringLiteral("K9"));
    EXPECT_EQ(f->osKeyLancia, QStringLiteral("VenGes"));
    EXPECT_EQ(f->osKeySecLancia, QStringLiteral("S2"));
    EXPECT_EQ(f->osParamLancia, QStringLiteral("P3"));
    EXPECT_EQ(f->txt(20)->text(), QStringLiteral("2026"));
    EXPECT_EQ(f->txt(10)->text(), QStringLiteral("42"));
    // The journal archive is another window, loaded beside it.
    Apri(QStringLiteral("frmpntest"));
    EXPECT_EQ(Finestra::Caricate().size(), 3);
}

// The lookup list open on a field of the header: a host "attiva" of that header leaves the focus
// in the list and the header as it was; a window the list does not serve closes the list, opens,
// and gets the focus once the list is gone.
class ProgrammaConAiuto : public Programma
{
protected:
    ProgrammaConAiuto() { ggAziAiuti = &libreria; }
    ~ProgrammaConAiuto() override { frmAiuto::ImpostaAzioneProva({}); }
    // Opens the list for `servita` and runs `azione` while it is open.
    void ConListaAperta(QWidget *servita, const std::function<void(frmAiuto &)> &azione)
    {
        frmAiuto &lista = *libreria.FormAiuto();
        lista.ofrmAttiva = servita;
        frmAiuto::ImpostaAzioneProva(azione);
        lista.Prepara({ QStringLiteral("Causale") }, { QStringLiteral("Causale") },
            [](const QString &) { return std::vector<QStringList> { { QStringLiteral("GIR") } }; }, {});
        lista.Esegui();
    }
    LibreriaAiuti libreria;
};

TEST_F(ProgrammaConAiuto, AttivaLasciaIlFuocoNellaLista)
{
    Apri(QStringLiteral("frmpntest"), QStringLiteral("K1"));
    frmPNTest *f = qobject_cast<frmPNTest *>(Finestra::Caricate().value(1));
    ASSERT_NE(f, nullptr);
    bool apertaDopo = false;
    QWidget *fuoco = nullptr;
    ConListaAperta(f, [&](frmAiuto &a) {
        ApriForm(QStringLiteral("frmpntest"), 0, QStringLiteral("K9"), QStringLiteral("VenGes"), {}, {});
        apertaDopo = a.isVisible();
        fuoco = QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr;
    });
    EXPECT_TRUE(apertaDopo);
    EXPECT_EQ(fuoco, libreria.FormAiuto());
    EXPECT_EQ(f->osKeySec, QStringLiteral("K1"));
    EXPECT_EQ(f->osKeyLancia, QString());
    EXPECT_EQ(Finestra::Caricate().size(), 2);
    EXPECT_EQ(gfrmPrincipale->oiFlagVarie, 0);
}

TEST_F(ProgrammaConAiuto, UnAltraFinestraChiudeLaListaEPrendeIlFuocoDopo)
{
    Apri(QStringLiteral("frmpntest"), QStringLiteral("K1"));
    QWidget *servita = Finestra::Caricate().value(1);
    bool apertaDopo = true;
    ConListaAperta(servita, [&](frmAiuto &a) {
        Apri(QStringLiteral("frmpntestfitt"), QStringLiteral("K2"));
        apertaDopo = a.isVisible();
    });
    EXPECT_FALSE(apertaDopo);
    EXPECT_EQ(Finestra::Caricate().size(), 3);
    EXPECT_EQ(gfrmPrincipale->oiFlagVarie, 1);
    EXPECT_EQ(gfrmPrincipale->osNomeForm, QStringLiteral("frmPNTest"));
    EXPECT_TRUE(gfrmPrincipale->TimVarie->isActive());
    // The timer gives the new window the focus.
    EXPECT_TRUE(AttendiFinche([] { return !gfrmPrincipale->TimVarie->isActive(); }));
    EXPECT_EQ(gfrmPrincipale->oiFlagVarie, 0);
}

TEST_F(Programma, NomeIgnotoAvvisaETermina)
{
    QElapsedTimer t;
    t.start();
    Apri(QStringLiteral("frmignota"));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().sistema);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("La form richiesta e' inesistente"));
    EXPECT_TRUE(AttendiFinche([] { return ProgrammaTerminato(); }, 1000));
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_TRUE(Finestra::Caricate().isEmpty());
}

TEST_F(Programma, NomeIgnotoConAltreFinestreNonTermina)
{
    Apri(QStringLiteral("frmpntest"));
    Apri(QString());
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("La form richiesta e' inesistente"));
    AttendiFinche([] { return false; }, 300);
    EXPECT_FALSE(ProgrammaTerminato());
    EXPECT_EQ(Finestra::Caricate().size(), 2);
}

TEST_F(Programma, FineConFinestreChiudibiliRispondeVuoto)
{
    Apri(QStringLiteral("frmpntest"), QStringLiteral("K1"));
    Apri(QStringLiteral("frmpntestfitt"), QStringLiteral("K2"));
    EXPECT_EQ(host.Comanda(QStringLiteral("fine")), QVariant(QString()));
    EXPECT_TRUE(ProgrammaTerminato());
    EXPECT_TRUE(Finestra::Caricate().isEmpty());
    // Regression: the first window closed by "fine" cleared the closing flag, and the second one
    // then handed control back to the menu in the middle of "fine".
    EXPECT_EQ(host.Conta(QStringLiteral("CedeControllo")), 0);
    EXPECT_EQ(host.Conta(QStringLiteral("RestituisciAlChiamante")), 0);
    EXPECT_EQ(host.Conta(QStringLiteral("ChiudeFinestra")), 2);
    EXPECT_EQ(host.Conta(QStringLiteral("Sgancia")), 1);
    EXPECT_FALSE(gbChiusuraInCorso);
}

TEST_F(Programma, FineConUnaMascheraModaleAperta)
{
    Apri(QStringLiteral("frmpntest"));
    QDialog modale;
    modale.setModal(true);
    modale.show();
    EXPECT_EQ(host.Comanda(QStringLiteral("fine")), QVariant(QStringLiteral("Maschera Modal")));
    EXPECT_FALSE(ProgrammaTerminato());
    EXPECT_EQ(Finestra::Caricate().size(), 2);
    modale.hide();
}

TEST_F(Programma, FineConUnaFinestraCheRifiuta)
{
    Apri(QStringLiteral("frmpntest"), QStringLiteral("K1"));
    Apri(QStringLiteral("frmpntestfatt"), QStringLiteral("K2"));
    FinestraArchivio(QStringLiteral("N"))->oiModo = frmPNTest::Modo::Inserimento;
    EXPECT_EQ(host.Comanda(QStringLiteral("fine")), QVariant(QStringLiteral("No Chiudi")));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Concludere l'inserimento prima di uscire"));
    // The window loaded after it was unloaded; the refusing one stays, shown.
    EXPECT_EQ(Caption().size(), 2);
    EXPECT_TRUE(FinestraArchivio(QStringLiteral("N"))->Caricata());
    EXPECT_FALSE(FinestraArchivio(QStringLiteral("A"))->Caricata());
    EXPECT_FALSE(ProgrammaTerminato());
    // Regression: "Chiusura in corso" stayed above every window until the program ended.
    EXPECT_FALSE(gfrmPrincipale->isVisible());
}

TEST_F(Programma, ChiusaLUltimaFinestraIlProgrammaTerminaEntroUnSecondo)
{
    Apri(QStringLiteral("frmpntest"), QStringLiteral("K1"));
    QElapsedTimer t;
    t.start();
    FinestraArchivio(QStringLiteral("N"))->close();
    EXPECT_TRUE(AttendiFinche([] { return ProgrammaTerminato(); }, 1000));
    EXPECT_LT(t.elapsed(), 1000);
    // Opened from the menu: control goes back to the menu.
    EXPECT_EQ(host.Conta(QStringLiteral("CedeControllo")), 1);
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("ChiudeFinestra")), QVariantList { QStringLiteral("K1") });
}

TEST_F(Programma, DopoUnCaricamentoFallitoLaChiusuraSuccessivaRestituisceIlControllo)
{
    // Regression: a failed load left the closing flag raised, and no later close handed control
    // back to the menu or to the launching program.
    Apri(QStringLiteral("frmpntest"), QStringLiteral("K1"));
    host.ImpostaParametro(QStringLiteral("Coge.AnnoCorr"), QStringLiteral("duemila"));
    Apri(QStringLiteral("frmpntestfitt"), QStringLiteral("K2"));
    ASSERT_EQ(host.MsgBox().size(), 1);
    EXPECT_EQ(Finestra::Caricate().size(), 2);
    EXPECT_FALSE(gbChiusuraInCorso);
    FinestraArchivio(QStringLiteral("N"))->close();
    EXPECT_TRUE(AttendiFinche([] { return ProgrammaTerminato(); }, 1000));
    EXPECT_EQ(host.Conta(QStringLiteral("CedeControllo")), 1);
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("ChiudeFinestra")), QVariantList { QStringLiteral("K1") });
}

TEST_F(Programma, UnaFinestraApertaDaAltriTornaAlChiamante)
{
    ApriForm(QStringLiteral("frmpntest"), -1, QStringLiteral("K1"), QStringLiteral("VenGes"),
        QStringLiteral("S2"), QStringLiteral("P3"));
    Apri(QStringLiteral("frmpntestfitt"), QStringLiteral("K2"));
    FinestraArchivio(QStringLiteral("N"))->close();
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("RestituisciAlChiamante")),
        (QVariantList { QStringLiteral("VenGes"), QStringLiteral("S2"), QStringLiteral("P3") }));
    EXPECT_EQ(host.Conta(QStringLiteral("CedeControllo")), 0);
    // Another window still keeps the program running.
    AttendiFinche([] { return false; }, 250);
    EXPECT_FALSE(ProgrammaTerminato());
}

// Counts the timer events the program receives, by the class of their receiver; the caret's
// blinking in the box with the focus is Qt's own and left out.
class ContaTimer : public QObject
{
public:
    ContaTimer() { qApp->installEventFilter(this); }
    ~ContaTimer() override { qApp->removeEventFilter(this); }
    QStringList ricevitori;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Timer
            && qstrcmp(oggetto->metaObject()->className(), "QWidgetLineControl") != 0)
            ricevitori << QString::fromLatin1(oggetto->metaObject()->className()) + u' '
                    + oggetto->objectName();
        return false;
    }
};

// A window unloaded while another is still in use: the program waits for the operator without
// waking, and the close it was asked for is carried out as soon as the last window goes.
TEST_F(Programma, InAttesaDellOperatoreNessunTimerScatta)
{
    Apri(QStringLiteral("frmpntest"), QStringLiteral("K1"));
    Finestra altra(QStringLiteral("frmAltra"));
    altra.setWindowTitle(QStringLiteral("Altra"));
    altra.Carica();
    altra.show();
    FinestraArchivio(QStringLiteral("N"))->close();
    // The close asked for has been looked at.
    ASSERT_TRUE(AttendiFinche([] { return !gfrmPrincipale->timChiudi->isActive(); }));
    ContaTimer conta;
    // A span of the event loop with nothing to do: no timer of the program fires in it.
    AttendiFinche([] { return false; }, 400);
    EXPECT_TRUE(conta.ricevitori.isEmpty()) << conta.ricevitori.join(u'|').toStdString();
    EXPECT_FALSE(ProgrammaTerminato());

    altra.Scarica();
    EXPECT_TRUE(AttendiFinche([] { return ProgrammaTerminato(); }, 1000));
    EXPECT_TRUE(Finestra::Caricate().isEmpty());
}

TEST_F(Programma, PassaARegistraOgniFinestra)
{
    Apri(QStringLiteral("frmpntest"), QStringLiteral("K1"));
    Apri(QStringLiteral("frmpntestfitt"), QStringLiteral("K2"));
    host.Comanda(QStringLiteral("preppassaa"));
    EXPECT_EQ(host.FinestreAperte().size(), 2);
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("RegistraFinestra")),
        (QVariantList {
            QStringLiteral("Movimenti di Prima Nota"), QStringLiteral("frmPNTest"), QStringLiteral("K2") }));
}

// --- the start-up's own rules -------------------------------------------------------------------------

TEST(AvvioSenzaMenu, AvvisaETermina)
{
    const QByteArray prima = qgetenv("PN_MENUHOST_SOCKET");
    qunsetenv("PN_MENUHOST_SOCKET");
    AgganciProgramma salvati = ggAgganci();
    MessaggiScriptati messaggi;
    AzzeraProgrammaTerminato();
    AvvioProgramma(20, QStringLiteral("/M MenuHost /P PrimaNota K1 /F frmpntest"));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Il menu principale non è in esecuzione\r\n"
                       "Questo programma non può essere eseguito autonomamente"));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
    EXPECT_TRUE(AttendiFinche([] { return ProgrammaTerminato(); }, 1000));
    EXPECT_TRUE(Finestra::Caricate().isEmpty());
    ggAgganci() = salvati;
    if (!prima.isEmpty())
        qputenv("PN_MENUHOST_SOCKET", prima);
}

struct CasoParamP
{
    const char *nome;
    QString valore, paramP, keySec;
};
class ParamP : public ::testing::TestWithParam<CasoParamP>
{
};
TEST_P(ParamP, DivisoAlPrimoSpazio)
{
    QString p, k;
    DividiParamP(GetParam().valore, p, k);
    EXPECT_EQ(p, GetParam().paramP);
    EXPECT_EQ(k, GetParam().keySec);
}
INSTANTIATE_TEST_SUITE_P(Tabella, ParamP,
    ::testing::Values(CasoParamP { "TreParole", QStringLiteral("PrimaNota K1 X"), QStringLiteral("PrimaNota"),
                          QStringLiteral("K1 X") },
        CasoParamP { "SenzaSpazio", QStringLiteral("PrimaNota"), QStringLiteral("PrimaNota"), QString() },
        CasoParamP { "Vuoto", QString(), QString(), QString() }),
    [](const auto &i) { return std::string(i.param.nome); });

class FattoriVideoIni : public ::testing::Test
{
protected:
    FattoriVideoIni()
    {
        file = dir.filePath(QStringLiteral("tarvel.ini"));
        gsFileIni = file;
        gsFileIniComune.clear();
    }
    void Scrivi(const QString &testo)
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(testo.toUtf8());
    }
    StatoProgramma stato;
    QTemporaryDir dir;
    QString file;
};

TEST_F(FattoriVideoIni, GeneraleMenoDueUsaLaBasePersonale)
{
    Scrivi(QStringLiteral("[Risoluzione Video]\nGenerale=-2\nPersBase=2\n"));
    const FattoriVideo f = LeggiFattoriVideo(1.25);
    EXPECT_EQ(f.persBase, 2);
    EXPECT_EQ(f.staVid, 2);
    EXPECT_EQ(f.help, 2);
    EXPECT_EQ(f.msgCom, 2);
}

TEST_F(FattoriVideoIni, SenzaGeneraleIlFattoreDelloSchermo)
{
    Scrivi(QStringLiteral("[Risoluzione Video]\nMsgCom=1,5\n"));
    const FattoriVideo f = LeggiFattoriVideo(1.25);
    EXPECT_EQ(f.generale, 0);
    EXPECT_EQ(f.staVid, 1.25);
    EXPECT_EQ(f.help, 1.25);
    EXPECT_EQ(f.msgCom, 1.5);
}

} // namespace
