#include "Banco.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstring>

// The benchmarks need a Qt application object (the SQL drivers are plugins; the record components
// bind widgets, shown offscreen). Started with --pn-memoria=WAY it is the child that one memory
// measure runs in.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char *memoria = "--pn-memoria=";
    if (argc == 2 && std::strncmp(argv[1], memoria, std::strlen(memoria)) == 0)
        return pn::banco::MisuraMemoria(QString::fromLatin1(argv[1] + std::strlen(memoria)));
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    pn::banco::Libera();
    return 0;
}
