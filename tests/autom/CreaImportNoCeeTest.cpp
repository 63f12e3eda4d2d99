// The non-EU import companions on both engines, in their three modes for an invoice and a credit
// note: the lines, the VAT rows and the balance of each registration; the purchase lines that stay
// out of the copy and of the import's own summary; a VAT row or a summary that cannot be written or
// read fails the companion.

#include "autom/CreaCollegate.h"

#include "ProvaCollegate.h"

#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// "INX" is 40 % non-deductible and has no replacement code.
const std::vector<AziendaCollegate::CodiceAcquisto> Codici { { "22", "1000", "220", "0" },
    { "INX", "500", "110", "44" } };

enum class Modo { Contropartita, Copia, SoloChiusura };

struct CasoImport
{
    const char *nome;
    Modo modo;
    QStringList integrazione, chiusura, righeIva; // M the main side, O the opposite one
};

QStringList Lati(const QStringList &l, bool nc)
{
    QStringList r;
    for (QString t : l) {
        t.replace(QStringLiteral(" M "), nc ? QStringLiteral(" A ") : QStringLiteral(" D "));
        t.replace(QStringLiteral(" O "), nc ? QStringLiteral(" D ") : QStringLiteral(" A "));
        r << t;
    }
    return r;
}

class ImportNoCee : public ::testing::TestWithParam<std::tuple<MotoreProva, bool, CasoImport>>,
                    public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
    bool nc() const { return std::get<1>(GetParam()); }
    const CasoImport &caso() const { return std::get<2>(GetParam()); }
};

TEST_P(ImportNoCee, RegistrazioniQuadrate)
{
    const char *causale = nc() ? "NAI" : "FAI";
    ScriviAcquisto(causale, Codici);
    RipiegaIndetraibile();
    ScambiaRighe();
    // The linked customer's own revenue account is never read for an import.
    if (caso().modo == Modo::Contropartita)
        esegui(QStringLiteral("UPDATE Causali SET CoPartGruppo = '40', CoPartMastro = '10', CoPartConto = "
                              "'070' WHERE Causale = 'VIC'"));
    if (caso().modo == Modo::SoloChiusura)
        esegui(QStringLiteral("UPDATE Causali SET TipoCausale = 'VS' WHERE Causale = 'VIC'"));
    esegui(QStringLiteral(
        "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo) VALUES ('40', '10', '070', '1')"));
    const QStringList acquisto = FotoAcquisto();
    const int32_t numeratore = valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt();

    const EsitoCollegate es = CreaImportNoCee(ctx, messaggi, *lock, Acquisto(causale, Codici));

    EXPECT_TRUE(messaggi.Testi().isEmpty()) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(FotoAcquisto(), acquisto);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    if (caso().modo == Modo::SoloChiusura) {
        EXPECT_FALSE(es.integrazione);
        ASSERT_TRUE(es.contabChiusura);
        EXPECT_EQ(es.numRegChiusura, 8);
        EXPECT_EQ(valore(QStringLiteral("SELECT Causale FROM MovPnTes WHERE NumReg = 8")).toString(),
            QStringLiteral("VIC"));
        EXPECT_EQ(Linee(8), Lati(caso().chiusura, nc()));
        EXPECT_EQ(Sbilancio(8), QStringLiteral("0,00"));
        // No protocol number was taken: the lines carry none.
        EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(), numeratore);
        EXPECT_EQ(
            Conta(QStringLiteral("MovPnDett"),
                QStringLiteral("NumReg = 8 AND RigReg > 1 AND (NumProt IS NOT NULL OR NumDoc IS NOT NULL OR "
                               "PreProt IS NOT NULL OR DataProt IS NOT NULL)")),
            0);
        EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 2);
        return;
    }
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura);
    EXPECT_EQ(es.numProt, 42);
    EXPECT_EQ(Linee(8), Lati(caso().integrazione, nc()));
    EXPECT_EQ(Linee(9), Lati(caso().chiusura, nc()));
    EXPECT_EQ(Sbilancio(8), QStringLiteral("0,00"));
    EXPECT_EQ(Sbilancio(9), QStringLiteral("0,00"));
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIva"), 8), Negati(caso().righeIva, nc()));
    EXPECT_EQ(valore(QStringLiteral("SELECT Causale FROM MovPnTes WHERE NumReg = 9")).toString(),
        QStringLiteral("GIC"));
}

INSTANTIATE_TEST_SUITE_P(Casi, ImportNoCee,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::Bool(),
        ::testing::Values(
            // One line per code on the causal's counterpart, which keeps the non-deductible tax in
            // its amount; the VAT account takes the rest of the tax.
            CasoImport { "Contropartita", Modo::Contropartita,
                { QStringLiteral("01-03-200 M 1830,00"), QStringLiteral("40-10-070 O 1000,00 22:220,00:0,00"),
                    QStringLiteral("40-10-070 O 544,00 INX:110,00:44,00"),
                    QStringLiteral("25-01-002 O 286,00") },
                { QStringLiteral("04-01-010 M 330,00"), QStringLiteral("40-10-070 M 1000,00"),
                    QStringLiteral("40-10-070 M 500,00"), QStringLiteral("01-03-200 O 1830,00") },
                { QStringLiteral("1 22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00"),
                    QStringLiteral(
                        "2 INX 3/01-03-200 500,00 500,00 110,00 110,00 44,00 44,00 200,00 200,00 0,00") } },
            // The purchase lines in line order; their summary gives the customer, the VAT rows and
            // the VAT account.
            CasoImport { "Copia", Modo::Copia,
                { QStringLiteral("01-03-200 M 1830,00"),
                    QStringLiteral("60-01-001 O 544,00 INX:110,00:44,00"),
                    QStringLiteral("60-01-001 O 1000,00 22:220,00:0,00"),
                    QStringLiteral("25-01-002 O 286,00") },
                { QStringLiteral("04-01-010 M 1830,00"), QStringLiteral("01-03-200 O 1830,00") },
                { QStringLiteral(
                      "1 INX 3/01-03-200 500,00 500,00 110,00 110,00 44,00 44,00 200,00 200,00 0,00"),
                    QStringLiteral(
                        "2 22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00") } },
            // The supplier against the purchase lines' own accounts, from one set of lines.
            CasoImport { "SoloChiusura", Modo::SoloChiusura, {},
                { QStringLiteral("04-01-010 M 1544,00"), QStringLiteral("60-01-001 O 544,00"),
                    QStringLiteral("60-01-001 O 1000,00") },
                {} })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, bool, CasoImport>> &info) {
        return std::string(std::get<2>(info.param).nome)
            + (std::get<1>(info.param) ? "_NotaCredito_" : "_Fattura_") + NomeCaso(std::get<0>(info.param));
    });

class ImportNoCeeCasi : public ::testing::TestWithParam<MotoreProva>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
    // A line 4 of the purchase on an account of goods kind "C" and a line 5 with a code that
    // `TabIva` does not know; both stay out of the copy, of the summary and of the VAT rows.
    void RigheEscluse()
    {
        esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, BeneServizio) VALUES "
                              "('60', '01', '002', '1', 'C')"));
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, MastroPartita, "
            "ContoPartita, DareAvere, ImportoMon, Importo, Iva, ImpostaMon, Imposta) VALUES "
            "(2026, 7, 4, 4, '1', '60', '01', '002', 'D', 300, 300, '22', 66, 66), "
            "(2026, 7, 5, 5, '1', '60', '01', '001', 'D', 70, 70, 'ZZ', 0, 0)"));
    }
};

TEST_P(ImportNoCeeCasi, CopiaERiepilogoDalleStesseRighe)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    RigheEscluse();
    esegui(QStringLiteral("UPDATE PianoConti SET BeneServizio = 'S' WHERE Gruppo = '60' AND Conto = '001'"));
    // The editor's summary holds every code of the purchase; the import's follows its own lines.
    AcquistoCollegate acq = Acquisto("FAI", { { "22", "1300", "286", "0" } });
    const EsitoCollegate es = CreaImportNoCee(ctx, messaggi, *lock, acq);
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Linee(8),
        QStringList({ QStringLiteral("01-03-200 D 1220,00"),
            QStringLiteral("60-01-001 A 1000,00 22:220,00:0,00"), QStringLiteral("25-01-002 A 220,00") }));
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIva"), 8),
        QStringList(
            { QStringLiteral("1 22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00") }));
    EXPECT_EQ(Sbilancio(8), QStringLiteral("0,00"));

    // Without a sales chained causal, the closing registration alone on the same lines.
    esegui(QStringLiteral("UPDATE Causali SET TipoCausale = 'IS' WHERE Causale = 'VIC'"));
    const EsitoCollegate solo = CreaImportNoCee(ctx, messaggi, *lock, acq);
    ASSERT_TRUE(solo.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Linee(solo.numRegChiusura),
        QStringList({ QStringLiteral("04-01-010 D 1000,00"), QStringLiteral("60-01-001 A 1000,00") }));
}

// A VAT row the database refuses fails the integration registration: nothing of it is left.
TEST_P(ImportNoCeeCasi, RigaIvaNonScrittaFallisce)
{
    ScriviAcquisto("FAI", Codici);
    // Refused in the archive, where the registration is written first, and in the working copy.
    for (const char *t : { "MovPnIva", "MovPnIvaApp" })
        esegui(QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigaIva, Iva) VALUES (2026, 8, 2, '22')")
                   .arg(QLatin1String(t)));
    const QStringList prima = FotoTutto();
    const EsitoCollegate es = CreaImportNoCee(ctx, messaggi, *lock, Acquisto("FAI", Codici));
    EXPECT_FALSE(es.integrazione || es.chiusura);
    EXPECT_EQ(FotoTutto(), prima);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(
        QStringLiteral("Errore nella scrittura delle righe iva per Importazione NoCee\n")))
        << messaggi.Testi().join(u'\n').toStdString();
}

// A summary of the purchase lines that cannot be read fails the companion instead of leaving a
// code out.
TEST_P(ImportNoCeeCasi, RiepilogoNonLeggibileFallisce)
{
    ScriviAcquisto("FAI", Codici);
    esegui(QStringLiteral("ALTER TABLE TabIva RENAME COLUMN Aliquota TO AliquotaIva"));
    const QStringList prima = FotoTutto();
    const EsitoCollegate es = CreaImportNoCee(ctx, messaggi, *lock, Acquisto("FAI", Codici));
    EXPECT_FALSE(es.integrazione || es.chiusura);
    EXPECT_EQ(FotoTutto(), prima);
    EXPECT_TRUE(
        messaggi.Ultimo().testo().startsWith(QStringLiteral("Creazione registrazioni ImportNoCee:\n")))
        << messaggi.Ultimo().testo().toStdString();
}

// A sales chained causal needs a linked customer; any other writes the closing registration
// without one.
TEST_P(ImportNoCeeCasi, ClienteCollegatoSoloConCausaleDiVendita)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    AcquistoCollegate acq = Acquisto("FAI", { { "22", "1000", "220", "0" } });
    acq.gruppoCFColl = acq.mastroCFColl = acq.contoCFColl = QString();
    EsitoCollegate es = CreaImportNoCee(ctx, messaggi, *lock, acq);
    EXPECT_FALSE(es.integrazione || es.chiusura);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Manca Conto cliente collegato per creare movimento Importazione NoCee\n")
            + TestoImpossibileCreare + u'\n' + TestoComandoCrea(false, 0));
    esegui(QStringLiteral("UPDATE Causali SET TipoCausale = 'VS' WHERE Causale = 'VIC'"));
    es = CreaImportNoCee(ctx, messaggi, *lock, acq);
    EXPECT_TRUE(es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motori, ImportNoCeeCasi, PN_MOTORI_DB);

} // namespace
