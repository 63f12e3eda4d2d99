#pragma once

#include <QString>

namespace pn {

struct AmbienteStampanti;
class OpzStampa;

// One PDF or e-mail setting for the whole program, as text (names without regard to case).
// A per-configuration key without ending ("EmailServerSMTP") reads the configuration in use when
// numbered configurations are in use, so that every reader sees the configuration chosen.
// "EmailInd" and "EmailReplay" (exactly those keys) take the display-name form "centre" <address>
// unless the send method is "E" or "S" or the address is empty. "EmailOggetto" and "EmailTesto"
// are the subject and the text of slot `EmailNumTesto` in the common database: empty for a slot
// outside 1 to 5, and for a value that is no whole number (an unset one included).
QString LeggiParPdfEmail(const AmbienteStampanti &amb, const QString &psChiave);
// The host parameter itself, without display-name form nor configuration ("EmailInd1").
QString LeggiParametroHost(const AmbienteStampanti &amb, const QString &psNome);
// True for a setting equal to "S" (without regard to case).
bool ParametroSi(const AmbienteStampanti &amb, const QString &psChiave);

// The PDF printer the settings offer now: "PDFCreator" when "UsaPdfCreator" is "S", else "PDF995"
// when "UsaPdf995" is, else "PDFCreator" while "UsaPdfCreator" was never set; empty when the
// settings refuse both (a setting that cannot be read refuses).
QString StampantePdfOfferta(const AmbienteStampanti &amb);
// A free PDF file named after the title, in `psCartella` (the user's documents when empty),
// "Titolo.pdf", else "Titolo (2).pdf" and on: an earlier PDF is never overwritten.
QString FilePdfProposto(const QString &psCartella, const QString &psTitolo);
// What a print to the PDF printer takes from the settings into its options: its file
// ("PdfNomeFile") and "PdfAutomImpPar" (the two ini files, "UsaPdfCreator",
// "CreatorAutosaveStart", "UsaPdf995").
void PassaParPdf(const AmbienteStampanti &amb, OpzStampa &opz);
// Before a print on paper: with "Nome file Pdf autom." ("PdfAutomAbil") and a PDF printer offered,
// the print goes to that printer; a print on a PDF printer takes the settings' file when its
// options name none, and a file proposed from the print's title ("StampaCaption", else its name)
// when that is empty or a folder.
void PreparaStampaPdf(const AmbienteStampanti &amb, OpzStampa &opz);

} // namespace pn
