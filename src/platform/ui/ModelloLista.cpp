/*
 * A table model over one SELECT that reads its rows a page at a time and holds a limited number of
 * pages. Apri reads the first page at once and leaves the total count to the event loop; the model
 * then grows to the full number of rows, and a further page is read when one of its cells is asked
 * for. The pages and the list of their use must change together, and opening, closing and sorting
 * replace them inside a model reset. A generation number lets a delayed count notice that its list
 * has been replaced or closed.
 */
#include "platform/ui/ModelloLista.h"

#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QDate>
#include <QSqlRecord>
#include <QTimer>

namespace pn {

namespace {

QString senzaTabella(const QString &nome)
{
    const qsizetype punto = nome.lastIndexOf(u'.');
    return punto < 0 ? nome : nome.mid(punto + 1);
}

bool cifre(QStringView t, qsizetype da, qsizetype quante)
{
    for (qsizetype i = da; i < da + quante; ++i)
        if (!t.at(i).isDigit())
            return false;
    return true;
}

// "yyyy-mm-dd": checked by hand, since every date cell of every shown page passes here.
bool dataIso(QStringView t)
{
    // The length is tested first because the other tests index the text directly. Only the shape
    // is checked, not whether the day exists.
    return t.size() == 10 && t.at(4) == u'-' && t.at(7) == u'-' && cifre(t, 0, 4) && cifre(t, 5, 2)
        && cifre(t, 8, 2);
}

// Dates are shown as the operator writes them, whichever form the engine returns.
QVariant mostrabile(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString();
        if (dataIso(t)) {
            QString d(10, Qt::Uninitialized);
            QChar *c = d.data();
            const QChar *s = t.constData();
            // "2024-03-15" becomes "15/03/2024". All ten places must be written, since the string
            // starts uninitialised.
            c[0] = s[8], c[1] = s[9], c[2] = u'/', c[3] = s[5], c[4] = s[6], c[5] = u'/';
            c[6] = s[0], c[7] = s[1], c[8] = s[2], c[9] = s[3];
            return d;
        }
    }
    return v;
}

} // namespace

// The order clause stays last, so that leggiPagina can append its LIMIT and OFFSET.
QString ComposizioneLista::Testo() const
{
    QString sql = QStringLiteral("SELECT ") + elenco + QStringLiteral(" FROM ") + da;
    if (!dove.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + dove;
    if (!ordine.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + ordine;
    return sql;
}

ModelloLista::ModelloLista(QObject *parent)
    : QAbstractTableModel(parent)
{ }

ModelloLista::~ModelloLista() = default;

void ModelloLista::ImpostaPagina(int righe, int pagineTenute)
{
    // Row numbers are divided by the page size, so it is at least 1. With two pages or more, a
    // view lying across a page boundary does not reread both at each repaint. Set this before
    // Apri: pages already held were cut at the old size.
    perPagina_ = std::max(1, righe);
    tenute_ = std::max(2, pagineTenute);
}

void ModelloLista::ImpostaColonneChiave(const QStringList &nomi)
{
    chiavi_ = nomi;
}

void ModelloLista::Apri(DbConn &conn, const QString &chiave, const ComposizioneLista &lista)
{
    beginResetModel();
    pagine_.clear();
    usate_.clear();
    // Sort expressions, titles, formats and alignments belong to one opening, so they are to be
    // set after this call.
    ordinamenti_.clear();
    titoli_.clear();
    formati_.clear();
    allineamenti_.clear();
    nomi_.clear();
    righe_ = 0;
    conn_ = nullptr;
    // Makes void a count still waiting for the previous list.
    ++generazione_;
    contato_ = true;
    try {
        // Only the address is kept, so the connection must live until Chiudi or the next Apri.
        conn_ = &conn;
        chiave_ = chiave;
        lista_ = lista;
        std::vector<Riga> prima = leggiPagina(0, &nomi_);
        righe_ = static_cast<int>(prima.size());
        // A first page that is not full is the whole list. With 100 rows a page, 37 rows need no
        // count, while exactly 100 do, as more may follow.
        contato_ = righe_ < perPagina_;
        if (righe_ > 0) {
            pagine_.insert(0, std::move(prima));
            usate_ << 0;
        }
    } catch (...) {
        // The model is left empty and the reset is closed before the error goes on; without
        // endResetModel the attached views would stay halfway through the reset.
        conn_ = nullptr;
        righe_ = 0;
        nomi_.clear();
        pagine_.clear();
        usate_.clear();
        endResetModel();
        throw;
    }
    endResetModel();
    if (!contato_) {
        // The delay gives the grid a chance to show the first page before the count runs. The
        // copied generation stops the count if another list was opened meanwhile, and `this` as
        // context cancels it if the model is destroyed.
        const unsigned mia = generazione_;
        QTimer::singleShot(0, this, [this, mia] {
            if (mia == generazione_)
                ProteggiConteggio();
        });
    }
}

void ModelloLista::ProteggiConteggio()
{
    // This runs from the event loop, and Qt does not support exceptions passing through it.
    try {
        Conta();
    } catch (const ErroreVb &) {
        contato_ = true; // the rows read so far stay; the next command shows the database's error
    }
}

void ModelloLista::Chiudi()
{
    beginResetModel();
    // A count still waiting from Apri finds another generation and does nothing.
    ++generazione_;
    contato_ = true;
    conn_ = nullptr;
    pagine_.clear();
    usate_.clear();
    nomi_.clear();
    righe_ = 0;
    endResetModel();
}

void ModelloLista::Conta()
{
    if (contato_ || !conn_)
        return;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + lista_.da;
    if (!lista_.dove.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + lista_.dove;
    Lettura l = conn_->Leggi(chiave_, sql, {}, false);
    const int n = l.next() ? l.value(0).toInt() : 0;
    contato_ = true;
    // With 100 rows read and a count of 250, rows 100 to 249 are announced and their contents are
    // read later. A count that is not higher changes nothing, so rows already shown stay.
    if (n > righe_) {
        beginInsertRows(QModelIndex(), righe_, n - 1);
        righe_ = n;
        endInsertRows();
    }
}

QString ModelloLista::ordineCompleto() const
{
    QStringList voci;
    if (!lista_.ordine.trimmed().isEmpty())
        voci << lista_.ordine;
    // The key columns last, so that rows of equal sort values keep one order from page to page.
    QStringList presenti;
    // "T.Nome DESC" is reduced to "nome", so a key column already in the order is not added a
    // second time.
    for (const QString &v : lista_.ordine.split(u',', Qt::SkipEmptyParts))
        presenti << senzaTabella(v.trimmed().section(u' ', 0, 0)).toLower();
    // While the first page is being read the column names are not known yet, so no key is left out
    // for lacking a column. A source containing a space, such as a join, gets the bare key name; a
    // single table gets "Table.Key".
    for (const QString &k : chiavi_)
        if ((IndiceColonna(k) >= 0 || nomi_.isEmpty()) && !presenti.contains(senzaTabella(k).toLower()))
            voci << (lista_.da.contains(u' ') ? senzaTabella(k) : lista_.da + u'.' + senzaTabella(k));
    return voci.join(QStringLiteral(", "));
}

std::vector<ModelloLista::Riga> ModelloLista::leggiPagina(int numero, QStringList *nomi) const
{
    // Works on a copy: `lista_` keeps just the chosen order, without the key columns added for
    // paging.
    ComposizioneLista l = lista_;
    l.ordine = ordineCompleto();
    // The page's bounds are bound, so that paging through one list runs one prepared statement.
    const QString segnaposto = conn_->dialetto(chiave_).Segnaposto(TipoCampo::Intero32);
    const QString sql
        = l.Testo() + QStringLiteral(" LIMIT ") + segnaposto + QStringLiteral(" OFFSET ") + segnaposto;
    // With 100 rows a page, page 3 is LIMIT 100 OFFSET 300.
    Lettura q = conn_->Leggi(chiave_, sql, { perPagina_, numero * perPagina_ });
    const QSqlRecord rec = q.record();
    if (nomi) {
        nomi->clear();
        for (int i = 0; i < rec.count(); ++i)
            *nomi << rec.fieldName(i);
    }
    std::vector<Riga> righe;
    righe.reserve(static_cast<size_t>(perPagina_));
    const int colonne = rec.count();
    while (q.next()) {
        Riga r(colonne);
        // Database nulls are stored as invalid variants, whatever type the driver gives them.
        for (int i = 0; i < colonne; ++i)
            r[i] = q.isNull(i) ? QVariant() : q.value(i);
        righe.push_back(std::move(r));
    }
    return righe;
}

// Gives a page from memory or reads it, and returns null when there is no connection or the read
// fails. Use the pointer before asking for another page, since that may drop this one.
const std::vector<ModelloLista::Riga> *ModelloLista::pagina(int numero) const
{
    if (!conn_)
        return nullptr;
    auto it = pagine_.find(numero);
    if (it != pagine_.end()) {
        // `usate_` runs from the least to the most recently used page and names the same pages as
        // `pagine_`. Cells of one page are mostly asked for in a row, so the usual case leaves the
        // list alone.
        if (usate_.constLast() != numero) {
            usate_.removeOne(numero);
            usate_ << numero;
        }
        return &it.value();
    }
    std::vector<Riga> righe;
    try {
        righe = leggiPagina(numero, nullptr);
    } catch (const ErroreVb &) {
        return nullptr; // a grid repaint has nobody to tell; the next command shows the error
    }
    // Room is made only after a successful read, so a failure costs no page. With three pages
    // allowed and 0, 1, 2 held, asking for 5 drops 0.
    while (usate_.size() >= tenute_)
        pagine_.remove(usate_.takeFirst());
    usate_ << numero;
    return &pagine_.insert(numero, std::move(righe)).value();
}

QVariant ModelloLista::Valore(int riga, int colonna) const
{
    if (riga < 0 || riga >= righe_ || colonna < 0 || colonna >= nomi_.size())
        return {};
    const auto *p = pagina(riga / perPagina_);
    if (!p)
        return {};
    // With 100 rows a page, row 250 is item 50 of page 2. The page may be shorter than the count
    // promised if rows were deleted in the meantime, hence the check that follows.
    const size_t i = static_cast<size_t>(riga % perPagina_);
    if (i >= p->size())
        return {};
    return p->at(i).value(colonna);
}

int ModelloLista::IndiceColonna(const QString &nome) const
{
    // Table prefix and case are ignored, so of two columns such as A.Id and B.Id the first one is
    // found.
    const QString cercato = senzaTabella(nome);
    for (int i = 0; i < nomi_.size(); ++i)
        if (senzaTabella(nomi_.at(i)).compare(cercato, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ModelloLista::ImpostaOrdinamento(int colonna, const QString &espressione)
{
    // An empty expression makes the column unsortable again, as OrdinaColonna accepts only columns
    // that have one.
    if (espressione.isEmpty())
        ordinamenti_.remove(colonna);
    else
        ordinamenti_.insert(colonna, espressione);
}

bool ModelloLista::OrdinaColonna(int colonna, Qt::SortOrder verso)
{
    if (!conn_ || !ordinamenti_.contains(colonna))
        return false;
    const QString prima = lista_.ordine;
    const QString espr = ordinamenti_.value(colonna);
    QStringList voci;
    // The direction goes on each part: "Cognome, Nome" becomes "Cognome DESC, Nome DESC", where a
    // single DESC would apply to the last alone. Parts are cut at every comma, so an expression
    // must not contain a function call with several arguments.
    for (const QString &parte : espr.split(u','))
        voci << parte.trimmed() + (verso == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    // Sorting changes neither the number of rows nor the columns, so `righe_` and a count still
    // waiting remain valid.
    beginResetModel();
    lista_.ordine = voci.join(QStringLiteral(", "));
    pagine_.clear();
    usate_.clear();
    try {
        std::vector<Riga> p = leggiPagina(0, nullptr);
        pagine_.insert(0, std::move(p));
        usate_ << 0;
    } catch (const ErroreVb &) {
        // The previous order comes back with no pages held; they are read again when the grid asks
        // for them.
        lista_.ordine = prima;
        pagine_.clear();
        usate_.clear();
        endResetModel();
        return false;
    }
    endResetModel();
    return true;
}

void ModelloLista::ImpostaTitolo(int colonna, const QString &titolo)
{
    titoli_.insert(colonna, titolo);
    emit headerDataChanged(Qt::Horizontal, colonna, colonna);
}

void ModelloLista::ImpostaFormato(int colonna, const QString &formato)
{
    if (formato.isEmpty())
        formati_.remove(colonna);
    else
        formati_.insert(colonna, formato);
    // With no rows there is no valid last index to announce.
    if (righe_ > 0)
        emit dataChanged(index(0, colonna), index(righe_ - 1, colonna), { Qt::DisplayRole });
}

void ModelloLista::ImpostaAllineamento(int colonna, Qt::Alignment allineamento)
{
    allineamenti_.insert(colonna, allineamento);
    if (righe_ > 0)
        emit dataChanged(index(0, colonna), index(righe_ - 1, colonna), { Qt::TextAlignmentRole });
}

QString ModelloLista::Titolo(int colonna) const
{
    if (titoli_.contains(colonna))
        return titoli_.value(colonna);
    return colonna >= 0 && colonna < nomi_.size() ? nomi_.at(colonna) : QString();
}

QVariantMap ModelloLista::ChiaveRiga(int riga) const
{
    QVariantMap chiave;
    if (riga < 0 || riga >= righe_)
        return chiave;
    // Key columns that the list does not select are left out, so the map can hold fewer entries
    // than there are keys. Reading the values may load the row's page.
    for (const QString &k : chiavi_) {
        const int c = IndiceColonna(k);
        if (c >= 0)
            chiave.insert(senzaTabella(k), Valore(riga, c));
    }
    return chiave;
}

int ModelloLista::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : righe_;
}

int ModelloLista::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(nomi_.size());
}

QVariant ModelloLista::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid())
        return {};
    if (ruolo == RuoloChiave)
        return ChiaveRiga(indice.row());
    if (ruolo == Qt::TextAlignmentRole) {
        const auto a = allineamenti_.constFind(indice.column());
        // Vertical centring is added because a value returned here replaces the view's own
        // default.
        return a == allineamenti_.cend() ? QVariant() : QVariant::fromValue(*a | Qt::AlignVCenter);
    }
    if (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole)
        return {};
    const QVariant v = Valore(indice.row(), indice.column());
    // The edit role gets the stored value, before any format or date conversion.
    if (ruolo != Qt::DisplayRole)
        return v;
    const auto f = formati_.constFind(indice.column());
    // A null shows as empty text and never reaches the formatter.
    if (f != formati_.cend())
        return v.isValid() && !v.isNull() ? QVariant(ggUtil().Formatta(v, *f)) : QVariant(QString());
    return mostrabile(v);
}

QVariant ModelloLista::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (ruolo != Qt::DisplayRole)
        return {};
    if (orientamento == Qt::Horizontal)
        return Titolo(sezione);
    return sezione + 1;
}

void ModelloLista::sort(int colonna, Qt::SortOrder verso)
{
    // A header click on a column without a sort expression leaves the list as it is.
    OrdinaColonna(colonna, verso);
}

} // namespace pn
