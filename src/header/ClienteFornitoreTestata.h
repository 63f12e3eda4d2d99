#pragma once

#include "store/CopieLavoro.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace pn {

// What the counterpart of the entry (txt(150)) and the black-list supplier (txt(300)) leave in the
// header window for the hand-over to the line editors and the due-date schedule: the columns of
// the account last decoded out of search mode. A code that is not found leaves them as they were.
// The country and the foreign-currency flag live in the save's checks (oSalva.msStato,
// oSalva.msSiValuta).
struct StatoControparteTestata
{
    QString msGruppoContr, msMastroContr, msContoContr; // the account's own counter-account
    QString msGruppoCFColl, msMastroCFColl, msContoCFColl; // the linked customer of a supplier
    QString msCliForFittizio, msIvaClieForn, msPartIva;
    QString msOperazRilev; // applied only when the code is new to the header
    double mdPercRitAccCF = 0; // withholding percentage of the account
    double mdPercRitAccDitta = 0; // the company's, for suppliers or for customers
    QString msIvaCassaDisabil, msDataProcConcDa, msDataProcConcA;
    int16_t miNumScad = 0; // instalments of the payment terms in txt(180)
    int16_t miTipoConto = 0; // 3 customer, 2 supplier
    QString msBanca, msCCorrente, msRagRB, msNoteCF;
    QString msFornBlackList; // the black-list supplier's name
    AgganciCommit oAgganciCambio; // what a change's posting lets a test watch; empty in the program
};

// The columns of the counterpart's account, in the order its decode returns them.
const QStringList &ColonneClieForn();

// The word that names the counterpart in the questions: "Fornitore" for kind 2, "Cliente" for 3,
// "Conto" for any other.
QString NomeTipoConto(int16_t piTipoConto);

} // namespace pn
