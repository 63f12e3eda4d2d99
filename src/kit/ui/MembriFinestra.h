#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class QWidget;

namespace pn {

class MatriceControlliBase;

// A toolbar button as the key routines see it: its key, enabled flag and visible flag (the
// button's own flag, true also while its window is hidden).
struct PulsanteBarra
{
    QString Key;
    bool Enabled = false;
    bool Visible = false;
};

// A window's toolbar (`tolComPag`, `tolComlin`, `tolLinPag`): its buttons by key.
class BarraComandi
{
public:
    virtual ~BarraComandi() = default;
    // The button of that key (compared without regard to case), or nothing.
    virtual std::optional<PulsanteBarra> Pulsante(const QString &key) const = 0;
};

// The record, list or line component of a window (`ogComPag`, `ogLisPag`, `ogLinPag`) as the
// key routines see it.
class ComponenteTasti
{
public:
    virtual ~ComponenteTasti() = default;
    // The toolbar key that the component binds to the key code, or empty text.
    virtual QString TastoPremuto(int16_t KeyCode) = 0;
    // Of the page-command component: the operation under way and the value `VarDati(-1)`.
    virtual int16_t oiFlagOpe() const { return 0; }
    virtual QVariant VarDati(int16_t indice) const
    {
        Q_UNUSED(indice)
        return {};
    }
};

// The members of a window that the common key and field routines use. A window offers them by
// deriving from this class besides its window class (Finestra or QDialog); the routines find
// them from any control of the window (Di) and reach the window itself through Widget().
//
// The key-preview handlers Form_KeyDown, Form_KeyPress and Form_KeyUp receive every key of the
// window before its controls once the window's key preview is on (AnteprimaTasti).
class MembriFinestra
{
public:
    virtual ~MembriFinestra() = default;

    // The window these members belong to.
    QWidget *Widget();
    const QWidget *Widget() const;
    // The members of the window that holds the control (the window itself included); nullptr
    // when that window offers none.
    static MembriFinestra *Di(const QWidget *controllo);

    // Runs the command of the toolbar key as if its button had been clicked.
    virtual void ButtonComando(const QString &psKey) = 0;

    // The field arrays `txt` and `txtAppo`, and their key-up handlers (F2 opens a lookup).
    virtual MatriceControlliBase *CampiTxt() { return nullptr; }
    virtual MatriceControlliBase *CampiTxtAppo() { return nullptr; }
    virtual void txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift);
    virtual void txtAppo_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift);

    // The toolbar and the component of the window's kind, when it has them.
    virtual const BarraComandi *Barra() const { return nullptr; }
    virtual ComponenteTasti *Componente() { return nullptr; }

    virtual void Form_KeyDown(int16_t &KeyCode, int16_t &Shift);
    virtual void Form_KeyPress(int16_t &KeyAscii);
    virtual void Form_KeyUp(int16_t &KeyCode, int16_t &Shift);

    // A line for the operator in the window's status bar; a window without one shows nothing.
    virtual void MostraInBarraStato(const QString &testo);
};

} // namespace pn
