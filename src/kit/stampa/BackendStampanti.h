#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace pn {

// A printer as the system's configuration knows it: name, driver and port ("PrinterPorts").
struct StampanteProfilo
{
    QString nome;
    QString driver;
    QString porta;
};

// A printer of the toolkit's list, on which the program can print directly.
struct StampanteToolkit
{
    QString DeviceName;
    QString Port;
    int32_t PaperSize = 0; // paper code as the drivers number it (9 = A4)
};

// A tray or a paper of a printer: the driver's number and its name.
struct VoceStampante
{
    int32_t numero = 0;
    QString nome;
};

// What the program knows of the printers of this system. The back-end only reads: the system's
// default printer is never changed by the program; a switch it needs stays inside the process
// (see RoutineStampanti.h).
class BackendStampanti
{
public:
    virtual ~BackendStampanti() = default;

    // The configured printers with driver and port, in the system's order.
    virtual std::vector<StampanteProfilo> ElencoProfilo() const = 0;
    // The printers the toolkit can print on.
    virtual std::vector<StampanteToolkit> ElencoToolkit() const = 0;
    // The system's default printer as "name,driver,port"; empty when there is none.
    virtual QString PredefinitaSistema() const = 0;
    // Trays and papers of a printer; an empty list when it has none or cannot tell.
    virtual std::vector<VoceStampante> Cassetti(const QString &nome, const QString &porta) const = 0;
    virtual std::vector<VoceStampante> Carte(const QString &nome, const QString &porta) const = 0;
    // Sends bytes as they are (a fixed-length print) to a printer's queue or port; false, with
    // the reason in `errore`, when it could not.
    virtual bool InviaGrezzo(const QString &coda, const QByteArray &dati, QString &errore) = 0;
};

} // namespace pn
