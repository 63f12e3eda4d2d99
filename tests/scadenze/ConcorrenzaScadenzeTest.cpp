// Two workstations staging the same documents at the same moment, each on its own connection
// and thread: every due date ends up held by exactly one of them, and only the holder's staging
// carries a payment on it.

#include "scadenze/ScadenzeInPagamento.h"

#include "contesto/SinkMessaggi.h"
#include "scadenze/ProvaPagamenti.h"
#include "support/DatabaseProva.h"

#include <QStringList>
#include <latch>
#include <thread>

using namespace pn;
using namespace pn::test;

namespace {

constexpr int Documenti = 40;

// What a workstation would have shown; it answers every message with the first button.
class SinkRegistra : public SinkMessaggi
{
public:
    int16_t Mostra(const RichiestaMessaggio &richiesta) override
    {
        testi << richiesta.testo;
        return 1;
    }
    int16_t MostraAvvisoSistema(const QString &testo, const QString &, StileAvviso) override
    {
        testi << testo;
        return 1;
    }
    QStringList testi;
};

struct Postazione
{
    QString utente;
    int32_t numReg = 0;
    int caricati = 0;
    SinkRegistra messaggi;
};

class ConcorrenzaScadenze : public DbProva
{
};

TEST_P(ConcorrenzaScadenze, OgniScadenzaTenutaDaUnaSolaPostazione)
{
    for (int d = 1; d <= Documenti; ++d) {
        const QByteArray numDoc = QByteArray::number(d);
        for (int r = 0; r < 3; ++r)
            InserisciScadenza([this](const QString &sql) { esegui(sql); },
                { .numProg = d * 10 + r, .dataScad = QDate(2026, 2 + r, 10), .numDoc = numDoc.constData() });
    }
    Postazione postazioni[2]
        = { { QStringLiteral("primo"), 60, 0, {} }, { QStringLiteral("secondo"), 61, 0, {} } };
    std::latch via(2);
    const auto lavora = [&](Postazione &p) {
        DbConn c;
        const QString k = c.ApriDb(nomeDb());
        Contesto cc = ContestoProva(c, k);
        cc.gsUtente = p.utente;
        BlocchiProva tenute(cc, p.messaggi);
        const QString &handle = tenute.Tieni(2026, p.numReg);
        via.arrive_and_wait();
        for (int d = 1; d <= Documenti; ++d)
            if (CaricaScadDocInApp(cc, p.messaggi, tenute.blocchi, handle, QStringLiteral("Scadenze"),
                    QStringLiteral("ScadPnApp"), QStringLiteral("A"), QString::number(d), QDate(2026, 1, 15),
                    QStringLiteral("Euro"), 2026, p.numReg, QStringLiteral("01"), QStringLiteral("03"),
                    QStringLiteral("101"), Imp("300"), 1))
                ++p.caricati;
        c.ChiudiTutto();
    };
    std::thread a(lavora, std::ref(postazioni[0]));
    std::thread b(lavora, std::ref(postazioni[1]));
    a.join();
    b.join();

    for (const Postazione &p : postazioni) {
        EXPECT_EQ(p.caricati, Documenti) << p.utente.toStdString();
        EXPECT_TRUE(p.messaggi.testi.isEmpty()) << p.messaggi.testi.join(u'\n').toStdString();
    }
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM ScadPnApp")).toInt(), 2 * 3 * Documenti);
    // exactly one holder per due date
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM ScadPnApp WHERE Modif IS NULL")).toInt(), 3 * Documenti);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM (SELECT Anno, NumProg FROM ScadPnApp WHERE Modif IS NULL "
                              "GROUP BY Anno, NumProg HAVING COUNT(*) > 1) x"))
            .toInt(),
        0);
    // and the hold in the schedule is the holder's
    EXPECT_EQ(valore(QStringLiteral(
                         "SELECT COUNT(*) FROM ScadPnApp a INNER JOIN Scadenze s ON s.Anno = a.Anno AND "
                         "s.NumProg = a.NumProg WHERE a.Modif IS NULL AND NOT ((a.NumReg = 60 AND s.Utente "
                         "= 'primo') OR (a.NumReg = 61 AND s.Utente = 'secondo'))"))
                  .toInt(),
        0);
    // nothing is allocated to a due date the other one holds
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM ScadPnApp WHERE Modif = '*' AND ImpPagato <> 0")).toInt(),
        0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ConcorrenzaScadenze, PN_MOTORI_DB);

} // namespace
