/*
 * Turns searches, moves and writes on the rows of one table into SQL with bound values. The
 * constructor checks the table, its columns and its key against the catalogue, and from then on a
 * column is known by its position, the same in the names, the types and a row. Criteria become
 * pairs of condition text and value, which one method joins into a SELECT and another runs,
 * converting what the driver returns into the program's types. Writes go through a recordset kept
 * in the object: a row must be prepared, as new or as a change, before it is written, because
 * preparing sets the recordset's key, the new-row flag and the optional requirement that the write
 * uses.
 */
#include "kit/ui/SorgenteRecord.h"

#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/RicercaTesto.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

#include <algorithm>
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
    // The length is tested first, so the two dashes are looked for only in a text that has them in
    // range. Anything of another shape goes to Qt's parser, which gives a null date when it cannot
    // read it.
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-')
        return QDate::fromString(t.left(10), Qt::ISODate);
    int v[3] = { 0, 0, 0 };
    const int inizio[3] = { 0, 5, 8 }, cifre[3] = { 4, 2, 2 };
    for (int k = 0; k < 3; ++k)
        for (int i = inizio[k]; i < inizio[k] + cifre[k]; ++i) {
            // One character that is not a digit gives a null date. Whatever follows the tenth
            // character is ignored: "2024-03-07 10:15" gives 2024, 3 and 7.
            if (!t[i].isDigit())
                return {};
            v[k] = v[k] * 10 + t[i].digitValue();
        }
    // Digits alone do not make a date: a month 13 leaves QDate invalid, with no error raised.
    return QDate(v[0], v[1], v[2]);
}

// A value as the driver hands it, in the program's type for the column.
QVariant valoreLetto(const QVariant &grezzo, TipoCampo tipo)
{
    // A null of any column type becomes an invalid QVariant, so that it is not turned into 0 or an
    // empty text by the conversions below.
    if (grezzo.isNull())
        return {};
    switch (tipo) {
    case TipoCampo::Testo:
        // The driver hands text as text: the value is kept as it came, not copied into another.
        if (grezzo.typeId() == QMetaType::QString)
            return grezzo;
        return grezzo.toString();
    case TipoCampo::Intero16:
    case TipoCampo::Intero32:
        return grezzo.toInt();
    case TipoCampo::Doppio:
        return grezzo.toDouble();
    case TipoCampo::Importo:
        // An amount handed over as a double is scaled and rounded to the nearest whole unit. A
        // plain cast would cut a product such as 28.999999 down to 28 instead of 29.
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
        // Nineteen characters reach as far as the seconds; a fraction of a second after them is
        // dropped.
        return QDateTime::fromString(grezzo.toString().left(19), Qt::ISODate);
    }
    return grezzo;
}

} // namespace

SorgenteTabella::SorgenteTabella(
    DbConn &conn, QString chiaveConn, const QString &tabella, const QStringList &colonne, QList<int> chiave)
    : conn_(conn)
    , chiaveConn_(std::move(chiaveConn))
    , chiave_(std::move(chiave))
{
    // The names that go into the SQL are the catalogue's own spelling, not the caller's, since
    // they are written into the text and cannot be bound as values.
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
        // The catalogue's name is compared, without regard to case, so the same column asked for
        // in two spellings is still found to be a duplicate.
        if (colonne_.contains(col->nome, Qt::CaseInsensitive))
            throw errore(errori::ArgomentoNonValido,
                QStringLiteral("La colonna %1 è registrata due volte.").arg(col->nome));
        colonne_ << col->nome;
        tipi_.push_back(col->tipo);
    }
    QStringList nomiChiave;
    for (int i : std::as_const(chiave_)) {
        if (i < 0 || i >= colonne_.size())
            throw errore(errori::ArgomentoNonValido, QStringLiteral("Colonna della chiave non valida."));
        nomiChiave << colonne_.at(i);
    }
    // Equal sizes and each catalogued key column present mean the same set of columns; a table
    // without a key is refused. The order is not compared: a key (A, B) registered as (B, A) is
    // accepted, and rows are then sorted by B first.
    bool uguale = !t->chiave.isEmpty() && t->chiave.size() == nomiChiave.size();
    for (const QString &k : t->chiave)
        uguale = uguale && nomiChiave.contains(k, Qt::CaseInsensitive);
    if (!uguale)
        throw errore(errori::ElementoNonTrovato,
            QStringLiteral("I campi chiave registrati non sono la chiave della tabella %1 (%2).")
                .arg(tabella_, t->chiave.join(QStringLiteral(", "))));
    // The select list follows the order of colonne_, which is what lets leggiTesto match result
    // field i with type i and row position i.
    elenco_ = colonne_.join(QStringLiteral(", "));
}

SorgenteTabella::~SorgenteTabella() = default;

int SorgenteTabella::indice(const QString &colonna) const
{
    // An unknown column throws instead of giving -1, so callers use the result as an index without
    // testing it.
    for (int i = 0; i < colonne_.size(); ++i)
        if (colonne_.at(i).compare(colonna, Qt::CaseInsensitive) == 0)
            return i;
    throw errore(errori::ElementoNonTrovato,
        QStringLiteral("La colonna %1 non è tra quelle della pagina.").arg(colonna));
}

QString SorgenteTabella::segnaposto(int colonna) const
{
    // A date and time compares by its date, as the value it is compared with is a date.
    const TipoCampo tipo = tipi_.at(static_cast<size_t>(colonna));
    return conn_.dialetto(chiaveConn_).Segnaposto(tipo == TipoCampo::DataOra ? TipoCampo::Data : tipo, true);
}

QVariant SorgenteTabella::legato(int colonna, const QVariant &valore) const
{
    const Utilita &u = ggUtil();
    const TipoCampo tipo = tipi_.at(static_cast<size_t>(colonna));
    // A missing value is bound as an invalid QVariant, except in a text column of the key, where
    // it becomes an empty QString.
    if (!valore.isValid() || valore.isNull())
        return tipo == TipoCampo::Testo && chiave_.contains(colonna) ? QVariant(QString()) : QVariant();
    switch (tipo) {
    case TipoCampo::Testo:
        return valore.toString();
    case TipoCampo::Intero16:
        return static_cast<int>(u.CIntero(valore));
    case TipoCampo::Intero32:
        return static_cast<int>(u.CLungo(valore));
    case TipoCampo::Doppio:
        return u.CDoppio(valore);
    case TipoCampo::Importo:
        return QVariant::fromValue(u.CValuta(valore));
    case TipoCampo::Data:
    // Both kinds are bound as a date, in step with segnaposto, which gives a date and time the
    // placeholder of a date. Changing one without the other would compare unlike values.
    case TipoCampo::DataOra:
        return DataIso(u.CData(valore, true));
    }
    return valore;
}

void SorgenteTabella::condizione(const CriterioRicerca &criterio, Condizioni &dove) const
{
    condizione(criterio, indice(criterio.colonna), dove);
}

void SorgenteTabella::condizione(const CriterioRicerca &criterio, int i, Condizioni &dove) const
{
    const QString &nome = colonne_.at(i);
    // One value is added for each condition text, in the same order: the values are matched to the
    // placeholders by position.
    dove.valori << valoreCondizione(criterio, i);
    if (prefisso(criterio, i)) {
        dove.testi << nome + QStringLiteral(" LIKE ") + segnaposto(i) + EscapeLike;
        return;
    }
    // A criterion of kind Inizia on a column that is not text also arrives here, and is compared
    // as an equality.
    const QString op
        = criterio.operatore == OperatoreRicerca::Maggiore ? QStringLiteral(" > ") : QStringLiteral(" = ");
    dove.testi << nome + op + segnaposto(i);
}

bool SorgenteTabella::prefisso(const CriterioRicerca &criterio, int colonna) const
{
    return criterio.operatore == OperatoreRicerca::Inizia
        && tipi_.at(static_cast<size_t>(colonna)) == TipoCampo::Testo;
}

QVariant SorgenteTabella::valoreCondizione(const CriterioRicerca &criterio, int i) const
{
    // The wildcard is added after TestoLetteraleLike has treated the typed text, so it is not
    // treated as part of that text: "ROS" is bound as "ROS%".
    return prefisso(criterio, i) ? QVariant(TestoLetteraleLike(criterio.valore.toString()) + u'%')
                                 : legato(i, criterio.valore);
}

void SorgenteTabella::condizioneChiave(const RigaSorgente &riga, Condizioni &dove) const
{
    for (int k : chiave_) {
        dove.testi << colonne_.at(k) + QStringLiteral(" = ") + segnaposto(k);
        dove.valori << legato(k, riga.value(k));
    }
}

QString SorgenteTabella::ordine(bool discendente, const QList<int> &colonne) const
{
    // DESC is repeated after each column because in SQL it applies only to the one it follows: "A,
    // B DESC" would still sort A upwards, and a move backwards would land on the wrong row.
    QStringList parti;
    for (int k : colonne)
        parti << colonne_.at(k) + (discendente ? QStringLiteral(" DESC") : QString());
    return parti.join(QStringLiteral(", "));
}

std::vector<RigaSorgente> SorgenteTabella::leggi(const Condizioni &dove, const QString &ordina, int quante)
{
    return leggiTesto(testoLettura(dove, ordina, quante), dove.valori, quante);
}

QString SorgenteTabella::testoLettura(const Condizioni &dove, const QString &ordina, int quante) const
{
    // Only the shape of a read goes into its text, every value is bound: each kind of move is
    // prepared once and run again with the values of the next key.
    // The text is written into one buffer of its final size: the select list alone is hundreds
    // of characters, and growing it piece by piece copied it again at every piece.
    qsizetype lunghezza = elenco_.size() + tabella_.size() + ordina.size() + 48;
    // The 5 is the length of " AND ". The first condition takes " WHERE " instead, two longer, out
    // of the 48, which also holds the other fixed words (30) and a limit of up to 10 digits: 42 in
    // all.
    for (const QString &t : dove.testi)
        lunghezza += t.size() + 5;
    QString sql;
    sql.reserve(lunghezza);
    sql += u"SELECT ";
    sql += elenco_;
    sql += u" FROM ";
    sql += tabella_;
    for (qsizetype i = 0; i < dove.testi.size(); ++i) {
        sql += i == 0 ? QStringView(u" WHERE ") : QStringView(u" AND ");
        sql += dove.testi.at(i);
    }
    if (!ordina.isEmpty()) {
        sql += u" ORDER BY ";
        sql += ordina;
    }
    // A negative number means no limit; zero is a real limit and gives no rows.
    if (quante >= 0) {
        sql += u" LIMIT ";
        sql += QString::number(quante);
    }
    return sql;
}

std::vector<RigaSorgente> SorgenteTabella::leggiTesto(
    const QString &sql, const QVariantList &valori, int quante)
{
    Lettura q = conn_.Leggi(chiaveConn_, sql, valori);
    std::vector<RigaSorgente> righe;
    const int n = static_cast<int>(colonne_.size());
    // The read ends at the rows asked for, without one more step to find the end of the result.
    while ((quante < 0 || static_cast<int>(righe.size()) < quante) && q.next()) {
        RigaSorgente r(n);
        for (int i = 0; i < n; ++i)
            r[i] = valoreLetto(q.value(i), tipi_[static_cast<size_t>(i)]);
        righe.push_back(std::move(r));
    }
    return righe;
}

// True when each key column has an equality among the criteria. Further criteria do not matter, as
// they can only narrow the result. The key is never empty here, because the constructor refuses
// that.
bool SorgenteTabella::chiaveIntera(const QList<std::pair<int, OperatoreRicerca>> &criteri) const
{
    for (int k : chiave_) {
        // A text compares as the engine's collation has it, which a table made elsewhere may not
        // share with its key's index.
        if (tipi_.at(static_cast<size_t>(k)) == TipoCampo::Testo)
            return false;
        const auto uguale = [&](const std::pair<int, OperatoreRicerca> &c) {
            return c.second == OperatoreRicerca::Uguale && c.first == k;
        };
        if (std::none_of(criteri.begin(), criteri.end(), uguale))
            return false;
    }
    return true;
}

std::vector<RigaSorgente> SorgenteTabella::Cerca(const std::vector<CriterioRicerca> &criteri, int quante)
{
    // The text of a search depends only on the columns searched, how each is compared and the
    // rows asked for: written once for each such shape, the values alone are taken again.
    FormaRicerca forma { {}, quante, {} };
    forma.criteri.reserve(static_cast<qsizetype>(criteri.size()));
    for (const CriterioRicerca &c : criteri)
        forma.criteri.append({ indice(c.colonna), c.operatore });
    // The whole key given, one row at most meets the criteria.
    if (quante != 0 && chiaveIntera(forma.criteri))
        quante = forma.quante = 1;
    // The limit compared is the one already reduced to 1, so searches by whole key for 50 rows or
    // without limit share one text. The order of the criteria counts too, since the placeholders
    // follow it.
    const auto uguale
        = [&](const FormaRicerca &f) { return f.quante == quante && f.criteri == forma.criteri; };
    auto nota = std::find_if(formeRicerca_.begin(), formeRicerca_.end(), uguale);
    if (nota == formeRicerca_.end()) {
        Condizioni dove;
        for (size_t i = 0; i < criteri.size(); ++i)
            condizione(criteri[i], forma.criteri.at(static_cast<qsizetype>(i)).first, dove);
        forma.sql = testoLettura(dove, ordine(false, chiave_), quante);
        // When the list is full the shape added first goes out, even if it was used a moment ago.
        if (formeRicerca_.size() >= MassimoFormeRicerca)
            formeRicerca_.erase(formeRicerca_.begin());
        formeRicerca_.push_back(std::move(forma));
        // The text is taken from the list because forma has just been moved into it and no longer
        // holds it.
        return leggiTesto(formeRicerca_.back().sql, dove.valori, quante);
    }
    // For a known shape the values must come out exactly as condizione would add them, one for
    // each criterion and in the same order, or they would meet the wrong placeholders.
    QVariantList valori;
    valori.reserve(static_cast<qsizetype>(criteri.size()));
    for (size_t i = 0; i < criteri.size(); ++i)
        valori << valoreCondizione(criteri[i], forma.criteri.at(static_cast<qsizetype>(i)).first);
    return leggiTesto(nota->sql, valori, quante);
}

std::vector<RigaSorgente> SorgenteTabella::Pagina(
    const std::vector<CriterioRicerca> &criteri, int inizio, int quante)
{
    Condizioni dove;
    for (const CriterioRicerca &c : criteri)
        condizione(c, dove);
    // These two go in last because their placeholders end the text. With inizio 40 and quante 20
    // the rows are the 41st to the 60th. The -1 below keeps testoLettura from adding a second
    // LIMIT.
    dove.valori << quante << inizio;
    return leggi(dove, ordine(false, chiave_) + QStringLiteral(" LIMIT ? OFFSET ?"), -1);
}

int SorgenteTabella::Conta(const std::vector<CriterioRicerca> &criteri)
{
    Condizioni dove;
    for (const CriterioRicerca &c : criteri)
        condizione(c, dove);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tabella_;
    for (qsizetype i = 0; i < dove.testi.size(); ++i)
        sql += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + dove.testi.at(i);
    Lettura q = conn_.Leggi(chiaveConn_, sql, dove.valori);
    return q.next() ? q.value(0).toInt() : 0;
}

std::optional<RigaSorgente> SorgenteTabella::Muovi(
    Direzione direzione, const RigaSorgente *da, const std::vector<CriterioRicerca> &criteri)
{
    Condizioni dove;
    // Key columns held by an equality are the same in all the rows met, so the move goes by the
    // remaining ones: with key (A, B) and A = 7, by B alone. When none remains, the whole key is
    // used so that the order is not empty.
    QList<int> libere = chiave_;
    for (const CriterioRicerca &c : criteri) {
        condizione(c, dove);
        if (c.operatore == OperatoreRicerca::Uguale)
            libere.removeAll(indice(c.colonna));
    }
    if (libere.isEmpty())
        libere = chiave_;
    const bool avanti = direzione == Direzione::Primo || direzione == Direzione::Successivo;
    if (da && (direzione == Direzione::Successivo || direzione == Direzione::Precedente)) {
        // The leading part of the key that `da` knows places it: a key typed only in part stands
        // before every row that shares that part.
        QList<int> note;
        for (int k : std::as_const(libere)) {
            // The known part stops at the first null, even if later columns have values: with A
            // and C known but not B, only A is used. A null inside the comparison would leave it
            // undecided.
            const QVariant &v = da->value(k);
            if (!v.isValid() || v.isNull())
                break;
            note << k;
        }
        // With no known key column no condition is added, so Successivo gives the first row and
        // Precedente the last.
        if (!note.isEmpty()) {
            QStringList nomi, segni;
            for (int k : std::as_const(note)) {
                nomi << colonne_.at(k);
                segni << segnaposto(k);
                dove.valori << legato(k, da->value(k));
            }
            // The key is compared as a row value, left to right: after (5, 2) comes (5, 3) or (6,
            // 1). With only A = 5 known, moving forward uses >= and finds the first row with 5,
            // while moving back uses < and finds the last row before them.
            const bool parziale = note.size() < libere.size();
            const QString op
                = avanti ? (parziale ? QStringLiteral(">=") : QStringLiteral(">")) : QStringLiteral("<");
            dove.testi << QStringLiteral("(%1) %2 (%3)")
                              .arg(nomi.join(QStringLiteral(", ")), op, segni.join(QStringLiteral(", ")));
        }
    }
    // Moving back sorts downwards, so the nearest row is the first in both directions: among 3, 5
    // and 8, from 5, "> 5" upwards gives 8 and "< 5" downwards gives 3.
    auto righe = leggi(dove, ordine(!avanti, libere), 1);
    if (righe.empty())
        return std::nullopt;
    return std::move(righe.front());
}

std::optional<RigaSorgente> SorgenteTabella::Leggi(const RigaSorgente &riga)
{
    Condizioni dove;
    condizioneChiave(riga, dove);
    auto righe = leggi(dove, {}, 1);
    if (righe.empty())
        return std::nullopt;
    return std::move(righe.front());
}

int64_t SorgenteTabella::UltimoNumero(int colonna, const RigaSorgente &riga)
{
    const TipoCampo tipo = tipi_.at(static_cast<size_t>(colonna));
    if (!chiave_.contains(colonna) || (tipo != TipoCampo::Intero16 && tipo != TipoCampo::Intero32))
        throw errore(errori::ArgomentoNonValido,
            QStringLiteral("La colonna %1 non è un numero della chiave.").arg(colonne_.at(colonna)));
    // The number is sought among the rows that share the other key columns with riga. With rows
    // (7, 1), (7, 2) and (8, 9), asking for the second column with 7 gives 2; with 9, which has no
    // rows, it gives 0.
    Condizioni dove;
    for (int k : chiave_)
        if (k != colonna) {
            dove.testi << colonne_.at(k) + QStringLiteral(" = ") + segnaposto(k);
            dove.valori << legato(k, riga.value(k));
        }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(colonne_.at(colonna), tabella_);
    if (!dove.testi.isEmpty())
        sql += QStringLiteral(" WHERE ") + dove.testi.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY %1 DESC LIMIT 1").arg(colonne_.at(colonna));
    Lettura q = conn_.Leggi(chiaveConn_, sql, dove.valori);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The stored row with the key of `chiave` in the recordset of a write, or none with a null key.
QString SorgenteTabella::apriPerScrittura(GestRecDat &rs, const QString &chiaveRs, const RigaSorgente *chiave)
{
    Condizioni dove;
    if (chiave)
        condizioneChiave(*chiave, dove);
    else
        dove.testi << QStringLiteral("1 = 0");
    // The text returned is the key of the recordset inside rs, and later calls on rs need it, so
    // callers must keep it.
    return rs.ApriRecDatLegato(conn_, chiaveConn_, chiaveRs,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
            .arg(elenco_, tabella_, dove.testi.join(QStringLiteral(" AND "))),
        dove.valori, tiporecdat::Dynaset);
}

bool SorgenteTabella::PreparaScrittura(const RigaSorgente *chiave)
{
    chiaveRecDat_ = apriPerScrittura(recDat_, chiaveRecDat_, chiave);
    nuova_ = chiave == nullptr;
    // A requirement left by an earlier PreparaModifica must not reach this write.
    requisito_.reset();
    if (nuova_) {
        recDat_.NuovoRec(chiaveRecDat_);
        return true;
    }
    // False means that the row is no longer stored; nothing has been put into editing, so Scrivi
    // must not follow.
    if (recDat_.RecDatVuoto(chiaveRecDat_))
        return false;
    recDat_.ModificaRec(chiaveRecDat_);
    return true;
}

void SorgenteTabella::PreparaModifica(const RigaSorgente &mostrata, const RequisitoScrittura *requisito)
{
    // The recordset of the writes gives the row its columns; opened once, on no row.
    if (chiaveRecDat_.isEmpty())
        chiaveRecDat_ = apriPerScrittura(recDat_, chiaveRecDat_, nullptr);
    nuova_ = false;
    // The requirement is copied, so the caller's object need not last until Scrivi. Passing none
    // clears the one of an earlier change.
    requisito_ = requisito ? std::optional(*requisito) : std::nullopt;
    recDat_.ModificaRecLetto(chiaveRecDat_, mostrata);
}

RigaSorgente SorgenteTabella::RigaInScrittura() const
{
    RigaSorgente r(static_cast<int>(colonne_.size()));
    for (int i = 0; i < colonne_.size(); ++i)
        r[i] = recDat_.LeggiCampoNull(chiaveRecDat_, colonne_.at(i));
    return r;
}

void SorgenteTabella::Scrivi(const RigaSorgente &valori)
{
    // All the columns are written, key included, each taken from valori by position; a row with
    // its values in another order would put them in the wrong columns.
    for (int i = 0; i < colonne_.size(); ++i)
        recDat_.ScriviCampo(chiaveRecDat_, colonne_.at(i), valori.value(i));
    // The new-row flag is not needed in the first branch: a requirement is set only by
    // PreparaModifica, which also clears that flag.
    if (requisito_)
        recDat_.AggiornaRecSe(chiaveRecDat_, *requisito_);
    else
        recDat_.AggiornaRec(chiaveRecDat_, nuova_);
}

std::optional<RigaSorgente> SorgenteTabella::RigaScritta() const
{
    if (nuova_)
        return std::nullopt;
    // The recordset's values pass through the same conversion as a read, so the row has the same
    // types as one returned by Leggi. A new row gives none.
    RigaSorgente r = RigaInScrittura();
    for (int i = 0; i < r.size(); ++i)
        r[i] = valoreLetto(r[i], tipi_[static_cast<size_t>(i)]);
    return r;
}

void SorgenteTabella::Cancella(const RigaSorgente &riga)
{
    // A recordset of its own, so that a write being prepared in recDat_ is not disturbed. The row
    // is found by its key alone, and one already gone is reported as an error instead of passing
    // for deleted.
    GestRecDat rs;
    const QString k = apriPerScrittura(rs, {}, &riga);
    if (rs.RecDatVuoto(k))
        throw errore(errori::RecordEliminato, QStringLiteral("Il record è stato eliminato."));
    rs.CancellaRec(k);
}

} // namespace pn
