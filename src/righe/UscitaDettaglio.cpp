/*
 * Settles how a lines editor closes: whether its lines are committed, whether the operator agrees
 * to lose them, and how a failure in handing the entry back is told.
 */
#include "righe/UscitaDettaglio.h"

#include "app/DomandaSistema.h"
#include "common/ProteggiEvento.h"
#include "common/frmMsgCom.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/SalvatoNonAggiornato.h"
#include "platform/util/ErroreVb.h"

#include <QString>
#include <QStringList>
#include <exception>

namespace pn {

bool SalvaInUscita(bool daChiudi, bool salvaUscendo, int16_t aggTest)
{
    // The recomputed lines override the other two conditions: the close box with aggTest 2 still
    // commits, with 1 it does not.
    return (daChiudi && salvaUscendo) || aggTest >= 2;
}

bool ConfermaUscitaSenzaSalvare(const QString &psPerso)
{
    const QString domanda = QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli");
    // Only answer 1, the place of OK in the list, confirms.
    return DomandaSistema(psPerso.isEmpty() ? domanda : psPerso + QStringLiteral("\r\n\r\n") + domanda,
               { QStringLiteral("OK"), QStringLiteral("Annulla") }, iconamsg::Domanda, 2, 2)
        == 1;
}

void RitornoDopoChiusura(bool salvata, const std::function<void()> &ritorno)
{
    // With nothing posted, a failure needs no word about a saved entry, so the general event guard
    // handles it.
    if (!salvata) {
        ProteggiEvento(ritorno);
        return;
    }
    // The posting is committed: a refresh that fails after it, the server link lost above all,
    // never reads as an entry not saved.
    try {
        ritorno();
    } catch (const ErroreVb &e) {
        frmMsgCom::msgCom(FraseSalvatoNonAggiornato(QStringLiteral("La registrazione è stata salvata"), e));
    } catch (const std::exception &e) {
        frmMsgCom::msgCom(FraseConDettaglio(
            QStringLiteral("La registrazione è stata salvata, ma la finestra non si è potuta aggiornare."),
            QString::fromLocal8Bit(e.what())));
    }
}

} // namespace pn
