/*
 * Runs the deferred work of the main window through two timers that other code starts. The closing
 * timer asks VerificaChiusura; if that returns false, the window listens for the others to leave,
 * and the first departure starts the timer again. The second timer brings a named window to the
 * front. Both handlers run inside ProteggiEvento.
 */
#include "app/frmPrincipale.h"

#include "app/ApriForm.h"
#include "app/Chiusura.h"
#include "common/ProteggiEvento.h"
#include "kit/ui/Twips.h"

#include <QFont>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace pn {

frmPrincipale *gfrmPrincipale = nullptr;

frmPrincipale::frmPrincipale()
    : Finestra(QStringLiteral("frmPrincipale"))
{
    setWindowTitle(QStringLiteral("Form Principale del programma"));
    // A frameless tool window normally gets no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    resize(TwipsInPixel(4095), TwipsInPixel(615));
    auto *layout = new QVBoxLayout(this);
    lblChiusura = new QLabel(QStringLiteral("Chiusura in corso"), this);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(24);
    f.setBold(true);
    lblChiusura->setFont(f);
    lblChiusura->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblChiusura);

    timChiudi = new QTimer(this);
    // One millisecond is enough to let the current event end first. The timers repeat by default,
    // so each handler must stop its own.
    timChiudi->setInterval(1);
    connect(timChiudi, &QTimer::timeout, this, [this] { ProteggiEvento([this] { timChiudi_Timer(); }); });
    TimVarie = new QTimer(this);
    TimVarie->setInterval(1);
    connect(TimVarie, &QTimer::timeout, this, [this] { ProteggiEvento([this] { TimVarie_Timer(); }); });
}

void frmPrincipale::Form_Load()
{
    oiTmpAttesa = 3000;
}

void frmPrincipale::timChiudi_Timer()
{
    // Stopped before the check, or it would fire again while a message of the check is open.
    timChiudi->stop();
    const int16_t chiudi = oiChiudi;
    // The check works on a copy, and oiChiudi gets the requested mode back afterwards, so the
    // retry asks in the same way as the first time.
    int16_t modo = oiChiudi;
    if (VerificaChiusura(modo))
        return;
    oiChiudi = chiudi;
    AttendiScaricamento();
}

void frmPrincipale::AttendiScaricamento()
{
    // Whether windows keep the program running changes only when one of them leaves: the next
    // check waits for that, instead of waking every oiTmpAttesa while the operator works.
    for (Finestra *f : Finestra::Caricate()) {
        if (f == this)
            continue;
        // UniqueConnection keeps repeated checks from adding a second connection to the same
        // window; it works with member functions, not with lambdas. The destroyed signal covers a
        // window deleted without being unloaded.
        connect(f, &Finestra::Scaricata, this, &frmPrincipale::FinestraUscita, Qt::UniqueConnection);
        connect(f, &QObject::destroyed, this, &frmPrincipale::FinestraUscita, Qt::UniqueConnection);
    }
}

void frmPrincipale::FinestraUscita()
{
    // The sender is handled apart because a window that is leaving may no longer be in Caricate.
    if (QObject *uscita = sender())
        disconnect(uscita, nullptr, this, nullptr);
    // Drops the remaining links so that one departure causes one check; a check that fails links
    // the windows again. This removes every connection from those windows to this one, so no other
    // may rely on lasting. The timers' connections stay, as their sender is the timer.
    for (Finestra *f : Finestra::Caricate())
        disconnect(f, nullptr, this, nullptr);
    // A close asked for and not given up meanwhile (oiChiudi back at 0) is checked again at once.
    if (oiChiudi == 0 || timChiudi->isActive())
        return;
    timChiudi->setInterval(1);
    timChiudi->start();
}

void frmPrincipale::TimVarie_Timer()
{
    TimVarie->stop();
    if (oiFlagVarie == 1) {
        const int i = IndiceForm(osNomeForm);
        // The index is a position in Caricate; position 0 and negative results are passed over.
        if (i > 0) {
            Finestra *f = Finestra::Caricate().value(i);
            f->raise();
            f->activateWindow();
        }
    }
    // Cleared even when no window was found, so a request is served once and not retried.
    oiFlagVarie = 0;
}

} // namespace pn
