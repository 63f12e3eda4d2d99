#pragma once

#include "kit/ui/MembriFinestra.h"

#include <QString>
#include <functional>
#include <memory>
#include <span>

class QAction;
class QBoxLayout;
class QLineEdit;
class QTableView;
class QToolBar;
class QWidget;

namespace pn {

// A toolbar button: the key commands name it by, and its tooltip (the letter in brackets first).
struct VocePulsante
{
    const char *chiave;
    const char *suggerimento;
};

// The toolbar of a lines editor: a button per entry, named by its key; a click runs `comando`
// with the key through the event guard.
QToolBar *CreaBarraLinee(
    QWidget *finestra, std::span<const VocePulsante> voci, std::function<void(const QString &key)> comando);

// The grid of a lines editor's lines and under it the box of the current line's number
// (`contatore`), added to `layout`.
QTableView *GrigliaLinee(QWidget *finestra, QBoxLayout *layout, QLineEdit *&contatore);

// The boxes `gruppo`, `mastro` and `conto` show the three parts of the account in `campo`.
void MostraPartiConto(QLineEdit *campo, QLineEdit *gruppo, QLineEdit *mastro, QLineEdit *conto);

class PaginaLinee;

// The toolbar and the letter keys of a lines editor as the key routines read them, made on first
// use: the buttons of its toolbar by their keys, and the letters its lines component answers while
// it has one.
class TastiLinee
{
public:
    const BarraComandi *Barra(QToolBar *barra);
    ComponenteTasti *Componente(PaginaLinee *pagina);

private:
    std::unique_ptr<BarraComandi> barra_;
    std::unique_ptr<ComponenteTasti> componente_;
};

// A toolbar of actions as the key routines read it, through the window's own look-up by key.
class BarraAzioni : public BarraComandi
{
public:
    explicit BarraAzioni(std::function<QAction *(const QString &key)> pulsante)
        : pulsante_(std::move(pulsante))
    { }
    std::optional<PulsanteBarra> Pulsante(const QString &key) const override;

private:
    std::function<QAction *(const QString &key)> pulsante_;
};

// The letter keys of a window: those its component answers.
class ComponenteAzioni : public ComponenteTasti
{
public:
    explicit ComponenteAzioni(std::function<QString(int16_t KeyCode)> tasto)
        : tasto_(std::move(tasto))
    { }
    QString TastoPremuto(int16_t KeyCode) override { return tasto_(KeyCode); }

private:
    std::function<QString(int16_t KeyCode)> tasto_;
};

} // namespace pn
