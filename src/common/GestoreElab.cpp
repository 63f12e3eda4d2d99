/*
 * Shows the progress of a long run that works on the same thread as the window, by letting paint
 * events through while the run goes on. ImpostaFormElab must come first; PreparaElab and AvviaElab
 * then set the counters and the look of the window, AvanzaElab moves them on, and ChiudiElab hides
 * the window and forgets it. Without a window the counters are still kept and nothing is drawn.
 */
#include "common/GestoreElab.h"

#include "common/frmInElab.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>

namespace pn {

namespace {

// Letting events run from inside a run must never nest.
bool eventiInCorso = false;

void Centra(QWidget &finestra)
{
    if (const QScreen *schermo = QGuiApplication::primaryScreen()) {
        const QRect area = schermo->geometry();
        finestra.move(area.left() + (area.width() - finestra.width()) / 2,
            area.top() + (area.height() - finestra.height()) / 2);
    }
}

} // namespace

void GestoreElab::ImpostaFormElab(frmInElab &form)
{
    form_ = &form;
}

void GestoreElab::PreparaElab(int32_t plFatti, bool pbMostra, int16_t piIntervallo)
{
    fatti_ = plFatti;
    totale_ = 0;
    intervallo_ = std::max<int16_t>(piIntervallo, 0);
    ultimoDisegno_.invalidate();
    if (form_ && pbMostra) {
        Centra(*form_);
        form_->show();
    }
}

void GestoreElab::AvviaElab(int32_t plTotale, const QString &psTitolo, int32_t plFatti, bool pbContatori,
    bool pbBarra, int16_t piFontMsg, const QString &psMsg, int16_t piAllinea, bool pbMostra)
{
    totale_ = std::max(plTotale, 0);
    fatti_ = plFatti;
    if (!form_)
        return;
    frmInElab &f = *form_;
    f.setWindowTitle(psTitolo);
    f.LabMsgElab->setText(psMsg);
    if (piFontMsg > 0) {
        QFont carattere = f.LabMsgElab->font();
        // A scale of zero or less counts as 1; with a scale of 1.5, 24 points become 36.
        carattere.setPointSizeF(piFontMsg * (f.odRisVidVal > 0 ? f.odRisVidVal : 1.0));
        f.LabMsgElab->setFont(carattere);
    }
    const Qt::Alignment orizzontale = piAllinea == 0 ? Qt::AlignLeft
        : piAllinea == 1                             ? Qt::AlignRight
                                                     : Qt::AlignHCenter;
    f.LabMsgElab->setAlignment(orizzontale | Qt::AlignVCenter);
    f.labDaFare->setText(QString::number(totale_));
    f.LabFatti->setVisible(pbContatori);
    f.LabDi->setVisible(pbContatori);
    f.labDaFare->setVisible(pbContatori);
    // An empty run still shows a bar, standing at its start.
    f.proDaFare->setRange(0, std::max(totale_, 1));
    f.proDaFare->setVisible(pbBarra);
    f.PicMsgElab->show();
    if (pbMostra && !f.isVisible()) {
        Centra(f);
        f.show();
    }
    // Drops the time of the last repaint, so that the interval cannot hold back the first one of
    // the run.
    ultimoDisegno_.invalidate();
    Aggiorna(pbMostra);
}

void GestoreElab::AvanzaElab(int32_t plFatti, const std::optional<QString> &pvMsg, bool pbEventi)
{
    fatti_ = plFatti;
    if (!form_)
        return;
    if (pvMsg)
        form_->LabMsgElab->setText(*pvMsg);
    Aggiorna(pbEventi);
}

void GestoreElab::ChiudiElab(bool pbScarica)
{
    if (!form_)
        return;
    form_->hide();
    // Only the shared window is unloaded; a window of the caller's own stays with its owner.
    if (pbScarica && frmInElab::Caricata() && form_ == &frmInElab::Istanza())
        frmInElab::Scarica();
    form_.clear();
}

void GestoreElab::Aggiorna(bool pbEventi)
{
    frmInElab &f = *form_;
    f.LabFatti->setText(QString::number(fatti_));
    // 12 items done out of 10 leave the bar full at 10, while the label reads 12.
    f.proDaFare->setValue(std::clamp(fatti_, 0, f.proDaFare->maximum()));
    if (!pbEventi || eventiInCorso || !f.isVisible())
        return;
    // With an interval of 16, a call 5 ms after the last repaint returns here: label and bar hold
    // the new values, but no events run.
    if (ultimoDisegno_.isValid() && ultimoDisegno_.elapsed() < intervallo_)
        return;
    // The flag is shared by all drivers: a timer that runs inside processEvents and advances a run
    // updates its window without entering processEvents again.
    eventiInCorso = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    eventiInCorso = false;
    ultimoDisegno_.start();
}

} // namespace pn
