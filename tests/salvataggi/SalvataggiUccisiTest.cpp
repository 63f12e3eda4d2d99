// A program instance killed (kill -9) at a random moment while it saves new entries, hands them
// over to the lines and gives them up again: every header left in the journal has its lock, so
// that nothing lies in the books that the recovery of interrupted entries cannot find. Each round
// starts this test program again as a child, lets it work for a random time and kills it.

#include "contesto/Contesto.h"
#include "contesto/SinkMessaggi.h"
#include "header/frmPNTest.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/db/DbConn.h"
#include "righe/frmPNDettDiv.h"
#include "salvataggi/AziendaFiglio.h"
#include "salvataggi/NumeriSenzaBuchi.h"
#include "store/Archivi.h"
#include "suite/DittaDemo.h"
#include "support/AmbienteAzienda.h"
#include "support/Attesa.h"
#include "support/DatabaseProva.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>

using namespace pn;
using namespace pn::test;

namespace {

constexpr const char *VarDb = "PN_UCCISO_DB";
constexpr const char *Pronto = "PN-UCCISO-PRONTO";
// Rounds of each engine; each lives a few tenths of a second.
constexpr int Giri = 40;

// The header of the journal whose lines editor is closed at once without lines: the new entry
// is handed over (its lock carried on and its working lines loaded) and then given up, which
// deletes it with its lock.
class TestataRinunciata : public frmPNTest
{
public:
    void GestDettaglioDiv(int16_t piDaIns, bool pbDopoDupl, int32_t piGestDupl) override
    {
        frmPNTest::GestDettaglioDiv(piDaIns, pbDopoDupl, piGestDupl);
        bool agg = false, inIns = piDaIns == 1, scad = false, modif = false;
        DopoGestDettaglioDiv(agg, inIns, scad, modif);
    }
};

// The operator of the child: acknowledges every notice and answers No to any question.
class OperatoreFiglioUcciso : public SinkMessaggi
{
public:
    OperatoreFiglioUcciso()
        : precedente_(InstallaSinkMessaggi(this))
    { }
    ~OperatoreFiglioUcciso() override { InstallaSinkMessaggi(precedente_); }
    OperatoreFiglioUcciso(const OperatoreFiglioUcciso &) = delete;
    OperatoreFiglioUcciso &operator=(const OperatoreFiglioUcciso &) = delete;
    int16_t Mostra(const RichiestaMessaggio &r) override
    {
        testi << r.testo;
        return r.pulsanti.size() <= 1 ? 1 : 0;
    }
    int16_t MostraAvvisoSistema(const QString &testo, const QString &, StileAvviso) override
    {
        testi << testo;
        return 1;
    }
    QStringList testi;

private:
    SinkMessaggi *precedente_ = nullptr;
};

// The child: saves new salary entries one after the other until it is killed.
TEST(FiglioUcciso, DISABLED_Esegui)
{
    const QString nome = qEnvironmentVariable(VarDb);
    if (nome.isEmpty())
        GTEST_SKIP() << "solo come processo figlio del test delle uccisioni";

    AziendaFiglio az(nome);
    const int anno = az.anno;
    az.amb.host.ImpostaParametro(QStringLiteral("Ditta.Moneta"), QStringLiteral("Euro"));
    OperatoreFiglioUcciso messaggi;

    TestataRinunciata f;
    f.ImpostaArchivio(*ArchivioDi(QStringLiteral("N")));
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1);
    f.show();
    QApplication::processEvents();
    std::puts(Pronto);
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        if (f.ogComPag->Modo() != ModoPagina::Ricerca)
            f.ButtonComando(QStringLiteral("Ricerca"));
        f.txt(20)->setText(QString::number(anno));
        f.txt(10)->setText(QStringLiteral("0"));
        f.ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Inserimento);
        f.txt(40)->setText(QStringLiteral("STI"));
        f.MostraCausale(true);
        f.txt(140)->setText(QStringLiteral("Stipendi %1").arg(i));
        f.txt(200)->setText(QStringLiteral("Euro"));
        f.txt(210)->setText(QStringLiteral("1"));
        f.ButtonComando(QStringLiteral("Salva"));
        QApplication::processEvents();
        // Saved, handed over and given up: the page is empty again, and nothing was said.
        std::printf("giro %d %s\n", i, qPrintable(messaggi.testi.join(u'|')));
        std::fflush(stdout);
        ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Ricerca);
        ASSERT_TRUE(messaggi.testi.isEmpty());
    }
}

class SalvataggiUccisi : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        conn.ChiudiDb(chiave);
        RiempiDittaDemo(nomeDb());
        chiave = conn.ApriDb(nomeDb());
    }

    // One child, killed after a random time once it is working; the number of entries it got
    // through.
    int giro()
    {
        QProcess figlio;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QString::fromLatin1(VarDb), nomeDb());
        figlio.setProcessEnvironment(env);
        figlio.setProcessChannelMode(QProcess::MergedChannels);
        figlio.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=FiglioUcciso.DISABLED_Esegui") });
        if (!figlio.waitForStarted()) {
            ADD_FAILURE() << "il figlio non parte";
            return 0;
        }
        QByteArray uscita;
        // Bounded only so that a child gone astray cannot hang the suite.
        for (int i = 0; i < 60 && !uscita.contains(Pronto) && figlio.state() != QProcess::NotRunning; ++i) {
            figlio.waitForReadyRead(1000);
            uscita += figlio.readAll();
        }
        if (!uscita.contains(Pronto)) {
            ADD_FAILURE() << uscita.toStdString();
            figlio.kill();
            figlio.waitForFinished();
            return 0;
        }
        QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(40, limite_)));
        figlio.kill();
        figlio.waitForFinished();
        uscita += figlio.readAll();
        EXPECT_EQ(figlio.exitStatus(), QProcess::CrashExit) << uscita.toStdString();
        const int fatti = static_cast<int>(uscita.count("giro "));
        // On a busy machine a save takes longer than the kill's window: a child that got
        // through nothing gives the next one twice the time, so the kills still fall after saves.
        if (fatti == 0)
            limite_ = std::min(limite_ * 2, 12800);
        return fatti;
    }
    int limite_ = 400;

    // The salary headers of the year without lines: those the kills left.
    QList<int> senzaRighe()
    {
        QList<int> n;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT NumReg FROM MovPnTes T WHERE Anno = %1 AND Causale = 'STI' AND NOT EXISTS "
                "(SELECT 1 FROM MovPnDett D WHERE D.Anno = T.Anno AND D.NumReg = T.NumReg) ORDER BY NumReg")
                .arg(QDate::currentDate().year()));
        while (q.next())
            n << q.value(0).toInt();
        return n;
    }

    // The headers of the year that no lock names.
    QList<int> senzaBlocco()
    {
        QList<int> n;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT NumReg FROM MovPnTes T WHERE Anno = %1 AND Causale = 'STI' AND NOT EXISTS "
                           "(SELECT 1 FROM LockGest L WHERE L.Tipo = 'C' AND L.Anno = T.Anno AND L.NumReg = "
                           "T.NumReg) ORDER BY NumReg")
                .arg(QDate::currentDate().year()));
        while (q.next())
            n << q.value(0).toInt();
        return n;
    }
};

// The headers without lines the kills left, each opened by the same user at the same workstation,
// which takes its lock back, and completed with two lines as the new entry it is. False, with what
// the windows said, at the first that was not.
void CompletaRimaste(const QString &nomeDb, const QList<int> &rimaste, QString &detti)
{
    AziendaFiglio az(nomeDb);
    az.amb.host.ImpostaParametro(QStringLiteral("Ditta.Moneta"), QStringLiteral("Euro"));
    OperatoreFiglioUcciso messaggi;
    frmPNTest f;
    f.ImpostaArchivio(*ArchivioDi(QStringLiteral("N")));
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1);
    f.show();
    f.impostazioni.mbTornaInIns = false;
    for (int n : rimaste) {
        if (f.ogComPag->Modo() != ModoPagina::Ricerca)
            f.ButtonComando(QStringLiteral("Ricerca"));
        f.txt(20)->setText(QString::number(az.anno));
        f.txt(10)->setText(QString::number(n));
        f.ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza) << n;
        f.ButtonComando(QStringLiteral("Dettaglio"));
        detti = messaggi.testi.join(u'|');
        ASSERT_TRUE(f.dettaglio.mfrmDettDiv && f.dettaglio.mfrmDettDiv->isVisible()) << n;
        frmPNDettDiv &d = *f.dettaglio.mfrmDettDiv;
        EXPECT_TRUE(d.obInIns) << n;
        for (const auto &[conto, dare] :
            { std::pair { "04-03-001", true }, std::pair { "01-02-001", false } }) {
            if (d.LinPag().StatoLinPag() != 2)
                d.Comando(QStringLiteral("Nuovo"));
            d.txt(20)->setText(QString::fromLatin1(conto));
            d.CampoCambiato(20);
            (dare ? d.OptDare : d.OptAvere)->setChecked(true);
            d.txt(30)->setText(QStringLiteral("100"));
            d.CampoCambiato(30);
            ASSERT_EQ(d.Comando(QStringLiteral("Salva")), QString()) << n;
        }
        d.Comando(QStringLiteral("Chiudi"));
        detti = messaggi.testi.join(u'|');
        ASSERT_FALSE(f.dettaglio.mfrmDettDiv && f.dettaglio.mfrmDettDiv->isVisible()) << n;
        AttendiFinche([&f] { return !f.timComPag.Attivo(); });
    }
}

TEST_P(SalvataggiUccisi, OgniTestataRimastaHaIlSuoBlocco)
{
    int movimenti = 0;
    for (int g = 0; g < Giri && !HasFailure(); ++g) {
        movimenti += giro();
        ASSERT_EQ(senzaBlocco(), QList<int> {}) << "giro " << g;
    }
    // The children got through entries, so the kills fell all over the cycle.
    EXPECT_GT(movimenti, Giri);
    // Every entry given up was the last of the year, and its number went to the next: no hole.
    EXPECT_EQ(BuchiNellaNumerazione(conn, chiave,
                  QStringLiteral("SELECT NumReg FROM MovPnTes WHERE Anno = %1 ORDER BY NumReg")
                      .arg(QDate::currentDate().year())),
        QString());
    const QList<int> rimaste = senzaRighe();
    std::printf("%d movimenti in %d giri, %d testate rimaste col blocco\n", movimenti, Giri,
        static_cast<int>(rimaste.size()));
    // Their user completes them: no header without lines, no lock and no hole is left.
    QString detti;
    CompletaRimaste(nomeDb(), rimaste, detti);
    EXPECT_FALSE(HasFatalFailure()) << detti.toStdString();
    EXPECT_EQ(senzaRighe(), QList<int> {});
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 0);
    EXPECT_EQ(BuchiNellaNumerazione(conn, chiave,
                  QStringLiteral("SELECT NumReg FROM MovPnTes WHERE Anno = %1 ORDER BY NumReg")
                      .arg(QDate::currentDate().year())),
        QString());
}

INSTANTIATE_TEST_SUITE_P(Motori, SalvataggiUccisi, PN_MOTORI_DB);

} // namespace
