#pragma once

#include "common/Guida.h"
#include "common/Suoni.h"
#include "kit/ui/ScalaSchermo.h"

#include <QString>
#include <cstdint>
#include <optional>

class QApplication;

namespace pn {

// Values the start-up sets for the rest of the program.
extern QString gsProgramma; // "p", the program letter handed to the suite's components
extern bool gbSuona;
extern QString gsParamM; // the /M switch
extern QString gsParamP; // the /P switch up to its first blank
extern QString gsKeySecAvvio; // the rest of /P: the window key of the first window
extern QString gsRispostaPrepProc; // the host's answer to "PrepProcCorr"
extern int16_t giModoApertura;
// The screen factors, as the program's scaling settings hold them (ImpostazioniVideoProgramma).
extern double &gdRisVidGenerale, &gdRisVidPersBase, &gdRisVidStaVid, &gdRisVidHelp, &gdRisVidMsgCom;
extern bool gbLisSpostaCurs, gbLisClickNoSel;

// The program's start-up, run once by the program entry with its identifier (20): switches,
// hidden main window, host link, help file, company database, company settings, screen factors,
// lookup library, registration with the host and the first window named by /F. Every failure
// shows its message and ends the program through the main window's timer.
void AvvioProgramma(int32_t plIdProgramma, const QString &rigaComando);
void AvvioProgramma(int32_t plIdProgramma);

// The program entry's whole life: the start-up, the event loop, the release of what is left.
int EseguiPrimaNota(QApplication &app);

// Loads every company parameter (LeggiParAzienda).
void InizAzienda();
// Releases the connections and, with `rilascia`, the host link, ignoring every error.
void TerminaConnessioni(bool rilascia);
// Shows a window's failure to open and, with `chiudi`, asks for the program to close.
void ErroreApertura(const QString &psMessaggio, std::optional<int> pvBottoni, bool &pbChiudi);

// /P split at its first blank: the part before, and the window key after it.
void DividiParamP(const QString &valore, QString &paramP, QString &keySec);

// The screen factors from the ini section "Risoluzione Video" of the program's ini files
// (RisolviFattoriVideo).
FattoriVideo LeggiFattoriVideo(double fattoreSchermo);
// Reads a key of "Risoluzione Video" from the program's ini files.
QString LeggiChiaveRisVid(const QString &chiave, const QString &predefinito);

// The hidden main window, created and loaded when missing.
void CreaFinestraPrincipale();
// Puts the program's window, closing and connection routines behind the host link's hooks.
void CollegaAgganci();
// Detaches from the host and drops the host link. With `dopo` (inside a host command) the link
// the program owns detaches and goes only once the command has been answered.
void RilasciaCollegamentoMenu(bool dopo = false);

} // namespace pn
