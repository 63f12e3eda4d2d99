#pragma once

#include "kit/stampa/RoutineStampanti.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace pn {

class ComponenteStampa;
class FrmSceltaStam;
class FrmVStampa;
class OpzStampa;
class frmStampaInCorso;

// Texts of the list-print dialog.
namespace testicomlinstampa {
inline const char *const Titolo = "Stampa dati della lista";
inline const char *const UnaAllaVolta = "Si può lanciare solo una stampa alla volta";
inline const char *const ScegliereOrientamento = "Scegliere un' orientamento";
inline const char *const ScegliereTipo = "Scegliere un tipo di stampa";
inline const char *const TitoloFont = "Scegliere il font per la stampa";
inline const char *const GiaAvviata
    = "La stampa di questa lista è già stata avviata: per stamparla di nuovo chiudere questa "
      "finestra e scegliere ancora \"Stampa\" dalla lista";
inline const char *const NessunaStampante
    = "Non è installata nessuna stampante: scegliere con \"Seleziona Stampante\" la stampa a video, "
      "su file o in PDF";
} // namespace testicomlinstampa

// The dialog that prints the rows of a list: orientation, all the columns or the visible ones,
// the font and the printer, then "&STAMPA". The list component sets `ogComlin` before it shows
// the dialog; starting a print releases it, so each showing starts one print at most.
class FrmComlinStampa : public Finestra, public MembriFinestra
{
    Q_OBJECT

public:
    explicit FrmComlinStampa(const AmbienteStampanti &ambiente, QWidget *parent = nullptr);
    ~FrmComlinStampa() override;

    // The print's name: the section of its own saved options. Set before the options are first used.
    QString osNomeStampa;
    // The list component that prints; nullptr once a print was started.
    ComponenteStampa *ogComlin = nullptr;
    // The windows handed to every print: the preview of a print on the screen (when none is
    // handed, each print to the screen opens a preview of its own) and the progress window.
    QPointer<FrmVStampa> ofrmVStampa;
    QPointer<frmStampaInCorso> ofrmStampaInCorso;
    // The font dialog: the starting font and the title in, the chosen font out (nothing when
    // cancelled). The toolkit's font dialog unless a test puts its own.
    std::function<std::optional<QFont>(const QFont &, const QString &)> ScegliFont;

    QGroupBox *fraOrientamento = nullptr;
    MatriceControlli<QRadioButton> OptOrientamento { QStringLiteral("OptOrientamento"), this };
    QGroupBox *FraTipSta = nullptr;
    MatriceControlli<QRadioButton> OptTipsta { QStringLiteral("OptTipsta"), this };
    QPushButton *CmdSceFont = nullptr;
    QPushButton *comSceStam = nullptr;
    QLabel *labStaAttuale = nullptr;
    QPushButton *ComUsaDef = nullptr;
    QPushButton *CmdStampa = nullptr;
    QPushButton *CmdEsci = nullptr;

    const QFont &mgFontStampa() const { return mgFontStampa_; }
    // The options of this print, created on first use.
    OpzStampa &mgOpzSta();
    // The print-choice dialog, once "Seleziona Stampante" has loaded it.
    FrmSceltaStam *SceltaStam() const { return sceltaStam_.get(); }

    void VisStaAttuale();
    void CmdStampa_Click();
    void CmdSceFont_Click();
    void comSceStam_Click();
    void ComUsaDef_Click();
    void CmdEsci_Click();

    void ButtonComando(const QString &psKey) override { Q_UNUSED(psKey) }
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;

protected:
    void Form_Load() override;

private:
    void crea();
    void messaggio(const QString &testo);
    void opzioniSalvate();

    AmbienteStampanti amb_;
    QFont mgFontStampa_;
    std::unique_ptr<OpzStampa> mgOpzSta_;
    std::unique_ptr<FrmSceltaStam> sceltaStam_;
};

} // namespace pn
