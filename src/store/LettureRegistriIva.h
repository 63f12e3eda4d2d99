#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

namespace pn {

struct Contesto;
class GestRecDat;
class SinkMessaggi;

// The company's VAT books: the register codes in use, the VAT summary of a year and activity,
// the margin scheme and the activity of a book, the default activity. Every call asks the host
// or the database again. Each routine has a form on the program's own context and messages.

// The activity code that stands for "no activity found".
inline const QString AttivitaNessuna = QStringLiteral(".");

// --- register codes ----------------------------------------------------------------------------

// The host's lists of register codes: "Ditta.EleRegIvaVen" (sales), "Ditta.EleRegIvaAcq"
// (purchases), "Ditta.EleRegIvaCorr" (receipts). Empty when the host has none.
QString LeggiEleRegIvaVen(const Contesto &ctx);
QString LeggiEleRegIvaAcq(const Contesto &ctx);
QString LeggiEleRegIvaCorr(const Contesto &ctx);
QString LeggiEleRegIvaVen();
QString LeggiEleRegIvaAcq();
QString LeggiEleRegIvaCorr();

// True when `psCodice`, trimmed in place, is one of the codes of the list: a single character
// that occurs in it, compared without regard to case. Blanks and the separators , ; : | / - of a
// list written "A,B" or "A; B" are no codes. An empty code gives `pbVuotoOk`; two or more
// characters are never a code.
bool VerifCodiceInElenco(const QString &psElenco, QString &psCodice, bool pbVuotoOk);

// VerifCodiceInElenco on the sales, purchase or receipts list of the host. A failing host call
// raises.
bool VerifRegIvaVen(const Contesto &ctx, QString &psCodice, bool pbVuotoOk);
bool VerifRegIvaAcq(const Contesto &ctx, QString &psCodice, bool pbVuotoOk);
bool VerifRegIvaCorr(const Contesto &ctx, QString &psCodice, bool pbVuotoOk);
bool VerifRegIvaVen(QString &psCodice, bool pbVuotoOk);
bool VerifRegIvaAcq(QString &psCodice, bool pbVuotoOk);
bool VerifRegIvaCorr(QString &psCodice, bool pbVuotoOk);

// --- VAT summary -------------------------------------------------------------------------------

// Reads the `IvaRiep` row of the year and activity: each element of `pvCampi` names a column
// ("UltPerElab", "TipoLiq", "DataUltAgg", "IvaPerCassaUltAgg", "IvaPerCassaDa", "IvaPerCassaA",
// "Plafond") and is replaced by its value, a Null column by the empty text. True when the row
// exists. Without the row every element becomes the empty text and the result is False. A year 0
// or an empty activity reads nothing, leaves the names and gives False. A failing read (a column
// the table lacks included) is shown in the common error box, leaves the names and gives False.
bool CaricaIvaRiep(
    const Contesto &ctx, SinkMessaggi &msg, QVariantList &pvCampi, int16_t piAnno, const QString &psAttivita);
bool CaricaIvaRiep(QVariantList &pvCampi, int16_t piAnno, const QString &psAttivita);

// Each name of `pvCampi` replaced by that column's value in the current row of the recordset
// (Null as the empty text). All or nothing: a column the row lacks raises and leaves the list.
void CaricaCampiRecDat(QVariantList &pvCampi, const GestRecDat &oRecDat, const QString &psRecDat);
// Every element becomes the empty text.
void SvuotaCampi(QVariantList &pvCampi);

// --- books and activities ----------------------------------------------------------------------

// True when the `LibriIva` book (year, register type, prefix; an empty prefix is a book of its
// own) exists and its `RegimeMargine` is "S" (any case). Errors are raised.
bool LibroRegimeMargine(const Contesto &ctx, int16_t piAnno, const QString &psTipoReg, const QString &psPref);
bool LibroRegimeMargine(int16_t piAnno, const QString &psTipoReg, const QString &psPref);

// The `Attivita` of the book in the VAT-books table `psTabella` (a table of the catalogue with
// the book's key and `Attivita`, "LibriIva"): the book's own value, the empty text when Null, or
// `psDefault` when the book does not exist. Any key is looked up as given, year 0 and empty
// prefix included. Errors are raised; another table name raises error 5.
QString LeggiAttivitaReg(const Contesto &ctx, int16_t piAnno, const QString &psTipoReg, const QString &psPref,
    const QString &psDefault, const QString &psTabella);
QString LeggiAttivitaReg(int16_t piAnno, const QString &psTipoReg, const QString &psPref,
    const QString &psDefault, const QString &psTabella);

// The lowest activity code of `DitAttivita`, or "." when there is none. A failing read is told
// in one "&Ok" message, "Errore durante la ricerca dell'attività di default: errore " and its
// number, and gives ".".
QString LeggiAttivitaDefault(const Contesto &ctx, SinkMessaggi &msg);
QString LeggiAttivitaDefault();

} // namespace pn
