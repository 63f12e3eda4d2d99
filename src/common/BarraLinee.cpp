/*
 * Builds the shared parts of a lines editor's window (toolbar, grid with line counter, account
 * boxes) and adapts its buttons and letter keys to the interfaces the key routines read. Buttons
 * are tied to those routines by object name alone, so the key given at creation is also the one
 * used to look them up.
 */
#include "common/BarraLinee.h"

#include "common/ProteggiEvento.h"
#include "kit/ui/AdattaColonne.h"
#include "kit/ui/IntestazioneRighe.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/Utilita.h"

#include <QAction>
#include <QBoxLayout>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>

namespace pn {

QToolBar *CreaBarraLinee(
    QWidget *finestra, std::span<const VocePulsante> voci, std::function<void(const QString &key)> comando)
{
    auto *barra = new QToolBar(finestra);
    for (const VocePulsante &p : voci) {
        const QString chiave = QString::fromLatin1(p.chiave);
        QAction *a = barra->addAction(chiave);
        // `TastiLinee::Barra` finds the action by this name through `findChild`; without it the
        // key would match no button.
        a->setObjectName(chiave);
        a->setToolTip(QString::fromUtf8(p.suggerimento));
        // The lambda outlives the loop and this call, so it holds its own copies of `comando` and
        // the key. With `finestra` as context the connection ends when the window is destroyed.
        QObject::connect(a, &QAction::triggered, finestra,
            [comando, chiave] { ProteggiEvento([&] { comando(chiave); }); });
    }
    return barra;
}

std::optional<PulsanteBarra> BarraAzioni::Pulsante(const QString &key) const
{
    QAction *a = pulsante_(key);
    if (!a)
        return std::nullopt;
    return PulsanteBarra { a->objectName(), a->isEnabled(), a->isVisible() };
}

QTableView *GrigliaLinee(QWidget *finestra, QBoxLayout *layout, QLineEdit *&contatore)
{
    auto *griglia = new QTableView(finestra);
    ImpostaIntestazioneRighe(*griglia);
    TieniColonneAdattate(*griglia);
    layout->addWidget(griglia, 1);
    contatore = new QLineEdit(QStringLiteral("99999 / 99999"), finestra);
    contatore->setReadOnly(true);
    contatore->setAlignment(Qt::AlignCenter);
    layout->addWidget(contatore);
    return griglia;
}

void MostraPartiConto(QLineEdit *campo, QLineEdit *gruppo, QLineEdit *mastro, QLineEdit *conto)
{
    // `textChanged` also fires when the program sets the text, so the three boxes follow loaded
    // lines as well as typing.
    QObject::connect(campo, &QLineEdit::textChanged, campo, [gruppo, mastro, conto](const QString &t) {
        QString gr, ma, co;
        DividiConto(ggUtil().CodiceDaCampo(t, QStringLiteral("Conto")), gr, ma, co);
        gruppo->setText(gr);
        mastro->setText(ma);
        conto->setText(co);
    });
}

const BarraComandi *TastiLinee::Barra(QToolBar *const &barra)
{
    if (!barra_)
        barra_ = std::make_unique<BarraAzioni>(
            [&barra](const QString &key) { return barra->findChild<QAction *>(key); });
    return barra_.get();
}

ComponenteTasti *TastiLinee::Componente(const std::unique_ptr<PaginaLinee> &pagina)
{
    // Tested at each call, so a component made earlier is not handed out while there is no page.
    if (!pagina)
        return nullptr;
    if (!componente_)
        componente_ = std::make_unique<ComponenteAzioni>(
            [&pagina](int16_t KeyCode) { return pagina->TastoPremuto(KeyCode); });
    return componente_.get();
}

} // namespace pn
