#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QLocalSocket;
class QTimer;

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
// Ids are counted by the caller, so an answer always belongs to a call of the end that reads it;
// an answer to an id that is not waiting (never sent, already answered, given up) is dropped. A
// line longer than `LimiteRiga` is refused: the buffer is dropped and the link closed.
// `Chiama` waits for its answer on the calling thread and, while it waits, serves the calls that
// arrive from the other end (they may call back in turn): neither end can block the other. Lines
// are taken off the buffer before they are handled, so the nested reads this causes are safe.
// At most `ProfonditaMassima` calls of the other end are served one inside another: a call that
// arrives past them is answered at once with an error, and the reason logged. An id that is not
// a whole number from 1 to 2^53 is refused the same way (a call) or dropped (an answer).
// While `ImpostaRinvio`'s test holds, the calls of the other end wait, in the order they came,
// and are served from the event loop once it no longer holds; answers pass meanwhile.
class CanaleMenu : public QObject
{
    Q_OBJECT
public:
    // Answers a call of the other end; an ErroreVb it raises travels back as the call's error.
    using GestoreChiamata = std::function<QVariant(const QString &op, const QVariantList &argomenti)>;
    // Receives the answer of a call made without waiting: the value, or the error (null when none).
    using SuRisposta = std::function<void(const QVariant &valore, const ErroreVb *errore)>;

    // The longest line either end accepts.
    static constexpr qsizetype LimiteRiga = 16 * 1024 * 1024;
    // How many calls of the other end may be in service one inside another.
    static constexpr int ProfonditaMassima = 32;

    // Takes the socket over; it must be connected already.
    explicit CanaleMenu(QLocalSocket *socket, QObject *parent = nullptr);
    ~CanaleMenu() override;

    void ImpostaGestore(GestoreChiamata gestore) { gestore_ = std::move(gestore); }
    // While `rinvia` answers true, calls of the other end are held instead of served.
    void ImpostaRinvio(std::function<bool()> rinvia) { rinvia_ = std::move(rinvia); }

    // Calls `op` on the other end and returns its answer. Raises ErroreVb with the other end's
    // error, or `errori::MenuAssente` when the link drops or no answer came within `attesaMs`
    // milliseconds in all, whatever else arrived meanwhile (-1: wait as long as the link lives).
    QVariant Chiama(const QString &op, const QVariantList &argomenti, int attesaMs = -1);
    // Calls `op` and returns at once: `suRisposta` runs from the event loop when the answer
    // arrives, or with `errori::MenuAssente` when the link drops first (not when this end is
    // destroyed), or when no answer came within `limiteMs` (-1: no limit); a late answer is then
    // dropped. The other end's calls are served by the event loop meanwhile.
    void ChiamaSenzaAttesa(
        const QString &op, const QVariantList &argomenti, SuRisposta suRisposta, int limiteMs = -1);

    bool Collegato() const;
    // True while a call of this end waits for its answer or a call of the other end is served.
    bool InUso() const { return !risposte_.isEmpty() || inServizio_ > 0; }
    void Chiudi();
    // Why this end closed the link itself (a line too long); empty otherwise.
    const QString &MotivoChiusura() const { return motivo_; }
    // What is held of a line not yet complete.
    qsizetype DatiInSospeso() const { return buffer_.size(); }

signals:
    // This end refused what the other sent and is closing the link; `motivo` says why.
    void Rifiuto(const QString &motivo);
    void Scollegato();

private:
    qint64 InviaChiamata(const QString &op, const QVariantList &argomenti);
    void Leggi();
    void Rifiuta(const QString &motivo);
    void Gestisci(const QByteArray &riga, bool rinviabile = true);
    void Interrotto();
    void Scrivi(const QJsonObject &messaggio);
    void Servi(const QString &op, const QJsonObject &chiamata, QJsonObject &risposta);
    bool Rinvia() const { return rinvia_ && rinvia_(); }
    void ServiRinviate();

    struct Risposta
    {
        QVariant valore;
        std::optional<QJsonObject> errore;
    };

    QLocalSocket *socket_;
    QByteArray buffer_;
    qsizetype esaminato_ = 0; // how much of buffer_ holds no line end
    QList<QByteArray> righe_; // complete lines not handled yet, in order
    bool rifiutato_ = false;
    QString motivo_;
    GestoreChiamata gestore_;
    qint64 ultimoId_ = 0;
    int inServizio_ = 0; // calls of the other end being served, one inside another
    QHash<qint64, std::optional<Risposta>> risposte_; // the waiting calls, and their answer
    QHash<qint64, SuRisposta> senzaAttesa_;
    std::function<bool()> rinvia_;
    QList<QByteArray> rinviate_; // calls of the other end held, in order
    QTimer *rinvio_; // looks again, from the event loop, whether the held calls may be served
};

} // namespace pn
