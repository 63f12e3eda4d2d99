/*
 * Builds the small window shown while a print runs and passes its stop button on to the engine.
 * The constructor only creates the controls; whoever starts the print then fills `ogStampa` and,
 * through `ImpostaAmbiente`, the environment. The stop click and the e-mail request both go
 * through that one pointer and do nothing when it is null, which is its state before a print and
 * after unloading.
 */
#include "kit/stampa/frmStampaInCorso.h"

#include "common/ProteggiEvento.h"
#include "contesto/Messaggi.h"
#include "kit/stampa/DatiEmail.h"
#include "kit/stampa/MotoreStampa.h"
#include "kit/ui/ScalaSchermo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pn {

// Keeps a reference to the message sink, not a copy, so the sink must outlive the window.
frmStampaInCorso::frmStampaInCorso(SinkMessaggi &messaggi, QWidget *parent)
    : Finestra(QStringLiteral("frmStampaInCorso"), parent)
    , msg_(messaggi)
{
    // Keeps this a window of its own even when a parent is given; without the flag Qt would draw
    // it inside the parent.
    setWindowFlag(Qt::Window);
    crea();
}

frmStampaInCorso::~frmStampaInCorso() = default;

void frmStampaInCorso::crea()
{
    setWindowTitle(QString::fromUtf8(testistampaincorso::Titolo));
    auto *principale = new QHBoxLayout(this);
    PicVosk = new QLabel(this);
    PicVosk->setObjectName(QStringLiteral("PicVosk"));
    PicVosk->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
    PicVosk->setFixedSize(56, 56);
    principale->addWidget(PicVosk);

    auto *destra = new QVBoxLayout;
    lblStamp = new QLabel(QString::fromUtf8(testistampaincorso::InStampa), this);
    lblStamp->setObjectName(QStringLiteral("lblStamp"));
    destra->addWidget(lblStamp);
    auto *pagina = new QHBoxLayout;
    LblPrePag = new QLabel(QStringLiteral("In stampa la pagina:"), this);
    LblPrePag->setObjectName(QStringLiteral("LblPrePag"));
    LblPag = new QLabel(QStringLiteral("000"), this);
    LblPag->setObjectName(QStringLiteral("LblPag"));
    LblPrePag->setVisible(false);
    LblPag->setVisible(false);
    pagina->addWidget(LblPrePag);
    pagina->addWidget(LblPag);
    destra->addLayout(pagina);
    // The ampersand makes the first letter the mnemonic: "&Interrompi la stampa" answers to Alt+I.
    // The tooltip takes the same text without it.
    ComSTampa = new QPushButton(u'&' + QString::fromUtf8(testistampaincorso::Interrompi), this);
    ComSTampa->setObjectName(QStringLiteral("ComSTampa"));
    ComSTampa->setToolTip(QString::fromUtf8(testistampaincorso::Interrompi));
    destra->addWidget(ComSTampa);
    principale->addLayout(destra);
    connect(ComSTampa, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComSTampa_Click(); }); });
}

void frmStampaInCorso::Form_Load()
{
    osRisVidKey = QStringLiteral("StaVid");
    double fattore = -2;
    // The exclusion names the picture by the object name set in `crea`, so the two strings must
    // change together.
    AdattaRisoluzione(
        *this, false, fattore, { Esclusione { QStringLiteral("PicVosk"), -1, escludi::NonRidimensionare } });
}

void frmStampaInCorso::Form_Unload(bool &annulla)
{
    Q_UNUSED(annulla)
    ogStampa = nullptr;
}

void frmStampaInCorso::ComSTampa_Click()
{
    // Errors raised by the stop request end here, so a failed stop shows nothing and the window
    // stays usable.
    try {
        if (ogStampa)
            ogStampa->Interrompi(1);
    } catch (...) { }
}

QVariant frmStampaInCorso::ChiediEmailLogPwd()
{
    // Both the engine and the environment are dereferenced below. If either is missing the answer
    // is a QVariant holding false, not an invalid one.
    if (!ogStampa || !amb_)
        return false;
    return ChiediDatiEmail(true, true, *ogStampa, *amb_);
}

} // namespace pn
