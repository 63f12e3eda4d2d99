#include "common/PulsantiDialogo.h"

#include "common/ProteggiEvento.h"

#include <QBoxLayout>
#include <QPushButton>

namespace pn {

QHBoxLayout *RigaPulsantiDialogo(QBoxLayout *layout)
{
    auto *riga = new QHBoxLayout;
    riga->addStretch();
    layout->addLayout(riga);
    return riga;
}

QPushButton *PulsanteDialogo(QWidget *dialogo, QHBoxLayout *riga, const QString &testo, const QString &nome,
    std::function<void()> click)
{
    auto *b = new QPushButton(testo, dialogo);
    b->setObjectName(nome);
    riga->addWidget(b);
    QObject::connect(
        b, &QPushButton::clicked, dialogo, [click = std::move(click)] { ProteggiEvento(click); });
    return b;
}

} // namespace pn
