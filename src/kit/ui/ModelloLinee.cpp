#include "kit/ui/ModelloLinee.h"

#include "kit/ui/ValoriCampo.h"
#include "platform/util/Valuta.h"

#include <QDate>

namespace pn {

namespace {

// Compares two values of one column in the order the database sorts them.
int confronta(const QVariant &a, const QVariant &b, TipoCampo tipo)
{
    const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (tipo) {
    case TipoCampo::Testo:
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    case TipoCampo::Data:
    case TipoCampo::DataOra:
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    case TipoCampo::Importo:
        return a.value<Valuta>() < b.value<Valuta>() ? -1 : (b.value<Valuta>() < a.value<Valuta>() ? 1 : 0);
    default:
        return a.toDouble() < b.toDouble() ? -1 : (b.toDouble() < a.toDouble() ? 1 : 0);
    }
}

} // namespace

ModelloLinee::ModelloLinee(SorgenteTabella &sorgente, QObject *parent)
    : QAbstractTableModel(parent)
    , sorgente_(sorgente)
{ }

void ModelloLinee::Ricarica()
{
    beginResetModel();
    righe_.clear();
    letti_ = 0;
    completo_ = false;
    leggiPagina();
    endResetModel();
}

void ModelloLinee::leggiPagina()
{
    auto pagina = sorgente_.Pagina(criteri_, letti_, Pagina);
    ++letture_;
    letti_ += static_cast<int>(pagina.size());
    completo_ = static_cast<int>(pagina.size()) < Pagina;
    for (auto &r : pagina)
        righe_.push_back(std::move(r));
}

void ModelloLinee::ImpostaFormato(int colonna, const QString &formato)
{
    formati_[colonna] = formato;
    if (!righe_.empty())
        emit dataChanged(index(0, colonna), index(rowCount() - 1, colonna), { Qt::DisplayRole });
}

void ModelloLinee::ImpostaAllineamento(int colonna, Qt::Alignment allineamento)
{
    allineamenti_[colonna] = allineamento;
}

bool ModelloLinee::Carica(int riga)
{
    while (riga >= rowCount() && !completo_)
        fetchMore({});
    return riga >= 0 && riga < rowCount();
}

void ModelloLinee::CaricaTutto()
{
    while (!completo_)
        fetchMore({});
}

bool ModelloLinee::chiavePrima(const RigaSorgente &a, const RigaSorgente &b) const
{
    for (int k : sorgente_.Chiave()) {
        const int c = confronta(a.value(k), b.value(k), sorgente_.Tipo(k));
        if (c != 0)
            return c < 0;
    }
    return false;
}

int ModelloLinee::TrovaRiga(const RigaSorgente &valori) const
{
    for (size_t i = 0; i < righe_.size(); ++i) {
        bool uguale = true;
        for (int k : sorgente_.Chiave())
            if (confronta(righe_[i].value(k), valori.value(k), sorgente_.Tipo(k)) != 0) {
                uguale = false;
                break;
            }
        if (uguale)
            return static_cast<int>(i);
    }
    return -1;
}

int ModelloLinee::AggiornaRiga(int riga, const RigaSorgente &valori)
{
    if (riga < 0 || riga >= rowCount())
        return InserisciRiga(valori);
    const bool alSuoPosto = (riga == 0 || !chiavePrima(valori, righe_[static_cast<size_t>(riga - 1)]))
        && (riga + 1 >= rowCount() || !chiavePrima(righe_[static_cast<size_t>(riga + 1)], valori));
    if (!alSuoPosto) {
        // A changed key moves the line among the others.
        TogliRiga(riga);
        return InserisciRiga(valori);
    }
    righe_[static_cast<size_t>(riga)] = valori;
    emit dataChanged(index(riga, 0), index(riga, columnCount() - 1));
    return riga;
}

int ModelloLinee::InserisciRiga(const RigaSorgente &valori)
{
    int dove = 0;
    while (dove < rowCount() && chiavePrima(righe_[static_cast<size_t>(dove)], valori))
        ++dove;
    if (dove == rowCount() && !completo_)
        return -1; // belongs to a page not read yet: it comes with it
    beginInsertRows({}, dove, dove);
    righe_.insert(righe_.begin() + dove, valori);
    ++letti_;
    endInsertRows();
    return dove;
}

void ModelloLinee::TogliRiga(int riga)
{
    if (riga < 0 || riga >= rowCount())
        return;
    beginRemoveRows({}, riga, riga);
    righe_.erase(righe_.begin() + riga);
    --letti_;
    endRemoveRows();
}

int ModelloLinee::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(righe_.size());
}

int ModelloLinee::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(sorgente_.Colonne().size());
}

QVariant ModelloLinee::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const RigaSorgente &r = righe_[static_cast<size_t>(indice.row())];
    const int c = indice.column();
    switch (ruolo) {
    case Qt::DisplayRole:
        return TestoDaValore(r.value(c), sorgente_.Tipo(c), formati_.value(c));
    case RuoloValore:
        return r.value(c);
    case RuoloChiave: {
        QVariantList chiave;
        for (int k : sorgente_.Chiave())
            chiave << r.value(k);
        return chiave;
    }
    case Qt::TextAlignmentRole:
        if (allineamenti_.contains(c))
            return QVariant::fromValue(allineamenti_.value(c));
        return TipoNumerico(sorgente_.Tipo(c)) ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter)
                                               : QVariant();
    default:
        return {};
    }
}

QVariant ModelloLinee::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento == Qt::Horizontal && (ruolo == Qt::DisplayRole || ruolo == RuoloNome))
        return sorgente_.Colonne().value(sezione);
    if (orientamento == Qt::Vertical && ruolo == Qt::DisplayRole)
        return sezione + 1;
    return {};
}

bool ModelloLinee::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !completo_;
}

void ModelloLinee::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || completo_)
        return;
    const int prima = rowCount();
    std::vector<RigaSorgente> vecchie;
    vecchie.swap(righe_);
    leggiPagina();
    std::vector<RigaSorgente> nuove;
    nuove.swap(righe_);
    righe_.swap(vecchie);
    if (nuove.empty())
        return;
    beginInsertRows({}, prima, prima + static_cast<int>(nuove.size()) - 1);
    for (auto &r : nuove)
        righe_.push_back(std::move(r));
    endInsertRows();
}

} // namespace pn
