#pragma once

#include "support/Attesa.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>

namespace pn::test {

// A lines editor (the member `f` of fixture `Prova`) driven by the operator's keys: shown and
// active, a field's text typed over and left with Tab, the line saved with Alt+S as the toolbar's
// "(S) Salva" says; and how many working lines were written.
template<class Prova> class DigitaEditore : public Prova
{
protected:
    auto &mostra()
    {
        this->apri();
        this->f->show();
        this->f->activateWindow();
        QApplication::processEvents();
        // The editor's first focus comes after the load: a field typed into before it would lose
        // the focus to the line's first field. The keys go to the active window.
        EXPECT_TRUE(AttendiAzioniDifferite(*this->f));
        AttendiFinche([this] { return QApplication::activeWindow() == &*this->f; });
        return *this->f;
    }
    void digita(int campo, const QString &testo)
    {
        this->f->txt(campo)->setFocus();
        QApplication::processEvents();
        this->f->txt(campo)->selectAll();
        Digita(testo);
        tab();
    }
    void tab()
    {
        Premi(Qt::Key_Tab);
        QApplication::processEvents();
    }
    void salva()
    {
        Premi(Qt::Key_S, Qt::AltModifier);
        QApplication::processEvents();
    }
    int righeScritte() { return this->valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")).toInt(); }
};

} // namespace pn::test
