#include "common/FrmListaPartite.h"
#include "common/GrigliaRecordset.h"
#include "common/ListaScelta.h"
#include "common/PulsantiDialogo.h"

#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "common/ImpostaForm.h"
#include "contesto/Contesto.h"
#include "platform/db/GestRecDat.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/Twips.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pn {

namespace {

// The grid's columns by position: caption (none: hidden), width in twips (0: the grid's own),
// and the amount format (0 none, 1 the entry's currency, 2 the management currency).
struct ColonnaLista
{
    const char *titolo;
    int larghezza;
    int formato;
};
constexpr ColonnaLista Colonne[] = {
    { nullptr, 0, 0 }, // TipoRec
    { "Documento", 2000, 0 }, { nullptr, 0, 0 }, // NumeroDoc
    { nullptr, 0, 0 }, // PreDoc
    { nullptr, 0, 0 }, // DataDoc
    { nullptr, 0, 0 }, // TipoPartita
    { "Nr.Reg.", 800, 0 }, { "Dt.Reg.", 1050, 0 }, { "Causale", 2500, 0 }, { "Dare", 1100, 1 },
    { "Avere", 1100, 1 }, { "Protocollo", 1800, 0 }, { nullptr, 0, 0 }, // NumProt
    { nullptr, 0, 0 }, // PreProt
    { nullptr, 0, 0 }, // DataProt
    { "C/Partita", 1000, 0 }, { "Descr.C/Partita", 2500, 0 }, { "Descr.Agg.", 2500, 0 }, { "C.Pag.", 0, 0 },
    { "Moneta", 1000, 0 }, { "Cambio", 1000, 3 }, { "Imp.Mon.Cor.", 1000, 2 }, { nullptr, 0, 0 }, // NumDoc
};
constexpr int NumeroColonne = sizeof(Colonne) / sizeof(Colonne[0]);

// Captions, formats and alignment of the open-item rows over the recordset's own model.
class VistaPartite final : public QIdentityProxyModel
{
public:
    VistaPartite(QString formatoMon, QString formatoDitta)
        : formatoMon_(std::move(formatoMon))
        , formatoDitta_(std::move(formatoDitta))
    { }

    QVariant data(const QModelIndex &indice, int ruolo) const override
    {
        const int c = indice.column();
        const int formato = c < NumeroColonne ? Colonne[c].formato : 0;
        if (ruolo == Qt::TextAlignmentRole && (formato != 0 || c == 6))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (ruolo != Qt::DisplayRole)
            return QIdentityProxyModel::data(indice, ruolo);
        const QVariant v = QIdentityProxyModel::data(indice, Qt::EditRole);
        if (!v.isValid() || v.isNull())
            return QString();
        if (v.metaType() == QMetaType::fromType<QDate>())
            return v.toDate() == DataVuota ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        const Utilita &u = ggUtil();
        if (formato == 1 || formato == 2) {
            const double n = u.CValuta(v, true).toDouble();
            const QString &f = formato == 1 ? formatoMon_ : formatoDitta_;
            return f.isEmpty() ? u.FormatoNumero(n, 2) : u.Formatta(n, f);
        }
        if (formato == 3)
            return QString::number(u.CDoppio(v, true), 'g', 10).replace(u'.', u',');
        return QIdentityProxyModel::data(indice, ruolo);
    }

    QVariant headerData(int sezione, Qt::Orientation verso, int ruolo) const override
    {
        if (verso == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione < NumeroColonne
            && Colonne[sezione].titolo)
            return QString::fromUtf8(Colonne[sezione].titolo);
        return QIdentityProxyModel::headerData(sezione, verso, ruolo);
    }

private:
    QString formatoMon_, formatoDitta_;
};

} // namespace

FrmListaPartite::FrmListaPartite(const Contesto &ctx, QWidget *parent)
    : Finestra(QStringLiteral("FrmListaPartite"), parent)
    , ctx_(ctx)
{
    setWindowFlag(Qt::Window);
    crea();
    AnteprimaTasti::Attiva(*this);
}

FrmListaPartite::~FrmListaPartite()
{
    // The grid lets go of the view before the view goes.
    if (dbgRiga)
        dbgRiga->setModel(nullptr);
}

void FrmListaPartite::crea()
{
    setWindowTitle(QStringLiteral("Lista Partite"));
    auto *principale = new QVBoxLayout(this);

    auto *testata = new QWidget(this);
    auto *g = new QGridLayout(testata);
    CampiMovimentoLista(g, testata, txt, Lab);
    g->addWidget(new QLabel(QStringLiteral("Moneta:"), testata), 3, 0);
    g->addWidget(txt.Aggiungi(180, new QLineEdit(testata)), 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Importo:"), testata), 4, 0);
    g->addWidget(Lab.Aggiungi(190, new QLabel(testata)), 4, 1);
    g->addWidget(label1.Aggiungi(200, new QLabel(QStringLiteral("Importo Mon. Corrente:"), testata)), 4, 2);
    g->addWidget(Lab.Aggiungi(200, new QLabel(testata)), 4, 3);
    testata->setEnabled(false);
    principale->addWidget(testata);

    dbgRiga = GrigliaSceltaLista(this, principale, [this] { comOk_Click(); });

    QHBoxLayout *pulsanti = RigaPulsantiDialogo(principale);
    comOk = PulsanteDialogo(
        this, pulsanti, QStringLiteral("&Seleziona"), QStringLiteral("comOk"), [this] { comOk_Click(); });
    ComAnnulla = PulsanteDialogo(this, pulsanti, QStringLiteral("&Annulla"), QStringLiteral("ComAnnulla"),
        [this] { ComAnnulla_Click(); });
}

void FrmListaPartite::Form_Load()
{
    obConferma = false;
    ImpostaHelpContextID(*this, 41101);
    OpzioniForm opzioni;
    opzioni.pbRisVid = -1;
    ImpostaForm(*this, opzioni);
    FineImpostaForm(*this, opzioni);
    oiLoadOk = 1;
}

void FrmListaPartite::Mostra()
{
    txt(120)->setText(osNumReg);
    txt(130)->setText(osDataReg);
    txt(140)->setText(osCausale);
    Lab(140)->setText(osLabCausale);
    Lab(150)->setText(osProt);
    Lab(160)->setText(osDoc);
    txt(180)->setText(osMoneta);
    Lab(190)->setText(osImportoMon);
    Lab(200)->setText(osImporto);
    const bool altraMoneta = osMoneta != ctx_.gsMonetaDitta;
    Lab(200)->setVisible(altraMoneta);
    label1(200)->setVisible(altraMoneta);

    if (!ogRecDat)
        return;
    dbgRiga->setModel(nullptr);
    vista_ = std::make_unique<VistaPartite>(
        osNumDecMon, ctx_.monDitta.formImp2.isEmpty() ? ctx_.monDitta.formImp : ctx_.monDitta.formImp2);
    vista_->setSourceModel(ogRecDat->RecordsetDao(osRecDat));
    dbgRiga->setModel(vista_.get());
    const int colonne = vista_->columnCount();
    for (int c = 0; c < colonne; ++c) {
        const bool nascosta = c >= NumeroColonne || !Colonne[c].titolo;
        dbgRiga->setColumnHidden(c, nascosta);
        if (!nascosta && Colonne[c].larghezza > 0)
            dbgRiga->setColumnWidth(c, TwipsInPixel(Colonne[c].larghezza, odRisVidVal));
    }
    LegaGrigliaAlRecordset(dbgRiga, vista_.get(), ogRecDat, osRecDat, 1);
}

void FrmListaPartite::comOk_Click()
{
    obConferma = true;
    Scarica();
}

void FrmListaPartite::ComAnnulla_Click()
{
    obConferma = false;
    Scarica();
}

void FrmListaPartite::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    TastiDialogo(KeyCode, Shift, *this);
}

} // namespace pn
