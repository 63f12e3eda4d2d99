#pragma once

#include "platform/db/Catalogo.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <map>
#include <memory>

class QAbstractItemModel;

namespace pn {

class DbConn;

// Kinds of recordset of ApriRecDat.
namespace tiporecdat {
inline constexpr int16_t Dynaset = 2; // updatable
inline constexpr int16_t Snapshot = 4; // read only
} // namespace tiporecdat

// A condition a write is made under besides its own, with "?" placeholders (Dialetto::Segnaposto)
// and their values, and the refusal that tells the operator when it no longer holds.
struct RequisitoScrittura
{
    QString condizione;
    QVariantList valori;
    QString rifiuto;
};

// The recordset manager. Each data routine makes an instance of its own; a recordset is named by
// the key that ApriRecDat returns. A recordset holds the rows of its selection from the moment it
// opens (so positions and counts survive a rollback); a dynaset writes each change at once, by the
// key of the row's table taken from the catalogue, each changed column to its own table when the
// selection joins several. Errors are raised as ErroreVb with the numbers of ErroriDb.h.
class GestRecDat
{
public:
    GestRecDat();
    ~GestRecDat();
    GestRecDat(const GestRecDat &) = delete;
    GestRecDat &operator=(const GestRecDat &) = delete;

    // Opens `sql` on a connection of `conn`. An empty key asks for a new one; the key of an open
    // recordset reopens it with the new text. Kind 2 dynaset, 4 snapshot; option 8 (SoloAggiunte,
    // a dynaset only) reads no row of the selection and keeps only the last row added through it;
    // option 256 (SoloAvanti) reads the rows as it goes, read only: ContaRec, UltimoRec,
    // VaiPosizione, a PrimoRec after the first step and RecordsetDao raise 3219; statements run
    // on the same connection meanwhile (writes, transactions) do not disturb it, though whether
    // it sees a row changed ahead of it is not told; option 64 (pass-through) changes nothing
    // here. The new recordset stands on its first row.
    QString ApriRecDat(DbConn &conn, const QString &chiaveConn, const QString &chiave, const QString &sql,
        bool flag = false, int16_t tipo = 2, int32_t opzioni = 0);
    // The same for a text with "?" placeholders (Dialetto::Segnaposto) and their values: the
    // statement is prepared once per text and connection, for every opening of the same text.
    QString ApriRecDatLegato(DbConn &conn, const QString &chiaveConn, const QString &chiave,
        const QString &sql, const QVariantList &valori, int16_t tipo = 2, int32_t opzioni = 0);
    // Closes the recordset and frees its key; a key already closed is harmless.
    void ChiudiRecDat(const QString &chiave);

    // True when there is no current row (the test for an empty result right after opening).
    bool RecDatVuoto(const QString &chiave) const;
    // True past the last row.
    bool FineRecDat(const QString &chiave) const;
    void PrimoRec(const QString &chiave);
    void ProssimoRec(const QString &chiave);
    void UltimoRec(const QString &chiave);
    int32_t ContaRec(const QString &chiave) const;
    // The position of the current row counted from 0 (the last row is at ContaRec − 1); −1 when
    // there is no current row.
    int32_t PosizioneRec(const QString &chiave) const;
    // Moves to a position counted from 0; beyond the rows it stands past the end.
    void VaiPosizione(const QString &chiave, int32_t posizione);
    // Moves to the row last added or changed through this recordset.
    void VaiUltimoModificato(const QString &chiave);

    // The value of a column of the current row (of the pending row while adding or editing),
    // named plainly or with its table ("MovPnTes.Anno"). LeggiCampo turns Null into an empty text
    // (which the utility object converts to 0, "" or the empty date); LeggiCampoNull keeps Null.
    // Amount columns give a Valuta, date columns a QDate. 3021 without a current row, 3265 for a
    // column the selection lacks.
    QVariant LeggiCampo(const QString &chiave, const QString &campo, const QVariant & = {},
        const QVariant & = {}, int16_t = 0) const;
    QVariant LeggiCampoNull(const QString &chiave, const QString &campo) const;
    // Whether the selection has the column, named as LeggiCampo takes it.
    bool HaCampo(const QString &chiave, const QString &campo) const;

    void NuovoRec(const QString &chiave);
    void ModificaRec(const QString &chiave);
    // Starts the edit of a row as the caller last read it, `letta` (a value for each column of
    // the selection, in its order), in place of the rows the recordset holds, reading nothing:
    // AggiornaRec writes it by its key and raises 3197 unless the table still holds those
    // values, 3167 when the row is gone. Error 5 when the values do not fit the selection.
    void ModificaRecLetto(const QString &chiave, const QVariantList &letta);
    // Assigns a column of the new or edited row. Amount columns take a Valuta, a double, an
    // integer or Italian text; empty text is written as Null, except in key columns ('').
    void ScriviCampo(const QString &chiave, const QString &campo, const QVariant &valore);
    // Writes the new or edited row. A duplicate key raises 3022 (file) or 3146 (ODBC) and leaves
    // the row pending, so a column can be changed and the write tried again; inside a transaction
    // on the server only a write marked `ritentabile` leaves the transaction able to go on (see
    // DbConn::Scrivi). An edited row changed meanwhile by someone else raises 3197; one deleted
    // meanwhile 3167.
    void AggiornaRec(const QString &chiave, bool ritentabile = false);
    // AggiornaRec of an edited row that is written only while `requisito` also holds, tested in
    // the same statement (a code of the row that must still be in its table). When the write
    // touches no row, a requisite that no longer holds is told first (3400, with the requisite's
    // `rifiuto`), then a row changed meanwhile (3197), then one gone (3167).
    void AggiornaRecSe(const QString &chiave, const RequisitoScrittura &requisito);
    // Writes the new row unless a row with the same unique key is there already: false then, with
    // the row left pending so that a column can be changed and the write tried again. The refusal
    // costs the open transaction nothing on any engine, and no savepoint is set for it (the server
    // is told to skip a duplicate row instead of failing). Any other failure is raised as by
    // AggiornaRec and, on the server, spoils the open transaction.
    bool AggiungiRecSeNuovo(const QString &chiave);
    // The same for a row numbered within its year: the statement itself gives `campoNumero` one
    // more than the highest the table holds for the row's `campoAnno` (1 for none) and writes the
    // row, in one round trip. Returns that number; 0 when a row with the same key came first,
    // the row left pending so that the write can be tried again.
    int32_t AggiungiRecNumerato(const QString &chiave, const QString &campoNumero, const QString &campoAnno);
    // Drops a pending new or edited row.
    void AnnullaAggiornamento(const QString &chiave);
    // Deletes the current row. The next row becomes current (past the end after the last), and a
    // ProssimoRec right after a delete does not skip it: both "delete until FineRecDat" and
    // "delete, then ProssimoRec" loops visit every row.
    void CancellaRec(const QString &chiave);

    // Appends to the target a copy of the current row of the source, column by column by name.
    // The new row is left pending unless `scrivi` is set. 0 when done, else the error number.
    int32_t CopiaRec(const QString &origine, const QString &destinazione, int32_t perNome = -1,
        int32_t scrivi = 0, int32_t riservato = 0);
    // Appends to the target a written copy of every row of the source. 0 when done, else the
    // number of the error that stopped it (the rows written before it stay).
    int32_t CopiaTuttiRec(const QString &origine, const QString &destinazione, int32_t perNome = -1,
        int32_t scrivi = -1, int32_t riservato = -1);

    // A model of the rows that a grid can bind to; it follows the recordset's changes and lives
    // as long as the recordset.
    QAbstractItemModel *RecordsetDao(const QString &chiave);

    struct Recordset;

private:
    Recordset &rs(const QString &chiave) const;
    QString apriRecordset(DbConn &conn, const QString &chiaveConn, const QString &chiave, const QString &sql,
        const QVariantList &valori, bool conserva, int16_t tipo, int32_t opzioni);
    void aggiornaModificata(Recordset &r, bool ritentabile, const RequisitoScrittura *requisito);
    std::map<QString, std::unique_ptr<Recordset>> recordset_; // by key in lower case
    mutable Recordset *ultimo_ = nullptr;
};

// The value that a new row of a recordset on `tabella` binds for `colonna` (`chiave` when it is in
// the table's key) when the field is given `valore` (empty text Null outside the key, numbers,
// dates and amounts in the form the engine stores): for a writer that adds rows by an INSERT of its
// own and must store what the recordset would have stored.
QVariant ValoreNuovaRiga(const QString &tabella, const Colonna &colonna, bool chiave, const QVariant &valore);

} // namespace pn
