#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <optional>

class QComboBox;
class QRadioButton;
class QWidget;

namespace pn {

struct Contesto;
class MembriFinestra;
template<class T> class MatriceControlli;

// The verdicts of ControllaData that refuse the date.
inline constexpr int32_t DataRifiutata = -657434;
inline constexpr int32_t DataIlleggibile = -2;

// Ways of showing a refused date (piModoErrore), to be added: mark the field, give it the focus.
namespace modoerrore {
inline constexpr int16_t Segna = 1;
inline constexpr int16_t Fuoco = 2;
} // namespace modoerrore

// The check of a date field, from its lost-focus handler. The typed date is normalised; a
// text that is no date, or a date before the operator's minimum date ("DataMinima", "Data
// troppo piccola"), is refused: the verdict is -2 or -657434, the field is marked in error with
// piModoErrore 1 or 3 and gets the focus back with 2 or 3, `pvMessaggio` receives the text and
// `pbMessaggio` also shows it in a message box. A blank field or an accepted date takes the
// error mark away and gets the background `pvColoreOk` (the normal background when not given);
// the verdict is then the date's day number (0 for a blank field). Never raises.
int32_t ControllaData(const Contesto &contesto, QWidget *campo, int16_t pvTipoData, int16_t piModoErrore,
    std::optional<int32_t> pvColoreOk = std::nullopt, QString *pvMessaggio = nullptr,
    bool pbMessaggio = false);
int32_t ControllaData(QWidget *campo, int16_t pvTipoData, int16_t piModoErrore,
    std::optional<int32_t> pvColoreOk = std::nullopt, QString *pvMessaggio = nullptr,
    bool pbMessaggio = false);

// Focus colours, from a field's got-focus and lost-focus handlers. The field taking the focus
// gets the focus colour and the window's other `txt` fields showing it lose it; a field in
// error keeps the error colour unless `pbForza`, which takes the mark away.
void ColoreFuoco(const Contesto &contesto, QWidget *campo, bool pbForza = false);
void ColorePerdeFuoco(const Contesto &contesto, QWidget *campo, bool pbForza = false);
void ColoreFuoco(QWidget *campo, bool pbForza = false);
void ColorePerdeFuoco(QWidget *campo, bool pbForza = false);

// A combo box whose entry i stands for aValori[i]: the value of the chosen entry (empty text
// when none is chosen).
QVariant ValoreCombo(const QComboBox *cbo, const QVariantList &aValori);
// The index of the first value equal to pvValore (as text, without regard to case), -1 when
// none is. With pbImposta the combo takes that entry when one was found, or also when none
// was with pbAncheNonTrovato (then it shows no entry).
int32_t PosizionaCombo(QComboBox *cbo, const QVariant &pvValore, const QVariantList &aValori, bool pbImposta,
    bool pbAncheNonTrovato);

// Leaves the option group of the button with no button chosen; the button is chosen first, so
// its Click runs as the suite's does. The array form clears every member.
void AzzeraOpzioni(QRadioButton *opzione);
void AzzeraOpzioni(MatriceControlli<QRadioButton> &opzioni);

// -1 for -1, 0 for anything else.
int16_t ValoreSiNo(int16_t piFlag);

// The lookup button beside field piIndice: the field (of `txtAppo` with pbAppo) takes the
// focus, pending events run, then the window's key-up handler of the field gets piTasto (F2,
// 113, opens the field's list) as if the key had been released in it. Answers an empty value.
QVariant ApriHelpCampo(MembriFinestra &finestra, int16_t piIndice, int16_t piTasto, bool pbAppo = false);

// Among the fields txt(aIndici[i]) the one with the highest tab index below piTabIndex (any,
// when piTabIndex is negative): its position i in aIndici, or -1 when none is. Called first
// with -1, then with the tab index of the field last found, it lists the fields from the last in
// tab order to the first, and -1 ends the list.
int16_t OrdinaTabIndex(int16_t piTabIndex, MembriFinestra &finestra, const QList<int> &aIndici);

} // namespace pn
