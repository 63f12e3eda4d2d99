#include "BancoLinee.h"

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

TEST_P(ModelloLineeProva, UnaRigaSalvataAggiornaSoloLaSuaRiga)
{
    collega();
    auto &m = pagina->Modello();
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
    EXPECT_EQ(cambiate, (std::vector<std::pair<int, int>> { { 1, 1 } }));
    EXPECT_EQ(m.index(1, 2).data().toString(), QStringLiteral("Cambiata"));
}

TEST_P(ModelloLineeProva, LeRigheArrivanoAPagine)
{
    QStringList valori;
    for (int i = 4; i <= ModelloLinee::Pagina + 10; ++i)
        valori << QStringLiteral("(2026, %1, 'R')").arg(i);
    esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES ") + valori.join(u','));
    collega();
    auto &m = pagina->Modello();
    EXPECT_EQ(m.rowCount(), ModelloLinee::Pagina);
    EXPECT_TRUE(m.canFetchMore({}));
    EXPECT_EQ(contatore->text(), QStringLiteral("1 / %1+").arg(ModelloLinee::Pagina));
    pagina->EseguiTasto(QStringLiteral("Fine"));
    EXPECT_EQ(m.rowCount(), ModelloLinee::Pagina + 10);
    EXPECT_EQ(numero->text(), QString::number(ModelloLinee::Pagina + 10));
}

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
    finestra->criteri = { CriterioRicerca { QStringLiteral("Anno"), OperatoreRicerca::Uguale, 2026 },
        CriterioRicerca { QStringLiteral("NumReg"), OperatoreRicerca::Uguale, 7 } };
    pagina->ImpostaContesto(ctx);
    pagina->ImpostaTabella(QStringLiteral("MovPnDettApp"));
    pagina->ImpostaGriglia(griglia);
    pagina->DefinisciCampo(QStringLiteral("RigReg"), numero, QStringLiteral("Riga"), 1);
    pagina->DefinisciCampo(QStringLiteral("ImportoMon"), testo, QStringLiteral("Importo"));
    pagina->ImpostaFormatoImporti(QStringLiteral("#,##0.00"));
    pagina->Collega(*finestra, conn, chiave);
    const int colonna = pagina->Sorgente().Colonne().indexOf(QStringLiteral("ImportoMon"));
    ASSERT_GE(colonna, 0);
    EXPECT_EQ(pagina->Modello().index(0, colonna).data().toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(testo->text(), QStringLiteral("1234,50"));
    // An entry in a currency with three decimals.
    pagina->ImpostaFormatoImporti(QStringLiteral("#,##0.000"));
    EXPECT_EQ(pagina->Modello().index(0, colonna).data().toString(), QStringLiteral("1.234,500"));
}

INSTANTIATE_TEST_SUITE_P(Motori, ModelloLineeProva, PN_MOTORI_DB);

} // namespace pn::test
