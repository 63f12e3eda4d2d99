#pragma once

#include "kit/ui/SorgenteRecord.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QString>
#include <vector>

namespace pn {

// The rows of a grid of entry lines over one table: the lines that meet the window's criteria, in
// key order, fetched by pages as the view scrolls. Each row carries its key in RuoloChiave; a
// saved line changes its own row only, a deleted one leaves without the rest being read again.
class ModelloLinee : public QAbstractTableModel
{
public:
    // The row's key values, in the order of the table's key, as a QVariantList.
    static constexpr int RuoloChiave = Qt::UserRole + 1;
    // The row's values as the columns hold them (display shows them formatted).
    static constexpr int RuoloValore = Qt::UserRole + 2;
    // A column's name as the statement gives it, in the horizontal header (the display role holds
    // the caption, which may be other words).
    static constexpr int RuoloNome = Qt::UserRole + 3;
    static constexpr int Pagina = 200;

    ModelloLinee(SorgenteTabella &sorgente, QObject *parent = nullptr);

    // The criteria of the lines shown; takes effect with Ricarica.
    void ImpostaCriteri(std::vector<CriterioRicerca> criteri) { criteri_ = std::move(criteri); }
    // Reads the first page again; the view starts over.
    void Ricarica();
    // The number format of a numeric column (the entry's currency for amounts); empty: plain.
    void ImpostaFormato(int colonna, const QString &formato);
    QString Formato(int colonna) const { return formati_.value(colonna); }
    void ImpostaAllineamento(int colonna, Qt::Alignment allineamento);
    // Fetches pages until the row exists or there are no more; false when there is none.
    bool Carica(int riga);
    // Fetches every remaining page (the end of the lines).
    void CaricaTutto();
    bool Completo() const { return completo_; }

    const RigaSorgente &Riga(int riga) const { return righe_.at(static_cast<size_t>(riga)); }
    // The loaded row with the key of `valori`, or -1.
    int TrovaRiga(const RigaSorgente &valori) const;
    // A stored line written: its row changes in place, or a new row goes where its key belongs
    // among the loaded rows. The row index it now has.
    int AggiornaRiga(int riga, const RigaSorgente &valori);
    int InserisciRiga(const RigaSorgente &valori);
    void TogliRiga(int riga);
    // The pages read from the database since the model was built.
    int LettureEseguite() const { return letture_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(
        int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    bool chiavePrima(const RigaSorgente &a, const RigaSorgente &b) const;
    void leggiPagina();

    SorgenteTabella &sorgente_;
    std::vector<CriterioRicerca> criteri_;
    std::vector<RigaSorgente> righe_;
    QMap<int, QString> formati_;
    QMap<int, Qt::Alignment> allineamenti_;
    int letti_ = 0; // rows fetched from the query, deletions aside
    bool completo_ = false;
    int letture_ = 0;
};

} // namespace pn
