#pragma once

#include "platform/db/CampiRiga.h"
#include "platform/db/Catalogo.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace pn {

class DbConn;
namespace recdat {
struct Struttura;
}

// A column of the order a period is read in: the expression its WHERE compares, its kind (the
// placeholder of its value), its place among the selection's columns, and whether it may hold Null.
struct ColonnaOrdine
{
    QString espressione;
    TipoCampo tipo = TipoCampo::Intero32;
    int colonna = 0;
    bool nonNulla = true;
    bool discendente = false;
};

// A whole period read page by page along the key of its order: each page is a selection of its own,
// the rows after the last one read, up to a page's worth, so that what is held is one page on
// every engine (the server's driver, left to itself, fetches a whole result at once), and no
// statement stays open while the caller writes between the rows. Rows written meanwhile behind
// the key are not read again; rows changed ahead of it are read as they are then.
//
// The columns of the order, all of them, name one row, and the selection sorts by them with Null
// first ascending and last descending (Dialetto::OrdineNulli). With `colonneGruppo` above 0 the first so many
// of them name a group (an entry's rows) that a page never splits: a caller that changes a group as it reads
// its first row, so that the group would no longer be selected, still reads all of it. A group longer than a
// page makes its page longer.
//
// The current row's fields are also found by name, as a recordset of the same selection finds them.
class LetturaPerPagine final : public CampiRiga
{
public:
    // The text of one page: the period's selection with `condizione` joined by AND to each of its
    // WHERE clauses (empty on the first page), `valoriCondizione` added to `valori` once for each
    // place it went, sorted by the columns of the order; the page's limit is added after it.
    using Selezione = std::function<QString(
        const QString &condizione, const QVariantList &valoriCondizione, QVariantList &valori)>;

    LetturaPerPagine(DbConn &conn, const QString &chiave, std::vector<ColonnaOrdine> ordine,
        Selezione selezione, int righePerPagina = 500, int colonneGruppo = 0);

    // The next row; false after the last. Errors are raised.
    bool next();
    const QVariant &value(int i) const { return pagina_[pos_][i]; }
    bool isNull(int i) const { return value(i).isNull(); }
    QVariant LeggiCampoNull(const QString &campo) const override;

private:
    // Reads the page after the last row handed over; false when there is none.
    bool leggiPagina();
    QString condizioneDopo(const QVector<QVariant> &ultima, int colonne, QVariantList &valori) const;

    DbConn &conn_;
    QString chiave_;
    std::vector<ColonnaOrdine> ordine_;
    Selezione selezione_;
    int righePerPagina_;
    int colonneGruppo_;
    std::vector<QVector<QVariant>> pagina_;
    size_t pos_ = 0;
    bool iniziata_ = false;
    bool finita_ = false;
    QVector<QVariant> ultima_; // the last row of the page before, held for its key
    // What the names need: the first page's text and its columns as the driver named them, and
    // the layout worked out from them when a field is first asked for by name.
    QString testo_;
    QStringList nomi_;
    mutable std::shared_ptr<const recdat::Struttura> struttura_;
};

} // namespace pn
