#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace pn {

// The demo company, in one place: a small Italian trading company (Rossi Forniture S.r.l.) with
// its chart of accounts, customers, suppliers, banks and VAT accounts, its causals, VAT codes,
// payment terms, currencies, fiscal years, VAT registers and activities, plus the menu host's
// ini and the main ini that name it. Later parts of the program add their own demo rows here.
struct DittaDemo
{
    QString cartella; // where everything is written
    QString database; // the company database file
    QString iniMenu; // the stand-in host's ini
    QString iniPrincipale; // the program's main ini
};

// The user's data folder of the demo ($PRIMANOTA_DEMO, else ~/.local/share/primanota/demo).
QString CartellaDittaDemo();

// Creates the demo company in `cartella` when its database is missing (an existing one is kept
// as the operator left it), and each of its ini files when that is missing: an existing one keeps
// what the program and the operator saved in it. Raises ErroreVb when the database or a missing
// ini cannot be written.
DittaDemo CreaDittaDemo(const QString &cartella);

// The company parameters the menu host gives the program on the demo company, by name.
QList<QPair<QString, QString>> ParametriDittaDemo(int anno);

// Fills an empty company database (file or server, as ApriDb takes it) with the demo rows.
void RiempiDittaDemo(const QString &nomeDatabase);

} // namespace pn
