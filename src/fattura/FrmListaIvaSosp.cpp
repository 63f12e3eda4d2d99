#include "fattura/FrmListaIvaSosp.h"
#include "common/GrigliaRecordset.h"
#include "common/ListaScelta.h"
#include "common/PulsantiDialogo.h"

#include "common/GestioneTasti.h"
#include "common/ImpostaForm.h"
#include "platform/db/GestRecDat.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/Twips.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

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

namespace {

// The grid's columns by position: caption, width in twips, amount.
struct ColonnaIvaSosp
{
    const char *titolo;
    int larghezza;
    bool importo;
};
constexpr ColonnaIvaSosp Colonne[] = {
    { "CodIva", 800, false },
    { "Descrizione IVA", 3000, false },
    { "ImportoFattura", 1500, true },
    { "ImportoDaPagare", 1500, true },
    { "ImpostaFattura", 1500, true },
    { "ImpostaDaPagare", 1500, true },
};
constexpr int NumeroColonne = sizeof(Colonne) / sizeof(Colonne[0]);

// Captions, amount format and alignment over the recordset's own model.
class VistaIvaSosp final : public QIdentityProxyModel
{
public:
    explicit VistaIvaSosp(QString formato)
        : formato_(std::move(formato))
    { }

    QVariant data(const QModelIndex &indice, int ruolo) const override
    {
        const int c = indice.column();
        const bool importo = c < NumeroColonne && Colonne[c].importo;
        if (ruolo == Qt::TextAlignmentRole && importo)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (ruolo != Qt::DisplayRole || !importo)
            return QIdentityProxyModel::data(indice, ruolo);
        const QVariant v = QIdentityProxyModel::data(indice, Qt::EditRole);
        if (!v.isValid() || v.isNull())
            return QString();
        const Utilita &u = ggUtil();
        const double n = u.CValuta(v, true).toDouble();
        return formato_.isEmpty() ? u.FormatoNumero(n, 2) : u.Formatta(n, formato_);
    }

    QVariant headerData(int sezione, Qt::Orientation verso, int ruolo) const override
    {
        if (verso == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione < NumeroColonne)
            return QString::fromUtf8(Colonne[sezione].titolo);
        return QIdentityProxyModel::headerData(sezione, verso, ruolo);
    }

private:
    QString formato_;
};

} // namespace

FrmListaIvaSosp::FrmListaIvaSosp(QWidget *parent)
    : Finestra(QStringLiteral("FrmListaIvaSosp"), parent)
{
    setWindowFlag(Qt::Window);
    crea();
    AnteprimaTasti::Attiva(*this);
}

FrmListaIvaSosp::~FrmListaIvaSosp()
{
    if (dbgRiga)
        dbgRiga->setModel(nullptr);
}

void FrmListaIvaSosp::crea()
{
    setWindowTitle(QStringLiteral("Lista Iva Differita da pagare"));
    auto *principale = new QVBoxLayout(this);

    auto *picFisso = new QWidget(this);
    auto *g = new QGridLayout(picFisso);
    CampiMovimentoLista(g, picFisso, txt, Lab);
    g->addWidget(label1.Aggiungi(170, new QLabel(QStringLiteral("Cliente/Forn.:"), picFisso)), 3, 0);
    g->addWidget(txt.Aggiungi(170, new QLineEdit(picFisso)), 3, 1);
    g->addWidget(Lab.Aggiungi(170, new QLabel(picFisso)), 3, 2, 1, 2);
    picFisso->setEnabled(false);
    principale->addWidget(picFisso);

    dbgRiga = GrigliaSceltaLista(this, principale, [this] { comOk_Click(); });

    QHBoxLayout *pulsanti = RigaPulsantiDialogo(principale);
    comOk = PulsanteDialogo(
        this, pulsanti, QStringLiteral("&Seleziona"), QStringLiteral("comOk"), [this] { comOk_Click(); });
    ComAnnulla = PulsanteDialogo(this, pulsanti, QStringLiteral("&Annulla"), QStringLiteral("ComAnnulla"),
        [this] { ComAnnulla_Click(); });
}

void FrmListaIvaSosp::Form_Load()
{
    obConferma = false;
    OpzioniForm opzioni;
    opzioni.pbRisVid = -1;
    ImpostaForm(*this, opzioni);
    FineImpostaForm(*this, opzioni);
    oiLoadOk = 1;
}

void FrmListaIvaSosp::Mostra()
{
    txt(120)->setText(osNumReg);
    txt(130)->setText(osDataReg);
    txt(140)->setText(osCausale);
    Lab(140)->setText(osLabCausale);
    Lab(150)->setText(osProt);
    Lab(160)->setText(osDoc);
    txt(170)->setText(osClieForn);
    Lab(170)->setText(osClieFornDesc);
    if (!osClieFornLabel1.isEmpty())
        label1(170)->setText(osClieFornLabel1);

    if (!ogRecDat)
        return;
    dbgRiga->setModel(nullptr);
    vista_ = std::make_unique<VistaIvaSosp>(osNumDecMon);
    vista_->setSourceModel(ogRecDat->RecordsetDao(osRecDat));
    dbgRiga->setModel(vista_.get());
    for (int c = 0; c < vista_->columnCount(); ++c) {
        dbgRiga->setColumnHidden(c, c >= NumeroColonne);
        if (c < NumeroColonne)
            dbgRiga->setColumnWidth(c, TwipsInPixel(Colonne[c].larghezza, odRisVidVal));
    }
    LegaGrigliaAlRecordset(dbgRiga, vista_.get(), ogRecDat, osRecDat, 0);
}

void FrmListaIvaSosp::comOk_Click()
{
    obConferma = true;
    Scarica();
}

void FrmListaIvaSosp::ComAnnulla_Click()
{
    obConferma = false;
    Scarica();
}

void FrmListaIvaSosp::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    TastiDialogo(KeyCode, Shift, *this);
}

void FrmListaIvaSosp::Form_KeyPress(int16_t &KeyAscii)
{
    KeyAscii = FiltraTasto(KeyAscii, *this, TipoFinestra::Nessuno);
}

} // namespace pn
