/*
 * Shows the pages of a print engine one image at a time in a scrolling window, and passes the
 * user's presses back to the engine. ogStampaSet ties the window to an engine, gives it a new page
 * folder and shows it; DisegnaPagina then receives the images, and Continua marks the engine as
 * waiting. Once mbEsci or mbProsegui is set, rilascia queues one call to Prosegui, which runs
 * after the current handler has returned. Form_Unload and the destructor undo the tie. Layout is
 * computed in twips and applied in pixels.
 */
#include "kit/stampa/FrmVStampa.h"

#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "common/ProteggiEvento.h"
#include "contesto/Messaggi.h"
#include "kit/stampa/DimensioniAnteprima.h"
#include "kit/stampa/TestoFisso.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/EventiInSospeso.h"
#include "kit/ui/ScalaSchermo.h"
#include "kit/ui/SopraApritore.h"
#include "kit/ui/Twips.h"
#include "platform/util/ErroreVb.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTime>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <new>

namespace pn {

namespace {

// There are 1440 twips to the inch, so 495 make 33 pixels at 96 dots per inch.
constexpr int AltezzaTasti = 495; // twips
constexpr int LatoFreccia = 495; // twips

// Scroll bars take int while the computed extents are 64-bit: 3000000000 becomes 2147483647
// instead of wrapping to a negative number.
int Intero(int64_t valore)
{
    return static_cast<int>(std::clamp<int64_t>(valore, INT_MIN, INT_MAX));
}

int Pixel(int64_t twips)
{
    return TwipsInPixel(static_cast<double>(twips));
}

// A child widget does not paint its palette's Window colour unless autoFillBackground is on.
// Starting from the widget's own palette keeps the other roles.
void Colore(QWidget *w, const QColor &colore)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colore);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

FrmVStampa::FrmVStampa(SinkMessaggi &messaggi, QWidget *parent)
    : Finestra(QStringLiteral("FrmVStampa"), parent)
    , msg_(messaggi)
{
    // Without this flag a window given a parent would be drawn inside it.
    setWindowFlag(Qt::Window);
    crea();
    AnteprimaTasti::Attiva(*this);
}

FrmVStampa::~FrmVStampa()
{
    // After a completed Form_Unload ogStampa_ is null and nothing is left to do; an engine that
    // has since taken another preview is left alone too.
    if (!ogStampa_ || ogStampa_->Anteprima() != this)
        return;
    // A print still waiting here ends with the window, so that it holds no further print back.
    ogStampa_->AnteprimaSet(nullptr);
    // The tie is already cut here, so the engine no longer finds this window as its preview while
    // Prosegui runs. Exceptions stop below, because one leaving a destructor would end the
    // program.
    ogStampa_->Interrompi(2);
    try {
        ogStampa_->Prosegui();
    } catch (...) { }
}

void FrmVStampa::crea()
{
    setWindowTitle(Testo(testivstampa::Titolo));
    Colore(this, QColor(0xC0, 0xC0, 0xC0));
    resize(Pixel(11835), Pixel(8220));

    PicTasti = new QWidget(this);
    PicTasti->setObjectName(QStringLiteral("PicTasti"));
    Colore(PicTasti, QColor(0xE0, 0xE0, 0xE0));
    auto *tasti = new QHBoxLayout(PicTasti);
    tasti->setContentsMargins(2, 0, 2, 0);
    ComEsci = new QPushButton(QStringLiteral("&Esci"), PicTasti);
    ComEsci->setObjectName(QStringLiteral("ComEsci"));
    ComEsci->setEnabled(false);
    tasti->addWidget(ComEsci);

    const QStyle::StandardPixmap immagini[] = { QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
        QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward };
    const int lato = Pixel(LatoFreccia);
    // Index 0 stays unused so that pictures share the arrows' numbers: 1 to 4 are the enabled
    // ones, 5 to 8 the same arrows greyed. Arrow 3 uses 3 or 7.
    ImlFrecce.resize(9);
    for (int i = 1; i <= 4; ++i) {
        const QIcon icona = style()->standardIcon(immagini[i - 1]);
        ImlFrecce[i] = icona.pixmap(lato, lato, QIcon::Normal);
        ImlFrecce[i + 4] = icona.pixmap(lato, lato, QIcon::Disabled);
    }
    labPage = new QLabel(QStringLiteral("Pag.000"), PicTasti);
    labPage->setObjectName(QStringLiteral("labPage"));
    labPage->setAlignment(Qt::AlignCenter);
    QFont pagina(QStringLiteral("Arial"));
    pagina.setPointSizeF(17.25);
    pagina.setBold(true);
    labPage->setFont(pagina);
    for (int i = 1; i <= 4; ++i) {
        auto *freccia = imaMuovi.Aggiungi(i, new QLabel(PicTasti));
        freccia->setObjectName(QStringLiteral("imaMuovi"));
        freccia->setFixedSize(lato, lato);
        freccia->setScaledContents(true);
        freccia->setEnabled(false);
        tasti->addWidget(freccia);
        if (i == 2)
            tasti->addWidget(labPage);
    }
    LabMsg = new QLabel(PicTasti);
    LabMsg->setObjectName(QStringLiteral("LabMsg"));
    QFont messaggio(QStringLiteral("MS Sans Serif"));
    messaggio.setPointSizeF(18);
    messaggio.setBold(true);
    LabMsg->setFont(messaggio);
    tasti->addWidget(LabMsg, 1);

    PicPrinc = new QWidget(this);
    PicPrinc->setObjectName(QStringLiteral("PicPrinc"));
    Colore(PicPrinc, QColor(0x80, 0x80, 0x80));
    PicSec = new QLabel(PicPrinc);
    PicSec->setObjectName(QStringLiteral("PicSec"));
    Colore(PicSec, Qt::white);
    PicSec->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hscPosOri = new QScrollBar(Qt::Horizontal, this);
    hscPosOri->setObjectName(QStringLiteral("hscPosOri"));
    vscPosVert = new QScrollBar(Qt::Vertical, this);
    vscPosVert->setObjectName(QStringLiteral("vscPosVert"));
    // Provisional range, replaced by SistDimensioni when the page does not fit whole.
    hscPosOri->setRange(-100, 0);
    vscPosVert->setRange(-100, 0);
    hscPosOri->setValue(0);
    vscPosVert->setValue(0);

    // Bar values are twips and the page moves against them: at 96 dots per inch, 1500 puts its
    // left edge at -100 pixels, while a negative value leaves a margin before it.
    connect(hscPosOri, &QScrollBar::valueChanged, this,
        [this](int valore) { PicSec->move(-Pixel(valore), PicSec->y()); });
    connect(vscPosVert, &QScrollBar::valueChanged, this,
        [this](int valore) { PicSec->move(PicSec->x(), -Pixel(valore)); });
    connect(ComEsci, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComEsci_Click(); }); });
    imaMuovi.Click = [this](int Index) {
        // A greyed arrow does not answer.
        if (imaMuovi(Index)->isEnabled())
            ProteggiEvento([&] { imaMuovi_Click(Index); });
    };
}

void FrmVStampa::Form_Load()
{
    mbEsci = false;
    obAttivo = true;
    for (int i = 1; i <= 4; ++i)
        imaMuovi(i)->setEnabled(false);
    // Has to follow the loop above, since the pictures are chosen from the enabled state.
    SistImgFrecce();
    PicSec->move(0, 0);
    PicSec->move(0, Pixel(AltezzaTasti));
    SistDimensioni();
    LabMsg->clear();
    osRisVidKey = QStringLiteral("StaVid");
    double fattore = -2;
    AdattaRisoluzione(*this, false, fattore);
}

// A null pointer only detaches the window. Otherwise the pointer is kept without ownership, so the
// engine must outlive the tie; Trattieni can see to that.
void FrmVStampa::ogStampaSet(MotoreStampa *pgStampa)
{
    ogStampa_ = pgStampa;
    if (!pgStampa)
        return;
    Carica();
    // A print handed over again starts with a folder of its own, the earlier pages gone.
    cancellaPagine();
    cartella_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pn-anteprima-XXXXXX"));
    // The base path for page files ends in minutes and seconds: at 14:05:09 the last four
    // characters are "0509".
    msFilePagine = QDir(cartella_->path())
                       .filePath(pgStampa->PrefissoFilePagine() + pgStampa->CodiceFilePagine()
                           + QTime::currentTime().toString(QStringLiteral("mmss")));
    pgStampa->UltPaginaSalvataLet(0);
    pgStampa->VaiPagina(1);
    pgStampa->NumeroPagineLet(1);
    scriviPagina(pgStampa->PaginaCorrente());
    miPaginaDa_ = pgStampa->OpzioniStampa().ValoreIntero(QStringLiteral("PaginaDa"));
    // Flags left by an earlier print are cleared; a leftover mbEsci would make Continua release
    // the new print at once.
    mbProsegui = false;
    mbEsci = false;
    attesa_ = false;
    LabMsg->clear();
    pgStampa->AnteprimaSet(this);
    // Over the window that made the preview, else the one the print started from.
    QWidget *apritore = FinestraApritrice();
    // The window handle is null until the native window exists, and find gives null for a window
    // that is not a widget; in both cases the opener found above stands.
    if (const QWindow *w = windowHandle(); w && w->transientParent())
        if (QWidget *suo = QWidget::find(w->transientParent()->winId()))
            apritore = suo;
    CentraSopra(*this, apritore);
    show();
    raise();
    activateWindow();
}

// Shares ownership of the engine, which ogStampa_ alone would not keep alive. Form_Unload gives it
// up at its end.
void FrmVStampa::Trattieni(std::shared_ptr<MotoreStampa> motore)
{
    tenuto_ = std::move(motore);
}

// Begins a wait. An earlier mbProsegui is dropped, but mbEsci is kept, so an exit asked for while
// the engine was busy takes effect now.
void FrmVStampa::Continua()
{
    mbProsegui = false;
    attesa_ = true;
    if (mbEsci)
        rilascia();
}

// Does nothing unless the engine is waiting, and queues at most one call at a time: two quick
// presses resume it once.
void FrmVStampa::rilascia()
{
    if (!attesa_ || rilascioInCoda_)
        return;
    rilascioInCoda_ = true;
    // The engine goes on once the handler that released it has ended, as it would leaving its wait.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before Prosegui, so that a new wait begun during that call can queue its own
            // release.
            rilascioInCoda_ = false;
            // Tested again because the state may have changed since queuing: ogStampaSet and
            // Form_Unload both clear these flags.
            if (!attesa_ || (!mbEsci && !mbProsegui))
                return;
            attesa_ = false;
            mbEsci = false;
            if (!ogStampa_)
                return;
            try {
                // Exceptions are caught here because Qt does not support them passing through its
                // event loop.
                ogStampa_->Prosegui();
            } catch (const ErroreVb &e) {
                errorePagine(e.numero, e.descrizione);
            } catch (const std::bad_alloc &) {
                errorePagine(7, QStringLiteral("Memoria esaurita"));
            }
        },
        Qt::QueuedConnection);
}

void FrmVStampa::DisegnaPagina(const QImage &pagina, int numero)
{
    immagine_ = pagina;
    PicSec->setPixmap(QPixmap::fromImage(pagina));
    // The label takes the image's size in pixels, which SistDimensioni reads to set the bars, so
    // that call must come after this.
    PicSec->resize(pagina.size());
    scriviPagina(numero);
    SistDimensioni();
}

void FrmVStampa::ScriviMessaggio(const QString &testo)
{
    LabMsg->setText(testo);
}

void FrmVStampa::AbilitaComandi()
{
    ComEsci->setEnabled(true);
    const bool memoria = ogStampa_ && ogStampa_->MemPagine();
    // Arrows 1, 2 and 4 need the engine to keep its pages; arrow 3 is enabled in either case.
    for (int i : { 1, 2, 4 })
        imaMuovi(i)->setEnabled(memoria);
    imaMuovi(3)->setEnabled(true);
    SistImgFrecce();
}

// Must be called after each change of an arrow's enabled state: the arrow shows picture i when
// enabled and i + 4 when not, so a disabled arrow 2 shows picture 6.
void FrmVStampa::SistImgFrecce()
{
    for (int i = 1; i <= 4; ++i)
        imaMuovi(i)->setPixmap(ImlFrecce.value(imaMuovi(i)->isEnabled() ? i : i + 4));
}

void FrmVStampa::SistDimensioni()
{
    // A minimised window has no useful size, and a resize may arrive before crea has made the
    // widgets.
    if (isMinimized() || !PicTasti)
        return;
    PicTasti->setGeometry(0, 0, width(), Pixel(AltezzaTasti));
    const auto twips = [](int pixel) { return static_cast<int32_t>(PixelInTwips(pixel)); };
    const DimensioniAnteprima d = CalcolaDimensioni(twips(PicTasti->height()), twips(width()),
        twips(height()), twips(PicSec->width()), twips(PicSec->height()),
        twips(vscPosVert->sizeHint().width()), twips(hscPosOri->sizeHint().height()));
    PicPrinc->setGeometry(
        Pixel(d.vistaSinistra), Pixel(d.vistaAlto), Pixel(d.vistaLarghezza), Pixel(d.vistaAltezza));
    // When the whole page fits, it goes back to the view's corner and the bars are hidden, with
    // their ranges left as they were.
    if (d.paginaIntera) {
        vscPosVert->hide();
        hscPosOri->setEnabled(false);
        hscPosOri->hide();
        PicSec->move(0, 0);
        return;
    }
    hscPosOri->setGeometry(
        0, Pixel(d.orizzontaleAlto), Pixel(d.orizzontaleLarghezza), hscPosOri->sizeHint().height());
    vscPosVert->setGeometry(Pixel(d.verticaleSinistra), Pixel(d.vistaAlto), vscPosVert->sizeHint().width(),
        Pixel(d.verticaleAltezza));
    // If the new range excludes the current value, Qt clamps it, and the resulting valueChanged
    // moves the page to match.
    hscPosOri->setRange(d.minimo, Intero(d.massimoOrizzontale));
    vscPosVert->setRange(d.minimo, Intero(d.massimoVerticale));
    vscPosVert->setEnabled(d.barraVerticale);
    vscPosVert->setVisible(d.barraVerticale);
    hscPosOri->setEnabled(d.barraOrizzontale);
    hscPosOri->setVisible(d.barraOrizzontale);
    if (d.barraVerticale) {
        vscPosVert->setPageStep(Intero(d.grandeVerticale));
        vscPosVert->setSingleStep(Intero(d.piccoloVerticale));
    }
    if (d.barraOrizzontale) {
        hscPosOri->setPageStep(Intero(d.grandeOrizzontale));
        hscPosOri->setSingleStep(Intero(d.piccoloOrizzontale));
    }
}

void FrmVStampa::ComEsci_Click()
{
    if (ogStampa_)
        ogStampa_->SegnalaUscita(true);
    LasciaEventiInSospeso();
    mbEsci = true;
    // ogStampa_ is tested a second time because the events let through above may have unloaded the
    // window and cleared it.
    if (ogStampa_)
        ogStampa_->Interrompi(2);
    rilascia();
    // A running print ends first; a further press then closes the window.
    if (giStaAtt == 0)
        Scarica();
}

void FrmVStampa::Form_Unload(bool &annulla)
{
    // Refuses to close while a print is active: setting `annulla` keeps the window and its tie to
    // the engine.
    if (giStaAtt == 1) {
        msg_.MostraAvvisoSistema(
            Testo(testivstampa::NonSiPuoUscire) + u'\n' + Testo(testivstampa::StampaAncoraAttiva),
            Testo(testivstampa::TitoloUscita), StileAvviso::Critico);
        annulla = true;
        return;
    }
    obAttivo = false;
    try {
        cancellaPagine();
        if (ogStampa_) {
            ogStampa_->UltPaginaSalvataLet(0);
            ogStampa_->VaiPagina(1);
            ogStampa_->NumeroPagineLet(1);
            ogStampa_->SegnalaUscita(true);
            ogStampa_->Interrompi(1);
        }
    } catch (const ErroreVb &e) {
        AvvisoSistema(msg_,
            QStringLiteral("Errore ") + e.descrizione + Testo(testivstampa::InChiusura) + u' '
                + QString::number(e.numero) + u')');
        return;
    }
    if (ogStampa_) {
        // A failure in unloading the engine's own form is ignored, so that the tie is still undone
        // below.
        try {
            if (Finestra *f = ogStampa_->FormMotore())
                f->Scarica();
        } catch (...) { }
        ogStampa_->FormMotoreSet(nullptr);
        if (ogStampa_->Anteprima() == this)
            ogStampa_->AnteprimaSet(nullptr);
    }
    ogStampa_ = nullptr;
    // A release still in the queue finds attesa_ false and returns without touching the engine.
    attesa_ = false;
    mbProsegui = false;
    mbEsci = false;
    // Comes last because it may destroy the engine; by now ogStampa_ no longer points to it.
    tenuto_.reset();
}

bool FrmVStampa::event(QEvent *evento)
{
    // Activation can come before the form is loaded, hence the Caricata test.
    if (evento->type() == QEvent::WindowActivate && Caricata())
        ProteggiEvento([&] {
            SistDimensioni();
            SistImgFrecce();
        });
    return Finestra::event(evento);
}

void FrmVStampa::resizeEvent(QResizeEvent *evento)
{
    Finestra::resizeEvent(evento);
    SistDimensioni();
}

void FrmVStampa::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    // A key that GestTastoF1 handles goes no further; the others may press the button with that
    // letter.
    if (GestTastoF1(KeyCode, Shift, *this, -1))
        return;
    PremiPulsanteDellaLettera(KeyCode, Shift, *this);
}

} // namespace pn
