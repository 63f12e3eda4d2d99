/*
 * Builds and manages the single connection splash. Carica fills a private holder on first use and
 * loads the window, Istanza looks into that holder, and Scarica empties it. A caller normally
 * loads the splash, sets its texts and calls Ridisegna just before a blocking call, since no
 * painting happens during one.
 */
#include "app/frmConn.h"

#include "kit/ui/Twips.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

namespace pn {

namespace {

// Returned by reference because Carica and Scarica change the holder itself.
std::unique_ptr<frmConn> &istanza()
{
    static std::unique_ptr<frmConn> f;
    return f;
}

// The label belongs to `padre`, which deletes it. The size is fractional because the captions use
// values such as 20.25 points.
QLabel *Etichetta(QWidget *padre, const QString &testo, const QString &font, double punti, bool grassetto)
{
    auto *l = new QLabel(testo, padre);
    QFont f(font);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

frmConn::frmConn()
    : Finestra(QStringLiteral("frmConn"))
{
    setWindowTitle(QStringLiteral("Connessione al database"));
    // With CustomizeWindowHint only the hints named here apply, so the title bar has no close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(TwipsInPixel(6930), TwipsInPixel(3300));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);

    auto *layout = new QVBoxLayout(this);
    imgLogo = new QLabel(this);
    // Hidden widgets take no room in the layout, so the splash stays compact until a caller shows
    // them.
    imgLogo->hide();
    labTitolo = Etichetta(this, QStringLiteral("Velmarino"), QStringLiteral("Arial"), 20.25, true);
    labTitolo->hide();
    labVersione = Etichetta(this, QStringLiteral("Versione 9.99"), QStringLiteral("Arial"), 14.25, true);
    labVersione->hide();
    LabDataVer = Etichetta(this, QStringLiteral("del 06/11/1998"), QStringLiteral("Arial"), 14.25, false);
    LabDataVer->hide();
    imgOracle = new QLabel(this);
    imgOracle->hide();
    imgAccess = new QLabel(this);
    txtNomeDb = new QLineEdit(this);
    txtNomeDb->setReadOnly(true);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(12);
    f.setBold(true);
    txtNomeDb->setFont(f);
    for (QWidget *w : { static_cast<QWidget *>(imgLogo), static_cast<QWidget *>(labTitolo),
             static_cast<QWidget *>(labVersione), static_cast<QWidget *>(LabDataVer),
             static_cast<QWidget *>(imgOracle), static_cast<QWidget *>(imgAccess),
             static_cast<QWidget *>(txtNomeDb) })
        layout->addWidget(w);
}

frmConn &frmConn::Carica()
{
    auto &f = istanza();
    if (!f)
        f.reset(new frmConn());
    // The qualified name is needed: the static Carica of this class hides the base one, and a
    // plain call would come back here without end.
    f->Finestra::Carica();
    return *f;
}

// Does nothing without an instance. The holder is emptied at once, though the window is deleted
// later: Istanza already gives nullptr and a new Carica builds a fresh window. Releasing it also
// keeps the holder from deleting it a second time.
void frmConn::Scarica()
{
    auto &f = istanza();
    if (!f)
        return;
    f->Finestra::Scarica();
    // Later, not now: the splash may go while a connection it announces is still being opened
    // further up (the host's "fine", or the closing timer, served during the start-up).
    f.release()->deleteLater();
}

frmConn *frmConn::Istanza()
{
    return istanza().get();
}

void frmConn::Form_Load()
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // Subtracts the window's own centre from that of the free screen area: for an area of 1920
        // by 1040 at the origin and a window of 462 by 220, (959, 519) less (230, 109) gives (729,
        // 410).
        move(r.center() - rect().center());
    }
}

void frmConn::Ridisegna()
{
    show();
    // Paints now instead of queuing a paint event. The call below then serves pending window
    // system events but leaves clicks and keys in the queue, so the operator cannot start anything
    // in the middle of a connection. Timers may still fire there.
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace pn
