/*
 * Holds the choices of a print job, with a map of keyed values beside the fixed fields, and
 * describes the chosen output in words for the operator. The setters for output type and file
 * format check the range before they store, so a refused value leaves the previous one in place.
 * Reads and writes of the map normalise the key in the same way, and the integer and logical
 * readers build on the general one, turning absent or unreadable values into a fallback. Resetting
 * works by groups, so settings, keyed values and printer can be cleared separately.
 */
#include "kit/stampa/OpzStampa.h"

#include "platform/util/ErroreVb.h"

#include <utility>

namespace pn {

namespace {

// Every access by key must pass through here: " pdfNomeFile " and "PdfNomeFile" both become
// "PDFNOMEFILE" and reach the same value.
QString Chiave(const QString &chiave)
{
    return chiave.trimmed().toUpper();
}

} // namespace

OpzStampa::OpzStampa(QString nomeStampa, QString pathDefault)
    : nomeStampa_(std::move(nomeStampa))
    , pathDefault_(std::move(pathDefault))
{ }

void OpzStampa::StaVidLet(int16_t tipo)
{
    // The check needs Stampante to stay the lowest constant and LunghezzaFissa the highest;
    // TipoStampaEscluso repeats the same bounds and must change with it.
    if (tipo < tipostampa::Stampante || tipo > tipostampa::LunghezzaFissa)
        throw ErroreVb(380, QStringLiteral("Tipo di stampa non valido: %1").arg(tipo),
            QStringLiteral("OpzStampa.StaVidLet"));
    staVid_ = tipo;
}

void OpzStampa::FileFormLet(int16_t formato)
{
    if (formato < formatofile::TestoExcel || formato > formatofile::Excel)
        throw ErroreVb(380, QStringLiteral("Formato di file non valido: %1").arg(formato),
            QStringLiteral("OpzStampa.FileFormLet"));
    fileForm_ = formato;
}

QString OpzStampa::DescrStampante(const QString &stampante) const
{
    switch (staVid_) {
    case tipostampa::Video:
        return QStringLiteral("Stampa a video");
    case tipostampa::File: {
        const QString nome = fileName_.isEmpty() ? QStringLiteral("(nessun file)") : fileName_;
        // Both texts are put in by one call to arg, so a "%2" inside a file name is printed as it
        // is and not taken for a placeholder.
        return QStringLiteral("Stampa su file: %1 (%2)").arg(nome, DescrFormatoFile(fileForm_));
    }
    case tipostampa::LunghezzaFissa: {
        const QString nome = fisFileName_.isEmpty() ? QStringLiteral("(nessuna destinazione)") : fisFileName_;
        return fisStampante_ ? QStringLiteral("Stampa a lunghezza fissa sulla porta: %1").arg(nome)
                             : QStringLiteral("Stampa a lunghezza fissa sul file: %1").arg(nome);
    }
    default:
        break;
    }
    // A name made only of blanks counts as none. With "  " in the options and "Ufficio" passed in,
    // the text is "Stampante: Ufficio", without the port, which belongs to the printer named in
    // the options.
    const QString nome = nomeStampante_.trimmed().isEmpty() ? stampante : nomeStampante_;
    QString testo = QStringLiteral("Stampante: %1").arg(nome.isEmpty() ? QStringLiteral("(nessuna)") : nome);
    if (!nomePorta_.isEmpty() && !nomeStampante_.trimmed().isEmpty())
        testo += QStringLiteral(" su %1").arg(nomePorta_);
    return testo;
}

QString OpzStampa::DescrFormatoFile(int16_t formato)
{
    switch (formato) {
    case formatofile::TestoExcel:
        return QStringLiteral("Testo per Excel");
    case formatofile::Testo:
        return QStringLiteral("Testo");
    case formatofile::Excel:
        return QStringLiteral("Excel");
    default:
        return {};
    }
}

void OpzStampa::ImpostaFormatoFile()
{
    // The two Excel formats impose separator and qualifier, while plain text keeps those already
    // set. FileFormLet changes the format alone, so this has to run after it.
    if (fileForm_ == formatofile::TestoExcel || fileForm_ == formatofile::Excel) {
        sepCampi_ = QStringLiteral(";");
        delimStr_ = QStringLiteral("\"");
    }
}

bool OpzStampa::TipoStampaEscluso(int16_t tipo, bool &escluso) const
{
    escluso = TipoStampaEscluso(tipo);
    return escluso;
}

bool OpzStampa::TipoStampaEscluso(int16_t tipo) const
{
    return tipo < tipostampa::Stampante || tipo > tipostampa::LunghezzaFissa;
}

// 1 resets the settings, 2 empties the keyed values, 3 does both, and another number does neither;
// the printer depends on the flag alone, so 0 with True clears just printer and port.
void OpzStampa::Azzera(int16_t piCosa, bool pbStampante)
{
    if (piCosa == 1 || piCosa == 3) {
        // A newly built object supplies the starting values, so they are not repeated here. A
        // field added to the class is reset only if it is also copied in this block.
        const OpzStampa iniziali;
        staVid_ = iniziali.staVid_;
        forzaVert_ = iniziali.forzaVert_;
        fileForm_ = iniziali.fileForm_;
        fileName_ = iniziali.fileName_;
        sepCampi_ = iniziali.sepCampi_;
        delimStr_ = iniziali.delimStr_;
        numNoForm_ = iniziali.numNoForm_;
        fattoreZoom_ = iniziali.fattoreZoom_;
        memVid_ = iniziali.memVid_;
        fisFileName_ = iniziali.fisFileName_;
        fisStampante_ = iniziali.fisStampante_;
        fisMrAlt_ = iniziali.fisMrAlt_;
        fisMrBas_ = iniziali.fisMrBas_;
        fisColonne_ = iniziali.fisColonne_;
        fisRighe_ = iniziali.fisRighe_;
        fisCodIniComp_ = iniziali.fisCodIniComp_;
        fisCodFinComp_ = iniziali.fisCodFinComp_;
        fisUtilComp_ = iniziali.fisUtilComp_;
        scelteVideo_ = false;
        opzioneRiservata_ = false;
    }
    if (piCosa == 2 || piCosa == 3)
        valori_.clear();
    if (pbStampante) {
        nomeStampante_.clear();
        nomePorta_.clear();
    }
}

// The result tells a missing key from a stored empty value. On a missing key the output is
// overwritten with an invalid variant, so the caller does not keep an old one.
bool OpzStampa::LeggiValore(const QString &chiave, int16_t tipo, QVariant &valore) const
{
    const auto it = valori_.constFind(Chiave(chiave));
    if (it == valori_.cend()) {
        valore = QVariant();
        return false;
    }
    valore = tipo == tipovalore::Testo ? QVariant(it->toString()) : *it;
    return true;
}

QVariant OpzStampa::LeggiValore(const QString &chiave, int16_t tipo) const
{
    QVariant valore;
    LeggiValore(chiave, tipo, valore);
    return valore;
}

void OpzStampa::ScriviValore(const QString &chiave, int16_t tipo, const QVariant &valore)
{
    // Text type converts on writing: the number 5 is kept as "5", and a later read with another
    // type still gets the string.
    valori_.insert(Chiave(chiave), tipo == tipovalore::Testo ? QVariant(valore.toString()) : valore);
}

int32_t OpzStampa::ValoreIntero(const QString &chiave) const
{
    const QVariant v = LeggiValore(chiave);
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    // Going through text lets the number 12 and the string " 12 " both give 12. "12,5", or a
    // number too large for the type, gives 0, which the caller cannot tell from a stored zero.
    const int32_t n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool OpzStampa::ValoreLogico(const QString &chiave, bool predefinito) const
{
    const QVariant v = LeggiValore(chiave);
    if (!v.isValid() || v.isNull())
        return predefinito;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // Text is accepted in several spellings, among them -1, the Visual Basic True. Anything else,
    // such as "2", falls to the default and is not read as true.
    const QString t = v.toString().trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("-1")
        || t.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("1"))
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("0")
        || t.compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0)
        return false;
    return predefinito;
}

} // namespace pn
