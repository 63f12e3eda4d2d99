#pragma once

#include "platform/db/Catalogo.h"
#include "platform/db/GestRecDat.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <optional>
#include <vector>

namespace pn {

class DbConn;

// How a search compares a column with what was typed: equal to it, beginning with it (the
// "like*" of a text column), or above it (the lines of an entry from a number on). Text compares
// without regard to case on both engines.
enum class OperatoreRicerca { Uguale, Inizia, Maggiore };

struct CriterioRicerca
{
    QString colonna;
    OperatoreRicerca operatore = OperatoreRicerca::Uguale;
    QVariant valore; // a value of the column's kind, never Null
};

// Where an ordered single-row read goes, in the order of the key.
enum class Direzione { Primo, Precedente, Successivo, Ultimo };

// One row: a value per column of the source, in the order of Colonne(); Null as an invalid QVariant.
using RigaSorgente = QVector<QVariant>;

// Where a record component reads and writes its one record. Every read is one short ordered
// query; nothing ever loads a whole table. Writes run inside the caller's unit of work.
class SorgenteRecord
{
public:
    virtual ~SorgenteRecord() = default;

    virtual const QString &Tabella() const = 0;
    virtual const QStringList &Colonne() const = 0;
    virtual TipoCampo Tipo(int colonna) const = 0;
    // The key columns, as indexes into Colonne(), in the order that navigation follows.
    virtual const QList<int> &Chiave() const = 0;

    // The first `quante` rows, in key order, that meet every criterion.
    virtual std::vector<RigaSorgente> Cerca(const std::vector<CriterioRicerca> &criteri, int quante) = 0;
    // The first or last row, or the one that follows or precedes the key of `da`, among the rows
    // that meet every criterion. An equality criterion on a key column holds that part of the key
    // fixed. Nothing when there is no such row.
    virtual std::optional<RigaSorgente> Muovi(
        Direzione direzione, const RigaSorgente *da, const std::vector<CriterioRicerca> &criteri)
        = 0;
    // The stored row with the key of `riga`.
    virtual std::optional<RigaSorgente> Leggi(const RigaSorgente &riga) = 0;
    // The highest value of an integer key column among the rows that share the key's other
    // columns with `riga`; 0 when there is none.
    virtual int64_t UltimoNumero(int colonna, const RigaSorgente &riga) = 0;

    // Opens the row about to be written: the stored row with the key of `chiave` as it is now, or
    // a new row when `chiave` is null. False when the stored row no longer exists. The row stays
    // open, in the recordset RecDat() / ChiaveRecDat(), until the next PreparaScrittura.
    virtual bool PreparaScrittura(const RigaSorgente *chiave) = 0;
    // Opens a changed row to be written over the values it was shown with, `mostrata`, reading
    // nothing: Scrivi then writes it by its key, and raises 3197 (changed by another user) unless
    // the table still holds those values, 3167 when the row is gone. With a `requisito` the row
    // is written only while it also holds, in the same statement, and 3400 comes first when it
    // does not (GestRecDat::AggiornaRecSe).
    virtual void PreparaModifica(const RigaSorgente &mostrata, const RequisitoScrittura *requisito) = 0;
    // The open row's values (the stored ones for a changed row, none yet for a new one).
    virtual RigaSorgente RigaInScrittura() const = 0;
    // Writes the open row with these values. A failure raises ErroreVb and leaves the row open,
    // so the values can be changed and the write tried again; a new row is written under a
    // statement savepoint of its own, so that a duplicate key can be retried in the same
    // transaction on the server too.
    virtual void Scrivi(const RigaSorgente &valori) = 0;
    // The changed row the last Scrivi wrote, as the table holds it: every column was written and
    // the table fills in nothing on a change, so it needs no reading back. Nothing after a new
    // row, whose columns the table may fill in: that one is read back by its key.
    virtual std::optional<RigaSorgente> RigaScritta() const = 0;
    // Deletes the stored row with the key of `riga`; raises 3167 when there is none.
    virtual void Cancella(const RigaSorgente &riga) = 0;

    virtual GestRecDat &RecDat() = 0;
    virtual QString ChiaveRecDat() const = 0;
};

// The source over one table of the catalogue. Every table and column name it writes into SQL is
// the catalogue's; values go in through the utility object's typed formatter.
class SorgenteTabella : public SorgenteRecord
{
public:
    // Raises 3265 when the table or a column is not in the catalogue, or when `chiave` (indexes
    // into `colonne`) does not name exactly the columns of the table's primary key.
    SorgenteTabella(DbConn &conn, QString chiaveConn, const QString &tabella, const QStringList &colonne,
        QList<int> chiave);
    ~SorgenteTabella() override;

    const QString &Tabella() const override { return tabella_; }
    const QStringList &Colonne() const override { return colonne_; }
    TipoCampo Tipo(int colonna) const override { return tipi_.at(colonna); }
    const QList<int> &Chiave() const override { return chiave_; }

    std::vector<RigaSorgente> Cerca(const std::vector<CriterioRicerca> &criteri, int quante) override;
    std::optional<RigaSorgente> Muovi(
        Direzione direzione, const RigaSorgente *da, const std::vector<CriterioRicerca> &criteri) override;
    std::optional<RigaSorgente> Leggi(const RigaSorgente &riga) override;
    int64_t UltimoNumero(int colonna, const RigaSorgente &riga) override;
    // At most `quante` rows, in key order, that meet every criterion, from the `inizio`-th (0 the
    // first): one page of a grid.
    std::vector<RigaSorgente> Pagina(const std::vector<CriterioRicerca> &criteri, int inizio, int quante);
    // How many rows meet every criterion.
    int Conta(const std::vector<CriterioRicerca> &criteri);

    bool PreparaScrittura(const RigaSorgente *chiave) override;
    void PreparaModifica(const RigaSorgente &mostrata, const RequisitoScrittura *requisito) override;
    RigaSorgente RigaInScrittura() const override;
    void Scrivi(const RigaSorgente &valori) override;
    std::optional<RigaSorgente> RigaScritta() const override;
    void Cancella(const RigaSorgente &riga) override;

    GestRecDat &RecDat() override { return recDat_; }
    QString ChiaveRecDat() const override { return chiaveRecDat_; }

private:
    // The conditions of a read, each with "?" placeholders, and the values they take in order.
    struct Condizioni
    {
        QStringList testi;
        QVariantList valori;
    };

    int indice(const QString &colonna) const;
    // The placeholder of a value compared with a column, and the value as it is bound.
    QString segnaposto(int colonna) const;
    QVariant legato(int colonna, const QVariant &valore) const;
    void condizione(const CriterioRicerca &criterio, Condizioni &dove) const;
    // The same, the criterion's column already looked up (its index `colonna`).
    void condizione(const CriterioRicerca &criterio, int colonna, Condizioni &dove) const;
    // True when the criterion compares a text column by its beginning (LIKE).
    bool prefisso(const CriterioRicerca &criterio, int colonna) const;
    // The value a criterion binds, as its condition takes it.
    QVariant valoreCondizione(const CriterioRicerca &criterio, int colonna) const;
    void condizioneChiave(const RigaSorgente &riga, Condizioni &dove) const;
    // True when the criteria hold every column of a key without texts to one value.
    bool chiaveIntera(const QList<std::pair<int, OperatoreRicerca>> &criteri) const;
    QString ordine(bool discendente, const QList<int> &colonne) const;
    std::vector<RigaSorgente> leggi(const Condizioni &dove, const QString &ordina, int quante);
    QString testoLettura(const Condizioni &dove, const QString &ordina, int quante) const;
    std::vector<RigaSorgente> leggiTesto(const QString &sql, const QVariantList &valori, int quante);
    QString apriPerScrittura(GestRecDat &rs, const QString &chiaveRs, const RigaSorgente *chiave);

    DbConn &conn_;
    QString chiaveConn_;
    QString tabella_;
    QStringList colonne_;
    std::vector<TipoCampo> tipi_;
    QList<int> chiave_;
    QString elenco_; // the select list
    GestRecDat recDat_;
    QString chiaveRecDat_;
    bool nuova_ = false;
    std::optional<RequisitoScrittura> requisito_; // of the changed row open, when it has one
    // The text of each shape of search run lately: the columns searched with how each compares,
    // and the rows asked for.
    struct FormaRicerca
    {
        QList<std::pair<int, OperatoreRicerca>> criteri;
        int quante = 0;
        QString sql;
    };
    static constexpr size_t MassimoFormeRicerca = 16;
    std::vector<FormaRicerca> formeRicerca_;
};

} // namespace pn
