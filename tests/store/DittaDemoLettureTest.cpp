// The demo company answers the readers of fiscal years, VAT books and activities sensibly.

#include "platform/db/DbConn.h"
#include "store/LettureEsercizi.h"
#include "store/LettureRegistriIva.h"
#include "suite/ConfigMenuHost.h"
#include "suite/DittaDemo.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QTemporaryDir>

using namespace pn;
using namespace pn::test;

namespace {

// Builds a demo company in a temporary folder and puts its database and menu settings through the
// real readers, as a check that the generated data fits together. The settings are loaded into the
// host before the context is made, and the activity found for a VAT book is then used to read that
// activity's VAT summary.
TEST(DittaDemoLetture, EserciziRegistriEAttivita)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const DittaDemo demo = CreaDittaDemo(dir.filePath(QStringLiteral("demo")));
    MenuHostMemoria host;
    CaricaConfigMenuHost(demo.iniMenu, host);
    DbConn conn;
    Contesto ctx = ContestoProva(conn, conn.ApriDb(demo.database), &host);
    MessaggiScriptati messaggi;

    // Expected years follow today's date, because the demo data does too.
    const int16_t annoCorr = static_cast<int16_t>(QDate::currentDate().year());
    int16_t anno = 0;
    EXPECT_EQ(AnnoDaData(ctx, QDate::currentDate(), anno), esitoanno::Gestibile);
    EXPECT_EQ(anno, annoCorr);
    // The previous year must be open as well, not only the current one.
    EXPECT_EQ(AnnoDaData(ctx, QDate(annoCorr - 1, 6, 30), anno), esitoanno::Gestibile);
    EXPECT_TRUE(AnnoGestibile(ctx, annoCorr - 1));
    EXPECT_EQ(InizioEsercizio(ctx, QDate(annoCorr, 12, 31)), annoCorr);
    anno = 0;
    EXPECT_EQ(LeggiEsercizio(ctx, messaggi, QStringLiteral("TipoContabilita"), anno).toString(),
        QStringLiteral("O"));

    // Passed as a variable because the reader takes it by reference; lower case must be accepted
    // too.
    QString codice = QStringLiteral("b");
    EXPECT_TRUE(VerifRegIvaVen(ctx, codice, false));
    codice = QStringLiteral("M");
    EXPECT_TRUE(VerifRegIvaAcq(ctx, codice, false));
    EXPECT_TRUE(LibroRegimeMargine(ctx, annoCorr, QStringLiteral("A"), QStringLiteral("M")));
    EXPECT_FALSE(LibroRegimeMargine(ctx, annoCorr, QStringLiteral("A"), QString()));

    EXPECT_EQ(LeggiAttivitaDefault(ctx, messaggi), QStringLiteral("01"));
    // The book's own activity, "02", must win over the default "01".
    const QString attivita = LeggiAttivitaReg(
        ctx, annoCorr, QStringLiteral("V"), QStringLiteral("B"), AttivitaNessuna, QStringLiteral("LibriIva"));
    EXPECT_EQ(attivita, QStringLiteral("02"));
    // Field names go in and their values come back in the same positions.
    QVariantList campi = { QStringLiteral("TipoLiq"), QStringLiteral("UltPerElab") };
    EXPECT_TRUE(CaricaIvaRiep(ctx, messaggi, campi, annoCorr, attivita));
    EXPECT_EQ(campi.value(0).toString(), QStringLiteral("T"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
    conn.ChiudiTutto();
}

} // namespace
