/*
 * Builds and loads the window where the lines of an invoice entry are edited. The constructor
 * creates the controls in arrays addressed by number, and reads nothing of the header's data;
 * Form_Load then takes that data from `membri`, prepares the working lines and binds each column
 * to a control through PaginaLinee. The `membri` values must therefore be filled between
 * construction and Carica. Check boxes and option buttons are not bound themselves: they write to
 * hidden text boxes, which are. The later load steps depend on flags and formats set by the
 * earlier ones, so their order matters.
 */
#include "fattura/frmPNDettFat.h"
#include "common/BarraLinee.h"

#include "common/FrmQuadroIva.h"
#include "fattura/FrmListaIvaSosp.h"
#include "iva/IncassoAutomatico.h"

#include "common/Guida.h"
#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "contesto/ParametriHost.h"
#include "kit/ui/AdattaColonne.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/ScalaSchermo.h"
#include "kit/ui/TimerAzione.h"
#include "kit/ui/Twips.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/SalvatoNonAggiornato.h"
#include "platform/db/Transazioni.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/RiferimentoDocumento.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "righe/VistaRigheDettDiv.h"
#include "store/ComLock.h"
#include "store/OperazioniRigheApp.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace pn {

namespace {

// The toolbar's keys, with their tooltips.
constexpr VocePulsante Pulsanti[] = {
    { "Nuovo", "(N) Nuovo" },
    { "Salva", "(S) Salva" },
    { "Cancella", "(C) Cancella" },
    { "Annulla", "(A) Annulla" },
    { "Duplica", "(D) Duplica" },
    { "VarKey", "(R) Varia campi chiave" },
    { "Punta", "(P) Puntatore" },
    { "VaiA", "(V) Vai a" },
    { "Inizio", "(I) Inizio Archivio" },
    { "Posiz", "" },
    { "Fine", "(F) Fine Archivio" },
    { "Aggiorna", "(G) Aggiorna" },
    { "Trova", "(T) Trova" },
    { "Chiudi", "(H) Chiudi" },
    { "Incasso", "(F9) Pagamento per cassa" },
    { "Menu", "(M) Menu" },
    { "EsciNoSalva", "(E) Esci Annullando" },
    { "Taglia", "(X) Taglia" },
    { "Copia", "(O) Copia" },
    { "Incolla", "(W) Incolla" },
    { "Inserisci", "(F10) Inserisci riga" },
    { "QuadroIva", "(Q) Quadro Iva" },
    { "CostoInded", "(B) Costo indeducibile" },
};

// The base title. Form_Load appends a suffix for the archive types F and A, then passes the result
// through TitoloForm with the company's description.
const QString Titolo = QStringLiteral("Dettagli Movimenti Prima Nota");

} // namespace

frmPNDettFat::frmPNDettFat(const Contesto &ctx, QWidget *parent)
    : Finestra(QStringLiteral("frmPNDettFat"), parent)
    , ctx_(ctx)
{
    crea();
}

// Defined in this file because the types created here with make_unique are complete at this point,
// which a unique_ptr needs in order to delete its object.
frmPNDettFat::~frmPNDettFat() = default;

// --- controls ------------------------------------------------------------------------------------

void frmPNDettFat::crea()
{
    // The panels join the layout in the order in which they appear from top to bottom, so moving a
    // call moves its panel. collegaCampi and AnteprimaTasti::Attiva stay last, when the controls
    // of the window exist.
    setWindowTitle(Titolo);
    // The sizes are in twips, 1440 to the inch: at 96 dots per inch a pixel is 15 twips, which
    // gives 776 by 563.
    resize(TwipsInPixel(11640), TwipsInPixel(8445));
    auto *principale = new QVBoxLayout(this);
    creaBarra();
    principale->addWidget(tolLinPag);
    creaTestata(principale);
    creaTotali(principale);
    dbgRiga = GrigliaLinee(this, principale, txtRiga);
    creaRiga(principale);

    staMessaggi = new QStatusBar(this);
    principale->addWidget(staMessaggi);
    // One timer serves several deferred actions, told apart by the number given to Avvia:
    // Form_Load starts it with 3, a change of grid row with 4. The handler goes through
    // ProteggiEvento, as the button clicks do.
    timLinPag = new TimerAzione(this);
    timLinPag->Azione
        = [this](int16_t azione) { ProteggiEvento([this, azione] { timLinPag_Timer(azione); }); };

    PicMsgElab = new QWidget(this);
    auto *elab = new QHBoxLayout(PicMsgElab);
    for (const char *t : { "in Elaborazione", "0", "di", "0" })
        elab->addWidget(new QLabel(QString::fromUtf8(t), PicMsgElab));
    PicMsgElab->setVisible(false);
    principale->addWidget(PicMsgElab);
    collegaCampi();
    AnteprimaTasti::Attiva(*this);
}

void frmPNDettFat::creaBarra()
{
    tolLinPag = CreaBarraLinee(this, Pulsanti, [this](const QString &chiave) { Comando(chiave); });
}

void frmPNDettFat::creaTestata(QVBoxLayout *principale)
{
    // The number given to Aggiungi is the control's address for the rest of the class, and each
    // array counts on its own: txt(170) is the code of the customer or supplier, lab(170) its
    // description and label1(170) the caption before them.
    picFisso = new QWidget(this);
    auto *g = new QGridLayout(picFisso);
    const auto campo = [this](int indice) { return txt.Aggiungi(indice, new QLineEdit(picFisso)); };
    const auto etichetta = [this](const char *t) { return new QLabel(QString::fromUtf8(t), picFisso); };
    g->addWidget(etichetta("Numero Reg.:"), 0, 0);
    g->addWidget(campo(120), 0, 1);
    g->addWidget(etichetta("Del:"), 0, 2);
    g->addWidget(campo(130), 0, 3);
    g->addWidget(etichetta("Causale:"), 0, 4);
    g->addWidget(campo(140), 0, 5);
    g->addWidget(lab.Aggiungi(140, new QLabel(picFisso)), 0, 6, 1, 3);
    g->addWidget(etichetta("Protocollo:"), 1, 0);
    g->addWidget(lab.Aggiungi(150, new QLabel(picFisso)), 1, 1, 1, 2);
    label1.Aggiungi(150, new QLabel(QStringLiteral("Modificato"), picFisso))->setVisible(false);
    label1(150)->setStyleSheet(QStringLiteral("color: red"));
    g->addWidget(label1(150), 1, 3);
    g->addWidget(etichetta("Documento:"), 1, 4);
    g->addWidget(lab.Aggiungi(160, new QLabel(picFisso)), 1, 5, 1, 2);
    g->addWidget(label1.Aggiungi(170, new QLabel(QStringLiteral("Cliente/Forn.:"), picFisso)), 2, 0);
    g->addWidget(campo(170), 2, 1);
    g->addWidget(lab.Aggiungi(170, new QLabel(picFisso)), 2, 2, 1, 3);
    g->addWidget(etichetta("Moneta:"), 2, 5);
    g->addWidget(campo(180), 2, 6);
    g->addWidget(etichetta("Cambio:"), 2, 7);
    g->addWidget(campo(190), 2, 8);
    // Disabling the parent makes all the header fields read only at once, since a Qt child cannot
    // be enabled inside a disabled parent. Their text can still be set from code, as mostraTestata
    // does.
    picFisso->setEnabled(false);
    principale->addWidget(picFisso);
}

void frmPNDettFat::creaTotali(QVBoxLayout *principale)
{
    picTotValuta = new QWidget(this);
    auto *gv = new QHBoxLayout(picTotValuta);
    gv->addWidget(new QLabel(QStringLiteral("Totali in Valuta:"), picTotValuta));
    // The same four captions serve two rows: the totals in currency take the labels 200 to 230,
    // the others 240 to 270. The document total, offset 30, is thus lab(230) in the first row and
    // lab(270) in the second. A new entry must keep both ranges from overlapping.
    const std::pair<int, const char *> voci[] = { { 0, "Tot.Imponibile e Non:" }, { 10, "Tot.Imposta:" },
        { 20, "Tot.Imposta non detr.:" }, { 30, "Tot.Doc.:" } };
    for (const auto &[i, e] : voci) {
        gv->addWidget(new QLabel(QString::fromUtf8(e), picTotValuta));
        gv->addWidget(lab.Aggiungi(200 + i, new QLabel(picTotValuta)));
    }
    principale->addWidget(picTotValuta);
    auto *totali = new QWidget(this);
    auto *gt = new QHBoxLayout(totali);
    for (const auto &[i, e] : voci) {
        gt->addWidget(new QLabel(QString::fromUtf8(e), totali));
        gt->addWidget(lab.Aggiungi(240 + i, new QLabel(totali)));
    }
    // Hidden until needed; Form_Load hands this label to CollegaEditorRighe, so the line editor
    // governs it.
    label1.Aggiungi(280, new QLabel(QStringLiteral("Solo Visualizz."), totali))->setVisible(false);
    label1(280)->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    gt->addWidget(label1(280));
    principale->addWidget(totali);
}

// A field, its lookup button and its description share one number: txt(30), ComHlp(30) and lab(30)
// all belong to the VAT code. The numbers are also the keys of masCampi, so a control renumbered
// here must be renumbered in definisciCampi too.
void frmPNDettFat::creaRiga(QVBoxLayout *principale)
{
    // The account, its name and balance, and the notes of the customer or supplier.
    QWidget *p0 = picDett.Aggiungi(0, new QWidget(this));
    auto *g0 = new QGridLayout(p0);
    g0->addWidget(new QLabel(QStringLiteral("Conto:"), p0), 0, 0);
    g0->addWidget(txt.Aggiungi(20, new QLineEdit(p0)), 0, 1);
    g0->addWidget(ComHlp.Aggiungi(20, new QPushButton(QStringLiteral(".."), p0)), 0, 2);
    g0->addWidget(lab.Aggiungi(20, new QLabel(p0)), 0, 3, 1, 2);
    g0->addWidget(new QLabel(QStringLiteral("Saldo:"), p0), 0, 5);
    g0->addWidget(lab.Aggiungi(25, new QLabel(p0)), 0, 6);
    comNoteCF = new QPushButton(QStringLiteral("Note fornitore"), p0);
    g0->addWidget(comNoteCF, 0, 7);
    principale->addWidget(p0);

    QWidget *p1 = picDett.Aggiungi(1, new QWidget(this));
    auto *g = new QGridLayout(p1);
    const auto campo = [&txt = txt, p1](int indice) { return txt.Aggiungi(indice, new QLineEdit(p1)); };
    const auto etichetta = [p1](const char *t) { return new QLabel(QString::fromUtf8(t), p1); };
    g->addWidget(etichetta("Iva:"), 0, 0);
    g->addWidget(campo(30), 0, 1);
    g->addWidget(ComHlp.Aggiungi(30, new QPushButton(QStringLiteral(".."), p1)), 0, 2);
    g->addWidget(lab.Aggiungi(30, new QLabel(p1)), 0, 3, 1, 2);
    g->addWidget(etichetta("Imponibile:"), 1, 0);
    g->addWidget(campo(40), 1, 1);
    g->addWidget(ComHlp.Aggiungi(40, new QPushButton(QStringLiteral("Importi Sospesi"), p1)), 1, 2);
    g->addWidget(etichetta("Imposta:"), 1, 3);
    g->addWidget(campo(50), 1, 4);
    g->addWidget(ComHlp.Aggiungi(50, new QPushButton(QStringLiteral(".."), p1)), 1, 5);
    FraDareAvere = new QGroupBox(p1);
    auto *da = new QHBoxLayout(FraDareAvere);
    OptDare = new QRadioButton(QStringLiteral("Dare:"), FraDareAvere);
    OptAvere = new QRadioButton(QStringLiteral("Avere:"), FraDareAvere);
    da->addWidget(OptDare);
    da->addWidget(OptAvere);
    g->addWidget(FraDareAvere, 1, 6, 1, 2);
    cheForzIva = new QCheckBox(QStringLiteral("Forzatura Iva:"), p1);
    g->addWidget(cheForzIva, 0, 6);
    comScad = new QPushButton(QStringLiteral("Pag Scadenze"), p1);
    // Stays hidden after construction, and Form_Load hides it again, so a payment is not offered
    // before the state of the entry is known.
    comScad->setVisible(false);
    g->addWidget(comScad, 0, 7);

    g->addWidget(etichetta("Centro di Costo:"), 2, 0);
    g->addWidget(campo(70), 2, 1);
    g->addWidget(ComHlp.Aggiungi(70, new QPushButton(QStringLiteral(".."), p1)), 2, 2);
    g->addWidget(lab.Aggiungi(70, new QLabel(p1)), 2, 3, 1, 2);
    g->addWidget(etichetta("Descr. agg.:"), 3, 0);
    g->addWidget(campo(115), 3, 1, 1, 4);
    CheSoggRitAcc = new QCheckBox(QStringLiteral("Sogg. Ritenuta d'acconto"), p1);
    g->addWidget(CheSoggRitAcc, 2, 6);
    g->addWidget(
        Che.Aggiungi(290, new QCheckBox(QStringLiteral("Relativa a paesi in black list"), p1)), 3, 6);
    g->addWidget(Che.Aggiungi(330, new QCheckBox(QStringLiteral("Iva per cassa"), p1)), 4, 6);
    Che(330)->setVisible(false);
    // The button com(117) and the hidden text box txt(117), which holds the start of the accrual
    // period, share a number but live in different arrays.
    g->addWidget(com.Aggiungi(117, new QPushButton(QStringLiteral("Date competenza"), p1)), 4, 7);

    PicBeneUsato = new QWidget(p1);
    auto *gb = new QHBoxLayout(PicBeneUsato);
    gb->setContentsMargins(0, 0, 0, 0);
    gb->addWidget(new QLabel(QStringLiteral("Bene usato:"), PicBeneUsato));
    gb->addWidget(txt.Aggiungi(112, new QLineEdit(PicBeneUsato)));
    gb->addWidget(ComHlp.Aggiungi(112, new QPushButton(QStringLiteral(".."), PicBeneUsato)));
    gb->addWidget(lab.Aggiungi(112, new QLabel(PicBeneUsato)));
    g->addWidget(PicBeneUsato, 4, 0, 1, 5);

    picValuta = new QWidget(p1);
    auto *gva = new QHBoxLayout(picValuta);
    gva->setContentsMargins(0, 0, 0, 0);
    gva->addWidget(new QLabel(QStringLiteral("Impon. mon. corrente:"), picValuta));
    gva->addWidget(txt.Aggiungi(90, new QLineEdit(picValuta)));
    gva->addWidget(new QLabel(QStringLiteral("Imposta mon.corr.:"), picValuta));
    gva->addWidget(txt.Aggiungi(100, new QLineEdit(picValuta)));
    gva->addWidget(ComHlp.Aggiungi(100, new QPushButton(QStringLiteral(".."), picValuta)));
    g->addWidget(picValuta, 5, 0, 1, 8);

    // Hidden holders: the line's key and number, the side, the flags and the accrual dates.
    for (int i : { 10, 125, 60, 95, 105, 117, 118, 119, 290, 330 })
        campo(i)->setVisible(false);
    // These values have no visible field, but they still need a control to be bound to: lab(15)
    // carries RigLiv and lab(22) TipoPartita, and GestScadenze reads both from here. They enter no
    // layout, so hiding them keeps them from being drawn over the panel's corner.
    for (int i : { 15, 22, 80, 110, 151, 152, 153, 161, 162, 163, 191, 300, 310, 320 })
        lab.Aggiungi(i, new QLabel(p1))->setVisible(false);
    for (auto **h : { &txtGruppo, &txtMastro, &txtConto }) {
        *h = new QLineEdit(p1);
        (*h)->setVisible(false);
    }
    principale->addWidget(p1);
    // Enter goes from field to field; the lookup buttons are reached by F2 or the mouse.
    for (int i : ComHlp.Indici())
        ComHlp(i)->setFocusPolicy(Qt::NoFocus);
    comNoteCF->setFocusPolicy(Qt::NoFocus);

    // Check boxes and option buttons mirror their hidden text boxes.
    connect(OptDare, &QRadioButton::toggled, this, [this](bool on) {
        // Going from one side to the other makes both buttons emit toggled, one with false and one
        // with true. Only the true one writes: from Dare to Avere, OptDare's signal is ignored and
        // OptAvere puts "A" in txt(60).
        if (on)
            txt(60)->setText(QStringLiteral("D"));
    });
    connect(OptAvere, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            txt(60)->setText(QStringLiteral("A"));
    });
    // Copies in one direction only, from the box to the text, as "S" or "N". Qt emits toggled just
    // on a change of state, so setting a box to the state it already has leaves the text as it
    // was.
    const auto specchio = [this](QCheckBox *c, int indice) {
        connect(c, &QCheckBox::toggled, this, [this, indice](bool on) {
            txt(indice)->setText(on ? QStringLiteral("S") : QStringLiteral("N"));
        });
    };
    specchio(cheForzIva, 105);
    specchio(CheSoggRitAcc, 95);
    specchio(Che(290), 290);
    specchio(Che(330), 330);
    // The account field shows the three bound parts joined by "-".
    MostraPartiConto(txt(20), txtGruppo, txtMastro, txtConto);
}

QAction *frmPNDettFat::Pulsante(const QString &chiave) const
{
    // The key of a command is also the object name of its action. findChild returns null for an
    // unknown name and the callers here use the result without a test, so a key must be one of
    // those in Pulsanti.
    return tolLinPag->findChild<QAction *>(chiave);
}

RigheMovimento frmPNDettFat::movimento() const
{
    // Built afresh from `membri` at each call, with the year and registration number turned from
    // text into numbers. Once Form_Load has run, the table name in it is the one spelled as in the
    // catalogue.
    const Utilita &u = ggUtil();
    return { membri.osFilePNDetApp, u.CIntero(membri.osAnno), u.CLungo(membri.osNumReg), 2 };
}

MovimentoIva frmPNDettFat::movimentoIva() const
{
    // Gathers what the VAT summary needs. It relies on pannelliValuta having already set
    // msMonEstera, which is why Form_Load creates the summary after the currency panels.
    MovimentoIva m;
    const Utilita &u = ggUtil();
    m.anno = u.CIntero(membri.osAnno);
    m.numReg = u.CLungo(membri.osNumReg);
    m.osFilePNDetApp = membri.osFilePNDetApp;
    m.osTipoReg = membri.osTipoReg;
    m.osTipoCausale = membri.osTipoCausale;
    m.osMoneta = membri.osMoneta;
    m.osCambio = membri.osCambio;
    // An empty operator becomes "/", so the summary does not receive an empty one. The test is for
    // no characters at all: a text of blanks passes unchanged.
    m.osMonOper = membri.osMonOper.isEmpty() ? QStringLiteral("/") : membri.osMonOper;
    m.oiNumDecMon = membri.oiNumDecMon;
    m.msMonEstera = msMonEstera;
    return m;
}

// --- the header's side ---------------------------------------------------------------------------

bool frmPNDettFat::Carica()
{
    // Returns false when the load stops with an ErroreVb, after the message has been shown and the
    // window unloaded; the caller must then not show it. Exceptions of other types are not caught
    // here and reach the caller.
    try {
        Finestra::Carica();
        return true;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        // Half loaded, the window leaves the loaded ones without handing the entry back: the
        // header goes on by itself.
        mbRitornato = true;
        Scarica();
        return false;
    }
}

void frmPNDettFat::Mostra()
{
    show();
}

void frmPNDettFat::ImpostaAbilRW(int16_t piAbilRW)
{
    // The value is stored even before the lines' page exists, and Form_Load applies it later by
    // calling this method again. The pn:: prefix picks the free function of the same name; without
    // it the name would resolve to this method. AbilitaCampiRiga follows because the switch can
    // change the fields it adjusts.
    oiAbilRW = piAbilRW;
    if (!ogLinPag)
        return;
    pn::ImpostaAbilRW(righe, piAbilRW, membri.osStatoGio, membri.osStatoIva);
    AbilitaCampiRiga();
}

void frmPNDettFat::AbilitaCampiRiga()
{
    // The account shows the parts the component binds, and follows them; a line made while a
    // child window holds the editor disabled keeps its account open to typing once it is back.
    txt(20)->setEnabled(txtGruppo->isEnabledTo(this));
    // The lines of a receipts causal take no VAT code.
    if (UgualeRidotto(membri.osTipoCausale, "CV")) {
        // The VAT code and its lookup are only switched off here and never back on; with other
        // causals they keep the state given to them elsewhere.
        txt(30)->setEnabled(false);
        ComHlp(30)->setEnabled(false);
    }
}

// --- loading -------------------------------------------------------------------------------------

void frmPNDettFat::Form_Load()
{
    // An unknown working table stops the load before anything has been changed. The catalogue's
    // own spelling of the name then replaces the one received, and the statements, the bindings
    // and movimento() all use it.
    const Tabella *t = catalogo().tabella(membri.osFilePNDetApp);
    if (!t)
        throw ErroreVb(3265,
            QStringLiteral("Tabella delle righe di lavoro non valida: \"%1\"").arg(membri.osFilePNDetApp));
    membri.osFilePNDetApp = t->nome;

    QString titolo = Titolo;
    if (UgualeRidotto(membri.osTipoArcPn, "F"))
        titolo += QStringLiteral(" Extracontabile");
    else if (UgualeRidotto(membri.osTipoArcPn, "A"))
        titolo += QStringLiteral(" di appoggio");
    // Copied before ImpostaForm receives the window, so that it finds the window's own parameters
    // and keys already filled.
    osParam = membri.osParam;
    osKeySec = membri.osKeySec;
    osKeyLancia = membri.osKeyLancia;
    osKeySecLancia = membri.osKeySecLancia;
    osParamLancia = membri.osParamLancia;
    OpzioniForm opzioni;
    opzioni.pbLinPag = -1;
    opzioni.pbControllaRO = -1;
    opzioni.pbRisVid = -1;
    setWindowTitle(titolo);
    ImpostaForm(*this, opzioni, ctx_, ImpostazioniVideoProgramma());
    setWindowTitle(TitoloForm(titolo, ctx_.gsDescAzie));
    ImpostaHelpContextID(*this, 41100);

    // Whether the working table has this column is asked of the database itself, since it may be
    // absent. definisciCampi reads the answer and binds the withholding tax field only when the
    // column exists.
    mbColSoggRitAcc
        = ctx_.Db().DatabaseDao(ctx_.gsConnessione).EsisteCampo(t->nome, QStringLiteral("SoggRitAcc"));
    msNoAccorri.clear();
    msDetSoggRitAcc = QStringLiteral("S");
    if (ctx_.ggMenuClient)
        msNoAccorri = LeggiPersonal(ctx_, QStringLiteral("PN"), QStringLiteral("NoAccorri"), QString());
    // The working state is reset at load and not in the constructor, so a further Carica on the
    // same object would not inherit flags from the previous editing.
    mbSalvaInUscita = true;
    mbInChiusura = mbIncAutom = mbChiudiDaIncAutom = mbTieniIncAutom = mbRigheModif = false;
    miDaChiudiFrm = miAzioneTimer = miNoRicalcIva = miRigaIndedDaFare = 0;
    mbCauAutomPrec = false;
    msIvaDaTogliere.clear();
    oiInDett = 0;
    mbRitornato = false;

    comScad->setVisible(false);

    // Of the two insertion orders the first that is not blank wins: with both filled,
    // DettOrdInsTab is not called. The flag is cleared beforehand, so DettOrdInsRip runs only if
    // the chosen method has set it.
    mbOrdIns = false;
    maiOrdIns.clear();
    if (!membri.osDettOrdIns.trimmed().isEmpty())
        DettOrdIns();
    else if (!membri.osDettOrdInsTab.trimmed().isEmpty())
        DettOrdInsTab();
    if (mbOrdIns)
        DettOrdInsRip();
    DettOrdCol();

    mostraTestata();
    // This becomes the default of DareAvere in definisciCampi, so it must be ready before the
    // fields are bound. The same holds for msFormatoImpGes below.
    msSegnoOpposto = InvertiSegno(membri.osSegnoPrinc);
    pannelliValuta();
    label1(150)->setVisible(membri.obModNumProt);
    miPassoCauAutom = membri.obInIns ? 0 : -1;
    msFormatoImpGes = ggUtil().FormatoNumero(0, ctx_.monDitta.numDec, {}, true);
    AbilitaCampiRiga();
    // Must come before importiPerModifica, which chooses by this flag what to take out of the
    // amounts. The button for the suspended amounts also wants the whole document reference: with
    // a number and a date but a blank prefix it stays hidden.
    mbIvaSosp = UgualeRidotto(membri.osTipoCausale, "IS") || UgualeRidotto(membri.osTipoCausale, "PS");
    ComHlp(40)->setVisible(mbIvaSosp && !membri.osPreDoc.trimmed().isEmpty()
        && !membri.osNumDoc.trimmed().isEmpty() && !membri.osDataDoc.trimmed().isEmpty());
    // Runs before the view is connected, so the grid and the fields read the amounts with the tax
    // already taken out.
    importiPerModifica();

    // On a first load ogLinPag is null up to here, and methods such as Form_KeyDown and
    // ImpostaAbilRW take that as a window not yet ready and return early.
    ogLinPag = std::make_unique<PaginaLinee>(MessaggiProgramma());
    PaginaLinee &p = *ogLinPag;
    p.ImpostaContesto(ctx_);
    p.ImpostaTabella(membri.osFilePNDetApp);
    p.ImpostaIdentita(QStringLiteral("RigLiv"));
    p.ImpostaContatore(txtRiga);
    p.ImpostaGriglia(dbgRiga);
    p.ImpostaBarra(tolLinPag);
    // The statement is copied into msSqlRighe and mSqlGriglia because the local one is moved into
    // the view further down; its list of discarded columns must be read before that move.
    SqlRighe sql = PrepSqlGriglia();
    msSqlRighe = sql.testo;
    mSqlGriglia = sql;
    // Columns can be dropped both from the operator's list and while the statement is prepared;
    // the two lists are joined so that a single notice names them all.
    if (!mcColonne.scartate.isEmpty() || !sql.scartate.isEmpty())
        MessaggioStato(AvvisoColonneScartate(mcColonne.scartate + sql.scartate));
    definisciCampi(p);
    for (OpLinee op : { OpLinee::NuovaRiga, OpLinee::SalvaRiga, OpLinee::ScriviRiga, OpLinee::Cancella,
             OpLinee::LineaMostrata, OpLinee::ColoreNormale, OpLinee::RigaTolta, OpLinee::StatoCambiato,
             OpLinee::ControllaRiga })
        p.ChiediEvento(op, true);
    p.ImpostaModoGriglia(0);
    p.ImpostaImmagini();
    p.ImpostaFormatoImporti(ggUtil().FormatoNumero(0, membri.oiNumDecMon, {}, true));

    CollegaEditorRighe(righe, ctx_, p, dbgRiga, movimento(), txt(10), label1(280), txtRiga,
        [this](const QString &chiave) { return Pulsante(chiave); });
    // The lock module is passed as a function, so it is obtained when the editor needs it and not
    // held from now on.
    CollegaBlocco(
        righe, [this]() -> ComLock & { return moduloBlocchi(); }, membri.osRecLock);
    // No line is marked for cut or copy at the start, which is why pulsantiDopoCaricamento
    // disables the paste button.
    righe.miCopiaTaglia = NessunSegno;
    pulsantiDopoCaricamento();

    mcRiepIva = std::make_unique<RiepilogoIva>(ctx_, MessaggiProgramma(), movimentoIva());
    // The window is the view's parent and so deletes it. The notice for rows that could not be
    // read is set before the statement, and the page is connected last, when fields, requested
    // events and view are all in place.
    vista_ = new VistaRigheDettDiv(ctx_.Db(), ctx_.gsConnessione, this);
    vista_->ImpostaAvviso([](const ErroreVb &e) { frmMsgCom::msgCom(FraseRigheNonLette(e)); });
    vista_->ImpostaSql(std::move(sql));
    p.ImpostaVista(vista_);
    p.Collega(*this, ctx_.Db(), ctx_.gsConnessione);
    // The first run of the read-write switch: "/RO" among the parameters makes the lines read only.
    ImpostaAbilRW(oiAbilRW);
    FineImpostaForm(*this, opzioni, ctx_, ImpostazioniVideoProgramma());

    Pulsante(QStringLiteral("Duplica"))->setVisible(false);
    // The types 3, customer, and 2, supplier, are the only ones comNoteCF_Click answers to, so for
    // other values the button is hidden.
    comNoteCF->setVisible(membri.oiTipoConto == 3 || membri.oiTipoConto == 2);
    if (membri.oiTipoConto == 3)
        comNoteCF->setText(QStringLiteral("Note Cliente"));
    else if (membri.oiTipoConto == 2)
        comNoteCF->setText(QStringLiteral("Note Fornitore"));

    // The size kept by the header is given once the window has its frame, when it first shows.
    mbPosDaImpostare = membri.olFormDettWidth != 0 || membri.olFormDettHeight != 0
        || membri.olFormDettLeft != 0 || membri.olFormDettTop != 0;
    // A window already on screen gets no new show event, so the method is called by hand; the null
    // pointer tells it to skip the base class.
    if (isVisible())
        showEvent(nullptr);
    // Comes after the view is connected because a QTableView has no selection model until it has a
    // model, and the row change signal is linked only if one exists. Row changes during the load
    // therefore do not start action 4 through this link.
    CollegaComandi();
    miAzioneTimer = 3;
    timLinPag->Avvia(miAzioneTimer);
}

void frmPNDettFat::mostraTestata()
{
    // Each reference is kept twice: lab(150) and lab(160) show it composed for reading, while 151
    // to 153 and 161 to 163 hold the separate parts that definisciCampi binds to the columns.
    txt(120)->setText(membri.osNumReg);
    txt(130)->setText(membri.osDataReg);
    txt(140)->setText(membri.osCausale);
    lab(140)->setText(membri.osLabCausale);
    lab(160)->setText(
        TestoRiferimento(membri.osPreDoc, membri.osNumDoc, membri.osDataDoc, OrdineRiferimento::NumeroPrima));
    lab(161)->setText(membri.osPreDoc);
    lab(162)->setText(membri.osNumDoc);
    lab(163)->setText(membri.osDataDoc);
    lab(150)->setText(TestoRiferimento(
        membri.osPreProt, membri.osNumProt, membri.osDataProt, OrdineRiferimento::NumeroPrima));
    lab(151)->setText(membri.osPreProt);
    lab(152)->setText(membri.osNumProt);
    lab(153)->setText(membri.osDataProt);
    txt(170)->setText(membri.osClieForn);
    lab(170)->setText(membri.osClieFornDesc);
    // An empty caption leaves the "Cliente/Forn.:" written by creaTestata.
    if (!membri.osClieFornLabel1.isEmpty())
        label1(170)->setText(membri.osClieFornLabel1);
    txt(180)->setText(membri.osMoneta);
    txt(190)->setText(membri.osCambio);
    txt(125)->setText(membri.osAnno);
}

void frmPNDettFat::pannelliValuta()
{
    // Blanks around the code and the case of its letters do not count: "eur " against "EUR" is the
    // company's own currency, so msMonEstera is "N" and both currency panels are hidden.
    const bool estera
        = membri.osMoneta.trimmed().compare(ctx_.gsMonetaDitta.trimmed(), Qt::CaseInsensitive) != 0;
    msMonEstera = estera ? QStringLiteral("S") : QStringLiteral("N");
    TotaliDaTestata(*this, ctx_);
    picValuta->setVisible(estera);
    picTotValuta->setVisible(estera);
}

// The working lines keep the tax folded into their amounts; for editing it is taken out (the
// commit puts it back the same way), only while the entry's lock is still this program's: a lock
// gone fails the load, told once, and the lines do not open.
void frmPNDettFat::importiPerModifica()
{
    // The whole tax is taken out only for a suspended VAT causal without split payment. A causal
    // IS with obSplitPay set goes through AggImpIndetr, like the ordinary ones; the same IS
    // without it goes through AggImpImposta.
    const RigheMovimento r = movimento();
    ScriviSeTenuta([&](SinkMessaggi &) {
        if (!mbIvaSosp || membri.obSplitPay)
            AggImpIndetr(ctx_, r.anno, r.numReg, r.tabella, QStringLiteral("-"));
        else
            AggImpImposta(ctx_, r.anno, r.numReg, r.tabella, QStringLiteral("-"));
        return true;
    });
}

void frmPNDettFat::definisciCampi(PaginaLinee &p)
{
    const int decDitta = ctx_.monDitta.numDec;
    // Packs the decimals into the tenths of a negative length: 2 decimals give -14.2, none gives
    // -14. The exchange rate's -14.6 has the same form with 6. Ten decimals would carry over into
    // -15, so the form holds only below ten.
    const auto misura = [](int decimali) { return -(14 + decimali / 10.0); };
    // osNumDecMonPers is used as the format text itself, not as a count of decimals; when empty,
    // the format is built from oiNumDecMon.
    const QString formatoMon = membri.osNumDecMonPers.isEmpty()
        ? ggUtil().FormatoNumero(0, membri.oiNumDecMon, {}, true)
        : membri.osNumDecMonPers;
    // The VAT code proposed on a new line comes from the customer or supplier if not blank, then
    // from the causal, otherwise none. With osCliForIva blank and osCausIva "22" the proposal is
    // "22".
    const QString iva = !membri.osCliForIva.trimmed().isEmpty() ? membri.osCliForIva
        : !membri.osCausIva.trimmed().isEmpty()                 ? membri.osCausIva
                                                                : QString();
    // Binds a column to its control and records the pair in masCampi under the control's number.
    // An index of -1 binds without recording, for a control that has no number of its own.
    const auto lega = [&](int indice, QWidget *controllo, const char *colonna, const QString &descr = {},
                          int16_t chiave = 0, const QString &predefinito = {}, double lunghezza = 0,
                          int16_t obbligo = 0, const QString &formato = {}) {
        const QString c = QString::fromLatin1(colonna);
        p.DefinisciCampo(c, controllo, descr, chiave, predefinito, lunghezza, obbligo, formato);
        if (indice >= 0)
            masCampi[indice] = c;
    };
    // Emptied first, so a column bound only under certain conditions, such as BeneUsato, does not
    // survive from an earlier call that had it.
    masCampi.clear();
    lega(125, txt(125), "Anno", {}, 0, membri.osAnno);
    lega(120, txt(120), "NumReg", {}, 0, membri.osNumReg);
    // The line's number and identity are given by the editor just before the write.
    lega(10, txt(10), "RigReg", QStringLiteral("Riga"), 1, {}, 6, 0, QStringLiteral("0"));
    lega(15, lab(15), "RigLiv", QStringLiteral("RigLiv"), 0, {}, 0, 0, QStringLiteral("0"));
    lega(-1, txtGruppo, "GruppoPartita", QStringLiteral("Conto"), 0, {}, 0, -1);
    lega(-1, txtMastro, "MastroPartita", QStringLiteral("Conto"));
    lega(-1, txtConto, "ContoPartita", QStringLiteral("Conto Partita"));
    // Number 20 is the visible account field, which is not bound to one column: its entry lists
    // the three parts and the "-" that joins them. The parts are bound just above through their
    // hidden boxes, and only the first passes -1 as obbligo.
    masCampi[20] = QStringLiteral("|-|GruppoPartita|MastroPartita|ContoPartita");
    lega(30, txt(30), "Iva", QStringLiteral("Iva"), 0, iva);
    lega(40, txt(40), "ImportoMon", QStringLiteral("Imponibile"), 0, QStringLiteral("0"),
        misura(membri.oiNumDecMon), -1, formatoMon);
    lega(50, txt(50), "ImpostaMon", QStringLiteral("Imposta"), 0, QStringLiteral("0"),
        misura(membri.oiNumDecMon), 0, formatoMon);
    lega(60, txt(60), "DareAvere", QStringLiteral("D/A"), 0, msSegnoOpposto, 0, -1);
    lega(105, txt(105), "Forzatura", {}, 0, QStringLiteral("N"));
    // Both conditions are needed: binding a column the table lacks would name something that does
    // not exist. When either fails the check box is hidden as well.
    const bool ritenuta = mbColSoggRitAcc && membri.oiRitAccFornAutom != 0;
    if (ritenuta) {
        if (ctx_.ggMenuClient) {
            const QString letto = LeggiPersonal(
                ctx_, QStringLiteral("PN"), QStringLiteral("DetSoggRitAcc"), QStringLiteral("S"));
            // Anything other than "S" counts as "N", while a setting never saved gives "S" through
            // the default passed to LeggiPersonal. Without ggMenuClient the "S" set by Form_Load
            // stands.
            msDetSoggRitAcc = UgualeRidotto(letto, "S") ? letto : QStringLiteral("N");
        }
        lega(95, txt(95), "SoggRitAcc", {}, 0, msDetSoggRitAcc);
    }
    CheSoggRitAcc->setVisible(ritenuta);
    lega(70, txt(70), "CentroDiCosto", QStringLiteral("Centro di costo"), 0, membri.osCentroDiCosto);
    lega(80, lab(80), "ImpostaIndetrMon", {}, 0, QStringLiteral("0"), misura(membri.oiNumDecMon), 0,
        formatoMon);
    // Importo and Imposta follow the decimals and format of the company's currency, while
    // ImportoMon and ImpostaMon above follow those of the document's currency. The two may differ,
    // so the formats must not be swapped.
    lega(90, txt(90), "Importo", QStringLiteral("Imponibile moneta corrente"), 0, QStringLiteral("0"),
        misura(decDitta), -1, msFormatoImpGes);
    lega(100, txt(100), "Imposta", {}, 0, QStringLiteral("0"), misura(decDitta), 0, msFormatoImpGes);
    lega(110, lab(110), "ImpostaIndetr", {}, 0, QStringLiteral("0"), misura(decDitta), 0, msFormatoImpGes);
    // The protocol and document columns default to the header's values, so a new line starts with
    // the same references as its entry.
    lega(151, lab(151), "PreProt", {}, 0, membri.osPreProt);
    lega(152, lab(152), "NumProt", {}, 0, membri.osNumProt);
    lega(153, lab(153), "DataProt", {}, 0, membri.osDataProt);
    lega(161, lab(161), "PreDoc", {}, 0, membri.osPreDoc);
    lega(162, lab(162), "NumDoc", {}, 0, membri.osNumDoc);
    lega(163, lab(163), "DataDoc", {}, 0, membri.osDataDoc);
    lega(22, lab(22), "TipoPartita");
    lega(191, lab(191), "Cambio", {}, 0, membri.osCambio, -14.6);
    // The second-hand goods code is bound only when its panel is shown, so its obbligo of -1 does
    // not fall on a field the operator cannot reach.
    const bool margine = UgualeRidotto(membri.osRegimeMargine, "S");
    if (margine)
        lega(112, txt(112), "BeneUsato", QStringLiteral("Bene usato"), 0, {}, 0, -1);
    PicBeneUsato->setVisible(margine);
    lega(115, txt(115), "DescrAgg", QStringLiteral("Descrizione"));
    lega(119, txt(119), "CompGiornMens");
    lega(117, txt(117), "DataCompDa");
    lega(118, txt(118), "DataCompA");
    lega(290, txt(290), "BlackList", QStringLiteral("Relativo a paesi in Black List"), 0, membri.osBlackList);
    lega(300, lab(300), "GruppoBlackList");
    lega(310, lab(310), "MastroBlackList");
    lega(320, lab(320), "ContoBlackList");
    lega(330, txt(330), "IvaPerCassa", QStringLiteral("Iva per cassa"), 0, QStringLiteral("N"));
}

void frmPNDettFat::pulsantiDopoCaricamento()
{
    // Disabled as well as hidden, because the keyboard shortcuts run a command only through a
    // button that is shown and enabled; Alt+E is thus stopped too. The collection button below is
    // treated the same way for F9 and Alt+F9.
    QAction *esci = Pulsante(QStringLiteral("EsciNoSalva"));
    esci->setEnabled(membri.oiGestDupl == 0);
    esci->setVisible(membri.oiGestDupl == 0);
    Pulsante(QStringLiteral("Inserisci"))->setEnabled(true);
    Pulsante(QStringLiteral("QuadroIva"))->setEnabled(true);
    const bool incasso = IncassoOfferto(membri.obInIns, membri.osTipoCausale, membri.osSegnoPrinc);
    QAction *inc = Pulsante(QStringLiteral("Incasso"));
    inc->setEnabled(incasso);
    inc->setVisible(incasso);
    Pulsante(QStringLiteral("CostoInded"))->setVisible(false);
    Pulsante(QStringLiteral("Duplica"))->setVisible(false);
    righe.incolla->setEnabled(false);
}

void frmPNDettFat::showEvent(QShowEvent *evento)
{
    if (evento)
        Finestra::showEvent(evento);
    if (!mbPosDaImpostare)
        return;
    // Cleared before the window is moved, so the header's saved position is applied once and a
    // later show keeps whatever size the operator has given.
    mbPosDaImpostare = false;
    ImpostaPosForm(
        *this, membri.olFormDettWidth, membri.olFormDettHeight, membri.olFormDettLeft, membri.olFormDettTop);
}

} // namespace pn
