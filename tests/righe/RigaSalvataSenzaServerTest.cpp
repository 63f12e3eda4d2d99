// The server stopped just after a new line's unit of work committed, before the editor could read
// the grid again: the operator reads that the line is saved, and "Salva" answers so too (whatever
// acts on the answer must not type the line a second time); the grid is read again at the next
// command, once the server is back, with the line in it once.

#include "BancoRighe.h"

#include "platform/util/Utilita.h"
#include "support/ClusterProva.h"
#include "support/FermoDopoConferma.h"
#include "support/GuidaTasti.h"
#include "support/RigaNonSalvataSenzaServer.h"

#include <QDate>
#include <utility>

namespace pn::test {
namespace {

class RigaSalvataSenzaServer : public ProvaDettDiv
{
protected:
    void SetUp() override
    {
        AvviaClusterDellaProva(cluster);
        if (!cluster)
            return;
        ProvaDettDiv::SetUp();
        esegui(QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Moneta, Cambio) VALUES (2026, 7, %1, "
            "%2, 1)")
                   .arg(ggUtil().FormatSql(QDate(2026, 3, 10), tiposql::Data),
                       ggUtil().FormatSql(ctx.gsMonetaDitta, tiposql::Testo)));
        riga(1, Banca, "D", "100");
    }
    void TearDown() override
    {
        if (cluster)
            ProvaDettDiv::TearDown();
        cluster.reset();
    }

    std::unique_ptr<ClusterDellaProva> cluster;
};

TEST_P(RigaSalvataSenzaServer, SalvaRispondeSalvataComeIlMessaggio)
{
    auto editore = std::make_unique<FermoDopoConferma<frmPNDettDiv>>(ctx);
    FermoDopoConferma<frmPNDettDiv> &d = *editore;
    f = std::move(editore);
    d.osAnno = 2026;
    d.osNumReg = 7;
    d.osMoneta = ctx.gsMonetaDitta;
    d.osDataReg = QStringLiteral("10/03/2026");
    tieniMovimento(d);
    d.Carica();
    d.ImpostaAbilRW(1);
    const auto riga = [&d](const char *conto) {
        ASSERT_EQ(d.Comando(QStringLiteral("Nuovo")), QString());
        d.txt(20)->setText(QString::fromLatin1(conto).remove(u'-'));
        d.CampoCambiato(20);
        d.OptAvere->setChecked(true);
        d.txt(30)->setText(QStringLiteral("100"));
        d.CampoCambiato(30);
    };
    const auto righe = [this] {
        return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7"))
            .toInt();
    };
    riga(Cassa);
    ASSERT_FALSE(HasFatalFailure());
    const qsizetype prima = messaggi.Testi().size();
    d.dopoConferma = [this] { ASSERT_TRUE(cluster->Ferma()) << cluster->errore().toStdString(); };

    // Committed, then the link gone: the answer says saved, and so does whatever the operator reads.
    EXPECT_EQ(d.Comando(QStringLiteral("Salva")), QString());
    const QString detti = messaggi.Testi().mid(prima).join(u'|');
    EXPECT_FALSE(detti.contains(QStringLiteral("non è stata salvata"))) << detti.toStdString();
    EXPECT_FALSE(detti.contains(QStringLiteral("non si sono potute leggere"))) << detti.toStdString();

    // The server back, the grid read again (the first reading may meet the link lost, and tell
    // it): the line is in the entry once.
    ASSERT_TRUE(cluster->Avvia()) << cluster->errore().toStdString();
    if (!d.Comando(QStringLiteral("Aggiorna")).isEmpty()) {
        EXPECT_EQ(d.Comando(QStringLiteral("Aggiorna")), QString())
            << messaggi.Testi().join(u'|').toStdString();
    }
    EXPECT_EQ(d.LinPag().Modello().rowCount(), 2);
    EXPECT_EQ(righe(), 2);
}

// A line whose save met the server stopped in the account's own check was told only that the data
// could not be read, as if nothing of the operator's were at stake.
TEST_P(RigaSalvataSenzaServer, RigaNonSalvataRestaNeiCampi)
{
    ProvaRigaNonSalvataSenzaServer<frmPNDettDiv>(
        *cluster, messaggi,
        [this]() -> frmPNDettDiv & {
            f.reset();
            apri([](frmPNDettDiv &d) { d.osDataReg = QStringLiteral("10/03/2026"); });
            f->show();
            f->activateWindow();
            EXPECT_TRUE(AttendiFinche([this] { return f->isActiveWindow(); }));
            f->Comando(QStringLiteral("Nuovo"));
            f->txt(20)->setFocus();
            return *f;
        },
        "0101001",
        [] {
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
    Server, RigaSalvataSenzaServer, ::testing::Values(MotoreProva::Postgres), NomeMotoreProva);

} // namespace
} // namespace pn::test
