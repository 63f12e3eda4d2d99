/*
 * Keeps a field's error mark and background in a dynamic property on the widget and paints the
 * palette from it. Each change goes through ridipingi, which reads the state, alters it, stores it
 * and paints. Readers take the stored state, so the normal background survives while the error
 * colour is shown.
 */
#include "kit/ui/MarcaErrore.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace pn {

namespace {

constexpr char ProprietaStato[] = "pnStatoCampo";
// Mirrors the mark for readers that look for a plain flag.
constexpr char ProprietaErrore[] = "errore";

// Red is in the low byte: 0xC0FFFF gives red 255, green 255 and blue 192, and 255 alone is pure
// red.
QColor colore(int32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int32_t numero(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void dipingi(QWidget *campo, const StatoCampo &s)
{
    campo->setProperty(ProprietaStato, QVariant::fromValue(s));
    campo->setProperty(ProprietaErrore, s.errore);
    if (!s.errore && !s.sfondoImpostato)
        return;
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, colore(s.errore ? s.coloreErrore : s.sfondo));
    campo->setPalette(p);
}

} // namespace

StatoCampo StatoDi(const QWidget *campo)
{
    if (!campo)
        return {};
    const QVariant v = campo->property(ProprietaStato);
    // The stored state comes first, because on a marked field the palette holds the error colour.
    // The palette is read only when nothing is stored yet.
    if (v.canConvert<StatoCampo>())
        return v.value<StatoCampo>();
    StatoCampo s;
    s.sfondo = numero(campo->palette().color(QPalette::Base));
    return s;
}

bool InErrore(const QWidget *campo)
{
    return StatoDi(campo).errore;
}

namespace {

// The field's state changed by `cambio`, and painted.
template<class Cambio> void ridipingi(QWidget *campo, Cambio cambio)
{
    if (!campo)
        return;
    StatoCampo s = StatoDi(campo);
    cambio(s);
    dipingi(campo, s);
}

} // namespace

void SegnaErrore(QWidget *campo, int32_t coloreErrore)
{
    ridipingi(campo, [&](StatoCampo &s) {
        s.errore = true;
        s.coloreErrore = coloreErrore;
    });
}

void TogliErrore(QWidget *campo, int32_t sfondo)
{
    ridipingi(campo, [&](StatoCampo &s) {
        s.errore = false;
        s.sfondoImpostato = true;
        s.sfondo = sfondo;
    });
}

void ImpostaSfondoCampo(QWidget *campo, int32_t sfondo)
{
    // On a marked field this only stores the background, since dipingi paints the error colour as
    // long as the mark stands.
    ridipingi(campo, [&](StatoCampo &s) {
        s.sfondoImpostato = true;
        s.sfondo = sfondo;
    });
}

int32_t SfondoCampo(const QWidget *campo)
{
    return StatoDi(campo).sfondo;
}

int32_t ColoreMostrato(const QWidget *campo)
{
    const StatoCampo s = StatoDi(campo);
    return s.errore ? s.coloreErrore : s.sfondo;
}

} // namespace pn
