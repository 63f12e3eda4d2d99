#pragma once

#include "iva/CalcoloIva.h"
#include "iva/ModoRigheIva.h"
#include "platform/util/Valuta.h"

#include <QString>
#include <utility>
#include <vector>

namespace pn {

struct Contesto;
class CollezioneIva;

// What the totals of an invoice entry need of the editor besides the summary.
struct MovimentoTotali
{
    MovimentoIva mov; // year, number, working lines, causal type, currency and its decimals
    QString osTipoContabilita;
    QString osRegimeMargine;
    QString msNoAccorri;
    QString osSegnoPrinc; // main side of the causal, "D" or "A"
    bool obSplitPay = false;
    bool obInIns = false; // the entry is new
    QString osTotDocumMon; // document total typed on the header, entry currency ("" counts as 0)
    QString osTotDocum; // the same in the management currency

    RegolaRigheIva regola() const
    {
        return { osTipoContabilita, mov.osTipoCausale, osRegimeMargine, msNoAccorri };
    }
    bool estera() const;
};

// The totals of the entry as the editor shows them under its grid: each amount is the figure its
// label shows, rounded to the decimals of its currency. The "Mon" amounts are in the entry's
// currency (labels 200 to 230), the others in the management currency (240 to 270).
struct TotaliDocumento
{
    Valuta imponibileMon, impostaMon, impostaNDMon, documMon;
    Valuta imponibile, imposta, impostaND, docum;
};

// The totals when the editor opens: the document total typed on the header, in the entry's
// currency for a foreign-currency entry, in both otherwise.
TotaliDocumento TotaliIniziali(const MovimentoTotali &m);

// The three VAT totals from the summary, each code with its tax recomputed on its total in
// per-code mode unless forced, else with the taxes of its lines; then the document totals
// (CalcTotDocum). `t` comes in as the editor shows it and goes out updated.
void CalcLabTot(
    const Contesto &ctx, const MovimentoTotali &m, const CollezioneIva &mcRiepIva, TotaliDocumento &t);

// The document totals: taxable plus tax (none for "IS" under split payment) plus the lines
// without VAT code, signed by the main side. A new entry whose header carries a total keeps it in
// the total of its own currency; the management-currency total of a foreign-currency entry is
// always worked out. A failed read is raised.
void CalcTotDocum(const Contesto &ctx, const MovimentoTotali &m, TotaliDocumento &t);

// The texts of the eight total labels, by label index (200 to 270), with thousands separators
// and the decimals of their currency; the document total of an entry in the management currency
// reads the same in both labels.
std::vector<std::pair<int, QString>> EtichetteTotali(
    const Contesto &ctx, const MovimentoTotali &m, const TotaliDocumento &t);

} // namespace pn
