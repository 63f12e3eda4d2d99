#pragma once

#include "platform/db/Catalogo.h"
#include "platform/db/Dialetto.h"

#include <QString>
#include <QStringList>

namespace pn {

class DbConn;

// The statement that creates the `numero`-th unique key of a table ("ux_" + table + "_" + number).
QString DdlChiaveUnica(const QString &tabella, int numero, const QStringList &colonne);

// The statement that creates the `numero`-th index of a table ("ix_" + table + "_" + number), when
// it is not there. A column outside the key sorts Null first ascending, as it does on a file, so
// that the index serves the lists' order in both directions on every engine.
QString DdlIndice(const Tabella &tabella, int numero, const Dialetto &dialetto);

// The statements that create one table of the catalogue (with its key and indexes) on an engine.
QStringList DdlTabella(const Tabella &tabella, const Dialetto &dialetto);

// Creates every table of the company database (or, with `comune`, of the common database) on an
// open, empty connection, in one transaction, and records the schema version.
void CreaSchema(DbConn &conn, const QString &chiave, bool comune = false);

// The schema version recorded in a database; 0 when none is.
int32_t LeggiVersioneSchema(DbConn &conn, const QString &chiave);

// The tables of the catalogue (with `comune`, of the common database) and the schema-version
// table that the open database lacks, read in one query; empty when it has them all.
QStringList TabelleMancanti(DbConn &conn, const QString &chiave, bool comune = false);

// A new company database (or common database) from the catalogue: a file path creates the
// SQLite file, which must not exist yet; a connection text of a server (as ApriDb takes it)
// fills the empty database it names.
void CreaDatabaseAzienda(const QString &nome, bool comune = false);

} // namespace pn
