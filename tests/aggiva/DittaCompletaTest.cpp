// A company with a sale, a purchase, receipts to be ventilated and a plafond purchase: the VAT
// update and its de-update leave every progressive as it was; a locked entry is refused.

#include "aggiva/DittaIvaProva.h"
#include "aggiva/ProvaAggIva.h"
#include "platform/util/ErroreVb.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

// Builds the company through d, and writes the starting progressives that d has no call for
// through esegui. Those progressives start above zero on purpose: a de-update that merely cleared
// or deleted its rows would pass on an empty company, but here it must come back to the exact
// earlier figures. The amounts asserted in the tests are these starting values plus what the four
// entries add, so changing one here changes the expected strings below.
void DittaCompleta(DittaIvaProva &d, const std::function<void(const QString &)> &esegui)
{
    d.causale({});
    d.causale({ .codice = "FA", .tipoCausale = "A", .tipoReg = "A" });
    d.causale({ .codice = "CO", .tipoCausale = "CV", .tipoReg = "C" });
    d.iva({});
    // The special ventilation code decides where the amount is booked: the sale row with code 10
    // is later looked up in IvaProg under V1, not under 10.
    d.iva({ .codice = "10", .codVentSpec = "V1" });
    // The plafond flag on NI is what makes entry 4 consume plafond.
    d.iva({ .codice = "NI", .tipoIva = "3", .aggPlafond = "S" });
    d.conto("06", "01", "0001", "C", "G1");
    d.conto("06", "01", "0101", "C");
    d.conto("06", "01", "0102", "C");
    d.conto("04", "01", "0001", "F");
    d.conto("05", "01", "0001", "G");
    // The group G1 is the one given to account 0001 above, so a sale booked on 0001 also reaches
    // 0101 and 0102. Their rows are told apart in PdcProgIva by CliCoint = 'S', while the
    // account's own row has 'N'.
    d.cointestatari("G1", { { "06", "01", "0101" }, { "06", "01", "0102" } });
    for (const char *registro : { "V", "A", "C" })
        d.libro(2025, registro, "", "A1");
    d.riepilogo(2025, "A1", "T", "S");
    // Two plafond rows for the same activity show that only the right period moves: period 2 goes
    // from 300 to 2300 with entry 4, and period 0 stays at 900.
    d.plafond(2025, "A1", 2, "300");
    d.plafond(2025, "A1", 0, "900");
    esegui(QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile, Imposta, "
                          "BaseVentilaz) VALUES (2025, '22', 'V', '', 2, 1000, 220, 12.34)"));
    // May entries fall in period 2 here, so the receipts of entry 3 are added to this row: 77.7 +
    // 500 = 577.7. Their tax of 110 is not part of the sum.
    esegui(QStringLiteral("INSERT INTO IvaProgPeriod (Anno, DitAttivita, Periodo, IncassiDaVent) VALUES "
                          "(2025, 'A1', 2, 77.7)"));
    esegui(
        QStringLiteral("INSERT INTO PdcProgIva (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                       "CliCoint, Imponibile, Imposta, NumFat, CFImpon, CFImposta) VALUES (2025, 'C', '06', "
                       "'01', '0001', 'N', 400, 88, 4, 400, 88)"));

    // 1: a sale with a code of special ventilation
    d.movimento({ .numReg = 1, .dataReg = "2025-05-10", .dataDoc = "2025-05-09" });
    d.rigaUno(2025, 1, "C", "06", "01", "0001");
    d.rigaIva(2025, 1, {});
    // The amount to ventilate is the gross of the row, 50 + 5 = 55, and it is the figure expected
    // later in BaseVentilaz.
    d.rigaIva(2025, 1, { .riga = 2, .iva = "10", .imponibile = "50", .imposta = "5", .ventilazione = "55" });
    // 2: a purchase with a non-deductible part
    d.movimento({ .numReg = 2, .dataReg = "2025-05-11", .causale = "FA", .dataDoc = "2025-05-02" });
    d.rigaUno(2025, 2, "F", "04", "01", "0001");
    d.rigaIva(2025, 2,
        { .imponibile = "300",
            .imposta = "66",
            .imponibileND = "100",
            .impostaND = "22",
            .tipo = "F",
            .gruppo = "04" });
    // 3: receipts to be ventilated
    d.movimento({ .numReg = 3, .dataReg = "2025-05-12", .causale = "CO" });
    d.rigaUno(2025, 3, "G", "05", "01", "0001");
    d.rigaIva(2025, 3, { .imponibile = "500", .imposta = "110", .gruppo = "", .conto = "" });
    // 4: a purchase against the plafond
    d.movimento({ .numReg = 4, .dataReg = "2025-05-13", .causale = "FA", .dataDoc = "2025-05-13" });
    d.rigaUno(2025, 4, "F", "04", "01", "0001");
    d.rigaIva(2025, 4, { .iva = "NI", .imponibile = "2000", .imposta = "0", .tipo = "F", .gruppo = "04" });
}

class DittaCompletaDb : public DbProva
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the company is written straight away with SQL
        // statements on the test database.
        DbProva::SetUp();
        DittaCompleta(ditta, [this](const QString &s) { esegui(s); });
    }
    // Joins the VAT state of entries 1 to 4, each followed by a bar, so one comparison covers them
    // all: "A|A|A|A|" means every entry is updated, "||||" that none is.
    QString statoIva()
    {
        QString s;
        for (int n = 1; n <= 4; ++n)
            s += StatoIvaDi(conn, chiave, 2025, n) + QLatin1Char('|');
        return s;
    }
    QString valore(const char *tabella, const char *colonna, const char *condizione)
    {
        return Valore(conn, chiave, QString::fromLatin1(tabella), QString::fromLatin1(colonna),
            QString::fromLatin1(condizione));
    }
    DittaIvaProva ditta { [this](const QString &s) { esegui(s); } };
    using DbProva::esegui;
};

TEST_P(DittaCompletaDb, PeriodoAggiornatoEDisaggiornatoLasciaTuttoComEra)
{
    const QStringList prima = TuttiIProgressivi(conn, chiave);
    ASSERT_EQ(AggIvaCompleta(ctx, PeriodoIva("2025-05-01", "2025-05-31", "+")), QString());
    EXPECT_EQ(statoIva(), QStringLiteral("A|A|A|A|"));
    // every table moved
    EXPECT_EQ(valore("IvaProg", "BaseVentilaz", "Iva = 'V1'"), QStringLiteral("55"));
    EXPECT_EQ(valore("IvaProgPeriod", "IncassiDaVent", "DitAttivita = 'A1' AND Periodo = 2"),
        QStringLiteral("577.7"));
    EXPECT_EQ(valore("Plafond", "PlafondUtil", "Periodo = 2"), QStringLiteral("2300"));
    EXPECT_EQ(valore("Plafond", "PlafondUtil", "Periodo = 0"), QStringLiteral("900"));
    // the receipts' VAT row has no account: they go to the account of their line 1
    EXPECT_EQ(
        valore("PdcProgIva", "NumFat", "CoPartConto = '0001' AND CoPartGruppo = '06' AND CliCoint = 'N'"),
        QStringLiteral("5"));
    // Entries 2 and 4 are both booked on the supplier's account, which had no row before, hence 2.
    EXPECT_EQ(valore("PdcProgIva", "NumFat", "CoPartGruppo = '04' AND CliCoint = 'N'"), QStringLiteral("2"));
    EXPECT_EQ(
        valore("PdcProgIva", "Imponibile", "CoPartGruppo = '05' AND CliCoint = 'N'"), QStringLiteral("500"));
    EXPECT_EQ(
        valore("PdcProgIva", "CFImpon", "CoPartConto = '0102' AND CliCoint = 'S'"), QStringLiteral("150"));
    // Guards the comparison after the de-update: if the snapshot did not see the changes, finding
    // it equal to the first one would prove nothing.
    EXPECT_NE(TuttiIProgressivi(conn, chiave), prima);

    ASSERT_EQ(AggIvaCompleta(ctx, PeriodoIva("2025-05-01", "2025-05-31", "-")), QString());
    EXPECT_EQ(TuttiIProgressivi(conn, chiave), prima);
    EXPECT_EQ(statoIva(), QStringLiteral("||||"));
}

TEST_P(DittaCompletaDb, OgniRegistrazioneAggiornataEDisaggiornataDaSola)
{
    const QStringList prima = TuttiIProgressivi(conn, chiave);
    // Indexed by entry number minus one; each date must match the dataReg given to that entry in
    // the set-up.
    const char *date[] = { "2025-05-10", "2025-05-11", "2025-05-12", "2025-05-13" };
    for (int n = 1; n <= 4; ++n)
        ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, n, date[n - 1], "+")), QString()) << n;
    const QStringList aggiornati = TuttiIProgressivi(conn, chiave);
    // one entry at a time gives what the period run gives
    for (int n = 4; n >= 1; --n)
        ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, n, date[n - 1], "-")), QString()) << n;
    // This must hold before the period run below, which has to start from the same figures for its
    // result to be comparable with the one-by-one snapshot.
    EXPECT_EQ(TuttiIProgressivi(conn, chiave), prima);
    ASSERT_EQ(AggIvaCompleta(ctx, PeriodoIva("2025-05-01", "2025-05-31", "+")), QString());
    EXPECT_EQ(TuttiIProgressivi(conn, chiave), aggiornati);
}

// Another workstation could be posting the entry's VAT rows again while the run booked the old ones.
TEST_P(DittaCompletaDb, RegistrazioneBloccataRifiutataSenzaCambiareNulla)
{
    ditta.blocco(2025, 2, "MARIO");
    const QStringList prima = TuttiIProgressivi(conn, chiave);
    const QString atteso = QStringLiteral("Errore durante l'aggiornamento IVA: errore 3260 Registrazione in "
                                          "uso da MARIO - Anno: 2025 Numero: 2");
    EXPECT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 2, "2025-05-11", "+")), atteso);
    EXPECT_EQ(TuttiIProgressivi(conn, chiave), prima);
    EXPECT_EQ(statoIva(), QStringLiteral("||||"));
    // a period run that meets it leaves nothing written either
    EXPECT_EQ(AggIvaCompleta(ctx, PeriodoIva("2025-05-01", "2025-05-31", "+")), atteso);
    EXPECT_EQ(TuttiIProgressivi(conn, chiave), prima);
    // Entries 1, 3 and 4 are not locked, yet their state is empty too: one refused entry undoes
    // the whole run.
    EXPECT_EQ(statoIva(), QStringLiteral("||||"));
}

// Counts, at every VAT row, the lock rows the run holds on the row's entry.
class PassiContaBlocchi : public PassiAggIvaProg
{
public:
    PassiContaBlocchi(const Contesto &ctx, const ParametriAggIva &par)
        : PassiAggIvaProg(ctx, par, QString())
        , ctx_(ctx)
    { }
    // Lets the normal step do its work first, then counts while the run is still on the entry. The
    // count goes through the same context as the run, and the filter on year and number leaves out
    // locks on other entries.
    void DopoLaRiga(const RigaAggIva &riga, const StatoRigaIva &stato) override
    {
        PassiAggIvaProg::DopoLaRiga(riga, stato);
        blocchi << ContaRighe(ctx_.Db(), ctx_.gsConnessione, QStringLiteral("LockGest"),
            QStringLiteral("Tipo = 'C' AND Anno = %1 AND NumReg = %2").arg(riga.anno).arg(riga.numReg));
    }
    QList<int> blocchi;

private:
    // Held by reference, so the context must outlive this object; the test passes the fixture's
    // own.
    const Contesto &ctx_;
};

TEST_P(DittaCompletaDb, IlBloccoDellaRegistrazioneETenutoSoloDuranteLaRegistrazione)
{
    const ParametriAggIva p = PeriodoIva("2025-05-01", "2025-05-31", "+");
    PassiContaBlocchi passi(ctx, p);
    ASSERT_EQ(AggIvaProg(ctx, p, nullptr, &passi), QString());
    // One count per VAT row, not per entry: two rows for entry 1 and one each for entries 2, 3 and
    // 4 make five.
    EXPECT_EQ(passi.blocchi, QList<int>({ 1, 1, 1, 1, 1 }));
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(statoIva(), QStringLiteral("A|A|A|A|"));
}

TEST_P(DittaCompletaDb, BloccoPresoIntantoDaUnAltraPostazione)
{
    const QStringList prima = TuttiIProgressivi(conn, chiave);
    {
        // Luigi's lock is written but not yet committed when the run looks for it
        AltroUtente luigi(nomeDb(),
            QStringLiteral(
                "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('C', 2025, "
                "1, 'LUIGI', '0', 'C')"));
        const QString esito = AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "+"));
        // Only the start and the end of the message are compared, so the test accepts it with or
        // without the name of the user holding the lock.
        EXPECT_TRUE(esito.startsWith(
            QStringLiteral("Errore durante l'aggiornamento IVA: errore 3260 Registrazione in uso")))
            << esito.toStdString();
        EXPECT_TRUE(esito.endsWith(QStringLiteral("Anno: 2025 Numero: 1"))) << esito.toStdString();
    }
    EXPECT_EQ(TuttiIProgressivi(conn, chiave), prima);
    EXPECT_EQ(statoIva(), QStringLiteral("||||"));
    // The other user's lock on entry 1 is still there: the refused run has not removed it.
    EXPECT_EQ(
        Valore(conn, chiave, QStringLiteral("LockGest"), QStringLiteral("NumReg"), QStringLiteral("1 = 1")),
        QStringLiteral("1"));
}

TEST_P(DittaCompletaDb, DisaggiornamentoDiUnaRegistrazioneBloccataRifiutato)
{
    ASSERT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 4, "2025-05-13", "+")), QString());
    const QStringList aggiornati = TuttiIProgressivi(conn, chiave);
    // With no user name on the lock, the message leaves out the "da ..." part.
    ditta.blocco(2025, 4, "");
    EXPECT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 4, "2025-05-13", "-")),
        QStringLiteral(
            "Errore durante l'aggiornamento IVA: errore 3260 Registrazione in uso - Anno: 2025 Numero: 4"));
    EXPECT_EQ(TuttiIProgressivi(conn, chiave), aggiornati);
    // The refused de-update leaves the entry marked as updated, in step with its progressives, so
    // it can be tried again later.
    EXPECT_EQ(StatoIvaDi(conn, chiave, 2025, 4), QStringLiteral("A"));
}

TEST_P(DittaCompletaDb, BloccoDiUnAltroArchivioNonConta)
{
    // the off-books entry with the same number is another entry
    ditta.blocco(2025, 1, "MARIO", "X");
    EXPECT_EQ(AggIvaCompleta(ctx, RegistrazioneIva(2025, 1, "2025-05-10", "+")), QString());
    EXPECT_EQ(StatoIvaDi(conn, chiave, 2025, 1), QStringLiteral("A"));
}

TEST_P(DittaCompletaDb, LaSimulazioneNonGuardaIBlocchiENonToccaIProgressivi)
{
    ditta.blocco(2025, 1, "MARIO");
    const QStringList prima = TuttiIProgressivi(conn, chiave);
    ParametriAggIva p = PeriodoIva("2025-05-01", "2025-05-31", "+");
    p.simulazione = true;
    EXPECT_EQ(AggIvaCompleta(ctx, p), QString());
    EXPECT_EQ(TuttiIProgressivi(conn, chiave), prima);
    EXPECT_EQ(statoIva(), QStringLiteral("||||"));
    // The simulation writes its result to IvaProgPeriodApp. It gives 500 and not 577.7, because
    // the 77.7 already in IvaProgPeriod is not carried into it.
    EXPECT_EQ(Valore(conn, chiave, QStringLiteral("IvaProgPeriodApp"), QStringLiteral("IncassiDaVent"),
                  QStringLiteral("DitAttivita = 'A1' AND Periodo = 2")),
        QStringLiteral("500"));
}

// Runs every test above once for each database engine listed in PN_MOTORI_DB.
INSTANTIATE_TEST_SUITE_P(Motori, DittaCompletaDb, PN_MOTORI_DB);

} // namespace
