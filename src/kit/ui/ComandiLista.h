#pragma once

#include "kit/stampa/StampaLista.h"
#include "kit/ui/ModelloLista.h"
#include "kit/ui/TrovaTesto.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QTableView;
class QToolBar;

namespace pn {

class DbConn;
class ErroreVb;
class FrmComlinStampa;
class frmStampaInCorso;
class PaginaComandi;
class SinkMessaggi;

// A filter field of a list: the box the operator types into, the column it filters and how.
struct CampoFiltro
{
    QString campo; // the column (or, for "pers", the name the window knows the condition by)
    QPointer<QLineEdit> casella;
    QString operatore; // ">=", "<=", "=" or "pers" (the window writes the condition)
    int16_t tipo = 10; // 3 integer, 4 long integer, 8 date, 10 text
    bool fineIntervallo = false; // the upper end of a range: its name is the field's followed by "A"
};

// The list window as the list-command component calls it.
class FinestraLista
{
public:
    virtual ~FinestraLista() = default;
    // The list statement for the conditions given (joined, without the word WHERE).
    virtual ComposizioneLista PrepSql(const QString &psWhere)
    {
        Q_UNUSED(psWhere)
        return {};
    }
    // True when the filters may be used.
    virtual bool VerSelez() { return true; }
    // The condition of a "pers" field; pvParam(0) goes in front of it, pvParam(1) is the box's text.
    virtual QString PersListaVarie(int16_t piTipoPers, const CampoFiltro &campo, const QVariantList &pvParam)
    {
        Q_UNUSED(piTipoPers)
        Q_UNUSED(campo)
        Q_UNUSED(pvParam)
        return {};
    }
    // Lays out the grid's columns after the list was read.
    virtual void PersColonne() { }
    // The list statement for the conditions given was refused: the window drops the columns of
    // the operator's own that the database refuses on the list's rows, naming them; true when it
    // dropped some and the list may be read again.
    virtual bool ScartaColonneRifiutate(const QString &psWhere)
    {
        Q_UNUSED(psWhere)
        return false;
    }
    virtual void ChiudiFrm() = 0;
    virtual void MenuFrm() = 0;
    // Back to the window that opened the list ("Torna", and after a row was chosen).
    virtual void TornaChiamante() { }
    // A grid over the window's own rows: the window reads them again ("Aggiorna").
    virtual void RileggiGriglia() { }
    // The bookmark of the row pointed at ("Punta"); empty: none.
    virtual void ImpostaSegnalibro(const QString &segnalibro) { Q_UNUSED(segnalibro) }
    virtual void MessaggioStato(const QString &testo) { Q_UNUSED(testo) }
};

// The list-command component, written once for every list of the program: the filter fields and
// the WHERE text they make (every value through the utility object's formatter), the grid over a
// paged model with its counter, sorting on the server, the toolbar's commands, and the choice of
// a row, which the page-command component of the calling window then shows.
//
// Commands (EseguiTasto, by key, without regard to case):
//   Ricerca     the filters are checked (VerSelez) and the list read again with them
//   AzzSel      every filter box emptied, then the list read again without filters
//   Aggiorna    the list read again with the filters of the last search
//   Aggiorna    (a grid over the window's rows) the window reads them again
//               either way the row that was current stays current, when it is still there
//   Inizio, Fine, Precedente, Successiva   the current row moves
//   Posiz       the row whose number is in the position box becomes current
//   Trova, Cerca   the search strip shows; with a text typed, the first row from the current one
//               (the current one itself when the text or the column changed, else the row after
//               it) whose text in the chosen column, or in any column, holds it, without regard
//               to case, becomes current; on a list, a query from the current row's key
//   Seleziona   the current row's entry is shown by the calling window, which comes back to front;
//               the row becomes the bookmark
//   Punta, VaiA the current row becomes the bookmark; the bookmarked row becomes current again
//   VarKey      nothing (its button stays disabled)
//   Torna       back to the calling window
//   Stampa      an empty list says "Nessun dato da stampare"; otherwise the list-print dialog the
//               window handed over opens over the list, with this component to print through
//   Chiudi, Menu   the window's ChiudiFrm and MenuFrm
class ComandiLista : public QObject, public ComponenteStampa
{
    Q_OBJECT

public:
    explicit ComandiLista(SinkMessaggi &messaggi, QObject *parent = nullptr);
    ~ComandiLista() override;

    // --- set-up ---------------------------------------------------------------------------------
    void CollegaForm(FinestraLista &finestra);
    void ImpostaDatabase(DbConn &conn, const QString &chiave);
    // The table whose columns the ordinary filters compare; raises 3265 when not in the catalogue.
    void ImpostaTabella(const QString &tabella);
    // The toolbar: its actions' object names are the command keys, their tooltips "(X) ...".
    void ImpostaBarra(QToolBar *barra);
    void ImpostaContatore(QLineEdit *contatore);
    // The grid; with `modelloProprio` false it keeps the window's own model, whose rows give
    // their key under ModelloLista::RuoloChiave.
    void ImpostaGriglia(QTableView *griglia, bool modelloProprio = true);
    // The search strip that "Trova" shows and reads: Enter in its text, or its button, finds.
    void ImpostaStrisciaTrova(const StrisciaTrova &striscia);
    // The box of "Posiz": it shows the current row's number; a number typed there with Enter
    // makes that row current.
    void ImpostaPosizione(QLineEdit *casella);
    // The key columns of the list's rows, by name: the choice of a row hands their values on,
    // wherever the operator's layout puts them.
    void ImpostaColonnaChiave(const QStringList &nomi);
    // The page-command component of the window whose entries are listed.
    void CollegaComPag(PaginaComandi *pagina) { comPag_ = pagina; }
    PaginaComandi *ComPag() const { return comPag_; }

    // --- filters --------------------------------------------------------------------------------
    // Registers a filter field. Raises 3265 for an ordinary field that is not a column of the table.
    CampoFiltro &DefinisciColonna(const QString &campo, QLineEdit *casella, const QString &operatore,
        int16_t tipo = 10, bool fineIntervallo = false);
    const std::vector<std::unique_ptr<CampoFiltro>> &Filtri() const { return filtri_; }
    // Writes a text into the box of a field: "Anno" is the lower end, "AnnoA" the upper one.
    void ImpostaFiltro(const QString &nome, const QString &testo);
    // True when every filter box is empty (blanks count as empty).
    bool FiltriVuoti() const;
    static QString NomeCampoFiltro(const CampoFiltro &campo) { return campo.campo; }
    // The conditions of the filled boxes joined by " AND ". A box whose text is no value of its
    // type sets `valido` false and names itself in `errore`. `legata` gets the same conditions
    // with the boxes' values bound.
    QString CondizioneFiltri(
        bool *valido = nullptr, QString *errore = nullptr, CondizioneLegata *legata = nullptr) const;

    // --- the list -------------------------------------------------------------------------------
    // Reads the list with the filters (Ricerca without the checks' messages): false when it failed.
    // `legata`, the same conditions with their values bound, is what the list's own reads run
    // when the window's statement keeps the conditions as they are.
    bool Leggi(const QString &dove, const CondizioneLegata &legata = {});
    ModelloLista &Modello() { return modello_; }
    const QString &osSql() const { return osSql_; }
    // The bookmark of "Punta" as the window's ovfrmBookmark holds it; empty: none.
    const QString &Segnalibro() const { return segnalibro_; }
    // The current row (0-based, -1 none) and the rows of the list.
    void PosizioneRighe(int &corrente, int &totale) const;
    void VaiARiga(int riga);
    // Makes the row with this key (the key columns by name) current; false when the list has none.
    bool VaiAChiave(const QVariantMap &chiave);
    // Sorts by a grid column: 0, or 1 when the column cannot be sorted; `sql` gets the new text.
    int ColonnaSql(int colonna, QString &sql);

    // --- columns --------------------------------------------------------------------------------
    void ImpostaTitoloColonna(int colonna, const QString &titolo);
    // Width in twips of a column, by number or by caption.
    void ImpostaLarghezzaColonna(int colonna, int twips);
    void ImpostaLarghezzaColonna(const QString &titolo, int twips);
    // Takes a column out of view, by number or by caption (or result name).
    void NascondiColonna(int colonna);
    void NascondiColonna(const QString &nome);

    // --- commands -------------------------------------------------------------------------------
    bool EseguiTasto(const QString &tasto);
    // Enter on the search text or the position box runs its command (true); the window asks
    // before its own Enter, which moves to the next control.
    bool InvioNeiControlli();
    // Esc in the search strip closes it and puts the cursor back on the rows (true); elsewhere
    // the key is the window's.
    bool EscNellaStriscia();
    // The command of Alt and a key code: the letter in brackets of the toolbar's tooltips.
    QString TastoPremuto(int keyCode) const;
    // After every command: the counter shows where the list stands.
    void DopoComando(const QString &tasto);
    // The entry of a row shown by the calling window; false when there is none to show.
    bool Scegli(int riga);

    // --- printing -------------------------------------------------------------------------------
    // The print windows the list window hands over: the list-print dialog that "Stampa" opens,
    // and the progress window of every print.
    QPointer<FrmComlinStampa> ofrmComlinSTampa;
    QPointer<frmStampaInCorso> ofrmStampaInCorso;
    StampaLista &ogSta() override { return ogSta_; }
    // Prints every row of the list (the grid's hidden columns left out with "V"); the status
    // line tells how it ended, an error goes to the error box.
    bool AvviaStampa(QFont &font, int16_t piOrient, const QString &psColonne) override;

private:
    QAbstractItemModel *modelloGriglia() const;
    QVariantMap chiaveDi(int riga) const;
    int rigaDellaChiave(const QVariantMap &chiave);
    void aggiorna(int corrente);
    // The rows by the column, the caption showing it.
    bool ordina(int colonna, Qt::SortOrder verso);
    void trova(int corrente);
    void mostraStriscia();
    void posiziona();
    void comandoDa(QWidget *controllo, const QString &tasto);
    QString condizione(
        const CampoFiltro &campo, const QString &testo, bool *valido, CondizioneLegata &legata) const;
    void ricerca();
    // The focus to the grid, when it shows rows.
    void allaGriglia();
    // Composes the list for the conditions and reads its first page; raises when refused.
    void apri(const QString &dove, const CondizioneLegata &legata);
    void mostraContatore();
    void stato(const QString &testo);
    void mostraErrore(const ErroreVb &e);
    QString segnalibro(int riga) const;
    void apriStampa();

    SinkMessaggi &msg_;
    FinestraLista *finestra_ = nullptr;
    DbConn *conn_ = nullptr;
    QString chiaveConn_;
    QString tabella_;
    QPointer<QToolBar> barra_;
    QPointer<QLineEdit> contatore_;
    QPointer<QTableView> griglia_;
    bool modelloProprio_ = true;
    QPointer<QWidget> strisciaRiquadro_;
    QPointer<QLineEdit> cercaTesto_;
    QPointer<QComboBox> cercaColonne_;
    QPointer<QLineEdit> posiz_;
    QString ultimoCercato_; // the text and the column of the last search, for "next occurrence"
    int ultimaColonna_ = -2;
    QVariantMap chiaveSegnalibro_;
    PaginaComandi *comPag_ = nullptr;
    std::vector<std::unique_ptr<CampoFiltro>> filtri_;
    ModelloLista modello_;
    QString dove_; // the conditions of the last search
    CondizioneLegata legata_; // the same with their values bound
    QString osSql_;
    // The column the rows follow, and which way; -1: the list's own order.
    int colonnaOrdinata_ = -1;
    Qt::SortOrder versoOrdinato_ = Qt::AscendingOrder;
    QString segnalibro_;
    StampaLista ogSta_;
};

} // namespace pn
