#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

class QWidget;

namespace pn {

// Chooses a customer's e-mail address for the text field `txt(piIndice)` of the window `pfrm`
// (whose description label is `Lab(piIndice)`): F2 to F5 open the accounts' lookup list with the
// four e-mail columns, captioned by the personal settings of "Clienti". A chosen e-mail cell
// gives its address; another column gives the preferred kind of "StAltro"/"EmailPredef" (a
// number or a word: "Pri", "Amm", "Comm", "Sped" and the captions), falling back to "Email".
// Unless `piNoScrivi`, the field receives the address; otherwise the field keeps its text.
// `piColonna` is the kind of the e-mail column chosen (1 to 4), 0 for any other. Answers the
// address, or "" when nothing was chosen or the key opens nothing.
QString ScegliEmailCliente(QWidget &pfrm, int piIndice, int16_t piKeyCode, int16_t piShift,
    const QVariant &pvTipoLista, int16_t piNoScrivi, int16_t &piColonna);

// The kind (1 to 4) that the text of "EmailPredef" names; any text naming none gives 1.
int16_t TipoEmailPredefinito(const QString &valore, const QStringList &didascalie = {});

} // namespace pn
