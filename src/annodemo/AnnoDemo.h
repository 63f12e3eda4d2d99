#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace pn {

class OperatoreDemo;
class PostazioneDemo;

// One thing the operator does on a day of the year: an entry recorded, due dates paid, a VAT
// period updated. It answers the number of the entry it recorded, 0 when it recorded none.
struct PassoAnno
{
    QDate data;
    QString descrizione;
    std::function<int(OperatoreDemo &)> esegui;
    // The registrations the windows write after the entry by themselves: the withholding, the
    // payment on the spot, a purchase's integration and closing entries.
    int collegate = 0;
};

// The year's work by subject, each in the order of its days.
QList<PassoAnno> PassiFatture(int anno); // sales and purchases of goods and services
QList<PassoAnno> PassiSpeciali(int anno); // intra-EU, reverse charge, imports, VAT on a cash basis
QList<PassoAnno> PassiTesoreria(int anno); // general entries, collections and payments, off-books
QList<PassoAnno> PassiIva(int anno); // the VAT updates of the periods
// The company's VAT periods of the year, first and last day: it settles every quarter.
QList<QPair<QDate, QDate>> TrimestriIva(int anno);

// The whole year in the order of its days; steps of one day keep the order of their subjects.
QList<PassoAnno> AnnoDemo(int anno);

// Records the year on the station's journal window, up to `finoAl` when it is given: a day after
// it has not come yet, and the program refuses what is dated after its working date.
// `avanzamento` hears each step done (its position from 1 and the total). Answers the entries the
// journal gained: the steps that answered a number. Raises ErroreVb on the first step that fails,
// naming it.
int RegistraAnnoDemo(PostazioneDemo &postazione, const std::function<void(int, int)> &avanzamento = {},
    const QDate &finoAl = {});

} // namespace pn
