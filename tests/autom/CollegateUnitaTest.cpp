// The units of work of the companion registrations: each registration is posted before its unit
// commits, a posting that fails is undone alone, and a registration that fails leaves nothing of
// its own; the progressives the posting moves, by one statement on the server or one by one on a
// file, are the same.

#include "autom/CreaCollegate.h"

#include "ProvaCollegate.h"
#include "platform/db/Catalogo.h"

using namespace pn;
using namespace pn::test;

namespace {

class UnitaCollegate : public ::testing::TestWithParam<MotoreProva>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
    // Every progressive of the year that is not zero: "type group-ledger-account debit credit".
    QStringList Progressivi()
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, COALESCE(ProgrDare, 0), "
                "COALESCE(ProgrAvere, 0) FROM PdcProg WHERE Anno = 2026 AND (COALESCE(ProgrDare, 0) "
                "<> 0 OR COALESCE(ProgrAvere, 0) <> 0) ORDER BY CoPartGruppo, CoPartMastro, "
                "CoPartConto"));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2-%3-%4 %5 %6")
                     .arg(Testo(q.value(0)), Testo(q.value(1)), Testo(q.value(2)), Testo(q.value(3)),
                         Cifra(q.value(4)), Cifra(q.value(5)));
        return r;
    }
};

// Both registrations posted: each account moved by what its lines carry, whichever way the
// engine moves them.
TEST_P(UnitaCollegate, ProgressiviDelleDueRegistrazioni)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    const QStringList prima = Progressivi();
    const EsitoCollegate es
        = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }));
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    QStringList attesi = prima;
    // Linked customer, revenue and VAT account of the integration; supplier of the closing one.
    for (const char *riga :
        { "3 01-03-200 1220,00 1220,00", "1 25-01-002 0,00 220,00", "1 40-10-050 1000,00 1000,00" })
        attesi << QString::fromLatin1(riga);
    QStringList dopo = Progressivi();
    // The purchase's own supplier row is moved by the closing registration's 220.
    dopo.removeIf([](const QString &r) { return r.contains(QStringLiteral("04-01-010")); });
    attesi.removeIf([](const QString &r) { return r.contains(QStringLiteral("04-01-010")); });
    attesi.sort();
    dopo.sort();
    EXPECT_EQ(dopo, attesi);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnIvaApp")), 0);
}

// The closing registration refused (its number held by a colleague's lock) leaves nothing of its
// own: no header, line, lock or progressive; the integration registration stays posted.
TEST_P(UnitaCollegate, ChiusuraRifiutataNonLasciaNullaDiSe)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('C', "
                          "2026, 9, 'collega', '1', 'C')"));
    const QStringList prima = Progressivi();
    const EsitoCollegate es
        = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }));
    EXPECT_TRUE(es.integrazione && es.contabIntegrazione) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_FALSE(es.chiusura);
    EXPECT_EQ(es.numRegIntegrazione, 8);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("NumReg = 9")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), QStringLiteral("NumReg = 9")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), QStringLiteral("NumReg = 8")), 3);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("Utente = 'operatore'")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("Utente = 'collega'")), 1);
    // The integration's accounts alone have moved.
    QStringList attesi = prima;
    for (const char *riga :
        { "3 01-03-200 1220,00 0,00", "1 25-01-002 0,00 220,00", "1 40-10-050 0,00 1000,00" })
        attesi << QString::fromLatin1(riga);
    attesi.sort();
    QStringList dopo = Progressivi();
    dopo.sort();
    EXPECT_EQ(dopo, attesi);
    EXPECT_TRUE(messaggi.Testi().join(u'\n').contains(
        QStringLiteral("Creazione registrazioni Intracee non riuscita")))
        << messaggi.Testi().join(u'\n').toStdString();
    // Refused in the archive and again through the working copy, it is told once.
    EXPECT_EQ(
        messaggi.Testi().join(u'\n').count(QStringLiteral("Creazione registrazioni Intracee non riuscita")),
        1)
        << messaggi.Testi().join(u'\n').toStdString();
}

// A posting that fails inside the registration's unit is undone alone: the registration is
// committed unposted, with its working rows and its lock, and no progressive has moved; the
// closing registration is still made (its posting fails on the same total).
TEST_P(UnitaCollegate, ContabilizzazioneFallitaAnnullataDaSola)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    AcquistoCollegate acq = Acquisto("FAI", { { "22", "1000", "220", "0" } });
    acq.totImpostaMon = acq.totImposta = Valuta(221); // a total that does not match the lines
    const QStringList prima = Progressivi();
    const EsitoCollegate es = CreaIntraCee(ctx, messaggi, *lock, acq);
    EXPECT_TRUE(es.integrazione && es.chiusura);
    EXPECT_FALSE(es.contabIntegrazione || es.contabChiusura);
    for (const int numReg : { 8, 9 }) {
        const QString dove = QStringLiteral("NumReg = %1").arg(numReg);
        EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), dove), 1) << numReg;
        EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), dove), 3) << numReg;
        EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), dove), 0) << numReg;
        EXPECT_EQ(Conta(QStringLiteral("LockGest"), dove + QStringLiteral(" AND Stato = '1'")), 1) << numReg;
    }
    EXPECT_EQ(Conta(QStringLiteral("MovPnIvaApp"), QStringLiteral("NumReg = 8")), 1);
    EXPECT_EQ(Progressivi(), prima);
    // Tried first in the archive and undone there, each registration was written once more through
    // the working copy: one protocol number drawn, and each failure told once.
    EXPECT_EQ(es.numProt, 42);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT NumDoc FROM LibriIva WHERE Anno = 2026 AND TipoReg = 'V'")).toInt(),
        42);
    EXPECT_EQ(messaggi.Testi().join(u'\n').count(QStringLiteral("(ContabMovPn)")), 2)
        << messaggi.Testi().join(u'\n').toStdString();
}

// Written straight into the archive and posted there, the registrations leave no working row and
// hold what the working copy's move would have put in the archive: no text column holds an empty
// text, which the move stores as Null.
TEST_P(UnitaCollegate, ScritteNellArchivioComeDallaCopia)
{
    const std::vector<CodiceAcquisto> codici { { "22", "1000", "220", "0" }, { "IND", "500", "110", "44" } };
    ScriviAcquisto("FAI", codici);
    // Without the working tables the registrations are made all the same: nothing goes through them.
    esegui(QStringLiteral("DROP TABLE MovPnDettApp"));
    esegui(QStringLiteral("DROP TABLE MovPnIvaApp"));
    const EsitoCollegate es = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", codici));
    ASSERT_TRUE(es.contabIntegrazione && es.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(messaggi.Testi(), QStringList());
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), QStringLiteral("NumReg = 8")), 4);
    EXPECT_EQ(Conta(QStringLiteral("MovPnIva"), QStringLiteral("NumReg = 8")), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), QStringLiteral("NumReg = 9")), 4);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    QStringList vuoti;
    for (const char *nome : { "MovPnDett", "MovPnIva" }) {
        const QString t = QString::fromLatin1(nome);
        for (const Colonna &c : catalogo().tabella(t)->colonne)
            if (c.tipo == TipoCampo::Testo
                && Conta(t, QStringLiteral("NumReg IN (8, 9) AND %1 = ''").arg(c.nome)) > 0)
                vuoti << t + u'.' + c.nome;
    }
    EXPECT_EQ(vuoti, QStringList());
}

// Due dates that another program filed under the integration's protocol (its prefix, number and
// date, on the linked customer) take the integration's number when it is posted; one under another
// protocol number keeps none.
TEST_P(UnitaCollegate, ScadenzeDelProtocolloPrendonoIlNumero)
{
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    for (const int numProt : { 42, 41 })
        esegui(QStringLiteral(
            "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, PreProt, NumProt, DataProt, "
            "Tipo, GruppoScad, MastroScad, ContoScad) VALUES (2026, %1, 2026, NULL, 'V', %1, "
            "'2026-03-10', '3', '01', '03', '200')")
                   .arg(numProt));
    const EsitoCollegate es
        = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }));
    ASSERT_TRUE(es.contabIntegrazione) << messaggi.Testi().join(u'\n').toStdString();
    ASSERT_EQ(es.numProt, 42);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumReg FROM Scadenze WHERE NumProg = 42")).toInt(), 8);
    EXPECT_TRUE(valore(QStringLiteral("SELECT NumReg FROM Scadenze WHERE NumProg = 41")).isNull());
}

INSTANTIATE_TEST_SUITE_P(Motori, UnitaCollegate,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
    [](const ::testing::TestParamInfo<MotoreProva> &info) { return NomeCaso(info.param); });

} // namespace
