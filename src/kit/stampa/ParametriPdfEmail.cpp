/*
 * Reads the PDF and e-mail settings through the host and uses them to prepare a print that goes to
 * a PDF printer. Every read ends in LeggiParametroHost, after ChiaveEffettiva has chosen the
 * numbered configuration where one applies. PreparaStampaPdf is the step that changes the options:
 * it picks the printer, copies the settings through PassaParPdf and makes sure a file name is set.
 */
#include "kit/stampa/ParametriPdfEmail.h"

#include "kit/stampa/MotoreStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/RoutineStampanti.h"
#include "platform/host/ImpostazioniPdfEmail.h"
#include "platform/host/MenuClient.h"
#include "platform/posta/MessaggioEmail.h"
#include "platform/util/UgualeTesto.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace pn {

namespace {

// The key the store keeps the value under: with numbered configurations in use, a per-
// configuration key without ending names the configuration in use.
QString ChiaveEffettiva(const AmbienteStampanti &amb, const QString &chiave)
{
    if (!pdfemail::ChiaveSenzaFinale(chiave))
        return chiave;
    // The number of the configuration is read directly, not through Valore, since it is what
    // decides how the other keys are resolved.
    const int k = pdfemail::ConfigurazioneInUso(LeggiParametroHost(amb, QStringLiteral("EmailTipoNum")));
    return pdfemail::ChiaveConfigurazione(chiave, k);
}

QString Valore(const AmbienteStampanti &amb, const QString &chiave)
{
    return LeggiParametroHost(amb, ChiaveEffettiva(amb, chiave));
}

} // namespace

// Without a host every setting reads as empty. Booleans are spelled out because QVariant would
// give "true" and "false" in lower case.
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

// EmailOggetto and EmailTesto are not read as settings of their own: both come from the text slot
// named by EmailNumTesto, one as its description and the other as its memo. Other keys are read
// directly.
QString LeggiParPdfEmail(const AmbienteStampanti &amb, const QString &psChiave)
{
    const bool oggetto = UgualeTesto(psChiave, "EmailOggetto");
    if (!oggetto && !UgualeTesto(psChiave, "EmailTesto")) {
        const QString v = Valore(amb, psChiave);
        if ((UgualeTesto(psChiave, "EmailInd") || UgualeTesto(psChiave, "EmailReplay"))
            && !v.trimmed().isEmpty()) {
            // A non-empty address is joined with the name in EmailCentro, except when
            // EmailTipoInvio is E or S, where the bare address is returned.
            const QString metodo = Valore(amb, QStringLiteral("EmailTipoInvio")).trimmed();
            if (!UgualeTesto(metodo, "E") && !UgualeTesto(metodo, "S"))
                return IndirizzoConNome(Valore(amb, QStringLiteral("EmailCentro")), v);
        }
        return v;
    }
    bool ok = false;
    const int slot = Valore(amb, QStringLiteral("EmailNumTesto")).trimmed().toInt(&ok);
    // The slot must be a whole number from 1 to 5 and the reader must be set; otherwise subject
    // and text are empty.
    if (!ok || slot < 1 || slot > 5 || !amb.leggiTestiEmail)
        return {};
    QString descr, memo;
    if (!amb.leggiTestiEmail(static_cast<int16_t>(slot), descr, memo))
        return {};
    return oggetto ? descr : memo;
}

QString StampantePdfOfferta(const AmbienteStampanti &amb)
{
    // A setting that cannot be read counts as refused, never as unset.
    const auto valore = [&](const char *chiave) {
        try {
            return LeggiParPdfEmail(amb, QString::fromLatin1(chiave)).trimmed();
        } catch (...) {
            return QStringLiteral("N");
        }
    };
    // The order matters: an explicit S for UsaPdfCreator wins, then UsaPdf995, and an unset
    // UsaPdfCreator comes last. So unset with UsaPdf995 at S gives PDF995, while N with no
    // UsaPdf995 gives an empty name.
    const QString creator = valore("UsaPdfCreator");
    if (UgualeTesto(creator, "S"))
        return QStringLiteral("PDFCreator");
    if (UgualeTesto(valore("UsaPdf995"), "S"))
        return QStringLiteral("PDF995");
    // The engine writes the PDF itself: until the settings refuse it, the PDF is there.
    if (creator.isEmpty())
        return QStringLiteral("PDFCreator");
    return {};
}

// Builds a full path that is free at the time of the call; the folder is created if needed, the
// file is not.
QString FilePdfProposto(const QString &psCartella, const QString &psTitolo)
{
    QString cartella = psCartella.trimmed();
    if (cartella.isEmpty())
        cartella = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (cartella.isEmpty())
        cartella = QDir::homePath();
    QDir().mkpath(cartella);
    // Characters no file name may hold become spaces.
    QString base = psTitolo;
    static const QRegularExpression vietati(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    base.replace(vietati, QStringLiteral(" "));
    // Collapses the runs of spaces left by the replacement: "Clienti: A/B" ends as "Clienti A B".
    // A title made only of forbidden characters becomes empty and takes the fixed name.
    base = base.simplified();
    if (base.isEmpty())
        base = QStringLiteral("Stampa");
    const QDir d(cartella);
    QString nome = d.absoluteFilePath(base + QStringLiteral(".pdf"));
    // An earlier PDF of the same list stays: the new one takes the next free number.
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = d.absoluteFilePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
    return nome;
}

// Overwrites any PdfNomeFile already in the options. The list is positional, so whoever reads
// PdfAutomImpPar depends on this order.
void PassaParPdf(const AmbienteStampanti &amb, OpzStampa &opz)
{
    opz.ScriviValore(QStringLiteral("PdfNomeFile"), tipovalore::Variante,
        LeggiParPdfEmail(amb, QStringLiteral("PdfNomeFile")));
    opz.ScriviValore(QStringLiteral("PdfAutomImpPar"), tipovalore::Variante,
        QVariantList { amb.fileIni, amb.fileIniComune, LeggiParPdfEmail(amb, QStringLiteral("UsaPdfCreator")),
            LeggiParPdfEmail(amb, QStringLiteral("CreatorAutosaveStart")),
            LeggiParPdfEmail(amb, QStringLiteral("UsaPdf995")) });
}

// Acts only on prints to the printer. An automatic PDF replaces the chosen printer; otherwise the
// print goes on only if its printer is already a PDF one, and a file name already set is kept.
void PreparaStampaPdf(const AmbienteStampanti &amb, OpzStampa &opz)
{
    if (opz.StaVidOpz() != tipostampa::Stampante)
        return;
    // Read anew at each use, because PassaParPdf may change the value in between.
    const auto file = [&] {
        return opz.LeggiValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo).toString().trimmed();
    };
    const QString offerta = StampantePdfOfferta(amb);
    if (!offerta.isEmpty() && opz.ValoreLogico(QStringLiteral("PdfAutomAbil"), false)) {
        opz.NomeStampanteLet(offerta);
        // The port belonged to the printer just replaced.
        opz.NomePortaLet(QString());
        PassaParPdf(amb, opz);
    } else if (!StampantePdf(opz.NomeStampanteOpz())) {
        return;
    } else if (file().isEmpty()) {
        PassaParPdf(amb, opz);
    }
    // No file named, or only its folder: the list's title names it.
    if (const QString f = file(); f.isEmpty() || QFileInfo(f).isDir()) {
        // The caption comes first and the print's name stands in for a blank one. An existing
        // folder in PdfNomeFile is kept as the place for the file, so "/stampe" with the title
        // "Clienti" gives "/stampe/Clienti.pdf" if that name is free.
        QString titolo = opz.LeggiValore(QStringLiteral("StampaCaption"), tipovalore::Testo).toString();
        if (titolo.trimmed().isEmpty())
            titolo = opz.NomeStampa();
        opz.ScriviValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo, FilePdfProposto(f, titolo));
    }
}

} // namespace pn
