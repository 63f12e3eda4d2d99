#pragma once

#include <QString>
#include <vector>

namespace pn {

// What the recordset manager needs to know of a SELECT: the tables it reads (with their
// aliases) and, for each item of its select list, the name it gives the column and the table
// column it comes from, so that "MovPnTes.Anno" finds its column in a join and a changed value
// can go back to its own table.
struct TabellaFrom
{
    QString nome;
    QString alias; // empty when none
};

struct VoceSelect
{
    bool tutte = false; // "*" or "T.*"
    QString qualificatore; // the "T" of "T.col" or "T.*"; empty when none
    QString colonna; // the plain column named; empty for an expression
    QString nome; // the name of the result column (alias, or the column); empty when unknown
};

struct AnalisiSelect
{
    bool valida = false; // false: the text is not a plain SELECT this reader understands
    std::vector<TabellaFrom> tabelle;
    std::vector<VoceSelect> voci;
};

AnalisiSelect AnalizzaSelect(const QString &sql);

} // namespace pn
