// The operator's extra columns of the entry list ("ListaAggEle") across a first read that fails:
// the header table out of reach, or the server stopped under the program. Nothing of the setting
// is lost, and the columns are there when the list reads again.

#include "header/BancoTestata.h"
#include "lista/ColonneAggiunteProva.h"
#include "support/ClusterProva.h"
#include "support/GuidaTasti.h"

#include "contesto/Contesto.h"
#include "contesto/ParametriHost.h"
#include "lista/frmPNTestLis.h"
#include "platform/db/Transazioni.h"

#include <QApplication>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// How the list's first read fails.
enum class GuastoLettura {
    TabellaVia, // the header table renamed away under the program
    ServerFermo, // the server stopped: the link is lost
};

struct CasoLetturaFallita
{
    const char *nome;
    MotoreProva motore;
    GuastoLettura guasto;
};

const CasoLetturaFallita kCasiLetturaFallita[] = {
    { "TabellaVia", MotoreProva::Sqlite, GuastoLettura::TabellaVia },
    { "TabellaVia", MotoreProva::Postgres, GuastoLettura::TabellaVia },
    { "ServerFermo", MotoreProva::Postgres, GuastoLettura::ServerFermo },
};

// Two columns the server takes, one it refuses.
const char *const kAggiunte = "NumReg * 10,1,,Dieci§CIG,2,,CIG§ColonnaCheNonCe + 1,3,,Mai";

class ColonneDopoLetturaFallita : public ::testing::TestWithParam<CasoLetturaFallita>
{
protected:
    void SetUp() override
    {
        const CasoLetturaFallita &c = GetParam();
        if (c.motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        if (c.guasto == GuastoLettura::ServerFermo) {
            AvviaClusterDellaProva(cluster);
            if (!cluster)
                return;
        }
        banco = std::make_unique<BancoTestata>(c.motore);
        banco->amb.host.ImpostaPersonal(
            QStringLiteral("PN"), QStringLiteral("ListaAggEle"), QString::fromUtf8(kAggiunte));
    }
    void TearDown() override
    {
        banco.reset();
        cluster.reset();
    }

    void rinomina(const char *da, const char *a)
    {
        Transazione t(banco->conn, banco->chiave);
        banco->conn.EseguiSql(banco->chiave,
            QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QLatin1String(da), QLatin1String(a)));
        t.conferma();
    }
    void guasta()
    {
        if (GetParam().guasto == GuastoLettura::ServerFermo)
            ASSERT_TRUE(cluster->Ferma()) << cluster->errore().toStdString();
        else
            rinomina("MovPnTes", "MovPnTesVia");
    }
    void ripara()
    {
        if (GetParam().guasto == GuastoLettura::ServerFermo)
            ASSERT_TRUE(cluster->Avvia()) << cluster->errore().toStdString();
        else
            rinomina("MovPnTesVia", "MovPnTes");
    }

    // The key pressed where the window's cursor is.
    static void Tasto(QWidget &finestra, Qt::Key tasto)
    {
        QApplication::setActiveWindow(&finestra);
        ASSERT_TRUE(AttendiFinche([&] { return QApplication::activeWindow() == &finestra; }));
        QWidget *w = QApplication::focusWidget();
        Premi(tasto, Qt::AltModifier, std::nullopt, w && w->window() == &finestra ? w : &finestra);
    }

    static QString Stato(frmPNTestLis &l) { return l.findChild<QStatusBar *>()->currentMessage(); }

    std::unique_ptr<ClusterDellaProva> cluster;
    // Declared after the cluster, so closed before it goes.
    std::unique_ptr<BancoTestata> banco;
};

// The list's first read failed and the window judged every column it could not check as refused:
// the operator's columns were gone until the program started again.
TEST_P(ColonneDopoLetturaFallita, LeColonneDellOperatoreTornanoAllaLetturaSeguente)
{
    frmPNTest &f = banco->Finestra();
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1) << banco->amb.host.MsgBox().join(u'\n').toStdString();
    f.show();
    ASSERT_NO_FATAL_FAILURE(guasta());

    // Alt+L: the list opens and its first read fails, which the operator is told.
    const qsizetype detti = banco->messaggi.Testi().size();
    ASSERT_NO_FATAL_FAILURE(Tasto(f, Qt::Key_L));
    auto *lista = f.findChild<frmPNTestLis *>();
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(AttendiFinche([&] { return lista->isVisible() && !lista->timVarie.Attivo(); }));
    EXPECT_GT(banco->messaggi.Testi().size(), detti);
    EXPECT_EQ(Stato(*lista), QString()); // no column named as refused
    EXPECT_EQ(LeggiPersonal(gContesto(), QStringLiteral("PN"), QStringLiteral("ListaAggEle"), QString()),
        QString::fromUtf8(kAggiunte));

    // Put right, Alt+R reads the list again with the operator's columns; the one the server
    // refuses is named and left out, as on a read that never failed.
    ASSERT_NO_FATAL_FAILURE(ripara());
    ASSERT_NO_FATAL_FAILURE(Tasto(*lista, Qt::Key_R));
    ModelloLista &m = lista->ogComlin->Modello();
    ASSERT_TRUE(AttendiFinche([&] { return m.rowCount() == 3; }))
        << banco->messaggi.Testi().join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(ConDieciECig(m));
    EXPECT_EQ(
        Stato(*lista), QStringLiteral("Colonne aggiunte (ListaAggEle) non accettate: ColonnaCheNonCe + 1"));
}

INSTANTIATE_TEST_SUITE_P(Casi, ColonneDopoLetturaFallita, ::testing::ValuesIn(kCasiLetturaFallita),
    [](const ::testing::TestParamInfo<CasoLetturaFallita> &i) {
        return NomeCasoPoiMotore(i.param.motore, i.param.nome);
    });

} // namespace
