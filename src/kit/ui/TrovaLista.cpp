/*
 * Finds rows of a paged list by comparing order values in SQL instead of reading its pages. The
 * list's order is split into items, and its query is wrapped as pn_q with one column pn_oN for
 * each item. The order values of the starting row are read through its key, and a condition built
 * from them selects the rows after or before it. A row's number then comes from a COUNT of the
 * rows that precede it. This needs order values that tell any two rows apart, which is why the key
 * columns close the order.
 */
#include "kit/ui/TrovaLista.h"

#include "kit/ui/ModelloLista.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/RicercaTesto.h"
#include "platform/util/Utilita.h"

#include <QDate>
#include <QRegularExpression>

namespace pn {

namespace {

struct VoceOrdine
{
    QString espressione;
    bool discendente = false;
};

// Without a dot lastIndexOf gives -1, so mid(0) returns the whole name; "a.b" gives "b".
QString senzaTabella(const QString &nome)
{
    return nome.mid(nome.lastIndexOf(u'.') + 1);
}

// The items of an ORDER BY text, split at the commas outside brackets and quotes.
QStringList parti(const QString &testo)
{
    QStringList voci;
    int profondita = 0;
    bool virgolette = false;
    QString voce;
    for (const QChar c : testo) {
        // A doubled quote inside a literal flips the flag twice and so leaves it as it was.
        if (c == u'\'')
            virgolette = !virgolette;
        else if (!virgolette && c == u'(')
            ++profondita;
        else if (!virgolette && c == u')')
            --profondita;
        // Only a comma at the top level ends an item: "COALESCE(a, b) DESC, c" gives "COALESCE(a,
        // b) DESC" and "c".
        if (c == u',' && profondita == 0 && !virgolette) {
            voci << voce.trimmed();
            voce.clear();
            continue;
        }
        voce += c;
    }
    if (!voce.trimmed().isEmpty())
        voci << voce.trimmed();
    return voci;
}

// The list's whole order as the model reads its pages: its sort, then the key columns it lacks.
QList<VoceOrdine> vociOrdine(const ModelloLista &m)
{
    QList<VoceOrdine> voci;
    QStringList presenti;
    static const QRegularExpression verso(
        QStringLiteral("\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &p : parti(m.Composizione().ordine)) {
        VoceOrdine v;
        v.espressione = p;
        const QRegularExpressionMatch trovato = verso.match(p);
        if (trovato.hasMatch()) {
            v.discendente = trovato.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            v.espressione = p.left(trovato.capturedStart()).trimmed();
        }
        // The first word without its table ("t.Nome DESC" gives "nome") is what the key columns
        // are matched against below, so that a key already in the sort is not added again.
        presenti << senzaTabella(p.section(u' ', 0, 0)).toLower();
        voci << v;
    }
    const QString &da = m.Composizione().da;
    // A key column is added, ascending, when the result holds it or when the model has no column
    // names yet. With a plain table "T" the key "Id" becomes "T.Id"; a source with a space in it
    // (a join, an alias) cannot serve as a prefix, so the bare name is used.
    for (const QString &k : m.ColonneChiave())
        if ((m.IndiceColonna(k) >= 0 || m.NomiColonne().isEmpty())
            && !presenti.contains(senzaTabella(k).toLower()))
            voci << VoceOrdine { da.contains(u' ') ? senzaTabella(k) : da + u'.' + senzaTabella(k), false };
    return voci;
}

// The list's rows with the values they are ordered by, as columns pn_o1, pn_o2, ... of pn_q, under
// the list's conditions as its own reads run them (with their values).
CondizioneLegata sottoquery(const ModelloLista &m, const QList<VoceOrdine> &voci)
{
    const ComposizioneLista &l = m.Composizione();
    CondizioneLegata q;
    q.testo = QStringLiteral("(SELECT ") + l.elenco;
    // The order expressions need names of their own because a query around pn_q sees its columns,
    // not the tables inside it.
    for (int i = 0; i < voci.size(); ++i)
        q.testo += QStringLiteral(", %1 AS pn_o%2").arg(voci.at(i).espressione, QString::number(i + 1));
    q.testo += QStringLiteral(" FROM ") + l.da;
    const QString &dove = l.Condizioni(q.valori);
    if (!dove.trimmed().isEmpty())
        q.testo += QStringLiteral(" WHERE ") + dove;
    q.testo += QStringLiteral(") pn_q");
    return q;
}

// The value as an SQL literal, by the type it was read with. Order and key values enter the query
// as text, so the only bound values are those of the list's conditions and of the search.
QString letterale(const QVariant &v)
{
    const Utilita &u = ggUtil();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return u.FormatSql(v.toDate(), tiposql::Data);
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits identify a double exactly; with fewer, the equality built by
        // uguale could miss the very row the value came from.
        return QString::number(v.toDouble(), 'g', 17);
    default:
        // Text, and on the server the exact text of a decimal, which the server reads as the
        // column's own type.
        return u.FormatSql(v.toString(), tiposql::Testo);
    }
}

// Counts from 0 where the column names count from 1, as sottoquery numbers them.
QString colonnaOrdine(int i)
{
    return QStringLiteral("pn_q.pn_o%1").arg(i + 1);
}

// In SQL "= NULL" is true for no row, so a null needs its own test.
QString uguale(const QString &colonna, const QVariant &v)
{
    return v.isNull() ? colonna + QStringLiteral(" IS NULL") : colonna + QStringLiteral(" = ") + letterale(v);
}

// The rows after (avanti) or before the row whose order values are `valori`, in the list's
// order; with `inclusa` that row too. Nulls stand where the list's model sorts them on every
// engine: first in an ascending order, last in a descending one.
QString segue(const QList<VoceOrdine> &voci, const QVariantList &valori, bool avanti, bool inclusa)
{
    // One term for each order item, which also asks for equality on the items before it. For the
    // order "a, b DESC" and the values 5 and 3, going forward: (a > 5) OR a = 5 AND (b < 3 OR b IS
    // NULL).
    QStringList termini, uguali;
    for (int i = 0; i < voci.size(); ++i) {
        bool discendente = voci.at(i).discendente;
        bool nulliInFondo = discendente;
        // Going back is going forward in the reversed order, which swaps both the direction and
        // the end where the nulls stand.
        if (!avanti) {
            discendente = !discendente;
            nulliInFondo = !nulliInFondo;
        }
        const QString c = colonnaOrdine(i);
        const QVariant &v = valori.at(i);
        QString dopo;
        // From a null, with nulls last, no row can follow on this item and the term is left out;
        // with nulls first, each row with a value follows. From a value, the nulls have to be
        // added by hand when they come last, since a comparison does not select them.
        if (v.isNull())
            dopo = nulliInFondo ? QString() : c + QStringLiteral(" IS NOT NULL");
        else
            dopo = u'(' + c + (discendente ? QStringLiteral(" < ") : QStringLiteral(" > ")) + letterale(v)
                + (nulliInFondo ? QStringLiteral(" OR ") + c + QStringLiteral(" IS NULL") : QString()) + u')';
        if (!dopo.isEmpty())
            termini << (QStringList(uguali) << dopo).join(QStringLiteral(" AND "));
        uguali << uguale(c, v);
    }
    if (inclusa)
        termini << uguali.join(QStringLiteral(" AND "));
    // No term is left, for example, going back from a null in a single ascending item: nothing
    // precedes it. The outer brackets let a caller join the condition to others with AND.
    return termini.isEmpty() ? QStringLiteral("1 = 0") : u'(' + termini.join(QStringLiteral(" OR ")) + u')';
}

// A null is stored as an empty QVariant, so that the null tests of uguale and segue recognise it
// whatever the column's type.
QVariantList valoriRiga(Lettura &l, int colonne)
{
    QVariantList valori;
    for (int i = 0; i < colonne; ++i)
        valori << (l.isNull(i) ? QVariant() : l.value(i));
    return valori;
}

QString elencoOrdine(int quante)
{
    QStringList c;
    for (int i = 0; i < quante; ++i)
        c << colonnaOrdine(i);
    return c.join(QStringLiteral(", "));
}

// The list's order over the values of elencoOrdine, Nulls placed as the model places them.
QString ordineRighe(const QList<VoceOrdine> &voci, const Dialetto &dialetto)
{
    QStringList c;
    // Direction and place of the nulls must agree with segue: the first row in this order has to
    // be the nearest of those that segue selects.
    for (int i = 0; i < voci.size(); ++i) {
        const bool discendente = voci.at(i).discendente;
        c << colonnaOrdine(i) + (discendente ? QStringLiteral(" DESC") : QString())
                + dialetto.OrdineNulli(discendente);
    }
    return c.join(QStringLiteral(", "));
}

// The order values of the row with this key; empty when the list does not hold it.
QVariantList valoriDellaChiave(DbConn &conn, const QString &chiave, const ModelloLista &m,
    const QList<VoceOrdine> &voci, const CondizioneLegata &da, const QVariantMap &cercata)
{
    QStringList condizioni;
    for (auto it = cercata.cbegin(); it != cercata.cend(); ++it) {
        const int c = m.IndiceColonna(it.key());
        // The key is tested on the columns of pn_q, so one that the list lacks cannot be looked
        // for and counts as not found.
        if (c < 0)
            return {};
        condizioni << uguale(QStringLiteral("pn_q.") + m.NomiColonne().at(c), it.value());
    }
    // An empty key would leave the WHERE below without a condition.
    if (condizioni.isEmpty())
        return {};
    Lettura l = conn.Leggi(chiave,
        QStringLiteral("SELECT ") + elencoOrdine(static_cast<int>(voci.size())) + QStringLiteral(" FROM ")
            + da.testo + QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND ")),
        da.valori, false);
    if (!l.next())
        return {};
    return valoriRiga(l, static_cast<int>(voci.size()));
}

int conta(DbConn &conn, const QString &chiave, const CondizioneLegata &da, const QString &condizione)
{
    Lettura l = conn.Leggi(chiave,
        QStringLiteral("SELECT COUNT(*) FROM ") + da.testo + QStringLiteral(" WHERE ") + condizione,
        da.valori, false);
    return l.next() ? l.value(0).toInt() : 0;
}

// A text shaped like "1999-12-31" counts as a date too, not only the date types.
bool dataIso(const QVariant &v)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$"));
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
        || (v.typeId() == QMetaType::QString && iso.match(v.toString()).hasMatch());
}

} // namespace

int TrovaNellaLista(DbConn &conn, const QString &chiave, const ModelloLista &lista, int riga,
    const QList<int> &colonne, const QString &cercato, bool inclusa)
{
    if (cercato.isEmpty() || riga < 0 || riga >= lista.rowCount())
        return -1;
    const QList<VoceOrdine> voci = vociOrdine(lista);
    const CondizioneLegata da = sottoquery(lista, voci);
    // The row number serves only to get the key; the row's place in the order comes from the
    // values the database holds now. If the key is no longer there, the search ends.
    const QVariantList partenza = valoriDellaChiave(conn, chiave, lista, voci, da, lista.ChiaveRiga(riga));
    if (partenza.isEmpty())
        return -1;
    const Dialetto &d = conn.dialetto(chiave);
    QList<int> dove = colonne;
    if (dove.isEmpty())
        for (int c = 0; c < lista.columnCount(); ++c)
            dove << c;
    QStringList prove;
    // The values follow the order in which their text enters the query: those of the subquery
    // first, then those of each column's test.
    QVariantList valori = da.valori;
    for (int c : dove) {
        if (c < 0 || c >= lista.NomiColonne().size())
            continue;
        const QString col = QStringLiteral("pn_q.") + lista.NomiColonne().at(c);
        // A date is looked for as the grid shows it.
        const QString testoCella = dataIso(lista.Valore(riga, c))
            ? d.DataTesto(col)
            : QStringLiteral("CAST(%1 AS VARCHAR(%2))").arg(col, QString::number(LunghezzaMassimaRicerca));
        // In the capitals of the search, as the program's own search compares them.
        const CondizioneLegata prova = ContieneTestoSql(d, testoCella, cercato);
        prove << prova.testo;
        valori << prova.valori;
    }
    if (prove.isEmpty())
        return -1;
    const int n = static_cast<int>(voci.size());
    Lettura l = conn.Leggi(chiave,
        d.Primo(QStringLiteral("SELECT ") + elencoOrdine(n) + QStringLiteral(" FROM ") + da.testo
            + QStringLiteral(" WHERE ") + segue(voci, partenza, true, inclusa) + QStringLiteral(" AND (")
            + prove.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY ") + ordineRighe(voci, d)),
        valori, false);
    if (!l.next())
        return -1;
    const QVariantList trovata = valoriRiga(l, n);
    // Equal order values mean that the starting row itself matched, and its number is already
    // known.
    if (inclusa && trovata == partenza)
        return riga;
    // Counts the rows strictly between the start and the match. From row 10, with 4 rows between,
    // the result is 10 + 1 + 4 = 15.
    return riga + 1
        + conta(conn, chiave, da,
            segue(voci, partenza, true, false) + QStringLiteral(" AND ")
                + segue(voci, trovata, false, false));
}

int RigaDellaChiave(
    DbConn &conn, const QString &chiave, const ModelloLista &lista, const QVariantMap &cercata)
{
    if (!lista.Aperta())
        return -1;
    const QList<VoceOrdine> voci = vociOrdine(lista);
    const CondizioneLegata da = sottoquery(lista, voci);
    const QVariantList valori = valoriDellaChiave(conn, chiave, lista, voci, da, cercata);
    if (valori.isEmpty())
        return -1;
    // The number of rows before the one sought is its 0-based number: the first row has none and
    // gives 0.
    return conta(conn, chiave, da, segue(voci, valori, false, false));
}

} // namespace pn
