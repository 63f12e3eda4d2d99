// Companion registrations beyond the worked example: non-deductible codes with and without a
// replacement, two codes, the fallbacks of the linked customer and of the VAT account, a posting
// that fails, and the command that creates the companions of a saved purchase later.

#include "autom/AcquistoSalvato.h"
#include "autom/CreaCollegate.h"

#include "ProvaCollegate.h"
#include "platform/db/GestRecDat.h"

#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

class Collegate : public ::testing::TestWithParam<MotoreProva>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
    QString Sbilancio(int32_t numReg)
    {
        return Cifra(
            valore(QStringLiteral("SELECT SUM(CASE WHEN DareAvere = 'D' THEN Importo ELSE -Importo END) "
                                  "FROM MovPnDett WHERE Anno = 2026 AND NumReg = %1")
                       .arg(numReg)));
    }
    // Account, side and amount of each line of a posted entry.
    QStringList Conti(int32_t numReg)
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT GruppoPartita, MastroPartita, ContoPartita, DareAvere, Importo, Iva FROM "
                           "MovPnDett WHERE Anno = 2026 AND NumReg = %1 ORDER BY RigReg")
                .arg(numReg));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1-%2-%3 %4 %5 %6")
                     .arg(Testo(q.value(0)), Testo(q.value(1)), Testo(q.value(2)), Testo(q.value(3)),
                         Cifra(q.value(4)), Testo(q.value(5)))
                     .trimmed();
        return r;
    }
};

// A partly non-deductible code without a replacement left the integration registration short by
// the non-deductible tax: the VAT account now carries the whole tax.
TEST_P(Collegate, IndetraibileSenzaSostitutoQuadra)
{
    const std::vector<CodiceAcquisto> codici { { "22", "1000", "220", "0" }, { "INX", "500", "110", "44" } };
    ScriviAcquisto("FAI", codici);
    const EsitoCollegate es = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", codici));
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Conti(8),
        QStringList({ QStringLiteral("01-03-200 D 1830,00"), QStringLiteral("40-10-050 A 1000,00 22"),
            QStringLiteral("40-10-050 A 500,00 INX"), QStringLiteral("25-01-002 A 330,00") }));
    EXPECT_EQ(Conti(9),
        QStringList({ QStringLiteral("04-01-010 D 330,00"), QStringLiteral("40-10-050 D 1000,00"),
            QStringLiteral("40-10-050 D 500,00"), QStringLiteral("01-03-200 A 1830,00") }));
    EXPECT_EQ(Sbilancio(8), QStringLiteral("0,00"));
    EXPECT_EQ(Sbilancio(9), QStringLiteral("0,00"));
    // The revenue line carries no non-deductible tax; the VAT row keeps it for the register.
    EXPECT_EQ(
        Cifra(valore(QStringLiteral("SELECT ImpostaIndetr FROM MovPnDett WHERE NumReg = 8 AND Iva = 'INX'"))),
        QStringLiteral("0,00"));
    EXPECT_EQ(
        Cifra(valore(QStringLiteral("SELECT ImpostaND FROM MovPnIva WHERE NumReg = 8 AND Iva = 'INX'"))),
        QStringLiteral("44,00"));
}

TEST_P(Collegate, CodiceSostitutivoSullaRigaDiRicavo)
{
    const std::vector<CodiceAcquisto> codici { { "IND", "1000", "220", "88" } };
    ScriviAcquisto("FAI", codici);
    const EsitoCollegate es = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", codici));
    ASSERT_TRUE(es.contabIntegrazione) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Conti(8),
        QStringList({ QStringLiteral("01-03-200 D 1220,00"), QStringLiteral("40-10-050 A 1000,00 S22"),
            QStringLiteral("25-01-002 A 220,00") }));
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIva"), 8),
        QStringList(
            { QStringLiteral("1 S22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00") }));
}

struct CasoRiserva
{
    const char *nome;
    const char *causale; // UPDATE of the chained causal
    const char *cliente; // "" keeps the supplier's linked customer, else clears it
    const char *gruppoCee; // "CauCon.GruppoIvaVenCee"; ledger and account are always set
    const char *contoIva; // the VAT-account line
    const char *primo; // the customer line
};

class RiservaConti : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRiserva>>,
                     public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        host.ImpostaParametro(QStringLiteral("CauCon.GruppoIvaVen"), QStringLiteral("25"));
        host.ImpostaParametro(QStringLiteral("CauCon.MastroIvaVen"), QStringLiteral("02"));
        host.ImpostaParametro(QStringLiteral("CauCon.ContoIvaVen"), QStringLiteral("001"));
        esegui(
            QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, GruppoContr, MastroContr, "
                           "ContoContr) VALUES ('01', '03', '300', '3', '40', '10', '050')"));
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(RiservaConti, ContoIvaEClienteCollegato)
{
    const CasoRiserva &c = std::get<1>(GetParam());
    host.ImpostaParametro(QStringLiteral("CauCon.GruppoIvaVenCee"), QString::fromLatin1(c.gruppoCee));
    host.ImpostaParametro(QStringLiteral("CauCon.MastroIvaVenCee"), QStringLiteral("01"));
    host.ImpostaParametro(QStringLiteral("CauCon.ContoIvaVenCee"), QStringLiteral("003"));
    if (*c.causale)
        esegui(QString::fromLatin1(c.causale));
    if (*c.cliente == 'C') {
        esegui(QStringLiteral(
            "UPDATE PianoConti SET GruppoCFColl = NULL, MastroCFColl = NULL, ContoCFColl = NULL"));
        esegui(
            QStringLiteral("UPDATE Causali SET PartGruppo = '01', PartMastro = '03', PartConto = '300' WHERE "
                           "Causale = 'VIC'"));
    }
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    AcquistoCollegate acq = Acquisto("FAI", { { "22", "1000", "220", "0" } });
    if (*c.cliente == 'C')
        acq.gruppoCFColl = acq.mastroCFColl = acq.contoCFColl = QString();
    const EsitoCollegate es = CreaIntraCee(ctx, messaggi, *lock, acq);
    ASSERT_TRUE(es.contabIntegrazione) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(
        valore(QStringLiteral("SELECT GruppoPartita || '-' || MastroPartita || '-' || ContoPartita FROM "
                              "MovPnDett WHERE NumReg = 8 AND Forzatura = 'I'"))
            .toString(),
        QString::fromLatin1(c.contoIva));
    EXPECT_EQ(
        valore(QStringLiteral("SELECT GruppoPartita || '-' || MastroPartita || '-' || ContoPartita FROM "
                              "MovPnDett WHERE NumReg = 8 AND RigReg = 1"))
            .toString(),
        QString::fromLatin1(c.primo));
}

INSTANTIATE_TEST_SUITE_P(Casi, RiservaConti,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoRiserva { "DellaCausale", "", "", "25", "25-01-002", "01-03-200" },
            // An incomplete account of the causal gives way whole to the intra-EU sales account.
            CasoRiserva { "IvaVenditeCee", "UPDATE Causali SET IvaConto = NULL WHERE Causale = 'VIC'", "",
                "25", "25-01-003", "01-03-200" },
            // Without an intra-EU group the sales VAT account.
            CasoRiserva { "IvaVendite",
                "UPDATE Causali SET IvaConto = NULL, IvaGruppo = NULL WHERE Causale = 'VIC'", "", "",
                "25-02-001", "01-03-200" },
            CasoRiserva { "ClienteDellaCausale", "", "C", "25", "25-01-002", "01-03-300" })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoRiserva>> &info) {
        return std::string(std::get<1>(info.param).nome) + "_" + NomeCaso(std::get<0>(info.param));
    });

// A posting that fails keeps the registration and its lock for the recovery of interrupted
// entries; the closing registration is still attempted.
TEST_P(Collegate, ContabilizzazioneFallitaTieneIlBlocco)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    AcquistoCollegate acq = Acquisto("FAI", { { "22", "1000", "220", "0" } });
    acq.totImpostaMon = acq.totImposta = Valuta(221); // a total that does not match the lines
    const EsitoCollegate es = CreaIntraCee(ctx, messaggi, *lock, acq);
    EXPECT_TRUE(es.integrazione);
    EXPECT_FALSE(es.contabIntegrazione);
    EXPECT_TRUE(es.chiusura);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"),
                  QStringLiteral("Anno = 2026 AND NumReg = 8 AND Utente = 'operatore'")),
        1);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), QStringLiteral("NumReg = 8")), 3);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("NumReg = 8")), 1);
    EXPECT_TRUE(messaggi.Testi().join(u'\n').contains(QStringLiteral("(ContabMovPn)")));
}

// Another workstation stores a registration under the number this one is about to take: the
// header moves up by one and the lines, VAT rows and posting follow the number finally stored.
TEST_P(Collegate, NumeroPresoDaUnAltroUtente)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    EsitoCollegate es;
    {
        AltroUtente altro(nomeDb(),
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale) VALUES (2026, 8, '2026-03-10', "
                "'ALT')"));
        es = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }));
    }
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(es.numRegIntegrazione, 9);
    EXPECT_EQ(es.numRegChiusura, 10);
    EXPECT_EQ(valore(QStringLiteral("SELECT Causale FROM MovPnTes WHERE NumReg = 8")).toString(),
        QStringLiteral("ALT"));
    EXPECT_EQ(Conti(9),
        QStringList({ QStringLiteral("01-03-200 D 1220,00"), QStringLiteral("40-10-050 A 1000,00 22"),
            QStringLiteral("25-01-002 A 220,00") }));
    EXPECT_EQ(Conta(QStringLiteral("MovPnIva"), QStringLiteral("NumReg = 9")), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), QStringLiteral("NumReg = 8")), 0);
}

// Another kind plugs in through its hooks: the codes that take part and the header's own columns.
TEST_P(Collegate, AgganciDelTipo)
{
    const std::vector<CodiceAcquisto> codici { { "22", "1000", "220", "0" }, { "INX", "500", "110", "44" } };
    ScriviAcquisto("FAI", codici);
    TipoCollegata tipo = TipoIntraCee();
    tipo.codiceIncluso = [](const AcquistoCollegate &, const scIvaApp &r) { return r.osIva == u"22"; };
    tipo.testataIntegrazione = [](const AcquistoCollegate &, GestRecDat &rs, const QString &k) {
        rs.ScriviCampo(k, QStringLiteral("PeriodoIva"), 3);
    };
    const EsitoCollegate es = CreaCollegate(ctx, messaggi, *lock, Acquisto("FAI", codici), tipo);
    ASSERT_TRUE(es.integrazione && es.chiusura);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), QStringLiteral("NumReg = 8 AND Iva = 'INX'")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), QStringLiteral("NumReg = 8 AND Iva = 'INX'")), 0);
    EXPECT_EQ(
        Conta(QStringLiteral("MovPnDett"), QStringLiteral("NumReg = 9 AND RigReg = 3 AND Importo = 500")), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT PeriodoIva FROM MovPnTes WHERE NumReg = 8")).toInt(), 3);
    EXPECT_TRUE(valore(QStringLiteral("SELECT PeriodoIva FROM MovPnTes WHERE NumReg = 9")).isNull());
}

// --- the command of a saved purchase --------------------------------------------------------------

TEST_P(Collegate, ComandoCreaDopoUnFallimento)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    esegui(QStringLiteral("DELETE FROM IvaRiep"));
    const EsitoCollegate fallito
        = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }));
    ASSERT_FALSE(fallito.integrazione);
    const QStringList acquisto = FotoAcquisto();

    // The operator enters the missing VAT summary and runs the command on the saved purchase.
    esegui(QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita) VALUES (2026, 'A1')"));
    const size_t prima = messaggi.Messaggi().size();
    const EsitoCollegate es = CreaDalComando();
    EXPECT_EQ(messaggi.Messaggi().size(), prima) << messaggi.Testi().join(u'\n').toStdString();
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura);
    EXPECT_EQ(es.numProt, 42);
    EXPECT_EQ(Conti(8),
        QStringList({ QStringLiteral("01-03-200 D 1220,00"), QStringLiteral("40-10-050 A 1000,00 22"),
            QStringLiteral("25-01-002 A 220,00") }));
    EXPECT_EQ(Conti(9),
        QStringList({ QStringLiteral("04-01-010 D 220,00"), QStringLiteral("40-10-050 D 1000,00"),
            QStringLiteral("01-03-200 A 1220,00") }));
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIva"), 8),
        QStringList(
            { QStringLiteral("1 22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00") }));
    EXPECT_EQ(FotoAcquisto(), acquisto);

    // Once they exist the command refuses to make them twice.
    const QStringList dopo = FotoTutto();
    const EsitoCollegate ancora = CreaDalComando();
    EXPECT_FALSE(ancora.integrazione || ancora.chiusura);
    EXPECT_EQ(FotoTutto(), dopo);
    EXPECT_TRUE(
        messaggi.Ultimo().testo().startsWith(QStringLiteral("I movimenti automatici di questo acquisto "
                                                            "esistono già")));
}

TEST_P(Collegate, ComandoCreaSoloLaChiusuraMancante)
{
    ScriviAcquisto("NAI", { { "22", "1000", "220", "0" } });
    esegui(QStringLiteral("DELETE FROM Causali WHERE Causale = 'GIC'"));
    const EsitoCollegate primo
        = CreaIntraCee(ctx, messaggi, *lock, Acquisto("NAI", { { "22", "1000", "220", "0" } }));
    ASSERT_TRUE(primo.contabIntegrazione);
    ASSERT_FALSE(primo.chiusura);
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral(
        "La registrazione di integrazione n. 8 è stata creata; quella di chiusura si crea dalla "
        "testata dell'acquisto con il comando \"Crea movimenti automatici\"")))
        << messaggi.Ultimo().testo().toStdString();

    esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('GIC', 'C')"));
    const EsitoCollegate es = CreaDalComando();
    ASSERT_TRUE(es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(es.numRegIntegrazione, 8);
    EXPECT_EQ(es.numRegChiusura, 9);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(), 42);
    // A credit note: the closing registration credits the supplier and debits the linked customer,
    // with the integration registration's protocol.
    EXPECT_EQ(Conti(9),
        QStringList({ QStringLiteral("04-01-010 A 220,00"), QStringLiteral("40-10-050 A 1000,00"),
            QStringLiteral("01-03-200 D 1220,00") }));
    EXPECT_EQ(
        valore(QStringLiteral("SELECT PreProt || '/' || CAST(NumProt AS VARCHAR(10)) FROM MovPnDett WHERE "
                              "NumReg = 9 AND RigReg = 3"))
            .toString(),
        QStringLiteral("V/42"));
}

// A second purchase of the same supplier, day, protocol date and total whose companions failed:
// the command writes both of its registrations, not a closing one after the first purchase's
// integration, which that purchase's closing registration carries already. Once two open
// integrations could be the purchase's, it writes nothing and names them.
TEST_P(Collegate, ComandoNonPrendeLIntegrazioneDiUnAltroAcquisto)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    const EsitoCollegate primo
        = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }));
    ASSERT_TRUE(primo.contabIntegrazione && primo.contabChiusura);
    // The first purchase becomes number 20 with protocol A/14, its companions with it.
    for (const char *t : { "MovPnTes", "MovPnDett", "MovPnIva" })
        esegui(QStringLiteral("UPDATE %1 SET NumReg = 20 WHERE Anno = 2026 AND NumReg = 7")
                   .arg(QLatin1String(t)));
    esegui(QStringLiteral("UPDATE MovPnTes SET NumRegOrig = 20 WHERE NumRegOrig = 7"));
    esegui(QStringLiteral("UPDATE MovPnTes SET NumProt = 14 WHERE Anno = 2026 AND NumReg = 20"));
    esegui(QStringLiteral(
        "UPDATE MovPnDett SET NumProt = 14 WHERE Anno = 2026 AND NumReg IN (9, 20) AND RigReg = 1"));
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });

    const EsitoCollegate es = CreaDalComando();
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(es.numRegIntegrazione, 21);
    EXPECT_EQ(es.numRegChiusura, 22);
    EXPECT_EQ(es.numProt, 43);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("Causale = 'VIC'")), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("Causale = 'GIC'")), 2);

    // An earlier fault left two open integrations naming the purchase: nothing is written.
    for (const char *t : { "MovPnTes", "MovPnDett" })
        esegui(
            QStringLiteral("DELETE FROM %1 WHERE Anno = 2026 AND NumReg IN (9, 22)").arg(QLatin1String(t)));
    esegui(QStringLiteral("UPDATE MovPnTes SET NumRegOrig = 7 WHERE NumReg = 8"));
    const QStringList prima = FotoTutto();
    const EsitoCollegate ambiguo = CreaDalComando();
    EXPECT_FALSE(ambiguo.integrazione || ambiguo.chiusura);
    EXPECT_EQ(FotoTutto(), prima);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Le registrazioni di integrazione n. 8, n. 21 sono tutte di questo acquisto e "
                       "nessuna è chiusa: non si può stabilire quale chiudere. Creare a mano la "
                       "registrazione di chiusura\n")
            + TestoImpossibileCreare);
}

// Purchase A's closing registration failed, leaving its integration open; purchase B, of the same
// supplier, day, protocol date and total, never had its companions. The command on B closed A's
// integration as B's, and the one on A then integrated A a second time: each purchase now gets
// its own, once.
TEST_P(Collegate, ComandoTrovaLIntegrazioneDelSuoAcquisto)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    esegui(QStringLiteral("DELETE FROM Causali WHERE Causale = 'GIC'"));
    const EsitoCollegate a
        = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }));
    ASSERT_TRUE(a.contabIntegrazione);
    ASSERT_FALSE(a.chiusura);
    esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('GIC', 'C')"));
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } }, 20, 16);

    const EsitoCollegate b = CreaDalComando(20);
    ASSERT_TRUE(b.contabIntegrazione && b.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(b.numRegIntegrazione, 21);
    EXPECT_EQ(b.numRegChiusura, 22);

    const EsitoCollegate a2 = CreaDalComando();
    ASSERT_TRUE(a2.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(a2.numRegIntegrazione, 8);
    EXPECT_EQ(a2.numRegChiusura, 23);

    // Each purchase integrated once, by the integration that names it, and closed after it: the
    // closing registration's supplier line carries the purchase's protocol, its other lines the
    // integration's.
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("Causale = 'VIC'")), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"),
                  QStringLiteral("Causale = 'VIC' AND NumReg = 8 AND NumRegOrig = 7")),
        1);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"),
                  QStringLiteral("Causale = 'VIC' AND NumReg = 21 AND NumRegOrig = 20")),
        1);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("Causale = 'GIC'")), 2);
    for (const auto &[chiusura, acquisto, integrazione] :
        { std::tuple { 22, 16, 21 }, std::tuple { 23, 15, 8 } }) {
        EXPECT_EQ(
            Conta(QStringLiteral("MovPnDett"),
                QStringLiteral("NumReg = %1 AND RigReg = 1 AND NumProt = %2").arg(chiusura).arg(acquisto)),
            1)
            << chiusura;
        EXPECT_EQ(valore(QStringLiteral("SELECT NumProt FROM MovPnDett WHERE NumReg = %1 AND RigReg = 3")
                             .arg(chiusura))
                      .toInt(),
            valore(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE NumReg = %1").arg(integrazione))
                .toInt())
            << chiusura;
    }
}

// An open integration written before integrations named their purchase may be this purchase's
// or another's of the same supplier and day: the command writes nothing and names it.
TEST_P(Collegate, ComandoSiFermaSuUnIntegrazioneCheNonIndicaLAcquisto)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    esegui(QStringLiteral("DELETE FROM Causali WHERE Causale = 'GIC'"));
    ASSERT_TRUE(CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }))
                    .contabIntegrazione);
    esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('GIC', 'C')"));
    esegui(QStringLiteral("UPDATE MovPnTes SET AnnoRegOrig = NULL, NumRegOrig = NULL WHERE NumReg = 8"));
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } }, 20, 16);

    const QStringList prima = FotoTutto();
    const EsitoCollegate es = CreaDalComando(20);
    EXPECT_FALSE(es.integrazione || es.chiusura);
    EXPECT_EQ(FotoTutto(), prima);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral(
            "Le registrazioni di integrazione n. 8 non indicano l'acquisto che integrano, possono "
            "essere di questo e nessuna è chiusa: non si può stabilire se le sue mancano. Creare a "
            "mano le registrazioni mancanti\n")
            + TestoImpossibileCreare);
}

// --- each companion tied to its own purchase and kind -----------------------------------------

// A purchase of a case: its causal, number and protocol (supplier, dates and amount are the
// fixture's, the same for all).
struct AcquistoCaso
{
    const char *causale;
    int numReg, numProt;
};

struct CasoProprieCollegate
{
    const char *nome;
    std::vector<AcquistoCaso> acquisti;
    // What left the books as the fault found them, in order: "Comando:n" the command on purchase n,
    // "Tipo:kind:n" that kind's companions of purchase n as its commit writes them, "SenzaChiusura"
    // and "ConChiusura" the closing causal taken away and given back (a closing that fails).
    std::vector<const char *> prima;
    int comando; // the purchase the command then runs on
    // Every registration that names a purchase afterwards, "purchase kind causal", sorted.
    QStringList attese;
    const char *contatori; // the sales register's NumDoc and NumDocNC afterwards
};

class ProprieCollegate : public ProvaCollegate<std::tuple<MotoreProva, CasoProprieCollegate>>
{
protected:
    const CasoProprieCollegate &caso() const { return std::get<1>(GetParam()); }

    void passo(const QString &p)
    {
        const QStringList parti = p.split(u':');
        if (parti[0] == u"Comando") {
            CreaCollegateAcquisto(
                ctx, messaggi, *lock, *ArchivioDi(QStringLiteral("N")), 2026, parti[1].toInt());
        } else if (parti[0] == u"Tipo") {
            QString motivo;
            const std::optional<AcquistoCollegate> acq
                = LeggiAcquistoSalvato(ctx, *ArchivioDi(QStringLiteral("N")), 2026, parti[2].toInt(), motivo);
            ASSERT_TRUE(acq) << motivo.toStdString();
            const TipoCollegata &tipo = parti[1] == u"IntraCee" ? TipoIntraCee()
                : parti[1] == u"ImportNoCee"                    ? TipoImportNoCee()
                                                                : TipoRevCharge();
            CreaCollegate(ctx, messaggi, *lock, *acq, tipo);
        } else if (parti[0] == u"SenzaChiusura") {
            esegui(QStringLiteral("DELETE FROM Causali WHERE Causale = 'GIC'"));
        } else {
            esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('GIC', 'C')"));
        }
    }

    QStringList proprie()
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT NumRegOrig, TipoCollegata, Causale FROM MovPnTes WHERE NumRegOrig IS NOT NULL"));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3").arg(Testo(q.value(0)), Testo(q.value(1)), Testo(q.value(2)));
        r.sort();
        return r;
    }
};

// Credit notes numbered in a series of their own: an invoice and a credit note may carry the same
// protocol, and their companions' integrations the same sales protocol, each of its series.
TEST_P(ProprieCollegate, UnaIntegrazioneEUnaChiusuraPerAcquistoETipo)
{
    host.ImpostaParametro(QStringLiteral("Ditta.NumNcSepar"), QStringLiteral("S"));
    esegui(QStringLiteral("UPDATE LibriIva SET NumDocNC = 41, DataUltDocNC = '2026-03-01'"));
    esegui(QStringLiteral(
        "INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc, ImportNoCee, RevCharge, "
        "CausConcatenata) VALUES ('FIR', 'A', 'A', 'A', 'S', 'S', 'VIC')"));
    for (const AcquistoCaso &a : caso().acquisti)
        ScriviAcquisto(a.causale, { { "22", "1000", "220", "0" } }, a.numReg, a.numProt);
    for (const char *p : caso().prima)
        passo(QString::fromLatin1(p));

    const size_t prima = messaggi.Messaggi().size();
    const std::vector<EsitoCollegate> esiti
        = CreaCollegateAcquisto(ctx, messaggi, *lock, *ArchivioDi(QStringLiteral("N")), 2026, caso().comando);
    EXPECT_EQ(messaggi.Messaggi().size(), prima) << messaggi.Testi().join(u'\n').toStdString();
    ASSERT_FALSE(esiti.empty());
    for (const EsitoCollegate &es : esiti)
        EXPECT_TRUE(es.integrazione && es.contabChiusura);
    EXPECT_EQ(proprie(), caso().attese);
    EXPECT_EQ(
        Conta(QStringLiteral("MovPnTes")), static_cast<int>(caso().acquisti.size() + caso().attese.size()));
    EXPECT_EQ(
        valore(QStringLiteral("SELECT CAST(NumDoc AS VARCHAR(10)) || ' ' || CAST(NumDocNC AS VARCHAR(10)) "
                              "FROM LibriIva"))
            .toString(),
        QString::fromLatin1(caso().contatori));

    // Run again, the command writes nothing and names each purchase's own closings.
    const QStringList tutto = FotoTutto();
    for (const AcquistoCaso &a : caso().acquisti) {
        EXPECT_TRUE(
            CreaCollegateAcquisto(ctx, messaggi, *lock, *ArchivioDi(QStringLiteral("N")), 2026, a.numReg)
                .empty());
        QStringList chiusure;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT NumReg FROM MovPnTes WHERE Causale = 'GIC' AND NumRegOrig = %1 ORDER BY NumReg")
                .arg(a.numReg));
        while (q.next())
            chiusure << QStringLiteral("n. ") + q.value(0).toString();
        EXPECT_EQ(messaggi.Ultimo().testo(),
            QStringLiteral("I movimenti automatici di questo acquisto esistono già: registrazion")
                + (chiusure.size() == 1 ? u'e' : u'i') + QStringLiteral(" di chiusura ")
                + chiusure.join(QStringLiteral(", ")))
            << a.numReg;
    }
    EXPECT_EQ(FotoTutto(), tutto);
}

INSTANTIATE_TEST_SUITE_P(Casi, ProprieCollegate,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(
            // The command on the credit note answered with the invoice's closing registration, found
            // by supplier and protocol, and the note's VAT was never integrated.
            CasoProprieCollegate { "FatturaENotaConStessoProtocollo", { { "FAI", 7, 15 }, { "NAI", 20, 15 } },
                { "Comando:7" }, 20,
                { QStringLiteral("20 IntraCee GIC"), QStringLiteral("20 IntraCee VIC"),
                    QStringLiteral("7 IntraCee GIC"), QStringLiteral("7 IntraCee VIC") },
                "42 42" },
            // The note's integration V/42 of the credit notes' series counted as closed by the invoice's
            // closing, which carries V/42 of the ordinary series: a second integration and closing
            // (V/43) were written and the first integration stayed open.
            CasoProprieCollegate { "ProtocolliUgualiNelleDueSerie", { { "FAI", 7, 15 }, { "NAI", 20, 16 } },
                { "Comando:7", "SenzaChiusura", "Comando:20", "ConChiusura" }, 20,
                { QStringLiteral("20 IntraCee GIC"), QStringLiteral("20 IntraCee VIC"),
                    QStringLiteral("7 IntraCee GIC"), QStringLiteral("7 IntraCee VIC") },
                "42 42" },
            // Import and reverse charge, the third commit (the reverse-charge integration) the last
            // one made: the import alone was looked at, its closing found, and the reverse charge was
            // never closed.
            CasoProprieCollegate { "ImportEReverseChargeTerzoCommitPerso", { { "FIR", 7, 15 } },
                { "Tipo:ImportNoCee:7", "SenzaChiusura", "Tipo:RevCharge:7", "ConChiusura" }, 7,
                { QStringLiteral("7 ImportNoCee GIC"), QStringLiteral("7 ImportNoCee VIC"),
                    QStringLiteral("7 RevCharge GIC"), QStringLiteral("7 RevCharge VIC") },
                "43 41" },
            // Neither kind made at the commit: the command makes both, import first.
            CasoProprieCollegate { "ImportEReverseChargeNessunCommit", { { "FIR", 7, 15 } }, {}, 7,
                { QStringLiteral("7 ImportNoCee GIC"), QStringLiteral("7 ImportNoCee VIC"),
                    QStringLiteral("7 RevCharge GIC"), QStringLiteral("7 RevCharge VIC") },
                "43 41" })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoProprieCollegate>> &i) {
        return NomeMotoreCaso(std::get<0>(i.param), std::get<1>(i.param).nome);
    });

// What the header tells of the registrations the command made: every kind's, where it told only
// one.
TEST(TestoCollegateCreate, OgniTipoFatto)
{
    const auto esito = [](bool chiusura, int32_t integrazione, int32_t numChiusura) {
        EsitoCollegate e;
        e.chiusura = chiusura;
        e.integrazione = integrazione > 0;
        e.numRegIntegrazione = integrazione;
        e.numRegChiusura = numChiusura;
        return e;
    };
    const struct
    {
        const char *nome;
        std::vector<EsitoCollegate> esiti;
        const char *testo;
    } casi[] = {
        { "Nessuno", {}, "" },
        { "ChiusuraNonFatta", { esito(false, 8, 0) }, "" },
        { "UnTipo", { esito(true, 8, 9) },
            "Registrazione di integrazione n. 8, registrazione di chiusura n. 9 create" },
        { "SoloChiusura", { esito(true, 0, 9) }, "Registrazione di chiusura n. 9 create" },
        { "DueTipi", { esito(true, 8, 9), esito(true, 10, 11) },
            "Registrazione di integrazione n. 8, registrazione di chiusura n. 9, registrazione di "
            "integrazione "
            "n. 10, registrazione di chiusura n. 11 create" },
    };
    for (const auto &c : casi)
        EXPECT_EQ(TestoCollegateCreate(c.esiti), QString::fromLatin1(c.testo)) << c.nome;
}

TEST_P(Collegate, ComandoSuUnAcquistoNonIntracomunitario)
{
    esegui(QStringLiteral("UPDATE Causali SET IntraCee = NULL WHERE Causale = 'FAI'"));
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    const QStringList prima = FotoTutto();
    const EsitoCollegate es = CreaDalComando();
    EXPECT_FALSE(es.integrazione);
    EXPECT_EQ(FotoTutto(), prima);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("La causale FAI non prevede movimenti automatici: non è intracomunitaria, di "
                       "importazione o in reverse charge\nImpossibile creare i movimenti in automatico"));
}

// The commit reads the saved purchase back for every kind of companion: a reverse-charge purchase
// was refused as not intra-EU, and its registrations were silently never written.
TEST_P(Collegate, AcquistoSalvatoInReverseChargeHaLeSueRegistrazioni)
{
    esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc, RevCharge, "
                          "CausConcatenata) VALUES ('FRC', 'A', 'A', 'A', 'S', 'VIC')"));
    ScriviAcquisto("FRC", { { "22", "1000", "220", "0" } });
    QString motivo;
    const std::optional<AcquistoCollegate> acq
        = LeggiAcquistoSalvato(ctx, *ArchivioDi(QStringLiteral("N")), 2026, 7, motivo);
    ASSERT_TRUE(acq) << motivo.toStdString();
    const EsitoCollegate es = CreaRevCharge(ctx, messaggi, *lock, *acq);
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Conti(es.numRegIntegrazione),
        QStringList({ QStringLiteral("01-03-200 D 1220,00"), QStringLiteral("40-10-050 A 1000,00 22"),
            QStringLiteral("25-01-002 A 220,00") }));

    // The command of the saved purchase finds its registrations and writes nothing more.
    const QStringList prima = FotoTutto();
    EXPECT_FALSE(CreaDalComando().integrazione);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral(
            "I movimenti automatici di questo acquisto esistono già: registrazione di chiusura n. ")
            + QString::number(es.numRegChiusura));
    EXPECT_EQ(FotoTutto(), prima);
}

// The posting stores a credit note's VAT rows negated: read back as they are, they turned the
// companions' revenue and VAT lines onto the same side as the customer, and neither balanced.
TEST_P(Collegate, NotaDiCreditoSalvataHaRegistrazioniInQuadratura)
{
    ScriviAcquisto("NAI", { { "22", "1000", "220", "0" } });
    QString motivo;
    const std::optional<AcquistoCollegate> acq
        = LeggiAcquistoSalvato(ctx, *ArchivioDi(QStringLiteral("N")), 2026, 7, motivo);
    ASSERT_TRUE(acq) << motivo.toStdString();
    const EsitoCollegate es = CreaIntraCee(ctx, messaggi, *lock, *acq);
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Conti(8),
        QStringList({ QStringLiteral("01-03-200 A 1220,00"), QStringLiteral("40-10-050 D 1000,00 22"),
            QStringLiteral("25-01-002 D 220,00") }));
    EXPECT_EQ(Sbilancio(9), QStringLiteral("0,00"));
}

// The summary read back from the saved purchase lost the code's forcing: the companion's line of
// a forced code was written as not forced.
TEST_P(Collegate, LaRigaDellaCollegataTieneLaForzaturaDelCodice)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    esegui(QStringLiteral("UPDATE MovPnDett SET Forzatura = 'S' WHERE NumReg = 7 AND Iva = '22'"));
    QString motivo;
    const std::optional<AcquistoCollegate> acq
        = LeggiAcquistoSalvato(ctx, *ArchivioDi(QStringLiteral("N")), 2026, 7, motivo);
    ASSERT_TRUE(acq) << motivo.toStdString();
    const EsitoCollegate es = CreaIntraCee(ctx, messaggi, *lock, *acq);
    ASSERT_TRUE(es.contabIntegrazione) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT Forzatura FROM MovPnDett WHERE NumReg = %1 AND Iva = '22'")
                         .arg(es.numRegIntegrazione))
                  .toString(),
        QStringLiteral("S"));
}

INSTANTIATE_TEST_SUITE_P(Motori, Collegate, PN_MOTORI_DB);

} // namespace
