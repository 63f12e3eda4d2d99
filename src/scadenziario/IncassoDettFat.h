#pragma once

#include "iva/IncassoAutomatico.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace pn {

struct Contesto;
struct MembriDettFat;
class Finestra;
class frmIncAutom;

// What the invoice editor hands to the cash-payment dialog when it opens it.
struct AperturaIncAutom
{
    QString osTipoCausale; // the invoice's causal type
    QString osAnno; // the invoice's year as its field shows it (txt(125))
    QString osDataDoc, osDataReg; // the invoice's document and registration dates
    int16_t oiMaxLength = 0; // the length of the header's additional description (its txt(100))
};

// The invoice editor's side of "Incasso": the choice, the dialog it opens and the answers it
// keeps for the payment registration written after the invoice's commit.
//
// The editor's command "Incasso" sets mbIncAutom and closes as "Chiudi" does; once the closing
// checks have passed, the close calls GestIncAutom and is cancelled. When the dialog unloads,
// however it was closed, the editor's DopoIncAutom calls DopoIncAutom here, which keeps the
// answers (or drops the choice when the dialog was cancelled), frees the editor, sets
// mbChiudiDaIncAutom and unloads the editor: that close commits without asking and without the
// checks, with no due dates when mbIncAutom is still set, and then writes the payment
// (IncassaOScadenze with Registrazione()).
class IncassoDettFat
{
public:
    IncassoDettFat();
    ~IncassoDettFat();

    bool mbIncAutom = false;
    bool mbChiudiDaIncAutom = false;
    DatiIncAutom dati; // the answers of the last confirmed dialog

    // Opens the dialog as the editor's child, unless another child of the editor is open
    // (`oiInDett` above 0); `oiInDett` becomes 3 and the editor is disabled. `dopo` is the
    // editor's DopoIncAutom. The proposed date follows the personal setting "DtRifPag".
    void GestIncAutom(const Contesto &ctx, Finestra &editor, int16_t &oiInDett, const AperturaIncAutom &a,
        std::function<void()> dopo);
    void DopoIncAutom(Finestra &editor, int16_t &oiInDett);

    // The payment to write: the invoice (year and number as the editor shows them) with the
    // members the header handed to the editor, and the answers kept. The VAT totals and the
    // reverse-charge VAT are the editor's own, to be added.
    RegistrazioneIncasso Registrazione(const MembriDettFat &m, int16_t anno, int32_t numReg) const;

    frmIncAutom *Dialogo() const { return mfrmIncAutom.get(); }

private:
    std::unique_ptr<frmIncAutom> mfrmIncAutom;
};

} // namespace pn
