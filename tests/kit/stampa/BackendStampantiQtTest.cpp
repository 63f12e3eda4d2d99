/*
 * Compares the Qt printer back-end with what QPrinterInfo reports on the running machine, so the
 * expected values are computed and not fixed. One test checks the lists and the default printer
 * directly; the other passes the back-end through the routines that read the list and the default
 * printer. Both must hold with no printers at all.
 */
#include "kit/stampa/BackendStampantiQt.h"

#include "kit/stampa/RoutineStampanti.h"
#include "support/MessaggiScriptati.h"
#include "support/StampaQt.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace pn {
namespace {

// The printers of this machine, whatever they are (often none on a build machine).
TEST(BackendStampantiQt, ElencaLeStampantiDellaMacchina)
{
    BackendStampantiQt backend;
    const QStringList attese = QPrinterInfo::availablePrinterNames();
    const auto toolkit = backend.ElencoToolkit();
    const auto profilo = backend.ElencoProfilo();
    // The loop uses one index for all three lists, so a difference in size has to stop the test
    // here.
    ASSERT_EQ(toolkit.size(), size_t(attese.size()));
    ASSERT_EQ(profilo.size(), size_t(attese.size()));
    for (size_t i = 0; i < toolkit.size(); ++i) {
        EXPECT_EQ(toolkit[i].DeviceName, attese.at(qsizetype(i)));
        EXPECT_EQ(profilo[i].nome, attese.at(qsizetype(i)));
        EXPECT_EQ(profilo[i].porta, toolkit[i].Port);
    }
    // The back-end returns more fields after the name. Including the comma in the comparison keeps
    // "Laser" from matching "Laser2".
    const QString predefinita = QPrinterInfo::defaultPrinterName();
    if (predefinita.isEmpty())
        EXPECT_TRUE(backend.PredefinitaSistema().isEmpty());
    else
        EXPECT_TRUE(backend.PredefinitaSistema().startsWith(predefinita + QLatin1Char(',')));
}

TEST(BackendStampantiQt, LeRoutineReggonoAncheSenzaStampanti)
{
    BackendStampantiQt backend;
    StatoStampanti stato;
    test::MessaggiScriptati msg;
    AmbienteStampanti amb { backend, stato, msg, {}, {}, nullptr };
    QStringList stampanti, porte;
    LeggiListaStampanti(amb, stampanti, porte);
    EXPECT_EQ(stampanti, QPrinterInfo::availablePrinterNames());
    QString nome, nonTrovata, porta;
    const auto pred = LeggiStampantePred(amb, nome, nonTrovata, porta);
    EXPECT_EQ(pred.has_value(), !QPrinterInfo::defaultPrinterName().isEmpty());
    EXPECT_TRUE(backend.Cassetti(QStringLiteral("Inesistente"), {}).empty());
    EXPECT_TRUE(backend.Carte(QStringLiteral("Inesistente"), {}).empty());
    // An empty name is no error: it succeeds without a message.
    EXPECT_TRUE(CambiaStampantePred(amb, QString(), false, {}));
    EXPECT_TRUE(msg.Messaggi().empty());
}

} // namespace
} // namespace pn
