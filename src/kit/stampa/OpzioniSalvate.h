#pragma once

#include <QString>
#include <QStringList>

namespace pn {

class OpzStampa;

// The options of a print that the operator can save in an ini file, in this terminal's or the
// common one, in the print's own section or in "Opzioni Stampa" (the defaults of every print):
// 25 rows, each a key and the text it is written as.
namespace opzionisalvate {

inline const char *const SezioneDefault = "Opzioni Stampa";
inline constexpr int Righe = 25;

// The row's caption and key.
QString Didascalia(int riga);
QString Chiave(int riga);
// The index of the row's value label, -1 for the rows that have none (22 and 23).
int EtichettaDi(int riga);

// The text the row's key is written as; `cancella` is set when the key is removed instead.
// `cartellaFile` is the folder of the file last chosen in the dialog, "" when none was.
QString Valore(
    const OpzStampa &opz, int riga, double fattoreVideo, const QString &cartellaFile, bool &cancella);
// The text the row's value label shows; `cambia` is false when the label keeps what it shows.
QString Etichetta(
    const OpzStampa &opz, int riga, double fattoreVideo, const QString &cartellaFile, bool &cambia);

// "Fatt": the zoom relative to the screen factor, two decimals, written with "." whatever the
// regional format, so that every terminal reads it back.
QString Fattore(float zoom, double fattoreVideo);

// Writes (or removes) the ticked rows' keys in the section of the file. Removing touches only
// the keys of the rows, never the rest of the section. A value the file cannot hold is not written:
// the answer names each such key and why (empty when all went in).
QString Scrivi(const OpzStampa &opz, const QList<bool> &spuntate, bool cancella, const QString &file,
    const QString &sezione, double fattoreVideo, const QString &cartellaFile);

// The saved options into the options of a print, each key from the first place that holds it:
// the print's own section in this terminal's ini, then in the common ini, then "Opzioni Stampa"
// in this terminal's ini, then in the common one. A key whose value the options cannot take is
// passed over. "Fatt" is read with "." or ",".
void Applica(OpzStampa &opz, const QString &fileTerminale, const QString &fileComune, double fattoreVideo);

} // namespace opzionisalvate
} // namespace pn
