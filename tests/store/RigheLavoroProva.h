/*
 * Writes test lines into a working lines table with plain INSERT statements and reads them back
 * one column at a time. A test fills a RigaApp, Scrivi turns it into SQL, and Campo fetches a
 * single value that Importo and Testo convert while keeping Null apart from zero or empty text.
 * Writer and readers share the connection, the key, the table name and the fixed year, so they
 * meet on the same rows. RifiutaScritture stands apart: it installs a trigger that makes later
 * writes to a table fail.
 */
#pragma once

// Lines of an entry written straight into a working lines table, and read back column by column,
// for the tests of the operations on working lines. Every entry is of year 2026.

#include "ProvaStore.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "support/DatabaseProva.h"

#include <QSqlQuery>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pn::test {

// The working lines' table the tests read back.
inline const QString RigheApp = QStringLiteral("MovPnDettApp");

inline constexpr int16_t AnnoProva = 2026;

// One line; a column left nullptr is written as Null. Amounts are SQL literals ("122.5").
struct RigaApp
{
    // Written to both RigReg and RigLiv, so a line starts with the two equal.
    int32_t rig = 0;
    const char *dareAvere = "D";
    const char *gruppo = nullptr;
    const char *mastro = nullptr;
    // Also decides TipoPartita: '1' when set, Null otherwise. contoCP does the same for
    // TipoCPartita.
    const char *conto = nullptr;
    const char *importoMon = nullptr;
    const char *importo = nullptr;
    // A text, unlike the amounts around it: Scrivi quotes it.
    const char *iva = nullptr;
    const char *impostaMon = nullptr;
    const char *imposta = nullptr;
    const char *indetrMon = nullptr;
    const char *indetr = nullptr;
    const char *forzatura = nullptr;
    const char *forzaturaMonCor = nullptr;
    const char *gruppoCP = nullptr;
    const char *mastroCP = nullptr;
    const char *contoCP = nullptr;
    int32_t numReg = 1;
};

class RigheLavoroProva
{
public:
    RigheLavoroProva(DbConn &conn, QString chiave, QString tabella = QStringLiteral("MovPnDettApp"))
        : conn_(conn)
        , chiave_(std::move(chiave))
        , tabella_(std::move(tabella))
    { }

    void Scrivi(const RigaApp &r) const
    {
        const auto testo = [](const char *v) {
            return v ? ggUtil().FormatSql(QString::fromUtf8(v), tiposql::Testo) : QStringLiteral("NULL");
        };
        // Pasted without quotes, so the decimal sign must be a point: "122,5" would become two
        // values and break the column count.
        const auto numero = [](const char *v) { return v ? QString::fromLatin1(v) : QStringLiteral("NULL"); };
        // The values joined below must keep the order of the columns from TipoPartita on. %4
        // appears twice and one arg fills both, RigReg and RigLiv. The arg calls act on this
        // literal alone, before the values are appended, so a % inside a text is not taken for a
        // marker.
        const QString sql
            = QStringLiteral(
                  "INSERT INTO %1 (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                  "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Iva, ImpostaMon, "
                  "Imposta, ImpostaIndetrMon, ImpostaIndetr, Forzatura, ForzaturaMonCor, "
                  "TipoCPartita, GruppoCPartita, MastroCPartita, ContoCPartita) VALUES (%2, %3, %4, %4, ")
                  .arg(tabella_)
                  .arg(AnnoProva)
                  .arg(r.numReg)
                  .arg(r.rig)
            + QStringList { r.conto ? QStringLiteral("'1'") : QStringLiteral("NULL"), testo(r.gruppo),
                  testo(r.mastro), testo(r.conto), testo(r.dareAvere), numero(r.importoMon),
                  numero(r.importo), testo(r.iva), numero(r.impostaMon), numero(r.imposta),
                  numero(r.indetrMon), numero(r.indetr), testo(r.forzatura), testo(r.forzaturaMonCor),
                  r.contoCP ? QStringLiteral("'1'") : QStringLiteral("NULL"), testo(r.gruppoCP),
                  testo(r.mastroCP), testo(r.contoCP) }
                  .join(QStringLiteral(", "))
            + QStringLiteral(")");
        EseguiInTransazione(conn_, chiave_, sql);
    }
    void Scrivi(const std::vector<RigaApp> &righe) const
    {
        for (const RigaApp &r : righe)
            Scrivi(r);
    }

    // The column name goes into the SELECT as it stands. A missing line throws, so a test cannot
    // mistake it for a Null column.
    QVariant Campo(int32_t rig, const char *colonna, int32_t numReg = 1) const
    {
        QSqlQuery q = conn_.Interroga(chiave_,
            QStringLiteral("SELECT %1 FROM %2 WHERE Anno = %3 AND NumReg = %4 AND RigReg = %5")
                .arg(QLatin1String(colonna), tabella_)
                .arg(AnnoProva)
                .arg(numReg)
                .arg(rig));
        if (!q.next())
            throw std::runtime_error("riga assente");
        return q.value(0);
    }
    // An amount as stored, nothing for Null.
    std::optional<Valuta> Importo(int32_t rig, const char *colonna, int32_t numReg = 1) const
    {
        const QVariant v = Campo(rig, colonna, numReg);
        if (v.isNull())
            return std::nullopt;
        return Valuta::daDouble(v.toDouble());
    }
    // A text as stored, "<null>" for Null.
    QString Testo(int32_t rig, const char *colonna, int32_t numReg = 1) const
    {
        const QVariant v = Campo(rig, colonna, numReg);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    bool Esiste(int32_t rig, int32_t numReg = 1) const
    {
        QSqlQuery q = conn_.Interroga(chiave_,
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Anno = %2 AND NumReg = %3 AND RigReg = %4")
                .arg(tabella_)
                .arg(AnnoProva)
                .arg(numReg)
                .arg(rig));
        // Exactly one row counts as present; duplicates answer false too.
        return q.next() && q.value(0).toInt() == 1;
    }

private:
    // Held by reference: the connection must outlive this object.
    DbConn &conn_;
    QString chiave_;
    QString tabella_;
};

inline std::optional<Valuta> Imp(const char *testo)
{
    return Valuta::daTesto(QString::fromLatin1(testo));
}

// Refuses every write of one kind ("UPDATE", "DELETE", "INSERT") on a table, as a failing
// engine would.
inline void RifiutaScritture(
    DbConn &conn, const QString &chiave, bool server, const char *evento, const char *tabella)
{
    // The event is both the SQL keyword and the end of the trigger's name, so a second call for
    // the same event in one database fails on the name already taken, even for another table.
    const QString e = QString::fromLatin1(evento);
    const QString t = QString::fromLatin1(tabella);
    if (server) {
        EseguiInTransazione(conn, chiave,
            QStringLiteral("CREATE FUNCTION pn_guasto_%1() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RAISE "
                           "EXCEPTION ''guasto''; END'")
                .arg(e));
        // The function must exist before the trigger that names it. Both engines fire once per
        // row, so a statement that matches no row still succeeds.
        EseguiInTransazione(conn, chiave,
            QStringLiteral(
                "CREATE TRIGGER pn_guasto_%1 BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION pn_guasto_%1()")
                .arg(e, t));
    } else {
        EseguiInTransazione(conn, chiave,
            QStringLiteral(
                "CREATE TRIGGER pn_guasto_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'guasto'); END")
                .arg(e, t));
    }
}

} // namespace pn::test
