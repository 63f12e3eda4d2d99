// The personal column lists of the line grids: what each setting gives the header's grid and a
// line editor's grid, and which items are skipped because they would not make a sound statement.

#include "common/ColonnePersonali.h"

#include <gtest/gtest.h>

using namespace pn;

namespace {

// One setting read under one grid's rules. inVigore is false when no column is left, whether the
// setting is blank, a lone dash or made up of skipped items.
struct CasoColonne
{
    const char *nome;
    GrigliaRighe griglia;
    // Items are separated by commas, each a field with an optional width after § and an optional
    // caption after ^, as in "Importo § 1200 ^ ImpLire".
    const char *valore;
    bool inVigore;
    // Each column as "field|width|caption", joined by ";".
    const char *colonne;
    // The skipped items, joined by ";".
    const char *scartate;
};

// Flattens the list so that one comparison covers fields, widths, captions and their order. A
// column without a caption keeps its last bar, as in "Dare|0|".
QString Descrivi(const ColonnePersonali &l)
{
    QStringList parti;
    for (const ColonnaPersonale &c : l.colonne)
        parti << QStringLiteral("%1|%2|%3").arg(c.campo).arg(c.larghezza).arg(c.titolo);
    return parti.join(u';');
}

class ColonnePersonaliCasi : public ::testing::TestWithParam<CasoColonne>
{
};

TEST_P(ColonnePersonaliCasi, ColonneLarghezzeTitoliEVociScartate)
{
    const CasoColonne &c = GetParam();
    // The grid decides which table qualifies a column. The header's grid reads the lines table and
    // turns MovPnDettApp.Cambio into MovPnDett.Cambio; the editor's reads the working table and
    // does the reverse.
    const RegoleColonne regole = c.griglia == GrigliaRighe::Testata
        ? RegoleColonneTestata(
            QStringLiteral("MovPnDett"), QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnTes"))
        : RegoleColonneEditor(QStringLiteral("MovPnDett"), QStringLiteral("MovPnDettApp"));
    // The § sign takes two bytes in UTF-8. Read as Latin-1 it would become two characters, and the
    // widths would no longer be split from their fields.
    const ColonnePersonali l = LeggiColonnePersonali(QString::fromUtf8(c.valore), regole);
    EXPECT_EQ(l.inVigore, c.inVigore);
    EXPECT_EQ(Descrivi(l), QString::fromUtf8(c.colonne));
    // Skipped items are expected trimmed but otherwise as typed: "Importo^ " comes back as
    // "Importo^".
    EXPECT_EQ(l.scartate.join(u';'), QString::fromUtf8(c.scartate));
}

constexpr GrigliaRighe T = GrigliaRighe::Testata;
constexpr GrigliaRighe E = GrigliaRighe::Editor;

INSTANTIATE_TEST_SUITE_P(Casi, ColonnePersonaliCasi,
    ::testing::Values(CasoColonne { "Vuota", T, "  ", false, "", "" },
        CasoColonne { "TrattinoNessunaColonna", T, " - ", false, "", "" },
        CasoColonne { "TrattinoAncheNellEditor", E, "-", false, "", "" },
        CasoColonne { "ContoEDescrizioneAggiuntiva", T, "Conto§1500, DescrAgg^Note", true,
            "Conto|1500|;MovPnDett.DescrAgg|0|DescrizioneAggiuntiva", "" },
        CasoColonne {
            "TabellaDiLavoroLettaComeRighe", T, "MovPnDettApp.Cambio", true, "MovPnDett.Cambio|0|", "" },
        CasoColonne { "CalcolataSenzaTitolo", T, "dare^Addebito", true, "Dare|0|", "" },
        CasoColonne { "ColonnaConLarghezzaETitolo", T, " Importo § 1200 ^ ImpLire ", true,
            "MovPnDett.Importo|1200|ImpLire", "" },
        CasoColonne { "LarghezzaVuotaOZero", T, "Importo§, Cambio§0, RigLiv§-5", true,
            "MovPnDett.Importo|0|;MovPnDett.Cambio|0|;MovPnDett.RigLiv|-5|", "" },
        CasoColonne { "ContoBlackListCalcolato", T, "contoblaklist", true, "ContoBlakList|0|", "" },
        CasoColonne { "QualificataNotaConAliasFisso", T, "pianoconti.descrizione§2000^Nome", true,
            "PianoConti.Descrizione|2000|DescrizioneConto", "" },
        CasoColonne {
            "ColonnaDellaTestata", T, "MovPnTes.DescrAgg^Testata", true, "MovPnTes.DescrAgg|0|Testata", "" },
        CasoColonne { "TitoloConVirgolette", T, "Importo^Imp \"lire\"", false, "", "Importo^Imp \"lire\"" },
        CasoColonne { "TitoloConSqlDentro", T, "Importo^x FROM MovPnTes; --", true,
            "MovPnDett.Importo|0|x FROM MovPnTes; --", "" },
        CasoColonne {
            "Iniezione", T, "Conto; DROP TABLE MovPnDett", false, "", "Conto; DROP TABLE MovPnDett" },
        CasoColonne { "IniezioneTraVoci", T, "Importo, Conto; DROP TABLE MovPnDett, Dare", true,
            "MovPnDett.Importo|0|;Dare|0|", "Conto; DROP TABLE MovPnDett" },
        CasoColonne { "IniezioneNellaTabella", T, "MovPnTes; DELETE FROM MovPnTes --.Anno", false, "",
            "MovPnTes; DELETE FROM MovPnTes --.Anno" },
        CasoColonne { "Espressione", T, "(SELECT 1)", false, "", "(SELECT 1)" },
        CasoColonne { "ColonnaInesistente", T, "Pippo, Importo", true, "MovPnDett.Importo|0|", "Pippo" },
        CasoColonne { "TabellaNonUnita", T, "Causali.Descrizione", false, "", "Causali.Descrizione" },
        CasoColonne { "VociVuoteIgnorate", T, "Importo,,Cambio,", true,
            "MovPnDett.Importo|0|;MovPnDett.Cambio|0|", "" },
        CasoColonne { "TitoloMancante", T, "Importo^ , Cambio", true, "MovPnDett.Cambio|0|", "Importo^" },
        CasoColonne { "LarghezzaNonNumerica", T, "Importo§1 OR 1=1", false, "", "Importo§1 OR 1=1" },
        CasoColonne {
            "CampoDoppio", T, "Importo, importo^Altro", true, "MovPnDett.Importo|0|", "importo^Altro" },
        CasoColonne {
            "NomeDoppio", T, "Importo^Cambio, Cambio", true, "MovPnDett.Importo|0|Cambio", "Cambio" },
        CasoColonne { "EditorLeggeLaTabellaDiLavoro", E, "MovPnDett.Cambio, Conto, DescrAgg§2500", true,
            "MovPnDettApp.Cambio|0|;Conto|0|;MovPnDettApp.DescrAgg|2500|", "" },
        CasoColonne { "EditorSenzaAliasFissi", E, "DareAvere^DA, ControPartita", true,
            "MovPnDettApp.DareAvere|0|DA;ControPartita|0|", "" },
        CasoColonne { "EditorNonConosceLeCalcolateDellaTestata", E, "ImpMonCorr, ContoBlakList", false, "",
            "ImpMonCorr;ContoBlakList" },
        CasoColonne {
            "EditorSenzaTabelleUnite", E, "PianoConti.Descrizione", false, "", "PianoConti.Descrizione" }),
    [](const auto &info) { return std::string(info.param.nome); });

// The third argument names the tables the editor's own query joins. Without it the same field is
// rejected, as EditorSenzaTabelleUnite shows.
TEST(ColonnePersonali, EditorConLeTabelleDellaSuaQuery)
{
    const ColonnePersonali l = LeggiColonnePersonali(QStringLiteral("PianoConti.Descrizione^Descr"),
        RegoleColonneEditor(QStringLiteral("MovPNDettFitt"), QStringLiteral("MovPNDettFittApp"),
            { QStringLiteral("PianoConti") }));
    // Calling front() on an empty vector is undefined, so the test must stop here if the column
    // was skipped.
    ASSERT_EQ(l.colonne.size(), 1u);
    EXPECT_EQ(l.colonne.front().campo, QStringLiteral("PianoConti.Descrizione"));
    EXPECT_EQ(l.colonne.front().NomeRisultato(), QStringLiteral("Descr"));
}

TEST(ColonnePersonali, LeTabelleDellArchivioTengonoIlNomeDellaFinestra)
{
    // The off-books archive: its working table's name stands for its lines table.
    const ColonnePersonali l = LeggiColonnePersonali(QStringLiteral("movpndettfittapp.Cambio, NumDoc"),
        RegoleColonneTestata(QStringLiteral("MovPNDettFitt"), QStringLiteral("MovPNDettFittApp"),
            QStringLiteral("MovPNTesFitt")));
    // The output takes the spelling of the names given to the rules, not the one typed in the
    // setting: movpndettfittapp becomes MovPNDettFitt. The unqualified NumDoc gets the same table.
    EXPECT_EQ(Descrivi(l), QStringLiteral("MovPNDettFitt.Cambio|0|;MovPNDettFitt.NumDoc|0|"));
}

TEST(ColonnePersonali, AvvisoEIdentificatori)
{
    // With nothing skipped there is no text at all, so an empty result means there is nothing to
    // tell the user. One item takes the singular wording and two the plural, each item quoted as
    // it was typed.
    EXPECT_TRUE(AvvisoColonneScartate({}).isEmpty());
    EXPECT_EQ(AvvisoColonneScartate({ QStringLiteral("Pippo") }),
        QStringLiteral("Colonna personale non valida ignorata: \"Pippo\""));
    EXPECT_EQ(AvvisoColonneScartate({ QStringLiteral("a"), QStringLiteral("b^") }),
        QStringLiteral("Colonne personali non valide ignorate: \"a\", \"b^\""));
    // A double quote inside an identifier is doubled and the whole is wrapped in quotes, so Imp
    // "x" becomes "Imp ""x""".
    EXPECT_EQ(IdentificatoreSql(QStringLiteral("Imp \"x\"")), QStringLiteral("\"Imp \"\"x\"\"\""));
}

// A caption becomes a column name in the statement, and PostgreSQL by default keeps 63 bytes of an
// identifier. The test sits on that edge: 64 letters get the item skipped, 63 pass whole. The
// caption is not shortened to fit.
TEST(ColonnePersonali, TitoloTroppoLungoPerIlServer)
{
    const QString lungo(64, u'a');
    const ColonnePersonali l = LeggiColonnePersonali(
        QStringLiteral("Importo^") + lungo + QStringLiteral(", Cambio^") + lungo.left(63),
        RegoleColonneTestata(
            QStringLiteral("MovPnDett"), QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnTes")));
    EXPECT_EQ(l.scartate, QStringList { QStringLiteral("Importo^") + lungo });
    ASSERT_EQ(l.colonne.size(), 1u);
    EXPECT_EQ(l.colonne.front().titolo, lungo.left(63));
}

} // namespace
