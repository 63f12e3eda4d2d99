/*
 * Checks the bytes of the WAV that CreaSuonoWav builds, and which output call Suona makes for a
 * given gsBeepCome. The tone tests read the returned array in memory, through little-endian
 * readers at fixed offsets. The signal tests put a recording UscitaAudio in place of the installed
 * one and compare the strings it gathers. Campione serves both halves, so the recorder depends on
 * the same 44-byte header that the tone tests verify.
 */
#include "common/Suoni.h"

#include <QStringList>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace pn;

namespace {

uint32_t Lungo(const QByteArray &b, int posizione)
{
    // Works at odd offsets too, since the pointer overload reads unaligned bytes. It checks no
    // bounds: the caller must know that four bytes follow posizione.
    return qFromLittleEndian<quint32>(b.constData() + posizione);
}

uint16_t Corto(const QByteArray &b, int posizione)
{
    return qFromLittleEndian<quint16>(b.constData() + posizione);
}

int Campione(const QByteArray &b, int i)
{
    // Through unsigned char, because plain char may be signed and a sample of 255 would then come
    // out as -1.
    return static_cast<unsigned char>(b.at(44 + i));
}

// --- the generated tone ---------------------------------------------------------------------------

struct CasoTono
{
    const char *nome;
    float frequenza;
    int32_t durata;
    // Expected samples, one byte each: 11025 * durata / 1000, a half going to the even neighbour,
    // and 0 when the duration is not positive.
    uint32_t campioni;
};

class TonoGenerato : public ::testing::TestWithParam<CasoTono>
{
};

TEST_P(TonoGenerato, IntestazioneECampioni)
{
    const QByteArray wav = CreaSuonoWav(GetParam().frequenza, GetParam().durata);
    const uint32_t n = GetParam().campioni;
    // An ASSERT, because the reads below would run past the end of a shorter array.
    ASSERT_EQ(wav.size(), static_cast<qsizetype>(44 + n));
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    // The RIFF size leaves out its own first 8 bytes: 44 + n - 8 = n + 36.
    EXPECT_EQ(Lungo(wav, 4), n + 36);
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(Lungo(wav, 16), 16u);
    EXPECT_EQ(Corto(wav, 20), 1); // PCM
    EXPECT_EQ(Corto(wav, 22), 1); // one channel
    EXPECT_EQ(Lungo(wav, 24), 11025u);
    EXPECT_EQ(Lungo(wav, 28), 11025u);
    EXPECT_EQ(Corto(wav, 32), 1);
    EXPECT_EQ(Corto(wav, 34), 8);
    EXPECT_EQ(wav.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(Lungo(wav, 40), n);
    if (n > 0) {
        EXPECT_EQ(Campione(wav, 0), 128); // sin(0)
    }
}

INSTANTIATE_TEST_SUITE_P(Tabella, TonoGenerato,
    ::testing::Values(CasoTono { "Ottocento150", 800, 150, 1654 }, // 1653.75
        CasoTono { "Negativo150", -800, 150, 1654 },
        CasoTono { "Silenzio100MetaAlPari", 0, 100, 1102 }, // 1102.5 to the even neighbour
        CasoTono { "MetaAlDispariSale", 440, 300, 3308 }, // 3307.5 to the even neighbour
        CasoTono { "VentiMillisecondi", 800, 20, 220 }, // 220.5
        CasoTono { "DurataZero", 800, 0, 0 }, CasoTono { "DurataNegativa", 800, -5, 0 }),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(TonoGenerato, SilenzioETuttoCentoVentotto)
{
    const QByteArray wav = CreaSuonoWav(0, 100);
    for (int i = 0; i < 1102; ++i)
        ASSERT_EQ(Campione(wav, i), 128) << i;
}

TEST(TonoGenerato, OndaSinusoidale)
{
    // a quarter of the sampling rate: 0, +1, 0, -1 over four samples
    const QByteArray wav = CreaSuonoWav(11025.0f / 4, 1);
    // 11025 * 1 / 1000 = 11.025, so one millisecond holds 11 samples.
    ASSERT_EQ(wav.size(), 44 + 11);
    EXPECT_EQ(Campione(wav, 0), 128);
    // A sample at the top of the wave (a sine of exactly 1) stays in its byte: 255, not 256 read as 0.
    EXPECT_EQ(Campione(wav, 1), 255);
    // The sine of pi is not exactly 0 in floating point, so the byte may fall one off the middle.
    EXPECT_NEAR(Campione(wav, 2), 128, 1);
    EXPECT_LE(Campione(wav, 3), 1);
    EXPECT_EQ(Campione(wav, 5), 255);
}

// --- the signal of "BeepCome" ---------------------------------------------------------------------------

class UscitaRegistrata : public UscitaAudio
{
public:
    // Keeps the output that was installed before, for the destructor to put back; nested recorders
    // must therefore end in reverse order.
    UscitaRegistrata()
        : prima_(InstallaUscitaAudio(this))
    { }
    ~UscitaRegistrata() override { InstallaUscitaAudio(prima_); }

    void BeepPredefinito() override { chiamate << QStringLiteral("beep"); }
    void Beep(int32_t frequenza, int32_t durata) override
    {
        chiamate << QStringLiteral("Beep %1 %2").arg(frequenza).arg(durata);
    }
    void SuonaWav(const QByteArray &wav) override
    {
        // Sample 1 rather than 0, which is 128 for every tone: at -800 Hz the first step goes down
        // and gives 71. The array must hold at least two samples.
        chiamate << QStringLiteral("wav %1 %2").arg(wav.size()).arg(Campione(wav, 1));
    }
    void SuonaFile(const QString &file) override { chiamate << QStringLiteral("file ") + file; }

    QStringList chiamate;

private:
    UscitaAudio *prima_;
};

struct CasoSegnale
{
    const char *nome;
    const char *beepCome;
    const char *atteso;
};

class SegnaleAcustico : public ::testing::TestWithParam<CasoSegnale>
{
};

TEST_P(SegnaleAcustico, SecondoBeepCome)
{
    UscitaRegistrata uscita;
    gsBeepCome = QString::fromUtf8(GetParam().beepCome);
    Suona();
    // gsBeepCome is global and would otherwise carry this case's value into later tests.
    gsBeepCome.clear();
    // Comparing the whole list also fails when Suona makes no call or more than one.
    EXPECT_EQ(uscita.chiamate, QStringList { QString::fromUtf8(GetParam().atteso) });
}

INSTANTIATE_TEST_SUITE_P(Tabella, SegnaleAcustico,
    ::testing::Values(CasoSegnale { "Vuoto", "", "beep" }, CasoSegnale { "Spazi", "   ", "beep" },
        CasoSegnale { "FrequenzaEDurata", "800;150", "Beep 800 150" },
        CasoSegnale { "SoloFrequenza", "800", "Beep 800 20" },
        CasoSegnale { "DurataNonNumero", "800;lungo", "Beep 800 20" },
        CasoSegnale { "FrequenzaNegativaTono", "-800;150", "wav 1698 71" },
        CasoSegnale { "ZeroSilenzio", "0;100", "wav 1146 128" },
        CasoSegnale { "FileWave", "/usr/share/sounds/avviso.wav", "file /usr/share/sounds/avviso.wav" },
        CasoSegnale { "FilePrimaDelPuntoEVirgola", "avviso.wav;150", "file avviso.wav" }),
    [](const auto &i) { return std::string(i.param.nome); });

} // namespace
