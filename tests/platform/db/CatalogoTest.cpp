// The table catalogue and the reading of a SELECT.

#include "platform/db/Catalogo.h"
#include "platform/db/AnalisiSelect.h"
#include "platform/db/Dialetto.h"
#include "platform/db/Schema.h"
#include "platform/util/ErroreVb.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace pn;

namespace {

// The keys are compared as ordered lists: the same columns in another order would give a different
// primary key index, and fail here.
TEST(Catalogo, TabelleRichiesteConLaLoroChiave)
{
    const struct
    {
        const char *tabella;
        QStringList chiave;
    } attese[] = {
        { "LockGest", { QStringLiteral("Tipo"), QStringLiteral("Anno"), QStringLiteral("NumReg") } },
        { "MovPnTesFitt", { QStringLiteral("Anno"), QStringLiteral("NumReg") } },
        { "MovPNDettFattApp",
            { QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("RigReg") } },
        { "MovPNIvaFittApp",
            { QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("RigaIva") } },
        { "MovPnDettTmp",
            { QStringLiteral("Utente"), QStringLiteral("Anno"), QStringLiteral("NumReg"),
                QStringLiteral("RigReg") } },
        { "Scadenze", { QStringLiteral("Anno"), QStringLiteral("NumProg") } },
        { "LibriIva", { QStringLiteral("Anno"), QStringLiteral("TipoReg"), QStringLiteral("Pref") } },
        { "Monete", { QStringLiteral("Moneta") } },
        { "IvaRiep", { QStringLiteral("Anno"), QStringLiteral("DitAttivita") } },
        { "FatTest", { QStringLiteral("Anno"), QStringLiteral("NumRif") } },
        { "Appoggio", { QStringLiteral("Codice") } },
    };
    for (const auto &a : attese) {
        const Tabella *t = catalogo().tabella(QString::fromLatin1(a.tabella));
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(t, nullptr) << a.tabella;
        EXPECT_EQ(t->chiave, a.chiave) << a.tabella;
    }
    // For these tables the test asks just that the catalogue knows them; their keys are not
    // compared.
    for (const char *nome : { "PdcProg", "TabEseCoge", "DitAttivita", "ScadPnApp", "PianoConti", "Causali",
             "TabIva", "Pagamenti", "PagTipi", "MovPnIva", "MovPnDett" })
        EXPECT_NE(catalogo().tabella(QString::fromLatin1(nome)), nullptr) << nome;
}

// Rows are copied column by column by name between twins: their columns must match.
TEST(Catalogo, IGemelliHannoLeStesseColonne)
{
    // Turns a table into one string per column, its name followed by the number of its type.
    // Comparing two such lists checks names, types and order together, and the spelling of names
    // counts, upper and lower case included. The table must be in the catalogue, since the pointer
    // is used at once.
    const auto colonne = [](const char *nome) {
        QStringList c;
        for (const Colonna &x : catalogo().tabella(QString::fromLatin1(nome))->colonne)
            c << x.nome + QString::number(static_cast<int>(x.tipo));
        return c;
    };
    for (const char *t :
        { "MovPnDettFitt", "MovPnDettFatt", "MovPnDettApp", "MovPNDettFittApp", "MovPNDettFattApp" })
        EXPECT_EQ(colonne(t), colonne("MovPnDett")) << t;
    for (const char *t :
        { "MovPnIvaFitt", "MovPnIvaFatt", "MovPnIvaApp", "MovPNIvaFittApp", "MovPNIvaFattApp" })
        EXPECT_EQ(colonne(t), colonne("MovPnIva")) << t;
    // This table has one more column than its twin and it must come first: once it is removed, the
    // rest has to match MovPnDett exactly.
    QStringList tmp = colonne("MovPnDettTmp");
    tmp.removeFirst();
    EXPECT_EQ(tmp, colonne("MovPnDett"));
    EXPECT_EQ(colonne("IvaProgApp"), colonne("IvaProg"));
}

TEST(Catalogo, NomiUniciEChiaviTraLeColonne)
{
    // One set serves both lists, so a company table and a common table may not share a name
    // either. Names are lowered first because SQL takes MovPnTes and movpntes for the same table.
    QSet<QString> nomi;
    for (const auto *elenco : { &catalogo().TabelleAzienda(), &catalogo().TabelleComune() })
        for (const Tabella &t : *elenco) {
            EXPECT_FALSE(nomi.contains(t.nome.toLower())) << t.nome.toStdString();
            nomi.insert(t.nome.toLower());
            // Started afresh for each table: two tables may have columns of the same name, one
            // table may not.
            QSet<QString> colonne;
            for (const Colonna &c : t.colonne) {
                EXPECT_FALSE(colonne.contains(c.nome.toLower()))
                    << t.nome.toStdString() << "." << c.nome.toStdString();
                colonne.insert(c.nome.toLower());
            }
            // A key column missing from the table would end up in a PRIMARY KEY clause that the
            // database refuses.
            for (const QString &k : t.chiave)
                EXPECT_NE(t.colonna(k), nullptr) << t.nome.toStdString() << " " << k.toStdString();
        }
}

TEST(Schema, DdlPerMotore)
{
    // LibriIva has a text column in its key, which is where the two engines need different words
    // for the same behaviour: NOCASE on SQLite and CITEXT on the server both compare without
    // regard to case.
    const Tabella *t = catalogo().tabella(QStringLiteral("LibriIva"));
    const QStringList sqlite = DdlTabella(*t, *CreaDialetto(Motore::Sqlite));
    const QStringList pg = DdlTabella(*t, *CreaDialetto(Motore::Odbc));
    EXPECT_TRUE(sqlite[0].contains(QStringLiteral("Pref TEXT COLLATE NOCASE NOT NULL DEFAULT ''")));
    EXPECT_TRUE(pg[0].contains(QStringLiteral("Pref CITEXT COLLATE \"C\" NOT NULL DEFAULT ''")));
    EXPECT_TRUE(pg[0].contains(QStringLiteral("PRIMARY KEY (Anno, TipoReg, Pref)")));
    const QStringList scad
        = DdlTabella(*catalogo().tabella(QStringLiteral("Scadenze")), *CreaDialetto(Motore::Odbc));
    // The check must stop the test on failure, because scad[1] is read next. The CREATE TABLE
    // comes first and the index follows it.
    ASSERT_EQ(scad.size(), 3);
    // Outside the key the server's index sorts Null first, as a file's does.
    EXPECT_EQ(scad[1],
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_Scadenze_1 ON Scadenze (AnnoReg NULLS FIRST, NumReg "
                       "NULLS FIRST)"));
    const QStringList iva
        = DdlTabella(*catalogo().tabella(QStringLiteral("IvaProg")), *CreaDialetto(Motore::Odbc));
    // Amounts are exact decimals with four places on the server, not floating point.
    EXPECT_TRUE(iva[0].contains(QStringLiteral("Imposta NUMERIC(19,4) DEFAULT 0")));
}

// One SELECT with what its reading must give. The expected lists are plain strings, in the
// notation that the test below builds from the result, so a mismatch prints in a readable form.
struct CasoSelect
{
    // Also becomes the name of the test, so it must be unique among the cases and made of letters
    // and digits.
    const char *nome;
    const char *sql;
    QStringList tabelle; // "nome/alias"
    QStringList voci; // "qualificatore.colonna>nome", "*" or "T.*"
};

class LetturaSelect : public ::testing::TestWithParam<CasoSelect>
{
};

TEST_P(LetturaSelect, TabelleEVoci)
{
    const CasoSelect &c = GetParam();
    const AnalisiSelect a = AnalizzaSelect(QString::fromUtf8(c.sql));
    QStringList tabelle, voci;
    for (const TabellaFrom &t : a.tabelle)
        tabelle << t.nome + u'/' + t.alias;
    // A star becomes "*" or "T.*"; another item becomes qualifier, dot, column, ">" and resulting
    // name. So "d.RigReg AS Riga" gives "d.RigReg>Riga" and "Importo imp" gives ".Importo>imp". A
    // computed item has no column: "COALESCE(a, 0) AS v" gives ".>v", and "SUM(b)" without an
    // alias gives ".>".
    for (const VoceSelect &v : a.voci)
        voci << (v.tutte
                ? (v.qualificatore.isEmpty() ? QStringLiteral("*") : v.qualificatore + QStringLiteral(".*"))
                : v.qualificatore + u'.' + v.colonna + u'>' + v.nome);
    EXPECT_EQ(tabelle, c.tabelle);
    EXPECT_EQ(voci, c.voci);
}

// Each case holds something that a plain split on commas and keywords would get wrong. Join has
// aliases with and without AS, and a quoted text containing a comma and FROM. JoinTraParentesi
// nests a join in brackets, whose ON conditions must add no tables. Espressioni has a comma inside
// COALESCE, which must not divide the item: the list has three items, not four.
INSTANTIATE_TEST_SUITE_P(Casi, LetturaSelect,
    ::testing::Values(CasoSelect { "Semplice", "Select * from MovPnTes Where Anno = 2026",
                          { QStringLiteral("MovPnTes/") }, { QStringLiteral("*") } },
        CasoSelect { "Join",
            "SELECT t.Anno, d.RigReg AS Riga, Importo imp FROM MovPnTes t INNER JOIN MovPnDett AS d ON "
            "t.Anno = "
            "d.Anno WHERE t.Causale = 'a,b FROM x'",
            { QStringLiteral("MovPnTes/t"), QStringLiteral("MovPnDett/d") },
            { QStringLiteral("t.Anno>Anno"), QStringLiteral("d.RigReg>Riga"),
                QStringLiteral(".Importo>imp") } },
        CasoSelect { "JoinTraParentesi",
            "SELECT MovPnTes.*, X.Descrizione FROM (MovPnTes LEFT JOIN Causali X ON X.Causale = "
            "MovPnTes.Causale) LEFT JOIN TabIva ON TabIva.Iva = X.Iva ORDER BY 1",
            { QStringLiteral("MovPnTes/"), QStringLiteral("Causali/X"), QStringLiteral("TabIva/") },
            { QStringLiteral("MovPnTes.*"), QStringLiteral("X.Descrizione>Descrizione") } },
        CasoSelect { "Espressioni",
            "SELECT DISTINCT COALESCE(a, 0) AS v, SUM(b), CASE WHEN c IS NULL THEN 1 ELSE 2 END k FROM T, U "
            "u2",
            { QStringLiteral("T/"), QStringLiteral("U/u2") },
            { QStringLiteral(".>v"), QStringLiteral(".>"), QStringLiteral(".>k") } }),
    [](const ::testing::TestParamInfo<CasoSelect> &i) { return std::string(i.param.nome); });

// A statement that is not a SELECT, or one that reads from a subquery, is reported through valida
// instead of giving a partial list of tables.
TEST(LetturaSelect, NonUnaSelectSemplice)
{
    EXPECT_FALSE(AnalizzaSelect(QStringLiteral("UPDATE T SET a = 1")).valida);
    EXPECT_FALSE(AnalizzaSelect(QStringLiteral("SELECT * FROM (SELECT 1 AS x) s")).valida);
}

// Lookup ignores case and the blanks around the name, so " movpndett " is found.
TEST(Catalogo, UnNomeDiTabellaPassaSoloSeIlCatalogoLoConosce)
{
    // The catalogue's own spelling goes into the statement, whatever the caller wrote.
    EXPECT_EQ(TabellaNota(QStringLiteral(" movpndett "), QStringLiteral("Prova")).nome,
        catalogo().tabella(QStringLiteral("MovPnDett"))->nome);
    // The last name begins with a known table: the whole text has to match, not just its start.
    for (const char *nome : { "Sconosciuta", "", "MovPnDett; DROP TABLE Causali" }) {
        try {
            TabellaNota(QString::fromUtf8(nome), QStringLiteral("Prova"));
            // ADD_FAILURE lets the loop go on, so one wrongly accepted name does not hide the
            // others.
            ADD_FAILURE() << nome;
        } catch (const ErroreVb &e) {
            EXPECT_EQ(e.numero, errori::ArgomentoNonValido);
            // The second argument of TabellaNota comes back as the source of the error, which
            // tells the user who asked for the table.
            EXPECT_EQ(e.fonte, QStringLiteral("Prova"));
            EXPECT_TRUE(e.descrizione.startsWith(QStringLiteral("Tabella sconosciuta")))
                << e.descrizione.toStdString();
        }
    }
}

} // namespace
