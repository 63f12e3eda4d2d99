#include "righe/UscitaDettaglio.h"

#include "app/DomandaSistema.h"
#include "common/ProteggiEvento.h"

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

void RitornoDopoChiusura(bool salvata, const std::function<void()> &ritorno)
{
    ProteggiEvento(ritorno,
        salvata ? QStringLiteral("Le righe della registrazione sono state salvate.\r\n") : QString());
}

} // namespace pn
