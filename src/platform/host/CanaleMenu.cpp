/*
 * Carries calls and their answers in both directions over a local socket, one JSON object to a
 * line. An outgoing call takes a new id and waits for its answer either by blocking in Chiama or
 * through a callback. Leggi cuts the incoming bytes into lines and Gestisci routes them: an answer
 * to whoever waits for its id, a call to the handler or, while Rinvia() asks for it, to a queue
 * that a timer empties. A handler may itself call the other side, so reading and dispatching can
 * run again inside themselves, and their progress is kept in members for that reason.
 */
#include "platform/host/CanaleMenu.h"

#include "platform/util/ErroreVb.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace pn {

QJsonValue JsonDaVariant(const QVariant &valore)
{
    if (!valore.isValid() || valore.isNull())
        return QJsonValue::Null;
    switch (valore.typeId()) {
    case QMetaType::Bool:
        return valore.toBool();
    case QMetaType::QDate:
        return QJsonObject { { QStringLiteral("$data"), valore.toDate().toString(Qt::ISODate) } };
    case QMetaType::QDateTime:
        // Only the day travels: the time is dropped, and VariantDaJson gives back a QDate.
        return QJsonObject { { QStringLiteral("$data"), valore.toDateTime().date().toString(Qt::ISODate) } };
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return static_cast<double>(valore.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return valore.toDouble();
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray a;
        for (const QVariant &v : valore.toList())
            a.append(JsonDaVariant(v));
        return a;
    }
    case QMetaType::QVariantMap: {
        QJsonObject o;
        const QVariantMap m = valore.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            o.insert(it.key(), JsonDaVariant(it.value()));
        return o;
    }
    default:
        return valore.toString();
    }
}

QVariant VariantDaJson(const QJsonValue &valore)
{
    switch (valore.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QVariant();
    case QJsonValue::Bool:
        return valore.toBool();
    case QJsonValue::Double: {
        const double d = valore.toDouble();
        // JSON has one kind of number, so the type is chosen by value: 5 comes back as int,
        // 3000000000 as qlonglong, 2.5 as double. A double that happened to be whole when sent
        // therefore arrives as an integer.
        if (std::trunc(d) == d && std::abs(d) < 9007199254740992.0) {
            if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
                return static_cast<int>(d);
            return static_cast<qlonglong>(d);
        }
        return d;
    }
    case QJsonValue::String:
        return valore.toString();
    case QJsonValue::Array: {
        QVariantList l;
        for (const QJsonValue &v : valore.toArray())
            l.append(VariantDaJson(v));
        return l;
    }
    case QJsonValue::Object: {
        const QJsonObject o = valore.toObject();
        // This is the form JsonDaVariant gives to dates. A map whose single key is "$data" would
        // be read as a date too, so that key is reserved.
        if (o.size() == 1 && o.contains(QStringLiteral("$data")))
            return QDate::fromString(o.value(QStringLiteral("$data")).toString(), Qt::ISODate);
        QVariantMap m;
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            m.insert(it.key(), VariantDaJson(it.value()));
        return m;
    }
    }
    return QVariant();
}

namespace {

ErroreVb ErroreDaRisposta(const QJsonObject &e)
{
    return ErroreVb(e.value(QStringLiteral("numero")).toInt(),
        e.value(QStringLiteral("descrizione")).toString(), e.value(QStringLiteral("fonte")).toString());
}

void AggiungiErrore(QJsonObject &risposta, int32_t numero, const QString &descrizione, const QString &fonte)
{
    risposta.insert(QStringLiteral("errore"),
        QJsonObject { { QStringLiteral("numero"), numero }, { QStringLiteral("descrizione"), descrizione },
            { QStringLiteral("fonte"), fonte } });
}

// Ids are counted from 1 by the caller and travel as JSON numbers: only a whole number that a
// double holds exactly is one.
std::optional<qint64> IdValido(const QJsonValue &id)
{
    if (!id.isDouble())
        return std::nullopt;
    const double d = id.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || d < 1 || d > 9007199254740992.0)
        return std::nullopt;
    return static_cast<qint64>(d);
}

// An id as it came, for the log.
QString TestoId(const QJsonValue &id)
{
    // The id is wrapped in an array because a QJsonDocument holds an array or an object, not a
    // bare value; the two brackets are then cut off, and 40 characters bound what a bad id can put
    // in the log.
    const QString t = QString::fromUtf8(QJsonDocument(QJsonArray { id }).toJson(QJsonDocument::Compact));
    return t.mid(1, t.size() - 2).left(40);
}

} // namespace

CanaleMenu::CanaleMenu(QLocalSocket *socket, QObject *parent)
    : QObject(parent)
    , socket_(socket)
    , rinvio_(new QTimer(this))
{
    rinvio_->setInterval(10);
    connect(rinvio_, &QTimer::timeout, this, &CanaleMenu::ServiRinviate);
    // The channel becomes the owner of the socket, which is destroyed with it.
    socket_->setParent(this);
    connect(socket_, &QLocalSocket::readyRead, this, &CanaleMenu::Leggi);
    connect(socket_, &QLocalSocket::disconnected, this, &CanaleMenu::Interrotto);
}

CanaleMenu::~CanaleMenu() = default;

bool CanaleMenu::Collegato() const
{
    return socket_->state() == QLocalSocket::ConnectedState;
}

void CanaleMenu::Chiudi()
{
    socket_->flush();
    // Data still queued is written before the link closes, which abort() in Rifiuta does not wait
    // for.
    socket_->disconnectFromServer();
}

// Blocks the caller without an event loop of its own. Calls that arrive meanwhile are still
// handled through Leggi, so the other side can call back before it answers. A negative `attesaMs`
// waits without a limit.
QVariant CanaleMenu::Chiama(const QString &op, const QVariantList &argomenti, int attesaMs)
{
    if (!Collegato())
        throw ErroreVb(errori::MenuAssente, QStringLiteral("Il menu non è collegato"), op);
    const qint64 id = InviaChiamata(op, argomenti);
    // The empty entry marks the id as awaited: Gestisci fills it, and discards an answer whose id
    // has no entry.
    risposte_.insert(id, std::nullopt);
    const QDeadlineTimer scadenza(attesaMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(attesaMs));
    // Removing the entry first means that an answer arriving late finds nobody waiting and is
    // logged and dropped.
    const auto abbandona = [&](const QString &descrizione) {
        risposte_.remove(id);
        throw ErroreVb(errori::MenuAssente, descrizione, op);
    };

    for (;;) {
        Leggi();
        // The test is whether an answer is there, not what it holds, so an answer of Null ends the
        // wait too. It comes before the checks of link and deadline, so an answer already received
        // is returned even if the link has since dropped.
        if (risposte_.value(id))
            break;
        if (!Collegato())
            abbandona(
                motivo_.isEmpty() ? QStringLiteral("Il collegamento col menu si è interrotto") : motivo_);
        if (scadenza.hasExpired())
            abbandona(QStringLiteral("Il menu non risponde"));
        // The wait also sends what is still queued for writing; what it reads is handled by Leggi,
        // explicitly, because a socket does not raise readyRead again from inside its own handler.
        const qint64 resta = scadenza.remainingTime();
        // Waits in slices of at most 100 ms, so that the link and the deadline are looked at
        // again: with 250 ms left it waits 100, with 40 left 41. The added millisecond avoids a
        // wait of zero at the very end; without a deadline `resta` is negative and the slice is
        // 100.
        socket_->waitForReadyRead(resta < 0 ? 100 : static_cast<int>(std::min<qint64>(100, resta + 1)));
    }
    const Risposta r = *risposte_.take(id);
    if (r.errore)
        throw ErroreDaRisposta(*r.errore);
    return r.valore;
}

void CanaleMenu::ChiamaSenzaAttesa(
    const QString &op, const QVariantList &argomenti, SuRisposta suRisposta, int limiteMs)
{
    if (!Collegato()) {
        // Even without a link the callback runs from the event loop, after this method has
        // returned, so a caller never sees it run inside its own call.
        QTimer::singleShot(0, this, [suRisposta = std::move(suRisposta), op] {
            const ErroreVb e(errori::MenuAssente, QStringLiteral("Il collegamento non è attivo"), op);
            suRisposta(QVariant(), &e);
        });
        return;
    }
    const qint64 id = InviaChiamata(op, argomenti);
    senzaAttesa_.insert(id, std::move(suRisposta));
    if (limiteMs >= 0)
        QTimer::singleShot(limiteMs, this, [this, id, op, limiteMs] {
            // Answer, time-out and dropped link all remove the entry before using it, so the first
            // to come calls the callback and the others find none. A limit of 1500 ms is reported
            // as 1.5 s.
            if (const SuRisposta f = senzaAttesa_.take(id)) {
                const ErroreVb e(errori::MenuAssente,
                    QStringLiteral("Nessuna risposta entro %1 s").arg(limiteMs / 1000.0, 0, 'g', 3), op);
                f(QVariant(), &e);
            }
        });
}

qint64 CanaleMenu::InviaChiamata(const QString &op, const QVariantList &argomenti)
{
    // Both kinds of call share this counter, so an id is awaited in one place at most. Counting up
    // before use makes the first id 1, the lowest that IdValido accepts.
    const qint64 id = ++ultimoId_;
    QJsonArray arg;
    for (const QVariant &a : argomenti)
        arg.append(JsonDaVariant(a));
    Scrivi(QJsonObject { { QStringLiteral("tipo"), QStringLiteral("chiamata") },
        { QStringLiteral("id"), static_cast<double>(id) }, { QStringLiteral("op"), op },
        { QStringLiteral("arg"), arg } });
    return id;
}

void CanaleMenu::Interrotto()
{
    // What arrived before the link dropped is still handled, then the calls left unanswered fail;
    // the calls held can no longer be answered.
    Leggi();
    rinviate_.clear();
    rinvio_->stop();
    // The calls are moved out first, because a callback may start a new call and so change the
    // container during the walk. Calls blocked in Chiama are not among them: they notice the lost
    // link in their own loop.
    const auto senzaRisposta = std::exchange(senzaAttesa_, {});
    const ErroreVb e(errori::MenuAssente, QStringLiteral("Il collegamento si è interrotto"));
    for (const SuRisposta &f : senzaRisposta)
        f(QVariant(), &e);
    emit Scollegato();
}

void CanaleMenu::Leggi()
{
    // A chunk at a time, looking for line ends only in what is new: a long line costs its length
    // once, and what is held never exceeds the limit by more than one chunk.
    while (!rifiutato_ && socket_->bytesAvailable() > 0) {
        buffer_ += socket_->read(1024 * 1024);
        qsizetype inizio = 0;
        for (qsizetype fine = buffer_.indexOf('\n', esaminato_); fine >= 0;
             fine = buffer_.indexOf('\n', inizio)) {
            // The overlong line stays at the front of the buffer, which is then larger than the
            // limit, so the check after the loop refuses it.
            if (fine - inizio > LimiteRiga)
                break;
            righe_.append(buffer_.mid(inizio, fine - inizio));
            inizio = fine + 1;
        }
        if (inizio > 0)
            buffer_.remove(0, inizio);
        // What is left has no line end within the limit, so the next search starts behind it.
        esaminato_ = buffer_.size();
        if (buffer_.size() > LimiteRiga) {
            Rifiuta(QStringLiteral("Ricevuta una riga più lunga di %1 MiB: il collegamento viene chiuso")
                        .arg(LimiteRiga / (1024 * 1024)));
            return;
        }
    }
    while (!rifiutato_ && !righe_.isEmpty()) {
        // The line leaves the queue before it is handled: a handler that uses Chiama runs Leggi
        // again, and that inner run goes on with the next line instead of repeating this one.
        const QByteArray riga = righe_.takeFirst();
        if (!riga.trimmed().isEmpty())
            Gestisci(riga);
    }
}

void CanaleMenu::Rifiuta(const QString &motivo)
{
    // Set before anything else, since the signal and the abort below can lead back into Leggi
    // through Interrotto, and the flag makes it do nothing there. A Chiama still waiting reports
    // `motivo_` as its error.
    rifiutato_ = true;
    motivo_ = motivo;
    buffer_ = QByteArray();
    righe_.clear();
    rinviate_.clear();
    esaminato_ = 0;
    qWarning().noquote() << motivo;
    emit Rifiuto(motivo);
    socket_->abort();
}

void CanaleMenu::Gestisci(const QByteArray &riga, bool rinviabile)
{
    // A line that is not a JSON object gives an empty object here, hence an empty type, and is
    // dropped further down without an answer.
    const QJsonObject m = QJsonDocument::fromJson(riga).object();
    const QString tipo = m.value(QStringLiteral("tipo")).toString();
    const QJsonValue idGrezzo = m.value(QStringLiteral("id"));
    const std::optional<qint64> id = IdValido(idGrezzo);
    if (tipo == QLatin1String("risposta")) {
        if (!id) {
            qWarning().noquote()
                << QStringLiteral("Risposta scartata: id non valido (%1)").arg(TestoId(idGrezzo));
            return;
        }
        Risposta r;
        if (m.contains(QStringLiteral("errore")))
            r.errore = m.value(QStringLiteral("errore")).toObject();
        else
            r.valore = VariantDaJson(m.value(QStringLiteral("valore")));
        if (const SuRisposta f = senzaAttesa_.take(*id)) {
            if (r.errore) {
                const ErroreVb e = ErroreDaRisposta(*r.errore);
                f(QVariant(), &e);
            } else {
                f(r.valore, nullptr);
            }
            return;
        }
        const auto attesa = risposte_.find(*id);
        // An entry already filled means a second answer to the same id; the first one stands.
        if (attesa == risposte_.end() || attesa->has_value()) {
            qWarning().noquote()
                << QStringLiteral("Risposta scartata: nessuna chiamata %1 in attesa").arg(*id);
            return;
        }
        *attesa = r;
        return;
    }
    // Answers have been dealt with above and are never held back, so a Chiama in progress can end
    // while calls sit in the queue.
    if (tipo != QLatin1String("chiamata"))
        return;
    // A call held back keeps the ones after it behind it.
    if (rinviabile && (Rinvia() || !rinviate_.isEmpty())) {
        rinviate_.append(riga);
        if (!rinvio_->isActive())
            rinvio_->start();
        return;
    }

    // The answer carries the id as it came, also one that is refused.
    QJsonObject risposta { { QStringLiteral("tipo"), QStringLiteral("risposta") },
        { QStringLiteral("id"), idGrezzo } };
    const QString op = m.value(QStringLiteral("op")).toString();
    // The depth grows when a handler calls the other side and that side calls back before
    // answering. A refused call still gets an answer, with an error in it, so that its caller does
    // not wait in vain.
    QString rifiuto;
    if (!id)
        rifiuto = QStringLiteral("Chiamata %1 rifiutata: id non valido (%2)").arg(op, TestoId(idGrezzo));
    else if (inServizio_ >= ProfonditaMassima)
        rifiuto = QStringLiteral("Chiamata %1 (id %2) rifiutata: già %3 chiamate in corso una dentro l'altra")
                      .arg(op)
                      .arg(*id)
                      .arg(inServizio_);
    if (rifiuto.isEmpty()) {
        Servi(op, m, risposta);
    } else {
        qWarning().noquote() << rifiuto;
        AggiungiErrore(risposta, errori::ArgomentoNonValido, rifiuto, op);
    }
    // The link may have dropped while the handler ran.
    if (Collegato())
        Scrivi(risposta);
}

// Rinvia() is asked again before each call, since serving one may change its reply. Passing false
// keeps Gestisci from putting the call back in the queue it has just left.
void CanaleMenu::ServiRinviate()
{
    // The calls behind the one served stay held, and so do those that arrive meanwhile.
    while (!rifiutato_ && !rinviate_.isEmpty() && !Rinvia())
        Gestisci(rinviate_.takeFirst(), false);
    if (rinviate_.isEmpty() || rifiutato_)
        rinvio_->stop();
}

void CanaleMenu::Servi(const QString &op, const QJsonObject &chiamata, QJsonObject &risposta)
{
    // The destructor lowers the count on every way out, also for an exception that neither catch
    // below takes; a count left too high would in time refuse good calls as too deep.
    struct InServizio
    {
        int &n;
        explicit InServizio(int &conta)
            : n(++conta)
        { }
        ~InServizio() { --n; }
    } inServizio { inServizio_ };
    try {
        if (!gestore_)
            throw ErroreVb(errori::ArgomentoNonValido, QStringLiteral("Operazione non gestita: ") + op);
        // A call without `arg` gives an empty list, so an operation with no arguments may leave it
        // out.
        const QVariantList argomenti = VariantDaJson(chiamata.value(QStringLiteral("arg"))).toList();
        risposta.insert(QStringLiteral("valore"), JsonDaVariant(gestore_(op, argomenti)));
    } catch (const ErroreVb &e) {
        AggiungiErrore(risposta, e.numero, e.descrizione, e.fonte);
    } catch (const std::exception &e) {
        AggiungiErrore(risposta, errori::ArgomentoNonValido, QString::fromUtf8(e.what()), op);
    }
}

void CanaleMenu::Scrivi(const QJsonObject &messaggio)
{
    // Compact JSON has no raw line break, since those inside strings are escaped, so the one added
    // here marks the end of the message for the reader.
    socket_->write(QJsonDocument(messaggio).toJson(QJsonDocument::Compact) + '\n');
    socket_->flush();
}

} // namespace pn
