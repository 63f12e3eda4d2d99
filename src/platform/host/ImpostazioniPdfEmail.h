#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace pn::pdfemail {

// The PDF and e-mail settings of the suite's prints, kept as named host parameters. Each has a
// number (1 to 22: the order of the panel and of the save request); the settings marked per
// configuration exist once per e-mail configuration: with numbered configurations in use
// (`EmailTipoNum` 1 to 3) their keys end in "1", "2" or "3", else they have no ending.
inline constexpr int Numero = 22;
inline constexpr int Configurazioni = 3;

// The key of setting `n` (setting 5 answers its current address, "EmailTo").
QString Chiave(int n);
bool PerConfigurazione(int n);
// Every key that setting `n` keeps: for 5 the three addresses, their number and the current one.
QStringList ChiaviDi(int n);
// The key of a per-configuration setting for configuration `k` (1 to 3) in numbered mode, or
// without ending (k = 0).
QString ChiaveConfigurazione(const QString &chiave, int k);
// True for a per-configuration key without ending ("EmailServerSMTP", any case).
bool ChiaveSenzaFinale(const QString &chiave);
// The number of configuration in use from the text of `EmailTipoNum`: 1 to 3, 0 for single
// mode (empty, 0, anything else that is no whole number; larger numbers count as 3).
int ConfigurazioneInUso(const QString &valore);

// The save request "ScriviIniComuni": 69 characters, "+" or "-", "g" or "p", 22 marks per
// configuration ("S", "N", "X" for a setting that is not per configuration in 2 and 3), "V".
struct RichiestaIni
{
    bool salva = true;
    bool comune = false;
    // marks[k][n-1] for configuration k+1 and setting n
    bool segnate[Configurazioni][Numero] = {};
};
// False when the text is not a well-formed request.
bool LeggiRichiestaIni(const QString &testo, RichiestaIni &richiesta);

} // namespace pn::pdfemail
