#pragma once

#include "platform/ui/MembriFinestra.h"

#include <QDate>
#include <QString>
#include <cstdint>

class QToolBar;

namespace pn {

class PaginaComandi;
enum class ModoPagina : int16_t;

// The header's toolbar as the key routines see it: each action by its key, with its own enabled
// and visible flags.
class BarraTestata : public BarraComandi
{
public:
    explicit BarraTestata(const QToolBar &barra)
        : barra_(barra)
    { }
    std::optional<PulsanteBarra> Pulsante(const QString &key) const override;

private:
    const QToolBar &barra_;
};

// The header's page-command component as the key routines see it: the letters of its commands.
class ComponenteTestata : public ComponenteTasti
{
public:
    explicit ComponenteTestata(const PaginaComandi &pagina)
        : pagina_(pagina)
    { }
    QString TastoPremuto(int16_t KeyCode) override;

private:
    const PaginaComandi &pagina_;
};

// The text of the hidden box of a header check box: ticked "S", cleared "N", grayed "".
QString ValoreCasellaSpunta(Qt::CheckState stato);

// The value of the relevant-operation option 0, 1 or 2: "N" normal, "I" to be ignored, "F" forced.
QString ValoreOperazRilev(int indice);

// What decides the two VAT-update buttons of a shown entry.
struct DatiPulsantiIva
{
    ModoPagina modo;
    QString archivio; // "N", "F", "A"
    QString statoIva; // txt(260)
    QDate dataMovimento; // the date the VAT update goes by
    QDate ultimoAggiornamento; // the last VAT update of the entry's activity; null when none
};
struct StatoPulsantiIva
{
    bool disaggIva = false;
    bool riaggIva = false;
};
// "Disagg.Iva" for a shown entry whose VAT is in the progressives ("A"); "Riagg.Iva" for a shown
// entry whose VAT is out and whose date is not later than the last VAT update. Never off-books.
StatoPulsantiIva AbilitazionePulsantiIva(const DatiPulsantiIva &dati);

// The date a header's VAT update goes by: for invoice lines the last day of the VAT period
// (month, year) when it is given, else the registration date; for the others the collection date
// when it is given, else the registration date. Null when none is a valid date.
QDate DataPerAggIva(bool fattura, const QString &dataReg, const QString &mesePeriodo,
    const QString &annoPeriodo, const QString &dataIncasso);

} // namespace pn
