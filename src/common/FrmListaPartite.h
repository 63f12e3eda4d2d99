#pragma once

#include "common/ListaScelta.h"

#include <QString>

namespace pn {

struct Contesto;

// "Lista Partite": the open items of the current line of the general-ledger lines editor, which
// builds their recordset beforehand and hands it over; the list shows it in a grid whose current
// row is the recordset's current row, with the entry's data above, and tells whether a row was
// chosen ("&Seleziona" or a double click). The editor reads the chosen row itself when the list
// unloads (its DopoListaPartite).
class FrmListaPartite : public FinestraListaScelta
{
    Q_OBJECT

public:
    explicit FrmListaPartite(const Contesto &ctx, QWidget *parent = nullptr);

    // --- set by the opener before Mostra ----------------------------------------------------------
    QString osMoneta;
    QString osImportoMon, osImporto; // the line's amount in the entry's and in the management currency

    // Fills the header and binds and lays out the grid.
    void Mostra();

private:
    const Contesto &ctx_;
};

} // namespace pn
