#include "kit/ui/AdattaColonne.h"

#include "platform/util/ErroreVb.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace pn {

namespace {

constexpr char NomeAdattatore[] = "pnAdattatoreColonne";

// The width a cell needs to show its text whole, as the view draws it: the delegate's own
// measure, and the grid line the view keeps inside the column.
int LarghezzaCella(const QTableView &griglia, const QModelIndex &indice)
{
    return griglia.sizeHintForIndex(indice).width() + (griglia.showGrid() ? 1 : 0);
}

void Adatta(QTableView &griglia, int righe, const QSet<int> &lasciate)
{
    QAbstractItemModel *m = griglia.model();
    if (!m)
        return;
    const int totale = m->rowCount();
    QList<int> daMisurare;
    for (int r = 0; r < std::min(righe, totale); ++r)
        daMisurare << r;
    const int primaVista = griglia.rowAt(0);
    if (primaVista >= 0) {
        int ultimaVista = griglia.rowAt(griglia.viewport()->height() - 1);
        if (ultimaVista < 0)
            ultimaVista = totale - 1;
        for (int r = std::max(primaVista, righe); r <= ultimaVista; ++r)
            daMisurare << r;
    }
    QHeaderView *testata = griglia.horizontalHeader();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (griglia.isColumnHidden(c) || lasciate.contains(c))
            continue;
        int voluta = testata->sectionSizeHint(c);
        for (int r : daMisurare)
            voluta = std::max(voluta, LarghezzaCella(griglia, m->index(r, c)));
        if (voluta > griglia.columnWidth(c))
            griglia.setColumnWidth(c, voluta);
    }
}

// Lives inside the grid and fits its columns once the event in progress has finished.
class AdattatoreColonne : public QObject
{
public:
    explicit AdattatoreColonne(QTableView &griglia)
        : QObject(&griglia)
        , griglia_(griglia)
    {
        setObjectName(QString::fromLatin1(NomeAdattatore));
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { adatta(); });
        griglia.installEventFilter(this);
        connect(griglia.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { programma(); });
        connect(
            griglia.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int colonna, int, int) {
                if (adattando_)
                    return;
                // A drag of the operator's mouse stays; a width the window gives is fitted again.
                if (QApplication::mouseButtons() != Qt::NoButton)
                    lasciate_ << colonna;
                else
                    programma();
            });
        // A new model reaches the grid's header before any of its rows are shown.
        connect(griglia.horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] { programma(); });
        programma();
    }

    void programma()
    {
        collega();
        timer_.start();
    }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            programma();
            break;
        default:
            break;
        }
        return QObject::eventFilter(oggetto, evento);
    }

private:
    void collega()
    {
        QAbstractItemModel *m = griglia_.model();
        if (m == modello_)
            return;
        if (modello_)
            disconnect(modello_, nullptr, this, nullptr);
        modello_ = m;
        lasciate_.clear();
        if (!m)
            return;
        // The model's signals only start the timer: a model reset as the grid is destroyed (its
        // own model goes among its children) must not call the grid that is half gone.
        const auto ancora = [this] { timer_.start(); };
        connect(m, &QAbstractItemModel::modelReset, this, [this] {
            lasciate_.clear();
            timer_.start();
        });
        connect(m, &QAbstractItemModel::rowsInserted, this, ancora);
        connect(m, &QAbstractItemModel::columnsInserted, this, ancora);
        connect(m, &QAbstractItemModel::dataChanged, this, ancora);
        connect(m, &QAbstractItemModel::layoutChanged, this, ancora);
        connect(m, &QAbstractItemModel::headerDataChanged, this, ancora);
    }

    // A timer's work: a model that cannot give its cells (its database away) keeps the widths
    // as they are, and tells its own failure; nothing reaches the event loop.
    void adatta()
    {
        collega();
        adattando_ = true;
        try {
            Adatta(griglia_, 200, lasciate_);
        } catch (const ErroreVb &) { }
        adattando_ = false;
    }

    QTableView &griglia_;
    QPointer<QAbstractItemModel> modello_;
    QSet<int> lasciate_;
    QTimer timer_;
    bool adattando_ = false;
};

} // namespace

void AdattaColonne(QTableView &griglia, int righe)
{
    Adatta(griglia, righe, {});
}

void TieniColonneAdattate(QTableView &griglia)
{
    if (auto *a = griglia.findChild<AdattatoreColonne *>(
            QString::fromLatin1(NomeAdattatore), Qt::FindDirectChildrenOnly)) {
        a->programma();
        return;
    }
    new AdattatoreColonne(griglia);
}

} // namespace pn
