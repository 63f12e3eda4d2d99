#include "righe/UscitaDettaglio.h"

#include "app/DomandaSistema.h"

#include <QString>
#include <QStringList>

namespace pn {

bool SalvaInUscita(bool daChiudi, bool salvaUscendo, int16_t aggTest)
{
    return (daChiudi && salvaUscendo) || aggTest >= 2;
}

bool ConfermaUscitaSenzaSalvare()
{
    return DomandaSistema(QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli"),
               { QStringLiteral("OK"), QStringLiteral("Annulla") }, iconamsg::Domanda, 2, 2)
        == 1;
}

} // namespace pn
