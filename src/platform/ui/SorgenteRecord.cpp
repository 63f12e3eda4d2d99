/*
 * Reads, walks and writes the rows of one catalogue table through SQL text built from column names
 * and literals. The constructor fixes the columns, their types and the key, and a row is a list of
 * values in those same positions. Cerca, Pagina, Muovi and Leggi put their conditions together and
 * go through leggi, which turns driver values into the program's types. Writing is a sequence on
 * one recordset: PreparaScrittura opens it, RigaInScrittura reads it and Scrivi stores it, while
 * Cancella works on a recordset of its own.
 */
#include "platform/ui/SorgenteRecord.h"

#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

#include <QSqlQuery>
#include <cmath>

namespace pn {

namespace {

ErroreVb errore(int32_t numero, const QString &descrizione)
{
    return ErroreVb(numero, descrizione, QStringLiteral("SorgenteRecord"));
}

// "YYYY-MM-DD" as SQLite holds it, read without a format parser.
QDate dataIso(const QString &t)
{
    // Only the first ten characters count, so "2024-03-15 10:20" gives 15 March 2024. Text that is
    // shorter, or has no dashes in these places, goes to Qt's ISO reader instead.
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-')
        return QDate::fromString(t.left(10), Qt::ISODate);
    int v[3] = { 0, 0, 0 };
    const int inizio[3] = { 0, 5, 8 }, cifre[3] = { 4, 2, 2 };
    for (int k = 0; k < 3; ++k)
        for (int i = inizio[k]; i < inizio[k] + cifre[k]; ++i) {
            if (!t[i].isDigit())
                return {};
            v[k] = v[k] * 10 + t[i].digitValue();
        }
    // An impossible date such as 2024-02-30 passes the digit test but comes out as an invalid
    // QDate.
    return QDate(v[0], v[1], v[2]);
}

// A value as the driver hands it, in the program's type for the column.
QVariant valoreLetto(const QVariant &grezzo, TipoCampo tipo)
{
    // A null becomes an invalid QVariant whatever the column's type, so that a missing number or
    // amount is not read as zero.
    if (grezzo.isNull())
        return {};
    switch (tipo) {
    case TipoCampo::Testo:
        return grezzo.toString();
    case TipoCampo::Intero16:
    case TipoCampo::Intero32:
        return grezzo.toInt();
    case TipoCampo::Doppio:
        return grezzo.toDouble();
    case TipoCampo::Importo:
        // A floating-point amount is scaled and rounded to whole ten-thousandths, which drops the
        // binary noise: 12.34 becomes 123400.
        if (grezzo.typeId() == QMetaType::Double)
            return QVariant::fromValue(Valuta::daDecimillesimi(
                static_cast<int64_t>(std::llround(grezzo.toDouble() * Valuta::Scala))));
        return QVariant::fromValue(ggUtil().CValuta(grezzo));
    case TipoCampo::Data:
        if (grezzo.typeId() == QMetaType::QDate)
            return grezzo;
        if (grezzo.typeId() == QMetaType::QDateTime)
            return grezzo.toDateTime().date();
        return dataIso(grezzo.toString());
    case TipoCampo::DataOra:
        if (grezzo.typeId() == QMetaType::QDateTime)
            return grezzo;
        // Nineteen characters hold the date and the time to the second; fractions and a zone after
        // them are dropped.
        return QDateTime::fromString(grezzo.toString().left(19), Qt::ISODate);
    }
    return grezzo;
}

// The type code that letterale hands to FormatSql; dates with and without a time share one code.
int16_t tipoSql(TipoCampo tipo)
{
    switch (tipo) {
    case TipoCampo::Testo:
        return tiposql::Testo;
    case TipoCampo::Intero16:
        return tiposql::Intero;
    case TipoCampo::Intero32:
        return tiposql::Lungo;
    case TipoCampo::Doppio:
        return tiposql::Doppio;
    case TipoCampo::Importo:
        return tiposql::Importo;
    case TipoCampo::Data:
    case TipoCampo::DataOra:
        return tiposql::Data;
    }
    return tiposql::Testo;
}

// The text of a prefix search: the typed text with LIKE's own signs escaped, then "%".
QString modelloInizia(const QString &testo)
{
    QString t = testo;
    // The backslash must be escaped first, or the ones added for "%" and "_" would be doubled.
    // "10%_a" ends as "10\%\_a%".
    t.replace(u'\\', QStringLiteral("\\\\"));
    t.replace(u'%', QStringLiteral("\\%"));
    t.replace(u'_', QStringLiteral("\\_"));
    return t + u'%';
}

} // namespace

// Checks the registered columns and key against the catalogue and raises on the first mismatch, so
// the other methods can rely on both. The names kept are the catalogue's spelling, not the
// caller's.
SorgenteTabella::SorgenteTabella(
    DbConn &conn, QString chiaveConn, const QString &tabella, const QStringList &colonne, QList<int> chiave)
    : conn_(conn)
    , chiaveConn_(std::move(chiaveConn))
    , chiave_(std::move(chiave))
{
    const pn::Tabella *t = catalogo().tabella(tabella);
    if (!t)
        throw errore(
            errori::ElementoNonTrovato, QStringLiteral("La tabella %1 non è nel catalogo.").arg(tabella));
    tabella_ = t->nome;
    for (const QString &c : colonne) {
        const Colonna *col = t->colonna(c);
        if (!col)
            throw errore(errori::ElementoNonTrovato,
                QStringLiteral("La colonna %1 non è nella tabella %2.").arg(c, tabella_));
        if (colonne_.contains(col->nome, Qt::CaseInsensitive))
            throw errore(errori::ArgomentoNonValido,
                QStringLiteral("La colonna %1 è registrata due volte.").arg(col->nome));
        // colonne_ and tipi_ grow together: the same index gives a column's name and its type.
        colonne_ << col->nome;
        tipi_.push_back(col->tipo);
    }
    QStringList nomiChiave;
    for (int i : std::as_const(chiave_)) {
        if (i < 0 || i >= colonne_.size())
            throw errore(errori::ArgomentoNonValido, QStringLiteral("Colonna della chiave non valida."));
        nomiChiave << colonne_.at(i);
    }
    // With equal sizes, finding each catalogue key column among the registered ones means the two
    // sets are the same. Their order may differ, and the registered order is the one used for
    // sorting. An empty catalogue key is refused, so chiave_ has at least one column.
    bool uguale = !t->chiave.isEmpty() && t->chiave.size() == nomiChiave.size();
    for (const QString &k : t->chiave)
        uguale = uguale && nomiChiave.contains(k, Qt::CaseInsensitive);
    if (!uguale)
        throw errore(errori::ElementoNonTrovato,
            QStringLiteral("I campi chiave registrati non sono la chiave della tabella %1 (%2).")
                .arg(tabella_, t->chiave.join(QStringLiteral(", "))));
    elenco_ = colonne_.join(QStringLiteral(", "));
}

SorgenteTabella::~SorgenteTabella() = default;

// Raises for an unknown name instead of returning -1, so callers use the result as an index
// without a test.
int SorgenteTabella::indice(const QString &colonna) const
{
    for (int i = 0; i < colonne_.size(); ++i)
        if (colonne_.at(i).compare(colonna, Qt::CaseInsensitive) == 0)
            return i;
    throw errore(errori::ElementoNonTrovato,
        QStringLiteral("La colonna %1 non è tra quelle della pagina.").arg(colonna));
}

QString SorgenteTabella::letterale(int colonna, const QVariant &valore) const
{
    const TipoCampo tipo = tipi_.at(static_cast<size_t>(colonna));
    // A null in a text key column is written as an empty text, because "= NULL" is true for no
    // row; in other columns it stays NULL.
    if (!valore.isValid() || valore.isNull())
        return tipo == TipoCampo::Testo && chiave_.contains(colonna) ? QStringLiteral("''")
                                                                     : QStringLiteral("NULL");
    return ggUtil().FormatSql(valore, tipoSql(tipo));
}

QString SorgenteTabella::condizione(const CriterioRicerca &criterio) const
{
    const int i = indice(criterio.colonna);
    const QString &nome = colonne_.at(i);
    // The three-argument arg fills the places in one pass, so a "%2" typed by the user is not
    // taken for a place to fill. On a column that is not text, a prefix search falls through to
    // the equality below.
    if (criterio.operatore == OperatoreRicerca::Inizia
        && tipi_.at(static_cast<size_t>(i)) == TipoCampo::Testo)
        return QStringLiteral("%1 LIKE %2 ESCAPE %3")
            .arg(nome, ggUtil().FormatSql(modelloInizia(criterio.valore.toString()), tiposql::Testo),
                ggUtil().FormatSql(QStringLiteral("\\"), tiposql::Testo));
    if (criterio.operatore == OperatoreRicerca::Maggiore)
        return nome + QStringLiteral(" > ") + letterale(i, criterio.valore);
    return nome + QStringLiteral(" = ") + letterale(i, criterio.valore);
}

// Names all the key columns, so it matches one row at most. A null in a key column that is not
// text gives "= NULL" and matches none.
QString SorgenteTabella::condizioneChiave(const RigaSorgente &riga) const
{
    QStringList parti;
    for (int k : chiave_)
        parti << colonne_.at(k) + QStringLiteral(" = ") + letterale(k, riga.value(k));
    return parti.join(QStringLiteral(" AND "));
}

QString SorgenteTabella::ordine(bool discendente, const QList<int> &colonne) const
{
    QStringList parti;
    // DESC is repeated on each column, since SQL applies it only to the item it follows.
    for (int k : colonne)
        parti << colonne_.at(k) + (discendente ? QStringLiteral(" DESC") : QString());
    return parti.join(QStringLiteral(", "));
}

// The one reader behind the searches and moves. Empty texts leave out their clause, and a negative
// quante means no limit, while 0 asks for no rows.
std::vector<RigaSorgente> SorgenteTabella::leggi(const QString &dove, const QString &ordina, int quante)
{
    QString sql = QStringLiteral("SELECT ") + elenco_ + QStringLiteral(" FROM ") + tabella_;
    if (!dove.isEmpty())
        sql += QStringLiteral(" WHERE ") + dove;
    if (!ordina.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + ordina;
    if (quante >= 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(quante);
    QSqlQuery q = conn_.Interroga(chiaveConn_, sql);
    std::vector<RigaSorgente> righe;
    const int n = static_cast<int>(colonne_.size());
    while (q.next()) {
        RigaSorgente r(n);
        // The select list was joined from colonne_, so position i in the result is column i.
        for (int i = 0; i < n; ++i)
            r[i] = valoreLetto(q.value(i), tipi_[static_cast<size_t>(i)]);
        righe.push_back(std::move(r));
    }
    return righe;
}

std::vector<RigaSorgente> SorgenteTabella::Cerca(const std::vector<CriterioRicerca> &criteri, int quante)
{
    QStringList dove;
    for (const CriterioRicerca &c : criteri)
        dove << condizione(c);
    return leggi(dove.join(QStringLiteral(" AND ")), ordine(false, chiave_), quante);
}

// The key order is unique for each row, so consecutive pages neither overlap nor skip rows while
// the table stays unchanged.
std::vector<RigaSorgente> SorgenteTabella::Pagina(
    const std::vector<CriterioRicerca> &criteri, int inizio, int quante)
{
    QStringList dove;
    for (const CriterioRicerca &c : criteri)
        dove << condizione(c);
    // The limit travels inside the order text because leggi has no offset, and -1 keeps it from
    // adding a second LIMIT. With inizio 200 and quante 100 the statement ends in "LIMIT 100
    // OFFSET 200".
    return leggi(dove.join(QStringLiteral(" AND ")),
        ordine(false, chiave_) + QStringLiteral(" LIMIT ") + QString::number(quante)
            + QStringLiteral(" OFFSET ") + QString::number(inizio),
        -1);
}

// Finds one row by sorting from the wanted side and taking the first. Without a starting row, or
// with one whose key is unknown, the move ends on the first or last row that meets the criteria.
std::optional<RigaSorgente> SorgenteTabella::Muovi(
    Direzione direzione, const RigaSorgente *da, const std::vector<CriterioRicerca> &criteri)
{
    QStringList dove;
    QList<int> libere = chiave_;
    for (const CriterioRicerca &c : criteri) {
        dove << condizione(c);
        // A key column held by an equality is the same in all the candidate rows, so it takes no
        // part in the order or the position.
        if (c.operatore == OperatoreRicerca::Uguale)
            libere.removeAll(indice(c.colonna));
    }
    // When the criteria fix the whole key, the full key is put back so that the order and the
    // position are not empty.
    if (libere.isEmpty())
        libere = chiave_;
    const bool avanti = direzione == Direzione::Primo || direzione == Direzione::Successivo;
    if (da && (direzione == Direzione::Successivo || direzione == Direzione::Precedente)) {
        // The leading part of the key that `da` knows places it: a key typed only in part stands
        // before every row that shares that part.
        QList<int> note;
        // Stops at the first gap, since a later value cannot place a row without the ones before
        // it: 5, null, 3 leaves just 5.
        for (int k : std::as_const(libere)) {
            const QVariant &v = da->value(k);
            if (!v.isValid() || v.isNull())
                break;
            note << k;
        }
        if (!note.isEmpty()) {
            QStringList nomi, valori;
            for (int k : std::as_const(note)) {
                nomi << colonne_.at(k);
                valori << letterale(k, da->value(k));
            }
            // Going forward from the full key (2024, 7) asks for "> (2024, 7)", which leaves out
            // the row itself. With only 2024 known, ">= (2024)" lets the first row of 2024 be
            // found. Going back, "<" serves both cases.
            const bool parziale = note.size() < libere.size();
            const QString op
                = avanti ? (parziale ? QStringLiteral(">=") : QStringLiteral(">")) : QStringLiteral("<");
            dove << QStringLiteral("(%1) %2 (%3)")
                        .arg(nomi.join(QStringLiteral(", ")), op, valori.join(QStringLiteral(", ")));
        }
    }
    // Going backward the order is reversed, so the single row read is the nearest one before the
    // position.
    auto righe = leggi(dove.join(QStringLiteral(" AND ")), ordine(!avanti, libere), 1);
    if (righe.empty())
        return std::nullopt;
    return std::move(righe.front());
}

// Reads the row again by its key values; the other values in riga are ignored, and nullopt means
// no such row.
std::optional<RigaSorgente> SorgenteTabella::Leggi(const RigaSorgente &riga)
{
    auto righe = leggi(condizioneChiave(riga), {}, 1);
    if (righe.empty())
        return std::nullopt;
    return std::move(righe.front());
}

// The highest number in use among the rows that share the other key columns: with 1, 2 and 7
// present it gives 7, and 0 when there are none. The value riga holds for colonna itself is not
// used.
int64_t SorgenteTabella::UltimoNumero(int colonna, const RigaSorgente &riga)
{
    const TipoCampo tipo = tipi_.at(static_cast<size_t>(colonna));
    if (!chiave_.contains(colonna) || (tipo != TipoCampo::Intero16 && tipo != TipoCampo::Intero32))
        throw errore(errori::ArgomentoNonValido,
            QStringLiteral("La colonna %1 non è un numero della chiave.").arg(colonne_.at(colonna)));
    QStringList dove;
    for (int k : chiave_)
        if (k != colonna)
            dove << colonne_.at(k) + QStringLiteral(" = ") + letterale(k, riga.value(k));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(colonne_.at(colonna), tabella_);
    if (!dove.isEmpty())
        sql += QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY %1 DESC LIMIT 1").arg(colonne_.at(colonna));
    QSqlQuery q = conn_.Interroga(chiaveConn_, sql);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Must come before RigaInScrittura and Scrivi, which work on the recordset opened here. A null
// chiave starts a new record; otherwise false means that the row no longer exists and no edit was
// begun.
bool SorgenteTabella::PreparaScrittura(const RigaSorgente *chiave)
{
    // A condition that is never true opens the recordset with its columns but no rows, which is
    // enough to add one.
    const QString dove = chiave ? condizioneChiave(*chiave) : QStringLiteral("1 = 0");
    chiaveRecDat_ = recDat_.ApriRecDat(conn_, chiaveConn_, chiaveRecDat_,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(elenco_, tabella_, dove), false,
        tiporecdat::Dynaset);
    nuova_ = chiave == nullptr;
    if (nuova_) {
        recDat_.NuovoRec(chiaveRecDat_);
        return true;
    }
    if (recDat_.RecDatVuoto(chiaveRecDat_))
        return false;
    recDat_.ModificaRec(chiaveRecDat_);
    return true;
}

RigaSorgente SorgenteTabella::RigaInScrittura() const
{
    RigaSorgente r(static_cast<int>(colonne_.size()));
    for (int i = 0; i < colonne_.size(); ++i)
        r[i] = recDat_.LeggiCampoNull(chiaveRecDat_, colonne_.at(i));
    return r;
}

// Writes every column, changed or not, so valori must be a complete row in the order of colonne_.
// nuova_, set by PreparaScrittura, tells the update whether the record is new.
void SorgenteTabella::Scrivi(const RigaSorgente &valori)
{
    for (int i = 0; i < colonne_.size(); ++i)
        recDat_.ScriviCampo(chiaveRecDat_, colonne_.at(i), valori.value(i));
    recDat_.AggiornaRec(chiaveRecDat_, nuova_);
}

void SorgenteTabella::Cancella(const RigaSorgente &riga)
{
    // A local recordset leaves the one opened by PreparaScrittura, and any edit in progress there,
    // untouched.
    GestRecDat rs;
    const QString k = rs.ApriRecDat(conn_, chiaveConn_, {},
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(elenco_, tabella_, condizioneChiave(riga)), false,
        tiporecdat::Dynaset);
    // A row that is already gone is reported as an error instead of passing for a successful
    // deletion.
    if (rs.RecDatVuoto(k))
        throw errore(errori::RecordEliminato, QStringLiteral("Il record è stato eliminato."));
    rs.CancellaRec(k);
}

} // namespace pn
