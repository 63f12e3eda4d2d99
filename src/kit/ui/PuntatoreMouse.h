#pragma once

#include <cstdint>

namespace pn {

// The screen's mouse pointer as the suite numbers it. The whole program shows one pointer at a
// time: setting one replaces the previous, there is no stack of pointers to unwind.
namespace puntatore {
inline constexpr int16_t Predefinito = 0;
inline constexpr int16_t Freccia = 1;
inline constexpr int16_t Croce = 2;
inline constexpr int16_t Testo = 3;
inline constexpr int16_t Clessidra = 11;
inline constexpr int16_t Vietato = 12;
inline constexpr int16_t FrecciaClessidra = 13;
} // namespace puntatore

int16_t PuntatoreSchermo();
// An unknown number shows the plain arrow but reads back as itself.
void ImpostaPuntatoreSchermo(int16_t puntatore);

} // namespace pn
