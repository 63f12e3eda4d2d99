#pragma once

#include <QString>
#include <cstdint>

class QLineEdit;
class QWidget;

namespace pn {

// The fields that decoding and lookups work on: the code is a text box; the description is a
// label or a text box (any widget with a "text" property).
QString TestoDescrizione(const QWidget *descrizione);
void ImpostaDescrizione(QWidget *descrizione, const QString &testo);

// The background of a field as a colour number 0xBBGGRR, as the library speaks of it: painting
// the context's error colour marks the field in error (kit/ui/MarcaErrore.h), any other
// colour takes the mark away; a marked field reads back as the error colour.
void ImpostaSfondo(QLineEdit *campo, int32_t colore);
int32_t SfondoDi(const QLineEdit *campo);

} // namespace pn
