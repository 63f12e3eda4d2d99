// The posting's small look-ups, the due-date renumbering and the document check, on both
// engines.

#include "store/LettureContab.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

using namespace pn;
using namespace pn::test;

namespace {

class Letture : public DbProva
{
protected:
    MessaggiScriptati messaggi;
};

TEST_P(Letture, BeneServizio)
{
    esegui(QStringLiteral(
        "INSERT INTO PianoConti (Gruppo, Mastro, Conto, BeneServizio) VALUES ('60', '10', '5', 'c'), "
        "('60', '10', '6', 'S'), ('60', '10', '7', NULL)"));
    EXPECT_TRUE(
        LeggiBeneServizio(ctx, messaggi, QStringLiteral("60"), QStringLiteral("10"), QStringLiteral("5")));
    EXPECT_FALSE(
        LeggiBeneServizio(ctx, messaggi, QStringLiteral("60"), QStringLiteral("10"), QStringLiteral("6")));
    EXPECT_FALSE(
        LeggiBeneServizio(ctx, messaggi, QStringLiteral("60"), QStringLiteral("10"), QStringLiteral("7")));
    EXPECT_FALSE(
        LeggiBeneServizio(ctx, messaggi, QStringLiteral("99"), QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(Letture, BeneServizioUnErroreVaNellaFinestraDiErrore)
{
    esegui(QStringLiteral("DROP TABLE PianoConti"));
    EXPECT_FALSE(
        LeggiBeneServizio(ctx, messaggi, QStringLiteral("60"), QStringLiteral("10"), QStringLiteral("5")));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
}

struct CasoCausale
{
    const char *nome;
    const char *codice;
    bool nonVendita, coPartVuota;
};

TEST_P(Letture, TipoCausaleCasi)
{
    esegui(QStringLiteral(
        "INSERT INTO Causali (Causale, TipoCausale, CoPartGruppo) VALUES ('FV', 'v', NULL), ('FVS', "
        "'VS', '40'), ('FA', 'A', '  '), ('GI', NULL, '60')"));
    const CasoCausale casi[] = {
        { "VenditaSenzaContropartita", "fv", false, true },
        { "VsNonContaComeVendita", "FVS", true, false },
        { "AcquistoContropartitaBianca", "FA", true, true },
        { "TipoVuoto", "GI", true, false },
        { "Inesistente", "ZZ", false, false },
    };
    for (const CasoCausale &c : casi) {
        SCOPED_TRACE(c.nome);
        bool nonVendita = true, coPartVuota = true;
        EXPECT_EQ(LeggiTipoCausale(ctx, messaggi, QString::fromLatin1(c.codice), nonVendita, coPartVuota),
            c.nonVendita);
        EXPECT_EQ(nonVendita, c.nonVendita);
        EXPECT_EQ(coPartVuota, c.coPartVuota);
    }
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(Letture, TipoCausaleUnErroreRispondeFalso)
{
    esegui(QStringLiteral("DROP TABLE Causali"));
    bool nonVendita = true, coPartVuota = true;
    EXPECT_FALSE(LeggiTipoCausale(ctx, messaggi, QStringLiteral("FV"), nonVendita, coPartVuota));
    EXPECT_FALSE(nonVendita);
    EXPECT_FALSE(coPartVuota);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
}

TEST_P(Letture, AggNumRegScadRinumeraSoloLeScadenzeDelMovimento)
{
    // The entry's due dates were written under its provisional number 5.
    esegui(QStringLiteral(
        "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, PreProt, NumProt, DataProt, NumReg) VALUES "
        "(2026, 1, 2026, 'A', 15, '2026-03-10', 5), (2026, 2, 2026, 'A', 15, '2026-03-10', 5), "
        "(2026, 3, 2026, 'A', 16, '2026-03-10', 5), (2026, 4, 2026, NULL, 15, '2026-03-10', 6), "
        "(2026, 5, 2025, 'A', 15, '2026-03-10', 5)"));
    Transazione t(conn, chiave);
    AggNumRegScad(ctx, 2026, QStringLiteral("a"), 15, QDate(2026, 3, 10), 5, 77);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE NumReg = 77")).toInt(), 2);
    // An empty prefix (stored as Null) is matched too.
    AggNumRegScad(ctx, 2026, QString(), 15, QStringLiteral("10/03/2026"), 6, 78);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumReg FROM Scadenze WHERE NumProg = 4")).toInt(), 78);
    // No match: nothing changes, nothing is reported.
    AggNumRegScad(ctx, 2026, QStringLiteral("Z"), 99, QDate(2026, 3, 10), 5, 79);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE NumReg = 79")).toInt(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumReg FROM Scadenze WHERE NumProg = 5")).toInt(), 5);
    t.conferma();
}

// The sales and the purchase register both leave the prefix empty: two entries with the same
// protocol number and date must keep their own due dates.
TEST_P(Letture, AggNumRegScadNonToccaLEntrataDiUnAltroRegistro)
{
    esegui(QStringLiteral(
        "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, PreProt, NumProt, DataProt, NumReg) VALUES "
        "(2026, 1, 2026, NULL, 40, '2026-03-10', 11), (2026, 2, 2026, NULL, 40, '2026-03-10', 12)"));
    Transazione t(conn, chiave);
    AggNumRegScad(ctx, 2026, QString(), 40, QDate(2026, 3, 10), 12, 90);
    t.conferma();
    EXPECT_EQ(valore(QStringLiteral("SELECT NumReg FROM Scadenze WHERE NumProg = 1")).toInt(), 11);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumReg FROM Scadenze WHERE NumProg = 2")).toInt(), 90);
}

// The due-date writer stores an empty protocol date as Null; the renumbering must find them.
TEST_P(Letture, AggNumRegScadSenzaDataProtocollo)
{
    esegui(QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, AnnoReg, PreProt, NumProt, DataProt, NumReg) "
                          "VALUES (2026, 1, 2026, NULL, 0, NULL, 4)"));
    InUnitaDiLavoro(conn, chiave, [&] { AggNumRegScad(ctx, 2026, QString(), 0, QString(), 4, 12); });
    EXPECT_EQ(valore(QStringLiteral("SELECT NumReg FROM Scadenze WHERE NumProg = 1")).toInt(), 12);
}

// A protocol above 32767 was written as a 16-bit literal and overflowed.
TEST_P(Letture, AggNumRegScadConProtocoloOltreSediciBit)
{
    esegui(QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, AnnoReg, PreProt, NumProt, DataProt, NumReg) "
                          "VALUES (2026, 1, 2026, 'V', 40000, '2026-03-10', 3)"));
    Transazione t(conn, chiave);
    AggNumRegScad(ctx, 2026, QStringLiteral("V"), 40000, QDate(2026, 3, 10), 3, 41);
    t.conferma();
    EXPECT_EQ(valore(QStringLiteral("SELECT NumReg FROM Scadenze WHERE NumProg = 1")).toInt(), 41);
}

TEST_P(Letture, VerifDocDoppioSoloSullaRigaUno)
{
    esegui(QStringLiteral(
        "INSERT INTO MovPnDett (Anno, NumReg, RigReg, PreDoc, NumDoc, DataDoc, GruppoPartita, "
        "MastroPartita, ContoPartita) VALUES (2026, 1, 1, 'B', 'F/15', '2026-03-09', '10', '20', "
        "'300'), (2026, 2, 2, 'B', 'F/16', '2026-03-09', '10', '20', '300'), (2026, 3, 1, NULL, "
        "'17', '2026-03-09', '10', '20', '300')"));
    auto verifica = [&](const char *pre, const char *num, const char *conto) {
        return VerifDocDoppio(ctx, QString::fromLatin1(pre), QString::fromLatin1(num),
            QStringLiteral("09/03/2026"), QStringLiteral("10"), QStringLiteral("20"),
            QString::fromLatin1(conto));
    };
    EXPECT_TRUE(verifica("b", "f/15", "300"));
    EXPECT_FALSE(verifica("B", "F/16", "300")); // line 2
    EXPECT_FALSE(verifica("B", "F/15", "301")); // another account
    EXPECT_TRUE(verifica("", "17", "300")); // an empty prefix is stored as Null
    EXPECT_FALSE(VerifDocDoppio(ctx, QStringLiteral("B"), QStringLiteral("F/15"),
        QStringLiteral("10/03/2026"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("300")));
}

INSTANTIATE_TEST_SUITE_P(Motori, Letture, PN_MOTORI_DB);

} // namespace
