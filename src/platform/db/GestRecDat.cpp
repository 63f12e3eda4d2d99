#include "platform/db/GestRecDat.h"

#include "platform/db/AnalisiSelect.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/Utilita.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <cmath>
#include <optional>
#include <vector>

namespace pn {

namespace {

struct Campo
{
    QString nome; // name of the result column
    QString qualificatore; // alias or table name the query reads it through
    QString tabella; // catalogue table it comes from; empty for an expression
    QString colonna; // catalogue column
    TipoCampo tipo = TipoCampo::Testo;
    bool chiave = false;
    bool noto() const { return !tabella.isEmpty(); }
};

struct Riga
{
    QVector<QVariant> v;
    QString rileggiDa; // a row added here: re-read from this table on first use (defaults)
};

bool uguali(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

ErroreVb errore(int32_t numero, const QString &descrizione)
{
    return ErroreVb(numero, descrizione, QStringLiteral("GestRecDat"));
}

std::atomic<int> contatoreChiavi { 0 };

} // namespace

class ModelloRecDat;

struct GestRecDat::Recordset
{
    enum class Modo { Nessuno, Nuovo, Modifica };

    QString chiave;
    DbConn *conn = nullptr;
    QString chiaveConn;
    int16_t tipo = tiporecdat::Dynaset;
    std::vector<Campo> campi;
    std::vector<Riga> righe;
    QStringList tabelleFrom; // catalogue names of the tables read (empty entry when unknown)
    int pos = 0;
    bool dopoCancella = false;
    Modo modo = Modo::Nessuno;
    QVector<QVariant> pendente;
    std::vector<bool> assegnato;
    int ultimoModificato = -1;
    std::unique_ptr<ModelloRecDat> modello;
    // Look-ups built once per opening: the routines name columns on every row.
    QHash<QString, int> perNomeEsatto; // result name as written -> first field
    QHash<QString, int> perNome; // result name, in lower case -> first field
    QHash<QString, int> perQualificato; // "table.column" and "alias.column", in lower case
    QHash<QString, std::vector<int>> perTabella; // table in lower case -> one field per column
    std::vector<std::vector<int>> stessaColonna; // for each field, every field showing its column

    int conta() const { return static_cast<int>(righe.size()); }
    bool corrente() const { return pos >= 0 && pos < conta(); }
    void cambiato();
};

// The rows of a recordset as a table model for a data-bound grid.
class ModelloRecDat final : public QAbstractTableModel
{
public:
    explicit ModelloRecDat(const GestRecDat::Recordset &rs)
        : rs_(rs)
    { }

    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : rs_.conta(); }
    int columnCount(const QModelIndex &padre = {}) const override
    {
        return padre.isValid() ? 0 : static_cast<int>(rs_.campi.size());
    }
    QVariant data(const QModelIndex &indice, int ruolo) const override
    {
        if (!indice.isValid() || indice.row() >= rs_.conta() || indice.column() >= columnCount())
            return {};
        const QVariant &v = rs_.righe[static_cast<size_t>(indice.row())].v[indice.column()];
        if (ruolo == Qt::EditRole)
            return v;
        if (ruolo != Qt::DisplayRole)
            return {};
        if (v.metaType() == QMetaType::fromType<Valuta>())
            return v.value<Valuta>().toDouble();
        if (v.metaType() == QMetaType::fromType<QDate>() && v.toDate() == DataVuota)
            return QString();
        return v;
    }
    QVariant headerData(int sezione, Qt::Orientation verso, int ruolo) const override
    {
        if (ruolo == Qt::DisplayRole && verso == Qt::Horizontal && sezione >= 0 && sezione < columnCount())
            return rs_.campi[static_cast<size_t>(sezione)].nome;
        return QAbstractTableModel::headerData(sezione, verso, ruolo);
    }
    void ricarica()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const GestRecDat::Recordset &rs_;
};

void GestRecDat::Recordset::cambiato()
{
    if (modello)
        modello->ricarica();
}

namespace {

using Recordset = GestRecDat::Recordset;

// 'YYYY-MM-DD' (what SQLite holds) without the cost of a format parser.
QDate dataIso(const QString &t)
{
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-')
        return {};
    auto cifre = [&](int da, int n) {
        int v = 0;
        for (int i = da; i < da + n; ++i) {
            if (!t[i].isDigit())
                return -1;
            v = v * 10 + t[i].digitValue();
        }
        return v;
    };
    const int a = cifre(0, 4), m = cifre(5, 2), g = cifre(8, 2);
    if (a < 0 || m < 0 || g < 0)
        return {};
    return QDate(a, m, g);
}

QVariant valoreLetto(const QVariant &grezzo, const Campo &c)
{
    if (!c.noto())
        return grezzo;
    switch (c.tipo) {
    case TipoCampo::Testo:
        return grezzo.toString();
    case TipoCampo::Intero16:
    case TipoCampo::Intero32:
        return grezzo.toInt();
    case TipoCampo::Doppio:
        return grezzo.toDouble();
    case TipoCampo::Importo:
        // Whatever the driver hands back (a double, an integer, decimal text), rounded to
        // four decimals.
        if (grezzo.typeId() == QMetaType::Double) {
            // A stored four-decimal amount comes back as the double nearest to it: scaling
            // finds it again; anything else (an engine's sum) takes the exact decimal rounding.
            const double scalato = grezzo.toDouble() * Valuta::Scala;
            const double intero = std::round(scalato);
            if (std::abs(scalato - intero) < 1e-3 && std::abs(intero) < 9e15)
                return QVariant::fromValue(Valuta::daDecimillesimi(static_cast<int64_t>(intero)));
        }
        return QVariant::fromValue(ggUtil().CValuta(grezzo));
    case TipoCampo::Data: {
        if (grezzo.metaType() == QMetaType::fromType<QDate>())
            return grezzo;
        if (grezzo.metaType() == QMetaType::fromType<QDateTime>())
            return grezzo.toDateTime().date();
        const QDate d = dataIso(grezzo.toString());
        return d.isValid() ? QVariant(d) : grezzo;
    }
    case TipoCampo::DataOra: {
        if (grezzo.metaType() == QMetaType::fromType<QDateTime>())
            return grezzo;
        const QDateTime d = QDateTime::fromString(grezzo.toString().left(19), Qt::ISODate);
        return d.isValid() ? QVariant(d) : grezzo;
    }
    }
    return grezzo;
}

QVariant valoreDaScrivere(const QVariant &valore, const Campo &c)
{
    const Utilita &u = ggUtil();
    const bool nullo = !valore.isValid() || valore.isNull();
    switch (c.tipo) {
    case TipoCampo::Testo: {
        const QString s = nullo ? QString() : valore.toString();
        if (s.isEmpty())
            return c.chiave ? QVariant(QStringLiteral("")) : QVariant();
        return s;
    }
    case TipoCampo::Intero16:
        return u.Vuoto(valore) ? QVariant() : QVariant(static_cast<int>(u.CIntero(valore)));
    case TipoCampo::Intero32:
        return u.Vuoto(valore) ? QVariant() : QVariant(u.CLungo(valore));
    case TipoCampo::Doppio:
        return u.Vuoto(valore) ? QVariant() : QVariant(u.CDoppio(valore));
    case TipoCampo::Importo:
        if (valore.metaType() == QMetaType::fromType<Valuta>())
            return valore;
        return u.Vuoto(valore) ? QVariant() : QVariant::fromValue(u.CValuta(valore));
    case TipoCampo::Data:
        return u.Vuoto(valore) ? QVariant() : QVariant(u.CData(valore, true));
    case TipoCampo::DataOra:
        if (u.Vuoto(valore))
            return {};
        if (valore.metaType() == QMetaType::fromType<QDateTime>())
            return valore;
        if (valore.metaType() == QMetaType::fromType<QString>()) {
            const QDateTime d = QDateTime::fromString(valore.toString(), Qt::ISODate);
            if (d.isValid())
                return d;
        }
        return u.CData(valore, true).startOfDay();
    }
    return {};
}

QString letterale(const QVariant &v, const Campo &c, const Dialetto &d)
{
    if (!v.isValid() || v.isNull())
        return c.chiave && c.tipo == TipoCampo::Testo ? QStringLiteral("''") : QStringLiteral("NULL");
    const Utilita &u = ggUtil();
    switch (c.tipo) {
    case TipoCampo::Testo:
        return u.FormatSql(v, tiposql::Testo);
    case TipoCampo::Intero16:
        return u.FormatSql(v, tiposql::Intero);
    case TipoCampo::Intero32:
        return u.FormatSql(v, tiposql::Lungo);
    case TipoCampo::Doppio:
        return u.FormatSql(v, tiposql::Doppio);
    case TipoCampo::Importo:
        return u.FormatSql(v, tiposql::Importo);
    case TipoCampo::Data:
        return u.FormatSql(v, tiposql::Data);
    case TipoCampo::DataOra:
        return d.LetteraleDataOra(v.toDateTime());
    }
    return QStringLiteral("NULL");
}

// The value bound in place of letterale(v, c, d): the same value as the literal would give
// once the engine has read it. Nothing for a date-time, which only a literal writes.
std::optional<QVariant> valoreLegato(const QVariant &v, const Campo &c)
{
    if (!v.isValid() || v.isNull())
        return c.chiave && c.tipo == TipoCampo::Testo ? QVariant(QString()) : QVariant();
    const Utilita &u = ggUtil();
    switch (c.tipo) {
    case TipoCampo::Testo: {
        QString t = v.toString();
        t.remove(QChar(0));
        return t;
    }
    case TipoCampo::Intero16:
        return QVariant(static_cast<qlonglong>(u.CIntero(v)));
    case TipoCampo::Intero32:
        return QVariant(static_cast<qlonglong>(u.CLungo(v)));
    case TipoCampo::Doppio:
        return QVariant(Decimale::daDouble(u.CDoppio(v)).toDouble());
    case TipoCampo::Importo:
        return QVariant(u.CValuta(v).testoSql());
    case TipoCampo::Data: {
        const QDate data = u.CData(v, true);
        return QVariant(QStringLiteral("%1-%2-%3")
                            .arg(data.year(), 4, 10, QLatin1Char('0'))
                            .arg(data.month(), 2, 10, QLatin1Char('0'))
                            .arg(data.day(), 2, 10, QLatin1Char('0')));
    }
    case TipoCampo::DataOra:
        return std::nullopt;
    }
    return std::nullopt;
}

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

} // namespace

GestRecDat::GestRecDat() = default;

GestRecDat::~GestRecDat() = default;

GestRecDat::Recordset &GestRecDat::rs(const QString &chiave) const
{
    // The routines work on one recordset at a time: the last one found is asked first.
    if (ultimo_ && ultimo_->chiave == chiave)
        return *ultimo_;
    auto it = recordset_.find(chiave.toLower());
    if (it == recordset_.end())
        throw errore(
            errori::ElementoNonTrovato, QStringLiteral("Recordset inesistente: \"%1\".").arg(chiave));
    ultimo_ = it->second.get();
    return *it->second;
}

QString GestRecDat::ApriRecDat(DbConn &conn, const QString &chiaveConn, const QString &chiave,
    const QString &sql, bool, int16_t tipo, int32_t)
{
    QString k = chiave.trimmed();
    if (k.isEmpty())
        k = QStringLiteral("RecDat%1").arg(++contatoreChiavi);
    auto nuovo = std::make_unique<Recordset>();
    Recordset *r = nuovo.get();
    auto it = recordset_.find(k.toLower());
    if (it != recordset_.end())
        r = it->second.get(); // reuse: same key, same model, new rows
    r->chiave = k;
    r->conn = &conn;
    r->chiaveConn = chiaveConn;
    r->tipo = tipo == tiporecdat::Snapshot ? tiporecdat::Snapshot : tiporecdat::Dynaset;
    apri(*r, sql);
    if (it == recordset_.end())
        recordset_.emplace(k.toLower(), std::move(nuovo));
    return k;
}

void GestRecDat::ChiudiRecDat(const QString &chiave)
{
    ultimo_ = nullptr;
    recordset_.erase(chiave.toLower());
}

bool GestRecDat::RecDatVuoto(const QString &chiave) const
{
    return !rs(chiave).corrente();
}

bool GestRecDat::FineRecDat(const QString &chiave) const
{
    const Recordset &r = rs(chiave);
    return r.pos >= r.conta();
}

void GestRecDat::PrimoRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    spostato(r);
    r.pos = 0;
}

void GestRecDat::ProssimoRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    const bool dopoCancella = r.dopoCancella;
    spostato(r);
    if (!dopoCancella && r.pos < r.conta())
        ++r.pos;
}

void GestRecDat::UltimoRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    spostato(r);
    r.pos = r.conta() > 0 ? r.conta() - 1 : 0;
}

int32_t GestRecDat::ContaRec(const QString &chiave) const
{
    return rs(chiave).conta();
}

int32_t GestRecDat::PosizioneRec(const QString &chiave) const
{
    const Recordset &r = rs(chiave);
    return r.corrente() ? r.pos : -1;
}

void GestRecDat::VaiPosizione(const QString &chiave, int32_t posizione)
{
    Recordset &r = rs(chiave);
    spostato(r);
    r.pos = posizione < 0 ? -1 : std::min(posizione, r.conta());
}

void GestRecDat::VaiUltimoModificato(const QString &chiave)
{
    Recordset &r = rs(chiave);
    if (r.ultimoModificato < 0 || r.ultimoModificato >= r.conta())
        throw errore(errori::NessunRecordCorrente, QStringLiteral("Nessun record corrente."));
    spostato(r);
    r.pos = r.ultimoModificato;
}

QVariant GestRecDat::LeggiCampoNull(const QString &chiave, const QString &campo) const
{
    Recordset &r = rs(chiave);
    const int i = campoObbligatorio(r, campo);
    if (r.modo != Recordset::Modo::Nessuno)
        return r.pendente[i];
    return rigaCorrente(r).v[i];
}

QVariant GestRecDat::LeggiCampo(
    const QString &chiave, const QString &campo, const QVariant &, const QVariant &, int16_t) const
{
    QVariant v = LeggiCampoNull(chiave, campo);
    if (!v.isValid() || v.isNull())
        return QStringLiteral("");
    return v;
}

void GestRecDat::NuovoRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    soloDynaset(r);
    r.modo = Recordset::Modo::Nuovo;
    r.pendente = QVector<QVariant>(static_cast<qsizetype>(r.campi.size()));
    r.assegnato.assign(r.campi.size(), false);
}

void GestRecDat::ModificaRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    soloDynaset(r);
    const Riga &riga = rigaCorrente(r);
    r.modo = Recordset::Modo::Modifica;
    r.pendente = riga.v;
    r.assegnato.assign(r.campi.size(), false);
}

void GestRecDat::ScriviCampo(const QString &chiave, const QString &campo, const QVariant &valore)
{
    Recordset &r = rs(chiave);
    if (r.modo == Recordset::Modo::Nessuno)
        throw errore(errori::SenzaNuovoOModifica,
            QStringLiteral("Aggiornamento senza AddNew o Edit (campo %1).").arg(campo));
    const int i = campoObbligatorio(r, campo);
    const Campo &c = r.campi[static_cast<size_t>(i)];
    if (!c.noto())
        throw errore(
            errori::CampoNonAggiornabile, QStringLiteral("Impossibile aggiornare il campo %1.").arg(campo));
    const QVariant v = valoreDaScrivere(valore, c);
    // Every field of the selection that shows the same column takes the value.
    for (int j : r.stessaColonna[static_cast<size_t>(i)]) {
        r.pendente[j] = v;
        r.assegnato[static_cast<size_t>(j)] = true;
    }
}

void GestRecDat::AnnullaAggiornamento(const QString &chiave)
{
    annullaPendente(rs(chiave));
}

void GestRecDat::AggiornaRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    if (r.modo == Recordset::Modo::Nessuno)
        throw errore(errori::SenzaNuovoOModifica, QStringLiteral("Aggiornamento senza AddNew o Edit."));
    const Dialetto &d = r.conn->dialetto(r.chiaveConn);

    // The tables touched, in the order of their first assigned field.
    QStringList tabelle;
    for (size_t i = 0; i < r.campi.size(); ++i)
        if (r.assegnato[i] && !tabelle.contains(r.campi[i].tabella, Qt::CaseInsensitive))
            tabelle << r.campi[i].tabella;

    if (r.modo == Recordset::Modo::Nuovo) {
        if (tabelle.size() != 1)
            throw errore(errori::SolaLettura,
                tabelle.isEmpty() ? QStringLiteral("Nessun campo assegnato alla nuova riga.")
                                  : QStringLiteral("Impossibile aggiungere una riga a più tabelle insieme."));
        std::vector<int> assegnati;
        QStringList colonne;
        for (int i : campiDiTabella(r, tabelle[0]))
            if (r.assegnato[static_cast<size_t>(i)]) {
                assegnati.push_back(i);
                colonne << r.campi[static_cast<size_t>(i)].colonna;
            }
        const QString inserisci = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)");
        // Bound values spare the engine parsing a new text for every row of a long copy.
        QVariantList legati;
        bool legabile = d.ParametriLegati();
        for (size_t k = 0; legabile && k < assegnati.size(); ++k) {
            const auto v = valoreLegato(r.pendente[assegnati[k]], r.campi[static_cast<size_t>(assegnati[k])]);
            legabile = v.has_value();
            legati << v.value_or(QVariant());
        }
        if (legabile) {
            r.conn->ScriviLegato(r.chiaveConn,
                inserisci.arg(tabelle[0], colonne.join(QStringLiteral(", ")),
                    QStringList(colonne.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                legati);
        } else {
            QStringList valori;
            for (int i : assegnati)
                valori << letterale(r.pendente[i], r.campi[static_cast<size_t>(i)], d);
            r.conn->Scrivi(r.chiaveConn,
                inserisci.arg(
                    tabelle[0], colonne.join(QStringLiteral(", ")), valori.join(QStringLiteral(", "))));
        }
        Riga nuova;
        nuova.v = r.pendente;
        nuova.rileggiDa = tabelle[0];
        r.righe.push_back(std::move(nuova));
        r.ultimoModificato = r.conta() - 1;
        annullaPendente(r);
        r.cambiato();
        return;
    }

    Riga &riga = rigaCorrente(r);
    for (const QString &tabella : tabelle) {
        const QString chiaveRiga = condizioneChiave(r, tabella, riga.v);
        QStringList assegnazioni;
        QStringList controlli;
        for (int i : campiDiTabella(r, tabella)) {
            const size_t ui = static_cast<size_t>(i);
            if (!r.assegnato[ui])
                continue;
            const Campo &c = r.campi[ui];
            assegnazioni << c.colonna + QStringLiteral(" = ") + letterale(r.pendente[i], c, d);
            // What the row held when it was read must still be there: a value changed meanwhile
            // by another user is not silently overwritten.
            const QVariant &prima = riga.v[i];
            if (c.chiave || c.tipo == TipoCampo::Doppio || c.tipo == TipoCampo::DataOra)
                continue;
            if (!prima.isValid() || prima.isNull())
                controlli << c.colonna + QStringLiteral(" IS NULL");
            else if (c.tipo == TipoCampo::Importo)
                controlli << QStringLiteral("ABS(%1 - %2) < 0.00005").arg(c.colonna, letterale(prima, c, d));
            else
                controlli << c.colonna + QStringLiteral(" = ") + letterale(prima, c, d);
        }
        QString condizione = chiaveRiga;
        if (!controlli.isEmpty())
            condizione += QStringLiteral(" AND ") + controlli.join(QStringLiteral(" AND "));
        const int32_t toccate = r.conn->Scrivi(r.chiaveConn,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(tabella, assegnazioni.join(QStringLiteral(", ")), condizione));
        if (toccate == 0) {
            QSqlQuery q = r.conn->Interroga(
                r.chiaveConn, d.Primo(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(tabella, chiaveRiga)));
            const bool esiste = q.next();
            if (esiste)
                throw errore(errori::DatiCambiati,
                    QStringLiteral("I dati sono stati modificati da un altro utente: operazione annullata."));
            throw errore(errori::RecordEliminato, QStringLiteral("Il record è stato eliminato."));
        }
    }
    riga.v = r.pendente;
    r.ultimoModificato = r.pos;
    annullaPendente(r);
    r.cambiato();
}

void GestRecDat::CancellaRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    soloDynaset(r);
    annullaPendente(r);
    Riga &riga = rigaCorrente(r);
    // Deleting through a join would not say which table loses the row.
    const QString tabella = r.tabelleFrom.size() == 1 ? r.tabelleFrom[0] : QString();
    if (tabella.isEmpty())
        throw errore(errori::SolaLettura, QStringLiteral("Impossibile eliminare righe da questa selezione."));
    const QString condizione = condizioneChiave(r, tabella, riga.v);
    const int32_t toccate
        = r.conn->Scrivi(r.chiaveConn, QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabella, condizione));
    if (toccate == 0)
        throw errore(errori::RecordEliminato, QStringLiteral("Il record è stato eliminato."));
    r.righe.erase(r.righe.begin() + r.pos);
    if (r.ultimoModificato == r.pos)
        r.ultimoModificato = -1;
    else if (r.ultimoModificato > r.pos)
        --r.ultimoModificato;
    r.dopoCancella = true;
    r.cambiato();
}

int32_t GestRecDat::CopiaRec(
    const QString &origine, const QString &destinazione, int32_t, int32_t scrivi, int32_t)
{
    Recordset &da = rs(origine);
    Recordset &a = rs(destinazione);
    try {
        const Riga &riga = rigaCorrente(da);
        NuovoRec(destinazione);
        for (const Campo &c : a.campi) {
            if (!c.noto())
                continue;
            const int i = indiceCampo(da, c.nome);
            if (i >= 0)
                ScriviCampo(destinazione, c.tabella + u'.' + c.colonna, riga.v[i]);
        }
        if (scrivi)
            AggiornaRec(destinazione);
        return 0;
    } catch (const ErroreVb &e) {
        if (scrivi)
            annullaPendente(a);
        return e.numero;
    }
}

int32_t GestRecDat::CopiaTuttiRec(
    const QString &origine, const QString &destinazione, int32_t perNome, int32_t, int32_t riservato)
{
    Recordset &da = rs(origine);
    const int posizione = da.pos;
    const bool dopoCancella = da.dopoCancella;
    int32_t esito = 0;
    for (int i = 0; i < da.conta() && esito == 0; ++i) {
        da.pos = i;
        esito = CopiaRec(origine, destinazione, perNome, -1, riservato);
    }
    da.pos = posizione;
    da.dopoCancella = dopoCancella;
    return esito;
}

QAbstractItemModel *GestRecDat::RecordsetDao(const QString &chiave)
{
    Recordset &r = rs(chiave);
    if (!r.modello)
        r.modello = std::make_unique<ModelloRecDat>(r);
    return r.modello.get();
}

} // namespace pn
