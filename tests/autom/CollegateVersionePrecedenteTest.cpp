// Companions written by earlier versions: a company database of the version before closing
// registrations named their purchase, opened, ties each closing to the purchase it can be told
// from, and the command finds it there; a closing two purchases answer stays untied and stops the
// command; an integration that names no purchase is closed only by a closing of its own series.

#include "autom/AcquistoSalvato.h"

#include "ProvaCollegate.h"
#include "platform/db/AggiornaSchema.h"
#include "platform/db/Schema.h"

using namespace pn;
using namespace pn::test;

namespace {

class VersionePrecedente : public ProvaCollegate<MotoreProva>
{
protected:
    // The purchases `numeri` of an intra-EU causal get their companions from the command.
    void Complete(std::initializer_list<int> numeri)
    {
        for (int n : numeri)
            ASSERT_TRUE(CreaDalComando(n).contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    }

    // The database as the version before left it: no kind on the headers, closings that name no
    // purchase; then opened by this program.
    void ApriComeVersionePrecedente()
    {
        esegui(QStringLiteral(
            "UPDATE MovPnTes SET AnnoRegOrig = NULL, NumRegOrig = NULL WHERE Causale = 'GIC'"));
        for (const char *t : { "MovPnTes", "MovPnTesFitt", "MovPnTesFatt" })
            esegui(QStringLiteral("ALTER TABLE %1 DROP COLUMN TipoCollegata").arg(QLatin1String(t)));
        esegui(QStringLiteral("UPDATE %1 SET Versione = 10").arg(Catalogo::TabellaVersione()));
        conn.DatabaseDao(chiave).DimenticaDefinizioni();
        PreparaDatabaseEsistente(conn, chiave);
        ASSERT_EQ(LeggiVersioneSchema(conn, chiave), Catalogo::VersioneSchema);
    }

    // A purchase whose registration date was changed in its header after its companions were
    // written, its integration naming it or (`integrazioneSenzaAcquisto`, as before version 8)
    // not: the database opened, the command finds the companions there and writes nothing.
    void DataCambiataDopoLeCollegate(bool integrazioneSenzaAcquisto)
    {
        ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } }, 7, 15);
        Complete({ 7 });
        const int chiusura
            = valore(QStringLiteral("SELECT NumReg FROM MovPnTes WHERE Causale = 'GIC'")).toInt();
        ASSERT_GT(chiusura, 7);
        esegui(QStringLiteral("UPDATE MovPnTes SET DataReg = '2026-04-20' WHERE NumReg = 7"));
        if (integrazioneSenzaAcquisto)
            esegui(QStringLiteral(
                "UPDATE MovPnTes SET AnnoRegOrig = NULL, NumRegOrig = NULL WHERE NumRegOrig = 7"));
        ApriComeVersionePrecedente();

        EXPECT_EQ(AcquistiDelleChiusure(), QStringList { QStringLiteral("%1:7").arg(chiusura) });
        const QStringList prima = FotoTutto();
        EXPECT_FALSE(CreaDalComando(7).chiusura);
        EXPECT_EQ(messaggi.Ultimo().testo(),
            QStringLiteral(
                "I movimenti automatici di questo acquisto esistono già: registrazione di chiusura n. %1")
                .arg(chiusura));
        EXPECT_EQ(FotoTutto(), prima);
    }

    // The purchase each closing names, "closing:purchase" (empty when none), in number order.
    QStringList AcquistiDelleChiusure()
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT NumReg, NumRegOrig FROM MovPnTes WHERE Causale = 'GIC' ORDER BY NumReg"));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1:%2").arg(q.value(0).toString(), Testo(q.value(1)));
        return r;
    }
};

// An invoice and a credit note of the same supplier, protocol and date: each closing is the one
// whose supplier's side is the other of its purchase's.
TEST_P(VersionePrecedente, OgniChiusuraPrendeIlSuoAcquisto)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } }, 7, 15);
    ScriviAcquisto("NAI", { { "22", "1000", "220", "0" } }, 20, 15);
    Complete({ 7, 20 });
    ApriComeVersionePrecedente();

    EXPECT_EQ(AcquistiDelleChiusure(), (QStringList { QStringLiteral("22:7"), QStringLiteral("24:20") }));
    EXPECT_TRUE(conn.DatabaseDao(chiave).EsisteCampo(
        QStringLiteral("MovPnTesFatt"), QStringLiteral("TipoCollegata")));
    const QStringList prima = FotoTutto();
    for (const auto &[acquisto, chiusura] : { std::pair { 7, 22 }, std::pair { 20, 24 } }) {
        EXPECT_FALSE(CreaDalComando(acquisto).chiusura);
        EXPECT_EQ(messaggi.Ultimo().testo(),
            QStringLiteral(
                "I movimenti automatici di questo acquisto esistono già: registrazione di chiusura n. %1")
                .arg(chiusura));
    }
    EXPECT_EQ(FotoTutto(), prima);
}

// Two invoices carrying the same protocol: the closing of one could be either's. It stays untied,
// and the command on either writes nothing and names it.
TEST_P(VersionePrecedente, UnaChiusuraDiDueAcquistiResta)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } }, 7, 15);
    Complete({ 7 });
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } }, 30, 15);
    ApriComeVersionePrecedente();

    EXPECT_EQ(AcquistiDelleChiusure(), QStringList { QStringLiteral("9:") });
    const QStringList prima = FotoTutto();
    for (int acquisto : { 7, 30 }) {
        EXPECT_FALSE(CreaDalComando(acquisto).chiusura);
        EXPECT_EQ(messaggi.Ultimo().testo(),
            QStringLiteral("Le registrazioni di chiusura n. 9 non indicano l'acquisto che chiudono e possono "
                           "essere di questo: non si può stabilire se i suoi movimenti automatici esistono "
                           "già. Creare a mano le registrazioni mancanti\n")
                + TestoImpossibileCreare);
    }
    EXPECT_EQ(FotoTutto(), prima);
}

// A credit note's integration written before integrations named their purchase, still open, and
// an invoice's closing carrying the same protocol of the ordinary series (credit notes numbered in
// a series of their own): it counted as closed by it, and the command integrated the note again.
TEST_P(VersionePrecedente, UnIntegrazioneSenzaAcquistoNonSiChiudeInUnAltraSerie)
{
    host.ImpostaParametro(QStringLiteral("Ditta.NumNcSepar"), QStringLiteral("S"));
    esegui(QStringLiteral("UPDATE LibriIva SET NumDocNC = 41, DataUltDocNC = '2026-03-01'"));
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } }, 7, 15);
    ScriviAcquisto("NAI", { { "22", "1000", "220", "0" } }, 20, 16);
    Complete({ 7 });
    esegui(QStringLiteral("DELETE FROM Causali WHERE Causale = 'GIC'"));
    ASSERT_EQ(CreaDalComando(20).numRegIntegrazione, 23);
    esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('GIC', 'C')"));
    esegui(QStringLiteral("UPDATE MovPnTes SET AnnoRegOrig = NULL, NumRegOrig = NULL WHERE NumReg = 23"));

    const QStringList prima = FotoTutto();
    EXPECT_FALSE(CreaDalComando(20).chiusura);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral(
            "Le registrazioni di integrazione n. 23 non indicano l'acquisto che integrano, possono "
            "essere di questo e nessuna è chiusa: non si può stabilire se le sue mancano. Creare a "
            "mano le registrazioni mancanti\n")
            + TestoImpossibileCreare);
    EXPECT_EQ(FotoTutto(), prima);
}

// Regression: the upgrade and the command tied a closing to its purchase by their registration
// dates too; a purchase whose date was changed after its companions got a second closing, and
// with companions from before version 8 a second integration, its VAT twice in the sales register.
TEST_P(VersionePrecedente, LaDataCambiataDopoLeCollegateNonLeRipete)
{
    DataCambiataDopoLeCollegate(false);
}

TEST_P(VersionePrecedente, LaDataCambiataDopoLeCollegateNonLeRipetePrimaDellaVersione8)
{
    DataCambiataDopoLeCollegate(true);
}

INSTANTIATE_TEST_SUITE_P(Motori, VersionePrecedente, PN_MOTORI_DB);

} // namespace
