#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

class QWidget;

namespace pn {

// What the common set-up of a window tells its record components (the page-command component
// "ogComPag", the line-page component "ogLinPag", the list components "ogLisPag" and "ogComlin").
// A component takes part by being a QObject child of its window, named after its member, that
// implements this interface; a window without it is passed over.
class ComponenteForm
{
public:
    virtual ~ComponenteForm() = default;

    // ovLeggiPar(nome) = valore: "RisVid" (the window's screen factor, a double) before the window
    // sets the component up, "RisVidFatta" (True) once the window has been scaled.
    virtual void ovLeggiPar(const QString &nome, const QVariant &valore) = 0;
    // The window's read-and-write switch: 0 read only, 1 read and write.
    virtual void oiAbilRW(int16_t abilitazione) = 0;
    // The current row and the number of rows, as the lines window shows them in its row indicator.
    virtual void RecCorrSuTot(QString &corrente, QString &totale)
    {
        corrente.clear();
        totale.clear();
    }
};

// The window's component of that member name, nullptr when it has none.
ComponenteForm *ComponenteDi(const QWidget &finestra, const char *nome);

} // namespace pn
