/*
 * Turns the result columns of a SELECT into fields tied to catalogue tables, opens recordsets on
 * that layout, and finds fields by name and rows by key. apri takes a Struttura remembered for the
 * text, or has struttura build one, then either loads the rows into rs.righe or keeps the query in
 * rs.lettura for avanza to step through. The layout is held by shared pointer to const, while
 * position, row storage and pending edits live in the Recordset. Forward-only rows are decoded
 * late, by rigaCorrente or one value at a time by valoreCorrente. A row marked in rileggiDa is
 * read again through the condition built by condizioneChiave.
 */
#include "platform/db/AnalisiSelect.h"
#include "platform/db/RecDatInterno.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace pn::recdat {

// The fields of the recordset that come from a table, one per column.
const std::vector<int> &campiDiTabella(const Recordset &rs, const QString &tabella)
{
    // Static, so that a reference can be returned for a table without fields. In the other case
    // the reference points into rs.st and must not outlive that layout.
    static const std::vector<int> nessuno;
    auto it = rs.st->perTabella.constFind(tabella.toLower());
    return it == rs.st->perTabella.constEnd() ? nessuno : *it;
}

namespace {

// The look-ups by name, in one pass over the fields.
void indicizza(Struttura &st)
{
    const int n = static_cast<int>(st.campi.size());
    st.stessaColonna.assign(st.campi.size(), {});
    st.primoDelNome.assign(st.campi.size(), false);
    QHash<QString, std::vector<int>> perColonna; // "table.column" in lower case -> its fields
    for (int i = 0; i < n; ++i) {
        const Campo &c = st.campi[static_cast<size_t>(i)];
        // With duplicate names the first field wins. For SELECT a.id, b.id the name "id" maps to 0
        // and primoDelNome is true for field 0 only, which keeps the shortcut in indiceCampo from
        // answering 1.
        if (!st.perNomeEsatto.contains(c.nome)) {
            st.perNomeEsatto.insert(c.nome, i);
            st.primoDelNome[static_cast<size_t>(i)] = true;
        }
        const QString nome = c.nome.toLower();
        if (!st.perNome.contains(nome))
            st.perNome.insert(nome, i);
        // A field without a source column, such as an expression, can be reached by its result
        // name only.
        if (c.colonna.isEmpty())
            continue;
        const QString colonna = c.colonna.toLower();
        // Both spellings are registered: with FROM Clienti c, "c.nome" and "clienti.nome" lead to
        // the same field.
        for (const QString &q : { c.qualificatore, c.tabella })
            if (!q.isEmpty()) {
                const QString chiave = q.toLower() + u'.' + colonna;
                if (!st.perQualificato.contains(chiave))
                    st.perQualificato.insert(chiave, i);
            }
        if (!c.noto())
            continue;
        // A column selected twice enters perTabella once, so conditions and re-reads name it once.
        // If fields 0 and 3 are both clienti.id, perTabella gets 0, while stessaColonna of 0 and
        // of 3 both become {0, 3}.
        std::vector<int> &stessa = perColonna[c.tabella.toLower() + u'.' + colonna];
        if (stessa.empty())
            st.perTabella[c.tabella.toLower()].push_back(i);
        stessa.push_back(i);
    }
    // A second pass is needed because a list is complete only after the last field. as_const keeps
    // the loop from detaching the hash.
    for (const std::vector<int> &stessa : std::as_const(perColonna))
        for (int i : stessa)
            st.stessaColonna[static_cast<size_t>(i)] = stessa;
}

} // namespace

// Builds the AND condition that finds the row v, which is indexed by field, in the given table.
// Values are appended to valori in the order of their placeholders, and campiLegati, when given,
// gets the field of each one. It throws SolaLettura when the row cannot be identified, and valori
// may by then already hold the values of earlier key columns.
QString condizioneChiave(const Recordset &rs, const QString &tabella, const QVector<QVariant> &v,
    QVariantList &valori, std::vector<int> *campiLegati)
{
    const Tabella *t = catalogo().tabella(tabella);
    const Dialetto &d = rs.conn->dialetto(rs.chiaveConn);
    QString condizione;
    const auto aggiungi = [&](const QString &parte) {
        if (!condizione.isEmpty())
            condizione += QStringLiteral(" AND ");
        condizione += parte;
    };
    const std::vector<int> &campi = campiDiTabella(rs, tabella);
    if (t && !t->chiave.isEmpty()) {
        for (const QString &k : t->chiave) {
            int trovato = -1;
            for (int i : campi)
                if (UgualeTesto(rs.campo(i).colonna, k))
                    trovato = i;
            // The whole key is required: with a key of two columns and only one selected, the
            // condition could match several rows.
            if (trovato < 0)
                throw errore(errori::SolaLettura,
                    QStringLiteral("Impossibile aggiornare: la selezione non contiene la colonna %1 "
                                   "della chiave di %2.")
                        .arg(k, tabella));
            const Campo &c = rs.campo(trovato);
            aggiungi(c.colonna + QStringLiteral(" = ") + d.Segnaposto(c.tipo, true));
            valori << valoreLegato(v[trovato], c);
            if (campiLegati)
                campiLegati->push_back(trovato);
        }
    } else {
        // No key: the row is found by all of its values.
        for (int i : campi) {
            const Campo &c = rs.campo(i);
            // Equality on floating-point or date-time values can miss the very row they were read
            // from, so these columns take no part in the condition.
            if (c.tipo == TipoCampo::Doppio || c.tipo == TipoCampo::DataOra)
                continue;
            const QVariant &x = v[i];
            // In SQL "= NULL" is never true, so a null needs its own test. It binds no value, and
            // therefore adds nothing to valori or campiLegati.
            if (!x.isValid() || x.isNull()) {
                aggiungi(c.colonna + QStringLiteral(" IS NULL"));
            } else {
                aggiungi(c.colonna + QStringLiteral(" = ") + d.Segnaposto(c.tipo, true));
                valori << valoreLegato(x, c);
                if (campiLegati)
                    campiLegati->push_back(i);
            }
        }
    }
    // Reached when no field gave a term: the selection has no usable field of the table, or the
    // table has no key and its fields are all of the types left out above. A table with a key has
    // either added a term or thrown already.
    if (condizione.isEmpty())
        throw errore(
            errori::SolaLettura, QStringLiteral("Impossibile aggiornare la tabella %1.").arg(tabella));
    return condizione;
}

// Refreshes, from the database, the fields of the one table named in rileggiDa; the row's other
// fields keep their values.
void rileggi(Recordset &rs, Riga &r)
{
    const QString tabella = r.rileggiDa;
    // Cleared before anything can fail, so that a row is read again at most once per mark, even if
    // its key is missing or the query throws.
    r.rileggiDa.clear();
    const std::vector<int> &campi = campiDiTabella(rs, tabella);
    QStringList colonne;
    for (int i : campi)
        colonne << rs.campo(i).colonna;
    QString condizione;
    QVariantList valori;
    try {
        condizione = condizioneChiave(rs, tabella, r.v, valori);
    } catch (const ErroreVb &) {
        return; // the key is not in the selection: keep the values as written
    }
    // This stays outside the try: only a condition that cannot be built is tolerated, while an
    // error thrown by the query reaches the caller.
    Lettura q = rs.conn->Leggi(rs.chiaveConn,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
            .arg(colonne.join(QStringLiteral(", ")), tabella, condizione),
        valori);
    if (!q.next())
        return;
    // Result column k belongs to field campi[k], because the SELECT list was built in that order.
    // With campi {0, 2, 5}, column 1 goes to r.v[2].
    for (size_t k = 0; k < campi.size(); ++k) {
        const int i = campi[k];
        const int ki = static_cast<int>(k);
        r.v[i] = valoreDi(q, ki, rs.campo(i));
    }
}

// The field that a name reaches: "T.col" by its table (or alias), a plain name by the name of
// the result column, then by column.
namespace {

int cercaCampo(const Struttura &st, const QString &nome)
{
    // The last dot splits the name, so "a.b.c" gives qualifier "a.b" and column "c". A name with
    // no dot, or with its only dot in front, is treated as plain.
    const qsizetype punto = nome.lastIndexOf(u'.');
    const QHash<QString, int> &indice = punto > 0 ? st.perQualificato : st.perNome;
    if (auto it = indice.constFind(nome.toLower()); it != indice.constEnd())
        return *it;
    const int n = static_cast<int>(st.campi.size());
    // These scans catch what the index misses, such as spaces around the dot, or a qualifier
    // followed by the result name instead of the column name.
    if (punto > 0) {
        const QString q = nome.left(punto).trimmed();
        const QString col = nome.mid(punto + 1).trimmed();
        for (int i = 0; i < n; ++i) {
            const Campo &c = st.campi[static_cast<size_t>(i)];
            if ((UgualeTesto(c.colonna, col) || UgualeTesto(c.nome, col))
                && (UgualeTesto(c.qualificatore, q) || UgualeTesto(c.tabella, q)))
                return i;
        }
        // Next the whole dotted text is tried as a result name, and last the part after the dot
        // alone, whatever the qualifier. The exact matches must come first, or "b.id" could end on
        // the id of another table.
        for (int i = 0; i < n; ++i)
            if (UgualeTesto(st.campi[static_cast<size_t>(i)].nome, nome))
                return i;
        for (int i = 0; i < n; ++i)
            if (UgualeTesto(st.campi[static_cast<size_t>(i)].nome, col))
                return i;
        return -1;
    }
    for (int i = 0; i < n; ++i)
        if (UgualeTesto(st.campi[static_cast<size_t>(i)].nome, nome))
            return i;
    // Result names go before columns: in SELECT cod AS id, id AS vecchio, the name "id" reaches
    // field 0, and "cod" reaches it too, but only through this loop.
    for (int i = 0; i < n; ++i)
        if (UgualeTesto(st.campi[static_cast<size_t>(i)].colonna, nome))
            return i;
    return -1;
}

} // namespace

// Tries first the field after the one found last, so code that reads fields in the order of the
// selection needs one comparison per name. Returns -1 when nothing matches.
int indiceCampo(const Recordset &rs, const QString &nome)
{
    const Struttura &st = *rs.st;
    // After the last field the first one comes again, for the next row.
    const size_t n = st.campi.size();
    // With 3 fields, a prossimoCampo of 3 wraps to 0. With no fields atteso is 0 too, and the test
    // atteso < n below prevents the access.
    const size_t atteso
        = static_cast<size_t>(rs.prossimoCampo) < n ? static_cast<size_t>(rs.prossimoCampo) : 0;
    if (atteso < n && st.primoDelNome[atteso] && stessoNome(st.campi[atteso].nome, nome)) {
        rs.prossimoCampo = static_cast<int>(atteso) + 1;
        return static_cast<int>(atteso);
    }
    const int i = campoPerNome(st, nome);
    // A miss gives -1 + 1 = 0, so the next guess starts again from the first field.
    rs.prossimoCampo = i + 1;
    return i;
}

// Goes from the cheapest look-up to the dearest: the exact name, the names resolved before, then
// cercaCampo. Failures are not remembered, so an unknown name is searched for each time.
int campoPerNome(const Struttura &st, const QString &nome)
{
    if (auto it = st.perNomeEsatto.constFind(nome); it != st.perNomeEsatto.constEnd())
        return *it;
    if (auto it = st.risolti.constFind(nome); it != st.risolti.constEnd())
        return *it;
    const int i = cercaCampo(st, nome);
    if (i >= 0) {
        // The limit bounds the memory of a layout that serves many openings; emptying the table
        // costs only new searches.
        if (st.risolti.size() >= 1024)
            st.risolti.clear();
        st.risolti.insert(nome, i);
    }
    return i;
}

int campoObbligatorio(const Recordset &rs, const QString &nome)
{
    const int i = indiceCampo(rs, nome);
    if (i < 0)
        throw errore(errori::ElementoNonTrovato,
            QStringLiteral("Elemento non trovato in questo insieme: %1.").arg(nome));
    return i;
}

void annullaPendente(Recordset &rs)
{
    // The storage of the pending row stays for the next one.
    rs.modo = Recordset::Modo::Nessuno;
}

void spostato(Recordset &rs)
{
    annullaPendente(rs);
    rs.dopoCancella = false;
}

// Pairs the items of the SELECT with the result columns by position, and falls back to matching by
// name when the pairing does not hold. The result has one field per entry of nomiRecord, in the
// same order.
std::shared_ptr<const Struttura> struttura(
    DbConn &conn, const QString &chiaveConn, const QString &sql, const QStringList &nomiRecord)
{
    const AnalisiSelect analisi = AnalizzaSelect(sql);
    const int n = static_cast<int>(nomiRecord.size());

    struct Tab
    {
        QString nome; // as written in the query
        QString qualificatore;
        const Tabella *cat;
    };
    auto st = std::make_shared<Struttura>();
    std::vector<Tab> tabelle;
    for (const TabellaFrom &t : analisi.tabelle) {
        const Tabella *cat = catalogo().tabella(t.nome);
        tabelle.push_back({ t.nome, t.alias.isEmpty() ? t.nome : t.alias, cat });
        // A table missing from the catalogue still adds an empty entry, so positions in
        // tabelleFrom match those in the FROM list.
        st->tabelleFrom << (cat ? cat->nome : QString());
    }
    auto campoDa = [](const Tab &t, const QString &colonna, const QString &nome) {
        Campo c;
        c.nome = nome;
        c.qualificatore = t.qualificatore;
        c.colonna = colonna;
        if (t.cat) {
            // Only a column known to the catalogue gets a table, type and key flag. The
            // catalogue's spelling replaces the query's, but an alias survives: for id AS codice
            // the name stays "codice".
            if (const Colonna *col = t.cat->colonna(colonna)) {
                c.tabella = t.cat->nome;
                c.colonna = col->nome;
                c.tipo = col->tipo;
                c.chiave = t.cat->inChiave(col->nome);
                if (UgualeTesto(c.nome, colonna))
                    c.nome = col->nome;
            }
        }
        return c;
    };
    auto haColonna = [&](const Tab &t, const QString &colonna) {
        return t.cat ? t.cat->colonna(colonna) != nullptr
                     : conn.DatabaseDao(chiaveConn).EsisteCampo(t.nome, colonna);
    };

    std::vector<Campo> campi;
    bool ok = analisi.valida;
    for (const VoceSelect &v : analisi.voci) {
        if (!ok)
            break;
        if (v.tutte) {
            bool trovata = false;
            for (const Tab &t : tabelle) {
                if (!v.qualificatore.isEmpty() && !UgualeTesto(v.qualificatore, t.qualificatore)
                    && !UgualeTesto(v.qualificatore, t.nome))
                    continue;
                trovata = true;
                const QStringList colonne = conn.DatabaseDao(chiaveConn).Campi(t.nome);
                if (colonne.isEmpty())
                    ok = false;
                for (const QString &col : colonne) {
                    // Definitions read before the table changed would put names on the wrong
                    // columns: the driver's names decide.
                    const qsizetype i = static_cast<qsizetype>(campi.size());
                    ok = ok && i < nomiRecord.size() && UgualeTesto(col, nomiRecord[i]);
                    campi.push_back(campoDa(t, col, col));
                }
            }
            ok = ok && trovata;
            continue;
        }
        Campo c;
        c.nome = v.nome;
        if (!v.colonna.isEmpty()) {
            for (const Tab &t : tabelle) {
                // A qualifier alone selects the table; an unqualified column goes to the first
                // table that has it. If no table fits, the field keeps only its name, like an
                // expression.
                const bool giusta = v.qualificatore.isEmpty()
                    ? haColonna(t, v.colonna)
                    : (UgualeTesto(v.qualificatore, t.qualificatore) || UgualeTesto(v.qualificatore, t.nome));
                if (giusta) {
                    c = campoDa(t, v.colonna, v.nome);
                    break;
                }
            }
        }
        campi.push_back(c);
    }
    // The count is the last check on the pairing: one item too many or too few would shift the
    // fields after it onto wrong columns.
    if (!ok || static_cast<int>(campi.size()) != n) {
        // Not understood: every column by its name, from the first table that has it.
        campi.clear();
        for (int i = 0; i < n; ++i) {
            Campo c;
            c.nome = nomiRecord[i];
            for (const Tab &t : tabelle)
                if (haColonna(t, c.nome)) {
                    c = campoDa(t, c.nome, c.nome);
                    break;
                }
            campi.push_back(c);
        }
    }
    for (int i = 0; i < n; ++i)
        if (campi[static_cast<size_t>(i)].nome.isEmpty())
            campi[static_cast<size_t>(i)].nome = nomiRecord[i];

    st->campi = std::move(campi);
    st->nomiRecord = nomiRecord;
    // Must come after the names are final, because the indexes are built from them.
    indicizza(*st);
    return st;
}

namespace {

void aperto(Recordset &rs, std::shared_ptr<const Struttura> st)
{
    // Reopening on the same layout keeps the pending buffers. Another layout needs them resized,
    // since they are indexed by field.
    if (rs.st != st) {
        const qsizetype n = static_cast<qsizetype>(st->campi.size());
        rs.st = std::move(st);
        rs.pendente = QVector<QVariant>(n);
        rs.assegnato.assign(static_cast<size_t>(n), false);
    }
    rs.pos = 0;
    rs.dopoCancella = false;
    rs.ultimoModificato = -1;
    annullaPendente(rs);
}

} // namespace

namespace {

// The caller must have sized r.v to the number of fields; result column i fills field i.
void leggiRiga(const Lettura &q, const std::vector<Campo> &campi, Riga &r)
{
    const int n = static_cast<int>(campi.size());
    for (int i = 0; i < n; ++i)
        r.v[i] = valoreDi(q, i, campi[static_cast<size_t>(i)]);
}

} // namespace

void apri(Recordset &rs, const QString &sql, const QVariantList &valori, bool conserva)
{
    // The statement of the last opening goes first: it may be the one prepared for this text.
    rs.lettura.reset();
    rs.letti = 0;
    DbConn &conn = *rs.conn;
    const DbDao &dao = conn.DatabaseDao(rs.chiaveConn);
    if (rs.soloAggiunte) {
        // It reads no row: once the layout of its text is known, opening it asks the database
        // nothing.
        if (std::shared_ptr<const Struttura> st = dao.Struttura(sql)) {
            rs.righe.clear();
            aperto(rs, std::move(st));
            rs.cambiato();
            return;
        }
    }
    Lettura q = conn.Leggi(rs.chiaveConn, sql, valori, conserva);
    const QSqlRecord record = q.record();
    const int n = record.count();

    // The layout of a text already met is taken again while the driver names the same columns.
    std::shared_ptr<const Struttura> st = dao.Struttura(sql);
    bool stessa = st && st->nomiRecord.size() == n;
    // The comparison is by position and exact. If a SELECT * returns other columns than before,
    // the layout is rebuilt and replaces the remembered one.
    for (int i = 0; stessa && i < n; ++i)
        stessa = record.fieldName(i) == st->nomiRecord[i];
    if (!stessa) {
        QStringList nomiRecord;
        nomiRecord.reserve(n);
        for (int i = 0; i < n; ++i)
            nomiRecord << record.fieldName(i);
        st = struttura(conn, rs.chiaveConn, sql, nomiRecord);
        dao.RicordaStruttura(sql, st);
    }
    rs.righe.clear();
    if (rs.soloAvanti) {
        // avanza comes last because it needs both the layout set by aperto and the query stored in
        // rs.lettura. The text is kept for the error avanza may throw.
        aperto(rs, std::move(st));
        rs.lettura.emplace(std::move(q));
        rs.sql = sql;
        avanza(rs);
        return;
    }
    if (!rs.soloAggiunte) {
        // This reference points into the layout, so it is used up before st is moved into aperto.
        const std::vector<Campo> &campi = st->campi;
        while (q.next()) {
            Riga r;
            r.v.resize(n);
            leggiRiga(q, campi, r);
            rs.righe.push_back(std::move(r));
        }
    }
    aperto(rs, std::move(st));
    rs.cambiato();
}

// Steps a forward-only recordset to its next row. At the end it drops the query and the row, and
// calling it again changes nothing more.
void avanza(Recordset &rs)
{
    if (!rs.lettura || !rs.lettura->next()) {
        // next() returns false both at the end and on failure, and only the error tells them
        // apart. It is copied before reset() destroys the query.
        const QSqlError e = rs.lettura ? rs.lettura->lastError() : QSqlError();
        rs.lettura.reset();
        rs.righe.clear();
        if (e.isValid())
            throw ErroreDb(rs.conn->motore(rs.chiaveConn), e, {}, rs.sql);
        return;
    }
    // The driver takes the whole row now (the server's reads a row's columns as they are asked
    // for), so that statements run before its values are asked for do not come between.
    const int n = static_cast<int>(rs.campi().size());
    if (n > 0)
        rs.lettura->isNull(n - 1);
    // The one row's storage serves every row.
    rs.righe.resize(1);
    // Until rigaCorrente decodes the new row, the storage still holds the values of the previous
    // one.
    rs.rigaPiena = false;
    rs.pos = 0;
    ++rs.letti;
}

void soloConSnapshot(const Recordset &rs)
{
    if (rs.soloAvanti)
        throw errore(errori::OperazioneNonValida,
            QStringLiteral("Operazione non valida: la selezione si legge solo in avanti."));
}

// Returns the current row with its values ready, or throws if there is none. For a forward-only
// recordset the reference is to the single slot that the next row will overwrite.
Riga &rigaCorrente(Recordset &rs)
{
    if (!rs.corrente())
        throw errore(errori::NessunRecordCorrente, QStringLiteral("Nessun record corrente."));
    Riga &r = rs.righe[static_cast<size_t>(rs.pos)];
    if (rs.soloAvanti && !rs.rigaPiena) {
        r.v.resize(static_cast<qsizetype>(rs.campi().size()));
        leggiRiga(*rs.lettura, rs.campi(), r);
        rs.rigaPiena = true;
    }
    // Comes after the decoding, because rileggi takes the key values from r.v.
    if (!r.rileggiDa.isEmpty())
        rileggi(rs, r);
    return r;
}

QVariant valoreCorrente(Recordset &rs, int i)
{
    // A forward-only row not yet decoded gives just the requested field, without filling the whole
    // row. The other cases go through rigaCorrente, which also throws when there is no current
    // row.
    if (!rs.soloAvanti || rs.rigaPiena || !rs.corrente())
        return rigaCorrente(rs).v[i];
    return valoreDi(*rs.lettura, i, rs.campo(i));
}

void soloDynaset(const Recordset &rs)
{
    if (rs.tipo != tiporecdat::Dynaset)
        throw errore(errori::SolaLettura,
            QStringLiteral("Impossibile aggiornare. Database o oggetto di sola lettura."));
}

} // namespace pn::recdat
