#pragma once

#include "kit/stampa/BackendStampanti.h"
#include "kit/stampa/MotoreStampa.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QFont;

namespace pn {

class FrmVStampa;
class OpzStampa;
class SinkMessaggi;
class frmStampaInCorso;

// Texts of the list's print.
namespace testistampalista {
inline const char *const StampaCompletata = "Stampa terminata";
inline const char *const StampaInterrotta = "Stampa interrotta";
inline const char *const PdfCreato = "File PDF creato:";
} // namespace testistampalista

// The print object of a list component (`ogSta`). Before a print the list-print dialog hands it
// the preview window, the progress window, the printer current for the program (with the
// back-end that reaches the printers) and the options of the print; the print then runs through
// the print engine over the list's rows, with the progress window shown and its stop button
// answered between pages.
class StampaLista
{
public:
    explicit StampaLista(SinkMessaggi &messaggi);

    // The preview of a print to the screen: the window handed over when it is free, else a new
    // one from `CreaAnteprima` (by default a window of its own that goes away once unloaded).
    QPointer<FrmVStampa> ofrmVStampa;
    std::function<FrmVStampa *()> CreaAnteprima;
    QPointer<frmStampaInCorso> ofrmStampaInCorso;
    StampanteToolkit ogPrtStam;
    BackendStampanti *backend = nullptr; // the raw jobs of a fixed-length print on a queue
    OpzStampa *ogOpzSta = nullptr;
    // The list's title, at the top of every page.
    QString titolo;
    // Fills the e-mail data of a print that is to be sent, before it starts, from the settings.
    std::function<void(OpzStampa &)> PreparaEmail;
    // The list's caption and the program's description, written into the options of every print
    // ("StampaCaption", "StampaDescPrg") for the e-mail texts that name them.
    QString osCaption;
    QString osDescPrg;

    // Prints the rows of `modello` (the columns of `nascoste` are left out with "V"). Nothing,
    // after telling the operator why, when the print cannot start here; raises ErroreVb when the
    // engine refuses the options or cannot write the output. A print to the screen goes on in
    // its preview (`AVideo`), which keeps the engine until it closes; the model must outlive it.
    std::optional<EsitoStampa> Stampa(const QAbstractItemModel &modello, const QList<int> &nascoste,
        QFont &font, int16_t piOrient, const QString &psColonne);
    // The same over a list that the print keeps: a preview reads it for as long as it is open.
    std::optional<EsitoStampa> Stampa(std::shared_ptr<const QAbstractItemModel> modello,
        const QList<int> &nascoste, QFont &font, int16_t piOrient, const QString &psColonne);
    // The PDF file the last print wrote whole (its full path); empty when it wrote none.
    const QString &UltimoPdf() const { return ultimoPdf_; }

private:
    FrmVStampa *anteprima();
    std::optional<EsitoStampa> stampa(const QAbstractItemModel &modello,
        std::shared_ptr<const QAbstractItemModel> tenuto, const QList<int> &nascoste, QFont &font,
        int16_t piOrient, const QString &psColonne);

    SinkMessaggi &msg_;
    QString ultimoPdf_;
};

// A list component as the list-print dialog sees it: the print object it fills in, and the
// print of the list with the font, orientation and columns chosen.
class ComponenteStampa
{
public:
    virtual ~ComponenteStampa() = default;
    virtual StampaLista &ogSta() = 0;
    // `font` is left as the print leaves it. False when the print did not start at all (the
    // operator was told why), so that the dialog may start it again with other options.
    virtual bool AvviaStampa(QFont &font, int16_t piOrient, const QString &psColonne) = 0;
};

} // namespace pn
