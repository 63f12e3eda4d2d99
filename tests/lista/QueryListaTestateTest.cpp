// The statement of the entry list: its columns with the operator's extra ones, the settings read
// as columns and directions only, the special filters on a small journal, on both engines.

#include "lista/QueryListaTestate.h"
#include "platform/db/Dialetto.h"
#include "support/DatabaseProva.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// Filled by position: headers, lines, VAT rows. numeri() takes it as its default, and the
// conditions under test name these tables, so a filter built for it only fits a statement composed
// on it.
const TabelleLista Giornale { QStringLiteral("MovPnTes"), QStringLiteral("MovPnDett"),
    QStringLiteral("MovPnIva") };

// Keeps the order of the columns, so comparing its result with a list of names checks each
// column's place as well as its name.
QStringList Alias(const std::vector<ColonnaLista> &colonne)
{
    QStringList a;
    for (const auto &c : colonne)
        a << c.alias;
    return a;
}

// The order matters beyond the names: the database tests read results by index, NumReg at 1,
// Protocollo at 4, Documento at 5. With no extra column, a setting's position n is index n - 1
// here.
const QStringList Fisse { QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("DataReg"),
    QStringLiteral("Causale"), QStringLiteral("Protocollo"), QStringLiteral("Documento"),
    QStringLiteral("DescrAgg"), QStringLiteral("StatoGio"), QStringLiteral("StatoIva"),
    QStringLiteral("PeriodoIva"), QStringLiteral("AnnoIva"), QStringLiteral("OperazRilev"),
    QStringLiteral("Contratto"), QStringLiteral("BlackList"), QStringLiteral("Moneta") };

// --- layout of the columns ----------------------------------------------------------------------

struct CasoColonne
{
    const char *nome;
    std::vector<ColonnaAggiunta> aggiunte;
    // The whole row of aliases, fixed ones included, so a fixed column lost or repeated fails the
    // case too.
    QStringList attese;
};

// The expected list with the extra names put in. `posizione` counts from 0 while the setting
// counts from 1, so Agg("CIG", 2) goes with Con(Fisse, 1, ...). The list is taken by value, which
// leaves Fisse untouched for the other cases.
QStringList Con(QStringList l, int posizione, const QStringList &inserite)
{
    // Each name goes one place after the one before; inserting them all at `posizione` would turn
    // their order round.
    for (int i = 0; i < inserite.size(); ++i)
        l.insert(posizione + i, inserite.at(i));
    return l;
}

class ColonneLista : public ::testing::TestWithParam<CasoColonne>
{
};

TEST_P(ColonneLista, OgniColonnaAlSuoPostoConUnNomeSuo)
{
    // No connection is opened: the layout is checked with the Sqlite dialect alone, and the tests
    // on QueryLista below run the resulting SQL on each engine.
    const auto colonne = ColonneListaTestate(Giornale, GetParam().aggiunte, *CreaDialetto(Motore::Sqlite));
    const QStringList alias = Alias(colonne);
    EXPECT_EQ(alias, GetParam().attese);
    // A repeated alias would make the set smaller than the list of columns. This holds the rule of
    // unique names even if a case's expected list were written with a duplicate.
    EXPECT_EQ(static_cast<size_t>(QSet<QString>(alias.begin(), alias.end()).size()), colonne.size());
}

// Only the column and its position matter to the layout; the other fields stay zero or empty. The
// position is signed so that a case can ask for one below 1.
ColonnaAggiunta Agg(const char *colonna, int16_t posizione)
{
    return ColonnaAggiunta { QString::fromLatin1(colonna), posizione, 0, {}, {} };
}

// A position is the place in the finished list, and one already taken passes to the next free
// place: CIG and CUP both at 1 land at indexes 0 and 1, and Anno moves to 2. CIG at 3 and again at
// 4 land at 2 and 3, the second renamed _X1. With fifteen fixed columns 16 still appends, while 0,
// -2 and 99 are dropped.
INSTANTIATE_TEST_SUITE_P(Casi, ColonneLista,
    ::testing::Values(CasoColonne { "SoloFisse", {}, Fisse },
        CasoColonne { "UnaInSeconda", { Agg("CIG", 2) }, Con(Fisse, 1, { QStringLiteral("_CIG") }) },
        // Two extra columns at one position once repeated a fixed column or reached a column 0.
        CasoColonne { "DueInPrima", { Agg("CIG", 1), Agg("CUP", 1) },
            Con(Fisse, 0, { QStringLiteral("_CIG"), QStringLiteral("_CUP") }) },
        CasoColonne { "DueInSeconda", { Agg("CIG", 2), Agg("CUP", 2) },
            Con(Fisse, 1, { QStringLiteral("_CIG"), QStringLiteral("_CUP") }) },
        // The same column twice once gave two results of one name.
        CasoColonne { "StessaColonnaDueVolte", { Agg("CIG", 3), Agg("CIG", 4) },
            Con(Fisse, 2, { QStringLiteral("_CIG"), QStringLiteral("_X1") }) },
        CasoColonne {
            "PosizioniFuoriDalleColonne", { Agg("CIG", 0), Agg("CUP", -2), Agg("DescrLib", 99) }, Fisse },
        CasoColonne { "InFondo", { Agg("CIG", 16) }, Con(Fisse, 15, { QStringLiteral("_CIG") }) }),
    [](const auto &info) { return std::string(info.param.nome); });

// --- the operator's settings --------------------------------------------------------------------

struct CasoAggEle
{
    const char *nome;
    // Entries are divided by "§" and their parts by commas. The sign is not ASCII, so the text has
    // to be read as UTF-8: Latin-1 would make two characters of it.
    const char *impostazione;
    QStringList colonne; // the columns accepted, in order
};

class ImpostazioneAggEle : public ::testing::TestWithParam<CasoAggEle>
{
};

// Refusal goes entry by entry: "Sum(NumReg),2§CUP,3" loses the sum and keeps CUP. An accepted name
// comes back in the catalogue's spelling without its table, "descrlib" as "DescrLib" and
// "MovPnTes.CIG" as "CIG".
TEST_P(ImpostazioneAggEle, SoloColonneDellaTestata)
{
    QStringList lette;
    for (const auto &a :
        LeggiListaAggEle(QString::fromUtf8(GetParam().impostazione), QStringLiteral("MovPnTes")))
        lette << a.colonna;
    EXPECT_EQ(lette, GetParam().colonne);
}

// The expressions of the setting were pasted into the statement as SQL.
INSTANTIATE_TEST_SUITE_P(Casi, ImpostazioneAggEle,
    ::testing::Values(CasoAggEle { "Vuota", "", {} },
        CasoAggEle { "ColonnaNuda", "descrlib,2,1500,Descrizione", { QStringLiteral("DescrLib") } },
        CasoAggEle { "ColonnaQualificata", "MovPnTes.CIG,3,,CIG", { QStringLiteral("CIG") } },
        CasoAggEle { "AltraTabella", "Causali.Descrizione,2", {} },
        CasoAggEle { "Espressione", "Sum(NumReg),2§CUP,3", { QStringLiteral("CUP") } },
        CasoAggEle { "IstruzioneAccodata", "CIG;DELETE FROM MovPnTes,2", {} },
        CasoAggEle { "VociVuote", "§§CIG,2§", { QStringLiteral("CIG") } }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(ImpostazioneAggEle, PartiDellaVoce)
{
    const auto a
        = LeggiListaAggEle(QStringLiteral("CIG,2,1500,Codice gara,altro"), QStringLiteral("MovPnTes"));
    // Stops the test here if the entry was refused, since a[0] below would read past an empty
    // list.
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].posizione, 2);
    EXPECT_EQ(a[0].larghezza, 1500);
    EXPECT_EQ(a[0].titolo, QStringLiteral("Codice gara"));
    // Blanks round a number are ignored and a part that is no number is skipped, without losing
    // the numbers after it.
    EXPECT_EQ(LeggiListaHideCol(QStringLiteral("3, x,5")), (QList<int> { 3, 5 }));
}

struct CasoOrdin
{
    const char *nome;
    const char *impostazione;
    // Empty means that no order is accepted from the setting.
    const char *atteso;
};

class ImpostazioneOrdin : public ::testing::TestWithParam<CasoOrdin>
{
};

// Unlike the extra columns, the order is taken whole or not at all: "DataReg, Pippo" gives an
// empty text, not the valid half. What is accepted is written anew, with the table before each
// column and the direction in capitals, so "datareg desc" becomes "MovPnTes.DataReg DESC".
TEST_P(ImpostazioneOrdin, SoloColonneEDirezioni)
{
    EXPECT_EQ(OrdineListaValido(QString::fromUtf8(GetParam().impostazione), QStringLiteral("MovPnTes")),
        QString::fromUtf8(GetParam().atteso));
}

// The order of the setting was used unchanged.
INSTANTIATE_TEST_SUITE_P(Casi, ImpostazioneOrdin,
    ::testing::Values(CasoOrdin { "Vuota", "  ", "" },
        CasoOrdin {
            "ColonneEDirezioni", "datareg desc, MovPnTes.NumReg", "MovPnTes.DataReg DESC, MovPnTes.NumReg" },
        CasoOrdin { "TabellaEDirezione", "movpntes.anno asc", "MovPnTes.Anno ASC" },
        CasoOrdin { "AltraTabella", "Causali.Anno", "" },
        CasoOrdin { "IstruzioneAccodata", "Anno; DROP TABLE MovPnTes", "" },
        CasoOrdin { "IstruzioneAccodataTraVoci", "Anno, NumReg; DELETE FROM MovPnTes", "" },
        CasoOrdin { "Sottoselezione", "DataReg, (SELECT 1)", "" },
        CasoOrdin { "ColonnaInesistente", "DataReg, Pippo", "" },
        CasoOrdin { "Commento", "DataReg -- x", "" }),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoIntervallo
{
    const char *nome;
    const char *da;
    const char *a;
    // Chooses how the two ends are compared: the cases use 2 for years, 7 for dates and 8 for
    // document numbers.
    int16_t tipo;
    bool invertito;
};

class Intervalli : public ::testing::TestWithParam<CasoIntervallo>
{
};

// Equal ends are in order, and an end that is empty or unreadable is not reported as inverted.
TEST_P(Intervalli, InizioOltreLaFine)
{
    const auto &c = GetParam();
    EXPECT_EQ(IntervalloInvertito(QString::fromLatin1(c.da), QString::fromLatin1(c.a), c.tipo), c.invertito);
}

// "B" to "a" is inverted only because case is ignored: by character code "B" comes first.
// "31/02/x" shows that dates are not compared as plain text, which would put it after "01/01/2025"
// and call the interval inverted.
INSTANTIATE_TEST_SUITE_P(Casi, Intervalli,
    ::testing::Values(CasoIntervallo { "Anni", "2025", "2024", 2, true },
        CasoIntervallo { "AnniInOrdine", "2024", "2025", 2, false },
        CasoIntervallo { "AnnoUguale", "2025", "2025", 2, false },
        CasoIntervallo { "Date", "31/12/2025", "01/01/2025", 7, true },
        CasoIntervallo { "DateInOrdine", "01/01/2025", "31/12/2025", 7, false },
        // NumDoc is text: "10" comes before "9".
        CasoIntervallo { "DocumentiComeTesto", "10", "9", 8, false },
        CasoIntervallo { "DocumentiInvertiti", "B", "a", 8, true },
        CasoIntervallo { "UnaFineVuota", "2025", "", 2, false },
        CasoIntervallo { "DataIllegibile", "31/02/x", "01/01/2025", 7, false }),
    [](const auto &info) { return std::string(info.param.nome); });

// --- on the database ----------------------------------------------------------------------------

class QueryLista : public DbProva
{
protected:
    // The base fixture goes first, because esegui needs its database. The three codes are those
    // that the tests give to their entries.
    void SetUp() override
    {
        DbProva::SetUp();
        for (const char *c :
            { "('FV', 'Fattura vendita', 'V')", "('GI', 'Giroconto', 'G')", "('CV', 'Corrispettivi', 'CV')" })
            esegui(QStringLiteral("INSERT INTO Causali (Causale, Descrizione, TipoCausale) VALUES %1")
                       .arg(QString::fromLatin1(c)));
    }

    // `num` fills the entry number, the protocol, the document and the description, so a row read
    // back can be recognised by any of them. `data` sets DataReg alone; the protocol and document
    // dates stay fixed. Values are pasted between quotes as they are, so pass no apostrophe.
    void testata(const QString &t, int num, const char *causale, const char *data = "2026-03-15")
    {
        esegui(QStringLiteral(
            "INSERT INTO %1 (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, PreDoc, "
            "NumDoc, DataDoc, DescrAgg) VALUES (2026, %2, '%3', '%4', 'V1', %2, '2026-03-15', "
            "'A', '%2', '2026-03-14', 'Registrazione %2')")
                   .arg(t)
                   .arg(num)
                   .arg(QString::fromLatin1(data), QString::fromLatin1(causale)));
    }
    // Adds one line to entry `num`. `importo` is pasted unquoted as a number, and a null `iva`
    // becomes SQL NULL, which is why %8 has no quotes of its own in the statement.
    void riga(int num, int rig, const char *da, const char *importo, const char *conto, const char *iva,
        const char *blackList = "N")
    {
        // "04-05-000006" becomes "04", "05" and "000006", one for each of the three account
        // columns; value() gives an empty text for a part that is missing.
        const QStringList c = QString::fromLatin1(conto).split(u'-');
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, DareAvere, ImportoMon, GruppoPartita, "
            "MastroPartita, ContoPartita, Iva, BlackList) VALUES (2026, %1, %2, '%3', %4, '%5', "
            "'%6', '%7', %8, '%9')")
                   .arg(num)
                   .arg(rig)
                   .arg(QString::fromLatin1(da), QString::fromLatin1(importo), c.value(0), c.value(1),
                       c.value(2), iva ? u'\'' + QString::fromLatin1(iva) + u'\'' : QStringLiteral("NULL"),
                       QString::fromLatin1(blackList)));
    }

    // Five entries, shaped so that the filters pick different ones: 1 and 5 share an account, 2
    // has only zero amounts, 3 is a bare header, 4 alone has a VAT row, and 5 has VAT code "0" and
    // a lower-case black list mark. Changing one line can move an entry in or out of several
    // expected lists.
    void giornale()
    {
        testata(QStringLiteral("MovPnTes"), 1, "FV");
        riga(1, 1, "D", "100", "01-02-003", "22");
        riga(1, 2, "A", "100", "05-01-001", nullptr);
        testata(QStringLiteral("MovPnTes"), 2, "GI");
        riga(2, 1, "D", "0", "06-01-001", nullptr, "S");
        riga(2, 2, "A", "0", "06-01-002", nullptr);
        testata(QStringLiteral("MovPnTes"), 3, "CV"); // no lines, no VAT rows
        testata(QStringLiteral("MovPnTes"), 4, "FV");
        riga(4, 1, "D", "50", "04-05-000006", "22");
        riga(4, 2, "A", "50", "05-01-001", nullptr);
        // Sets entry 4 apart from entry 1, which has the same VAT code on its line but no VAT row
        // and so answers MancaRigaIva.
        esegui(QStringLiteral("INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva) VALUES (2026, 4, 1, '22')"));
        testata(QStringLiteral("MovPnTes"), 5, "GI");
        riga(5, 1, "D", "30", "01-02-003", "0", "s");
        riga(5, 2, "A", "30", "07-01-001", "0");
    }

    // Runs the list's own statement with `dove` as its filter and returns the entry numbers found;
    // an empty `dove` lists every entry. No extra columns are asked for, which keeps NumReg at
    // index 1.
    QList<int> numeri(const QString &dove, const TabelleLista &t = Giornale)
    {
        const auto l
            = ComposizioneListaTestate(t, ColonneListaTestate(t, {}, conn.dialetto(chiave)), dove, {});
        QSqlQuery q = conn.Interroga(chiave, l.Testo());
        QList<int> n;
        while (q.next())
            n << q.value(1).toInt();
        // Sorted here so that the expected lists need not follow the statement's order by date.
        std::sort(n.begin(), n.end());
        return n;
    }
};

TEST_P(QueryLista, LoStatementDiOgniArchivioSenzaFiltri)
{
    const TabelleLista archivi[] = { Giornale,
        { QStringLiteral("MovPnTesFitt"), QStringLiteral("MovPnDettFitt"), QStringLiteral("MovPnIvaFitt") },
        { QStringLiteral("MovPnTesFatt"), QStringLiteral("MovPnDettFatt"), QStringLiteral("MovPnIvaFatt") } };
    int n = 0;
    for (const TabelleLista &t : archivi) {
        SCOPED_TRACE(t.test.toStdString());
        // The second archive gets entry 2 on the 16th and entry 12 on the 1st: the higher number
        // has the earlier date, so an order by number would fail. Numbers differ between archives,
        // so rows read from the wrong table would show.
        testata(t.test, ++n, "FV", "2026-03-16");
        testata(t.test, 10 + n, "GI", "2026-03-01");
        const auto l = ComposizioneListaTestate(t, ColonneListaTestate(t, {}, conn.dialetto(chiave)), {}, {});
        // Forty characters reach just past "MovPnTes.NumReg, " for the journal, and to the "N" of
        // NumReg for the longer table names: enough to see Anno first and the table written before
        // it.
        EXPECT_EQ(l.Testo().left(40),
            QStringLiteral("SELECT %1.Anno, %1.NumReg, %1.DataReg, %1.C").arg(t.test).left(40));
        // The table name followed directly by ORDER BY shows that an empty filter leaves no WHERE
        // behind, and that an empty order falls back to date and number.
        EXPECT_TRUE(
            l.Testo().endsWith(QStringLiteral(" FROM %1 ORDER BY %1.DataReg, %1.NumReg").arg(t.test)));
        QSqlQuery q = conn.Interroga(chiave, l.Testo());
        ASSERT_EQ(q.record().count(), 15);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toInt(), 10 + n); // the earlier date first
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toInt(), n);
        // The date is the protocol's 15 March, not the registration's 16 March, and the text has
        // to be the same on both engines.
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("V1 %1 15/03/2026").arg(n));
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("A %1 14/03/2026").arg(n));
        EXPECT_FALSE(q.next());
    }
}

TEST_P(QueryLista, ColonneAggiuntePiuVolteNellaStessaPosizioneDannoSqlValido)
{
    giornale();
    // The two columns at 1 take indexes 0 and 1, and the two at 2 move on to 2 and 3. The fixed
    // ones start at 4, which makes 15 + 4 = 19 columns.
    const auto colonne = ColonneListaTestate(
        Giornale, { Agg("CIG", 1), Agg("CUP", 1), Agg("CIG", 2), Agg("NumReg", 2) }, conn.dialetto(chiave));
    const auto l = ComposizioneListaTestate(Giornale, colonne, {}, QStringLiteral("MovPnTes.NumReg DESC"));
    QSqlQuery q = conn.Interroga(chiave, l.Testo());
    ASSERT_EQ(q.record().count(), 19);
    ASSERT_TRUE(q.next());
    // Index 3 is the extra NumReg, not the fixed one, now at 5. The descending order brings entry
    // 5 first.
    EXPECT_EQ(q.value(3).toInt(), 5);
}

struct CasoSpeciale
{
    const char *nome;
    const char *filtro;
    const char *valore;
    // In ascending order, as numeri() returns them.
    QList<int> attese;
};

TEST_P(QueryLista, FiltriSpecialiSulGiornale)
{
    giornale();
    // "0102003" is 01, 02 and 003 run together, so it finds the same entries as the dashed form.
    // MancaRigaIva leaves out 2, with no VAT code, 4, which has its row, and 5, whose code is "0".
    const CasoSpeciale casi[] = {
        { "ContoConTrattini", "Conto", "01-02-003", { 1, 5 } },
        { "ContoSenzaTrattini", "Conto", "0102003", { 1, 5 } },
        { "ContoLungo", "Conto", "04-05-000006", { 4 } },
        // An entry without lines has no total: it is not listed.
        { "TotaleAZero", "TotMovimA0", "S", { 2 } },
        { "RigaAZero", "RigaImpA0", "S", { 2 } },
        { "BlackListSenzaRiguardoAlleMaiuscole", "InBlackList", "S", { 2, 5 } },
        // A "CV" entry without VAT rows is listed even with no VAT code on its lines.
        { "MancaRigaIva", "MancaRigaIva", "S", { 1, 3 } },
    };
    for (const CasoSpeciale &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString cond
            = CondizioneSpeciale(QString::fromLatin1(c.filtro), QString::fromLatin1(c.valore), Giornale);
        EXPECT_EQ(numeri(cond), c.attese);
        // Every entry is of 2026, so the added year must change nothing; the second run shows that
        // the condition can follow another one in the same WHERE.
        EXPECT_EQ(
            numeri(QStringLiteral("MovPnTes.Anno = 2026 AND ")
                + CondizioneSpeciale(QString::fromLatin1(c.filtro), QString::fromLatin1(c.valore), Giornale)),
            c.attese);
    }
    // An empty condition is no filter: given to numeri() it would list the whole journal, so a
    // caller has to tell it from one that finds nothing.
    EXPECT_TRUE(CondizioneSpeciale(QStringLiteral("conto"), QStringLiteral("01"), Giornale).isEmpty());
    EXPECT_TRUE(CondizioneSpeciale(QStringLiteral("Altro"), QStringLiteral("S"), Giornale).isEmpty());
    // The fourth argument is put before the condition, ready to be appended to a WHERE already
    // begun.
    EXPECT_TRUE(CondizioneSpeciale(QStringLiteral("TotMovimA0"), {}, Giornale, QStringLiteral(" AND "))
                    .startsWith(QStringLiteral(" AND (SELECT")));
}

TEST_P(QueryLista, IlContoEUnLetteraleAnchePerUnTestoMaligno)
{
    giornale();
    // The apostrophe after "01-02-0" would close the literal if it were pasted as it is, and the
    // rest would be read as SQL.
    const QString cond = CondizioneSpeciale(
        QStringLiteral("Conto"), QStringLiteral("01-02-0'); DELETE FROM MovPnTes; --"), Giornale);
    EXPECT_TRUE(numeri(cond).isEmpty());
    // Counted by a second query, since an empty result above would look the same had the rows been
    // deleted.
    EXPECT_EQ(numeri({}).size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Motori, QueryLista, PN_MOTORI_DB);

} // namespace
