#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace pn {

// Kinds of column the schema knows. Each engine writes its own SQL type for them (Schema.cpp)
// and the recordset manager reads and writes values by them.
enum class TipoCampo {
    Testo, // text and one-letter flags; compared without regard to case
    Intero16,
    Intero32,
    Doppio,
    Importo, // amount: NUMERIC(19,4), read back as Valuta
    Data, // the empty date is 01/01/100
    DataOra,
};

// The suite's code of a field type, as its grids and lists report a column's "type": 3 Integer,
// 4 Long, 5 Currency, 7 Double, 8 Date, 10 Text.
int16_t CodiceTipoCampo(TipoCampo tipo);

struct Colonna
{
    QString nome;
    TipoCampo tipo = TipoCampo::Testo;
    // SQL literal of the column default ("0", "'N'"); empty for none.
    QString predefinito;
};

struct Tabella
{
    QString nome;
    std::vector<Colonna> colonne;
    // Columns of the primary key, in order; empty when the table has none (then a row is
    // identified by all of its columns).
    QStringList chiave;
    // Further (non-unique) indexes, each a list of columns.
    std::vector<QStringList> indici;
    // Unique keys besides the primary key, each a list of columns.
    std::vector<QStringList> unici;

    const Colonna *colonna(QStringView nomeColonna) const;
    bool inChiave(QStringView nomeColonna) const;
};

// The table catalogue: the single source of the schema of a company database and of the
// common database. Names compare without regard to case.
class Catalogo
{
public:
    // Bumped whenever a table or a column is added or changed.
    static constexpr int32_t VersioneSchema = 13;
    // The table that records the schema version inside each database.
    static QString TabellaVersione() { return QStringLiteral("PnVersioneSchema"); }

    // The tables of a company database, and those of the common database of the suite.
    const std::vector<Tabella> &TabelleAzienda() const { return azienda_; }
    const std::vector<Tabella> &TabelleComune() const { return comune_; }

    // A table of either database by name, or nullptr.
    const Tabella *tabella(QStringView nome) const;

    Catalogo(const Catalogo &) = delete;
    Catalogo &operator=(const Catalogo &) = delete;

private:
    Catalogo();
    friend const Catalogo &catalogo();

    std::vector<Tabella> azienda_;
    std::vector<Tabella> comune_;
    // Case-folded name to table, the company's first where both databases have one of the name.
    QHash<QString, const Tabella *> perNome_;
};

const Catalogo &catalogo();

// A table of the catalogue by a name a caller or a setting gives, blanks around it ignored: table
// names reach a statement only through here. An unknown name raises error 5 ("Tabella
// sconosciuta") with `fonte`.
const Tabella &TabellaNota(const QString &nome, const QString &fonte);

// The declarations, one file per subject; each appends its tables.
namespace tabelle {
void ArchiviMovimenti(std::vector<Tabella> &t); // locks, journal archives, progressives, VAT books
// The indexes of the three archives' headers and lines that the entry list reads by.
std::vector<QStringList> IndiciListaTestate();
std::vector<QStringList> IndiciListaRighe();
// The index of a lines table by which the open items of an account are read: account kind and
// code, then the document (prefix, date, number).
QStringList IndicePartite();
void Scadenze(std::vector<Tabella> &t); // due dates
void ProgressiviIva(std::vector<Tabella> &t); // VAT progressives and cash-basis VAT
void Riferimento(std::vector<Tabella> &t); // reference tables and tables of other programs
void Comune(std::vector<Tabella> &t); // common database
// The columns that identify a document of the cash-basis VAT ledger (its unique key).
QStringList ChiaveDocumentoCassa();
} // namespace tabelle

} // namespace pn
