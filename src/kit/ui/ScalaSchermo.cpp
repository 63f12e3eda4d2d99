/*
 * Picks a window's scale factor and applies it to the window, its controls and their fonts.
 * AdattaRisoluzione drives the work: ScegliFattore takes the factor from the caller, the settings
 * or the screen, FattoreCheEntra lowers it when the window would not fit, and ScalaForm applies
 * it. The factor a window stands at is kept on it as a dynamic property, so a later call scales
 * only by the ratio. The settings in ImpostazioniVideoProgramma are shared by the whole program
 * and must be filled before a window is adapted from them.
 */
#include "kit/ui/ScalaSchermo.h"

#include "kit/ui/ProprietaFinestra.h"
#include "kit/ui/SopraApritore.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace pn {

namespace {

const QString ChiaveGenerale = QStringLiteral("Generale");

// The factor a window already stands at: a window keeps its controls from one load to the next.
constexpr char ProprietaFattoreApplicato[] = "pnFattoreApplicato";

// A window not yet scaled lacks the property and counts as 1, as does a value that is no number or
// not above 0. Callers divide by the result, so it must stay positive.
double FattoreApplicato(const QWidget &frm)
{
    bool numero = false;
    const double f = frm.property(ProprietaFattoreApplicato).toDouble(&numero);
    return numero && f > 0 ? f : 1.0;
}

QString Leggi(const LettoreRisVid &leggi, const QString &chiave, const QString &predefinito)
{
    return leggi ? leggi(chiave, predefinito) : predefinito;
}

// A factor of the start-up settings; a value that is not a number counts as 0.
double NumeroOZero(const QString &testo)
{
    try {
        return ggUtil().CDoppio(testo);
    } catch (const ErroreVb &) {
        return 0;
    }
}

// Rounds to the nearest pixel, halves away from zero: 75 at 1.5 is 112.5 and becomes 113.
int Per(int misura, double fattore)
{
    return static_cast<int>(std::lround(misura * fattore));
}

// Controls whose inner widgets belong to the control itself, not to the window.
bool Composto(const QWidget &w)
{
    return qobject_cast<const QAbstractScrollArea *>(&w) || qobject_cast<const QAbstractSpinBox *>(&w)
        || qobject_cast<const QComboBox *>(&w) || qobject_cast<const QLineEdit *>(&w)
        || qobject_cast<const QAbstractSlider *>(&w) || qobject_cast<const QAbstractButton *>(&w)
        || qobject_cast<const QTabBar *>(&w) || qobject_cast<const QCalendarWidget *>(&w)
        || qobject_cast<const QProgressBar *>(&w) || qobject_cast<const QLabel *>(&w);
}

void Raccogli(const QWidget &contenitore, QList<QWidget *> &controlli);

// Scroll areas and tab widgets are handled before Composto is asked. Their contents are reached
// through widget(), because they hang below inner parts that Raccogli skips by their "qt_" names.
void Aggiungi(QWidget *w, QList<QWidget *> &controlli)
{
    if (!w || w->isWindow())
        return;
    // A container is listed before its contents, and ScalaForm relies on this order: a font set on
    // a container spreads to its children, which are corrected after it.
    controlli << w;
    if (auto *area = qobject_cast<QScrollArea *>(w)) {
        Aggiungi(area->widget(), controlli);
        return;
    }
    if (auto *schede = qobject_cast<QTabWidget *>(w)) {
        for (int i = 0; i < schede->count(); ++i)
            Aggiungi(schede->widget(i), controlli);
        return;
    }
    if (!Composto(*w))
        Raccogli(*w, controlli);
}

void Raccogli(const QWidget &contenitore, QList<QWidget *> &controlli)
{
    for (QObject *figlio : contenitore.children()) {
        auto *w = qobject_cast<QWidget *>(figlio);
        // Qt's own parts of a control (scroll bars, tab bars of a tab widget) carry names "qt_...".
        if (w && !w->objectName().startsWith(QLatin1String("qt_")))
            Aggiungi(w, controlli);
    }
}

// Descends into nested layouts, because a layout lists only its direct items.
bool NelLayout(const QLayout &layout, const QWidget *w)
{
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem *elemento = layout.itemAt(i);
        if (!elemento)
            continue;
        if (elemento->widget() == w)
            return true;
        if (elemento->layout() && NelLayout(*elemento->layout(), w))
            return true;
    }
    return false;
}

// A control that a layout (or a splitter, or a scroll area that sizes its content) places.
bool Gestito(const QWidget &w)
{
    const QWidget *padre = w.parentWidget();
    if (!padre)
        return false;
    if (padre->layout() && NelLayout(*padre->layout(), &w))
        return true;
    if (qobject_cast<const QSplitter *>(padre))
        return true;
    // The parent of the content is the area's viewport, so the scroll area itself is one level
    // further up.
    if (auto *area = qobject_cast<const QScrollArea *>(padre->parentWidget()))
        return area->widget() == &w && area->widgetResizable();
    return false;
}

// The minimum and maximum sizes set on a widget, multiplied.
void ScalaLimiti(QWidget &w, double fattore)
{
    const QSize min = w.minimumSize();
    const QSize max = w.maximumSize();
    // 0 and QWIDGETSIZE_MAX are Qt's values for "no limit" and pass through unscaled; a maximum
    // scaled down would turn into a real limit.
    const QSize nuovoMin(
        min.width() > 0 ? Per(min.width(), fattore) : 0, min.height() > 0 ? Per(min.height(), fattore) : 0);
    const QSize nuovoMax(max.width() < QWIDGETSIZE_MAX ? Per(max.width(), fattore) : QWIDGETSIZE_MAX,
        max.height() < QWIDGETSIZE_MAX ? Per(max.height(), fattore) : QWIDGETSIZE_MAX);
    if (nuovoMin == min && nuovoMax == max)
        return;
    // The old minimum is cleared first, so that it cannot conflict with the new maximum while the
    // two are exchanged.
    w.setMinimumSize(0, 0);
    w.setMaximumSize(nuovoMax);
    w.setMinimumSize(nuovoMin);
}

QFont Carattere(const QFont &base, double punti, int pixel)
{
    QFont f = base;
    if (punti > 0)
        f.setPointSizeF(punti);
    else if (pixel > 0)
        f.setPixelSize(pixel);
    return f;
}

// A widget and the size its font must end with.
struct CarattereVoluto
{
    QWidget *w;
    double punti;
    int pixel;
};

// A font has either a point size or a pixel size, and Qt answers -1 for the other. The unused
// field is -1 here too, which tells Applica and Carattere which one to set: 9 points at 1.5 give
// punti 13.5 and pixel -1.
CarattereVoluto Voluto(QWidget *w, double fattore)
{
    const QFont f = w->font();
    return { w, f.pointSizeF() > 0 ? f.pointSizeF() * fattore : -1,
        f.pointSizeF() > 0 ? -1 : Per(f.pixelSize(), fattore) };
}

void Applica(const CarattereVoluto &c)
{
    const QFont f = c.w->font();
    // setFont would make the size the widget's own. A control that already has the right size, for
    // example by inheriting it, is left alone and goes on inheriting.
    const bool uguale = c.punti > 0 ? std::abs(f.pointSizeF() - c.punti) < 0.001 : f.pixelSize() == c.pixel;
    if (!uguale)
        c.w->setFont(Carattere(f, c.punti, c.pixel));
}

// An image shown at its own size stays as it is.
bool ImmagineFissa(const QWidget &w)
{
    const auto *immagine = qobject_cast<const QLabel *>(&w);
    return immagine && !immagine->pixmap().isNull() && !immagine->hasScaledContents();
}

// The first matching entry decides and later ones are not combined with it, so an entry with index
// -1 hides a more specific one placed after it. A control without a numeric "Index" matches only
// entries with index -1.
int16_t FlagDi(const QWidget &w, const Esclusioni &esclusioni)
{
    const QVariant v = w.property("Index");
    bool numero = false;
    const int indice = v.toInt(&numero);
    for (const Esclusione &e : esclusioni) {
        if (e.nome.compare(w.objectName(), Qt::CaseInsensitive) != 0)
            continue;
        if (e.indice == -1 || (v.isValid() && numero && e.indice == indice))
            return e.flag;
    }
    return 0;
}

// A list box is never left lower than 60 twips.
void AltezzaMinimaLista(QWidget &w, double dpiY, bool gestito)
{
    if (!qobject_cast<QListView *>(&w))
        return;
    const auto twips = [dpiY](int pixel) { return pixel * 1440.0 / dpiY; };
    // A managed list of fixed height is judged by that height, since its current one may still
    // wait for the layout to run.
    int altezza = gestito && w.minimumHeight() == w.maximumHeight() ? w.minimumHeight() : w.height();
    if (twips(altezza) > 60)
        return;
    // At 96 dpi a pixel is 15 twips: 4 pixels are exactly 60 and still too low, so the list ends
    // at 5.
    while (twips(altezza) <= 60)
        ++altezza;
    if (gestito)
        w.setFixedHeight(altezza);
    else
        w.resize(w.width(), altezza);
}

} // namespace

FattoriVideo RisolviFattoriVideo(const LettoreRisVid &leggi, double fattoreSchermo)
{
    FattoriVideo f;
    f.generale = NumeroOZero(Leggi(leggi, ChiaveGenerale, QStringLiteral("0")));
    f.persBase = f.generale == -2 ? NumeroOZero(Leggi(leggi, QStringLiteral("PersBase"), QStringLiteral("0")))
                                  : f.generale;
    // With "Generale" -2, "PersBase" 1.25 and no key "StaVid", staVid becomes 1.25; with
    // "Generale" 0 it becomes the screen's factor.
    const auto altro = [&](const QString &chiave) {
        double v = NumeroOZero(Leggi(leggi, chiave, QStringLiteral("-2")));
        if (v == -2)
            v = f.generale == -2 ? f.persBase : f.generale;
        // A -2 can still arrive here when "PersBase" is itself -2.
        if (v == -2 || v == 0)
            v = fattoreSchermo;
        return v;
    };
    f.staVid = altro(QStringLiteral("StaVid"));
    f.help = altro(QStringLiteral("Help"));
    f.msgCom = altro(QStringLiteral("MsgCom"));
    return f;
}

// Handed out by reference: what start-up writes here is what AdattaRisoluzione reads when it is
// called without explicit settings.
ImpostazioniVideo &ImpostazioniVideoProgramma()
{
    static ImpostazioniVideo impostazioni;
    return impostazioni;
}

double FattoreSchermo(QSize pixel)
{
    // The tighter side decides: 1920 × 1080 gives 2.4 and 1.8, so the factor is 1.8.
    const double f = std::min(pixel.width() / 800.0, pixel.height() / 600.0);
    const double arrotondato = ggUtil().Arrotonda(f, u"A", 1, -2);
    return arrotondato == 0 ? 1 : arrotondato;
}

double FattoreSchermo(int16_t &piLargh, int16_t &piAlt)
{
    const QSize schermo = MetricheDi().geometria.size();
    // The out-arguments stop at 32767, the largest value they can hold; the factor is taken from
    // the unclipped size.
    piLargh = static_cast<int16_t>(std::clamp(schermo.width(), 0, 32767));
    piAlt = static_cast<int16_t>(std::clamp(schermo.height(), 0, 32767));
    return FattoreSchermo(schermo);
}

Esclusioni EsclusioniDaElenco(const QVariantList &triplette)
{
    Esclusioni e;
    // The bound i + 2 keeps all three reads inside the list: 7 values give two entries, and the
    // seventh is not read.
    for (qsizetype i = 0; i + 2 < triplette.size(); i += 3)
        e.append({ triplette.at(i).toString(), triplette.at(i + 1).toInt(),
            static_cast<int16_t>(triplette.at(i + 2).toInt()) });
    return e;
}

// With the program key "ABC" and osKeySec "F1" the key is "ABC-F1". An empty result makes
// ScegliFattore use "PersBase" without reading a key.
QString ChiaveRisVid(const QWidget &frm, const QString &chiaveProgramma)
{
    const QString propria = LeggiMembro(frm, "osRisVidKey").toString();
    if (!propria.isEmpty())
        return propria;
    if (!HaMembro(frm, "osKeySec"))
        return QString();
    return chiaveProgramma + u'-' + LeggiMembro(frm, "osKeySec").toString();
}

// A pdFattore other than -2 bypasses the settings, even a general factor of -1. For -2, a general
// -1 switches scaling off, a general -2 leads to the window's key and then to "PersBase", and
// another general value is taken as it is. What is then still -2 or 0 becomes the screen's factor
// with level 2, and other negative values except -1 become 1.
SceltaFattore ScegliFattore(
    const QWidget &frm, double pdFattore, const ImpostazioniVideo &impostazioni, double fattoreSchermo)
{
    const FattoriVideo &g = impostazioni.fattori;
    double f = pdFattore;
    if (f == -2) {
        if (g.generale == -1)
            return { -1, 0 };
        if (g.generale == -2) {
            const QString chiave = ChiaveRisVid(frm, impostazioni.chiaveProgramma);
            if (chiave.isEmpty()) {
                f = g.persBase;
            } else {
                try {
                    f = ggUtil().CDoppio(Leggi(impostazioni.leggi, chiave, QStringLiteral("-2")));
                } catch (const ErroreVb &) {
                    // Text that is not a number counts as a missing key and falls back to
                    // "PersBase", whereas in the start-up factors it counts as 0.
                    f = -2;
                }
                if (f == -2)
                    f = g.persBase;
            }
        } else {
            f = g.generale;
        }
    }
    if (f == -1)
        return { -1, 0 };
    SceltaFattore s;
    if (f == -2)
        f = 0;
    if (f == 0) {
        f = fattoreSchermo;
        s.livello = 2;
    }
    s.fattore = f > 0 ? f : 1;
    return s;
}

double FattoreCheEntra(double fattore, int livello, const QRect &finestra, const MetricheSchermo &schermo)
{
    double altezza = schermo.geometria.height();
    const BarraTask barra = BarraTaskDi(schermo);
    if (!barra.nascondeAuto && barra.bordo == bordo::Basso) {
        altezza = barra.superiore - schermo.geometria.top();
        ++livello;
    }
    const double basso = finestra.top() - schermo.geometria.top() + finestra.height();
    const double destra = finestra.left() - schermo.geometria.left() + finestra.width();
    if (livello >= 1 && basso > 0 && basso * fattore > altezza)
        fattore = altezza / basso;
    // Tested with the factor already lowered for the height, so the smaller of the two limits
    // wins.
    if (livello >= 2 && destra > 0 && destra * fattore > schermo.geometria.width())
        fattore = schermo.geometria.width() / destra;
    return fattore;
}

double AdattaRisoluzione(QWidget &frm, bool pbSoloCalcolo, double &pdFattore, const Esclusioni &esclusioni)
{
    return AdattaRisoluzione(
        frm, pbSoloCalcolo, pdFattore, esclusioni, ImpostazioniVideoProgramma(), MetricheDiFinestra(frm));
}

double AdattaRisoluzione(QWidget &frm, bool pbSoloCalcolo, double &pdFattore, const Esclusioni &esclusioni,
    const ImpostazioniVideo &impostazioni, const MetricheSchermo &schermo)
{
    double risposta = 1;
    try {
        // Written first, so the member reads 1 when scaling turns out to be off or the choice of
        // the factor throws.
        ScriviMembro(frm, "odRisVidVal", 1.0);
        const SceltaFattore scelta
            = ScegliFattore(frm, pdFattore, impostazioni, FattoreSchermo(schermo.geometria.size()));
        if (scelta.fattore == -1)
            return risposta;
        double f = scelta.fattore;
        // A call that only calculates skips the fit check, so its factor can be larger than the
        // one the window would get.
        if (f != 1 && !pbSoloCalcolo) {
            // The window's outer size, frame included, even before the desktop has framed it.
            QRect progetto = CorniceEsterna(frm);
            // The measured size includes the factor of an earlier load, and dividing by it
            // restores the designed size: 1000 pixels at 1.25 become 800. Without this the fit
            // check would count that factor twice.
            const double gia = FattoreApplicato(frm);
            progetto.setSize(QSize(Per(progetto.width(), 1 / gia), Per(progetto.height(), 1 / gia)));
            f = FattoreCheEntra(f, scelta.livello, progetto, schermo);
        }
        pdFattore = f;
        ScriviMembro(frm, "odRisVidVal", f);
        if (!pbSoloCalcolo)
            ScalaForm(frm, f, esclusioni);
        risposta = f;
    } catch (const std::exception &) {
        // The window stays as it is.
    }
    return risposta;
}

QList<QWidget *> ControlliFinestra(const QWidget &frm)
{
    QList<QWidget *> controlli;
    Raccogli(frm, controlli);
    return controlli;
}

void ScalaForm(QWidget &frm, double pdFattore, const Esclusioni &esclusioni)
{
    if (!(pdFattore > 0))
        return;
    // Only the ratio to the present factor is applied: going from 1.25 to 1.5 multiplies by 1.2,
    // and asking for 1.25 again gives 1 and returns.
    const double f = pdFattore / FattoreApplicato(frm);
    if (std::abs(f - 1) < 1e-9)
        return;
    frm.setProperty(ProprietaFattoreApplicato, pdFattore);
    const double dpiY = MetricheDiFinestra(frm).dpiY;

    // Every font is set from what it was before the window's own grows and reaches the controls
    // that inherit it: each ends multiplied once, and a control that keeps its font keeps it.
    struct Controllo
    {
        QWidget *w;
        int16_t flag;
    };
    std::vector<Controllo> controlli;
    std::vector<CarattereVoluto> caratteri;
    for (QWidget *w : ControlliFinestra(frm)) {
        const int16_t flag = FlagDi(*w, esclusioni);
        if (ImmagineFissa(*w))
            continue;
        controlli.push_back({ w, flag });
        // An excluded control is still recorded, with factor 1: it may inherit the window's larger
        // font and must then be set back to its old size.
        const double perCarattere = (flag & escludi::NonCarattere) ? 1.0 : f;
        caratteri.push_back(Voluto(w, perCarattere));
        // Headers are inner parts of a grid or tree and do not appear among the controls, so their
        // fonts are recorded here.
        if (auto *tabella = qobject_cast<QTableView *>(w)) {
            caratteri.push_back(Voluto(tabella->horizontalHeader(), perCarattere));
            caratteri.push_back(Voluto(tabella->verticalHeader(), perCarattere));
        } else if (auto *albero = qobject_cast<QTreeView *>(w)) {
            caratteri.push_back(Voluto(albero->header(), perCarattere));
        }
    }

    // A maximised or minimised window has no size of its own to scale.
    if (!(frm.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        ScalaLimiti(frm, f);
        frm.resize(Per(frm.width(), f), Per(frm.height(), f));
    }
    Applica(Voluto(&frm, f));

    for (const Controllo &c : controlli) {
        QWidget &w = *c.w;
        const bool gestito = Gestito(w);
        // A layout would overwrite a position set by hand, so only unmanaged controls are moved;
        // the limits below are scaled for managed ones too, because layouts respect them.
        if (!(c.flag & escludi::NonSpostare) && !gestito)
            w.move(Per(w.x(), f), Per(w.y(), f));
        if (!(c.flag & escludi::NonRidimensionare)) {
            // Taken before the limits change, since new limits can resize the control at once and
            // the factor would then count twice.
            const QSize prima = w.size();
            ScalaLimiti(w, f);
            if (!gestito)
                w.resize(Per(prima.width(), f), Per(prima.height(), f));
            AltezzaMinimaLista(w, dpiY, gestito);
        }
    }
    // Runs after the window's font has been set, in the order of collection, so each control
    // corrects what it has just inherited from its container.
    for (const CarattereVoluto &c : caratteri)
        Applica(c);
}

} // namespace pn
