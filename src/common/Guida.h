#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class QWidget;

namespace pn {

// The program's help file: the value of /H in the host's launch information, set at start-up;
// empty when there is none.
extern QString gsFileHelp;

// Commands of the help viewer.
namespace comandoguida {
inline constexpr int16_t Sommario = 1;
inline constexpr int16_t Indice = 2;
inline constexpr int16_t Contesto = 15;
} // namespace comandoguida

// The help viewer: shows the contents, the index or the topic of a context number of a help file.
// It runs beside the program: a call returns at once and reports nothing.
class VisualizzatoreGuida
{
public:
    virtual ~VisualizzatoreGuida() = default;
    // `percorso` is the file, followed by "::/" and a topic or by ">" and a viewer window when
    // given; `dato` is 0, the context number or the keyword of the index.
    virtual void HtmlHelp(QWidget &finestra, const QString &percorso, int16_t comando, const QVariant &dato)
        = 0;
};

// The desktop's viewer: the contents and the index open the help file with the program that the
// desktop associates with it, on its first page. A topic opens in `xchm`, which reads the file's
// own map of context numbers, when it is installed; otherwise the file opens on its first page and
// the window's status bar says that the topic could not be shown. A compiled help file (".chm")
// needs a viewer of its own: when none is installed, or the desktop cannot open the file, the
// window's status bar says so, once for the life of the viewer.
std::unique_ptr<VisualizzatoreGuida> CreaVisualizzatoreDesktop();
// Installs the viewer that F1 uses (nullptr: the desktop's) and returns the one it replaces.
VisualizzatoreGuida *InstallaVisualizzatoreGuida(VisualizzatoreGuida *visualizzatore);

// The help context number of a window or a control (0 or negative: none); a widget that was
// given none has 0.
void ImpostaHelpContextID(QWidget &controllo, int32_t numero);
int32_t HelpContextID(const QWidget &controllo);

// F1 (112) opens the help when the program has a help file: with Ctrl alone (Shift 2) the
// contents, with Alt alone (4) the index, with any other modifiers the topic plContesto, or when
// it is negative the topic of the window's focused control, its containers or the window. True
// when it was handled (KeyCode is then 0); any other key, or no help file, answers False.
bool GestTastoF1(int16_t &KeyCode, int16_t &Shift, QWidget &frm, int32_t plContesto);

// The help file to use: the program's, with the extension ".chm" in place of an older one when
// such a file exists (else ""); a name ending in ".chm" (any case) is taken without looking.
QString LeggiFileHelp();
// The context number for the window's focused control: its own when above 0, else that of its
// nearest container that has one, else the window's.
int32_t LeggiHelpContextId(const QWidget &frm);
// The context number of the nearest container of the control that has one (above 0), or 0.
int32_t LeggiHelpContextCont(const QWidget *controllo);

void HelpDisplayToc(
    QWidget &finestra, const QString &psFile, const QString &psArgomento, const QString &psFinestra);
void HelpContext(QWidget &finestra, const QString &psFile, int32_t plContesto, const QString &psFinestra);
// The index at a keyword (at most 255 characters; "" for none).
void HelpIndex(QWidget &finestra, const QString &psFile, const QString &psParola);

// The window sees F1 before its controls do: the key opens the help as GestTastoF1 says, with the
// context found from the focused control, and goes no further when it did. Once per window.
void AttivaTastoF1(QWidget &frm);

} // namespace pn
