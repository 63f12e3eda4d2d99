#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <string>

namespace pn {

// An error as the suite numbers it. A routine that traps errors catches this; one that lets
// them pass simply does not.
class ErroreVb : public std::exception
{
public:
    ErroreVb(int32_t numero, QString descrizione, QString fonte = {});

    int32_t numero;
    QString descrizione;
    QString fonte;

    const char *what() const noexcept override { return testo_.c_str(); }

private:
    std::string testo_;
};

// Numbers of the errors that the program tells apart.
namespace errori {
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t TipoNonCorrispondente = 13;
inline constexpr int32_t ArgomentoNonValido = 5;
// The menu host does not answer (not running, or gone while the program waited for it).
inline constexpr int32_t OggettoNonImpostato = 91;
inline constexpr int32_t MenuAssente = 462;
inline constexpr int32_t ChiaveDuplicata = 3022;
inline constexpr int32_t PasswordNonValida = 3031;
inline constexpr int32_t LoginRifiutato = 3059;
inline constexpr int32_t ChiaveDuplicataOdbc = 3146;
inline constexpr int32_t DatabaseIlleggibile = 3343;
} // namespace errori

} // namespace pn
