#pragma once

#include "kit/ui/SorgenteRecord.h"
#include "platform/db/Catalogo.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QAbstractProxyModel;
class QTableView;
class QToolBar;
class QWidget;

namespace pn {

class ModelloLinee;
class DbConn;
class ErroreVb;
class SinkMessaggi;
struct Contesto;

// The line-page component: the lines of one entry in a grid over a working table, the current
// line in the fields bound below it, and the cycle of a line (new, save, cancel, delete of one or
// several selected lines, navigation). It owns the line's state, reads and writes one row at a
// time through a SorgenteTabella over the catalogue and calls the window back before and after
// each operation the window asked for (ChiediEvento).
//
// States (StatoLinPag): 0 no line (an empty grid), 1 a stored line is current, 2 a new line is
// being entered.
//
// Callbacks, in the order they come for each command. "Pri n" is PersLPaPri(n) (before: a result
// of 1 refuses, and pvRit then names the field to correct or brings the refusal's text), "Dop n"
// is PersLPaDop(n) (after); only the
// operations asked for are called. [save] is the pending line saved first, as "Salva" does; a
// refusal of it stops the command with its text. "show" is: the fields take the line, Dop 16 >
// Dop 4, and Dop 7(state) when the state changed.
//
//   command                        callbacks
//   Nuovo                          [save] > Pri 8 > the fields take their new-line values >
//                                    Dop 8 > Dop 7(2)
//   Salva, state 2 or changed 1    Pri 3 > Pri 10 > numbering > Pri 13 > write > Dop 13 >
//                                    commit > Dop 10 (pvRit empty) > show (state 1); the lines
//                                    chosen in the grid besides a stored line saved stay chosen
//   Salva, a write that failed     ... > Pri 13 > write fails > rollback > Dop 10 (pvRit the error)
//   Salva, state 1 unchanged       none; the answer is empty
//   Annulla, state 1               show (the stored line again)
//   Annulla, state 2               show (the line current before Nuovo; none: Dop 7(0))
//   Cancella, state 1              Pri 17 > for each selected row: Pri 19 > delete > Dop 19 >
//                                    commit > Dop 17 (pvRit empty; the fields still show the
//                                    line) > the grid re-read > show
//   Cancella, state 2              as Annulla
//   Inizio, Fine, Precedente,      [save] (a new line with nothing typed is dropped) > show
//   Successiva, PageUp, PageDown,
//   a row picked in the grid
//   Aggiorna                       [save] > the grid re-read > DatRefresh > show (the same line)
//   Trova                          asks the text > [save] > show the next row that holds it
//   Posiz                          asks the row's number > [save] > show that row
//   Punta                          the current line becomes the bookmark (ovfrmBookmark)
//   VaiA                           [save] > show the bookmarked line
//   Chiudi                         PuoChiudere false: nothing (the answer says why); else ChiudiFrm
//   Menu                           MenuFrm
//
// Operation numbers that the editors use and this component defines:
//   3  ControllaRiga   before a save: checks of the line; pvRit a column name puts the focus there
//   4  ColoreNormale   after a line is shown: the line-number box back to its normal colour
//   7  StatoCambiato   after: pvArray(0) the new state
//   8  NuovaRiga       before and after a new line
//   10 SalvaRiga       before and after the save; Dop 10 pvRit empty when saved, else the reason
//   13 ScriviRiga      before the write and after it, inside the save's unit of work
//   16 LineaMostrata   after: the fields show a line
//   17 Cancella        before and after the delete; pvArray(0) how many lines were chosen,
//                      pvArray(1) those lines in line order, each the list of its row's values
//                      in the columns' order, read before the first goes; Dop 17 pvRit empty
//                      when deleted
//   19 RigaTolta       before and after each row deleted; pvArray(0) the row's key as a list
// The suite's numbered calls of the component, by their names here: Operazione166 RisolviInSospeso,
// Operazione177 ControllaRiga, Operazione185/186 LeggiOpzione/ScriviOpzione, Sposta and
// RileggiRighe AggiornaLista.
// pvArray always has three elements. After-callbacks run only when their before-callback let the
// operation go on.
//
// While a window the editor opened holds it (FinestraLinee::Trattenuta: the payment grid a line's
// save opens) no command runs, and a command whose [save] opened one ends after the save: the
// operator asks for it again once that window is closed.
//
// Writes run inside a unit of work of the component's own, nested in the caller's when one is
// open. Errors of the database or of a callback are shown through the message interface, the
// answer of the command is their text and nothing is left half-written.

enum class OpLinee : int16_t {
    ControllaRiga = 3,
    ColoreNormale = 4,
    StatoCambiato = 7,
    NuovaRiga = 8,
    SalvaRiga = 10,
    ScriviRiga = 13,
    LineaMostrata = 16,
    Cancella = 17,
    RigaTolta = 19,
};

// The values of one column (an index into the source's columns) of the lines a delete chose, in
// line order, from the pvArray of operation 17.
QVariantList ValoriScelti(const QVariantList &pvArray, int colonna);

// The window as the component calls it.
class FinestraLinee
{
public:
    virtual ~FinestraLinee() = default;
    virtual QVariant PersLPaPri(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray) = 0;
    virtual QVariant PersLPaDop(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray) = 0;
    // The lines of the grid: criteria on the table's columns (the entry's year and number).
    virtual std::vector<CriterioRicerca> PrepSql() = 0;
    // After the grid's columns are set up, for the window's personal column settings.
    virtual void PersColonne() { }
    // After the grid was read again.
    virtual void DatRefresh() { }
    virtual void ChiudiFrm() = 0;
    virtual void MenuFrm() = 0;
    virtual void MessaggioStato(const QString &testo) { Q_UNUSED(testo) }
    // True while a window the editor opened (the payment grid, a list, a dialog) holds it.
    virtual bool Trattenuta() const { return false; }
    // The bookmark of the line "Punta" marked (its key), empty for none.
    virtual void ovfrmBookmark(const QString &pvBookmark) { Q_UNUSED(pvBookmark) }
};

// A field bound to a column. The window may change `oiObblig` (required) and `osAzzCampo` (the
// text a new line starts with) while it runs.
struct CampoLinea
{
    QString colonna;
    int indice = -1; // into the source's columns
    QWidget *controllo = nullptr;
    QString descrizione;
    int16_t chiave = 0;
    QString osAzzCampo;
    double lunghezza = 0;
    int16_t oiObblig = 0;
    QString formato;
    TipoCampo tipo = TipoCampo::Testo;
};

class PaginaLinee : public QObject
{
public:
    explicit PaginaLinee(SinkMessaggi &messaggi, QObject *parent = nullptr);
    ~PaginaLinee() override;

    // --- set-up, in the order a window makes it -------------------------------------------------
    // The company context: the amounts' format (the company currency until ImpostaFormatoImporti).
    void ImpostaContesto(const Contesto &contesto);
    // The working table; raises 3265 when it is not in the catalogue.
    void ImpostaTabella(const QString &tabella);
    // The box that shows "current / total" and the grid.
    void ImpostaContatore(QWidget *contatore) { contatore_ = contatore; }
    void ImpostaGriglia(QTableView *griglia) { griglia_ = griglia; }
    // The grid's mode. 0, the only one: the grid shows the lines to choose from (whole rows,
    // several at once) and nothing is typed into its cells; a line is edited in its fields. Any
    // other mode raises 5. Collega sets mode 0 too.
    void ImpostaModoGriglia(int16_t modo);
    // The toolbar's buttons show the component's images (the desktop's icons of their keys).
    void ImpostaImmagini();
    // The window's toolbar, its buttons named by key: those of the component's keys are enabled
    // exactly when their key acts ("VarKey" never: it has no command).
    void ImpostaBarra(QToolBar *barra);
    // A model the grid shows in place of the lines' own, over them row for row (its rows are the
    // lines'); given before Collega.
    void ImpostaVista(QAbstractProxyModel *vista);
    void ChiediEvento(OpLinee operazione, bool chiedi = true);
    // Binds a column to a control; raises 3265 for a column the table lacks.
    CampoLinea &DefinisciCampo(const QString &colonna, QWidget *controllo, const QString &descrizione = {},
        int16_t chiave = 0, const QString &predefinito = {}, double lunghezza = 0, int16_t obbligo = 0,
        const QString &formato = {});
    // Binds the component to its window and connection, and reads the grid (PrepSql). Raises when
    // the key fields are not the table's key. The last key field is the line number.
    void Collega(FinestraLinee &finestra, DbConn &conn, const QString &chiaveConn);
    // The number format of the amounts, the entry's currency.
    void ImpostaFormatoImporti(const QString &formato);

    // --- commands -------------------------------------------------------------------------------
    // Runs a key (without regard to case): "Nuovo", "Salva", "Annulla", "Cancella", "Inizio",
    // "Fine", "Precedente", "Successiva", "PageUp", "PageDown", "Aggiorna", "Trova", "Posiz",
    // "Punta", "VaiA", "Chiudi", "Menu" ("Copia" and "Taglia" are the window's: they only act on a
    // stored line). The
    // answer is empty when done, else the text that stopped it. A key that does not act in the
    // state, or is not the component's, answers empty and does nothing.
    QString EseguiTasto(const QString &tasto);
    // The key that Alt and a key code give in the current state (letters of the toolbar's tooltips,
    // 33/34 Page Up/Down, 38/40 Up/Down); empty for none. "Incolla" (W) is the window's own and is
    // given in every state: the window's button says whether it acts.
    QString TastoPremuto(int keyCode) const;
    // Whether a key acts in the current state and mode.
    bool TastoAttivo(const QString &tasto) const;
    // The grid read again, the current line kept when it still exists.
    void AggiornaLista();
    // The window wrote columns of stored lines behind the component (other than the line a save
    // writes): the rows the grid holds are read again, not the whole entry, so that the grid
    // shows what the table holds and the next save of such a line is compared with it. Lines
    // added or taken away read the grid again as AggiornaLista does. The current line, when the
    // operator has changed nothing in it, is shown again as the table now holds it; one he is
    // changing keeps what it was shown with (its save still refuses another user's change), and
    // lines added wait for it. A reading that fails raises, and is done again before the next
    // command.
    void RileggiTenute();

    // --- state ----------------------------------------------------------------------------------
    int16_t StatoLinPag() const { return stato_; }
    // The bookmark "Punta" set, as the window's ovfrmBookmark has it; empty: none.
    QString Segnalibro() const;
    // Empty when the current line holds no unsaved change; "-1" a new line with nothing typed;
    // "-2" read-only; else the columns changed, joined by ",". The argument is not needed.
    QString TestoInSospeso(int16_t quali = -1) const;
    // The texts the line shows now are its starting point: what the window proposed for a new
    // line is not taken for the operator's typing.
    void AccettaProposte() { prendiBase(); }
    // Why no command goes on now: a window the editor opened holds it (FinestraLinee::Trattenuta).
    // Empty when none does.
    QString Trattenuta() const;
    // Saves the pending change of the line ("" when done or nothing was pending). A save that
    // opened a window holding the editor answers so: the command that asked stops there.
    QString RisolviInSospeso();
    // Before a command that acts on lines where the grid shows them (a delete of the lines chosen,
    // a paste or an insertion at the line shown): a grid whose refresh failed is read again, the
    // line shown kept by what it is, and the command refused, so that the operator gives it again
    // on the lines as they now are; `ripetere` ends the refusal ("controllare la riga corrente e
    // ripetere il comando Incolla."). Empty when the grid was read already, else the refusal, told;
    // while a window the editor opened holds it, its Trattenuta.
    QString RilettePrimaDi(const QString &ripetere);
    // Before the window asks whether to delete the lines chosen: RilettePrimaDi; then the change
    // pending on the line shown, when the choice leaves it out, is saved as a move saves it (its
    // refusal refuses the delete). Empty when the delete may go on, else the refusal, told. A window
    // that holds the editor, or that the save opened (the payment grid), ends the delete before its
    // question, silently: the operator asks again once it is closed.
    QString PrimaDiCancellare();
    // Put before an error that stopped a command while the current line holds changes not saved (a
    // check of the line that could not read, the server lost): that the line was not saved and
    // that its values are still in the fields. Empty when nothing typed is pending.
    QString AvvisoNonSalvata() const;
    // Field checks of the current line: empty when they pass, else the refusal.
    QString ControllaRiga(bool mostra = true);
    // A condition the changed line being saved is written under, in its own UPDATE (a code that
    // must still be in its table, looked up there instead of before the save). When it no longer
    // holds, the save is refused after its rollback by `rifiuta`, which tells the operator and
    // gives back the refusal. Given by the window's SalvaRiga callback, for that save alone;
    // a new line takes none.
    void RequisitoRiga(RequisitoScrittura requisito, std::function<QString()> rifiuta);
    // A check run first in every unit of work the component writes in (a line's save, a delete of
    // lines), before anything is written: what it raises stops the write, told as the write's own
    // error. The window gives it once; empty for none.
    void RequisitoUnita(std::function<void()> requisito) { requisitoUnita_ = std::move(requisito); }
    // True after a save or a delete that committed but could not refresh the grid (the server
    // away): the grid is read again at the next command, and until then no line is current.
    bool RigheDaRileggere() const { return rileggere_; }
    // True when the window may close: no line holds an unsaved change (the status bar says so).
    bool PuoChiudere();
    // 1 when the window closes through "Chiudi", 0 otherwise.
    int16_t ModoUscita() const { return modoUscita_; }
    // 0: read-only (fields disabled; no new line, save or delete), else read and write.
    void LetturaScrittura(int16_t abilitato);
    int16_t LetturaScrittura() const { return abilitato_; }

    // --- fields ---------------------------------------------------------------------------------
    // The bound fields keyed by column (without regard to case), nullptr for an unknown one.
    CampoLinea *Ricalcola(const QString &colonna);
    const std::vector<std::unique_ptr<CampoLinea>> &CampiLinPag() const { return campi_; }
    QVariant ValoreCampo(const QString &colonna) const;
    QString TestoCampo(const QString &colonna) const;
    void ImpostaValoreCampo(const QString &colonna, const QVariant &valore);
    // Why the field's text cannot be saved as its column's value ("Il valore del campo Importo
    // non è valido: al massimo 2 decimali"); empty when it can, or when the field is blank.
    QString RifiutoCampo(const QString &colonna) const;
    // The field's own text shown again in its format, only when it is a value of the field: a
    // text the save would refuse stays as typed, never read as another value.
    void RiformattaCampo(const QString &colonna);

    // --- insertion between lines ----------------------------------------------------------------
    // On: a new line whose number box is blank or 0 gets the highest number + 1 before its write.
    void ImpostaNumerazione(int16_t attiva) { numerazione_ = attiva != 0; }
    // The column that tells a line for what it is whatever its number (a permanent line id): a
    // line kept current across a reading of the grid is found by it, never by a number that a
    // renumbering may meanwhile have given another line. Empty: by the key; so is a line whose
    // identity is none or 0 (written by a program that gives none).
    void ImpostaIdentita(const QString &colonna) { identita_ = colonna; }
    bool Numerazione() const { return numerazione_; }
    // The grid row (from 1) the next saved line is shown at; -1 the saved line itself.
    void VaiRiga(int riga) { vaiRiga_ = riga; }
    // Puts the current row of the grid on row n (from 1) without showing it; -1 leaves it.
    void ImpostaRecordset(int riga);
    // The grid row (from 0) of the current line, -1 none.
    int RigaCorrente() const { return riga_; }
    ModelloLinee &Modello() const { return *modello_; }
    SorgenteTabella &Sorgente() const { return *sorgente_; }

    // --- grid columns ---------------------------------------------------------------------------
    void AllineaColonna(const QString &colonna, Qt::Alignment allineamento);
    // A numeric column shown with this many decimals.
    void DecimaliColonna(const QString &colonna, int decimali);
    void LarghezzaColonna(const QString &colonna, int pixel);
    void NascondiColonna(const QString &colonna, bool nascosta = true);
    // A column that personal settings may not change.
    void ColonnaNonPers(const QString &colonna, bool fissa = true);
    bool ColonnaPersonale(const QString &colonna) const;

    // --- options --------------------------------------------------------------------------------
    // "MsgAnn" ("S" default); other names are kept as given.
    QVariant LeggiOpzione(const QString &nome, int16_t tipo = 12) const;
    void ScriviOpzione(const QString &nome, int16_t tipo, const QVariant &valore);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    // TastoAttivo of a key already trimmed and in lower case.
    bool tastoAttivo(const QString &tasto) const;
    QString nuovo();
    QString salva();
    QString annulla();
    QString cancella();
    // The rows of the grid (from 0) read whole, each a line of the entry; raises for a row that the
    // lines no longer hold.
    std::vector<RigaSorgente> righeScelte(const QList<int> &righe) const;
    // A row's key values, in the order of the table's key.
    QVariantList chiaveDi(const RigaSorgente &riga) const;
    // Rows as a callback's argument: a list of rows, each the list of its values.
    static QVariantList elencoDi(const std::vector<RigaSorgente> &righe);
    QString naviga(int destinazione);
    QString aggiorna();
    QString chiudi();
    QString trova();
    QString posiziona();
    QString punta();
    QString vaiA();
    int rigaDiPartenza() const;
    void aggiornaBarra();
    QString prepara(); // before leaving the current line
    QString rifiutoCampo(const CampoLinea &c) const;
    // Shows the line at `riga`; past the lines, the last one (none: no line).
    void mostra(int riga);
    // The text a field shows for a line's values.
    QString testoDi(const CampoLinea &campo, const RigaSorgente &valori) const;
    void mostraNessuna();
    void nonAggiornata(const QString &testo, const RigaSorgente &daMostrare);
    QString rileggiSeSospesa();
    void impostaStato(int16_t stato);
    void prendiBase();
    void contatore();
    void applicaAbilitazione();
    void nascondiChiavi();
    bool prima(OpLinee op, QVariantList pvArray, QString &rifiuto);
    void dopo(OpLinee op, QVariantList pvArray, QVariant pvRit = {});
    bool chiesto(OpLinee op) const { return richiesti_.contains(static_cast<int16_t>(op)); }
    int colonna(const QString &nome) const;
    // The row of the line `valori` in the grid as now read: by its identity when the page has
    // one (searched outward from `vicino`), else by its key; -1 when it is not there.
    int trovaLinea(const RigaSorgente &valori, int vicino) const;
    // The rows chosen in the grid, in order; empty when none is.
    QList<int> righeSelezionate() const;
    // The pending change of the line shown, left out of the lines chosen, saved before a delete.
    QString sospesaFuoriScelta();
    // A line chosen in the grid: its row then, and its values.
    struct LineaScelta
    {
        int riga;
        RigaSorgente valori;
    };
    // The lines chosen in the grid when they are more than the line shown alone (which showing it
    // chooses again); none otherwise.
    std::vector<LineaScelta> sceltaOltreMostrata() const;
    // Whether two rows' values are of the same line: its key, and its identity.
    bool stessaLinea(const RigaSorgente &a, const RigaSorgente &b) const;
    // Those lines chosen again in the grid as it now holds them: at their rows, or found by what
    // they are when the grid was read again meanwhile.
    void scegliDiNuovo(const std::vector<LineaScelta> &scelte);
    // The refusal of a command asked on a grid just read again; `ripetere` ends it.
    QString rifiutoRilette(const QString &ripetere);
    void suRigaGriglia(int riga);
    void rigaNellaGriglia(int riga); // the grid put on the line shown
    void controllaCollegata() const;
    QModelIndex indiceGriglia(int riga) const; // the grid's index of a line's row

    SinkMessaggi &msg_;
    const Contesto *contesto_ = nullptr;
    FinestraLinee *finestra_ = nullptr;
    DbConn *conn_ = nullptr;
    QString chiaveConn_;
    QString tabella_;
    std::unique_ptr<SorgenteTabella> sorgente_;
    std::unique_ptr<ModelloLinee> modello_;
    std::vector<std::unique_ptr<CampoLinea>> campi_;
    QList<int16_t> richiesti_;
    QMap<QString, QVariant> opzioni_;
    QPointer<QTableView> griglia_;
    QPointer<QAbstractProxyModel> vista_;
    QPointer<QWidget> contatore_;
    QPointer<QToolBar> barra_;
    // The toolbar's buttons of the component's keys, found by name once: a line's save changes
    // the state they follow. Found again when the toolbar gains or loses a child.
    std::vector<std::pair<QString, QPointer<QAction>>> azioni_; // by key in lower case
    bool azioniDaTrovare_ = true;
    QString formatoImporti_;
    QStringList nonPersonali_;

    int16_t stato_ = 0;
    int16_t abilitato_ = 1;
    int16_t modoUscita_ = 0;
    bool numerazione_ = false;
    QString identita_;
    int vaiRiga_ = -1;
    int riga_ = -1;
    int rigaPrimaNuova_ = -1;
    int caricando_ = 0;
    int dallaGriglia_ = 0; // a line is being shown because the operator moved the grid
    QStringList testiBase_;
    RigaSorgente segnalibro_; // the key columns of the bookmarked line, empty for none
    // A refresh after a committed save or delete failed: the grid is read again at the next
    // command, and the line saved then shown (empty: none).
    bool rileggere_ = false;
    RigaSorgente daMostrare_;
    // The rows held are to be read again (RileggiTenute failed): done before the next command.
    bool tenuteDaRileggere_ = false;
    QString testoCercato_;
    std::optional<RequisitoScrittura> requisito_; // of the changed line being saved
    std::function<QString()> rifiutaRequisito_;
    std::function<void()> requisitoUnita_;
};

} // namespace pn
