#pragma once

#include "kit/stampa/BackendStampanti.h"

namespace pn {

// The printers of this machine as Qt and CUPS see them: both lists are Qt's printers, the driver
// is the make and model, the port the CUPS device URI, the trays CUPS's "media-source" values
// numbered 1..n in the driver's order, the papers Qt's page sizes with the drivers' paper codes.
// With no printer (or no CUPS server) every list is empty and there is no default printer.
class BackendStampantiQt : public BackendStampanti
{
public:
    std::vector<StampanteProfilo> ElencoProfilo() const override;
    std::vector<StampanteToolkit> ElencoToolkit() const override;
    QString PredefinitaSistema() const override;
    std::vector<VoceStampante> Cassetti(const QString &nome, const QString &porta) const override;
    std::vector<VoceStampante> Carte(const QString &nome, const QString &porta) const override;
    // A raw job on the CUPS queue named `coda`.
    bool InviaGrezzo(const QString &coda, const QByteArray &dati, QString &errore) override;
};

// The back-end of the running program: the one installed, else Qt and CUPS.
BackendStampanti &BackendStampantiProgramma();
// Installs the back-end the program uses (nullptr: Qt and CUPS again); returns the one it replaces.
BackendStampanti *InstallaBackendStampanti(BackendStampanti *backend);

} // namespace pn
