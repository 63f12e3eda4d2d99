/*
 * Shows a document's deferred VAT in a grid from which one row can be chosen. The constructor adds
 * the customer or supplier row to the header, and Mostra copies in the opener's data and then
 * binds the grid to the opener's recordset. Between the two sits a proxy that changes only
 * captions, alignment and the text of amounts. One table matched by position drives captions,
 * widths and amount formatting, so its order must follow the recordset's columns. The opener has
 * to set the header fields and the recordset before calling Mostra.
 */
#include "fattura/FrmListaIvaSosp.h"

#include "common/GestioneTasti.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>

namespace pn {

namespace {

// The grid's columns by position: caption, width in twips, amount.
struct ColonnaIvaSosp
{
    const char *titolo;
    int larghezza;
    bool importo;
};
// The titles are captions only: the editor reads the chosen row by field name, so rewording one
// here does not affect it.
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
        // Columns past the end of the table are treated as plain ones and keep the model's own
        // data.
        const bool importo = c < NumeroColonne && Colonne[c].importo;
        if (ruolo == Qt::TextAlignmentRole && importo)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (ruolo != Qt::DisplayRole || !importo)
            return QIdentityProxyModel::data(indice, ruolo);
        // Takes the raw value rather than display text, so the number is formatted once, here.
        const QVariant v = QIdentityProxyModel::data(indice, Qt::EditRole);
        // A null amount shows as an empty cell, not as zero.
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
    : FinestraListaScelta(
        QStringLiteral("FrmListaIvaSosp"), QStringLiteral("Lista Iva Differita da pagare"), 0, parent)
{
    // The caption, field and description share index 170, each in its own control array.
    crea([this](QGridLayout *g, QWidget *pannello) {
        g->addWidget(label1.Aggiungi(170, new QLabel(QStringLiteral("Cliente/Forn.:"), pannello)), 3, 0);
        g->addWidget(txt.Aggiungi(170, new QLineEdit(pannello)), 3, 1);
        g->addWidget(Lab.Aggiungi(170, new QLabel(pannello)), 3, 2, 1, 2);
    });
}

void FrmListaIvaSosp::Mostra()
{
    MostraMovimento();
    txt(170)->setText(osClieForn);
    Lab(170)->setText(osClieFornDesc);
    if (!osClieFornLabel1.isEmpty())
        label1(170)->setText(osClieFornLabel1);

    // Without a recordset the header is still filled, but the grid stays unbound.
    if (!ogRecDat)
        return;
    MostraRighe(
        std::make_unique<VistaIvaSosp>(osNumDecMon),
        [](int c) { return c < NumeroColonne ? Colonne[c].larghezza : -1; }, 0);
}

void FrmListaIvaSosp::Form_KeyPress(int16_t &KeyAscii)
{
    KeyAscii = FiltraTasto(KeyAscii, *this, TipoFinestra::Nessuno);
}

} // namespace pn
