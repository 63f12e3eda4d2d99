#pragma once

#include <cstdint>

namespace pn {

// The pointer in use before the hourglass was set; the default pointer (0) until the first save.
extern int16_t giPuntatoreMouse;

// True shows the hourglass, saving the pointer shown before; False puts the saved pointer back.
// There is one saved pointer and no counter: a second True while the hourglass shows changes
// nothing, and the first False brings back the pointer from before the first True.
void Clessidra(bool pbAttiva);

} // namespace pn
