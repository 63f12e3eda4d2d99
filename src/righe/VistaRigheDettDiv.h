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

namespace pn {

class DbConn;
class Lettura;
class ErroreVb;

// What the lines editor's grid shows: the columns of its statement, row for row over the lines
// of the line-page component. A column that shows a working-table column as it stands comes from
// the component's row, so that a line saved shows at once; the computed columns and those of the
// joined tables come from the statement, read again whenever the lines change.
//
// The statement is read when the lines change, never while the grid paints or measures: the grid
// shows the rows the view holds. A reading that fails (the server link lost) leaves them as they
// were, is told once through the notice given, and is done again at the next change or at
// RileggiSeSospesa; no error of it reaches the event loop.
class VistaRigheDettDiv : public QAbstractProxyModel
{
public:
    VistaRigheDettDiv(DbConn &conn, QString chiaveConn, QObject *parent = nullptr);
    // How a failed reading is told (once until a reading succeeds again); none: not told.
    void ImpostaAvviso(std::function<void(const ErroreVb &)> avviso) { avviso_ = std::move(avviso); }
    // True while a reading waits to be done again.
    bool Sospesa() const { return tuttoDaLeggere_ || !daRileggere_.isEmpty() || fermata_; }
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
    // The statement is to be read again (when the grid next asks for a value).
    void Rileggi();
    // The lines shown at rows primo to ultimo are to be read again (a long range: all).
    void RileggiRighe(int primo, int ultimo);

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
    int colonnaSorgente(int colonna) const;
    QVariant valoreLetto(int riga, int colonna) const;
    QVector<QVariant> leggiRiga(const Lettura &q) const;
    // The statement read whole, or the changed lines only; false when it failed (told once).
    bool leggiTutto();
    bool leggiCambiate();
    void fallita(const ErroreVb &e);
    void letta();
    void avvisaCambio(int primo, int ultimo);

    DbConn &conn_;
    QString chiaveConn_;
    SqlRighe sql_;
    QVector<int> sorgenti_; // for each column, the component's column it shows, or -1

    QHash<qint64, QVector<QVariant>> letti_; // the statement's rows by line number
    QVector<QVector<QVariant>> inOrdine_; // the same in line order
    QSet<qint64> daRileggere_; // lines changed since they were read
    bool tuttoDaLeggere_ = true;
    bool fermata_ = false; // a page of lines that could not be read
    bool detta_ = false; // the failure told since the last reading that succeeded
    std::function<void(const ErroreVb &)> avviso_;
    QMap<int, QString> formati_;
    QString formatoData_ = QStringLiteral("dd/MM/yyyy");
    QMap<int, QString> decodifiche_;
};

} // namespace pn
