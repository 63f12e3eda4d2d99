#pragma once

#include "kit/ui/Finestra.h"

#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace pn {

// The preview's size as the zoom scale shows it, in percent of the screen factor `g` of the
// print windows (a factor of 0 or less: of the plain size). A zoom whose percentage lies outside
// the scale is brought to its nearer end, since the scale takes no other value.
int16_t ScalaDaZoom(float zoom, double g);
// The zoom stored for a percentage of the scale, to four decimals.
float ZoomDaScala(int scala, double g);

namespace testivstapar {
inline const char *const Titolo = "Grandezza visualizzazione stampe";
inline const char *const Prova1 = "Testo di Prova. Grandezza dei Caratteri in stampa, ";
inline const char *const Prova2 = "usando come Font base Arial di grandezza 10 ";
inline constexpr int ScalaMinima = 50;
inline constexpr int ScalaMassima = 180;
} // namespace testivstapar

// How large the pages appear in the print preview, as a percentage shown on a sample text, and
// whether the preview keeps its pages. The caller sets the scale and the box, opens the window
// and reads both back only when "OK" closed it: the close box leaves the caller's options as
// they were.
class frmVStaPar : public Finestra
{
    Q_OBJECT

public:
    explicit frmVStaPar(QWidget *parent = nullptr);

    QLabel *PicProva = nullptr;
    QScrollBar *VsbProp = nullptr;
    QLabel *LabProp = nullptr;
    QCheckBox *CheMemVid = nullptr;
    QPushButton *CmdOk = nullptr;

    // True when "OK" closed the window since it was last loaded.
    bool Confermata() const { return confermata_; }

    void VsbProp_Change();
    void LabProp_DblClick();
    void CmdOk_Click();

protected:
    void Form_Load() override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    bool confermata_ = false;
};

} // namespace pn
