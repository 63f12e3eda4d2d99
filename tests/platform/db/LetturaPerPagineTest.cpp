// A period read page by page along the key of its order, on both engines: every row once and in
// order whatever the page's size, ascending and descending, Null keys included, and the rows of a group that
// the reader takes out of the selection as it starts it all read.

#include "platform/db/LetturaPerPagine.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "support/DatabaseProva.h"

#include <algorithm>

using namespace pn;
using namespace pn::test;

namespace {

class LetturaPerPagineProva : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // Headers of two years, some without a date, dates shared by several.
        const char *const testate[] = { "2025, 7, '2025-03-01'", "2025, 2, NULL", "2026, 1, '2026-01-10'",
            "2026, 2, '2026-01-10'", "2025, 9, '2026-01-10'", "2026, 5, NULL", "2026, 3, '2025-12-31'",
            "2026, 4, NULL", "2025, 1, '2026-02-01'", "2026, 6, '2026-02-01'", "2026, 7, '2025-03-01'" };
        for (const char *t : testate)
            esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg) VALUES (%1)")
                       .arg(QLatin1String(t)));
    }

    // The headers by date (Null first), number and year, read whole by one selection.
    QStringList tutteInOrdine()
    {
        QStringList righe;
        Lettura q = conn.Leggi(chiave, selezione(QString(), QString()));
        while (q.next())
            righe << riga(q.value(0), q.value(1), q.value(2));
        return righe;
    }

    QString selezione(const QString &condizione, const QString &filtro, bool discendente = false)
    {
        const Dialetto &d = conn.dialetto(chiave);
        const QString verso = discendente ? QStringLiteral(" DESC") : QString();
        QString sql = QStringLiteral(
                          "SELECT MovPnTes.DataReg, MovPnTes.NumReg, MovPnTes.Anno FROM MovPnTes WHERE 1 = 1")
            + filtro;
        if (!condizione.isEmpty())
            sql += QStringLiteral(" AND ") + condizione;
        return sql + QStringLiteral(" ORDER BY MovPnTes.DataReg") + verso + d.OrdineNulli(discendente)
            + QStringLiteral(", MovPnTes.NumReg%1, MovPnTes.Anno%1").arg(verso);
    }

    static QString riga(const QVariant &data, const QVariant &numero, const QVariant &anno)
    {
        const QString d = data.isNull() ? QStringLiteral("-") : data.toDate().toString(Qt::ISODate);
        return d + u'/' + QString::number(numero.toInt()) + u'/' + QString::number(anno.toInt());
    }

    static std::vector<ColonnaOrdine> ordineTestate(bool discendente = false)
    {
        return { { QStringLiteral("MovPnTes.DataReg"), TipoCampo::Data, 0, false, discendente },
            { QStringLiteral("MovPnTes.NumReg"), TipoCampo::Intero32, 1, true, discendente },
            { QStringLiteral("MovPnTes.Anno"), TipoCampo::Intero16, 2, true, discendente } };
    }
};

TEST_P(LetturaPerPagineProva, OgniRigaUnaVoltaInOrdineQualunquePagina)
{
    const QStringList attese = tutteInOrdine();
    ASSERT_EQ(attese.size(), 11);
    ASSERT_TRUE(attese.front().startsWith(u'-')); // Null first on every engine
    QStringList inversa = attese;
    std::reverse(inversa.begin(), inversa.end());
    for (bool discendente : { false, true })
        for (int perPagina : { 1, 2, 3, 4, 10, 11, 12, 500 }) {
            SCOPED_TRACE(perPagina);
            SCOPED_TRACE(discendente);
            LetturaPerPagine l(
                conn, chiave, ordineTestate(discendente),
                [&](const QString &condizione, const QVariantList &valoriCondizione, QVariantList &valori) {
                    valori << valoriCondizione;
                    return selezione(condizione, QString(), discendente);
                },
                perPagina);
            QStringList lette;
            while (l.next())
                lette << riga(l.value(0), l.value(1), l.value(2));
            EXPECT_EQ(lette, discendente ? inversa : attese);
            EXPECT_FALSE(l.next());
        }
}

// The shape of the VAT update: the first row of each entry marks the entry, which then no longer
// belongs to the selection, and the entry's other rows come after it. Groups longer than a page
// are read whole all the same.
TEST_P(LetturaPerPagineProva, IlGruppoSegnatoAlPrimoRigoSiLeggeTutto)
{
    // Rows per header: 1, 3, 2, 4, 1, … in the order of the selection.
    const QStringList testate = tutteInOrdine();
    int totale = 0;
    for (int i = 0; i < testate.size(); ++i) {
        const QStringList parti = testate[i].split(u'/');
        const int righe = 1 + (i * 2) % 5;
        for (int r = 1; r <= righe; ++r)
            esegui(QStringLiteral("INSERT INTO MovPnIva (Anno, NumReg, RigaIva) VALUES (%1, %2, %3)")
                       .arg(parti[2], parti[1])
                       .arg(r));
        totale += righe;
    }
    for (int perPagina : { 1, 2, 3, 5, 8, 100 }) {
        SCOPED_TRACE(perPagina);
        esegui(QStringLiteral("UPDATE MovPnTes SET StatoIva = NULL"));
        const auto testo
            = [&](const QString &condizione, const QVariantList &valoriCondizione, QVariantList &valori) {
                  const Dialetto &d = conn.dialetto(chiave);
                  valori << valoriCondizione;
                  return QStringLiteral(
                             "SELECT MovPnTes.DataReg, MovPnTes.NumReg, MovPnTes.Anno, MovPnIva.RigaIva FROM "
                             "MovPnTes INNER JOIN MovPnIva ON MovPnIva.Anno = MovPnTes.Anno AND "
                             "MovPnIva.NumReg = MovPnTes.NumReg WHERE MovPnTes.StatoIva IS NULL")
                      + (condizione.isEmpty() ? QString() : QStringLiteral(" AND ") + condizione)
                      + QStringLiteral(" ORDER BY MovPnTes.DataReg") + d.OrdineNulli(false)
                      + QStringLiteral(", MovPnTes.NumReg, MovPnTes.Anno, MovPnIva.RigaIva");
              };
        std::vector<ColonnaOrdine> ordine = ordineTestate();
        ordine.push_back({ QStringLiteral("MovPnIva.RigaIva"), TipoCampo::Intero16, 3 });
        LetturaPerPagine l(conn, chiave, ordine, testo, perPagina, 3);
        QStringList lette;
        QString ultimaTestata;
        int rigaAttesa = 0, righeLette = 0;
        while (l.next()) {
            const QString testata = riga(l.value(0), l.value(1), l.value(2));
            if (testata != ultimaTestata) {
                ultimaTestata = testata;
                rigaAttesa = 0;
                InUnitaDiLavoro(conn, chiave, [&] {
                    conn.ScriviLegato(chiave,
                        QStringLiteral("UPDATE MovPnTes SET StatoIva = 'A' WHERE Anno = ? AND NumReg = ?"),
                        { l.value(2), l.value(1) });
                });
                lette << testata;
            }
            EXPECT_EQ(l.value(3).toInt(), ++rigaAttesa) << testata.toStdString();
            ++righeLette;
        }
        EXPECT_EQ(lette, testate);
        EXPECT_EQ(righeLette, totale);
    }
}

// On every page the fields found by name are what a recordset of the same selection gives: the
// column of the table named where two tables have it, an amount as a Valuta, a date as a QDate,
// Null as Null; a name the selection lacks is refused.
TEST_P(LetturaPerPagineProva, ICampiPerNomeComeNelRecordset)
{
    int n = 0;
    for (const QString &t : tutteInOrdine()) {
        const QStringList parti = t.split(u'/');
        esegui(
            QStringLiteral("INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile) VALUES (%1, %2, 1, "
                           "'22', %3)")
                .arg(parti[2], parti[1], ++n % 3 ? QStringLiteral("%1.25").arg(n) : QStringLiteral("NULL")));
    }
    const QString base = QStringLiteral("SELECT MovPnTes.DataReg, MovPnTes.NumReg, MovPnIva.Anno, "
                                        "MovPnIva.Imponibile, MovPnIva.Iva, MovPnTes.Anno "
                                        "FROM MovPnTes INNER JOIN MovPnIva ON MovPnIva.Anno = MovPnTes.Anno "
                                        "AND MovPnIva.NumReg = MovPnTes.NumReg");
    const QString ordine = QStringLiteral(" ORDER BY MovPnTes.DataReg")
        + conn.dialetto(chiave).OrdineNulli(false) + QStringLiteral(", MovPnTes.NumReg, MovPnTes.Anno");
    std::vector<ColonnaOrdine> chiavi = ordineTestate();
    chiavi[2].colonna = 5;
    LetturaPerPagine l(
        conn, chiave, chiavi,
        [&](const QString &condizione, const QVariantList &valoriCondizione, QVariantList &valori) {
            valori << valoriCondizione;
            return base + (condizione.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condizione)
                + ordine;
        },
        2);
    GestRecDat g;
    const QString rec = g.ApriRecDat(conn, chiave, {}, base + ordine, false, tiporecdat::Snapshot);
    const QStringList nomi { QStringLiteral("MovPnTes.DataReg"), QStringLiteral("NumReg"),
        QStringLiteral("MovPnTes.Anno"), QStringLiteral("MovPnIva.Anno"),
        QStringLiteral("MovPnIva.Imponibile"), QStringLiteral("Iva") };
    int righe = 0;
    for (; l.next(); g.ProssimoRec(rec), ++righe) {
        ASSERT_FALSE(g.FineRecDat(rec));
        for (const QString &nome : nomi) {
            const QVariant atteso = g.LeggiCampoNull(rec, nome);
            const QVariant letto = l.LeggiCampoNull(nome);
            EXPECT_EQ(letto.typeId(), atteso.typeId()) << nome.toStdString() << " " << righe;
            EXPECT_EQ(letto, atteso) << nome.toStdString() << " " << righe;
            EXPECT_EQ(l.LeggiCampo(nome), g.LeggiCampo(rec, nome)) << nome.toStdString();
        }
        try {
            l.LeggiCampoNull(QStringLiteral("MovPnTes.Causale"));
            ADD_FAILURE() << "un campo che la selezione non ha";
        } catch (const ErroreVb &e) {
            EXPECT_EQ(e.numero, 3265);
        }
    }
    EXPECT_EQ(righe, 11);
    EXPECT_TRUE(g.FineRecDat(rec));
}

INSTANTIATE_TEST_SUITE_P(Motori, LetturaPerPagineProva, PN_MOTORI_DB);

} // namespace
