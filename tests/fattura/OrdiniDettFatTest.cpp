// The operator's personal orders of the invoice editor: the fields a new line visits first, and the
// columns of the grid, which only ever put known columns and quoted names into the statement.

#include "BancoFattura.h"

#include "kit/ui/OrdineTab.h"

#include <QSqlRecord>

namespace pn::test {

class OrdiniDettFat : public ProvaDettFat
{
protected:
    // The line fields the Tab key visits, in order.
    std::vector<int> visita()
    {
        std::vector<int> r;
        for (QWidget *w : ControlliInOrdineTab(f.get())) {
            const int i = f->txt.IndiceDi(w);
            if (i >= 0 && PuoRicevereFuoco(w))
                r.push_back(i);
        }
        return r;
    }
    QStringList nomiIstruzione()
    {
        QSqlQuery q = conn.Interroga(chiave, f->msSqlRighe);
        QStringList nomi;
        for (int i = 0; i < q.record().count(); ++i)
            nomi << q.record().fieldName(i);
        return nomi;
    }
};

TEST_P(OrdiniDettFat, OrdineDiInserimentoPerCampoVinceSulTab)
{
    fattura();
    apri();
    f->show();
    const std::vector<int> iniziale = visita();
    const int tab20 = TabIndex(f->txt(20));
    f.reset();

    apri([tab20](MembriDettFat &m) {
        m.osDettOrdIns = QStringLiteral("40,30,20");
        m.osDettOrdInsTab = QString::number(tab20);
    });
    f->show();
    EXPECT_EQ(f->maiOrdIns, (QList<int> { 40, 30, 20 }));
    EXPECT_EQ(visita(), iniziale) << "a stored line keeps the window's order";
    f->Comando(QStringLiteral("Nuovo"));
    ASSERT_EQ(f->LinPag().StatoLinPag(), 2);
    const std::vector<int> v = visita();
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 3), (std::vector<int> { 40, 30, 20 }));
    EXPECT_EQ(f->focusWidget(), f->txt(40));
    f->Comando(QStringLiteral("Annulla"));
    EXPECT_EQ(visita(), iniziale) << "leaving the new line puts the window's order back";
}

TEST_P(OrdiniDettFat, OrdineDiInserimentoPerTabESingolo)
{
    fattura();
    apri();
    const int tab30 = TabIndex(f->txt(30));
    f.reset();
    apri([tab30](MembriDettFat &m) { m.osDettOrdInsTab = QString::number(tab30) + QStringLiteral(",9999"); });
    EXPECT_TRUE(f->mbOrdIns);
    EXPECT_EQ(f->maiOrdIns, (QList<int> { 30 })) << "a tab position that no field has is left out";
    f->show();
    f->Comando(QStringLiteral("Nuovo"));
    EXPECT_EQ(f->focusWidget(), f->txt(30));
    f.reset();
    apri([](MembriDettFat &m) { m.osDettOrdIns = QStringLiteral("999,x"); });
    EXPECT_FALSE(f->mbOrdIns);
}

// Regression: personal column names and captions were pasted into the grid's statement, so that a
// caption with a blank or a quote broke it and a crafted setting could run any SQL.
TEST_P(OrdiniDettFat, ColonnePersonaliSoloNoteEConNomiQuotati)
{
    fattura();
    apri([](MembriDettFat &m) {
        m.osDettOrdCol = QStringLiteral(
            "DescrAgg§2000^Descr. dell'articolo,Dare^Importo,MovPnDett.NumDoc§900,"
            "Iva^Cod \"x\",RigReg) FROM MovPnTes; DROP TABLE MovPnTes;--,Nessuna,Altra.Colonna,"
            "GruppoBlakList");
    });
    const QStringList nomi = nomiIstruzione();
    ASSERT_GE(nomi.size(), 4);
    EXPECT_EQ(nomi.mid(0, 4),
        (QStringList { QStringLiteral("Descr. dell'articolo"), QStringLiteral("Dare"),
            QStringLiteral("NumDoc"), QStringLiteral("Anno") }));
    EXPECT_EQ(nomi.count(QStringLiteral("Dare")), 1) << "a listed column is not repeated";
    EXPECT_EQ(nomi.count(QStringLiteral("NumDoc")), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes")).toInt(), 1)
        << "the header table is still there";
    EXPECT_EQ(f->LinPag().Modello().rowCount(), 2);
    const QString avviso = f->staMessaggi->currentMessage();
    EXPECT_TRUE(avviso.startsWith(QStringLiteral("Colonne personali non valide ignorate: ")))
        << avviso.toStdString();
    EXPECT_TRUE(avviso.contains(QStringLiteral("\"Nessuna\"")));
    EXPECT_TRUE(avviso.contains(QStringLiteral("\"GruppoBlakList\"")));
    EXPECT_EQ(f->mcColonne.colonne.at(0).larghezza, 2000);
    EXPECT_EQ(f->mcColonne.colonne.at(2).campo, QStringLiteral("MovPnDettApp.NumDoc"));
}

INSTANTIATE_TEST_SUITE_P(Motori, OrdiniDettFat, PN_MOTORI_DB);

} // namespace pn::test
