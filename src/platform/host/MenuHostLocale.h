#pragma once

#include "platform/host/MenuClient.h"

#include <QList>
#include <QMap>
#include <QStringList>

namespace pn {

// The menu host's own store of values, answering every operation of MenuClient as the host does:
// the company parameters and personal settings by dotted name (names without regard to case), the
// parameter store between programs, the list of open windows, the launch information, the user,
// the terminal, the working date and the main ini path. Every call is recorded, and so is every
// "MsgBox" text. The stand-in `menuhost` answers the program's calls with it, and the tests use it
// directly as the program's host (the program's command handler is then registered here, and
// `Comanda` raises a command into the program).
class MenuHostLocale : public MenuClient
{
public:
    struct Chiamata
    {
        QString op;
        QVariantList argomenti;
    };
    struct Finestra
    {
        QString descrizione;
        QString nome;
        QString key;
    };

    // --- what the host knows (set by the menu host or by a test) ----------------------------------
    void ImpostaParametro(const QString &nome, const QVariant &valore);
    void TogliParametro(const QString &nome);
    void ImpostaPersonal(const QString &sezione, const QString &chiave, const QVariant &valore);
    void ImpostaScambio(const QString &nome, const QVariant &valore);
    void ImpostaInfoLancio(const InfoLancio &info) { lancio_ = info; }
    // The launch information that `Attiva` of that key makes current.
    void ImpostaInfoLancioPerChiave(const QString &key, const InfoLancio &info)
    {
        lanciPerChiave_[key] = info;
    }
    void ImpostaUtente(const QString &utente) { utente_ = utente; }
    void ImpostaTerminale(const QString &terminale) { terminale_ = terminale; }
    void ImpostaDataLavoro(const QDate &data) { dataLavoro_ = data; }
    void ImpostaFileIni(const QString &percorso) { fileIni_ = percorso; }
    void ImpostaRispostaPrepProc(const QVariant &risposta) { rispostaPrepProc_ = risposta; }
    // A running program of the suite: `StatoMenu` of its key answers True and `AttivaProgramma`
    // of its group answers its identifier.
    void ImpostaProgrammaAttivo(const QString &gruppo, const QString &codice, int id);
    // Bounds the register of calls and "MsgBox" texts: only the last `chiamate` are kept, and a
    // text longer than `caratteri` is kept shortened (-1: no bound). The stand-in host sets it.
    void ImpostaLimiteRegistro(qsizetype chiamate, qsizetype caratteri)
    {
        limiteChiamate_ = chiamate;
        limiteCaratteri_ = caratteri;
    }
    // When set, every operation raises this error: a host that has gone away.
    void ImpostaGuasto(bool guasto) { guasto_ = guasto; }

    // --- what the host saw ------------------------------------------------------------------------
    const QList<Chiamata> &Chiamate() const { return chiamate_; }
    QList<Chiamata> ChiamateDi(const QString &op) const;
    const QStringList &MsgBox() const { return msgBox_; }
    const QList<Finestra> &FinestreAperte() const { return finestre_; }
    QVariant ValoreScambio(const QString &nome) const;
    QVariant Parametro(const QString &nome) const;
    bool Registrato() const { return registrato_; }
    void PulisciRegistro();

    // Raises a command into the program through its handler of `EseguiComando`; the answer.
    QVariant Comanda(const QString &comando, const QVariant &parametro = QVariant(),
        const QString &key = QString(), const QString &idMenu = QString());

    // Called by the operations that ask the host to act (show a text, start a program, take the
    // control back ...) after they were recorded; the stand-in host hooks its window here.
    std::function<void(const QString &testo)> suMsgBox;
    std::function<void(const Chiamata &)> suChiamata;
    // Called after the program stored a value (`ScriviParMenu`): the host acts on the values
    // that are requests ("ScriviIniComuni" ...).
    std::function<void(const QString &nome, const QVariant &valore)> suScriviParMenu;

    // --- MenuClient ---------------------------------------------------------------------------------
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
    void ScriviParScambio(const QString &nome, int16_t tipo, bool flag, const QVariant &valore) override;

private:
    void Registro(const QString &op, const QVariantList &argomenti);
    QVariant PerRegistro(const QVariant &valore) const;

    QMap<QString, QVariant> parametri_; // by lower-case name
    QMap<QString, QVariant> scambio_; // by lower-case name
    QMap<QString, InfoLancio> lanciPerChiave_;
    QMap<QString, int> programmiAttivi_; // "menuprginesec|group~code" (lower case) -> id
    QList<Finestra> finestre_;
    InfoLancio lancio_;
    QString utente_, terminale_, fileIni_;
    QDate dataLavoro_;
    QVariant rispostaPrepProc_ = QStringLiteral("1");
    QList<Chiamata> chiamate_;
    QStringList msgBox_;
    bool registrato_ = false;
    bool guasto_ = false;
    qsizetype limiteChiamate_ = -1;
    qsizetype limiteCaratteri_ = -1;
};

} // namespace pn
