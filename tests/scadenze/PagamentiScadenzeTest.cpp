// Staged payments written into the due dates: full, partial (split) and closed for less, the
// lira and euro twins, one unit of work that a failure undoes whole, and the links taken back.

#include "scadenze/PagamentiScadenze.h"
#include "scadenze/ScadenzeInPagamento.h"

#include "contesto/Messaggi.h"
#include "scadenze/ProvaPagamenti.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

using namespace pn;
using namespace pn::test;

namespace {

const QString Scad_ = QStringLiteral("Scadenze");
const QString App = QStringLiteral("ScadPnApp");
const QDate DataReg(2026, 3, 10);

class Pagamenti : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        ctx.ggMenuClient = &host;
    }
    void Scadenza(const Scad &s)
    {
        InserisciScadenza([this](const QString &sql) { esegui(sql); }, s);
    }
    bool Carica(const char *importo, int32_t rigLiv, const char *numDoc = "17", const char *moneta = "Euro")
    {
        return CaricaScadDocInApp(ctx, messaggi, tenute.blocchi, tenute.Tieni(2026, 50), Scad_, App,
            QStringLiteral("A"), QString::fromLatin1(numDoc), QDate(2026, 1, 15), QString::fromLatin1(moneta),
            2026, 50, QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("101"), Imp(importo),
            rigLiv);
    }
    bool Scrivi(const char *moneta = "Euro")
    {
        // Inside the entry's commit, which holds its lock and tells what failed once it is over.
        AvvisiDopoUnita avvisi(messaggi);
        return tenute.ComeDetentore(2026, 50, [&] {
            return AggPagScadDaApp(
                ctx, avvisi, 2026, 50, DataReg, Scad_, App, QString::fromLatin1(moneta), QStringLiteral("/"));
        });
    }
    // Four instalments of 100 of A/17, numbered 1 to 4 in order of due date.
    void Quattro()
    {
        for (int i = 1; i <= 4; ++i)
            Scadenza({ .numProg = i, .dataScad = QDate(2026, 1 + i, 10) });
    }
    // A failure of the engine on the update that pays due date `numProg`, or on any insert.
    void Guasto(const char *quando)
    {
        if (suServer()) {
            esegui(
                QStringLiteral("CREATE FUNCTION pn_guasto() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF %1 "
                               "THEN RAISE EXCEPTION ''guasto''; END IF; RETURN NEW; END'")
                    .arg(QString::fromLatin1(quando)));
            esegui(QStringLiteral("CREATE TRIGGER pn_guasto_u BEFORE UPDATE ON Scadenze FOR EACH ROW EXECUTE "
                                  "FUNCTION pn_guasto()"));
            esegui(QStringLiteral("CREATE TRIGGER pn_guasto_i BEFORE INSERT ON Scadenze FOR EACH ROW EXECUTE "
                                  "FUNCTION pn_guasto()"));
        } else {
            for (const char *evento : { "UPDATE", "INSERT" })
                esegui(
                    QStringLiteral("CREATE TRIGGER pn_guasto_%1 BEFORE %1 ON Scadenze WHEN %2 BEGIN SELECT "
                                   "RAISE(ABORT, 'guasto'); END")
                        .arg(QString::fromLatin1(evento), QString::fromLatin1(quando)));
        }
    }
    void TogliGuasto()
    {
        if (suServer()) {
            esegui(QStringLiteral("DROP TRIGGER pn_guasto_u ON Scadenze"));
            esegui(QStringLiteral("DROP TRIGGER pn_guasto_i ON Scadenze"));
        } else {
            esegui(QStringLiteral("DROP TRIGGER pn_guasto_UPDATE"));
            esegui(QStringLiteral("DROP TRIGGER pn_guasto_INSERT"));
        }
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    BlocchiProva tenute { ctx, messaggi };
};

TEST_P(Pagamenti, PienoParzialeEChiusoPerMeno)
{
    Quattro();
    Scadenza({ .numProg = 9, .anno = 2025, .numDoc = "99" }); // another year's numbering is not consulted
    Scadenza({ .numProg = 5, .importo = "-100", .dataScad = QDate(2026, 9, 10), .numDoc = "18" });
    ASSERT_TRUE(Carica("140", 5));
    ASSERT_TRUE(Carica("30", 6, "18"));
    // as the window leaves them: 1 paid 100 "C", 2 paid 40 "A"; then 3 closed for 40, 4 nothing
    esegui(QStringLiteral("UPDATE ScadPnApp SET ImpPagato = 40, Stato = 'C', RigLiv = 5 WHERE NumProg = 3"));
    ASSERT_TRUE(Scrivi());
    EXPECT_TRUE(messaggi.Messaggi().empty());
    const auto s = RigheScad(conn, chiave);
    ASSERT_EQ(s.size(), 8u);
    struct Atteso
    {
        int anno, numProg;
        const char *importo;
        int numRegPag, rigLivPag;
    };
    const Atteso attesi[] = {
        { 2025, 9, "100", 0, 0 }, { 2026, 1, "100", 50, 5 }, // in full
        { 2026, 2, "40", 50, 5 }, // in part: the paid part
        { 2026, 3, "40", 50, 5 }, // closed for less: no rest
        { 2026, 4, "100", 0, 0 }, // nothing paid: released
        { 2026, 5, "-30", 50, 6 }, // credit note in part
        { 2026, 6, "60", 0, 0 }, // the rest of 2
        { 2026, 7, "-70", 0, 0 }, // the rest of 5
    };
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s[i].anno, attesi[i].anno);
        EXPECT_EQ(s[i].numProg, attesi[i].numProg);
        EXPECT_EQ(s[i].importo, Imp(attesi[i].importo));
        EXPECT_EQ(s[i].euro, Imp(attesi[i].importo));
        EXPECT_EQ(s[i].numRegPag, attesi[i].numRegPag);
        EXPECT_EQ(s[i].annoPag, attesi[i].numRegPag ? 2026 : 0);
        EXPECT_EQ(s[i].rigLivPag, attesi[i].rigLivPag);
        if (attesi[i].numRegPag)
            EXPECT_EQ(s[i].dataRegPag.toDate(), DataReg);
        else
            EXPECT_TRUE(s[i].dataRegPag.isNull());
        // Empty dates used to be written into the text columns of the hold.
        EXPECT_TRUE(s[i].utente.isNull());
        EXPECT_TRUE(s[i].flStato.isNull());
    }
    // a rest keeps its due day
    EXPECT_EQ(s[6].dataScad, QDate(2026, 3, 10));
    EXPECT_EQ(s[7].dataScad, QDate(2026, 9, 10));
    EXPECT_TRUE(RigheApp(conn, chiave).empty());
}

TEST_P(Pagamenti, InLireIlGemelloInEuroDalCambioFisso)
{
    Scadenza({ .numProg = 1, .importo = "100000", .moneta = "L." });
    ASSERT_TRUE(Carica("40000", 5, "17", "L."));
    ASSERT_TRUE(Scrivi("L."));
    const auto s = RigheScad(conn, chiave);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].importo, Imp("40000"));
    EXPECT_EQ(s[0].lire, Imp("40000"));
    EXPECT_EQ(s[0].euro, Imp("20,66"));
    EXPECT_EQ(s[1].importo, Imp("60000"));
    EXPECT_EQ(s[1].lire, Imp("60000"));
    EXPECT_EQ(s[1].euro, Imp("30,99"));
}

TEST_P(Pagamenti, GuastoAllaTerzaRigaNonLasciaNienteEPermetteDiRiprovare)
{
    // A failure while writing the payments used to lose them: old links cleared, later rows dropped.
    Quattro();
    // due date 4 was paid by this entry at an earlier save
    esegui(QStringLiteral("UPDATE Scadenze SET NumRegPag = 50, AnnoPag = 2026, RigLivPag = 2, DataRegPag = "
                          "'2026-03-01' WHERE NumProg = 4"));
    ASSERT_TRUE(Carica("300", 5));
    const auto primaScad = RigheScad(conn, chiave);
    const auto primaApp = RigheApp(conn, chiave);
    ASSERT_EQ(primaApp.size(), 3u);
    Guasto("NEW.NumProg = 3 AND NEW.NumRegPag = 50");
    EXPECT_FALSE(Scrivi());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().endsWith(QStringLiteral("\r\nVerificare pagamenti scadenze")))
        << messaggi.Ultimo().testo().toStdString();
    const auto dopoScad = RigheScad(conn, chiave);
    ASSERT_EQ(dopoScad.size(), primaScad.size());
    for (size_t i = 0; i < dopoScad.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dopoScad[i].importo, primaScad[i].importo);
        EXPECT_EQ(dopoScad[i].numRegPag, primaScad[i].numRegPag);
        EXPECT_EQ(dopoScad[i].rigLivPag, primaScad[i].rigLivPag);
        EXPECT_EQ(dopoScad[i].dataRegPag, primaScad[i].dataRegPag);
        EXPECT_EQ(dopoScad[i].utente, primaScad[i].utente);
    }
    EXPECT_EQ(dopoScad[3].numRegPag, 50); // the earlier link is still there
    const auto dopoApp = RigheApp(conn, chiave);
    ASSERT_EQ(dopoApp.size(), primaApp.size());
    for (size_t i = 0; i < dopoApp.size(); ++i) {
        EXPECT_EQ(dopoApp[i].impPagato, primaApp[i].impPagato);
        EXPECT_EQ(dopoApp[i].stato, primaApp[i].stato);
    }

    TogliGuasto();
    ASSERT_TRUE(Scrivi());
    const auto s = RigheScad(conn, chiave);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s[static_cast<size_t>(i)].numRegPag, 50);
    EXPECT_EQ(s[3].numRegPag, 0); // no longer among the entry's payments
    EXPECT_TRUE(RigheApp(conn, chiave).empty());
}

TEST_P(Pagamenti, SuddivisioneFallitaNonRiduceLaScadenza)
{
    // A failed split used to reduce the due date all the same, and the rest left the schedule.
    Quattro();
    ASSERT_TRUE(Carica("40", 5));
    Guasto("NEW.NumProg > 4");
    EXPECT_FALSE(Scrivi());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Errore nella suddivisione di un pagamento\r\nVerificare pagamenti scadenze"));
    const auto s = RigheScad(conn, chiave);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].importo, Imp("100"));
    EXPECT_EQ(s[0].numRegPag, 0);
    EXPECT_EQ(s[0].utente.toString(), QStringLiteral("operatore"));
    EXPECT_EQ(RigheApp(conn, chiave).size(), 4u);
}

TEST_P(Pagamenti, RisalvataSenzaModificheNonSuddivideDiNuovo)
{
    Quattro();
    ASSERT_TRUE(Carica("140", 5));
    ASSERT_TRUE(Scrivi());
    const auto prima = RigheScad(conn, chiave);
    ASSERT_EQ(prima.size(), 5u);
    ASSERT_TRUE(tenute.ComeDetentore(2026, 50,
        [&] { return CaricaScadPagInApp(ctx, messaggi, 2026, 50, Scad_, App, QStringLiteral("Euro")); }));
    ASSERT_TRUE(Scrivi());
    const auto dopo = RigheScad(conn, chiave);
    ASSERT_EQ(dopo.size(), 5u);
    for (size_t i = 0; i < dopo.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dopo[i].importo, prima[i].importo);
        EXPECT_EQ(dopo[i].numRegPag, prima[i].numRegPag);
        EXPECT_EQ(dopo[i].rigLivPag, prima[i].rigLivPag);
        EXPECT_TRUE(dopo[i].utente.isNull());
    }
}

TEST_P(Pagamenti, PagamentoDiUnaScadenzaTenutaDaAltriResta)
{
    // paid by this entry, now held by someone else: staged "*" on reopening, its link untouched
    Scadenza({ .numProg = 1, .numRegPag = 50, .annoPag = 2026, .rigLivPag = 3, .utente = "altro" });
    ASSERT_TRUE(tenute.ComeDetentore(2026, 50,
        [&] { return CaricaScadPagInApp(ctx, messaggi, 2026, 50, Scad_, App, QStringLiteral("Euro")); }));
    ASSERT_TRUE(Scrivi());
    const auto s = RigheScad(conn, chiave);
    EXPECT_EQ(s[0].numRegPag, 50);
    EXPECT_EQ(s[0].rigLivPag, 3);
    EXPECT_EQ(s[0].utente.toString(), QStringLiteral("altro"));
}

TEST_P(Pagamenti, AnnullaPagamentiEIncassiDellaRegistrazione)
{
    Scadenza({ .numProg = 1, .importo = "40", .numRegPag = 50, .annoPag = 2026, .rigLivPag = 3 });
    Scadenza({ .numProg = 2, .numRegPag = 50, .annoPag = 2025, .rigLivPag = 3 });
    esegui(QStringLiteral("UPDATE Scadenze SET DataRegPag = '2026-03-01', NumRegInc = 50, AnnoInc = 2026, "
                          "RigLivInc = 4 WHERE NumProg = 1"));
    InUnitaDiLavoro(conn, chiave, [&] {
        AnnullaPagScad(ctx, 2026, 50, Scad_);
        AnnullaIncScad(ctx, 2026, 50, Scad_);
    });
    const auto s = RigheScad(conn, chiave);
    EXPECT_EQ(s[0].numRegPag, 0);
    EXPECT_EQ(s[0].annoPag, 0);
    EXPECT_EQ(s[0].rigLivPag, 0);
    EXPECT_TRUE(s[0].dataRegPag.isNull());
    EXPECT_EQ(s[0].numRegInc, 0);
    EXPECT_EQ(s[0].importo, Imp("40"));
    EXPECT_EQ(s[1].numRegPag, 50); // another year's entry
}

INSTANTIATE_TEST_SUITE_P(Motori, Pagamenti, PN_MOTORI_DB);

} // namespace
