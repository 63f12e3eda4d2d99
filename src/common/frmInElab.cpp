/*
 * Builds a fixed-size progress window from sizes in twips and keeps one shared instance of it. The
 * constructor places a message, a count, a total and a bar on a hidden panel, then has the whole
 * window scaled. Istanza creates the window on demand, Caricata tells whether it exists without
 * creating it, and Scarica destroys it, so that the next Istanza starts from a fresh one.
 */
#include "common/frmInElab.h"

#include "kit/ui/ScalaSchermo.h"
#include "kit/ui/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace pn {

namespace {

// Goes back to null by itself when the window is destroyed, by Scarica or otherwise, so Istanza
// never returns a stale pointer.
QPointer<frmInElab> istanza;

QLabel *Etichetta(
    QWidget *padre, const QString &nome, const QString &testo, double punti, bool grassetto, bool bordo)
{
    auto *etichetta = new QLabel(testo, padre);
    etichetta->setObjectName(nome);
    etichetta->setTextFormat(Qt::PlainText);
    etichetta->setAlignment(Qt::AlignCenter);
    etichetta->setWordWrap(true);
    if (bordo)
        etichetta->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont carattere = etichetta->font();
    carattere.setPointSizeF(punti);
    carattere.setBold(grassetto);
    etichetta->setFont(carattere);
    return etichetta;
}

} // namespace

frmInElab::frmInElab(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    const auto px = [](double twips) { return TwipsInPixel(twips); };
    setWindowTitle(QStringLiteral("In Elaborazione"));

    PicMsgElab = new QFrame(this);
    PicMsgElab->setObjectName(QStringLiteral("PicMsgElab"));
    PicMsgElab->setGeometry(0, 0, px(8715), px(2895));
    // While the panel is hidden its children stay hidden too, so the starting texts given below
    // are not seen.
    PicMsgElab->hide();

    LabMsgElab = Etichetta(
        PicMsgElab, QStringLiteral("LabMsgElab"), QStringLiteral("in Elaborazione"), 18, false, true);
    LabMsgElab->setGeometry(px(360), px(180), px(7980), px(1035));
    LabFatti = Etichetta(PicMsgElab, QStringLiteral("LabFatti"), QStringLiteral("1"), 12, true, true);
    LabFatti->setGeometry(px(2400), px(1500), px(1320), px(375));
    LabDi = Etichetta(PicMsgElab, QStringLiteral("LabDi"), QStringLiteral("di"), 9.75, false, false);
    LabDi->setGeometry(px(4200), px(1560), px(180), px(255));
    labDaFare = Etichetta(PicMsgElab, QStringLiteral("labDaFare"), QStringLiteral("999999"), 12, true, true);
    labDaFare->setGeometry(px(4800), px(1500), px(1320), px(375));

    proDaFare = new QProgressBar(PicMsgElab);
    proDaFare->setObjectName(QStringLiteral("proDaFare"));
    proDaFare->setGeometry(px(360), px(2160), px(8055), px(435));
    proDaFare->setTextVisible(false);

    setFixedSize(px(8715), px(2910));
    double fattore = -2;
    AdattaRisoluzione(*this, false, fattore);
}

frmInElab &frmInElab::Istanza()
{
    if (!istanza)
        istanza = new frmInElab;
    return *istanza;
}

bool frmInElab::Caricata()
{
    return !istanza.isNull();
}

void frmInElab::Scarica()
{
    // Deleting null does nothing, so this may be called with no window loaded.
    delete istanza.data();
}

} // namespace pn
