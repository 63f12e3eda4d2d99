// The statement of the header's line grid as text: where it reads the lines, which columns the
// personal list takes from the fixed ones, and how the scratch table's rows are told apart.

#include "header/QueryGrigliaTestata.h"
#include "platform/db/Dialetto.h"

#include <gtest/gtest.h>

using namespace pn;

namespace {

// Asks for entry 7 of 2026 with sorgente equal to righe, so the lines are read from the journal
// table itself. The list goes in as a bare pointer: the caller keeps it alive until the query has
// been composed, and nullptr stands for no personal list.
RichiestaGrigliaTestata Richiesta(const ColonnePersonali *personali)
{
    RichiestaGrigliaTestata r;
    r.testata = QStringLiteral("MovPnTes");
    r.righe = QStringLiteral("MovPnDett");
    r.sorgente = r.righe;
    r.anno = 2026;
    r.numReg = 7;
    r.tipoDett = QStringLiteral("D");
    r.personali = personali;
    return r;
}

// Commas separate the columns and ^ introduces a column's own title, as in "Importo^ImpLire". The
// text has to be read as UTF-8, because the § of "Conto§900" takes two bytes and Latin-1 would
// turn it into two characters.
ColonnePersonali Lista(const char *valore)
{
    return LeggiColonnePersonali(QString::fromUtf8(valore),
        RegoleColonneTestata(
            QStringLiteral("MovPnDett"), QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnTes")));
}

// Keeps the grid's order, so comparing with a list of names checks the position of each column as
// well as its presence.
QStringList Nomi(const QueryGrigliaTestata &q)
{
    QStringList n;
    for (const ColonnaGrigliaTestata &c : q.colonne)
        n << c.nome;
    return n;
}

TEST(QueryGrigliaTestata, LaCopiaSiLeggeSoloSottoLaPropriaEtichetta)
{
    const ColonnePersonali l = Lista("Importo^ImpLire, MovPnTes.DescrAgg^Testata");
    RichiestaGrigliaTestata r = Richiesta(&l);
    r.sorgente = QStringLiteral("MovPnDettTmp");
    // The apostrophe is there to test the quoting: inside an SQL literal it must be doubled, or it
    // would end the string after the d.
    r.utente = QStringLiteral("d'Amico~PC1~frmPNTestN");
    const QueryGrigliaTestata q = ComponiGrigliaTestata(r, *CreaDialetto(Motore::Sqlite));
    EXPECT_EQ(q.lista.dove,
        QStringLiteral("MovPnDettTmp.Anno = 2026 AND MovPnDettTmp.NumReg = 7 AND MovPnDettTmp.Utente = "
                       "'d''Amico~PC1~frmPNTestN'"));
    // Importo, written without a table, is qualified with the scratch table, while
    // MovPnTes.DescrAgg keeps its own. The closing comma and space show that further columns
    // follow the personal ones.
    EXPECT_TRUE(q.lista.elenco.startsWith(
        QStringLiteral("MovPnDettTmp.Importo AS \"ImpLire\", MovPnTes.DescrAgg AS \"Testata\", ")));
    // The final dot matters: "MovPnDettTmp." does not contain "MovPnDett.", so this catches only a
    // column still qualified with the journal table.
    EXPECT_FALSE(q.lista.elenco.contains(QStringLiteral("MovPnDett.")));
    EXPECT_EQ(q.lista.ordine, QStringLiteral("MovPnDettTmp.RigReg"));
    // The debit total is built from the same request and must carry the same label, or it would
    // add up rows that the grid does not show.
    EXPECT_TRUE(
        QueryTotaliDare(r).contains(QStringLiteral("MovPnDettTmp.Utente = 'd''Amico~PC1~frmPNTestN'")));
}

TEST(QueryGrigliaTestata, UnaColonnaPersonaleNonPrendeIlNomeDiUnaFissa)
{
    // The grid reads its totals and the counterpart by these names: a second column of one of them
    // would be read in their place.
    const ColonnePersonali l = Lista("CentroDiCosto, DareAvere^Segno, Importo^Dare");
    const QueryGrigliaTestata q = ComponiGrigliaTestata(Richiesta(&l), *CreaDialetto(Motore::Sqlite));
    // CentroDiCosto collides by its own name and Importo by its title Dare. Both are reported with
    // their table, though the list gave none.
    EXPECT_EQ(q.scartate,
        (QStringList { QStringLiteral("MovPnDett.CentroDiCosto"), QStringLiteral("MovPnDett.Importo") }));
    EXPECT_EQ(Nomi(q),
        (QStringList { QStringLiteral("DareAvere"), QStringLiteral("Conto"),
            QStringLiteral("DescrizioneConto"), QStringLiteral("Dare"), QStringLiteral("Avere"),
            QStringLiteral("Protocollo"), QStringLiteral("Documento"), QStringLiteral("CentroDiCosto"),
            QStringLiteral("DescrizioneAggiuntiva"), QStringLiteral("ImpMonCorr"),
            QStringLiteral("ContoBlakList") }));
}

TEST(QueryGrigliaTestata, FatturaInValutaEstera)
{
    // Without a personal list the names are the fixed ones alone. Compared with the type D grid
    // above, Aliquota and Imposta come in while Protocollo and Documento are gone.
    RichiestaGrigliaTestata r = Richiesta(nullptr);
    r.tipoDett = QStringLiteral("F");
    r.registroIva = true;
    r.monetaEstera = true;
    EXPECT_EQ(Nomi(ComponiGrigliaTestata(r, *CreaDialetto(Motore::Sqlite))),
        (QStringList { QStringLiteral("Conto"), QStringLiteral("DescrizioneConto"),
            QStringLiteral("Aliquota"), QStringLiteral("Dare"), QStringLiteral("Avere"),
            QStringLiteral("Imposta"), QStringLiteral("DareAvere"), QStringLiteral("ImpMonCorr"),
            QStringLiteral("CentroDiCosto"), QStringLiteral("DescrizioneAggiuntiva"),
            QStringLiteral("ContoBlakList") }));
}

// A fixed column goes into the grid unless the personal list in force already holds its name.
struct CasoCampoNonPers
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits
    // only.
    const char *nome;
    const char *lista; // NULL: no personal list
    const char *campo;
    bool aggiunta;
};

class AggCampoNonPersCasi : public ::testing::TestWithParam<CasoCampoNonPers>
{
};

TEST_P(AggCampoNonPersCasi, ColonnaFissa)
{
    const CasoCampoNonPers &c = GetParam();
    // An absent list and a list that is not in force are separate cases: the first passes nullptr,
    // while "-" passes a valid pointer to what Lista read.
    const ColonnePersonali l = c.lista ? Lista(c.lista) : ColonnePersonali {};
    // One column is already there, so the size afterwards tells the outcome: 2 when the fixed
    // column was appended, 1 when it was held back.
    std::vector<ColonnaGrigliaTestata> colonne { { QStringLiteral("MovPnDett.Iva"), QStringLiteral("Iva") } };
    AggCampoNonPers(colonne, c.lista ? &l : nullptr, QString::fromLatin1(c.campo),
        { QStringLiteral("PianoConti.Descrizione"), QStringLiteral("DescrizioneConto") });
    ASSERT_EQ(colonne.size(), c.aggiunta ? 2u : 1u);
    if (c.aggiunta) {
        EXPECT_EQ(colonne.back().nome, QStringLiteral("DescrizioneConto"));
    }
}

// The lookup ignores letter case and the title: "PianoConti.Descrizione^Conto" still holds back
// PianoConti.Descrizione. A computed column counts by the part before §, so "Conto§900" holds back
// Conto.
INSTANTIATE_TEST_SUITE_P(Casi, AggCampoNonPersCasi,
    ::testing::Values(CasoCampoNonPers { "SenzaLista", nullptr, "PianoConti.Descrizione", true },
        CasoCampoNonPers { "ListaNonInVigore", "-", "PianoConti.Descrizione", true },
        CasoCampoNonPers { "ListaSenzaIlCampo", "Importo", "PianoConti.Descrizione", true },
        CasoCampoNonPers {
            "ListaColCampo", "Importo, PianoConti.Descrizione^Conto", "PianoConti.Descrizione", false },
        CasoCampoNonPers {
            "ListaColCampoMaiuscolo", "PIANOCONTI.DESCRIZIONE", "PianoConti.Descrizione", false },
        CasoCampoNonPers { "CalcolataNellaLista", "Conto§900", "Conto", false }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
