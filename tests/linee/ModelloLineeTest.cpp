/*
 * Drives the line page against a database and watches the model that feeds its grid: the key and
 * text of a row, how often the table is read, how many rows are held in memory, and how numbers
 * are formatted. Each test prepares table rows first and binds the page afterwards, because the
 * binding makes the first reading. The tests then act through the page's commands and check the
 * model, since the two share the current line. Counters of readings and held rows are compared
 * before and after a step, which shows costs that the cell texts would not.
 */
#include "BancoLinee.h"
#include "support/GuidaTasti.h"

#include <algorithm>

#include <utility>
#include <vector>

namespace pn::test {

class ModelloLineeProva : public ProvaLinee
{
};

TEST_P(ModelloLineeProva, OgniRigaPortaLaSuaChiave)
{
    collega();
    const auto &m = pagina->Modello();
    EXPECT_EQ(m.index(2, 0).data(ModelloLinee::RuoloChiave).toList(), QVariantList({ 2026, 3 }));
    EXPECT_EQ(m.index(1, 2).data().toString(), QStringLiteral("B"));
}

// A save is seen from the model's signals: one changed row, no reset, no new reading of the table.
TEST_P(ModelloLineeProva, UnaRigaSalvataAggiornaSoloLaSuaRiga)
{
    collega();
    auto &m = pagina->Modello();
    // Taken after the binding, so the first page's reading is left out and the later comparison
    // covers just the move and the save.
    const int letture = m.LettureEseguite();
    std::vector<std::pair<int, int>> cambiate;
    int azzerato = 0;
    QObject::connect(&m, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex &da, const QModelIndex &a) { cambiate.emplace_back(da.row(), a.row()); });
    QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { ++azzerato; });
    pagina->EseguiTasto(QStringLiteral("Successiva"));
    testo->setText(QStringLiteral("Cambiata"));
    ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
    EXPECT_EQ(m.LettureEseguite(), letture);
    EXPECT_EQ(azzerato, 0);
    // One signal from row 1 to row 1: the move to the second line emits none, and the save does
    // not mark its neighbours as changed.
    EXPECT_EQ(cambiate, (std::vector<std::pair<int, int>> { { 1, 1 } }));
    EXPECT_EQ(m.index(1, 2).data().toString(), QStringLiteral("Cambiata"));
}

TEST_P(ModelloLineeProva, LeRigheArrivanoAPagine)
{
    // Four full pages and ten rows more, so the last page is a partial one.
    const int totale = 4 * ModelloLinee::Pagina + 10;
    QStringList valori;
    for (int i = 4; i <= totale; ++i)
        valori << QStringLiteral("(2026, %1, 'R%1')").arg(i);
    esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES ") + valori.join(u','));
    collega();
    auto &m = pagina->Modello();
    // Every line counted, one page held.
    EXPECT_EQ(m.rowCount(), totale);
    EXPECT_EQ(m.RigheTenute(), ModelloLinee::Pagina);
    EXPECT_EQ(contatore->text(), QStringLiteral("1 / %1").arg(totale));
    pagina->EseguiTasto(QStringLiteral("Fine"));
    EXPECT_EQ(numero->text(), QString::number(totale));
    EXPECT_EQ(contatore->text(), QStringLiteral("%1 / %1").arg(totale));
    // Down the whole entry from the top, a few pages held at any time.
    pagina->EseguiTasto(QStringLiteral("Inizio"));
    int tenute = 0;
    // Ends on the last row, whose index is totale - 1. The assertion that the row has grown also
    // keeps a stuck PageDown from looping for ever.
    while (pagina->RigaCorrente() < totale - 1) {
        const int prima = pagina->RigaCorrente();
        ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("PageDown")), QString());
        ASSERT_GT(pagina->RigaCorrente(), prima);
        // The peak is kept rather than the final count, since a model that let go of rows only at
        // the end would otherwise pass.
        tenute = std::max(tenute, m.RigheTenute());
        EXPECT_EQ(numero->text(), QString::number(pagina->RigaCorrente() + 1));
    }
    EXPECT_LE(tenute, ModelloLinee::MassimoTenute);
}

// The grid paints rows that are not held: the paint reads nothing, the page comes as soon as the
// event loop is free.
TEST_P(ModelloLineeProva, UnaRigaDipintaNonTenutaArrivaDopo)
{
    // Fills exactly three pages, so that the row looked at below falls in the third, away from the
    // page read at the binding.
    QStringList valori;
    for (int i = 4; i <= 3 * ModelloLinee::Pagina; ++i)
        valori << QStringLiteral("(2026, %1, 'R%1')").arg(i);
    esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES ") + valori.join(u','));
    collega();
    auto &m = pagina->Modello();
    const int lontana = 2 * ModelloLinee::Pagina + 5;
    const int letture = m.LettureEseguite();
    // A row not held answers with an empty text instead of reading inside the paint; asking for it
    // is also what requests its page.
    EXPECT_EQ(m.index(lontana, 2).data().toString(), QString());
    EXPECT_EQ(m.LettureEseguite(), letture);
    // The same cell is asked again until its page has come. The row index is zero-based, so its
    // text carries the index plus one.
    EXPECT_TRUE(AttendiFinche(
        [&] { return m.index(lontana, 2).data().toString() == QStringLiteral("R%1").arg(lontana + 1); }));
}

// The window reads the lines again after a save (as an insertion between lines makes it do): a new
// line past the first page is shown all the same, and the grid holds it once.
TEST_P(ModelloLineeProva, LaRigaSalvataOltreLaPaginaSiMostraAncheSeLeRigheSonoRilette)
{
    // Fills the first page to its last row, so the next line saved is the first one beyond it.
    QStringList valori;
    for (int i = 4; i <= ModelloLinee::Pagina; ++i)
        valori << QStringLiteral("(2026, %1, 'R%1')").arg(i);
    esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES ") + valori.join(u','));
    collega();
    // Stands in for a window that refreshes the list from its after-save callback, while the save
    // command is still running. The 0 returned raises no objection.
    finestra->suDop[OpLinee::SalvaRiga] = [this](QVariant &, QVariantList &) {
        pagina->AggiornaLista();
        return QVariant(0);
    };
    // Two rounds: the first crosses the page boundary, the second starts with the entry already
    // past it.
    for (int n = ModelloLinee::Pagina + 1; n <= ModelloLinee::Pagina + 2; ++n) {
        ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("Nuovo")), QString());
        testo->setText(QStringLiteral("N%1").arg(n));
        ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
        EXPECT_EQ(pagina->StatoLinPag(), 1);
        EXPECT_EQ(numero->text(), QString::number(n));
        EXPECT_EQ(pagina->RigaCorrente(), n - 1);
        // Exactly n rows: the line reread by the callback and the line added by the save are not
        // counted twice.
        EXPECT_EQ(pagina->Modello().rowCount(), n);
    }
    EXPECT_EQ(righe2026(), ModelloLinee::Pagina + 2);
}

// The format changes the displayed text alone: line number 1 shows as "1,00" while the value role
// still gives 1.
TEST_P(ModelloLineeProva, LeColonneNumericheSeguonoIlLoroFormato)
{
    collega();
    pagina->DecimaliColonna(QStringLiteral("NumRif"), 2);
    EXPECT_EQ(pagina->Modello().index(0, 1).data().toString(), QStringLiteral("1,00"));
    EXPECT_EQ(pagina->Modello().index(0, 1).data(ModelloLinee::RuoloValore).toInt(), 1);
}

TEST_P(ModelloLineeProva, GliImportiSeguonoLaValutaDellaRegistrazione)
{
    esegui(QStringLiteral(
        "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, ImportoMon) VALUES (2026, 7, 1, 1234.5)"));
    // This test binds by hand, as it needs another table; the criteria have to be in the window
    // before Collega reads the lines.
    finestra->criteri = { CriterioRicerca { QStringLiteral("Anno"), OperatoreRicerca::Uguale, 2026 },
        CriterioRicerca { QStringLiteral("NumReg"), OperatoreRicerca::Uguale, 7 } };
    pagina->ImpostaContesto(ctx);
    pagina->ImpostaTabella(QStringLiteral("MovPnDettApp"));
    pagina->ImpostaGriglia(griglia);
    pagina->DefinisciCampo(QStringLiteral("RigReg"), numero, QStringLiteral("Riga"), 1);
    pagina->DefinisciCampo(QStringLiteral("ImportoMon"), testo, QStringLiteral("Importo"));
    pagina->ImpostaFormatoImporti(QStringLiteral("#,##0.00"));
    pagina->Collega(*finestra, conn, chiave);
    // Found by name, because the column's position comes from the table and not from the order of
    // the fields defined above.
    const int colonna = pagina->Sorgente().Colonne().indexOf(QStringLiteral("ImportoMon"));
    ASSERT_GE(colonna, 0);
    // The same 1234.5 is shown with a thousands separator in the grid and without one in the edit
    // field.
    EXPECT_EQ(pagina->Modello().index(0, colonna).data().toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(testo->text(), QStringLiteral("1234,50"));
    // An entry in a currency with three decimals.
    pagina->ImpostaFormatoImporti(QStringLiteral("#,##0.000"));
    // A format set after the binding reaches the cells at once, with no second Collega.
    EXPECT_EQ(pagina->Modello().index(0, colonna).data().toString(), QStringLiteral("1.234,500"));
}

INSTANTIATE_TEST_SUITE_P(Motori, ModelloLineeProva, PN_MOTORI_DB);

} // namespace pn::test
