#pragma once

class QWidget;

namespace pn {

// Brings a window shown to the front and gives it the keyboard. When the program is not the
// active one (the operator pressed a key in the menu, which then asked the program to close), a
// desktop that weighs an activation against the operator's last key elsewhere would leave the
// window behind: the program then asks for it as a taskbar does on the operator's behalf.
void PortaInPrimoPiano(QWidget &finestra);

} // namespace pn
