/*
 * Carries a window through its load and keeps its geometry as twips. ImpostaForm colours the
 * background, shows the notice, completes the caption, settles oiAbilRW and makes the first
 * scaling pass; FineImpostaForm applies the window state, passes oiAbilRW on to the components,
 * closes the notice and makes the second pass. Both need the same OpzioniForm, because each tests
 * the flags again for its own half. The notice callbacks are shared through one static object.
 * LeggiPosForm and ImpostaPosForm are a pair: the codes -2, -1 and 0 written by the first are the
 * ones understood by the second.
 */
#include "common/ImpostaForm.h"

#include "common/Guida.h"
#include "contesto/Contesto.h"
#include "kit/ui/ComponenteForm.h"
#include "kit/ui/ProprietaFinestra.h"
#include "kit/ui/SopraApritore.h"
#include "kit/ui/TestoDaMostrare.h"
#include "platform/util/IgnoraErrori.h"
#include "platform/util/Utilita.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

namespace pn {

namespace {

// One notice for the whole program, built at the first call. Both its functions are empty until
// ImpostaAvvisoCaricamento fills them, so callers test each one before calling it: an empty
// std::function throws when called.
AvvisoCaricamento &avvisoCaricamento()
{
    static AvvisoCaricamento a;
    return a;
}

// The lowest byte is red, then green, then blue, the reverse of the usual RRGGBB reading:
// 0x00C0FFFF gives red 255, green 255, blue 192. The top byte is dropped.
QColor ColoreDaSuite(int32_t colore)
{
    return QColor(colore & 0xFF, (colore >> 8) & 0xFF, (colore >> 16) & 0xFF);
}

// Names are compared without regard to case or surrounding blanks, and empty pieces are skipped,
// so "Lab1, txtNote," matches a control called "txtnote" and the closing comma does no harm.
bool Escluso(const QWidget &w, const QString &psEscludi)
{
    const QStringList nomi = psEscludi.split(u',', Qt::SkipEmptyParts);
    for (const QString &nome : nomi)
        if (nome.trimmed().compare(w.objectName(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The window takes the personal background colour, and so do its controls that show the
// system's face colour; the others (fields, coloured labels) and those named in psEscludi keep
// their own.
void ColoraSfondo(QWidget &frm, int32_t colore, const QString &psEscludi)
{
    // 0 stands for no personal colour, so black cannot be chosen as one.
    if (colore == 0)
        return;
    const QColor nuovo = ColoreDaSuite(colore);
    // Taken from the application's palette and not from the window's, so it still holds the
    // system's face colour after the window has been recoloured below.
    const QColor faccia = QApplication::palette().color(QPalette::Active, QPalette::Window);
    const QList<QWidget *> controlli = ControlliFinestra(frm);
    // The colours of the excluded controls are noted before the window's palette changes, since a
    // child without a palette of its own inherits the new colour at once and its old one could no
    // longer be read.
    std::vector<std::pair<QWidget *, QColor>> tenuti;
    for (QWidget *w : controlli)
        if (Escluso(*w, psEscludi))
            tenuti.emplace_back(w, w->palette().color(w->backgroundRole()));

    QPalette p = frm.palette();
    p.setColor(QPalette::Window, nuovo);
    frm.setPalette(p);
    frm.setAutoFillBackground(true);
    for (QWidget *w : controlli) {
        // Controls that paint with another role, such as the Base of an entry field, are passed
        // over here.
        if (Escluso(*w, psEscludi) || w->backgroundRole() != QPalette::Window)
            continue;
        // Controls that inherit have normally taken the new colour already; this catches those
        // whose own palette still holds the face colour. A label with a different colour fails the
        // test and keeps it.
        if (w->palette().color(QPalette::Window) == faccia) {
            QPalette pw = w->palette();
            pw.setColor(QPalette::Window, nuovo);
            w->setPalette(pw);
        }
    }
    // Only excluded controls that the window's palette did change are put back. They must also
    // fill their own background, or the parent's new colour would show through.
    for (const auto &[w, prima] : tenuti) {
        if (w->palette().color(w->backgroundRole()) == prima)
            continue;
        QPalette pw = w->palette();
        pw.setColor(w->backgroundRole(), prima);
        w->setPalette(pw);
        w->setAutoFillBackground(true);
    }
}

// The components flagged for the window, in the order they are told.
std::vector<ComponenteForm *> ComponentiSegnalati(const QWidget &frm, const OpzioniForm &o)
{
    std::vector<ComponenteForm *> c;
    const auto aggiungi = [&](bool flag, const char *nome) {
        if (!flag)
            return;
        // A flagged component that the window does not have is left out, so the list holds no null
        // pointers.
        if (ComponenteForm *componente = ComponenteDi(frm, nome))
            c.push_back(componente);
    };
    aggiungi(o.pbComPag == -1, "ogComPag");
    aggiungi(o.pbLinPag == -1, "ogLinPag");
    aggiungi(o.pbLisPag == -1, "ogLisPag");
    aggiungi(o.pbLisPag == -1, "ogComlin");
    aggiungi(o.pbComlin == -1, "ogComlin");
    return c;
}

// A window without the oiAbilRW property counts as writable: the answer is 1.
int16_t AbilRW(const QWidget &frm)
{
    const QVariant v = LeggiMembro(frm, "oiAbilRW");
    return v.isValid() ? static_cast<int16_t>(v.toInt()) : int16_t(1);
}

// An inch is 1440 twips, so at 96 dpi a pixel is 15 twips: 12000 twips make 800 pixels. TwipsDa is
// the inverse; both round to the nearest whole number, so a length that is not a whole number of
// pixels can come back slightly changed.
int PixelDa(int32_t twips, double dpi)
{
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

int32_t TwipsDa(int pixel, double dpi)
{
    return static_cast<int32_t>(std::lround(pixel * 1440.0 / dpi));
}

} // namespace

void ImpostaAvvisoCaricamento(AvvisoCaricamento avviso)
{
    avvisoCaricamento() = std::move(avviso);
}

// value_or evaluates its argument in any case, so gContesto() is called even when pvAzienda is
// given.
QString TitoloForm(const QString &psTitolo, const std::optional<QString> &pvAzienda)
{
    return TestoDaMostrare(psTitolo + QStringLiteral(" - ") + pvAzienda.value_or(gContesto().gsDescAzie));
}

void ImpostaForm(QWidget &frm, const OpzioniForm &opzioni)
{
    ImpostaForm(frm, opzioni, gContesto(), ImpostazioniVideoProgramma());
}

void ImpostaForm(
    QWidget &frm, const OpzioniForm &opzioni, const Contesto &contesto, const ImpostazioniVideo &video)
{
    IgnoraErrori([&] { ColoraSfondo(frm, contesto.glColBackForm, opzioni.psEscludi); });

    // The notice comes before the caption is changed below, so it shows the bare title without the
    // company.
    if (opzioni.pbNoCaricamento == 0 && avvisoCaricamento().mostra)
        IgnoraErrori([&] { avvisoCaricamento().mostra(frm.windowTitle()); });

    // A label shows "&" as typed: it marks no access key.
    for (QLabel *etichetta : frm.findChildren<QLabel *>())
        if (etichetta->buddy())
            etichetta->setBuddy(nullptr);

    // The new caption is built from the current one, so a second call on the same window would add
    // the company again: "Ordini - Alfa" would become "Ordini - Alfa - Alfa".
    frm.setWindowTitle(TitoloForm(frm.windowTitle(), contesto.gsDescAzie));
    AttivaTastoF1(frm);

    // Without this flag oiAbilRW keeps the value the window gave it. With it the property is
    // overwritten in both cases, 0 for "/RO" and 1 for anything else, and FineImpostaForm later
    // reads it back through AbilRW.
    if (opzioni.pbControllaRO == -1) {
        const QString ro
            = ggUtil().ValoreOpzione(LeggiMembro(frm, "osParam").toString(), QStringLiteral("RO"));
        const bool soloLettura = ro.compare(QLatin1String("/RO"), Qt::CaseInsensitive) == 0;
        ScriviMembro(frm, "oiAbilRW", QVariant::fromValue<qint16>(soloLettura ? 0 : 1));
    }

    if (opzioni.pbRisVid != 0) {
        IgnoraErrori([&] {
            double fattore = -2;
            // First pass, marked by true and run without exclusions; pvEscludi is used only by the
            // second pass in FineImpostaForm. The components hear the answer only when it is above
            // 0.
            const double risposta = AdattaRisoluzione(frm, true, fattore, {}, video, MetricheDiFinestra(frm));
            if (risposta > 0)
                for (ComponenteForm *c : ComponentiSegnalati(frm, opzioni))
                    c->ovLeggiPar(QStringLiteral("RisVid"), risposta);
        });
    }
}

void FineImpostaForm(QWidget &frm, const OpzioniForm &opzioni)
{
    FineImpostaForm(frm, opzioni, gContesto(), ImpostazioniVideoProgramma());
}

void FineImpostaForm(
    QWidget &frm, const OpzioniForm &opzioni, const Contesto &contesto, const ImpostazioniVideo &video)
{
    bool numero = false;
    // Text that is not a number, blank included, leaves the window state alone, and so does a
    // number other than 0, 1 or 2.
    const int stato = contesto.gsStatoFinestra.trimmed().toInt(&numero);
    if (numero) {
        // Both flags are cleared first so that minimised and maximised are never set together;
        // other state flags, such as full screen, stay.
        const Qt::WindowStates senza = frm.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (stato == 1)
            frm.setWindowState(senza | Qt::WindowMinimized);
        else if (stato == 2)
            frm.setWindowState(senza | Qt::WindowMaximized);
        else if (stato == 0)
            frm.setWindowState(senza);
    }

    // The property is read only now, so a value that the window's own load wrote after ImpostaForm
    // is the one the component receives.
    if (opzioni.pbComPag == -1)
        if (ComponenteForm *c = ComponenteDi(frm, "ogComPag"))
            c->oiAbilRW(AbilRW(frm));
    if (opzioni.pbLinPag == -1) {
        if (ComponenteForm *c = ComponenteDi(frm, "ogLinPag")) {
            c->oiAbilRW(AbilRW(frm));
            QString corrente, totale;
            // The two texts are joined for the row indicator: "3" and "12" show as "3 / 12". A
            // window without txtRiga skips only the display.
            c->RecCorrSuTot(corrente, totale);
            if (auto *riga = frm.findChild<QLineEdit *>(QStringLiteral("txtRiga")))
                riga->setText(corrente + QStringLiteral(" / ") + totale);
        }
    }

    if (opzioni.pbNoCaricamento == 0 && avvisoCaricamento().chiudi)
        IgnoraErrori([&] { avvisoCaricamento().chiudi(); });

    if (opzioni.pbRisVid != 0) {
        IgnoraErrori([&] {
            double fattore = -2;
            // Second pass, marked by false, over the controls that exist by now. The components
            // are told "RisVidFatta" instead of the factor.
            const double risposta
                = AdattaRisoluzione(frm, false, fattore, opzioni.pvEscludi, video, MetricheDiFinestra(frm));
            if (risposta > 0)
                for (ComponenteForm *c : ComponentiSegnalati(frm, opzioni))
                    c->ovLeggiPar(QStringLiteral("RisVidFatta"), true);
        });
    }
    // However large the design and the factor, the window opens inside the screen.
    if (frm.isWindow())
        EntroLoSchermo(frm, MetricheDiFinestra(frm).areaUtile);
}

void LeggiPosForm(const QWidget &frm, int32_t &plLargh, int32_t &plAlt, int32_t &plSin, int32_t &plAlto)
{
    LeggiPosForm(frm, plLargh, plAlt, plSin, plAlto, MetricheDiFinestra(frm));
}

void LeggiPosForm(const QWidget &frm, int32_t &plLargh, int32_t &plAlt, int32_t &plSin, int32_t &plAlto,
    const MetricheSchermo &schermo)
{
    // The places start at 0 and stay so when the window is maximised or fills the screen in that
    // direction, where a place has no meaning.
    plSin = 0;
    plAlto = 0;
    if (frm.isMaximized()) {
        plLargh = -2;
        plAlt = -2;
        return;
    }
    const QRect cornice = frm.frameGeometry();
    const QRect &g = schermo.geometria;
    if (cornice.width() != g.width()) {
        plLargh = TwipsDa(cornice.width(), schermo.dpiX);
        // Places are relative to the screen's own corner: on a screen that starts at pixel 1920, a
        // window at 2020 gives 100 pixels, 1500 twips at 96 dpi.
        plSin = TwipsDa(cornice.left() - g.left(), schermo.dpiX);
    } else {
        plLargh = -1;
    }
    if (cornice.height() != g.height()) {
        plAlt = TwipsDa(cornice.height(), schermo.dpiY);
        plAlto = TwipsDa(cornice.top() - g.top(), schermo.dpiY);
    } else {
        plAlt = -1;
    }
}

void ImpostaPosForm(QWidget &frm, int32_t plLargh, int32_t plAlt, int32_t plSin, int32_t plAlto)
{
    ImpostaPosForm(frm, plLargh, plAlt, plSin, plAlto, MetricheDiFinestra(frm));
}

void ImpostaPosForm(QWidget &frm, int32_t plLargh, int32_t plAlt, int32_t plSin, int32_t plAlto,
    const MetricheSchermo &schermo)
{
    // One -2 in either size is enough. The normal geometry is not touched, so it is still there
    // when the operator restores the window.
    if (plLargh == -2 || plAlt == -2) {
        frm.setWindowState(frm.windowState() | Qt::WindowMaximized);
        return;
    }
    // Sizes are the window's outer ones, frame included, as they were read.
    const QMargins bordi = CorniceDi(frm);
    const QRect cornice = CorniceEsterna(frm);
    const QRect &g = schermo.geometria;
    // The starting values are the present outer frame, so whatever the parameters leave at 0 stays
    // as it is. Width with left and height with top are settled separately: a window can fill the
    // screen's width and keep its own height.
    int x = cornice.x(), y = cornice.y(), larghezza = cornice.width(), altezza = cornice.height();
    if (plLargh == -1) {
        x = g.left();
        larghezza = g.width();
    } else {
        if (plLargh > 0)
            larghezza = PixelDa(plLargh, schermo.dpiX);
        // The test is for not 0, so a negative place is applied too, unlike a negative size.
        if (plSin != 0)
            x = g.left() + PixelDa(plSin, schermo.dpiX);
    }
    if (plAlt == -1) {
        y = g.top();
        altezza = g.height();
    } else {
        if (plAlt > 0)
            altezza = PixelDa(plAlt, schermo.dpiY);
        if (plAlto != 0)
            y = g.top() + PixelDa(plAlto, schermo.dpiY);
    }
    // setGeometry takes the area inside the frame, so the borders come off first: an outer 800 by
    // 600 with borders of 8 left, right and below and 31 above gives 784 by 561.
    frm.setGeometry(QRect(x, y, larghezza, altezza).marginsRemoved(bordi));
    // A size saved on a larger screen still fits this one.
    EntroLoSchermo(frm, schermo.geometria);
}

} // namespace pn
