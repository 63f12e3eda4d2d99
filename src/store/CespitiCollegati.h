#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace pn {

struct Contesto;

// The link between the journal and the suite's fixed-asset program: the entry's data handed to
// that program through the host's parameter store, the program started or told, and the links of
// its movements (`CespitiMov`) cleared when a linked entry is deleted.

// The amounts of the entry that the fixed-asset program takes: the sums of `Importo` and
// `ImpostaIndetr` of its saved invoice lines with a VAT code, line 1 (the customer or supplier)
// and the automatic VAT-account lines (`Forzatura` "I") left out; a line whose `Forzatura` is
// blank counts. Null values when no line qualifies.
struct SommeCespiti
{
    QVariant importo;
    QVariant impIvaIndet;
};
SommeCespiti LeggiSommeCespiti(
    const Contesto &ctx, const QString &psTabellaDett, int16_t piAnno, int32_t plNumReg);

// The entry as the header hands it over: the fixed-asset causal of its causal and the texts of
// its boxes as they stand.
struct PassaggioCespiti
{
    QString causaleCespiti;
    QString dataReg, anno, numReg, fornClie; // txt(30), txt(20), txt(10), txt(150)
    QString preDoc, numDoc, dataDoc; // txt(110), txt(120), txt(130)
    QString preProt, numProt, dataProt; // txt(70), txt(80), txt(90)
    QString tabellaDett; // the archive's lines table
};

// Makes the fixed-asset program the one the host starts ("CespGes", "CeSp") and stores the
// "Cesp-" values in the host's parameter store, in their order. Errors are raised; the values
// stored before one stay.
void PreparaCespiti(Contesto &ctx, const PassaggioCespiti &p);

// Starts or tells the program of the current launch keys: a running one is brought forward and
// sent "AbilMovDaPn" alone; otherwise the host starts it with "CespitiDaPn". Errors are raised.
void AvviaCespiti(Contesto &ctx);

// Clears the links of the fixed-asset movements to the entry being deleted, inside the caller's
// unit of work: those of the journal ("D") for the archive "N", of the off-books journal ("P")
// otherwise; the loss registration's link first when the causal is the loss registrations'
// one, else the entry's own, the other kind when the first finds none. A movement then linked to
// nothing loses its state too. The other entries those movements are still linked to come back
// ("Anno: … Numero: …"). Errors are raised.
QStringList CancRifMovCespiti(const Contesto &ctx, const QString &psArchivio, const QString &psCausale,
    const QString &psCauRegPerdita, int16_t piAnno, int32_t plNumReg);

// The message that lists the other entries still linked to the fixed assets.
QString TestoAltriCespiti(const QStringList &altri);

} // namespace pn
