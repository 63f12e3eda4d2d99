#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QLocalSocket;

namespace pn {

class ErroreVb;

// A value as it travels between the program and the menu host: null, booleans, numbers, text,
// arrays and maps as JSON; a date as {"$data": "yyyy-MM-dd"}. A whole number comes back as an int
// (or a qlonglong when it does not fit), so a 32-bit key and a 16-bit flag survive the trip.
QJsonValue JsonDaVariant(const QVariant &valore);
QVariant VariantDaJson(const QJsonValue &valore);

// One end of the link between the program and the menu host: one JSON object a line on a local
// socket, calls going both ways.
//
//   {"tipo":"chiamata","id":7,"op":"LeggiParMenu","arg":["CoGe.AnnoCorr",""]}
//   {"tipo":"risposta","id":7,"valore":"2026"}
//   {"tipo":"risposta","id":8,"errore":{"numero":5,"descrizione":"...","fonte":"..."}}
//
// Ids are counted by the caller, so an answer always belongs to a call of the end that reads it.
// `Chiama` waits for its answer on the calling thread and, while it waits, serves the calls that
// arrive from the other end (they may call back in turn): neither end can block the other. Lines
// are taken off the buffer before they are handled, so the nested reads this causes are safe.
class CanaleMenu : public QObject
{
    Q_OBJECT
public:
    // Answers a call of the other end; an ErroreVb it raises travels back as the call's error.
    using GestoreChiamata = std::function<QVariant(const QString &op, const QVariantList &argomenti)>;
    // Receives the answer of a call made without waiting: the value, or the error (null when none).
    using SuRisposta = std::function<void(const QVariant &valore, const ErroreVb *errore)>;

    // Takes the socket over; it must be connected already.
    explicit CanaleMenu(QLocalSocket *socket, QObject *parent = nullptr);
    ~CanaleMenu() override;

    void ImpostaGestore(GestoreChiamata gestore) { gestore_ = std::move(gestore); }

    // Calls `op` on the other end and returns its answer. Raises ErroreVb with the other end's
    // error, or `errori::MenuAssente` when the link drops or nothing arrives for `attesaMs`
    // milliseconds of idle waiting (-1: wait as long as the link lives).
    QVariant Chiama(const QString &op, const QVariantList &argomenti, int attesaMs = -1);
    // Calls `op` and returns at once: `suRisposta` runs from the event loop when the answer
    // arrives, or with `errori::MenuAssente` when the link drops first (not when this end is
    // destroyed). The other end's calls are served by the event loop meanwhile.
    void ChiamaSenzaAttesa(const QString &op, const QVariantList &argomenti, SuRisposta suRisposta);

    bool Collegato() const;
    void Chiudi();

signals:
    void Scollegato();

private:
    qint64 InviaChiamata(const QString &op, const QVariantList &argomenti);
    void Leggi();
    void Gestisci(const QByteArray &riga);
    void Interrotto();
    void Scrivi(const QJsonObject &messaggio);

    struct Risposta
    {
        QVariant valore;
        std::optional<QJsonObject> errore;
    };

    QLocalSocket *socket_;
    QByteArray buffer_;
    GestoreChiamata gestore_;
    qint64 ultimoId_ = 0;
    QHash<qint64, Risposta> risposte_;
    QHash<qint64, SuRisposta> senzaAttesa_;
};

} // namespace pn
