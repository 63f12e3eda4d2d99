/*
 * Reads printers, trays and papers from Qt and CUPS, and sends raw bytes to a CUPS queue. The
 * lists are read anew at each call and nothing is cached, with the queue name linking Qt's
 * printers to the CUPS destinations. Callers reach a back-end through BackendStampantiProgramma,
 * which prefers the one set by InstallaBackendStampanti and otherwise uses a built-in instance.
 */
#include "kit/stampa/BackendStampantiQt.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

namespace pn {

namespace {

// The CUPS device URI of a queue; "" when CUPS does not know it.
QString UriDispositivo(const QString &coda)
{
    // CUPS allocates the destination array and this function must free it. The found destination
    // and its option text point into that array, so the URI is copied into a QString before
    // cupsFreeDests.
    cups_dest_t *destinazioni = nullptr;
    const int quante = cupsGetDests(&destinazioni);
    QString uri;
    const QByteArray nome = coda.toUtf8();
    if (cups_dest_t *d = cupsGetDest(nome.constData(), nullptr, quante, destinazioni)) {
        if (const char *valore = cupsGetOption("device-uri", d->num_options, d->options))
            uri = QString::fromUtf8(valore);
    }
    cupsFreeDests(quante, destinazioni);
    return uri;
}

} // namespace

std::vector<StampanteProfilo> BackendStampantiQt::ElencoProfilo() const
{
    std::vector<StampanteProfilo> elenco;
    for (const QPrinterInfo &p : QPrinterInfo::availablePrinters())
        elenco.push_back({ p.printerName(), p.makeAndModel(), UriDispositivo(p.printerName()) });
    return elenco;
}

std::vector<StampanteToolkit> BackendStampantiQt::ElencoToolkit() const
{
    std::vector<StampanteToolkit> elenco;
    for (const QPrinterInfo &p : QPrinterInfo::availablePrinters())
        elenco.push_back(
            { p.printerName(), UriDispositivo(p.printerName()), p.defaultPageSize().windowsId() });
    return elenco;
}

QString BackendStampantiQt::PredefinitaSistema() const
{
    const QPrinterInfo p = QPrinterInfo::defaultPrinter();
    if (p.isNull())
        return {};
    return p.printerName() + QLatin1Char(',') + p.makeAndModel() + QLatin1Char(',')
        + UriDispositivo(p.printerName());
}

std::vector<VoceStampante> BackendStampantiQt::Cassetti(const QString &nome, const QString &porta) const
{
    Q_UNUSED(porta)
    std::vector<VoceStampante> elenco;
    cups_dest_t *destinazioni = nullptr;
    const int quante = cupsGetDests(&destinazioni);
    const QByteArray coda = nome.toUtf8();
    if (cups_dest_t *d = cupsGetDest(coda.constData(), nullptr, quante, destinazioni)) {
        if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, d)) {
            // The attribute belongs to the destination info, so its names are copied before that
            // info is freed. Trays are numbered by position: the first value gets 1, the second 2.
            // If any of the nested lookups fails, the list stays empty and the array is still
            // freed.
            if (ipp_attribute_t *a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, d, info, "media-source")) {
                for (int i = 0; i < ippGetCount(a); ++i)
                    elenco.push_back({ i + 1, QString::fromUtf8(ippGetString(a, i, nullptr)) });
            }
            cupsFreeDestInfo(info);
        }
    }
    cupsFreeDests(quante, destinazioni);
    return elenco;
}

std::vector<VoceStampante> BackendStampantiQt::Carte(const QString &nome, const QString &porta) const
{
    Q_UNUSED(porta)
    std::vector<VoceStampante> elenco;
    // An unknown printer name gives a null QPrinterInfo and so an empty list.
    const QPrinterInfo p = QPrinterInfo::printerInfo(nome);
    if (p.isNull())
        return elenco;
    for (const QPageSize &s : p.supportedPageSizes())
        elenco.push_back({ s.windowsId(), s.name() });
    return elenco;
}

bool BackendStampantiQt::InviaGrezzo(const QString &coda, const QByteArray &dati, QString &errore)
{
    QTemporaryFile file;
    // CUPS opens the file by its name, so buffered bytes must be flushed to disk first or the job
    // could be cut short. A partial write counts as a failure.
    if (!file.open() || file.write(dati) != dati.size() || !file.flush()) {
        errore = QStringLiteral("Impossibile preparare il file da stampare");
        return false;
    }
    cups_option_t *opzioni = nullptr;
    // cupsAddOption allocates the option array and returns its new count, which both the print
    // call and cupsFreeOptions need.
    int numero = cupsAddOption("raw", "true", 0, &opzioni);
    const QByteArray nomeCoda = coda.toUtf8();
    const QByteArray percorso = file.fileName().toLocal8Bit();
    // The temporary file is deleted when this method returns; cupsPrintFile has handed its
    // contents to the scheduler by then.
    const int lavoro = cupsPrintFile(nomeCoda.constData(), percorso.constData(), "Stampa", numero, opzioni);
    cupsFreeOptions(numero, opzioni);
    // cupsPrintFile returns the job number, and 0 means that no job was created.
    if (lavoro == 0) {
        errore = QString::fromUtf8(cupsLastErrorString());
        return false;
    }
    return true;
}

namespace {

BackendStampanti *&BackendInstallato()
{
    static BackendStampanti *installato = nullptr;
    return installato;
}

} // namespace

BackendStampanti &BackendStampantiProgramma()
{
    static BackendStampantiQt backend;
    BackendStampanti *installato = BackendInstallato();
    return installato ? *installato : backend;
}

BackendStampanti *InstallaBackendStampanti(BackendStampanti *backend)
{
    // Only the pointer is stored and nothing here deletes it, so the caller must keep the object
    // alive while it is installed. Passing the returned pointer back restores the former state,
    // nullptr included.
    BackendStampanti *prima = BackendInstallato();
    BackendInstallato() = backend;
    return prima;
}

} // namespace pn
