#pragma once

#include "platform/db/CampiRiga.h"
#include "platform/db/Catalogo.h"
#include "platform/db/ComposizioneLista.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace pn {

class DbConn;

// The grid's model over a list statement: it counts the rows once, then reads only the pages the
// view asks for and keeps a few of them. It never holds the whole result. The order is the
// statement's followed by the key columns, so that a page is always the same rows; Null sorts
// before every value ascending on every engine. With key columns a page is read by keys: the page
// after or before one held from that page's last or first row, the first and the last page from
// the ends; a page far from every held one (a jump by row number) skips the rows between from the
// nearest held page or end. Without key columns pages are read by their offset.
class ModelloLista : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The role under which a row gives its key: a map from each key column's name to its value.
    static constexpr int RuoloChiave = Qt::UserRole + 1;

    explicit ModelloLista(QObject *parent = nullptr);
    ~ModelloLista() override;

    // Rows read at a time, and pages kept in memory; the pages held are dropped.
    void ImpostaPagina(int righe, int pagineTenute = 6);
    // The key columns, by the names they have in the result (compared without regard to case).
    void ImpostaColonneChiave(const QStringList &nomi);
    const QStringList &ColonneChiave() const { return chiavi_; }
    // The kind of a column of the order, by its name in the result: a value of it that ends a page
    // is then bound with its kind's placeholder, where it would otherwise be read again from its
    // row by the key (a statement whose FROM is a whole selection of its own is not read twice).
    void ImpostaTipoOrdine(const QString &nome, TipoCampo tipo);

    // Runs the statement and reads its first page. Raises ErroreVb when the database refuses it;
    // the model is then empty. When the first page is full the rows are counted once the event in
    // progress has finished (the grid shows its first page at once), or at Conta.
    void Apri(DbConn &conn, const QString &chiave, const ComposizioneLista &lista);
    // Counts the rows now, when they are not counted yet; the rows beyond the first page are
    // then added to the model.
    void Conta();
    bool Contato() const { return contato_; }
    // Empties the model.
    void Chiudi();
    // A model of its own over the same statement, order, titles, formats and rows counted, with
    // the pages held now: what a print reads while the list goes on, searched again or closed.
    std::unique_ptr<ModelloLista> Copia() const;
    bool Aperta() const { return conn_ != nullptr; }
    const ComposizioneLista &Composizione() const { return lista_; }

    // The result's columns, as the database names them.
    const QStringList &NomiColonne() const { return nomi_; }
    // The column of a name (without regard to case; a qualified "T.Col" matches "Col"), or -1.
    int IndiceColonna(const QString &nome) const;
    // The expression the server sorts by for a column; a column without one cannot be sorted.
    void ImpostaOrdinamento(int colonna, const QString &espressione);
    // Sorts on the server by the column; false when the column cannot be sorted (the model stays).
    bool OrdinaColonna(int colonna, Qt::SortOrder verso = Qt::AscendingOrder);
    void ImpostaTitolo(int colonna, const QString &titolo);
    QString Titolo(int colonna) const;
    // The format that shows a column's values (the utility object's formats, "#,##0.00", or
    // "Conto" for an account shown as "GG-MM-CCC"); an empty one shows them as read. Kept until
    // the next Apri.
    void ImpostaFormato(int colonna, const QString &formato);
    // The alignment of a column's values; kept until the next Apri.
    void ImpostaAllineamento(int colonna, Qt::Alignment allineamento);

    // The key of a row by column name; empty when the row does not exist.
    QVariantMap ChiaveRiga(int riga) const;
    // The value of a cell (reads its page when needed).
    QVariant Valore(int riga, int colonna) const;
    // The pages held now: never more than the pages kept, whatever the size of the result.
    int PagineInMemoria() const { return static_cast<int>(pagine_.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(
        int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;
    void sort(int colonna, Qt::SortOrder verso = Qt::AscendingOrder) override;

private:
    using Riga = QVector<QVariant>;
    // One item of the complete order: its expression, its direction, and whether it can be Null.
    struct VoceOrdine
    {
        QString espressione;
        bool discendente = false;
        bool nonNulla = false; // a key column
        int colonna = -1; // the shown column that holds it, or -1
    };
    // A page and the order's values of its first and last row.
    struct Pagina
    {
        std::vector<Riga> righe;
        Riga primo, ultimo;
    };
    // How a page is read: after or before a row's order values (none: from an end), in the
    // list's order or against it, skipping rows.
    struct Accesso
    {
        const Riga *ancora = nullptr;
        bool avanti = true;
        int salta = 0;
        int quante = 0;
    };
    const std::vector<Riga> *pagina(int numero) const;
    Pagina leggiPagina(int numero, QStringList *nomi) const;
    Pagina leggi(const Accesso &a, QStringList *nomi) const;
    Accesso accessoPagina(int numero) const;
    QString condizioneDopo(const Riga &ancora, bool avanti, QVariantList &valori) const;
    QString ordinePer(bool avanti) const;
    std::vector<VoceOrdine> ordineCompleto() const;
    void Svuota();
    void ProteggiConteggio();

    DbConn *conn_ = nullptr;
    QString chiave_;
    ComposizioneLista lista_;
    QStringList chiavi_;
    QHash<QString, TipoCampo> tipiOrdine_; // by name in lower case
    QStringList nomi_;
    QHash<int, QString> ordinamenti_;
    QHash<int, QString> titoli_;
    QHash<int, QString> formati_;
    QHash<int, Qt::Alignment> allineamenti_;
    int righe_ = 0;
    bool contato_ = true;
    unsigned generazione_ = 0; // counts the statements opened, so a late count knows its own
    int perPagina_ = 100;
    int tenute_ = 6;
    std::vector<VoceOrdine> voci_; // the complete order, fixed at Apri and at each sort
    bool perChiavi_ = false; // pages are read by keys
    mutable QHash<int, Pagina> pagine_;
    mutable QList<int> usate_; // the pages held, the most recently used last
};

// One row of a list's model by column name, the values as the database gives them: what a
// routine reads of the row the operator chose. A name the list lacks raises 3265.
class CampiRigaLista final : public CampiRiga
{
public:
    CampiRigaLista(const ModelloLista &modello, int riga)
        : modello_(modello)
        , riga_(riga)
    { }
    QVariant LeggiCampoNull(const QString &campo) const override;

private:
    const ModelloLista &modello_;
    int riga_;
};

} // namespace pn
