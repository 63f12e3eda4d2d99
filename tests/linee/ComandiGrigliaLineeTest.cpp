// The component's grid commands that need no input: the bookmark and the refresh.

#include "BancoLinee.h"

namespace pn::test {

class ComandiGrigliaLinee : public ProvaLinee
{
};

// The current line is found again after the grid is read anew, also past the first page of rows.
TEST_P(ComandiGrigliaLinee, AggiornaTieneLaRigaOltreLaPrimaPagina)
{
    QStringList valori;
    for (int n = 4; n <= ModelloLinee::Pagina + 50; ++n)
        valori << QStringLiteral("(2026, %1, 'R%1')").arg(n);
    esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES ") + valori.join(u','));
    collega();
    ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("Fine")), QString());
    ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("Precedente")), QString());
    const int riga = pagina->RigaCorrente();
    ASSERT_GT(riga, ModelloLinee::Pagina);
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Aggiorna")), QString());
    EXPECT_EQ(pagina->RigaCorrente(), riga);
    EXPECT_EQ(testo->text(), QStringLiteral("R%1").arg(ModelloLinee::Pagina + 49));
    EXPECT_EQ(finestra->stati.value(finestra->stati.size() - 1), QStringLiteral("Righe aggiornate"));
}

TEST_P(ComandiGrigliaLinee, VaiATornaAllaRigaSegnataFinoAQuandoEsiste)
{
    collega();
    EXPECT_FALSE(pagina->TastoAttivo(QStringLiteral("VaiA")));
    ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("Successiva")), QString());
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Punta")), QString());
    EXPECT_EQ(pagina->Segnalibro(), QStringLiteral("2026|2"));
    EXPECT_TRUE(pagina->TastoAttivo(QStringLiteral("VaiA")));
    // A line changed since it was marked is still the line marked.
    pagina->EseguiTasto(QStringLiteral("Fine"));
    pagina->EseguiTasto(QStringLiteral("Inizio"));
    testo->setText(QStringLiteral("A2"));
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("VaiA")), QString());
    EXPECT_EQ(testoRiga(1), QStringLiteral("A2")) << "the line left was saved first";
    EXPECT_EQ(testo->text(), QStringLiteral("B"));
    // Once deleted, going back to it says so and stays.
    ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("Cancella")), QString());
    pagina->EseguiTasto(QStringLiteral("Inizio"));
    finestra->stati.clear();
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("VaiA")), QString());
    EXPECT_EQ(pagina->RigaCorrente(), 0);
    EXPECT_EQ(finestra->stati, QStringList { QStringLiteral("La riga segnata non è più tra le righe") });
}

INSTANTIATE_TEST_SUITE_P(Motori, ComandiGrigliaLinee, PN_MOTORI_DB);

} // namespace pn::test
