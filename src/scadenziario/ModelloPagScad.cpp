/*
 * Lays two sets of changed cells over a list model without touching the list itself: the pending
 * cells of a single row, and the cells already written, by row. A read takes the pending value
 * first, then the written one, then the list's. Typed input comes in through setData, which asks
 * and tells the owner's callbacks, while ImpostaValore puts values in directly. Scritta moves the
 * pending cells to the written set, Annulla drops them, and a reset of the list clears both.
 */
#include "scadenziario/ModelloPagScad.h"

#include "kit/ui/ModelloLista.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

namespace pn {

ModelloPagScad::ModelloPagScad(ModelloLista &lista, QObject *parent)
    : QIdentityProxyModel(parent)
    , lista_(lista)
{
    setSourceModel(&lista);
    // Both sets are keyed by row number, which means nothing after a reset: a value written on row
    // 3 would show on whatever row is now third.
    connect(&lista, &QAbstractItemModel::modelReset, this, [this] {
        rigaInModifica_ = -1;
        pendenti_.clear();
        scritte_.clear();
    });
}

int ModelloPagScad::colonna(const QString &nome) const
{
    return lista_.IndiceColonna(nome);
}

bool ModelloPagScad::Modificabile(int c) const
{
    if (!scrivibile || c < 0)
        return false;
    // Names are turned into indexes at each call, so the editable columns can be named before the
    // query is open and its columns known.
    for (const QString &n : modificabili_)
        if (colonna(n) == c)
            return true;
    return false;
}

QVariant ModelloPagScad::ValoreLetto(int riga, const QString &nome) const
{
    const int c = colonna(nome);
    if (c < 0)
        return {};
    const auto s = scritte_.constFind(riga);
    if (s != scritte_.cend() && s->contains(c))
        return s->value(c);
    return lista_.Valore(riga, c);
}

QVariant ModelloPagScad::Valore(int riga, const QString &nome) const
{
    const int c = colonna(nome);
    if (riga == rigaInModifica_ && pendenti_.contains(c))
        return pendenti_.value(c);
    return ValoreLetto(riga, nome);
}

void ModelloPagScad::aggiornaRiga(int riga)
{
    if (riga >= 0 && riga < rowCount())
        emit dataChanged(index(riga, 0), index(riga, columnCount() - 1), { Qt::DisplayRole, Qt::EditRole });
}

void ModelloPagScad::ImpostaValore(int riga, const QString &nome, const QVariant &valore)
{
    const int c = colonna(nome);
    if (c < 0 || riga < 0 || riga >= rowCount())
        return;
    // One row at a time can be pending: a value for row 5 while row 2 is pending discards row 2's
    // changes. Row 2 must be written first if they matter; it is repainted here because it goes
    // back to what it held.
    if (riga != rigaInModifica_) {
        const int prima = rigaInModifica_;
        pendenti_.clear();
        rigaInModifica_ = riga;
        aggiornaRiga(prima);
    }
    pendenti_.insert(c, valore);
    aggiornaRiga(riga);
}

void ModelloPagScad::Annulla()
{
    // The row number is kept aside because the repaint needs it after the reset; with nothing
    // pending it is -1, which aggiornaRiga ignores.
    const int riga = rigaInModifica_;
    rigaInModifica_ = -1;
    pendenti_.clear();
    aggiornaRiga(riga);
}

void ModelloPagScad::Scritta()
{
    if (rigaInModifica_ < 0)
        return;
    // Cells written earlier on this row stay unless the new change has the same column. Annulla
    // then empties the pending set and repaints, and the row shows the written values.
    QHash<int, QVariant> &s = scritte_[rigaInModifica_];
    for (auto it = pendenti_.cbegin(); it != pendenti_.cend(); ++it)
        s.insert(it.key(), it.value());
    Annulla();
}

void ModelloPagScad::Svuota()
{
    rigaInModifica_ = -1;
    pendenti_.clear();
    scritte_.clear();
}

QVariant ModelloPagScad::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole))
        return QIdentityProxyModel::data(indice, ruolo);
    // A cell is edited as the text it shows, never as a spin box over a number.
    if (ruolo == Qt::EditRole && Modificabile(indice.column()))
        return data(indice, Qt::DisplayRole).toString();
    const int r = indice.row();
    const int c = indice.column();
    const QVariant *v = nullptr;
    if (r == rigaInModifica_ && pendenti_.contains(c))
        v = &pendenti_.find(c).value();
    else if (const auto s = scritte_.constFind(r); s != scritte_.cend() && s->contains(c))
        v = &s->find(c).value();
    if (!v)
        return QIdentityProxyModel::data(indice, ruolo);
    // An amount is formatted for display alone, and a blank one stays blank instead of becoming a
    // formatted zero.
    if (ruolo == Qt::DisplayRole && formati.contains(c) && !v->toString().trimmed().isEmpty())
        return ggUtil().Formatta(QVariant(ggUtil().CValuta(*v).toDouble()), formati.value(c));
    return *v;
}

bool ModelloPagScad::setData(const QModelIndex &indice, const QVariant &valore, int ruolo)
{
    if (!indice.isValid() || ruolo != Qt::EditRole || !Modificabile(indice.column()))
        return false;
    // Read before the change goes in, so that DopoAggColonna can compare the old value with the
    // new one.
    const QVariant vecchio = data(indice, Qt::EditRole);
    QVariant nuovo = valore;
    if (PrimaAggColonna && !PrimaAggColonna(indice, nuovo))
        return false;
    const QString nome = lista_.NomiColonne().value(indice.column());
    ImpostaValore(indice.row(), nome, nuovo);
    if (DopoAggColonna)
        DopoAggColonna(indice, vecchio);
    return true;
}

Qt::ItemFlags ModelloPagScad::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(indice);
    if (Modificabile(indice.column()))
        f |= Qt::ItemIsEditable;
    else
        f &= ~Qt::ItemIsEditable;
    return f;
}

} // namespace pn
