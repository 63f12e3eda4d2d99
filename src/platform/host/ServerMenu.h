#pragma once

#include "platform/host/CanaleMenu.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QLocalServer;

namespace pn {

class MenuClient;

// The menu host's end of the socket: it listens on a local socket name, answers every call of a
// connected program from `host` (the host's store, usually a MenuHostLocale) and sends the host's
// commands to a program. Calls are answered at once, on the host's thread, without waiting on the
// program; a command waits for the program's answer while still answering its calls, at most the
// time limit of commands, so a program that never answers holds up neither the host nor the others.
class ServerMenu : public QObject
{
    Q_OBJECT
public:
    ServerMenu(MenuClient &host, QObject *parent = nullptr);
    ~ServerMenu() override;

    // Listens on `nome`, or on a fresh name of this process when empty; false when it cannot.
    bool Ascolta(const QString &nome = QString());
    QString NomeSocket() const;

    const QList<CanaleMenu *> &Programmi() const { return programmi_; }
    // How long a command waits for the program's answer (30 s unless set).
    void ImpostaLimiteComandi(int ms) { limiteComandiMs_ = ms; }
    int LimiteComandi() const { return limiteComandiMs_; }
    // Sends a command to a program (the last connected one when `programma` is null) and returns its
    // answer. Raises ErroreVb(errori::MenuAssente) when no program is connected, it drops or it
    // does not answer within the time limit.
    QVariant Comanda(const QString &comando, const QVariant &parametro = QVariant(),
        const QString &key = QString(), const QString &idMenu = QString(), CanaleMenu *programma = nullptr);
    // Sends a command to a connected program and returns at once; its answer, or the error that
    // took its place (also the time limit running out), reaches `suRisposta` from the event loop.
    void ComandaSenzaAttesa(CanaleMenu *programma, const QString &comando, const QVariant &parametro,
        const QString &key, const QString &idMenu, CanaleMenu::SuRisposta suRisposta);

signals:
    void ProgrammaCollegato(pn::CanaleMenu *programma);
    void ProgrammaScollegato(pn::CanaleMenu *programma);
    // The host refused what a program sent and closes its link.
    void ProgrammaRifiutato(pn::CanaleMenu *programma, const QString &motivo);
    // A call of a program, just before the host answers it.
    void ChiamataRicevuta(pn::CanaleMenu *programma, const QString &op, const QVariantList &argomenti);

private:
    void NuovaConnessione();

    MenuClient &host_;
    QLocalServer *server_;
    QList<CanaleMenu *> programmi_;
    int limiteComandiMs_ = 30000;
};

} // namespace pn
