/*
 * Carries out the commands that the menu host sends and reports errors back to it. A command
 * reaches the handler set by Iscrivi, which limits nesting; EseguiComando then records it, and
 * EseguiComandoMenu matches the lowercased word and fills the answer. Closing is steered by
 * gbChiusuraInCorso: while it is up, a window that unloads does not hand control back. Both the
 * command "fine" and a failed window load raise it, and chiusuraDaCaricamento tells which of them
 * must lower it. A lost host link is turned into the same "fine" command.
 */
#include "app/ComandiMenu.h"

#include "app/AgganciProgramma.h"
#include "app/Chiusura.h"
#include "app/MessaggiOperatore.h"
#include "common/ProteggiEvento.h"
#include "kit/ui/InCostruzione.h"
#include "platform/host/MenuClientSocket.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/IgnoraErrori.h"
#include "platform/util/Utilita.h"

namespace pn {

bool gbChiusuraInCorso = false;
QString gsRispostaFine;
scMenuComandiClie *gscMenuComandi = nullptr;

namespace {

const QString aCapo = QStringLiteral("\r\n");

// The closing flag was raised by a window whose load failed, and comes down when that window has
// gone; a flag raised by the host's "fine" is the command's own.
bool chiusuraDaCaricamento = false;

// The e-invoice commands read their parameter as an array of at least `elementi` elements; a
// parameter of another shape is refused here, so that the host gets the empty answer and the
// operator the error text, instead of an error escaping the host's event.
QVariantList ElementiFE(const QVariant &parametro, qsizetype elementi)
{
    const int tipo = parametro.typeId();
    if (tipo != QMetaType::QVariantList && tipo != QMetaType::QStringList)
        throw ErroreVb(errori::TipoNonCorrispondente, QStringLiteral("Parametro non valido"));
    const QVariantList l = parametro.toList();
    if (l.size() < elementi)
        throw ErroreVb(errori::ArgomentoNonValido, QStringLiteral("Parametro non valido"));
    return l;
}

bool StatoZero(const QVariant &stato)
{
    return ggUtil().CDoppio(stato) == 0;
}

QString TestoErroreFE(const QString &titolo, const QVariant &numero, const QVariant &descrizione)
{
    return titolo + aCapo + QStringLiteral("Err: ") + numero.toString() + QStringLiteral(" - ")
        + descrizione.toString();
}

// Reads state at index 2, error text at 3 and number of invoices sent at 6, hence the minimum of 7
// elements. A zero state can still carry text at 3, the invoices left out, which is added under
// the count. The operator gets a message in every case, even for a parameter of the wrong shape.
void FEInvio(const QVariant &parametro)
{
    const QString titolo = QStringLiteral("Errore nell'invio delle fatture");
    QString testo;
    try {
        const QVariantList p = ElementiFE(parametro, 7);
        if (StatoZero(p.at(2))) {
            testo = QStringLiteral("Inviate ") + ggUtil().Formatta(p.at(6), QStringLiteral("#,##0")).trimmed()
                + QStringLiteral(" fatture");
            if (!ggUtil().Vuoto(p.at(3)))
                testo += aCapo + QStringLiteral("Fatture non inviate per errori") + p.at(3).toString();
        } else {
            testo = TestoErroreFE(titolo, p.at(2), p.at(3));
        }
    } catch (const ErroreVb &e) {
        testo = TestoErroreFE(titolo, e.numero, QStringLiteral("Parametro non valido"));
    }
    ggMessaggi().MsgCom(testo);
}

// Unlike FEInvio this one can stay silent: with state zero and a count of 0 at index 3 the text
// stays empty and no message appears. A count of 3 gives "Ci sono 3 fatture in attesa".
void FEAttesa(const QVariant &parametro)
{
    const QString titolo = QStringLiteral("Errore nella richiesta di fatture in attesa");
    QString testo;
    try {
        const QVariantList p = ElementiFE(parametro, 4);
        if (StatoZero(p.at(2))) {
            if (ggUtil().CDoppio(p.at(3)) > 0)
                testo
                    = QStringLiteral("Ci sono ") + p.at(3).toString() + QStringLiteral(" fatture in attesa");
        } else {
            testo = TestoErroreFE(titolo, p.at(2), p.at(3));
        }
    } catch (const ErroreVb &e) {
        testo = TestoErroreFE(titolo, e.numero, QStringLiteral("Parametro non valido"));
    }
    if (!testo.isEmpty())
        ggMessaggi().MsgCom(testo);
}

// Gives a command the link or an error, so that no caller has to test ggMenuClient for null.
MenuClient &Client()
{
    if (!ggMenuClient)
        throw ErroreVb(errori::MenuAssente, QStringLiteral("Il menu principale non è in esecuzione"));
    return *ggMenuClient;
}

} // namespace

scMenuComandiClie::scMenuComandiClie()
{
    auto socket = std::make_unique<MenuClientSocket>();
    // A command served inside one of the calls that a window's build makes to the host would
    // close or open windows under the half-built one: it waits until the window is whole.
    socket->ImpostaRinvioComandi([] { return InCostruzione::Attiva(); });
    // proprio_ owns the socket while client_ is the pointer used everywhere else; with a client
    // made elsewhere proprio_ stays empty. client_ must be set before Iscrivi, which does nothing
    // on null.
    proprio_ = std::move(socket);
    client_ = proprio_.get();
    Iscrivi();
}

scMenuComandiClie::scMenuComandiClie(MenuClient &client)
    : client_(&client)
{
    Iscrivi();
}

scMenuComandiClie::~scMenuComandiClie()
{
    // The command handler captures this, so it has to be taken off before the object goes. An
    // owned client is still alive here, because members are destroyed after the destructor's body.
    if (client_) {
        client_->ImpostaGestoreComandi(nullptr);
        client_->ImpostaGestorePerdita(nullptr);
    }
}

void scMenuComandiClie::ogMenuClient(MenuClient *client)
{
    // The old client loses its handlers first, otherwise its commands would still arrive here. A
    // socket owned by proprio_ is not destroyed by the change, and a null client leaves the object
    // without a link.
    if (client_) {
        client_->ImpostaGestoreComandi(nullptr);
        client_->ImpostaGestorePerdita(nullptr);
    }
    client_ = client;
    Iscrivi();
}

void scMenuComandiClie::Iscrivi()
{
    if (!client_)
        return;
    client_->ImpostaGestoreComandi([this](const QString &idMenu, const QString &key, const QString &comando,
                                       const QVariant &parametro, QVariant &risposta) {
        // With a limit of 4, a fifth command arriving inside four others is refused before it is
        // counted. The error is thrown outside ProteggiEvento, so it goes back to the client that
        // delivered the command.
        if (comandiInCorso_ >= MassimoComandiAnnidati)
            throw ErroreVb(errori::ArgomentoNonValido,
                QStringLiteral("Comando %1 rifiutato: già %2 comandi del menu in corso uno dentro l'altro")
                    .arg(comando)
                    .arg(comandiInCorso_),
                QStringLiteral("EseguiComando"));
        // Counts the command for the length of this scope; the destructor lowers the count even
        // when the command throws, so a failed one does not use up a level.
        struct InCorso
        {
            int &n;
            explicit InCorso(int &conta)
                : n(++conta)
            { }
            ~InCorso() { --n; }
        } inCorso { comandiInCorso_ };
        ProteggiEvento([&] { EseguiComando(idMenu, key, comando, parametro, risposta); });
    });
    client_->ImpostaGestorePerdita([](const QString &motivo) { ProteggiEvento([&] { MenuPerso(motivo); }); });
}

void scMenuComandiClie::EseguiComando(const QString &idMenu, const QString &key, const QString &comando,
    const QVariant &parametro, QVariant &risposta)
{
    // Recorded before the command runs, so a command nested inside this one overwrites these
    // values. For a list UltParam keeps the first element, or the empty text when the list is
    // empty; UltParamVar keeps the whole parameter.
    UltCom = comando;
    const int tipo = parametro.typeId();
    if (tipo == QMetaType::QVariantList || tipo == QMetaType::QStringList) {
        const QVariantList l = parametro.toList();
        UltParam = l.isEmpty() ? QString() : l.first().toString();
    } else {
        UltParam = parametro.toString();
    }
    UltParamVar = parametro;
    ComandoMenu(idMenu, key, comando, parametro, risposta);
}

void scMenuComandiClie::ComandoMenu(
    const QString &idMenu, const QString &key, const QString &comando, QVariant parametro, QVariant &risposta)
{
    EseguiComandoMenu(idMenu, key, comando, parametro, risposta);
}

void EseguiComandoMenu(const QString &, const QString &key, const QString &comando, const QVariant &parametro,
    QVariant &risposta)
{
    // Set before the word is matched, so an unknown word, or a command that fails before
    // answering, leaves the empty text and not an old value.
    risposta = QString();
    const QString c = comando.toLower();
    AgganciProgramma &a = ggAgganci();
    const auto is = [&](const char *parola) { return c == QLatin1String(parola); };

    if (is("fine")) {
        // "fine" takes the flag over even if a failed load had raised it. With
        // chiusuraDaCaricamento down, FineCaricamentoFallito can't lower the flag while the
        // windows are still being unloaded.
        gbChiusuraInCorso = true;
        chiusuraDaCaricamento = false;
        try {
            a.ChiudiForms();
        } catch (...) {
            // Left up after an error, the flag would stop later windows from handing control back
            // when they close.
            gbChiusuraInCorso = false;
            throw;
        }
        gbChiusuraInCorso = false;
        // The windows still loaded decide the answer, not the result of the closing call. An empty
        // answer means that none is left; otherwise the host gets the stored reason, or "No
        // Chiudi" when there is none.
        if (a.FinestreCaricate() > 0)
            risposta = gsRispostaFine.isEmpty() ? QStringLiteral("No Chiudi") : gsRispostaFine;
    } else if (is("esiste")) {
        risposta = true;
    } else if (is("ritornoa")) {
        const QString nome = parametro.toString();
        // With no name, or a window that is not loaded, nothing is opened: the lookup window is
        // refreshed and the active window gets the focus, and an error in either is dropped.
        if (ggUtil().Vuoto(nome) || !a.FormCaricata(nome)) {
            IgnoraErrori([&] {
                a.AggiornaAiutoSeVisibile();
                a.FuocoFinestraAttiva();
            });
        } else {
            a.ApriForm(nome, 0, QString(), QString(), QString(), QString());
        }
    } else if (is("attiva")) {
        // Here the window's name comes from option F of the launch parameter, while "passaa" takes
        // it from the command's own parameter. Both pass on the launcher's keys and parameter to
        // the window.
        Client().Attiva(key);
        const InfoLancio l = Client().DatiLancio();
        const QString nome = ggUtil().ValoreOpzione(l.osParam, QStringLiteral("F")).trimmed();
        a.ApriForm(nome, -1, key, l.osChiLancia, l.osKeySecLancia, l.osParamLancia);
    } else if (is("preppassaa")) {
        IgnoraErrori([&] { a.PassaATutte(); });
    } else if (is("passaa")) {
        const InfoLancio l = Client().DatiLancio();
        a.ApriForm(parametro.toString(), 0, key, l.osChiLancia, l.osKeySecLancia, l.osParamLancia);
    } else if (is("keyprgprim")) {
        // The lookup library's launch events leave these keys in the globals; the host fetches
        // them with two separate commands.
        risposta = gsLanciaKeyPrim;
    } else if (is("keyprgsec")) {
        risposta = gsLanciaKeySec;
    } else if (is("paramprgclie")) {
        risposta = QStringLiteral("$Default$");
    } else if (is("comandoprgclie")) {
        // answers the empty text
    } else if (is("feinvio")) {
        FEInvio(parametro);
    } else if (is("feattesa")) {
        FEAttesa(parametro);
    }
}

void MenuPerso(const QString &motivo)
{
    // Once the program has ended there is nothing left to close, and the operator needs no message
    // about the link.
    if (ProgrammaTerminato())
        return;
    ggMessaggi().MsgCom(motivo + QStringLiteral(": il programma viene chiuso."));
    QVariant risposta;
    // Runs the command directly, without the nesting limit or the recording of the last command.
    // An empty answer means that the windows went; any other text is the reason for staying open.
    EseguiComandoMenu(QString(), QString(), QStringLiteral("fine"), QVariant(), risposta);
    const QString rifiuto = risposta.toString();
    if (rifiuto.isEmpty())
        return;
    ggMessaggi().MsgCom(rifiuto.compare(QLatin1String("Maschera Modal"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("Il programma resta aperto perché c'è una finestra modale aperta: chiuderla e "
                             "uscire dal programma.")
            : QStringLiteral("Il programma resta aperto perché una finestra è in uso: completare il lavoro e "
                             "uscire dal programma."));
}

void SegnalaErroreMenu(const std::optional<QVariant> &descrizione, const std::optional<QVariant> &numero,
    const QString &prima, const QString &dopo, const ErroreVb *corrente)
{
    // A description given by the caller wins, even an empty one. With neither a description nor a
    // current error the text stays empty and the number is worked out from 0.
    QString descr;
    if (descrizione)
        descr = descrizione->toString();
    else if (corrente)
        descr = corrente->fonte.isEmpty() ? corrente->descrizione : corrente->fonte;
    const QString num = numero ? numero->toString()
                               : QString::number(ggUtil().NumeroErrore(corrente ? corrente->numero : 0));
    const QString testo = prima + QStringLiteral("Errore(") + num + QStringLiteral("): ") + descr + dopo;
    // Client() throws when the link is gone, and then the splash is not closed by this call.
    Client().InviaComando(QStringLiteral("MsgBox"), QStringLiteral("Tutti"), testo);
    IgnoraErrori([] { ggAgganci().ChiudiSplash(); });
}

void CaricamentoFallito(const QString &caption, const ErroreVb &errore)
{
    // Every error is swallowed so that the flag below is raised even when the host can't be told.
    try {
        SegnalaErroreMenu(std::nullopt, std::nullopt, caption + aCapo, QString(), &errore);
    } catch (...) { }
    // A flag already up belongs to "fine" or to an earlier failed load. Claiming it here would let
    // FineCaricamentoFallito lower it in the middle of a "fine".
    if (!gbChiusuraInCorso) {
        gbChiusuraInCorso = true;
        chiusuraDaCaricamento = true;
    }
}

void FineCaricamentoFallito()
{
    if (!chiusuraDaCaricamento)
        return;
    chiusuraDaCaricamento = false;
    gbChiusuraInCorso = false;
}

} // namespace pn
