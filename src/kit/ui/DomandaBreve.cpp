/*
 * Builds a modal dialog, runs it in a nested event loop and turns its outcome into an optional
 * text. An accepted empty line gives an empty string, which callers must tell apart from the
 * nullopt of a cancel.
 */
#include "kit/ui/DomandaBreve.h"

#include "kit/ui/SopraApritore.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace pn {

std::optional<QString> DomandaBreve(
    QWidget *sopra, const QString &titolo, const QString &domanda, const QString &proposta, bool numero)
{
    // The dialog has no parent to delete it, so this function does; the QPointer turns null if
    // something else destroys it during exec().
    QPointer<QDialog> d = new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setObjectName(QStringLiteral("DomandaBreve"));
    d->setWindowTitle(titolo);
    d->setModal(true);
    auto *l = new QVBoxLayout(d);
    auto *etichetta = new QLabel(domanda, d);
    auto *casella = new QLineEdit(proposta, d);
    etichetta->setBuddy(casella);
    if (numero)
        casella->setValidator(new QIntValidator(1, 9999999, casella));
    auto *pulsanti = new QDialogButtonBox(d);
    QPushButton *ok = pulsanti->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    pulsanti->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(pulsanti, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(pulsanti, &QDialogButtonBox::rejected, d, &QDialog::reject);
    l->addWidget(etichetta);
    l->addWidget(casella);
    l->addWidget(pulsanti);
    casella->selectAll();
    casella->setFocus();
    // Without a window given, the one from FinestraApritrice() is used.
    ApriSopra(*d, sopra ? sopra : FinestraApritrice());
    const int esito = d->exec();
    if (!d)
        return std::nullopt;
    // The box is a child of the dialog, so its text must be copied before the delete.
    const QString testo = casella->text().trimmed();
    delete d;
    if (esito != QDialog::Accepted)
        return std::nullopt;
    return testo;
}

} // namespace pn
