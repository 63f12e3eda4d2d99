#pragma once

#include <QString>
#include <QStringList>

namespace pn {

// Full path of the main ini of this workstation (from the host, or searched).
extern QString gsFileIni;
// Full path of the database ini that the main ini points to; empty when there is none.
extern QString gsFileIniComune;

// Reads the key from the main ini, then from the database ini. The status is "0" when neither
// has it (`valore` is then the default), otherwise the value's length + 1, as text.
QString LeggiIni(const QString &sezione, const QString &chiave, const QString &predefinito, QString &valore);

// Writes (or deletes) one key or one section. Without `file` the file is chosen: the main ini when
// it has the key, else the database ini when that has it, else (when creating is allowed) the
// database ini for a target file of 2 or more and a database ini set, the main ini otherwise.
// True when the file was written; with `avvisa` a failure is shown to the operator.
bool ScriviIni(const QString &sezione, const QString &chiave, const QString &valore, bool avvisa = false,
    bool creaSeManca = true, int fileDestinazione = 0, bool cancellaSezione = false,
    bool cancellaChiave = false, const QString &file = QString());

// The text with every placeholder (a key between two delimiters, found without regard to case)
// replaced by that key's value in `sezione` (read with LeggiIni; a missing key gives ""). Each
// placeholder is expanded once, left to right: a value that itself holds delimiters is kept as it
// is, never expanded again. `primoSegnaposto` and `primoValore` receive the first placeholder with
// its delimiters and its value.
QString SostituisciParametri(const QString &testo, const QString &delimitatore, const QString &sezione,
    QString &primoSegnaposto, QString &primoValore);

// Finds the main ini when `gsFileIni` is empty: the first existing file among the /I switch of
// `rigaComando`, "IniPrincipale" of section "Setup" of the installation ini, the system folder, the
// program's "main" folder, the current folder and the program folder (`nomeFile` in each). 0 when
// found (and `gsFileIni` set), -1 when not (after telling the operator and releasing the links).
int CercaFileIni(const QString &nomeFile, const QString &rigaComando,
    const QString &iniInstallazione = QStringLiteral("C:\\TarvelInst.ini"));

// Chooses the database ini from the main ini (asking the operator when "NumIni" offers a list) and
// sets `gsFileIniComune`. 0 when done, -1 when the main ini names none (after telling the operator
// and releasing the links).
int ScegliIniDatabase();
// More database inis than a list question can show are refused: a main ini written wrong.
inline constexpr int MassimoIniDatabase = 99;

// The program's command line as one text, the switches after the program's name.
QString RigaComandoProgramma();

} // namespace pn
