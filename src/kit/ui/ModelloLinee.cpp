/*
 * Serves a grid with the lines of one table, read in blocks from a SorgenteTabella and kept in
 * step with single rows added, changed or removed. Commands such as Carica, Riga and TrovaRiga
 * read at once and let errors through, while data only notes a missing row in richiesta_ and
 * starts the timer that runs leggiRichieste. Row numbers, totale_ and the start of the blocks have
 * to move together, so InserisciRiga and TogliRiga change them between the begin and end signals.
 * The order that confronta gives must agree with the order the source returns, since colloca and
 * primaNonPrima search the keys by halves.
 */
#include "kit/ui/ModelloLinee.h"

#include "kit/ui/ValoriCampo.h"
#include "platform/util/Valuta.h"

#include "platform/util/ErroreVb.h"

#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>
#include <algorithm>

namespace pn {

namespace {

// Compares two values of one column in the order the database sorts them.
int confronta(const QVariant &a, const QVariant &b, TipoCampo tipo)
{
    // Null equals Null and comes before any value, so keys with an empty column still have a
    // definite place in the search.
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
    , timer_(new QTimer(this))
{
    // A single shot at zero fires once when the event loop is next free, so the many cells of one
    // paint lead to one read.
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &ModelloLinee::leggiRichieste);
}

void ModelloLinee::Ricarica()
{
    // Read before the view is told: a read that fails leaves the lines as they were.
    const int totale = sorgente_.Conta(criteri_);
    ++letture_;
    Blocco primo { 0, totale > 0 ? leggi(0, Pagina) : std::vector<RigaSorgente>(), ++uso_ };
    beginResetModel();
    totale_ = totale;
    blocchi_.clear();
    if (!primo.righe.empty())
        blocchi_.push_back(std::move(primo));
    // A request noted earlier names a row of the old lines, so it is dropped with them.
    richiesta_ = -1;
    endResetModel();
}

std::vector<RigaSorgente> ModelloLinee::leggi(int inizio, int quante) const
{
    ++letture_;
    return sorgente_.Pagina(criteri_, inizio, quante);
}

int ModelloLinee::RigheTenute() const
{
    int n = 0;
    for (const Blocco &b : blocchi_)
        n += static_cast<int>(b.righe.size());
    return n;
}

ModelloLinee::Blocco *ModelloLinee::bloccoDi(int riga) const
{
    for (Blocco &b : blocchi_)
        if (riga >= b.inizio && riga < b.fine())
            return &b;
    return nullptr;
}

// An error of the read passes to the caller. A pointer got from bloccoDi before this call may be
// stale after it, since aggiungi can erase blocks.
void ModelloLinee::tieni(int riga) const
{
    if (riga < 0 || riga >= totale_)
        return;
    if (Blocco *b = bloccoDi(riga)) {
        b->uso = ++uso_;
        return;
    }
    // Pages start at multiples of Pagina: row 437 gives 437 / 200 * 200 = 400, so rows 400 to 599
    // are read.
    const int da = riga / Pagina * Pagina;
    aggiungi(Blocco { da, leggi(da, Pagina), ++uso_ });
}

void ModelloLinee::aggiungi(Blocco blocco) const
{
    if (blocco.righe.empty())
        return;
    // Insertions and removals shift blocks off the page grid, so a page can overlap them. With a
    // block at 201 to 400, asking for row 200 reads 200 to 399 and drops that block: no row is
    // held twice.
    std::erase_if(blocchi_,
        [&blocco](const Blocco &b) { return b.inizio < blocco.fine() && blocco.inizio < b.fine(); });
    blocchi_.push_back(std::move(blocco));
    while (blocchi_.size() > static_cast<size_t>(MassimoBlocchi))
        blocchi_.erase(std::min_element(blocchi_.begin(), blocchi_.end(),
            [](const Blocco &a, const Blocco &b) { return a.uso < b.uso; }));
}

void ModelloLinee::leggiRichieste()
{
    const int riga = richiesta_;
    // Cleared before the read, so that a cell painted later can ask again even if this read fails.
    richiesta_ = -1;
    // Lines may have been removed between the paint and the timer.
    if (riga < 0 || riga >= totale_)
        return;
    try {
        tieni(riga);
    } catch (const ErroreVb &) {
        // The rows stay blank; the next command that needs them meets the error and tells it.
        return;
    }
    if (const Blocco *b = bloccoDi(riga))
        emit dataChanged(index(b->inizio, 0), index(b->fine() - 1, columnCount() - 1));
}

void ModelloLinee::ImpostaFormato(int colonna, const QString &formato)
{
    formati_[colonna] = formato;
    if (totale_ > 0)
        emit dataChanged(index(0, colonna), index(rowCount() - 1, colonna), { Qt::DisplayRole });
}

void ModelloLinee::ImpostaRigheInDisparte(int colonna, const QVariant &valore)
{
    if (colonna == colonnaDisparte_ && valore == valoreDisparte_)
        return;
    colonnaDisparte_ = colonna;
    valoreDisparte_ = valore;
    if (totale_ > 0)
        emit dataChanged(
            index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::ForegroundRole, Qt::FontRole });
}

void ModelloLinee::ImpostaAllineamento(int colonna, Qt::Alignment allineamento)
{
    allineamenti_[colonna] = allineamento;
}

bool ModelloLinee::Carica(int riga)
{
    if (riga < 0 || riga >= totale_)
        return false;
    tieni(riga);
    return true;
}

bool ModelloLinee::RileggiTenute()
{
    // Everything is read before anything changes: a read that fails leaves the rows as they were.
    ++letture_;
    if (sorgente_.Conta(criteri_) != totale_)
        return false;
    std::vector<std::vector<RigaSorgente>> lette;
    lette.reserve(blocchi_.size());
    for (const Blocco &b : blocchi_) {
        // Each block is read by its own start and length, because inserted lines leave blocks that
        // are not whole pages.
        lette.push_back(leggi(b.inizio, static_cast<int>(b.righe.size())));
        if (lette.back().size() != b.righe.size())
            return false;
    }
    std::vector<std::pair<int, int>> cambiate; // runs of rows, first and last
    for (size_t i = 0; i < blocchi_.size(); ++i) {
        Blocco &b = blocchi_[i];
        for (size_t r = 0; r < b.righe.size(); ++r) {
            if (b.righe[r] == lette[i][r])
                continue;
            const int riga = b.inizio + static_cast<int>(r);
            // Neighbouring changes join in one run: rows 3, 4, 5 and 9 give (3, 5) and (9, 9),
            // hence two signals.
            if (!cambiate.empty() && cambiate.back().second == riga - 1)
                cambiate.back().second = riga;
            else
                cambiate.emplace_back(riga, riga);
        }
        b.righe.swap(lette[i]);
    }
    // Signalled once all blocks have their new rows, so that a slot reading the model finds no mix
    // of old and new.
    for (const auto &[da, a] : cambiate)
        emit dataChanged(index(da, 0), index(a, columnCount() - 1));
    return true;
}

// Returns a copy, so the values stay good when a later call lets the block go.
RigaSorgente ModelloLinee::Riga(int riga) const
{
    tieni(riga);
    const Blocco *b = bloccoDi(riga);
    return b ? b->righe[static_cast<size_t>(riga - b->inizio)] : RigaSorgente(columnCount());
}

// The first key column that differs decides. Equal keys give false both ways round, which
// std::lower_bound needs and stessaChiave builds on.
bool ModelloLinee::chiavePrima(const RigaSorgente &a, const RigaSorgente &b) const
{
    for (int k : sorgente_.Chiave()) {
        const int c = confronta(a.value(k), b.value(k), sorgente_.Tipo(k));
        if (c != 0)
            return c < 0;
    }
    return false;
}

bool ModelloLinee::stessaChiave(const RigaSorgente &a, const RigaSorgente &b) const
{
    return !chiavePrima(a, b) && !chiavePrima(b, a);
}

// Looks at held rows without reading. Blocks wholly before or after the key narrow the range: with
// 1000 lines and blocks 0 to 199 and 400 to 599, a key between them gives da = 200 and a = 400.
// Every block must have at least one row, for front and back.
ModelloLinee::Collocazione ModelloLinee::colloca(const RigaSorgente &valori) const
{
    Collocazione c { -1, 0, totale_ };
    for (const Blocco &b : blocchi_) {
        if (chiavePrima(b.righe.back(), valori)) {
            c.da = std::max(c.da, b.fine());
        } else if (chiavePrima(valori, b.righe.front())) {
            c.a = std::min(c.a, b.inizio);
        } else {
            const auto i = std::lower_bound(b.righe.begin(), b.righe.end(), valori,
                [this](const RigaSorgente &x, const RigaSorgente &y) { return chiavePrima(x, y); });
            c.riga = b.inizio + static_cast<int>(i - b.righe.begin());
            return c;
        }
    }
    return c;
}

int ModelloLinee::TrovaRiga(const RigaSorgente &valori) const
{
    if (totale_ == 0)
        return -1;
    // Among the rows held when its key falls there, else by halves between them.
    const Collocazione c = colloca(valori);
    const int r = c.riga >= 0 ? c.riga : primaNonPrima(valori, c.da, c.a);
    // The search stops at the first key that is not smaller, or at totale_ when there is none, so
    // the key still has to be compared.
    return r < totale_ && stessaChiave(Riga(r), valori) ? r : -1;
}

int ModelloLinee::primaNonPrima(const RigaSorgente &valori, int da, int a) const
{
    while (da < a) {
        const int mezzo = da + (a - da) / 2;
        // Read with leggi and not tieni, so that the search pushes no block out. A range of 200
        // rows takes at most eight reads.
        const auto riga = leggi(mezzo, 1);
        if (!riga.empty() && chiavePrima(riga.front(), valori))
            da = mezzo + 1;
        else
            a = mezzo;
    }
    return da;
}

int ModelloLinee::AggiornaRiga(int riga, const RigaSorgente &valori)
{
    if (riga < 0 || riga >= rowCount())
        return InserisciRiga(valori);
    // The line keeps its row while its key still lies between those of its neighbours; Riga may
    // read their pages to tell.
    const bool alSuoPosto = (riga == 0 || !chiavePrima(valori, Riga(riga - 1)))
        && (riga + 1 >= rowCount() || !chiavePrima(Riga(riga + 1), valori));
    if (!alSuoPosto) {
        // A changed key moves the line among the others.
        TogliRiga(riga);
        return InserisciRiga(valori);
    }
    if (Blocco *b = bloccoDi(riga))
        b->righe[static_cast<size_t>(riga - b->inizio)] = valori;
    emit dataChanged(index(riga, 0), index(riga, columnCount() - 1));
    return riga;
}

int ModelloLinee::InserisciRiga(const RigaSorgente &valori)
{
    // The line is stored already: where no block spans its key, the stored lines between the
    // blocks around it tell its place (none to read when it follows the last line held).
    const Collocazione c = colloca(valori);
    // totale_ does not count the new line yet, though the table holds it. When all the rows from
    // da up to a come before it, the search ends at a, which is then its place.
    const int dove = c.riga >= 0 ? c.riga : (c.da == c.a ? c.da : primaNonPrima(valori, c.da, c.a));
    beginInsertRows({}, dove, dove);
    ++totale_;
    Blocco *dentro = nullptr;
    for (Blocco &b : blocchi_) {
        // The end of a block counts as inside, so a line after its last row extends it. With
        // blocks 0 to 199 and 200 to 399, the one met first takes a new row 200; if that is the
        // lower one, the other moves on to 201.
        if (!dentro && dove >= b.inizio && dove <= b.fine()) {
            b.righe.insert(b.righe.begin() + (dove - b.inizio), valori);
            b.uso = ++uso_;
            dentro = &b;
        } else if (dove <= b.inizio) {
            ++b.inizio;
        }
    }
    if (!dentro) {
        aggiungi(Blocco { dove, { valori }, ++uso_ });
    } else if (static_cast<int>(dentro->righe.size()) > MassimoBlocco) {
        // Cut back to the page around the new line.
        const int da = std::clamp(dove - Pagina / 2, dentro->inizio, dentro->fine() - Pagina);
        dentro->righe.erase(dentro->righe.begin() + (da - dentro->inizio + Pagina), dentro->righe.end());
        dentro->righe.erase(dentro->righe.begin(), dentro->righe.begin() + (da - dentro->inizio));
        dentro->inizio = da;
    }
    endInsertRows();
    return dove;
}

void ModelloLinee::TogliRiga(int riga)
{
    if (riga < 0 || riga >= rowCount())
        return;
    beginRemoveRows({}, riga, riga);
    --totale_;
    for (Blocco &b : blocchi_) {
        if (riga < b.inizio)
            --b.inizio;
        else if (riga < b.fine())
            b.righe.erase(b.righe.begin() + (riga - b.inizio));
    }
    // colloca takes the front and back of each block, so none may stay empty.
    std::erase_if(blocchi_, [](const Blocco &b) { return b.righe.empty(); });
    endRemoveRows();
}

int ModelloLinee::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : totale_;
}

int ModelloLinee::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(sorgente_.Colonne().size());
}

QVariant ModelloLinee::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const Blocco *b = bloccoDi(indice.row());
    if (!b) {
        // Only the first missing row is kept until the timer fires; its page brings the rows
        // around it too.
        if (richiesta_ < 0) {
            richiesta_ = indice.row();
            timer_->start();
        }
        return {};
    }
    const RigaSorgente &r = b->righe[static_cast<size_t>(indice.row() - b->inizio)];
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
    case Qt::ForegroundRole:
        if (inDisparte(r))
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::FontRole:
        if (inDisparte(r)) {
            QFont corsivo;
            corsivo.setItalic(true);
            return corsivo;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (allineamenti_.contains(c))
            return QVariant::fromValue(allineamenti_.value(c));
        return TipoNumerico(sorgente_.Tipo(c)) ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter)
                                               : QVariant();
    default:
        return {};
    }
}

// Compared as text, so a number matches the same number held as a string. A Null in the row does
// not match, even when valoreDisparte_ is empty.
bool ModelloLinee::inDisparte(const RigaSorgente &riga) const
{
    return colonnaDisparte_ >= 0 && !riga.value(colonnaDisparte_).isNull()
        && riga.value(colonnaDisparte_).toString() == valoreDisparte_.toString();
}

QVariant ModelloLinee::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento == Qt::Horizontal && (ruolo == Qt::DisplayRole || ruolo == RuoloNome))
        return sorgente_.Colonne().value(sezione);
    if (orientamento == Qt::Vertical && ruolo == Qt::DisplayRole)
        return sezione + 1;
    return {};
}

} // namespace pn
