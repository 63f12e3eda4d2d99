#pragma once

#include <QString>

class QWidget;

namespace pn {

// The text boxes of a window, single-line (QLineEdit, also the box of an editable combo) and
// multi-line (QPlainTextEdit, QTextEdit), seen alike: text, selection (start and length in
// characters, 0-based) and replacement of the selection. Any other control is no text box:
// it reads as empty and ignores changes.
bool ECasellaTesto(const QWidget *controllo);
bool EMultiLinea(const QWidget *controllo);
// A box the operator cannot change: read-only, or disabled.
bool SolaLettura(const QWidget *controllo);

QString TestoDi(const QWidget *controllo);
void ImpostaTesto(QWidget *controllo, const QString &testo);

int InizioSelezione(const QWidget *controllo);
int LunghezzaSelezione(const QWidget *controllo);
QString TestoSelezionato(const QWidget *controllo);
// Selects `lunghezza` characters from `inizio` (clamped to the text).
void Seleziona(QWidget *controllo, int inizio, int lunghezza);
void SelezionaTutto(QWidget *controllo);
// Puts `testo` in place of the selection (at the caret when nothing is selected); with
// `selezionaNuovo` the new text is left selected, otherwise the caret follows it.
void SostituisciSelezione(QWidget *controllo, const QString &testo, bool selezionaNuovo = false);

} // namespace pn
