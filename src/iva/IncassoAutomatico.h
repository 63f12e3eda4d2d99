#pragma once

#include "iva/RegistrazioneAutomatica.h"
#include "iva/RigheAutomaticheFattura.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class GestRecDat;
class SinkMessaggi;

// Texts of the cash payment or collection.
namespace testiincasso {
inline const char *const Intestazione = "Creazione Pagamento per cassa:\r\n";
inline const char *const BloccoNonRiuscito = "Creazione registrazione Pagamento per cassa non riuscito";
inline const char *const ImportoNonPositivo
    = "L'importo da pagare per cassa non è maggiore di zero: registrazione non creata";
inline const char *const NonRegistrato = "Pagamento per cassa non registrato";
inline const char *const ScadenzeCreate
    = "Pagamento per cassa non registrato: sono state create le scadenze della fattura";
inline const char *const ScadenzeNonCreate
    = "Pagamento per cassa non registrato e scadenze della fattura non create: generarle dallo "
      "scadenzario";
} // namespace testiincasso

// Whether the invoice editor offers "Incasso" (and its keys F9 and Alt+F9): only while a new entry
// is inserted, for an ordinary purchase (type "A", main side "A") or sales invoice (type "V",
// main side "D"), compared without regard to case.
bool IncassoOfferto(bool obInIns, const QString &osTipoCausale, const QString &osSegnoPrinc);

// The date the cash-payment dialog proposes: the document date when the personal setting
// "DtRifPag" is "1" and the invoice has one, else the registration date.
QDate DataPropostaIncasso(const QString &dtRifPag, const QString &osDataDoc, const QString &osDataReg);

// What the cash-payment dialog handed back.
struct DatiIncAutom
{
    QString msCausaleIncAutom;
    QString msCauDescrAggIncAutom;
    QString msContoIncAutom; // the cash account, with or without "-" separators
    QString msTipoContoIncAutom; // its account kind
    QDate mtDataRegIncAutom;
};

// The invoice just committed, as the invoice editor knows it, and the payment asked for.
struct RegistrazioneIncasso
{
    int16_t annoFattura = 0; // the invoice's year and number
    int32_t numRegFattura = 0;
    QString osTipoCausale; // "A" the supplier is paid, "V" the customer pays
    QString osTipoReg; // VAT register of the invoice
    QString osClieForn; // the customer or supplier
    int16_t oiTipoConto = 0; // its account kind: 2 supplier, 3 customer
    RiferimentiFattura rif;
    QString osInValuta, osMoneta, osCambio;
    QString osCentroDiCosto;
    QString osIvaPerCassa;
    QString osCausRit; // causal of the separate withholding registration
    bool obSplitPay = false, obIntraCee = false, obRevCharge = false;
    ArchivioAutomatica arc;
    QString osFilePNDet; // the archive's lines table
    // The invoice's VAT totals as the editor shows them: tax and non-deductible tax, in the
    // entry's currency and in the management currency.
    Valuta totImpostaMon, totImpostaNDMon, totImposta, totImpostaND;
    // The reverse-charge VAT the reverse-charge companion registration left.
    Valuta muRevImpostaMon, muRevImpostaNDMon, muRevImposta, muRevImpostaND;
    DatiIncAutom dati;
};

// The amount paid, in the entry's currency and in the management currency.
struct ImportiIncasso
{
    Valuta mon;
    Valuta gest;
};

// The amount of the payment: line 1 of the committed invoice, less its deductible VAT for a split
// payment or an intra-EU purchase, less the reverse-charge VAT, less the withholding booked by
// the separate withholding registration of the same references in year `anno` (purchases only).
ImportiIncasso ImportoIncasso(const Contesto &ctx, const RegistrazioneIncasso &r, int16_t anno);

// Adds line piTipoRec (1 debit, 2 credit) of the payment registration to the open recordset: the
// customer or supplier against the cash account, sides by the invoice's type.
void CreaIncAutDett(const Contesto &ctx, const RegistrazioneIncasso &r, GestRecDat &pgRecDat,
    const QString &psRecDet, int16_t piAnno, int32_t plNumReg, int16_t piTipoRec, Valuta puImportoMon,
    Valuta puImporto);

// Writes and posts the payment registration of the invoice: a header numbered within the year of
// its date, two lines, the lock, committed together, then posted without due dates and unlocked.
// True when posted. Otherwise the operator was told why and nothing of it remains: a date
// outside the open fiscal years, an amount not above zero, a refused lock, an error, or a failed
// posting (the registration is then taken out again).
bool CreaIncAutom(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneIncasso &r);

// The close of the invoice editor after "Incasso": the payment registration, or, when it could not
// be made, the invoice's due dates written as for an ordinary invoice and the operator told.
// True when the invoice was paid (the header opens no due-date schedule).
bool IncassaOScadenze(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneIncasso &r);

} // namespace pn
