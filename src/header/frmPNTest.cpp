#include "header/frmPNTest.h"

#include "app/Chiusura.h"
#include "app/ComandiMenu.h"
#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "common/ImpostaForm.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "platform/ui/AnteprimaTasti.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace pn {

QString CaptionPrimaNota(const QString &archivio, const QString &ditta)
{
    QString c = QStringLiteral("Gestione Prima Nota");
    const DescrittoreArchivio *a = ArchivioDi(archivio);
    c += a ? a->suffissoCaption : QStringLiteral(".");
    if (!ditta.trimmed().isEmpty())
        c += QStringLiteral(" - ") + ditta.trimmed();
    return c;
}

frmPNTest::frmPNTest()
    : Finestra(QStringLiteral("frmPNTest"))
{
    setWindowTitle(QStringLiteral("Gestione Prima Nota"));
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    labArchivio_ = new QLabel(this);
    labArchivio_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(labArchivio_, 1);
    staBarra_ = new QStatusBar(this);
    staBarra_->setObjectName(QStringLiteral("staBarra"));
    staBarra_->setSizeGripEnabled(false);
    layout->addWidget(staBarra_);
    AnteprimaTasti::Attiva(*this);
}

OpzioniForm frmPNTest::OpzioniCaricamento()
{
    OpzioniForm o;
    o.pbComPag = -1;
    o.pbControllaRO = -1;
    o.pbRisVid = -1;
    return o;
}

void frmPNTest::Form_Load()
{
    oiLoadOk = 0;
    oiModo = Modo::Ricerca;
    const Contesto &c = gContesto();
    setWindowTitle(CaptionPrimaNota(osTipoArcPn, QString()));
    ImpostaHelpContextID(*this, 41000);
    ImpostaForm(*this, OpzioniCaricamento());
    labArchivio_->setText(QStringLiteral("Ditta: %1\nData di lavoro: %2\nMovimenti: %3, %4, %5")
                              .arg(c.gsDescAzie, c.gtDataLavoro.toString(QStringLiteral("dd/MM/yyyy")),
                                  osFilePNTest, osFilePNDet, osFilePNIva));
    FineImpostaForm(*this, OpzioniCaricamento());
    oiLoadOk = 1;
}

void frmPNTest::Form_Unload(bool &annulla)
{
    if (oiModo == Modo::Inserimento || oiModo == Modo::Duplicazione) {
        frmMsgCom::msgCom(QStringLiteral("Concludere l'inserimento prima di uscire"));
        annulla = true;
        return;
    }
    if (oiLoadOk == 1)
        ChiusuraForm(*this, true);
}

void frmPNTest::AttivatoDaAltri()
{
    if (!ggMenuClient)
        return;
    const QString anno = ggMenuClient->LeggiParScambio(QStringLiteral("PNAnno"), 12, true).toString();
    const QString numReg = ggMenuClient->LeggiParScambio(QStringLiteral("PNNumReg"), 12, true).toString();
    if (ggUtil().Vuoto(anno) || ggUtil().Vuoto(numReg))
        return;
    osAnnoRichiesto = anno;
    osNumRegRichiesto = numReg;
}

void frmPNTest::PassaA()
{
    if (ggMenuClient)
        ggMenuClient->RegistraFinestra(
            QStringLiteral("Movimenti di Prima Nota"), QStringLiteral("frmPNTest"), osKeySec);
}

void frmPNTest::MenuFrm()
{
    TornaAlMenu();
}

void frmPNTest::ButtonComando(const QString &psKey)
{
    // The record cycle comes with the header's command component.
    MostraInBarraStato(QStringLiteral("Il comando \"%1\" non è ancora disponibile").arg(psKey));
}

void frmPNTest::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    if (GestTastiCtrl(KeyCode, Shift, *this, TipoFinestra::ComPag, false, true) > 0)
        return;
    QString psTasto;
    QString psTastoAlt;
    TastiNavigazione(KeyCode, Shift, *this, TipoFinestra::ComPag, psTasto, psTastoAlt, true);
}

void frmPNTest::Form_KeyPress(int16_t &KeyAscii)
{
    KeyAscii = FiltraTasto(KeyAscii, *this, TipoFinestra::ComPag);
}

} // namespace pn
