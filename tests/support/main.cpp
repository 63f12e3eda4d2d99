#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program gets a QApplication, so windows can be built and driven offscreen.
int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Every write of the program must run inside a unit of work.
    pn::DbConn::RichiediUnitaDiLavoroPredefinito(true);
    // Every write of an entry's working copy must follow the check that this program holds it.
    pn::DbConn::RichiediTenutaPredefinito(true);
    // No notice may wait for the operator while a unit of work holds the database.
    pn::ImpostaControlloAvvisiInUnita([](const QString &testo) {
        ADD_FAILURE() << "avviso durante un'unità di lavoro: " << testo.toStdString();
    });
    // A message that no test scripted is recorded here instead of waiting on a real window:
    // acknowledged when it has one button, a failure when it asks a question.
    pn::test::MessaggiScriptati nessunaAttesa;
    return RUN_ALL_TESTS();
}
