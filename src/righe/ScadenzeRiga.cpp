/*
 * Opens the due-date payment window for one line of an editor and gives the editor back
 * afterwards. ApriPagamenti refuses when a child window is open or SoloUscita holds, stages the
 * document's due dates when the count calls for it, fills the window's fields and then loads it
 * with the editor disabled. DopoGestScadenziario undoes that on return. The two share mRighe, and
 * oiInDett is 1 while the window is open and -1 afterwards.
 */
#include "righe/ScadenzeRiga.h"

#include "app/IniProgramma.h"
#include "common/RigheEditor.h"
#include "contesto/Messaggi.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/PuntatoreMouse.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/Utilita.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "scadenziario/frmPNPagScad.h"
#include "store/LeggiMoneta.h"

namespace pn {

ScadenzeRiga::ScadenzeRiga() = default;

ScadenzeRiga::~ScadenzeRiga() = default;

bool ScadenzeRiga::ApriPagamenti(const Contesto &ctx, SinkMessaggi &msg, Finestra &editor, EditorRighe &righe,
    int16_t &oiInDett, const VoceScadenze &voce, const RigaPagScad &riga, std::function<void()> dopo)
{
    if (oiInDett > 0 || SoloUscita(righe))
        return false;
    // Held by address for DopoGestScadenziario, so the lines object must outlive the payment
    // window.
    mRighe = &righe;
    const Utilita &u = ggUtil();
    const int32_t numReg = u.CLungo(riga.numReg);
    const QDate dataDoc = u.CData(riga.dataDoc, true);
    const int16_t conta
        = ContaScadDoc(ctx, msg, voce.filePNPagScadApp, voce.anno, numReg, riga.preDoc, riga.numDoc, dataDoc);
    // A negative count ends the request. Exactly 1 stages the due dates first; any other count, 0
    // included, goes straight to the window.
    if (conta < 0)
        return false;
    if (conta == 1) {
        QString gruppo, mastro, conto;
        DividiConto(u.CodiceDaCampo(riga.conto, QStringLiteral("Conto")), gruppo, mastro, conto);
        if (!CaricaScadDocInApp(ctx, msg, righe.blocchi(), *righe.handleBlocco, voce.filePNScad,
                voce.filePNPagScadApp, riga.preDoc, riga.numDoc, dataDoc, riga.moneta, voce.anno, numReg,
                gruppo, mastro, conto, riga.importoDaRipartire, riga.rigLivDaRipartire)) {
            // A lock found gone was told by the staging itself.
            if (!SoloUscita(righe))
                MostraMessaggio(
                    msg, QStringLiteral("Non ci sono scadenze da pagare relative a questo documento"));
            return false;
        }
    }

    // The window is built once and reused, so the fields below are written again at each opening
    // to replace the previous line's.
    if (!mfrmPagScad)
        mfrmPagScad = std::make_unique<frmPNPagScad>(ctx);
    frmPNPagScad &f = *mfrmPagScad;
    f.osFilePNTest = voce.filePNTest;
    f.osFilePNScad = voce.filePNScad;
    f.osFilePNPagScadApp = voce.filePNPagScadApp;
    f.osKeyAttivazione = u.ValoreOpzione(RigaComandoProgramma(), QStringLiteral("F")).trimmed();
    f.osParam = voce.param;
    f.osAnnoReg = QString::number(voce.anno);
    f.osNumReg = riga.numReg;
    f.osRigLiv = riga.rigLiv;
    f.osDataReg = riga.dataReg;
    f.osCausale = voce.causale;
    f.osLabCausale = voce.labCausale;
    f.osSegnoPrinc = voce.segnoPrinc;
    f.osTipoCausale = voce.tipoCausale;
    f.osPreProt = riga.preProt;
    f.osNumProt = riga.numProt;
    f.osDataProt = riga.dataProt;
    f.osPreDoc = riga.preDoc;
    f.osNumDoc = riga.numDoc;
    f.osDataDoc = riga.dataDoc;
    f.osClieForn = riga.conto;
    f.osClieFornDesc = riga.contoDesc;
    // A blank account type becomes 0 before the conversion.
    f.oiTipoConto = u.CIntero(riga.tipoConto.trimmed().isEmpty() ? QStringLiteral("0") : riga.tipoConto);
    f.osMoneta = riga.moneta;
    f.osCambio = riga.cambio;
    f.osImporto = riga.importo;
    int32_t decGest = 2, dec = 2;
    QString operatore, cee;
    LeggiMoneta(ctx, riga.moneta, &decGest, &dec, operatore, cee);
    f.oiNumDecMon = static_cast<int16_t>(dec);
    f.oiNumDecMonGes = static_cast<int16_t>(decGest);
    const QString no = QStringLiteral("^");
    f.osNumDecMonPers = u.FormatoNumero(0, dec, {}, true, QStringLiteral("#,##0"), false, {}, no);
    f.osNumDecMon
        = u.FormatoNumero(0, dec, QStringLiteral("0"), true, QStringLiteral("#,##0"), false, {}, no);
    // This mask alone takes its pattern from the line; the other three use "#,##0".
    f.osNumDecMonGesPers = u.FormatoNumero(0, decGest, {}, true, riga.modelloGesPers, false, {}, no);
    f.osNumDecMonGes
        = u.FormatoNumero(0, decGest, QStringLiteral("0"), true, QStringLiteral("#,##0"), false, {}, no);
    f.osMonOper = operatore.trimmed().isEmpty() ? QStringLiteral("/") : operatore;
    f.ofrmTest = &editor;
    // Set before the load, because a window that fails to load calls it itself.
    f.DopoGestScadenziario = std::move(dopo);
    f.opBlocchi = &righe.blocchi();
    f.osRecLock = *righe.handleBlocco;

    // Both changes come before the load: a failed load runs the callback inside it, and the
    // callback must be the last to set oiInDett and enable the editor.
    oiInDett = 1;
    editor.setEnabled(false);
    try {
        // A window that failed to load has already called the editor back.
        if (!f.TabellaStd(voce.filePNPagScadApp, QString(), 1, true, false))
            return false;
    } catch (...) {
        // Nothing opened: the editor is free again.
        if (f.Caricata())
            f.Scarica();
        oiInDett = -1;
        editor.setEnabled(true);
        throw;
    }
    // Reached only after a successful load; a failed one leaves these keys as they were.
    f.osKeySec = voce.keySec;
    f.osKeyLancia = voce.keyLancia;
    f.osKeySecLancia = voce.keySecLancia;
    f.osParamLancia = voce.paramLancia;
    return true;
}

void ScadenzeRiga::DopoGestScadenziario(Finestra &editor, int16_t &oiInDett)
{
    editor.setEnabled(true);
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    ImpostaPuntatoreSchermo(puntatore::Predefinito);
    oiInDett = -1;
    // The test that guards ApriPagamenti runs again on return, once the editor is enabled; its
    // result is not used here.
    if (mRighe)
        SoloUscita(*mRighe);
}

} // namespace pn
