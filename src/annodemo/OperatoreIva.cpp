/*
 * Adds the VAT of a period to the progressives or takes it out, running the ordinary and the
 * cash-basis update with the same dates and sign. Either one stops the run through Fallisci when
 * it leaves an error text, so the second starts only if the first succeeded. A count of the
 * journal's headers then confirms the outcome.
 */
#include "aggiva/AggIvaProg.h"
#include "annodemo/OperatoreDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "ivacassa/AggIvaCassa.h"
#include "ivacassa/MotoreIvaCassa.h"

namespace pn {

int OperatoreDemo::AggiornaIvaPeriodo(const QDate &oggi, const QDate &da, const QDate &a, bool aggiorna)
{
    p_.risposte.Azzera();
    p_.ImpostaDataLavoro(oggi);
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QString segno = aggiorna ? QStringLiteral("+") : QStringLiteral("-");
    const QString periodo = QStringLiteral("dal %1 al %2").arg(da.toString(formato), a.toString(formato));
    // Undone in the other order: the cash-basis VAT first, then the ordinary.
    const auto ordinaria = [&] {
        QString errore;
        AggIvaProg(da.toString(formato), a.toString(formato), 0,
            (aggiorna ? QStringLiteral("Aggiornamento iva ") : QStringLiteral("Disaggiornamento iva "))
                + periodo,
            errore, {}, {}, {}, segno, 0);
        if (!errore.trimmed().isEmpty())
            Fallisci(errore.trimmed());
    };
    const auto perCassa = [&] {
        QString errore;
        ArgomentiIvaCassa cassa;
        cassa.psDataDa = da.toString(formato);
        cassa.psDataA = a.toString(formato);
        cassa.psSegno = segno;
        cassa.psDescr = (aggiorna ? QStringLiteral("Aggiornamento iva per cassa ")
                                  : QStringLiteral("Disaggiornamento iva per cassa "))
            + periodo;
        AggIvaCassa(gContesto(), MessaggiProgramma(), cassa, errore);
        // A period without cash-basis entries is normal, so that one message is let through; any
        // other text fails the run.
        if (!errore.trimmed().isEmpty() && errore.trimmed() != testiivacassa::NessunaRegistrazione)
            Fallisci(errore.trimmed());
    };
    if (aggiorna) {
        ordinaria();
        perCassa();
    } else {
        perCassa();
        ordinaria();
    }
    // The update programs take dates as dd/MM/yyyy, but this query compares them in ISO form, year
    // first. Both end days are included.
    const QString dove
        = QStringLiteral("FROM MovPnTes WHERE DataReg >= '%1' AND DataReg <= '%2' AND StatoIva = 'A'")
              .arg(da.toString(Qt::ISODate), a.toString(Qt::ISODate));
    const int aggiornate = p_.Valore(QStringLiteral("SELECT COUNT(*) ") + dove).toInt();
    // Updating must leave at least one entry of the period in state A, undoing must leave none. A
    // period without entries therefore fails when updated but passes when undone.
    if (aggiorna ? aggiornate == 0 : aggiornate != 0)
        Fallisci(
            QStringLiteral("IVA %1 non %2")
                .arg(periodo, aggiorna ? QStringLiteral("aggiornata") : QStringLiteral("disaggiornata")));
    return 0;
}

} // namespace pn
