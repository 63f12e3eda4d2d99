/*
 * Marks a field as in error and checks that the colour shown follows the mark, while the field's
 * own background is kept apart and returns when the mark goes.
 */
#include "kit/ui/MarcaErrore.h"

#include <QLineEdit>
#include <QPalette>
#include <gtest/gtest.h>

using namespace pn;

namespace {

constexpr int32_t Rosso = 255;
constexpr int32_t Ciano = 0xFFFF80;
constexpr int32_t Grigio = 0xC0C0C0;

int32_t sfondoDipinto(const QWidget &w)
{
    const QColor c = w.palette().color(QPalette::Base);
    // Packs red in the lowest byte and blue in the highest, so 255 is pure red and 0xFFFF80 has
    // red 0x80 with full green and blue.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

TEST(MarcaErrore, IlColoreSegueLaMarca)
{
    QLineEdit campo;
    EXPECT_FALSE(InErrore(&campo));
    ImpostaSfondoCampo(&campo, Ciano);
    EXPECT_EQ(sfondoDipinto(campo), Ciano);

    SegnaErrore(&campo, Rosso);
    EXPECT_TRUE(InErrore(&campo));
    EXPECT_TRUE(campo.property("errore").toBool());
    EXPECT_EQ(sfondoDipinto(campo), Rosso);

    // A new background while in error waits for the mark to go.
    ImpostaSfondoCampo(&campo, Grigio);
    EXPECT_EQ(ColoreMostrato(&campo), Rosso);
    EXPECT_EQ(sfondoDipinto(campo), Rosso);
    EXPECT_EQ(SfondoCampo(&campo), Grigio);

    // The colour passed here wins over the grey that was waiting.
    TogliErrore(&campo, Ciano);
    EXPECT_FALSE(InErrore(&campo));
    EXPECT_FALSE(campo.property("errore").toBool());
    EXPECT_EQ(sfondoDipinto(campo), Ciano);
}

TEST(MarcaErrore, IlColoreDaSoloNonSegnaLErrore)
{
    QLineEdit campo;
    ImpostaSfondoCampo(&campo, Rosso);
    EXPECT_FALSE(InErrore(&campo));
    EXPECT_EQ(ColoreMostrato(&campo), Rosso);
}

} // namespace
