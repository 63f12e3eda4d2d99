#pragma once

#include "store/CancellaMovimento.h"
#include "store/PropagaTestata.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace pn {

class frmPNDettDiv;
class EditorDettaglioFat;
class frmPNTest;

// The rules by which the header fills the members of a line editor, and by which it goes on
// when the editor hands the entry back.

// An account in its three parts.
struct ContoTre
{
    QString gruppo, mastro, conto;
    bool operator==(const ContoTre &) const = default;
};

// The invoice editor's counter-account: the counterpart's own when all three parts are filled,
// else the causal's.
ContoTre ContropartitaFattura(const ContoTre &controparte, const ContoTre &causale);

// The invoice editor's VAT account: the cash-basis one when the entry's "Iva per cassa" is "S".
ContoTre ContoIvaFattura(const QString &ivaPerCassa, const ContoTre &iva, const ContoTre &ivaCassa);

// What decides the withholding tax handed to the invoice editor.
struct DatiRitenuta
{
    QString tipoReg, segnoPrinc;
    double percCausale = 0, percControparte = 0, percDitta = 0;
    bool soggetta = false; // the counterpart is subject to withholding
    int16_t automatica = 0; // the personal setting "RitAccFornAutom": 0, 1 or 2
    QString causaleRitenuta;
};
struct Ritenuta
{
    int16_t automatica = 0;
    QString causale;
    double percentuale = 0;
    bool operator==(const Ritenuta &) const = default;
};
// An invoice (not a credit note) of a counterpart subject to withholding with some percentage
// above 0, and the setting 1, or 2 with a withholding causal: the setting, the causal and the
// first percentage above 0 of counterpart, causal and company. Otherwise nothing.
Ritenuta RitenutaFattura(const DatiRitenuta &d);

// The due dates of a new invoice are created at commit: payment terms required, not the
// off-books archive, and in the staging archive only with "Fat.FattCreaScad" "S".
bool CreoScadFattura(
    bool pbNuova, const QString &obbCondPag, const QString &tipoArcPn, const QString &fattCreaScad);

// The due-date payments of the invoice editor: "IS" and "PS" entries of the journal.
bool GestScadFattura(const QString &tipoCausale, const QString &tipoArcPn);

// The read-write switch of the invoice editor: 0 when the journal of the period was printed or
// the header is read only.
int16_t AbilRWFattura(const QString &statoGio, int16_t abilRWTestata);

// The read-write switch of the general-ledger editor: also 0 when the page's state is 0 or the
// entry collected due dates.
int16_t AbilRWDiversi(const QString &statoGio, int16_t statoPagina, bool pagInc, int16_t abilRWTestata);

// After the invoice editor: the due-date schedule does not follow (payment terms not required,
// nothing changed on a saved entry, or closed through "Incasso").
bool NienteScadDopoFattura(const QString &obbCondPag, bool pbModif, bool pbInIns, bool pbIncAutom);

// After the general-ledger editor: the due-date schedule follows (asked by the editor, or an
// unpaid-bill entry whose lines changed).
bool ScadDopoDiversi(bool pbCreoScad, const QString &regInsoluto, bool pbModif);

// A new entry whose hand-over waits for the server, with what the operator typed that the books
// keep only on its line 1, which it has not got yet: the counterpart, the document totals in the
// entry's currency and in the company's, the black-list supplier.
struct NuovaInAttesa
{
    MovimentoDaCancellare mov;
    QString clieForn, totDocumMon, totDocum, fornBlackList;
    // Its save is known committed (its lines did not open); false when the commit's answer was
    // lost, and a header under its number may be another station's.
    bool salvata = false;
};

// The line editors of the header window and what it hands them: their geometry ("PNDettLarg",
// "PNDettAlt"), the line the editor opens on, the general-ledger editor, and the invoice editor,
// made afresh for each hand-over unless the factory gives one.
struct StatoDettaglioTestata
{
    StatoDettaglioTestata();
    ~StatoDettaglioTestata();
    int32_t olFormDettWidth = 0, olFormDettLeft = 0, olFormDettHeight = 0, olFormDettTop = 0;
    int32_t olPosDett = -1;
    int16_t oiInDett = -1;
    // The entry handed to the lines editor last was a new one.
    bool mbNuovaInDett = false;
    // "Registrazione … contabilizzata", kept for the status bar until the header stands on the new
    // entry that follows a posted one.
    QString msNotaContab;
    // The note on show, while the status bar still shows it.
    QString msNotaInVista;
    std::unique_ptr<frmPNDettDiv> mfrmDettDiv;
    std::unique_ptr<EditorDettaglioFat> mfrmDettFat;
    std::function<std::unique_ptr<EditorDettaglioFat>()> FabbricaDettFat;
    // A new entry given up without lines whose delete met a lost server link: its header is
    // still in the books, and is deleted at the window's next command once the server answers.
    std::optional<MovimentoDaCancellare> mRipresaSospesa;
    // A new entry saved whose lines did not open because the server link was lost (or whose save
    // the page could not show): it stays in the books with its lock and is handed back to its
    // editor at the window's next command once the server answers, to be completed or given up
    // by its operator.
    std::optional<NuovaInAttesa> mConsegnaSospesa;
    // How many waiting entries were handed back to their editor: a deferred command that meets
    // one stops there.
    uint64_t mlConsegne = 0;
    bool mbInRipresa = false;
    // A new entry whose save committed, or whose commit lost its answer, until the command that
    // saved it has handed it to its editor.
    std::optional<MovimentoDaCancellare> mNuovaScritta;
    // A cost centre the header's save had the entry's lines follow, kept until its hand-over: the
    // lines an interrupted insert left among its working rows follow it there.
    std::optional<CentroDiCostoInLavoro> mCentroDiCostoInLavoro;
};

// The lock of the entry shown is this user's own, left at step "0" or "1" by a program of his that
// is gone and that the lock names (ComLock::RipresaPermessa, the one rule of the hand-over and of
// the delete): with its header in the books without lines, it is the state his insert leaves when
// it is interrupted (a program killed, a server gone) after the header was saved. Only such an entry
// is completed as a new one, and taken back by the header's delete; any other header without lines
// (no lock, another user's, one naming no program) is an existing entry. False when the server
// cannot tell.
bool InserimentoInterrotto(const frmPNTest &f);

// The boxes of the header that only line 1 of an invoice holds: the customer or supplier, the
// totals and the black-list supplier.
struct BoxRigaUno
{
    QString clieForn, totDocumMon, totDocum, fornBlackList;
};
BoxRigaUno BoxRigaUnoDi(const frmPNTest &f);
// Those boxes filled, and decoded as the header decodes them for any entry shown.
void MostraBoxRigaUno(frmPNTest &f, const BoxRigaUno &b);

// The invoice shown, whose books hold no line, as this user's interrupted insert left it: the header
// shows the boxes above from its line 1 among its working lines, as it shows them from a posted
// invoice's line 1. False when the working lines hold no line 1 or cannot be read: the boxes are
// left as they were.
bool MostraRigaUnoInLavoro(frmPNTest &f);

// The grid of the entry shown read again once its header's save changed its lines: an invoice whose
// books hold no line keeps those boxes as the operator left them, for its next hand-over to write
// into its line 1, rather than lose them without a word.
void MostraDettDopoSalva(frmPNTest &f);

// What giving up or deleting the new entry shown would leave unused, said before the question: its
// protocol, when others have drawn past it so that the delete cannot give it back, and the
// document number that follows it; else its registration number, when later entries have passed
// it. Empty when the delete leaves neither unused, or when the server cannot tell (the question is
// then the usual one).
QString TestoProtocolloPerso(const frmPNTest &f);
// The same, noting that the operator was told before his answer, for the give-up that follows it.
QString AvvisaProtocolloPerso(frmPNTest &f);
// The text of protocol `p` (or of the registration number alone, `p.numero` 0) of the entry shown
// left unused: before its delete, or (pbCancellata) once deleted, when it was drawn past while the
// question was open.
QString TestoProtocolloPerso(const frmPNTest &f, const ProtocolloPerso &p, bool pbCancellata);
// The same of entry `m`, whose document prefix and number (empty: not known) are given.
QString TestoProtocolloPerso(const MovimentoDaCancellare &m, const QString &psPreDoc, const QString &psNumDoc,
    const ProtocolloPerso &p, bool pbCancellata);

} // namespace pn
