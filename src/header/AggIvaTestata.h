#pragma once

#include "store/LettureTabelle.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace pn {

enum class ModoPagina : int16_t;

// What the two VAT-update commands of the header read of the shown entry: its boxes, the causal's
// line kind, the company's settings of VAT on a cash basis and the dates of the last update of
// the entry's activity. Dates are texts as the boxes and the summary give them; a text that is
// no date counts as no date.
struct DatiAggIvaTestata
{
    ModoPagina modo {};
    QString archivio; // "N" journal, "F" off-books, "A" staging
    QString statoIva; // txt(260)
    bool fattura = false; // the causal has invoice lines ("F")
    QString ivaPerCassa; // txt(340)
    QString dataReg; // txt(30)
    QString mesePeriodo, annoPeriodo; // txt(160), txt(170)
    QString dataIncasso; // txt(350)
    QString causale; // txt(40)
    QString ivaCassaAttiva; // "CoGe.IvaCassaAttiva"
    QString ivaPerCassaA; // end of the company's cash-basis window
    QString riepIvaCassaA; // end of the activity's cash-basis window
    QString dataUltAggIva; // last ordinary update of the activity
    QString ivaCassaUltAgg; // last cash-basis update of the activity
    QString ditAttivita; // activity of the entry's VAT book
};

struct StatoPulsantiIva
{
    bool disaggIva = false;
    bool riaggIva = false;
};

// "Disagg.Iva" for a shown journal entry whose VAT is in the progressives ("A"); "Riagg.Iva" for
// a shown journal entry whose VAT is out and whose date (for an invoice its registration date or
// the first day of its VAT period, for the others the collection date or else the registration
// date, within the company's cash-basis window) is not later than the last update. A staging or
// off-books entry never: the runs work on the journal's tables.
StatoPulsantiIva AbilitazionePulsantiIva(const DatiAggIvaTestata &d);

// The entry goes to the cash-basis run: it is not an invoice, or it is an invoice under VAT on a
// cash basis.
bool AggIvaPerCassa(const DatiAggIvaTestata &d);

using LetturaIvaRiep = std::function<std::optional<UltimiAggIva>(int16_t anno, const QString &attivita)>;

// The date checks of the update command: the refusal to show, or none together with the date of
// the last update U that the run is given. `leggi` reads the summary row of the entry's VAT year.
struct ControlloRiaggIva
{
    QString rifiuto; // empty: the update may go on
    QString ultimoAgg; // U
};
ControlloRiaggIva ControllaRiaggIva(const DatiAggIvaTestata &d, const LetturaIvaRiep &leggi);

// The messages of the two commands.
namespace testiaggiva {
inline const QString SalvaDisagg
    = QStringLiteral("Salvare la testata prima di passare al disaggiornamento iva");
inline const QString SalvaRiagg
    = QStringLiteral("Salvare la testata prima di passare al riaggiornamento iva");
inline const QString ConfermaDisagg = QStringLiteral("Confermi il disaggiornamento del movimento ?");
inline const QString ConfermaRiagg = QStringLiteral("Confermi il riaggiornamento del movimento ?");
inline const QString NonAggiornato
    = QStringLiteral("Movimento non aggiornato: impossibile eseguire il disaggiornamento iva");
inline const QString GiaAggiornato
    = QStringLiteral("Movimento aggiornato: impossibile eseguire il riaggiornamento iva");
inline const QString IncassoNonInCassa
    = QStringLiteral("Incasso non in regime di iva per cassa\r\nNon è richiesto l'aggiornamento iva");
inline const QString IncassoDopoCassa = QStringLiteral(
    "Incasso in data successiva alla fine gestione iva per cassa\r\nNon è richiesto l'aggiornamento iva");
inline const QString IvaNonAggiornata
    = QStringLiteral("Iva non aggiornata fino a questa data\r\nUsare programma di aggiornamento iva");
inline const QString DataSuccessiva
    = QStringLiteral("Data Movimento successiva alla data ultimo aggiornamento iva\r\nImpossibile eseguire "
                     "il riaggiornamento iva");
inline const QString FineDisagg = QStringLiteral(
    "Elaborazione terminata: si ricorda di aggiornare i movimenti prima di eseguire la stampa del registro");
inline const QString FineRiagg = QStringLiteral("Elaborazione terminata");
inline const QString SoloPrimaNota
    = QStringLiteral("L'aggiornamento iva si esegue solo sui movimenti di prima nota");
inline const QString DettaglioAperto
    = QStringLiteral("Chiudere le righe o le scadenze del movimento prima dell'aggiornamento iva");
inline const QString DescrDisagg = QStringLiteral("Disaggiornamento movimento iva da prima nota");
inline const QString DescrDisaggCassa
    = QStringLiteral("Disaggiornamento movimento iva per cassa da prima nota");
inline const QString DescrRiagg = QStringLiteral("Riaggiornamento movimento iva da prima nota");
inline const QString DescrRiaggCassa
    = QStringLiteral("Riaggiornamento movimento iva per cassa da prima nota");
} // namespace testiaggiva

} // namespace pn
