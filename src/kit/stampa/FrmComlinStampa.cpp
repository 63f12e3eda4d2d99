/*
 * Lets the user choose how a list is printed and hands the print to the list component. The
 * choices gather in one options object, created on first use from the saved settings and shared by
 * the printer buttons, the print-choice dialog and the print itself. "&STAMPA" checks them, fills
 * the component's print object and starts it; a successful start gives up the component pointer.
 * The name of the print has to be set before loading, because loading already creates the options
 * in order to show the current printer.
 */
#include "kit/stampa/FrmComlinStampa.h"

#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "common/ProteggiEvento.h"
#include "contesto/Messaggi.h"
#include "kit/stampa/DatiEmail.h"
#include "kit/stampa/FrmSceltaStam.h"
#include "kit/stampa/FrmVStampa.h"
#include "kit/stampa/MotoreStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/OpzioniSalvate.h"
#include "kit/stampa/ParametriPdfEmail.h"
#include "kit/stampa/StampaLista.h"
#include "kit/stampa/TestoFisso.h"
#include "kit/stampa/frmStampaInCorso.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/FinestraFiglia.h"
#include "kit/ui/Nominato.h"
#include "platform/util/ErroreVb.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pn {

namespace {

// The font every print starts from, and the font dialog's starting point each time it opens.
QFont FontIniziale()
{
    QFont f(QStringLiteral("Arial"), 10);
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    return f;
}

} // namespace

// The controls are built first, since the key preview and the handlers work on them. The font
// dialog sits behind a replaceable function, and its default turns a cancelled dialog into an
// empty optional, so the caller can tell "no choice" from a chosen font.
FrmComlinStampa::FrmComlinStampa(const AmbienteStampanti &ambiente, QWidget *parent)
    : Finestra(QStringLiteral("FrmComlinStampa"), parent)
    , amb_(ambiente)
    , mgFontStampa_(FontIniziale())
{
    setWindowFlag(Qt::Window);
    crea();
    AnteprimaTasti::Attiva(*this);
    ScegliFont = [this](const QFont &iniziale, const QString &titolo) -> std::optional<QFont> {
        bool ok = false;
        const QFont scelto = QFontDialog::getFont(&ok, iniziale, this, titolo);
        return ok ? std::optional<QFont>(scelto) : std::nullopt;
    };
}

FrmComlinStampa::~FrmComlinStampa() = default;

// Builds the controls in code and connects them. The radio buttons go into indexed arrays, and
// CmdStampa_Click relies on those indexes: orientation 0 is horizontal and 1 vertical, columns 0
// are the visible ones and 1 all of them.
void FrmComlinStampa::crea()
{
    setWindowTitle(Testo(testicomlinstampa::Titolo));
    auto *principale = new QVBoxLayout(this);
    auto *scelte = new QHBoxLayout;
    fraOrientamento
        = Nominato(new QGroupBox(QStringLiteral("Orientamento"), this), QStringLiteral("fraOrientamento"));
    auto *lo = new QVBoxLayout(fraOrientamento);
    lo->addWidget(
        OptOrientamento.Aggiungi(0, new QRadioButton(QStringLiteral("&Orizzontale"), fraOrientamento)));
    lo->addWidget(
        OptOrientamento.Aggiungi(1, new QRadioButton(QStringLiteral("&Verticale"), fraOrientamento)));
    // One button of each group starts checked, so a print can be started without touching either
    // group.
    OptOrientamento(1)->setChecked(true);
    scelte->addWidget(fraOrientamento);
    FraTipSta = Nominato(new QGroupBox(QStringLiteral("Stampa "), this), QStringLiteral("FraTipSta"));
    auto *lt = new QVBoxLayout(FraTipSta);
    lt->addWidget(
        OptTipsta.Aggiungi(0, new QRadioButton(QStringLiteral("Solo le colonne v&isibili"), FraTipSta)));
    lt->addWidget(OptTipsta.Aggiungi(1, new QRadioButton(QStringLiteral("&Tutte le colonne "), FraTipSta)));
    OptTipsta(1)->setChecked(true);
    scelte->addWidget(FraTipSta);
    principale->addLayout(scelte);
    // Both buttons of an array carry the array's name; only the index tells them apart.
    for (QRadioButton *o : { OptOrientamento(0), OptOrientamento(1) })
        o->setObjectName(QStringLiteral("OptOrientamento"));
    for (QRadioButton *o : { OptTipsta(0), OptTipsta(1) })
        o->setObjectName(QStringLiteral("OptTipsta"));

    auto *stampante = new QGridLayout;
    CmdSceFont
        = Nominato(new QPushButton(QStringLiteral("Scegli &Font"), this), QStringLiteral("CmdSceFont"));
    comSceStam = Nominato(
        new QPushButton(QStringLiteral("Seleziona Stam&pante"), this), QStringLiteral("comSceStam"));
    ComUsaDef = Nominato(
        new QPushButton(QStringLiteral("Stampante pre&definita"), this), QStringLiteral("ComUsaDef"));
    stampante->addWidget(CmdSceFont, 0, 0);
    stampante->addWidget(comSceStam, 0, 1);
    stampante->addWidget(ComUsaDef, 0, 2);
    labStaAttuale
        = Nominato(new QLabel(QStringLiteral("Stampante attuale:"), this), QStringLiteral("labStaAttuale"));
    labStaAttuale->setFrameShape(QFrame::Panel);
    labStaAttuale->setFrameShadow(QFrame::Sunken);
    stampante->addWidget(labStaAttuale, 1, 0, 1, 3);
    principale->addLayout(stampante);

    auto *pulsanti = new QHBoxLayout;
    CmdStampa = Nominato(new QPushButton(QStringLiteral("&STAMPA"), this), QStringLiteral("CmdStampa"));
    CmdEsci = Nominato(new QPushButton(QStringLiteral("&ESCI"), this), QStringLiteral("CmdEsci"));
    pulsanti->addStretch();
    pulsanti->addWidget(CmdStampa);
    pulsanti->addWidget(CmdEsci);
    principale->addLayout(pulsanti);

    // Each click runs its handler inside ProteggiEvento, while the handlers stay plain methods
    // that can be called directly, as Form_KeyDown does with CmdEsci_Click.
    connect(CmdStampa, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { CmdStampa_Click(); }); });
    connect(CmdSceFont, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { CmdSceFont_Click(); }); });
    connect(comSceStam, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { comSceStam_Click(); }); });
    connect(ComUsaDef, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComUsaDef_Click(); }); });
    connect(CmdEsci, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { CmdEsci_Click(); }); });
}

// The name is read once, when the object is created: changing osNomeStampa later has no effect
// until Form_Load drops the options. The saved values are applied right after creation, so no
// caller sees an object without them.
OpzStampa &FrmComlinStampa::mgOpzSta()
{
    if (!mgOpzSta_) {
        mgOpzSta_ = std::make_unique<OpzStampa>(osNomeStampa);
        opzioniSalvate();
    }
    return *mgOpzSta_;
}

// A print starts from the options saved for it, or for every print.
void FrmComlinStampa::opzioniSalvate()
{
    // Uses the pointer directly, so the options must already exist; going through mgOpzSta() from
    // here would be needless, as that method is itself a caller.
    opzionisalvate::Applica(*mgOpzSta_, amb_.fileIni, amb_.fileIniComune, amb_.fattoreVideo);
}

// The reset has to come before VisStaAttuale, which asks for the options and so creates the new
// object at once.
void FrmComlinStampa::Form_Load()
{
    // Loaded again, the dialog starts as new: its options are created on first use.
    mgOpzSta_.reset();
    mgFontStampa_ = FontIniziale();
    VisStaAttuale();
}

// The options compose the text; they are given the name of the current printer for a print that
// names none of its own.
void FrmComlinStampa::VisStaAttuale()
{
    labStaAttuale->setText(mgOpzSta().DescrStampante(StampanteCorrente(amb_).DeviceName));
}

void FrmComlinStampa::messaggio(const QString &testo)
{
    MostraMessaggio(amb_.msg, testo, QStringLiteral("&Ok"));
}

// Runs the checks in order and starts the print only if all pass. Each early return keeps
// ogComlin, so the user can correct the choice and press again.
void FrmComlinStampa::CmdStampa_Click()
{
    if (giStaAtt == 1) {
        messaggio(Testo(testicomlinstampa::UnaAllaVolta));
        return;
    }
    // The list component was released when the print started: a second press has nothing to
    // print with.
    if (!ogComlin) {
        messaggio(Testo(testicomlinstampa::GiaAvviata));
        return;
    }
    StampaLista &sta = ogComlin->ogSta();
    sta.ofrmVStampa = ofrmVStampa;
    sta.ofrmStampaInCorso = ofrmStampaInCorso;
    sta.ogPrtStam = StampanteCorrente(amb_);
    sta.backend = &amb_.backend;
    sta.ogOpzSta = &mgOpzSta();
    // The e-mail data of a print to send come from the settings; what is missing is asked
    // through the progress window while the print runs.
    sta.PreparaEmail = [amb = amb_](OpzStampa &opz) {
        try {
            PassaParEmail(opz, amb, QString());
        } catch (const ErroreVb &) { }
    };
    if (ofrmStampaInCorso)
        ofrmStampaInCorso->ImpostaAmbiente(amb_);

    // -1 and an empty string stand for "nothing chosen". With the defaults of crea() the result is
    // 1 and "T"; horizontal gives 2 and the visible columns give "V".
    int16_t orientamento = -1;
    if (OptOrientamento(0)->isChecked())
        orientamento = 2;
    if (OptOrientamento(1)->isChecked())
        orientamento = 1;
    QString colonne;
    if (OptTipsta(0)->isChecked())
        colonne = QStringLiteral("V");
    if (OptTipsta(1)->isChecked())
        colonne = QStringLiteral("T");
    // A missing choice is refused only while its group is enabled. With the group disabled the
    // user could not choose, and -1 goes on to AvviaStampa as it is.
    if (orientamento == -1 && fraOrientamento->isEnabled()) {
        messaggio(Testo(testicomlinstampa::ScegliereOrientamento));
        OptOrientamento(0)->setFocus();
        return;
    }
    if (colonne.isEmpty() && FraTipSta->isEnabled()) {
        messaggio(Testo(testicomlinstampa::ScegliereTipo));
        OptTipsta(0)->setFocus();
        return;
    }

    OpzStampa &opzioni = *sta.ogOpzSta;
    // A PDF without a file of its own is named after the list.
    opzioni.ScriviValore(QStringLiteral("StampaCaption"), tipovalore::Testo, sta.osCaption);
    PreparaStampaPdf(amb_, opzioni);
    if (opzioni.oiStaVid() == tipostampa::Stampante) {
        // Only a print on paper needs its printer made active; the other outputs skip this whole
        // block.
        if (!AttivaStampanteOpz(amb_, opzioni, false)) {
            MostraMessaggio(amb_.msg,
                QStringLiteral("Impossibile impostare la stampante predefinita") + u'\n'
                    + QStringLiteral("per stampare su ") + opzioni.osNomeStampante()
                    + QStringLiteral(" uscire dal programma e rientrare") + u'\n'
                    + QStringLiteral("Oppure scegliere un'altra stampante"),
                QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600);
            return;
        }
        // The printer stored above was read before the activation, so it is read again to match
        // the one now current.
        sta.ogPrtStam = StampanteCorrente(amb_);
        // With no printer installed only a PDF printer named in the options takes a print on paper.
        if (opzioni.osNomeStampante().trimmed().isEmpty() && sta.ogPrtStam.DeviceName.trimmed().isEmpty()) {
            messaggio(Testo(testicomlinstampa::NessunaStampante));
            return;
        }
    }

    ComponenteStampa *componente = ogComlin;
    // The component is given up only when the start succeeds. On false the pointer stays and
    // "&STAMPA" can be pressed again.
    if (componente->AvviaStampa(mgFontStampa_, orientamento, colonne))
        ogComlin = nullptr;
}

void FrmComlinStampa::CmdSceFont_Click()
{
    // Cancelling, a failure or an empty ScegliFont leaves the font of the print as it was.
    try {
        if (!ScegliFont)
            return;
        if (const std::optional<QFont> scelto
            = ScegliFont(FontIniziale(), Testo(testicomlinstampa::TitoloFont)))
            mgFontStampa_ = *scelto;
    } catch (...) { }
}

void FrmComlinStampa::comSceStam_Click()
{
    // The dialog is created on the first press and kept, so later presses only load it again.
    if (!sceltaStam_)
        sceltaStam_ = std::make_unique<FrmSceltaStam>(amb_);
    FrmSceltaStam &scelta = *sceltaStam_;
    scelta.Carica();
    // While a print runs these options are the running print's: the dialog only refuses then.
    if (giStaAtt != 1) {
        // The same options object is reset and refilled from the settings, not replaced, so
        // pointers to it stay valid. Choices made earlier in this dialog, such as the default
        // printer, start over.
        mgOpzSta().Azzera(3, true);
        opzioniSalvate();
    }
    // Handed over on each press, because Form_Load may have replaced the options object since the
    // last one. This must come before VisDecodOk, which throws without options.
    scelta.ImpostaOpzioni(&mgOpzSta());
    if (scelta.VisDecodOk())
        ApriFinestraFiglia(scelta, *this, [this] { VisStaAttuale(); });
    // The options may just have been reloaded, so the label is refreshed here as well as in the
    // function given to ApriFinestraFiglia.
    VisStaAttuale();
}

void FrmComlinStampa::ComUsaDef_Click()
{
    QString nome, nonTrovata, porta;
    bool errore = false;
    try {
        if (amb_.stato.giModoStampante == 1)
            UsaStampantePred(amb_, nome, nonTrovata, porta);
        else
            LeggiStampantePred(amb_, nome, nonTrovata, porta);
    } catch (const ErroreVb &) {
        errore = true;
    }
    // Only mode 1 treats a missing name or an error as a failure and leaves the options untouched.
    // In the other mode the code goes on with whatever port was read, possibly none.
    if ((nome.isEmpty() || errore) && amb_.stato.giModoStampante == 1) {
        MsgStampantePredMancante(amb_, QStringLiteral("NomeStampante"), nonTrovata, mgOpzSta().NomeStampa());
        return;
    }
    // Clearing the name makes the print follow the current printer instead of one of its own.
    mgOpzSta().NomeStampanteLet(QString());
    mgOpzSta().NomePortaLet(porta);
    VisStaAttuale();
}

void FrmComlinStampa::CmdEsci_Click()
{
    Scarica();
}

void FrmComlinStampa::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    GestTastoF1(KeyCode, Shift, *this, -1);
    // Esc leaves the dialog as "&ESCI" does.
    if (KeyCode == tasti::Esc && Shift == 0) {
        // The key is cleared before the dialog closes, so that it counts as used. Esc with Shift
        // or another modifier does not close the dialog.
        KeyCode = 0;
        CmdEsci_Click();
        return;
    }
    PremiPulsanteDellaLettera(KeyCode, Shift, *this);
}

} // namespace pn
