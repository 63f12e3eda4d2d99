#include "kit/ui/MarcaErrore.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace pn {

namespace {

constexpr char ProprietaStato[] = "pnStatoCampo";
// Mirrors the mark for readers that look for a plain flag.
constexpr char ProprietaErrore[] = "errore";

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

void SegnaErrore(QWidget *campo, int32_t coloreErrore)
{
    if (!campo)
        return;
    StatoCampo s = StatoDi(campo);
    s.errore = true;
    s.coloreErrore = coloreErrore;
    dipingi(campo, s);
}

void TogliErrore(QWidget *campo, int32_t sfondo)
{
    if (!campo)
        return;
    StatoCampo s = StatoDi(campo);
    s.errore = false;
    s.sfondoImpostato = true;
    s.sfondo = sfondo;
    dipingi(campo, s);
}

void ImpostaSfondoCampo(QWidget *campo, int32_t sfondo)
{
    if (!campo)
        return;
    StatoCampo s = StatoDi(campo);
    s.sfondoImpostato = true;
    s.sfondo = sfondo;
    dipingi(campo, s);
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
