// The server restarted while the operator records an entry: the save in flight fails once, with
// an Italian message that says the connection was lost and nothing was saved, and the next save
// of the same entry, in the same window and process, is saved. On a cluster of its own.

#include "header/BancoTestata.h"

#include "kit/ui/PaginaComandi.h"
#include "support/ClusterProva.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The header window, recording the line editor its save opens instead of opening it.
class TestataRegistrata : public frmPNTest
{
public:
    QStringList aperte;
    void GestDettaglioFat(int16_t, bool, int32_t) override { aperte << QStringLiteral("RigheFattura"); }
    void GestDettaglioDiv(int16_t, bool, int32_t) override { aperte << QStringLiteral("RigheDiverse"); }
    void GestScadenziario() override { aperte << QStringLiteral("Scadenziario"); }
};

TEST(ServerPersoTestata, UnRiavvioDelServerFaFallireUnaVoltaIlSalvataggioEIlSuccessivoRiesce)
{
    if (TestoOdbcProva().isEmpty())
        GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota (la esporta .ci/run)";
    ClusterProva cluster;
    ASSERT_TRUE(cluster.errore().isEmpty()) << cluster.errore().toStdString();
    // The company of this test lives on its own cluster.
    const QByteArray condiviso = qgetenv("PN_TEST_ODBC");
    qputenv("PN_TEST_ODBC", cluster.testo().toUtf8());
    struct Ripristino
    {
        QByteArray valore;
        ~Ripristino() { qputenv("PN_TEST_ODBC", valore); }
    } ripristino { condiviso };

    BancoTestata banco(MotoreProva::Postgres);
    banco.amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
    TestataRegistrata &f = banco.Finestra<TestataRegistrata>();
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1);
    f.show();
    QApplication::processEvents();

    // A new general entry, as the operator fills it.
    const QString anno = QString::number(banco.anno);
    f.txt(20)->setText(anno);
    f.txt(10)->setText(QStringLiteral("0"));
    f.ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Inserimento) << banco.messaggi.Testi().join(u'|').toStdString();
    f.txt(40)->setText(QStringLiteral("GIR"));
    f.MostraCausale(true);
    f.txt(140)->setText(QStringLiteral("Giroconto"));
    f.txt(200)->setText(QStringLiteral("Euro"));
    f.txt(210)->setText(QStringLiteral("1"));
    const auto contaTestate = [&] {
        QSqlQuery q = banco.conn.Interroga(banco.chiave, QStringLiteral("SELECT COUNT(*) FROM MovPnTes"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int prima = contaTestate();
    // Alt+S, as the operator saves, on the field that has the focus.
    const auto salva = [&] {
        QWidget *w = QApplication::focusWidget();
        Premi(Qt::Key_S, Qt::AltModifier, std::nullopt, w && w->window() == &f ? w : &f);
    };

    ASSERT_TRUE(cluster.Riavvia()) << cluster.errore().toStdString();
    salva();
    QApplication::processEvents();
    ASSERT_FALSE(banco.messaggi.Testi().isEmpty());
    const QString messaggio = banco.messaggi.Testi().join(u'|');
    EXPECT_TRUE(messaggio.contains(QStringLiteral(
        "La connessione al server del database si è interrotta: l'operazione in corso non è stata salvata.")))
        << messaggio.toStdString();
    EXPECT_EQ(banco.messaggi.Testi().size(), 1) << messaggio.toStdString();
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_TRUE(f.aperte.isEmpty());

    // The operator saves again: the program has connected again and the entry is saved.
    salva();
    QApplication::processEvents();
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza) << banco.messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(contaTestate(), prima + 1);
    EXPECT_EQ(f.aperte, QStringList { QStringLiteral("RigheDiverse") });
}

} // namespace
