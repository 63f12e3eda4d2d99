#pragma once

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>

namespace pn {

class DbConn;

// Runs a write with its values bound, its statement kept with the connection (DbConn::
// ScriviLegato), and returns the rows it touched. A failure is raised as the same statement run
// as text would raise it: `letterale` gives that text, with the values written in, and it stands
// wherever the error quotes the statement. It is asked for only then.
int32_t ScriviLegatoComeTesto(DbConn &db, const QString &chiave, const QString &legato,
    const QVariantList &valori, const std::function<QString()> &letterale);

} // namespace pn
