#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace pn {

// The acoustic signal, key "BeepCome" of section "Parametri Generali" of the program's ini files,
// read at start-up: empty for the system's beep; a frequency, ";" and a duration in milliseconds
// (20 when missing) for a tone; anything else names a wave file.
extern QString gsBeepCome;

// Plays the signal of gsBeepCome: the system's beep; a tone of the frequency (a frequency of 0 or
// below gives the generated tone, played to its end before returning); or the wave file, played
// while the program goes on (a missing file is silent).
void Suona();

// A tone as a complete WAVE file: a 44-byte header, then one unsigned byte a sample at 11025
// samples a second, the samples being d × 11025 / 1000 rounded to the nearest (halves to the even
// one). A sample is (sin(2π × f × i / 11025) + 1) × 128 without its fraction, at most 255; silence
// is 128. A duration below 0 gives no samples.
QByteArray CreaSuonoWav(float pfFrequenza, int32_t plDurata);

// Where the program's sounds go. Tones and wave files need an audio player of the desktop
// ("aplay", "paplay" or "pw-play"); without one they are silent.
class UscitaAudio
{
public:
    virtual ~UscitaAudio() = default;
    // The system's default beep.
    virtual void BeepPredefinito() = 0;
    // A tone of `frequenza` hertz for `durata` milliseconds.
    virtual void Beep(int32_t frequenza, int32_t durata) = 0;
    // A WAVE file in memory, played to its end before returning.
    virtual void SuonaWav(const QByteArray &wav) = 0;
    // A wave file, played while the program goes on; a missing file is silent.
    virtual void SuonaFile(const QString &file) = 0;
};

std::unique_ptr<UscitaAudio> CreaUscitaAudioDesktop();
// Installs the output that Suona uses (nullptr: the desktop's) and returns the one it replaces.
UscitaAudio *InstallaUscitaAudio(UscitaAudio *uscita);

} // namespace pn
