#pragma once

#include "kit/ui/ModelloLista.h"
#include "righe/CompetenzaRiga.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace pn {

struct Contesto;
class Finestra;
class FrmListaPartite;
class SinkMessaggi;

// The fields of the current line that the open-item list reads and, for a chosen row, writes.
struct CampiPartiteRiga
{
    QPointer<QLineEdit> conto; // txt(20)
    QPointer<QLineEdit> importoMon; // txt(30) ImportoMon
    QPointer<QLineEdit> cambio; // txt(50) Cambio
    QPointer<QLineEdit> importo; // txt(60) Importo
    QPointer<QLineEdit> preProt, numProt, dataProt; // txt(70), txt(80), txt(90)
    QPointer<QLineEdit> preDoc, numDoc, dataDoc; // txt(100), txt(110), txt(120)
    QPointer<QLineEdit> descrAgg; // txt(140)
    QPointer<QLineEdit> tipoConto; // the account kind of the line: "3" customer, "2" supplier
    // The editor's handling of a changed amount (field 30) and its VAT-on-cash check.
    std::function<void()> importoCambiato;
    std::function<void()> ivaPerCassa;
};

// What the header hands the editor for the list, and the entry's currency.
struct ImpostazioniPartite
{
    QString tipoArcPn = QStringLiteral("N");
    QString filePNTest = QStringLiteral("MovPnTes");
    QString filePNDet = QStringLiteral("MovPnDett");
    bool dettTmp = false; // obDettTmp: through the scratch copy
    bool usaMoneta = false; // obUsaMonetaInListaPartite
    QString terminaleMenu; // osTerminaleMenu: the menu user
    QString moneta; // the entry's currency
    QString cambio; // the entry's rate, for a line without its own
    QString monOper = QStringLiteral("/");
    int16_t numDecMon = 2;
    QString formatoMon; // number format of the entry's currency (osNumDecMon)
};

// Opens the open items of `lista` (the engine's statement) in `modello`, read a page at a time
// along the list's order and the line's key, on the company connection. Errors are raised.
void ApriModelloPartite(ModelloLista &modello, const Contesto &ctx, const ComposizioneLista &lista);

// The open-item list of a line editor ("Lis&ta Partite", F2 in the document fields), shared so
// that both editors can carry it: ListaPartite builds the account's open items and opens the pick
// list on them (the editor's `oiInDett` becomes 1, the editor is disabled); DopoListaPartite, run
// when the list unloads, takes the chosen row into the line, closes the rows, deletes the scratch
// copy, enables the editor and frees `oiInDett` (-1).
class PartiteRiga
{
public:
    PartiteRiga();
    ~PartiteRiga();

    // Reads the personal settings "VPartite" / "NoUsaPreDoc" and "CopiaDescrAgg", as the window
    // loads.
    void LeggiImpostazioni(const Contesto &ctx);
    QString msNoUsaPreDoc;
    bool mbCopiaDescrAgg = false;

    // The tag of the scratch rows of this editor: user, workstation and window (`finestra`).
    QString Etichetta(const Contesto &ctx, const QString &finestra, const ImpostazioniPartite &imp) const;

    // `dopo` is the editor's DopoListaPartite.
    void ListaPartite(const Contesto &ctx, SinkMessaggi &msg, Finestra &editor, int16_t &oiInDett,
        const CampiPartiteRiga &campi, const TestataRiga &testata, const ImpostazioniPartite &imp,
        std::function<void()> dopo);
    void DopoListaPartite(Finestra &editor, int16_t &oiInDett);

    FrmListaPartite *Lista() const { return mfrmListaPartite.get(); }
    // The open items of the list shown, read a page at a time; empty while no list is open.
    ModelloLista mgRsPartite;

private:
    const Contesto *ctx_ = nullptr;
    std::unique_ptr<FrmListaPartite> mfrmListaPartite;
    CampiPartiteRiga campi_;
    ImpostazioniPartite imp_;
    QString etichetta_;
};

} // namespace pn
