/*
 * Stores a lines editor's geometry as two settings, each pairing a dimension with the matching
 * offset, and shows one message for the outcome of both writes.
 */
#include "righe/DimensioniDettaglio.h"

#include "app/IniProgramma.h"
#include "common/ImpostaForm.h"
#include "common/frmMsgCom.h"

#include <QString>

namespace pn {

namespace {

// "width[;left]": the place only when it is not 0.
QString TestoGeometria(int32_t dimensione, int32_t posizione)
{
    // A width of 900 with left 40 becomes "900;40"; with left 0 it becomes "900".
    return posizione != 0 ? QStringLiteral("%1;%2").arg(dimensione).arg(posizione)
                          : QString::number(dimensione);
}

} // namespace

void SalvaDimensioniDettaglio(const QWidget &finestra)
{
    int32_t larghezza = 0, altezza = 0, sinistra = 0, alto = 0;
    LeggiPosForm(finestra, larghezza, altezza, sinistra, alto);
    // The height is written only once the width has been, and both must succeed for the success
    // message.
    const bool scritta = ScriviIni(QStringLiteral("Configurazioni"), QStringLiteral("PnDettLarg"),
                             TestoGeometria(larghezza, sinistra))
        && ScriviIni(
            QStringLiteral("Configurazioni"), QStringLiteral("PnDettAlt"), TestoGeometria(altezza, alto));
    frmMsgCom::msgCom(scritta ? QStringLiteral("Dimensioni maschera salvate")
                              : QStringLiteral("Impossibile salvare le dimensioni della maschera"),
        QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600);
}

} // namespace pn
