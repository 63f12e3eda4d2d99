// Several program instances saving new purchase invoices at once through the header window, on
// one company database: 8 processes × 200 saves. Every save goes through at the first try (a file
// or a row held by another instance is waited for), each with its lock; registration numbers must
// come out unique and without gaps, and protocol numbers exactly 1…1600 in the purchase register.
// Each child is this test program run again for the child test only; the parent kills them all
// and fails when they outlast the time limit. The protocol dates come in no order: every drawn
// number advances the numerator all the same.

#include "contesto/Contesto.h"
#include "contesto/SinkMessaggi.h"
#include "header/frmPNTest.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/db/DbConn.h"
#include "salvataggi/AziendaFiglio.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "suite/DittaDemo.h"
#include "support/AmbienteAzienda.h"
#include "support/DatabaseProva.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

constexpr int ProcessiConcorrenti = 8;
// PN_SALVA_QUANTI changes the saves of each child, to study a slow machine; 200 otherwise.
int Salvataggi()
{
    const int n = qEnvironmentVariableIntValue("PN_SALVA_QUANTI");
    return n > 0 ? n : 200;
}
constexpr int LimiteSecondiConcorrenza = 300;

// The header window of the journal; the line editor that opens after a new invoice is saved is
// not this test's subject: the entry's lock, committed with its header, is given back at once.
class TestataConcorrente : public frmPNTest
{
public:
    void GestDettaglioFat(int16_t, bool, int32_t) override { rilascia(); }
    void GestDettaglioDiv(int16_t, bool, int32_t) override { rilascia(); }
    int senzaBlocco = 0;

private:
    void rilascia()
    {
        if (ggComLock().PassoTenuto(msRecLock, osTipoGestMovPN, static_cast<int16_t>(txt(20)->text().toInt()),
                txt(10)->text().toInt())
            != QStringLiteral("0"))
            ++senzaBlocco;
        SbloccaMov(msRecLock);
    }
};

// The operator of a child: acknowledges every notice and, as an operator who waits for a
// colleague, answers "&Si" when the register's numerator is in use; any other question is an
// unexpected one and answers No. Remembers every text.
class OperatoreFiglio : public SinkMessaggi
{
public:
    OperatoreFiglio()
        : precedente_(InstallaSinkMessaggi(this))
    { }
    ~OperatoreFiglio() override { InstallaSinkMessaggi(precedente_); }
    OperatoreFiglio(const OperatoreFiglio &) = delete;
    OperatoreFiglio &operator=(const OperatoreFiglio &) = delete;

    int16_t Mostra(const RichiestaMessaggio &richiesta) override
    {
        testi << richiesta.testo;
        if (richiesta.pulsanti.size() <= 1
            || richiesta.testo == QLatin1String("Tabella numeratore in uso: riprovo?"))
            return 1;
        return 0;
    }
    int16_t MostraAvvisoSistema(const QString &testo, const QString &, StileAvviso) override
    {
        testi << testo;
        return 1;
    }
    std::optional<QString> ChiediTesto(const QString &domanda, const QString &, const QString &) override
    {
        testi << domanda;
        return std::nullopt;
    }

    QStringList testi;

private:
    SinkMessaggi *precedente_ = nullptr;
};

// The child: PN_SALVA_DB names the company database, PN_SALVA_FIGLIO its number.
TEST(FiglioSalvataggi, DISABLED_Esegui)
{
    const QString nome = qEnvironmentVariable("PN_SALVA_DB");
    if (nome.isEmpty())
        GTEST_SKIP() << "solo come processo figlio del test di concorrenza";
    const int figlio = qEnvironmentVariableIntValue("PN_SALVA_FIGLIO");

    AziendaFiglio az(nome);
    const int anno = az.anno;
    az.amb.host.ImpostaParametro(QStringLiteral("Ditta.NumAutom"), QStringLiteral("S"));
    OperatoreFiglio messaggi;

    {
        const DescrittoreArchivio &a = *ArchivioDi(QStringLiteral("N"));
        TestataConcorrente f;
        f.ImpostaArchivio(a);
        f.Carica();
        ASSERT_EQ(f.oiLoadOk, 1);
        f.show();
        QApplication::processEvents();

        int attese = 0;
        for (int i = 0; i < Salvataggi(); ++i) {
            if (f.ogComPag->Modo() != ModoPagina::Ricerca)
                f.ButtonComando(QStringLiteral("Ricerca"));
            ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Ricerca);
            f.txt(20)->setText(QString::number(anno));
            f.txt(10)->setText(QStringLiteral("0"));
            f.ButtonComando(QStringLiteral("Ricerca"));
            ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Inserimento) << messaggi.testi.join(u'|').toStdString();
            f.txt(40)->setText(QStringLiteral("FA"));
            f.MostraCausale(true);
            f.txt(140)->setText(QStringLiteral("%1/%2").arg(figlio).arg(i));
            // Protocol dates out of order among the children: each drawn number still advances
            // the numerator.
            f.txt(90)->setText(QStringLiteral("%1/03/%2").arg(10 + (figlio * 7 + i) % 6).arg(anno));
            f.txt(200)->setText(QStringLiteral("Euro"));
            f.txt(210)->setText(QStringLiteral("1"));
            f.txt(110)->setText(QStringLiteral("A"));
            f.txt(120)->setText(QStringLiteral("%1/%2").arg(figlio).arg(i));
            f.txt(130)->setText(QStringLiteral("10/03/%1").arg(anno));
            f.txt(150)->setText(QStringLiteral("02-01-201"));
            f.lab(152)->setText(QStringLiteral("03456780638"));
            f.txt(180)->setText(QStringLiteral("BB60"));
            f.txt(80)->setText(QStringLiteral("1"));
            f.ButtonComando(QStringLiteral("Salva"));
            // Waiting for the numerator is no failure of the save.
            attese += static_cast<int>(
                messaggi.testi.removeAll(QStringLiteral("Tabella numeratore in uso: riprovo?")));
            ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza)
                << "salvataggio " << i << " non riuscito: " << messaggi.testi.join(u'|').toStdString();
            ASSERT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join(u'|').toStdString();
        }
        EXPECT_EQ(f.senzaBlocco, 0);
        std::printf("figlio %d: %d attese del numeratore\n", figlio, attese);
    }
    az.conn.ChiudiTutto();
}

class ConcorrenzaSalvataggi : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        conn.ChiudiDb(chiave);
        RiempiDittaDemo(nomeDb());
        chiave = conn.ApriDb(nomeDb());
        // The purchase register without a prefix of its own, as the causal names it.
        esegui(
            QStringLiteral("UPDATE LibriIva SET NumDoc = 0 WHERE Anno = %1 AND TipoReg = 'A' AND Pref = '.'")
                .arg(QDate::currentDate().year()));
    }

    // Starts the children and waits for them within the limit; kills them all and fails when the
    // limit passes.
    QString uscita(int figlio) const { return dir_.filePath(QStringLiteral("figlio%1.txt").arg(figlio)); }

    void eseguiFigli()
    {
        std::vector<std::unique_ptr<QProcess>> figli;
        for (int n = 0; n < ProcessiConcorrenti; ++n) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("PN_SALVA_DB"), nomeDb());
            env.insert(QStringLiteral("PN_SALVA_FIGLIO"), QString::number(n));
            p->setProcessEnvironment(env);
            // Into a file, not a pipe: a child blocked on a full pipe would hold its locks for ever.
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->setStandardOutputFile(uscita(n));
            p->start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=FiglioSalvataggi.DISABLED_Esegui") });
            figli.push_back(std::move(p));
        }
        QDeadlineTimer limite(LimiteSecondiConcorrenza * 1000);
        bool scaduto = false;
        for (auto &p : figli) {
            if (!p->waitForFinished(static_cast<int>(std::max<qint64>(limite.remainingTime(), 1)))) {
                scaduto = true;
                break;
            }
        }
        if (scaduto) {
            for (auto &p : figli) {
                p->kill();
                p->waitForFinished(5000);
            }
            FAIL() << "i processi figli non hanno finito entro " << LimiteSecondiConcorrenza << " secondi";
        }
        for (int n = 0; n < ProcessiConcorrenti; ++n) {
            QProcess *p = figli[static_cast<size_t>(n)].get();
            QFile file(uscita(n));
            file.open(QIODevice::ReadOnly);
            const QString uscita = QString::fromUtf8(file.readAll());
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << uscita.toStdString();
            EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
            EXPECT_TRUE(uscita.contains(QStringLiteral("[  PASSED  ] 1 test"))) << uscita.toStdString();
            const qsizetype riga = uscita.indexOf(QStringLiteral("figlio "));
            if (riga >= 0)
                std::printf("%s\n", qPrintable(uscita.mid(riga, uscita.indexOf(u'\n', riga) - riga)));
        }
    }

    QTemporaryDir dir_;

    QList<int> numeri(const QString &sql)
    {
        QList<int> n;
        QSqlQuery q = conn.Interroga(chiave, sql);
        while (q.next())
            n << q.value(0).toInt();
        return n;
    }
};

QList<int> DaA(int da, int a)
{
    QList<int> n;
    for (int i = da; i <= a; ++i)
        n << i;
    return n;
}

TEST_P(ConcorrenzaSalvataggi, OttoProcessiNumeranoRegistrazioniEProtocolliSenzaDoppioniNeBuchi)
{
    const int anno = QDate::currentDate().year();
    const int demo
        = valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Anno = %1").arg(anno)).toInt();
    eseguiFigli();
    if (HasFatalFailure())
        return;
    const int totale = ProcessiConcorrenti * Salvataggi();
    EXPECT_EQ(numeri(QStringLiteral("SELECT NumReg FROM MovPnTes WHERE Anno = %1 ORDER BY NumReg").arg(anno)),
        DaA(1, demo + totale));
    EXPECT_EQ(numeri(QStringLiteral(
                  "SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND Causale = 'FA' ORDER BY NumProt")
                         .arg(anno)),
        DaA(1, totale));
    EXPECT_EQ(
        valore(QStringLiteral("SELECT NumDoc FROM LibriIva WHERE Anno = %1 AND TipoReg = 'A' AND Pref = '.'")
                   .arg(anno))
            .toInt(),
        totale);
    // Each save wrote its own entry once.
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(DISTINCT DescrLib) FROM MovPnTes WHERE Causale = 'FA'")).toInt(),
        totale);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ConcorrenzaSalvataggi, PN_MOTORI_DB);

} // namespace
