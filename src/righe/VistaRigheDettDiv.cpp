#include "righe/VistaRigheDettDiv.h"

#include "kit/lookup/TestoDecodifica.h"
#include "kit/ui/ModelloLinee.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <algorithm>

namespace pn {

VistaRigheDettDiv::VistaRigheDettDiv(DbConn &conn, QString chiaveConn, QObject *parent)
    : QAbstractProxyModel(parent)
    , conn_(conn)
    , chiaveConn_(std::move(chiaveConn))
    , timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &VistaRigheDettDiv::leggiRichieste);
}

void VistaRigheDettDiv::ImpostaSql(SqlRighe sql)
{
    beginResetModel();
    sql_ = std::move(sql);
    sorgenti_.fill(-1, sql_.nomi.size());
    colonnaLivello_ = -1;
    for (int c = 0; c < sql_.colonneTabella.size(); ++c)
        if (sql_.colonneTabella.at(c).compare(QLatin1String("RigLiv"), Qt::CaseInsensitive) == 0)
            colonnaLivello_ = c;
    endResetModel();
}

int VistaRigheDettDiv::Colonna(const QString &nome) const
{
    for (int i = 0; i < sql_.nomi.size(); ++i)
        if (sql_.nomi.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void VistaRigheDettDiv::ImpostaFormato(int colonna, const QString &formato)
{
    if (colonna < 0)
        return;
    formati_[colonna] = formato;
    if (rowCount() > 0)
        emit dataChanged(index(0, colonna), index(rowCount() - 1, colonna), { Qt::DisplayRole });
}

void VistaRigheDettDiv::ImpostaDecodifica(int colonna, const QString &decodifica)
{
    if (colonna < 0)
        return;
    decodifiche_[colonna] = decodifica;
    if (rowCount() > 0)
        emit dataChanged(index(0, colonna), index(rowCount() - 1, colonna), { Qt::DisplayRole });
}

void VistaRigheDettDiv::MenuContesto(
    bool attivo, const QString &tipo, int16_t opzione, const QString &formatoData)
{
    Q_UNUSED(attivo)
    Q_UNUSED(tipo)
    Q_UNUSED(opzione)
    QString formato = formatoData;
    formato.replace(u'm', u'M');
    if (formato == formatoData_ || formato.isEmpty())
        return;
    formatoData_ = formato;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::DisplayRole });
}

void VistaRigheDettDiv::Rileggi()
{
    if (!perNumero()) {
        tuttoDaLeggere_ = true;
        leggiTutto();
    } else {
        ++lettura_;
        leggiRighe(0, std::min(rowCount(), Pagina) - 1);
    }
    if (rowCount() > 0)
        avvisaCambio(0, rowCount() - 1);
}

void VistaRigheDettDiv::RileggiSeSospesa()
{
    fermata_ = false;
    if (tuttoDaLeggere_ && !perNumero()) {
        if (leggiTutto() && rowCount() > 0)
            avvisaCambio(0, rowCount() - 1);
        return;
    }
    if (sospesaDa_ < 0)
        return;
    const int da = sospesaDa_, a = std::min(sospesaA_, rowCount() - 1);
    if (leggiRighe(da, a))
        avvisaCambio(da, a);
}

// The statement read whole; the rows held stay as they were until it succeeds.
bool VistaRigheDettDiv::leggiTutto()
{
    QVector<QVector<QVariant>> inOrdine;
    if (!sql_.testo.isEmpty()) {
        try {
            ++letture_;
            Lettura q = conn_.Leggi(chiaveConn_, sql_.testo, {}, false);
            while (q.next())
                inOrdine.push_back(leggiRiga(q));
        } catch (const ErroreVb &e) {
            fallita(e);
            return false;
        }
    }
    inOrdine_.swap(inOrdine);
    tuttoDaLeggere_ = false;
    fermata_ = false;
    letta();
    return true;
}

std::optional<qint64> VistaRigheDettDiv::numeroRiga(int riga) const
{
    const QVariantList chiave = sourceModel()->index(riga, 0).data(ModelloLinee::RuoloChiave).toList();
    if (chiave.isEmpty())
        return std::nullopt;
    return chiave.last().toLongLong();
}

bool VistaRigheDettDiv::daLeggere(int riga, qint64 numero) const
{
    const auto i = letti_.constFind(numero);
    return i == letti_.cend() || i->lettura < lettura_ || !dellaLinea(riga, i->valori);
}

bool VistaRigheDettDiv::dellaLinea(int riga, const QVector<QVariant> &valori) const
{
    const int sorgente = colonnaSorgente(colonnaLivello_);
    if (sorgente < 0)
        return true;
    const QVariant livello = sourceModel()->index(riga, sorgente).data(ModelloLinee::RuoloValore);
    return livello.toLongLong() == valori.value(colonnaLivello_).toLongLong();
}

bool VistaRigheDettDiv::leggiRighe(int primo, int ultimo)
{
    if (!perNumero())
        return leggiTutto();
    // The lines to read: those the component holds (it reads the others, and tells when it has)
    // that were not read, were changed since or were read under another line's number.
    QList<qint64> numeri;
    for (int r = std::max(primo, 0); r <= ultimo && r < rowCount(); ++r)
        if (const auto n = numeroRiga(r); n && daLeggere(r, *n))
            numeri << *n;
    if (numeri.isEmpty()) {
        // Rows whose reading failed and that the component no longer holds are asked for again
        // once it holds them; nothing was read, so a failure is not told again.
        sospesaTolta();
        return true;
    }
    const auto [minimo, massimo] = std::minmax_element(numeri.cbegin(), numeri.cend());
    try {
        ++letture_;
        // One line by its number, more by the range of their numbers: either statement is prepared
        // once for the entry, its numbers bound.
        Lettura q = numeri.size() == 1
            ? conn_.Leggi(chiaveConn_, sql_.perRiga + QStringLiteral("?"), { *minimo })
            : conn_.Leggi(chiaveConn_, sql_.perIntervallo, { *minimo, *massimo });
        QSet<qint64> trovati;
        while (q.next()) {
            QVector<QVariant> riga = leggiRiga(q);
            const qint64 n = riga.at(sql_.colonnaRiga).toLongLong();
            trovati.insert(n);
            letti_.insert(n, Letta { std::move(riga), lettura_ });
        }
        for (qint64 n : std::as_const(numeri))
            if (!trovati.contains(n))
                letti_.remove(n);
    } catch (const ErroreVb &e) {
        sospesaDa_ = sospesaDa_ < 0 ? primo : std::min(sospesaDa_, primo);
        sospesaA_ = std::max(sospesaA_, ultimo);
        fallita(e);
        return false;
    }
    fermata_ = false;
    letta();
    sospesaTolta();
    return true;
}

// The reading works again: the rows whose reading failed are painted again, and those the grid
// then lacks are read as it asks for them, whichever lines they show by now.
void VistaRigheDettDiv::sospesaTolta()
{
    if (sospesaDa_ < 0)
        return;
    const int da = sospesaDa_, a = std::min(sospesaA_, rowCount() - 1);
    sospesaDa_ = sospesaA_ = -1;
    avvisaCambio(da, a);
}

void VistaRigheDettDiv::Carica(int primo, int ultimo)
{
    if (!perNumero()) {
        if (tuttoDaLeggere_)
            leggiTutto();
        return;
    }
    if (auto *m = dynamic_cast<ModelloLinee *>(sourceModel()))
        for (int r = primo; r <= ultimo; ++r)
            m->Carica(r);
    if (leggiRighe(primo, ultimo))
        avvisaCambio(primo, ultimo);
}

void VistaRigheDettDiv::richiedi(int riga) const
{
    richiestaDa_ = richiestaDa_ < 0 ? riga : std::min(richiestaDa_, riga);
    richiestaA_ = std::max(richiestaA_, riga);
    if (!timer_->isActive())
        timer_->start();
}

// The rows the grid asked for, read from the first it asked for, a page at most: the grid asks
// for the rows it shows.
void VistaRigheDettDiv::leggiRichieste()
{
    const int da = richiestaDa_;
    const int a = std::min({ richiestaA_, da + Pagina - 1, rowCount() - 1 });
    richiestaDa_ = richiestaA_ = -1;
    if (da < 0 || a < da)
        return;
    if (leggiRighe(da, a))
        avvisaCambio(da, a);
}

// Told after the event in progress (a paint, a scroll, a slot), and never while a unit of work
// holds the database: the next failure tells it then.
void VistaRigheDettDiv::fallita(const ErroreVb &e)
{
    if (detta_ || !avviso_ || DbConn::TransazioneAperta())
        return;
    detta_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, e] {
            try {
                avviso_(e);
            } catch (const ErroreVb &) {
                // a notice that cannot be shown leaves the rows as they are
            }
        },
        Qt::QueuedConnection);
}

void VistaRigheDettDiv::letta()
{
    detta_ = false;
}

void VistaRigheDettDiv::avvisaCambio(int primo, int ultimo)
{
    if (columnCount() > 0 && primo <= ultimo)
        emit dataChanged(index(primo, 0), index(ultimo, columnCount() - 1));
}

QVector<QVariant> VistaRigheDettDiv::leggiRiga(const Lettura &q) const
{
    QVector<QVariant> riga(sql_.nomi.size());
    for (int c = 0; c < riga.size(); ++c)
        riga[c] = q.value(c);
    return riga;
}

void VistaRigheDettDiv::RileggiRighe(int primo, int ultimo)
{
    constexpr int Poche = 8;
    if (!perNumero()) {
        Rileggi();
        return;
    }
    // The rows are changed: what was read of them is read again, a few at once (a line saved),
    // the others when the grid asks for them.
    for (int r = std::max(primo, 0); r <= ultimo && r < rowCount(); ++r)
        if (const auto n = numeroRiga(r))
            if (const auto i = letti_.find(*n); i != letti_.end())
                i->lettura = 0;
    if (ultimo - primo < Poche)
        leggiRighe(primo, ultimo);
    avvisaCambio(primo, ultimo);
}

bool VistaRigheDettDiv::canFetchMore(const QModelIndex &parent) const
{
    return !fermata_ && QAbstractProxyModel::canFetchMore(parent);
}

void VistaRigheDettDiv::fetchMore(const QModelIndex &parent)
{
    try {
        QAbstractProxyModel::fetchMore(parent);
    } catch (const ErroreVb &e) {
        fermata_ = true;
        fallita(e);
    }
}

void VistaRigheDettDiv::setSourceModel(QAbstractItemModel *sorgente)
{
    beginResetModel();
    if (QAbstractItemModel *vecchia = sourceModel())
        disconnect(vecchia, nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(sorgente);
    sorgenti_.fill(-1, sql_.nomi.size());
    if (sorgente) {
        for (int c = 0; c < sql_.colonneTabella.size(); ++c) {
            if (sql_.colonneTabella.at(c).isEmpty())
                continue;
            for (int s = 0; s < sorgente->columnCount(); ++s)
                if (sorgente->headerData(s, Qt::Horizontal)
                        .toString()
                        .compare(sql_.colonneTabella.at(c), Qt::CaseInsensitive)
                    == 0)
                    sorgenti_[c] = s;
        }
        // A statement without the line number holds its rows by place: its places follow the
        // lines inserted and removed, and are forgotten when the lines are read anew, so that a
        // reading that fails leaves rows blank rather than showing another line's values.
        connect(sorgente, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(sorgente, &QAbstractItemModel::modelReset, this, [this] {
            if (!perNumero())
                inOrdine_.clear();
            Rileggi();
            endResetModel();
        });
        connect(sorgente, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int primo, int ultimo) { beginInsertRows({}, primo, ultimo); });
        connect(sorgente, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int primo, int ultimo) {
                if (!perNumero() && primo <= inOrdine_.size())
                    inOrdine_.insert(primo, ultimo - primo + 1, {});
                endInsertRows();
                RileggiRighe(primo, ultimo);
            });
        connect(sorgente, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int primo, int ultimo) { beginRemoveRows({}, primo, ultimo); });
        connect(sorgente, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int primo, int ultimo) {
                if (!perNumero() && primo < inOrdine_.size())
                    inOrdine_.remove(primo, std::min<qsizetype>(ultimo + 1, inOrdine_.size()) - primo);
                endRemoveRows();
                if (!perNumero())
                    Rileggi();
            });
        connect(sorgente, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &da, const QModelIndex &a, const QList<int> &ruoli) {
                // A new format or look of the lines' values changes how they show, not what the
                // statement gives: nothing to read.
                const bool comeSiMostrano
                    = !ruoli.isEmpty() && std::all_of(ruoli.cbegin(), ruoli.cend(), [](int r) {
                          return r == Qt::DisplayRole || r == Qt::ForegroundRole || r == Qt::FontRole;
                      });
                if (comeSiMostrano)
                    avvisaCambio(da.row(), a.row());
                else
                    RileggiRighe(da.row(), a.row());
            });
        connect(sorgente, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { emit layoutAboutToBeChanged(); });
        connect(sorgente, &QAbstractItemModel::layoutChanged, this, [this] {
            if (!perNumero())
                inOrdine_.clear();
            Rileggi();
            emit layoutChanged();
        });
    }
    Rileggi();
    endResetModel();
}

QModelIndex VistaRigheDettDiv::index(int riga, int colonna, const QModelIndex &parent) const
{
    if (parent.isValid() || riga < 0 || colonna < 0 || riga >= rowCount() || colonna >= columnCount())
        return {};
    return createIndex(riga, colonna);
}

QModelIndex VistaRigheDettDiv::parent(const QModelIndex &) const
{
    return {};
}

int VistaRigheDettDiv::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int VistaRigheDettDiv::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(sql_.nomi.size());
}

int VistaRigheDettDiv::colonnaSorgente(int colonna) const
{
    return colonna >= 0 && colonna < sorgenti_.size() ? sorgenti_.at(colonna) : -1;
}

QModelIndex VistaRigheDettDiv::mapToSource(const QModelIndex &indice) const
{
    if (!indice.isValid() || !sourceModel())
        return {};
    const int s = colonnaSorgente(indice.column());
    return sourceModel()->index(indice.row(), s >= 0 ? s : 0);
}

QModelIndex VistaRigheDettDiv::mapFromSource(const QModelIndex &indice) const
{
    if (!indice.isValid())
        return {};
    const int c = static_cast<int>(sorgenti_.indexOf(indice.column()));
    return index(indice.row(), c >= 0 ? c : 0);
}

// Only what the view holds: the grid paints and measures without reading. A row that lacks its
// reading, or whose reading is old, is read once the event loop is free.
QVariant VistaRigheDettDiv::valoreLetto(int riga, int colonna) const
{
    if (!perNumero())
        return riga < inOrdine_.size() ? inOrdine_.at(riga).value(colonna) : QVariant();
    const auto n = numeroRiga(riga);
    if (!n)
        return {}; // the component reads it, and tells when it has
    const auto i = letti_.constFind(*n);
    // A reading of another line that had this number (before the lines were renumbered) is not
    // shown: the row stays blank until its own is read.
    const bool sua = i != letti_.cend() && dellaLinea(riga, i->valori);
    // After a reading that failed the rows wait for RileggiSeSospesa, not for every paint.
    if ((!sua || i->lettura < lettura_) && !fermata_ && sospesaDa_ < 0)
        richiedi(riga);
    return sua ? i->valori.value(colonna) : QVariant();
}

QVariant VistaRigheDettDiv::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || !sourceModel())
        return {};
    const int s = colonnaSorgente(indice.column());
    if (ruolo == Qt::DisplayRole && decodifiche_.contains(indice.column())) {
        const QVariant codice = s >= 0 ? sourceModel()->index(indice.row(), s).data(ModelloLinee::RuoloValore)
                                       : valoreLetto(indice.row(), indice.column());
        return codice.isNull() || !codice.isValid()
            ? QString()
            : TestoDecodifica(decodifiche_.value(indice.column()), codice);
    }
    // The key and the look of the row (a line cut shows set apart) are the line's, in every column.
    if (s >= 0 || ruolo == ModelloLinee::RuoloChiave || ruolo == Qt::ForegroundRole || ruolo == Qt::FontRole)
        return sourceModel()->index(indice.row(), s >= 0 ? s : 0).data(ruolo);
    const QVariant v = valoreLetto(indice.row(), indice.column());
    switch (ruolo) {
    case Qt::DisplayRole: {
        if (v.isNull() || !v.isValid())
            return QString();
        const QString formato = formati_.value(indice.column());
        if (!formato.isEmpty())
            return ggUtil().Formatta(ggUtil().CValuta(v, true).toDouble(), formato);
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(formatoData_);
        return v.toString();
    }
    case ModelloLinee::RuoloValore:
        return v;
    case Qt::TextAlignmentRole:
        return formati_.contains(indice.column()) ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter)
                                                  : QVariant();
    default:
        return {};
    }
}

QVariant VistaRigheDettDiv::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal)
        return ruolo == Qt::DisplayRole ? QVariant(sezione + 1) : QVariant();
    if (ruolo == ModelloLinee::RuoloNome)
        return sql_.nomi.value(sezione);
    if (ruolo == Qt::DisplayRole)
        return sql_.titoli.value(sezione, sql_.nomi.value(sezione));
    return {};
}

} // namespace pn
