/*
 * Both directions of the menu protocol meet here: the client methods pack an operation name and
 * positional arguments into a call, and RispondiChiamata unpacks them onto a MenuClient at the
 * host's end. Client calls go through Chiama, which blocks for the answer under one time limit and
 * lets the other end's error through as an ErroreVb. Commands of the host come in over the same
 * channel and reach the program's handler, possibly while such a call is still waiting. Names and
 * argument order are agreed only by these two lists, so a change to one needs the same change in
 * the other.
 */
#include "platform/host/MenuClientSocket.h"

#include "platform/host/CanaleMenu.h"
#include "platform/util/ErroreVb.h"

#include <QLocalSocket>
#include <QTimer>

namespace pn {

namespace {

// Milliseconds a call may wait for its answer: the environment's number when it is positive, else
// one minute. Text that is no number, 0 and negative values all fall back to 60000.
int attesaPredefinita()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("PN_MENUHOST_ATTESA", &ok);
    return ok && ms > 0 ? ms : 60000;
}

// An argument past the end of the list reads as an invalid QVariant, so a shorter call is still
// served, with empty text, 0 or false in its place.
QVariant arg(const QVariantList &a, qsizetype i)
{
    return i < a.size() ? a.at(i) : QVariant();
}
QString testo(const QVariantList &a, qsizetype i)
{
    return arg(a, i).toString();
}

} // namespace

MenuClientSocket::MenuClientSocket(const QString &nomeSocket, int attesaCollegamentoMs)
    : attesaMs_(attesaPredefinita())
{
    // A name given by the caller wins over the environment variable; with neither there is nothing
    // to connect to.
    const QString nome = nomeSocket.isEmpty() ? qEnvironmentVariable(VariabileSocketMenu) : nomeSocket;
    if (nome.isEmpty())
        throw ErroreVb(errori::MenuAssente, QStringLiteral("Il menu principale non è in esecuzione"),
            QStringLiteral("MenuClient"));
    auto *socket = new QLocalSocket;
    socket->connectToServer(nome);
    if (!socket->waitForConnected(attesaCollegamentoMs)) {
        // The socket's error text has to be copied before the socket is deleted; it travels as the
        // source of the error raised.
        const QString motivo = socket->errorString();
        delete socket;
        throw ErroreVb(errori::MenuAssente, QStringLiteral("Il menu principale non è in esecuzione"), motivo);
    }
    // From here the channel owns the socket; until this point the constructor has to delete it
    // itself.
    canale_ = std::make_unique<CanaleMenu>(socket);
    // The handler uses this object, which is sound because the channel calling it is a member. An
    // operation other than "EseguiComando" raises an error, which the channel sends back as the
    // answer; otherwise the answer filled in by the program's handler is returned.
    canale_->ImpostaGestore([this](const QString &op, const QVariantList &a) -> QVariant {
        if (op != QLatin1String("EseguiComando"))
            throw ErroreVb(errori::ArgomentoNonValido, QStringLiteral("Operazione non gestita: ") + op);
        return SollevaComando(testo(a, 0), testo(a, 1), testo(a, 2), arg(a, 3));
    });
    CanaleMenu *canale = canale_.get();
    QObject::connect(canale, &CanaleMenu::Scollegato, canale, [this, canale] {
        // After Sgancia the end of the link is expected and the program is not told.
        if (sganciato_)
            return;
        // Never inside the wait of a call that the loss has just failed.
        QTimer::singleShot(0, canale, [this, canale] {
            // The channel is the context of the timer, so a client destroyed before the event loop
            // turns reports nothing. The channel's own reason is used when it closed the link
            // itself, the general text when the link simply dropped.
            SollevaPerdita(canale->MotivoChiusura().isEmpty()
                    ? QStringLiteral("Il collegamento con il menu si è interrotto")
                    : canale->MotivoChiusura());
        });
    });
}

// Defined where CanaleMenu is a complete type, as deleting the channel through its unique_ptr
// requires.
MenuClientSocket::~MenuClientSocket() = default;

void MenuClientSocket::ImpostaRinvioComandi(std::function<bool()> rinvia)
{
    canale_->ImpostaRinvio(std::move(rinvia));
}

bool MenuClientSocket::InChiamata() const
{
    return canale_->InUso();
}

// The limit covers the whole wait, including time spent serving commands of the host. Those
// commands run inside this call, so the program's state may have changed by the time it returns.
QVariant MenuClientSocket::Chiama(const QString &op, const QVariantList &argomenti)
{
    return canale_->Chiama(op, argomenti, attesaMs_);
}

void MenuClientSocket::Registra(const QString &paramM, const QString &paramP, const QString &keySec)
{
    // The answer carries no value, but waiting for it is what lets a refusal by the host surface
    // here as an error.
    Chiama(QStringLiteral("Registra"), { paramM, paramP, keySec });
}

void MenuClientSocket::Sgancia()
{
    // Set before the call, because the link may already drop while the answer is awaited, and that
    // loss must not be reported.
    sganciato_ = true;
    Chiama(QStringLiteral("Sgancia"));
    canale_->Chiudi();
}

QVariant MenuClientSocket::InviaComando(
    const QString &comando, const QString &destinatario, const QVariant &parametro)
{
    return Chiama(QStringLiteral("InviaComando"), { comando, destinatario, parametro });
}

void MenuClientSocket::LanciaComando(const QString &destinatario, const QString &comando)
{
    Chiama(QStringLiteral("LanciaComando"), { destinatario, comando });
}

void MenuClientSocket::LanciaComandoA(
    const QVariant &idProgramma, const QString &comando, const QVariant &parametro)
{
    Chiama(QStringLiteral("LanciaComandoA"), { idProgramma, comando, parametro });
}

QVariant MenuClientSocket::StatoMenu(const QString &chiave, int16_t tipo)
{
    // The 16-bit number travels as an ordinary int and is narrowed again by RispondiChiamata.
    return Chiama(QStringLiteral("StatoMenu"), { chiave, tipo });
}

QVariant MenuClientSocket::AttivaProgramma(const QString &gruppo)
{
    return Chiama(QStringLiteral("AttivaProgramma"), { gruppo });
}

void MenuClientSocket::CedeControllo(const QString &destinatario)
{
    Chiama(QStringLiteral("CedeControllo"), { destinatario });
}

void MenuClientSocket::RestituisciAlChiamante(
    const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia)
{
    Chiama(QStringLiteral("RestituisciAlChiamante"), { keyLancia, keySecLancia, paramLancia });
}

QVariant MenuClientSocket::Attiva(const QString &key)
{
    return Chiama(QStringLiteral("Attiva"), { key });
}

void MenuClientSocket::RegistraFinestra(
    const QString &descrizione, const QString &nomeFinestra, const QString &key)
{
    Chiama(QStringLiteral("RegistraFinestra"), { descrizione, nomeFinestra, key });
}

void MenuClientSocket::ChiudeFinestra(const QString &key)
{
    Chiama(QStringLiteral("ChiudeFinestra"), { key });
}

QDate MenuClientSocket::DataLavoro()
{
    // An answer that cannot be read as a date becomes an invalid QDate, not an error.
    return Chiama(QStringLiteral("DataLavoro")).toDate();
}

QString MenuClientSocket::FileIniPrincipale()
{
    return Chiama(QStringLiteral("FileIniPrincipale")).toString();
}

InfoLancio MenuClientSocket::DatiLancio()
{
    return InfoLancioDaMappa(Chiama(QStringLiteral("DatiLancio")).toMap());
}

QString MenuClientSocket::NomeTerminale()
{
    return Chiama(QStringLiteral("NomeTerminale")).toString();
}

QString MenuClientSocket::UtenteMenu()
{
    return Chiama(QStringLiteral("UtenteMenu")).toString();
}

QVariant MenuClientSocket::LeggiParMenu(const QString &nome, const QVariant &predefinito)
{
    // The default travels with the name, so the host's end decides whether it applies; an invalid
    // one arrives as null.
    return Chiama(QStringLiteral("LeggiParMenu"), { nome, predefinito });
}

void MenuClientSocket::ScriviParMenu(const QString &nome, const QString &vuoto, const QVariant &valore)
{
    Chiama(QStringLiteral("ScriviParMenu"), { nome, vuoto, valore });
}

QVariant MenuClientSocket::LeggiParScambio(const QString &nome, int16_t tipo, bool flag)
{
    return Chiama(QStringLiteral("LeggiParScambio"), { nome, tipo, flag });
}

void MenuClientSocket::ScriviParScambio(const QString &nome, int16_t tipo, bool flag, const QVariant &valore)
{
    Chiama(QStringLiteral("ScriviParScambio"), { nome, tipo, flag, valore });
}

// Uses the same five names as InfoLancioDaMappa. A name changed on one side only would raise no
// error: the field would just arrive empty.
QVariantMap MappaDaInfoLancio(const InfoLancio &info)
{
    return { { QStringLiteral("osParam"), info.osParam }, { QStringLiteral("osChiLancia"), info.osChiLancia },
        { QStringLiteral("osKeySecLancia"), info.osKeySecLancia },
        { QStringLiteral("osParamLancia"), info.osParamLancia },
        { QStringLiteral("osTipoForm"), info.osTipoForm } };
}

InfoLancio InfoLancioDaMappa(const QVariantMap &m)
{
    // The values fill InfoLancio by position, so their order must follow the order of its members.
    // A name missing from the map gives an empty string.
    return { m.value(QStringLiteral("osParam")).toString(), m.value(QStringLiteral("osChiLancia")).toString(),
        m.value(QStringLiteral("osKeySecLancia")).toString(),
        m.value(QStringLiteral("osParamLancia")).toString(),
        m.value(QStringLiteral("osTipoForm")).toString() };
}

// A call "StatoMenu" with arguments ["menuprginesec|group~code", 12] becomes h.StatoMenu with that
// text and the int16_t 12. An ErroreVb raised by the target is not caught here and passes to the
// caller.
QVariant RispondiChiamata(MenuClient &h, const QString &op, const QVariantList &a)
{
    const auto tipo = [&](qsizetype i) { return static_cast<int16_t>(arg(a, i).toInt()); };
    // The comparison respects case, so "registra" would end in the unknown-operation error.
    const auto is = [&](const char *nome) { return op == QLatin1String(nome); };
    if (is("Registra"))
        h.Registra(testo(a, 0), testo(a, 1), testo(a, 2));
    else if (is("Sgancia"))
        h.Sgancia();
    else if (is("InviaComando"))
        return h.InviaComando(testo(a, 0), testo(a, 1), arg(a, 2));
    else if (is("LanciaComando"))
        h.LanciaComando(testo(a, 0), testo(a, 1));
    else if (is("LanciaComandoA"))
        h.LanciaComandoA(arg(a, 0), testo(a, 1), arg(a, 2));
    else if (is("StatoMenu"))
        return h.StatoMenu(testo(a, 0), tipo(1));
    else if (is("AttivaProgramma"))
        return h.AttivaProgramma(testo(a, 0));
    else if (is("CedeControllo"))
        h.CedeControllo(testo(a, 0));
    else if (is("RestituisciAlChiamante"))
        h.RestituisciAlChiamante(testo(a, 0), testo(a, 1), testo(a, 2));
    else if (is("Attiva"))
        return h.Attiva(testo(a, 0));
    else if (is("RegistraFinestra"))
        h.RegistraFinestra(testo(a, 0), testo(a, 1), testo(a, 2));
    else if (is("ChiudeFinestra"))
        h.ChiudeFinestra(testo(a, 0));
    else if (is("DataLavoro"))
        return h.DataLavoro();
    else if (is("FileIniPrincipale"))
        return h.FileIniPrincipale();
    else if (is("DatiLancio"))
        return MappaDaInfoLancio(h.DatiLancio());
    else if (is("NomeTerminale"))
        return h.NomeTerminale();
    else if (is("UtenteMenu"))
        return h.UtenteMenu();
    else if (is("LeggiParMenu"))
        return h.LeggiParMenu(testo(a, 0), arg(a, 1));
    else if (is("ScriviParMenu"))
        h.ScriviParMenu(testo(a, 0), testo(a, 1), arg(a, 2));
    else if (is("LeggiParScambio"))
        return h.LeggiParScambio(testo(a, 0), tipo(1), arg(a, 2).toBool());
    else if (is("ScriviParScambio"))
        h.ScriviParScambio(testo(a, 0), tipo(1), arg(a, 2).toBool(), arg(a, 3));
    else
        throw ErroreVb(errori::ArgomentoNonValido, QStringLiteral("Operazione sconosciuta: ") + op,
            QStringLiteral("MenuHost"));
    // Reached by the operations that return nothing; the invalid value gives them an answer too,
    // which the end waiting in Chiama needs in order to go on.
    return QVariant();
}

} // namespace pn
