#pragma once

#include "iva/RitenutaAcconto.h"

#include <QString>
#include <cstdint>

namespace pn {

class GestRecDat;

// What the invoice editor hands to the separate withholding registration of a new invoice.
struct RegistrazioneRitenuta
{
    RitenutaFattura fattura; // the invoice: its year in mov.anno, its lines in mov.osFilePNDetApp
    QString osCausRit; // causal of the registration
    QString osDataReg; // the invoice's registration date
    QString osClieForn; // the invoice's customer or supplier
    int16_t oiTipoConto = 0; // its account kind: 2 supplier, 3 customer
    QString osInValuta; // "S" when the entry is kept in its currency
    QString osIvaPerCassa;
    QString osTipoGestMovPN; // lock kind of the archive
    QString osTipoArcPn; // archive "N", "F" or "A"
    QString osFilePNTest; // the archive's header table
    QString osFilePNIvaApp; // its working VAT table
};

// Texts of the registration.
namespace testiritenuta {
inline const char *const CausaleNonValida = "Causale concatenata per creare movimenti ritenuta d'acconto non "
                                            "valida\r\nImpossibile creare i movimenti in automatico";
inline const char *const MancaConto = "Manca il conto per ritenuta d'acconto\r\nImpossibile creare il "
                                      "movimento automatico di ritenuta d'acconto";
inline const char *const BloccoNonRiuscito
    = "Creazione registrazione Movimento ritenuta d'acconto non riuscito";
inline const char *const ImportoNonPositivo = "Importo della ritenuta d'acconto non positivo\r\nImpossibile "
                                              "creare il movimento automatico di ritenuta d'acconto";
} // namespace testiritenuta

// Whether the withholding registration of a new invoice can be written, asked before anything is
// saved: true when there is nothing to withhold or when the causal exists, the withholding account
// is complete and the amount is positive; otherwise false, with the reason shown.
bool ControllaRitAccMov(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneRitenuta &r);

// Writes and posts the withholding registration of a new invoice inside the unit of work of the
// invoice's own posting: a header of causal osCausRit numbered within the invoice's year, with the
// invoice's references, and two lines that move the withholding between the customer or supplier
// and the withholding account, locked, posted and unlocked. True when written or when there is
// nothing to withhold; false when it could not be (the operator is told), and the caller then
// takes back the whole unit of work, the invoice's posting with it. Errors are raised.
bool CreaRitAccMov(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneRitenuta &r);

// Adds line piTipoRec (1 debit, 2 credit) of the registration to the open recordset psRecDet.
void CreaRitAccMovDett(const Contesto &ctx, const RegistrazioneRitenuta &r, GestRecDat &pgRecDat,
    const QString &psRecDet, int16_t piAnno, int32_t plNumReg, int16_t piTipoRec, Valuta puImportoMon,
    Valuta puImporto, const ContoRiga &conto, const ContoRiga &contoCo, const QString &psIvaPerCassa);

} // namespace pn
