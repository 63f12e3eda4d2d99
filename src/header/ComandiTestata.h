#pragma once

#include "kit/ui/MembriFinestra.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

class QToolBar;

namespace pn {

class PaginaComandi;
class frmPNScadenze;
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

// The due-date schedule of the shown entry and the return to a new entry after it: the schedule's
// window, whether its due dates are made again, whether it follows an insertion or a change of the
// counterpart, and the causal and date a new entry starts with.
struct StatoScadenziarioTestata
{
    StatoScadenziarioTestata();
    ~StatoScadenziarioTestata();
    std::unique_ptr<frmPNScadenze> mfrmScadenze;
    bool mbRigeneraScad = false, mbScadDopoIns = false, mbScadDaClieForn = false;
    QString msCausaleTornaIns, msDataRegTornaIns;
};

} // namespace pn
