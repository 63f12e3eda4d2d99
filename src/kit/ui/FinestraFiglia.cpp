/*
 * Ties a child window to its opener through a link object that the child owns. ApriFinestraFiglia
 * creates the link before loading the child, so an unload, a failed load or the child's
 * destruction ends in the same Concludi, which enables the opener and runs `dopo`. ApritoreDi
 * reads the opener from the link that is still open.
 */
#include "kit/ui/FinestraFiglia.h"

#include "kit/ui/Finestra.h"
#include "kit/ui/SopraApritore.h"
#include "kit/ui/TimerAzione.h"

#include <QPointer>
#include <QTimer>

namespace pn {

namespace {

constexpr char NomeLegame[] = "pnLegameFiglia";

// Lives inside the child while it is open through the protocol.
class LegameFiglia : public QObject
{
public:
    LegameFiglia(Finestra &figlia, QWidget &apritore, std::function<void()> dopo)
        : QObject(&figlia)
        , apritore_(&apritore)
        , dopo_(std::move(dopo))
    {
        setObjectName(QString::fromLatin1(NomeLegame));
        connect(&figlia, &Finestra::Scaricata, this, [this] { Concludi(false); });
    }
    ~LegameFiglia() override
    {
        // The child is being destroyed without having unloaded.
        Concludi(true);
    }

    bool Aperto() const { return !concluso_; }
    QWidget *Apritore() const { return concluso_ ? nullptr : apritore_.data(); }

    void Concludi(bool distrutta)
    {
        if (concluso_)
            return;
        // Set before anything else, so that a `dopo` that opens the same child again gets a new
        // link, and the destructor's later call does nothing.
        concluso_ = true;
        QWidget *a = apritore_;
        if (!a)
            return;
        a->setEnabled(true);
        a->raise();
        a->activateWindow();
        std::function<void()> dopo = std::move(dopo_);
        if (!dopo)
            return;
        // During destruction `dopo` waits for the event loop, when the child is gone. With the
        // opener as context, the call is dropped if the opener dies first.
        if (distrutta)
            QTimer::singleShot(0, a, [dopo] { EseguiProtetto(dopo); });
        else
            EseguiProtetto(dopo);
        if (!distrutta)
            deleteLater();
    }

private:
    QPointer<QWidget> apritore_;
    std::function<void()> dopo_;
    bool concluso_ = false;
};

LegameFiglia *legameAperto(const Finestra &figlia)
{
    // A concluded link can still be among the children until its deferred deletion, so the first
    // one still open is sought.
    for (auto *l :
        figlia.findChildren<LegameFiglia *>(QString::fromLatin1(NomeLegame), Qt::FindDirectChildrenOnly))
        if (l->Aperto())
            return l;
    return nullptr;
}

} // namespace

bool ApriFinestraFiglia(Finestra &figlia, QWidget &apritore, std::function<void()> dopo)
{
    if (legameAperto(figlia) && figlia.Caricata()) {
        figlia.raise();
        figlia.activateWindow();
        return true;
    }
    new LegameFiglia(figlia, apritore, std::move(dopo));
    apritore.setEnabled(false);
    try {
        figlia.Carica();
    } catch (...) {
        // A load that raised leaves nothing open: the opener gets control back before the error
        // goes on to it.
        try {
            // A second error from the unload is swallowed so that the first one reaches the
            // caller.
            figlia.Scarica();
        } catch (...) { }
        if (LegameFiglia *l = legameAperto(figlia))
            l->Concludi(false);
        throw;
    }
    if (figlia.oiLoadOk == -1) {
        figlia.Scarica();
        return false;
    }
    if (!figlia.Caricata())
        return false;
    CentraSopra(figlia, &apritore);
    figlia.show();
    figlia.raise();
    figlia.activateWindow();
    return true;
}

QWidget *ApritoreDi(const Finestra &figlia)
{
    LegameFiglia *l = legameAperto(figlia);
    return l ? l->Apritore() : nullptr;
}

} // namespace pn
