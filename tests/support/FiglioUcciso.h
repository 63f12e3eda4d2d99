#pragma once

// The test being run started again as a child process, which stops where it writes its signal and
// is killed there, as a program is killed in the middle of its work.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace pn::test {

// Runs this very test again as a child with `variabili` added to its environment (the child
// half of the test reads them), waits until the child writes `segnale` and kills it. Success only
// when the child reached the signal and died of the kill; otherwise the failure holds what it wrote.
inline ::testing::AssertionResult UccidiAlSegnale(
    const std::vector<std::pair<QString, QString>> &variabili, const char *segnale)
{
    const ::testing::TestInfo *questo = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess figlio;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const auto &[nome, valore] : variabili)
        ambiente.insert(nome, valore);
    figlio.setProcessEnvironment(ambiente);
    figlio.setProcessChannelMode(QProcess::MergedChannels);
    figlio.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=%1.%2")
                .arg(QString::fromLatin1(questo->test_suite_name()), QString::fromLatin1(questo->name())) });
    if (!figlio.waitForStarted())
        return ::testing::AssertionFailure() << "il figlio non parte";
    QByteArray uscita;
    // Bounded only so that a child gone astray cannot hang the suite.
    for (int i = 0; i < 300 && !uscita.contains(segnale) && figlio.state() != QProcess::NotRunning; ++i) {
        figlio.waitForReadyRead(1000);
        uscita += figlio.readAll();
    }
    const bool fermo = uscita.contains(segnale);
    figlio.kill();
    if (!figlio.waitForFinished())
        return ::testing::AssertionFailure() << "il figlio non termina";
    if (!fermo)
        return ::testing::AssertionFailure()
            << "il figlio non si è fermato al segnale: " << uscita.toStdString();
    if (figlio.exitStatus() != QProcess::CrashExit)
        return ::testing::AssertionFailure() << "il figlio non è stato ucciso: " << uscita.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace pn::test
