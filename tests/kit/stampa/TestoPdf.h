#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

// The text of a PDF as poppler reads it back, pages ended by a form feed. A missing tool fails
// the test on CI and skips it elsewhere, saying which package is missing.
#define TESTO_PDF(percorso, testo)                                                                           \
    do {                                                                                                     \
        const QString programma = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));               \
        if (programma.isEmpty()) {                                                                           \
            if (qEnvironmentVariable("CI") == QStringLiteral("true"))                                        \
                FAIL() << "pdftotext is missing: install poppler-utils (scripts/setup)";                     \
            GTEST_SKIP() << "pdftotext is missing: install poppler-utils (scripts/setup)";                   \
        }                                                                                                    \
        QProcess p;                                                                                          \
        p.start(programma, { QStringLiteral("-layout"), percorso, QStringLiteral("-") });                    \
        ASSERT_TRUE(p.waitForFinished(60000));                                                               \
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();                                \
        testo = QString::fromUtf8(p.readAllStandardOutput());                                                \
    } while (0)
