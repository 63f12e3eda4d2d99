/*
 * Copies the PDF and e-mail settings between the host's parameter store and two places in ini
 * files, one for this terminal and one common to all. Collega hooks Esegui into the host's
 * parameter writes; Esegui picks out the two request names and leaves the other names alone. A
 * save or delete works on one place, while reading again looks in both and lets the terminal's
 * value win. The key names come from the settings table, with the store's `EmailTipoNum` deciding
 * the endings on a save or delete.
 */
#include "platform/host/IniParametriComuni.h"

#include "platform/host/ImpostazioniPdfEmail.h"
#include "platform/host/MenuHostLocale.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

// Every key of the settings: the per-configuration ones without ending and with each ending.
QStringList TutteLeChiavi()
{
    // "EmailInd" yields four keys: itself, "EmailInd1", "EmailInd2" and "EmailInd3". Both forms
    // are listed whatever the mode in use, so reading again also refreshes the keys of the other
    // mode.
    QStringList r;
    for (int n = 1; n <= pdfemail::Numero; ++n) {
        for (const QString &c : pdfemail::ChiaviDi(n)) {
            r.append(c);
            if (pdfemail::PerConfigurazione(n))
                for (int k = 1; k <= pdfemail::Configurazioni; ++k)
                    r.append(pdfemail::ChiaveConfigurazione(c, k));
        }
    }
    return r;
}

} // namespace

IniParametriComuni::IniParametriComuni(Luogo terminale, Luogo comune)
    : terminale_(std::move(terminale))
    , comune_(std::move(comune))
{ }

void IniParametriComuni::Collega(MenuHostLocale &host) const
{
    // The handler keeps its own copy of both places, so this object may be destroyed after
    // linking. The host is held by reference and must still exist when the handler runs.
    const IniParametriComuni copia = *this;
    host.suScriviParMenu
        = [copia, &host](const QString &nome, const QVariant &valore) { copia.Esegui(host, nome, valore); };
}

bool IniParametriComuni::Esegui(MenuHostLocale &host, const QString &nome, const QVariant &valore) const
{
    if (nome.compare(QLatin1String("ScriviIniComuni"), Qt::CaseInsensitive) == 0) {
        salvaOCancella(host, valore.toString());
        return true;
    }
    if (nome.compare(QLatin1String("LeggiIniComuni"), Qt::CaseInsensitive) == 0) {
        // Another value does nothing, yet the request still counts as recognised.
        if (valore.toString().trimmed() == QLatin1String("1"))
            Rileggi(host);
        return true;
    }
    return false;
}

void IniParametriComuni::salvaOCancella(MenuHostLocale &host, const QString &testo) const
{
    pdfemail::RichiestaIni r;
    if (!pdfemail::LeggiRichiestaIni(testo, r))
        return;
    const Luogo &dove = r.comune ? comune_ : terminale_;
    const Utilita &u = ggUtil();
    const bool numerate
        = pdfemail::ConfigurazioneInUso(host.Parametro(QStringLiteral("EmailTipoNum")).toString()) != 0;
    QStringList rifiuti;
    for (int k = 1; k <= pdfemail::Configurazioni; ++k) {
        for (int n = 1; n <= pdfemail::Numero; ++n) {
            if (!r.segnate[k - 1][n - 1])
                continue;
            const bool perConf = pdfemail::PerConfigurazione(n);
            // A setting with a single key is handled in the first round only; its marks for
            // configurations 2 and 3 are ignored.
            if (!perConf && k > 1)
                continue;
            for (const QString &base : pdfemail::ChiaviDi(n)) {
                // For "EmailInd" with numbered configurations, k = 1 gives "EmailInd1"; in single
                // mode it gives "EmailInd". Marks of configurations 2 and 3 address "EmailInd2"
                // and "EmailInd3" in both modes.
                const QString chiave
                    = perConf && (numerate || k > 1) ? pdfemail::ChiaveConfigurazione(base, k) : base;
                if (!r.salva) {
                    u.CancellaIniFile(dove.sezione, chiave, dove.file);
                    continue;
                }
                const QVariant v = host.Parametro(chiave);
                // A setting missing from the store leaves its entry in the file as it was.
                if (!v.isValid())
                    continue;
                // QVariant would turn a boolean into lower-case "true" or "false"; the file gets
                // "True" or "False".
                const QString testoValore = v.typeId() == QMetaType::Bool
                    ? (v.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                    : v.toString();
                QString motivo;
                if (!u.ScriviIniFile(dove.sezione, chiave, testoValore, dove.file, &motivo)
                    && !motivo.isEmpty())
                    rifiuti << motivo;
            }
        }
    }
    // The other settings are kept; those the file cannot hold are told, not changed.
    if (!rifiuti.isEmpty())
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Impostazioni non salvate nel file ini:\r\n")
                + rifiuti.join(QStringLiteral("\r\n")),
            QStringLiteral("ScriviIniComuni"));
}

void IniParametriComuni::Rileggi(MenuHostLocale &host) const
{
    const Utilita &u = ggUtil();
    for (const QString &chiave : TutteLeChiavi()) {
        QString valore;
        // The common place is read only when the terminal's read returns 0. Values go back to the
        // store as text, so a boolean saved as True returns as the string "True".
        if (u.LeggiIniFile(terminale_.sezione, chiave, QString(), valore, terminale_.file) != 0
            || u.LeggiIniFile(comune_.sezione, chiave, QString(), valore, comune_.file) != 0)
            host.ImpostaParametro(chiave, valore);
        else
            host.TogliParametro(chiave);
    }
}

} // namespace pn
