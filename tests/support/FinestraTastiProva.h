#pragma once

#include "common/GestioneTasti.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/BarraPulsanti.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

namespace pn::test {

// The component of a test window: the toolbar key it binds to each key code, its operation code
// and its data value, and every call it received.
class ComponenteProva : public ComponenteTasti
{
public:
    QHash<int16_t, QString> tasti;
    int16_t flagOpe = 0;
    QVariant varDati;
    QList<int16_t> chiesti;

    QString TastoPremuto(int16_t KeyCode) override
    {
        chiesti << KeyCode;
        return tasti.value(KeyCode);
    }
    int16_t oiFlagOpe() const override { return flagOpe; }
    QVariant VarDati(int16_t) const override { return varDati; }
};

// A small window as the program's windows are built: text boxes txt(0), txt(1), the multi-line
// txt(2), the disabled txt(3) and txt(4), in that tab order; a toolbar with "Precedente",
// "Salva", "Ricerca" and "Elimina"; a component; a status bar. Its keys go through the common
// routines as the kind `tipo`; every command and every key-up of a field is recorded.
class FinestraTastiProva : public Finestra, public MembriFinestra
{
public:
    explicit FinestraTastiProva(TipoFinestra tipoFinestra = TipoFinestra::ComPag)
        : Finestra(QStringLiteral("frmProvaTasti"))
        , tipo(tipoFinestra)
    {
        auto *layout = new QVBoxLayout(this);
        tolComPag = new BarraPulsanti(this);
        for (const char *k : { "Precedente", "Salva", "Ricerca", "Elimina" })
            tolComPag->Aggiungi(QString::fromLatin1(k), QString::fromLatin1(k));
        tolComPag->AlClick = [this](const QString &k) { ButtonComando(k); };
        layout->addWidget(tolComPag);
        for (int i = 0; i < 5; ++i) {
            QWidget *w = i == 2 ? static_cast<QWidget *>(new QPlainTextEdit(this)) : new QLineEdit(this);
            w->setObjectName(QStringLiteral("txt%1").arg(i));
            layout->addWidget(w);
            txt.Aggiungi(i, w);
        }
        txt(3)->setEnabled(false);
        barra = new QStatusBar(this);
        layout->addWidget(barra);
        txt.KeyUp = [this](int i, int16_t &k, int16_t &s) { txt_KeyUp(i, k, s); };
        AnteprimaTasti::Attiva(*this);
    }

    QLineEdit *linea(int i) { return qobject_cast<QLineEdit *>(txt(i)); }
    QPlainTextEdit *multi() { return qobject_cast<QPlainTextEdit *>(txt(2)); }
    // Shows the window and puts the focus in field i.
    void Apri(int i = 0)
    {
        Carica();
        show();
        activateWindow();
        QApplication::processEvents();
        txt(i)->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    void ButtonComando(const QString &psKey) override { comandi << psKey; }
    MatriceControlliBase *CampiTxt() override { return &txt; }
    void txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift) override
    {
        tastiSu << QStringLiteral("%1:%2:%3").arg(Index).arg(KeyCode).arg(Shift);
    }
    const BarraComandi *Barra() const override { return tolComPag; }
    ComponenteTasti *Componente() override { return &ogComPag; }

    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override
    {
        if (GestTastiCtrl(KeyCode, Shift, *this, tipo, false, true) > 0)
            return;
        QString psTasto;
        QString psTastoAlt = tastoAltProprio;
        TastiNavigazione(KeyCode, Shift, *this, tipo, psTasto, psTastoAlt, true);
    }
    void Form_KeyPress(int16_t &KeyAscii) override { KeyAscii = FiltraTasto(KeyAscii, *this, tipo); }

    TipoFinestra tipo;
    MatriceControlli<QWidget> txt { QStringLiteral("txt"), this };
    BarraPulsanti *tolComPag = nullptr;
    ComponenteProva ogComPag;
    QStatusBar *barra = nullptr;
    // The toolbar key the window maps the next key to, as a window does with its own shortcuts.
    QString tastoAltProprio;
    QStringList comandi;
    QStringList tastiSu;
};

} // namespace pn::test
