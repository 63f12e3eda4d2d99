#pragma once

// What the recordset manager's files share: the recordset itself, its fields and rows, and the
// routines that read, write and find them. Not for use outside the database layer.

#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>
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

inline bool uguali(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline ErroreVb errore(int32_t numero, const QString &descrizione)
{
    return ErroreVb(numero, descrizione, QStringLiteral("GestRecDat"));
}

} // namespace recdat

class ModelloRecDat;

struct GestRecDat::Recordset
{
    enum class Modo { Nessuno, Nuovo, Modifica };

    QString chiave;
    DbConn *conn = nullptr;
    QString chiaveConn;
    int16_t tipo = tiporecdat::Dynaset;
    std::vector<recdat::Campo> campi;
    std::vector<recdat::Riga> righe;
    QStringList tabelleFrom; // catalogue names of the tables read (empty entry when unknown)
    int pos = 0;
    bool dopoCancella = false;
    Modo modo = Modo::Nessuno;
    QVector<QVariant> pendente;
    std::vector<bool> assegnato;
    int ultimoModificato = -1;
    std::unique_ptr<ModelloRecDat> modello;
    // Look-ups built once per opening: the routines name columns on every row.
    QHash<QString, int> perNomeEsatto; // result name as written -> first field
    QHash<QString, int> perNome; // result name, in lower case -> first field
    QHash<QString, int> perQualificato; // "table.column" and "alias.column", in lower case
    QHash<QString, std::vector<int>> perTabella; // table in lower case -> one field per column
    std::vector<std::vector<int>> stessaColonna; // for each field, every field showing its column

    int conta() const { return static_cast<int>(righe.size()); }
    bool corrente() const { return pos >= 0 && pos < conta(); }
    void cambiato();
};

namespace recdat {

using Recordset = GestRecDat::Recordset;

// Values between the driver, the program and the SQL text.
QVariant valoreLetto(const QVariant &grezzo, const Campo &c);
QVariant valoreDaScrivere(const QVariant &valore, const Campo &c);
QString letterale(const QVariant &v, const Campo &c, const Dialetto &d);
std::optional<QVariant> valoreLegato(const QVariant &v, const Campo &c);

// The selection: opening, the fields by name, the rows by their key.
void apri(Recordset &rs, const QString &sql);
const std::vector<int> &campiDiTabella(const Recordset &rs, const QString &tabella);
QString condizioneChiave(const Recordset &rs, const QString &tabella, const QVector<QVariant> &v);
int indiceCampo(const Recordset &rs, const QString &nome);
int campoObbligatorio(const Recordset &rs, const QString &nome);
void annullaPendente(Recordset &rs);
void spostato(Recordset &rs);
Riga &rigaCorrente(Recordset &rs);
void soloDynaset(const Recordset &rs);

} // namespace recdat

} // namespace pn
