// Several program instances writing at once into one company database: 8 processes × 500
// numbered inserts into one table, and 8 processes × 500 progressive updates of one account.
// Each child is this test program run again for the child test only; the parent kills them all
// and fails when they outlast the time limit.

#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/ProgressiviConto.h"
#include "store/UpdateNoKeyDoppia.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

constexpr int Processi = 8;
constexpr int Operazioni = 500;
constexpr int LimiteSecondi = 240;

// The amount child `figlio` posts at its operation `i`: every cent value from 0,01 to 0,97.
Valuta importoDi(int figlio, int i)
{
    return Valuta::daDecimillesimi(100 * (1 + (figlio * 31 + i * 7) % 97));
}

bool inUsoODoppia(const ErroreVb &e)
{
    const int32_t n = ggUtil().NumeroErrore(e.numero);
    return n == errori::TabellaInUso || n == errori::ChiaveDuplicata || n == errori::ChiaveDuplicataOdbc;
}

// The child: PN_CONC_DB names the database, PN_CONC_MODO the work ("numeri" or "progressivi"),
// PN_CONC_FIGLIO its number, PN_CONC_ESITO the file for the numbers it wrote.
TEST(FiglioConcorrenza, DISABLED_Esegui)
{
    const QString nome = qEnvironmentVariable("PN_CONC_DB");
    if (nome.isEmpty())
        GTEST_SKIP() << "solo come processo figlio del test di concorrenza";
    const QString modo = qEnvironmentVariable("PN_CONC_MODO");
    const int figlio = qEnvironmentVariableIntValue("PN_CONC_FIGLIO");
    DbConn conn;
    const QString chiave = conn.ApriDb(nome);
    MenuHostMemoria host;
    const Contesto ctx = ContestoProva(conn, chiave, &host);
    MessaggiScriptati messaggi;
    ComLock modulo(ctx, messaggi);
    QStringList scritti;
    int ritentativi = 0;
    for (int i = 0; i < Operazioni; ++i) {
        for (int prova = 0;; ++prova) {
            // On a loaded machine the other writers can take eleven numbers ahead many times in a
            // row; the parent's time limit, not this count, is what bounds a starved writer.
            ASSERT_LT(prova, 2000) << "operazione " << i << " mai riuscita";
            try {
                if (modo == u"numeri") {
                    // As a writer of numbered rows does: the next number read outside the
                    // transaction, the row written inside it with the duplicate-key retry.
                    const int32_t prossimo = modulo.UltimoNumero(
                        2026, QStringLiteral("MovPnTes"), QStringLiteral("NumReg"), false);
                    GestRecDat g;
                    const QString k = g.ApriRecDat(
                        conn, chiave, {}, QStringLiteral("Select * from MovPnTes where 1 = 0"));
                    g.NuovoRec(k);
                    g.ScriviCampo(k, QStringLiteral("Anno"), 2026);
                    g.ScriviCampo(k, QStringLiteral("NumReg"), prossimo);
                    g.ScriviCampo(k, QStringLiteral("DescrLib"), QStringLiteral("%1/%2").arg(figlio).arg(i));
                    conn.IniziaTrans(chiave);
                    int32_t numero = 0;
                    try {
                        UpdateNoKeyDoppia(g, k, QStringLiteral("NumReg"), numero);
                        conn.ConfermaTrans(chiave);
                    } catch (...) {
                        conn.AnnullaTrans(chiave);
                        throw;
                    }
                    scritti << QString::number(numero);
                } else {
                    const RigaProgressivo r { .anno = 2026,
                        .tipoPartita = QStringLiteral("1"),
                        .gruppo = QStringLiteral("60"),
                        .mastro = QStringLiteral("10"),
                        .conto = QStringLiteral("5"),
                        .dareAvere = i % 2 ? QStringLiteral("A") : QStringLiteral("D"),
                        .importo = importoDi(figlio, i) };
                    conn.IniziaTrans(chiave);
                    try {
                        AggiornaProgressivo(ctx, r, QStringLiteral("V"), QDate(2026, 1, 1).addDays(i % 300),
                            QStringLiteral("N"));
                        conn.ConfermaTrans(chiave);
                    } catch (...) {
                        conn.AnnullaTrans(chiave);
                        throw;
                    }
                }
                break;
            } catch (const ErroreVb &e) {
                // A user who met "in use", or eleven numbers taken meanwhile, tries again.
                ASSERT_TRUE(inUsoODoppia(e)) << e.numero << " " << e.descrizione.toStdString();
                ++ritentativi;
            }
        }
    }
    QFile f(qEnvironmentVariable("PN_CONC_ESITO"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((scritti.join(u'\n') + u'\n').toUtf8());
    std::printf("figlio %d: %d ritentativi\n", figlio, ritentativi);
}

class Concorrenza : public DbProva
{
protected:
    // Starts the children, waits for them within the limit and reads what each wrote; kills
    // them all and fails when the limit passes.
    std::vector<QStringList> eseguiFigli(const QString &modo)
    {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<QProcess>> figli;
        for (int n = 0; n < Processi; ++n) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("PN_CONC_DB"), nomeDb());
            env.insert(QStringLiteral("PN_CONC_MODO"), modo);
            env.insert(QStringLiteral("PN_CONC_FIGLIO"), QString::number(n));
            env.insert(QStringLiteral("PN_CONC_ESITO"), dir.filePath(QStringLiteral("esito%1.txt").arg(n)));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=FiglioConcorrenza.DISABLED_Esegui") });
            figli.push_back(std::move(p));
        }
        QDeadlineTimer limite(LimiteSecondi * 1000);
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
            ADD_FAILURE() << "i processi figli non hanno finito entro " << LimiteSecondi << " secondi";
            return {};
        }
        std::vector<QStringList> esiti;
        for (int n = 0; n < Processi; ++n) {
            QProcess &p = *figli[static_cast<size_t>(n)];
            const QString uscita = QString::fromUtf8(p.readAll());
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << uscita.toStdString();
            EXPECT_EQ(p.exitCode(), 0) << uscita.toStdString();
            EXPECT_TRUE(uscita.contains(QStringLiteral("[  PASSED  ] 1 test"))) << uscita.toStdString();
            QFile f(dir.filePath(QStringLiteral("esito%1.txt").arg(n)));
            QStringList righe;
            if (f.open(QIODevice::ReadOnly))
                righe = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
            esiti.push_back(righe);
        }
        return esiti;
    }
};

TEST_P(Concorrenza, OttoProcessiInserisconoNumeriSenzaDoppioniNePerdite)
{
    const auto esiti = eseguiFigli(QStringLiteral("numeri"));
    ASSERT_EQ(esiti.size(), static_cast<size_t>(Processi));
    QSet<int> numeri;
    for (const QStringList &e : esiti) {
        EXPECT_EQ(e.size(), Operazioni);
        for (const QString &n : e) {
            EXPECT_FALSE(numeri.contains(n.toInt())) << "numero dato due volte: " << n.toStdString();
            numeri.insert(n.toInt());
        }
    }
    EXPECT_EQ(numeri.size(), Processi * Operazioni);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes")).toInt(), Processi * Operazioni);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(DISTINCT DescrLib) FROM MovPnTes")).toInt(),
        Processi * Operazioni);
    // Every number a child reported is the row it wrote.
    for (int n = 0; n < Processi; ++n)
        for (int i = 0; i < esiti[static_cast<size_t>(n)].size(); i += 97)
            EXPECT_EQ(valore(QStringLiteral("SELECT DescrLib FROM MovPnTes WHERE Anno = 2026 AND NumReg = %1")
                                 .arg(esiti[static_cast<size_t>(n)][i]))
                          .toString(),
                QStringLiteral("%1/%2").arg(n).arg(i));
}

TEST_P(Concorrenza, OttoProcessiAggiornanoUnProgressivoSenzaPerdereImporti)
{
    const auto esiti = eseguiFigli(QStringLiteral("progressivi"));
    ASSERT_EQ(esiti.size(), static_cast<size_t>(Processi));
    Valuta dare, avere;
    for (int n = 0; n < Processi; ++n)
        for (int i = 0; i < Operazioni; ++i)
            (i % 2 ? avere : dare) += importoDi(n, i);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM PdcProg")).toInt(), 1);
    EXPECT_EQ(Valuta::daDouble(valore(QStringLiteral("SELECT ProgrDare FROM PdcProg")).toDouble()), dare);
    EXPECT_EQ(Valuta::daDouble(valore(QStringLiteral("SELECT ProgrAvere FROM PdcProg")).toDouble()), avere);
    EXPECT_EQ(valore(QStringLiteral("SELECT UltAgg FROM PdcProg")).toDate(), QDate(2026, 1, 1).addDays(299));
}

INSTANTIATE_TEST_SUITE_P(Motori, Concorrenza, PN_MOTORI_DB);

} // namespace
