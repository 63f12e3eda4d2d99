/*
 * Colours a register code field by running the check for its kind of register and choosing one of
 * two context colours. The three kinds differ only in the check function handed to the common
 * helper; the overloads without a context use the global one.
 */
#include "common/ColoraRegIva.h"

#include "contesto/Contesto.h"
#include "kit/lookup/ControlliAiuto.h"
#include "store/LettureRegistriIva.h"

#include <QLineEdit>

namespace pn {

namespace {

using VerificaRegistro = bool (*)(const Contesto &, QString &, bool);

void colora(const Contesto &ctx, QLineEdit *txt, VerificaRegistro verifica)
{
    if (!txt)
        return;
    // The check takes its code by non-const reference, so it gets a copy and the field's text
    // stays untouched.
    QString codice = txt->text();
    ImpostaSfondo(txt, verifica(ctx, codice, true) ? ctx.glColoreSfondo : ctx.glColoreErrore);
}

} // namespace

void ColoraRegIvaVen(const Contesto &ctx, QLineEdit *txt)
{
    colora(ctx, txt, &VerifRegIvaVen);
}

void ColoraRegIvaAcq(const Contesto &ctx, QLineEdit *txt)
{
    colora(ctx, txt, &VerifRegIvaAcq);
}

void ColoraRegIvaCorr(const Contesto &ctx, QLineEdit *txt)
{
    colora(ctx, txt, &VerifRegIvaCorr);
}

void ColoraRegIvaVen(QLineEdit *txt)
{
    ColoraRegIvaVen(gContesto(), txt);
}

void ColoraRegIvaAcq(QLineEdit *txt)
{
    ColoraRegIvaAcq(gContesto(), txt);
}

void ColoraRegIvaCorr(QLineEdit *txt)
{
    ColoraRegIvaCorr(gContesto(), txt);
}

} // namespace pn
