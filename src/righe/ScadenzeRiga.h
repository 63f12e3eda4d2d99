#pragma once

#include "platform/util/Valuta.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace pn {

struct Contesto;
struct EditorRighe;
class Finestra;
class SinkMessaggi;
class frmPNPagScad;

// What the entry being edited gives the payment of its due dates.
struct VoceScadenze
{
    int16_t anno = 0;
    QString filePNTest = QStringLiteral("MovPnTes");
    QString filePNScad = QStringLiteral("Scadenze");
    QString filePNPagScadApp = QStringLiteral("ScadPnApp");
    QString param; // the editor's osParam ("/RO" makes the window read only)
    QString causale, labCausale, segnoPrinc, tipoCausale;
    QString keySec, keyLancia, keySecLancia, paramLancia;
};

// The line that pays, as the editor shows it: the general-ledger editor gives its current line,
// the invoice editor the header's document and its current line's amount.
struct RigaPagScad
{
    QString tipoConto; // "3" customer, "2" supplier
    QString rigLiv; // the paying line's identity
    QString conto, contoDesc; // group, ledger and account joined by "-", and its name
    QString preDoc, numDoc, dataDoc;
    QString preProt, numProt, dataProt;
    QString numReg, dataReg; // as the editor's header panel shows them
    QString moneta, cambio, importo; // the amount as text, in the entry's currency
    // What the staging spreads and attaches (the invoice editor stages with nothing assigned).
    Valuta importoDaRipartire;
    int32_t rigLivDaRipartire = 0;
    // The integer pattern of the management-currency personal format.
    QString modelloGesPers = QStringLiteral("#,###");
};

// The payment of due dates from a line, shared by both line editors: the document's open due
// dates are staged for the entry (once: a document already staged by the entry opens on what is
// staged), then "Quadro Scadenze" opens on them over the editor, which is disabled and marks its
// child window open (`oiInDett` 1) until the window closes and calls DopoGestScadenziario. The
// window is created on first use and kept for the life of the editor.
class ScadenzeRiga
{
public:
    ScadenzeRiga();
    ~ScadenzeRiga();

    // Stages and opens, unless a child window is open or the editor can only be left (its lock
    // found no longer this program's, SoloUscita). Messages: who holds the document's due dates
    // when other entries or users do, and "Non ci sono scadenze da pagare relative a questo
    // documento". The staging and every row the window writes first find the entry's lock held
    // through the editor's handle (`righe`); once it is not, the sentence is told once, nothing is
    // written and the editor can only be left. True when the window is open. `dopo` is the
    // editor's DopoGestScadenziario.
    bool ApriPagamenti(const Contesto &ctx, SinkMessaggi &msg, Finestra &editor, EditorRighe &righe,
        int16_t &oiInDett, const VoceScadenze &voce, const RigaPagScad &riga, std::function<void()> dopo);
    // The editor back at work: enabled, shown and focused, the default pointer, no child window;
    // one that can only be left when the window found the lock gone. The staged payments stay as
    // the window left them.
    void DopoGestScadenziario(Finestra &editor, int16_t &oiInDett);

    frmPNPagScad *Pagamenti() const { return mfrmPagScad.get(); }

private:
    std::unique_ptr<frmPNPagScad> mfrmPagScad;
    EditorRighe *mRighe = nullptr; // the editor's lines, as the last opening gave them
};

} // namespace pn
