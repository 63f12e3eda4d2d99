/*
 * Keeps two process-wide lists, the loaded windows and those now unloading, through which Carica
 * and Scarica steer each window. The lists hold plain pointers, so the destructor removes the
 * window from both.
 */
#include "kit/ui/Finestra.h"

#include "common/ProteggiEvento.h"
#include "kit/ui/InCostruzione.h"
#include <QCloseEvent>

namespace pn {

namespace {

QList<Finestra *> &elenco()
{
    static QList<Finestra *> caricate;
    return caricate;
}

QList<Finestra *> &inChiusura()
{
    static QList<Finestra *> finestre;
    return finestre;
}

} // namespace

Finestra::Finestra(const QString &nome, QWidget *parent)
    : QWidget(parent)
    , nome_(nome)
{
    setObjectName(nome);
}

Finestra::~Finestra()
{
    elenco().removeAll(this);
    inChiusura().removeAll(this);
}

void Finestra::Carica()
{
    if (Caricata())
        return;
    // Listed before Form_Load runs, so a Carica call made from within it returns at once.
    elenco().append(this);
    const InCostruzione costruzione;
    Form_Load();
}

bool Finestra::Scarica()
{
    if (!Caricata())
        return true;
    // An unload already running (the window closed again from within it) is not begun twice.
    if (inChiusura().contains(this))
        return false;
    bool annulla = false;
    inChiusura().append(this);
    try {
        Form_Unload(annulla);
    } catch (...) {
        // Without this, a throwing Form_Unload would leave the window marked as closing and block
        // later unloads.
        inChiusura().removeAll(this);
        throw;
    }
    inChiusura().removeAll(this);
    if (annulla)
        return false;
    // Off the list before the signal, so receivers already find Caricata() false.
    elenco().removeAll(this);
    hide();
    emit Scaricata();
    return true;
}

bool Finestra::Caricata() const
{
    return elenco().contains(const_cast<Finestra *>(this));
}

QList<Finestra *> Finestra::Caricate()
{
    // Returns a copy, so callers can unload windows while looping over it.
    return elenco();
}

Finestra *Finestra::InChiusura()
{
    return inChiusura().isEmpty() ? nullptr : inChiusura().last();
}

QList<QWidget *> Finestra::CaricateComeWidget()
{
    QList<QWidget *> l;
    for (Finestra *f : elenco())
        l << f;
    return l;
}

void Finestra::closeEvent(QCloseEvent *evento)
{
    bool scaricata = false;
    ProteggiEvento([&] { scaricata = Scarica(); });
    evento->setAccepted(scaricata);
}

} // namespace pn
