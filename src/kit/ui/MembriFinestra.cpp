/*
 * Links the members a window offers to the window itself by casting across its two base classes,
 * and supplies defaults for the optional handlers. The empty key handlers leave the key codes
 * unchanged.
 */
#include "kit/ui/MembriFinestra.h"

#include "kit/ui/BarraStato.h"

#include <QStatusBar>
#include <QWidget>

namespace pn {

QWidget *MembriFinestra::Widget()
{
    return dynamic_cast<QWidget *>(this);
}

const QWidget *MembriFinestra::Widget() const
{
    return dynamic_cast<const QWidget *>(this);
}

MembriFinestra *MembriFinestra::Di(const QWidget *controllo)
{
    if (!controllo)
        return nullptr;
    // Gives nullptr when the top-level window does not derive from MembriFinestra.
    return dynamic_cast<MembriFinestra *>(const_cast<QWidget *>(controllo)->window());
}

void MembriFinestra::txt_KeyUp(int, int16_t &, int16_t &) { }

void MembriFinestra::txtAppo_KeyUp(int, int16_t &, int16_t &) { }

void MembriFinestra::Form_KeyDown(int16_t &, int16_t &) { }

void MembriFinestra::Form_KeyPress(int16_t &) { }

void MembriFinestra::Form_KeyUp(int16_t &, int16_t &) { }

void MembriFinestra::MostraInBarraStato(const QString &testo)
{
    // The qualifier is needed because the member's own name hides the free function.
    pn::MostraInBarraStato(Widget(), testo);
}

} // namespace pn
