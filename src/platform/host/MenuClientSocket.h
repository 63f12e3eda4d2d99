#pragma once

#include "platform/host/MenuClient.h"

#include <memory>

namespace pn {

class CanaleMenu;

// Name of the environment variable through which the menu host hands its socket to the program.
inline constexpr const char *VariabileSocketMenu = "PN_MENUHOST_SOCKET";

// The host client the program uses: every operation is a call over the local socket of the menu
// host (see CanaleMenu for the wire format); the host's commands arrive on the same socket and go
// to the handler of `EseguiComando`, also while the program waits for an answer.
class MenuClientSocket : public MenuClient
{
public:
    // Connects to the named socket, or to the one in PN_MENUHOST_SOCKET when `nomeSocket` is empty.
    // Raises ErroreVb(errori::MenuAssente) when no host answers there.
    explicit MenuClientSocket(const QString &nomeSocket = QString(), int attesaCollegamentoMs = 3000);
    ~MenuClientSocket() override;

    // How long a call waits for its answer in all (PN_MENUHOST_ATTESA, 60 s by default).
    void ImpostaAttesa(int ms) { attesaMs_ = ms; }
    // While `rinvia` answers true (the program cannot take a command: a window half built), the
    // host's commands that arrive are held, in order, and served from the event loop once it
    // answers false; the program's calls and their answers go on meanwhile.
    void ImpostaRinvioComandi(std::function<bool()> rinvia);

    void Registra(const QString &paramM, const QString &paramP, const QString &keySec) override;
    void Sgancia() override;
    QVariant InviaComando(
        const QString &comando, const QString &destinatario, const QVariant &parametro = QVariant()) override;
    void LanciaComando(const QString &destinatario, const QString &comando) override;
    void LanciaComandoA(
        const QVariant &idProgramma, const QString &comando, const QVariant &parametro = QVariant()) override;
    QVariant StatoMenu(const QString &chiave, int16_t tipo) override;
    QVariant AttivaProgramma(const QString &gruppo) override;
    void CedeControllo(const QString &destinatario) override;
    void RestituisciAlChiamante(
        const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia) override;
    QVariant Attiva(const QString &key) override;
    void RegistraFinestra(
        const QString &descrizione, const QString &nomeFinestra, const QString &key) override;
    void ChiudeFinestra(const QString &key) override;
    QDate DataLavoro() override;
    QString FileIniPrincipale() override;
    InfoLancio DatiLancio() override;
    QString NomeTerminale() override;
    QString UtenteMenu() override;
    using MenuClient::LeggiParMenu;
    QVariant LeggiParMenu(const QString &nome, const QVariant &predefinito = QVariant()) override;
    void ScriviParMenu(const QString &nome, const QString &vuoto, const QVariant &valore) override;
    QVariant LeggiParScambio(const QString &nome, int16_t tipo, bool flag) override;
    bool InChiamata() const override;
    void ScriviParScambio(const QString &nome, int16_t tipo, bool flag, const QVariant &valore) override;

private:
    QVariant Chiama(const QString &op, const QVariantList &argomenti = {});

    std::unique_ptr<CanaleMenu> canale_;
    int attesaMs_;
    bool sganciato_ = false;
};

// The launch information as a map and back, as it travels on the socket.
QVariantMap MappaDaInfoLancio(const InfoLancio &info);
InfoLancio InfoLancioDaMappa(const QVariantMap &mappa);

// Answers a call that came over the socket by calling the same operation on `host`, the host's
// own store of values; the server side of MenuClientSocket. Raises ErroreVb for an unknown op.
QVariant RispondiChiamata(MenuClient &host, const QString &op, const QVariantList &argomenti);

} // namespace pn
