// Screenshots of the journal's windows as an operator sees them on the desktop: the journal window,
// the invoice and the general-ledger lines editors on entries of the demo company's year, the
// list (as opened and maximised), the list-print dialog, the print-choice dialog and the print
// preview. Run under an X server with a window manager (scripts/schermate starts both): each PNG is
// the whole screen, window frames included.
//
//     schermate OUTDIR [COMPANY-FOLDER]
//
// The company folder holds the demo company's ditta.db; without one, the demo company and its year
// are made in a temporary folder first (a minute or so).

#include "annodemo/AnnoDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "app/frmPrincipale.h"
#include "fattura/frmPNDettFat.h"
#include "header/frmPNTest.h"
#include "kit/stampa/FrmComlinStampa.h"
#include "kit/stampa/FrmSceltaStam.h"
#include "kit/stampa/FrmVStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/ui/PaginaComandi.h"
#include "lista/frmPNTestLis.h"
#include "platform/db/Schema.h"
#include "platform/util/ErroreVb.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"
#include "suite/DittaDemo.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

namespace {

using namespace pn;

// The desktop's time to map, frame and paint what was just shown.
void Attendi(int ms = 400)
{
    // Nothing reports when the window manager has finished, so the full time is spent, handling
    // events throughout; the sleep keeps the loop from spinning.
    const QDeadlineTimer fine(ms);
    while (!fine.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Handles events until the condition holds, and returns false if the time runs out first. The
// condition is tested before the clock, so one that already holds costs no wait. Callers that can
// go on without it ignore the result.
bool AttendiFinche(const std::function<bool()> &fatto, int ms = 10000)
{
    const QDeadlineTimer fine(ms);
    while (!fatto()) {
        if (fine.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// A key pressed and released on the control that has the focus, as the keyboard gives it.
void Premi(int tasto, Qt::KeyboardModifiers m = Qt::NoModifier, const QString &testo = {},
    QWidget *destinatario = nullptr)
{
    QWidget *w = destinatario ? destinatario : QApplication::focusWidget();
    if (!w)
        return;
    // Qt offers a real key as a ShortcutOverride before the KeyPress; events sent by hand skip
    // that step, so it is sent here. Its answer is not read: the press follows either way.
    QKeyEvent controllo(QEvent::ShortcutOverride, tasto, m, testo);
    controllo.ignore();
    QApplication::sendEvent(w, &controllo);
    QKeyEvent giu(QEvent::KeyPress, tasto, m, testo);
    QApplication::sendEvent(w, &giu);
    // The press may have moved the focus or closed the window, so the focus is read again and the
    // release goes where a keyboard would send it. An explicit destinatario is reused as it is, so
    // it must survive its own press.
    if (QWidget *su = destinatario ? destinatario : QApplication::focusWidget()) {
        QKeyEvent rilascio(QEvent::KeyRelease, tasto, m, testo);
        QApplication::sendEvent(su, &rilascio);
    }
}

// Replaces the text of the box by typing: with everything selected, the first key overwrites the
// old content. The keys go to whatever has the focus, so the box's window must be active.
void Digita(QLineEdit *casella, const QString &testo)
{
    casella->setFocus();
    casella->selectAll();
    // Qt's codes for letters are those of the capitals, so "a" is sent as key 0x41 with the text
    // "a"; a digit such as "7" is its own code, 0x37.
    for (const QChar c : testo)
        Premi(c.isLetter() ? c.toUpper().unicode() : c.unicode(), Qt::NoModifier, QString(c));
}

// The window in front, as the operator clicks on it: the keys go to it.
void Attiva(QWidget &finestra)
{
    finestra.raise();
    finestra.activateWindow();
    AttendiFinche([&] { return finestra.isActiveWindow(); }, 3000);
}

// The first visible top-level window of type T, or null. Hidden ones are passed over, because a
// closed window can still exist.
template<class T> T *Aperta()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<T *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// Takes the shots and keeps one verdict for the whole run: once fuori_ is set it stays set, and
// main turns it into exit code 3 after the last shot.
class Schermate
{
public:
    explicit Schermate(const QString &cartella)
        : cartella_(cartella)
    { }

    void Scatta(const QString &nome)
    {
        // Lets the last change reach the screen first; otherwise the shot could show a
        // half-painted window.
        Attendi();
        const QPixmap schermo = QGuiApplication::primaryScreen()->grabWindow(0);
        const QString file = QDir(cartella_).filePath(nome + QStringLiteral(".png"));
        // A shot that cannot be written ends the run, through the catch in main; a frame out of
        // place is just recorded.
        if (!schermo.save(file))
            throw ErroreVb(75, QStringLiteral("Impossibile scrivere %1").arg(file));
        std::printf("%s\n", qPrintable(file));
        Cornici();
    }

    // Whether some window's frame reached past the screen's free area in any shot, or a fault was
    // told.
    bool Fuori() const { return fuori_; }
    void Segnala(const QString &difetto)
    {
        std::printf("  %s  FUORI\n", qPrintable(difetto));
        fuori_ = true;
    }

private:
    // Every window shown, its frame against the free area of its screen.
    void Cornici()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            // The free area leaves out panels and docks. With an area of 1920 x 1040 at 0,0, a
            // frame at y 600 that is 500 high ends at 1100 and is marked FUORI.
            const QRect area = w->screen()->availableGeometry();
            const QRect cornice = w->frameGeometry();
            const bool dentro = area.contains(cornice);
            fuori_ = fuori_ || !dentro;
            std::printf("  %-24s cornice %4d,%-4d %4d x %-4d in %d x %d%s\n", w->metaObject()->className(),
                cornice.x(), cornice.y(), cornice.width(), cornice.height(), area.width(), area.height(),
                dentro ? "" : "  FUORI");
        }
        // Sends the lines out at once, so progress shows even when the output goes to a pipe or a
        // file.
        std::fflush(stdout);
    }

    QString cartella_;
    bool fuori_ = false;
};

// The lowest number with this code in the working year, so the same data gives the same entry on
// each run.
int Registrazione(PostazioneDemo &p, const QString &causale)
{
    return p
        .Valore(QStringLiteral("SELECT MIN(NumReg) FROM MovPnTes WHERE Anno = %1 AND Causale = '%2'")
                    .arg(p.anno)
                    .arg(causale))
        .toInt();
}

// Brings entry numReg onto the journal through its search. Alt+R has two uses here: the first puts
// the page in search mode, unless it is there already, and the second runs the search on the year
// and number typed.
void Mostra(PostazioneDemo &p, frmPNTest &t, int numReg)
{
    Attiva(t);
    if (t.ogComPag->Modo() != ModoPagina::Ricerca) {
        Premi(Qt::Key_R, Qt::AltModifier);
        AttendiFinche([&] { return t.ogComPag->Modo() == ModoPagina::Ricerca; }, 3000);
    }
    Digita(t.txt(20), QString::number(p.anno));
    Digita(t.txt(10), QString::number(numReg));
    Premi(Qt::Key_R, Qt::AltModifier);
    // The number box already holds numReg from the typing, so the mode shows that the search has
    // ended, and the number that it did not land on another entry.
    if (!AttendiFinche([&] {
            return t.ogComPag->Modo() == ModoPagina::Visualizza
                && t.txt(10)->text().trimmed().toInt() == numReg;
        }))
        throw ErroreVb(5, QStringLiteral("Registrazione %1 non mostrata").arg(numReg));
}

// Opens the lines editor of the entry on show and waits for a window of type T. T must suit the
// entry: Percorso asks for frmPNDettFat on an FV entry and frmPNDettDiv on an INC one. Any other
// pairing runs out the wait and throws.
template<class T> T &ApriDettaglio(frmPNTest &t)
{
    Attiva(t);
    Premi(Qt::Key_F10);
    T *ed = nullptr;
    if (!AttendiFinche([&] { return (ed = Aperta<T>()) != nullptr; }))
        throw ErroreVb(5, QStringLiteral("Il dettaglio non si è aperto"));
    return *ed;
}

template<class T> void ChiudiDettaglio(PostazioneDemo &p, T &ed)
{
    p.risposte.Azzera();
    // Set before the command, since a question asked while Comando runs must find its answer
    // ready. Azzera comes first so that nothing left from an earlier step is used instead.
    p.risposte.RispondiSeChiede(QString(), 1);
    ed.Comando(QStringLiteral("EsciNoSalva"));
    AttendiFinche([&] { return !ed.isVisible(); });
}

// Walks the windows in a fixed order, each step starting from the state the one before left, so
// steps cannot be moved freely. Windows that later steps depend on throw when they fail to appear;
// the printer choice and the preview are simply left out of the shots.
void Percorso(PostazioneDemo &p, Schermate &s)
{
    frmPrincipale principale;
    // The program's code reaches its main window through this global, so it is set before the
    // journal is used.
    gfrmPrincipale = &principale;
    frmPNTest &t = p.Giornale();
    Attiva(t);
    s.Scatta(QStringLiteral("01-giornale"));

    Mostra(p, t, Registrazione(p, QStringLiteral("FV")));
    s.Scatta(QStringLiteral("02-giornale-fattura"));
    // Maximised, the journal stays so when an invoice shows on it.
    Mostra(p, t, Registrazione(p, QStringLiteral("INC")));
    t.showMaximized();
    AttendiFinche([&] { return t.isMaximized(); }, 3000);
    // The entry on show is now an INC one, so this is a real change of entry, made while the
    // window is maximised.
    Mostra(p, t, Registrazione(p, QStringLiteral("FV")));
    s.Scatta(QStringLiteral("02-giornale-ingrandito-fattura"));
    // Checked after the shot, so the picture of the fault is kept and the run goes on.
    if (!t.isMaximized())
        s.Segnala(QStringLiteral("la prima nota non è più ingrandita"));
    // Back to normal size, so the editor is shot over the journal as it usually stands.
    t.showNormal();
    auto &fattura = ApriDettaglio<frmPNDettFat>(t);
    s.Scatta(QStringLiteral("03-dettaglio-fattura"));
    ChiudiDettaglio(p, fattura);

    Attiva(t);
    Premi(Qt::Key_Z, Qt::AltModifier);
    s.Scatta(QStringLiteral("04-scadenze"));
    // Unloaded so that it does not cover the shots that follow; the window may not exist or may
    // not be loaded.
    if (t.scadenziario.mfrmScadenze && t.scadenziario.mfrmScadenze->Caricata())
        t.scadenziario.mfrmScadenze->Scarica();

    Mostra(p, t, Registrazione(p, QStringLiteral("INC")));
    auto &diversi = ApriDettaglio<frmPNDettDiv>(t);
    s.Scatta(QStringLiteral("05-dettaglio-diversi"));
    ChiudiDettaglio(p, diversi);

    Attiva(t);
    Premi(Qt::Key_L, Qt::AltModifier);
    auto *lista = t.findChild<frmPNTestLis *>();
    // The list must exist as a child of the journal by the time the key press returns; just its
    // appearance is waited for.
    if (!lista || !AttendiFinche([lista] { return lista->isVisible(); }))
        throw ErroreVb(5, QStringLiteral("La lista non si è aperta"));
    s.Scatta(QStringLiteral("06-lista"));
    // Closed and opened again, the list shows the same window.
    Attiva(*lista);
    Premi(Qt::Key_H, Qt::AltModifier);
    AttendiFinche([lista] { return !lista->isVisible(); });
    Attiva(t);
    Premi(Qt::Key_L, Qt::AltModifier);
    // Looked up again instead of trusting the old pointer, since reopening may create a new
    // window.
    lista = t.findChild<frmPNTestLis *>();
    if (!lista || !AttendiFinche([lista] { return lista->isVisible(); }))
        throw ErroreVb(5, QStringLiteral("La lista non si è riaperta"));
    s.Scatta(QStringLiteral("06-lista-riaperta"));
    lista->showMaximized();
    s.Scatta(QStringLiteral("07-lista-massimizzata"));

    Attiva(*lista);
    // Premi sends keys to the focused control, so the grid takes the focus for Alt+S to reach the
    // list.
    lista->dbgRiga->setFocus();
    Premi(Qt::Key_S, Qt::AltModifier);
    FrmComlinStampa *d = lista->mfrmComlinStampa.get();
    if (!d || !AttendiFinche([d] { return d->isVisible(); }))
        throw ErroreVb(5, QStringLiteral("Il dialogo di stampa non si è aperto"));
    s.Scatta(QStringLiteral("08-stampa-lista"));
    // Opened twice, so that a dialog that comes back different the second time shows up when shots
    // 1 and 2 are compared.
    for (int volta = 1; volta <= 2; ++volta) {
        // A Qt button pressed with Space is clicked on the release, which Premi also sends. Naming
        // the button makes the step independent of the focus.
        Premi(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), d->comSceStam);
        FrmSceltaStam *scelta = d->SceltaStam();
        if (scelta && AttendiFinche([scelta] { return scelta->isVisible(); })) {
            s.Scatta(QStringLiteral("09-scelta-stampante-%1").arg(volta));
            Premi(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), scelta->ComChiudi);
            AttendiFinche([scelta] { return !scelta->isVisible(); });
        }
    }
    // Must come before the print button is pressed: the destination decides that the print opens a
    // preview on screen.
    d->mgOpzSta().StaVidLet(tipostampa::Video);
    Premi(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), d->CmdStampa);
    if (AttendiFinche([] { return Aperta<FrmVStampa>() != nullptr; }))
        s.Scatta(QStringLiteral("10-anteprima"));
    // The main window is local to this function, so its timer is stopped and the global cleared
    // before it is destroyed.
    principale.timChiudi->stop();
    gfrmPrincipale = nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Prima Nota"));
    const QStringList a = app.arguments();
    // Exit codes: 2 for missing arguments, 1 when a step throws ErroreVb, 3 when the shots were
    // taken but a fault was recorded, 0 otherwise.
    if (a.size() < 2) {
        std::fprintf(stderr, "Uso: schermate CARTELLA [CARTELLA-DITTA]\n");
        return 2;
    }
    QDir().mkpath(a.at(1));
    // Deletes its folder when destroyed. It is declared outside the try so that it outlives the
    // workstation, which keeps the database inside it open.
    QTemporaryDir provvisoria;
    QString database = a.size() > 2 ? QDir(a.at(2)).filePath(QStringLiteral("ditta.db")) : QString();
    try {
        const int anno = QDate::currentDate().year();
        // A folder given without a ditta.db in it is treated like no folder at all: the demo
        // company is made instead.
        if (database.isEmpty() || !QFile::exists(database)) {
            database = provvisoria.filePath(QStringLiteral("ditta.db"));
            std::printf("Ditta dimostrativa in %s: registrazione dell'anno...\n", qPrintable(database));
            std::fflush(stdout);
            // The order matters: the tables first, then the company's data, then the year's
            // entries, which are posted on top of both.
            pn::CreaDatabaseAzienda(database);
            pn::RiempiDittaDemo(database);
            // Lives just in this block, so it is gone before the second workstation opens the same
            // file.
            pn::PostazioneDemo registra(database, anno);
            pn::RegistraAnnoDemo(registra);
        } else {
            // The screenshots leave the operator's company as it was.
            const QString copia = provvisoria.filePath(QStringLiteral("ditta.db"));
            QFile::copy(database, copia);
            database = copia;
        }
        // The year is the current one even for a company passed in, so that company needs FV and
        // INC entries in it.
        pn::PostazioneDemo postazione(database, anno);
        // The last day of the year, so that none of its entries falls after the working date.
        postazione.ImpostaDataLavoro(QDate(anno, 12, 31));
        Schermate schermate(a.at(1));
        Percorso(postazione, schermate);
        if (schermate.Fuori()) {
            std::fprintf(stderr, "Qualche finestra esce dallo schermo\n");
            return 3;
        }
    } catch (const pn::ErroreVb &e) {
        std::fprintf(stderr, "Schermate non completate: %s\n", qPrintable(e.descrizione));
        return 1;
    }
    return 0;
}
