// The payment terms of the demo company give their instalments without errors.

#include "scadenze/CalcScadenze.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "suite/DittaDemo.h"
#include "support/DatabaseProva.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// This overload of CalcScadenze takes a Contesto instead of the condition and the excluded months,
// so both are looked up from the codes in arg.
TEST(DittaDemoScadenze, OgniPagamentoDaLeSueRate)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("demo.sqlite"));
    CreaDatabaseAzienda(file);
    RiempiDittaDemo(file);
    DbConn conn;
    const QString chiave = conn.ApriDb(file);
    const Contesto ctx = ContestoProva(conn, chiave);

    QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT Pagamento, NumScad FROM Pagamenti"));
    int condizioni = 0;
    while (q.next()) {
        const QString codice = q.value(0).toString();
        SCOPED_TRACE(codice.toStdString());
        ++condizioni;
        ArgCalcScadenze arg;
        // From mid July a monthly step lands in August, which puts the customer's excluded month
        // to the test.
        arg.ptDataDoc = QDate(2026, 7, 15);
        arg.pdImporto = Valuta(1000);
        arg.pdIva = Valuta(220);
        arg.psPagamento = codice;
        arg.psGruppo = QStringLiteral("01");
        arg.psMastro = QStringLiteral("03");
        arg.psConto = QStringLiteral("101");
        const RisultatoScadenze r = CalcScadenze(ctx, arg);
        ASSERT_EQ(r.log.numErr, 0) << r.log.testo.toStdString();
        // A NumScad of 0 still gives one instalment, so the expected count starts at 1.
        EXPECT_EQ(r.numRate, std::max(q.value(1).toInt(), 1));
        Valuta totale;
        for (size_t i = 0; i < r.importi.size(); ++i) {
            totale += r.importi[i];
            EXPECT_GE(r.dateScad[i], arg.ptDataDoc);
            // this customer takes no due dates in August
            EXPECT_NE(r.dateScad[i].month(), 8);
        }
        // Whatever the rounding and the percentages, the instalments must add up to net plus VAT,
        // 1000 + 220.
        EXPECT_EQ(totale, Valuta(1220));
    }
    // Without a minimum, an empty Pagamenti table would skip the loop and the test would pass
    // having checked nothing.
    EXPECT_GE(condizioni, 5);
    conn.ChiudiTutto();
}

} // namespace
