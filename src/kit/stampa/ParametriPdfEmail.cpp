#include "kit/stampa/ParametriPdfEmail.h"

#include "kit/stampa/MotoreStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/RoutineStampanti.h"
#include "platform/host/ImpostazioniPdfEmail.h"
#include "platform/host/MenuClient.h"
#include "platform/posta/MessaggioEmail.h"
#include "platform/util/UgualeTesto.h"

namespace pn {

namespace {

// The key the store keeps the value under: with numbered configurations in use, a per-
// configuration key without ending names the configuration in use.
QString ChiaveEffettiva(const AmbienteStampanti &amb, const QString &chiave)
{
    if (!pdfemail::ChiaveSenzaFinale(chiave))
        return chiave;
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
    if (!amb.host)
        return {};
    const QVariant v = amb.host->LeggiParMenu(psNome, QString());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

bool ParametroSi(const AmbienteStampanti &amb, const QString &psChiave)
{
    return UgualeTesto(LeggiParPdfEmail(amb, psChiave), "S");
}

QString LeggiParPdfEmail(const AmbienteStampanti &amb, const QString &psChiave)
{
    const bool oggetto = UgualeTesto(psChiave, "EmailOggetto");
    if (!oggetto && !UgualeTesto(psChiave, "EmailTesto")) {
        const QString v = Valore(amb, psChiave);
        if ((UgualeTesto(psChiave, "EmailInd") || UgualeTesto(psChiave, "EmailReplay"))
            && !v.trimmed().isEmpty()) {
            const QString metodo = Valore(amb, QStringLiteral("EmailTipoInvio")).trimmed();
            if (!UgualeTesto(metodo, "E") && !UgualeTesto(metodo, "S"))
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

QString StampantePdfOfferta(const AmbienteStampanti &amb)
{
    const auto si = [&](const char *chiave) {
        try {
            return ParametroSi(amb, QString::fromLatin1(chiave));
        } catch (...) {
            return false;
        }
    };
    if (si("UsaPdfCreator"))
        return QStringLiteral("PDFCreator");
    if (si("UsaPdf995"))
        return QStringLiteral("PDF995");
    return {};
}

void PassaParPdf(const AmbienteStampanti &amb, OpzStampa &opz)
{
    opz.ScriviValore(QStringLiteral("PdfNomeFile"), tipovalore::Variante,
        LeggiParPdfEmail(amb, QStringLiteral("PdfNomeFile")));
    opz.ScriviValore(QStringLiteral("PdfAutomImpPar"), tipovalore::Variante,
        QVariantList { amb.fileIni, amb.fileIniComune, LeggiParPdfEmail(amb, QStringLiteral("UsaPdfCreator")),
            LeggiParPdfEmail(amb, QStringLiteral("CreatorAutosaveStart")),
            LeggiParPdfEmail(amb, QStringLiteral("UsaPdf995")) });
}

void PreparaStampaPdf(const AmbienteStampanti &amb, OpzStampa &opz)
{
    if (opz.StaVidOpz() != tipostampa::Stampante)
        return;
    const QString offerta = StampantePdfOfferta(amb);
    if (!offerta.isEmpty() && opz.ValoreLogico(QStringLiteral("PdfAutomAbil"), false)) {
        opz.NomeStampanteLet(offerta);
        opz.NomePortaLet(QString());
        PassaParPdf(amb, opz);
        return;
    }
    if (StampantePdf(opz.NomeStampanteOpz())
        && opz.LeggiValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo).toString().trimmed().isEmpty())
        PassaParPdf(amb, opz);
}

} // namespace pn
