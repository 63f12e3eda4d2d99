// What the database may be given, on both engines: every amount inside the range comes back
// exactly whichever way it was written and read; an amount outside it is refused before anything
// is written; text that is not valid UTF-16 is stored with U+FFFD in place of the broken
// character, whatever way it reaches the engine.

#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

Valuta Dm(int64_t decimillesimi)
{
    return Valuta::daDecimillesimi(decimillesimi);
}

// Raised error number and text of a call, or 0.
std::pair<int32_t, QString> errore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroreVb &e) {
        return { e.numero, e.descrizione };
    }
    return { 0, {} };
}

// The ways an amount or a text reaches the engine.
enum class Via { Recordset, Letterale, Legato };

const char *nomeVia(Via v)
{
    switch (v) {
    case Via::Recordset:
        return "Recordset";
    case Via::Letterale:
        return "Letterale";
    case Via::Legato:
        return "Legato";
    }
    return "";
}

class ValoriAlLimite : public DbProva
{
protected:
    // Writes one progressive row (Anno = anno) with ProgrDare = importo the given way.
    void scriviImporto(Via via, int anno, const QVariant &importo)
    {
        InUnitaDiLavoro(conn, chiave, [&] {
            switch (via) {
            case Via::Recordset: {
                const QString k
                    = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM PdcProg WHERE 1 = 0"));
                rs.NuovoRec(k);
                rs.ScriviCampo(k, QStringLiteral("Anno"), anno);
                for (const char *c : { "PartTipo", "CoPartGruppo", "CoPartMastro", "CoPartConto" })
                    rs.ScriviCampo(k, QString::fromLatin1(c), QStringLiteral("K"));
                rs.ScriviCampo(k, QStringLiteral("ProgrDare"), importo);
                try {
                    rs.AggiornaRec(k);
                } catch (...) {
                    rs.AnnullaAggiornamento(k);
                    throw;
                }
                break;
            }
            case Via::Letterale:
                conn.Scrivi(chiave,
                    QStringLiteral(
                        "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                        "ProgrDare) VALUES (%1, 'K', 'K', 'K', 'K', %2)")
                        .arg(anno)
                        .arg(ggUtil().FormatSql(importo, tiposql::Importo)));
                break;
            case Via::Legato:
                conn.ScriviLegato(chiave,
                    QStringLiteral(
                        "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                        "ProgrDare) VALUES (?, 'K', 'K', 'K', 'K', %1)")
                        .arg(conn.dialetto(chiave).Segnaposto(TipoCampo::Importo)),
                    { anno, importo });
                break;
            }
        });
    }

    // The amount of that row read through the recordset and through a bound read.
    std::pair<Valuta, Valuta> leggiImporto(int anno, const QString &espressione = QStringLiteral("ProgrDare"))
    {
        const QString sql = QStringLiteral("SELECT ProgrDare, %1 AS Calcolato FROM PdcProg WHERE Anno = %2")
                                .arg(espressione)
                                .arg(anno);
        const QString k = rs.ApriRecDat(conn, chiave, {}, sql, false, tiporecdat::Snapshot);
        EXPECT_FALSE(rs.RecDatVuoto(k));
        const Valuta daRecordset = rs.LeggiCampo(k, QStringLiteral("ProgrDare")).value<Valuta>();
        rs.ChiudiRecDat(k);
        Lettura q = conn.Leggi(chiave, sql);
        EXPECT_TRUE(q.next());
        return { daRecordset, ggUtil().CValuta(q.value(1)) };
    }

    int righe() { return valore(QStringLiteral("SELECT COUNT(*) FROM PdcProg")).toInt(); }

    GestRecDat rs;
};

const Valuta Massimo = Dm(Valuta::MassimoDecimillesimi);

const std::vector<Valuta> &importiNelLimite()
{
    static const std::vector<Valuta> v { Massimo, -Massimo, Dm(1), Dm(-1), Dm(123456789012345), Dm(19362700),
        Dm(1000), Dm(999999999999990), Dm(500000000000001), Dm(0) };
    return v;
}

TEST_P(ValoriAlLimite, OgniImportoNelLimiteTornaEsattoPerOgniVia)
{
    int anno = 1;
    for (const Via via : { Via::Recordset, Via::Letterale, Via::Legato })
        for (const Valuta &v : importiNelLimite()) {
            SCOPED_TRACE(std::string(nomeVia(via)) + " " + v.testo(4).toStdString());
            scriviImporto(via, anno, QVariant::fromValue(v));
            const auto [letto, legato] = leggiImporto(anno);
            EXPECT_EQ(letto, v);
            EXPECT_EQ(legato, v);
            ++anno;
        }
}

TEST_P(ValoriAlLimite, UnaSommaDelMotoreNelLimiteSiLeggeEsatta)
{
    scriviImporto(Via::Legato, 1, QVariant::fromValue(Dm(500000000000001)));
    // 50.000.000.000,0001 + 49.999.999.999,9998: the largest amount, made by the engine.
    const auto [letto, somma] = leggiImporto(1, QStringLiteral("ProgrDare + 49999999999.9998"));
    EXPECT_EQ(letto, Dm(500000000000001));
    EXPECT_EQ(somma, Massimo);
}

// Fault pinned: an amount past the range was stored and then read back changed (through a
// double), or could not be read at all.
TEST_P(ValoriAlLimite, UnImportoFuoriLimiteERifiutatoPrimaDiScrivere)
{
    const Valuta oltre = Massimo + Dm(1);
    const std::vector<QVariant> fuori { QVariant::fromValue(oltre), QVariant::fromValue(-oltre),
        QVariant::fromValue(Dm(std::numeric_limits<int64_t>::max())), QStringLiteral("99999999999999.9999"),
        QVariant(1e15) };
    for (const Via via : { Via::Recordset, Via::Letterale, Via::Legato })
        for (const QVariant &v : fuori) {
            // A bare number bound to a placeholder is no amount to the connection: only the
            // amount type is checked there.
            if (via == Via::Legato && v.metaType() != QMetaType::fromType<Valuta>())
                continue;
            SCOPED_TRACE(std::string(nomeVia(via)) + " " + v.toString().toStdString());
            const auto [numero, testo] = errore([&] { scriviImporto(via, 1, v); });
            EXPECT_EQ(numero, errori::Overflow);
            EXPECT_TRUE(testo.contains(QStringLiteral("fuori dai limiti ammessi (±99.999.999.999,9999)")))
                << testo.toStdString();
            EXPECT_EQ(righe(), 0);
        }
}

struct CasoTesto
{
    const char *nome;
    QString scritto;
    QString letto;
};

std::vector<CasoTesto> casiTesto()
{
    const QChar alto(0xD800), basso(0xDC00), sost(QChar::ReplacementCharacter);
    return {
        { "AltoSeguitoDaLettera", QString(alto) + u'z', QString(sost) + u'z' },
        { "BassoDaSolo", QStringLiteral("a") + basso + u'b', QStringLiteral("a") + sost + u'b' },
        { "AltoInFondo", QStringLiteral("conto") + alto, QStringLiteral("conto") + sost },
        { "DueAltiPoiCoppia", QString(alto) + alto + QStringLiteral("𝄞x"),
            QString(sost) + sost + QStringLiteral("𝄞x") },
        { "CoppiaValida", QStringLiteral("€ 𝄞 Società"), QStringLiteral("€ 𝄞 Società") },
    };
}

class TestoNonValido : public DbProva
{
protected:
    void scrivi(Via via, const QString &causale, const QString &testo)
    {
        InUnitaDiLavoro(conn, chiave, [&] {
            switch (via) {
            case Via::Recordset: {
                const QString k
                    = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM Causali WHERE 1 = 0"));
                rs.NuovoRec(k);
                rs.ScriviCampo(k, QStringLiteral("Causale"), causale);
                rs.ScriviCampo(k, QStringLiteral("Descrizione"), testo);
                rs.AggiornaRec(k);
                break;
            }
            case Via::Letterale:
                conn.Scrivi(chiave,
                    QStringLiteral("INSERT INTO Causali (Causale, Descrizione) VALUES (%1, %2)")
                        .arg(ggUtil().FormatSql(causale, tiposql::Testo),
                            ggUtil().FormatSql(testo, tiposql::Testo)));
                break;
            case Via::Legato:
                conn.ScriviLegato(chiave,
                    QStringLiteral("INSERT INTO Causali (Causale, Descrizione) VALUES (?, ?)"),
                    { causale, testo });
                break;
            }
        });
    }

    GestRecDat rs;
};

// Fault pinned: a lone surrogate was stored as another character, swallowing the one after it,
// and on a file the literal failed with "not an error".
TEST_P(TestoNonValido, OgniSurrogatoSpaiatoDiventaIlCarattereDiSostituzione)
{
    int n = 0;
    for (const Via via : { Via::Recordset, Via::Letterale, Via::Legato })
        for (const CasoTesto &c : casiTesto()) {
            SCOPED_TRACE(std::string(nomeVia(via)) + " " + c.nome);
            const QString causale = QStringLiteral("C%1").arg(n++);
            ASSERT_EQ(errore([&] { scrivi(via, causale, c.scritto); }).first, 0);
            Lettura q = conn.Leggi(chiave,
                QStringLiteral("SELECT Descrizione FROM Causali WHERE Causale = %1")
                    .arg(conn.dialetto(chiave).Segnaposto(TipoCampo::Testo, true)),
                { causale });
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), c.letto);
        }
}

// A value compared in a query is mended the same way, so the row written is found by the text
// that was given.
TEST_P(TestoNonValido, LaRicercaConLoStessoTestoTrovaLaRiga)
{
    const QString testo = QString(QChar(0xD800)) + u'z';
    scrivi(Via::Legato, QStringLiteral("S1"), testo);
    Lettura legata = conn.Leggi(chiave,
        QStringLiteral("SELECT Causale FROM Causali WHERE Descrizione = %1")
            .arg(conn.dialetto(chiave).Segnaposto(TipoCampo::Testo, true)),
        { testo });
    ASSERT_TRUE(legata.next());
    EXPECT_EQ(legata.value(0).toString(), QStringLiteral("S1"));
    QSqlQuery letterale = conn.Interroga(chiave,
        QStringLiteral("SELECT Causale FROM Causali WHERE Descrizione = %1")
            .arg(ggUtil().FormatSql(testo, tiposql::Testo)));
    ASSERT_TRUE(letterale.next());
    EXPECT_EQ(letterale.value(0).toString(), QStringLiteral("S1"));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Motori, ValoriAlLimite, PN_MOTORI_DB);
INSTANTIATE_TEST_SUITE_P(Motori, TestoNonValido, PN_MOTORI_DB);
