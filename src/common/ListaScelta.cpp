/*
 * Builds and runs a pick list whose concrete windows supply extra fields, a proxy model and column
 * widths. crea must come first, since it makes the grid, the boxes and the labels that the other
 * methods use without testing them. MostraMovimento then fills the panel, and MostraRighe or
 * MostraModello puts the rows in the grid through impagina, which owns the proxy. Every way out by
 * button, double click or Esc sets obConferma and then calls Scarica.
 */
#include "common/ListaScelta.h"
#include "common/GrigliaRecordset.h"
#include "common/PulsantiDialogo.h"

#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "kit/ui/AdattaColonne.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/Twips.h"
#include "platform/db/GestRecDat.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pn {

FinestraListaScelta::FinestraListaScelta(
    const QString &nome, const QString &titolo, int guida, QWidget *parent)
    : Finestra(nome, parent)
    , guida_(guida)
{
    setWindowFlag(Qt::Window);
    setWindowTitle(titolo);
}

// vista_ is a member and is destroyed before the base class deletes the child grid, which would
// otherwise outlive its model. The grid is null when crea never ran.
FinestraListaScelta::~FinestraListaScelta()
{
    // The grid lets go of the view before the view goes.
    if (dbgRiga)
        dbgRiga->setModel(nullptr);
}

void FinestraListaScelta::crea(const std::function<void(QGridLayout *g, QWidget *pannello)> &altriCampi)
{
    auto *principale = new QVBoxLayout(this);

    auto *picFisso = new QWidget(this);
    auto *g = new QGridLayout(picFisso);
    g->addWidget(new QLabel(QStringLiteral("Numero Reg.:"), picFisso), 0, 0);
    g->addWidget(txt.Aggiungi(120, new QLineEdit(picFisso)), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Del:"), picFisso), 0, 2);
    g->addWidget(txt.Aggiungi(130, new QLineEdit(picFisso)), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Causale:"), picFisso), 1, 0);
    g->addWidget(txt.Aggiungi(140, new QLineEdit(picFisso)), 1, 1);
    g->addWidget(Lab.Aggiungi(140, new QLabel(picFisso)), 1, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Protocollo:"), picFisso), 2, 0);
    g->addWidget(Lab.Aggiungi(150, new QLabel(picFisso)), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Documento:"), picFisso), 2, 2);
    g->addWidget(Lab.Aggiungi(160, new QLabel(picFisso)), 2, 3);
    altriCampi(g, picFisso);
    // Disabling the panel disables the fields inside it, those of altriCampi included, and takes
    // them out of the Tab order.
    picFisso->setEnabled(false);
    principale->addWidget(picFisso);

    dbgRiga = new QTableView(this);
    TieniColonneAdattate(*dbgRiga);
    dbgRiga->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRiga->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRiga->setEditTriggers(QAbstractItemView::NoEditTriggers);
    principale->addWidget(dbgRiga, 1);
    connect(dbgRiga, &QTableView::doubleClicked, this, [this] { ProteggiEvento([this] { comOk_Click(); }); });

    const PulsantiConferma pulsanti = PulsantiOkAnnulla(
        this, principale, QStringLiteral("&Seleziona"), [this] { comOk_Click(); },
        QStringLiteral("ComAnnulla"), [this] { ComAnnulla_Click(); });
    comOk = pulsanti.ok;
    ComAnnulla = pulsanti.annulla;
    AnteprimaTasti::Attiva(*this);
}

void FinestraListaScelta::Form_Load()
{
    // Cleared at load, so a window closed by other means than its buttons counts as nothing
    // chosen.
    obConferma = false;
    if (guida_ != 0)
        ImpostaHelpContextID(*this, guida_);
    // The same options go to both calls, because each makes its own scaling pass only if it finds
    // pbRisVid set. With no component flags, no component is told.
    OpzioniForm opzioni;
    opzioni.pbRisVid = -1;
    ImpostaForm(*this, opzioni);
    FineImpostaForm(*this, opzioni);
    oiLoadOk = 1;
}

void FinestraListaScelta::MostraMovimento()
{
    txt(120)->setText(osNumReg);
    txt(130)->setText(osDataReg);
    txt(140)->setText(osCausale);
    Lab(140)->setText(osLabCausale);
    Lab(150)->setText(osProt);
    Lab(160)->setText(osDoc);
}

// Shared by both kinds of list. The proxy passes to this window, while the source model is only
// pointed to and must live as long as the grid shows it.
void FinestraListaScelta::impagina(std::unique_ptr<QIdentityProxyModel> vista, QAbstractItemModel *sorgente,
    const std::function<int(int colonna)> &larghezza)
{
    // Assigning vista_ destroys the previous proxy, so the grid is detached from it first.
    dbgRiga->setModel(nullptr);
    vista_ = std::move(vista);
    vista_->setSourceModel(sorgente);
    dbgRiga->setModel(vista_.get());
    // Columns exist in the grid only once the model is set, hence the loop comes last. A width of
    // -1 hides the column, 0 shows it at its present width, and 1500 is turned into pixels with
    // odRisVidVal as it stands at this moment.
    for (int c = 0; c < vista_->columnCount(); ++c) {
        const int l = larghezza(c);
        dbgRiga->setColumnHidden(c, l < 0);
        if (l > 0)
            dbgRiga->setColumnWidth(c, TwipsInPixel(l, odRisVidVal));
    }
}

// ogRecDat and osRecDat must be set by now: the pointer is used without a test.
void FinestraListaScelta::MostraRighe(std::unique_ptr<QIdentityProxyModel> vista,
    const std::function<int(int colonna)> &larghezza, int colonnaIniziale)
{
    impagina(std::move(vista), ogRecDat->RecordsetDao(osRecDat), larghezza);
    LegaGrigliaAlRecordset(dbgRiga, vista_.get(), ogRecDat, osRecDat, colonnaIniziale);
}

void FinestraListaScelta::MostraModello(std::unique_ptr<QIdentityProxyModel> vista,
    QAbstractItemModel *sorgente, const std::function<int(int colonna)> &larghezza, int colonnaIniziale)
{
    impagina(std::move(vista), sorgente, larghezza);
    // With no rows there is no current index, so the opener must be ready for an invalid one.
    // Otherwise the whole first row is selected and colonnaIniziale only says which of its cells
    // is current.
    if (vista_->rowCount() > 0)
        dbgRiga->selectionModel()->setCurrentIndex(vista_->index(0, colonnaIniziale),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The answer is written before Scarica, because the opener looks at it when the window unloads.
void FinestraListaScelta::comOk_Click()
{
    obConferma = true;
    Scarica();
}

void FinestraListaScelta::ComAnnulla_Click()
{
    obConferma = false;
    Scarica();
}

void FinestraListaScelta::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    // Esc leaves the list as "&Annulla" does, nothing chosen.
    if (KeyCode == tasti::Esc && Shift == 0) {
        // KeyCode is a reference, so the 0 tells the caller that the key is used up. Esc with
        // Shift, Ctrl or Alt goes on to TastiDialogo.
        KeyCode = 0;
        ComAnnulla_Click();
        return;
    }
    TastiDialogo(KeyCode, Shift, *this);
}

} // namespace pn
