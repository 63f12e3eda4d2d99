#pragma once

#include "platform/db/GestRecDat.h"
#include "platform/util/CodiciConto.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class QLineEdit;
class QObject;
class QWidget;

namespace pn {

// The program's side of the lookup library (`ggAziAiuti`): decoding the code of a field, with
// the lookup list opened for a code that is not found when the operator's settings ask for it
// ("DecodHelpAbil", "DecodHelpPersKey" and "Hlp" & table), the account fields typed as plain
// digits and shown as group-master-account, and the lists opened on the function keys with the
// operator's personal columns. The decode result is -1 when the code exists; callers test it as
// a Boolean. Nothing here traps errors, except ApriHelp while it gathers the settings.

// Decodes the code of `ctlCodice` into `ctlDescr`. A field that is empty, or decoded with
// `pbNoAiuto` or `pbDecodSemplice`, is only decoded; otherwise a missing code may open the list.
// `pvValori` holds column names and comes back holding their values.
int16_t Decodifica(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr,
    const QVariant &pvSelettore, bool pbDecodSemplice, int16_t piOpzione, const QString &psOpzione,
    QVariant &pvValori, const QString &psFiltro, bool pbNoAiuto, bool pbSenzaEventi);
int16_t Decodifica(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr,
    const QVariant &pvSelettore, bool pbDecodSemplice, int16_t piOpzione, const QString &psOpzione,
    const QString &psFiltro, bool pbNoAiuto, bool pbSenzaEventi);

// The decode that may open the list. `piTasto` -1 takes the key from the settings; `psCodicePuro`,
// when given, is shown in the field while the list is open; `pbAiutoAperto` tells whether the
// list opened. `pvFiltroLista`, `pbDoEvents` and `griglia` are accepted and not used.
int16_t DecodificaConAiuto(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr,
    const QVariant &pvSelettore, bool pbDecodSemplice, int16_t piOpzione, const QString &psOpzione,
    QVariant &pvValori, const QString &psFiltro, const QString &psCampiAgg, int16_t piOpzLista,
    const QVariant &pvFiltroLista, int16_t piTasto, bool pbAiuto, const QString &psCodicePuro,
    bool &pbAiutoAperto, bool pbDoEvents, QObject *griglia, bool pbSenzaEventi);

// An account field: a text holding "-" turns the field red (unless `pbDecodSemplice`) and empties
// the description; otherwise the field is shown as group-master-account and decoded, the list
// offered (when `pbAiuto`) with the digits as typed.
void DecodConto(QLineEdit *ctlCodice, QWidget *ctlDescr, int16_t piSelettore, bool pbDecodSemplice,
    int16_t piOpzione, QVariant &pvValori, bool pbAiuto, const QVariant &x = {});
void DecodConto(QLineEdit *ctlCodice, QWidget *ctlDescr, int16_t piSelettore, bool pbDecodSemplice,
    int16_t piOpzione, bool pbAiuto, const QVariant &x = {});
// The same without the "-" check, with the decode result.
int16_t DecodContoLista(QLineEdit *ctlCodice, QWidget *ctlDescr, bool pbDecodSemplice, int16_t piSelettore,
    QVariant &pvValori, bool pbAiuto, const QVariant &x = {});

// Opens the list of the table on a function key (F2 to F12, or a negative mode of the library);
// any other key opens nothing and answers an empty value. `piScelto` becomes non-zero when the
// operator chooses a row.
QVariant ApriHelp(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr, int16_t piKeyCode,
    const QVariant &pvSelettore, int16_t &piScelto, const QString &psCampiAgg = {}, int16_t piOpzLista = 0,
    const QString &psFiltro = {});

// Decodes a code given as a value ("Causale", "Conto", "Moneta" …); the description comes back in
// `pvDescr`, the values of the named columns in `pvValori`.
int16_t DecodificaSegno(const QString &psTabella, const QVariant &pvCodice, QVariant &pvDescr,
    const QVariant &pvSelettore, bool pbDecodSemplice, int16_t piOpzione, const QString &psOpzione,
    const QVariant &pvRiservato, QVariant &pvValori, const QString &psFiltro);

// Whether an account field holds a "-" that the operator typed. The display form of the code
// that the field's own lookup list chose ("04-03-001" after F2 or "..") is not one: the field
// takes what its lookup put there. Any other text with a dash is.
bool TrattinoDigitato(const QLineEdit *ctlCodice);

// Whether an account field left with `testo` still holds the account it had when it was entered
// (`precedente`): the same text, the same code typed without dashes, or the shown form
// "GG-MM-CCC" the window itself wrote over it. A dash of the operator's own is a change.
bool ContoInvariato(const QString &testo, const QString &precedente);

// The save's own check of a code, whatever colour its field shows: empty when the field is blank
// or the table holds the code (an account of the selector's kind, "Conto"), otherwise the
// refusal that names the field: "Codice inesistente nel campo Conto: 99-99-999".
QString RifiutoCodice(const QString &psTabella, const QString &psCodice, const QString &psNomeCampo,
    const QVariant &pvSelettore = {});
// The same check made by the write of a changed line, in its own statement: the condition that
// the table holds the code, refused with RifiutoCodice's text. None for a blank field or a code
// the check would not read from its table (the caller then checks it before the save).
std::optional<RequisitoScrittura> RequisitoCodice(
    const QString &psTabella, const QString &psCodice, const QString &psNomeCampo);

// The used-goods decode, forwarded to the library.
int16_t DecodBeneUsato(const QString &psTabella, const QString &psCampoChiave, QLineEdit *ctlCodice,
    QWidget *ctlDescr, bool pbDecodSemplice, bool pbFlag, int16_t piTipoChiave, const QString &psCampoDescr,
    QVariant &pvValori, const QVariant &pvRiservato, const QString &psFiltro);
int16_t DecodBeneUsato(const QString &psTabella, const QString &psCampoChiave, QLineEdit *ctlCodice,
    QWidget *ctlDescr, bool pbDecodSemplice, bool pbFlag, int16_t piTipoChiave, const QString &psCampoDescr);

// The library's window service: the exchange rate of a currency at a date into `ctlDestinazione`.
QVariant ChiamaFormHelp(const QVariant &pvCodice, const QVariant &pvData, QLineEdit *ctlDestinazione,
    QDate &pdDataTrovata, const QString &psFormato, bool pbFlag, int16_t piOpzione);

} // namespace pn
