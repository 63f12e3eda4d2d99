/*
 * Lets the user pick the preview size on a scroll bar while a sample text follows it, and converts
 * between that percentage and the stored zoom. The bar's value is the one state the label and the
 * sample are drawn from, through `VsbProp_Change`. `CmdOk_Click` only raises a flag and unloads
 * the window, so the caller has to take the values from the controls.
 */
#include "kit/stampa/frmVStaPar.h"

#include "common/ProteggiEvento.h"
#include "platform/util/Utilita.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace pn {

int16_t ScalaDaZoom(float zoom, double g)
{
    // With zoom 1.5 and g 1.25 the scale is 1.5 / 1.25 * 100 = 120; zoom 3 gives 240, which is
    // brought to 180. Without a usable factor the fraction is dropped.
    const double scala
        = g > 0 ? ggUtil().Arrotonda(double(zoom) / g * 100, u"A", 1, 0) : std::floor(double(zoom) * 100);
    // The limits are applied before narrowing, so a huge zoom cannot overflow the 16-bit result.
    return static_cast<int16_t>(
        std::clamp(scala, double(testivstapar::ScalaMinima), double(testivstapar::ScalaMassima)));
}

float ZoomDaScala(int scala, double g)
{
    // The inverse of the division above: 80 percent with g 1.25 gives 0.80 * 1.25 = 1.0. The scale
    // is not limited here, so the caller passes one already in range.
    if (g > 0)
        return static_cast<float>(ggUtil().Arrotonda(scala / 100.0 * g, u"A", 1, -4));
    return static_cast<float>(scala / 100.0);
}

frmVStaPar::frmVStaPar(QWidget *parent)
    : Finestra(QStringLiteral("frmVStaPar"), parent)
{
    setWindowFlag(Qt::Window);
    setWindowTitle(QString::fromUtf8(testivstapar::Titolo));
    QFont base(QStringLiteral("Arial"), 12);
    base.setBold(true);
    setFont(base);
    // At 15 twips to the pixel, 6510 / 15 = 434 and 3480 / 15 = 232.
    resize(434, 232); // 6510 × 3480 twips

    auto *l = new QGridLayout(this);
    PicProva = new QLabel(this);
    PicProva->setObjectName(QStringLiteral("PicProva"));
    PicProva->setAutoFillBackground(true);
    PicProva->setStyleSheet(QStringLiteral("background: white"));
    PicProva->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PicProva->setMinimumHeight(110);
    l->addWidget(PicProva, 0, 0, 1, 2);

    VsbProp = new QScrollBar(Qt::Vertical, this);
    VsbProp->setObjectName(QStringLiteral("VsbProp"));
    // The bar itself holds its value within these limits, so a caller setting 200 gets 180.
    VsbProp->setRange(testivstapar::ScalaMinima, testivstapar::ScalaMassima);
    VsbProp->setSingleStep(5);
    VsbProp->setPageStep(25);
    VsbProp->setValue(50);
    l->addWidget(VsbProp, 0, 2, 3, 1);

    LabProp = new QLabel(QStringLiteral("100"), this);
    LabProp->setObjectName(QStringLiteral("LabProp"));
    LabProp->setFrameShape(QFrame::Box);
    LabProp->setAlignment(Qt::AlignCenter);
    LabProp->setFont(QFont(QStringLiteral("Arial"), 20));
    // QLabel has no double-click signal, so the window watches the label's events in
    // `eventFilter`.
    LabProp->installEventFilter(this);
    l->addWidget(LabProp, 1, 0);

    CheMemVid = new QCheckBox(QStringLiteral("&Memorizza pagine"), this);
    CheMemVid->setObjectName(QStringLiteral("CheMemVid"));
    CheMemVid->setFont(QFont(QStringLiteral("Arial"), 10));
    l->addWidget(CheMemVid, 1, 1);

    CmdOk = new QPushButton(QStringLiteral("&OK"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setFont(QFont(QStringLiteral("MS Sans Serif"), 13));
    l->addWidget(CmdOk, 2, 1);

    // Connected after the initial value is set, so nothing is redrawn during construction; the
    // label's "100" stands until `Form_Load` replaces it.
    connect(VsbProp, &QScrollBar::valueChanged, this, [this] { ProteggiEvento([&] { VsbProp_Change(); }); });
    connect(CmdOk, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { CmdOk_Click(); }); });
}

void frmVStaPar::Form_Load()
{
    // Cleared at each load, or a window confirmed once would still count as confirmed after being
    // closed by its close box.
    confermata_ = false;
    // Called directly because a bar left at its present value sends no signal, and the label and
    // sample would not be filled.
    VsbProp_Change();
}

void frmVStaPar::VsbProp_Change()
{
    const int valore = VsbProp->value();
    LabProp->setText(QString::number(valore));
    QFont prova(QStringLiteral("Arial"));
    // The sample is 10 points at 100 percent, so 67 shows it at 6.7 points.
    prova.setPointSizeF(valore / 100.0 * 10);
    prova.setBold(false);
    PicProva->setFont(prova);
    PicProva->setText(
        QString::fromUtf8(testivstapar::Prova1) + u'\n' + QString::fromUtf8(testivstapar::Prova2));
}

void frmVStaPar::LabProp_DblClick()
{
    VsbProp->setValue(67);
    // Needed when the bar already stands at 67, since `setValue` then signals no change.
    VsbProp_Change();
    CheMemVid->setChecked(true);
}

void frmVStaPar::CmdOk_Click()
{
    // Set before unloading, so code that runs as the window closes already finds the answer.
    confermata_ = true;
    Scarica();
}

bool frmVStaPar::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == LabProp && evento->type() == QEvent::MouseButtonDblClick)
        ProteggiEvento([&] { LabProp_DblClick(); });
    // The double click is not consumed: the label still receives it.
    return Finestra::eventFilter(oggetto, evento);
}

} // namespace pn
