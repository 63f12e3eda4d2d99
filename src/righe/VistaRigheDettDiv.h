#pragma once

#include "righe/SqlRigheDettDiv.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class QTimer;

namespace pn {

class DbConn;
class Lettura;
class ErroreVb;

// What the lines editor's grid shows: the columns of its statement, row for row over the lines
// of the line-page component. A column that shows a working-table column as it stands comes from
// the component's row, so that a line saved shows at once; the computed columns and those of the
// joined tables come from the statement, read for the lines the grid comes to show: a changed line
// alone, a page of lines when they change together, never the whole of a long entry.
//
// The statement is never read while the grid paints or measures: a row not read yet shows blank,
// one read before shows as it was, and the rows the grid asked for are read as soon as the event
// loop is free. A reading that fails (the server link lost) leaves the rows as they were, is told
// once through the notice given, and is done again at RileggiSeSospesa or when the grid next asks
// (rows the component has let go meanwhile are asked for again once it holds them); no error of it
// reaches the event loop. A row never shows another line's values: one whose line now has another
// number, or another line this number, stays blank until its own are read.
class VistaRigheDettDiv : public QAbstractProxyModel
{
public:
    VistaRigheDettDiv(DbConn &conn, QString chiaveConn, QObject *parent = nullptr);
    // The lines read at a time: the first page after the lines change together, and the rows the
    // grid asks for from the first it asked.
    static constexpr int Pagina = 100;

    // How a failed reading is told (once until a reading succeeds again); none: not told.
    void ImpostaAvviso(std::function<void(const ErroreVb &)> avviso) { avviso_ = std::move(avviso); }
    // True while a reading waits to be done again.
    bool Sospesa() const { return (sql_.colonnaRiga < 0 && tuttoDaLeggere_) || sospesaDa_ >= 0 || fermata_; }
    // The readings that failed, done again now (the link may be back). Never raises.
    void RileggiSeSospesa();

    void ImpostaSql(SqlRighe sql);
    const SqlRighe &Sql() const { return sql_; }
    // The column of a name (without regard to case), or -1.
    int Colonna(const QString &nome) const;
    // The number format of a computed column (the entry's currency for "Dare" and "Avere").
    void ImpostaFormato(int colonna, const QString &formato);
    // A column whose codes are shown through one of the library's decodings ("TipoCompetenza",
    // the accrual kind as its text); the value itself stays the stored code.
    void ImpostaDecodifica(int colonna, const QString &decodifica);
    // The grid's settings after each refresh of its data: the dates of the statement's columns
    // shown in `formatoData` ("dd/mm/yyyy", months as "mm"). The grid has no context menu of its
    // own, so the switch, the kind and the option are taken as given and change nothing.
    void MenuContesto(bool attivo, const QString &tipo, int16_t opzione, const QString &formatoData);
    // Every row is to be read again: the first page now, the others as the grid asks for them.
    void Rileggi();
    // The lines shown at rows primo to ultimo are to be read again: a few now, more as the grid
    // asks for them.
    void RileggiRighe(int primo, int ultimo);
    // The rows primo to ultimo read now where they were not, or were changed since.
    void Carica(int primo, int ultimo);
    // The readings of the statement since the view was made.
    int LettureEseguite() const { return letture_; }

    void setSourceModel(QAbstractItemModel *sorgente) override;
    QModelIndex index(int riga, int colonna, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &indice) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &indice) const override;
    QModelIndex mapFromSource(const QModelIndex &indice) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(
        int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;
    // The grid asks for the next page of lines as it scrolls: a page that cannot be read stops
    // the scrolling on the rows held until the next reading.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    // A line's values as the statement gave them, and the reading they came with: those of an
    // earlier reading than `lettura_` are to be read again.
    struct Letta
    {
        QVector<QVariant> valori;
        quint64 lettura = 0;
    };

    int colonnaSorgente(int colonna) const;
    // The statement names each row's line number and the component holds the rows: lines are
    // read by their numbers, as the grid comes to them; otherwise the statement is read whole.
    bool perNumero() const { return sql_.colonnaRiga >= 0 && sourceModel(); }
    // The line number of the row, when the component holds the row.
    std::optional<qint64> numeroRiga(int riga) const;
    QVariant valoreLetto(int riga, int colonna) const;
    // Whether the line at `riga`, numbered `numero`, is to be read: not read, changed since, or
    // read while another line had its number.
    bool daLeggere(int riga, qint64 numero) const;
    // Whether a reading's values are of the line at `riga` (its identity, RigLiv, is the same);
    // true when the statement does not give it.
    bool dellaLinea(int riga, const QVector<QVariant> &valori) const;
    // The rows whose reading failed no longer wait: told changed, so that the grid asks again.
    void sospesaTolta();
    QVector<QVariant> leggiRiga(const Lettura &q) const;
    // The statement read whole (a statement without the line number); false when it failed
    // (told once).
    bool leggiTutto();
    // The rows primo to ultimo that are not read or were changed since, read; false when it failed
    // (told once, and kept to be read again).
    bool leggiRighe(int primo, int ultimo);
    // A row the grid asked for and lacks: read once the event loop is free.
    void richiedi(int riga) const;
    void leggiRichieste();
    void fallita(const ErroreVb &e);
    void letta();
    void avvisaCambio(int primo, int ultimo);

    DbConn &conn_;
    QString chiaveConn_;
    SqlRighe sql_;
    QVector<int> sorgenti_; // for each column, the component's column it shows, or -1
    int colonnaLivello_ = -1; // the column of the line's identity (RigLiv), or -1

    QHash<qint64, Letta> letti_; // the statement's rows by line number
    quint64 lettura_ = 1; // rows read before this are to be read again
    QVector<QVector<QVariant>> inOrdine_; // the whole statement, when it lacks the line number
    bool tuttoDaLeggere_ = true; // that whole statement is to be read
    int sospesaDa_ = -1, sospesaA_ = -1; // rows whose reading failed, to be read again
    mutable int richiestaDa_ = -1, richiestaA_ = -1; // rows the grid asked for and lacks
    QTimer *timer_ = nullptr;
    bool fermata_ = false; // a page of lines that could not be read
    bool detta_ = false; // the failure told since the last reading that succeeded
    int letture_ = 0;
    std::function<void(const ErroreVb &)> avviso_;
    QMap<int, QString> formati_;
    QString formatoData_ = QStringLiteral("dd/MM/yyyy");
    QMap<int, QString> decodifiche_;
};

} // namespace pn
