#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace pn {

// A control array: controls of one kind addressed by an index (`txt(40)`), whose events arrive
// with that index. The window gives each event the handler it wants:
//
//     txt.GotFocus = [this](int Index) { txt_GotFocus(Index); };
//     txt.KeyDown = [this](int Index, int16_t &KeyCode, int16_t &Shift) { … };
//
// GotFocus and LostFocus follow the operator's moves inside the window: the focus going to
// another window or to a pop-up and coming back raises neither. Click is the button's click,
// a check box's change of state, an option becoming selected, a combo box's change of entry
// (also when the program makes it) and a label's click. Change is a text that changed, also by
// the program. The key events reach the array through the window's key preview
// (AnteprimaTasti), after the window's own handlers, with the suite's key codes; setting
// KeyCode or KeyAscii to 0 keeps the key from the control.
class MatriceControlliBase : public QObject
{
    Q_OBJECT

public:
    explicit MatriceControlliBase(const QString &nome, QObject *parent = nullptr);
    ~MatriceControlliBase() override;

    // The array's name ("txt"), which routines compare without regard to case.
    const QString &Nome() const { return nome_; }
    // The member of that index; nullptr when there is none.
    QWidget *Membro(int indice) const;
    bool Esiste(int indice) const { return Membro(indice) != nullptr; }
    // The index of a member, -1 for a control that is not one.
    int IndiceDi(const QObject *controllo) const;
    // The indices in ascending order, and the members in that order.
    QList<int> Indici() const;
    QList<QWidget *> Membri() const;
    int Conta() const { return static_cast<int>(membri_.size()); }

    // The array that holds the control, or the nearest container of it that is a member (the
    // text box inside a combo box belongs to the combo's array), with the member's index.
    static MatriceControlliBase *MatriceDi(const QObject *controllo, int *indice = nullptr);

    std::function<void(int Index)> GotFocus;
    std::function<void(int Index)> LostFocus;
    std::function<void(int Index)> Click;
    std::function<void(int Index)> Change;
    std::function<void(int Index, int16_t &KeyCode, int16_t &Shift)> KeyDown;
    std::function<void(int Index, int16_t &KeyCode, int16_t &Shift)> KeyUp;
    std::function<void(int Index, int16_t &KeyAscii)> KeyPress;

protected:
    // Adds the control under the index; an index already taken raises error 360.
    void Registra(int indice, QWidget *controllo);
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void Togli(QObject *controllo);
    void Evento(const std::function<void(int)> &gestore, const QObject *controllo) const;

    QString nome_;
    QMap<int, QPointer<QWidget>> membri_;
    // The member that got the focus and has not lost it yet.
    QPointer<QWidget> conFuoco_;
};

template<class T> class MatriceControlli : public MatriceControlliBase
{
public:
    using MatriceControlliBase::MatriceControlliBase;

    // The member of the index; a missing one raises error 340, as the suite's arrays do.
    T *operator()(int indice) const;
    // Adds a control (created by the window, parented to it) under the index.
    T *Aggiungi(int indice, T *controllo)
    {
        Registra(indice, controllo);
        return controllo;
    }
};

// Raises error 340 for a missing member of the named array.
[[noreturn]] void ElementoMatriceInesistente(const QString &nome, int indice);

template<class T> T *MatriceControlli<T>::operator()(int indice) const
{
    QWidget *w = Membro(indice);
    if (!w)
        ElementoMatriceInesistente(Nome(), indice);
    return static_cast<T *>(w);
}

// The arrays of the suite's windows: text boxes, labels, check boxes, combo boxes and option
// buttons. A window whose text array mixes single-line and multi-line boxes uses
// MatriceControlli<QWidget> and the text helpers of TestoControlli.h.
using MatriceTesti = MatriceControlli<QLineEdit>;
using MatriceEtichette = MatriceControlli<QLabel>;
using MatriceCaselle = MatriceControlli<QCheckBox>;
using MatriceCombo = MatriceControlli<QComboBox>;
using MatriceOpzioni = MatriceControlli<QRadioButton>;

} // namespace pn
