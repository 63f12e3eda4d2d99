#pragma once

#include <QMetaType>
#include <cstdint>

class QWidget;

namespace pn {

// What a field shows: its background colour (0xBBGGRR) and whether it is marked in error. The
// mark is the truth: a marked field shows the error colour whatever its background, and checks
// ask the mark, never the colour.
struct StatoCampo
{
    bool errore = false;
    int32_t coloreErrore = 255;
    bool sfondoImpostato = false;
    int32_t sfondo = 0xFFFFFF;
};

// The field's state; a field never touched has no mark and its palette's own background.
StatoCampo StatoDi(const QWidget *campo);
bool InErrore(const QWidget *campo);

// Marks the field in error: it shows `coloreErrore` until the mark is taken away.
void SegnaErrore(QWidget *campo, int32_t coloreErrore);
// Takes the mark away and gives the field the background `sfondo`.
void TogliErrore(QWidget *campo, int32_t sfondo);
// The background of the field when it is not in error; a marked field keeps showing the error
// colour and shows this background once the mark goes.
void ImpostaSfondoCampo(QWidget *campo, int32_t sfondo);

// The background the field has when it is not in error.
int32_t SfondoCampo(const QWidget *campo);
// The colour the field shows: the error colour while marked, otherwise its background.
int32_t ColoreMostrato(const QWidget *campo);

} // namespace pn

Q_DECLARE_METATYPE(pn::StatoCampo)
