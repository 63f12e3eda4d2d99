#pragma once

#include "common/ColonnePersonali.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace pn {

// The entry whose working lines the general-ledger editor's grid shows, and the operator's columns.
struct RichiestaSqlRighe
{
    QString righeApp; // the working lines table
    QString testata; // the archive's header table
    int16_t anno = 0;
    int32_t numReg = 0;
    int32_t primaRiga = 1; // the first line shown: 2 in the invoice editor
    const ColonnePersonali *personali = nullptr;
    // The grid's own columns in order: "=" and a column of the working table, a computed name or
    // "Tabella.Colonna" of a joined table; empty: the general-ledger editor's.
    QStringList fisse;
    // The computed names among them (a subset of NomeColEsprDett's); empty: all of those.
    QStringList calcolate;
};

struct SqlRighe
{
    QString testo;
    QString perRiga; // the same statement for one line, to be followed by a placeholder for its number
    // The same statement for the lines numbered from one placeholder to another, in line order.
    QString perIntervallo;
    QStringList nomi; // the names of the result's columns, in order
    QStringList titoli; // the captions the grid shows over them, in words
    // For each column, the working table's column it shows as it stands; empty for the others.
    QStringList colonneTabella;
    int colonnaRiga = -1; // the column of the line number
    QStringList scartate; // personal columns left out: one of the grid's own goes by that name
};

// The computed columns of the editor's grid over the working table `tabella` ("Conto", "Dare",
// "Avere", "Protocollo", "Documento", "ControPartita", without regard to case), each written the
// same on both engines; empty for any other name.
QString NomeColEsprDett(const QString &nome, const QString &tabella);
bool ColonnaCalcolataRighe(const QString &nome);
// The caption in words of a lines grid's column ("DescrAgg" "Descrizione aggiuntiva"), or the
// name itself when it is a word already.
QString TitoloColonnaRighe(const QString &nome);

// The grid's statement (either editor's): the personal columns first, then the grid's own that the personal
// list does not hold, every working line of the entry whose header exists (also one whose account is missing
// from the chart), in line order. Every value goes through the typed formatter and every name of the result
// is quoted, so that both engines give the grid the same names.
SqlRighe ComponiSqlRighe(const RichiestaSqlRighe &r);

// A property of the field that column `colonna` of the statement shows, as the line-page
// component asks a line editor for it (`ovField`), by name without regard to case: "type" (the
// suite's type code), "name", "sourcefield", "sourcetable", "dataupdatable", "size" and
// "fieldsize". A column that shows no column of the working table `tabella` as it stands (a
// computed one, one of a joined table, one past the last) answers 10, its name or an empty text,
// False and 0; any other property answers no value.
QVariant ProprietaCampoRighe(
    const SqlRighe &sql, const QString &tabella, int colonna, const QVariant &proprieta);

} // namespace pn
