/*
 * Keeps a set of open recordsets, each under a text key, and lets callers move through their rows
 * and read fields by name. Both opening methods end in apriRecordset, which fills a recordset and
 * files it; the other methods find it again through rs, which remembers the last one used. A
 * recordset read forward only holds no full list of rows, so its moves and its position follow
 * separate paths. ModelloRecDat shows the same rows to a grid without copying them.
 */
#include "platform/db/GestRecDat.h"

#include "platform/db/RecDatInterno.h"
#include "platform/util/Utilita.h"

#include <QAbstractTableModel>
#include <atomic>

namespace pn {

using namespace recdat;

namespace {
// Shared by all objects of the process, and atomic, so that two keys made up at once never
// coincide; the first is "RecDat1".
std::atomic<int> contatoreChiavi { 0 };
} // namespace

// The rows of a recordset as a table model for a data-bound grid.
class ModelloRecDat final : public QAbstractTableModel
{
public:
    // Only a reference is kept: the model must not outlive its recordset, which owns it.
    explicit ModelloRecDat(const GestRecDat::Recordset &rs)
        : rs_(rs)
    { }

    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : rs_.conta(); }
    int columnCount(const QModelIndex &padre = {}) const override
    {
        return padre.isValid() ? 0 : static_cast<int>(rs_.campi().size());
    }
    // The edit role gets the stored value. The display role turns an amount into a double, which a
    // view can show, and the date that stands for "none" into a blank; roles other than these two
    // get nothing.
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
            return rs_.campo(sezione).nome;
        return QAbstractTableModel::headerData(sezione, verso, ruolo);
    }
    // data reads the recordset directly, so there is nothing to load between the two calls: the
    // reset makes the views drop their indexes, and with them the selection, and read again.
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

GestRecDat::GestRecDat() = default;

// Defaulted here, where ModelloRecDat is a complete type, since destroying a recordset deletes its
// model.
GestRecDat::~GestRecDat() = default;

// The lookup ignores case but does not trim, while apriRecordset trims: use the key it returned.
// The remembered pointer outlives changes to the map because each recordset has its own
// allocation; const methods update it too. An unknown key throws ElementoNonTrovato.
GestRecDat::Recordset &GestRecDat::rs(const QString &chiave) const
{
    // The routines work on one recordset at a time: the last one found is asked first.
    if (ultimo_ && stessoNome(ultimo_->chiave, chiave))
        return *ultimo_;
    auto it = recordset_.find(chiave.toLower());
    if (it == recordset_.end())
        throw errore(
            errori::ElementoNonTrovato, QStringLiteral("Recordset inesistente: \"%1\".").arg(chiave));
    ultimo_ = it->second.get();
    return *it->second;
}

QString GestRecDat::ApriRecDat(DbConn &conn, const QString &chiaveConn, const QString &chiave,
    const QString &sql, bool, int16_t tipo, int32_t opzioni)
{
    return apriRecordset(conn, chiaveConn, chiave, sql, {}, false, tipo, opzioni);
}

QString GestRecDat::ApriRecDatLegato(DbConn &conn, const QString &chiaveConn, const QString &chiave,
    const QString &sql, const QVariantList &valori, int16_t tipo, int32_t opzioni)
{
    return apriRecordset(conn, chiaveConn, chiave, sql, valori, true, tipo, opzioni);
}

// Returns the key in use, made up when the given one is blank. `conn` is kept as a pointer, so the
// connection must outlive the recordset. Opening an existing key replaces its settings before the
// new selection is read.
QString GestRecDat::apriRecordset(DbConn &conn, const QString &chiaveConn, const QString &chiave,
    const QString &sql, const QVariantList &valori, bool conserva, int16_t tipo, int32_t opzioni)
{
    QString k = chiave.trimmed();
    if (k.isEmpty())
        k = QStringLiteral("RecDat%1").arg(++contatoreChiavi);
    std::unique_ptr<Recordset> nuovo;
    Recordset *r = nullptr;
    auto it = recordset_.find(k.toLower());
    if (it != recordset_.end()) {
        r = it->second.get(); // reuse: same key, same model, new rows
    } else {
        nuovo = std::make_unique<Recordset>();
        r = nuovo.get();
    }
    r->chiave = k;
    r->conn = &conn;
    r->chiaveConn = chiaveConn;
    // The order counts: each flag is judged by what is settled above it. With both options set, a
    // Dynaset becomes additions-only and not forward-only; a Snapshot becomes forward-only, since
    // additions need a Dynaset.
    r->tipo = tipo == tiporecdat::Snapshot ? tiporecdat::Snapshot : tiporecdat::Dynaset;
    r->soloAggiunte = (opzioni & opzionidb::SoloAggiunte) != 0 && r->tipo == tiporecdat::Dynaset;
    // A selection read as it goes is read only.
    r->soloAvanti = (opzioni & opzionidb::SoloAvanti) != 0 && !r->soloAggiunte;
    if (r->soloAvanti)
        r->tipo = tiporecdat::Snapshot;
    apri(*r, sql, valori, conserva);
    // Filed only once apri has returned: if it throws, no half-open recordset is left under a new
    // key.
    if (nuovo)
        recordset_.emplace(k.toLower(), std::move(nuovo));
    return k;
}

void GestRecDat::ChiudiRecDat(const QString &chiave)
{
    // Cleared before the erase, or rs could hand out a deleted recordset. Closing an unknown key
    // does nothing; closing a known one also deletes the model a grid may be using.
    ultimo_ = nullptr;
    recordset_.erase(chiave.toLower());
}

// Tells whether a row is current, not whether the selection had rows: it is also true once the
// rows have been passed.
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
    // Standing on its first row, a forward-only selection is already there.
    if (r.soloAvanti && r.letti > 1)
        soloConSnapshot(r);
    spostato(r);
    r.pos = 0;
}

void GestRecDat::ProssimoRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    // Copied before spostato runs, so the test below sees the state before this move. After a
    // deletion the position stays where it is instead of stepping; otherwise it stops at the row
    // count, where FineRecDat is true.
    const bool dopoCancella = r.dopoCancella;
    spostato(r);
    if (r.soloAvanti) {
        if (r.corrente())
            avanza(r);
        return;
    }
    if (!dopoCancella && r.pos < r.conta())
        ++r.pos;
}

void GestRecDat::UltimoRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    soloConSnapshot(r);
    spostato(r);
    // With no rows the position is 0, equal to the count, so FineRecDat is true at once.
    r.pos = r.conta() > 0 ? r.conta() - 1 : 0;
}

int32_t GestRecDat::ContaRec(const QString &chiave) const
{
    const Recordset &r = rs(chiave);
    soloConSnapshot(r);
    return r.conta();
}

int32_t GestRecDat::PosizioneRec(const QString &chiave) const
{
    const Recordset &r = rs(chiave);
    if (!r.corrente())
        return -1;
    // Forward only, the position comes from the rows read so far: on the third it is 2.
    return r.soloAvanti ? r.letti - 1 : r.pos;
}

void GestRecDat::VaiPosizione(const QString &chiave, int32_t posizione)
{
    Recordset &r = rs(chiave);
    soloConSnapshot(r);
    spostato(r);
    // With 5 rows, -3 becomes -1, before the first, and 9 becomes 5, the end; ProssimoRec from -1
    // reaches row 0.
    r.pos = posizione < 0 ? -1 : std::min(posizione, r.conta());
}

void GestRecDat::VaiUltimoModificato(const QString &chiave)
{
    Recordset &r = rs(chiave);
    soloConSnapshot(r);
    // Tested before spostato, so a refusal leaves the position as it was.
    if (r.ultimoModificato < 0 || r.ultimoModificato >= r.conta())
        throw errore(errori::NessunRecordCorrente, QStringLiteral("Nessun record corrente."));
    spostato(r);
    r.pos = r.ultimoModificato;
}

bool GestRecDat::HaCampo(const QString &chiave, const QString &campo) const
{
    return campoPerNome(*rs(chiave).st, campo) >= 0;
}

// While a record is being added or edited, its pending values are read, not those of the row
// underneath.
QVariant GestRecDat::LeggiCampoNull(const QString &chiave, const QString &campo) const
{
    Recordset &r = rs(chiave);
    const int i = campoObbligatorio(r, campo);
    if (r.modo != Recordset::Modo::Nessuno)
        return r.pendente[i];
    return valoreCorrente(r, i);
}

// Null comes back as an empty text, so a caller that must tell the two apart uses LeggiCampoNull.
// The unnamed arguments have no effect.
QVariant GestRecDat::LeggiCampo(
    const QString &chiave, const QString &campo, const QVariant &, const QVariant &, int16_t) const
{
    QVariant v = LeggiCampoNull(chiave, campo);
    if (!v.isValid() || v.isNull())
        return QStringLiteral("");
    return v;
}

// The model is made at the first request and then kept: a grid stays bound when the key is opened
// again, until ChiudiRecDat.
QAbstractItemModel *GestRecDat::RecordsetDao(const QString &chiave)
{
    Recordset &r = rs(chiave);
    soloConSnapshot(r);
    if (!r.modello)
        r.modello = std::make_unique<ModelloRecDat>(r);
    return r.modello.get();
}

} // namespace pn
