#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace pn {

class MenuHostLocale;

// What the stand-in menu host reads from its own ini file (sections and keys without regard to
// case, values as written):
//
//   [Ditta]      Descrizione, NomeDB, Connessione   -> the host parameters "DescAzie",
//                                                      "NomeDBAzie", "ConnectDBAzie"
//   [Menu]       Utente, Terminale, DataLavoro (dd/mm/yyyy), FileIni (main ini path), Help,
//                Programma (default: primanota next to menuhost), Argomenti (put before the
//                launch switches), Registro (a file receiving every call, text and command),
//                Avvia (a window name launched at start), Comandi (host commands sent once the
//                program attaches, separated by ";", "word" or "word=parameter"),
//                EsciAllaFine ("S": end when the last program has ended), Traccia ("S": the
//                window's log shows the program's calls too; the Registro file always has them)
//   [Parametri]  any dotted name = value ("CoGe.AnnoCorr=2026", "Ditta.RegIvaVen=V"); also the
//                PDF and e-mail settings that the program asks to save for this terminal
//   [ParametriComuni]  the same for the values common to all terminals, read before [Parametri];
//                the program's requests "ScriviIniComuni" and "LeggiIniComuni" write and read
//                these two sections
//   [Personal]   section.key = value ("PN.LanCespiti=S" is "Personal.PN.§LanCespiti")
struct ConfigMenuHost
{
    QString programma;
    QStringList argomenti;
    QString registro;
    QString avvia;
    QStringList comandi;
    QString help;
    bool esciAllaFine = false;
    bool traccia = false;
};

// The key = value lines of a section, in file order; ";" lines are comments. The file is read as
// the program reads its ini files (UTF-8 or Windows-1252, any line end).
QList<QPair<QString, QString>> LeggiSezioneIni(const QString &file, const QString &sezione);

// Reads the ini into the host's store and returns the rest of the settings.
ConfigMenuHost CaricaConfigMenuHost(const QString &file, MenuHostLocale &host);

} // namespace pn
