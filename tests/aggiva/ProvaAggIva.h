#pragma once

// Shared pieces of the VAT update tests: a run with every step, the readers of the progressive
// tables and a whole-table snapshot.

#include "aggiva/AggIvaProg.h"
#include "aggiva/PassiAggIvaProg.h"
#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace pn::test {

inline ParametriAggIva PeriodoIva(const char *da, const char *a, const char *segno = "+")
{
    ParametriAggIva p;
    p.dataDa = QDate::fromString(QString::fromLatin1(da), Qt::ISODate);
    p.dataA = QDate::fromString(QString::fromLatin1(a), Qt::ISODate);
    p.segno = QString::fromLatin1(segno);
    p.descrizione = QStringLiteral("Aggiornamento iva");
    return p;
}

// One entry, bounded by its year and number, as the header's commands run it.
inline ParametriAggIva RegistrazioneIva(int anno, int numReg, const char *data, const char *segno)
{
    ParametriAggIva p = PeriodoIva(data, data, segno);
    p.numRegDa = p.numRegA = QString::number(numReg);
    p.annoReg = int16_t(anno);
    return p;
}

// The run with all its steps.
inline QString AggIvaCompleta(const Contesto &ctx, const ParametriAggIva &p, const char *plafPeriodoDa = "")
{
    PassiAggIvaProg passi(ctx, p, QString::fromLatin1(plafPeriodoDa));
    return AggIvaProg(ctx, p, nullptr, &passi);
}

// The value of one column of the row a condition finds, as an amount in text; "-" when the row is
// missing, and a column without a value reads as 0.
inline QString Valore(DbConn &conn, const QString &chiave, const QString &tabella, const QString &colonna,
    const QString &condizione)
{
    QSqlQuery q = conn.Interroga(
        chiave, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(colonna, tabella, condizione));
    if (!q.next())
        return QStringLiteral("-");
    return q.value(0).isNull() ? QStringLiteral("0") : ggUtil().CValuta(q.value(0)).testoSql();
}

inline int ContaRighe(DbConn &conn, const QString &chiave, const QString &tabella, const QString &condizione)
{
    QSqlQuery q
        = conn.Interroga(chiave, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, condizione));
    return q.next() ? q.value(0).toInt() : -1;
}

// Every row of a table, its key columns as text and every other column as an amount (no value
// reads as 0), in key order. Rows whose amounts are all 0 are left out: a "+" run followed by a
// "-" run leaves behind, holding 0, the rows that the first one added.
inline QStringList Fotografia(
    DbConn &conn, const QString &chiave, const QString &tabella, const QStringList &colonneChiave)
{
    QStringList righe;
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT * FROM %1 ORDER BY %2")
            .arg(tabella, colonneChiave.join(QStringLiteral(", "))));
    while (q.next()) {
        const QSqlRecord rec = q.record();
        QStringList chiavi, importi;
        bool tuttiZero = true;
        for (int i = 0; i < rec.count(); ++i) {
            const QString nome = rec.fieldName(i);
            bool eChiave = false;
            for (const QString &k : colonneChiave)
                eChiave = eChiave || k.compare(nome, Qt::CaseInsensitive) == 0;
            if (eChiave) {
                chiavi << q.value(i).toString();
                continue;
            }
            const Valuta v = q.value(i).isNull() ? Valuta() : ggUtil().CValuta(q.value(i));
            tuttiZero = tuttiZero && v == Valuta();
            importi << nome.toLower() + QLatin1Char('=') + v.testoSql();
        }
        if (!tuttiZero)
            righe << chiavi.join(QLatin1Char('|')) + QLatin1Char(' ') + importi.join(QLatin1Char(' '));
    }
    return righe;
}

// The four progressive tables that the run writes.
inline QStringList TuttiIProgressivi(DbConn &conn, const QString &chiave)
{
    QStringList r;
    r << Fotografia(conn, chiave, QStringLiteral("IvaProg"),
        { QStringLiteral("Anno"), QStringLiteral("Iva"), QStringLiteral("TipoReg"), QStringLiteral("Pref"),
            QStringLiteral("Periodo") });
    r << QStringLiteral("--");
    r << Fotografia(conn, chiave, QStringLiteral("IvaProgPeriod"),
        { QStringLiteral("Anno"), QStringLiteral("DitAttivita"), QStringLiteral("Periodo") });
    r << QStringLiteral("--");
    r << Fotografia(conn, chiave, QStringLiteral("Plafond"),
        { QStringLiteral("Anno"), QStringLiteral("DitAttivita"), QStringLiteral("Periodo") });
    r << QStringLiteral("--");
    r << Fotografia(conn, chiave, QStringLiteral("PdcProgIva"),
        { QStringLiteral("Anno"), QStringLiteral("PartTipo"), QStringLiteral("CoPartGruppo"),
            QStringLiteral("CoPartMastro"), QStringLiteral("CoPartConto"), QStringLiteral("CliCoint") });
    return r;
}

inline QString StatoIvaDi(DbConn &conn, const QString &chiave, int anno, int numReg)
{
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT StatoIva FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
            .arg(anno)
            .arg(numReg));
    return q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString();
}

} // namespace pn::test
