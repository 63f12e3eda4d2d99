#pragma once

#include "store/RigheLavoro.h"

#include <QAction>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace pn {

struct Contesto;
class ComLock;
class ErroreVb;
class Finestra;
class MatriceControlliBase;
class PaginaLinee;

// The part of a line editor that the routines shared by both editors work on: the line-page
// component and its grid, the entry's working lines, the clipboard mark, the insertion state
// and the controls the read-write switch shows or hides. Each editor owns one.
struct EditorRighe
{
    const Contesto *ctx = nullptr;
    PaginaLinee *pagina = nullptr;
    QPointer<QTableView> griglia;
    RigheMovimento righe; // primaRiga: 1 general ledger, 2 invoice
    QPointer<QLineEdit> numeroRiga; // the line-number field (RigReg) of the current line

    // The "Incolla" button, enabled while a mark is in force.
    QPointer<QAction> incolla;
    // "Copia", "Taglia" and "Incolla", hidden once the editor can only be left.
    QList<QPointer<QAction>> pulsantiAppunti;
    // The read-only notice and the buttons that add or delete lines.
    QPointer<QLabel> avvisoSolaLettura;
    QList<QPointer<QAction>> pulsantiModifica; // "Nuovo", "Inserisci", "Cancella"
    QPointer<QAction> duplica;
    QPointer<QWidget> contatore;

    int16_t miCopiaTaglia = NessunSegno;
    int32_t mlMaxRigLiv = 0;
    bool mbInserisci = false;
    int32_t miRigaIns = 0;
    // The last new line saved moved the lines after it down: the grid reads them again.
    bool mbRigheSpostate = false;
    bool mbInsTraRighe = false;
    int16_t miAbilRW = 1;

    // The entry's lock, as the header handed it over: the editor's lock module and its handle.
    std::function<ComLock &()> blocchi;
    const QString *handleBlocco = nullptr;

    // The new line being typed dropped by F10 for the close it asks for, from the drop to the end
    // of that close: a refusal opens it again.
    bool mbNuovaTolta = false;
    // The command ("Nuovo", "Inserisci") that opens the new line a command was to open when the
    // save it made first opened the payment grid: run once the grid is closed. Empty for none.
    QString msNuovaInAttesa;
};

// Ties the entry's lock (the editor's handle `handle` in the module `blocchi` gives) to the editor:
// every unit of work the line page writes in (a line's save, a delete of lines) first finds it still
// this program's (ComLock::Detiene), or writes nothing and tells so.
void CollegaBlocco(EditorRighe &e, std::function<ComLock &()> blocchi, const QString &handle);

// Once the entry's lock is found no longer this program's (ComLock::NonPiuTenuto), the editor can
// only be left: its lines turn read-only, copy, cut and paste are unavailable, and true comes back;
// every close then leaves without writing or asking. False while the lock is held.
bool SoloUscita(EditorRighe &e);
// Whether the entry's lock was found no longer this program's; nothing changes.
bool BloccoPerso(const EditorRighe &e);

// Raises, as the sentence that nothing was written (errori::BloccoNonTenuto), unless the editor's
// handle still holds the entry's lock, found inside the caller's unit of work (ComLock::Detiene).
void DetieneBlocco(const EditorRighe &e);
// Runs `scrivi`, which writes the entry's working copy, in one unit of work that first finds the
// entry's lock this program's (DetieneBlocco): refused, nothing is written and the error is raised.
void ScriviTenuta(EditorRighe &e, const std::function<void()> &scrivi);
// A write of the editor's own refused with `err`, told once now that its unit of work is over: a
// lock found no longer this program's leaves the editor that can only be left (SoloUscita).
void MostraRifiutoScrittura(EditorRighe &e, const ErroreVb &err);

// Ties the shared routines to a lines editor: its context, component, grid, entry, line-number
// field, row counter and read-only notice, and the toolbar's buttons by their keys.
void CollegaEditorRighe(EditorRighe &e, const Contesto &ctx, PaginaLinee &pagina, QTableView *griglia,
    const RigheMovimento &righe, QLineEdit *numeroRiga, QLabel *avvisoSolaLettura, QWidget *contatore,
    const std::function<QAction *(const QString &chiave)> &pulsante);

// Marks the lines chosen in the grid (the current line alone when none is chosen) for copy (1) or cut (2),
// replacing earlier marks. A line with unsaved changes refuses with a message. An error is
// shown and leaves no mark at all.
void CopiaTagliaMov(EditorRighe &e, int16_t piCopiaTaglia);

// Pastes the marked lines before the current line (after it when the operator answers "Sotto"
// on the last line), in one unit of work, then re-reads the lines and stands on the first line
// pasted. Refused without a mark, with unsaved changes, on a read-only entry or on a grid whose
// refresh failed (read again first, PaginaLinee::RilettePrimaDi). A failure is shown and changes
// nothing.
void IncollaMov(EditorRighe &e);

// Clears the entry's marks and disables "Incolla".
void AzzeraCopiaTaglia(EditorRighe &e);

// The window's share of "Inserisci": the component told where the new line goes and that the
// window numbers it; the key becomes "Nuovo".
void CompletaInserisci(EditorRighe &e, QString &psKey);

// Before an insertion takes its place from the number of the line shown: a grid whose refresh
// failed is read again and the insertion refused, its place dropped (PaginaLinee::RilettePrimaDi).
// Empty when the insertion may go on, else the refusal, told.
QString RilettePrimaDiInserire(EditorRighe &e);

// No insertion point any more: the next new line is appended, and the component no longer keeps
// a place for it.
void TogliPosInserimento(EditorRighe &e);

// Asks before stored lines are deleted, naming what goes: "Confermi la cancellazione della riga?"
// for the line shown, "... della riga selezionata?" for the one line chosen when it is not the
// one shown, "... delle n righe selezionate?" for several. True when the delete may go on: the
// operator answers "Sì", or nothing stored would go (a new line is only dropped; a key that does
// not act does nothing). Before it asks, a grid whose refresh failed is read again and the delete
// refused, and a change typed on the line shown that the choice leaves out is saved (its refusal
// refuses the delete).
bool ConfermaCancellazione(EditorRighe &e);

// The field that has the window's focus entered again (the field array's GotFocus: edit form, its
// text chosen), so that what the operator types next replaces what he sees. The window's own focus
// counts, also while it waits for the keyboard that a message just closed gives back; a window not
// shown has none. A failure is shown.
void CampoPronto(QWidget &finestra, MatriceControlliBase &campi);

// After a close the editor's checks refused, whatever asked for it: the new line the close dropped
// (`nuovaTolta`, or F10's drop before it) opened again through the window's `buttonComando`, its
// values proposed again, and the field that has the focus ready (CampoPronto; the account `conto`
// takes the focus when no field has it and `finestra` is the active window).
void ProntoDopoChiusuraRifiutata(EditorRighe &e, QWidget &finestra, MatriceControlliBase &campi,
    QLineEdit *conto, bool nuovaTolta, const std::function<QString(const QString &)> &buttonComando);

// F10 on a new line with no account typed: the line dropped (AnnullaIns) before the close that
// F10 then asks for, and noted so that a refusal of that close opens it again.
void TogliNuovaPerChiudere(
    EditorRighe &e, const QLineEdit *conto, const std::function<QString(const QString &)> &buttonComando);
// Whether the new line being dropped now goes for a close: F10's drop, or the first step of the
// close of `finestra` itself. The close's refusal opens it again, not the editor's own deferred
// new line, which would take the cursor back while the operator types on.
bool NuovaToltaPerChiudere(const EditorRighe &e, const QWidget &finestra);

// A command of a lines editor (`tasto`), run by `esegui`, which says whether it checked the leaving
// of the field that has the focus (`collegata`: the window holds its lines). Once it is over, the
// window still loaded: the field that has the focus ready again (CampoPronto) when the command
// checked it or showed another line under it; and a command that was to open a new line ("Nuovo";
// "Inserisci", also as "Salva" on a new line; or whose window asked for one in `msNuovaInAttesa`)
// whose first save opened the payment grid answers as done, its new line opened once the grid is
// closed (ApriNuovaInAttesa), so that nothing typed next lands in the line just saved.
QString ComandoRighe(EditorRighe &e, Finestra &finestra, MatriceControlliBase &campi, const QString &tasto,
    bool collegata, const std::function<QString(bool &verificato)> &esegui);

// The payment grid closed: the new line its opening kept waiting opens now, through the window's
// `buttonComando`.
void ApriNuovaInAttesa(EditorRighe &e, const std::function<QString(const QString &)> &buttonComando);

// Drops a new line with no account typed, without the component's question; `buttonComando`
// is the window's own command handler.
void AnnullaIns(
    EditorRighe &e, const QLineEdit *conto, const std::function<QString(const QString &)> &buttonComando);

// The number a new line takes before it is written (inside the save's unit of work): with an
// insertion point the lines from there on move down one place and the line takes it; otherwise
// the highest number + 1. Its RigLiv is the highest + 1.
int32_t NumeroNuovaRiga(EditorRighe &e);
// Moves the lines down from the insertion point (inside the save's unit of work); a line that
// goes after the last moves none. `mbRigheSpostate` says whether any moved.
void ApriPostoNuovaRiga(EditorRighe &e);

// The read-write switch: 0 read-only. The entry is read-only also with a journal state or a VAT
// state; then the notice shows, the buttons that add or delete lines hide and the component
// refuses every change. "Duplica" is always hidden.
void ImpostaAbilRW(EditorRighe &e, int16_t piAbilRW, const QString &osStatoGio, const QString &osStatoIva);

// The leaving check of a number field of the current line, one rule for both editors: a text
// the line's save would refuse ("abc", "1,234.56", or "12,345678" in a currency of two decimals)
// marks the field in error and answers "Campo numerico: valore non valido"; a text the save takes
// clears the mark and answers empty. The text is left as typed either way.
QString ControllaNumeroRiga(EditorRighe &e, const QString &colonna, QLineEdit *campo);

// A code field of the current line as its save checks it: the field, the decoder's table and the
// name the refusal gives it.
struct CodiceRiga
{
    QLineEdit *campo;
    const char *tabella;
    const char *nome;
};
// The save's own check of the line's codes, whatever colour their fields show: the first code its
// table does not hold is told to the operator ("Codice inesistente nel campo Conto: 99-99-999",
// also through `stato`), its field takes the focus and the refusal comes back; empty when every
// code exists.
QString RifiutaCodiciRiga(
    std::initializer_list<CodiceRiga> codici, const std::function<void(const QString &)> &stato);

// The save's check of the line's account (`Conto`), given the kind its decode read. A new line's
// account, or one whose kind was not read, is looked up now as RifiutaCodiciRiga does, and its
// refusal comes back. A changed line's account whose kind was read is checked by the line's own
// update instead (PaginaLinee::RequisitoRiga), which writes only while the chart still holds it,
// another station's change of the chart included, a statement less a save; when it no longer does,
// the same refusal is told once the unit of work is undone. Empty when nothing is refused now.
QString ContoAllaScrittura(PaginaLinee &pagina, QLineEdit *conto, const QString &tipoPartita,
    const std::function<void(const QString &)> &stato);

// A date as a box or an editor's member holds it; no date for an empty text or one that is none.
QDate DataDaTesto(const QString &testo);

// The save's check of the line's accrual dates (the texts of `DataCompDa` and `DataCompA`) against
// what the books hold, as the header checks its own dates: none before 01/01/1900, none more
// than ten years after the registration date `dataReg`. The first date refused is told
// ("Data competenza Da: una data anteriore al 01/01/1900 non è ammessa", "Data competenza A
// superiore di oltre dieci anni alla data registrazione"), also through `stato`, and the refusal
// comes back; empty when both pass. An empty date, or a text that is no date, is not this check's.
QString RifiutaDateCompetenza(const QString &dataDa, const QString &dataA, const QDate &dataReg,
    const std::function<void(const QString &)> &stato);

// The save's check that the line's account was decoded: a line whose account kind was not read
// (the look-up failed, or the account has no kind) would be posted outside its account's balance.
// It is told to the operator ("Tipo conto non letto nel campo Conto: 08-01-001", also through
// `stato`), the account field takes the error colour, so that leaving it reads the account again,
// and the focus; the refusal comes back. Empty for an account that is empty (the line's own
// check asks for it) or that carries its kind.
QString RifiutaContoSenzaTipo(const Contesto &ctx, QLineEdit *conto, const QString &tipoPartita,
    const std::function<void(const QString &)> &stato);

} // namespace pn
