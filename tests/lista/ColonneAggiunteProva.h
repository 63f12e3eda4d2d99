#pragma once

#include "kit/ui/ModelloLista.h"

#include <gtest/gtest.h>

namespace pn::test {

// The list read with the operator's columns "NumReg * 10" captioned "Dieci" at position 1 and
// "CIG" at position 2, and no other of his: the fifteen fixed columns after them, each row's first
// value ten times its number.
inline void ConDieciECig(ModelloLista &m)
{
    ASSERT_EQ(m.columnCount(), 17);
    EXPECT_EQ(m.Titolo(0), QStringLiteral("Dieci"));
    EXPECT_EQ(m.Titolo(1), QStringLiteral("CIG"));
    const int numero = m.IndiceColonna(QStringLiteral("NumReg"));
    for (int r = 0; r < m.rowCount(); ++r)
        EXPECT_EQ(m.Valore(r, 0).toInt(), m.Valore(r, numero).toInt() * 10);
}

} // namespace pn::test
