#pragma once

#include "common/ImpostaForm.h"
#include "platform/ui/Finestra.h"
#include "platform/ui/MembriFinestra.h"

class QLabel;
class QStatusBar;

namespace pn {

// The journal header window. Here it is the shell that the program's start-up, the host's
// commands and the closing rely on: its archive and table names, its caption, the launch keys,
// the load flag and the refusal to close while an entry is being inserted. The record cycle and
// the fields come with the header itself. Its keys already go through the common key routines.
class frmPNTest : public Finestra, public MembriFinestra
{
    Q_OBJECT

public:
    frmPNTest();

    // Set by the opener before the window loads.
    QString osTipoArcPn; // "N" journal, "F" off-books, "A" staging
    QString osTipoGestMovPN;
    QString osFilePNTest, osFilePNDet, osFilePNDetApp, osFilePNIva, osFilePNIvaApp;
    QString osFileNumera, osFilePNScad, osFilePNPagScadApp;

    // The record cycle's mode, as the page-command component will report it.
    enum class Modo { Ricerca, Visualizza, Inserimento, Duplicazione };
    Modo oiModo = Modo::Ricerca;

    // The entry another program asked for ("PNAnno", "PNNumReg" of the host's store).
    QString osAnnoRichiesto, osNumRegRichiesto;

    void AttivatoDaAltri() override;
    void PassaA() override;
    void MenuFrm() override;
    void ButtonComando(const QString &psKey) override;

    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
    void Form_KeyPress(int16_t &KeyAscii) override;

    // How the window loads through the common set-up: it has a page-command component, honours
    // "/RO" and is scaled to the screen, with the loading notice.
    static OpzioniForm OpzioniCaricamento();

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;

private:
    QLabel *labArchivio_ = nullptr;
    QStatusBar *staBarra_ = nullptr;
};

// The caption of the header window of an archive: "Gestione Prima Nota" with ".", " Extracontabile"
// or " di appoggio", then the company's name when there is one.
QString CaptionPrimaNota(const QString &archivio, const QString &ditta);

} // namespace pn
