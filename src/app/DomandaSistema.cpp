/*
 * Puts a question with numbered buttons to the installed message sink or, without one, to a modal
 * message box over the asking window. Both ways speak in button numbers counted from 1, while the
 * list of buttons counts from 0.
 */
#include "app/DomandaSistema.h"

#include "common/MsgErr.h"
#include "contesto/SinkMessaggi.h"
#include "kit/ui/SopraApritore.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace pn {

int16_t DomandaSistema(
    const QString &testo, const QStringList &pulsanti, int16_t icona, int16_t annulla, int16_t predefinito)
{
    if (SinkMessaggi *sink = SinkMessaggiInstallato()) {
        RichiestaMessaggio r;
        r.testo = testo;
        r.pulsanti = pulsanti;
        r.titolo = TitoloProgramma();
        r.pulsanteAnnulla = annulla;
        r.pulsanteFuoco = predefinito;
        r.pulsanteDefault = predefinito;
        return sink->Mostra(r);
    }
    // Over the window that asked; gone with it if that window goes while the question waits.
    QPointer<QMessageBox> box = new QMessageBox(icona == iconamsg::Critico ? QMessageBox::Critical
            : icona == iconamsg::Domanda                                   ? QMessageBox::Question
                                                                           : QMessageBox::NoIcon,
        TitoloProgramma(), testo);
    QList<QAbstractButton *> bottoni;
    // With `annulla` 2 the button at index 1 becomes the Esc button; 0 matches none.
    for (qsizetype i = 0; i < pulsanti.size(); ++i) {
        QPushButton *b = box->addButton(pulsanti.at(i), QMessageBox::ActionRole);
        bottoni << b;
        if (i + 1 == annulla)
            box->setEscapeButton(b);
    }
    // A `predefinito` outside the list, such as 0, falls back to the first button.
    if (!bottoni.isEmpty())
        box->setDefaultButton(static_cast<QPushButton *>(bottoni.value(predefinito - 1, bottoni.first())));
    ApriSopra(*box, FinestraApritrice());
    box->exec();
    // The pointer turns null if the box was destroyed during exec(); touching it afterwards would
    // use freed memory.
    if (!box)
        return 0;
    const qsizetype i = bottoni.indexOf(box->clickedButton());
    delete box;
    return static_cast<int16_t>(i < 0 ? 0 : i + 1);
}

} // namespace pn
