/*
 * Routes the signals and events of indexed controls to one handler per event, passing the
 * control's index. Registra enters a control in the array and in a registry shared by all arrays,
 * then connects its signals and installs the event filter, which supplies focus moves and label
 * clicks. Evento looks up the index when the event arrives, and Togli clears both records when a
 * control is destroyed. The registry has no lock, so the arrays belong to the GUI thread.
 */
#include "kit/ui/MatriceControlli.h"

#include "platform/util/ErroreVb.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace pn {

namespace {

constexpr int32_t ElementoInesistente = 340;
constexpr int32_t ElementoGiaCaricato = 360;

QHash<const QObject *, MatriceControlliBase *> &registro()
{
    static QHash<const QObject *, MatriceControlliBase *> r;
    return r;
}

// The focus leaving for another window or a pop-up, or coming back from it, is no move of the
// operator inside the window.
bool fuocoDaFuori(Qt::FocusReason motivo)
{
    return motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason;
}

} // namespace

void ElementoMatriceInesistente(const QString &nome, int indice)
{
    throw ErroreVb(ElementoInesistente,
        QStringLiteral("L'elemento %1 della matrice di controlli %2 non esiste").arg(indice).arg(nome), nome);
}

MatriceControlliBase::MatriceControlliBase(const QString &nome, QObject *parent)
    : QObject(parent)
    , nome_(nome)
{
    setObjectName(nome);
}

MatriceControlliBase::~MatriceControlliBase()
{
    // Members can outlive the array, so their registry entries go now. Otherwise MatriceDi would
    // return a deleted array.
    for (const auto &w : std::as_const(membri_))
        if (w) {
            registro().remove(w.data());
            w->removeEventFilter(this);
        }
}

QWidget *MatriceControlliBase::Membro(int indice) const
{
    const auto it = membri_.constFind(indice);
    return it == membri_.cend() ? nullptr : it->data();
}

int MatriceControlliBase::IndiceDi(const QObject *controllo) const
{
    for (auto it = membri_.cbegin(); it != membri_.cend(); ++it)
        if (it->data() == controllo)
            return it.key();
    return -1;
}

QList<int> MatriceControlliBase::Indici() const
{
    QList<int> r;
    for (auto it = membri_.cbegin(); it != membri_.cend(); ++it)
        if (*it)
            r << it.key();
    return r;
}

QList<QWidget *> MatriceControlliBase::Membri() const
{
    QList<QWidget *> r;
    for (const auto &w : membri_)
        if (w)
            r << w.data();
    return r;
}

MatriceControlliBase *MatriceControlliBase::MatriceDi(const QObject *controllo, int *indice)
{
    // Climbs from the control through its parents until one is registered. The window itself is
    // still looked up, but the climb ends there, so a control in a dialog never reaches an array
    // of the dialog's parent window.
    for (const QObject *o = controllo; o; o = o->parent()) {
        if (MatriceControlliBase *m = registro().value(o)) {
            if (indice)
                *indice = m->IndiceDi(o);
            return m;
        }
        if (o->isWidgetType() && static_cast<const QWidget *>(o)->isWindow())
            break;
    }
    if (indice)
        *indice = -1;
    return nullptr;
}

void MatriceControlliBase::Registra(int indice, QWidget *controllo)
{
    if (!controllo)
        return;
    // An index whose control has been destroyed counts as free, because its pointer reads as null.
    if (Membro(indice))
        throw ErroreVb(ElementoGiaCaricato,
            QStringLiteral("L'elemento %1 della matrice di controlli %2 esiste già").arg(indice).arg(nome_),
            nome_);
    membri_.insert(indice, controllo);
    registro().insert(controllo, this);
    controllo->installEventFilter(this);
    connect(controllo, &QObject::destroyed, this, [this](QObject *o) { Togli(o); });

    // Takes a pointer to the handler member, not the handler itself, so the window may assign or
    // replace Click and Change after adding the controls.
    const auto evento = [this, controllo](const std::function<void(int)> MatriceControlliBase::*gestore) {
        return [this, controllo, gestore] { Evento(this->*gestore, controllo); };
    };
    // The order matters at the end of the chain: radio buttons and check boxes are
    // QAbstractButtons too, and the general case would connect them to `clicked`, missing changes
    // made by the program. Labels match none of these and get their click from eventFilter.
    if (auto *t = qobject_cast<QLineEdit *>(controllo)) {
        connect(t, &QLineEdit::textChanged, this, evento(&MatriceControlliBase::Change));
    } else if (auto *t = qobject_cast<QPlainTextEdit *>(controllo)) {
        connect(t, &QPlainTextEdit::textChanged, this, evento(&MatriceControlliBase::Change));
    } else if (auto *t = qobject_cast<QTextEdit *>(controllo)) {
        connect(t, &QTextEdit::textChanged, this, evento(&MatriceControlliBase::Change));
    } else if (auto *c = qobject_cast<QComboBox *>(controllo)) {
        connect(c, &QComboBox::currentIndexChanged, this, evento(&MatriceControlliBase::Click));
        connect(c, &QComboBox::editTextChanged, this, evento(&MatriceControlliBase::Change));
    } else if (auto *o = qobject_cast<QRadioButton *>(controllo)) {
        connect(o, &QRadioButton::toggled, this, [this, o](bool selezionato) {
            // `toggled` also fires on the option being switched off, and that one raises no Click.
            if (selezionato)
                Evento(Click, o);
        });
    } else if (auto *c = qobject_cast<QCheckBox *>(controllo)) {
        connect(c, &QCheckBox::stateChanged, this, evento(&MatriceControlliBase::Click));
    } else if (auto *b = qobject_cast<QAbstractButton *>(controllo)) {
        connect(b, &QAbstractButton::clicked, this, evento(&MatriceControlliBase::Click));
    }
}

void MatriceControlliBase::Togli(QObject *controllo)
{
    // The entry is keyed by address, which a later object could reuse and then be taken for a
    // member.
    registro().remove(controllo);
    for (auto it = membri_.begin(); it != membri_.end();) {
        if (it->isNull() || it->data() == controllo)
            it = membri_.erase(it);
        else
            ++it;
    }
}

void MatriceControlliBase::Evento(const std::function<void(int)> &gestore, const QObject *controllo) const
{
    if (!gestore)
        return;
    const int i = IndiceDi(controllo);
    if (i >= 0)
        gestore(i);
}

bool MatriceControlliBase::eventFilter(QObject *oggetto, QEvent *evento)
{
    auto *w = qobject_cast<QWidget *>(oggetto);
    if (!w || IndiceDi(w) < 0)
        return QObject::eventFilter(oggetto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn:
        // If member 3 has the focus when the window is left, it stays in conFuoco_. Coming back to
        // 3 raises nothing, while coming back straight to 5 raises LostFocus(3) and then
        // GotFocus(5).
        if (conFuoco_ != w) {
            // A member that lost the focus while the window was away loses it now.
            if (QWidget *prima = conFuoco_) {
                // Cleared before the handler runs, so that a handler that moves the focus itself
                // does not raise the same LostFocus twice.
                conFuoco_ = nullptr;
                Evento(LostFocus, prima);
            }
            conFuoco_ = w;
            Evento(GotFocus, w);
        }
        break;
    case QEvent::FocusOut:
        if (!fuocoDaFuori(static_cast<QFocusEvent *>(evento)->reason()) && conFuoco_ == w) {
            conFuoco_ = nullptr;
            Evento(LostFocus, w);
        }
        break;
    case QEvent::MouseButtonRelease:
        // Only a left release inside the label counts, so dragging off it before letting go
        // cancels the click.
        if (qobject_cast<QLabel *>(w) && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton
            && w->rect().contains(static_cast<QMouseEvent *>(evento)->position().toPoint()))
            Evento(Click, w);
        break;
    default:
        break;
    }
    // The base filter returns false, so the control still receives the event.
    return QObject::eventFilter(oggetto, evento);
}

} // namespace pn
