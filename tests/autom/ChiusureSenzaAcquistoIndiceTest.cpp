// The look-up of "Crea movimenti automatici" for the closings that name no purchase reads the
// lines of the purchase's year and protocol through their index, and each header by its key:
// neither the supplier's lines of every year nor the headers that name no purchase (nearly all of
// them), on a file without the planner's statistics, with those its opening samples and with full
// ones, and on the server; its look-up of the integrations that name none reads neither those
// headers nor the linked customer's lines of every year, and that of the companions that name the
// purchase reads them by the index of the purchase they name.

#include "autom/AcquistoSalvato.h"

#include "ProvaCollegate.h"
#include "platform/db/AggiornaSchema.h"
#include "platform/db/Dialetto.h"
#include "support/IndiciCatalogo.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

using namespace pn;
using namespace pn::test;

namespace {

// How a plan reads one table: the index (empty for the whole table) and the columns it is searched
// by for equality, in lower case.
struct Accesso
{
    QString indice;
    QSet<QString> colonne;
};

class ChiusureSenzaAcquistoIndice : public ProvaCollegate<MotoreProva>
{
protected:
    bool suServer() const { return GetParam() == MotoreProva::Postgres; }

    // Four years of 1,000 entries of two lines each: every tenth a purchase of the supplier under
    // its protocol, the next its closing, which names it and carries the protocol on its line 1,
    // the next its integration, which names it, the linked customer on its line 1; the other seven
    // name no purchase. Purchase 7, whose companions are missing, comes on top.
    void Riempi()
    {
        ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
        const QString serie = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3999) ");
        // Entry k of a year (i % 1000): a purchase when k % 10 = 0, its closing when k % 10 = 1, its
        // integration when k % 10 = 2.
        esegui(
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, Moneta, "
                           "Cambio, AnnoRegOrig, NumRegOrig) ")
            + serie
            + QStringLiteral(
                "SELECT 2023 + i / 1000, 1000 + i % 1000, '2026-03-10', "
                "CASE i % 10 WHEN 0 THEN 'FAI' WHEN 1 THEN 'GIC' WHEN 2 THEN 'VIC' ELSE 'SPB' END, "
                "CASE i % 10 WHEN 0 THEN 'A' END, CASE i % 10 WHEN 0 THEN 100 + i % 1000 / 10 END, "
                "'Euro', 1, CASE WHEN i % 10 IN (1, 2) THEN 2023 + i / 1000 END, "
                "CASE WHEN i % 10 IN (1, 2) THEN 1000 + i % 1000 - i % 10 END FROM n"));
        const QString uno = QStringLiteral("CASE WHEN r.RigReg = 1 AND i % 10 < 2 THEN '%1' "
                                           "WHEN r.RigReg = 1 AND i % 10 = 2 THEN '%2' ELSE '%3' END");
        esegui(
            QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                           "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, PreProt, NumProt, "
                           "DataProt) ")
            + serie
            + QStringLiteral(
                "SELECT 2023 + i / 1000, 1000 + i % 1000, r.RigReg, r.RigReg, %1, %2, %3, %4, "
                "CASE WHEN i % 10 = 0 THEN 'A' ELSE 'D' END, 10, 10, "
                "CASE WHEN i % 10 < 2 THEN 'A' END, CASE WHEN i % 10 < 2 THEN 100 + i % 1000 / 10 END, "
                "'2026-03-10' FROM n, (SELECT 1 AS RigReg UNION ALL SELECT 2) r")
                  .arg(uno.arg(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")),
                      uno.arg(QStringLiteral("04"), QStringLiteral("01"), QStringLiteral("40")),
                      uno.arg(QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("10")),
                      uno.arg(QStringLiteral("010"), QStringLiteral("200"), QStringLiteral("050"))));
    }

    // How the plan of `sql` reads each table, by its alias in lower case.
    QHash<QString, Accesso> Accessi(const QString &sql)
    {
        QHash<QString, Accesso> accessi;
        if (suServer()) {
            QSqlQuery q = conn.Interroga(chiave, QStringLiteral("EXPLAIN (FORMAT JSON) ") + sql);
            if (q.next())
                AccessiServer(QJsonDocument::fromJson(q.value(0).toString().toUtf8())
                                  .array()
                                  .at(0)
                                  .toObject()
                                  .value(QStringLiteral("Plan"))
                                  .toObject(),
                    accessi);
            return accessi;
        }
        // "SEARCH R USING INDEX ix_MovPnDett_3 (Anno=? AND NumProt=?)", "SCAN T".
        static const QRegularExpression passo(QStringLiteral(
            "^(?:SEARCH|SCAN) (\\w+)(?: USING (?:COVERING )?INDEX (\\w+))?(?:.*?\\((.*)\\))?$"));
        QSqlQuery q = conn.Interroga(chiave, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        while (q.next()) {
            const QRegularExpressionMatch m = passo.match(q.value(3).toString());
            if (!m.hasMatch())
                continue;
            Accesso &a = accessi[m.captured(1).toLower()];
            a.indice = m.captured(2).toLower();
            for (const QString &termine : m.captured(3).split(QStringLiteral(" AND ")))
                if (termine.endsWith(QStringLiteral("=?")))
                    a.colonne.insert(termine.chopped(2).toLower());
        }
        return accessi;
    }

    // A node of the server's plan and those below it; a bitmap scan's index is its child's.
    static void AccessiServer(const QJsonObject &nodo, QHash<QString, Accesso> &accessi)
    {
        const QJsonArray figli = nodo.value(QStringLiteral("Plans")).toArray();
        if (nodo.contains(QStringLiteral("Alias"))) {
            QJsonObject indice = nodo;
            if (!indice.contains(QStringLiteral("Index Name")) && !figli.isEmpty())
                indice = figli.at(0).toObject();
            Accesso &a = accessi[nodo.value(QStringLiteral("Alias")).toString().toLower()];
            a.indice = indice.value(QStringLiteral("Index Name")).toString().toLower();
            // "((anno = 2026) AND (numprot = 15))"
            static const QRegularExpression uguale(QStringLiteral("\\((\\w+) = "));
            auto it = uguale.globalMatch(indice.value(QStringLiteral("Index Cond")).toString());
            while (it.hasNext())
                a.colonne.insert(it.next().captured(1).toLower());
        }
        for (const QJsonValue &f : figli)
            AccessiServer(f.toObject(), accessi);
    }

    static QString Colonne(const Accesso &a)
    {
        return a.indice + u':' + QStringList(a.colonne.values()).join(u',');
    }

    // The look-ups' plans. The companions that name the purchase: by the index of the purchase
    // headers name. On the posted lines and on the working ones, closings: the posted lines
    // by their index of year and protocol, each header by its key. Integrations: the headers by
    // their index of the document date, never by that of the purchase they name, each posted line
    // 1 by its key.
    void VerificaPiani()
    {
        QString motivo;
        const std::optional<AcquistoCollegate> acq
            = LeggiAcquistoSalvato(ctx, *ArchivioDi(QStringLiteral("N")), 2026, 7, motivo);
        ASSERT_TRUE(acq) << motivo.toStdString();
        const Dialetto &d = conn.dialetto(chiave);
        const QString perProtocollo = NomeIndiceCatalogo(
            "MovPnDett", { QStringLiteral("Anno"), QStringLiteral("NumProt"), QStringLiteral("RigReg") })
                                          .toLower();
        const QString perAcquisto
            = NomeIndiceCatalogo("MovPnTes", { QStringLiteral("AnnoRegOrig"), QStringLiteral("NumRegOrig") })
                  .toLower();
        const Accesso proprie = Accessi(SqlCollegateDellAcquisto(*acq)).value(QStringLiteral("t"));
        EXPECT_EQ(proprie.indice, perAcquisto) << Colonne(proprie).toStdString();
        EXPECT_TRUE(proprie.colonne.contains(QStringLiteral("numregorig"))) << Colonne(proprie).toStdString();
        for (const char *righe : { "MovPnDett", "MovPnDettApp" }) {
            SCOPED_TRACE(righe);
            const QString sql
                = SqlChiusureSenzaAcquisto(d, *acq, { QStringLiteral("GIC") }, QString::fromLatin1(righe));
            const QHash<QString, Accesso> accessi = Accessi(sql);
            ASSERT_TRUE(accessi.contains(QStringLiteral("t")) && accessi.contains(QStringLiteral("r")))
                << sql.toStdString();
            const Accesso t = accessi.value(QStringLiteral("t"));
            EXPECT_TRUE(
                t.colonne.contains(QStringLiteral("anno")) && t.colonne.contains(QStringLiteral("numreg")))
                << Colonne(t).toStdString();
            const QString integrazioni = SqlIntegrazioniSenzaAcquisto(d, *acq, QString::fromLatin1(righe));
            const QHash<QString, Accesso> accessiIntegrazioni = Accessi(integrazioni);
            const Accesso ti = accessiIntegrazioni.value(QStringLiteral("t"));
            EXPECT_NE(ti.indice, perAcquisto) << Colonne(ti).toStdString();
            EXPECT_TRUE(ti.colonne.contains(QStringLiteral("datadoc"))) << Colonne(ti).toStdString();
            // The working lines are few: the server may read them whole.
            if (QLatin1String(righe) != QLatin1String("MovPnDett"))
                continue;
            const Accesso r = accessi.value(QStringLiteral("r"));
            EXPECT_EQ(r.indice, perProtocollo);
            EXPECT_TRUE(
                r.colonne.contains(QStringLiteral("anno")) && r.colonne.contains(QStringLiteral("numprot")))
                << Colonne(r).toStdString();
            const Accesso ri = accessiIntegrazioni.value(QStringLiteral("r"));
            EXPECT_TRUE(
                ri.colonne.contains(QStringLiteral("anno")) && ri.colonne.contains(QStringLiteral("numreg")))
                << Colonne(ri).toStdString();
        }
    }
};

// Regression: the look-ups walked the supplier's and the customer's lines of every year, on a file
// with its planner's statistics every header that names no purchase, and on one without the
// headers of the purchase's year for those that name it.
TEST_P(ChiusureSenzaAcquistoIndice, CercaPerAnnoEProtocolloConESenzaStatistiche)
{
    Riempi();
    // The server keeps its statistics by its own maintenance; a file has none until it is opened
    // again, then those the opening samples, or full ones.
    if (!suServer()) {
        {
            SCOPED_TRACE("senza statistiche");
            VerificaPiani();
        }
        {
            SCOPED_TRACE("statistiche dell'apertura");
            PreparaDatabaseEsistente(conn, chiave);
            VerificaPiani();
        }
        esegui(QStringLiteral("PRAGMA analysis_limit = 0"));
    }
    {
        SCOPED_TRACE("statistiche complete");
        esegui(QStringLiteral("ANALYZE"));
        VerificaPiani();
    }
    // The look-up still finds the purchase's own closing when it names no purchase.
    esegui(
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES (2026, "
                       "9, '2026-03-12', 'GIC', 'Euro', 1)"));
    esegui(
        QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, PreProt, NumProt, "
                       "DataProt) VALUES (2026, 9, 1, 1, '2', '04', '01', '010', 'D', 1220, 1220, 'A', 15, "
                       "'2026-03-10')"));
    EXPECT_FALSE(CreaDalComando(7).chiusura);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(
        QStringLiteral("Le registrazioni di chiusura n. 9 non indicano")))
        << messaggi.Ultimo().testo().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motori, ChiusureSenzaAcquistoIndice, PN_MOTORI_DB);

} // namespace
