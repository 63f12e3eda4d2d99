#pragma once

#include "platform/db/Catalogo.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace pn {

class DbConn;

// The changes that bring a database from one schema version to the next. It runs inside the
// transaction that also records the new version; an empty step changes nothing but the number
// (a version that touched only the other database).
using PassoSchema = std::function<void(DbConn &conn, const QString &chiave)>;

// The steps of one kind of database, in order: step i brings version `primaVersione + i` to the
// next, and the last one reaches the version this program knows.
struct PassiSchema
{
    int32_t primaVersione = Catalogo::VersioneSchema;
    std::vector<PassoSchema> passi;

    int32_t versioneFinale() const { return primaVersione + static_cast<int32_t>(passi.size()); }
};

// The steps of the company database and of the common database of this program.
const PassiSchema &PassiSchemaAzienda();
const PassiSchema &PassiSchemaComune();

// Brings an open company database (with `comune`, the common database) to the schema version of
// this program, one step at a time, each in a transaction of its own together with its new
// version number. A database already there, or one that records no version, is left alone.
// Raised as ErroreVb, with nothing written: a version newer than this program knows, or older
// than its first step (errori::VersioneDatabase). A failed step is raised with its own number
// after its transaction is rolled back: the database stays at the version before it.
void AggiornaSchema(DbConn &conn, const QString &chiave, bool comune = false);
// What opening an existing database asks (not the path that creates a new one): a database that
// records no schema version is no database of this program and is refused with nothing written;
// one of this program is brought to its schema (AggiornaSchema), then refused when a table of the
// catalogue is missing, naming it. The refusals raise errori::NonDatabaseAzienda. A database that
// passes has its planner's statistics brought up to date (DbConn::AggiornaStatistiche).
void PreparaDatabaseEsistente(DbConn &conn, const QString &chiave, bool comune = false);
// The same with the steps given (the tests bring their own).
void AggiornaSchema(DbConn &conn, const QString &chiave, bool comune, const PassiSchema &passi);

} // namespace pn
