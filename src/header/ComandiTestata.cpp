/*
 * Builds the header window's buttons, options and line grid, and runs the commands they issue.
 * Toolbar keys, shortcuts and buttons meet in ButtonComando, which checks the box being left, lets
 * the page component act, copies its new mode into oiModo and then opens the line editors, the due
 * dates or the fixed-asset link. What must wait until a command has unwound goes through
 * timComPag, with miTimAzione telling azioneTimer what to do. The due-date window is opened under
 * a record lock and gives control back through DopoGestScadenziario, which releases the lock and
 * may begin the next entry.
 */
#include "header/ComandiTestata.h"

#include "app/IniProgramma.h"
#include "autom/AcquistoSalvato.h"
#include "common/GestioneTasti.h"
#include "common/MostraFattura.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "kit/ui/AdattaColonne.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/PuntatoreMouse.h"
#include "kit/ui/ServiziDesktop.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "scadenziario/frmPNScadenze.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <utility>

namespace pn {

// Constructor and destructor are defined here, where frmPNScadenze is a complete type, because the
// state owns that window through mfrmScadenze and must be able to delete it.
StatoScadenziarioTestata::StatoScadenziarioTestata() = default;
StatoScadenziarioTestata::~StatoScadenziarioTestata() = default;

namespace {

// Hands the events of a control to a function; the function's answer tells whether the event
// was taken.
class FiltroEventi : public QObject
{
public:
    // The control becomes the filter's parent and deletes it, which is why callers create filters
    // with new and keep no pointer. The handler may therefore capture things that live as long as
    // the control.
    FiltroEventi(QObject *controllo, std::function<bool(QEvent *)> gestore)
        : QObject(controllo)
        , gestore_(std::move(gestore))
    {
        controllo->installEventFilter(this);
    }
    // True stops the event here, false lets the control handle it as usual. The filters installed
    // below answer false, so they observe events without taking them.
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        Q_UNUSED(oggetto)
        return gestore_(evento);
    }

private:
    std::function<bool(QEvent *)> gestore_;
};

// Puts `nuovo` right after `casella` in the layout that holds it; a box in a grid shares its
// cell with the new control in a row of their own.
QLayout *LayoutDi(QLayout *layout, QWidget *controllo)
{
    // Also ends the recursion: an item that holds a widget or a spacer has no layout, so the call
    // for it arrives here with null.
    if (!layout)
        return nullptr;
    if (layout->indexOf(controllo) >= 0)
        return layout;
    // indexOf sees direct items alone, so nested layouts are searched depth first. Layouts
    // belonging to child widgets are not entered, which is why Accanto starts from the box's own
    // parent.
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout *trovato = LayoutDi(layout->itemAt(i)->layout(), controllo))
            return trovato;
    return nullptr;
}

void Accanto(QWidget *casella, QWidget *nuovo)
{
    QWidget *padre = casella->parentWidget();
    QLayout *layout = padre ? LayoutDi(padre->layout(), casella) : nullptr;
    if (auto *riga = qobject_cast<QBoxLayout *>(layout)) {
        const int i = riga->indexOf(casella);
        if (i >= 0) {
            riga->insertWidget(i + 1, nuovo);
            return;
        }
    }
    if (auto *griglia = qobject_cast<QGridLayout *>(layout)) {
        const int i = griglia->indexOf(casella);
        if (i >= 0) {
            int r = 0, c = 0, rs = 1, cs = 1;
            // The position must be read while the box is still in the grid. The cell then takes
            // over the same row, column and spans: a box at row 2, column 1 spanning 3 columns
            // leaves a cell at 2, 1 spanning 3, with box and button side by side inside it.
            griglia->getItemPosition(i, &r, &c, &rs, &cs);
            griglia->removeWidget(casella);
            auto *cella = new QWidget(padre);
            auto *h = new QHBoxLayout(cella);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(casella);
            h->addWidget(nuovo);
            griglia->addWidget(cella, r, c, rs, cs);
            return;
        }
    }
    // A box not laid out (a hidden column): the button stays beside it, hidden with it.
    nuovo->setParent(padre);
    // isVisibleTo asks whether the box would show if its parent did. isVisible would answer false
    // for every box while the window is still being built.
    nuovo->setVisible(casella->isVisibleTo(padre));
}

void Nota(frmPNTest &f, const QString &testo)
{
    f.MostraInBarraStato(testo);
}

} // namespace

// --- the key routines' view of the window ------------------------------------------------------------

std::optional<PulsanteBarra> BarraTestata::Pulsante(const QString &key) const
{
    // Names are compared without regard to case. An unknown key gives nullopt, which differs from
    // a button that exists but is disabled or hidden.
    for (QAction *a : barra_.actions())
        if (a->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return PulsanteBarra { a->objectName(), a->isEnabled(), a->isVisible() };
    return std::nullopt;
}

QString ComponenteTestata::TastoPremuto(int16_t KeyCode)
{
    return pagina_.TastoPremuto(KeyCode);
}

const BarraComandi *frmPNTest::Barra() const
{
    // Until the component is bound the toolbar is not the window's to run.
    return ogComPag ? barra_.get() : nullptr;
}

ComponenteTasti *frmPNTest::Componente()
{
    if (!ogComPag)
        return nullptr;
    // Built on the first request after binding and then reused; it works on the bound component by
    // reference, so none is made before there is one.
    if (!componenteTasti_)
        componenteTasti_ = std::make_unique<ComponenteTestata>(*ogComPag);
    return componenteTasti_.get();
}

// --- pure rules ---------------------------------------------------------------------------------------

QString ValoreCasellaSpunta(Qt::CheckState stato)
{
    // A box in the partial state belongs to neither letter and gives an empty text.
    switch (stato) {
    case Qt::Checked:
        return QStringLiteral("S");
    case Qt::Unchecked:
        return QStringLiteral("N");
    default:
        return QString();
    }
}

QString ValoreOperazRilev(int indice)
{
    // The order matches the option buttons: 0 "Normale" gives "N", 1 "da_Ignorare" gives "I", 2
    // "Forzata" gives "F". Any other index, such as -1, gives an empty text.
    switch (indice) {
    case 0:
        return QStringLiteral("N");
    case 1:
        return QStringLiteral("I");
    case 2:
        return QStringLiteral("F");
    default:
        return QString();
    }
}

// --- the controls ---------------------------------------------------------------------------------------

void frmPNTest::costruisciComandi()
{
    // The boxes, labels, panels and toolbar must exist already, since the new controls are placed
    // relative to them.
    barra_ = std::make_unique<BarraTestata>(*tolComPag);

    // The year buttons, right of the key panel.
    if (auto *riga = qobject_cast<QBoxLayout *>(picTest->layout())) {
        const struct
        {
            int indice;
            QStyle::StandardPixmap immagine;
            const char *suggerimento;
        } anni[] = { { 0, QStyle::SP_MediaSkipBackward, "Prima registrazione dell'anno" },
            { 1, QStyle::SP_MediaSkipForward, "Ultima registrazione dell'anno" } };
        // Insertion starts before the row's last item, which stays last. In a row of 5 the year
        // buttons go to positions 4 and 5 and "Apri Fattura" to 6, pushing the old last item to 7.
        int posto = riga->count() - 1;
        for (const auto &a : anni) {
            auto *b = new QPushButton(picTest);
            b->setObjectName(QStringLiteral("ComAnno%1").arg(a.indice));
            b->setIcon(style()->standardIcon(a.immagine));
            b->setToolTip(QString::fromUtf8(a.suggerimento));
            // Without focus of its own the button leaves the cursor in the box being edited, so
            // ButtonComando still finds that box and runs its check.
            b->setFocusPolicy(Qt::NoFocus);
            riga->insertWidget(posto++, ComAnno.Aggiungi(a.indice, b));
            const int i = a.indice;
            connect(b, &QPushButton::clicked, this, [this, i] { ProteggiEvento([&] { ComAnno_Click(i); }); });
        }
        ComPosizFat = new QPushButton(QStringLiteral("Apri Fattura"), picTest);
        ComPosizFat->setObjectName(QStringLiteral("ComPosizFat"));
        riga->insertWidget(posto, ComPosizFat);
        ComPosizFat->hide();
        connect(ComPosizFat, &QPushButton::clicked, this,
            [this] { ProteggiEvento([&] { ComPosizFat_Click(); }); });
    }

    // The linked document and the relevant-operation option, on the second page.
    {
        QWidget *p = PicClieFornDet[1];
        auto *g = qobject_cast<QGridLayout *>(p->layout());
        // Taken before anything is added: the linked document goes into row r, the first free one,
        // and the option frame into r + 1.
        const int r = g->rowCount();
        auto *etichetta = new QLabel(QStringLiteral("Doc.Collegato:"), p);
        etichetta->setObjectName(QStringLiteral("label1290"));
        etichetta->setStyleSheet(QStringLiteral("color: blue;"));
        etichetta->setCursor(Qt::PointingHandCursor);
        g->addWidget(label1.Aggiungi(290, etichetta), r, 0);
        // A change of parent hides a widget, hence the explicit show once the box is in its new
        // grid.
        txt(290)->setParent(p);
        g->addWidget(txt(290), r, 1, 1, 3);
        txt(290)->show();
        new FiltroEventi(etichetta, [this](QEvent *e) {
            // Only a mouse event is one: the label gets every other kind through here too.
            const bool press = e->type() == QEvent::MouseButtonPress;
            if (!press && e->type() != QEvent::MouseButtonDblClick)
                return false;
            if (static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
                return false;
            if (press)
                ProteggiEvento([&] { label1_Click(290); });
            else
                ProteggiEvento([&] { label1_DblClick(290); });
            return false;
        });

        auto *riquadro = new QGroupBox(QStringLiteral("Comunic.dati fatture: "), p);
        riquadro->setObjectName(QStringLiteral("fraOperazRilIva"));
        auto *h = new QHBoxLayout(riquadro);
        const char *voci[] = { "Normale", "da_Ignorare", "Forzata" };
        for (int i = 0; i < 3; ++i) {
            auto *o = new QRadioButton(QString::fromUtf8(voci[i]), riquadro);
            o->setObjectName(QStringLiteral("OptOperazRilIva%1").arg(i));
            h->addWidget(OptOperazRilIva.Aggiungi(i, o));
            // Choosing another option fires the signal twice, once for the button going off and
            // once for the one going on. The second alone carries the new value.
            connect(o, &QRadioButton::toggled, this, [this, i](bool acceso) {
                if (acceso)
                    ProteggiEvento([&] { OptOperazRilIva_Click(i); });
            });
            new FiltroEventi(o, [this, i](QEvent *e) {
                if (e->type() == QEvent::KeyPress) {
                    auto *k = static_cast<QKeyEvent *>(e);
                    // The handler takes the key code by reference, so it gets a local copy;
                    // whatever it writes there does not reach the Qt event.
                    int16_t codice = CodiceTasto(*k);
                    const int16_t shift = StatoModificatori(k->modifiers());
                    ProteggiEvento([&] { OptOperazRilIva_KeyDown(i, codice, shift); });
                } else if (e->type() == QEvent::MouseButtonPress) {
                    const auto *m = static_cast<QMouseEvent *>(e);
                    // The handlers expect 1 for the left button and 2 for the right; 4 stands for
                    // any other.
                    const int16_t tasto = m->button() == Qt::RightButton ? 2
                        : m->button() == Qt::LeftButton                  ? 1
                                                                         : 4;
                    ProteggiEvento([&] { OptOperazRilIva_MouseDown(i, tasto); });
                }
                return false;
            });
        }
        g->addWidget(riquadro, r + 1, 0, 1, 4);
    }

    // The lookup buttons beside their boxes.
    for (int i : { 40, 80, 150, 180, 200, 210, 220, 290, 300, 1400 }) {
        auto *b = new QPushButton(i == 1400 ? QStringLiteral("...") : QStringLiteral(".."));
        b->setObjectName(QStringLiteral("ComHlp%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 8);
        Accanto(txt(i), b);
        ComHlp.Aggiungi(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { ProteggiEvento([&] { ComHlp_Click(i); }); });
    }

    // The customer's or supplier's notes, beside its lookup button.
    comNoteCF = new QPushButton(QStringLiteral("Note"));
    comNoteCF->setObjectName(QStringLiteral("comNoteCF"));
    // Needs the lookup button of box 150 to be placed already. That button sits in a row or in the
    // cell Accanto made for it, so the notes button lands directly after it.
    Accanto(ComHlp(150), comNoteCF);
    comNoteCF->hide();
    connect(comNoteCF, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { comNoteCF_Click(); }); });

    // The check boxes stand for hidden one-letter columns.
    for (int i : { 280, 340 }) {
        // Each change, by hand or by program, copies the state into the text box of the same
        // index; Che_Click can skip one such copy for box 280.
        QCheckBox *c = Che(i);
        connect(c, &QCheckBox::stateChanged, this, [this, i](int) { ProteggiEvento([&] { Che_Click(i); }); });
    }

    // The read-only grid of the entry's lines.
    dbgDett = new QTableView(this);
    dbgDett->setObjectName(QStringLiteral("dbgDett"));
    TieniColonneAdattate(*dbgDett);
    dbgDett->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDett->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid takes the height the panels above leave, never less than a few lines: on a
    // window as high as the screen the panels give up their spare room first.
    dbgDett->setMinimumHeight(dbgDett->horizontalHeader()->sizeHint().height()
        + 4 * dbgDett->verticalHeader()->defaultSectionSize() + 2 * dbgDett->frameWidth());
    // Inserted just above the status bar with stretch 1, so that spare height goes to the grid.
    if (auto *v = qobject_cast<QBoxLayout *>(layout()))
        v->insertWidget(v->indexOf(staBarra_), dbgDett, 1);
    // The filter sits on the viewport because an item view receives its mouse events there and not
    // on its frame.
    new FiltroEventi(dbgDett->viewport(), [this](QEvent *e) {
        if (e->type() == QEvent::MouseButtonDblClick)
            ProteggiEvento([&] { dbgdett_DblClick(); });
        return false;
    });
}

// --- command entry ---------------------------------------------------------------------------------------

QWidget *frmPNTest::controlloAttivo() const
{
    // The application has no focus widget while another program is in front, and has a foreign one
    // while another window of this program is. In both cases the control that last had the focus
    // in this window is used.
    QWidget *w = QApplication::focusWidget();
    if (w && w->window() == window())
        return w;
    return focusWidget();
}

// The order matters: waiting entry, confirmation, check of the box left, component, then the
// window's own commands. Each early step can end the command before anything has changed. It may
// be entered again from inside, as when LanCespiti issues "Salva".
void frmPNTest::ButtonComando(const QString &psKey)
{
    TogliNotaContab();
    // An entry an outage left without its lines goes back to its editor first: the command waits
    // until its operator has completed or given it up.
    if (!RiprendiNuovaSenzaRighe())
        return;
    const auto e
        = [&](const char *k) { return psKey.trimmed().compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };

    if (e("Duplica") && !(ogComPag && ogComPag->Modo() == ModoPagina::Duplicazione) && !ConfermaDupl())
        return;

    // The check of the box being left. A command that the check itself issues (or that arrives
    // while its message waits) does not run the check a second time.
    if (!controlloInCorso_) {
        // A control outside the txt array gives index -1: there is no box to check, and the timer
        // will have no box to go back to.
        QWidget *attivo = controlloAttivo();
        const int indice = attivo ? txt.IndiceDi(attivo) : -1;
        msCtlAttivo = indice >= 0 ? QStringLiteral("txt") : (attivo ? attivo->objectName() : QString());
        if (indice < 0) {
            miTimAzione = -1;
        } else {
            // Cleared before the check so that a true value afterwards can only come from this
            // one. msComandoInCorso holds the command's name just for the length of the check.
            mbComandoAnnullato = false;
            msComandoInCorso = psKey;
            controlloInCorso_ = true;
            try {
                txt_LostFocus(static_cast<int16_t>(indice));
            } catch (...) {
                // Without this reset an exception would leave the flag up and no later command
                // would check its box.
                controlloInCorso_ = false;
                msComandoInCorso.clear();
                throw;
            }
            controlloInCorso_ = false;
            // Read again because the check may have moved the focus; the timer has to resume in
            // the box that holds it now.
            QWidget *dopo = controlloAttivo();
            miTimAzione = static_cast<int16_t>(dopo ? txt.IndiceDi(dopo) : -1);
            msComandoInCorso.clear();
            // The check refused the command: the component is not called, and the flag is consumed
            // so that it does not stop the next one.
            if (mbComandoAnnullato) {
                mbComandoAnnullato = false;
                return;
            }
        }
    }

    // Must be read before the component runs, since a successful save turns Inserimento into
    // Visualizza and the fact that the entry was new would be lost.
    const int16_t inserendo = ogComPag && ogComPag->Modo() == ModoPagina::Inserimento ? 1 : 0;
    mbInComando = true;
    bool delComponente = false;
    if (ogComPag) {
        delComponente = ogComPag->EseguiTasto(psKey);
        // "Chiudi" unloads the window and releases the component with it: nothing is left to run.
        if (!ogComPag) {
            mbInComando = false;
            return;
        }
        // A new entry saved that its page could not show as saved (reading it back, or the
        // commit's answer, met a lost link) goes to its editor once it is found in the books.
        const std::optional<MovimentoDaCancellare> scritta
            = std::exchange(dettaglio.mNuovaScritta, std::nullopt);
        if (scritta && ogComPag->Modo() != ModoPagina::Visualizza && ConsegnaNonMostrata(*scritta)) {
            mbInComando = false;
            return;
        }
        // The command may have changed the page's mode, so the window's copy is renewed before
        // anything below relies on it.
        switch (ogComPag->Modo()) {
        case ModoPagina::Ricerca:
            oiModo = Modo::Ricerca;
            break;
        case ModoPagina::Visualizza:
            oiModo = Modo::Visualizza;
            break;
        case ModoPagina::Inserimento:
            oiModo = Modo::Inserimento;
            break;
        case ModoPagina::Duplicazione:
            oiModo = Modo::Duplicazione;
            break;
        }
    }

    // The lines: asked for, or a new entry just saved, or a saved change of the exchange rate.
    if (e("Dettaglio")
        || (ogComPag && ogComPag->Modo() == ModoPagina::Visualizza && (inserendo == 1 || miAggTest >= 2))) {
        if (UgualeRidotto(causale.msTipoDett, "F"))
            GestDettaglioFat(inserendo, false, 0);
        else
            GestDettaglioDiv(inserendo, false, 0);
        return;
    }
    if (e("Scadenziario")) {
        GestScadenziario();
        return;
    }
    if (e("Disagg.Iva")) {
        GestDisagIva();
        return;
    }
    if (psKey.trimmed().compare(ComandoCreaCollegate, Qt::CaseInsensitive) == 0) {
        GestCreaCollegate();
        return;
    }
    if (e("Riagg.Iva")) {
        GestRiaggIva();
        return;
    }
    if (e("Cespiti"))
        LanCespiti(1);
    else if (e("Contab"))
        GestTrasPNDef();
    else if (!delComponente && !ogComPag)
        Nota(*this, QStringLiteral("Il comando \"%1\" non è ancora disponibile").arg(psKey));

    ImpostaPuntatoreSchermo(puntatore::Predefinito);
    // The entry routine of the box waits for the timer, after the command has unwound. The timer
    // is not started while the window unloads, and mbScadDaClieForn skips it for this one command.
    if (!mbInScarico && !scadenziario.mbScadDaClieForn)
        timComPag.Avvia(miTimAzione);
    scadenziario.mbScadDaClieForn = false;
}

void frmPNTest::AbilPulsCreaCollegate()
{
    // The entry must be shown, with lines of type "F" and causal type "A"; any one of the
    // intra-EU, reverse-charge or non-EU import marks then suffices.
    const bool acquisto = ogComPag && ogComPag->Modo() == ModoPagina::Visualizza
        && UgualeRidotto(causale.msTipoDett, "F") && UgualeRidotto(causale.msTipoCausale, "A");
    Pulsante(ComandoCreaCollegate)
        ->setEnabled(acquisto
            && (causale.mbIntraCee || causale.mbRevCharge || UgualeRidotto(causale.msImportNoCee, "S")));
}

void frmPNTest::GestCreaCollegate()
{
    const DescrittoreArchivio *a = ArchivioDi(osTipoArcPn);
    // The command can also arrive by name through ButtonComando, so the button's state is tested
    // again as the rule that permits it.
    if (!a || !Pulsante(ComandoCreaCollegate)->isEnabled())
        return;
    const Utilita &u = ggUtil();
    const QString create = TestoCollegateCreate(
        CreaCollegateAcquisto(*a, u.CIntero(txt(20)->text()), u.CLungo(txt(10)->text())));
    if (!create.isEmpty())
        Nota(*this, create);
}

// Reads miTimAzione: 0 or more is the index of a box to re-enter, -10 starts a search, -20 begins
// the next entry, and other negative values do nothing.
void frmPNTest::azioneTimer(int16_t codice)
{
    Q_UNUSED(codice)
    mbInComando = false;
    timComPag.Ferma();
    if (miTimAzione < 0) {
        if (miTimAzione == -10) {
            // Reset before the command, not after: ButtonComando sets miTimAzione itself and may
            // start the timer again, and a late reset would wipe that out.
            miTimAzione = -1;
            ButtonComando(QStringLiteral("Ricerca"));
        } else if (miTimAzione == -20) {
            miTimAzione = -1;
            TornaInInsDopo();
        }
        return;
    }
    QWidget *attivo = QApplication::focusWidget();
    const int indice = attivo ? txt.IndiceDi(attivo) : -1;
    // The box never lost the focus, so its entry routine has to be called by hand. That happens
    // only if the command came from a box, this window is active and the focused box is the one
    // pending; otherwise the operator has moved on.
    if (indice >= 0 && msCtlAttivo == QLatin1String("txt") && QApplication::activeWindow() == window()
        && indice == miTimAzione)
        txt_GotFocus(static_cast<int16_t>(indice));
    // Reset also when no control has the focus: a box index left pending keeps every field
    // check off until the next command.
    msCtlAttivo.clear();
    miTimAzione = -1;
}

void frmPNTest::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    if (KeyCode == tasti::Esc && Shift == 0 && ogComPag && ogComPag->Modo() == ModoPagina::Inserimento)
        AnnullaIns();
    // An answer above 0 means the key has been taken, and nothing further is tried with it.
    if (GestTastiCtrl(KeyCode, Shift, *this, TipoFinestra::ComPag, false, true) > 0)
        return;
    QString psTastoAlt;
    if (Shift == modificatori::Alt) {
        switch (KeyCode) {
        case 'E':
            psTastoAlt = QStringLiteral("Dettaglio");
            break;
        case 'Z':
            psTastoAlt = QStringLiteral("Scadenziario");
            break;
        case 'V':
            psTastoAlt = QStringLiteral("Disagg.Iva");
            break;
        case 'G':
            psTastoAlt = QStringLiteral("Riagg.Iva");
            break;
        case 'T':
            psTastoAlt = QStringLiteral("Cespiti");
            break;
        case 'K':
            psTastoAlt = QStringLiteral("Contab");
            break;
        case 'N':
            // The notes button's own letter: the key preview keeps Alt from the buttons.
            if (comNoteCF->isVisible()) {
                KeyCode = 0;
                comNoteCF_Click();
                return;
            }
            break;
        default:
            // Codes 49 to 51 are the digits 1 to 3. Alt+2 gives 50 - 49 = 1, the second page. The
            // zeroed code marks the key as used.
            if (KeyCode >= 49 && KeyCode <= 51 && PicClieForn->isVisible()) {
                TasPagine->setCurrentIndex(KeyCode - 49);
                KeyCode = 0;
            }
            break;
        }
    } else if (KeyCode == tasti::F10 && Shift == 0) {
        psTastoAlt = QStringLiteral("Dettaglio");
        KeyCode = 0;
    }
    QString psTasto;
    // The command chosen above travels in psTastoAlt and is passed on here; it stays empty for
    // keys with no shortcut of this window.
    TastiNavigazione(KeyCode, Shift, *this, TipoFinestra::ComPag, psTasto, psTastoAlt, true);
}

void frmPNTest::AnnullaIns()
{
    if (!ogComPag)
        return;
    // The option is set to "N" for this one cancel and its former value put back afterwards, also
    // when the command throws. The component is tested again after the command because a command
    // can release it.
    const QVariant prima = ogComPag->LeggiOpzione(QStringLiteral("MsgAnn"), 12);
    ogComPag->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
    try {
        ButtonComando(QStringLiteral("Annulla"));
    } catch (...) {
        ogComPag->ScriviOpzione(QStringLiteral("MsgAnn"), 12, prima);
        throw;
    }
    if (ogComPag)
        ogComPag->ScriviOpzione(QStringLiteral("MsgAnn"), 12, prima);
}

bool frmPNTest::ConfermaDupl()
{
    // A message window already in use answers 0: that is no consent.
    if (frmMsgCom::msgCom(QStringLiteral("Confermi duplicazione della Prima Nota extracontabile"),
            QStringLiteral("&Si"), QStringLiteral("&Annulla"), std::nullopt, std::nullopt, 80, false, 600,
            std::nullopt, 1)
        != 1)
        return false;
    // The source entry's year and number are noted now, while the boxes still show it and before
    // the component starts the duplication.
    cancella.miAnnoDupl = static_cast<int16_t>(txt(20)->text().trimmed().toInt());
    cancella.mlNumRegDupl = txt(10)->text().trimmed().toInt();
    return true;
}

// --- what other parts of the window bring ----------------------------------------------------------------

bool frmPNTest::InVar() const
{
    // True means the page does not match a saved entry: no component is bound, the mode is not
    // Visualizza, or a shown entry has changed fields. Callers hand an entry to another window
    // only when this is false.
    return !ogComPag || ogComPag->Modo() != ModoPagina::Visualizza || !ogComPag->CampiCambiati(-1).isEmpty();
}

void frmPNTest::GestScadenziario()
{
    if (UgualeRidotto(osTipoArcPn, "F")
        || (UgualeRidotto(osTipoArcPn, "A") && UgualeRidotto(impostazioni.msFattCreaScad, "N")))
        return;
    if (InVar()) {
        frmMsgCom::msgCom(QStringLiteral("Salvare la testata prima di passare alla gestione Scadenze"),
            QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600);
        return;
    }
    // A value above 0 means that an editor is already open on this entry; the due dates use 2 and
    // set it back to -1 when they close.
    if (dettaglio.oiInDett > 0)
        return;
    const Utilita &u = ggUtil();
    bool nuovo = true;
    QString utente, gestione = QStringLiteral("C"), varie, statoLetto;
    // A result above 0 means the lock was not obtained. Once it is, msRecLock identifies it and
    // DopoGestScadenziario must run to release it.
    if (BloccaRecord(QStringLiteral("S"), osTipoGestMovPN, u.CIntero(txt(20)->text()),
            static_cast<int32_t>(u.CDoppio(txt(10)->text())), nuovo, true, msRecLock,
            QStringLiteral("la Registrazione"), utente, gestione, varie, false, QString(), 0, 0, 0,
            statoLetto)
        > 0)
        return;

    // A fresh window for each opening: nothing of the last one is carried over.
    scadenziario.mfrmScadenze = std::make_unique<frmPNScadenze>(gContesto());
    frmPNScadenze &s = *scadenziario.mfrmScadenze;
    // Boxes and labels that this window does not have count as empty instead of being accessed.
    const auto testo = [&](int i) { return txt.Esiste(i) ? txt(i)->text() : QString(); };
    const auto etichetta = [&](int i) { return lab.Esiste(i) ? lab(i)->text() : QString(); };
    s.osTipoArcPn = osTipoArcPn;
    s.osTipoGestMovPN = osTipoGestMovPN;
    // Credit or debit is not decided here: the archive type alone gives the sign, -1 for "A" and 1
    // for the others.
    s.oiNegScadApp = UgualeRidotto(osTipoArcPn, "A") ? -1 : 1;
    s.osFilePNTest = osFilePNTest;
    s.osFilePNDet = osFilePNDet;
    if (!osFilePNScad.isEmpty())
        s.osFilePNScad = osFilePNScad;
    s.osParam = osParam;
    s.osAnnoReg = testo(20);
    s.osNumReg = testo(10);
    s.osDataReg = testo(30);
    s.osCausale = testo(40);
    s.osLabCausale = testo(50);
    s.osSegnoPrinc = causale.msSegnoPrinc;
    s.osTipoCausale = causale.msTipoCausale;
    s.osPreProt = testo(70);
    s.osNumProt = testo(80);
    s.osDataProt = testo(90);
    s.osPreDoc = testo(110);
    s.osNumDoc = testo(120);
    s.osDataDoc = testo(130);
    s.osClieForn = testo(150);
    s.osClieFornDesc = etichetta(150);
    // The kind of the account itself wins; 0 means none is known, and the causal's kind is used.
    s.oiTipoConto = controparte.miTipoConto != 0 ? controparte.miTipoConto : causale.miTipoContoCF;
    s.osBanca = controparte.msBanca;
    s.osCCorrente = controparte.msCCorrente;
    s.osRagRB = controparte.msRagRB;
    s.osMoneta = testo(200);
    s.osCambio = testo(210);
    s.osPagamento = testo(180);
    s.osPagamentoLab = etichetta(180);
    s.osImporto = testo(230);
    s.osRecLock = msRecLock;
    s.osCUP = testo(1420);
    s.osCIG = testo(1410);
    const DatiMoneta mon = MonetaDettaglio(s.osMoneta);
    s.oiNumDecMon = mon.numDec;
    s.oiNumDecMonGes = mon.numDecGest;
    s.osNumDecMonPers = s.osNumDecMon = mon.formato;
    s.osNumDecMonGesPers = s.osNumDecMonGes = mon.formatoGest;
    s.osMonOper = mon.operatore;
    s.ofrmTest = this;
    // Must be set before the load below, because a window that fails to load calls back from
    // inside it.
    s.DopoGestScadenziario = [this] { DopoGestScadenziario(); };

    // Set before the load as well: the callback of a failed load writes -1, and setting 2
    // afterwards would leave the editor marked as open.
    dettaglio.oiInDett = 2;
    // A window that failed to load has already called back and released the entry: nothing more
    // goes to it, and a regeneration asked for waits for the next opening.
    if (!s.TabellaStd(s.osFilePNScad, QString(), 1, true, false))
        return;
    // If the entry already has due dates, the bank details of the first one replace those taken
    // from the account above.
    if (s.DatRiga->rowCount() > 0) {
        s.osBanca = s.DatRiga->Righe().front().bancaCF;
        s.osRagRB = s.DatRiga->Righe().front().ragRB;
    }
    s.osKeySec = osKeySec;
    s.osKeyLancia = osKeyLancia;
    s.osKeySecLancia = osKeySecLancia;
    s.osParamLancia = osParamLancia;
    if (scadenziario.mbRigeneraScad) {
        s.LanciaRigenera();
        // Lowered after the regeneration, so a call that throws leaves the request standing.
        scadenziario.mbRigeneraScad = false;
    }
}

void frmPNTest::DopoGestScadenziario()
{
    setEnabled(true);
    show();
    raise();
    activateWindow();
    dettaglio.olPosDett = -1;
    // Releases the lock taken by GestScadenziario, before any of the steps below can begin work on
    // another entry.
    SbloccaMov(msRecLock);
    // Prepares the fixed-asset record while the boxes still show this entry. The start comes
    // later, through LanCespiti(2) below or, when a new entry follows, at the end of
    // TornaInInsDopo.
    if ((UgualeRidotto(causale.msTipoReg, "V") || UgualeRidotto(causale.msTipoReg, "A"))
        && impostazioni.mbLanCespiti && scadenziario.mbScadDopoIns
        && !causale.msCespitiCausale.trimmed().isEmpty())
        LanCespiti(0);
    if (scadenziario.mbScadDopoIns && impostazioni.mbTornaInIns) {
        TornaInIns();
        scadenziario.mbScadDopoIns = false;
        return;
    }
    AbilPulsScad();
    if (mbCespitiInAttesa)
        LanCespiti(2);
    scadenziario.mbScadDopoIns = false;
    ImpostaPuntatoreSchermo(puntatore::Predefinito);
    if (!mbInScarico)
        timComPag.Avvia(miTimAzione);
    dettaglio.oiInDett = -1;
}

void frmPNTest::TornaInIns()
{
    dettaglio.oiInDett = -1;
    // Causal and date are copied now, because the deferred search takes the page away from this
    // entry. The code -20 lets the due-date window's callback return before the new entry begins.
    scadenziario.msCausaleTornaIns = txt(40)->text();
    scadenziario.msDataRegTornaIns = txt(30)->text();
    miTimAzione = -20;
    timComPag.Avvia(miTimAzione);
}

void frmPNTest::TornaInInsDopo()
{
    // A difference in this counter after the search shows that the search delivered a waiting
    // entry.
    const uint64_t consegne = dettaglio.mlConsegne;
    ButtonComando(QStringLiteral("Ricerca"));
    miTimAzione = -1;
    // The search handed a waiting entry back to its editor: the page shows it, and no new entry
    // is begun under its open lines. The note of the entry posted before is not told for it.
    if (dettaglio.mlConsegne != consegne) {
        dettaglio.msNotaContab.clear();
        ImpostaPuntatoreSchermo(puntatore::Predefinito);
        if (mbCespitiInAttesa)
            LanCespiti(2);
        return;
    }
    txt(10)->setFocus();
    txt(10)->setText(QStringLiteral("0"));
    txt_LostFocus(10);
    // A number of 0 in search mode starts a new entry.
    if (ogComPag && ogComPag->Modo() == ModoPagina::Ricerca) {
        ogComPag->ImpostaRicercaNuovo(1);
        ButtonComando(QStringLiteral("Ricerca"));
    }
    // Shown after the last ButtonComando of this method, since each command begins with
    // TogliNotaContab. The exchange empties the stored note, so it is told once.
    if (!dettaglio.msNotaContab.isEmpty())
        MostraNotaContab(std::exchange(dettaglio.msNotaContab, QString()));
    miTimAzione = -1;
    // The entry and exit routines are called by hand around the new text, as if the operator had
    // typed the date, so the date passes its usual check before the causal is filled in.
    txt_GotFocus(30);
    txt(30)->setText(scadenziario.msDataRegTornaIns);
    txt_LostFocus(30);
    txt_GotFocus(30);
    txt_GotFocus(40);
    txt(40)->setText(scadenziario.msCausaleTornaIns);
    MostraCausale(true);
    // Runs once date and causal are in place, and only if the page did reach Inserimento; the
    // steps above can leave it in another mode.
    if (ogComPag && ogComPag->Modo() == ModoPagina::Inserimento)
        ogComPag->ProposteComeBase();
    ImpostaPuntatoreSchermo(puntatore::Predefinito);
    if (!mbInScarico) {
        // Replaces the -1 set above: if box 30 has the focus when the timer fires, its entry
        // routine runs there.
        miTimAzione = 30;
        timComPag.Avvia(miTimAzione);
    }
    // Comes last, so the other program starts with the new entry already laid out and the prepared
    // record of the previous one still pending.
    if (mbCespitiInAttesa)
        LanCespiti(2);
}

// --- check boxes, buttons, grid ----------------------------------------------------------------------------

void frmPNTest::Che_Click(int Index)
{
    // One-shot: whoever raises mbNoCheClick changes the box 280 without touching its text, and the
    // first signal uses the flag up.
    if (Index == 280 && mbNoCheClick) {
        mbNoCheClick = false;
        return;
    }
    txt(Index)->setText(ValoreCasellaSpunta(Che(Index)->checkState()));
}

void frmPNTest::ComAnno_Click(int Index)
{
    QLineEdit *anno = txt(20);
    CampoPagina *campo = ogComPag ? ogComPag->CampiPagina(QStringLiteral("Anno")) : nullptr;
    // First and last entry are sought within a year, so an empty or rejected year sends the cursor
    // back to its box and no command is issued.
    if (ggUtil().Vuoto(anno->text()) || !campo || campo->inErrore) {
        anno->setFocus();
        return;
    }
    // The value 2 holds for this one command and returns to 0 on both ways out. The field is
    // looked up again each time because the command may have released the component that owns it.
    campo->oiKeyFisso = 2;
    try {
        ButtonComando(Index == 0 ? QStringLiteral("Inizio") : QStringLiteral("Fine"));
    } catch (...) {
        if (CampoPagina *c = ogComPag ? ogComPag->CampiPagina(QStringLiteral("Anno")) : nullptr)
            c->oiKeyFisso = 0;
        throw;
    }
    masTxtPrec[40] = txt(40)->text();
    if (CampoPagina *c = ogComPag ? ogComPag->CampiPagina(QStringLiteral("Anno")) : nullptr)
        c->oiKeyFisso = 0;
}

void frmPNTest::ComHlp_Click(int Index)
{
    // Has the same effect as F2 pressed in the box with this index.
    ApriHelpCampo(*this, static_cast<int16_t>(Index), tasti::F2, false);
}

void frmPNTest::comNoteCF_Click()
{
    QString titolo;
    // "3" is a customer and "2" a supplier; with any other value there are no notes to show and no
    // message opens.
    if (UgualeRidotto(causale.msTipoHelpCF, "3"))
        titolo = QStringLiteral("Note Cliente");
    else if (UgualeRidotto(causale.msTipoHelpCF, "2"))
        titolo = QStringLiteral("Note Fornitore");
    else
        return;
    frmMsgCom::msgCom(controparte.msNoteCF, QStringLiteral("&Ok"), std::nullopt, std::nullopt, titolo, 80,
        false, 600, std::nullopt, 1);
}

void frmPNTest::ComPosizFat_Click()
{
    MostraFattura(ggUtil().CIntero(txt(320)->text()), ggUtil().CLungo(txt(330)->text()));
}

void frmPNTest::dbgdett_DblClick()
{
    const QModelIndex corrente = dbgDett->currentIndex();
    // The row is stored before the command so that the editor can find it. Without a valid row
    // olPosDett keeps its value and the lines are opened all the same.
    if (dbgDett->model() && corrente.isValid())
        dettaglio.olPosDett = corrente.row();
    ButtonComando(QStringLiteral("Dettaglio"));
}

void frmPNTest::ControlloTrasferito()
{
    // Only informs: the operator may go on working on the entry.
    if (UgualeRidotto(txt(245)->text(), "S"))
        frmMsgCom::msgCom(QStringLiteral("Attenzione questa registrazione è già stata trasferita"),
            QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 1);
}

// --- labels and the relevant-operation option
// ---------------------------------------------------------------

void frmPNTest::label1_Click(int Index)
{
    if (Index != 290)
        return;
    QString segnaposto, valore;
    // The stored text may contain parameters marked with "§"; they are resolved before the path is
    // opened, and the box keeps its original text.
    const QString documento = SostituisciParametri(
        txt(290)->text(), QStringLiteral("§"), QStringLiteral("Base"), segnaposto, valore);
    int32_t errore = 0;
    // Handed to the desktop as a document to open: a program is refused, never run.
    ApriDocumento(this, documento, true, errore);
    // 0 means the document was opened. 70 is reported as permission denied, any other positive
    // code as a general opening error.
    if (errore > 0)
        frmMsgCom::MsgErrfrm(
            errore == 70 ? QStringLiteral("Permesso negato") : QStringLiteral("Errore di apertura"), errore,
            QStringLiteral("Impossibile eseguire il file richiesto\r\n"));
}

void frmPNTest::label1_DblClick(int Index)
{
    // The click of the double click has already opened the document: once is enough.
    Q_UNUSED(Index)
}

void frmPNTest::OptOperazRilIva_Click(int Index)
{
    // The text box holds the value and the options merely show it; choosing "Forzata", index 2,
    // writes "F".
    txt(310)->setText(ValoreOperazRilev(Index));
}

void frmPNTest::OptOperazRilIva_KeyDown(int Index, int16_t &KeyCode, int16_t Shift)
{
    Q_UNUSED(Index)
    Q_UNUSED(Shift)
    if (KeyCode != tasti::Canc || !ogComPag || ogComPag->Modo() != ModoPagina::Ricerca)
        return;
    // In search mode the delete key clears the options just as a right click does, so it passes
    // the code 2 of that button.
    OptOperazRilIva_MouseDown(Index, 2);
}

void frmPNTest::OptOperazRilIva_MouseDown(int Index, int16_t Button)
{
    Q_UNUSED(Index)
    if (Button != 2 || !ogComPag || ogComPag->Modo() != ModoPagina::Ricerca)
        return;
    {
        // The blockers silence the option buttons until this block ends, so resetting them cannot
        // write a value back into txt(310). All must be in place before the reset, since one
        // button may affect the others.
        std::vector<std::unique_ptr<QSignalBlocker>> blocchi;
        for (int i : OptOperazRilIva.Indici())
            blocchi.push_back(std::make_unique<QSignalBlocker>(OptOperazRilIva(i)));
        AzzeraOpzioni(OptOperazRilIva);
    }
    // The search must not keep filtering on a value the options no longer show.
    txt(310)->clear();
}

} // namespace pn
