/*
 * Keeps the installed sink as one shared, unowned pointer: the installer must keep it alive until
 * replaced.
 */
#include "contesto/SinkMessaggi.h"

namespace pn {

namespace {
SinkMessaggi *sinkInstallato = nullptr;
}

SinkMessaggi *SinkMessaggiInstallato()
{
    return sinkInstallato;
}

SinkMessaggi *InstallaSinkMessaggi(SinkMessaggi *sink)
{
    SinkMessaggi *prima = sinkInstallato;
    sinkInstallato = sink;
    return prima;
}

} // namespace pn
