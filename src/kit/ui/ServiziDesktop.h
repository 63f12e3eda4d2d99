#pragma once

#include <QRect>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>

class QScreen;
class QWidget;

namespace pn {

// What the program knows of a screen: its whole area and the area the desktop's panels leave
// free, in pixels of the virtual desktop, and its dots per inch in each direction.
struct MetricheSchermo
{
    QRect geometria { 0, 0, 800, 600 };
    QRect areaUtile { 0, 0, 800, 600 };
    double dpiX = 96;
    double dpiY = 96;

    double TwipsPerPixelX() const { return 1440.0 / dpiX; }
    double TwipsPerPixelY() const { return 1440.0 / dpiY; }
};

// The metrics of a screen; of the primary screen when none is given (800 × 600 at 96 dpi when
// the application has no screen at all).
MetricheSchermo MetricheDi(const QScreen *schermo = nullptr);
// The metrics of the screen a window stands on.
MetricheSchermo MetricheDiFinestra(const QWidget &finestra);

// --- the task bar ---------------------------------------------------------------------------------

// Edges of the task bar, as the suite numbers them.
namespace bordo {
inline constexpr int16_t Sconosciuto = -1;
inline constexpr int16_t Sinistra = 0;
inline constexpr int16_t Alto = 1;
inline constexpr int16_t Destra = 2;
inline constexpr int16_t Basso = 3;
} // namespace bordo

// The desktop's panel, read from the area it keeps for itself: the edge where the screen's free
// area falls short of the whole (the bottom first, then the top, the left and the right), its
// rectangle as the area between the two. A panel that hides itself keeps no area, so it is never
// seen, and the flag stays False; a panel that keeps an area stands above the windows.
struct BarraTask
{
    int16_t bordo = bordo::Sconosciuto;
    bool nascondeAuto = false;
    bool sempreInPrimoPiano = false;
    int32_t superiore = 0, sinistra = 0, destra = 0, inferiore = 0; // pixels; right and bottom exclusive
};
BarraTask BarraTaskDi(const MetricheSchermo &schermo);
// The task bar as the suite's programs ask for it: its edge into piBordo and its rectangle in
// pixels into the four others; with no bar seen piBordo is -1 and the rectangle is left as it
// was. True when the bar hides itself. Of the primary screen when none is given.
bool StatoBarraTask(int16_t &piBordo, bool &pbSempreInPrimoPiano, int32_t &plSuperiore, int32_t &plSinistra,
    int32_t &plDestra, int32_t &plInferiore);
bool StatoBarraTask(const MetricheSchermo &schermo, int16_t &piBordo, bool &pbSempreInPrimoPiano,
    int32_t &plSuperiore, int32_t &plSinistra, int32_t &plDestra, int32_t &plInferiore);

// The screen height in twips that windows may use: up to the top of a task bar docked at the
// bottom that does not hide itself, else the whole height.
int32_t AltezzaUtileSchermo();
int32_t AltezzaUtileSchermo(const MetricheSchermo &schermo);

// --- documents --------------------------------------------------------------------------------------

// Opens a document with the program that the desktop associates with it. The name is always
// handed over as a file to open, never run: a program or a script is refused with error 70.
// The result is the one of the system's open call, above 32 when the document was opened (33),
// 2 when the file does not exist, 31 when nothing on the desktop opens it; 0 for a blank name;
// -1 with the error's number in piErrore when an error occurs (piErrore is 0 otherwise).
// A document opens with no parameters: the desktop's handler takes none.
int32_t ApriDocumento(QWidget *frm, const QString &psFile, bool pbCorto, int32_t &piErrore);

// The short form of a path. This system keeps no second, shorter name, so an existing path is
// its own short form; a missing one gives the path itself with pbPercorsoSeErrore, else "".
QString LeggiPercorsoCorto(const QString &psPercorso, bool pbPercorsoSeErrore);

// Hands a document or an address to the desktop's handler; true when the desktop took it.
bool ApriConDesktop(const QUrl &url);
// Where ApriConDesktop hands documents: QDesktopServices unless replaced (an empty function puts
// it back).
using ApritoreDocumenti = std::function<bool(const QUrl &url)>;
void ImpostaApritoreDocumenti(ApritoreDocumenti apritore);

// --- terminal sessions ------------------------------------------------------------------------------

// The terminal-services session of this process and the address of the client that works in it.
// This system has no terminal services: the sessions cannot be listed, so session 0 and an empty
// address.
int32_t IndirizzoClientTS(QString &psIndirizzo);
// Whether the sessions of this server can be listed: never on this system.
bool ElencaSessioniTS();
// The client address of this process's session, as four numbers joined by "."; the session id
// goes into plSessione. Here the session is 0 and the query of the address fails, so the address
// stays zero: "0.0.0.0".
QString LeggiIndirizzoClient(int32_t &plSessione);

} // namespace pn
