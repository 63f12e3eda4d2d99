#pragma once

#include "common/ColonnePersonali.h"
#include "kit/ui/ModelloLista.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace pn {

class Dialetto;

// The entry whose lines the header's grid shows, and where and how it reads them.
struct RichiestaGrigliaTestata
{
    QString testata; // the archive's header table
    QString righe; // the archive's lines table, which the column settings name
    QString sorgente; // the table the lines are read from: the lines table or the scratch table
    QString utente; // the tag of the scratch table's rows, when the lines are read there
    int16_t anno = 0;
    int32_t numReg = 0;
    QString tipoDett; // "F" invoice lines, "D" general-ledger lines
    bool registroIva = false; // the causal's register kind is "V", "A" or "C"
    bool monetaEstera = false; // the entry's currency is not the company's
    const ColonnePersonali *personali = nullptr; // the personal list of the entry's kind, or none
};

// One column of the grid's statement.
struct ColonnaGrigliaTestata
{
    QString espressione;
    QString nome; // the column's name in the result, which the grid shows
    bool personale = false;
    int16_t larghezza = 0; // a personal column's own width in twips; 0 or less: none
};

// The statement of the grid, its columns in order, and the personal columns it left out because
// one of the grid's own columns goes by the same name.
struct QueryGrigliaTestata
{
    std::vector<ColonnaGrigliaTestata> colonne;
    ComposizioneLista lista;
    QStringList scartate;
};

// The grid's statement: the personal columns first, then every fixed column that the personal
// list does not already hold, the entry's lines joined with the header, the VAT code, the cost
// centre and the account, in line order. Every value is written by the typed formatter and every
// name in the result is quoted, so that the grid shows the same names on both engines.
QueryGrigliaTestata ComponiGrigliaTestata(const RichiestaGrigliaTestata &r, const Dialetto &dialetto);

// Adds a fixed column of the grid to `colonne`, unless the personal list (when there is one in
// force) already holds its name `campo` (without regard to case): that list shows it then.
void AggCampoNonPers(std::vector<ColonnaGrigliaTestata> &colonne, const ColonnePersonali *personali,
    const QString &campo, ColonnaGrigliaTestata colonna);

// The expression of a computed column of the header grid over the lines table `tabella`
// ("Conto", "Dare", "Avere", "ImpMonCorr", "Protocollo", "Documento", "ContoBlakList", without
// regard to case), or empty for any other name.
QString NomeColEspr(const QString &nome, const QString &tabella, const Dialetto &dialetto);

// The totals of a general entry: the number of its debit lines and the sums of their amounts in
// the entry's and in the management currency, one row.
QString QueryTotaliDare(const RichiestaGrigliaTestata &r);

} // namespace pn
