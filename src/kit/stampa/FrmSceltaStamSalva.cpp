// The save panel of the print-choice dialog: the options of the print saved in, or deleted from,
// this terminal's ini or the common one, in the print's own section or among the defaults.

#include "kit/stampa/FrmSceltaStam.h"

#include "common/ProteggiEvento.h"
#include "contesto/Messaggi.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/OpzioniSalvate.h"
#include "kit/stampa/TestoFisso.h"
#include "kit/ui/Nominato.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pn {

// Builds and drives a panel that covers the dialog while the user picks the option rows to write
// or delete, the ini file and the section. Saving and deleting both enter through apriPicSalPar,
// which refreshes the value labels, ticks the rows and records the mode in mbCancOpz; ComOk_Click
// reads the choices back and hands them to opzionisalvate::Scrivi. Opening hides the widgets of
// viste_ and closing shows them again, so both exits go through nascondiPannello. Check boxes and
// captions go by row index, the value labels by the number that EtichettaDi gives.
void FrmSceltaStam::creaPicSalPar()
{
    PicSalPar = Nominato(new QWidget(this), QStringLiteral("PicSalPar"));
    PicSalPar->setAutoFillBackground(true);
    auto *l = new QVBoxLayout(PicSalPar);

    auto *scelte = new QHBoxLayout;
    FraQualeIni = Nominato(
        new QGroupBox(Testo(testisceltastam::DoveSalvare), PicSalPar), QStringLiteral("FraQualeIni"));
    auto *lq = new QVBoxLayout(FraQualeIni);
    // Radio buttons exclude one another among siblings: with each pair under its own group box,
    // the file and the section are chosen independently.
    OptIniPers = Nominato(new QRadioButton(QStringLiteral("&Parametri di questo terminale"), FraQualeIni),
        QStringLiteral("OptIniPers"));
    OptIniStd
        = Nominato(new QRadioButton(QStringLiteral("Parametri c&omuni a tutti i terminali"), FraQualeIni),
            QStringLiteral("OptIniStd"));
    OptIniPers->setChecked(true);
    lq->addWidget(OptIniPers);
    lq->addWidget(OptIniStd);
    scelte->addWidget(FraQualeIni);
    FraDoveSalva = Nominato(
        new QGroupBox(QStringLiteral("In quale zona parametri"), PicSalPar), QStringLiteral("FraDoveSalva"));
    auto *ld = new QVBoxLayout(FraDoveSalva);
    OptSalInStamp = Nominato(new QRadioButton(QStringLiteral("Solo per &questa stampa"), FraDoveSalva),
        QStringLiteral("OptSalInStamp"));
    OptSalInDef = Nominato(new QRadioButton(QStringLiteral("Nei valori di &default"), FraDoveSalva),
        QStringLiteral("OptSalInDef"));
    OptSalInStamp->setChecked(true);
    ld->addWidget(OptSalInStamp);
    ld->addWidget(OptSalInDef);
    scelte->addWidget(FraDoveSalva);
    l->addLayout(scelte);

    auto *area = new QScrollArea(PicSalPar);
    area->setWidgetResizable(true);
    auto *righe = new QWidget(area);
    auto *lr = new QGridLayout(righe);
    for (int i = 0; i < opzionisalvate::Righe; ++i) {
        auto *c = Che.Aggiungi(i, Nominato(new QCheckBox(righe), QStringLiteral("Che")));
        auto *d = LabDaSalvare.Aggiungi(
            i, Nominato(new QLabel(opzionisalvate::Didascalia(i), righe), QStringLiteral("LabDaSalvare")));
        d->setBuddy(c);
        lr->addWidget(c, i, 0);
        lr->addWidget(d, i, 1);
        // A negative number marks a row without a value label: LabValParam has no element for it,
        // and MettiValOpz must skip it by the same test.
        const int n = opzionisalvate::EtichettaDi(i);
        if (n >= 0)
            lr->addWidget(
                LabValParam.Aggiungi(n, Nominato(new QLabel(righe), QStringLiteral("LabValParam"))), i, 2);
    }
    lr->setColumnStretch(2, 1);
    area->setWidget(righe);
    l->addWidget(area, 1);

    auto *pulsanti = new QHBoxLayout;
    ComSelTutto = Nominato(
        new QPushButton(QStringLiteral("Seleziona &tutto"), PicSalPar), QStringLiteral("ComSelTutto"));
    ComDeSelTutto = Nominato(
        new QPushButton(QStringLiteral("Deseleziona t&utto"), PicSalPar), QStringLiteral("ComDeSelTutto"));
    ComOk = Nominato(new QPushButton(QStringLiteral("&Salvare"), PicSalPar), QStringLiteral("ComOk"));
    ComAnnulla
        = Nominato(new QPushButton(QStringLiteral("Annu&lla"), PicSalPar), QStringLiteral("ComAnnulla"));
    for (QPushButton *b : { ComSelTutto, ComDeSelTutto, ComOk, ComAnnulla })
        pulsanti->addWidget(b);
    l->addLayout(pulsanti);
    // Hidden explicitly, so that showing the dialog does not show the panel with it.
    PicSalPar->hide();

    connect(
        ComSelTutto, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { SelDeselSalOpz(true); }); });
    connect(ComDeSelTutto, &QPushButton::clicked, this,
        [this] { ProteggiEvento([&] { SelDeselSalOpz(false); }); });
    connect(ComOk, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComOk_Click(); }); });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComAnnulla_Click(); }); });
    // ComSalOpz and ComCancOpz are not made here: they must exist before this method runs, or the
    // panel cannot be opened.
    connect(ComSalOpz, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComSalOpz_Click(); }); });
    connect(ComCancOpz, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComCancOpz_Click(); }); });
}

void FrmSceltaStam::resizeEvent(QResizeEvent *evento)
{
    Finestra::resizeEvent(evento);
    // No layout places the panel, so its size has to follow the dialog's by hand. The test lets a
    // resize pass before the panel is made.
    if (PicSalPar)
        PicSalPar->setGeometry(rect());
    if (PicPdfEmail)
        PicPdfEmail->setGeometry(rect());
}

void FrmSceltaStam::ComSalOpz_Click()
{
    apriPicSalPar(false);
}

void FrmSceltaStam::ComCancOpz_Click()
{
    apriPicSalPar(true);
}

void FrmSceltaStam::apriPicSalPar(bool cancella)
{
    if (!ogOpzSta)
        return;
    MettiValOpz();
    SelDeselSalOpz(true);
    // A print without a name has no section of its own: its options go among the defaults.
    const bool conNome = !ogOpzSta->NomeStampa().trimmed().isEmpty();
    // With a name, the section chosen at the previous opening stands. Without one, checking
    // OptSalInDef unchecks its disabled sibling, which keeps ComOk_Click from taking a blank name
    // as the section.
    OptSalInStamp->setEnabled(conNome);
    if (!conNome)
        OptSalInDef->setChecked(true);
    mbCancOpz = cancella;
    FraQualeIni->setTitle(Testo(cancella ? testisceltastam::DoveCancellare : testisceltastam::DoveSalvare));
    ComOk->setText(cancella ? QStringLiteral("&Cancellare") : QStringLiteral("&Salvare"));
    mostraPannello(PicSalPar, OptIniPers->isChecked() ? OptIniPers : OptIniStd);
}

// Covers the dialog with `pannello`, raised above its siblings. A null `primo` leaves the focus
// where it is.
void FrmSceltaStam::mostraPannello(QWidget *pannello, QWidget *primo)
{
    for (QWidget *v : std::as_const(viste_))
        v->hide();
    pannello->setGeometry(rect());
    pannello->raise();
    pannello->show();
    if (primo)
        primo->setFocus(Qt::OtherFocusReason);
}

// Shows every widget of viste_, whatever its state before the panel opened, so one that must stay
// hidden does not belong in that list. The focus comes last because isVisible is false while a
// parent is still hidden.
void FrmSceltaStam::nascondiPannello(QWidget *pannello, QWidget *fuoco)
{
    pannello->hide();
    for (QWidget *v : std::as_const(viste_))
        v->show();
    if (fuoco && fuoco->isVisible() && fuoco->isEnabled())
        fuoco->setFocus(Qt::OtherFocusReason);
}

// Needs ogOpzSta set, which apriPicSalPar checks before the call.
void FrmSceltaStam::MettiValOpz()
{
    for (int i = 0; i < opzionisalvate::Righe; ++i) {
        const int n = opzionisalvate::EtichettaDi(i);
        if (n < 0)
            continue;
        // Etichetta can clear this flag, and the label then keeps the text it has.
        bool cambia = true;
        const QString testo = opzionisalvate::Etichetta(*ogOpzSta, i, fattoreVideo(), msCartellaFile, cambia);
        if (cambia)
            LabValParam(n)->setText(testo);
    }
}

void FrmSceltaStam::SelDeselSalOpz(bool pbSelez)
{
    for (int i = 0; i < opzionisalvate::Righe; ++i)
        Che(i)->setChecked(pbSelez);
}

void FrmSceltaStam::ComOk_Click()
{
    if (ogOpzSta) {
        const QString file = OptIniStd->isChecked() ? amb_.fileIniComune : amb_.fileIni;
        const QString sezione = OptSalInDef->isChecked() ? QString::fromLatin1(opzionisalvate::SezioneDefault)
                                                         : ogOpzSta->NomeStampa();
        // One entry for each row, unticked ones included, so that the position is the row index:
        // with three rows and the middle one unticked, the list is true, false, true.
        QList<bool> spuntate;
        for (int i = 0; i < opzionisalvate::Righe; ++i)
            spuntate.append(Che(i)->isChecked());
        // Deleting takes away the rows' keys alone, whatever else the section holds.
        const QString rifiuti = opzionisalvate::Scrivi(
            *ogOpzSta, spuntate, mbCancOpz, file, sezione, fattoreVideo(), msCartellaFile);
        // The panel closes even when Scrivi returns a text to show, so another try means opening
        // it again.
        if (!rifiuti.isEmpty())
            MostraMessaggio(amb_.msg, rifiuti, QStringLiteral("&Ok"));
    }
    nascondiPannello(PicSalPar, mbCancOpz ? ComCancOpz : ComSalOpz);
}

// Leaves without calling Scrivi. The radio choices survive to the next opening, while the ticks
// are all set again there.
void FrmSceltaStam::ComAnnulla_Click()
{
    nascondiPannello(PicSalPar, mbCancOpz ? ComCancOpz : ComSalOpz);
}

} // namespace pn
