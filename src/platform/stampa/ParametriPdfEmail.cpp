/*
 * Reads PDF and e-mail settings from the host's menu parameters and gives them back as text. A key
 * is first resolved to the configuration in use and then asked of the host, while the subject and
 * the text come through a callback, from the slot that another setting names. Nothing is kept
 * between calls.
 */
#include "platform/stampa/ParametriPdfEmail.h"

#include "platform/host/ImpostazioniPdfEmail.h"
#include "platform/host/MenuClient.h"
#include "platform/posta/MessaggioEmail.h"
#include "platform/stampa/RoutineStampanti.h"

namespace pn {

namespace {

bool Uguale(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The key the store keeps the value under: with numbered configurations in use, a per-
// configuration key without ending names the configuration in use.
QString ChiaveEffettiva(const AmbienteStampanti &amb, const QString &chiave)
{
    if (!pdfemail::ChiaveSenzaFinale(chiave))
        return chiave;
    // Read straight from the host, since going through Valore would lead back into this function.
    const int k = pdfemail::ConfigurazioneInUso(LeggiParametroHost(amb, QStringLiteral("EmailTipoNum")));
    return pdfemail::ChiaveConfigurazione(chiave, k);
}

QString Valore(const AmbienteStampanti &amb, const QString &chiave)
{
    return LeggiParametroHost(amb, ChiaveEffettiva(amb, chiave));
}

} // namespace

QString LeggiParametroHost(const AmbienteStampanti &amb, const QString &psNome)
{
    // With no host every parameter is empty, so ParametroSi answers false.
    if (!amb.host)
        return {};
    const QVariant v = amb.host->LeggiParMenu(psNome, QString());
    // QVariant would write a boolean as "true" or "false"; here it is given a capital.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

bool ParametroSi(const AmbienteStampanti &amb, const QString &psChiave)
{
    return Uguale(LeggiParPdfEmail(amb, psChiave), "S");
}

QString LeggiParPdfEmail(const AmbienteStampanti &amb, const QString &psChiave)
{
    const bool oggetto = Uguale(psChiave, "EmailOggetto");
    if (!oggetto && !Uguale(psChiave, "EmailTesto")) {
        const QString v = Valore(amb, psChiave);
        // A blank address is returned as it is: with the centre's name around it, it would no
        // longer look empty to the caller.
        if ((Uguale(psChiave, "EmailInd") || Uguale(psChiave, "EmailReplay")) && !v.trimmed().isEmpty()) {
            const QString metodo = Valore(amb, QStringLiteral("EmailTipoInvio")).trimmed();
            if (!Uguale(metodo, "E") && !Uguale(metodo, "S"))
                return IndirizzoConNome(Valore(amb, QStringLiteral("EmailCentro")), v);
        }
        return v;
    }
    bool ok = false;
    const int slot = Valore(amb, QStringLiteral("EmailNumTesto")).trimmed().toInt(&ok);
    if (!ok || slot < 1 || slot > 5 || !amb.leggiTestiEmail)
        return {};
    QString descr, memo;
    if (!amb.leggiTestiEmail(static_cast<int16_t>(slot), descr, memo))
        return {};
    return oggetto ? descr : memo;
}

} // namespace pn
