/*
 * Accepts programs on a local socket and wraps each connection in a CanaleMenu, kept in programmi_
 * until it disconnects. Calls from a program pass through the channel's handler to
 * RispondiChiamata on host_, which is held by reference and must outlive the server. Commands go
 * out through the same channels as "EseguiComando", either waiting for the answer or handing it to
 * a callback.
 */
#include "platform/host/ServerMenu.h"

#include "platform/host/CanaleMenu.h"
#include "platform/host/MenuClientSocket.h"
#include "platform/util/ErroreVb.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUuid>

namespace pn {

ServerMenu::ServerMenu(MenuClient &host, QObject *parent)
    : QObject(parent)
    , host_(host)
    , server_(new QLocalServer(this))
{
    connect(server_, &QLocalServer::newConnection, this, &ServerMenu::NuovaConnessione);
}

ServerMenu::~ServerMenu()
{
    // The Scollegato handler edits programmi_ and emits signals of this object, which must not
    // happen once destruction has begun.
    for (CanaleMenu *c : programmi_)
        c->disconnect(this);
}

bool ServerMenu::Ascolta(const QString &nome)
{
    QString n = nome;
    if (n.isEmpty())
        n = QStringLiteral("menuhost-%1-%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // On Unix a crashed process can leave its socket file behind, and listen would then fail on
    // that name.
    QLocalServer::removeServer(n);
    return server_->listen(n);
}

QString ServerMenu::NomeSocket() const
{
    return server_->serverName();
}

void ServerMenu::NuovaConnessione()
{
    while (QLocalSocket *s = server_->nextPendingConnection()) {
        auto *canale = new CanaleMenu(s, this);
        canale->ImpostaGestore([this, canale](const QString &op, const QVariantList &a) {
            emit ChiamataRicevuta(canale, op, a);
            return RispondiChiamata(host_, op, a);
        });
        programmi_.append(canale);
        connect(canale, &CanaleMenu::Rifiuto, this,
            [this, canale](const QString &motivo) { emit ProgrammaRifiutato(canale, motivo); });
        // The channel leaves the list before the signal, so listeners no longer find it in
        // Programmi(). It is itself the sender here, hence deleteLater rather than delete.
        connect(canale, &CanaleMenu::Scollegato, this, [this, canale] {
            programmi_.removeAll(canale);
            emit ProgrammaScollegato(canale);
            canale->deleteLater();
        });
        emit ProgrammaCollegato(canale);
    }
}

QVariant ServerMenu::Comanda(const QString &comando, const QVariant &parametro, const QString &key,
    const QString &idMenu, CanaleMenu *programma)
{
    if (!programma)
        programma = programmi_.isEmpty() ? nullptr : programmi_.last();
    // The pointer is only compared with the list, so one kept from a closed link is rejected
    // without being dereferenced.
    if (!programma || !programmi_.contains(programma))
        throw ErroreVb(errori::MenuAssente, QStringLiteral("Nessun programma collegato"), comando);
    return programma->Chiama(
        QStringLiteral("EseguiComando"), { idMenu, key, comando, parametro }, limiteComandiMs_);
}

void ServerMenu::ComandaSenzaAttesa(CanaleMenu *programma, const QString &comando, const QVariant &parametro,
    const QString &key, const QString &idMenu, CanaleMenu::SuRisposta suRisposta)
{
    if (!programma || !programmi_.contains(programma)) {
        // Deferred so that the callback never runs inside this call. The error is a local object:
        // its pointer is valid only during the callback. Unlike Comanda, a null program is not
        // replaced by the last one.
        QTimer::singleShot(0, this, [suRisposta = std::move(suRisposta), comando] {
            const ErroreVb e(errori::MenuAssente, QStringLiteral("Nessun programma collegato"), comando);
            suRisposta(QVariant(), &e);
        });
        return;
    }
    programma->ChiamaSenzaAttesa(QStringLiteral("EseguiComando"), { idMenu, key, comando, parametro },
        std::move(suRisposta), limiteComandiMs_);
}

} // namespace pn
