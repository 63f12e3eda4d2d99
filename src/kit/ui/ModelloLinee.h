#pragma once

#include "kit/ui/SorgenteRecord.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QString>
#include <vector>

class QTimer;

namespace pn {

// The rows of a grid of entry lines over one table: the lines that meet the window's criteria, in
// key order. Every line is counted, so the grid spans the whole entry, but only a few blocks of
// rows (a page each, read at once) are held at a time: a row outside them is read with its page
// when it is asked for, and the block used least lately is let go, so an entry of thousands of
// lines costs the memory of a few pages. Each row carries its key in RuoloChiave; a saved line
// changes its own row only, a deleted one leaves without the rest being read again.
//
// Painting never reads the database: a row the grid asks for that is not held shows blank, and its
// page is read as soon as the event loop is free (a read that fails leaves it blank).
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
    // The blocks held at most, and the rows a block grows to by new lines before it is cut back to
    // a page around the last one.
    static constexpr int MassimoBlocchi = 3;
    static constexpr int MassimoBlocco = Pagina + Pagina / 4;
    static constexpr int MassimoTenute = MassimoBlocchi * MassimoBlocco;

    ModelloLinee(SorgenteTabella &sorgente, QObject *parent = nullptr);

    // The criteria of the lines shown; takes effect with Ricarica.
    void ImpostaCriteri(std::vector<CriterioRicerca> criteri) { criteri_ = std::move(criteri); }
    // Counts the lines again and reads the first page; the view starts over.
    void Ricarica();
    // The number format of a numeric column (the entry's currency for amounts); empty: plain.
    void ImpostaFormato(int colonna, const QString &formato);
    QString Formato(int colonna) const { return formati_.value(colonna); }
    void ImpostaAllineamento(int colonna, Qt::Alignment allineamento);
    // The rows whose value in `colonna` is `valore` show set apart, dimmed and in italics (the
    // lines cut, waiting for the paste that moves them); -1: none.
    void ImpostaRigheInDisparte(int colonna, const QVariant &valore);
    // Whether the row is among the lines; when it is, it is held (its page read if it was not).
    bool Carica(int riga);
    // The rows held read again in place, for columns written behind the model: the rows that
    // changed are told so. False, with nothing changed, when the lines are no longer as many
    // (lines were added or taken away): they are then to be read anew (Ricarica).
    bool RileggiTenute();

    // The row's values, its page read when it is not held; null values for a row that is not
    // among the lines.
    RigaSorgente Riga(int riga) const;
    // The row with the key of `valori`, pages read as far as it; -1 when the lines lack it.
    int TrovaRiga(const RigaSorgente &valori) const;
    // A stored line written: its row changes in place, or a new row goes where its key belongs
    // among the lines. The row index it now has.
    int AggiornaRiga(int riga, const RigaSorgente &valori);
    int InserisciRiga(const RigaSorgente &valori);
    void TogliRiga(int riga);
    // The reads of the database since the model was built (pages, counts, single rows).
    int LettureEseguite() const { return letture_; }
    // The rows held now.
    int RigheTenute() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(
        int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

private:
    // Rows held together: from row `inizio` on, in order.
    struct Blocco
    {
        int inizio = 0;
        std::vector<RigaSorgente> righe;
        quint64 uso = 0; // when it was last used: the least used goes first
        int fine() const { return inizio + static_cast<int>(righe.size()); }
    };

    bool inDisparte(const RigaSorgente &riga) const;
    bool chiavePrima(const RigaSorgente &a, const RigaSorgente &b) const;
    bool stessaChiave(const RigaSorgente &a, const RigaSorgente &b) const;
    Blocco *bloccoDi(int riga) const;
    // Makes the row held: its page is read when no block holds it, and takes the place of the
    // blocks it covers and, beyond MassimoBlocchi, of the block used least lately.
    void tieni(int riga) const;
    void aggiungi(Blocco blocco) const;
    std::vector<RigaSorgente> leggi(int inizio, int quante) const;
    // Where the key of `valori` falls: a held row (its index), or the range of rows between the
    // blocks around it (da, a) when no block spans it.
    struct Collocazione
    {
        int riga = -1;
        int da = 0, a = 0;
    };
    Collocazione colloca(const RigaSorgente &valori) const;
    // The first row from `da` to `a` (both among the lines as they are stored now) whose key is
    // not before that of `valori`, read one row at a time.
    int primaNonPrima(const RigaSorgente &valori, int da, int a) const;
    // The page of the rows the grid asked for and found not held.
    void leggiRichieste();

    SorgenteTabella &sorgente_;
    std::vector<CriterioRicerca> criteri_;
    mutable std::vector<Blocco> blocchi_;
    mutable quint64 uso_ = 0;
    int totale_ = 0;
    QMap<int, QString> formati_;
    QMap<int, Qt::Alignment> allineamenti_;
    int colonnaDisparte_ = -1;
    QVariant valoreDisparte_;
    mutable int letture_ = 0;
    mutable int richiesta_ = -1; // a row painted while not held
    QTimer *timer_ = nullptr;
};

} // namespace pn
