/*
 * Lets a catalogue file write a table as nested calls: C makes a column, K a list of names, and T
 * moves both into a table. Nothing is registered here; the caller appends the result to its own
 * vector.
 */
#pragma once

// Shorthand for the table declarations of the catalogue files; included by them only.

#include "platform/db/Catalogo.h"

namespace pn::tabelle {

inline constexpr TipoCampo TX = TipoCampo::Testo;
inline constexpr TipoCampo I16 = TipoCampo::Intero16;
inline constexpr TipoCampo I32 = TipoCampo::Intero32;
inline constexpr TipoCampo DBL = TipoCampo::Doppio;
inline constexpr TipoCampo IMP = TipoCampo::Importo;
inline constexpr TipoCampo DT = TipoCampo::Data;
inline constexpr TipoCampo DTO = TipoCampo::DataOra;

// With the name alone this gives a text column without default. The default is SQL text, so a text
// value brings its own quotes, as in "'N'".
inline Colonna C(const char *nome, TipoCampo tipo = TX, const char *predefinito = "")
{
    return Colonna { QString::fromLatin1(nome), tipo, QString::fromLatin1(predefinito) };
}

inline QStringList K(std::initializer_list<const char *> nomi)
{
    QStringList l;
    for (const char *n : nomi)
        l << QString::fromLatin1(n);
    return l;
}

// Plain indexes come before unique keys: a table with unique keys alone passes {} for `indici`.
inline Tabella T(const char *nome, std::vector<Colonna> colonne, QStringList chiave,
    std::vector<QStringList> indici = {}, std::vector<QStringList> unici = {})
{
    return Tabella { QString::fromLatin1(nome), std::move(colonne), std::move(chiave), std::move(indici),
        std::move(unici) };
}

} // namespace pn::tabelle
