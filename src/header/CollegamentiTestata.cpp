// The header's links to the due dates and to the other programs of the suite: the buttons
// "Scadenziario" and "Cespiti" and the hand-over of an entry to the fixed-asset program.

#include "header/CollegamentiTestata.h"

#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/CespitiCollegati.h"

#include <QAction>
#include <QLineEdit>

namespace pn {

namespace {

// Two pure rules take the page mode and the causal's values as arguments; the two window methods
// feed them the live state and set the buttons. The hand-over has two steps, preparing the record
// and starting the other program. Between calls mbCespitiInAttesa remembers that a prepared record
// still waits for its start.
constexpr int16_t ModoMostrato = 1;

} // namespace

bool PulsScadAbilitato(
    int16_t piModo, const QString &psRegInsoluto, const QString &psTipoCausale, const QString &psPagamento)
{
    if (piModo != ModoMostrato)
        return false;
    const bool fattura = UgualeRidotto(psTipoCausale, "AS") || UgualeRidotto(psTipoCausale, "VS")
        || UgualeRidotto(psTipoCausale, "A") || UgualeRidotto(psTipoCausale, "V");
    if (!UgualeRidotto(psRegInsoluto, "S") && !fattura)
        return false;
    // With txt(180) empty a causal "A" still passes, while "AS", "VS", "V" and an unpaid-bill
    // causal of another type are refused.
    return UgualeRidotto(psTipoCausale, "A") || !ggUtil().Vuoto(psPagamento);
}

bool PulsCespitiAbilitato(bool pbAbil, int16_t piModo, const QString &psTipoReg)
{
    return pbAbil && piModo == ModoMostrato
        && (UgualeRidotto(psTipoReg, "V") || UgualeRidotto(psTipoReg, "A"));
}

void frmPNTest::AbilPulsScad()
{
    Pulsante(QStringLiteral("Scadenziario"))
        ->setEnabled(PulsScadAbilitato(
            ModoCorrente(), causale.msRegInsoluto, causale.msTipoCausale, txt(180)->text()));
}

void frmPNTest::AbilPulsCespiti(bool pbAbil)
{
    Pulsante(QStringLiteral("Cespiti"))
        ->setEnabled(PulsCespitiAbilitato(pbAbil, ModoCorrente(), causale.msTipoReg));
}

void frmPNTest::LanCespiti(int16_t piAvvia)
{
    Contesto &ctx = gContesto();
    try {
        // 0 prepares the record and leaves it waiting, 1 prepares and starts at once, 2 starts
        // what an earlier call prepared and so neither saves nor reads the boxes.
        if (piAvvia != 2) {
            if (InVar()) {
                ButtonComando(QStringLiteral("Salva"));
                // A save refused or failed hands nothing over.
                if (InVar())
                    return;
            }
            PassaggioCespiti p;
            p.causaleCespiti = causale.msCespitiCausale;
            p.dataReg = txt(30)->text();
            p.anno = txt(20)->text();
            p.numReg = txt(10)->text();
            p.fornClie = txt(150)->text();
            p.preDoc = txt(110)->text();
            p.numDoc = txt(120)->text();
            p.dataDoc = txt(130)->text();
            p.preProt = txt(70)->text();
            p.numProt = txt(80)->text();
            p.dataProt = txt(90)->text();
            p.tabellaDett = osFilePNDet;
            PreparaCespiti(ctx, p);
            // Raised after the record is prepared and lowered after the start returns, so a start
            // that throws leaves the hand-over pending for a later call with 2.
            mbCespitiInAttesa = true;
            if (piAvvia == 0)
                return;
        }
        AvviaCespiti(ctx);
        mbCespitiInAttesa = false;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
    }
}

} // namespace pn
