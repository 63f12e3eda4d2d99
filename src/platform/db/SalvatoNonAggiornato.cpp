/*
 * Builds the sentences shown to the operator after a database failure. Three functions ask
 * ECollegamentoPerso whether the link was lost: if so, a fixed text promises a new attempt once
 * the server answers, otherwise the error's description goes to FraseConDettaglio. The two for an
 * interrupted commit take no error, one extending the other.
 */
#include "platform/db/SalvatoNonAggiornato.h"

#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"

namespace pn {

QString FraseSalvatoNonAggiornato(const QString &salvato, const ErroreVb &errore)
{
    // A comma follows salvato in both branches, so it must come without a closing full stop.
    if (ECollegamentoPerso(errore))
        return salvato
            + QStringLiteral(
                ", ma la finestra non si è potuta aggiornare perché la connessione al server del "
                "database si è interrotta: sarà aggiornata appena il server risponde.");
    return FraseConDettaglio(
        salvato + QStringLiteral(", ma la finestra non si è potuta aggiornare."), errore.descrizione);
}

QString FraseConfermaIncerta(const QString &cosa)
{
    // The participle is feminine singular, so cosa must be too, with its article: "la riga" gives
    // "non è certo che la riga sia stata salvata".
    return QStringLiteral("La connessione al server del database si è interrotta durante la conferma: non "
                          "è certo che %1 sia stata salvata.")
        .arg(cosa);
}

QString FraseEsitoIncerto(const QString &cosa)
{
    return FraseConfermaIncerta(cosa)
        + QStringLiteral(" Le righe saranno lette di nuovo appena il server risponde: controllarle prima di "
                         "ripeterla.");
}

QString FraseRigheNonLette(const ErroreVb &errore)
{
    if (ECollegamentoPerso(errore))
        return QStringLiteral(
            "Le righe non si sono potute leggere perché la connessione al server del database "
            "si è interrotta: saranno lette appena il server risponde.");
    return FraseConDettaglio(QStringLiteral("Le righe non si sono potute leggere."), errore.descrizione);
}

QString FraseDatiNonLetti(const ErroreVb &errore)
{
    if (ECollegamentoPerso(errore))
        return QStringLiteral(
            "I dati non si sono potuti leggere perché la connessione al server del database si è "
            "interrotta: quanto già salvato resta salvato; saranno letti appena il server "
            "risponde.");
    return FraseConDettaglio(QStringLiteral("I dati non si sono potuti leggere."), errore.descrizione);
}

} // namespace pn
