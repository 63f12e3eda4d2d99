#pragma once

#include "kit/ui/ModelloLista.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace pn {

class DbConn;
class Dialetto;

// The three tables of the archive a list shows: headers (T), lines (D) and VAT rows (I).
struct TabelleLista
{
    QString test;
    QString dett;
    QString iva;
};

// An operator's extra column ("ListaAggEle"): a column of the header table or an SQL expression
// over it, the 1-based position it takes, its width in twips (0: the grid's own) and its caption
// (empty: the grid's own).
struct ColonnaAggiunta
{
    QString colonna; // empty for an expression
    int16_t posizione = 0;
    int16_t larghezza = 0;
    QString titolo;
    QString espressione; // empty for a column
};

// One column of the list as laid out: its SELECT expression and result name, the caption and
// width it gets, and the expression the server sorts it by.
struct ColonnaLista
{
    QString espressione;
    QString alias; // the result name
    QString titolo; // empty: the grid's own
    int16_t larghezza = 0; // twips, 0: the grid's own
    QString ordinamento;
    bool aggiunta = false;
};

// The extra columns of the setting. Items are split at "§", their parts at ","; the first part is
// a column of the header table (bare, or qualified by the table's name) or an expression that
// `accettata` accepts. Any other item is left out and its first part added to `scartate`.
using VerificaEspressione = std::function<bool(const QString &espressione)>;
std::vector<ColonnaAggiunta> LeggiListaAggEle(const QString &testo, const QString &tabellaTest,
    const VerificaEspressione &accettata = {}, QStringList *scartate = nullptr);
// True when the expression is one select item the server accepts over the header table: no ";"
// and no comment (nothing can be appended to the list's statement), and a statement that selects
// it from the table runs (on no rows). A server that cannot be asked (the link lost, the table out
// of reach) refuses no expression: the list's own read judges it later.
bool EspressioneListaValida(
    DbConn &db, const QString &chiave, const QString &tabellaTest, const QString &espressione);
// True when the expression takes every row of the composed list: a statement that computes it
// over the list's tables and conditions runs, or fails as well without it. An expression can pass
// the check above and still fail on a value of the rows (a text that is no JSON for json()).
bool EspressioneListaLeggibile(
    DbConn &db, const QString &chiave, const ComposizioneLista &lista, const QString &espressione);
// The positions of "ListaHideCol", 1-based; items that are no number are dropped.
QList<int> LeggiListaHideCol(const QString &testo);
// An ORDER BY from the setting: each item a column of the header table or a caption of the
// list's fixed columns, with an optional ASC or DESC. Anything else makes the whole setting void
// (empty: the list's own order).
QString OrdineListaValido(const QString &testo, const QString &tabellaTest);

// The list's columns: the fifteen fixed ones, with the extra columns each at its position. Extra
// columns sharing a position stand side by side in the setting's order; a position below 1 or
// beyond the count of columns is ignored. Every result name is distinct. The composed columns are
// written in the engine's dialect.
std::vector<ColonnaLista> ColonneListaTestate(
    const TabelleLista &t, const std::vector<ColonnaAggiunta> &aggiunte, const Dialetto &dialetto);

// The statement of the list for the conditions given; an empty order sorts by registration date
// and number.
ComposizioneLista ComposizioneListaTestate(const TabelleLista &t, const std::vector<ColonnaLista> &colonne,
    const QString &dove, const QString &ordine);

// The condition of a special filter ("Conto", "TotMovimA0", "RigaImpA0", "InBlackList",
// "MancaRigaIva"), with `prefisso` in front of it; empty for any other name.
QString CondizioneSpeciale(
    const QString &nome, const QString &valore, const TabelleLista &t, const QString &prefisso = {});

// True when the two ends of a range hold values of their kind (2 integer, 3 long, 7 date,
// 8 text) and the first is beyond the second. An empty or unreadable end is no inversion.
bool IntervalloInvertito(const QString &da, const QString &a, int16_t tipo);

} // namespace pn
