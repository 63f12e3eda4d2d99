#pragma once

#include "common/ListaScelta.h"

#include <QString>

namespace pn {

// "Lista Iva Differita da pagare": per VAT code, the deferred VAT of one document still to be
// paid. The invoice editor builds the rows beforehand and hands their recordset over; the list
// shows them in a grid whose current row is the recordset's, with the entry's data above, and
// tells whether a row was chosen ("&Seleziona" or a double click). The editor reads the chosen
// row itself when the list unloads (its DopoListaIvaSospDaPag).
class FrmListaIvaSosp : public FinestraListaScelta
{
    Q_OBJECT

public:
    explicit FrmListaIvaSosp(QWidget *parent = nullptr);

    // --- set by the opener before Mostra ----------------------------------------------------------
    QString osMoneta, osImportoMon, osImporto; // kept, not shown
    QString osClieForn, osClieFornDesc, osClieFornLabel1;

    // Fills the header and binds and lays out the grid.
    void Mostra();

    void Form_KeyPress(int16_t &KeyAscii) override;
};

} // namespace pn
