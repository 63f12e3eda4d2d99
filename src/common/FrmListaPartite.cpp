/*
 * Shows the open items handed over by the opener in a grid under the entry's data and tells which
 * row is current. The opener sets the public members, then calls Mostra, which fills the header
 * and binds the rows through a proxy model; the chosen row is read with RigaScelta. One table of
 * columns drives the captions, the widths, the formats and which columns are hidden.
 */
#include "common/FrmListaPartite.h"

#include "contesto/Contesto.h"
#include "kit/ui/ModelloLista.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace pn {

namespace {

// The grid's columns by position: caption (none: hidden), width in twips (0: the grid's own),
// and the format (0 none, 1 amount in the entry's currency, 2 in the management currency, 3 rate,
// 4 date).
struct ColonnaLista
{
    const char *titolo;
    int larghezza;
    int formato;
};
// The entries match the model's columns by position alone, so a change in the order of the columns
// read must be repeated here. Code that tests a column by number, as data does with 6 for
// "Nr.Reg.", depends on the same order.
constexpr ColonnaLista Colonne[] = {
    { nullptr, 0, 0 }, // TipoRec
    { "Documento", 2000, 0 }, { nullptr, 0, 0 }, // NumeroDoc
    { nullptr, 0, 0 }, // PreDoc
    { nullptr, 0, 0 }, // DataDoc
    { nullptr, 0, 0 }, // TipoPartita
    { "Nr.Reg.", 800, 0 }, { "Dt.Reg.", 1050, 4 }, { "Causale", 2500, 0 }, { "Dare", 1100, 1 },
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
    // Both formats are copied in, so the view does not depend on the window's strings after it is
    // built.
    VistaPartite(QString formatoMon, QString formatoDitta)
        : formatoMon_(std::move(formatoMon))
        , formatoDitta_(std::move(formatoDitta))
    { }

    QVariant data(const QModelIndex &indice, int ruolo) const override
    {
        const int c = indice.column();
        const int formato = c < NumeroColonne ? Colonne[c].formato : 0;
        // Amounts and rates go to the right, and so does column 6, the registration number, which
        // has no format of its own. Dates (format 4) keep the alignment of the model below.
        if (ruolo == Qt::TextAlignmentRole && ((formato != 0 && formato != 4) || c == 6))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (ruolo != Qt::DisplayRole)
            return QIdentityProxyModel::data(indice, ruolo);
        // The raw value is formatted rather than the display text, so nulls, dates and numbers can
        // still be told apart.
        const QVariant v = QIdentityProxyModel::data(indice, Qt::EditRole);
        if (!v.isValid() || v.isNull())
            return QString();
        if (v.metaType() == QMetaType::fromType<QDate>())
            return v.toDate() == DataVuota ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        const Utilita &u = ggUtil();
        if (formato == 1 || formato == 2) {
            const double n = u.CValuta(v, true).toDouble();
            const QString &f = formato == 1 ? formatoMon_ : formatoDitta_;
            // Without a format for the currency the amount is shown with two decimals.
            return f.isEmpty() ? u.FormatoNumero(n, 2) : u.Formatta(n, f);
        }
        // Up to ten significant digits without trailing zeros, and a comma for the point: 1936.27
        // gives "1936,27" and 1 gives "1".
        if (formato == 3)
            return QString::number(u.CDoppio(v, true), 'g', 10).replace(u'.', u',');
        if (formato == 4) {
            // A date comes as a date or as its text, whichever the engine gives.
            const QDate d = u.CData(v, true);
            return d == DataVuota ? QString() : d.toString(QStringLiteral("dd/MM/yyyy"));
        }
        return QIdentityProxyModel::data(indice, ruolo);
    }

    QVariant headerData(int sezione, Qt::Orientation verso, int ruolo) const override
    {
        // Columns without a caption, or beyond the table, keep the header of the model below.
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
    : FinestraListaScelta(QStringLiteral("FrmListaPartite"), QStringLiteral("Lista Partite"), 41101, parent)
    , ctx_(ctx)
{
    // These controls take rows 3 and 4 of the header grid; Mostra finds them again by the indices
    // 180, 190 and 200.
    crea([this](QGridLayout *g, QWidget *pannello) {
        g->addWidget(new QLabel(QStringLiteral("Moneta:"), pannello), 3, 0);
        g->addWidget(txt.Aggiungi(180, new QLineEdit(pannello)), 3, 1);
        g->addWidget(new QLabel(QStringLiteral("Importo:"), pannello), 4, 0);
        g->addWidget(Lab.Aggiungi(190, new QLabel(pannello)), 4, 1);
        g->addWidget(
            label1.Aggiungi(200, new QLabel(QStringLiteral("Importo Mon. Corrente:"), pannello)), 4, 2);
        g->addWidget(Lab.Aggiungi(200, new QLabel(pannello)), 4, 3);
    });
}

void FrmListaPartite::Mostra()
{
    MostraMovimento();
    txt(180)->setText(osMoneta);
    Lab(190)->setText(osImportoMon);
    Lab(200)->setText(osImporto);
    // The second amount and its caption would repeat the first when the entry is in the company's
    // own currency, so they are hidden then.
    const bool altraMoneta = osMoneta != ctx_.gsMonetaDitta;
    Lab(200)->setVisible(altraMoneta);
    label1(200)->setVisible(altraMoneta);

    // Without a model the header is still filled and the grid is left unbound.
    if (!ogRighe)
        return;
    // The management currency uses formImp2 and falls back to formImp when that is empty. For the
    // widths, -1 marks a column to hide, while 0 is passed on as it is, as for "C.Pag.".
    MostraModello(
        std::make_unique<VistaPartite>(
            osNumDecMon, ctx_.monDitta.formImp2.isEmpty() ? ctx_.monDitta.formImp : ctx_.monDitta.formImp2),
        ogRighe, [](int c) { return c >= NumeroColonne || !Colonne[c].titolo ? -1 : Colonne[c].larghezza; },
        1);
}

int FrmListaPartite::RigaScelta() const
{
    // Before the grid exists there is no current index, so the answer is -1, as for a grid with no
    // current row.
    const QModelIndex i = dbgRiga ? dbgRiga->currentIndex() : QModelIndex();
    return i.isValid() ? i.row() : -1;
}

} // namespace pn
