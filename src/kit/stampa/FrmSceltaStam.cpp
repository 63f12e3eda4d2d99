/*
 * Lets the user choose where a print goes (screen, paper, file or fixed-length text) and edit the
 * options of that output. The dialog works on an options object owned by its caller: loading fills
 * the printer grids, ImpostaOpzioni hands over the object, and VisDecodOk copies its values into
 * the controls, in that order. From then on the handlers shown write each change straight into the
 * object, so there is no separate confirmation step. Closing checks the result and can refuse.
 * Most handlers do nothing while no options are set.
 */
#include "kit/stampa/FrmSceltaStam.h"

#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "contesto/ParametriHost.h"
#include "kit/stampa/MotoreStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/ParametriPdfEmail.h"
#include "kit/stampa/SceltaEmailCliente.h"
#include "kit/stampa/TestoFisso.h"
#include "kit/stampa/frmVStaPar.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/EventiInSospeso.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/ScalaSchermo.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTableWidget>
#include <cmath>

namespace pn {

namespace {

// A page number as the page fields show it: empty for 0.
QString TestoPagina(int32_t pagina)
{
    return pagina == 0 ? QString() : QString::number(pagina);
}

// A page field's text as a 16-bit whole number: empty or not a number gives 0.
int16_t NumeroPagina(const QString &testo)
{
    // Text that does not fit an int fails the conversion and gives 0, while a number that fits is
    // capped: "40000" becomes 32767, and "-3" or "3a" becomes 0.
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return 0;
    return static_cast<int16_t>(std::min(n, 32767));
}

// Appends one row; the grid takes ownership of the items. The index is stored as text in column 0.
void RigaGriglia(QTableWidget *g, int indice, const QString &nome, const QString &porta)
{
    const int r = g->rowCount();
    g->insertRow(r);
    g->setItem(r, 0, new QTableWidgetItem(QString::number(indice)));
    g->setItem(r, 1, new QTableWidgetItem(nome));
    g->setItem(r, 2, new QTableWidgetItem(porta));
}

} // namespace

FrmSceltaStam::FrmSceltaStam(const AmbienteStampanti &ambiente, QWidget *parent)
    : Finestra(QStringLiteral("FrmSceltaStam"), parent)
    , amb_(ambiente)
{
    setWindowFlag(Qt::Window);
    crea();
    impostaDialogoFile();
    AnteprimaTasti::Attiva(*this);
    oiRichDatiEmail = 0;
}

FrmSceltaStam::~FrmSceltaStam()
{
    // The zoom dialog gives control back while the dialog is still whole.
    zoom_.reset();
}

// Keeps the pointer without owning it, so the object must outlive its use here. A null pointer
// detaches the dialog, and its handlers then leave early.
void FrmSceltaStam::ImpostaOpzioni(OpzStampa *opzioni)
{
    ogOpzSta = opzioni;
    if (!ogOpzSta)
        return;
    // Ticked unless the option reads False; a value that is no truth value unticks it.
    const bool scritto = ogOpzSta->LeggiValore(QStringLiteral("MostraNumPag")).isValid();
    CheNumPag->setChecked(!scritto || ogOpzSta->ValoreLogico(QStringLiteral("MostraNumPag"), false));
}

// --- load ---------------------------------------------------------------------------------------

void FrmSceltaStam::Form_Load()
{
    // The grids need the printer list and the settings, not the options, so loading works before
    // ImpostaOpzioni is called.
    mbInAttivazione = false;
    ImpostaHelpContextID(*this, 88);
    leggiStampantiNoCassetti();
    riempiGriglie();
    maiParEmailConf = { 6, 19, 17, 11, 10, 14, 15, 8, 12, 9, 18, 20, 21 };
    try {
        // A failure in the boxes, or in the scaling below, is dropped separately, so one does not
        // prevent the other or the opening of the dialog.
        impostaCaselleePdfEmail();
    } catch (const ErroreVb &) { }
    try {
        osRisVidKey = QStringLiteral("StaVid");
        double fattore = -2;
        AdattaRisoluzione(*this, false, fattore);
    } catch (const ErroreVb &) { }
}

void FrmSceltaStam::leggiStampantiNoCassetti()
{
    // Cleared first, so without a host the list is empty rather than left over from an earlier
    // load.
    msStampantiNoCassetti.clear();
    if (!amb_.host)
        return;
    Contesto c;
    c.ggMenuClient = amb_.host;
    QString v = LeggiPersonal(c, QStringLiteral("Tutti"), QStringLiteral("StampantiNoCassetti"), QString());
    // A list gets a comma at both ends, so every name stands between two commas: "A,B" becomes
    // ",A,B,". The word "tutte", in upper or lower case, and an empty value stay as they are.
    if (!v.isEmpty() && v.compare(QLatin1String("tutte"), Qt::CaseInsensitive) != 0) {
        if (!v.startsWith(u','))
            v.prepend(u',');
        if (!v.endsWith(u','))
            v.append(u',');
    }
    msStampantiNoCassetti = v;
}

void FrmSceltaStam::riempiGriglie()
{
    // Both grids are emptied first, since the dialog can be loaded more than once and rows are
    // only ever appended.
    GriPri->setRowCount(0);
    GriPorte->setRowCount(0);
    QStringList nomi, porte;
    bool letto = true;
    try {
        LeggiListaStampanti(amb_, nomi, porte);
    } catch (...) {
        // When the printer list cannot be read, the toolkit's own list fills the main grid
        // instead. An empty list that was read without error is accepted as it is.
        letto = false;
    }
    const std::vector<StampanteToolkit> toolkit = amb_.backend.ElencoToolkit();
    if (letto) {
        // The value(i) call gives an empty port when there are fewer ports than names, where at(i)
        // would be out of range.
        for (int i = 0; i < nomi.size(); ++i)
            RigaGriglia(GriPri, i, nomi.at(i), porte.value(i));
    } else {
        for (size_t i = 0; i < toolkit.size(); ++i)
            RigaGriglia(GriPri, static_cast<int>(i), toolkit[i].DeviceName, toolkit[i].Port);
    }
    // The engine writes PDF itself: the PDF printer the settings offer is there without a driver.
    if (const QString pdf = StampantePdfOfferta(amb_);
        !pdf.isEmpty() && GriPri->findItems(pdf, Qt::MatchFixedString).isEmpty())
        RigaGriglia(GriPri, GriPri->rowCount(), pdf, QString());
    // No printer at all is a count of 0, not a failure: the other outputs stay offered.
    labTotStamp->setText(QString::number(GriPri->rowCount()));
    for (size_t i = 0; i < toolkit.size(); ++i)
        RigaGriglia(GriPorte, static_cast<int>(i), toolkit[i].DeviceName, toolkit[i].Port);
}

bool FrmSceltaStam::parametroSi(const QString &nome) const
{
    // A setting that cannot be read counts as not switched on, so the caller needs no error
    // handling.
    try {
        return ParametroSi(amb_, nome);
    } catch (...) {
        return false;
    }
}

void FrmSceltaStam::impostaCaselleePdfEmail()
{
    ChePdfAutom->setChecked(false);
    CheInviaEmail->setChecked(false);
    mostraCaselleePdfEmail();
}

void FrmSceltaStam::mostraCaselleePdfEmail()
{
    // Without a PDF printer on offer both boxes disappear; the e-mail box also needs its own
    // setting. Form_Activate relies on this visibility to decide which options apply.
    const bool pdf = !StampantePdfOfferta(amb_).isEmpty();
    ChePdfAutom->setVisible(pdf);
    CheInviaEmail->setVisible(pdf && parametroSi(QStringLiteral("StampeEmail")));
}

// --- opening and showing the options -------------------------------------------------------------

bool FrmSceltaStam::VisDecodOk()
{
    // This test comes before any use of the options, because during a print they belong to that
    // print. It is the only case that returns false; missing options throw instead.
    if (giStaAtt == 1) {
        AvvisoSistema(amb_.msg, Testo(testisceltastam::StampaInEsecuzione), StileAvviso::Critico);
        return false;
    }
    if (!ogOpzSta)
        throw ErroreVb(
            91, QStringLiteral("Nessuna opzione di stampa da mostrare"), QStringLiteral("FrmSceltaStam"));
    ImpostaCboCassetti();
    ImpostaCboTipoCarta();
    VisStaAttuale();
    // Outputs excluded for this print stay visible but cannot be chosen.
    for (int16_t k = 0; k <= 3; ++k)
        OptStampaSu(k)->setEnabled(!ogOpzSta->TipoStampaEscluso(k));
    const int16_t tipo = ogOpzSta->StaVidOpz();
    // The flag is up only while the program sets the button. The click handler is then called
    // directly, because Qt sends no signal when the button was already checked and the panel would
    // not be set up.
    mbRiempimento = true;
    OptStampaSu(tipo)->setChecked(true);
    mbRiempimento = false;
    OptStampaSu_Click(tipo);
    CheForzaVert->setChecked(ogOpzSta->ForzaVertOpz());
    mostraPagine(10, 20);
    MostraOpzVisual();
    MostraOpzFile();
    MostraOpzFissa();
    // A print on paper opens on the printers: the arrows and Enter choose one at once.
    if (tipo == tipostampa::Stampante && GriPri->isEnabled())
        GriPri->setFocus(Qt::OtherFocusReason);
    return true;
}

void FrmSceltaStam::VisStaAttuale()
{
    LabStaAttuale->setText(
        ogOpzSta ? ogOpzSta->DescrStampante(StampanteCorrente(amb_).DeviceName) : QString());
}

void FrmSceltaStam::mostraPagine(int primo, int secondo)
{
    // Fills one pair of page fields. The same two options appear in two panels, as fields 10 and
    // 20 and as fields 30 and 40; a page of 0 shows as empty.
    txt(primo)->setText(TestoPagina(ogOpzSta->ValoreIntero(QStringLiteral("PaginaDa"))));
    txt(secondo)->setText(TestoPagina(ogOpzSta->ValoreIntero(QStringLiteral("PaginaA"))));
}

void FrmSceltaStam::MostraOpzVisual()
{
    // The factor is shown as a rounded percentage: 0.75 gives "75".
    labFatt->setText(QString::number(std::round(double(ogOpzSta->FattoreZoom()) * 100)));
    LabMemVid->setText(ogOpzSta->MemVidOpz() == 1 ? QStringLiteral("Si") : QStringLiteral("No"));
    mostraPagine(30, 40);
}

void FrmSceltaStam::MostraOpzFissa()
{
    CheFisUtilComp->setChecked(ogOpzSta->FisUtilCompOpz());
    TxtFisMrAlt->setText(QString::number(ogOpzSta->FisMrAltOpz()));
    TxtFisMrBas->setText(QString::number(ogOpzSta->FisMrBasOpz()));
    TxtFisRighe->setText(QString::number(ogOpzSta->FisRigheOpz()));
    TxtFisColonne->setText(QString::number(ogOpzSta->FisColonneOpz()));
    TxtFisCodFinComp->setText(ogOpzSta->FisCodFinCompOpz());
    TxtFisCodIniComp->setText(ogOpzSta->FisCodIniCompOpz());
    LabFileStampaFis->setText(ogOpzSta->FisFileNameOpz());
}

void FrmSceltaStam::Form_Activate()
{
    // Runs at each activation of the window, not just the first, and brings the PDF and e-mail
    // boxes back in line with the options.
    if (!ogOpzSta)
        return;
    mbInAttivazione = true;
    // Tests isHidden() rather than isVisible(), which would also be false whenever the window
    // around the box is not shown.
    const bool pdf
        = !ChePdfAutom->isHidden() && ogOpzSta->ValoreLogico(QStringLiteral("PdfAutomAbil"), false);
    ChePdfAutom->setChecked(pdf);
    CheInviaEmail->setEnabled(pdf);
    if (!CheInviaEmail->isHidden() && ogOpzSta->ValoreLogico(QStringLiteral("EmailInvia"), false))
        CheInviaEmail->setChecked(true);
    // Events still queued are handled while the flag is up; lowering it first would make them look
    // like the user's own actions.
    LasciaEventiInSospeso();
    mbInAttivazione = false;
}

bool FrmSceltaStam::event(QEvent *evento)
{
    // An activation that arrives before loading is ignored. The event goes on to the base class in
    // either case.
    if (evento->type() == QEvent::WindowActivate && Caricata())
        ProteggiEvento([&] { Form_Activate(); });
    return Finestra::event(evento);
}

bool FrmSceltaStam::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusOut) {
        // Opening a popup menu or switching to another window also takes the focus, but the user
        // has not left the field, so neither counts as the end of the entry.
        const auto motivo = static_cast<QFocusEvent *>(evento)->reason();
        auto *campo = qobject_cast<QLineEdit *>(oggetto);
        if (campo && motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
            ProteggiEvento([&] { TxtFis_LostFocus(campo); });
    }
    if (evento->type() == QEvent::MouseButtonDblClick) {
        // The index is negative for an object that is not one of the frames, so double clicks
        // elsewhere pass through.
        const int i = Fra.IndiceDi(oggetto);
        if (i >= 0)
            ProteggiEvento([&] { Fra_DblClick(i); });
    }
    return Finestra::eventFilter(oggetto, evento);
}

// --- controls of the dialog -----------------------------------------------------------------------

void FrmSceltaStam::OptStampaSu_Click(int Index)
{
    // All four panels are disabled before the chosen one is enabled, so exactly one accepts input.
    // The panel changes even without options; only the writing below needs them.
    for (int i = 0; i <= 3; ++i)
        FraOpz(i)->setEnabled(false);
    QGroupBox *fra = FraOpz(Index);
    fra->setEnabled(true);
    if (auto *pila = qobject_cast<QStackedLayout *>(fra->parentWidget()->layout()))
        pila->setCurrentWidget(fra);
    if (!ogOpzSta)
        return;
    // Choosing the screen also records ScelteVideo, and this happens when VisDecodOk calls the
    // method as well as on a click.
    if (Index == tipostampa::Video)
        ogOpzSta->ScelteVideoLet(true);
    ogOpzSta->StaVidLet(static_cast<int16_t>(Index));
    VisStaAttuale();
}

void FrmSceltaStam::CheForzaVert_Click()
{
    if (!ogOpzSta)
        return;
    ogOpzSta->ForzaVertLet(CheForzaVert->isChecked());
    VisStaAttuale();
}

void FrmSceltaStam::CheNumPag_Click()
{
    if (ogOpzSta)
        ogOpzSta->ScriviValore(QStringLiteral("MostraNumPag"), tipovalore::Variante, CheNumPag->isChecked());
}

QString FrmSceltaStam::ChiavePagina(int Index) const
{
    // Fields 10 and 30 hold the first page; any other index falls through to the last page, so
    // only page fields may be passed.
    return Index == 10 || Index == 30 ? QStringLiteral("PaginaDa") : QStringLiteral("PaginaA");
}

void GotFocusTxt(QWidget *campo)
{
    ColoreFuoco(campo, false);
}

void FrmSceltaStam::txt_GotFocus(int Index)
{
    SelezionaTesto();
    GotFocusTxt(txt(Index));
}

// Ends the entry in a numbered field. Indexes from 1000 belong to the e-mail panel and are only
// marked when wrong; the others are page fields, which are cleaned up, stored and copied to their
// twin.
void FrmSceltaStam::txt_LostFocus(int Index)
{
    QLineEdit *campo = txt(Index);
    ColorePerdeFuoco(campo, false);
    if (Index >= 1000) {
        // The numbers of the e-mail panel: a text that is no whole number is marked.
        const int n = Index % 100;
        // The last two digits pick the rule: 1119 gives 19 and allows up to 65535, 1117 gives 17
        // and allows up to 32767. An empty field is accepted.
        if (Index < 1300 && (n == 17 || n == 19)) {
            bool ok = false;
            const int valore = campo->text().trimmed().toInt(&ok);
            const int massimo = n == 19 ? 65535 : 32767;
            if (campo->text().trimmed().isEmpty() || (ok && valore >= 0 && valore <= massimo))
                TogliErrore(campo, 0xFFFFFF);
            else
                SegnaErrore(campo, 255);
        }
        return;
    }
    if (!ogOpzSta)
        return;
    const int16_t pagina = NumeroPagina(campo->text());
    // The cleaned number is written back, so the user sees what is stored: "007" becomes "7" and
    // "abc" becomes empty.
    campo->setText(TestoPagina(pagina));
    ogOpzSta->ScriviValore(ChiavePagina(Index), tipovalore::Variante, pagina);
    // The twin is 20 away: 10 pairs with 30 and 20 with 40. Text and colours are copied after the
    // focus colour was removed, so the twin does not look focused.
    QLineEdit *gemello = txt(Index >= 30 ? Index - 20 : Index + 20);
    gemello->setText(campo->text());
    gemello->setPalette(campo->palette());
}

void FrmSceltaStam::txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift)
{
    // F2 in a field with "Cerca" beside it opens that choice, as F2 opens every lookup: the
    // panel's letters are all taken by its other buttons.
    if (KeyCode == tasti::F2 && Shift == 0 && ComCerca.Esiste(Index)) {
        ComCerca_Click(Index);
        return;
    }
    // Field 1520 alone goes further, and only with F2 to F5 pressed without a modifier.
    if (Index != 1520 || Shift != 0 || KeyCode < tasti::F2 || KeyCode > tasti::F2 + 3)
        return;
    int16_t colonna = 0;
    try {
        ScegliEmailCliente(*this, 1520, KeyCode, Shift, QStringLiteral("x1"), 0, colonna);
    } catch (const ErroreVb &e) {
        MostraErrore(amb_.msg, e);
    }
}

void FrmSceltaStam::ComHlp_Click(int Index)
{
    if (Index == 1520)
        ApriHelpCampo(*this, 1520, tasti::F2);
}

void FrmSceltaStam::Fra_DblClick(int Index)
{
    // Only the frame with index 0 reacts, and the option is only switched on here, not off again.
    if (Index == 0 && ogOpzSta)
        ogOpzSta->OpzioneRiservataLet(true);
}

void FrmSceltaStam::ComChiudi_Click()
{
    Scarica();
}

void FrmSceltaStam::MostraInBarraStato(const QString &testo)
{
    staBarra_->showMessage(testo);
}

// --- closing --------------------------------------------------------------------------------------

void FrmSceltaStam::Form_Unload(bool &annulla)
{
    // Setting annulla keeps the dialog open. With no options there is nothing to check and it
    // closes.
    if (!ogOpzSta)
        return;
    const auto rifiuta = [&](const char *testo) {
        MostraMessaggio(amb_.msg, Testo(testo), QStringLiteral("&Ok"));
        annulla = true;
    };
    const int16_t tipo = ogOpzSta->StaVidOpz();
    if ((tipo == tipostampa::File && ogOpzSta->FileNameOpz().trimmed().isEmpty())
        || (tipo == tipostampa::LunghezzaFissa && ogOpzSta->FisFileNameOpz().trimmed().isEmpty())) {
        // Returning here means one message at a time, even if the pages are wrong too.
        rifiuta(testisceltastam::NomeFileObbligatorio);
        return;
    }
    // An empty last page is the end of the print: only two pages given can be in the wrong order.
    const int32_t da = ogOpzSta->ValoreIntero(QStringLiteral("PaginaDa"));
    const int32_t a = ogOpzSta->ValoreIntero(QStringLiteral("PaginaA"));
    // Pages 5 to 3 are refused, while 5 to empty passes because the last page is 0. The check
    // applies to every output.
    if (da > 0 && a > 0 && da > a)
        rifiuta(testisceltastam::PaginaDaMaggiore);
}

// --- keys -----------------------------------------------------------------------------------------

void FrmSceltaStam::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    // The order matters: help first, then Esc, then the button letters, and Enter only if none of
    // them used the key. Setting KeyCode to 0 marks the key as used.
    if (GestTastoF1(KeyCode, Shift, *this, -1))
        return;
    // Esc leaves the panel in front ("Annu&lla"), or the dialog ("&Chiudi").
    if (KeyCode == tasti::Esc && Shift == 0) {
        KeyCode = 0;
        // The panels are tested for null as well as for visibility, so Esc also works when one
        // does not exist.
        if (PicSalPar && PicSalPar->isVisible())
            ComAnnulla_Click();
        else if (PicPdfEmail && PicPdfEmail->isVisible())
            ComPEAnnulla_Click();
        else
            ComChiudi_Click();
        return;
    }
    if (PremiPulsanteDellaLettera(KeyCode, Shift, *this))
        return;
    // Enter moves forward and Shift+Enter back; other combinations pass through untouched.
    if (KeyCode != tasti::Invio || (Shift != 0 && Shift != 1))
        return;
    const QWidget *fuoco = QApplication::focusWidget();
    const auto inGriglia = [fuoco](const QWidget *g) { return fuoco == g || g->isAncestorOf(fuoco); };
    // In the printer grid Enter chooses the row instead of moving the focus. In the ports grid the
    // key is left uncleared for the grid itself.
    if (fuoco && inGriglia(GriPri)) {
        GriPri_KeyDown(KeyCode, Shift);
        KeyCode = 0;
        return;
    }
    if (fuoco && inGriglia(GriPorte))
        return;
    try {
        GestioneTasti::SpostaFuoco(*this, Shift == 1 ? -1 : 1);
    } catch (...) { }
    KeyCode = 0;
}

void FrmSceltaStam::Form_KeyPress(int16_t &KeyAscii)
{
    // Form_KeyDown deals with Enter (13) and Esc (27), so their characters are dropped here.
    if (KeyAscii == 13 || KeyAscii == 27)
        KeyAscii = 0;
}

} // namespace pn
