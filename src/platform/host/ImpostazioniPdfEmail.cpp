/*
 * One ordered table gives the key of a setting number and tells whether that key is repeated per
 * configuration. The lookups by number, the key lists and the parsed save request share its order,
 * so moving a row changes what a number and a mark stand for. The parser only fills in the
 * request; reading and writing the settings is left to the callers.
 */
#include "platform/host/ImpostazioniPdfEmail.h"

#include <array>

namespace pn::pdfemail {

namespace {

struct Voce
{
    const char *chiave;
    bool perConfigurazione;
};

constexpr std::array<Voce, Numero> Voci { {
    { "UsaPdfCreator", false },
    { "UsaPdf995", false },
    { "PdfNomeFile", false },
    { "CreatorAutosaveStart", false },
    { "EmailTo", false },
    { "EmailTipoInvio", true },
    { "EmailFileLog", false },
    { "EmailInd", true },
    { "EmailCentro", true },
    { "EmailSMTPtipo", true },
    { "EmailServerSMTP", true },
    { "EmailReplay", true },
    { "EmailFlagNotifica", false },
    { "EmailLogin", true },
    { "EmailPwd", true },
    { "StampeEmail", false },
    { "EmailNumTesto", true },
    { "EmailPersOggetto", true },
    { "EmailNumPorta", true },
    { "EmailUsaSSL", true },
    { "EmailDirStunnel", true },
    { "EmailTipoNum", false },
} };

} // namespace

QString Chiave(int n)
{
    // Row n - 1 holds setting n: 1 gives "UsaPdfCreator", 22 gives "EmailTipoNum". A number
    // outside the range gives an empty key.
    return n >= 1 && n <= Numero ? QString::fromLatin1(Voci[static_cast<size_t>(n - 1)].chiave) : QString();
}

bool PerConfigurazione(int n)
{
    return n >= 1 && n <= Numero && Voci[static_cast<size_t>(n - 1)].perConfigurazione;
}

QStringList ChiaviDi(int n)
{
    if (n == 5)
        return { QStringLiteral("EmailTo1"), QStringLiteral("EmailTo2"), QStringLiteral("EmailTo3"),
            QStringLiteral("EmailToNum"), QStringLiteral("EmailTo") };
    return { Chiave(n) };
}

QString ChiaveConfigurazione(const QString &chiave, int k)
{
    return k >= 1 && k <= Configurazioni ? chiave + QString::number(k) : chiave;
}

bool ChiaveSenzaFinale(const QString &chiave)
{
    for (const Voce &v : Voci)
        if (v.perConfigurazione && chiave.compare(QLatin1String(v.chiave), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int ConfigurazioneInUso(const QString &valore)
{
    bool ok = false;
    const int n = valore.trimmed().toInt(&ok);
    // Spaces around the number are ignored: " 2 " gives 2, "7" gives 3, "-1" and "2a" give 0.
    if (!ok || n <= 0)
        return 0;
    return std::min(n, Configurazioni);
}

bool LeggiRichiestaIni(const QString &testo, RichiestaIni &richiesta)
{
    // 2 + 22 * 3 + 1 = 69; checking the length first keeps the at() calls below in range.
    if (testo.size() != 2 + Numero * Configurazioni + 1 || !testo.endsWith(u'V'))
        return false;
    if (testo.at(0) != u'+' && testo.at(0) != u'-')
        return false;
    if (testo.at(1) != u'g' && testo.at(1) != u'p')
        return false;
    richiesta.salva = testo.at(0) == u'+';
    richiesta.comune = testo.at(1) == u'g';
    // Configuration 2, setting 6 (k = 1, n = 5) is read at 2 + 22 + 5 = 29. A character other than
    // "S" or "s" counts as unmarked and does not refuse the request.
    for (int k = 0; k < Configurazioni; ++k)
        for (int n = 0; n < Numero; ++n)
            richiesta.segnate[k][n] = testo.at(2 + k * Numero + n).toUpper() == u'S';
    return true;
}

} // namespace pn::pdfemail
