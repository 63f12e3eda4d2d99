/*
 * Builds the SQL text that differs between a SQLite file and a PostgreSQL server reached through
 * ODBC. The base class holds the fragments both engines accept as they stand, and two private
 * subclasses fill in column types, date parts, placeholders and planner hints. A caller gets one
 * of them from CreaDialetto and pastes the returned strings into its own statement; nothing is run
 * or quoted here. Expressions go in as they come, so the caller must pass finished SQL and keep
 * values in placeholders. The objects hold no state, so the order of calls does not matter.
 */
#include "platform/db/Dialetto.h"

namespace pn {

// The three texts are put in by one arg call, in a single pass: a "%1" inside an expression, as in
// LIKE '%1', is not taken for a place marker. Chained arg calls would replace it.
QString Dialetto::Se(const QString &condizione, const QString &allora, const QString &altrimenti) const
{
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(condizione, allora, altrimenti);
}

QString Dialetto::SeNullo(const QString &espr, const QString &alternativa) const
{
    return QStringLiteral("COALESCE(%1, %2)").arg(espr, alternativa);
}

// A Null part makes the whole result Null on both engines: wrap a column that may be Null in
// SeNullo first. Parts get no brackets, so one with an operator of its own must bring them. An
// empty list gives an empty text, which is no SQL expression.
QString Dialetto::Concatena(const QStringList &parti) const
{
    return parti.join(QStringLiteral(" || "));
}

// Writes whole seconds and drops the rest: 14:07:09.250 becomes '... 14:07:09'. The value's own
// clock time is written, with no change of time zone. An invalid value becomes the bare word NULL,
// without quotes, so that it is not stored as text.
QString Dialetto::LetteraleDataOra(const QDateTime &valore) const
{
    if (!valore.isValid())
        return QStringLiteral("NULL");
    // Digits and separators only: nothing here can come from operator text.
    return u'\'' + valore.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

namespace {

class DialettoSqlite final : public Dialetto
{
public:
    Motore motore() const override { return Motore::Sqlite; }

    // SQLite takes these names as affinities: the 19 and 4 of an amount are not enforced, and a
    // date written with hyphens stays text in a DATE column. NOCASE folds the 26 unaccented
    // letters only.
    QString TipoSql(TipoCampo tipo) const override
    {
        switch (tipo) {
        case TipoCampo::Testo:
            return QStringLiteral("TEXT COLLATE NOCASE");
        case TipoCampo::Intero16:
        case TipoCampo::Intero32:
            return QStringLiteral("INTEGER");
        case TipoCampo::Doppio:
            return QStringLiteral("DOUBLE PRECISION");
        case TipoCampo::Importo:
            return QStringLiteral("NUMERIC(19,4)");
        case TipoCampo::Data:
            return QStringLiteral("DATE");
        case TipoCampo::DataOra:
            return QStringLiteral("TIMESTAMP");
        }
        return {};
    }

    // Dates are stored as 'YYYY-MM-DD' text.
    QString Anno(const QString &espr) const override
    {
        // substr counts from 1: in '2024-03-05' the year is at 1 to 4, the month at 6 to 7, the
        // day at 9 to 10. The cast drops the leading zero, so "03" gives 3. A time after the date
        // does no harm.
        return QStringLiteral("CAST(substr(%1, 1, 4) AS INTEGER)").arg(espr);
    }
    QString Mese(const QString &espr) const override
    {
        return QStringLiteral("CAST(substr(%1, 6, 2) AS INTEGER)").arg(espr);
    }
    QString Giorno(const QString &espr) const override
    {
        return QStringLiteral("CAST(substr(%1, 9, 2) AS INTEGER)").arg(espr);
    }
    // One call instead of three cuts and their joins: lists show a date on every row.
    QString DataTesto(const QString &espr) const override
    {
        // arg replaces only a % followed by a digit, so %d, %m and %Y reach SQLite untouched.
        // '2024-03-05' is shown as 05/03/2024.
        return QStringLiteral("strftime('%d/%m/%Y', %1)").arg(espr);
    }

    QString InserisciSenzaDoppioni(const QString &insert) const override
    {
        // Trimmed first because the test looks at the very start of the text. The verb may be in
        // any case, but with one blank between its words; any other text comes back trimmed and
        // otherwise unchanged.
        QString s = insert.trimmed();
        const QString inizio = QStringLiteral("INSERT INTO");
        if (s.startsWith(inizio, Qt::CaseInsensitive))
            s = QStringLiteral("INSERT OR IGNORE INTO") + s.mid(inizio.size());
        return s;
    }

    QString NomiTabelle() const override
    {
        return QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'");
    }

    bool SavepointPerIstruzione() const override { return false; }
    QString Segnaposto(TipoCampo, bool) const override { return QStringLiteral("?"); }
    QString OrdineNulli(bool) const override { return {}; }
    // likely() returns its argument unchanged: it moves the planner's estimate, never the rows
    // found.
    QString Probabile(const QString &condizione) const override
    {
        return QStringLiteral("likely(%1)").arg(condizione);
    }
    QString Rara(const QString &condizione) const override
    {
        // One row in a million: below what the planner guesses of any index's key without
        // statistics, and of a key it has seen only a sample of.
        return QStringLiteral("likelihood(%1, 0.000001)").arg(condizione);
    }
};

// Reports itself as Motore::Odbc, and writes bound values as "?", the ODBC marker, rather than
// PostgreSQL's own $1.
class DialettoPostgres final : public Dialetto
{
public:
    Motore motore() const override { return Motore::Odbc; }

    QString TipoSql(TipoCampo tipo) const override
    {
        switch (tipo) {
        case TipoCampo::Testo:
            return QStringLiteral("CITEXT COLLATE \"C\"");
        case TipoCampo::Intero16:
            return QStringLiteral("SMALLINT");
        case TipoCampo::Intero32:
            return QStringLiteral("INTEGER");
        case TipoCampo::Doppio:
            return QStringLiteral("DOUBLE PRECISION");
        case TipoCampo::Importo:
            return QStringLiteral("NUMERIC(19,4)");
        case TipoCampo::Data:
            return QStringLiteral("DATE");
        case TipoCampo::DataOra:
            return QStringLiteral("TIMESTAMP(0)");
        }
        return {};
    }

    // TipoSql declares text columns as CITEXT, a type that exists only once this extension is
    // installed: without it the first table with a text column would fail.
    QStringList PreparazioneSchema() const override
    {
        return { QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext") };
    }

    // A row held by another user longer than this is reported as "in use" (3260), as the
    // busy time-out does on a file, instead of waiting for ever.
    QStringList DopoApertura() const override { return { QStringLiteral("SET lock_timeout = 3000") }; }
    // With standard_conforming_strings off a backslash escapes the quote after it: a typed "\'"
    // would end the literal, and what follows would run as a statement.
    QString TestoLetterale() const override { return QStringLiteral("SET standard_conforming_strings = on"); }
    // PostgreSQL reads the number as milliseconds: 30 seconds gives 30000, and 0 switches the
    // limit off. The value is widened before the product, which would overflow an int from
    // 2,147,484 seconds up.
    QString TempoMassimoIstruzione(int secondi) const override
    {
        return QStringLiteral("SET statement_timeout = %1").arg(static_cast<qint64>(secondi) * 1000);
    }
    QString PorteCollegamento() const override
    {
        return QStringLiteral("SELECT inet_client_port(), inet_server_port()");
    }
    // Kept to the current schema, where unqualified CREATE TABLE puts its tables; the system
    // catalogues and tables of the same name in other schemas stay out.
    QString NomiTabelle() const override
    {
        return QStringLiteral("SELECT lower(table_name) FROM information_schema.tables "
                              "WHERE table_schema = current_schema()");
    }

    QString Anno(const QString &espr) const override
    {
        return QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(espr);
    }
    QString Mese(const QString &espr) const override
    {
        return QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(espr);
    }
    QString Giorno(const QString &espr) const override
    {
        return QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(espr);
    }
    QString DataTesto(const QString &espr) const override
    {
        return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(espr);
    }
    // Under the "C" collation only a to z change: "perché" becomes "PERCHé", as SQLite's UPPER
    // gives it.
    QString Maiuscole(const QString &espr) const override
    {
        return QStringLiteral("UPPER(%1 COLLATE \"C\")").arg(espr);
    }

    // The clause must come inside the statement, so closing semicolons go first: "VALUES (1);"
    // would otherwise end before it. With no key named, the clause covers every unique constraint
    // of the table.
    QString InserisciSenzaDoppioni(const QString &insert) const override
    {
        QString s = insert.trimmed();
        while (s.endsWith(u';'))
            s.chop(1);
        return s + QStringLiteral(" ON CONFLICT DO NOTHING");
    }

    bool SavepointPerIstruzione() const override { return true; }
    bool SommaPerGruppi() const override { return true; }
    QString ChiaveGruppo(const QString &colonna) const override
    {
        // Lowered by the database's own rules, as the case-blind type lowers it: the column's
        // collation would lower unaccented letters only.
        return QStringLiteral("lower(CAST(%1 AS TEXT) COLLATE \"default\") COLLATE \"C\"").arg(colonna);
    }
    // PostgreSQL by itself counts Null as greater than every value, last ascending and first
    // descending, the reverse of SQLite. The leading blank lets the text follow the column or its
    // DESC directly.
    QString OrdineNulli(bool discendente) const override
    {
        return discendente ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
    }

    // `confronto` changes text only; the other kinds get the same marker in a comparison and an
    // assignment. The amount is cast without a scale, so its decimals are not cut before the
    // column's own four apply.
    QString Segnaposto(TipoCampo tipo, bool confronto) const override
    {
        switch (tipo) {
        case TipoCampo::Testo:
            return confronto ? QStringLiteral("CAST(? AS CITEXT)") : QStringLiteral("?");
        case TipoCampo::Importo:
            return QStringLiteral("CAST(? AS NUMERIC)");
        case TipoCampo::Data:
            return QStringLiteral("CAST(? AS DATE)");
        case TipoCampo::DataOra:
            return QStringLiteral("CAST(? AS TIMESTAMP)");
        case TipoCampo::Intero16:
        case TipoCampo::Intero32:
        case TipoCampo::Doppio:
            break;
        }
        return QStringLiteral("?");
    }
};

} // namespace

// Any value other than Sqlite gets the PostgreSQL dialect: a third engine would need its own
// branch here. The caller owns the object.
std::unique_ptr<Dialetto> CreaDialetto(Motore motore)
{
    if (motore == Motore::Sqlite)
        return std::make_unique<DialettoSqlite>();
    return std::make_unique<DialettoPostgres>();
}

} // namespace pn
