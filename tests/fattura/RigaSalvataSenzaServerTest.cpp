// The server stopped just after a new invoice line's unit of work committed, before the editor
// could read the grid again: the operator reads that the line is saved, and "Salva" answers so too;
// the grid is read again at the next command, once the server is back, with the line in it once.

#include "fattura/BancoFattura.h"

#include "support/ClusterProva.h"
#include "support/FermoDopoConferma.h"
#include "support/GuidaTasti.h"
#include "support/RigaNonSalvataSenzaServer.h"

#include <utility>

namespace pn::test {
namespace {

class RigaSalvataSenzaServerFat : public ProvaDettFat
{
protected:
    void SetUp() override
    {
        AvviaClusterDellaProva(cluster);
        if (!cluster)
            return;
        ProvaDettFat::SetUp();
        riga(1, "05-01-001", "D", "1220");
        riga(2, "08-01-001", "A", "1000", "10", "100", "0");
    }
    void TearDown() override
    {
        if (cluster)
            ProvaDettFat::TearDown();
        cluster.reset();
    }

    std::unique_ptr<ClusterDellaProva> cluster;
};

TEST_P(RigaSalvataSenzaServerFat, SalvaRispondeSalvataComeIlMessaggio)
{
    auto editore = std::make_unique<FermoDopoConferma<frmPNDettFat>>(ctx);
    FermoDopoConferma<frmPNDettFat> &d = *editore;
    f = std::move(editore);
    MembriDettFat m = membriVendita();
    tieniMovimento(m);
    d.Imposta(m);
    d.mpBlocchi = bloccoEditore.get();
    ASSERT_TRUE(d.Carica());
    d.ImpostaAbilRW(1);
    ASSERT_EQ(d.Comando(QStringLiteral("Nuovo")), QString());
    for (const auto &[indice, testo] :
        { std::pair { 20, "0801001" }, std::pair { 30, "10" }, std::pair { 40, "100" } }) {
        d.txt_GotFocus(indice);
        d.txt(indice)->setText(QString::fromLatin1(testo));
        d.txt_LostFocus(indice);
    }
    const qsizetype prima = messaggi.Testi().size();
    d.dopoConferma = [this] { ASSERT_TRUE(cluster->Ferma()) << cluster->errore().toStdString(); };

    EXPECT_EQ(d.Comando(QStringLiteral("Salva")), QString());
    const QString detti = messaggi.Testi().mid(prima).join(u'|');
    EXPECT_TRUE(
        detti.contains(QStringLiteral("La riga è stata salvata, ma la finestra non si è potuta aggiornare")))
        << detti.toStdString();
    EXPECT_FALSE(detti.contains(QStringLiteral("non è stata salvata"))) << detti.toStdString();
    EXPECT_FALSE(detti.contains(QStringLiteral("non si sono potute leggere"))) << detti.toStdString();
    EXPECT_NE(d.LinPag().StatoLinPag(), 2) << "no line left typed, to be saved a second time";

    ASSERT_TRUE(cluster->Avvia()) << cluster->errore().toStdString();
    EXPECT_EQ(d.Comando(QStringLiteral("Nuovo")), QString()) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(d.LinPag().Modello().rowCount(), 2);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7")).toInt(),
        3);
}

// A line whose save met the server stopped in the account's own check was told only that the data
// could not be read, as if nothing of the operator's were at stake.
TEST_P(RigaSalvataSenzaServerFat, RigaNonSalvataRestaNeiCampi)
{
    ProvaRigaNonSalvataSenzaServer<frmPNDettFat>(
        *cluster, messaggi,
        [this]() -> frmPNDettFat & {
            f.reset();
            apri();
            f->show();
            f->activateWindow();
            EXPECT_TRUE(AttendiFinche([this] { return f->isActiveWindow(); }));
            f->Comando(QStringLiteral("Nuovo"));
            f->txt(20)->setFocus();
            return *f;
        },
        "0801001",
        [] {
            Premi(Qt::Key_Return);
            Digita(QStringLiteral("10"));
            Premi(Qt::Key_Return);
            Digita(QStringLiteral("100"));
        },
        [this] {
            return valore(
                QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7"))
                .toInt();
        });
}

INSTANTIATE_TEST_SUITE_P(
    Server, RigaSalvataSenzaServerFat, ::testing::Values(MotoreProva::Postgres), NomeMotoreProva);

} // namespace
} // namespace pn::test
