// The demo company's entries balance, and the progressives hold what their lines moved.

#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "suite/DittaDemo.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pn;

namespace {

// Fills a new demo database and checks its bookkeeping with plain SQL, without the store's own
// readers. Each entry must balance by itself, then each account's debit and credit progressives
// must equal the sums of its lines in the same year. The schema has to be created before the data
// is filled in.
TEST(DittaDemoRegistrazioni, OgniTestataHaRigheInPareggioEIProgressiviCorrispondono)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("demo.sqlite"));
    CreaDatabaseAzienda(file);
    RiempiDittaDemo(file);
    DbConn conn;
    const QString k = conn.ApriDb(file);

    QSqlQuery t = conn.Interroga(k, QStringLiteral("SELECT Anno, NumReg FROM MovPnTes"));
    int testate = 0;
    while (t.next()) {
        ++testate;
        QSqlQuery r = conn.Interroga(k,
            QStringLiteral("SELECT DareAvere, Importo FROM MovPnDett WHERE Anno = %1 AND NumReg = %2")
                .arg(t.value(0).toInt())
                .arg(t.value(1).toInt()));
        // A side other than 'D' is added to credit.
        double dare = 0, avere = 0;
        int righe = 0;
        while (r.next()) {
            ++righe;
            (r.value(0).toString() == QStringLiteral("D") ? dare : avere) += r.value(1).toDouble();
        }
        // Needed besides the balance, since an entry without lines would pass as 0 = 0.
        EXPECT_GE(righe, 2);
        EXPECT_DOUBLE_EQ(dare, avere);
    }
    // Guards against an empty table, where the loop would check nothing.
    EXPECT_GE(testate, 3);

    QSqlQuery p = conn.Interroga(k,
        QStringLiteral(
            "SELECT p.ProgrDare, p.ProgrAvere, "
            "(SELECT SUM(Importo) FROM MovPnDett d WHERE d.Anno = p.Anno AND d.GruppoPartita = "
            "p.CoPartGruppo AND d.MastroPartita = p.CoPartMastro AND d.ContoPartita = p.CoPartConto "
            "AND d.DareAvere = 'D'), "
            "(SELECT SUM(Importo) FROM MovPnDett d WHERE d.Anno = p.Anno AND d.GruppoPartita = "
            "p.CoPartGruppo AND d.MastroPartita = p.CoPartMastro AND d.ContoPartita = p.CoPartConto "
            "AND d.DareAvere = 'A') FROM PdcProg p"));
    while (p.next()) {
        EXPECT_DOUBLE_EQ(p.value(0).toDouble(), p.value(2).toDouble());
        EXPECT_DOUBLE_EQ(p.value(1).toDouble(), p.value(3).toDouble());
    }
    conn.ChiudiDb(k);
}

} // namespace
