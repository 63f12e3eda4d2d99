#pragma once

#include <QString>
#include <QVariantList>

namespace pn {

// Conditions with their values bound to "?" placeholders, the values in the order of the text.
struct CondizioneLegata
{
    QString testo;
    QVariantList valori;
};

// A list statement in its parts, so that a grid can count its rows, read them a page at a time
// and sort them on the server without parsing SQL text.
struct ComposizioneLista
{
    QString elenco; // the select list
    QString da; // the FROM text
    QString dove; // the conditions, without the word WHERE; empty for none
    QString ordine; // the ORDER BY items, without the words
    // The same conditions as `dove` with their values bound, which the model's own reads and its
    // count run: the list read again and again keeps one prepared statement, and the server plans
    // its count for any value (a range of years that holds every row still counts on the
    // index). Empty: `dove` is run as it is.
    CondizioneLegata legata;
    // A statement that gives the number of rows of the selection without conditions, for a list
    // that counts its rows more cheaply than by reading them all. Empty: they are counted.
    QString conteggio;

    // "SELECT elenco FROM da [WHERE dove] [ORDER BY ordine]".
    QString Testo() const;
    // The conditions as the list's own reads run them: `legata` with its values put into
    // `valori` when it holds them, else `dove`.
    const QString &Condizioni(QVariantList &valori) const;
};

} // namespace pn
