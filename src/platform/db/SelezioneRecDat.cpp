#include "platform/db/AnalisiSelect.h"
#include "platform/db/RecDatInterno.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace pn::recdat {

// The fields of the recordset that come from a table, one per column.
const std::vector<int> &campiDiTabella(const Recordset &rs, const QString &tabella)
{
    static const std::vector<int> nessuno;
    auto it = rs.perTabella.constFind(tabella.toLower());
    return it == rs.perTabella.constEnd() ? nessuno : *it;
}

void indicizza(Recordset &rs)
{
    rs.perNome.clear();
    rs.perNomeEsatto.clear();
    rs.perQualificato.clear();
    rs.perTabella.clear();
    rs.stessaColonna.assign(rs.campi.size(), {});
    const int n = static_cast<int>(rs.campi.size());
    for (int i = 0; i < n; ++i) {
        const Campo &c = rs.campi[static_cast<size_t>(i)];
        if (!rs.perNomeEsatto.contains(c.nome))
            rs.perNomeEsatto.insert(c.nome, i);
        if (!rs.perNome.contains(c.nome.toLower()))
            rs.perNome.insert(c.nome.toLower(), i);
        if (c.colonna.isEmpty())
            continue;
        for (const QString &q : { c.qualificatore, c.tabella })
            if (!q.isEmpty()) {
                const QString chiave = (q + u'.' + c.colonna).toLower();
                if (!rs.perQualificato.contains(chiave))
                    rs.perQualificato.insert(chiave, i);
            }
        if (!c.noto())
            continue;
        std::vector<int> &perTab = rs.perTabella[c.tabella.toLower()];
        bool doppio = false;
        for (int j : perTab)
            doppio = doppio || uguali(rs.campi[static_cast<size_t>(j)].colonna, c.colonna);
        if (!doppio)
            perTab.push_back(i);
        for (int j = 0; j < n; ++j) {
            const Campo &d = rs.campi[static_cast<size_t>(j)];
            if (uguali(d.tabella, c.tabella) && uguali(d.colonna, c.colonna))
                rs.stessaColonna[static_cast<size_t>(i)].push_back(j);
        }
    }
}

// The condition that finds a row of a table by its key, from the values of the row.
QString condizioneChiave(const Recordset &rs, const QString &tabella, const QVector<QVariant> &v)
{
    const Tabella *t = catalogo().tabella(tabella);
    const Dialetto &d = rs.conn->dialetto(rs.chiaveConn);
    QStringList parti;
    const std::vector<int> &campi = campiDiTabella(rs, tabella);
    if (t && !t->chiave.isEmpty()) {
        for (const QString &k : t->chiave) {
            int trovato = -1;
            for (int i : campi)
                if (uguali(rs.campi[static_cast<size_t>(i)].colonna, k))
                    trovato = i;
            if (trovato < 0)
                throw errore(errori::SolaLettura,
                    QStringLiteral("Impossibile aggiornare: la selezione non contiene la colonna %1 "
                                   "della chiave di %2.")
                        .arg(k, tabella));
            const Campo &c = rs.campi[static_cast<size_t>(trovato)];
            parti << c.colonna + QStringLiteral(" = ") + letterale(v[trovato], c, d);
        }
    } else {
        // No key: the row is found by all of its values.
        for (int i : campi) {
            const Campo &c = rs.campi[static_cast<size_t>(i)];
            if (c.tipo == TipoCampo::Doppio || c.tipo == TipoCampo::DataOra)
                continue;
            const QVariant &x = v[i];
            if (!x.isValid() || x.isNull())
                parti << c.colonna + QStringLiteral(" IS NULL");
            else
                parti << c.colonna + QStringLiteral(" = ") + letterale(x, c, d);
        }
    }
    if (parti.isEmpty())
        throw errore(
            errori::SolaLettura, QStringLiteral("Impossibile aggiornare la tabella %1.").arg(tabella));
    return parti.join(QStringLiteral(" AND "));
}

void rileggi(Recordset &rs, Riga &r)
{
    const QString tabella = r.rileggiDa;
    r.rileggiDa.clear();
    const std::vector<int> &campi = campiDiTabella(rs, tabella);
    QStringList colonne;
    for (int i : campi)
        colonne << rs.campi[static_cast<size_t>(i)].colonna;
    QString condizione;
    try {
        condizione = condizioneChiave(rs, tabella, r.v);
    } catch (const ErroreVb &) {
        return; // the key is not in the selection: keep the values as written
    }
    QSqlQuery q = rs.conn->Interroga(rs.chiaveConn,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3")
            .arg(colonne.join(QStringLiteral(", ")), tabella, condizione));
    if (!q.next())
        return;
    for (size_t k = 0; k < campi.size(); ++k) {
        const int i = campi[k];
        const int ki = static_cast<int>(k);
        r.v[i] = q.isNull(ki) ? QVariant() : valoreLetto(q.value(ki), rs.campi[static_cast<size_t>(i)]);
    }
}

// The field that a name reaches: "T.col" by its table (or alias), a plain name by the name of
// the result column, then by column.
int indiceCampo(const Recordset &rs, const QString &nome)
{
    if (auto it = rs.perNomeEsatto.constFind(nome); it != rs.perNomeEsatto.constEnd())
        return *it;
    const qsizetype punto = nome.lastIndexOf(u'.');
    const QHash<QString, int> &indice = punto > 0 ? rs.perQualificato : rs.perNome;
    if (auto it = indice.constFind(nome.toLower()); it != indice.constEnd())
        return *it;
    const int n = static_cast<int>(rs.campi.size());
    if (punto > 0) {
        const QString q = nome.left(punto).trimmed();
        const QString col = nome.mid(punto + 1).trimmed();
        for (int i = 0; i < n; ++i) {
            const Campo &c = rs.campi[static_cast<size_t>(i)];
            if ((uguali(c.colonna, col) || uguali(c.nome, col))
                && (uguali(c.qualificatore, q) || uguali(c.tabella, q)))
                return i;
        }
        for (int i = 0; i < n; ++i)
            if (uguali(rs.campi[static_cast<size_t>(i)].nome, nome))
                return i;
        for (int i = 0; i < n; ++i)
            if (uguali(rs.campi[static_cast<size_t>(i)].nome, col))
                return i;
        return -1;
    }
    for (int i = 0; i < n; ++i)
        if (uguali(rs.campi[static_cast<size_t>(i)].nome, nome))
            return i;
    for (int i = 0; i < n; ++i)
        if (uguali(rs.campi[static_cast<size_t>(i)].colonna, nome))
            return i;
    return -1;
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
    rs.modo = Recordset::Modo::Nessuno;
    rs.pendente.clear();
    rs.assegnato.clear();
}

void spostato(Recordset &rs)
{
    annullaPendente(rs);
    rs.dopoCancella = false;
}

void apri(Recordset &rs, const QString &sql)
{
    DbConn &conn = *rs.conn;
    const AnalisiSelect analisi = AnalizzaSelect(sql);
    QSqlQuery q = conn.Interroga(rs.chiaveConn, sql);
    const QSqlRecord record = q.record();
    const int n = record.count();

    struct Tab
    {
        QString nome; // as written in the query
        QString qualificatore;
        const Tabella *cat;
    };
    std::vector<Tab> tabelle;
    rs.tabelleFrom.clear();
    for (const TabellaFrom &t : analisi.tabelle) {
        const Tabella *cat = catalogo().tabella(t.nome);
        tabelle.push_back({ t.nome, t.alias.isEmpty() ? t.nome : t.alias, cat });
        rs.tabelleFrom << (cat ? cat->nome : QString());
    }
    auto campoDa = [](const Tab &t, const QString &colonna, const QString &nome) {
        Campo c;
        c.nome = nome;
        c.qualificatore = t.qualificatore;
        c.colonna = colonna;
        if (t.cat) {
            if (const Colonna *col = t.cat->colonna(colonna)) {
                c.tabella = t.cat->nome;
                c.colonna = col->nome;
                c.tipo = col->tipo;
                c.chiave = t.cat->inChiave(col->nome);
                if (uguali(c.nome, colonna))
                    c.nome = col->nome;
            }
        }
        return c;
    };
    auto haColonna = [&](const Tab &t, const QString &colonna) {
        return t.cat ? t.cat->colonna(colonna) != nullptr
                     : conn.DatabaseDao(rs.chiaveConn).EsisteCampo(t.nome, colonna);
    };

    std::vector<Campo> campi;
    bool ok = analisi.valida;
    for (const VoceSelect &v : analisi.voci) {
        if (!ok)
            break;
        if (v.tutte) {
            bool trovata = false;
            for (const Tab &t : tabelle) {
                if (!v.qualificatore.isEmpty() && !uguali(v.qualificatore, t.qualificatore)
                    && !uguali(v.qualificatore, t.nome))
                    continue;
                trovata = true;
                const QStringList colonne = conn.DatabaseDao(rs.chiaveConn).Campi(t.nome);
                if (colonne.isEmpty())
                    ok = false;
                for (const QString &col : colonne)
                    campi.push_back(campoDa(t, col, col));
            }
            ok = ok && trovata;
            continue;
        }
        Campo c;
        c.nome = v.nome;
        if (!v.colonna.isEmpty()) {
            for (const Tab &t : tabelle) {
                const bool giusta = v.qualificatore.isEmpty()
                    ? haColonna(t, v.colonna)
                    : (uguali(v.qualificatore, t.qualificatore) || uguali(v.qualificatore, t.nome));
                if (giusta) {
                    c = campoDa(t, v.colonna, v.nome);
                    break;
                }
            }
        }
        campi.push_back(c);
    }
    if (!ok || static_cast<int>(campi.size()) != n) {
        // Not understood: every column by its name, from the first table that has it.
        campi.clear();
        for (int i = 0; i < n; ++i) {
            Campo c;
            c.nome = record.fieldName(i);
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
            campi[static_cast<size_t>(i)].nome = record.fieldName(i);

    rs.campi = std::move(campi);
    indicizza(rs);
    rs.righe.clear();
    while (q.next()) {
        Riga r;
        r.v.resize(n);
        for (int i = 0; i < n; ++i)
            if (!q.isNull(i))
                r.v[i] = valoreLetto(q.value(i), rs.campi[static_cast<size_t>(i)]);
        rs.righe.push_back(std::move(r));
    }
    q.finish();
    rs.pos = 0;
    rs.dopoCancella = false;
    rs.ultimoModificato = -1;
    annullaPendente(rs);
    rs.cambiato();
}

Riga &rigaCorrente(Recordset &rs)
{
    if (!rs.corrente())
        throw errore(errori::NessunRecordCorrente, QStringLiteral("Nessun record corrente."));
    Riga &r = rs.righe[static_cast<size_t>(rs.pos)];
    if (!r.rileggiDa.isEmpty())
        rileggi(rs, r);
    return r;
}

void soloDynaset(const Recordset &rs)
{
    if (rs.tipo != tiporecdat::Dynaset)
        throw errore(errori::SolaLettura,
            QStringLiteral("Impossibile aggiornare. Database o oggetto di sola lettura."));
}

} // namespace pn::recdat
