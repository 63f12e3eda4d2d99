#pragma once

// The rows the write benchmarks put in, from a fixed seed, and the two ways of writing them: the
// program's (recordsets) and the floor's (one prepared QSqlQuery per statement, values bound).

#include "Banco.h"
#include "platform/db/DbConn.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace pn::banco {

struct RigaBanco
{
    int32_t rigReg;
    QString conto;
    QString dareAvere;
    Valuta importo;
    QString iva; // empty: none
    QString descr;
    QDate dataDoc;
};

// `quante` lines of entry 2026/1.
std::vector<RigaBanco> RigheBanco(int quante);

// Each in one transaction; the program's through an append-only recordset.
void ScriviRigheConRecordset(DbConn &conn, const QString &chiave, const std::vector<RigaBanco> &righe);
void ScriviRigheGrezze(QSqlDatabase db, const std::vector<RigaBanco> &righe);

struct IvaBanco
{
    QString iva;
    Valuta imponibile;
    Valuta imposta;
};

// An entry as the posting writes it: a header, five lines and two VAT rows.
struct RegistrazioneBanco
{
    int32_t numReg;
    QDate dataReg;
    QString causale;
    std::vector<RigaBanco> righe;
    std::vector<IvaBanco> iva;
};

std::vector<RegistrazioneBanco> RegistrazioniBanco(int quante);

// Each entry in a transaction of its own. The program's side is what the posting does at its
// core; a benchmark of the posting puts ContabMovPn in its place against the same floor.
void ScriviRegistrazioniConRecordset(
    DbConn &conn, const QString &chiave, const std::vector<RegistrazioneBanco> &registrazioni);
void ScriviRegistrazioniGrezze(QSqlDatabase db, const std::vector<RegistrazioneBanco> &registrazioni);

// `perAnno` journal headers a year for `anni` years from `primoAnno`, by one bare INSERT ... SELECT
// inside the caller's transaction: numbers from 1 and dates spread over each year, causals in turn.
void InserisciTestate(Azienda &a, int primoAnno, int anni, int perAnno);

} // namespace pn::banco
