#pragma once

// Where a dialog or a message stands against the window that asked for it, and the modal windows
// of a test looked at and closed as they appear.

#include "common/frmMsgCom.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace pn::test {

// What a window shows of its place: its opener in the widgets' tree, the opener the desktop keeps
// it over, whether it is the active window, and its centre against its opener's.
struct Posto
{
    bool figlia = false;
    bool transitoria = false;
    bool attiva = false;
    bool centrata = false;
    QString descrizione; // what was measured, for a failure
};

inline bool Discendente(const QWidget &figlia, const QWidget &apritore)
{
    for (const QWidget *w = figlia.parentWidget(); w; w = w->parentWidget())
        if (w == &apritore)
            return true;
    return false;
}

inline Posto PostoDi(QWidget &finestra, QWidget &apritore)
{
    Posto p;
    p.figlia = Discendente(finestra, apritore);
    const QWindow *w = finestra.windowHandle();
    p.transitoria
        = w && apritore.window()->windowHandle() && w->transientParent() == apritore.window()->windowHandle();
    // In front: the active window, or the modal window that holds every other back.
    p.attiva = finestra.isActiveWindow() || QApplication::activeModalWidget() == &finestra;
    const QPoint scarto = finestra.frameGeometry().center() - apritore.window()->frameGeometry().center();
    p.centrata = scarto.manhattanLength() <= 4;
    const auto rettangolo = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    p.descrizione
        = QStringLiteral("finestra %1 su %2, attiva %3")
              .arg(rettangolo(finestra.frameGeometry()), rettangolo(apritore.window()->frameGeometry()),
                  QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                               : QStringLiteral("nessuna"));
    return p;
}

// The text of the program's message window; empty for any other window.
inline QString TestoMessaggio(QWidget &finestra)
{
    auto *msg = qobject_cast<frmMsgCom *>(&finestra);
    return msg ? msg->LabMessaggio()->text() : QString();
}

// A modal window appearing in the program: looked at, then closed, so that the test goes on. With
// `pronta`, it is looked at once `pronta` holds for it (a window on a desktop, once the desktop has
// framed it and put it in front), or a while after it opened when it never does.
class SorvegliaModali
{
public:
    explicit SorvegliaModali(
        std::function<void(QWidget &)> esamina, std::function<bool(QWidget &)> pronta = {})
        : esamina_(std::move(esamina))
        , pronta_(std::move(pronta))
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible())
                return;
            if (pronta_) {
                if (m != inAttesa_) {
                    inAttesa_ = m;
                    // Only a window that never gets ready waits this long.
                    limite_ = QDeadlineTimer(5000);
                }
                if (!pronta_(*m) && !limite_.hasExpired())
                    return;
                inAttesa_ = nullptr;
            }
            ++viste;
            esamina_(*m);
            // The message window is answered by its first button, as Enter would.
            if (auto *msg = qobject_cast<frmMsgCom *>(m))
                msg->ComEsegui(0)->click();
            else if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
            else
                m->close();
        });
        timer_.start();
    }
    int viste = 0;

private:
    std::function<void(QWidget &)> esamina_;
    std::function<bool(QWidget &)> pronta_;
    QPointer<QWidget> inAttesa_;
    QDeadlineTimer limite_;
    QTimer timer_;
};

} // namespace pn::test
