#pragma once

#include "contesto/Contesto.h"
#include "platform/host/MenuClient.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace pn {

class ErroreVb;

// Process-wide values of the host link.
// True while the host's "fine" is being carried out, and while a window whose load failed is
// being unloaded: a window that closes then hands control back to nobody.
extern bool gbChiusuraInCorso;
extern QString gsRispostaFine; // why the last close failed ("Maschera Modal"), set by the closing

// The link to the menu host: holds the host client and receives its only event, the host's
// commands, recording the last one and handing it to EseguiComandoMenu.
class scMenuComandiClie
{
public:
    // Connects to the menu host over its socket; raises ErroreVb(errori::MenuAssente) when no host.
    scMenuComandiClie();
    // Holds a client made elsewhere (the tests' in-memory host); it is not owned.
    explicit scMenuComandiClie(MenuClient &client);
    ~scMenuComandiClie();
    scMenuComandiClie(const scMenuComandiClie &) = delete;
    scMenuComandiClie &operator=(const scMenuComandiClie &) = delete;

    MenuClient *ogMenuClient() const { return client_; }
    // Replaces the client: the commands of the new one come here, the old one is left alone.
    void ogMenuClient(MenuClient *client);

    // How many commands of the host are served one inside another; past them a command is
    // refused. A host that answers every call of the program with a command that calls it back
    // would otherwise nest without end; a real one nests one or two deep.
    static constexpr int MassimoComandiAnnidati = 4;

    QString UltCom;
    QString UltParam;
    QVariant UltParamVar;

    void ComandoMenu(const QString &idMenu, const QString &key, const QString &comando, QVariant parametro,
        QVariant &risposta);

private:
    void Iscrivi();
    void EseguiComando(const QString &idMenu, const QString &key, const QString &comando,
        const QVariant &parametro, QVariant &risposta);

    std::unique_ptr<MenuClient> proprio_;
    MenuClient *client_ = nullptr;
    int comandiInCorso_ = 0; // commands of the host served one inside another
};

extern scMenuComandiClie *gscMenuComandi;

// Runs a command of the host and writes its answer. The command word is compared without regard to
// case; a word the program does not know answers the empty text.
void EseguiComandoMenu(const QString &idMenu, const QString &key, const QString &comando,
    const QVariant &parametro, QVariant &risposta);

// The link to the host is lost: the operator is told, and the program closes as the host's "fine"
// would have it, staying open only for what "fine" refuses.
void MenuPerso(const QString &motivo);

// Sends the host a text to show ("MsgBox" to "Tutti"): prima + "Errore(" + number + "): " +
// description + dopo. A missing description is the current error's source, or its description
// when the source is empty; a missing number is the current error's number. Host errors pass.
void SegnalaErroreMenu(const std::optional<QVariant> &descrizione, const std::optional<QVariant> &numero,
    const QString &prima, const QString &dopo, const ErroreVb *corrente = nullptr);

// A window that could not load: the host is told, under the window's caption, and the closing
// flag is raised until the window has been unloaded (FineCaricamentoFallito), so that it hands
// control back to nobody. A host error on the way passes unreported.
void CaricamentoFallito(const QString &caption, const ErroreVb &errore);

// The window whose load failed is being unloaded: the flag it raised comes down, and the next
// window that closes hands control back as usual. Nothing changes while the host's "fine" runs.
void FineCaricamentoFallito();

} // namespace pn
