#pragma once

#include "kit/ui/Finestra.h"

class QLabel;
class QLineEdit;

namespace pn {

// The splash shown while the program connects to a database (and, later, while a window loads).
// One shared instance: Carica creates and loads it, Scarica unloads and drops it.
class frmConn : public Finestra
{
    Q_OBJECT

public:
    // The shared instance, loaded (created on first use).
    static frmConn &Carica();
    // Unloads and drops the shared instance, when there is one.
    static void Scarica();
    // The shared instance when loaded, else nullptr.
    static frmConn *Istanza();

    QLineEdit *txtNomeDb = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *labTitolo = nullptr;
    QLabel *labVersione = nullptr;
    QLabel *LabDataVer = nullptr;
    QLabel *imgOracle = nullptr;
    QLabel *imgAccess = nullptr;

    // Shows the window at once and lets it paint before the caller blocks on the connection.
    void Ridisegna();

protected:
    void Form_Load() override;

private:
    frmConn();
};

} // namespace pn
