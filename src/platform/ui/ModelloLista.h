#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

namespace pn {

class DbConn;

// A list statement in its parts, so that the grid can count its rows, read them a page at a time
// and sort them on the server without parsing SQL text.
struct ComposizioneLista
{
    QString elenco; // the select list
    QString da; // the FROM text
    QString dove; // the conditions, without the word WHERE; empty for none
    QString ordine; // the ORDER BY items, without the words

    // "SELECT elenco FROM da [WHERE dove] [ORDER BY ordine]".
    QString Testo() const;
};

// The grid's model over a list statement: it counts the rows once, then reads only the pages the
// view asks for (LIMIT/OFFSET, in the statement's order followed by the key columns, so that a
// page is always the same rows) and keeps a few of them. It never holds the whole result.
class ModelloLista : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The role under which a row gives its key: a map from each key column's name to its value.
    static constexpr int RuoloChiave = Qt::UserRole + 1;

    explicit ModelloLista(QObject *parent = nullptr);
    ~ModelloLista() override;

    // Rows read at a time, and pages kept in memory.
    void ImpostaPagina(int righe, int pagineTenute = 6);
    // The key columns, by the names they have in the result (compared without regard to case).
    void ImpostaColonneChiave(const QStringList &nomi);
    const QStringList &ColonneChiave() const { return chiavi_; }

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
    // The number format that shows a column's values (the utility object's formats, "#,##0.00");
    // an empty one shows them as read. Kept until the next Apri.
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
    const std::vector<Riga> *pagina(int numero) const;
    std::vector<Riga> leggiPagina(int numero, QStringList *nomi) const;
    QString ordineCompleto() const;
    void ProteggiConteggio();

    DbConn *conn_ = nullptr;
    QString chiave_;
    ComposizioneLista lista_;
    QStringList chiavi_;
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
    mutable QHash<int, std::vector<Riga>> pagine_;
    mutable QList<int> usate_; // the pages held, the most recently used last
};

} // namespace pn
