/*
 * Runs the program from launch to exit. EseguiPrimaNota installs the message sinks, calls
 * AvvioProgramma, serves the event loop and then releases what is left in a fixed order. The
 * start-up goes in stretches, since each needs the one before: hooks and main window, host link,
 * help file, then database, settings, lookup library and first window. Host commands can be served
 * during calls to the host, so the start-up repeatedly checks whether the program has already
 * ended. The owning pointers live here, while the global pointers used elsewhere only refer to
 * them.
 */
#include "app/Avvio.h"

#include "app/AgganciProgramma.h"
#include "app/ApriForm.h"
#include "app/AziUtilPrg.h"
#include "app/Chiusura.h"
#include "app/ComandiMenu.h"
#include "app/ConnessioneDb.h"
#include "app/IniProgramma.h"
#include "app/MessaggiOperatore.h"
#include "app/ParametriAzienda.h"
#include "app/frmConn.h"
#include "app/frmPrincipale.h"
#include "common/ImpostaForm.h"
#include "common/NascondiFormHelp.h"
#include "common/ProteggiEvento.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/lookup/frmAiuto.h"
#include "kit/ui/InCostruzione.h"
#include "kit/ui/TestoDaMostrare.h"
#include "kit/ui/TraduzioniQt.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace pn {

QString gsProgramma;
bool gbSuona = false;
QString gsParamM;
QString gsParamP;
QString gsKeySecAvvio;
QString gsRispostaPrepProc;
int16_t giModoApertura = 0;
// These are references into the scaling settings, not copies: when the start-up replaces
// video.fattori as a whole, they show the new values at once.
double &gdRisVidGenerale = ImpostazioniVideoProgramma().fattori.generale;
double &gdRisVidPersBase = ImpostazioniVideoProgramma().fattori.persBase;
double &gdRisVidStaVid = ImpostazioniVideoProgramma().fattori.staVid;
double &gdRisVidHelp = ImpostazioniVideoProgramma().fattori.help;
double &gdRisVidMsgCom = ImpostazioniVideoProgramma().fattori.msgCom;
bool gbLisSpostaCurs = false, gbLisClickNoSel = false;

namespace {

// The link in use. When let go it moves to daRilasciare, so that it outlives a call still running
// inside it.
std::unique_ptr<scMenuComandiClie> collegamento;
std::unique_ptr<scMenuComandiClie> daRilasciare;
std::unique_ptr<frmPrincipale> principale;
// True when the link in daRilasciare has yet to detach from the host; false when Sgancia was
// already called.
bool sganciaInSospeso = false;

// `sempre`: the program is over and nothing of the link is in use any more.
void ChiudiCollegamentoRilasciato(bool sempre = false)
{
    // A link let go inside one of its own calls (the host's "fine" served while the program
    // waited on the host) goes once that call has returned.
    if (!sempre && daRilasciare && daRilasciare->ogMenuClient()
        && daRilasciare->ogMenuClient()->InChiamata()) {
        // Tries again every 10 ms until the call has returned; destroying the link now would pull
        // it from under its own running code.
        QTimer::singleShot(10, [] { ProteggiEvento([] { ChiudiCollegamentoRilasciato(); }); });
        return;
    }
    // The detach comes before the reset because it needs the client the link owns. An error in it
    // is swallowed, so the link is dropped all the same.
    if (daRilasciare && sganciaInSospeso) {
        try {
            if (MenuClient *c = daRilasciare->ogMenuClient())
                c->Sgancia();
        } catch (...) { }
    }
    sganciaInSospeso = false;
    daRilasciare.reset();
}

const QString CrLf = QStringLiteral("\r\n");

// The host client; a host that went away (or a "fine" served meanwhile) raises as a lost host.
MenuClient &Menu()
{
    // ggMenuClient is read afresh on each call, because a host command served in between may have
    // cleared it. Callers should call this again rather than keep the reference across calls to
    // the host.
    if (!ggMenuClient)
        throw ErroreVb(errori::MenuAssente, QStringLiteral("Il menu principale non è in esecuzione"));
    return *ggMenuClient;
}

// The lookup library and the holder that receives its events, created once the company is open.
std::unique_ptr<LibreriaAiuti> libreriaAiuti;
// Built on a reference to the library, so it must be destroyed before libreriaAiuti.
std::unique_ptr<scAziUtilPrg> aziUtilPrg;

// Where nobody sits at the screen (a scripted run under a host), every message goes to the
// standard error and is answered with its default button instead of waiting for a hand.
class MessaggiNonPresidiati final : public SinkMessaggi
{
public:
    int16_t Mostra(const RichiestaMessaggio &r) override
    {
        // Line breaks are turned into " / " so that a message of several lines takes one line of
        // output.
        std::fprintf(stderr, "primanota: messaggio: %s\n",
            qPrintable(QString(r.testo).replace(CrLf, QStringLiteral(" / "))));
        std::fflush(stderr);
        // A default button of 2 answers 2; with none set (0 or less) the answer is the first
        // button.
        return r.pulsanteDefault > 0 ? r.pulsanteDefault : 1;
    }
    int16_t MostraAvvisoSistema(const QString &testo, const QString &, StileAvviso) override
    {
        std::fprintf(stderr, "primanota: messaggio: %s\n",
            qPrintable(QString(testo).replace(CrLf, QStringLiteral(" / "))));
        std::fflush(stderr);
        return 1;
    }
};

int16_t MsgMenu(const QString &testo)
{
    return frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80,
        false, 600, std::nullopt, 1);
}

// The connection splash as the loading notice of a window.
void MostraCaricamento(const QString &caption)
{
    // The splash may not exist after this call, in which case the window simply loads without a
    // notice.
    MostraVersione(true, false);
    frmConn *avviso = frmConn::Istanza();
    if (!avviso)
        return;
    avviso->setWindowTitle(QStringLiteral("Caricamento maschera"));
    avviso->txtNomeDb->setText(TestoDaMostrare(QStringLiteral("Caricamento maschera ") + caption));
    // Painted at once, without letting other events (host commands) in.
    avviso->show();
    avviso->repaint();
}

} // namespace

void DividiParamP(const QString &valore, QString &paramP, QString &keySec)
{
    // Only the first blank splits: "PN 12 A" has it at 2, giving paramP "PN" and keySec "12 A".
    // With no blank keySec is cleared, so no old key survives.
    const qsizetype k = valore.indexOf(u' ');
    if (k >= 0) {
        keySec = valore.mid(k + 1);
        paramP = valore.left(k);
    } else {
        keySec.clear();
        paramP = valore;
    }
}

QString LeggiChiaveRisVid(const QString &chiave, const QString &predefinito)
{
    QString valore;
    LeggiIni(QStringLiteral("Risoluzione Video"), chiave, predefinito, valore);
    return valore;
}

FattoriVideo LeggiFattoriVideo(double fattoreSchermo)
{
    // The reader is passed as a function, so the choice of keys and their fallbacks stays in
    // RisolviFattoriVideo.
    return RisolviFattoriVideo(LeggiChiaveRisVid, fattoreSchermo);
}

void CreaFinestraPrincipale()
{
    // An existing main window is kept, and Carica is called on it again. gfrmPrincipale does not
    // own it and has to be cleared when principale is destroyed.
    if (!principale)
        principale = std::make_unique<frmPrincipale>();
    gfrmPrincipale = principale.get();
    gfrmPrincipale->Carica();
}

void CollegaAgganci()
{
    AgganciProgramma &a = ggAgganci();
    a.ChiudiForms = [] { return ChiudiForms(); };
    a.FinestreCaricate = [] { return static_cast<int>(Finestra::Caricate().size()); };
    a.FormCaricata = [](const QString &nome) { return FormCaricata(nome); };
    a.ApriForm = [](const QString &nome, int16_t stato, const QString &k, const QString &c, const QString &ks,
                     const QString &p) { ApriForm(nome, stato, k, c, ks, p); };
    a.PassaATutte = [] {
        for (Finestra *f : Finestra::Caricate()) {
            // Caught window by window, so one that fails in PassaA does not keep the others from
            // being called.
            try {
                f->PassaA();
            } catch (...) { }
        }
    };
    a.AggiornaAiutoSeVisibile = [] {
        // The library exists only after the company is open, while host commands can arrive
        // earlier.
        if (!ggAziAiuti)
            return;
        frmAiuto *aiuto = ggAziAiuti->FormAiuto();
        if (aiuto->isVisible())
            aiuto->ButtonComando(QStringLiteral("Aggiorna"));
    };
    a.FuocoFinestraAttiva = [] {
        if (QWidget *w = QApplication::activeWindow())
            w->activateWindow();
    };
    a.TornaAlMenu = [] { TornaAlMenu(); };
    a.TerminaConnessioni = [](bool rilascia) { TerminaConnessioni(rilascia); };
    a.ChiudiSplash = [] { frmConn::Scarica(); };
    ImpostaAvvisoCaricamento({ MostraCaricamento, [] { frmConn::Scarica(); } });
    ImpostaElencoFinestreCaricate([] { return Finestra::CaricateComeWidget(); });
}

void RilasciaCollegamentoMenu(bool dopo)
{
    // The globals are cleared before the detach, so code that runs meanwhile finds no host and
    // Menu() raises instead of using a link on its way out.
    MenuClient *client = ggMenuClient;
    gscMenuComandi = nullptr;
    ggMenuClient = nullptr;
    // Detaches at once unless an owned link is being let go inside a host command: that command
    // still has to be answered, so its detach waits in sganciaInSospeso.
    if (!collegamento || !dopo) {
        try {
            if (client)
                client->Sgancia();
        } catch (...) { }
    }
    if (collegamento) {
        daRilasciare = std::move(collegamento);
        sganciaInSospeso = dopo;
        // Left to the event loop, so the link is not destroyed on the call stack that asked for
        // its release.
        QTimer::singleShot(0, [] { ProteggiEvento([] { ChiudiCollegamentoRilasciato(); }); });
    }
}

void InizAzienda()
{
    LeggiParAzienda();
}

void TerminaConnessioni(bool rilascia)
{
    try {
        // With rilascia false nothing is released here; with true the work is FineProgramma's, and
        // whatever it throws stops here.
        if (rilascia)
            FineProgramma();
    } catch (...) { }
}

void ErroreApertura(const QString &psMessaggio, std::optional<int> pvBottoni, bool &pbChiudi)
{
    try {
        // The splash goes first, and a failure to unload it must not hide the message that
        // follows.
        frmConn::Scarica();
    } catch (...) { }
    try {
        const QList<Finestra *> caricate = Finestra::Caricate();
        // With at least three windows loaded the third in load order is shown behind the message;
        // otherwise the hidden main window is shown for as long as the message lasts.
        if (caricate.size() > 2)
            caricate.at(2)->show();
        else if (gfrmPrincipale)
            gfrmPrincipale->show();
        ggMessaggi().MsgBox(psMessaggio, pvBottoni.value_or(MsgBoxSoloOk));
        if (gfrmPrincipale)
            gfrmPrincipale->hide();
        if (pbChiudi)
            ChiudiProgramma(false);
    } catch (const ErroreVb &e) {
        // The message itself could not be shown: the host is told instead, and the program closes
        // even when pbChiudi is false.
        try {
            SegnalaErroreMenu(
                QVariant(psMessaggio), QVariant(ggUtil().NumeroErrore(e.numero)), QString(), QString());
        } catch (...) { }
        ChiudiProgramma(false);
    }
}

void AvvioProgramma(int32_t plIdProgramma)
{
    AvvioProgramma(plIdProgramma, RigaComandoProgramma());
}

void AvvioProgramma(int32_t plIdProgramma, const QString &rigaComando)
{
    // The start-up builds the program up to its first window: the host's commands wait for it.
    const InCostruzione avvio;
    Utilita &u = ggUtil();
    // The hooks must be filled before the link is made, because host commands act through them as
    // soon as the program is attached.
    CollegaAgganci();
    gsProgramma = QStringLiteral("p");
    gbSuona = false;
    gsRispostaFine.clear();
    gsParamM = u.ValoreOpzione(rigaComando, QStringLiteral("M")).trimmed();
    DividiParamP(u.ValoreOpzione(rigaComando, QStringLiteral("P")).trimmed(), gsParamP, gsKeySecAvvio);
    // Loaded before the other windows, so that it takes position 0 in load order; ApriFormClient
    // counts on this when it ignores that position.
    CreaFinestraPrincipale();

    // Stretch A: attach to the host.
    try {
        // A link left from an earlier start is reused; the two globals are plain views of it.
        if (!collegamento)
            collegamento = std::make_unique<scMenuComandiClie>();
        gscMenuComandi = collegamento.get();
        ggMenuClient = gscMenuComandi->ogMenuClient();
        // The host's commands are served while the program waits on it: one of them may have
        // closed the program, and the link with it, before the next call.
        Menu().Registra(gsParamM, gsParamP, gsKeySecAvvio);
        gsRispostaPrepProc
            = Menu().InviaComando(QStringLiteral("PrepProcCorr"), QStringLiteral("Tutti")).toString();
    } catch (const ErroreVb &) {
        // An error raised because a host command has already closed the program is not a failure
        // to report, so no message appears.
        if (ProgrammaTerminato())
            return;
        MsgMenu(QStringLiteral("Il menu principale non è in esecuzione") + CrLf
            + QStringLiteral("Questo programma non può essere eseguito autonomamente"));
        ChiudiProgrammaSubito();
        return;
    }

    // The calls above can also return normally after a host command has ended the program, so the
    // check is needed outside the catch as well.
    if (ProgrammaTerminato())
        return;

    // Stretch B: the help file of the launch.
    try {
        // The /H switch is looked up in the parameters the host supplies, not in this program's
        // own command line.
        gsFileHelp = u.ValoreOpzione(Menu().DatiLancio().osParam, QStringLiteral("H")).trimmed();
    } catch (const ErroreVb &) {
        if (ProgrammaTerminato())
            return;
        MsgMenu(QStringLiteral("Problemi col collegamento col menù") + CrLf
            + QStringLiteral("Forse questo programma non è stato lanciato correttamente"));
        ChiudiProgrammaSubito();
        return;
    }

    if (ProgrammaTerminato())
        return;

    // Stretch C: everything else.
    try {
        Contesto &c = gContesto();
        // Set ahead of the ini readings further down.
        gsFileIni = Menu().FileIniPrincipale();
        MostraVersione(true, true);
        // The database name and connection are put in the context before ApriDbAzienda is called.
        c.gsNomeDbAzie = Menu().LeggiParMenu(QStringLiteral("NomeDBAzie"), QString()).toString();
        c.gsConnectDbAzie = Menu().LeggiParMenu(QStringLiteral("ConnectDBAzie"), QString()).toString();
        OpzioniApriDbAzienda opzioni;
        // A result other than 0 closes the program without a further message from here.
        if (ApriDbAzienda(gsConnessione, opzioni) != 0) {
            ChiudiProgrammaSubito();
            return;
        }
        // Opening can return 0 and still leave no usable connection: an empty string, or one whose
        // first four characters are "Err:" in either case, also ends the start-up.
        if (u.Vuoto(gsConnessione)
            || gsConnessione.left(4).compare(QLatin1String("Err:"), Qt::CaseInsensitive) == 0) {
            ChiudiProgrammaSubito();
            return;
        }
        giModoApertura = 0;
        // The company parameters are loaded only now that the database is open.
        InizAzienda();

        int16_t larghezzaSchermo = 0, altezzaSchermo = 0;
        ImpostazioniVideo &video = ImpostazioniVideoProgramma();
        // The factors are read after the main ini file is known and before the message window and
        // the lookup list take theirs from them.
        video.fattori = LeggiFattoriVideo(FattoreSchermo(larghezzaSchermo, altezzaSchermo));
        video.chiaveProgramma = gsParamP;
        video.leggi = LeggiChiaveRisVid;
        frmMsgCom::ImpostaFattoreScala(gdRisVidMsgCom);

        if (!libreriaAiuti)
            libreriaAiuti = std::make_unique<LibreriaAiuti>();
        if (!aziUtilPrg)
            aziUtilPrg = std::make_unique<scAziUtilPrg>(*libreriaAiuti);
        ggAziAiuti = libreriaAiuti.get();
        // A failure here costs only the scaling of the lookup window; the start-up goes on.
        try {
            libreriaAiuti->FormAiuto()->odRisVid = gdRisVidHelp;
        } catch (...) { }
        {
            Contesto &ctx = gContesto();
            // Inside this block principale is a plain widget pointer that hides the owning pointer
            // of the same name.
            QWidget *principale = gfrmPrincipale;
            MenuClient *host = ggMenuClient;
            Contesto *contesto = &ctx;
            libreriaAiuti->Inizializza(principale, host, contesto, ggDbConn(), gsConnessione, ctx.ggDbDao,
                ctx.glColoreSfondo, ctx.glColoreErrore, gsProgramma, ctx.gsFormatoData);
        }
        frmAiuto *aiuto = libreriaAiuti->FormAiuto();
        const QString hlpSpost = LeggiPersonal(QStringLiteral("Help"), QStringLiteral("HlpSpost"), QString());
        // The cursor setting is imposed and locked only when the key has a value; an empty one
        // leaves the list's own behaviour.
        if (!hlpSpost.isEmpty()) {
            aiuto->obLockSpostaCurs = true;
            aiuto->oiSpostaCurs = u.CIntero(hlpSpost);
        }

        const QString nomeForm = u.ValoreOpzione(rigaComando, QStringLiteral("F")).trimmed();

        const QString versMenu = Menu().LeggiParMenu(QStringLiteral("VersMenu"), QString()).toString();
        double vers = 0;
        // A menu version that is blank or cannot be converted counts as 0, which selects the older
        // form of the call below.
        try {
            vers = versMenu.trimmed().isEmpty() ? 0 : u.CDoppio(versMenu);
        } catch (const ErroreVb &) {
            vers = 0;
        }
        // From 1.07 on the host gets a list with the identifier and its own earlier answer to
        // PrepProcCorr; at 1.06 it gets the bare identifier.
        if (vers >= 1.07)
            Menu().InviaComando(QStringLiteral("AddSeg"), QStringLiteral("Tutti"),
                QVariantList { QVariant::fromValue<int32_t>(plIdProgramma), gsRispostaPrepProc });
        else
            Menu().InviaComando(QStringLiteral("AddSeg"), QStringLiteral("Tutti"), plIdProgramma);

        QString v;
        LeggiIni(QStringLiteral("Parametri Generali"), QStringLiteral("BeepCome"), QString(), v);
        gsBeepCome = v;
        LeggiIni(QStringLiteral("Config"), QStringLiteral("LisSpostaCurs"), QStringLiteral("N"), v);
        // Only S, in either case, turns the option on; other text leaves it off.
        gbLisSpostaCurs = v.toUpper() == u"S";
        LeggiIni(QStringLiteral("Config"), QStringLiteral("LisClickNoSel"), QStringLiteral("N"), v);
        gbLisClickNoSel = v.toUpper() == u"S";
        gsDataMinima = LeggiPersonal(
            QStringLiteral("Tutti"), QStringLiteral("DataMinima"), QStringLiteral("01/01/1900"));

        // The connection splash has done its work once the first window opens.
        frmConn::Scarica();
        if (ProgrammaTerminato())
            return; // the host's "fine" arrived while the program was starting
        const InfoLancio l = Menu().DatiLancio();
        // The state -1 is not 0, so the first window opens in the state that StatoFinestra works
        // out.
        ApriForm(nomeForm, -1, gsKeySecAvvio, l.osChiLancia, l.osKeySecLancia, l.osParamLancia);
    } catch (const ErroreVb &e) {
        if (ProgrammaTerminato())
            return;
        // Two numbers mean that the host is gone and one that memory ran out; the rest show their
        // number and description. Each path then closes the program.
        const int32_t n = u.NumeroErrore(e.numero);
        if (n == 5 || n == errori::MenuAssente)
            ggMessaggi().MsgBox(QStringLiteral("Il menu principale non è in esecuzione") + CrLf
                    + QStringLiteral("Questo programma non può essere eseguito autonomamente"),
                MsgBoxCritico);
        else if (n == 7)
            ggMessaggi().MsgBox(QStringLiteral("Memoria esaurita") + CrLf
                    + QStringLiteral("Chiudere qualche programma e riprovare"),
                MsgBoxCritico);
        else
            ggMessaggi().MsgBox(QStringLiteral("Errore (%1): ").arg(n) + e.descrizione + CrLf
                    + QStringLiteral("Probabilmente il menù non è stato avviato correttamente"),
                MsgBoxSoloOk);
        ChiudiProgrammaSubito();
    }
}

int EseguiPrimaNota(QApplication &app)
{
    std::unique_ptr<MessaggiNonPresidiati> nonPresidiati;
    // Unset and empty mean the same: messages appear in windows. The sink is installed before the
    // start-up, whose messages must already go through it.
    if (!qEnvironmentVariableIsEmpty("PN_MESSAGGI_NON_PRESIDIATI")) {
        nonPresidiati = std::make_unique<MessaggiNonPresidiati>();
        InstallaSinkMessaggi(nonPresidiati.get());
    }
    // Engines and readers show their messages in the common message window.
    ImpostaSinkPredefinito(&SinkFinestraMessaggi());
    // The main window is normally hidden, so closing the last visible window must not end the
    // event loop by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    CaricaTraduzioniQt(app);
    AvvioProgramma(20);
    // Qt ignores a quit requested before exec, so a start-up that fails has to end the program
    // through an event served by this loop.
    const int esito = app.exec();
    RilasciaFinestreArchivio();
    // No timer fires once the loop has ended, so a link still waiting is released here without
    // regard to calls in progress.
    ChiudiCollegamentoRilasciato(true);
    collegamento.reset();
    // The holder goes before the library it refers to, and ggAziAiuti is cleared before the
    // library is destroyed, so it never points to a dead object.
    aziUtilPrg.reset();
    ggAziAiuti = nullptr;
    libreriaAiuti.reset();
    ggDbConn().ChiudiTutto();
    principale.reset();
    gfrmPrincipale = nullptr;
    // Uninstalled before nonPresidiati is destroyed on return, because the installed sink is only
    // a raw pointer to it.
    if (nonPresidiati)
        InstallaSinkMessaggi(nullptr);
    return esito;
}

} // namespace pn
