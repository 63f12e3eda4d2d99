#pragma once

#include "kit/ui/SorgenteRecord.h"
#include "platform/db/Catalogo.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QToolBar;
class QWidget;

namespace pn {

class DbConn;
class ErroreVb;
class SinkMessaggi;
struct Contesto;

// The page-command component: the record cycle of a window over one record of one table
// (search, navigation, list, new, save, delete, cancel, duplicate). It owns the mode, reads and
// writes the record through a SorgenteRecord over the catalogue, shows the values in the
// controls bound to the columns (DefinisciCampo) and calls the window back before and after each
// operation the window asked for (ChiediEvento).
//
// Modes (Modo): 0 search, 1 a record shown (and perhaps being changed), 2 inserting, 3 duplicating.
//
// Callbacks, in the order they come for each command. "Pri n" is PersPagPri(n) (before: it may
// refuse), "Dop n" is PersPagDop(n) (after); only the operations asked for are called. [?] is the
// question about pending changes: asked in mode 1 with changed fields and in modes 2 and 3 with
// changed fields, not when the option "MsgAnn" is "N"; any answer but "&Si" stops the command.
//
//   command                       callbacks
//   Ricerca, mode 0               Pri 3; then by the outcome:
//     ImpostaRicercaNuovo(1)        new page ("InMuovi" "S"): Dop 8 (new) > Dop 5 > Dop 1(2)
//     one row found                 Dop 5 > Dop 1(1)
//     several rows                  list window bound: its ApriLista; else as one row, and
//                                   ListaInd / ListaAvanti move among them
//     none                          message "Nessun dato trovato" + the no-insert message
//   Ricerca, modes 1-3            [?] > Dop 8 (search) > Dop 1(0)
//   Inizio, Precedente,           [?] > Dop 5 > Dop 1(1); at either end of the table only a
//   Successivo, Fine,               status-bar message
//   ListaInd, ListaAvanti
//   Salva, mode 1 changed,        Pri 4 > Pri 7 > Pri 27 (mode 1) > Pri 12 > Pri 25 > write >
//     mode 2, mode 3                Dop 25 [> write > Dop 25 while Dop 25 answers pvRit 4] >
//                                   Dop 12 > Dop 1(1) when written (mode 3: > Dop 17 phase 2)
//   Salva, mode 1 unchanged       none: a status-bar note
//   Cancella, mode 1              Pri 16 > delete of the row > Dop 16 (also after a refusal) >
//                                   when deleted: Dop 8 (search) > Dop 1(0)
//   Duplica, mode 1               Pri 17 phase 1 > copy of the page > Dop 8 (copy) > Dop 1(3) >
//                                   Dop 17 phase 1
//   Duplica or Salva, mode 3      Pri 17 phase 2 > as Salva > Dop 17 phase 2 when written
//   Annulla, mode 0               Dop 8 (search) > Dop 1(0)
//   Annulla, mode 1               [?] > the stored row read again: Dop 5 > Dop 1(1)
//   Annulla, mode 2               [?] > Dop 8 (search) > Dop 1(0)
//   Annulla, mode 3               [?] > the source row read again: Dop 5 > Dop 1(1)
//
// Arguments: a before-callback refuses by setting pvRit to 1 or to the column of the field to
// correct (the component then puts the focus there), or by returning 1; the result -100 does not
// refuse. pvArray always has three elements:
//   Dop 1    (0) the new state: 0, 1, 2 or 3
//   Pri 4    (0) always 0: the component never asks the window to skip its checks
//   Dop 8    (1) True for a new page (the window may fill defaults), False for a search page or a copy
//   Dop 12   (0) True when the row was written; pvRit comes in empty. Then the component reads
//            the row back: the save counts as done only when the table holds it as written (a
//            window that rolled the save back leaves the page as it was, changes included)
//   Dop 16   (0) True when the row was deleted
//   Pri/Dop 17 (1) the phase, 1 or 2; Dop 17 (0) True
//   Pri 25   (1) the attempt, from 1
//   Dop 25   (0) True when written, (1) the attempt, (2) the error number when the write failed
//            with an error named by ImpostaErroriRiprova, else 0. pvRit 4: the boxes are read
//            again and the row written again, without a second Pri 25; 2: the window gave up
//            (and told the operator); anything else ends the attempts.
// After-callbacks run only when their before-callback let the operation go on, except Dop 16.
// A command that a before-callback runs from inside itself (ButtonComando("Annulla") in Pri 12)
// drops the command that was running.
//
// Writes run inside the caller's unit of work when one is open (the window begins it in Pri 12
// and ends it in Dop 12), else inside one of the component's own around the write attempts. A
// transaction that the window opened in Pri 12 and left open, on a refusal or after Dop 12, is
// rolled back. A new row is written under a statement savepoint, so a duplicate key is retried
// inside the same transaction on the server too. A changed row is written only when the stored
// row still holds the values it was shown with (else error 3197, the write fails). Empty text is
// written as Null. Errors of the database or of a callback are shown through the message
// interface and leave the page as it was before the command.

enum class ModoPagina : int16_t { Ricerca = 0, Visualizza = 1, Inserimento = 2, Duplicazione = 3 };

// The operations the window can ask to be called back for.
enum class OpPagina : int16_t {
    StatoCambiato = 1, // after: the mode, and the page with it, changed
    Ricerca = 3, // before a search
    ControlloRecord = 4, // before a write: checks of the record
    RecordMostrato = 5, // after: the boxes hold a record (found, moved to, or a new page)
    ControlloDati = 7, // before a write: further checks
    PaginaVuota = 8, // after: the page was emptied, or copied for a duplicate
    Salva = 12, // before and after the save
    Cancella = 16, // before and after the delete of the row
    Duplica = 17, // before and after each phase of a duplicate
    ScriviRiga = 25, // before and after each write of the row
    ConfrontaModifiche = 27, // before the save of a changed record
};

// The window as the component calls it.
class FinestraPagina
{
public:
    virtual ~FinestraPagina() = default;
    virtual QVariant PersPagPri(OpPagina piOper, QVariant &pvRit, QVariantList &pvArray) = 0;
    virtual QVariant PersPagDop(OpPagina piOper, QVariant &pvRit, QVariantList &pvArray) = 0;
    // "Chiudi" and "Menu" of the toolbar.
    virtual void ChiudiFrm() = 0;
    virtual void MenuFrm() = 0;
    // A short note for the operator in the window's status bar.
    virtual void MessaggioStato(const QString &testo) { Q_UNUSED(testo) }
};

// The list window that the component opens for the list command and for a search that finds
// several rows; when the operator picks a row the list shows it through MostraRecord.
class ListaPagina
{
public:
    virtual ~ListaPagina() = default;
    // Opens the list on the rows that meet the criteria (all rows when there are none).
    virtual void ApriLista(const std::vector<CriterioRicerca> &criteri) = 0;
    // After the operator chose an entry: the list's next (previous) row, in the list's order and
    // with its filters, becomes current and its entry is shown through MostraRecord. 1 shown, 0
    // not shown (the operator kept pending changes, or an error was told), -1 the list has none.
    virtual int ElementoSuccessivo() { return -1; }
    virtual int ElementoPrecedente() { return -1; }
};

// A registered field: the control, the column and how the component treats it. The window may
// change `oiObblig` (required or not) and `oiKeyFisso` (non-zero: navigation keeps this key
// column at the value it holds) while it runs.
struct CampoPagina
{
    QString colonna;
    QWidget *controllo = nullptr;
    QString descrizione;
    int16_t chiave = 0; // non-zero: a part of the record's key
    QString predefinito; // the text a new page starts with
    double lunghezza = 0; // see EntroLunghezza
    int16_t oiObblig = 0; // non-zero: the field must be filled to save
    QString formato; // number format of the shown value
    OperatoreRicerca operatore = OperatoreRicerca::Uguale;
    int16_t oiKeyFisso = 0;
    TipoCampo tipo = TipoCampo::Testo;
    bool inErrore = false; // painted in the error colour by the component
    bool bloccato = false; // kept disabled by the window outside search mode, whatever the mode allows
    // A line edit tells every change of its text: while none came since the page took its texts as
    // the base, the box shows its base text and is not read again.
    bool avvisaCambi = false;
    bool testoNuovo = true; // the text changed since the base was taken
    // Holds the field's watch over its control: a field dropped stops hearing of it.
    std::unique_ptr<QObject> ascolto = std::make_unique<QObject>();
};

class PaginaComandi : public QObject
{
public:
    explicit PaginaComandi(SinkMessaggi &messaggi, QObject *parent = nullptr);
    ~PaginaComandi() override;

    // --- set-up, in the order a window makes it -----------------------------------------------------
    // The company context: the colours and the connection the component uses until Collega names one.
    void ImpostaContesto(const Contesto &contesto);
    // The table edited; raises 3265 when it is not in the catalogue.
    void ImpostaTabella(const QString &tabella);
    // Start-up values that the suite's callers pass; the component keeps them and gives them no meaning.
    void ImpostaOpzioneAvvio1(int16_t valore) { opzioniAvvio_[0] = valore; }
    void ImpostaOpzioneAvvio2(int16_t valore) { opzioniAvvio_[1] = valore; }
    void ImpostaOpzioneAvvio3(int16_t valore) { opzioniAvvio_[2] = valore; }
    void ImpostaOpzioneAvvio4(int16_t valore) { opzioniAvvio_[3] = valore; }
    void ImpostaOpzioneAvvio5(int16_t valore) { opzioniAvvio_[4] = valore; }
    int16_t OpzioneAvvio(int n) const { return opzioniAvvio_.at(static_cast<size_t>(n - 1)); }
    // Added to "Nessun dato trovato" when a search finds nothing (it begins with its own line break).
    void ImpostaMsgNoIns(const QString &testo) { msgNoIns_ = testo; }
    // Whether the window is called back for an operation.
    void ChiediEvento(OpPagina operazione, bool chiedi = true);
    // The database error numbers, comma-separated ("3022,3146,"), after which a write fails softly
    // and the window may retry it from Dop 25.
    void ImpostaErroriRiprova(const QString &errori);
    // Binds a column to a control. Raises 3265 for a column the table lacks.
    CampoPagina &DefinisciCampo(const QString &colonna, QWidget *controllo, const QString &descrizione = {},
        int16_t chiave = 0, const QString &predefinito = {}, double lunghezza = 0, int16_t obbligo = 0,
        const QString &formato = {}, const QString &operatore = QStringLiteral("="));
    // The key box that a new record's number goes into, and the first data box.
    void ImpostaCampoChiave(QWidget *controllo);
    void ImpostaCampoData(QWidget *controllo);
    // The panels that hold the key boxes and the data boxes; kept for the window.
    void ImpostaPannelloChiave(QWidget *pannello) { pannelloChiave_ = pannello; }
    void ImpostaPannelloDati(QWidget *pannello) { pannelloDati_ = pannello; }
    QWidget *PannelloChiave() const { return pannelloChiave_; }
    QWidget *PannelloDati() const { return pannelloDati_; }
    // Colours as 0xBBGGRR numbers: text, disabled text, a field the component refused, background.
    void ImpostaColoreTesto(int32_t colore);
    void ImpostaColoreDisab(int32_t colore);
    void ImpostaColoreErrore(int32_t colore);
    void ImpostaColoreSfondo(int32_t colore);
    // Binds the component to its window, to the connection and to the list window (none yet: the
    // list command then says so in the status bar). Raises when the registered key fields are not
    // the table's key.
    void Collega(
        FinestraPagina &finestra, DbConn &conn, const QString &chiaveConn, ListaPagina *lista = nullptr);
    // The toolbar whose standard buttons (actions whose data or object name is the command key)
    // the component enables by mode. The program letter is kept.
    void ImpostaBarra(const QString &programma, QToolBar *barra);

    // --- commands -------------------------------------------------------------------------------
    // Runs a command of the toolbar by its key (without regard to case): "Ricerca", "Salva",
    // "Cancella", "Annulla", "Duplica", "VarKey", "Lista", "ListaInd", "ListaAvanti", "Inizio",
    // "Precedente", "Successivo", "Fine", "Chiudi", "Menu", "Aggiorna" (the shown record read
    // again when unchanged). False for a key that is not the component's.
    bool EseguiTasto(const QString &tasto);
    // The command the component gives to Alt and a key code (65 "A" … 90 "Z", 107/187 "+",
    // 109/189 "-"): the letters of the toolbar's tooltips. Empty for none.
    QString TastoPremuto(int keyCode) const;
    // Shows the record with this key (as a search that found it), as the list window asks.
    bool MostraRecord(const RigaSorgente &chiave);
    // The same with the key's values by column name (case ignored); a field named by none stays
    // empty.
    bool MostraRecord(const QVariantMap &chiave);
    // Puts the page in search mode, emptied, without asking; the key boxes stay when "InMuovi" is
    // "S". The arguments of the suite's callers (mode 0, False) are taken as they come.
    void CercaPagina(int16_t modo = 0, bool chiedi = false);
    // The next search with the key box at "0" starts a new record instead (one search only).
    void ImpostaRicercaNuovo(int16_t attivo) { ricercaNuovo_ = attivo != 0; }
    // 1 once the operator chose an entry in the list window: ListaAvanti and ListaInd then move
    // along that list; 0 (the list closed) gives them back to the component's own search.
    void ImpostaModoLista(int16_t modo) { modoLista_ = modo != 0; }
    int16_t ModoLista() const { return modoLista_ ? 1 : 0; }
    // True when the window may close; asks the operator about pending changes.
    bool PuoChiudere();
    // What the window proposed on a new page (a date, a causal) counts as the page's own: leaving it
    // with nothing typed loses nothing.
    void ProposteComeBase() { prendiBase(); }

    // --- state and fields -----------------------------------------------------------------------
    ModoPagina Modo() const { return modo_; }
    // 1 when the page is out of search mode and its data fields may be changed, else 0.
    int16_t StatoPagina() const;
    // Records that a bound control changed (the component also hears its own controls).
    void CampoCambiato();
    // The columns of the fields whose text differs from what the page showed, joined by ",";
    // empty when none. The argument of the suite's callers (-1: every field) is not needed.
    QString CampiCambiati(int16_t quali = -1) const;
    // The registered fields by column, nullptr for an unknown one; all of them in their order.
    CampoPagina *CampiPagina(const QString &colonna);
    const std::vector<std::unique_ptr<CampoPagina>> &CampiPagina() const { return campi_; }
    // The registered field of a control; raises 3265 for a control that is not bound.
    CampoPagina &CampoDaControllo(const QWidget *controllo);
    // Data fields (not the key) editable (1) or not (0); the mode decides the key fields.
    void AbilitaCampi(int16_t stato);
    // Keeps one field disabled (true) or gives it back to the mode's rule (false); the window's
    // own decisions (a rate that a currency fixes, say) then outlive the end of each command.
    // Emptying the page gives every field back.
    void BloccaCampo(CampoPagina &campo, bool bloccato);
    // The control that should have the focus: the field a refusal named, else the key box in
    // search mode, else the first data box.
    QWidget *ControlloAttivo() const;
    // The field's value as the edit form (perModifica) or as the shown form.
    void ImpostaValoreCampo(CampoPagina &campo, bool perModifica);
    // Checks the field's text against its column and length: a valid value gets its shown form; a
    // wrong one is painted in the error colour and told in the status bar. True when valid.
    bool ControllaCampo(CampoPagina &campo);

    // --- save follow-ups ------------------------------------------------------------------------
    // The component's numbering: on, a new record whose key box is blank or 0 gets the highest
    // number of its key + 1 before its first write.
    void ImpostaNumerazione(bool attiva) { numerazione_ = attiva; }
    bool Numerazione() const { return numerazione_; }
    // The status-bar text that ScriviDati shows after a new record is saved.
    void ImpostaTestoMessaggio(const QString &testo) { testoMessaggio_ = testo; }
    QString TestoMessaggio() const { return testoMessaggio_; }
    // Reads the record just written back from the table (its stored form becomes the page's) and
    // shows `testo` in the status bar: 0, or -3021 when the row cannot be read.
    int32_t ScriviDati(const QString &testo = {});
    // The outcome of the last write of the save: 0 when written, else minus the error number;
    // `tentativi` gets the attempts made.
    int32_t EsitoScrittura(int16_t &tentativi) const;
    // Tells the operator why the write failed; the value to return in pvRit (1), or empty for an
    // outcome that is no failure.
    QVariant RispostaErrore(int32_t esito, int16_t opzioni = 0);
    // The recordset that holds the row being written (from just before Pri 12): the stored row as
    // it is when the save starts, or a new row.
    GestRecDat &RecDatPagina();
    QString ChiaveRecDatPagina() const;

    // --- options --------------------------------------------------------------------------------
    // "MsgAnn" ("S" default; "N": cancel drops changes without asking), "InMuovi" ("S" while a
    // search turns into a new record); other names are kept as given. The type (12) is accepted.
    QVariant LeggiOpzione(const QString &nome, int16_t tipo = 12) const;
    void ScriviOpzione(const QString &nome, int16_t tipo, const QVariant &valore);

private:
    // commands
    void cerca();
    void tornaARicerca(bool chiedere);
    void naviga(Direzione direzione, bool nellaLista);
    void annulla();
    void salva();
    void cancella();
    void duplica();
    void lista();
    void aggiorna();
    void nuovaPagina();
    bool eseguiSalvataggio();
    bool scriviRiga(bool nuova, bool &arreso);
    void numera();
    void verificaConcorrenza();
    void annullaFinoA(int profondita);
    SorgenteRecord &sorgente();

    // page
    void mostra(const RigaSorgente &riga);
    void svuota(bool tieniChiave);
    void fineComando(ModoPagina modo);
    void prendiBase();
    // True while field `i` shows its base text: its box told no change since the base was taken.
    bool testoNoto(size_t i) const;
    // The text field `i` shows, read from its box only when it is not known.
    QString testoCampo(size_t i) const;
    // Shows `testo` in field `i`, leaving a box that already shows it untouched.
    void scriviCampo(size_t i, const QString &testo);
    bool cambiata() const;
    QString formaNormale(const CampoPagina &campo, const QString &testo) const;
    void tinteggia(CampoPagina &campo);
    bool chiediAbbandono();
    void applicaAbilitazione();
    void abilita(CampoPagina &campo);
    void applicaBarra();
    void segnaErrore(CampoPagina *campo, bool errore);
    bool controllaPagina(bool obbligatori);
    bool leggiPagina(RigaSorgente &riga, QString *errore);
    std::vector<CriterioRicerca> criteriRicerca(bool *valido);
    std::vector<CriterioRicerca> chiaviFisse() const;
    RigaSorgente rigaDallaPagina() const;

    // callbacks
    bool chiesto(OpPagina op) const { return richiesti_.contains(static_cast<int16_t>(op)); }
    bool prima(OpPagina op, QVariantList &pvArray);
    void dopo(OpPagina op, QVariantList &pvArray, QVariant &pvRit);
    void dopo(OpPagina op, QVariantList pvArray);
    void rifiutoSu(const QVariant &pvRit);
    void stato(const QString &testo);
    // "Registrazione 2026/223 <fatto>": the record by its key values, for the status bar.
    QString notaRecord(const RigaSorgente &riga, const QString &fatto) const;
    bool notaFinestra_ = false; // the window wrote its own note of the save (ScriviDati)
    void mostraErrore(const ErroreVb &e, const QString &prima = {});
    void controllaCollegata() const;
    CampoPagina *campoDelControllo(const QWidget *controllo) const;

    SinkMessaggi &msg_;
    const Contesto *contesto_ = nullptr;
    FinestraPagina *finestra_ = nullptr;
    ListaPagina *lista_ = nullptr;
    DbConn *conn_ = nullptr;
    QString chiaveConn_;
    QString tabella_;
    std::unique_ptr<SorgenteRecord> sorgente_;
    std::vector<std::unique_ptr<CampoPagina>> campi_;
    QList<int16_t> richiesti_;
    QList<int32_t> erroriRiprova_;
    QString msgNoIns_;
    std::array<int16_t, 5> opzioniAvvio_ {};
    QMap<QString, QVariant> opzioni_; // by name in lower case
    QWidget *campoChiave_ = nullptr;
    QWidget *campoData_ = nullptr;
    QWidget *pannelloChiave_ = nullptr;
    QWidget *pannelloDati_ = nullptr;
    QPointer<QToolBar> barra_;
    QString programma_;
    int32_t coloreTesto_ = 0, coloreDisab_ = 0x808080, coloreErrore_ = 255, coloreSfondo_ = 0xFFFFFF;

    ModoPagina modo_ = ModoPagina::Ricerca;
    int16_t abilitati_ = 1;
    bool ricercaNuovo_ = false;
    bool numerazione_ = true;
    QString testoMessaggio_;
    bool toccata_ = false; // a bound control changed since the page was last filled
    int caricando_ = 0; // the component itself is writing the controls
    QStringList testiBase_; // the text of each field when the page was last filled
    RigaSorgente rigaLetta_; // the stored row as shown (mode 1), the source (mode 3)
    bool haRigaLetta_ = false;
    std::vector<CriterioRicerca> filtroLista_; // the last search that found several rows
    bool filtroAttivo_ = false;
    bool modoLista_ = false;
    QPointer<QWidget> campoRifiutato_;
    unsigned generazione_ = 0; // counts the commands begun, to see one run from a callback
    int32_t esitoScrittura_ = 0;
    QString erroreScrittura_; // the description of the last failed write
    int16_t tentativi_ = 0;
    bool esitoRiferito_ = false;
    RigaSorgente rigaScritta_; // the values of the last write
};

} // namespace pn
