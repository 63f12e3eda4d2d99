// A field read by position gives what the general recordset gives for the same column of the same
// row, on both engines: every column kind, Null included, and each form a reader takes it in.

#include "platform/db/ValoriLetti.h"
#include "platform/db/Catalogo.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/Utilita.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

struct CasoLetto
{
    const char *nome;
    const char *tabella;
    const char *colonna;
    // An invalid QVariant stands for Null: the test expects the value read to be Null exactly when
    // this one is not valid.
    QVariant valore;
};

// The values sit at the edges of their kinds: -32768 and 2147483647 are the lowest 16-bit and the
// highest 32-bit integer, and 0.1 + 0.2 is a double that differs from 0.3 in its last digits, so a
// reader that rounded it would be caught. ImportoDaTesto writes an amount as text with Italian
// separators.
std::vector<CasoLetto> casiLetti()
{
    return {
        { "Testo", "Causali", "Descrizione", QStringLiteral("L'anno dell'acconto àèù €") },
        { "TestoNullo", "Causali", "Descrizione", QVariant() },
        { "Intero16", "LockGest", "PadreAnno", -32768 },
        { "Intero16Nullo", "LockGest", "PadreAnno", QVariant() },
        { "Intero32", "LockGest", "PadreNumReg", QVariant(qint64(2147483647)) },
        { "Intero32Nullo", "LockGest", "PadreNumReg", QVariant() },
        { "Doppio", "Scadenze", "ImportoScad", 0.1 + 0.2 },
        { "DoppioNullo", "Scadenze", "ImportoScad", QVariant() },
        { "Importo", "PdcProg", "ProgrDare", QVariant::fromValue(Valuta::daDecimillesimi(-999999999999999)) },
        { "ImportoDaTesto", "PdcProg", "ProgrAvere", QStringLiteral("1.234.567,8901") },
        { "ImportoNullo", "PdcProg", "ProgrDare", QVariant() },
        { "Data", "PdcProg", "UltAgg", QDate(2024, 2, 29) },
        { "DataNulla", "PdcProg", "UltAgg", QVariant() },
        { "DataOra", "LockGest", "Ora", QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)) },
    };
}

class ValoreLetto : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        conn.RichiediUnitaDiLavoro(false);
    }

    // A row of the table holding only its key and the case's value, written by the recordset.
    void scrivi(const Tabella &t, const QString &colonna, const QVariant &v)
    {
        // Emptying the table first leaves a single row, so a SELECT without a WHERE finds the row
        // of this case, and the fixed key can't clash with that of an earlier case on the same
        // table.
        esegui(QStringLiteral("DELETE FROM %1").arg(t.nome));
        const QString k = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM %1").arg(t.nome));
        rs.NuovoRec(k);
        // The key columns are filled by kind, "K" for text and 1 for the others, so that the row
        // can be stored whatever table the case names.
        for (const QString &c : t.chiave)
            rs.ScriviCampo(
                k, c, t.colonna(c)->tipo == TipoCampo::Testo ? QVariant(QStringLiteral("K")) : QVariant(1));
        rs.ScriviCampo(k, colonna, v);
        rs.AggiornaRec(k);
        rs.ChiudiRecDat(k);
    }

    GestRecDat rs;
};

TEST_P(ValoreLetto, PerPosizioneComeIlRecordsetPerNome)
{
    const Utilita &u = ggUtil();
    for (const CasoLetto &c : casiLetti()) {
        SCOPED_TRACE(c.nome);
        const Tabella *t = catalogo().tabella(QString::fromLatin1(c.tabella));
        ASSERT_NE(t, nullptr);
        const QString colonna = QString::fromLatin1(c.colonna);
        const TipoCampo tipo = t->colonna(colonna)->tipo;
        scrivi(*t, colonna, c.valore);

        // Both readers run this same text; the recordset finds the column by its alias v, the
        // query by position 0.
        const QString sql = QStringLiteral("SELECT %1 AS v FROM %2").arg(colonna, t->nome);
        const QString k = rs.ApriRecDat(conn, chiave, {}, sql, false, tiporecdat::Snapshot);
        ASSERT_FALSE(rs.RecDatVuoto(k));
        const QVariant dalRecordset = rs.LeggiCampoNull(k, QStringLiteral("v"));
        rs.ChiudiRecDat(k);
        Lettura q = conn.Leggi(chiave, sql);
        ASSERT_TRUE(q.next());
        const QVariant grezzo = q.value(0);

        // The pn:: is needed: inside this test the bare name ValoreLetto means the fixture class,
        // not the function.
        const QVariant letto = pn::ValoreLetto(grezzo, tipo);
        // The type is compared apart because QVariant's equality converts between numeric types:
        // an int 5 equals a qint64 5.
        EXPECT_EQ(letto.metaType(), dalRecordset.metaType());
        EXPECT_EQ(letto, dalRecordset);
        // Ties the result to what was written; without it two readers that both lost the value
        // would still agree.
        EXPECT_EQ(letto.isNull(), !c.valore.isValid());
        // The typed readers run for the Null cases too, so what they make of Null must match the
        // conversion of the recordset's Null.
        switch (tipo) {
        case TipoCampo::Testo:
            EXPECT_EQ(TestoLetto(grezzo), dalRecordset.toString());
            break;
        case TipoCampo::Intero16:
            EXPECT_EQ(InteroLetto(grezzo), u.CIntero(dalRecordset));
            EXPECT_EQ(LungoLetto(grezzo), u.CLungo(dalRecordset));
            break;
        case TipoCampo::Intero32:
            EXPECT_EQ(LungoLetto(grezzo), u.CLungo(dalRecordset));
            break;
        case TipoCampo::Doppio:
            EXPECT_EQ(DoppioLetto(grezzo), u.CDoppio(dalRecordset));
            break;
        case TipoCampo::Importo:
            EXPECT_EQ(ImportoLetto(grezzo), u.CValuta(dalRecordset));
            break;
        case TipoCampo::Data:
        case TipoCampo::DataOra:
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, ValoreLetto, PN_MOTORI_DB);

} // namespace
