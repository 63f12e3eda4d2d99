#pragma once

#include "kit/stampa/RoutineStampanti.h"
#include "kit/ui/Finestra.h"

#include <QVariant>
#include <optional>

class QLabel;
class QPushButton;

namespace pn {

class MotoreStampa;
class SinkMessaggi;

// Texts of the progress window.
namespace testistampaincorso {
inline const char *const Titolo = "Stampa ordini in corso";
inline const char *const InStampa = "Stampa ordine in corso.";
inline const char *const Interrompi = "Interrompi la stampa";
} // namespace testistampaincorso

// The print-progress window: the print engine holds it while a print runs, and its stop button
// asks the engine to stop at the next page.
class frmStampaInCorso : public Finestra
{
    Q_OBJECT

public:
    explicit frmStampaInCorso(SinkMessaggi &messaggi, QWidget *parent = nullptr);
    ~frmStampaInCorso() override;

    // The engine that is printing: set by the print, cleared when the window unloads.
    MotoreStampa *ogStampa = nullptr;

    QLabel *lblStamp = nullptr;
    QLabel *LblPrePag = nullptr; // hidden: nothing shows the page being printed
    QLabel *LblPag = nullptr;
    QPushButton *ComSTampa = nullptr;
    QLabel *PicVosk = nullptr;

    void ComSTampa_Click();
    // The engine asks for the login data of the e-mail it is about to send: the print-choice
    // dialog asks them in request mode and they pass into the options of the engine printing.
    QVariant ChiediEmailLogPwd();
    // Where the request finds the printers, the host and the messages; set by the list-print
    // dialog before a print.
    void ImpostaAmbiente(const AmbienteStampanti &ambiente) { amb_.emplace(ambiente); }

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;

private:
    void crea();

    SinkMessaggi &msg_;
    std::optional<AmbienteStampanti> amb_;
};

} // namespace pn
