/*
 * Collects the registration date and year under which an off-books entry goes into the journal,
 * runs the transfer and keeps the outcome for the opener. Leaving a box checks it: an accepted
 * date writes its accounting year into the year box, and a typed year is compared with that year.
 * OK repeats the check on the focused box, refuses blank or marked fields and then calls the store
 * routine. The outcome in miEsito must be set before unloading, because Form_Unload keeps a loaded
 * dialog open while it is 0.
 */
#include "header/frmTrasPNDef.h"
#include "common/PulsantiDialogo.h"

#include "common/Clessidra.h"
#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/ValoriCampo.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/LettureEsercizi.h"
#include "store/TrasferisciMovimento.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pn {

namespace {

void messaggio(const QString &testo)
{
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600);
}

void messaggio(const char *testo)
{
    messaggio(QString::fromUtf8(testo));
}

} // namespace

// With annoData 2024, the years 2023 and 2024 pass while 2022 and 2025 do not; with 0 or less
// every year passes.
bool AnnoCompatibile(int16_t anno, int16_t annoData)
{
    return annoData <= 0 || (anno <= annoData && anno >= annoData - 1);
}

frmTrasPNDef::frmTrasPNDef(QWidget *parent)
    : Finestra(QStringLiteral("frmTrasPNDef"), parent)
{
    setWindowFlag(Qt::Window);
    crea();
    AnteprimaTasti::Attiva(*this);
    txt.GotFocus = [this](int i) { ProteggiEvento([&] { txt_GotFocus(i); }); };
    txt.LostFocus = [this](int i) { ProteggiEvento([&] { txt_LostFocus(i); }); };
}

frmTrasPNDef::~frmTrasPNDef() = default;

// The labels, boxes and check box have the dialog as Qt parent, which deletes them. The focus
// handlers and the OK check rely on index 10 being the date and 20 the year.
void frmTrasPNDef::crea()
{
    setWindowTitle(QString::fromUtf8(testitraspndef::Titolo));
    auto *principale = new QVBoxLayout(this);

    QLabel *titolo = label1.Aggiungi(1, new QLabel(QString::fromUtf8(testitraspndef::Titolo), this));
    titolo->setAlignment(Qt::AlignCenter);
    IngrandisciTitolo(titolo, 1.3);
    principale->addWidget(titolo);

    auto *griglia = new QGridLayout;
    const auto campo = [&](int etichetta, const char *testo, int indice, int riga, int caratteri) {
        griglia->addWidget(label1.Aggiungi(etichetta, new QLabel(QString::fromUtf8(testo), this)), riga, 0);
        QLineEdit *t = txt.Aggiungi(indice, new QLineEdit(this));
        t->setObjectName(QStringLiteral("txt%1").arg(indice));
        t->setMaximumWidth(t->fontMetrics().horizontalAdvance(QString(caratteri + 2, u'0')) + 12);
        griglia->addWidget(t, riga, 1, Qt::AlignLeft);
    };
    campo(30, "Registrazione del:", 10, 0, 10);
    campo(20, "Anno:", 20, 1, 4);
    principale->addLayout(griglia);

    CheCanc = new QCheckBox(QStringLiteral("Cancellazione movimento fittizio originario"), this);
    CheCanc->setObjectName(QStringLiteral("CheCanc"));
    principale->addWidget(CheCanc);

    const PulsantiConferma pulsanti = PulsantiOkAnnulla(
        this, principale, QStringLiteral("&Ok"), [this] { ComOk_Click(); }, QStringLiteral("ComAnnulla"),
        [this] { ComAnnulla_Click(); });
    comOk = pulsanti.ok;
    ComAnnulla = pulsanti.annulla;

    setTabOrder(txt(10), txt(20));
    setTabOrder(txt(20), CheCanc);
    setTabOrder(CheCanc, comOk);
    setTabOrder(comOk, ComAnnulla);
}

// oiLoadOk becomes 1 only on the last line, so a load that breaks off half-way can still be closed
// without a decision.
void frmTrasPNDef::Form_Load()
{
    oiLoadOk = -1;
    ImpostaHelpContextID(*this, 41015);
    OpzioniForm opzioni;
    opzioni.pbNoCaricamento = -1;
    opzioni.pbRisVid = -1;
    ImpostaForm(*this, opzioni);
    txt(10)->setText(gContesto().gtDataLavoro.toString(QStringLiteral("dd/MM/yyyy")));
    miAnno = 0;
    // The working date is tried without a message. If it is refused, the operator starts from a
    // blank date, and the year box, filled only on success, is not written.
    if (!VerifAnnoEse(false))
        txt(10)->clear();
    miEsito = 0;
    FineImpostaForm(*this, opzioni);
    oiLoadOk = 1;
}

void frmTrasPNDef::Form_Unload(bool &annulla)
{
    // A dialog that did not load has nothing to decide.
    if (oiLoadOk != 1)
        return;
    if (miEsito == 0) {
        messaggio(testitraspndef::PremereUnPulsante);
        annulla = true;
    }
}

// AnnoDaData gives the verdict and the year in miAnno, against which txt_LostFocus later measures
// a typed year.
bool frmTrasPNDef::VerifAnnoEse(bool pbMsg)
{
    const QDate data = ggUtil().CData(txt(10)->text(), true);
    const int16_t esito = AnnoDaData(gContesto(), data, miAnno);
    if (esito == esitoanno::Gestibile) {
        txt(20)->setText(QString::number(miAnno));
        // The year just written is the date's own: whatever was wrong with the one typed is gone.
        TogliErrore(txt(20), SfondoCampo(txt(20)));
        // Recording the written year as already seen keeps txt_LostFocus from treating it as an
        // edit.
        masTag[20] = txt(20)->text();
        return true;
    }
    if (pbMsg)
        messaggio(TestoEsitoAnno(esito));
    return false;
}

void frmTrasPNDef::txt_GotFocus(int Index)
{
    masTag[Index] = txt(Index)->text();
    SelezionaTesto();
    ColoreFuoco(gContesto(), txt(Index));
}

void frmTrasPNDef::txt_LostFocus(int Index)
{
    const Contesto &ctx = gContesto();
    QLineEdit *campo = txt(Index);
    ColorePerdeFuoco(ctx, campo);
    if (campo->text() == masTag.value(Index))
        return;
    // Recorded before the checks, which may open a message window: if the box loses focus again
    // meanwhile, its text counts as unchanged and is not checked twice.
    masTag[Index] = campo->text();
    if (Index == 10) {
        try {
            ControllaData(ctx, campo, -4, modoerrore::Segna);
            if (InErrore(campo))
                return;
            if (!VerifAnnoEse(true))
                SegnaErrore(campo, ctx.glColoreErrore);
        } catch (const ErroreVb &e) {
            frmMsgCom::MsgErrfrm(e);
        }
    } else if (Index == 20) {
        formattaAnno();
        if (InErrore(campo) || campo->text().trimmed().isEmpty())
            return;
        if (!AnnoCompatibile(ggUtil().CIntero(campo->text()), miAnno)) {
            messaggio(testitraspndef::AnnoIncompatibile);
            SegnaErrore(campo, ctx.glColoreErrore);
        }
    }
    masTag[Index] = campo->text();
}

// A blank year loses its error mark here and is refused only at OK. Text that gives no 16-bit
// value is marked and left as typed, so the operator can correct it.
void frmTrasPNDef::formattaAnno()
{
    QLineEdit *campo = txt(20);
    if (campo->text().trimmed().isEmpty()) {
        campo->clear();
        TogliErrore(campo, SfondoCampo(campo));
        return;
    }
    const std::optional<QVariant> valore = ValoreDaTesto(campo->text(), TipoCampo::Intero16);
    if (!valore) {
        SegnaErrore(campo, gContesto().glColoreErrore);
        return;
    }
    campo->setText(TestoDaValore(*valore, TipoCampo::Intero16, QStringLiteral("#")));
    TogliErrore(campo, SfondoCampo(campo));
    masTag[20] = campo->text();
}

void frmTrasPNDef::controllaCampoAttivo()
{
    const int indice = txt.IndiceDi(QApplication::focusWidget());
    if (indice >= 0)
        txt_LostFocus(indice);
}

void frmTrasPNDef::ComOk_Click()
{
    // A move under way, or done, is never started again from the same dialog.
    if (mbInCorso || miEsito != 0)
        return;
    // A shortcut key can press OK without moving the focus, so the last edit may still be
    // unchecked. This must run before the InErrore tests below.
    controllaCampoAttivo();
    const Utilita &u = ggUtil();
    if (u.Vuoto(txt(10)->text()) || InErrore(txt(10))) {
        messaggio(testitraspndef::CompilareData);
        txt(10)->setFocus();
        return;
    }
    if (u.Vuoto(txt(20)->text()) || InErrore(txt(20))) {
        messaggio(testitraspndef::CompilareAnno);
        txt(20)->setFocus();
        return;
    }

    Trasferimento t;
    t.osFilePNTest = osFilePNTest;
    t.osFilePNDet = osFilePNDet;
    t.oiMovFittAnno = oiMovFittAnno;
    t.olMovFittNumReg = olMovFittNumReg;
    t.anno = u.CIntero(txt(20)->text());
    t.dataReg = u.CData(txt(10)->text(), true);

    // While this is set, a second OK and a cancel are both ignored, in case events are handled
    // during the transfer.
    mbInCorso = true;
    comOk->setEnabled(false);
    RisultatoTrasferimento r;
    // Starting from Fallito makes a raised error count as a failed transfer: the catch only shows
    // it, and the switch then leads to outcome -1 and closes the dialog.
    r.esito = EsitoTrasferimento::Fallito;
    Clessidra(true);
    try {
        r = TrasferisciInPrimaNota(gContesto(), MessaggiProgramma(), ggComLock(), t);
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
    }
    Clessidra(false);
    mbInCorso = false;
    switch (r.esito) {
    // A rejected transfer leaves miEsito at 0, so the dialog stays open for a correction and
    // another OK.
    case EsitoTrasferimento::Respinto:
        comOk->setEnabled(true);
        return;
    case EsitoTrasferimento::Fallito:
        miEsito = -1;
        break;
    case EsitoTrasferimento::Trasferito:
        // The tick deletes nothing here; it only turns the outcome into 1, for whoever reads Esito
        // to act on.
        miEsito = CheCanc->isChecked() ? 1 : 2;
        break;
    }
    Scarica();
}

void frmTrasPNDef::ComAnnulla_Click()
{
    if (mbInCorso)
        return;
    // Set before Scarica, or Form_Unload would refuse to close.
    miEsito = -1;
    Scarica();
}

void frmTrasPNDef::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    TastiDialogo(KeyCode, Shift, *this);
}

void frmTrasPNDef::Form_KeyPress(int16_t &KeyAscii)
{
    KeyAscii = FiltraTasto(KeyAscii, *this, TipoFinestra::Nessuno);
}

} // namespace pn
