#pragma once

#include "kit/ui/MatriceControlli.h"
#include "regole/IvaCassaPossibile.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace pn {

// Routines of the header that the causal calls and other parts of the window supply. An empty
// one is skipped; the functions with a result then answer as if nothing were wrong.
struct PassiCausaleTestata
{
    std::function<void(bool pbAbilita)> AbilPulsCespiti;
    std::function<void()> AbilPulsScad;
    std::function<void(bool pbModifica)> MostraPagamento;
    std::function<bool(bool, bool, bool)> LeggiNumProt;
    std::function<void(bool, bool, bool)> AggPerIvaTrasp;
    std::function<void()> VerifEleRegIvaOK;
    std::function<void(bool pbModifica)> MostraClieForn;
    std::function<void()> FattInDescrAgg;
    std::function<int16_t(bool)> AggAnnoReg; // the fiscal year of the registration date, 0 when refused
    std::function<bool(int16_t piAnno)> VerDataUltReg;
    std::function<void(const QString &psCosaCambiato)> IvaPerCassaControlla;
};

// What the causal of the entry leaves in the header window for the rest of the header and for
// the line editors; the causal's decode is the only writer.
struct StatoCausaleTestata
{
    QString msTipoDett; // "F" invoice lines, "D" general-ledger lines; empty before a causal
    QString msDescrCausale;
    QString msTipoCausale, msTipoReg, msSegnoPrinc;
    QString msGruppoIva, msMastroIva, msContoIva;
    QString msGruppoIvaCassa, msMastroIvaCassa, msContoIvaCassa;
    QString msGruppoIvaSosp, msMastroIvaSosp, msContoIvaSosp;
    QString msIntraCee, msRevCharge, msRegimeMargine;
    bool mbIntraCee = false;
    bool mbRevCharge = false;
    QString msObbProtocollo, msObbDocumento, msObbCondPag;
    QString msPagInc, msTrasportatori, msRegInsoluto, msPagamInsoluto, msIvaCausale, msGenDaCespiti;
    QString msCespitiCausale, msCausConcatenata, msCausRit;
    double mdPercCostoInded = 0;
    double mdPercRitAccCaus = 0;
    QString msImportNoCee = QStringLiteral("N"), msImportAutRsm = QStringLiteral("N");
    QString msFattDett = QStringLiteral("N");
    bool mbSplitPay = false;
    QString msPartGruppo, msPartMastro, msPartConto, msCoPartGruppo, msCoPartMastro, msCoPartConto;
    int16_t miTipoContoCF = 0; // 3 customer, 2 supplier, 0 any account
    int16_t miTipoDecodCF = 0; // account kind for the decode of txt(150): 3, 2, -2 or 0
    QString msTipoHelpCF; // lookup kind of txt(150): "3", "2", "xg2", "g0"
    QString msCodClieForn;
    bool mbSoggRitAcc = false;
    QString msNotaVar; // "S" when the causal is a variation note

    PassiCausaleTestata oPassiCausale;

    // What this causal says of VAT on a cash basis, for a causal of type `tipoCausale`.
    CausaleIvaCassa IvaCassa(const QString &tipoCausale) const;

    // Whether the entry carries a protocol date, a document date: under a causal with a VAT
    // register or one that asks for them; before any causal is chosen both are kept, since the
    // causal decides when it comes.
    bool TieneDataProtocollo() const;
    bool TieneDataDocumento() const;
};

// The columns of a causal, in the order the causal's decode returns them.
const QStringList &ColonneCausale();

// A VAT register kind: sales "V", purchases "A", receipts "C".
bool RegistroIva(const QString &tipoReg);

// The caption of the entry's total: an invoice's under a VAT register, debit and credit otherwise.
QString TitoloTotale(bool registroIva);

// Reverse charge applies to a purchase causal marked "S" or "M" only: an empty or missing mark
// is an ordinary purchase.
bool ReverseChargeCausale(const QString &tipoCausale, const QString &revCharge);

// The counterpart group of a causal from its register kind and type.
struct GruppoControparte
{
    int16_t tipoContoCF = 0;
    int16_t tipoDecodCF = 0;
    QString tipoHelp;
    QString etichetta; // caption of the counterpart box
    QString note; // caption of the notes button, empty when hidden
    bool fattura = false; // invoice lines ("F") or general-ledger lines ("D")
};
GruppoControparte GruppoDaCausale(const QString &tipoReg, const QString &tipoCausale);

} // namespace pn
