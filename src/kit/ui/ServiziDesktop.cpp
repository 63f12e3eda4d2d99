/*
 * Describes the screen in the suite's terms and hands documents to the desktop. MetricheDi takes a
 * screen's geometry, usable area and dpi; BarraTaskDi infers the task bar from the strip by which
 * the usable area falls short of the geometry, and StatoBarraTask and AltezzaUtileSchermo answer
 * from that. ApriDocumento sorts a name into web address or local file and passes it to
 * ApriConDesktop, whose opener is one replaceable setting for the whole program.
 */
#include "kit/ui/ServiziDesktop.h"

#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace pn {

namespace {

ApritoreDocumenti &apritore()
{
    static ApritoreDocumenti a;
    return a;
}

// Schemes that the desktop opens in a browser or a mail program, as the system's open call does.
bool IndirizzoWeb(const QUrl &url)
{
    static const QStringList schemi { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
        QStringLiteral("mailto") };
    return url.isValid() && schemi.contains(url.scheme().toLower());
}

// A file that the desktop could run instead of showing.
bool Eseguibile(const QFileInfo &file)
{
    static const QStringList estensioni { QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),
        QStringLiteral("cmd"), QStringLiteral("msi"), QStringLiteral("scr"), QStringLiteral("pif"),
        QStringLiteral("vbs"), QStringLiteral("sh"), QStringLiteral("desktop"), QStringLiteral("appimage"),
        QStringLiteral("run"), QStringLiteral("bin") };
    // Either sign is enough, the execute permission or the suffix. Only the last suffix counts, in
    // any case: "nota.pdf.EXE" matches through "exe". A folder is not a file and never matches.
    return file.isFile() && (file.isExecutable() || estensioni.contains(file.suffix().toLower()));
}

} // namespace

MetricheSchermo MetricheDi(const QScreen *schermo)
{
    // Null stands for the primary screen; when there is none either, the metrics keep their
    // default values.
    if (!schermo)
        schermo = QGuiApplication::primaryScreen();
    MetricheSchermo m;
    if (!schermo)
        return m;
    m.geometria = schermo->geometry();
    m.areaUtile = schermo->availableGeometry();
    // A dpi of 0 or less is replaced by 96, because sizes in twips are obtained by dividing by it.
    m.dpiX = schermo->logicalDotsPerInchX() > 0 ? schermo->logicalDotsPerInchX() : 96.0;
    m.dpiY = schermo->logicalDotsPerInchY() > 0 ? schermo->logicalDotsPerInchY() : 96.0;
    return m;
}

MetricheSchermo MetricheDiFinestra(const QWidget &finestra)
{
    return MetricheDi(finestra.screen());
}

BarraTask BarraTaskDi(const MetricheSchermo &schermo)
{
    const QRect &g = schermo.geometria;
    const QRect &u = schermo.areaUtile;
    BarraTask b;
    if (u.isEmpty() || u == g)
        return b;
    // Rectangles as the suite reads them: right and bottom one past the last pixel.
    if (u.bottom() < g.bottom()) {
        // QRect's bottom() is the last row inside, hence the + 1. On a screen of 1920 × 1080 with
        // 1040 usable rows the bar runs from 1040 to 1080.
        b.bordo = bordo::Basso;
        b.superiore = u.bottom() + 1;
        b.inferiore = g.bottom() + 1;
        b.sinistra = g.left();
        b.destra = g.right() + 1;
    } else if (u.top() > g.top()) {
        b.bordo = bordo::Alto;
        b.superiore = g.top();
        // The first usable row is already one past the bar's last, so nothing is added.
        b.inferiore = u.top();
        b.sinistra = g.left();
        b.destra = g.right() + 1;
    } else if (u.left() > g.left()) {
        b.bordo = bordo::Sinistra;
        b.superiore = g.top();
        b.inferiore = g.bottom() + 1;
        b.sinistra = g.left();
        b.destra = u.left();
    } else if (u.right() < g.right()) {
        b.bordo = bordo::Destra;
        b.superiore = g.top();
        b.inferiore = g.bottom() + 1;
        b.sinistra = u.right() + 1;
        b.destra = g.right() + 1;
    } else {
        return b;
    }
    b.sempreInPrimoPiano = true;
    return b;
}

bool StatoBarraTask(int16_t &piBordo, bool &pbSempreInPrimoPiano, int32_t &plSuperiore, int32_t &plSinistra,
    int32_t &plDestra, int32_t &plInferiore)
{
    return StatoBarraTask(
        MetricheDi(), piBordo, pbSempreInPrimoPiano, plSuperiore, plSinistra, plDestra, plInferiore);
}

bool StatoBarraTask(const MetricheSchermo &schermo, int16_t &piBordo, bool &pbSempreInPrimoPiano,
    int32_t &plSuperiore, int32_t &plSinistra, int32_t &plDestra, int32_t &plInferiore)
{
    const BarraTask b = BarraTaskDi(schermo);
    pbSempreInPrimoPiano = b.sempreInPrimoPiano;
    piBordo = b.bordo;
    // Without a known edge the four coordinates keep what the caller had in them, so piBordo must
    // be looked at first.
    if (b.bordo != bordo::Sconosciuto) {
        plSuperiore = b.superiore;
        plSinistra = b.sinistra;
        plDestra = b.destra;
        plInferiore = b.inferiore;
    }
    return b.nascondeAuto;
}

int32_t AltezzaUtileSchermo()
{
    return AltezzaUtileSchermo(MetricheDi());
}

// Only a bar at the bottom shortens the height. Its upper edge is in desktop coordinates, so the
// screen's top is subtracted: a screen starting at 1080 with its bar at 2120 has 1040 usable
// pixels.
int32_t AltezzaUtileSchermo(const MetricheSchermo &schermo)
{
    const BarraTask b = BarraTaskDi(schermo);
    // A height is converted with the vertical twips per pixel.
    const int pixel = (!b.nascondeAuto && b.bordo == bordo::Basso) ? b.superiore - schermo.geometria.top()
                                                                   : schermo.geometria.height();
    return static_cast<int32_t>(std::lround(pixel * schermo.TwipsPerPixelY()));
}

void ImpostaApritoreDocumenti(ApritoreDocumenti a)
{
    // Setting an empty opener brings back Qt's own, since ApriConDesktop tests for one on each
    // call.
    apritore() = std::move(a);
}

bool ApriConDesktop(const QUrl &url)
{
    return apritore() ? apritore()(url) : QDesktopServices::openUrl(url);
}

// The path comes back as given, not shortened; pbPercorsoSeErrore decides whether a missing file
// yields the path or an empty string.
QString LeggiPercorsoCorto(const QString &psPercorso, bool pbPercorsoSeErrore)
{
    if (QFileInfo::exists(ggUtil().PercorsoLocale(psPercorso)))
        return psPercorso;
    return pbPercorsoSeErrore ? psPercorso : QString();
}

// Answers 33 when the opener accepts the document, 31 when it does not, 2 when the file does not
// exist and 0 for a blank name. An ErroreVb, such as the one raised here for a program file,
// becomes -1 with its number in piErrore, which is otherwise 0.
int32_t ApriDocumento(QWidget *frm, const QString &psFile, bool pbCorto, int32_t &piErrore)
{
    Q_UNUSED(frm)
    piErrore = 0;
    try {
        QString nome = psFile;
        if (pbCorto && nome.contains(u' '))
            nome = LeggiPercorsoCorto(nome, true);
        nome = nome.trimmed();
        if (nome.isEmpty())
            return 0;
        QUrl url(nome);
        // Anything outside the listed schemes is treated as a path: "C:/a.txt" parses as a URL
        // with scheme "c" and so goes on to the file checks.
        if (!IndirizzoWeb(url)) {
            const QFileInfo file(ggUtil().PercorsoLocale(nome));
            if (!file.exists())
                return 2;
            if (Eseguibile(file))
                throw ErroreVb(70, QStringLiteral("Permesso negato: %1 è un programma").arg(nome));
            url = QUrl::fromLocalFile(file.absoluteFilePath());
        }
        return ApriConDesktop(url) ? 33 : 31;
    } catch (const ErroreVb &e) {
        piErrore = e.numero;
        return -1;
    }
}

int32_t IndirizzoClientTS(QString &psIndirizzo)
{
    // Without a session the address is emptied rather than left as the caller passed it, and the
    // session number is 0.
    if (!ElencaSessioniTS()) {
        psIndirizzo.clear();
        return 0;
    }
    int32_t sessione = 0;
    psIndirizzo = LeggiIndirizzoClient(sessione);
    return sessione;
}

bool ElencaSessioniTS()
{
    return false;
}

QString LeggiIndirizzoClient(int32_t &plSessione)
{
    plSessione = 0;
    // The address record stays zero when its query fails.
    return QStringLiteral("0.0.0.0");
}

} // namespace pn
