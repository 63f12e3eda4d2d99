#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

namespace pn {

// Text the host answers for a personal setting that was never set.
inline const QString PersonalNonImpostato = QStringLiteral("§ç~$!^");

// The name under which the host keeps a personal setting.
inline QString NomePersonal(const QString &sezione, const QString &chiave)
{
    return QStringLiteral("Personal.") + sezione + QStringLiteral(".§") + chiave;
}

// The launch information of the host: what it knows of the window it asks the program to show.
struct InfoLancio
{
    QString osParam; // the launch switches ("/F frmpntest /H help.chm")
    QString osChiLancia; // key of the launching program, empty when launched from the menu
    QString osKeySecLancia; // secondary key of the launching program
    QString osParamLancia; // parameters of the launching program
    QString osTipoForm;
};

// The menu host as the program sees it: every operation the program calls, and the one event the
// host raises, `EseguiComando`. Every operation that cannot reach the host raises an `ErroreVb`
// (`errori::MenuAssente` when the host is gone); callers that ignore errors catch it.
//
// The event is delivered to one handler, a plain std::function registered with
// `ImpostaGestoreComandi`: (id of the menu, window key, command word, parameter, answer). The handler
// writes the answer into its last argument; the host reads it back. It runs on the program's only
// thread, also while the program is waiting for an answer of the host.
class MenuClient
{
public:
    using GestoreComando = std::function<void(const QString &idMenu, const QString &key,
        const QString &comando, const QVariant &parametro, QVariant &risposta)>;

    virtual ~MenuClient() = default;

    // --- attaching ------------------------------------------------------------------------------
    // Attaches the program with its /M value, its /P value and the rest of /P; raises when no host.
    virtual void Registra(const QString &paramM, const QString &paramP, const QString &keySec) = 0;
    virtual void Sgancia() = 0;

    // --- commands -------------------------------------------------------------------------------
    // A command for the host ("PrepProcCorr", "AddSeg", "MsgBox", "TastiCtrl"); the host's answer.
    virtual QVariant InviaComando(
        const QString &comando, const QString &destinatario, const QVariant &parametro = QVariant())
        = 0;
    // Starts the program whose group and code the host asks with "keyprgprim" and "keyprgsec".
    virtual void LanciaComando(const QString &destinatario, const QString &comando) = 0;
    // Sends a command to one running program, named by the identifier `AttivaProgramma` gave.
    virtual void LanciaComandoA(
        const QVariant &idProgramma, const QString &comando, const QVariant &parametro = QVariant())
        = 0;
    // Whether the program named by the key runs ("menuprginesec|group~code", type 12).
    virtual QVariant StatoMenu(const QString &chiave, int16_t tipo) = 0;
    // Brings a running program of the group forward; its identifier.
    virtual QVariant AttivaProgramma(const QString &gruppo) = 0;
    virtual void CedeControllo(const QString &destinatario) = 0;
    virtual void RestituisciAlChiamante(
        const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia)
        = 0;
    // Prepares the launch information of the key; the answer means nothing to the program.
    virtual QVariant Attiva(const QString &key) = 0;

    // --- windows --------------------------------------------------------------------------------
    virtual void RegistraFinestra(const QString &descrizione, const QString &nomeFinestra, const QString &key)
        = 0;
    virtual void ChiudeFinestra(const QString &key) = 0;

    // --- values ---------------------------------------------------------------------------------
    virtual QDate DataLavoro() = 0;
    virtual QString FileIniPrincipale() = 0;
    virtual InfoLancio DatiLancio() = 0;
    virtual QString NomeTerminale() = 0;
    virtual QString UtenteMenu() = 0;
    // A company parameter or personal setting by dotted name (without regard to case); the default
    // when the host has none; a personal setting never set answers `PersonalNonImpostato`.
    virtual QVariant LeggiParMenu(const QString &nome, const QVariant &predefinito = QVariant()) = 0;
    QVariant LeggiParMenu(const QString &nome, const QVariant &predefinito, QVariant &risposta)
    {
        risposta = LeggiParMenu(nome, predefinito);
        return risposta;
    }
    virtual void ScriviParMenu(const QString &nome, const QString &vuoto, const QVariant &valore) = 0;
    // The parameter store through which programs hand values to each other ("PNAnno", "PNNumReg").
    virtual QVariant LeggiParScambio(const QString &nome, int16_t tipo, bool flag) = 0;
    virtual void ScriviParScambio(const QString &nome, int16_t tipo, bool flag, const QVariant &valore) = 0;

    // True while a call of the program waits for the host's answer or a command of the host is
    // being served: the client must not go away then, however the program is closing.
    virtual bool InChiamata() const { return false; }

    // --- the host's commands ----------------------------------------------------------------------
    void ImpostaGestoreComandi(GestoreComando gestore) { gestore_ = std::move(gestore); }
    bool HaGestoreComandi() const { return static_cast<bool>(gestore_); }
    // Told, from the event loop, when the link to the host is lost without the program letting go
    // of it (the host ended, or refused what the program sent); `motivo` says why.
    using GestorePerdita = std::function<void(const QString &motivo)>;
    void ImpostaGestorePerdita(GestorePerdita gestore) { perdita_ = std::move(gestore); }

protected:
    // Hands a command of the host to the program; the answer is empty when nobody listens.
    QVariant SollevaComando(
        const QString &idMenu, const QString &key, const QString &comando, const QVariant &parametro)
    {
        QVariant risposta = QString();
        if (gestore_)
            gestore_(idMenu, key, comando, parametro, risposta);
        return risposta;
    }

    void SollevaPerdita(const QString &motivo)
    {
        if (perdita_)
            perdita_(motivo);
    }

private:
    GestoreComando gestore_;
    GestorePerdita perdita_;
};

} // namespace pn
