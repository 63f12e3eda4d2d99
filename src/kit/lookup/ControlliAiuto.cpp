/*
 * Reads and writes the description and the background of a lookup field, whichever widget holds
 * them. A null widget is accepted throughout: reads give an empty text or 0, and writes do
 * nothing. Background writes go through the error mark, which SfondoDi reads back as a colour.
 */
#include "kit/lookup/ControlliAiuto.h"

#include "contesto/Contesto.h"
#include "kit/ui/MarcaErrore.h"

#include <QLabel>
#include <QLineEdit>

namespace pn {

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

void ImpostaSfondo(QLineEdit *campo, int32_t colore)
{
    if (!campo)
        return;
    // The library speaks in colours; the field keeps a mark, and the colour follows it.
    if (colore == gContesto().glColoreErrore)
        SegnaErrore(campo, colore);
    else
        TogliErrore(campo, colore);
}

int32_t SfondoDi(const QLineEdit *campo)
{
    if (!campo)
        return 0;
    const StatoCampo s = StatoDi(campo);
    // The error mark wins over a background also stored for the field.
    if (s.errore)
        return s.coloreErrore;
    // Without a background of its own the field answers the context's.
    return s.sfondoImpostato ? s.sfondo : gContesto().glColoreSfondo;
}

} // namespace pn
