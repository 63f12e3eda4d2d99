/*
 * Builds the requests for messages, questions and errors and carries them to the sink the caller
 * passes. MostraMessaggio and MostraDomandaTre decide which buttons answer Enter, Esc and the
 * opening focus; MostraRichiesta then takes the turn, calls the sink and filters its answer. One
 * flag keeps a second request from showing while the first waits. SinkProgramma looks up its
 * destination at each message, while AvvisiDopoUnita holds notices back until Rilascia or its
 * destructor sends them on.
 */
#include "contesto/Messaggi.h"

#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/Utilita.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>

namespace pn {

namespace {

// Set only through TurnoMessaggio and shared by all sinks, since the operator can answer one
// message at a time.
bool messaggioInCorso = false;
SinkMessaggi *sinkPredefinito = nullptr;

std::function<void(const QString &)> &controlloAvvisi()
{
#ifdef NDEBUG
    // Empty in release builds, which turns the check off until ImpostaControlloAvvisiInUnita
    // installs a function. The debug default below ends the program.
    static std::function<void(const QString &)> segnala;
#else
    static std::function<void(const QString &)> segnala = [](const QString &testo) {
        qFatal("Avviso chiesto durante un'unità di lavoro: %s", qPrintable(testo));
    };
#endif
    return segnala;
}

// A notice that would keep a unit of work open while it waits.
void controllaAvviso(const SinkMessaggi &sink, const QString &testo)
{
    // Reports only when a check is installed, the sink would show the notice at once and a
    // transaction is open. A sink that holds its notices back does not make the transaction wait.
    if (controlloAvvisi() && !sink.TrattieneAvvisi() && DbConn::TransazioneAperta())
        controlloAvvisi()(testo);
}

// Frees the turn in the destructor, so an exception from the sink cannot leave later messages
// blocked.
class TurnoMessaggio
{
public:
    TurnoMessaggio() { messaggioInCorso = true; }
    ~TurnoMessaggio() { messaggioInCorso = false; }
    TurnoMessaggio(const TurnoMessaggio &) = delete;
    TurnoMessaggio &operator=(const TurnoMessaggio &) = delete;
};

class SinkErroreStandard final : public SinkMessaggi
{
public:
    int16_t Mostra(const RichiestaMessaggio &r) override
    {
        Scrivi(r.testo);
        // Nobody can answer here, so a question written to the error stream never counts as a yes.
        return 0;
    }
    int16_t MostraAvvisoSistema(const QString &testo, const QString &, StileAvviso) override
    {
        Scrivi(testo);
        return 1;
    }

private:
    static void Scrivi(const QString &testo)
    {
        std::fprintf(stderr, "primanota: messaggio senza finestra: %s\n", qPrintable(testo));
        std::fflush(stderr);
    }
};

// The program's messages, wherever they go at the time of each message.
class SinkProgramma final : public SinkMessaggi
{
public:
    int16_t Mostra(const RichiestaMessaggio &r) override { return attuale().Mostra(r); }
    int16_t MostraAvvisoSistema(const QString &testo, const QString &titolo, StileAvviso stile) override
    {
        return attuale().MostraAvvisoSistema(testo, titolo, stile);
    }
    std::optional<QString> ChiediTesto(
        const QString &domanda, const QString &titolo, const QString &predefinito) override
    {
        return attuale().ChiediTesto(domanda, titolo, predefinito);
    }

private:
    // Order of choice: the installed sink, then the default one, then the error stream. It is
    // looked up at each call, so a reference handed out early follows a sink installed later.
    static SinkMessaggi &attuale()
    {
        static SinkErroreStandard erroreStandard;
        if (SinkMessaggi *s = SinkMessaggiInstallato())
            return *s;
        return sinkPredefinito ? *sinkPredefinito : erroreStandard;
    }
};

// Shows a request laid out by MostraMessaggio: the button pressed, 0 for none.
int16_t MostraRichiesta(SinkMessaggi &sink, const RichiestaMessaggio &r)
{
    // Tested here as well because Rilascia comes in directly, without MostraMessaggio.
    if (messaggioInCorso)
        return 0;
    const auto n = static_cast<int16_t>(r.pulsanti.size());
    // Only notices of one button are checked; a question may have to be answered before the unit
    // of work can go on.
    if (n == 1)
        controllaAvviso(sink, r.testo);
    TurnoMessaggio turno;
    const int16_t risposta = sink.Mostra(r);
    // An answer that matches no button becomes 0: with two buttons, a sink that returns 3 gives 0.
    return (risposta >= 1 && risposta <= n) ? risposta : 0;
}

} // namespace

int16_t MostraMessaggio(SinkMessaggi &sink, const QString &psLabel, const QString &psCom1,
    const std::optional<QString> &pvCom2, const std::optional<QString> &pvCom3,
    const std::optional<QString> &pvTitolo, int16_t piLargForm, bool pbSuona, int16_t piLatiForm,
    std::optional<double> pvFontSize, int16_t piComDefault, std::optional<int> pvWidthCom, bool pbSempreTxt)
{
    // A message is already waiting for the operator: nothing is shown, and 0 stands for "no".
    if (messaggioInCorso)
        return 0;

    RichiestaMessaggio r;
    r.testo = psLabel;
    r.titolo = pvTitolo.value_or(TitoloProgramma());
    r.pulsanti << psCom1;
    // The third caption is looked at only inside the second, so the button numbers have no gaps.
    if (pvCom2) {
        r.pulsanti << *pvCom2;
        if (pvCom3)
            r.pulsanti << *pvCom3;
    }
    const auto n = static_cast<int16_t>(r.pulsanti.size());
    r.largForm = piLargForm;
    r.suona = pbSuona;
    r.latiForm = piLatiForm;
    r.fontSize = pvFontSize;
    r.widthCom = pvWidthCom;
    r.sempreTxt = pbSempreTxt;
    // Enter and Esc have buttons of their own only when no third caption was asked for; Esc
    // closes a notice of one button as that button does.
    r.pulsanteDefault = pvCom3 ? 0 : 1;
    // One button gives 1, two give 2 and three give 0, so Esc does nothing in a question of three.
    r.pulsanteAnnulla = n == 1 ? 1 : (!pvCom3 && n == 2) ? 2 : 0;
    // A focus number outside the row falls back to the first button.
    r.pulsanteFuoco = (piComDefault >= 1 && piComDefault <= n) ? piComDefault : 1;

    return MostraRichiesta(sink, r);
}

int16_t MostraDomandaTre(SinkMessaggi &sink, const QString &psLabel, const QString &psCom1,
    const QString &psCom2, const QString &psCom3)
{
    if (messaggioInCorso)
        return 0;
    RichiestaMessaggio r;
    r.testo = psLabel;
    r.titolo = TitoloProgramma();
    r.pulsanti = QStringList { psCom1, psCom2, psCom3 };
    // No default button here: Enter acts on the button that has the focus, the third on opening.
    r.pulsanteDefault = 0;
    r.pulsanteFuoco = 3;
    r.pulsanteAnnulla = 3;
    return MostraRichiesta(sink, r);
}

int16_t MostraErrore(SinkMessaggi &sink, const ErroreVb &errore, const QString &psMsgAggPri,
    const QString &psMsgAggDop, const std::optional<QString> &pvTitolo)
{
    return MostraMessaggio(sink, TestoErrore(errore, psMsgAggPri, psMsgAggDop), QStringLiteral("&Ok"),
        std::nullopt, std::nullopt, pvTitolo);
}

int16_t MostraErrore(SinkMessaggi &sink, const QString &pvError, int32_t pverr, const QString &psMsgAggPri,
    const QString &psMsgAggDop, const std::optional<QString> &pvTitolo)
{
    return MostraMessaggio(sink, TestoErrore(pvError, pverr, psMsgAggPri, psMsgAggDop), QStringLiteral("&Ok"),
        std::nullopt, std::nullopt, pvTitolo);
}

// Takes no turn and does not look at the flag, so a system notice goes out even while a message
// waits. The sink's own answer is ignored.
int16_t AvvisoSistema(SinkMessaggi &sink, const QString &testo, StileAvviso stile)
{
    controllaAvviso(sink, testo);
    sink.MostraAvvisoSistema(testo, TitoloProgramma(), stile);
    return 1;
}

QString TestoErrore(const ErroreVb &errore, const QString &psMsgAggPri, const QString &psMsgAggDop)
{
    // The number goes on unconverted, so the other overload recognises it and leaves out the
    // "Errore(" wording.
    if (errore.numero == errori::BloccoNonTenuto)
        return TestoErrore(errore.descrizione, errore.numero, psMsgAggPri, psMsgAggDop);
    QString descrizione = errore.descrizione;
    if (!errore.fonte.isEmpty())
        descrizione += QStringLiteral(" - ") + errore.fonte;
    return TestoErrore(descrizione, ggUtil().NumeroErrore(errore.numero), psMsgAggPri, psMsgAggDop);
}

QString TestoErrore(
    const QString &pvError, int32_t pverr, const QString &psMsgAggPri, const QString &psMsgAggDop)
{
    // This error shows its description alone between the two additions. Any other gets its number:
    // 5 with the text "abc" reads "Errore(5): abc".
    if (pverr == errori::BloccoNonTenuto)
        return psMsgAggPri + pvError + psMsgAggDop;
    return psMsgAggPri + QStringLiteral("Errore(") + QString::number(pverr) + QStringLiteral("): ") + pvError
        + psMsgAggDop;
}

bool MessaggioInCorso()
{
    return messaggioInCorso;
}

QString TitoloProgramma()
{
    // The display name is a property of the GUI application; engines see only the core one.
    QCoreApplication *app = QCoreApplication::instance();
    const QString nome = app ? app->property("applicationDisplayName").toString() : QString();
    // Falls back to the application's name when there is no application object or no display name.
    return nome.isEmpty() ? QCoreApplication::applicationName() : nome;
}

SinkMessaggi &MessaggiProgramma()
{
    static SinkProgramma programma;
    return programma;
}

void ImpostaSinkPredefinito(SinkMessaggi *sink)
{
    // Only the pointer is kept, so the sink must outlive its use here; nullptr goes back to the
    // error stream.
    sinkPredefinito = sink;
}

void ImpostaControlloAvvisiInUnita(std::function<void(const QString &)> segnala)
{
    // An empty function turns the check off.
    controlloAvvisi() = std::move(segnala);
}

AvvisiDopoUnita::AvvisiDopoUnita(SinkMessaggi &destinazione)
    : destinazione_(destinazione)
{ }

// Releases what is still held. Exceptions stop here, since one leaving a destructor would end the
// program. The object must outlive the unit of work, or its notices would come out with the
// transaction still open.
AvvisiDopoUnita::~AvvisiDopoUnita()
{
    try {
        Rilascia();
    } catch (...) { }
}

int16_t AvvisiDopoUnita::Mostra(const RichiestaMessaggio &richiesta)
{
    // A question goes straight on because the caller needs the real answer. A notice is kept and
    // answered 1 at once, as if Ok had been pressed.
    if (richiesta.pulsanti.size() > 1)
        return destinazione_.Mostra(richiesta);
    tenuti_.push_back({ richiesta, false, StileAvviso::Avviso });
    return 1;
}

int16_t AvvisiDopoUnita::MostraAvvisoSistema(const QString &testo, const QString &titolo, StileAvviso stile)
{
    RichiestaMessaggio r;
    r.testo = testo;
    r.titolo = titolo;
    // The flag and the style are kept so that Rilascia can send it back out as a system notice.
    tenuti_.push_back({ r, true, stile });
    return 1;
}

std::optional<QString> AvvisiDopoUnita::ChiediTesto(
    const QString &domanda, const QString &titolo, const QString &predefinito)
{
    return destinazione_.ChiediTesto(domanda, titolo, predefinito);
}

void AvvisiDopoUnita::Rilascia()
{
    std::vector<Tenuto> tenuti;
    // The list is emptied before anything is shown, so a second call repeats nothing and a notice
    // that arrives during the wait goes into the new list. The notices come out in the order they
    // arrived.
    tenuti.swap(tenuti_);
    for (const Tenuto &t : tenuti) {
        if (t.sistema) {
            // MostraRichiesta makes this check for the other kind; system notices do not pass
            // through it.
            controllaAvviso(destinazione_, t.richiesta.testo);
            destinazione_.MostraAvvisoSistema(t.richiesta.testo, t.richiesta.titolo, t.stile);
        } else {
            // The answer is dropped, as the caller already had its 1 from Mostra.
            MostraRichiesta(destinazione_, t.richiesta);
        }
    }
}

} // namespace pn
