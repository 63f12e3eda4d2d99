#pragma once

#include "iva/CalcoloIva.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

struct Contesto;

// The description a look-up shows for a code that is not in its table.
inline const char *const DescrizioneInesistente = "** INESISTENTE **";

// Texts of the look-ups of an invoice line.
namespace testirigafattura {
inline const char *const IvaClienteFittizio = "Codice Iva non valido per Cliente fittizio";
inline const char *const IvaSoloMargine = "Codice iva solo per gestione Iva margine";
inline const char *const IvaSenzaMargine = "Codice iva senza percentuale Iva margine";
} // namespace testirigafattura

// What the look-ups need of the invoice entry and of its editor.
struct EditorRigaFattura
{
    int16_t anno = 0;
    int32_t numReg = 0;
    QString osFilePNDetApp = QStringLiteral("MovPnDettApp");
    QString osSegnoPrinc; // main side of the causal, "D" or "A"
    QString osTipoCausale;
    QString osTipoContabilita;
    QString osRegimeMargine; // "S" margin scheme
    QString osCliForFittizio; // "S" dummy customer
    QString osOperazRilev;
    QString osBlackList; // the customer's or supplier's black-list default
    QString msDetSoggRitAcc; // "S": a line is subject to withholding unless its account says
    bool mbColSoggRitAcc = false; // the working lines table has the column SoggRitAcc
    bool scrivibile = true; // the editor is not read-only
};

// The reference values the editor keeps for the line in its fields: the VAT code's and the
// account's. The look-ups overwrite them; a new line clears them.
struct ValoriRigaFattura
{
    QString msTipoIva, msScorporo, msAggPlafond, msEsclBollato, msRevChargeIva;
    double mdAliquota = 0, mdPercNonDetr = 0;
    QString msVentilazione, msCdcObblig, msBeneServizio, msCompGiornMens;
    QString msGruppoCollRiga, msMastroCollRiga, msContoCollRiga;
    double mdPercIndedConto = 0;

    // The VAT code as the line arithmetic takes it.
    CodiceIvaRiga codice() const { return { msTipoIva, msScorporo, mdAliquota, mdPercNonDetr }; }
};

// What the editor does after the look-up of the line's VAT code. An empty optional leaves the
// control as it is.
struct EsitoMostraIva
{
    QString descrizione; // beside the code; empty for an empty code
    bool trovato = false; // the code is in `TabIva`
    std::optional<QString> lato; // the side option to choose: "D" or "A"
    std::optional<bool> latoAbilitato; // the side frame
    std::optional<bool> impostaAbilitata; // the two tax fields and their look-up buttons
    QString messaggio; // into the status bar's "Messaggio" panel
    bool mostraMessaggio = false; // the same text first in the common message window
    // The code field takes the error colour (a code not found, or refused by a check); else its
    // normal colour.
    bool errore = false;
    std::optional<bool> forzatura; // the forced-tax box, from the code's saved lines
    bool calcImposta = false; // the tax is to be recomputed from the taxable amount
    bool verPlafond = false; // the plafond is to be checked again
};

// Looks up the line's VAT code `codice`, keeps its values in `v` and says what the editor shows:
// the side opposite to the main one for a code entered (`pbModif`), the tax fields by the code's
// kind, the dummy-customer and margin-scheme checks, the forced flag of the code's saved lines,
// and, with `pbModif`, the tax to recompute and the plafond to check when the code's plafond
// flag changed. A failed read is raised.
EsitoMostraIva MostraIva(const Contesto &ctx, const EditorRigaFattura &e, const QString &codice, bool pbModif,
    ValoriRigaFattura &v);

// True when the entry's saved lines of the VAT code carry the forced flag "S".
bool VerForzato(const Contesto &ctx, const EditorRigaFattura &e, const QString &codice);

// What the editor does after the look-up of the line's account.
struct EsitoMostraConto
{
    QString descrizione;
    bool trovato = false;
    bool errore = false; // an account typed that is not there: the field in the error colour
    // The account's kind, which becomes the line's; a line only shown whose account is gone keeps
    // the kind it was saved with.
    std::optional<QString> tipoPartita;
    bool obbligCentroDiCosto = false; // the cost centre is mandatory on the line
    std::optional<QString> centroDiCosto; // the account's cost centre, to put on the line
    // The line's black-list flag for an account entered: "N" for goods, else the entry's default.
    // A line only shown keeps the flag it was saved with.
    std::optional<QString> blackList;
    QString saldo; // beside "Saldo:"; empty when the account has no progressive in the year
    bool costoInded = false; // the toolbar button of the non-deductible cost line is shown
    std::optional<bool> soggRitAcc; // the withholding box
};

// Looks up the line's account `conto` (display or plain form), keeps its values in `v` and says
// what the editor shows; with `pbModif` also the account's cost centre, when mandatory, and the
// withholding box. A failed read is raised.
EsitoMostraConto MostraConto(const Contesto &ctx, const EditorRigaFattura &e, const QString &conto,
    bool pbModif, ValoriRigaFattura &v);

// The description of a cost centre: empty for an empty code, "** INESISTENTE **" when it is
// not there; `trovato` tells which.
QString DescrizioneCentroDiCosto(const Contesto &ctx, const QString &codice, bool *trovato = nullptr);

// The option and check boxes of the line from its bound text boxes.
struct SpunteRiga
{
    bool dare = false; // "Dare:" chosen, else "Avere:"
    bool forzIva = false;
    bool soggRitAcc = false;
    bool blackList = false;
    bool ivaPerCassa = false;
};
SpunteRiga AggNonText(const QString &dareAvere, const QString &forzatura, const QString &soggRitAcc,
    const QString &blackList, const QString &ivaPerCassa);

} // namespace pn
