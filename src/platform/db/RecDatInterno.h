#pragma once

// What the recordset manager's files share: the recordset itself, its fields and rows, and the
// routines that read, write and find them. Not for use outside the database layer.

#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/UgualeTesto.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace pn {

namespace recdat {

struct Campo
{
    QString nome; // name of the result column
    QString qualificatore; // alias or table name the query reads it through
    QString tabella; // catalogue table it comes from; empty for an expression
    QString colonna; // catalogue column
    TipoCampo tipo = TipoCampo::Testo;
    bool chiave = false;
    bool noto() const { return !tabella.isEmpty(); }
};

struct Riga
{
    QVector<QVariant> v;
    QString rileggiDa; // a row added here: re-read from this table on first use (defaults)
};

// Exact equality of two names, for the look-ups made at every field read: the same text shared
// by both sides answers at once, short names cost one byte comparison.
inline bool stessoNome(const QString &a, const QString &b)
{
    return a.size() == b.size()
        && (a.constData() == b.constData()
            || std::memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size()) * sizeof(QChar)) == 0);
}

inline ErroreVb errore(int32_t numero, const QString &descrizione)
{
    return ErroreVb(numero, descrizione, QStringLiteral("GestRecDat"));
}

} // namespace recdat

class ModelloRecDat;

namespace recdat {

// What a recordset knows of the columns of its statement: built once per statement text and
// connection, and shared by every recordset opened on that text until the definitions are
// dropped or the driver names other columns.
struct Struttura
{
    std::vector<Campo> campi;
    QStringList nomiRecord; // the result columns as the driver named them
    QStringList tabelleFrom; // catalogue names of the tables read (empty entry when unknown)
    QHash<QString, int> perNomeEsatto; // result name as written -> first field
    std::vector<bool> primoDelNome; // for each field, whether it is the first of its exact name
    QHash<QString, int> perNome; // result name, in lower case -> first field
    QHash<QString, int> perQualificato; // "table.column" and "alias.column", in lower case
    QHash<QString, std::vector<int>> perTabella; // table in lower case -> one field per column
    std::vector<std::vector<int>> stessaColonna; // for each field, every field showing its column
    // Names as callers spell them, once resolved another way than exactly: the posting asks for
    // the same fields by the same names for every entry.
    mutable QHash<QString, int> risolti;

    // The INSERT written for each set of assigned fields met so far.
    struct Inserimento
    {
        std::vector<bool> assegnati;
        // The assigned fields written as a literal Null instead of a bound one: binding costs
        // the driver more than reading the word, and copied rows carry many empty fields.
        std::vector<bool> nulli;
        QString tabella; // the table the row goes to
        QString sql;
        mutable QString
            sqlSenzaDoppioni; // the same, adding nothing on a duplicate key; written when first asked
        std::vector<int> campi; // the fields bound, in the order of the placeholders
    };
    mutable std::vector<Inserimento> inserimenti;

    // The UPDATE of a changed row written for each set of assigned fields, of those among them
    // that hold the value read, of fields Null in the row as it was read and of requisite met so far: a line
    // saved again and again binds its values to the same text, built once.
    struct Aggiornamento
    {
        std::vector<bool> assegnati;
        std::vector<bool> invariati; // assigned, yet left as they are by the statement's condition
        std::vector<bool> nulliPrima;
        QString requisito; // the requisite's condition; empty without one
        // One statement for each table touched, in the order of its first assigned field.
        struct Parte
        {
            QString tabella;
            QString sql;
            QString chiaveRiga; // "col = ? AND …" finding the row by its key
            std::vector<int> scritti; // the fields assigned, in the order of their placeholders
            std::vector<int> chiave; // the fields bound by chiaveRiga, in order
            std::vector<int> controllati; // the fields bound by the checks of the row as read
        };
        std::vector<Parte> parti;
    };
    mutable std::vector<Aggiornamento> aggiornamenti;
};

} // namespace recdat

struct GestRecDat::Recordset
{
    enum class Modo { Nessuno, Nuovo, Modifica };

    QString chiave;
    DbConn *conn = nullptr;
    QString chiaveConn;
    int16_t tipo = tiporecdat::Dynaset;
    bool soloAggiunte = false;
    // Forward only (opzionidb::SoloAvanti): the statement stays open, `righe` holds the current
    // row alone and `letti` counts the rows read so far. The current row's values stay with the
    // statement, each converted when it is asked for, until something needs the whole row
    // (`rigaPiena`).
    bool soloAvanti = false;
    std::optional<Lettura> lettura;
    QString sql;
    int letti = 0;
    bool rigaPiena = false;
    // The field after the one last asked for by name: the routines read a row's fields in the
    // order of the selection, and that field is tried before the look-up by name.
    mutable int prossimoCampo = 0;
    std::shared_ptr<const recdat::Struttura> st;
    std::vector<recdat::Riga> righe;
    int pos = 0;
    bool dopoCancella = false;
    Modo modo = Modo::Nessuno;
    // The pending row; its storage is kept from one new row to the next.
    QVector<QVariant> pendente;
    std::vector<bool> assegnato;
    int ultimoModificato = -1;
    std::unique_ptr<ModelloRecDat> modello;
    QVariantList legati; // the values of the last write, kept for their storage
    // The copy of rows from one layout into this one: for each field written, the source's field
    // and this recordset's, worked out once for the pair of layouts.
    struct Copia
    {
        std::shared_ptr<const recdat::Struttura> da, a;
        std::vector<std::pair<int, int>> campi;
    };
    std::optional<Copia> copia;

    const std::vector<recdat::Campo> &campi() const { return st->campi; }
    const recdat::Campo &campo(int i) const { return st->campi[static_cast<size_t>(i)]; }
    int conta() const { return static_cast<int>(righe.size()); }
    bool corrente() const { return pos >= 0 && pos < conta(); }
    void cambiato();
};

namespace recdat {

using Recordset = GestRecDat::Recordset;

// Values between the driver, the program and the statement.
QVariant valoreLetto(QVariant grezzo, const Campo &c);
// The same for a column of the catalogue of kind `tipo`, whatever its table.
QVariant valoreDelTipo(QVariant grezzo, TipoCampo tipo);
// The value of a column of the row a reading stands on, as valoreLetto gives it; Null as Null.
QVariant valoreDi(const Lettura &q, int i, const Campo &c);
QVariant valoreDaScrivere(const QVariant &valore, const Campo &c);
// The value bound for a column: what the engine reads back as the value written.
QVariant valoreLegato(const QVariant &v, const Campo &c);

// The selection: opening, the fields by name, the rows by their key.
void apri(Recordset &rs, const QString &sql, const QVariantList &valori, bool conserva);
const std::vector<int> &campiDiTabella(const Recordset &rs, const QString &tabella);
// "col = ? AND …" finding a row of a table by its key, from the values of the row; the values
// to bind go to `valori`, and the fields they come from to `campiLegati` when given.
QString condizioneChiave(const Recordset &rs, const QString &tabella, const QVector<QVariant> &v,
    QVariantList &valori, std::vector<int> *campiLegati = nullptr);
int indiceCampo(const Recordset &rs, const QString &nome);
// The field a name reaches in a layout, as indiceCampo finds it; -1 when none.
int campoPerNome(const Struttura &st, const QString &nome);
// The layout of a statement's columns as the driver named them (`nomiRecord`).
std::shared_ptr<const Struttura> struttura(
    DbConn &conn, const QString &chiaveConn, const QString &sql, const QStringList &nomiRecord);
int campoObbligatorio(const Recordset &rs, const QString &nome);
void annullaPendente(Recordset &rs);
void spostato(Recordset &rs);
Riga &rigaCorrente(Recordset &rs);
// The value of a field of the current row, without the whole row where the selection is read
// forward only.
QVariant valoreCorrente(Recordset &rs, int i);
void soloDynaset(const Recordset &rs);
// A forward-only selection reads its next row; past the last it holds none.
void avanza(Recordset &rs);
// Refuses what a forward-only selection cannot do: count, go back, jump.
void soloConSnapshot(const Recordset &rs);

} // namespace recdat

} // namespace pn
