#pragma once

#include "common/ListaScelta.h"

#include <QString>

namespace pn {

struct Contesto;
class ModelloLista;

// "Lista Partite": the open items of the current line of the general-ledger lines editor, which
// opens them beforehand in a model that reads them a page at a time by their keys, and hands it
// over; the list shows it in a grid, with the entry's data above, and tells whether a row was
// chosen ("&Seleziona" or a double click). The editor reads the chosen row (RigaScelta) itself
// when the list unloads (its DopoListaPartite).
class FrmListaPartite : public FinestraListaScelta
{
    Q_OBJECT

public:
    explicit FrmListaPartite(const Contesto &ctx, QWidget *parent = nullptr);

    // --- set by the opener before Mostra ----------------------------------------------------------
    QString osMoneta;
    QString osImportoMon, osImporto; // the line's amount in the entry's and in the management currency
    ModelloLista *ogRighe = nullptr; // the open items

    // Fills the header and binds and lays out the grid.
    void Mostra();
    // The grid's current row, the one chosen; -1 when there is none.
    int RigaScelta() const;

private:
    const Contesto &ctx_;
};

} // namespace pn
