/*
 * Hides the visible windows whose ProprietaNoHelp property is a number above 0, going through the
 * registered list or, when none is registered, Qt's top-level widgets.
 */
#include "common/NascondiFormHelp.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <exception>

namespace pn {

namespace {
std::function<QList<QWidget *>()> elencoFinestre;
} // namespace

void ImpostaElencoFinestreCaricate(std::function<QList<QWidget *>()> elenco)
{
    elencoFinestre = std::move(elenco);
}

void NascondiFormHelp()
{
    NascondiFormHelp(elencoFinestre ? elencoFinestre() : QApplication::topLevelWidgets());
}

void NascondiFormHelp(const QList<QWidget *> &finestreCaricate)
{
    // Runs from the last window to the first; the test comes before the decrement, so three
    // windows give 2, 1, 0 and an empty list gives nothing.
    for (auto i = finestreCaricate.size(); i-- > 0;) {
        QWidget *finestra = finestreCaricate.at(i);
        if (!finestra || !finestra->isVisible())
            continue;
        try {
            const QVariant valore = finestra->property(ProprietaNoHelp);
            bool numero = false;
            const int noHelp = valore.toInt(&numero);
            if (!valore.isValid() || !numero || noHelp <= 0)
                continue;
            // The mark stays above 0, so a window shown again later is hidden again by the next
            // call.
            finestra->setProperty(ProprietaNoHelp, QVariant::fromValue<int16_t>(2));
            finestra->hide();
        } catch (const std::exception &) {
            // A window that cannot be hidden stays as it is; the others still are.
        }
    }
}

} // namespace pn
