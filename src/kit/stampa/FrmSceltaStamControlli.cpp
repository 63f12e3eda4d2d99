// The controls of the print-choice dialog, laid out once when the dialog is created.

#include "kit/stampa/FrmSceltaStam.h"

#include "common/ProteggiEvento.h"
#include "kit/stampa/TestoFisso.h"
#include "kit/ui/Nominato.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pn {

namespace {

// A printer grid: "N.", "Nome", "Porta", widths from the text widths of the dialog's font.
QTableWidget *Griglia(QWidget *genitore, const QString &nome, int emmeNome, int emmePorta)
{
    // The grid starts with three columns and no rows. The name goes on the widget itself, so
    // GriPri and GriPorte share this code and differ only in name and in the widths asked for.
    auto *g = Nominato(new QTableWidget(0, 3, genitore), nome);
    g->setHorizontalHeaderLabels({ QStringLiteral("N."), QStringLiteral("Nome"), QStringLiteral("Porta") });
    g->verticalHeader()->setVisible(false);
    // A click on any cell marks its whole row, and only one row at a time, so the selection stands
    // for one printer.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this a double click would open an editor in the cell and the operator could
    // overwrite a printer's name or port.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Interactive keeps the widths set below and lets the operator drag them. The stretch and
    // fit-to-contents modes would ignore setColumnWidth.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QFontMetrics fm(g->font());
    g->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("9999")) + 8);
    // The width is that of a run of capital M, a wide letter, plus 8 pixels of margin. GriPri asks
    // for 45 letters of name and 15 of port, GriPorte for 40 and 10. Longer names are cut on
    // screen until the column is widened.
    g->setColumnWidth(1, fm.horizontalAdvance(QString(emmeNome, u'M')) + 8);
    g->setColumnWidth(2, fm.horizontalAdvance(QString(emmePorta, u'M')) + 8);
    return g;
}

// A short entry field for numbers. `cifre` sets only the greatest width on screen, with room for
// two more digits: 5 gives seven zeros plus 12 pixels. It limits neither the length nor the
// characters typed, so whoever reads the field must check the text.
QLineEdit *Numero(QWidget *genitore, const QString &nome, int cifre)
{
    auto *t = Nominato(new QLineEdit(genitore), nome);
    t->setMaximumWidth(t->fontMetrics().horizontalAdvance(QString(cifre + 2, u'0')) + 12);
    return t;
}

} // namespace

// Builds the window from top to bottom: state line, then the left column beside the stacked option
// frames, then the status bar. The panels follow, and the handlers come last, because collega
// dereferences the controls and array elements made before it.
void FrmSceltaStam::crea()
{
    setWindowTitle(Testo(testisceltastam::Titolo));
    auto *principale = new QVBoxLayout(this);
    LabStaAttuale = Nominato(new QLabel(this), QStringLiteral("LabStaAttuale"));
    LabStaAttuale->setFrameShape(QFrame::Panel);
    LabStaAttuale->setFrameShadow(QFrame::Sunken);
    principale->addWidget(LabStaAttuale);

    auto *corpo = new QHBoxLayout;
    QWidget *sinistra = creaColonnaSinistra();
    corpo->addWidget(sinistra);
    auto *destra = new QWidget(this);
    // The stack shows one frame at a time, and its pages are added in the order of the FraOpz
    // indexes 0 to 3. The first page added becomes the current one, so the printer frame is in
    // front, in step with OptStampaSu(0) being checked at creation. The frames are created as
    // children of the dialog and pass to `destra` when they are added.
    auto *pila = new QStackedLayout(destra);
    pila->addWidget(creaFraStampante());
    pila->addWidget(creaFraVideo());
    pila->addWidget(creaFraFile());
    pila->addWidget(creaFraFissa());
    // The stretch of 1 gives all extra width to the option frames; the left column keeps its own
    // size.
    corpo->addWidget(destra, 1);
    principale->addLayout(corpo, 1);

    staBarra_ = Nominato(new QStatusBar(this), QStringLiteral("staBarra"));
    staBarra_->setSizeGripEnabled(false);
    principale->addWidget(staBarra_);
    // These four widgets make up the whole surface under a panel. A new top-level view must be
    // added here too, or it would keep taking keys and focus while a panel covers it.
    viste_ = { LabStaAttuale, sinistra, destra, staBarra_ };
    creaPannelli();
    collega();
    collegaPdfEmail();
}

QWidget *FrmSceltaStam::creaColonnaSinistra()
{
    auto *colonna = new QWidget(this);
    auto *l = new QVBoxLayout(colonna);
    auto *conta = new QHBoxLayout;
    conta->addWidget(new QLabel(QStringLiteral("Stampanti disponibili"), colonna));
    labTotStamp = Nominato(new QLabel(QStringLiteral("0"), colonna), QStringLiteral("labTotStamp"));
    conta->addWidget(labTotStamp);
    conta->addStretch();
    l->addLayout(conta);
    CheNumPag = Nominato(
        new QCheckBox(QStringLiteral("&Mess.Numero pagine"), colonna), QStringLiteral("CheNumPag"));
    // Checked before collega connects the box. The connection is also on clicked, which setChecked
    // does not emit, so CheNumPag_Click does not run for this.
    CheNumPag->setChecked(true);
    l->addWidget(CheNumPag);

    // Elements of a control array share one object name and are told apart by their index. Fra(0)
    // is this box; Fra(1) and Fra(2) are the separator and qualifier boxes of the file frame.
    QGroupBox *stampaSu = Fra.Aggiungi(0, new QGroupBox(QStringLiteral("Stampa su: "), colonna));
    stampaSu->setObjectName(QStringLiteral("Fra"));
    auto *opzioni = new QVBoxLayout(stampaSu);
    // The position in this list is the index of the radio button and also that of the matching
    // FraOpz frame: "&File" is 2, as is the file options frame. The letters after & are the Alt
    // shortcuts. The option frames reuse letters among themselves, since one frame shows at a
    // time, but a new one there must differ from those of this column, which is always beside
    // them.
    const char *didascalie[] = { "&Stampante", "&Video", "&File", "File/stam. a &lung. fissa" };
    for (int i = 0; i < 4; ++i) {
        auto *o = OptStampaSu.Aggiungi(i, new QRadioButton(Testo(didascalie[i]), stampaSu));
        o->setObjectName(QStringLiteral("OptStampaSu"));
        opzioni->addWidget(o);
    }
    // The Click handler is set later, in collega, so this first choice does not reach
    // OptStampaSu_Click.
    OptStampaSu(0)->setChecked(true);
    l->addWidget(stampaSu);

    ComChiudi = Nominato(new QPushButton(QStringLiteral("&Chiudi"), colonna), QStringLiteral("ComChiudi"));
    ComSalOpz = Nominato(
        new QPushButton(QStringLiteral("Salva op&zioni stampa"), colonna), QStringLiteral("ComSalOpz"));
    ComCancOpz = Nominato(
        new QPushButton(QStringLiteral("Canc. opzioni s&tampa"), colonna), QStringLiteral("ComCancOpz"));
    ComUsaDef = Nominato(
        new QPushButton(QStringLiteral("Stampante pr&edefinita"), colonna), QStringLiteral("ComUsaDef"));
    // This list alone fixes the order of the buttons on screen; it differs from the order in which
    // they are created above.
    for (QPushButton *b : { ComUsaDef, ComSalOpz, ComCancOpz, ComChiudi })
        l->addWidget(b);
    l->addStretch();
    return colonna;
}

QGroupBox *FrmSceltaStam::creaFraStampante()
{
    QGroupBox *f = FraOpz.Aggiungi(0, new QGroupBox(QStringLiteral("Scelta della stampante:"), this));
    f->setObjectName(QStringLiteral("FraOpz"));
    auto *l = new QGridLayout(f);
    GriPri = Griglia(f, QStringLiteral("GriPri"), 45, 15);
    l->addWidget(GriPri, 0, 0, 1, 4);
    labCassetti = new QLabel(QStringLiteral("Cassetto:"), f);
    l->addWidget(labCassetti, 1, 0);
    cboCassetti = Nominato(new QComboBox(f), QStringLiteral("cboCassetti"));
    cboCassetti->setEditable(false);
    // The first item added to an empty list moves its index from -1 to 0 and emits
    // currentIndexChanged. It does no harm here because the signal is connected only later, in
    // collegaRegioni.
    cboCassetti->addItem(Testo(testisceltastam::NessunaImpostazione));
    l->addWidget(cboCassetti, 1, 1, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Tipo carta:"), f), 2, 0);
    cboTipoCarta = Nominato(new QComboBox(f), QStringLiteral("cboTipoCarta"));
    cboTipoCarta->setEditable(false);
    cboTipoCarta->addItem(Testo(testisceltastam::NessunaImpostazione));
    l->addWidget(cboTipoCarta, 2, 1, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Stampa Pagine da:"), f), 3, 0);
    // The page boxes are numbered in tens: 10 and 20 are first and last page for the printer, 30
    // and 40 the same for the screen. Handlers receive just this number, so it must stay distinct
    // over all frames.
    l->addWidget(txt.Aggiungi(10, Numero(f, QStringLiteral("txt"), 5)), 3, 1);
    l->addWidget(new QLabel(QStringLiteral("a:"), f), 3, 2);
    l->addWidget(txt.Aggiungi(20, Numero(f, QStringLiteral("txt"), 5)), 3, 3);
    CheForzaVert
        = Nominato(new QCheckBox(QStringLiteral("Fo&rza la stampa in verticale (Da utilizzarsi solo in "
                                                "caso di foglio più grande  dell' A4)"),
                       f),
            QStringLiteral("CheForzaVert"));
    l->addWidget(CheForzaVert, 4, 0, 1, 4);
    ChePdfAutom
        = Nominato(new QCheckBox(QStringLiteral("Nome file Pdf &autom."), f), QStringLiteral("ChePdfAutom"));
    CheInviaEmail
        = Nominato(new QCheckBox(QStringLiteral("&Invia per Email"), f), QStringLiteral("CheInviaEmail"));
    ComParIniPE
        = Nominato(new QPushButton(QStringLiteral("&Par ini Pdf/Email"), f), QStringLiteral("ComParIniPE"));
    l->addWidget(ChePdfAutom, 5, 0, 1, 2);
    l->addWidget(CheInviaEmail, 5, 2);
    l->addWidget(ComParIniPE, 5, 3);
    return f;
}

// The zoom factor and the page-memory setting are labels, not fields: they change through the zoom
// dialog that the button opens. Only the page range is typed here.
QGroupBox *FrmSceltaStam::creaFraVideo()
{
    QGroupBox *f = FraOpz.Aggiungi(1, new QGroupBox(QStringLiteral("Opzioni di Visualizzazione:"), this));
    f->setObjectName(QStringLiteral("FraOpz"));
    auto *l = new QGridLayout(f);
    l->addWidget(new QLabel(QStringLiteral("Fattore di visualizzazione:"), f), 0, 0);
    labFatt = Nominato(new QLabel(f), QStringLiteral("labFatt"));
    l->addWidget(labFatt, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Memorizza pagine:"), f), 1, 0);
    LabMemVid = Nominato(new QLabel(f), QStringLiteral("LabMemVid"));
    l->addWidget(LabMemVid, 1, 1);
    // The ComOpz index selects the action in ComOpz_Click: 1 opens the zoom dialog, 2 chooses the
    // output file, 3 the fixed-length file. There is no element 0.
    auto *cambia = ComOpz.Aggiungi(1, new QPushButton(QStringLiteral("Cam&bia"), f));
    cambia->setObjectName(QStringLiteral("ComOpz"));
    l->addWidget(cambia, 0, 3, 2, 1);
    l->addWidget(new QLabel(QStringLiteral("Stampa Pagine da:"), f), 2, 0);
    l->addWidget(txt.Aggiungi(30, Numero(f, QStringLiteral("txt"), 5)), 2, 1);
    l->addWidget(new QLabel(QStringLiteral("a:"), f), 2, 2);
    l->addWidget(txt.Aggiungi(40, Numero(f, QStringLiteral("txt"), 5)), 2, 3);
    // Row 3 holds nothing and takes the spare height, which keeps the rows above together at the
    // top.
    l->setRowStretch(3, 1);
    return f;
}

QGroupBox *FrmSceltaStam::creaFraFile()
{
    QGroupBox *f = FraOpz.Aggiungi(2, new QGroupBox(QStringLiteral("Opzioni del file:"), this));
    f->setObjectName(QStringLiteral("FraOpz"));
    auto *l = new QGridLayout(f);
    l->addWidget(new QLabel(QStringLiteral("File di stampa:"), f), 0, 0);
    LabFileName = Nominato(new QLabel(f), QStringLiteral("LabFileName"));
    l->addWidget(LabFileName, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Formato:"), f), 1, 0);
    LabFileForm = Nominato(new QLabel(f), QStringLiteral("LabFileForm"));
    l->addWidget(LabFileForm, 1, 1);
    auto *cambia = ComOpz.Aggiungi(2, new QPushButton(QStringLiteral("Cambi&a"), f));
    cambia->setObjectName(QStringLiteral("ComOpz"));
    l->addWidget(cambia, 0, 2, 2, 1);

    QGroupBox *separatore = Fra.Aggiungi(1, new QGroupBox(QStringLiteral("Separatore campi :"), f));
    separatore->setObjectName(QStringLiteral("Fra"));
    auto *ls = new QVBoxLayout(separatore);
    // The order must match Separatori() in FrmSceltaStamFile.cpp, which turns the button index
    // into the character: "Vir&gola" is 2 here and "," is entry 2 there.
    const char *separatori[] = { "Ta&bulatore", "&Punto e virgola", "Vir&gola", "Spazi&o" };
    for (int i = 0; i < 4; ++i) {
        // Radio buttons exclude each other among those with the same parent. Giving each set its
        // own group box lets a separator and a qualifier be checked together.
        auto *o = OptSepCampi.Aggiungi(i, new QRadioButton(Testo(separatori[i]), separatore));
        o->setObjectName(QStringLiteral("OptSepCampi"));
        ls->addWidget(o);
    }
    OptSepCampi(0)->setChecked(true);
    l->addWidget(separatore, 2, 0);

    QGroupBox *qualificatore = Fra.Aggiungi(2, new QGroupBox(QStringLiteral("Qualificatore testo:"), f));
    qualificatore->setObjectName(QStringLiteral("Fra"));
    auto *lq = new QVBoxLayout(qualificatore);
    // The order must match Qualificatori(): the last button, 2, stands for the empty qualifier.
    const char *qualificatori[] = { "\" &Doppio apice", "' S&ingolo apice", "&Nessuno" };
    for (int i = 0; i < 3; ++i) {
        auto *o = OptDelimStr.Aggiungi(i, new QRadioButton(Testo(qualificatori[i]), qualificatore));
        o->setObjectName(QStringLiteral("OptDelimStr"));
        lq->addWidget(o);
    }
    OptDelimStr(0)->setChecked(true);
    l->addWidget(qualificatore, 2, 1, 1, 2);

    CheNumNoForm = Nominato(new QCheckBox(QStringLiteral("Tolgo il formato nei campi n&umerici"), f),
        QStringLiteral("CheNumNoForm"));
    l->addWidget(CheNumNoForm, 3, 0, 1, 3);
    l->setRowStretch(4, 1);
    return f;
}

QGroupBox *FrmSceltaStam::creaFraFissa()
{
    QGroupBox *f = FraOpz.Aggiungi(
        3, new QGroupBox(QStringLiteral("Opzioni per la stampa / file a lunghezza fissa:"), this));
    f->setObjectName(QStringLiteral("FraOpz"));
    auto *l = new QGridLayout(f);
    GriPorte = Griglia(f, QStringLiteral("GriPorte"), 40, 10);
    l->addWidget(GriPorte, 0, 0, 1, 4);
    l->addWidget(new QLabel(QStringLiteral("File di stampa:"), f), 1, 0);
    LabFileStampaFis = Nominato(new QLabel(f), QStringLiteral("LabFileStampaFis"));
    l->addWidget(LabFileStampaFis, 1, 1, 1, 2);
    auto *nome = ComOpz.Aggiungi(3, new QPushButton(QStringLiteral("&Nome File"), f));
    nome->setObjectName(QStringLiteral("ComOpz"));
    l->addWidget(nome, 1, 3);
    // The pointer comes in by reference, so the call fills the dialog's member itself. The label
    // goes to column `col` and the field to the next one: TxtFisRighe, given row 3 and column 2,
    // has its label in column 2 and its field in column 3.
    const auto numero
        = [&](QLineEdit *&campo, const char *nomeCampo, const char *etichetta, int riga, int col) {
              l->addWidget(new QLabel(Testo(etichetta), f), riga, col);
              campo = Numero(f, QString::fromLatin1(nomeCampo), 4);
              l->addWidget(campo, riga, col + 1);
          };
    numero(TxtFisMrAlt, "TxtFisMrAlt", "Righe vuote in alto:", 2, 0);
    numero(TxtFisMrBas, "TxtFisMrBas", "Righe vuote in basso:", 2, 2);
    numero(TxtFisColonne, "TxtFisColonne", "Colonne:", 3, 0);
    numero(TxtFisRighe, "TxtFisRighe", "Righe per pagina:", 3, 2);
    l->addWidget(new QLabel(QStringLiteral("Inizio compresso:"), f), 4, 0);
    // The two codes are free text of full width, not made by Numero, because TxtFis_LostFocus
    // stores them as typed.
    TxtFisCodIniComp = Nominato(new QLineEdit(f), QStringLiteral("TxtFisCodIniComp"));
    l->addWidget(TxtFisCodIniComp, 4, 1);
    l->addWidget(new QLabel(QStringLiteral("Fine compresso:"), f), 4, 2);
    TxtFisCodFinComp = Nominato(new QLineEdit(f), QStringLiteral("TxtFisCodFinComp"));
    l->addWidget(TxtFisCodFinComp, 4, 3);
    CheFisUtilComp = Nominato(
        new QCheckBox(QStringLiteral("Stampo in c&ompresso"), f), QStringLiteral("CheFisUtilComp"));
    l->addWidget(CheFisUtilComp, 5, 0, 1, 4);
    return f;
}

QWidget *FrmSceltaStam::creaPannelli()
{
    creaPicSalPar();
    creaPicPdfEmail();
    return PicPdfEmail;
}

// Connects the controls to their handlers. Check boxes and buttons use clicked, which setChecked
// does not emit, so they need no guard when code fills the dialog. The output radio buttons test
// mbRiempimento instead, so that showing the options does not write them back.
void FrmSceltaStam::collega()
{
    OptStampaSu.Click = [this](int i) {
        if (!mbRiempimento)
            ProteggiEvento([&] { OptStampaSu_Click(i); });
    };
    connect(
        CheForzaVert, &QCheckBox::clicked, this, [this] { ProteggiEvento([&] { CheForzaVert_Click(); }); });
    connect(CheNumPag, &QCheckBox::clicked, this, [this] { ProteggiEvento([&] { CheNumPag_Click(); }); });
    connect(ComChiudi, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComChiudi_Click(); }); });
    ComHlp.Click = [this](int i) { ProteggiEvento([&] { ComHlp_Click(i); }); };
    txt.GotFocus = [this](int i) { ProteggiEvento([&] { txt_GotFocus(i); }); };
    txt.LostFocus = [this](int i) { ProteggiEvento([&] { txt_LostFocus(i); }); };
    // The key and shift state pass by reference, so a change made by txt_KeyUp reaches the caller.
    txt.KeyUp = [this](int i, int16_t &k, int16_t &s) { txt_KeyUp(i, k, s); };
    // The events of the "Stampa su" box pass through this dialog's eventFilter before the box
    // handles them.
    Fra(0)->installEventFilter(this);
    collegaRegioni();
    // In each pair Tab goes straight from the first page to the last. setTabOrder needs both
    // fields to exist in the same window, hence its place after the frames are built.
    setTabOrder(txt(10), txt(20));
    setTabOrder(txt(30), txt(40));
}

// The second half of collega: the handlers of the option frames.
void FrmSceltaStam::collegaRegioni()
{
    ComOpz.Click = [this](int i) { ProteggiEvento([&] { ComOpz_Click(i); }); };
    OptSepCampi.Click = [this](int i) {
        if (!mbRiempimento)
            ProteggiEvento([&] { OptSepCampi_Click(i); });
    };
    OptDelimStr.Click = [this](int i) {
        if (!mbRiempimento)
            ProteggiEvento([&] { OptDelimStr_Click(i); });
    };
    connect(
        CheNumNoForm, &QCheckBox::clicked, this, [this] { ProteggiEvento([&] { CheNumNoForm_Click(); }); });
    connect(CheFisUtilComp, &QCheckBox::clicked, this,
        [this] { ProteggiEvento([&] { CheFisUtilComp_Click(); }); });
    // These six fields are plain members, not elements of a control array, so they have no
    // GotFocus or LostFocus callback of their own; their focus events have to be caught in
    // eventFilter. A new TxtFis field must join this list.
    for (QLineEdit *campo :
        { TxtFisMrAlt, TxtFisMrBas, TxtFisColonne, TxtFisRighe, TxtFisCodIniComp, TxtFisCodFinComp })
        campo->installEventFilter(this);
    // The signal carries row and column, which the lambda drops, so GriPri_Click has to find the
    // chosen row in the grid. Moving with the arrow keys does not emit cellClicked.
    connect(GriPri, &QTableWidget::cellClicked, this, [this] { ProteggiEvento([&] { GriPri_Click(); }); });
    connect(
        GriPorte, &QTableWidget::cellClicked, this, [this] { ProteggiEvento([&] { griPorte_Click(); }); });
    connect(ComUsaDef, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComUsaDef_Click(); }); });
    // currentIndexChanged also fires when code clears or fills the list. Without the mbRiempimento
    // test, loading the trays of a printer would overwrite the tray held in the options.
    connect(cboCassetti, &QComboBox::currentIndexChanged, this, [this] {
        if (!mbRiempimento)
            ProteggiEvento([&] { cboCassetti_Click(); });
    });
    connect(cboTipoCarta, &QComboBox::currentIndexChanged, this, [this] {
        if (!mbRiempimento)
            ProteggiEvento([&] { cboTipoCarta_Click(); });
    });
}

} // namespace pn
