#pragma once

// The rows the write benchmarks put in, from a fixed seed, and the two ways of writing them: the
// program's (recordsets) and the floor's (one prepared QSqlQuery per statement, values bound).

#include "Banco.h"
#include "platform/db/DbConn.h"
#include "platform/util/Valuta.h"
#include "scadenze/PartiteAperte.h"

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

// The numbers 1..n as the rows of `n(i)`, the head of an INSERT ... SELECT on both engines.
QString SerieNumeri(int n);

// A company for the VAT update of a quarter: `fatture` sales invoices 1..fatture in the first
// quarter of 2026, each with `righeIva` VAT rows (up to three: 22%, 10%, 4%), then `vecchie` older ones
// spread over 2017-2025 with one VAT row each, already updated; the VAT books and the summary of 2026.
void RiempiTrimestreIva(Azienda &a, int fatture, int vecchie, int righeIva);

// One customer's open items: `righe` lines, righe / 2 invoices of 122 each collected by 22, every
// one open by 100, numbered in digits and dated in turn over 360 days, so that "Lista Partite" of
// the customer shows righe + righe / 2 rows.
void RiempiPartiteCliente(Azienda &a, int righe);
// The open-item list of that customer, as the lines editor asks for it.
RichiestaPartite RichiestaPartiteCliente();

// The company parameters a cash-basis run asks its host for; the host keeps them in memory, so
// each process sets them.
void ParametriIvaCassa(Azienda &a);
// Those parameters, with the accounts, causals and VAT code a cash-basis run over 2025 needs.
void AnagraficheIvaCassa(Azienda &a);
// A company for a cash-basis VAT run over 2025: `fatture` cash-basis sales invoices, invoice i on
// day i % 120, each collected in two halves 20 and 40 days later (registrations fatture + 2i - 1
// and fatture + 2i), with the parameters, accounts and causals the run needs.
void RiempiIvaCassa(Azienda &a, int fatture);
// The invoices `a` was filled with by RiempiIvaCassa.
int FattureIvaCassa(const Azienda &a);
// Everything a cash-basis run wrote taken away: the ledger, the progressives, the transfer
// registrations and the states.
void AzzeraIvaCassa(Azienda &a);

} // namespace pn::banco
