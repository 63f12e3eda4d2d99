/*
 * Searches only the window's direct children, passing over a namesake that does not implement the
 * interface.
 */
#include "kit/ui/ComponenteForm.h"

#include <QWidget>

namespace pn {

ComponenteForm *ComponenteDi(const QWidget &finestra, const char *nome)
{
    for (QObject *figlio : finestra.children())
        if (figlio->objectName() == QLatin1String(nome))
            if (auto *c = dynamic_cast<ComponenteForm *>(figlio))
                return c;
    return nullptr;
}

} // namespace pn
