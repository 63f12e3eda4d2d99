/*
 * Lays out and fills a read-only window with one grid row per VAT code of an invoice. The
 * constructor builds the controls; the opener then sets the public members and calls Mostra, which
 * copies them into the fields and rebuilds the rows. Values for both currencies and the
 * differences are written in any case, and mostraColonne decides which of them are seen, from
 * osInValuta and the quadratura_ switch. The summary belongs to the opener, which must keep it
 * alive while Mostra reads it.
 */
#include "common/FrmQuadroIva.h"

#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "contesto/Contesto.h"
#include "kit/ui/AdattaColonne.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/FinestraFiglia.h"
#include "platform/util/Utilita.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pn {

namespace {

// Passes the right and left presses on a label to the window.
class PressioneEtichetta : public QObject
{
public:
    // The label is the parent, so the filter is deleted with it and the caller need not keep the
    // pointer.
    PressioneEtichetta(QLabel *etichetta, std::function<void(int16_t)> azione)
        : QObject(etichetta)
        , azione_(std::move(azione))
    {
        etichetta->installEventFilter(this);
    }
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        Q_UNUSED(oggetto)
        if (evento->type() == QEvent::MouseButtonPress) {
            const auto *m = static_cast<QMouseEvent *>(evento);
            // Buttons are numbered 1 for left, 2 for right and 4 for any other.
            const int16_t tasto = m->button() == Qt::RightButton ? 2 : m->button() == Qt::LeftButton ? 1 : 4;
            azione_(tasto);
        }
        // The event is passed on, so the label still handles the press itself.
        return false;
    }

private:
    std::function<void(int16_t)> azione_;
};

// Both currencies are formatted here, so their columns differ in the number of decimals and not in
// style.
QString Importo(const Valuta &v, int decimali)
{
    return ggUtil().FormatoNumero(QVariant::fromValue(v), decimali, QString(), false, QStringLiteral("#,##0"),
        false, QString(), QStringLiteral("0"));
}

} // namespace

FrmQuadroIva::FrmQuadroIva(const Contesto &ctx, QWidget *parent)
    : Finestra(QStringLiteral("FrmQuadroIva"), parent)
    , ctx_(ctx)
{
    // With a parent a plain widget would be drawn inside it; the flag makes it a window of its
    // own.
    setWindowFlag(Qt::Window);
    crea();
}

FrmQuadroIva::~FrmQuadroIva() = default;

void FrmQuadroIva::crea()
{
    setWindowTitle(QStringLiteral("Quadro Iva"));
    auto *principale = new QVBoxLayout(this);

    // The entry's data; nothing can be edited.
    auto *picFisso = new QWidget(this);
    picFisso->setObjectName(QStringLiteral("picFisso"));
    auto *g = new QGridLayout(picFisso);
    // Puts the caption in the given column and the box in the next one, and registers the box
    // under the index Mostra uses.
    const auto casella = [&](int indice, const char *etichetta, int riga, int colonna) {
        g->addWidget(new QLabel(QString::fromUtf8(etichetta), picFisso), riga, colonna);
        auto *t = new QLineEdit(picFisso);
        t->setReadOnly(true);
        g->addWidget(txt.Aggiungi(indice, t), riga, colonna + 1);
    };
    // Here the column is that of the value, and the caption goes to its left. A null title adds no
    // caption: the descriptions 140 and 170 follow a box that already has one.
    const auto etichetta = [&](int indice, const char *titolo, int riga, int colonna) {
        if (titolo)
            g->addWidget(new QLabel(QString::fromUtf8(titolo), picFisso), riga, colonna - 1);
        auto *l = new QLabel(picFisso);
        l->setStyleSheet(QStringLiteral("color: blue"));
        g->addWidget(Lab.Aggiungi(indice, l), riga, colonna);
    };
    casella(120, "Numero Reg.:", 0, 0);
    casella(130, "Del:", 0, 2);
    casella(140, "Causale:", 1, 0);
    etichetta(140, nullptr, 1, 2);
    etichetta(150, "Protocollo:", 2, 1);
    etichetta(160, "Documento:", 3, 1);
    casella(170, "Cliente/Forn.:", 4, 0);
    etichetta(170, nullptr, 4, 2);
    casella(180, "Moneta:", 5, 0);
    etichetta(190, "Tot.Documento:", 5, 3);
    etichetta(200, "Tot.Documento Mon. Corrente:", 6, 3);
    // Disabling the panel disables all it holds, so the read-only boxes cannot take the focus
    // either.
    picFisso->setEnabled(false);
    principale->addWidget(picFisso);

    auto *titoli = new QHBoxLayout;
    labMonMov = new QLabel(QStringLiteral("Moneta  del movimento"), this);
    labMonMov->setObjectName(QStringLiteral("labMonMov"));
    labMonCor = new QLabel(QStringLiteral("Moneta  Corrente"), this);
    labMonCor->setObjectName(QStringLiteral("labMonCor"));
    titoli->addWidget(labMonMov);
    titoli->addStretch();
    titoli->addWidget(labMonCor);
    principale->addLayout(titoli);
    new PressioneEtichetta(labMonMov, [this](int16_t b) { ProteggiEvento([&] { labMonMov_MouseDown(b); }); });

    // NumColonne closes the enumeration and so gives the column count. A new column needs its
    // enumerator, its heading at the same position below and its value in Mostra.
    grdIva = new QTableWidget(0, NumColonne, this);
    grdIva->setObjectName(QStringLiteral("grdIva"));
    TieniColonneAdattate(*grdIva);
    grdIva->setHorizontalHeaderLabels({ QStringLiteral("Cod.Iva"), QStringLiteral("Imponibile"),
        QStringLiteral("Imposta"), QStringLiteral("Non Detr."), QStringLiteral("Forz."),
        QStringLiteral("Quadr."), QStringLiteral("Imponibile"), QStringLiteral("Imposta"),
        QStringLiteral("Non Detr."), QStringLiteral("Quadr.") });
    grdIva->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdIva->setSelectionMode(QAbstractItemView::NoSelection);
    grdIva->verticalHeader()->hide();
    principale->addWidget(grdIva, 1);

    auto *pulsanti = new QHBoxLayout;
    comOk = new QPushButton(QStringLiteral("&Ok"), this);
    comOk->setObjectName(QStringLiteral("comOk"));
    // Enter closes the window.
    comOk->setDefault(true);
    pulsanti->addStretch();
    pulsanti->addWidget(comOk);
    principale->addLayout(pulsanti);
    connect(comOk, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComOk_Click(); }); });
    // osInValuta is still empty at this point, so the current-currency columns start hidden;
    // Mostra applies the choice again once the opener has set it.
    mostraColonne();
    AnteprimaTasti::Attiva(*this);
}

void FrmQuadroIva::Form_Load()
{
    OpzioniForm opzioni;
    ImpostaForm(*this, opzioni);
    FineImpostaForm(*this, opzioni);
    oiLoadOk = 1;
}

void FrmQuadroIva::Form_Unload(bool &annulla)
{
    // With the pointer cleared, a later Mostra shows no rows until the opener sets the summary
    // again.
    Q_UNUSED(annulla)
    // The summary stays the opener's.
    ocDatiIva = nullptr;
}

bool FrmQuadroIva::Apri(QWidget &apritore)
{
    // ofrmDett is tested when the callback runs, so it may be left empty, or be set after the
    // window has been opened.
    return ApriFinestraFiglia(*this, apritore, [this] {
        if (ofrmDett)
            ofrmDett();
    });
}

void FrmQuadroIva::Mostra()
{
    txt(120)->setText(osNumReg);
    txt(130)->setText(osDataReg);
    txt(140)->setText(osCausale);
    txt(170)->setText(osClieForn);
    txt(180)->setText(osMoneta);
    Lab(140)->setText(osLabCausale);
    Lab(150)->setText(osProt);
    Lab(160)->setText(osDoc);
    Lab(170)->setText(osClieFornDesc);
    Lab(190)->setText(osTotDocumMon);
    Lab(200)->setText(osTotDocum);

    const int decMon = oiNumDecMon;
    const int decDitta = ctx_.monDitta.numDec;
    // The rows must exist before the cells are set, because the table ignores an item placed
    // outside its range. A null summary gives zero rows and clears what was shown before.
    grdIva->setRowCount(ocDatiIva ? static_cast<int>(ocDatiIva->size()) : 0);
    int i = 0;
    if (ocDatiIva) {
        for (const scIvaApp &r : *ocDatiIva) {
            const auto metti = [&](int colonna, const QString &testo) {
                auto *c = new QTableWidgetItem(testo);
                // The code is text and stays on the left; the amounts line up on the right.
                if (colonna != ColIva)
                    c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The table takes ownership of the item and deletes the one it replaces.
                grdIva->setItem(i, colonna, c);
            };
            // A forced tax is shown as the sum of the lines, with no difference beside it. With a
            // code tax of 22.00 and lines adding up to 21.99, an unforced row shows 22.00 and a
            // difference of 0.01; a forced one shows 21.99 and an empty difference.
            const bool forzata = r.osForzatura == QLatin1String("S");
            metti(ColIva, r.osIva);
            metti(ColImponibileMon, Importo(r.ouImponibileMon, decMon));
            metti(ColImpostaMon, Importo(forzata ? r.ouImpostaTotRigheMon : r.ouImpostaMon, decMon));
            metti(ColImpostaNDMon, Importo(forzata ? r.ouImpostaNDTotRigheMon : r.ouImpostaNDMon, decMon));
            auto *forz = new QTableWidgetItem;
            // Leaving out the enabled flag shows the mark greyed, and a click cannot change it.
            forz->setFlags(Qt::ItemIsUserCheckable);
            forz->setCheckState(forzata ? Qt::Checked : Qt::Unchecked);
            grdIva->setItem(i, ColForzatura, forz);
            metti(
                ColQuadrMon, forzata ? QString() : Importo(r.ouImpostaMon - r.ouImpostaTotRigheMon, decMon));
            metti(ColImponibile, Importo(r.ouImponibile, decDitta));
            metti(ColImposta, Importo(r.ouImposta, decDitta));
            metti(ColImpostaND, Importo(r.ouImpostaND, decDitta));
            metti(ColQuadr, Importo(r.ouImposta - r.ouImpostaTotRighe, decDitta));
            ++i;
        }
    }
    mostraColonne();
}

void FrmQuadroIva::ComOk_Click()
{
    Scarica();
}

void FrmQuadroIva::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    if (KeyCode == tasti::Esc && Shift == 0) {
        // The key is cleared before closing, so that it is not handled again afterwards.
        KeyCode = 0;
        ComOk_Click();
    }
}

void FrmQuadroIva::labMonMov_MouseDown(int16_t Button)
{
    if (Button != 2)
        return;
    // Mostra has already written the differences, so switching them needs no new calculation.
    quadratura_ = !quadratura_;
    mostraColonne();
}

bool FrmQuadroIva::MonetaCorrenteVisibile() const
{
    return osInValuta == QLatin1String("S");
}

bool FrmQuadroIva::QuadraturaVisibile() const
{
    return quadratura_;
}

// Columns are hidden and not removed, so the Colonna positions stay valid. The two difference
// columns go together, whether or not the entry is in a foreign currency.
void FrmQuadroIva::mostraColonne()
{
    const bool corrente = MonetaCorrenteVisibile();
    for (int c : { ColImponibile, ColImposta, ColImpostaND })
        grdIva->setColumnHidden(c, !corrente);
    grdIva->setColumnHidden(ColQuadrMon, !quadratura_);
    grdIva->setColumnHidden(ColQuadr, !quadratura_);
    labMonCor->setVisible(corrente);
}

} // namespace pn
