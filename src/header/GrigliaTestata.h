#pragma once

#include "common/ColonnePersonali.h"
#include "header/QueryGrigliaTestata.h"
#include "kit/ui/ModelloLista.h"
#include "platform/util/Valuta.h"
#include "store/RigheTemporanee.h"

#include <QString>
#include <QVariant>
#include <cstdint>

class QTableView;

namespace pn {

class DbConn;
class SinkMessaggi;
struct Contesto;

// The number formats the grid shows its amounts with.
struct FormatiGrigliaTestata
{
    QString importiMoneta; // amounts in the entry's currency
    QString importiDitta; // amounts in the management currency
};

// The debit totals of a general entry; `righe` 0 when it has no debit line.
struct TotaliDare
{
    int righe = 0;
    Valuta importoMon;
    Valuta importo;
};

// The header's read-only grid of an entry's lines: the statement of the entry's kind with the
// operator's personal columns, a paged model over it whose amounts show in the entry's currency,
// the layout of the view, and what line 1 and the debit lines give the header's totals.
class GrigliaTestata
{
public:
    GrigliaTestata();

    // The personal lists of the grid, by the entry's kind.
    ColonnePersonali colonneFat, colonneDiv;

    // Opens the grid on the entry. A statement the database refuses raises ErroreVb; the grid is
    // then empty.
    void Apri(DbConn &conn, const QString &chiave, const RichiestaGrigliaTestata &r);
    // Empties the grid (a page without an entry).
    void Svuota();
    ModelloLista &Modello() { return modello_; }
    const QueryGrigliaTestata &Query() const { return query_; }

    // Widths in twips times the screen factor, then the personal widths, which win; amount
    // formats and alignment; the caption "D/A"; the black-list account kept out of view.
    void FormatColDett(QTableView &griglia, const FormatiGrigliaTestata &formati, double fattore);

    // A value of the first line by the column's name in the grid; invalid when there is none.
    QVariant PrimaRiga(const QString &colonna) const;

    // The debit totals of the entry the request names, read from where its lines are read.
    static TotaliDare LeggiTotaliDare(DbConn &conn, const QString &chiave, const RichiestaGrigliaTestata &r);

private:
    ModelloLista modello_;
    QueryGrigliaTestata query_;
};

} // namespace pn
