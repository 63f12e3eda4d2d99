#include "common/BarraLinee.h"

#include "common/ProteggiEvento.h"
#include "kit/ui/IconeComandi.h"

#include <QAction>
#include <QToolBar>

namespace pn {

QToolBar *CreaBarraLinee(
    QWidget *finestra, std::span<const VocePulsante> voci, std::function<void(const QString &key)> comando)
{
    auto *barra = new QToolBar(finestra);
    for (const VocePulsante &p : voci) {
        const QString chiave = QString::fromLatin1(p.chiave);
        QAction *a = barra->addAction(chiave);
        a->setObjectName(chiave);
        a->setToolTip(QString::fromUtf8(p.suggerimento));
        QObject::connect(a, &QAction::triggered, finestra,
            [comando, chiave] { ProteggiEvento([&] { comando(chiave); }); });
    }
    // The line-page component's buttons show its images.
    ImmaginiBarra(*barra);
    return barra;
}

std::optional<PulsanteBarra> BarraAzioni::Pulsante(const QString &key) const
{
    QAction *a = pulsante_(key);
    if (!a)
        return std::nullopt;
    return PulsanteBarra { a->objectName(), a->isEnabled(), a->isVisible() };
}

} // namespace pn
