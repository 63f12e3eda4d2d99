/*
 * Turns a comma list of fields into the tab order used while a new line is typed, and puts the
 * built order back afterwards. The list is first resolved to field indexes, directly or through
 * tab positions. PreparaRipristinoOrdine has to run before any order is applied, because
 * ApplicaOrdineInsRighe relinks the fields from the chain and the preceding control it recorded.
 */
#include "common/OrdineInsRighe.h"

#include "kit/ui/OrdineTab.h"

#include <QLineEdit>
#include <QWidget>

namespace pn {

namespace {

// The numbers of a comma list; items that are no whole number are left out.
QList<int> Numeri(const QString &testo)
{
    QList<int> numeri;
    for (const QString &voce : testo.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = voce.trimmed().toInt(&ok);
        if (ok)
            numeri << n;
    }
    return numeri;
}

} // namespace

QList<int> OrdineInsDaIndici(const QString &setting, const MatriceControlli<QLineEdit> &txt)
{
    QList<int> ordine;
    for (int n : Numeri(setting))
        if (txt.Esiste(n) && !ordine.contains(n))
            ordine << n;
    return ordine;
}

QList<int> OrdineInsDaTab(const QString &setting, const MatriceControlli<QLineEdit> &txt)
{
    QList<int> ordine;
    for (int n : Numeri(setting)) {
        int campo = n;
        // If field 40 has tab position 5, item 5 gives 40; if no field has that position, 5 itself
        // is tried as an index.
        for (int i : txt.Indici())
            if (TabIndex(txt(i)) == n) {
                campo = i;
                break;
            }
        if (txt.Esiste(campo) && !ordine.contains(campo))
            ordine << campo;
    }
    return ordine;
}

void PreparaRipristinoOrdine(QWidget *finestra, const MatriceControlli<QLineEdit> &txt,
    const std::function<bool(QWidget *)> &dellaRiga, QList<QWidget *> &catena, QPointer<QWidget> &prima)
{
    const QList<QWidget *> tutti = ControlliInOrdineTab(finestra);
    catena.clear();
    prima = nullptr;
    for (QWidget *w : tutti) {
        if (txt.IndiceDi(w) < 0 || !TabStop(w) || !dellaRiga(w))
            continue;
        // When the first accepted field opens the window's order, prima stays null and
        // ApplicaOrdineInsRighe changes nothing.
        if (catena.isEmpty()) {
            const qsizetype dove = tutti.indexOf(w);
            prima = dove > 0 ? tutti.at(dove - 1) : nullptr;
        }
        catena << w;
    }
}

void ApplicaOrdineInsRighe(const QList<int> &ordine, const MatriceControlli<QLineEdit> &txt,
    const QList<QWidget *> &catena, QWidget *prima, bool inserimento)
{
    if (ordine.size() < 2 || catena.isEmpty() || !prima)
        return;
    QList<QWidget *> nuova;
    if (inserimento)
        for (int i : ordine)
            nuova << txt(i);
    // A chain 10,20,30,40 with order 40,20 becomes 40,20,10,30; outside an insertion nuova is
    // still empty, so the chain goes in as recorded.
    for (QWidget *w : catena)
        if (!nuova.contains(w))
            nuova << w;
    for (QWidget *w : nuova) {
        QWidget::setTabOrder(prima, w);
        prima = w;
    }
}

} // namespace pn
