/*
 * Builds the foot row of buttons and the heading of a dialog. The row is made first and each
 * button is appended to it, so the order of the calls is the order from left to right.
 */
#include "common/PulsantiDialogo.h"

#include "common/ProteggiEvento.h"

#include <QBoxLayout>
#include <QFont>
#include <QLabel>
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
    // The dialog is the context of the connection, so Qt drops the handler when the dialog is
    // destroyed; the lambda owns click.
    QObject::connect(
        b, &QPushButton::clicked, dialogo, [click = std::move(click)] { ProteggiEvento(click); });
    return b;
}

PulsantiConferma PulsantiOkAnnulla(QWidget *dialogo, QBoxLayout *layout, const QString &testoOk,
    std::function<void()> clickOk, const QString &nomeAnnulla, std::function<void()> clickAnnulla)
{
    QHBoxLayout *riga = RigaPulsantiDialogo(layout);
    PulsantiConferma p;
    p.ok = PulsanteDialogo(dialogo, riga, testoOk, QStringLiteral("comOk"), std::move(clickOk));
    p.annulla
        = PulsanteDialogo(dialogo, riga, QStringLiteral("&Annulla"), nomeAnnulla, std::move(clickAnnulla));
    return p;
}

void IngrandisciTitolo(QLabel *titolo, double scala)
{
    QFont carattere = titolo->font();
    // The scale applies to the present size, so calls add up: 10 points at 1.5 give 15, and a
    // second call 22.5.
    carattere.setPointSizeF(carattere.pointSizeF() * scala);
    carattere.setBold(true);
    titolo->setFont(carattere);
}

} // namespace pn
