#pragma once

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
extern QString gsFileHelp; // /H of the launch information
extern int16_t giModoApertura;
extern double gdRisVidGenerale, gdRisVidPersBase, gdRisVidStaVid, gdRisVidHelp, gdRisVidMsgCom;
extern QString gsBeepCome;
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

// The screen factors from the ini section "Risoluzione Video" ("Generale", "PersBase",
// "StaVid", "Help", "MsgCom"): -2 means "as the general factor" (or the personal base when the
// general one is itself -2), and a result of -2 or 0 means the screen's own factor.
struct FattoriVideo
{
    double generale = 0, persBase = 0, staVid = 0, help = 0, msgCom = 0;
};
FattoriVideo LeggiFattoriVideo(double fattoreSchermo);

// The hidden main window, created and loaded when missing.
void CreaFinestraPrincipale();
// Puts the program's window, closing and connection routines behind the host link's hooks.
void CollegaAgganci();
// Detaches from the host and drops the host link. With `dopo` (inside a host command) the link
// the program owns detaches and goes only once the command has been answered.
void RilasciaCollegamentoMenu(bool dopo = false);

} // namespace pn
