// The reverse-charge companions on both engines: whole and mixed, with a revenue account and by
// copying the purchase lines, for an invoice and a credit note: the lines, the VAT rows and the
// balance of each registration; the codes that do not take part; replacement codes; the VAT
// period of the header; the tax left for the cash payment.

#include "autom/CreaCollegate.h"

#include "ProvaCollegate.h"

#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// "22" takes part in the reverse charge, "INX" (40 % non-deductible, no replacement) does not.
const std::vector<AziendaCollegate::CodiceAcquisto> CodiciRevCharge { { "22", "1000", "220", "0" },
    { "INX", "500", "110", "44" } };

struct CasoRev
{
    const char *nome;
    bool misto, copia;
    // M the companions' main side, O the opposite one
    QStringList integrazione, chiusura, righeIva;
    const char *imposta; // left for the cash payment
};

QString LatiRevCharge(QString t, bool nc)
{
    t.replace(u'M', nc ? u'a' : u'd');
    t.replace(u'O', nc ? u'd' : u'a');
    t.replace(u'a', u'A');
    t.replace(u'd', u'D');
    return t;
}

QStringList LatiRevCharge(const QStringList &l, bool nc)
{
    QStringList r;
    for (const QString &t : l)
        r << LatiRevCharge(t, nc);
    return r;
}

class RevCharge : public ::testing::TestWithParam<std::tuple<MotoreProva, bool, CasoRev>>,
                  public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        esegui(QStringLiteral("UPDATE TabIva SET RevCharge = 'S' WHERE Iva = '22'"));
    }
    void TearDown() override { Chiudi(); }
    bool nc() const { return std::get<1>(GetParam()); }
    const CasoRev &caso() const { return std::get<2>(GetParam()); }
};

TEST_P(RevCharge, RegistrazioniQuadrate)
{
    const char *causale = nc() ? "NAI" : "FAI";
    ScriviAcquisto(causale, CodiciRevCharge);
    RipiegaIndetraibile();
    ScambiaRighe();
    if (caso().copia)
        esegui(QStringLiteral(
            "UPDATE PianoConti SET GruppoContr = NULL, MastroContr = NULL, ContoContr = NULL"));
    AcquistoCollegate acq = Acquisto(causale, CodiciRevCharge);
    acq.revCharge = caso().misto ? QStringLiteral("M") : QStringLiteral("S");
    MarcheRevCharge(acq);
    const QStringList acquisto = FotoAcquisto();

    const EsitoCollegate es = CreaRevCharge(ctx, messaggi, *lock, acq);

    EXPECT_TRUE(messaggi.Testi().isEmpty()) << messaggi.Testi().join(u'\n').toStdString();
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura);
    EXPECT_EQ(Linee(8), LatiRevCharge(caso().integrazione, nc()));
    EXPECT_EQ(Linee(9), LatiRevCharge(caso().chiusura, nc()));
    EXPECT_EQ(Sbilancio(8), QStringLiteral("0,00"));
    EXPECT_EQ(Sbilancio(9), QStringLiteral("0,00"));
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIva"), 8), Negati(caso().righeIva, nc()));
    EXPECT_EQ(Conta(QStringLiteral("MovPnIva"), QStringLiteral("NumReg = 9")), 0);
    EXPECT_EQ(es.muRevImposta.testo(2, false), QString::fromLatin1(caso().imposta));
    EXPECT_EQ(es.muRevImpostaMon, es.muRevImposta);
    EXPECT_TRUE(es.muRevImpostaND.zero() && es.muRevImpostaNDMon.zero());
    EXPECT_EQ(es.numProt, 42);
    EXPECT_EQ(FotoAcquisto(), acquisto);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
}

const QString Riga22
    = QStringLiteral("1 22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00");
const QString RigaInx
    = QStringLiteral("2 INX 3/01-03-200 500,00 500,00 110,00 110,00 44,00 44,00 200,00 200,00 0,00");

INSTANTIATE_TEST_SUITE_P(Casi, RevCharge,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::Bool(),
        ::testing::Values(
            // The code that keeps its own code keeps its non-deductible tax on the revenue line.
            CasoRev { "Intera", false, false,
                { QStringLiteral("01-03-200 M 1830,00"), QStringLiteral("40-10-050 O 1000,00 22:220,00:0,00"),
                    QStringLiteral("40-10-050 O 500,00 INX:110,00:44,00"),
                    QStringLiteral("25-01-002 O 330,00") },
                { QStringLiteral("04-01-010 M 330,00"), QStringLiteral("40-10-050 M 1000,00"),
                    QStringLiteral("40-10-050 M 500,00"), QStringLiteral("01-03-200 O 1830,00") },
                { Riga22, RigaInx }, "330,00" },
            CasoRev { "Mista", true, false,
                { QStringLiteral("01-03-200 M 1220,00"), QStringLiteral("40-10-050 O 1000,00 22:220,00:0,00"),
                    QStringLiteral("25-01-002 O 220,00") },
                { QStringLiteral("04-01-010 M 220,00"), QStringLiteral("40-10-050 M 1000,00"),
                    QStringLiteral("01-03-200 O 1220,00") },
                { Riga22 }, "220,00" },
            // The purchase lines in line order, sides inverted, at their taxable: the non-deductible
            // tax posted inside the amount stays out, and the registration balances.
            CasoRev { "Copia", false, true,
                { QStringLiteral("01-03-200 M 1830,00"),
                    QStringLiteral("60-01-001 O 500,00 INX:110,00:44,00"),
                    QStringLiteral("60-01-001 O 1000,00 22:220,00:0,00"),
                    QStringLiteral("25-01-002 O 330,00") },
                { QStringLiteral("04-01-010 M 1830,00"), QStringLiteral("01-03-200 O 1830,00") },
                { Riga22, RigaInx }, "330,00" },
            CasoRev { "MistaCopia", true, true,
                { QStringLiteral("01-03-200 M 1220,00"), QStringLiteral("60-01-001 O 1000,00 22:220,00:0,00"),
                    QStringLiteral("25-01-002 O 220,00") },
                { QStringLiteral("04-01-010 M 1220,00"), QStringLiteral("01-03-200 O 1220,00") }, { Riga22 },
                "220,00" })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, bool, CasoRev>> &info) {
        return std::string(std::get<2>(info.param).nome)
            + (std::get<1>(info.param) ? "_NotaCredito_" : "_Fattura_") + NomeCaso(std::get<0>(info.param));
    });

class RevChargeCasi : public ::testing::TestWithParam<MotoreProva>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

// A mixed purchase without a code marked for reverse charge has nothing to integrate: no empty
// registrations and no protocol number, with a revenue account or by copying.
TEST_P(RevChargeCasi, MistaSenzaCodiciNonScriveNulla)
{
    ScriviAcquisto("FAI", CodiciRevCharge);
    const QStringList prima = FotoTutto();
    AcquistoCollegate acq = Acquisto("FAI", CodiciRevCharge);
    acq.revCharge = QStringLiteral("m");
    MarcheRevCharge(acq);
    EsitoCollegate es = CreaRevCharge(ctx, messaggi, *lock, acq);
    EXPECT_FALSE(es.integrazione || es.chiusura);
    EXPECT_EQ(FotoTutto(), prima);
    esegui(QStringLiteral("UPDATE PianoConti SET GruppoContr = NULL, MastroContr = NULL, ContoContr = NULL"));
    es = CreaRevCharge(ctx, messaggi, *lock, acq);
    EXPECT_FALSE(es.integrazione || es.chiusura);
    EXPECT_EQ(FotoTutto().size(), prima.size());
    EXPECT_TRUE(messaggi.Testi().isEmpty()) << messaggi.Testi().join(u'\n').toStdString();
}

// A partly non-deductible code with a replacement: the revenue line, or the copied purchase line,
// goes under the replacement code without non-deductible tax; the VAT account carries the whole
// tax.
TEST_P(RevChargeCasi, CodiceSostitutivo)
{
    const std::vector<CodiceAcquisto> codici { { "IND", "1000", "220", "88" } };
    ScriviAcquisto("FAI", codici);
    RipiegaIndetraibile();
    EsitoCollegate es = CreaRevCharge(ctx, messaggi, *lock, Acquisto("FAI", codici));
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Linee(8),
        QStringList({ QStringLiteral("01-03-200 D 1220,00"),
            QStringLiteral("40-10-050 A 1000,00 S22:220,00:0,00"), QStringLiteral("25-01-002 A 220,00") }));

    esegui(QStringLiteral("UPDATE PianoConti SET GruppoContr = NULL, MastroContr = NULL, ContoContr = NULL"));
    es = CreaRevCharge(ctx, messaggi, *lock, Acquisto("FAI", codici));
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Linee(es.numRegIntegrazione),
        QStringList({ QStringLiteral("01-03-200 D 1220,00"),
            QStringLiteral("60-01-001 A 1000,00 S22:220,00:0,00"), QStringLiteral("25-01-002 A 220,00") }));
    EXPECT_EQ(Sbilancio(es.numRegIntegrazione), QStringLiteral("0,00"));
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIva"), es.numRegIntegrazione),
        QStringList(
            { QStringLiteral("1 S22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00") }));
}

// The copied lines get the registration's document data and lose the black-list data.
TEST_P(RevChargeCasi, CopiaDatiDocumentoEBlackList)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    esegui(QStringLiteral(
        "UPDATE MovPnDett SET BlackList = 'S', GruppoBlackList = '04', MastroBlackList = '01', "
        "ContoBlackList = '010', CentroDiCosto = 'CC1' WHERE NumReg = 7 AND RigReg = 2"));
    esegui(QStringLiteral("UPDATE PianoConti SET GruppoContr = NULL, MastroContr = NULL, ContoContr = NULL"));
    const EsitoCollegate es
        = CreaRevCharge(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }));
    ASSERT_TRUE(es.contabIntegrazione) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COALESCE(BlackList, '') || COALESCE(GruppoBlackList, '') || "
                              "COALESCE(CentroDiCosto, '') || '/' || PreDoc || NumDoc || PreProt || "
                              "CAST(NumProt AS VARCHAR(10)) FROM MovPnDett WHERE NumReg = 8 AND RigReg = 2"))
            .toString(),
        QStringLiteral("CC1/V42V42"));
}

// The VAT period and year go on the integration header only together.
TEST_P(RevChargeCasi, PeriodoEAnnoIvaInsieme)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    AcquistoCollegate acq = Acquisto("FAI", { { "22", "1000", "220", "0" } });
    acq.periodoIva = QStringLiteral("3");
    acq.annoIva = QStringLiteral("2026");
    EsitoCollegate es = CreaRevCharge(ctx, messaggi, *lock, acq);
    ASSERT_TRUE(es.integrazione);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT CAST(PeriodoIva AS VARCHAR(4)) || '/' || CAST(AnnoIva AS VARCHAR(6)) "
                              "FROM MovPnTes WHERE NumReg = 8"))
            .toString(),
        QStringLiteral("3/2026"));
    EXPECT_TRUE(valore(QStringLiteral("SELECT PeriodoIva FROM MovPnTes WHERE NumReg = 9")).isNull());
    acq.annoIva.clear();
    es = CreaRevCharge(ctx, messaggi, *lock, acq);
    ASSERT_TRUE(es.integrazione);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"),
                  QStringLiteral("NumReg = %1 AND PeriodoIva IS NULL AND AnnoIva IS NULL")
                      .arg(es.numRegIntegrazione)),
        1);
}

// A replacement code that cannot be read fails the companion: nothing of it is left behind.
TEST_P(RevChargeCasi, LetturaCodiceSostitutivoFallita)
{
    const std::vector<CodiceAcquisto> codici { { "IND", "1000", "220", "88" } };
    ScriviAcquisto("FAI", codici);
    const AcquistoCollegate acq = Acquisto("FAI", codici);
    esegui(QStringLiteral("ALTER TABLE TabIva RENAME COLUMN CodSostScorp TO CodSostituto"));
    const QStringList prima = FotoTutto();
    const EsitoCollegate es = CreaRevCharge(ctx, messaggi, *lock, acq);
    EXPECT_FALSE(es.integrazione || es.chiusura);
    EXPECT_EQ(FotoTutto(), prima);
    ASSERT_FALSE(messaggi.Messaggi().empty());
    EXPECT_TRUE(
        messaggi.Ultimo().testo().startsWith(QStringLiteral("Creazione registrazioni Reverse-Charge:\n")))
        << messaggi.Ultimo().testo().toStdString();
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(TestoImpossibileCreare));
}

// A foreign entry not kept in its currency: every line in the management currency, the VAT
// account included; the tax left for the cash payment keeps the entry currency's too.
TEST_P(RevChargeCasi, EsteraNonTenuta)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    esegui(QStringLiteral("UPDATE MovPnDett SET ImportoMon = 2440 WHERE NumReg = 7 AND RigReg = 1"));
    AcquistoCollegate acq = Acquisto("FAI", { { "22", "1000", "220", "0" } });
    acq.mov.osMoneta = QStringLiteral("USD");
    acq.mov.osCambio = QStringLiteral("2");
    acq.mov.msMonEstera = QStringLiteral("S");
    acq.inValuta = QStringLiteral("N");
    scIvaApp r = *acq.riepIva.Trova(QStringLiteral("22"));
    r.ouImponibileMon = Valuta(2000);
    r.ouImpostaMon = r.ouImpostaTotRigheMon = Valuta(440);
    acq.riepIva.Svuota();
    acq.riepIva.Aggiungi(r);
    acq.totImpostaMon = Valuta(440);
    const EsitoCollegate es = CreaRevCharge(ctx, messaggi, *lock, acq);
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Cifra(valore(QStringLiteral(
                  "SELECT SUM(ImportoMon) FROM MovPnDett WHERE NumReg = 8 AND DareAvere = 'A'"))),
        QStringLiteral("1220,00"));
    EXPECT_EQ(Cifra(valore(
                  QStringLiteral("SELECT ImportoMon FROM MovPnDett WHERE NumReg = 8 AND Forzatura = 'I'"))),
        QStringLiteral("220,00"));
    EXPECT_EQ(Sbilancio(8), QStringLiteral("0,00"));
    EXPECT_EQ(Sbilancio(9), QStringLiteral("0,00"));
    EXPECT_EQ(es.muRevImposta, Valuta(220));
    EXPECT_EQ(es.muRevImpostaMon, Valuta(440));
}

// No tax: no VAT-account line, and nothing is wrong.
TEST_P(RevChargeCasi, SenzaImposta)
{
    ScriviAcquisto("FAI", { { "22", "1000", "0", "0" } });
    const EsitoCollegate es
        = CreaRevCharge(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "0", "0" } }));
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), QStringLiteral("NumReg = 8 AND Forzatura = 'I'")), 0);
    EXPECT_EQ(Linee(8),
        QStringList(
            { QStringLiteral("01-03-200 D 1000,00"), QStringLiteral("40-10-050 A 1000,00 22:0,00:0,00") }));
}

// An incomplete VAT account of the causal gives way at once to the sales VAT account, never to the
// intra-EU one, for a reverse charge and for an import alike.
TEST_P(RevChargeCasi, ContoIvaVenditeSenzaPassoIntracomunitario)
{
    for (const char *p : { "Gruppo", "Mastro", "Conto" }) {
        host.ImpostaParametro(
            QStringLiteral("CauCon.%1IvaVenCee").arg(QLatin1String(p)), QStringLiteral("X"));
    }
    host.ImpostaParametro(QStringLiteral("CauCon.GruppoIvaVen"), QStringLiteral("25"));
    host.ImpostaParametro(QStringLiteral("CauCon.MastroIvaVen"), QStringLiteral("02"));
    host.ImpostaParametro(QStringLiteral("CauCon.ContoIvaVen"), QStringLiteral("001"));
    esegui(QStringLiteral("UPDATE Causali SET IvaConto = NULL WHERE Causale = 'VIC'"));
    esegui(QStringLiteral("UPDATE Causali SET CoPartGruppo = '40', CoPartMastro = '10', CoPartConto = '050' "
                          "WHERE Causale = 'VIC'"));
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    const AcquistoCollegate acq = Acquisto("FAI", { { "22", "1000", "220", "0" } });
    for (const EsitoCollegate &es :
        { CreaRevCharge(ctx, messaggi, *lock, acq), CreaImportNoCee(ctx, messaggi, *lock, acq) }) {
        ASSERT_TRUE(es.contabIntegrazione) << messaggi.Testi().join(u'\n').toStdString();
        EXPECT_EQ(
            valore(QStringLiteral("SELECT GruppoPartita || '-' || MastroPartita || '-' || ContoPartita FROM "
                                  "MovPnDett WHERE NumReg = %1 AND Forzatura = 'I'")
                       .arg(es.numRegIntegrazione))
                .toString(),
            QStringLiteral("25-02-001"));
    }
}

// The texts of the kind.
TEST_P(RevChargeCasi, CausaleConcatenataMancante)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    esegui(QStringLiteral("DELETE FROM Causali WHERE Causale = 'VIC'"));
    const EsitoCollegate es
        = CreaRevCharge(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }));
    EXPECT_FALSE(es.integrazione);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Causale concatenata per creare movimenti Reverse-Charge non valida\n")
            + TestoImpossibileCreare + u'\n' + TestoComandoCrea(false, 0));
}

INSTANTIATE_TEST_SUITE_P(Motori, RevChargeCasi, PN_MOTORI_DB);

} // namespace
