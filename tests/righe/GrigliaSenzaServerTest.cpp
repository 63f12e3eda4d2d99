// The lines editor's grid with its reading cut: the grid paints and fits its columns from the rows
// it holds, no error leaves through the event loop (where it would end the program), the operator
// is told once, and the rows are read again at the next command once the reading works.

#include "BancoRighe.h"

#include "platform/util/Utilita.h"
#include "righe/VistaRigheDettDiv.h"
#include "support/ClusterProva.h"

#include <QApplication>
#include <QDate>

namespace pn::test {

namespace {

// What the grid shows, cell by cell.
QStringList Celle(const QTableView &griglia)
{
    QStringList celle;
    const QAbstractItemModel *m = griglia.model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            celle << m->index(r, c).data().toString();
    return celle;
}

int Dette(const QStringList &testi, const QString &parte)
{
    return static_cast<int>(testi.filter(parte).size());
}

} // namespace

class GrigliaSenzaLettura : public ProvaDettDiv
{
protected:
    void SetUp() override
    {
        ProvaDettDiv::SetUp();
        if (IsSkipped())
            return;
        esegui(QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Moneta, Cambio) VALUES (2026, 7, %1, "
            "%2, 1)")
                   .arg(ggUtil().FormatSql(QDate(2026, 3, 10), tiposql::Data),
                       ggUtil().FormatSql(ctx.gsMonetaDitta, tiposql::Testo)));
        riga(1, Banca, "D", "100");
        riga(2, Cassa, "A", "100");
        riga(3, Costo, "D", "40");
    }

    // The grid painted and its columns fitted, as the event loop does them.
    void dipingi()
    {
        f->dbgRiga->viewport()->repaint();
        f->dbgRiga->grab();
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

// The statement of the grid fails (its joined table gone, as a lost link fails it): a refresh,
// a paint and the column-fitting timer leave the rows shown as they were, and one message says
// so. Put back, the next command reads the grid again.
TEST_P(GrigliaSenzaLettura, LaGrigliaMostraLeRigheCheHaEIlGuastoSiDiceUnaVolta)
{
    apri();
    f->show();
    dipingi();
    const QStringList prima = Celle(*f->dbgRiga);
    ASSERT_TRUE(prima.contains(QStringLiteral("Cassa")));
    const qsizetype detti = messaggi.Testi().size();

    esegui(QStringLiteral("ALTER TABLE PianoConti RENAME TO PianoContiVia"));
    f->vista_->Rileggi();
    dipingi();
    f->vista_->Rileggi();
    dipingi();
    EXPECT_EQ(Celle(*f->dbgRiga), prima);
    const QStringList nuovi = messaggi.Testi().mid(detti);
    EXPECT_EQ(Dette(nuovi, QStringLiteral("Le righe non si sono potute leggere")), 1)
        << nuovi.join(u'|').toStdString();
    EXPECT_TRUE(f->vista_->Sospesa());

    esegui(
        QStringLiteral("UPDATE PianoContiVia SET Descrizione = 'Cassa sede' WHERE Gruppo = '01' AND Mastro = "
                       "'01' AND Conto = '001'"));
    esegui(QStringLiteral("ALTER TABLE PianoContiVia RENAME TO PianoConti"));
    f->Comando(QStringLiteral("Inizio"));
    dipingi();
    EXPECT_FALSE(f->vista_->Sospesa());
    EXPECT_TRUE(Celle(*f->dbgRiga).contains(QStringLiteral("Cassa sede")));
}

INSTANTIATE_TEST_SUITE_P(Motori, GrigliaSenzaLettura, PN_MOTORI_DB);

// The same with the server stopped under the open editor: the link is really lost.
class GrigliaSenzaServer : public GrigliaSenzaLettura
{
protected:
    void SetUp() override
    {
        AvviaClusterDellaProva(cluster);
        if (!cluster)
            return;
        GrigliaSenzaLettura::SetUp();
    }
    void TearDown() override
    {
        GrigliaSenzaLettura::TearDown();
        cluster.reset();
    }

    std::unique_ptr<ClusterDellaProva> cluster;
};

TEST_P(GrigliaSenzaServer, UnServerFermoNonChiudeIlProgrammaDallaGriglia)
{
    apri();
    f->show();
    dipingi();
    const QStringList prima = Celle(*f->dbgRiga);
    const qsizetype detti = messaggi.Testi().size();

    ASSERT_TRUE(cluster->Ferma()) << cluster->errore().toStdString();
    f->vista_->Rileggi();
    dipingi();
    f->vista_->RileggiSeSospesa();
    dipingi();
    EXPECT_EQ(Celle(*f->dbgRiga), prima);
    const QStringList nuovi = messaggi.Testi().mid(detti);
    EXPECT_EQ(Dette(nuovi, QStringLiteral("la connessione al server del database si è interrotta")), 1)
        << nuovi.join(u'|').toStdString();

    ASSERT_TRUE(cluster->Avvia()) << cluster->errore().toStdString();
    esegui(QStringLiteral("UPDATE PianoConti SET Descrizione = 'Cassa sede' WHERE Gruppo = '01' AND Mastro = "
                          "'01' AND Conto = '001'"));
    f->Comando(QStringLiteral("Inizio"));
    dipingi();
    EXPECT_FALSE(f->vista_->Sospesa());
    EXPECT_TRUE(Celle(*f->dbgRiga).contains(QStringLiteral("Cassa sede")));
}

INSTANTIATE_TEST_SUITE_P(
    Server, GrigliaSenzaServer, ::testing::Values(MotoreProva::Postgres), NomeMotoreProva);

} // namespace pn::test
