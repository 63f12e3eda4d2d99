/*
 * Reads and writes the text of description widgets and the background of input fields. The colour
 * number is kept as a property beside the palette, so SfondoDi returns what ImpostaSfondo was
 * given.
 */
#include "platform/lookup/ControlliAiuto.h"

#include "contesto/Contesto.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace pn {

namespace {

constexpr char ProprietaSfondo[] = "pnColoreSfondo";
constexpr char ProprietaErrore[] = "errore";

// The low byte is red: 0x0000FF gives pure red and 0xFF0000 pure blue; the top byte is ignored.
QColor ColoreDa(int32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

QString TestoDescrizione(const QWidget *descrizione)
{
    if (!descrizione)
        return {};
    if (const auto *l = qobject_cast<const QLabel *>(descrizione))
        return l->text();
    if (const auto *t = qobject_cast<const QLineEdit *>(descrizione))
        return t->text();
    return descrizione->property("text").toString();
}

void ImpostaDescrizione(QWidget *descrizione, const QString &testo)
{
    if (!descrizione)
        return;
    if (auto *l = qobject_cast<QLabel *>(descrizione))
        l->setText(testo);
    else if (auto *t = qobject_cast<QLineEdit *>(descrizione))
        t->setText(testo);
    else
        descrizione->setProperty("text", testo);
}

// The "errore" property is recomputed on each call, so setting any colour other than
// glColoreErrore also clears the error mark.
void ImpostaSfondo(QLineEdit *campo, int32_t colore)
{
    if (!campo)
        return;
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, ColoreDa(colore));
    campo->setPalette(p);
    campo->setProperty(ProprietaSfondo, colore);
    campo->setProperty(ProprietaErrore, colore == gContesto().glColoreErrore);
}

int32_t SfondoDi(const QLineEdit *campo)
{
    if (!campo)
        return 0;
    // A field never coloured through ImpostaSfondo has no property and answers the default
    // background.
    const QVariant v = campo->property(ProprietaSfondo);
    return v.isValid() ? v.toInt() : gContesto().glColoreSfondo;
}

} // namespace pn
