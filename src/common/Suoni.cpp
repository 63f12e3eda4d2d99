/*
 * Turns the text in gsBeepCome into a beep, a generated tone or the playing of a wave file. Suona
 * parses the text and hands the work to a UscitaAudio: the installed one, or else a desktop output
 * built on first use. The desktop output computes tones as WAVE data in memory and gives them to
 * an external player through a temporary file. Tones hold up the caller until the player ends,
 * while wave files play in a detached process.
 */
#include "common/Suoni.h"

#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "platform/util/ValoreNumerico.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <optional>

namespace pn {

QString gsBeepCome;

namespace {

// Samples are one byte on one channel, so this is also the number of bytes a second. The header,
// the sample count and the player's time limit all depend on it.
constexpr int32_t CampioniAlSecondo = 11025;

// WAVE numbers are stored low byte first: 11025, which is 0x2B11, becomes 11 2B 00 00.
void Aggiungi32(QByteArray &b, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b.append(static_cast<char>((v >> (8 * k)) & 0xFF));
}

void Aggiungi16(QByteArray &b, uint16_t v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

// The desktop's player of wave files, with the arguments that come before the file.
struct Lettore
{
    QString programma;
    QStringList argomenti;
};

// The first candidate found on the path wins, and an empty programma means there is none. The
// search is repeated for each sound.
Lettore TrovaLettore()
{
    const struct
    {
        const char *nome;
        QStringList argomenti;
    } candidati[] = { { "aplay", { QStringLiteral("-q") } }, { "paplay", {} }, { "pw-play", {} } };
    for (const auto &c : candidati) {
        const QString percorso = QStandardPaths::findExecutable(QString::fromLatin1(c.nome));
        if (!percorso.isEmpty())
            return { percorso, c.argomenti };
    }
    return {};
}

class UscitaDesktop final : public UscitaAudio
{
public:
    void BeepPredefinito() override { QApplication::beep(); }

    void Beep(int32_t frequenza, int32_t durata) override
    {
        if (durata > 0)
            SuonaWav(CreaSuonoWav(static_cast<float>(frequenza), durata));
    }

    void SuonaWav(const QByteArray &wav) override
    {
        const Lettore lettore = TrovaLettore();
        if (lettore.programma.isEmpty())
            return;
        // The file is deleted when this object goes out of scope, so the function has to wait for
        // the player before it returns.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/primanota-XXXXXX.wav"));
        if (!file.open() || file.write(wav) != wav.size())
            return;
        // The player is another process and sees just what has left this one's buffer.
        file.flush();
        QProcess processo;
        processo.start(lettore.programma, lettore.argomenti + QStringList { file.fileName() });
        // The playing time comes from the bytes after the 44-byte header: 220 samples give 19 ms,
        // so the wait is at most 3019 ms. The limit stops at 60 seconds, and a tone still playing
        // then is cut off.
        const qint64 millisecondi = (wav.size() - 44) * 1000LL / CampioniAlSecondo;
        if (!processo.waitForFinished(static_cast<int>(std::min<qint64>(millisecondi + 3000, 60000)))) {
            processo.kill();
            processo.waitForFinished(1000);
        }
    }

    void SuonaFile(const QString &file) override
    {
        const QString percorso = ggUtil().PercorsoLocale(file.trimmed());
        const Lettore lettore = TrovaLettore();
        if (lettore.programma.isEmpty() || !QFileInfo(percorso).isFile())
            return;
        QProcess::startDetached(lettore.programma, lettore.argomenti + QStringList { percorso });
    }
};

// Returning a reference to the pointer lets InstallaUscitaAudio assign through it. The pointer
// does not own its object, so whoever installs an output must keep it alive until it is replaced.
UscitaAudio *&uscitaInstallata()
{
    static UscitaAudio *u = nullptr;
    return u;
}

UscitaAudio &Uscita()
{
    if (UscitaAudio *u = uscitaInstallata())
        return *u;
    static const std::unique_ptr<UscitaAudio> desktop = CreaUscitaAudioDesktop();
    return *desktop;
}

std::optional<double> Numero(const QString &testo)
{
    // This parse just decides whether the text is a number; the value comes from CDoppio.
    const auto n = NumeroDaTestoItaliano(testo.trimmed());
    if (!n)
        return std::nullopt;
    return ggUtil().CDoppio(testo.trimmed());
}

} // namespace

QByteArray CreaSuonoWav(float pfFrequenza, int32_t plDurata)
{
    // The product needs 64 bits: above 194783 ms it would overflow an int32_t.
    const int64_t prodotto = static_cast<int64_t>(std::max(plDurata, 0)) * CampioniAlSecondo;
    int64_t n = prodotto / 1000;
    const int64_t resto = prodotto % 1000;
    // 20 ms make 220.5 samples and give 220, while 60 ms make 661.5 and give 662.
    if (resto > 500 || (resto == 500 && n % 2 == 1))
        ++n;

    QByteArray b;
    b.reserve(static_cast<qsizetype>(44 + n));
    b.append("RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: the other 36 of the header plus the
    // samples, so 256 for 220 samples.
    Aggiungi32(b, static_cast<uint32_t>(n + 36));
    b.append("WAVEfmt ", 8);
    Aggiungi32(b, 16);
    Aggiungi16(b, 1); // PCM
    Aggiungi16(b, 1); // one channel
    Aggiungi32(b, CampioniAlSecondo);
    Aggiungi32(b, CampioniAlSecondo); // bytes a second
    Aggiungi16(b, 1); // bytes a sample
    Aggiungi16(b, 8); // bits a sample
    b.append("data", 4);
    Aggiungi32(b, static_cast<uint32_t>(n));

    const double duePi = 8 * std::atan(1.0);
    for (int64_t i = 0; i < n; ++i) {
        // The sine is moved from -1..1 to 0..256. At 2756.25 Hz, a quarter of the sample rate,
        // sample 1 is at the crest and its 256 becomes 255.
        const double valore
            = (std::sin(duePi * static_cast<double>(pfFrequenza) * static_cast<double>(i) / CampioniAlSecondo)
                  + 1)
            * 128;
        // A full-scale sample (a sine of exactly 1) is the top of the byte, not past it.
        const int campione = std::clamp(static_cast<int>(valore), 0, 255);
        b.append(static_cast<char>(campione));
    }
    return b;
}

std::unique_ptr<UscitaAudio> CreaUscitaAudioDesktop()
{
    return std::make_unique<UscitaDesktop>();
}

UscitaAudio *InstallaUscitaAudio(UscitaAudio *uscita)
{
    UscitaAudio *prima = uscitaInstallata();
    uscitaInstallata() = uscita;
    return prima;
}

void Suona()
{
    UscitaAudio &uscita = Uscita();
    const QString testo = gsBeepCome;
    if (testo.trimmed().isEmpty()) {
        uscita.BeepPredefinito();
        return;
    }
    // The first semicolon divides the text: "880;200" is 880 Hz for 200 ms. When the first part is
    // no number it is taken as a file name, and what follows the semicolon is ignored.
    const qsizetype k = testo.indexOf(u';');
    const QString primo = k >= 0 ? testo.left(k) : testo;
    const QString secondo = k >= 0 ? testo.mid(k + 1) : QString();
    try {
        const std::optional<double> frequenza = Numero(primo);
        if (!frequenza) {
            uscita.SuonaFile(primo);
            return;
        }
        // A duration that is missing or not a number is the default one.
        const std::optional<double> letta = Numero(secondo);
        const int32_t durata = letta ? ggUtil().CLungo(*letta) : 20;
        // Beep takes a whole frequency, so a fraction is lost on that path. For "0;500" the
        // generated data is 5512 samples of 128, a silence of half a second that still holds up
        // the caller if a player is found.
        if (*frequenza > 0)
            uscita.Beep(ggUtil().CLungo(*frequenza), durata);
        else
            uscita.SuonaWav(CreaSuonoWav(static_cast<float>(*frequenza), durata));
    } catch (const ErroreVb &) {
        // A signal that cannot be made is silent.
    }
}

} // namespace pn
