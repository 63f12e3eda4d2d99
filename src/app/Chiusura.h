#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

class Finestra;

// Asks for the program to close: `subito` checks now whether it can, otherwise the main window's
// timer checks after the current event, and again every 100 ms while windows are in use.
void ChiudiProgramma(bool subito);
void AvviaChiusura(bool subito);
// Arms the timer for a close that does not ask whether windows are in use.
bool ChiudiProgrammaSubito();
// 0: close now; otherwise close only when no window is in use. True when the windows were closed.
bool VerificaChiusura(int16_t &chiudi);
// Whether the loaded windows still keep the program running: any window other than the main
// window, the connection splash and the lookup window.
bool FormsInUso();
// Closes every window and ends the program; true when it got through.
bool ChiudiForms();
bool ChiudiTutto();
// Unloads every window from the last loaded to the first, except the one captioned `tenere`
// and the lookup windows (asked to close afterwards). False when a window refused.
bool ScaricaForms(const std::optional<QString> &tenere, int16_t &esito);
// True while the program's close unloads its windows: a lines editor it closes commits its lines
// as its "Chiudi" does.
bool ScaricamentoInCorso();
// Releases the database objects and the host link.
void FineProgramma();
void RilasciaOggetti();
// Called by a working window when it unloads: hands control back to its launcher or to the
// menu (not during the host's "fine") and asks for a normal close.
void ChiusuraForm(Finestra &finestra, bool restituisci);
void RitornaAlChiamante(const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia);
void TornaAlMenu();
void TornaMenu();

// True once the program has ended (its main window unloaded); the event loop is asked to quit.
bool ProgrammaTerminato();
// For the tests, which run many start-ups in one process.
void AzzeraProgrammaTerminato();

} // namespace pn
