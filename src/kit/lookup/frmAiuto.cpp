/*
 * Shows rows supplied by a reader function and keeps the one the operator picks. Prepara must come
 * first: it stores the columns and the reader and fills the grid through Ricarica, which also runs
 * at each edit of the search box. Esegui then opens the window and blocks until Scegli accepts a
 * row or ChiudiAiuto rejects. Both record the outcome in scelto_, which Esegui returns, and the
 * chosen texts stay readable in rigaScelta_ after the window has closed. The event filter on the
 * box and the grid turns keys into those calls.
 */
#include "kit/lookup/frmAiuto.h"

#include "common/ProteggiEvento.h"
#include "kit/ui/AdattaColonne.h"
#include "kit/ui/SopraApritore.h"
#include "platform/db/RicercaTesto.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pn {

namespace {

// The action lives in a function-local static shared by all windows; while it is empty, Esegui
// waits for the operator.
std::function<void(frmAiuto &)> &azioneProva()
{
    static std::function<void(frmAiuto &)> azione;
    return azione;
}

} // namespace

void frmAiuto::ImpostaAzioneProva(std::function<void(frmAiuto &)> azione)
{
    azioneProva() = std::move(azione);
}

frmAiuto::frmAiuto(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAiuto"));
    setWindowTitle(QStringLiteral("Aiuto"));
    setModal(true);
    txtCerca = new QLineEdit(this);
    txtCerca->setObjectName(QStringLiteral("txtCerca"));
    grdLista = new QTableWidget(this);
    grdLista->setObjectName(QStringLiteral("grdLista"));
    TieniColonneAdattate(*grdLista);
    grdLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLista->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLista->verticalHeader()->hide();
    grdLista->horizontalHeader()->setStretchLastSection(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtCerca);
    layout->addWidget(grdLista);
    resize(560, 420);

    txtCerca->installEventFilter(this);
    grdLista->installEventFilter(this);
    // No code or description of the company's tables is longer; a longer pasted text would only
    // make a pattern the database refuses.
    txtCerca->setMaxLength(LunghezzaMassimaRicerca);
    // textEdited fires for the operator's edits and not for setText, so Prepara can fill the box
    // without starting a read and then calls Ricarica itself, once.
    connect(txtCerca, &QLineEdit::textEdited, this, [this] { Ricarica(); });
    connect(grdLista, &QTableWidget::cellDoubleClicked, this, [this](int riga, int colonna) {
        // Scegli takes its row and column from the current cell, so the clicked cell is made
        // current first.
        grdLista->setCurrentCell(riga, colonna);
        Scegli();
    });
}

void frmAiuto::SetFocus()
{
    activateWindow();
    txtCerca->setFocus();
}

void frmAiuto::ButtonComando(const QString &comando)
{
    if (comando.compare(QLatin1String("Aggiorna"), Qt::CaseInsensitive) == 0)
        Ricarica();
}

void frmAiuto::ChiudiAiuto()
{
    scelto_ = false;
    if (isVisible())
        done(QDialog::Rejected);
}

void frmAiuto::Prepara(
    const QStringList &colonne, const QStringList &titoli, Lettore lettore, const QString &ricerca)
{
    colonne_ = colonne;
    lettore_ = std::move(lettore);
    // The previous choice is wiped here, so a window used again does not report an old row or
    // column if the operator leaves without choosing.
    rigaScelta_.clear();
    colonnaScelta_ = -1;
    scelto_ = false;
    grdLista->clear();
    grdLista->setColumnCount(static_cast<int>(colonne.size()));
    grdLista->setHorizontalHeaderLabels(titoli);
    txtCerca->setText(ricerca);
    Ricarica();
}

int frmAiuto::RigheMostrate() const
{
    return grdLista->rowCount();
}

void frmAiuto::Ricarica()
{
    // A failed read (a lost connection, a pattern the database refuses) is shown and leaves the
    // list as it was, still open for another search or Esc.
    std::vector<QStringList> righe;
    // Rows are read into a local vector and the grid is touched only after success. Without a
    // reader the vector stays empty and the grid is emptied.
    if (lettore_ && !ProteggiEvento([&] { righe = lettore_(txtCerca->text()); }))
        return;
    grdLista->setRowCount(static_cast<int>(righe.size()));
    // A row with fewer texts than the grid has columns is filled up with empty cells.
    for (int r = 0; r < static_cast<int>(righe.size()); ++r)
        for (int c = 0; c < grdLista->columnCount(); ++c)
            grdLista->setItem(r, c, new QTableWidgetItem(c < righe[r].size() ? righe[r][c] : QString()));
    // With the first row current, Enter straight after typing chooses it. With no rows nothing is
    // current, and Scegli leaves the window open.
    if (!righe.empty())
        grdLista->setCurrentCell(0, 0);
}

QString frmAiuto::ColonnaScelta() const
{
    return colonnaScelta_ >= 0 && colonnaScelta_ < colonne_.size() ? colonne_.at(colonnaScelta_) : QString();
}

void frmAiuto::Scegli()
{
    const int riga = grdLista->currentRow();
    if (riga < 0)
        return;
    // The texts are copied out of the grid, so the choice does not depend on the grid's later
    // contents.
    rigaScelta_.clear();
    for (int c = 0; c < grdLista->columnCount(); ++c)
        rigaScelta_ << (grdLista->item(riga, c) ? grdLista->item(riga, c)->text() : QString());
    colonnaScelta_ = grdLista->currentColumn();
    scelto_ = true;
    done(QDialog::Accepted);
}

bool frmAiuto::Esegui()
{
    scelto_ = false;
    // Over the window whose field asked, for as long as the list is open: the library keeps it.
    ApriSopra(*this, ofrmAttiva ? ofrmAttiva : FinestraApritrice());
    // Detaches the window from its opener on every way out of Esegui, an exception included. Qt
    // deletes children with their parent, so a window still attached would be destroyed when the
    // opener is. The flags are passed again because setParent without them resets the window to a
    // plain child widget.
    struct Libera
    {
        frmAiuto &f;
        ~Libera() { f.setParent(nullptr, f.windowFlags()); }
    } libera { *this };
    if (azioneProva()) {
        // open() returns at once, unlike exec(), so the action can run on the shown window;
        // pending events are handled first.
        open();
        SetFocus();
        QCoreApplication::processEvents();
        azioneProva()(*this);
        if (isVisible())
            done(QDialog::Rejected);
    } else {
        SetFocus();
        exec();
    }
    return scelto_;
}

bool frmAiuto::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(oggetto, evento);
    auto *tasto = static_cast<QKeyEvent *>(evento);
    switch (tasto->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Scegli();
        return true;
    case Qt::Key_Escape:
        ChiudiAiuto();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (oggetto == txtCerca) {
            // The search box keeps the focus; the moves go to the rows.
            QKeyEvent copia(QEvent::KeyPress, tasto->key(), tasto->modifiers());
            QApplication::sendEvent(grdLista, &copia);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(oggetto, evento);
}

} // namespace pn
