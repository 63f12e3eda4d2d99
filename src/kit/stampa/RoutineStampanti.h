#pragma once

#include "kit/stampa/BackendStampanti.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace pn {

class MenuClient;
class OpzStampa;
class SinkMessaggi;

// The program's own printer state for its whole run.
//
// The system's default printer is never changed: a printer that is not in the toolkit's list is
// printed on directly, by name, and a switch of the default printer (`ImpostaStampantePred`)
// changes only the default that this process sees.
struct StatoStampanti
{
    // 0 until a printer of the toolkit's list was made current, then 1 for good: from then on
    // the current printer no longer follows the default printer.
    int16_t giModoStampante = 0;
    // The default printer of this process as "name,driver,port"; empty: the system's.
    QString predefinitaProcesso;
    // The toolkit's current printer once it was set (`giModoStampante` 1).
    std::optional<StampanteToolkit> corrente;
};

// The state of the running program.
StatoStampanti &gStatoStampanti();

// What the printer routines work with.
struct AmbienteStampanti
{
    BackendStampanti &backend;
    StatoStampanti &stato;
    SinkMessaggi &msg;
    QString fileIni; // this terminal's ini: saved options of a print
    QString fileIniComune; // read after it when it lacks a key
    MenuClient *host = nullptr; // "OSPlatform"; none reads as empty
    // The screen factor of the print windows ("StaVid"): the preview's zoom is saved relative
    // to it; 0 or less: none.
    double fattoreVideo = 1;
    // The subject and the text of an e-mail kept in slot 1 to 5 of the common database (row
    // "PdfEmail" of `Appoggio`); false when they could not be read. None: no subject nor text.
    std::function<bool(int16_t slot, QString &oggetto, QString &testo)> leggiTestiEmail = {};
};

// The toolkit's current printer: the one set by `AttivaStampanteOpz` or `UsaStampantePred`, else
// the default printer (with the paper of the toolkit's printer of that name, 0 when it has none).
StampanteToolkit StampanteCorrente(const AmbienteStampanti &amb);

// The configured printers into `aStampanti` and their ports into `aPorte`, index by index.
void LeggiListaStampanti(const AmbienteStampanti &amb, QStringList &aStampanti, QStringList &aPorte);
// The port of a configured printer ("" when unknown); its driver into `psDriver`.
QString LeggiPortaStampante(const AmbienteStampanti &amb, const QString &psNome, QString &psDriver);
// "driver,port,..." split: the text before the first comma and the text between the first two.
void SeparaDriverPorta(const QString &psValore, QString &psDriver, QString &psPorta);
// The default printer: its name, or, when the toolkit has no printer of that name, an empty
// `psNome` and the name in `psNomeNonTrovata`; the port is the text after the second comma.
std::optional<StampanteToolkit> LeggiStampantePred(
    const AmbienteStampanti &amb, QString &psNome, QString &psNomeNonTrovata, QString &psPorta);
// Makes the default printer current again, once a printer was made current. Raises error 484
// when the default printer is not one the toolkit can print on.
void UsaStampantePred(AmbienteStampanti &amb, QString &psNome, QString &psNomeNonTrovata, QString &psPorta);
// Writes a printer into the options (also back from the PDF printer with `pbRipristina`).
bool ImpostaStampante(const AmbienteStampanti &amb, QString &psNome, OpzStampa &pgOpzSta, bool pbRipristina);
// Before a print on paper: true when the options' printer can be printed on.
bool AttivaStampanteOpz(AmbienteStampanti &amb, OpzStampa &pgOpzSta, bool pbMsg);
// True when the printer can be used for a print.
bool CambiaStampantePred(AmbienteStampanti &amb, const QString &psNome, bool pbMsg, const QString &psNomeAlt);
// Makes a configured printer (with driver and port) the default printer of this process.
bool ImpostaStampantePred(AmbienteStampanti &amb, const QString &psNome);
void ScriviStampantePred(
    AmbienteStampanti &amb, const QString &psNome, const QString &psDriver, const QString &psPorta);
// Tells the operator the default printer is not available and forgets the key of the print.
void MsgStampantePredMancante(
    const AmbienteStampanti &amb, const QString &psChiave, const QString &psNome, const QString &psSezione);
// A network printer ("\\server\queue") on a host that reports "OSPlatform" "2".
bool VerifStampanteRete(const AmbienteStampanti &amb, const StampanteToolkit &pgStampante);

} // namespace pn
