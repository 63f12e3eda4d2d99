#pragma once

#include "autom/AcquistoCollegate.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace pn {

class GestRecDat;

// Kinds of line of a companion registration.
namespace tiporigacoll {
inline constexpr int16_t Cliente = 1; // linked customer, integration registration
inline constexpr int16_t RicavoConIva = 2; // revenue account with VAT, integration registration
inline constexpr int16_t Fornitore = 3; // the purchase's supplier, closing registration
inline constexpr int16_t Ricavo = 4; // revenue account without VAT, closing registration
inline constexpr int16_t ClienteChiusura = 5; // linked customer, closing registration
} // namespace tiporigacoll

// One line to append, in the order the callers know the arguments.
struct RigaCollegata
{
    int16_t piAnno = 0;
    int32_t plNumReg = 0;
    int16_t piTipoRec = 0;
    QString psPreDoc, psNumDoc;
    QDate psDataDoc; // no date: DataDoc left unset
    QString psPreProt;
    int32_t plNumProt = 0;
    bool senzaNumProt = false; // no protocol number was taken: NumProt and DataProt left unset
    Valuta pdImportoMon, pdImporto;
    QString psSegno; // "D" or "A"
    int32_t plNumRig = 0;
    bool pbConIva = false;
    QString psIva;
    Valuta pdImpostaMon, pdImposta;
    QString psCoPartGruppo, psCoPartMastro, psCoPartConto; // kinds 2 and 4
    QString psForzatura;
    Valuta pdImpostaIndetrMon, pdImpostaIndetr;
};

// Appends one line through the caller's dynaset `psRecDet` (opened on the lines table that
// `LavoroCollegate::tabellaRighe` names). The account follows the kind: the linked customer (1, 5, type
// "3"), the given account with its `PianoConti.Tipo` or "1" when the chart lacks it (2, 4), or the
// purchase's supplier (3). A foreign entry not kept in its currency gets the management amounts
// in the entry-currency columns. The VAT columns are written only with pbConIva. Traps nothing.
// The three names serve the three kinds of companion registration.
void CreaIntraCeeDett(
    const LavoroCollegate &lav, GestRecDat &pgRecDat, const QString &psRecDet, const RigaCollegata &riga);
void CreaRevChargeDett(
    const LavoroCollegate &lav, GestRecDat &pgRecDat, const QString &psRecDet, const RigaCollegata &riga);
void CreaImportNoCeeDett(
    const LavoroCollegate &lav, GestRecDat &pgRecDat, const QString &psRecDet, const RigaCollegata &riga);

// The chart's `Tipo` of an account, already read with another row, for the lines that name it.
void RicordaTipoConto(const LavoroCollegate &lav, const ContoCollegato &conto, const QString &tipo);

// True when the entry-currency columns of a companion take the management amounts: the entry's
// currency is not the management one and the entry is not kept in it.
bool ImportiInMonetaDitta(const LavoroCollegate &lav);

} // namespace pn
