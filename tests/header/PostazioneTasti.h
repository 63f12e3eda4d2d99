#pragma once

// The journal of the demo company at the keyboard: the header window loaded and shown on an
// in-process host, the operator's answers noted, keys pressed on whatever control has the focus.

#include "annodemo/PostazioneDemo.h"
#include "header/frmPNTest.h"
#include "kit/ui/PaginaComandi.h"
#include "suite/DittaDemo.h"
#include "support/DatabaseProva.h"
#include "support/GuidaTasti.h"
#include "support/StatoProgramma.h"

#include <QApplication>
#include <QDate>
#include <memory>

namespace pn::test {

class PostazioneTasti
{
public:
    explicit PostazioneTasti(MotoreProva motore = MotoreProva::Sqlite)
        : db(motore)
    {
        RiempiDittaDemo(db.nome());
        postazione = std::make_unique<PostazioneDemo>(db.nome(), anno);
        postazione->ImpostaDataLavoro(QDate(anno, 3, 15));
        f = &postazione->Giornale();
        f->activateWindow();
        QApplication::processEvents();
    }
    ~PostazioneTasti() { postazione.reset(); }

    // A key on the control that has the focus (the window itself when none has it); every key
    // counts towards the keys the operator pressed.
    void Tasto(int tasto, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        ++tasti;
        QWidget *w = QApplication::focusWidget();
        Premi(tasto, m, std::nullopt, w ? w : QApplication::activeWindow());
        Attendi();
    }
    // The characters of a value: they do not count as keys.
    void Scrivi(const QString &testo)
    {
        Digita(testo);
        QApplication::processEvents();
    }
    // Lets the deferred actions of the windows run.
    void Attendi()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        AttendiFinche([this] { return !f || !f->Caricata() || !f->timComPag.Attivo(); });
        QApplication::processEvents();
    }
    QWidget *Fuoco() const { return QApplication::focusWidget(); }

    // From the search, the header of a sale of 10 March as the operator types it: a new entry,
    // causal FV, the protocol proposed by F2, document 15 of the same date, the customer 01-03-101;
    // F10 opens its lines.
    void TestataFatturaVendita()
    {
        const QString data = QStringLiteral("10/03/%1").arg(anno);
        Tasto(Qt::Key_Return);
        Scrivi(QStringLiteral("0"));
        Tasto(Qt::Key_Return);
        Scrivi(data);
        Tasto(Qt::Key_Return);
        Scrivi(QStringLiteral("FV"));
        Tasto(Qt::Key_Return);
        Tasto(Qt::Key_Return);
        Scrivi(QStringLiteral("Vendita merci"));
        for (int i = 0; i < 3; ++i)
            Tasto(Qt::Key_Return);
        Tasto(Qt::Key_F2);
        for (int i = 0; i < 3; ++i)
            Tasto(Qt::Key_Return);
        Scrivi(QStringLiteral("15"));
        Tasto(Qt::Key_Return);
        Scrivi(data);
        Tasto(Qt::Key_Return);
        Scrivi(QStringLiteral("0103101"));
        Tasto(Qt::Key_Return);
        Tasto(Qt::Key_F10);
    }

    const int anno = QDate::currentDate().year();
    StatoProgramma stato;
    DatabaseProva db;
    std::unique_ptr<PostazioneDemo> postazione;
    frmPNTest *f = nullptr;
    int tasti = 0;
};

} // namespace pn::test
