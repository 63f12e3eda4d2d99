// Copies of an entry's rows between tables, with and without columns replaced, and the clearing
// of working rows and due dates, on both engines.

#include "store/CopiaMovimenti.h"

#include "ProvaCopieLavoro.h"
#include "ProvaStore.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <QDate>
#include <QSqlQuery>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// Database side shared by both fixtures below, kept free of any gtest parameter so that it can be
// mixed into a suite parametrised by engine alone or by engine and case. The rows are inserted
// anew for each test, and the exact counts asserted below depend on them.
class BaseCopia : public DbProvaCaso
{
protected:
    // Returns false before inserting anything when the engine cannot be opened. The skip is left
    // to SetUp because GTEST_SKIP returns only from the function it is written in.
    bool Prepara(MotoreProva motore)
    {
        if (!Apri(motore))
            return false;
        // These tests run the routine itself, as its callers run it inside a unit of work that holds the
        // entry; the callers' own tests check the lock.
        conn.RichiediTenuta(false);
        // Entry 7 posted with two lines; its working rows held by someone editing it; entry 8's
        // working rows; the scratch rows of two users showing entry 7.
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, Importo, ImportoMon, PreProt, NumProt, DataProt, "
            "DescrAgg) VALUES (2026, 7, 1, 1, '3', '01', '03', '101', 'D', 1220.5, 1220.5, 'V', "
            "42, '2026-03-10', 'uno'), (2026, 7, 2, 2, '1', '40', '10', '001', 'A', 1220.5, "
            "1220.5, 'V', 42, '2026-03-10', NULL)"));
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, Importo, DescrAgg) VALUES (2026, 7, 1, "
            "9, 'in modifica'), (2026, 8, 1, 5, 'vecchia'), (2026, 8, 4, 5, 'vecchia')"));
        // Mario's row 9 matches no posted line of entry 7, so finding it after a copy means his
        // old rows were not cleared.
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettTmp (Utente, Anno, NumReg, RigReg, Importo) VALUES ('luigi', "
            "2026, 7, 1, 3), ('mario', 2026, 7, 9, 3)"));
        // A due date has its own Anno and NumProg; the entry it belongs to is given by AnnoReg and
        // NumReg.
        esegui(QStringLiteral(
            "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg) VALUES (2026, 50, 2026, 7)"));
        return true;
    }
    // First column of the first row, or an invalid QVariant when the query yields no row.
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // Both arguments are pasted into the SQL text, so the condition must be complete: pass "1 = 1"
    // to count the whole table.
    int Conta(const QString &tabella, const QString &dove)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }
    QStringList Righe(const QString &tabella, const QString &dove)
    {
        return RigheTabella(conn, chiave, tabella, dove);
    }

    MessaggiScriptati messaggi;
};

class CopiaMovimenti : public ::testing::TestWithParam<MotoreProva>, public BaseCopia
{
protected:
    void SetUp() override
    {
        if (!Prepara(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    // gtest calls TearDown even when SetUp has skipped, so Chiudi also runs after an Apri that
    // returned false.
    void TearDown() override { Chiudi(); }
};

// Fixture for tests that run a table of cases on each engine: the parameter is a tuple of engine
// and case. The base class depends on Caso, so GetParam is found only through this->.
template<typename Caso>
class CopiaMovimentiCasi : public ::testing::TestWithParam<std::tuple<MotoreProva, Caso>>, public BaseCopia
{
protected:
    void SetUp() override
    {
        if (!Prepara(std::get<0>(this->GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    void TearDown() override { Chiudi(); }
    const Caso &caso() const { return std::get<1>(this->GetParam()); }
};

using pn::test::NomeMotoreCaso;

TEST_P(CopiaMovimenti, SenzaSostituzioniCopiaOgniColonnaPerNome)
{
    esegui(QStringLiteral("DELETE FROM MovPnDettApp WHERE NumReg = 7"));
    ASSERT_EQ(
        CopiaMovTab(ctx, messaggi, 2026, 7, QStringLiteral("MovPnDett"), QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(Righe(QStringLiteral("MovPnDettApp"), Dove(7)), Righe(QStringLiteral("MovPnDett"), Dove(7)));
    // Entry 8's two working rows lie outside the copied key and must survive.
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(8)), 2);
    EXPECT_TRUE(messaggi.Testi().isEmpty());
}

TEST_P(CopiaMovimenti, LaDuplicazioneSvuotaSoloLaChiaveDelleCopie)
{
    // Regression: the target was emptied by the source's key, deleting the working rows of the
    // entry being duplicated, which someone else was editing.
    const QStringList inModifica = Righe(QStringLiteral("MovPnDettApp"), Dove(7));
    // The replacements are a flat list of column name and value pairs. NumReg 8 moves the copies
    // from 2026/7 to 2026/8, and the rows to be cleared first are those of 2026/8.
    ASSERT_EQ(CopiaMovTab(ctx, messaggi, 2026, 7, QStringLiteral("MovPnDett"), QStringLiteral("MovPnDettApp"),
                  { QStringLiteral("Anno"), 2026, QStringLiteral("NumReg"), 8, QStringLiteral("PreProt"),
                      QString(), QStringLiteral("NumProt"), 0, QStringLiteral("DataProt"), QDate(2026, 4, 1),
                      QStringLiteral("Predoc"), QStringLiteral("B"), QStringLiteral("Numdoc"),
                      QStringLiteral("9"), QStringLiteral("Datadoc"), QVariant() }),
        0)
        << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Righe(QStringLiteral("MovPnDettApp"), Dove(7)), inModifica);
    // Entry 8's old working rows gave way to the copies.
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(8)), 2);
    // Two old rows went and two copies came, so the total of 2 proves nothing by itself; the old
    // description tells them apart.
    EXPECT_EQ(
        Conta(QStringLiteral("MovPnDettApp"), Dove(8) + QStringLiteral(" AND DescrAgg = 'vecchia'")), 0);
    // A null QString and an invalid QVariant both arrive as NULL, while a zero stays 0. Importo
    // was not in the list, so it keeps the source's 1220.5.
    EXPECT_EQ(
        Conta(QStringLiteral("MovPnDettApp"),
            Dove(8)
                + QStringLiteral(" AND PreProt IS NULL AND NumProt = 0 AND DataProt = '2026-04-01' AND "
                                 "PreDoc = 'B' AND NumDoc = '9' AND DataDoc IS NULL AND Importo = 1220.5")),
        2);
    EXPECT_EQ(valore(QStringLiteral("SELECT DescrAgg FROM MovPnDettApp WHERE %1 AND RigReg = 1").arg(Dove(8)))
                  .toString(),
        u"uno");
}

// Year and number are not replaced here, so the copies share entry 7's key with luigi's row and
// only the replaced Utente separates them.
TEST_P(CopiaMovimenti, LaVistaDiUnUtenteNonToccaQuellaDegliAltri)
{
    // Regression: the scratch rows of every user showing the entry were deleted.
    ASSERT_EQ(CopiaMovTab(ctx, messaggi, 2026, 7, QStringLiteral("MovPnDett"), QStringLiteral("MovPnDettTmp"),
                  { QStringLiteral("Utente"), QStringLiteral("mario") }),
        0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettTmp"), QStringLiteral("Utente = 'luigi' AND Importo = 3")), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettTmp"), QStringLiteral("Utente = 'mario'")), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettTmp"), QStringLiteral("Utente = 'mario' AND RigReg = 9")), 0);
}

TEST_P(CopiaMovimenti, NienteDaCopiareLasciaIlDestinatario)
{
    const QStringList prima = Righe(QStringLiteral("MovPnDettApp"), QStringLiteral("1 = 1"));
    // A negative year copies nothing, whatever the tables; a source without the entry's rows
    // leaves the target's rows of that entry in place.
    EXPECT_EQ(
        CopiaMovTab(ctx, messaggi, -2026, 7, QStringLiteral("Inesistente"), QStringLiteral("MovPnDettApp")),
        0);
    // Entry 8 has working rows but no posted ones, so the source is empty. Clearing the target
    // before finding that out would lose rows 1 and 4.
    EXPECT_EQ(
        CopiaMovTab(ctx, messaggi, 2026, 8, QStringLiteral("MovPnDett"), QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(Righe(QStringLiteral("MovPnDettApp"), QStringLiteral("1 = 1")), prima);
    EXPECT_TRUE(messaggi.Testi().isEmpty());
}

// One failing call: the replacements passed and a fragment that the reported message must contain.
struct CasoCopiaFallita
{
    const char *nome;
    QVariantList sostituzioni;
    const char *messaggio;
    bool copiaTentata; // the call went as far as the copy
};

class CopiaFallita : public CopiaMovimentiCasi<CasoCopiaFallita>
{
};

TEST_P(CopiaFallita, NonLasciaRigheDellaChiave)
{
    EXPECT_EQ(CopiaMovTab(ctx, messaggi, 2026, 7, QStringLiteral("MovPnDett"), QStringLiteral("MovPnDettApp"),
                  caso().sostituzioni),
        1);
    // An assertion that stops the test, since the lines below read the last message.
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QString::fromUtf8(caso().messaggio)))
        << messaggi.Ultimo().testo().toStdString();
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(7)), 1);
    // Refused arguments touch nothing; a copy that failed leaves no row of the copies' key, not
    // even the one it was to replace.
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(8) + QStringLiteral(" AND RigReg = 4")),
        caso().copiaTentata ? 0 : 1);
    // Row 1 stays even when the copy was tried: replacing RigReg as well narrows the cleared key
    // to 2026/8/4, which leaves 2026/8/1 outside it.
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(8) + QStringLiteral(" AND RigReg = 1")), 1);
}

INSTANTIATE_TEST_SUITE_P(Casi, CopiaFallita,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(
            CasoCopiaFallita { "ColonnaSconosciuta",
                { QStringLiteral("NumReg"), 8, QStringLiteral("Colore"), 1 }, "Errore(3265)", false },
            CasoCopiaFallita { "ElencoDispari", { QStringLiteral("NumReg"), 8, QStringLiteral("Anno") },
                "Errore(5)", false },
            // Both lines of entry 7 copied under one key: the insert is refused.
            CasoCopiaFallita { "ChiaveDoppia", { QStringLiteral("NumReg"), 8, QStringLiteral("RigReg"), 4 },
                "nel trasferimento dati dall'archivio di appoggio\r\nVerificare il problema ed usare il "
                "programma "
                "di ripristino",
                true })),
    NomeMotoreCaso<CasoCopiaFallita>);

// A table name and whether clearing it is accepted, which is also the return value expected from
// CancRigheApp.
struct CasoCancRighe
{
    const char *nome;
    const char *tabella;
    bool accettata;
};

class CancRighe : public CopiaMovimentiCasi<CasoCancRighe>
{
};

// Accepted or refused, the call must leave the posted lines and the due date alone. On acceptance
// only entry 7's working rows go; on refusal one message is given and they stay.
TEST_P(CancRighe, SoloTabelleDiLavoro)
{
    const int primaArchivio = Conta(QStringLiteral("MovPnDett"), Dove(7));
    EXPECT_EQ(CancRigheApp(ctx, messaggi, 2026, 7, QString::fromLatin1(caso().tabella)), caso().accettata);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), Dove(7)), primaArchivio);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("1 = 1")), 1);
    if (caso().accettata) {
        EXPECT_TRUE(messaggi.Messaggi().empty());
        EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(7)), 0);
        EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(8)), 2);
    } else {
        ASSERT_EQ(messaggi.Messaggi().size(), 1u);
        EXPECT_TRUE(messaggi.Ultimo().sistema);
        EXPECT_EQ(messaggi.Ultimo().testo(), u"Nome File non valido");
        EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(7)), 1);
    }
}

// The upper-case name must be accepted and must clear MovPnDettApp, so the check on the name
// ignores letter case.
INSTANTIATE_TEST_SUITE_P(Casi, CancRighe,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoCancRighe { "Archivio", "MovPnDett", false },
            CasoCancRighe { "NonDiLavoro", "Scadenze", false },
            CasoCancRighe { "LavoroInMaiuscolo", "MOVPNDETTAPP", true })),
    NomeMotoreCaso<CasoCancRighe>);

TEST_P(CopiaMovimenti, CancScadenzeSoloQuelleDellaRegistrazione)
{
    // With number 50 from Prepara, three due dates belong to 2026/7: 50, 1 and 2. Number 3 differs
    // only in the sign of NumReg, and number 4 has Anno 2026 but AnnoReg 2025, so matching on Anno
    // would delete it wrongly.
    esegui(QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg) VALUES (2026, 1, 2026, 7), "
                          "(2026, 2, 2026, 7), (2026, 3, 2026, -7), (2026, 4, 2025, 7)"));
    InUnitaDiLavoro(conn, chiave, [&] { CancScadenze(ctx, 2026, 7); });
    EXPECT_EQ(Righe(QStringLiteral("Scadenze"), QStringLiteral("NumReg = 7 AND AnnoReg = 2026")).size(), 0);
    // Five due dates less the three of the entry leave numbers 3 and 4.
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("1 = 1")), 2);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumProg = 50")), 0);
}

} // namespace

// Supplies the engines to the tests written on CopiaMovimenti itself; the two case suites list
// theirs in their own instantiations.
INSTANTIATE_TEST_SUITE_P(Motori, CopiaMovimenti, PN_MOTORI_DB);
