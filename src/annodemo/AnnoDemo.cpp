/*
 * Puts together the steps of a demo year and plays them by date through one OperatoreDemo.
 * AnnoDemo joins the lists of the four subjects and sorts them; RegistraAnnoDemo cuts the list at
 * the last day wanted, runs what is left and counts the entries. A raised ErroreVb or an
 * unexpected question ends the run, and the steps already played are not undone here.
 */
#include "annodemo/AnnoDemo.h"

#include "annodemo/OperatoreDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "platform/util/ErroreVb.h"

#include <algorithm>

namespace pn {

QList<PassoAnno> AnnoDemo(int anno)
{
    QList<PassoAnno> passi;
    for (const auto &parte :
        { PassiFatture(anno), PassiSpeciali(anno), PassiTesoreria(anno), PassiIva(anno) })
        passi += parte;
    // Only dates are compared, so on a shared day an invoice stays ahead of a VAT update, as the
    // lists were joined.
    std::stable_sort(
        passi.begin(), passi.end(), [](const PassoAnno &a, const PassoAnno &b) { return a.data < b.data; });
    return passi;
}

int RegistraAnnoDemo(
    PostazioneDemo &postazione, const std::function<void(int, int)> &avanzamento, const QDate &finoAl)
{
    OperatoreDemo operatore(postazione);
    QList<PassoAnno> passi = AnnoDemo(postazione.anno);
    // A step dated finoAl itself is kept; without a valid date the whole year is played.
    if (finoAl.isValid())
        passi.removeIf([&finoAl](const PassoAnno &p) { return p.data > finoAl; });
    int fatti = 0;
    int registrate = 0;
    for (const PassoAnno &p : passi) {
        try {
            // A step that answers a number and has collegate 2 counts 3; one that answers 0 counts
            // nothing, whatever its collegate.
            if (p.esegui(operatore) != 0)
                registrate += 1 + p.collegate;
        } catch (const ErroreVb &e) {
            throw ErroreVb(e.numero,
                QStringLiteral("%1 del %2: %3")
                    .arg(p.descrizione, p.data.toString(QStringLiteral("dd/MM/yyyy")), e.descrizione));
        }
        // A step can return normally and still have met a question nobody had foreseen, so this is
        // looked at after each one.
        if (!postazione.risposte.Inattese().isEmpty())
            throw ErroreVb(5,
                QStringLiteral("%1 del %2: domanda inattesa: %3")
                    .arg(p.descrizione, p.data.toString(QStringLiteral("dd/MM/yyyy")),
                        postazione.risposte.Inattese().join(QStringLiteral(" | "))));
        if (avanzamento)
            avanzamento(++fatti, static_cast<int>(passi.size()));
    }
    return registrate;
}

} // namespace pn
