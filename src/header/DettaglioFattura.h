#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace pn {

// What the header hands to the invoice-detail editor before it loads, in the order the header
// sets it. The whole set is written afresh on every hand-over, so nothing of an earlier entry
// reaches the editor.
struct MembriDettFat
{
    int16_t oiGestDupl = 0;
    QString osTipoArcPn, osTipoGestMovPN;
    QString osFilePNTest, osFilePNDet, osFilePNDetApp, osFilePNIvaApp, osFilePNIva, osFilePNScad,
        osFilePNPagScadApp, osFileNumera;
    QString osParam;
    int16_t oiAggTest = 0;
    QString osNumReg, osDataReg, osCausale, osLabCausale;
    QString osPreProt, osNumProt, osDataProt;
    QString osPreDoc, osNumDoc, osDataDoc;
    QString osClieForn;
    QString osClieFornDesc, osClieFornLabel1;
    int16_t oiTipoConto = 0;
    QString osMoneta, osCambio, osAnno, osInValuta;
    QString osTotDocumMon, osTotDocum;
    QString osRecLock;
    QString osStatoGio, osStatoIva, osPeriodoIva, osAnnoIva;
    int16_t oiNumDecMon = 2, oiNumDecMonGes = 2;
    QString osNumDecMonPers, osNumDecMon;
    QString osNumDecMonGesPers, osNumDecMonGes;
    QString osMonOper;
    QString osSegnoPrinc, osTipoCausale, osTipoReg;
    QString osGruppoIva, osMastroIva, osContoIva;
    QString osGruppoIvaSospVend, osMastroIvaSospVend, osContoIvaSospVend;
    QString osCentroDiCosto;
    bool obModNumProt = false;
    QString osCoPartGruppo, osCoPartMastro, osCoPartConto;
    QString osNoteCF, osCliForFittizio, osOperazRilev, osCliForIva;
    QString osTipoContabilita, osDitAttivita, osTipoLiqIva;
    QString osObbCondPag, osCausIva;
    QString osFornBlackList;
    int16_t oiRitAccFornAutom = 0;
    QString osCausRit;
    double odPercRitAcc = 0;
    bool obSplitPay = false;
    bool obInIns = false, obCreoScad = false, obIntraCee = false;
    QString osCoPartGruppoCFColl, osCoPartMastroCFColl, osCoPartContoCFColl;
    bool obRevCharge = false;
    QString osRevCharge;
    QString osImportNoCee = QStringLiteral("N");
    QString osCausConcatenata;
    double odPercCostoInded = 0;
    QString osRegimeMargine;
    bool obGestScad = false;
    QString osIvaPerCassa;
    QString osPagInc;
    QString osKeySec, osKeyLancia, osKeySecLancia, osParamLancia;
    QWidget *ofrmTest = nullptr;
    QString osDettOrdIns, osDettOrdInsTab, osDettOrdCol;
    QString osBlackList;
    // The geometry the header keeps for the detail windows (twips; -2 maximised, -1 the screen's,
    // 0 design).
    int32_t olFormDettWidth = 0, olFormDettHeight = 0, olFormDettLeft = 0, olFormDettTop = 0;
};

// The header's call back when the invoice editor closes: the lines were committed, the entry is
// new, the lines were changed, the editor closed through "Incasso", and the invoice's total VAT
// in the entry's currency.
using RitornoDettFat
    = std::function<void(bool &pbAgg, bool &pbInIns, bool &pbModif, bool &pbIncAutom, double &pdTotImposta)>;

// The invoice-detail editor as the header sees it: its members, its load, its read-only switch,
// its showing and its call back.
class EditorDettaglioFat
{
public:
    virtual ~EditorDettaglioFat() = default;
    // The members, before the load.
    virtual void Imposta(const MembriDettFat &membri) = 0;
    // Loads the editor over the working lines; False when the load failed (told to the operator).
    virtual bool Carica() = 0;
    // After the load: 0 read only.
    virtual void ImpostaAbilRW(int16_t piAbilRW) = 0;
    // Shows the editor modeless.
    virtual void Mostra() = 0;
    // Called by the editor as the last thing it does when it closes.
    RitornoDettFat DopoGestDettaglio;
    // Called when the editor closes, before DopoGestDettaglio: the window's width, height, left
    // and top as the header keeps them for the next detail window.
    std::function<void(int32_t, int32_t, int32_t, int32_t)> RestituisciGeometria;
    // Asked before a new entry is left without saving, which deletes it: what the delete would
    // leave unused in the books (a protocol others have drawn past), to be said in the question;
    // empty when nothing.
    std::function<QString()> AvvisoProtocolloPerso;
};

} // namespace pn
