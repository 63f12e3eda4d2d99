/*
 * Shows messages, system notices and text questions in modal windows and brings back the
 * operator's answer. The static calls choose the installed sink, or the one defined here, and go
 * through the message functions, which turn the arguments into a RichiestaMessaggio. SinkFinestra
 * then creates a window, has Prepara lay it out, runs it and reads Risposta before deleting it. A
 * button click stores its number and ends the wait, and reject sends Esc down the same path. The
 * scale factor is shared by all these windows.
 */
#include "common/frmMsgCom.h"

#include "common/Guida.h"
#include "common/Suoni.h"
#include "contesto/Messaggi.h"
#include "kit/ui/PuntatoreMouse.h"
#include "kit/ui/SopraApritore.h"
#include "kit/ui/TestoDaMostrare.h"
#include "kit/ui/Twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTextOption>
#include <algorithm>

namespace pn {

namespace {

// Design of the window, in twips.
constexpr int LarghezzaPulsante = 1515;
constexpr int AltezzaPulsante = 435;
constexpr int TopEtichetta = 180;
constexpr int TopTesto = 120;
constexpr int SpazioPulsanti = 400; // between two buttons, half of it at each end of the row
constexpr int SpazioSopraPulsanti = 290;
constexpr int SpazioSottoPulsanti = 150;

// Read when a window is built (its font) and again in Prepara (its sizes), so change it between
// messages, not between those two steps.
double fattoreScala = 1.0;

// Gives the normal pointer to the operator while a message waits, and the one before it back.
class PuntatoreMessaggio
{
public:
    // Guards may nest: msgCom holds one and the sink's Mostra another. The inner one finds the
    // pointer already normal, remembers nothing and restores nothing, so the pointer comes back
    // only when the outer one ends.
    PuntatoreMessaggio()
    {
        if (PuntatoreSchermo() != puntatore::Predefinito) {
            puntatorePrima_ = PuntatoreSchermo();
            ImpostaPuntatoreSchermo(puntatore::Predefinito);
        }
    }
    ~PuntatoreMessaggio()
    {
        if (puntatorePrima_ != puntatore::Predefinito)
            ImpostaPuntatoreSchermo(puntatorePrima_);
    }
    PuntatoreMessaggio(const PuntatoreMessaggio &) = delete;
    PuntatoreMessaggio &operator=(const PuntatoreMessaggio &) = delete;

private:
    // Predefinito also means that there is nothing to restore.
    int16_t puntatorePrima_ = puntatore::Predefinito;
};

// The production sink: the real window, modal.
class SinkFinestra final : public SinkMessaggi
{
public:
    int16_t Mostra(const RichiestaMessaggio &richiesta) override
    {
        PuntatoreMessaggio puntatore;
        // Over the window that asked; gone with it if that window goes while the message waits.
        QPointer<frmMsgCom> finestra = new frmMsgCom;
        // The request is const, so the text to display is changed in a copy.
        RichiestaMessaggio mostrata = richiesta;
        mostrata.testo = TestoDaMostrare(richiesta.testo, 20000);
        finestra->Prepara(mostrata);
        ApriSopra(*finestra, FinestraApritrice());
        if (richiesta.suona)
            Suona();
        finestra->exec();
        // exec() runs an event loop in which the window can be destroyed along with its parent.
        // Nobody has chosen a button then, so the answer is 0 and the window is not touched again.
        if (!finestra)
            return 0;
        // The answer lives in the window, so it is read before the delete.
        const int16_t risposta = finestra->Risposta();
        delete finestra;
        return risposta;
    }

    // A notice with only an Ok button: the answer is 1 however the box was closed.
    int16_t MostraAvvisoSistema(const QString &testo, const QString &titolo, StileAvviso stile) override
    {
        PuntatoreMessaggio puntatore;
        QPointer<QMessageBox> box = new QMessageBox(
            IconaAvviso(stile), TestoDaMostrare(titolo), TestoDaMostrare(testo, 20000), QMessageBox::Ok);
        ApriSopra(*box, FinestraApritrice());
        box->exec();
        // The pointer is null if the box went away during the wait, and deleting null does
        // nothing.
        delete box;
        return 1;
    }

    std::optional<QString> ChiediTesto(
        const QString &domanda, const QString &titolo, const QString &predefinito) override
    {
        PuntatoreMessaggio puntatore;
        // Tells a cancelled question (nullopt) from an empty text that the operator confirmed.
        bool ok = false;
        const QString r = QInputDialog::getText(
            FinestraApritrice(), titolo, domanda, QLineEdit::Normal, predefinito, &ok);
        return ok ? std::optional<QString>(r) : std::nullopt;
    }
};

// Line breaks arrive as the suite writes them ("\r\n"); the window shows plain text.
QString TestoVisibile(const QString &testo)
{
    QString t = testo;
    // The pairs go first: replacing lone "\r" before them would turn "a\r\nb" into two line breaks
    // instead of one.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

frmMsgCom::frmMsgCom(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Richiesta Comando"));
    setModal(true);
    AttivaTastoF1(*this);

    // Load: the design fonts grow with the window's scale factor.
    if (fattoreScala != 1.0) {
        QFont carattere = font();
        carattere.setPointSizeF(carattere.pointSizeF() * fattoreScala);
        setFont(carattere);
    }

    labMessaggio_ = new QLabel(this);
    labMessaggio_->setObjectName(QStringLiteral("LabMessaggio"));
    labMessaggio_->setTextFormat(Qt::PlainText); // a message is never markup, whatever it contains
    labMessaggio_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    txtMessaggio_ = new QTextEdit(this);
    txtMessaggio_->setObjectName(QStringLiteral("txtMessaggio"));
    txtMessaggio_->setReadOnly(true);
    txtMessaggio_->setAcceptRichText(false);
    txtMessaggio_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessaggio_->hide();

    // A provisional size: Prepara fixes the final one from the text and the buttons.
    resize(Px(5445), Px(1350));
}

int frmMsgCom::Px(double twips) const
{
    return TwipsInPixel(twips, fattoreScala);
}

QPushButton *frmMsgCom::ComEsegui(int indice) const
{
    if (indice < 0 || indice >= NumeroPulsanti())
        return nullptr;
    return comEsegui_[static_cast<size_t>(indice)];
}

// Works in this order: buttons, natural size of the text, width, height, positions, focus. Each
// step uses the results of those before it. Call it once per window, since the buttons are
// appended to comEsegui_ and a second call would add to the first row.
void frmMsgCom::Prepara(const RichiestaMessaggio &r)
{
    setWindowTitle(r.titolo);

    const QScreen *schermo = QGuiApplication::primaryScreen();
    // Without a screen a nominal 800 x 600 area keeps the arithmetic going. The useful area leaves
    // out what the desktop reserves, such as task bars.
    const QRect areaSchermo = schermo ? schermo->geometry() : QRect(0, 0, 800, 600);
    const QRect areaUtile = schermo ? schermo->availableGeometry() : areaSchermo;
    // The frame around the inner area, known once the window has been on screen; 0 before.
    const int bordoLargo = frameGeometry().width() - width();
    const int bordoAlto = frameGeometry().height() - height();

    const int larghezzaPulsante = Px(r.widthCom.value_or(LarghezzaPulsante));
    const int altezzaPulsante = Px(AltezzaPulsante);
    // largForm is a percentage of the screen's width: 80 on a screen 1920 wide gives 1536, less
    // the frame. It acts as the limit at which the text starts to wrap.
    int larghezzaInterna = areaSchermo.width() * r.largForm / 100 - bordoLargo;

    // The row of buttons.
    const int n = static_cast<int>(r.pulsanti.size());
    for (int i = 0; i < n; ++i) {
        auto *pulsante = new QPushButton(r.pulsanti.at(i), this);
        pulsante->setObjectName(QStringLiteral("ComEsegui%1").arg(i));
        pulsante->setAutoDefault(true);
        pulsante->resize(larghezzaPulsante, altezzaPulsante);
        // The index is captured by value, so each button keeps its own after the loop has moved
        // on.
        connect(pulsante, &QPushButton::clicked, this, [this, i] { ComEsegui_Click(i); });
        comEsegui_.push_back(pulsante);
    }
    const int spazio = Px(SpazioPulsanti);
    const int rigaPulsanti = n * (larghezzaPulsante + spazio);
    // Button numbers in a request start at 1 and the vector at 0; a number out of range, such as
    // 0, leaves the window without a default button.
    if (r.pulsanteDefault >= 1 && r.pulsanteDefault <= n)
        comEsegui_[static_cast<size_t>(r.pulsanteDefault - 1)]->setDefault(true);
    // Any number outside the row becomes 0, which reject reads as no cancel button.
    pulsanteAnnulla_ = (r.pulsanteAnnulla >= 1 && r.pulsanteAnnulla <= n) ? r.pulsanteAnnulla : 0;

    if (r.fontSize) {
        QFont carattere = labMessaggio_->font();
        carattere.setPointSizeF(*r.fontSize);
        labMessaggio_->setFont(carattere);
        txtMessaggio_->setFont(carattere);
    }

    // The text on one line per line break first: its widest line decides the window's width.
    const QString testo = TestoVisibile(r.testo);
    labMessaggio_->setWordWrap(false);
    labMessaggio_->setText(testo);
    const QSize unaRiga = labMessaggio_->sizeHint();
    const int larghezzaTesto = unaRiga.width() + Px(r.latiForm);

    int larghezzaEtichetta = unaRiga.width();
    int altezzaEtichetta = unaRiga.height();
    int intervallo = spazio;
    // Three cases, with a limit of 1536. A row of buttons wider than the text and its margins sets
    // the width by itself. Text and margins of 2000 wrap inside 1536. Text and margins of 900
    // shrink the window to 900.
    if (rigaPulsanti > larghezzaTesto) {
        larghezzaInterna = rigaPulsanti;
    } else {
        if (larghezzaTesto > larghezzaInterna) {
            // Too wide for the starting width: the text wraps inside it.
            labMessaggio_->setWordWrap(true);
            larghezzaEtichetta = larghezzaInterna;
            altezzaEtichetta = labMessaggio_->heightForWidth(larghezzaInterna);
        } else {
            larghezzaInterna = larghezzaTesto;
        }
        // Spreads the buttons over the whole width, with half a gap at each end. Two buttons of
        // 100 in a width of 500 give a gap of (500 - 200) / 2 = 150, so they start at 75 and 325
        // and leave 75 on the right.
        intervallo = (larghezzaInterna - n * larghezzaPulsante) / n;
    }

    // Height: the label's layout when the screen holds it, otherwise the scrolling text box.
    const int altezzaChiesta = bordoAlto + Px(TopEtichetta) + altezzaEtichetta + Px(SpazioSopraPulsanti)
        + altezzaPulsante + Px(SpazioSottoPulsanti);
    int altezzaInterna = 0;
    int topPulsanti = 0;
    int topFinestra = 0;
    // The test uses the full screen height, while the layout with the text box fills only the
    // useful area, so the buttons stay clear of what the desktop reserves.
    if (altezzaChiesta > areaSchermo.height() || r.sempreTxt) {
        altezzaInterna = areaUtile.height() - bordoAlto;
        topPulsanti = altezzaInterna - altezzaPulsante - Px(SpazioSopraPulsanti);
        labMessaggio_->hide();
        txtMessaggio_->setGeometry(
            0, Px(TopTesto), larghezzaInterna, topPulsanti - Px(TopTesto) - Px(SpazioSopraPulsanti));
        // Plain text carries no alignment of its own, so the centring is set as the document's
        // default.
        QTextOption opzioni = txtMessaggio_->document()->defaultTextOption();
        opzioni.setAlignment(Qt::AlignHCenter);
        txtMessaggio_->document()->setDefaultTextOption(opzioni);
        txtMessaggio_->setPlainText(testo);
        txtMessaggio_->show();
        topFinestra = areaUtile.top();
    } else {
        topPulsanti = Px(TopEtichetta) + altezzaEtichetta + Px(SpazioSopraPulsanti);
        altezzaInterna = topPulsanti + altezzaPulsante + Px(SpazioSottoPulsanti);
        labMessaggio_->setGeometry((larghezzaInterna - larghezzaEtichetta) / 2, Px(TopEtichetta),
            larghezzaEtichetta, altezzaEtichetta);
        labMessaggio_->show();
        // The frame's height counts in the centring, since move() places the outer frame and not
        // the inner area.
        topFinestra = areaSchermo.top() + (areaSchermo.height() - altezzaInterna - bordoAlto) / 2;
    }

    int sinistra = intervallo / 2;
    for (QPushButton *pulsante : comEsegui_) {
        pulsante->move(sinistra, topPulsanti);
        pulsante->show();
        sinistra += pulsante->width() + intervallo;
    }

    // The chosen button comes first in the tab order, so it has the focus on opening.
    if (r.pulsanteFuoco >= 1 && r.pulsanteFuoco <= n) {
        // The tab order goes round the row from the chosen button. With three buttons and the
        // focus on the third, primo is 2 and the pairs are 2 to 0, then 0 to 1: third, first,
        // second.
        const int primo = r.pulsanteFuoco - 1;
        for (int k = 1; k < n; ++k)
            setTabOrder(comEsegui_[static_cast<size_t>((primo + k - 1) % n)],
                comEsegui_[static_cast<size_t>((primo + k) % n)]);
        comEsegui_[static_cast<size_t>(primo)]->setFocus();
    } else if (n > 0) {
        comEsegui_.front()->setFocus();
    }
    // The text box follows the last button of that round: with the focus on the third of three, (2
    // + 3 - 1) % 3 = 1, the second button. A focus number of 0 counts as the first button.
    if (n > 0)
        setTabOrder(
            comEsegui_[static_cast<size_t>((std::max(r.pulsanteFuoco - 1, 0) + n - 1) % n)], txtMessaggio_);

    // Set last, once both sizes are final; from here on the operator cannot resize the window.
    setFixedSize(larghezzaInterna, altezzaInterna);
    move(areaSchermo.left() + (areaSchermo.width() - larghezzaInterna - bordoLargo) / 2, topFinestra);
}

void frmMsgCom::ComEsegui_Click(int indice)
{
    // Index 0 gives answer 1, which keeps 0 free for "no button pressed". The answer is stored
    // before done() ends the wait, because the caller reads it from Risposta and not from the
    // result of exec().
    txtComRit_ = static_cast<int16_t>(indice + 1);
    done(indice + 1);
}

// The base reject() is not called, so without a cancel button the window stays open and the wait
// goes on.
void frmMsgCom::reject()
{
    if (pulsanteAnnulla_ > 0)
        ComEsegui_Click(pulsanteAnnulla_ - 1);
}

bool frmMsgCom::InUso()
{
    // The flag belongs to the message functions, so it also covers messages shown through another
    // sink.
    return MessaggioInCorso();
}

double frmMsgCom::FattoreScala()
{
    return fattoreScala;
}

void frmMsgCom::ImpostaFattoreScala(double fattore)
{
    // A zero or negative factor would leave sizes and fonts unusable, so it falls back to 1.
    fattoreScala = fattore > 0 ? fattore : 1.0;
}

int16_t frmMsgCom::msgCom(const QString &psLabel, const QString &psCom1, const std::optional<QString> &pvCom2,
    const std::optional<QString> &pvCom3, const std::optional<QString> &pvTitolo, int16_t piLargForm,
    bool pbSuona, int16_t piLatiForm, std::optional<double> pvFontSize, int16_t piComDefault,
    std::optional<int> pvWidthCom, bool pbSempreTxt)
{
    // An installed sink takes the place of the window. The pointer guard covers either one, and
    // the one-message-at-a-time rule is applied further on, in MostraMessaggio.
    SinkMessaggi *sink = SinkMessaggiInstallato();
    PuntatoreMessaggio puntatore;
    return MostraMessaggio(sink ? *sink : SinkFinestraMessaggi(), psLabel, psCom1, pvCom2, pvCom3, pvTitolo,
        piLargForm, pbSuona, piLatiForm, pvFontSize, piComDefault, pvWidthCom, pbSempreTxt);
}

int16_t frmMsgCom::DomandaTre(
    const QString &psLabel, const QString &psCom1, const QString &psCom2, const QString &psCom3)
{
    // Does not go through msgCom, which gives Esc no button when there are three.
    SinkMessaggi *sink = SinkMessaggiInstallato();
    PuntatoreMessaggio puntatore;
    return MostraDomandaTre(sink ? *sink : SinkFinestraMessaggi(), psLabel, psCom1, psCom2, psCom3);
}

int16_t frmMsgCom::MsgErrfrm(const ErroreVb &errore, const QString &psMsgAggPri, const QString &psMsgAggDop,
    const std::optional<QString> &pvTitolo)
{
    // With a single button the result is 1, or 0 when the error could not be shown.
    return msgCom(TestoErrore(errore, psMsgAggPri, psMsgAggDop), QStringLiteral("&Ok"), std::nullopt,
        std::nullopt, pvTitolo);
}

int16_t frmMsgCom::MsgErrfrm(const QString &pvError, int32_t pverr, const QString &psMsgAggPri,
    const QString &psMsgAggDop, const std::optional<QString> &pvTitolo)
{
    return msgCom(TestoErrore(pvError, pverr, psMsgAggPri, psMsgAggDop), QStringLiteral("&Ok"), std::nullopt,
        std::nullopt, pvTitolo);
}

QMessageBox::Icon IconaAvviso(StileAvviso stile)
{
    switch (stile) {
    case StileAvviso::Critico:
        return QMessageBox::Critical;
    case StileAvviso::Informazione:
        return QMessageBox::Information;
    case StileAvviso::Avviso:
        // Leaves the switch for the common return, which also serves a value outside the
        // enumeration.
        break;
    }
    return QMessageBox::Warning;
}

SinkMessaggi &SinkFinestraMessaggi()
{
    // Created at the first call and kept until the program ends. It holds no state between
    // messages, so all callers can share it.
    static SinkFinestra finestra;
    return finestra;
}

} // namespace pn
