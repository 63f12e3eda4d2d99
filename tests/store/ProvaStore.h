#pragma once

// Small helpers of the store tests: a company database per test on an engine chosen by the
// test's own parameter, and readers of the progressives.

#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "support/DatabaseProva.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace pn::test {

// One account's progressives as stored; Null amounts are nullopt.
struct Progressivi
{
    std::optional<Valuta> saldoIniziale, progrDare, progrAvere;
    QDate ultAgg;
    bool esiste = false;
};

inline std::optional<Valuta> importoLetto(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return Valuta::daDouble(v.toDouble());
}

inline Progressivi LeggiProgressivi(DbConn &conn, const QString &chiave, int anno, const QString &tipo,
    const QString &gruppo, const QString &mastro, const QString &conto)
{
    const Utilita &u = ggUtil();
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral(
            "SELECT SaldoIniziale, ProgrDare, ProgrAvere, UltAgg FROM PdcProg WHERE Anno = %1 AND PartTipo = "
            "%2 AND CoPartGruppo = %3 AND CoPartMastro = %4 AND CoPartConto = %5")
            .arg(anno)
            .arg(u.FormatSql(tipo, tiposql::Testo), u.FormatSql(gruppo, tiposql::Testo),
                u.FormatSql(mastro, tiposql::Testo), u.FormatSql(conto, tiposql::Testo)));
    Progressivi p;
    if (!q.next())
        return p;
    p.esiste = true;
    p.saldoIniziale = importoLetto(q.value(0));
    p.progrDare = importoLetto(q.value(1));
    p.progrAvere = importoLetto(q.value(2));
    p.ultAgg = q.value(3).isNull() ? QDate() : q.value(3).toDate();
    return p;
}

inline Valuta Eur(const char *testo)
{
    return *Valuta::daTesto(QString::fromLatin1(testo));
}

// A company database for a test whose parameter carries the engine and a case.
class DbProvaCaso
{
protected:
    // False (and the test skipped) when the engine's server is not configured.
    bool Apri(MotoreProva motore)
    {
        if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            return false;
        db_ = std::make_unique<DatabaseProva>(motore);
        chiave = conn.ApriDb(db_->nome());
        ctx = ContestoProva(conn, chiave);
        return true;
    }
    void Chiudi()
    {
        conn.ChiudiTutto();
        db_.reset();
    }
    void esegui(const QString &sql) { EseguiInTransazione(conn, chiave, sql); }
    // The name another connection opens the same database with.
    const QString &nomeDb() const { return db_->nome(); }

    DbConn conn;
    QString chiave;
    Contesto ctx;

private:
    std::unique_ptr<DatabaseProva> db_;
};

} // namespace pn::test
