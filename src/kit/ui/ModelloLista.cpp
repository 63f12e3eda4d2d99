/*
 * Shows the result of a composed SELECT as a read-only table, fetching pages on demand and keeping
 * a few of them. Apri reads the first page and, if it is full, leaves the count to the event loop;
 * after that Valore goes through pagina, which calls leggiPagina for a page not held. With key
 * columns set, a page is read from the nearest known row: accessoPagina picks the start,
 * condizioneDopo writes the condition and ordinePer the order. These three rely on the same voci_
 * and on Null sorting first, so a change to one must be matched in the others. Key names go in
 * before Apri; titles, formats and sort expressions after it, since it clears them.
 */
#include "kit/ui/ModelloLista.h"

#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/TestiSql.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QDate>
#include <QSqlRecord>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace pn {

namespace {

// "ordini.data" gives "data", and a name without a point comes back whole. Names are compared in
// this form throughout, so a qualified and a bare name meet.
QString senzaTabella(const QString &nome)
{
    const qsizetype punto = nome.lastIndexOf(u'.');
    return punto < 0 ? nome : nome.mid(punto + 1);
}

// The text must hold at least da + quante characters; dataIso checks the length before it calls
// this.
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
            // The characters are moved by position, without building a QDate: "2001-12-31" gives
            // "31/12/2001". The string starts uninitialized, so all ten places have to be written.
            QString d(10, Qt::Uninitialized);
            QChar *c = d.data();
            const QChar *s = t.constData();
            c[0] = s[8], c[1] = s[9], c[2] = u'/', c[3] = s[5], c[4] = s[6], c[5] = u'/';
            c[6] = s[0], c[7] = s[1], c[8] = s[2], c[9] = s[3];
            return d;
        }
    }
    return v;
}

// Tells condizioneDopo which values it can bind directly; text, dates and decimal numbers take its
// other two ways.
bool intero(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

ModelloLista::ModelloLista(QObject *parent)
    : QAbstractTableModel(parent)
{ }

ModelloLista::~ModelloLista() = default;

// A page has at least one row, since row numbers are divided by its size, and at least two pages
// are held. Pages are keyed by number, which stands for other rows once the size changes, so those
// held are dropped.
void ModelloLista::ImpostaPagina(int righe, int pagineTenute)
{
    perPagina_ = std::max(1, righe);
    tenute_ = std::max(2, pagineTenute);
    Svuota();
}

// Belongs before Apri, which takes from these names the last items of the order and whether pages
// are read from a known row or by offset alone.
void ModelloLista::ImpostaColonneChiave(const QStringList &nomi)
{
    chiavi_ = nomi;
}

// Stored under the bare lower-case name, the form in which condizioneDopo looks it up.
void ModelloLista::ImpostaTipoOrdine(const QString &nome, TipoCampo tipo)
{
    tipiOrdine_.insert(senzaTabella(nome).toLower(), tipo);
}

// The two are emptied together: usate_ lists the keys of pagine_, least lately used first, and
// pagina counts on finding each held page there.
void ModelloLista::Svuota()
{
    pagine_.clear();
    usate_.clear();
}

// The connection is kept by address, so it must outlive its use here, until Chiudi or another
// Apri. Key names and order types set earlier stay in force.
void ModelloLista::Apri(DbConn &conn, const QString &chiave, const ComposizioneLista &lista)
{
    beginResetModel();
    Svuota();
    ordinamenti_.clear();
    titoli_.clear();
    formati_.clear();
    allineamenti_.clear();
    nomi_.clear();
    righe_ = 0;
    conn_ = nullptr;
    // Lets a count still waiting for the previous list see that it is out of date.
    ++generazione_;
    contato_ = true;
    try {
        conn_ = &conn;
        chiave_ = chiave;
        lista_ = lista;
        voci_ = ordineCompleto();
        perChiavi_ = !chiavi_.isEmpty();
        Pagina prima = leggiPagina(0, &nomi_);
        righe_ = static_cast<int>(prima.righe.size());
        // A first page that is not full is the whole list. A full one does not tell: with 50 rows
        // a page, 50 rows may be all there are or the start of 5000, so a count has to follow.
        contato_ = righe_ < perPagina_;
        if (righe_ > 0) {
            pagine_.insert(0, std::move(prima));
            usate_ << 0;
        }
    } catch (...) {
        // The reset is already open, so it is closed on an empty model before the error goes on to
        // the caller.
        conn_ = nullptr;
        righe_ = 0;
        nomi_.clear();
        Svuota();
        endResetModel();
        throw;
    }
    endResetModel();
    if (!contato_) {
        // The first page can be painted before the count runs. With this as context the call is
        // dropped if the model is destroyed, and the number taken here is compared to skip a list
        // closed or reopened meanwhile.
        const unsigned mia = generazione_;
        QTimer::singleShot(0, this, [this, mia] {
            if (mia == generazione_)
                ProteggiConteggio();
        });
    }
}

// Runs from the event loop, where no caller could catch the exception.
void ModelloLista::ProteggiConteggio()
{
    try {
        Conta();
    } catch (const ErroreVb &) {
        contato_ = true; // the rows read so far stay; the next command shows the database's error
    }
}

void ModelloLista::Chiudi()
{
    beginResetModel();
    ++generazione_;
    contato_ = true;
    conn_ = nullptr;
    Svuota();
    nomi_.clear();
    righe_ = 0;
    endResetModel();
}

// Shares the connection and takes over the pages held, so copying reads nothing. No count is
// scheduled for the copy: if contato_ is still false, its rows stay as many as they are until
// Conta runs on it.
std::unique_ptr<ModelloLista> ModelloLista::Copia() const
{
    auto c = std::make_unique<ModelloLista>();
    c->conn_ = conn_;
    c->chiave_ = chiave_;
    c->lista_ = lista_;
    c->chiavi_ = chiavi_;
    c->tipiOrdine_ = tipiOrdine_;
    c->nomi_ = nomi_;
    c->ordinamenti_ = ordinamenti_;
    c->titoli_ = titoli_;
    c->formati_ = formati_;
    c->allineamenti_ = allineamenti_;
    c->righe_ = righe_;
    c->contato_ = contato_;
    c->perPagina_ = perPagina_;
    c->tenute_ = tenute_;
    c->voci_ = voci_;
    c->perChiavi_ = perChiavi_;
    c->pagine_ = pagine_;
    c->usate_ = usate_;
    return c;
}

void ModelloLista::Conta()
{
    if (contato_ || !conn_)
        return;
    QVariantList valori;
    const QString &condizioni = lista_.Condizioni(valori);
    const bool senzaCondizioni = condizioni.trimmed().isEmpty();
    // The list's own count statement serves only when there are no conditions to add; otherwise
    // the count is built from lista_.da and the conditions.
    QString sql = senzaCondizioni ? lista_.conteggio : QString();
    if (sql.isEmpty()) {
        sql = QStringLiteral("SELECT COUNT(*) FROM ") + lista_.da;
        if (!senzaCondizioni)
            sql += QStringLiteral(" WHERE ") + condizioni;
    }
    Lettura l = conn_->Leggi(chiave_, sql, valori, !valori.isEmpty());
    const int n = l.next() ? l.value(0).toInt() : 0;
    contato_ = true;
    // Rows already shown stay in place: with 50 read and 120 counted, rows 50 to 119 are announced
    // as new. A count that is not greater leaves the rows as they are.
    if (n > righe_) {
        beginInsertRows(QModelIndex(), righe_, n - 1);
        righe_ = n;
        endInsertRows();
    }
}

std::vector<ModelloLista::VoceOrdine> ModelloLista::ordineCompleto() const
{
    auto chiave = [this](const QString &espressione) {
        const QString nudo = senzaTabella(espressione).toLower();
        for (const QString &k : chiavi_)
            if (senzaTabella(k).toLower() == nudo)
                return true;
        return false;
    };
    // An item that is a shown column as the select list writes it is read from that column (a
    // select list with "*" has no known positions).
    const QStringList elenco = lista_.elenco.contains(u'*') ? QStringList() : VociSql(lista_.elenco);
    auto colonna = [&elenco](const QString &espressione) {
        for (qsizetype j = 0; j < elenco.size(); ++j)
            if (elenco[j].compare(espressione, Qt::CaseInsensitive) == 0)
                return static_cast<int>(j);
        return -1;
    };
    std::vector<VoceOrdine> voci;
    QStringList presenti;
    for (const QString &v : VociSql(lista_.ordine)) {
        VoceOrdine voce { v, false, false };
        // The direction is the last word: "data DESC" gives the expression "data" and discendente
        // true. Without such a word the whole text is the expression, ascending.
        const QString parola = v.section(u' ', -1).toUpper();
        if (parola == QLatin1String("DESC") || parola == QLatin1String("ASC")) {
            voce.discendente = parola == QLatin1String("DESC");
            voce.espressione = v.section(u' ', 0, -2).trimmed();
        }
        voce.nonNulla = chiave(voce.espressione);
        voce.colonna = colonna(voce.espressione);
        presenti << senzaTabella(voce.espressione).toLower();
        voci.push_back(voce);
    }
    // The key columns last, so that rows of equal sort values keep one order from page to page.
    for (const QString &k : chiavi_)
        if (!presenti.contains(senzaTabella(k).toLower())) {
            // With one table the key is qualified: "ordini" and "id" give "ordini.id". A space in
            // lista_.da means more than a bare table name, such as a join, so the column is
            // written alone.
            const QString e = lista_.da.contains(u' ') ? senzaTabella(k) : lista_.da + u'.' + senzaTabella(k);
            voci.push_back({ e, false, true, colonna(e) });
        }
    return voci;
}

QString ModelloLista::ordinePer(bool avanti) const
{
    const Dialetto &d = conn_->dialetto(chiave_);
    QStringList voci;
    for (const VoceOrdine &v : voci_) {
        // Going back turns every item, so the rows come in exactly the opposite order: "data DESC,
        // id" becomes "data, id DESC".
        const bool discendente = v.discendente == avanti;
        voci << v.espressione + (discendente ? QStringLiteral(" DESC") : QString())
                + (v.nonNulla ? QString() : d.OrdineNulli(discendente));
    }
    return voci.join(QStringLiteral(", "));
}

// Writes the condition for the rows strictly beyond ancora, whose values stand in the order of
// voci_. The key columns among them make every row distinct, so pages neither repeat nor skip rows
// with equal sort values.
QString ModelloLista::condizioneDopo(const Riga &ancora, bool avanti, QVariantList &valori) const
{
    // A whole number is bound as it is; any other value is taken from its row by the key, so that
    // it compares with the column's own type and collation.
    auto valore = [&](size_t i) {
        const QVariant &v = ancora.at(static_cast<qsizetype>(i));
        if (intero(v)) {
            valori << v;
            return QStringLiteral("?");
        }
        const auto tipo = tipiOrdine_.constFind(senzaTabella(voci_[i].espressione).toLower());
        if (tipo != tipiOrdine_.cend()) {
            valori << v;
            return conn_->dialetto(chiave_).Segnaposto(*tipo, true);
        }
        // If that row has left the table, the subquery gives Null and the comparison matches
        // nothing; leggiPagina can then notice the short page.
        QStringList uguali;
        for (size_t j = 0; j < voci_.size(); ++j)
            if (voci_[j].nonNulla) {
                uguali << voci_[j].espressione + QStringLiteral(" = ?");
                valori << ancora.at(static_cast<qsizetype>(j));
            }
        return QStringLiteral("(SELECT %1 FROM %2 WHERE %3)")
            .arg(voci_[i].espressione, lista_.da, uguali.join(QStringLiteral(" AND ")));
    };
    // Null sorts before every value: a later row of an ascending item is greater, of a
    // descending one smaller or Null.
    auto oltre = [&](size_t i) {
        const VoceOrdine &v = voci_[i];
        const bool nullo = ancora.at(static_cast<qsizetype>(i)).isNull();
        if (v.discendente != avanti) {
            if (nullo)
                return v.espressione + QStringLiteral(" IS NOT NULL");
            return v.espressione + QStringLiteral(" > ") + valore(i);
        }
        // In this direction Null comes last, so nothing lies beyond it on this item; other Null
        // rows are told apart by the next item, through pari.
        if (nullo)
            return QStringLiteral("1 = 0");
        const QString minore = v.espressione + QStringLiteral(" < ") + valore(i);
        return v.nonNulla
            ? minore
            : u'(' + minore + QStringLiteral(" OR ") + v.espressione + QStringLiteral(" IS NULL)");
    };
    auto pari = [&](size_t i) {
        if (ancora.at(static_cast<qsizetype>(i)).isNull())
            return voci_[i].espressione + QStringLiteral(" IS NULL");
        return voci_[i].espressione + QStringLiteral(" = ") + valore(i);
    };
    // Written from the first item on, so that the values are bound in the order of the text.
    std::function<QString(size_t)> dopo = [&](size_t i) {
        if (i + 1 == voci_.size())
            return oltre(i);
        // Kept as two statements because each call appends to valori, and C++ does not fix the
        // order in which the operands of one expression are evaluated.
        const QString o = oltre(i);
        const QString p = pari(i);
        return o + QStringLiteral(" OR (") + p + QStringLiteral(" AND (") + dopo(i + 1)
            + QStringLiteral("))");
    };
    // The first item's bound alone, so that the index of the order starts at the row.
    QString limite;
    const VoceOrdine &prima = voci_.front();
    // No bound is written when the row holds Null, which no comparison matches, nor when an item
    // that may be Null runs downwards: "<=" would lose the Null rows still to come.
    if (!ancora.constFirst().isNull()) {
        if (prima.discendente != avanti)
            limite = prima.espressione + QStringLiteral(" >= ") + valore(0);
        else if (prima.nonNulla)
            limite = prima.espressione + QStringLiteral(" <= ") + valore(0);
    }
    // For the order "num, id" going forward from (5, 9), with num a whole number, the result is
    // "num >= ? AND (num > ? OR (num = ? AND (id > ?)))", bound to 5, 5, 5 and 9.
    const QString resto = u'(' + dopo(0) + u')';
    return limite.isEmpty() ? resto : limite + QStringLiteral(" AND ") + resto;
}

ModelloLista::Pagina ModelloLista::leggi(const Accesso &a, QStringList *nomi) const
{
    ComposizioneLista l = lista_;
    // The order's values that the shown columns do not hold are read after them.
    int nascoste = 0;
    // A page's first and last rows serve as starting points for others, so all their order values
    // are needed. With order "data, id" and only id shown, data is added as pn_ordine0.
    for (const VoceOrdine &v : voci_)
        if (perChiavi_ && v.colonna < 0)
            l.elenco += QStringLiteral(", %1 AS pn_ordine%2").arg(v.espressione, QString::number(nascoste++));
    QVariantList valori;
    // Placeholders are matched by position: conditions first, then the starting row, the limit and
    // the offset, so the values are appended in that sequence.
    l.dove = lista_.Condizioni(valori);
    if (a.ancora) {
        const QString dopo = condizioneDopo(*a.ancora, a.avanti, valori);
        // The parentheses keep an OR inside the conditions from splitting the AND that follows.
        l.dove = l.dove.trimmed().isEmpty() ? dopo : u'(' + l.dove + QStringLiteral(") AND ") + dopo;
    }
    l.ordine = ordinePer(a.avanti);
    // The bounds are bound, so that paging through one list runs a few prepared statements.
    const QString segnaposto = conn_->dialetto(chiave_).Segnaposto(TipoCampo::Intero32);
    QString sql = l.Testo() + QStringLiteral(" LIMIT ") + segnaposto;
    valori << a.quante;
    if (a.salta > 0) {
        sql += QStringLiteral(" OFFSET ") + segnaposto;
        valori << a.salta;
    }
    Lettura q = conn_->Leggi(chiave_, sql, valori);
    const QSqlRecord rec = q.record();
    // The added order columns stand last, so taking them off the count keeps them out of the names
    // and the rows.
    const int colonne = rec.count() - nascoste;
    if (nomi) {
        nomi->clear();
        for (int i = 0; i < colonne; ++i)
            *nomi << rec.fieldName(i);
    }
    Pagina p;
    p.righe.reserve(static_cast<size_t>(a.quante));
    Riga primeNascoste, ultimeNascoste;
    while (q.next()) {
        Riga r(colonne);
        for (int i = 0; i < colonne; ++i)
            r[i] = q.isNull(i) ? QVariant() : q.value(i);
        if (nascoste > 0) {
            // Overwritten at each row, so after the loop it holds the values of the last one.
            ultimeNascoste = Riga(nascoste);
            for (int i = 0; i < nascoste; ++i)
                ultimeNascoste[i] = q.isNull(colonne + i) ? QVariant() : q.value(colonne + i);
            if (p.righe.empty())
                primeNascoste = ultimeNascoste;
        }
        p.righe.push_back(std::move(r));
    }
    if (p.righe.empty() || !perChiavi_)
        return p;
    // A row's values of the order, from its shown columns and the ones read after them.
    auto ordine = [this](const Riga &riga, const Riga &altre) {
        Riga valori(static_cast<qsizetype>(voci_.size()));
        // Moves on only at items not shown, in the same sequence in which they were added to the
        // select list.
        int h = 0;
        for (size_t i = 0; i < voci_.size(); ++i)
            valori[static_cast<qsizetype>(i)]
                = voci_[i].colonna >= 0 ? riga.value(voci_[i].colonna) : altre.value(h++);
        return valori;
    };
    p.primo = ordine(p.righe.front(), primeNascoste);
    p.ultimo = ordine(p.righe.back(), ultimeNascoste);
    // Reading backwards brings the last row first. Turning the rows round and swapping the ends
    // gives the page as a forward read would.
    if (!a.avanti) {
        std::reverse(p.righe.begin(), p.righe.end());
        std::swap(p.primo, p.ultimo);
    }
    return p;
}

// Picks the start that skips the fewest rows. With 50 rows a page, 1000 counted and page 18
// wanted, the start skips 900, the end 50, and a held page 17 none. The ancora returned points
// into a held page, so pagine_ must not change until it has been used.
ModelloLista::Accesso ModelloLista::accessoPagina(int numero) const
{
    const int inizio = numero * perPagina_;
    // From the first row on.
    Accesso migliore { nullptr, true, inizio, perPagina_ };
    auto prova = [&](const Accesso &a) {
        // Strictly fewer, so the earlier choice wins a tie and page 0 is read from the first row
        // without a condition.
        if (a.salta < migliore.salta)
            migliore = a;
    };
    // From the last row back, when the rows are counted.
    if (contato_ && inizio < righe_) {
        const int fine = std::min(inizio + perPagina_, righe_);
        prova({ nullptr, false, righe_ - fine, fine - inizio });
    }
    // From the nearest page held.
    for (auto it = pagine_.cbegin(); it != pagine_.cend(); ++it) {
        const int j = it.key();
        if (it->righe.empty())
            continue;
        if (j < numero)
            prova({ &it->ultimo, true, (numero - j - 1) * perPagina_, perPagina_ });
        else if (j > numero)
            prova({ &it->primo, false, (j - numero - 1) * perPagina_, perPagina_ });
    }
    return migliore;
}

ModelloLista::Pagina ModelloLista::leggiPagina(int numero, QStringList *nomi) const
{
    if (!perChiavi_)
        return leggi({ nullptr, true, numero * perPagina_, perPagina_ }, nomi);
    const Accesso a = accessoPagina(numero);
    Pagina p = leggi(a, nomi);
    // A row held as a page's end may have gone meanwhile: the page is then read from the start.
    const int attese = contato_ ? std::min(perPagina_, righe_ - numero * perPagina_) : 0;
    if (a.ancora && static_cast<int>(p.righe.size()) < attese)
        p = leggi({ nullptr, true, numero * perPagina_, perPagina_ }, nomi);
    return p;
}

// The pointer is good until the next call, which may let that page go. A failed read is not
// stored, so the next request for the page tries again.
const std::vector<ModelloLista::Riga> *ModelloLista::pagina(int numero) const
{
    if (!conn_)
        return nullptr;
    auto it = pagine_.find(numero);
    if (it != pagine_.end()) {
        // The page used last stands at the end of usate_; a grid asking for cell after cell of one
        // page finds it there and moves nothing.
        if (usate_.constLast() != numero) {
            usate_.removeOne(numero);
            usate_ << numero;
        }
        return &it->righe;
    }
    Pagina letta;
    try {
        letta = leggiPagina(numero, nullptr);
    } catch (const ErroreVb &) {
        return nullptr; // a grid repaint has nobody to tell; the next command shows the error
    }
    // Room is made after the read and not before, because the read may start from the end of a
    // held page that would be dropped here.
    while (usate_.size() >= tenute_)
        pagine_.remove(usate_.takeFirst());
    usate_ << numero;
    return &pagine_.insert(numero, std::move(letta))->righe;
}

QVariant ModelloLista::Valore(int riga, int colonna) const
{
    if (riga < 0 || riga >= righe_ || colonna < 0 || colonna >= nomi_.size())
        return {};
    const auto *p = pagina(riga / perPagina_);
    if (!p)
        return {};
    // With 50 rows a page, row 120 is entry 20 of page 2. The page may come back shorter than
    // counted when rows have gone, hence the check that follows.
    const size_t i = static_cast<size_t>(riga % perPagina_);
    if (i >= p->size())
        return {};
    return p->at(i).value(colonna);
}

// Table prefix and case are ignored, so of two columns with the same bare name the first is found.
int ModelloLista::IndiceColonna(const QString &nome) const
{
    const QString cercato = senzaTabella(nome);
    for (int i = 0; i < nomi_.size(); ++i)
        if (senzaTabella(nomi_.at(i)).compare(cercato, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ModelloLista::ImpostaOrdinamento(int colonna, const QString &espressione)
{
    if (espressione.isEmpty())
        ordinamenti_.remove(colonna);
    else
        ordinamenti_.insert(colonna, espressione);
}

// The number of rows does not depend on the order, so righe_ and the count are kept. False means
// the list is still in its earlier order.
bool ModelloLista::OrdinaColonna(int colonna, Qt::SortOrder verso)
{
    if (!conn_ || !ordinamenti_.contains(colonna))
        return false;
    const QString prima = lista_.ordine;
    const std::vector<VoceOrdine> vociPrima = voci_;
    QStringList voci;
    // DESC applies only to the item it follows, so each one gets it: "cognome, nome" becomes
    // "cognome DESC, nome DESC".
    for (const QString &parte : VociSql(ordinamenti_.value(colonna)))
        voci << parte + (verso == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    beginResetModel();
    lista_.ordine = voci.join(QStringLiteral(", "));
    voci_ = ordineCompleto();
    // The ends of pages read in the old order would be wrong starting points in the new one, so
    // they go before the first read.
    Svuota();
    try {
        Pagina p = leggiPagina(0, nullptr);
        pagine_.insert(0, std::move(p));
        usate_ << 0;
    } catch (const ErroreVb &) {
        // Text and items of the order go back together; the pages are read again as the view asks
        // for them.
        lista_.ordine = prima;
        voci_ = vociPrima;
        Svuota();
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

// A key column that the list does not show is left out, so the map can have fewer entries than
// chiavi_. It is empty for a row out of range.
QVariantMap ModelloLista::ChiaveRiga(int riga) const
{
    QVariantMap chiave;
    if (riga < 0 || riga >= righe_)
        return chiave;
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
        return a == allineamenti_.cend() ? QVariant() : QVariant::fromValue(*a | Qt::AlignVCenter);
    }
    if (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole)
        return {};
    const QVariant v = Valore(indice.row(), indice.column());
    // The edit role gets the value as it was read, without the changes made for display.
    if (ruolo != Qt::DisplayRole)
        return v;
    const auto f = formati_.constFind(indice.column());
    // A Null shows as empty text and is not passed to the formatter.
    if (f != formati_.cend())
        return v.isValid() && !v.isNull() ? QVariant(ggUtil().FormattaCodice(v, *f)) : QVariant(QString());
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

// Lets a view sort by its header. The result is dropped: a column without a sort expression, or a
// failed read, leaves the order as it was.
void ModelloLista::sort(int colonna, Qt::SortOrder verso)
{
    OrdinaColonna(colonna, verso);
}

// A name the list lacks raises an error, so it cannot be taken for an empty field. Any Null comes
// back as an invalid QVariant, whatever type it had.
QVariant CampiRigaLista::LeggiCampoNull(const QString &campo) const
{
    const int c = modello_.IndiceColonna(campo);
    if (c < 0)
        throw ErroreVb(errori::ElementoNonTrovato,
            QStringLiteral("Elemento non trovato in questo insieme: %1.").arg(campo),
            QStringLiteral("ModelloLista"));
    const QVariant v = modello_.Valore(riga_, c);
    return v.isNull() ? QVariant() : v;
}

} // namespace pn
