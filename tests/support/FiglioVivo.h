#pragma once

// The test being run started again as a child process that stays alive: a second program of the
// same user at the same workstation. It tells the parent where it stopped by a line on its output,
// takes the parent's orders one a line on its input, and ends by itself or by a kill.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace pn::test {

class FiglioVivo
{
public:
    // Runs this very test again as a child with `variabili` added to its environment.
    explicit FiglioVivo(const std::vector<std::pair<QString, QString>> &variabili)
    {
        const ::testing::TestInfo *questo = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        for (const auto &[nome, valore] : variabili)
            ambiente.insert(nome, valore);
        figlio_.setProcessEnvironment(ambiente);
        figlio_.setProcessChannelMode(QProcess::MergedChannels);
        figlio_.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=%1.%2")
                    .arg(QString::fromLatin1(questo->test_suite_name()),
                        QString::fromLatin1(questo->name())) });
    }
    ~FiglioVivo()
    {
        if (figlio_.state() != QProcess::NotRunning) {
            figlio_.kill();
            figlio_.waitForFinished();
        }
    }
    FiglioVivo(const FiglioVivo &) = delete;
    FiglioVivo &operator=(const FiglioVivo &) = delete;

    // Until the child writes `segnale`; a failure holds what it wrote when it ended first.
    ::testing::AssertionResult Attendi(const char *segnale)
    {
        // Bounded only so that a child gone astray cannot hang the suite.
        for (int i = 0; i < 300 && !uscita_.contains(segnale); ++i) {
            if (figlio_.state() == QProcess::NotRunning && !figlio_.bytesAvailable())
                break;
            figlio_.waitForReadyRead(1000);
            uscita_ += figlio_.readAll();
        }
        if (uscita_.contains(segnale))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "il figlio non ha scritto " << segnale << ": " << uscita_.toStdString();
    }
    // An order, one line on the child's input.
    void Ordina(const QByteArray &ordine)
    {
        figlio_.write(ordine + '\n');
        figlio_.waitForBytesWritten();
    }
    // The child ended by itself, its test passed.
    ::testing::AssertionResult AttendiFine()
    {
        if (!figlio_.waitForFinished(300000))
            return ::testing::AssertionFailure() << "il figlio non termina";
        uscita_ += figlio_.readAll();
        if (figlio_.exitStatus() != QProcess::NormalExit || figlio_.exitCode() != 0)
            return ::testing::AssertionFailure() << "il figlio è fallito: " << uscita_.toStdString();
        return ::testing::AssertionSuccess();
    }
    // The child killed, as a program is killed in the middle of its work.
    ::testing::AssertionResult Uccidi()
    {
        figlio_.kill();
        if (!figlio_.waitForFinished())
            return ::testing::AssertionFailure() << "il figlio non termina";
        return ::testing::AssertionSuccess();
    }
    qint64 Processo() const { return figlio_.processId(); }

private:
    QProcess figlio_;
    QByteArray uscita_;
};

// The child's half: a signal the parent waits for, and the parent's next order.
inline void SegnalaAlPadre(const char *segnale)
{
    std::fputs(segnale, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}
inline QByteArray OrdineDelPadre()
{
    std::string riga;
    std::getline(std::cin, riga);
    return QByteArray::fromStdString(riga).trimmed();
}

} // namespace pn::test
