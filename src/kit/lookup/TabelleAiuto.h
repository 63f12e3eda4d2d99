#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace pn {

struct Tabella;

// What the lookup library knows of one table that the program decodes or lists: the identifier
// the program passes ("Conto", "Causale" …), the table, its code column(s) in order (an account
// has three), the description shown beside the code, the further columns of its list with their
// captions, and the column that holds the kind of an account, when there is one. The list is
// ordered by the code columns.
struct DescrizioneTabella
{
    QString id;
    QString tabella;
    QStringList codici;
    QString descrizione;
    QStringList colonneLista; // after the code and the description
    QStringList titoliLista; // one caption per list column
    QString colonnaTipo; // the account kind ("1", "2", "3"); empty for other tables

    bool CodiceComposto() const { return codici.size() > 1; }
};

// The one table of descriptions. `id` is compared without regard to case; "Tabella:Colonna"
// ("BeniUsati:BeneUsato") names the table and its code column. nullptr for an unknown identifier.
const DescrizioneTabella *DescrizioneDi(const QString &id);
const std::vector<DescrizioneTabella> &TabelleAiuto();

// The catalogue's spelling of a column of the described table, or an empty text when the table
// has no such column. Text from settings or callers becomes SQL only through this check.
QString ColonnaNota(const DescrizioneTabella &d, const QString &nome);

// A comma-separated column list from the settings, reduced to the columns the table has, in the
// catalogue's spelling, without repeats; anything else (markers, unknown names, expressions) is
// left out.
QStringList ColonneNote(const DescrizioneTabella &d, const QString &elenco);

// The parts of a code for the code columns: an account code ("01-01-001" or "0101001") is split
// into group, master and account; a one-column code is the trimmed text.
QStringList PartiCodice(const DescrizioneTabella &d, const QString &codice);

} // namespace pn
