/*
 * Shows the list of entries: a toolbar, filter boxes and a grid, worked by the list component
 * ogComlin. The constructor only builds the widgets; Form_Load reads the settings, creates the
 * component and hands it the controls, so nothing may use ogComlin before then. Commands from the
 * toolbar, the grid and the keys go through ButtonComando to the component, which calls back for
 * the statement (PrepSql), the check of the filters (VerSelez), the special conditions and the
 * look of the columns. The rows of colonne_ follow the order of the SELECT, and the later calls
 * read them by grid index. Three flags, mbNoSelez, mbInComando_ and costruita_, tell the
 * operator's clicks and resizes from the list's own work.
 */
#include "lista/frmPNTestLis.h"
#include "common/BarraLinee.h"

#include "app/Avvio.h"
#include "app/Chiusura.h"
#include "app/DbComune.h"
#include "app/IniProgramma.h"
#include "common/Decodifica.h"
#include "common/GestioneTasti.h"
#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "contesto/ParametriHost.h"
#include "contesto/SinkMessaggi.h"
#include "kit/stampa/BackendStampantiQt.h"
#include "kit/stampa/FrmComlinStampa.h"
#include "kit/stampa/FrmVStampa.h"
#include "kit/stampa/RoutineStampanti.h"
#include "kit/stampa/frmStampaInCorso.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/SopraApritore.h"
#include "kit/ui/Twips.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace pn {

namespace {

// Besides the window's caption, this text names the print, its saved options and the e-mail, so
// changing it makes the saved options be looked for under another name.
const char *const TitoloLista = "Lista Testate Prima Nota";
// The status line's notice of the added columns the database refused, each by its expression.
QString ColonneNonAccettate(const QStringList &scartate)
{
    return QStringLiteral("Colonne aggiunte (ListaAggEle) non accettate: ")
        + scartate.join(QStringLiteral(" | "));
}

struct VoceBarraLista
{
    // The key is both the action's object name and the command ButtonComando receives.
    const char *key;
    const char *suggerimento; // empty: a separator
    // The state when the bar is built; Form_Load later shows "Stampa", "Punta", "VaiA", "Trova"
    // and the separators.
    bool visibile;
};

const VoceBarraLista PulsantiLista[] = {
    { "Ricerca", "(R) Ricerca Dati", true },
    { "AzzSel", "(Z) Azzera Selezioni", true },
    { "Torna", "(O) Torna alla maschera chiamante", true },
    { "Seleziona", "(E) Seleziona il dato cercato", true },
    { "", "", true },
    { "Punta", "(P) Puntatore", false },
    { "VaiA", "(V) Vai a", false },
    { "", "", false },
    { "Inizio", "(I) Inizio Archivio", true },
    { "Posiz", "", true },
    { "Fine", "(F) Fine Archivio", true },
    { "", "", true },
    { "Aggiorna", "(G) Aggiorna", true },
    { "Trova", "(T) Trova", false },
    { "Stampa", "(S) Stampa", false },
    { "", "", true },
    { "Chiudi", "(H) Chiudi", true },
    { "Menu", "(M) Menu", true },
};

// The filter fields in the order they are registered: box, caption, field, operator, type, upper end.
struct FiltroLista
{
    // Index shared by the control arrays txt, label1, lab, Che and ComHlp. Its range also decides
    // the place and kind of the control: 90 to 180 is the right block, 190 to 230 a check box.
    int indice;
    const char *didascalia;
    const char *campo;
    // With "pers" there is no plain comparison: the condition is written by CondizioneSpeciale,
    // which knows the filter by its field name.
    const char *operatore;
    // These codes are not those of IntervalloInvertito: a year is 3 here and 2 there, a date 8
    // here and 7 there. VerSelez keeps its own table for that reason.
    int16_t tipo;
    bool fine;
};

// The order is also that of the layout, and the upper end of a range must come straight after its
// start, because it is placed on the row and column the start has left. Causale (80) stands before
// Conto Partita (70) and so appears above it.
const FiltroLista FiltriLista[] = {
    { 10, "Anno da:", "Anno", ">=", 3, false },
    { 20, "a:", "Anno", "<=", 3, true },
    { 30, "Num. registrazione da:", "NumReg", ">=", 4, false },
    { 40, "a:", "NumReg", "<=", 4, true },
    { 50, "Data registrazione da:", "DataReg", ">=", 8, false },
    { 60, "a:", "DataReg", "<=", 8, true },
    { 80, "Causale:", "Causale", "=", 10, false },
    { 70, "Conto Partita:", "Conto", "pers", 10, false },
    { 90, "Protocollo:", "PreProt", "=", 10, false },
    { 100, "da:", "NumProt", ">=", 4, false },
    { 110, "a:", "NumProt", "<=", 4, true },
    { 120, "Del da:", "DataProt", ">=", 8, false },
    { 130, "a:", "DataProt", "<=", 8, true },
    { 140, "Documento:", "PreDoc", "=", 10, false },
    { 150, "da:", "NumDoc", ">=", 10, false },
    { 160, "a:", "NumDoc", "<=", 10, true },
    { 170, "Del da:", "DataDoc", ">=", 8, false },
    { 180, "a:", "DataDoc", "<=", 8, true },
    { 190, "Solo registrazioni con importo totale a 0", "TotMovimA0", "pers", 10, false },
    { 200, "Solo registrazioni con almeno una riga con imponibile a 0", "RigaImpA0", "pers", 10, false },
    { 210, "Solo reg. di fatture/NC o corrisp. a cui mancano righe IVA", "MancaRigaIva", "pers", 10, false },
    { 220, "Solo registrazioni Cli/For in Black List", "InBlackList", "pers", 10, false },
    { 230, "Solo doc. Cli/For rilevanti ai fini Iva ", "OperazRilev", "=", 10, false },
    { 240, "Contratto:", "Contratto", "=", 10, false },
};

bool Casella(int indice)
{
    return indice >= 190 && indice <= 230;
}

// The same indices that have type 8 in FiltriLista; a new date filter must be added in both
// places.
bool CampoData(int indice)
{
    return indice == 50 || indice == 60 || indice == 120 || indice == 130 || indice == 170 || indice == 180;
}

// Lets the key preview reach the list component, which is created later, in Form_Load. Until then
// a key gets an empty answer.
class ComponenteLista : public ComponenteTasti
{
public:
    explicit ComponenteLista(frmPNTestLis &f)
        : f_(f)
    { }
    QString TastoPremuto(int16_t KeyCode) override
    {
        return f_.ogComlin ? f_.ogComlin->TastoPremuto(KeyCode) : QString();
    }

private:
    frmPNTestLis &f_;
};

// Messages go to the sink installed by the program when there is one, else to the one that opens
// windows.
SinkMessaggi &Messaggi()
{
    SinkMessaggi *installato = SinkMessaggiInstallato();
    return installato ? *installato : SinkFinestraMessaggi();
}

} // namespace

frmPNTestLis::frmPNTestLis(const MembriListaTestate &membri, PaginaComandi *pagina, QWidget *parent)
    : Finestra(QStringLiteral("frmPNTestLis"), parent)
    , membri_(membri)
    , pagina_(pagina)
{
    // The window has a parent, and without this flag Qt would draw it inside that parent instead
    // of as a window of its own.
    setWindowFlag(Qt::Window, true);
    setWindowTitle(QString::fromLatin1(TitoloLista));
    costruisci();
    // Room for the filters and a page of entries, on the 800 × 600 design the screen factor scales.
    resize(TwipsInPixel(11400), TwipsInPixel(8200));
}

frmPNTestLis::~frmPNTestLis()
{
    // The component goes before the print windows it points to.
    ogComlin.reset();
}

void frmPNTestLis::costruisci()
{
    auto *principale = new QVBoxLayout(this);
    tolComlin = new QToolBar(this);
    for (const VoceBarraLista &v : PulsantiLista) {
        // The empty key makes the separator, not the empty tooltip: "Posiz" has no tooltip either
        // and is a box.
        if (!*v.key) {
            tolComlin->addSeparator()->setVisible(v.visibile);
            continue;
        }
        if (qstrcmp(v.key, "Posiz") == 0) {
            // The row's number, between the first and the last: a number typed here with Enter
            // goes to that row.
            auto *posiz = new QLineEdit(tolComlin);
            posiz->setObjectName(QStringLiteral("Posiz"));
            posiz->setAlignment(Qt::AlignCenter);
            posiz->setFixedWidth(TwipsInPixel(1200));
            // The name is given twice: the box is found by it in Form_Load through findChild, the
            // action that holds the box through Pulsante.
            tolComlin->addWidget(posiz)->setObjectName(QStringLiteral("Posiz"));
            continue;
        }
        QAction *a = tolComlin->addAction(QString::fromUtf8(v.key));
        a->setObjectName(QString::fromUtf8(v.key));
        a->setToolTip(QString::fromUtf8(v.suggerimento));
        a->setVisible(v.visibile);
        const QString key = a->objectName();
        connect(a, &QAction::triggered, this, [this, key] { ProteggiEvento([&] { ButtonComando(key); }); });
    }
    principale->addWidget(tolComlin);

    // Two blocks side by side: the entry's own data on the left, its protocol and document on the
    // right; each box with its caption, the end of a range beside its start; the check boxes go on
    // rows of their own below both blocks.
    auto *filtri = new QGridLayout;
    // Last row used in each block; starting at -1, the first increment gives row 0.
    int righe[2] = { -1, -1 };
    int riga = 0, colonna = 0;
    QList<QCheckBox *> caselle;
    for (const FiltroLista &f : FiltriLista) {
        auto *box = txt.Aggiungi(f.indice, new QLineEdit(this));
        box->setObjectName(QStringLiteral("txt"));
        if (Casella(f.indice)) {
            // The check box is what the operator sees, while the hidden text box behind it is what
            // gets registered as the filter; Che_Click copies one to the other.
            box->setVisible(false);
            auto *che = Che.Aggiungi(f.indice, new QCheckBox(QString::fromUtf8(f.didascalia), this));
            // The two hidden choices are still created and registered, so that loops over
            // FiltriLista find their controls, but they take no place in the layout.
            const bool nascosta = f.indice == 210 || f.indice == 230;
            che->setVisible(!nascosta);
            if (!nascosta)
                caselle << che;
            const int i = f.indice;
            connect(che, &QCheckBox::clicked, this, [this, i] { ProteggiEvento([&] { Che_Click(i); }); });
            continue;
        }
        auto *etichetta = label1.Aggiungi(f.indice, new QLabel(QString::fromUtf8(f.didascalia), this));
        const int blocco = f.indice >= 90 && f.indice <= 180 ? 1 : 0;
        // A start opens a new row of its block, an end goes on along the same row. The protocol
        // number 100 takes columns 4 and 5 of the right block, and its end, 110, takes 6 and 7.
        if (!f.fine) {
            riga = ++righe[blocco];
            colonna = 4 * blocco;
        }
        filtri->addWidget(etichetta, riga, colonna++);
        filtri->addWidget(box, riga, colonna++);
        // These three filters hold codes: they get a help button and a label for the description,
        // which take the columns an upper end would use.
        if (f.indice == 70 || f.indice == 80 || f.indice == 240) {
            auto *help = ComHlp.Aggiungi(f.indice,
                new QPushButton(f.indice == 240 ? QStringLiteral("...") : QStringLiteral(".."), this));
            help->setMaximumWidth(28);
            const int i = f.indice;
            connect(
                help, &QPushButton::clicked, this, [this, i] { ProteggiEvento([&] { ComHlp_Click(i); }); });
            filtri->addWidget(help, riga, colonna++);
            auto *descr = lab.Aggiungi(f.indice, new QLabel(this));
            descr->setStyleSheet(QStringLiteral("color: blue"));
            filtri->addWidget(descr, riga, colonna++);
        }
    }
    // The check boxes start below the longer of the two blocks and span the eight columns of both.
    riga = std::max(righe[0], righe[1]);
    for (QCheckBox *che : caselle)
        filtri->addWidget(che, ++riga, 0, 1, 8);
    principale->addLayout(filtri);

    FraCerca = new QWidget(this);
    auto *cerca = new QHBoxLayout(FraCerca);
    txtCerca = new QLineEdit(FraCerca);
    ComCerca = new QPushButton(QStringLiteral("Cerca in:"), FraCerca);
    CobCerca = new QComboBox(FraCerca);
    auto *direzione = new QGroupBox(QStringLiteral("Direzione Ricerca"), FraCerca);
    auto *dir = new QHBoxLayout(direzione);
    dir->addWidget(new QLabel(QStringLiteral("Direzione ricerca:"), direzione));
    const char *opzioni[] = { "Primo", "Successivo", "Precedente", "Ultimo" };
    for (int i = 0; i < 4; ++i)
        dir->addWidget(optDirez.Aggiungi(i, new QRadioButton(QString::fromUtf8(opzioni[i]), direzione)));
    optDirez(0)->setChecked(true);
    cerca->addWidget(txtCerca);
    cerca->addWidget(ComCerca);
    cerca->addWidget(CobCerca);
    cerca->addWidget(direzione);
    FraCerca->setVisible(false);
    // The search goes forward from the current row.
    direzione->setVisible(false);
    principale->addWidget(FraCerca);

    txtRiga = new QLineEdit(QStringLiteral("99999 / 99999"), this);
    txtRiga->setAlignment(Qt::AlignCenter);
    txtRiga->setReadOnly(true);
    // The counter is only shown; it must not take the cursor from the filters or the grid.
    txtRiga->setFocusPolicy(Qt::NoFocus);
    txtRiga->setMaximumWidth(160);
    principale->addWidget(txtRiga);
    dbgRiga = new QTableView(this);
    dbgRiga->setObjectName(QStringLiteral("dbgRiga"));
    // Tab and Shift+Tab leave the grid for the filters, as in every other control.
    dbgRiga->setTabKeyNavigation(false);
    principale->addWidget(dbgRiga, 1);
    staBarra_ = new QStatusBar(this);
    principale->addWidget(staBarra_);

    txt.GotFocus = [this](int i) { txt_GotFocus(i); };
    txt.LostFocus = [this](int i) { txt_LostFocus(i); };
    txt.KeyUp = [this](int i, int16_t &k, int16_t &s) { txt_KeyUp(i, k, s); };
    timVarie.Azione = [this](int16_t codice) { timVarie_Timer(codice); };

    barra_ = std::make_unique<BarraAzioni>([this](const QString &key) { return Pulsante(key); });
    componente_ = std::make_unique<ComponenteLista>(*this);
    AnteprimaTasti::Attiva(*this);
}

// Looks up a button by name without regard to case; separators have no name and are passed over,
// and an unknown key gives null. Form_Load uses the result for four keys without testing it, so
// those keys must stay in PulsantiLista.
QAction *frmPNTestLis::Pulsante(const QString &key) const
{
    for (QAction *a : tolComlin->actions())
        if (!a->objectName().isEmpty() && a->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

const BarraComandi *frmPNTestLis::Barra() const
{
    return barra_.get();
}

ComponenteTasti *frmPNTestLis::Componente()
{
    return componente_.get();
}

void frmPNTestLis::MostraInBarraStato(const QString &testo)
{
    if (staBarra_)
        staBarra_->showMessage(testo);
}

void frmPNTestLis::setOvfrmBookmark(const QString &testo)
{
    bookmark_ = testo;
    // An empty bookmark only disables the button; it is never hidden here, so it does not vanish
    // once shown.
    if (QAction *a = Pulsante(QStringLiteral("VaiA"))) {
        a->setEnabled(!testo.isEmpty());
        if (!testo.isEmpty())
            a->setVisible(true);
    }
}

// --- load and unload ----------------------------------------------------------------------------

void frmPNTestLis::Form_Load()
{
    miTxtComando = -1;
    mbInChiusura = false;
    OpzioniForm opzioni;
    opzioni.pbLisPag = 1;
    opzioni.pbNoCaricamento = 1;
    opzioni.pbRisVid = 1;
    ImpostaForm(*this, opzioni);
    setWindowTitle(TitoloForm(QString::fromLatin1(TitoloLista)));
    // Alt+A, the caption's underlined letter, takes the cursor from anywhere to the first filter.
    label1(10)->setText(u'&' + QString::fromUtf8(FiltriLista[0].didascalia));
    label1(10)->setBuddy(txt(10));

    // The table names are set before the settings are read, because the extra columns are checked
    // against osFileTest a few lines below.
    osFileTest = membri_.osFileTest;
    osFileDett = membri_.osFileDett;
    osFileIva = membri_.osFileIva;
    osListaOrdin = membri_.osListaOrdin;
    osKeySec = membri_.osKeySec;
    oiAnno = membri_.oiAnno;
    mbClickNoSel = gbLisClickNoSel;
    mbSpostaCurs = gbLisSpostaCurs;

    mbTastoPremuto = false;
    miAzioneTim = 0;
    const Contesto &c = gContesto();
    QStringList scartate;
    // A plain column is settled by the catalogue, but an expression is tried on the server, so the
    // connection must already be open when the window loads.
    masAgg = LeggiListaAggEle(
        LeggiPersonal(c, QStringLiteral("PN"), QStringLiteral("ListaAggEle"), QString()), osFileTest,
        [&c, this](
            const QString &e) { return EspressioneListaValida(c.Db(), c.gsConnessione, osFileTest, e); },
        &scartate);
    maiColNascoste = LeggiListaHideCol(
        LeggiPersonal(c, QStringLiteral("PN"), QStringLiteral("ListaHideCol"), QString()));

    // Each load makes a new component, so whatever it needs is handed over again below, the print
    // windows included.
    ogComlin = std::make_unique<ComandiLista>(Messaggi());
    // The component runs the bookmark and the search: their buttons show.
    for (const char *k : { "Stampa", "Punta", "VaiA", "Trova" })
        Pulsante(QString::fromLatin1(k))->setVisible(true);
    for (QAction *a : tolComlin->actions())
        if (a->isSeparator())
            a->setVisible(true);
    // Applied again so that the button, just shown above, is enabled or not according to the
    // bookmark already held.
    setOvfrmBookmark(bookmark_);
    ogComlin->CollegaForm(*this);
    ogComlin->ImpostaTabella(osFileTest);
    registraFiltri();
    ogComlin->ImpostaBarra(tolComlin);
    ogComlin->ImpostaContatore(txtRiga);
    ogComlin->ImpostaGriglia(dbgRiga);
    ogComlin->ImpostaStrisciaTrova({ FraCerca, txtCerca, ComCerca, CobCerca });
    // The action of the box has the same name; asking for a QLineEdit picks the box.
    ogComlin->ImpostaPosizione(tolComlin->findChild<QLineEdit *>(QStringLiteral("Posiz")));
    ogComlin->ImpostaDatabase(c.Db(), c.gsConnessione);
    // Year and number together identify an entry; ApriLista passes the same two names to
    // VaiAChiave.
    ogComlin->ImpostaColonnaChiave({ QStringLiteral("Anno"), QStringLiteral("NumReg") });
    ogComlin->CollegaComPag(pagina_);
    consegnaFinestreStampa();

    connect(dbgRiga, &QTableView::clicked, this, [this] { ProteggiEvento([&] { dbgRiga_Click(); }); });
    connect(
        dbgRiga, &QTableView::doubleClicked, this, [this] { ProteggiEvento([&] { dbgRiga_DblClick(); }); });
    // The header takes its click, or its resize, alone: no click of the grid follows for the
    // list to pass over, and one left waiting would swallow the operator's next choice.
    connect(dbgRiga->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int i) {
        ProteggiEvento([&] { dbgRiga_HeadClick(i); });
        mbNoSelez = false;
    });
    connect(dbgRiga->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // Only the operator's resizes count, with the mouse: the list lays its columns out inside
        // its commands, and the grid widens them to their text as rows come into view.
        if (!costruita_ || mbInComando_ || QApplication::mouseButtons() == Qt::NoButton)
            return;
        dbgRiga_ColResize();
        mbNoSelez = false;
    });
    dbgRiga->horizontalHeader()->setSectionsClickable(true);
    // Without tracking, Qt reports mouse moves only while a button is down, and dbgRiga_MouseMove
    // would never see the pointer pass over the rows.
    dbgRiga->viewport()->setMouseTracking(true);
    // The filter goes on both objects because the viewport receives the mouse and the grid itself
    // the keys.
    dbgRiga->viewport()->installEventFilter(this);
    dbgRiga->installEventFilter(this);

    mbNoSelez = false;
    // Raised only now, so that column resizes caused by the set-up above are not taken for the
    // operator's.
    costruita_ = true;
    FineImpostaForm(*this, opzioni);
    if (!scartate.isEmpty())
        MessaggioStato(ColonneNonAccettate(scartate));
}

void frmPNTestLis::consegnaFinestreStampa()
{
    // The print windows are made once and kept for later loads, while the lines after this block
    // run each time, since the component they are given to is new.
    if (!mfrmComlinStampa) {
        const Contesto &c = gContesto();
        const AmbienteStampanti ambiente { BackendStampantiProgramma(), gStatoStampanti(), Messaggi(),
            gsFileIni, gsFileIniComune, c.ggMenuClient, gdRisVidStaVid, &LeggiTestiEmail };
        // The print windows open over the list on the desktop, not as its widgets: the list is
        // disabled while its print dialog is open, and would disable them with it.
        mfrmComlinStampa = std::make_unique<FrmComlinStampa>(ambiente);
        // The list's title, without the company, names its print and the section of its saved
        // options.
        mfrmComlinStampa->osNomeStampa = QString::fromLatin1(TitoloLista);
        mfrmStampaInCorso = std::make_unique<frmStampaInCorso>(Messaggi());
        // Closing either window asks the program whether it can end.
        for (Finestra *f :
            std::initializer_list<Finestra *> { mfrmComlinStampa.get(), mfrmStampaInCorso.get() })
            connect(f, &Finestra::Scaricata, this, [] { ChiudiProgramma(false); });
    }
    mfrmComlinStampa->ofrmStampaInCorso = mfrmStampaInCorso.get();
    // Each print to the screen has a preview of its own, gone once closed; closing it too asks
    // the program whether it can end.
    ogComlin->ogSta().CreaAnteprima = [this] {
        // The preview has no parent, so its end is arranged by hand: when the list is destroyed or
        // when it is closed itself, whichever comes first.
        auto *anteprima = new FrmVStampa(Messaggi());
        // Over the list, and gone with it.
        connect(this, &QObject::destroyed, anteprima, &QObject::deleteLater);
        CentraSopra(*anteprima, this);
        QObject::connect(anteprima, &Finestra::Scaricata, anteprima, [anteprima] {
            // The deletion is deferred because the window is still sending its own signal at this
            // point.
            anteprima->deleteLater();
            ChiudiProgramma(false);
        });
        return anteprima;
    };
    // The e-mail of a print names the list and the program.
    ogComlin->ogSta().osCaption = QString::fromLatin1(TitoloLista);
    ogComlin->ogSta().osDescPrg = QApplication::applicationName();
    ogComlin->ofrmComlinSTampa = mfrmComlinStampa.get();
    ogComlin->ofrmStampaInCorso = mfrmStampaInCorso.get();
}

void frmPNTestLis::registraFiltri()
{
    for (const FiltroLista &f : FiltriLista) {
        ogComlin->DefinisciColonna(
            QString::fromLatin1(f.campo), txt(f.indice), QString::fromLatin1(f.operatore), f.tipo, f.fine);
        // Row 20 is the upper end of the year, so by now both ends are registered and can be
        // filled. The list therefore opens on the header's year alone, from oiAnno to oiAnno.
        if (f.indice == 20) {
            ogComlin->ImpostaFiltro(QStringLiteral("Anno"), QString::number(oiAnno));
            ogComlin->ImpostaFiltro(QStringLiteral("AnnoA"), QString::number(oiAnno));
        }
    }
}

void frmPNTestLis::Form_Unload(bool &annulla)
{
    Q_UNUSED(annulla)
    mbInChiusura = true;
    // A choice or a return to a field still waiting must not run on a closed list. The
    // mbInChiusura flag keeps ButtonComando from starting the timer again when the command it ran
    // has closed the window.
    timVarie.Ferma();
    // The header's (+) and (-) go back to its own search.
    if (ogComlin && ogComlin->ComPag())
        ogComlin->ComPag()->ImpostaModoLista(0);
}

int frmPNTestLis::ElementoSuccessivo()
{
    return elementoVicino(+1);
}

int frmPNTestLis::ElementoPrecedente()
{
    return elementoVicino(-1);
}

// Chooses the row before or after the current one: 1 when done, 0 when the component refuses the
// choice, -1 when there is no such row or no current one.
int frmPNTestLis::elementoVicino(int passo)
{
    if (!ogComlin)
        return -1;
    int corrente = -1, totale = 0;
    // The rows are counted before the position is read, because the test of the bounds relies on
    // the total. With row 4 current out of 5, counting from 0, a step forward gives 5 and ends in
    // -1.
    ogComlin->Modello().Conta();
    ogComlin->PosizioneRighe(corrente, totale);
    const int riga = corrente + passo;
    if (corrente < 0 || riga < 0 || riga >= totale)
        return -1;
    // The choice comes before the move, so a refused one leaves the cursor on the row it had.
    if (!ogComlin->Scegli(riga))
        return 0;
    ogComlin->VaiARiga(riga);
    return 1;
}

void frmPNTestLis::ChiudiFrm()
{
    Scarica();
}

void frmPNTestLis::MenuFrm()
{
    TornaAlMenu();
}

void frmPNTestLis::TornaChiamante()
{
    // The list is hidden, not unloaded, so its rows and filters are still there when it is shown
    // again.
    hide();
    if (QWidget *p = parentWidget()) {
        p->raise();
        p->activateWindow();
    }
}

// --- the header's list --------------------------------------------------------------------------

void frmPNTestLis::preimposta(const std::vector<CriterioRicerca> &criteri)
{
    // Without criteria the boxes stay as they are, the year set at load included; with some, the
    // old filters are emptied first so that they do not narrow the new search.
    if (criteri.empty())
        return;
    for (const auto &f : ogComlin->Filtri())
        if (f->casella)
            f->casella->clear();
    for (const CriterioRicerca &c : criteri) {
        // Dates are written the way the filter boxes hold them, since the component reads the
        // filters from their text.
        QString testo = c.valore.typeId() == QMetaType::QDate
            ? c.valore.toDate().toString(QStringLiteral("dd/MM/yyyy"))
            : c.valore.toString();
        // The loop does not stop at the first match, as both ends of a range may carry the column:
        // with 12 in each, from 12 to 12 leaves that number alone. Filters marked "pers" are no
        // plain column and are passed over.
        for (const auto &f : ogComlin->Filtri())
            if (f->operatore != QLatin1String("pers") && f->campo.compare(c.colonna, Qt::CaseInsensitive) == 0
                && f->casella)
                f->casella->setText(testo);
    }
}

void frmPNTestLis::ApriLista(const std::vector<CriterioRicerca> &criteri)
{
    // Loading comes first because preimposta works on the filters registered by Form_Load.
    if (!Caricata())
        Carica();
    preimposta(criteri);
    show();
    raise();
    activateWindow();
    // The entry the header shows, for the list to open on it.
    QVariantMap mostrata;
    if (pagina_ && pagina_->Modo() == ModoPagina::Visualizza)
        for (const QString &colonna : { QStringLiteral("Anno"), QStringLiteral("NumReg") })
            if (const CampoPagina *campo = pagina_->CampiPagina(colonna))
                if (const auto *casella = qobject_cast<const QLineEdit *>(campo->controllo))
                    if (!casella->text().trimmed().isEmpty())
                        mostrata.insert(colonna, casella->text().trimmed().toInt());
    ButtonComando(QStringLiteral("Ricerca"));
    // Only the two parts together name an entry. When the page is not showing one, or a box is
    // blank, the map is short and the list stays where the search left it.
    if (mostrata.size() == 2)
        ogComlin->VaiAChiave(mostrata);
}

// --- commands -----------------------------------------------------------------------------------

void frmPNTestLis::ButtonComando(const QString &psKey)
{
    if (!ogComlin)
        return;
    // A toolbar command can run while the cursor is still in a filter, which has then not lost the
    // focus. Its leaving routine is run by hand, so that dates are checked and codes decoded
    // before the component reads the boxes.
    QWidget *attivo = QApplication::focusWidget();
    msCtlComando = attivo ? attivo->objectName() : QString();
    const int indice = attivo ? txt.IndiceDi(attivo) : -1;
    if (indice >= 0) {
        txt_LostFocus(indice);
        miTxtComando = indice;
    } else {
        miTxtComando = -1;
    }
    // While this is up, column resizes are put down to the command and not to the operator.
    mbInComando_ = true;
    ogComlin->EseguiTasto(psKey);
    mbInComando_ = false;
    // The filters emptied leave no description of the codes they held.
    if (psKey.compare(QLatin1String("AzzSel"), Qt::CaseInsensitive) == 0)
        for (const int i : { 70, 80, 240 })
            lab(i)->clear();
    // The command is already done here, so an error in what follows it is dropped and not reported
    // as a failure of the command.
    try {
        ogComlin->DopoComando(psKey);
    } catch (const ErroreVb &) { }
    if (!mbInChiusura) {
        // Action 2 gives the filter its focus look and selection back, from the timer, once the
        // command's own events are over.
        miAzioneTim = 2;
        timVarie.Avvia(2);
    }
}

void frmPNTestLis::timVarie_Timer(int16_t azione)
{
    if (azione == 1) {
        // A click already marked as not meant for a row is passed over once; the mark is then
        // cleared, so that the next click chooses again.
        if (!mbNoSelez)
            ButtonComando(QStringLiteral("Seleziona"));
        mbNoSelez = false;
    } else if (azione == 2 && miTxtComando >= 0) {
        QWidget *attivo = QApplication::focusWidget();
        // The entry routine is repeated only if the cursor is still in the same box. If it has
        // moved, the new box has had its own.
        if (attivo && txt.IndiceDi(attivo) == miTxtComando)
            txt_GotFocus(miTxtComando);
        msCtlComando.clear();
        miTxtComando = -1;
    }
    miAzioneTim = 0;
}

// --- grid ---------------------------------------------------------------------------------------

void frmPNTestLis::dbgRiga_Click()
{
    // With this setting a click only moves the cursor. Enter arrives here too, from
    // dbgRiga_KeyDown, and follows the same setting, while a double click always chooses.
    if (mbClickNoSel)
        return;
    // The choice is left to the timer so that the grid finishes handling the click before the
    // command runs, which may hide the window.
    miAzioneTim = 1;
    timVarie.Avvia(1);
}

void frmPNTestLis::dbgRiga_DblClick()
{
    miAzioneTim = 1;
    timVarie.Avvia(1);
}

void frmPNTestLis::dbgRiga_KeyDown(int16_t KeyCode)
{
    // Noted for dbgRiga_MouseMove, which passes over the first move after a key.
    mbTastoPremuto = true;
    if (KeyCode == tasti::Invio)
        dbgRiga_Click();
}

void frmPNTestLis::dbgRiga_ColResize()
{
    mbNoSelez = true;
}

void frmPNTestLis::dbgRiga_HeadClick(int ColIndex)
{
    mbNoSelez = true;
    int esito = 1;
    try {
        // A local copy, because ColonnaSql takes the statement as a variable.
        QString sql = osSql();
        mbInComando_ = true;
        esito = ogComlin->ColonnaSql(ColIndex, sql);
    } catch (const ErroreVb &) {
        // A database error gives the same outcome as a column that cannot be sorted, so the
        // operator gets one message for both.
        esito = 1;
    }
    mbInComando_ = false;
    if (esito == 1)
        MostraMessaggio(Messaggi(), QStringLiteral("Impossibile ordinare su questo campo"));
}

void frmPNTestLis::dbgRiga_MouseMove(int y)
{
    if (!mbSpostaCurs)
        return;
    // Without this, a row just reached from the keyboard could be lost at once to the one under
    // the pointer.
    if (mbTastoPremuto) {
        mbTastoPremuto = false;
        return;
    }
    // Below the last row rowAt gives -1, and the cursor stays where it is.
    const int riga = dbgRiga->rowAt(y);
    if (riga >= 0 && ogComlin)
        ogComlin->VaiARiga(riga);
}

bool frmPNTestLis::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The position is relative to the viewport, as rowAt expects, so no conversion is needed. The
    // event is only watched and goes on to the base class.
    if (dbgRiga && oggetto == dbgRiga->viewport() && evento->type() == QEvent::MouseMove)
        dbgRiga_MouseMove(static_cast<QMouseEvent *>(evento)->position().toPoint().y());
    if (dbgRiga && oggetto == dbgRiga && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        // Keys other than Enter are passed as 0: they only need to be noted as pressed.
        dbgRiga_KeyDown(k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ? tasti::Invio : int16_t(0));
    }
    return Finestra::eventFilter(oggetto, evento);
}

// --- keys and fields ----------------------------------------------------------------------------

void frmPNTestLis::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    mbTastoPremuto = true;
    // The component's own boxes come first: when one of them uses the Enter, the key is cleared
    // and must not also choose a row. Esc in the search strip is treated alike just below.
    if (KeyCode == tasti::Invio && Shift == 0 && ogComlin && ogComlin->InvioNeiControlli()) {
        KeyCode = 0;
        return;
    }
    if (KeyCode == tasti::Esc && Shift == 0 && ogComlin && ogComlin->EscNellaStriscia()) {
        KeyCode = 0;
        return;
    }
    // Enter on the grid chooses its row: the key ends here, before the window takes its character.
    if (KeyCode == tasti::Invio && Shift == 0 && dbgRiga && focusWidget() == dbgRiga) {
        dbgRiga_KeyDown(KeyCode);
        KeyCode = 0;
        return;
    }
    // F6 in the grid sorts the list by the current column, as a click on its caption does.
    if (KeyCode == tasti::F1 + 5 && Shift == 0 && dbgRiga && focusWidget() == dbgRiga
        && dbgRiga->currentIndex().isValid()) {
        dbgRiga_HeadClick(dbgRiga->currentIndex().column());
        mbNoSelez = false; // a key, not a click: Enter chooses at once
        KeyCode = 0;
        return;
    }
    // Ctrl+Home and Ctrl+End in the grid go to the first and the last entry, in the same column.
    if ((KeyCode == tasti::Inizio || KeyCode == tasti::Fine) && Shift == modificatori::Ctrl && dbgRiga
        && focusWidget() == dbgRiga) {
        // The column is remembered before the command, which moves the current cell, and is put
        // back on the row reached.
        const int colonna = dbgRiga->currentIndex().column();
        ButtonComando(KeyCode == tasti::Inizio ? QStringLiteral("Inizio") : QStringLiteral("Fine"));
        const QModelIndex riga = dbgRiga->currentIndex();
        if (riga.isValid() && colonna >= 0)
            dbgRiga->setCurrentIndex(riga.siblingAtColumn(colonna));
        KeyCode = 0;
        return;
    }
    // The shared handlers are tried in turn, Ctrl combinations, then letters that lead to a field,
    // then navigation; the first that takes the key ends the chain.
    if (GestTastiCtrl(KeyCode, Shift, *this, TipoFinestra::LisPag) > 0)
        return;
    if (VaiAlCampoDellaLettera(KeyCode, Shift, *this))
        return;
    QString tasto, tastoAlt;
    TastiNavigazione(KeyCode, Shift, *this, TipoFinestra::LisPag, tasto, tastoAlt);
}

void frmPNTestLis::Form_KeyPress(int16_t &KeyAscii)
{
    KeyAscii = FiltraTasto(KeyAscii, *this, TipoFinestra::LisPag);
}

void frmPNTestLis::txt_GotFocus(int Index)
{
    // The account box is rewritten before its text is selected, so that the selection covers the
    // final text. This routine runs again from the timer after a command.
    if (Index == 70) {
        txt(70)->setText(ggUtil().CodiceDaCampo(txt(70)->text(), QStringLiteral("Conto")));
        ColorePerdeFuoco(txt(70), true);
    }
    SelezionaTesto();
    ColoreFuoco(txt(Index), false);
}

void frmPNTestLis::txt_LostFocus(int Index)
{
    ColorePerdeFuoco(txt(Index), false);
    // A date has nothing to decode, so the check ends the routine.
    if (CampoData(Index)) {
        ControllaData(txt(Index), -2, 1);
        return;
    }
    QVariant valori;
    // Only the three filters with a description label look up their code; the others need nothing
    // on leaving.
    switch (Index) {
    case 70:
        DecodContoLista(txt(70), lab(70), false, -4, valori, false);
        break;
    case 80:
        Decodifica(
            QStringLiteral("Causale"), txt(80), lab(80), QVariant(), false, 0, {}, valori, {}, true, false);
        break;
    case 240:
        Decodifica(QStringLiteral("Contratti"), txt(240), lab(240), QVariant(), false, 0, {}, valori, {},
            true, false);
        break;
    default:
        break;
    }
}

void frmPNTestLis::txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift)
{
    // The range is F2 to F5, without modifiers; F11 and F12 count whatever Shift holds. The boxes
    // without a help list ignore them in the switch below.
    const bool funzione = (KeyCode >= tasti::F2 && KeyCode <= tasti::F2 + 3 && Shift == 0)
        || KeyCode == tasti::F11 || KeyCode == tasti::F12;
    if (!funzione)
        return;
    int16_t scelto = 0;
    switch (Index) {
    case 70:
        ApriHelp(QStringLiteral("Conto"), txt(70), lab(70), KeyCode, -4, scelto);
        break;
    case 80:
        ApriHelp(QStringLiteral("Causale"), txt(80), lab(80), KeyCode, QVariant(), scelto);
        break;
    case 240:
        ApriHelp(QStringLiteral("Contratti"), txt(240), lab(240), KeyCode, QVariant(), scelto);
        break;
    default:
        break;
    }
}

void frmPNTestLis::Che_Click(int Index)
{
    // An empty text means that the filter is not set, so clearing the check box takes its
    // condition out of the search.
    txt(Index)->setText(Che(Index)->isChecked() ? QStringLiteral("S") : QString());
}

void frmPNTestLis::ComHlp_Click(int Index)
{
    // The button does what F2 does in the box beside it, so the two ways of asking for help cannot
    // drift apart.
    ApriHelpCampo(*this, static_cast<int16_t>(Index), tasti::F2);
}

// --- the list component's calls -----------------------------------------------------------------

ComposizioneLista frmPNTestLis::PrepSql(const QString &psWhere)
{
    const TabelleLista t { osFileTest, osFileDett, osFileIva };
    const Contesto &c = gContesto();
    // The layout is kept because PersColonne, ovField and ColToSourceField read it by grid index;
    // it must come from the same call that builds the SELECT.
    colonne_ = ColonneListaTestate(t, masAgg, c.Db().dialetto(c.gsConnessione));
    // The order from the setting is checked here; if it is not valid it comes back empty and the
    // list sorts by DataReg and NumReg.
    return ComposizioneListaTestate(t, colonne_, psWhere, OrdineListaValido(osListaOrdin, osFileTest));
}

bool frmPNTestLis::ScartaColonneRifiutate(const QString &psWhere)
{
    const TabelleLista t { osFileTest, osFileDett, osFileIva };
    const Contesto &c = gContesto();
    // The trial list has no extra columns, so each expression is tested alone and a bad one cannot
    // bring down the test of the others.
    const ComposizioneLista righe = ComposizioneListaTestate(
        t, ColonneListaTestate(t, {}, c.Db().dialetto(c.gsConnessione)), psWhere, QString());
    QStringList scartate;
    // Plain columns of the header table are kept without a query; only expressions can fail on the
    // values of the rows.
    std::erase_if(masAgg, [&](const ColonnaAggiunta &a) {
        if (a.espressione.isEmpty()
            || EspressioneListaLeggibile(c.Db(), c.gsConnessione, righe, a.espressione))
            return false;
        scartate << a.espressione;
        return true;
    });
    if (scartate.isEmpty())
        return false;
    MessaggioStato(ColonneNonAccettate(scartate));
    // True means that masAgg has become shorter, so a new call to PrepSql gives a list without the
    // refused columns.
    return true;
}

bool frmPNTestLis::VerSelez()
{
    // A search with no filter at all is refused in the same way as one with an inverted range.
    if (ogComlin->FiltriVuoti())
        return false;
    const struct
    {
        int da, a;
        int16_t tipo;
    } coppie[] = { { 10, 20, 2 }, { 30, 40, 3 }, { 50, 60, 7 }, { 100, 110, 3 }, { 120, 130, 7 },
        { 150, 160, 8 }, { 170, 180, 7 } };
    // Registration numbers from 20 to 5 are refused; from 20 to blank is an open range and passes.
    for (const auto &c : coppie)
        if (IntervalloInvertito(txt(c.da)->text(), txt(c.a)->text(), c.tipo))
            return false;
    return true;
}

QString frmPNTestLis::PersListaVarie(
    int16_t piTipoPers, const CampoFiltro &campo, const QVariantList &pvParam)
{
    if (piTipoPers != 1)
        return {};
    const TabelleLista t { osFileTest, osFileDett, osFileIva };
    // The first parameter is the prefix and the second the filter's value. A short list gives
    // empty texts, and a name CondizioneSpeciale does not know gives an empty condition.
    return CondizioneSpeciale(
        ComandiLista::NomeCampoFiltro(campo), pvParam.value(1).toString(), t, pvParam.value(0).toString());
}

void frmPNTestLis::PersColonne()
{
    // The old value is put back at the end instead of true, because this can run before Form_Load
    // has finished.
    const bool prima = costruita_;
    costruita_ = false; // widths set here are no operator's resize
    ModelloLista &m = ogComlin->Modello();
    for (int i = 0; i < static_cast<int>(colonne_.size()) && i < m.columnCount(); ++i) {
        const ColonnaLista &c = colonne_[static_cast<size_t>(i)];
        if (!c.titolo.isEmpty())
            ogComlin->ImpostaTitoloColonna(i, c.titolo);
        // A width of 0 leaves the column to the grid, as an empty caption does above.
        if (c.larghezza > 0)
            ogComlin->ImpostaLarghezzaColonna(i, c.larghezza);
        m.ImpostaOrdinamento(i, c.ordinamento);
    }
    // The positions count the columns as laid out, the operator's extra ones included, from 1,
    // while the grid counts from 0.
    for (int p : maiColNascoste)
        ogComlin->NascondiColonna(p - 1);
    // The year is never shown, wherever the operator's columns put it.
    const int anno = m.IndiceColonna(QStringLiteral("Anno"));
    // The column is hidden and not left out of the SELECT because it is half of the key. It is
    // found by its result name, so an extra copy of the year, named "_Anno", is not the one
    // hidden.
    ogComlin->NascondiColonna(anno);
    costruita_ = prima;
}

QVariant frmPNTestLis::ovField(int16_t piColIndex, const QString &psProprieta) const
{
    const QString p = psProprieta.toLower();
    const bool esiste = piColIndex >= 0 && piColIndex < static_cast<int>(colonne_.size());
    const ColonnaLista *c = esiste ? &colonne_[static_cast<size_t>(piColIndex)] : nullptr;
    const Tabella *t = catalogo().tabella(osFileTest);
    const Colonna *sorgente = nullptr;
    // Only a bare column of the header table has a source. The composed Protocollo and Documento,
    // and the operator's expressions, do not resolve to a name in the catalogue and are reported
    // as type 10 with no source.
    if (c && t && c->espressione.startsWith(osFileTest + u'.'))
        sorgente = t->colonna(c->espressione.mid(osFileTest.size() + 1));
    if (p == QLatin1String("type"))
        return QVariant::fromValue<int16_t>(sorgente ? CodiceTipoCampo(sorgente->tipo) : int16_t(10));
    if (p == QLatin1String("name"))
        return c ? c->alias : QString();
    if (p == QLatin1String("sourcefield"))
        return sorgente ? sorgente->nome : QString();
    if (p == QLatin1String("sourcetable"))
        return sorgente ? t->nome : QString();
    if (p == QLatin1String("dataupdatable"))
        return false;
    if (p == QLatin1String("size"))
        return QVariant::fromValue<int32_t>(0);
    if (p == QLatin1String("fieldsize"))
        return QVariant::fromValue<int32_t>(0);
    return {};
}

QString frmPNTestLis::ColToSourceField(int ColIndex) const
{
    if (ColIndex < 0 || ColIndex >= static_cast<int>(colonne_.size()))
        return {};
    // This is the result name, not that of the table's column: an extra Causale gives "_Causale".
    // An index outside the layout gives an empty name.
    return colonne_[static_cast<size_t>(ColIndex)].alias;
}

} // namespace pn
