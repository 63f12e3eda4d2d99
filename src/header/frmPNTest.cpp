/*
 * Builds the window that shows the header of a journal entry, loads it and ties it to the page
 * component ogComPag. The constructor creates the widgets once, while Form_Load can run again on
 * the same window: it resets the state, reads the settings, makes a new component and registers
 * the boxes with it. ImpostaArchivio has to run before the load, because table names, caption,
 * buttons and grid columns depend on the archive. From then on toolbar commands go through
 * ButtonComando, and page operations pass through PersPagPri before and PersPagDop after they are
 * done.
 */
#include "header/frmPNTest.h"

#include "app/Chiusura.h"
#include "app/ComandiMenu.h"
#include "app/IniProgramma.h"
#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/ParametriHost.h"
#include "header/ComandiTestata.h"
#include "header/ImpostazioniTestata.h"
#include "header/RecordTestata.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/IconeComandi.h"
#include "kit/ui/OrdineTab.h"
#include "lista/frmPNTestLis.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"
#include "store/Archivi.h"
#include "store/FattureRicevute.h"
#include "store/LettureEsercizi.h"
#include "store/LettureTabelle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace pn {

namespace {

// One toolbar entry. In VociBarra the second text is the tooltip; in PulsantiPropri the same
// member carries an image number written as text, which collegaComponente converts with toInt.
struct VoceBarra
{
    const char *key;
    const char *suggerimento;
};

// The order is the order on the toolbar. A key is at once the button's text, its object name and
// the command given to ButtonComando, and Pulsante finds buttons by it, so a key changed here has
// to change in those uses too.
constexpr VoceBarra VociBarra[] = {
    { "Ricerca", "(R) Ricerca" },
    { "Salva", "(S) Salva" },
    { "Cancella", "(C) Cancella" },
    { "Annulla", "(A) Annulla" },
    { "Duplica", "(D) Duplica" },
    { "VarKey", "(J) Varia campi chiave" },
    { "Lista", "(L) Lista" },
    { "ListaInd", "(-) Precedente nella lista" },
    { "ListaAvanti", "(+) Successivo nella lista" },
    { "Inizio", "(I) Inizio Archivio" },
    { "Precedente", "(P) Precedente" },
    { "Successivo", "(U) Successivo" },
    { "Fine", "(F) Fine Archivio" },
    { "Chiudi", "(H) Chiudi" },
    { "Menu", "(M) Menu" },
    { "Dettaglio", "(E - F10) Gestione dettaglio" },
    { "Scadenziario", "(Z) Gestione scadenziario" },
    { "Disagg.Iva", "(V) Disaggiornamento Iva" },
    { "Riagg.Iva", "(G) Riaggiornamento Iva" },
    { "Crea movimenti automatici", "Crea movimenti automatici" },
    { "Cespiti", "(T) Passa a gestione Cespiti" },
    { "Contab", "(K) Contabilizza" },
};

// The header's own buttons and their images in the window's image list.
constexpr VoceBarra PulsantiPropri[] = {
    { "Dettaglio", "16" },
    { "Scadenziario", "17" },
    { "Disagg.Iva", "18" },
    { "Riagg.Iva", "19" },
    { "Crea movimenti automatici", "22" },
    { "Cespiti", "20" },
    { "Contab", "21" },
};

QString Personal(const QString &sezione, const QString &chiave, const QString &predefinito = {})
{
    return LeggiPersonal(gContesto(), sezione, chiave, predefinito);
}

} // namespace

// An archive without a descriptor gets a plain full stop as its suffix, and the company is added
// only when it is not blank: an unknown archive with company " 01 " gives "Gestione Prima Nota. -
// 01".
QString CaptionPrimaNota(const QString &archivio, const QString &ditta)
{
    QString c = QStringLiteral("Gestione Prima Nota");
    const DescrittoreArchivio *a = ArchivioDi(archivio);
    c += a ? a->suffissoCaption : QStringLiteral(".");
    if (!ditta.trimmed().isEmpty())
        c += QStringLiteral(" - ") + ditta.trimmed();
    return c;
}

// Copies the table names of one archive into the window. The last three names are the same for all
// archives. It must precede Form_Load, which hands osFilePNTest to the component and builds grid
// expressions from osFilePNDet.
void frmPNTest::ImpostaArchivio(const DescrittoreArchivio &a)
{
    osTipoArcPn = a.tipoArchivio;
    osTipoGestMovPN = a.tipoGestione;
    osFilePNTest = a.testata;
    osFilePNDet = a.righe;
    osFilePNDetApp = a.righeApp;
    osFilePNIva = a.iva;
    osFilePNIvaApp = a.ivaApp;
    osFileNumera = QStringLiteral("LibriIva");
    osFilePNScad = QStringLiteral("Scadenze");
    osFilePNPagScadApp = QStringLiteral("ScadPnApp");
}

frmPNTest::frmPNTest()
    : Finestra(QStringLiteral("frmPNTest"))
{
    setWindowTitle(QStringLiteral("Gestione Prima Nota"));
    resize(900, 600);
    // The causal's steps reach the window's buttons and the cash VAT check through these
    // callbacks. They capture this, so they are valid just as long as the window lives.
    causale.oPassiCausale.AbilPulsScad = [this] { AbilPulsScad(); };
    causale.oPassiCausale.AbilPulsCespiti = [this](bool pbAbil) { AbilPulsCespiti(pbAbil); };
    causale.oPassiCausale.IvaPerCassaControlla = [this](const QString &cosa) { IvaPerCassaControlla(cosa); };
    costruisci();
    CreaControlliCampi();
    CreaControlliControparte();
    // The code passed to azioneTimer is the one the timer was started with, such as the -10 that
    // Form_Load uses when the window was launched on a given entry.
    timComPag.Azione = [this](int16_t codice) { azioneTimer(codice); };
    AnteprimaTasti::Attiva(*this);
}

frmPNTest::~frmPNTest() = default;

void frmPNTest::costruisci()
{
    auto *layout = new QVBoxLayout(this);
    tolComPag = new QToolBar(this);
    tolComPag->setObjectName(QStringLiteral("tolComPag"));
    for (const VoceBarra &v : VociBarra) {
        const QString key = QString::fromLatin1(v.key);
        QAction *a = tolComPag->addAction(key);
        a->setObjectName(key);
        a->setData(key);
        a->setToolTip(QString::fromUtf8(v.suggerimento));
        // The key is captured by value because the loop variable is gone by the time the button is
        // pressed.
        connect(a, &QAction::triggered, this, [this, key] { ProteggiEvento([&] { ButtonComando(key); }); });
    }
    layout->addWidget(tolComPag);

    // Makes a box and files it in txt under its index, which is how the rest of the window reaches
    // it. The parent decides the panel it is shown and hidden with; placing it in a layout is left
    // to the caller. Boxes are also created in reading order because Qt takes creation order as
    // the default tab order.
    auto casella = [this](QWidget *padre, int indice) {
        auto *e = new QLineEdit(padre);
        e->setObjectName(QStringLiteral("txt%1").arg(indice));
        return txt.Aggiungi(indice, e);
    };
    auto etichetta = [](QWidget *padre, const QString &testo) { return new QLabel(testo, padre); };
    auto etichettaIndice = [this](QWidget *padre, int indice) {
        auto *l = new QLabel(padre);
        l->setObjectName(QStringLiteral("lab%1").arg(indice));
        return lab.Aggiungi(indice, l);
    };

    // Key panel: year and number.
    picTest = new QWidget(this);
    picTest->setObjectName(QStringLiteral("picTest"));
    {
        auto *g = new QHBoxLayout(picTest);
        g->addWidget(etichetta(picTest, QStringLiteral("Anno:")));
        g->addWidget(casella(picTest, 20));
        g->addWidget(etichetta(picTest, QStringLiteral("Numero:")));
        g->addWidget(casella(picTest, 10));
        g->addStretch(1);
    }
    layout->addWidget(picTest);

    // Data panel: the main fields of the header.
    picDett = new QWidget(this);
    picDett->setObjectName(QStringLiteral("picDett"));
    {
        auto *g = new QGridLayout(picDett);
        struct Voce
        {
            int indice;
            const char *testo;
            int riga, colonna;
        };
        // The label goes in the given column and the box in the next one: 40 at row 0, column 2
        // has its label in column 2 and its box in column 3. An entry with empty text gets no
        // label, so box 50 stands alone in column 5 as a continuation of the causal.
        const Voce voci[] = {
            { 30, "Data reg.:", 0, 0 },
            { 40, "Causale:", 0, 2 },
            { 50, "", 0, 4 },
            { 70, "Protocollo:", 1, 0 },
            { 80, "", 1, 2 },
            { 90, "Data prot.:", 1, 4 },
            { 110, "Documento:", 2, 0 },
            { 120, "", 2, 2 },
            { 130, "Data doc.:", 2, 4 },
            { 100, "Descr. agg.:", 3, 0 },
            { 140, "Descr. testata:", 3, 2 },
            { 200, "Moneta:", 4, 0 },
            { 210, "Cambio:", 4, 2 },
            { 220, "Centro di costo:", 4, 4 },
        };
        for (const Voce &v : voci) {
            if (*v.testo)
                g->addWidget(etichetta(picDett, QString::fromUtf8(v.testo)), v.riga, v.colonna);
            g->addWidget(casella(picDett, v.indice), v.riga, v.colonna + 1);
        }
        // The causal's description as shown; the registered one, kept only when the operator
        // changed it, is txt(55).
        casella(picDett, 55)->hide();
        // Columns kept by the page but shown through other controls, or not at all.
        for (int i : { 60, 245, 250, 260, 280, 285, 290, 310, 320, 330, 340 })
            casella(picDett, i)->hide();
    }
    layout->addWidget(picDett);

    // The general panel.
    PicDiversi = new QWidget(this);
    PicDiversi->setObjectName(QStringLiteral("PicDiversi"));
    {
        auto *g = new QHBoxLayout(PicDiversi);
        picFatPass = new QWidget(PicDiversi);
        picFatPass->setObjectName(QStringLiteral("picFatPass"));
        auto *f = new QHBoxLayout(picFatPass);
        f->addWidget(etichetta(picFatPass, QStringLiteral("Fattura passiva anno/nr. rif.:")));
        f->addWidget(casella(picFatPass, 192));
        f->addWidget(casella(picFatPass, 194));
        g->addWidget(picFatPass);
        g->addWidget(etichetta(PicDiversi, QStringLiteral("Data incasso:")));
        g->addWidget(casella(PicDiversi, 350));
        g->addWidget(etichetta(PicDiversi, QStringLiteral("diversi")));
        g->addStretch(1);
        // Only direct children are hidden, so the two boxes inside picFatPass keep their own state
        // and reappear as soon as picFatPass is shown. The panel itself stays visible but starts
        // out empty.
        for (QWidget *w : PicDiversi->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->hide();
    }

    // The customer/supplier panel with its three pages.
    PicClieForn = new QWidget(this);
    PicClieForn->setObjectName(QStringLiteral("PicClieForn"));
    auto *cf = new QVBoxLayout(PicClieForn);
    TasPagine = new QTabBar(PicClieForn);
    TasPagine->setObjectName(QStringLiteral("TasPagine"));
    TasPagine->addTab(QStringLiteral("(1) Generale"));
    TasPagine->addTab(QStringLiteral("(2) altri dati"));
    TasPagine->addTab(QStringLiteral("(3) Blacklist/Straniero"));
    cf->addWidget(TasPagine);
    auto *pagine = new QStackedLayout;
    // Kept because SistemaPagina switches pages through it and the height adjustment below
    // invalidates it.
    pilaPagine_ = pagine;
    cf->addLayout(pagine);
    // The position in PicClieFornDet is also the tab number, so tabs and pages have to be added in
    // the same order.
    for (int i = 0; i < 3; ++i) {
        PicClieFornDet[i] = new QWidget(PicClieForn);
        PicClieFornDet[i]->setObjectName(QStringLiteral("PicClieFornDet%1").arg(i));
        pagine->addWidget(PicClieFornDet[i]);
    }
    {
        QWidget *p = PicClieFornDet[0];
        auto *g = new QVBoxLayout(p);
        PicClieForn1 = new QWidget(p);
        PicClieForn1->setObjectName(QStringLiteral("PicClieForn1"));
        auto *r = new QHBoxLayout(PicClieForn1);
        r->addWidget(etichetta(PicClieForn1, QStringLiteral("Cliente/Forn.:")));
        r->addWidget(casella(PicClieForn1, 150));
        r->addWidget(etichettaIndice(PicClieForn1, 150));
        r->addWidget(etichettaIndice(PicClieForn1, 152));
        r->addWidget(etichetta(PicClieForn1, QStringLiteral("Saldo:")));
        r->addWidget(etichettaIndice(PicClieForn1, 155));
        r->addWidget(etichettaIndice(PicClieForn1, 151));
        g->addWidget(PicClieForn1);
        auto *r2 = new QHBoxLayout;
        r2->addWidget(etichetta(p, QStringLiteral("Cond. Pagam.:")));
        r2->addWidget(casella(p, 180));
        r2->addWidget(etichettaIndice(p, 180));
        auto *iva = new QCheckBox(QStringLiteral("Iva per cassa"), p);
        iva->setObjectName(QStringLiteral("Che340"));
        // Che, Cob and txt are separate arrays that share numbers: check box 340 goes with the
        // hidden box txt(340), as 280 and 285 do with their own hidden boxes.
        r2->addWidget(Che.Aggiungi(340, iva));
        g->addLayout(r2);
        PicDocOrig = new QWidget(p);
        PicDocOrig->setObjectName(QStringLiteral("PicDocOrig"));
        auto *d = new QHBoxLayout(PicDocOrig);
        d->addWidget(etichetta(PicDocOrig, QStringLiteral("Fatt. di riferim.:")));
        d->addWidget(casella(PicDocOrig, 1430));
        d->addWidget(casella(PicDocOrig, 1440));
        d->addWidget(casella(PicDocOrig, 1450));
        // Stays hidden until MostraDocNotaCred finds a causal whose msNotaVar is "S".
        PicDocOrig->hide();
        g->addWidget(PicDocOrig);
        auto *r3 = new QHBoxLayout;
        r3->addWidget(etichetta(p, QStringLiteral("Contratto:")));
        r3->addWidget(casella(p, 1400));
        r3->addWidget(etichettaIndice(p, 1400));
        r3->addWidget(etichettaIndice(p, 360));
        g->addLayout(r3);
        g->addStretch(1);
    }
    {
        QWidget *p = PicClieFornDet[1];
        auto *g = new QGridLayout(p);
        g->addWidget(etichetta(p, QStringLiteral("CIG:")), 0, 0);
        g->addWidget(casella(p, 1410), 0, 1);
        g->addWidget(etichetta(p, QStringLiteral("CUP:")), 0, 2);
        g->addWidget(casella(p, 1420), 0, 3);
        g->addWidget(etichetta(p, QStringLiteral("Mese/anno per.Iva:")), 1, 0);
        g->addWidget(casella(p, 160), 1, 1);
        g->addWidget(casella(p, 170), 1, 2);
        g->addWidget(etichetta(p, QStringLiteral("Data Scadenza:")), 2, 0);
        g->addWidget(casella(p, 270), 2, 1);
        g->addWidget(casella(p, 190), 2, 2);
        g->addWidget(etichetta(p, QStringLiteral("Fattura passiva anno/nr. rif.:")), 3, 0);
        // These two boxes are made before they are placed because they must be set read-only
        // first; they are then fetched back from txt for the grid.
        casella(p, 196)->setReadOnly(true);
        casella(p, 198)->setReadOnly(true);
        g->addWidget(txt(196), 3, 1);
        g->addWidget(txt(198), 3, 2);
        g->addWidget(etichetta(p, QStringLiteral("Ricezione SDI: Data: ")), 4, 0);
        g->addWidget(casella(p, 182), 4, 1);
        g->addWidget(etichetta(p, QStringLiteral("Numero:")), 4, 2);
        g->addWidget(casella(p, 184), 4, 3);
    }
    {
        QWidget *p = PicClieFornDet[2];
        auto *g = new QGridLayout(p);
        auto *bl = new QCheckBox(QStringLiteral("Rel. paesi in blacklist:"), p);
        bl->setObjectName(QStringLiteral("Che280"));
        g->addWidget(Che.Aggiungi(280, bl), 0, 0);
        g->addWidget(etichetta(p, QStringLiteral("Nota variaz. che si riferisce:")), 1, 0);
        auto *rif = new QComboBox(p);
        rif->setObjectName(QStringLiteral("Cob285"));
        // The three choices follow the order of masValRifAnniPrec, filled in leggiImpostazioni:
        // position 0 goes with "N", 1 with "S", 2 with "B". Reordering one list without the other
        // would pair a choice with the wrong value.
        rif->addItems({ QStringLiteral("Non si riferisce a periodi precedenti"),
            QStringLiteral("Si riferisce ad anni precedenti"),
            QStringLiteral("Blacklist:riferita periodi prec. nell'anno") });
        g->addWidget(Cob.Aggiungi(285, rif), 1, 1);
        g->addWidget(etichetta(p, QStringLiteral("Fornitore blacklist / straniero:")), 2, 0);
        g->addWidget(casella(p, 300), 2, 1);
        g->addWidget(etichettaIndice(p, 300), 2, 2);
    }
    // Connected after the tabs are added, since QTabBar already announces a current tab when it
    // receives its first one, and that must not run TasPagine_Click while the pages do not exist
    // yet.
    connect(TasPagine, &QTabBar::currentChanged, this,
        [this](int) { ProteggiEvento([&] { TasPagine_Click(); }); });
    // The panel is as high as the page shown, not as the tallest of the three: the grid of the
    // entry's lines below it takes the rest.
    const auto altezzaPagina = [this](int corrente) {
        // A stacked layout asks for the height of its tallest page, but counts a page with an
        // Ignored vertical policy as zero. Switching the policies therefore leaves the current
        // page alone to set the height.
        for (int i = 0; i < 3; ++i)
            PicClieFornDet[i]->setSizePolicy(
                QSizePolicy::Preferred, i == corrente ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        // Drops the cached size, so the new policies take effect at the next layout pass.
        pilaPagine_->invalidate();
    };
    connect(pagine, &QStackedLayout::currentChanged, this, altezzaPagina);
    // Page 0 became current when it was added, before the signal was connected, so the first
    // adjustment is made by hand.
    altezzaPagina(0);

    // The general and the customer/supplier panels share one place, one shown at a time; the one
    // shown takes the height it needs, the grid of the entry's lines takes the rest.
    auto *posto = new QVBoxLayout;
    posto->setSpacing(0);
    posto->addWidget(PicClieForn);
    posto->addWidget(PicDiversi);
    layout->addLayout(posto);
    // PicDiversi is the panel in place at the start; PicClieVis swaps the two later.
    PicClieForn->hide();

    CreaControlliCausale();

    staBarra_ = new QStatusBar(this);
    staBarra_->setObjectName(QStringLiteral("staBarra"));
    staBarra_->setSizeGripEnabled(false);
    layout->addWidget(staBarra_);
    costruisciComandi();

    // The keyboard's way through a new entry: date, causal, the descriptions, protocol, document,
    // counterpart and payment; the other boxes follow as they are laid out.
    QList<QWidget *> ordine;
    // txt is asked directly, without Esiste, so each index listed here must belong to a box
    // created earlier in this method.
    for (int i : { 30, 40, 50, 140, 100, 70, 80, 90, 110, 120, 130, 150, 180 })
        ordine << txt(i);
    ImpostaOrdineFuoco(ordine);
}

// The same options go to ImpostaForm at the start of the load and to FineImpostaForm at its end,
// so both calls work on equal terms.
OpzioniForm frmPNTest::OpzioniCaricamento()
{
    OpzioniForm o;
    o.pbComPag = -1;
    o.pbControllaRO = -1;
    o.pbRisVid = -1;
    return o;
}

// Searches the toolbar by object name, ignoring case, and gives nullptr for an unknown key. The
// callers here use the result without a test, which holds because their keys all appear in
// VociBarra.
QAction *frmPNTest::Pulsante(const QString &key) const
{
    for (QAction *a : tolComPag->actions())
        if (a->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// Loads the window, for the first time or again after it was closed. oiLoadOk is -1 while the
// steps run and becomes 1 at the end. An ErroreVb thrown by a step goes to CaricamentoFallito and
// leaves oiLoadOk at -1; other exceptions pass on to the caller.
void frmPNTest::Form_Load()
{
    oiModo = Modo::Ricerca;
    QString captionFallita;
    setWindowTitle(CaptionPrimaNota(osTipoArcPn, QString()));
    ImpostaHelpContextID(*this, 41000);
    try {
        azzeraStato();
        leggiImpostazioni();

        // Taken once the settings have been read, so an error raised by the settings reaches
        // CaricamentoFallito with an empty caption, and a later one with the window's title.
        captionFallita = windowTitle();
        oiLoadOk = -1;
        ImpostaForm(*this, OpzioniCaricamento());
        // azzeraStato has set these values already; they are set again so that the steps after
        // ImpostaForm start with no pending timer action, no active box and no current line.
        miTimAzione = -1;
        miTxtAttivo = -1;
        dettaglio.olPosDett = -1;
        dettaglio.oiInDett = -1;
        // A window loaded again after it was closed starts as a new one: it takes commands and
        // its boxes hold nothing of the entry it showed.
        mbInScarico = false;
        miChiudiFrm = 0;
        // Covers each registered box, hidden ones included. It has to come before the launch
        // values are written below, or it would wipe them.
        for (int i : txt.Indici())
            txt(i)->clear();
        impostazioni.msNumAutom = LeggiParametro(QStringLiteral("Ditta.NumAutom"));

        // Needs the settings: it uses miAnnoCorr for the defaults of a new entry and
        // msFattCreaScad for the due-date button.
        collegaComponente();

        // A non-blank osKeyLancia means the window was opened on a given entry. Year and number
        // are then read from the host's exchange area and blanked there at once, so a later load
        // does not pick up the same entry again.
        const bool lanciata = !ggUtil().Vuoto(osKeyLancia);
        if (lanciata) {
            MenuClient &host = gContesto().Host();
            txt(20)->setText(host.LeggiParScambio(QStringLiteral("PNAnno"), 12, true).toString());
            txt(10)->setText(host.LeggiParScambio(QStringLiteral("PNNumReg"), 12, true).toString());
            host.ScriviParScambio(QStringLiteral("PNAnno"), 12, true, QString());
            host.ScriviParScambio(QStringLiteral("PNNumReg"), 12, true, QString());
            // The load does not search for the entry itself: it leaves that follow-up to
            // azioneTimer, which receives the code -10.
            miTimAzione = -10;
            timComPag.Avvia(miTimAzione);
        }

        FineImpostaForm(*this, OpzioniCaricamento());
        // Duplicate and "Contab" are offered for archive type "F" alone. Hiding the button is not
        // the sole barrier: PersPagPri also stops a duplication for the other types.
        const bool fuoriBilancio = UgualeRidotto(osTipoArcPn, "F");
        Pulsante(QStringLiteral("Duplica"))->setVisible(fuoriBilancio);
        Pulsante(QStringLiteral("Contab"))->setVisible(fuoriBilancio);
        // Page 0 is brought up without moving the focus.
        SistemaPagina(0, false);
        // The check on received invoices is left out when the window was launched on an entry.
        if (!lanciata)
            ContrFattPass();
        oiLoadOk = 1;
        // A warning of the load stays in view; otherwise the search says how to begin.
        if (staBarra_->currentMessage().isEmpty())
            SuggerimentoRicerca();
    } catch (const ErroreVb &e) {
        CaricamentoFallito(captionFallita, e);
        oiLoadOk = -1;
    }
}

// Returns the working state to that of a window just created: -1 where a position, box or timer
// action is awaited, false for the flags, empty for the texts. Boxes and settings are not touched;
// Form_Load and leggiImpostazioni see to those. A new field that holds something of the shown
// entry belongs here, or it would survive into the next load.
void frmPNTest::azzeraStato()
{
    mbAggDett = true;
    miTimAzione = miTxtAttivo = miTxtInUscita = -1;
    dettaglio.olPosDett = -1;
    dettaglio.oiInDett = -1;
    mbNoCheClick = mbComandoAnnullato = false;
    numeri.miAnnoLetto = 0;
    iva.msDataUltAggIva.clear();
    iva.msIvaCassaUltAgg.clear();
    scadenziario.mbRigeneraScad = mbCespitiInAttesa = false;
    controparte.msIvaCassaDisabil.clear();
    msComandoInCorso.clear();
    numeri.mbNumProtModif = numeri.mbDocModif = numeri.mbModNumProt = cancella.mbCancAutom = false;
    causale.mbIntraCee = causale.mbRevCharge = false;
    controparte.miNumScad = 0;
    miChiudiFrm = 0;
    miAggTest = 0;
    mbInComando = scadenziario.mbScadDaClieForn = scadenziario.mbScadDopoIns = mbInScarico = false;
    oSalva.oCambi = CambiTestata {};
    mgCtlAttivo_ = nullptr;
}

// Reads the settings into impostazioni and dettaglio. It needs the widgets, because it enables
// Che(340) and reads tab positions from the boxes, and it must finish before collegaComponente.
// Many options are switches compared with "S", so an unset one is off unless its default is "S".
void frmPNTest::leggiImpostazioni()
{
    QString valore;
    LeggiIni(QStringLiteral("Configurazioni"), QStringLiteral("PNDettLarg"), QStringLiteral("0"), valore);
    // One stored text carries two values, a size and a position: PNDettLarg gives width and left,
    // PNDettAlt gives height and top.
    Geometria g = GeometriaDaTesto(valore);
    dettaglio.olFormDettWidth = g.dimensione;
    dettaglio.olFormDettLeft = g.posizione;
    LeggiIni(QStringLiteral("Configurazioni"), QStringLiteral("PNDettAlt"), QStringLiteral("0"), valore);
    g = GeometriaDaTesto(valore);
    dettaglio.olFormDettHeight = g.dimensione;
    dettaglio.olFormDettTop = g.posizione;

    const QString pn = QStringLiteral("PN");
    mbAggDett = true;
    // The setting is phrased the other way round: "S" in NoInsAutom turns mbTornaInIns off, and
    // leaving it unset keeps it on.
    impostazioni.mbTornaInIns = !UgualeRidotto(Personal(pn, QStringLiteral("NoInsAutom")), "S");
    mgCtlAttivo_ = nullptr;

    const QString annoCorr = LeggiParametro(QStringLiteral("Coge.AnnoCorr"));
    bool ok = true;
    const int anno = annoCorr.trimmed().isEmpty() ? 0 : annoCorr.trimmed().toInt(&ok);
    // The range is tested before the cast to 16 bits, where 40000 would turn into -25536. A blank
    // year counts as 0, while text that is no number or is out of range ends the load with error
    // 13.
    if (!ok || anno < -32768 || anno > 32767)
        throw ErroreVb(13, QStringLiteral("Tipo non corrispondente"));
    impostazioni.miAnnoCorr = static_cast<int16_t>(anno);
    impostazioni.msAzzera = LeggiParametro(QStringLiteral("Coge.Azzera"));
    impostazioni.msFattCreaScad = LeggiParametro(QStringLiteral("Fat.FattCreaScad"));
    // A missing parameter counts as "N", which also hides the due-date button for archive "A" in
    // collegaComponente.
    if (impostazioni.msFattCreaScad.isEmpty())
        impostazioni.msFattCreaScad = QStringLiteral("N");

    impostazioni.mbSegnAnnoPrec
        = UgualeRidotto(Personal(pn, QStringLiteral("SegnAnnoPrec"), QStringLiteral("S")), "S");
    impostazioni.mbNumRegImm = UgualeRidotto(Personal(pn, QStringLiteral("NumRegImm")), "S");
    // Another reversed switch: it is turned on by "N" in NcAcqSepar, and an unset value leaves it
    // off.
    impostazioni.mbNcAcqNonSepar = UgualeRidotto(Personal(pn, QStringLiteral("NcAcqSepar")), "N");
    impostazioni.msFattDescrAgg = Personal(pn, QStringLiteral("FattDescrAgg"));
    impostazioni.msAccProtInf = NormalizzaAccProtInf(Personal(pn, QStringLiteral("AccProtInf")));

    impostazioni.msCauRegPerdita.clear();
    mbCespitiInAttesa = false;
    // The field was emptied just above, so if this read throws, no causal from an earlier load
    // remains.
    impostazioni.msCauRegPerdita = LeggiCausaleRegPerdita(gContesto());

    impostazioni.msIvaCassaAttiva = LeggiParametro(QStringLiteral("CoGe.IvaCassaAttiva"));
    // Any value other than "N" counts as active, so the date ranges are read and the check box can
    // be used. The other branch empties the ranges, since a reload could otherwise keep those of
    // the previous one.
    if (!UgualeRidotto(impostazioni.msIvaCassaAttiva, "N")) {
        impostazioni.msIvaPerCassaDa = LeggiParametro(QStringLiteral("CoGe.IvaPerCassaDa"));
        impostazioni.msIvaPerCassaA = LeggiParametro(QStringLiteral("CoGe.IvaPerCassaA"));
        impostazioni.msDittaProcConcDa = LeggiParametro(QStringLiteral("CoGe.DataProcConcDa"));
        impostazioni.msDittaProcConcA = LeggiParametro(QStringLiteral("CoGe.DataProcConcA"));
        Che(340)->setEnabled(true);
    } else {
        Che(340)->setEnabled(false);
        impostazioni.msIvaPerCassaDa.clear();
        impostazioni.msIvaPerCassaA.clear();
        impostazioni.msDittaProcConcDa.clear();
        impostazioni.msDittaProcConcA.clear();
    }
    miTxtInUscita = -1;

    // toInt gives 0 for blank or non-numeric text, so an unset option reads as 0 rather than as an
    // error.
    impostazioni.miRitAccFornAutom
        = static_cast<int16_t>(Personal(pn, QStringLiteral("RitAccFornAutom")).trimmed().toInt());
    ordineInserimento();
    colonneGriglia();

    impostazioni.msDirDocCollegato = SostituisciParametri(Personal(pn, QStringLiteral("DirDocCollegato")),
        QStringLiteral("§"), QStringLiteral("Base"), impostazioni.msDirDocPar, impostazioni.msDirDocVal);
    impostazioni.masValRifAnniPrec = { QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("B") };
    impostazioni.msNotaVarDataObblig = Personal(pn, QStringLiteral("NotaVarDataObblig"), QStringLiteral("S"));
    impostazioni.msNotaVarVerEsiste = Personal(pn, QStringLiteral("NotaVarVerEsiste"), QStringLiteral("S"));
    impostazioni.mbUsaMonetaInPartite = UgualeRidotto(
        Personal(QStringLiteral("Coge"), QStringLiteral("UsaMonetaInPartite"), QStringLiteral("N")), "S");
    QString dettTmp = Personal(pn, QStringLiteral("MostraDettTmp"));
    // The personal setting wins; the INI file is consulted when that setting is blank.
    if (dettTmp.trimmed().isEmpty())
        LeggiIni(pn, QStringLiteral("MostraDettTmp"), QString(), dettTmp);
    impostazioni.mbDettTmp = UgualeRidotto(dettTmp, "S");
    impostazioni.msUtente = gContesto().Host().UtenteMenu();
    // Handed on as the operator wrote it: the list checks it where it builds its statement.
    frmPNTestLis.osListaOrdin = Personal(pn, QStringLiteral("ListaOrdin"));
    impostazioni.mbNoDecPrefDaCau
        = UgualeRidotto(Personal(pn, QStringLiteral("NoDecPrefDaCau"), QStringLiteral("N")), "S");
}

// Works out a custom order of entry for the boxes. GestOrdIns names them by index and
// GestOrdInsTab by tab position; the second is read when the first is blank. Without either, or
// when neither gives a usable box, mbOrdIns ends false and the normal order stands.
void frmPNTest::ordineInserimento()
{
    const QString pn = QStringLiteral("PN");
    const QString perIndice = Personal(pn, QStringLiteral("GestOrdIns"));
    const QString perTab
        = perIndice.trimmed().isEmpty() ? Personal(pn, QStringLiteral("GestOrdInsTab")) : QString();
    // Emptied before the early returns, so a reload after the setting was removed does not keep
    // the old order.
    impostazioni.maiOrdIns.clear();
    impostazioni.maiTabIndexOrig.clear();
    impostazioni.maiOrdRipristino.clear();
    impostazioni.mbOrdIns = !perIndice.trimmed().isEmpty() || !perTab.trimmed().isEmpty();
    if (!impostazioni.mbOrdIns)
        return;
    // The two functions let the parser work without knowing the window: the first tells whether a
    // box exists, the second turns a tab position into a box index, or -1 when no box has that
    // position.
    impostazioni.maiOrdIns = OrdineInserimento(
        perIndice, perTab, [this](int i) { return txt.Esiste(i); },
        [this](int tab) {
            for (int i : txt.Indici())
                if (TabIndex(txt(i)) == tab)
                    return i;
            return -1;
        });
    impostazioni.mbOrdIns = !impostazioni.maiOrdIns.isEmpty();
    if (!impostazioni.mbOrdIns)
        return;
    // Runs parallel to maiOrdIns: element i is the tab position of the box in element i of that
    // list.
    for (int i : impostazioni.maiOrdIns)
        impostazioni.maiTabIndexOrig << TabIndex(txt(i));
    // Builds the restoring order as a chain: the first call starts from -1, each later one from
    // the tab position of the box found before. The answers are positions in maiOrdIns, not box
    // indexes. With maiOrdIns {40, 30, 70} and a first answer of 1, the second call starts from
    // the tab position of box 30.
    impostazioni.maiOrdRipristino << OrdinaTabIndex(-1, *this, impostazioni.maiOrdIns);
    for (int i = 1; i < impostazioni.maiOrdIns.size(); ++i)
        impostazioni.maiOrdRipristino << OrdinaTabIndex(
            static_cast<int16_t>(
                TabIndex(txt(impostazioni.maiOrdIns.at(impostazioni.maiOrdRipristino.at(i - 1))))),
            *this, impostazioni.maiOrdIns);
}

// Reads the grid's column settings for the two kinds of detail, Fat and Div, with the same steps
// for both. The column lists below must be filled first, ahead of the calls to DettOrdColFat and
// DettOrdColDiv.
void frmPNTest::colonneGriglia()
{
    const QString pn = QStringLiteral("PN");
    impostazioni.msDettOrdInsFat = Personal(pn, QStringLiteral("DettOrdInsFat"));
    impostazioni.msDettOrdInsTabFat = Personal(pn, QStringLiteral("DettOrdInsTabFat"));
    // Paired by position with masColAlias: the third expression, ImpostaMon, goes with the third
    // alias, Imposta. A column added to one list needs its partner at the same place in the other.
    // Three expressions carry the archive's own line table as prefix.
    impostazioni.masColEspr
        = { QStringLiteral("PianoConti.Descrizione"), QStringLiteral("TabIva.DescrizioneBreve"),
              osFilePNDet + QStringLiteral(".ImpostaMon"), osFilePNDet + QStringLiteral(".DareAvere"),
              QStringLiteral("CentriDiCosto.CentrodiCosto"), osFilePNDet + QStringLiteral(".DescrAgg") };
    impostazioni.masColAlias = { QStringLiteral("DescrizioneConto"), QStringLiteral("Aliquota"),
        QStringLiteral("Imposta"), QStringLiteral("DareAvere"), QStringLiteral("CentroDiCosto"),
        QStringLiteral("DescrizioneAggiuntiva") };
    // The editors get the settings as written and parse them with the same rules; the header's
    // lists fall back to the editors'.
    impostazioni.msDettOrdColFat = Personal(pn, QStringLiteral("DettOrdColFat"));
    impostazioni.msDettOrdColTestFat = Personal(pn, QStringLiteral("DettOrdColTestFat"));
    if (impostazioni.msDettOrdColTestFat.trimmed().isEmpty())
        impostazioni.msDettOrdColTestFat = impostazioni.msDettOrdColFat;
    // With both settings blank DettOrdColFat is not called, so the flag has to be lowered here or
    // it would keep its value from an earlier load.
    impostazioni.mbOrdColFat = false;
    if (!impostazioni.msDettOrdColTestFat.trimmed().isEmpty())
        DettOrdColFat(impostazioni.msDettOrdColTestFat);

    impostazioni.msDettOrdInsDiv = Personal(pn, QStringLiteral("DettOrdInsDiv"));
    impostazioni.msDettOrdInsTabDiv = Personal(pn, QStringLiteral("DettOrdInsTabDiv"));
    impostazioni.msDettOrdColDiv = Personal(pn, QStringLiteral("DettOrdColDiv"));
    impostazioni.msDettOrdColTestDiv = Personal(pn, QStringLiteral("DettOrdColTestDiv"));
    if (impostazioni.msDettOrdColTestDiv.trimmed().isEmpty())
        impostazioni.msDettOrdColTestDiv = impostazioni.msDettOrdColDiv;
    // Lowered for the same reason as mbOrdColFat.
    impostazioni.mbOrdColDiv = false;
    if (!impostazioni.msDettOrdColTestDiv.trimmed().isEmpty())
        DettOrdColDiv(impostazioni.msDettOrdColTestDiv);
}

void frmPNTest::ContrFattPass()
{
    // The qualifier is needed: inside the class the member's name hides the free function of the
    // same name.
    pn::ContrFattPass(gContesto());
}

// Makes a new page component for each load and prepares it in order: tables and messages, events,
// fields, panels and colours, then the list window, then Collega, and the toolbar last. Assigning
// ogComPag destroys the component of the previous load, so no pointer to it may be kept across
// loads.
void frmPNTest::collegaComponente()
{
    Contesto &c = gContesto();
    SinkMessaggi *installato = SinkMessaggiInstallato();
    // A message sink installed beforehand takes precedence; without one, messages go to the
    // default sink for message windows.
    ogComPag = std::make_unique<PaginaComandi>(installato ? *installato : SinkFinestraMessaggi());
    ogComPag->ImpostaContesto(c);
    ogComPag->ImpostaTabella(osFilePNTest);
    ogComPag->ImpostaOpzioneAvvio1(0);
    ogComPag->ImpostaOpzioneAvvio2(18);
    // Chooses the hint given when an insertion is refused: archive "A" takes no new entries, while
    // the others insert when the movement number is 0.
    ogComPag->ImpostaMsgNoIns(UgualeRidotto(osTipoArcPn, "A")
            ? QStringLiteral("\nNon è permesso inserire nuove registrazioni")
            : QStringLiteral("\nImpostare a 0 il numero movimento per inserire"));
    // Asks for the operations that the window wants to take part in. PersPagPri and PersPagDop do
    // their work on these, so a new case there also needs its operation in one of the two lists.
    for (OpPagina op : { OpPagina::Cancella, OpPagina::Ricerca, OpPagina::ControlloRecord, OpPagina::Salva,
             OpPagina::ScriviRiga })
        ogComPag->ChiediEvento(op, true);
    ogComPag->ImpostaErroriRiprova(QStringLiteral("3022,3146,3260,"));
    for (OpPagina op : { OpPagina::RecordMostrato, OpPagina::ControlloDati, OpPagina::ConfrontaModifiche,
             OpPagina::StatoCambiato, OpPagina::PaginaVuota, OpPagina::Duplica })
        ogComPag->ChiediEvento(op, true);

    // A blank parameter becomes an invalid QDate without going through the conversion, so an unset
    // start or end of the accounting year is passed on as no date.
    const auto data
        = [](const QString &testo) { return ggUtil().Vuoto(testo) ? QDate() : ggUtil().CData(testo); };
    const QDate inizio = data(LeggiParametro(QStringLiteral("CoGe.DataInizCont")));
    const QDate fine = data(LeggiParametro(QStringLiteral("CoGe.DataFineCont")));
    const PredefinitiTestata predefiniti
        = PredefinitiNuovaTestata([&c](const QDate &d, int16_t &anno) { return AnnoDaData(c, d, anno); },
            c.gtDataLavoro, impostazioni.miAnnoCorr, inizio, fine);
    frmPNTestLis.oiAnno = predefiniti.annoLista;
    // The boxes are handed over through a function from index to widget, so they must all exist by
    // now; the constructor has made them. The defaults of a new entry come from the working date,
    // the current year and the two dates above.
    RegistraCampiTestata(
        *ogComPag, [this](int i) -> QWidget * { return txt(i); }, predefiniti);

    ogComPag->ImpostaPannelloChiave(picTest);
    ogComPag->ImpostaPannelloDati(picDett);
    ogComPag->ImpostaColoreTesto(c.glColoreTesto);
    ogComPag->ImpostaColoreDisab(c.glColoreDisab);
    ogComPag->ImpostaColoreErrore(c.glColoreErrore);
    ogComPag->ImpostaColoreSfondo(c.glColoreSfondo);
    ogComPag->ImpostaOpzioneAvvio3(1);
    // The settings structure of the list is completed here: its sort order came from
    // leggiImpostazioni, its year from the defaults just computed. It must be complete before the
    // list window is built from it.
    frmPNTestLis.osFileTest = osFilePNTest;
    frmPNTestLis.osFileDett = osFilePNDet;
    frmPNTestLis.osFileIva = osFilePNIva;
    frmPNTestLis.osKeySec = osKeySec;
    // Each header has its own list window, which shows the chosen entry through this component.
    delete findChild<pn::frmPNTestLis *>(QString(), Qt::FindDirectChildrenOnly);
    // The class name is qualified because the member frmPNTestLis hides it. The list is given the
    // new component by plain pointer and the window as its parent, so the window deletes it.
    auto *lista = new pn::frmPNTestLis(frmPNTestLis, ogComPag.get(), this);
    ogComPag->Collega(*this, c.Db(), c.gsConnessione, lista);
    // The shown description takes the limit of the registered one; with a larger limit the
    // operator could type text that txt(55) cannot hold.
    txt(50)->setMaxLength(txt(55)->maxLength());
    ogComPag->ImpostaOpzioneAvvio4(0);
    ogComPag->ImpostaBarra(QStringLiteral("p"), tolComPag);

    // The numbers are stored on the buttons before ImmaginiBarra is called on the toolbar.
    for (const VoceBarra &v : PulsantiPropri)
        Pulsante(QString::fromLatin1(v.key))
            ->setProperty("immagine", QString::fromLatin1(v.suggerimento).toInt());
    ImmaginiBarra(*tolComPag);
    Pulsante(QStringLiteral("Cespiti"))->setVisible(true);
    impostazioni.mbLanCespiti
        = UgualeRidotto(Personal(QStringLiteral("PN"), QStringLiteral("LanCespiti")), "S");
    // Type "F" has no due-date button at all, and type "A" has none while msFattCreaScad is "N".
    // So "A" with "S" shows it, as do the remaining types whatever that setting says.
    const bool senzaScadenziario = UgualeRidotto(osTipoArcPn, "F")
        || (UgualeRidotto(osTipoArcPn, "A") && UgualeRidotto(impostazioni.msFattCreaScad, "N"));
    Pulsante(QStringLiteral("Scadenziario"))->setVisible(!senzaScadenziario);
    AbilPulsPropri();
    ogComPag->ImpostaOpzioneAvvio5(0);
}

// Refreshes the header's own buttons together. It runs when the component is connected and after
// each record shown or change of state, since what they allow depends on the entry and the mode.
void frmPNTest::AbilPulsPropri()
{
    AbilPulsScad();
    AbilPulsCespiti(true);
    AbilPulsDisRiagIva();
    AbilPulsCreaCollegate();
}

// Called before a page operation. The save logic in oSalva is asked first, and when it sets
// gestita its answer is final. Otherwise deletion and duplication have their own checks here, and
// any other operation goes ahead with 0.
QVariant frmPNTest::PersPagPri(OpPagina piOper, QVariant &pvRit, QVariantList &pvArray)
{
    bool gestita = false;
    const QVariant risultato = oSalva.Prima(piOper, pvRit, pvArray, gestita);
    if (gestita)
        return risultato;
    switch (piOper) {
    case OpPagina::Cancella:
        return PrimaDiCancellare(*this, pvRit);
    case OpPagina::Duplica:
        // Only an off-books entry can be duplicated.
        if (UgualeRidotto(osTipoArcPn, "F"))
            return 0;
        // Both the returned 1 and pvRit = 1 report the refusal; the return of 0 above lets the
        // duplication go on.
        pvRit = 1;
        return 1;
    default:
        return 0;
    }
}

// Called after a page operation, with the same precedence as PersPagPri: if oSalva has handled it,
// neither the steps below nor the refresh of fields and buttons take place.
QVariant frmPNTest::PersPagDop(OpPagina piOper, QVariant &pvRit, QVariantList &pvArray)
{
    bool gestita = false;
    const QVariant risultato = oSalva.Dopo(piOper, pvRit, pvArray, gestita);
    if (gestita)
        return risultato;
    switch (piOper) {
    case OpPagina::Cancella:
        DopoCancellazione(*this, pvArray);
        break;
    case OpPagina::Duplica:
        DopoDuplicazione(*this, pvRit, pvArray);
        break;
    case OpPagina::PaginaVuota:
        // value() gives an invalid variant when the list is too short, which reads as false
        // instead of failing.
        PaginaSvuotata(pvArray.value(1).toBool());
        break;
    case OpPagina::RecordMostrato:
        RecordMostrato();
        break;
    case OpPagina::StatoCambiato: {
        const int stato = pvArray.value(0).toInt();
        // Translates the component's state number into the window's mode: 1 is viewing, 2
        // insertion, 3 duplication, and 0 or any other number search. It is assigned before
        // StatoCambiato runs, so that the steps there already see the new mode.
        oiModo = stato == 1 ? Modo::Visualizza
            : stato == 2    ? Modo::Inserimento
            : stato == 3    ? Modo::Duplicazione
                            : Modo::Ricerca;
        StatoCambiato(static_cast<int16_t>(stato));
        break;
    }
    default:
        break;
    }
    // After the page's own steps, which may rewrite the boxes they decode.
    CampiDopoPagina(piOper, pvArray);
    // Comes last so that the buttons are judged on the new mode and on boxes that have been filled
    // and decoded.
    if (piOper == OpPagina::RecordMostrato || piOper == OpPagina::StatoCambiato)
        AbilPulsPropri();
    return 0;
}

// Swaps the two panels that share one place: 0 shows the general one, any other value the
// customer/supplier one, where PicClieForn1 appears for 1 alone. With pbSalCtrl the focused
// control is remembered on the way out and gets the focus back on return.
void frmPNTest::PicClieVis(int16_t piCosaVis, bool pbSalCtrl)
{
    if (piCosaVis == 0) {
        // Read before hiding, because Qt moves the focus away from a panel that disappears.
        mgCtlAttivo_ = pbSalCtrl ? QApplication::focusWidget() : nullptr;
        PicClieForn->hide();
        // A control that is still visible was not inside the hidden panel, so there is nothing to
        // give back to it later.
        if (mgCtlAttivo_ && mgCtlAttivo_->isVisible())
            mgCtlAttivo_ = nullptr;
        PicDiversi->show();
        return;
    }
    PicClieForn->show();
    PicClieForn1->setVisible(piCosaVis == 1);
    // Tested after the panel and PicClieForn1 have been set, because a widget counts as visible
    // only when all its parents are. A remembered box in a part that stays hidden gets no focus.
    if (mgCtlAttivo_ && mgCtlAttivo_->isVisible())
        mgCtlAttivo_->setFocus();
    PicDiversi->hide();
}

// Brings one of the three pages to the front and leaves the other two disabled; a number outside 0
// to 2 is ignored. It serves both a click on a tab and calls from code, and brings the tab bar
// into line in the second case.
void frmPNTest::SistemaPagina(int16_t piCorrente, bool pbSetFocus)
{
    if (piCorrente < 0 || piCorrente > 2)
        return;
    QWidget *pagina = PicClieFornDet[static_cast<size_t>(piCorrente)];
    // Enabled before the focus is set, since a disabled page cannot take it. The other pages are
    // disabled at the end, after the focus has been given to this one.
    pagina->setEnabled(true);
    if (pbSetFocus) {
        QWidget *fuoco = nullptr;
        switch (piCorrente) {
        case 0:
            fuoco = PicClieForn1->isVisible() ? static_cast<QWidget *>(txt(150)) : txt(180);
            break;
        case 1:
            fuoco = txt(1410);
            break;
        default:
            fuoco = Che(280);
            break;
        }
        fuoco->setFocus();
    }
    pilaPagine_->setCurrentWidget(pagina);
    pagina->raise();
    for (int i = 0; i < 3; ++i)
        if (i != piCorrente)
            PicClieFornDet[static_cast<size_t>(i)]->setEnabled(false);
    if (TasPagine->currentIndex() != piCorrente) {
        // Without the blocker, moving the tab from code would come back through TasPagine_Click
        // and set the focus even when pbSetFocus is false.
        const QSignalBlocker blocco(TasPagine);
        TasPagine->setCurrentIndex(piCorrente);
    }
}

void frmPNTest::TasPagine_Click()
{
    const int16_t n = static_cast<int16_t>(TasPagine->currentIndex());
    // Selecting the page already recorded as current does nothing, so its focus is not disturbed.
    if (n == paginaCorrente_)
        return;
    paginaCorrente_ = n;
    // Takes the focus out of the box being edited, so that the box gets its focus-out event before
    // its page is disabled.
    setFocus();
    SistemaPagina(paginaCorrente_, true);
}

// Shows the boxes of the original document for a causal with msNotaVar "S" and hides them for the
// rest. The boxes are emptied just when they go from shown to hidden: passing from an "S" causal
// to another clears them, while moving between two others leaves their content alone.
void frmPNTest::MostraDocNotaCred()
{
    if (UgualeRidotto(causale.msNotaVar, "S")) {
        PicDocOrig->show();
        docOrigMostrato_ = true;
        return;
    }
    // A flag is used rather than isVisible, which would also be false when the panel is merely
    // covered by another page.
    if (docOrigMostrato_) {
        txt(1430)->clear();
        txt(1440)->clear();
        txt(1450)->clear();
    }
    PicDocOrig->hide();
    docOrigMostrato_ = false;
}

void frmPNTest::Form_KeyPress(int16_t &KeyAscii)
{
    // The filtered code is written back through the reference, so the caller goes on with the key
    // as FiltraTasto returned it.
    KeyAscii = FiltraTasto(KeyAscii, *this, TipoFinestra::ComPag);
}

} // namespace pn
