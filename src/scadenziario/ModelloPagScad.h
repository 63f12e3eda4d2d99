#pragma once

#include <QHash>
#include <QIdentityProxyModel>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

namespace pn {

class ModelloLista;

// The payment grid over the list model of the staged rows, as a bound grid over a dynaset: the
// row being edited keeps its changed cells until it is written or cancelled, and a written row
// shows what was written until the list is read again. Only the columns named editable take
// input, and only while the grid may be written.
class ModelloPagScad : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit ModelloPagScad(ModelloLista &lista, QObject *parent = nullptr);

    ModelloLista &Lista() const { return lista_; }

    // The columns the operator may type into, by name (without regard to case).
    void ImpostaModificabili(const QStringList &nomi) { modificabili_ = nomi; }
    bool Modificabile(int colonna) const;
    bool scrivibile = true;

    // Asked before a typed value enters a cell, with the value the operator typed (which it may
    // change, as upper-casing a state): false refuses it. Then told after it entered.
    std::function<bool(const QModelIndex &indice, QVariant &nuovo)> PrimaAggColonna;
    std::function<void(const QModelIndex &indice, const QVariant &vecchio)> DopoAggColonna;

    // The value of a row's column by name: the pending change, else what was written, else what
    // was read.
    QVariant Valore(int riga, const QString &colonna) const;
    // What the row holds apart from its pending change.
    QVariant ValoreLetto(int riga, const QString &colonna) const;
    // Puts a value into the row's pending change without the checks of a typed one.
    void ImpostaValore(int riga, const QString &colonna, const QVariant &valore);

    // The row with a pending change, or -1.
    int RigaInModifica() const { return rigaInModifica_; }
    bool InModifica(int riga) const { return riga >= 0 && riga == rigaInModifica_ && !pendenti_.isEmpty(); }
    // The pending change drops (the row shows what it held).
    void Annulla();
    // The pending change has been written: it becomes what the row shows.
    void Scritta();
    // Forgets changes and writes, before the list is read again.
    void Svuota();

    // Formats of the columns whose pending values show as amounts.
    QHash<int, QString> formati;

    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore, int ruolo = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

private:
    int colonna(const QString &nome) const;
    void aggiornaRiga(int riga);

    ModelloLista &lista_;
    QStringList modificabili_;
    int rigaInModifica_ = -1;
    QHash<int, QVariant> pendenti_; // column -> value
    QHash<int, QHash<int, QVariant>> scritte_; // row -> column -> value
};

} // namespace pn
