#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace pn {

struct Contesto;
class SinkMessaggi;
struct ProtocolloTestata;

// What the date, period and document checks read of the header on the screen: the settings of
// its archive and causal, and its boxes as shown (texts; an empty date box is the empty date).
struct TestataDaControllare
{
    QString tipoArcPn; // archive: "F" off-books skips the print checks
    QString tipoReg; // VAT register kind of the causal: "A", "V", "C" or empty
    QString tipoCausale; // `TipoCausale`
    QString trasportatori; // "S": the causal follows the haulage VAT rules
    QString tipoLiqIva; // VAT settlement: "M" monthly, anything else quarterly
    QString accProtInf; // comma list of causals exempt from the document-date checks
    QString attivita; // the register's VAT activity, whose summary counts
    QString tipoDett; // "F" invoice causal, "D" general-ledger causal
    QString ivaCassaAttiva; // "CoGe.IvaCassaAttiva"
    int16_t modo = 0; // the page's mode: 2 inserting
    QString numReg, anno, dataReg, causale, dataProt, preDoc, numDoc, dataDoc;
    QString contoCF; // the customer's or supplier's account, with or without dashes
};

// The registration date against what is already printed: the bound journal of the fiscal year
// `piAnnoReg`, the last VAT settlement and the VAT registers of the date's year. Any hit is shown
// with "Confermi" ("&No" the default); True when none, or confirmed. A fiscal year without its
// row (and `piAnnoReg` not 0) has the host start the fiscal-year program and refuses.
// `psTipoContabilita` receives the year's `TipoContabilita` ("G" without a row). The settlement
// is read through LeggiIvaRiep with its existence check (the activity "." for a ledger causal
// under VAT on a cash basis, "Manca codice attività" or the VAT-summary program when missing);
// `riepilogo`, when given, receives the summary as read, for the window's members. An off-books
// entry passes untouched. A failure is shown and refuses.
bool VerDataUltReg(Contesto &ctx, SinkMessaggi &msg, const TestataDaControllare &t, int16_t piAnnoReg,
    QString &psTipoContabilita, ProtocolloTestata *riepilogo = nullptr);

// The VAT period (month `psPeriodoIva`, year `psAnnoIva`) of a new sales invoice after a change
// of the registration date, the protocol date or the causal.
void AggPerIvaTrasp(const TestataDaControllare &t, bool pbModDataReg, bool pbModDataProt, bool pbModCausale,
    QString &psPeriodoIva, QString &psAnnoIva);

// The order of the entry's dates against the working date and each other, then the fiscal year
// of the registration date. The first fault is shown with "&Ok" and its text goes to
// `psStatoMessaggio`; `psStrErr` names the field ("DataReg", "DataProt", "DataDoc") and the
// result is False. `piAnno` receives the fiscal year.
bool ContrDateVal(const Contesto &ctx, SinkMessaggi &msg, const TestataDaControllare &t, QString &psStrErr,
    bool pbContrAnnoVal, int16_t &piAnno, QString *psStatoMessaggio = nullptr);

// True when the causal is one of the comma list's codes (whole codes, without regard to case and
// blanks); an empty causal is never listed.
bool CausNoContrData(const QString &psCausale, const QString &psAccProtInf);

// A purchase document of the same supplier, prefix, number and date already registered in
// another entry of the archive: the operator confirms ("Conferma") or the check refuses with
// `psStrErr` "Documento fornitore doppio". `pbNumeroDoppio` is set when such an entry exists
// (the header then shows "Numero doppio").
bool ContrAcqDocDoppio(const Contesto &ctx, SinkMessaggi &msg, const TestataDaControllare &t,
    QString &psStrErr, bool &pbNumeroDoppio);

// The stored print states of the row being written against those shown: True when equal without
// regard to case; otherwise tells the operator, has the pending changes abandoned
// (`annullaModifiche`) and refuses.
bool ContrStato(SinkMessaggi &msg, const QString &psStatoGioLetto, const QString &psStatoIvaLetto,
    const QString &psStatoGioMostrato, const QString &psStatoIvaMostrato,
    const std::function<void()> &annullaModifiche);

} // namespace pn
