#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

namespace pn {

// The grids that show an entry's lines with an operator's personal columns first.
enum class GrigliaRighe {
    Testata, // the header's read-only grid, over the archive's lines table
    Editor, // a line editor's grid, over the archive's working lines table
};

// What a personal column list of one grid may name: the table the grid reads its lines from, the
// other tables its statement joins, its computed columns and the columns with an alias of their own.
struct RegoleColonne
{
    GrigliaRighe griglia = GrigliaRighe::Testata;
    QString tabellaLetta; // the lines table the grid reads (the lines or the working lines)
    QString tabellaGemella; // the other of the two: its name stands for the one read
    QStringList tabelleUnite; // further tables a qualified name may name
    QStringList calcolate; // computed names, compared without regard to case
    // Columns that always show under their own alias, whatever caption an item gives them.
    std::vector<std::pair<QString, QString>> aliasFissi;
};

// The rules of the header's grid: the lines table `righe` and its working twin `righeApp`, the
// header table `testata`, with the joined chart of accounts, cost centres and VAT codes.
RegoleColonne RegoleColonneTestata(const QString &righe, const QString &righeApp, const QString &testata);
// The rules of a line editor's grid over the working table `righeApp`; `unite` are the tables its
// line statement joins besides it.
RegoleColonne RegoleColonneEditor(
    const QString &righe, const QString &righeApp, const QStringList &unite = {});

// One column of a personal list.
struct ColonnaPersonale
{
    QString campo; // a computed name, or "Tabella.Colonna" as the catalogue spells them
    bool calcolata = false;
    int16_t larghezza = 0; // twips; 0 or less: no width of its own
    QString titolo; // the column's name in the grid (its alias); empty: the column's own name

    // The name the column has in the grid: its caption, else the computed name or the column's.
    QString NomeRisultato() const;
};

// A parsed personal list. Only what is safe to put into a statement is kept: items that name no
// known column, or carry a width or caption that cannot be used, are skipped and listed.
struct ColonnePersonali
{
    bool inVigore = false; // false for an empty setting, for "-" and when no item was kept
    std::vector<ColonnaPersonale> colonne;
    QStringList scartate; // the skipped items as written

    // The listed column with this field, compared without regard to case; nullptr for none.
    const ColonnaPersonale *Trova(const QString &campo) const;
};

// Parses a setting of items separated by ","; each item is a field, optionally "§" and a width in
// twips, optionally "^" and a caption (blanks around each part ignored). The field is a computed
// name, a column of the lines table, or "Tabella.Colonna" of a table the grid reads; the twin
// table's name is read as the grid's own. A field or a caption already listed is skipped too.
ColonnePersonali LeggiColonnePersonali(const QString &valore, const RegoleColonne &regole);

// The status-bar text that names skipped items; empty when none was skipped.
QString AvvisoColonneScartate(const QStringList &scartate);

// A name quoted as an SQL identifier (double quotes, inner ones doubled), for both engines.
QString IdentificatoreSql(const QString &nome);

} // namespace pn
