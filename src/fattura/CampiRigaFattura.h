#pragma once

#include "header/DettaglioFattura.h"
#include "iva/DecodificheRigaFattura.h"
#include "iva/TotaliDocumento.h"

#include <QString>

namespace pn {

struct Contesto;
class SinkMessaggi;
class CollezioneIva;

// The controls of the invoice editor that the look-ups of a line, the totals and the plafond
// check touch, as the editor offers them. An index is the editor's field index: Testo(30) is the
// text of txt(30), Etichetta(25) the caption of lab(25).
class CampiRigaFattura
{
public:
    virtual ~CampiRigaFattura() = default;

    // --- what the editor knows ----------------------------------------------------------------
    virtual const MembriDettFat &Membri() const = 0; // what the header handed over
    virtual QString NoAccorri() const = 0; // the operator's "NoAccorri" of "PN"
    virtual QString DetSoggRitAcc() const = 0; // "S" or "N"
    virtual bool ColonnaSoggRitAcc() const = 0; // the working lines table has SoggRitAcc
    virtual bool Scrivibile() const = 0; // the editor is not read-only
    virtual ValoriRigaFattura &Valori() = 0; // the reference values of the line in the fields
    virtual TotaliDocumento &Totali() = 0; // the totals as the labels show them
    virtual const CollezioneIva &Riepilogo() const = 0; // the per-code VAT summary

    // --- fields and labels --------------------------------------------------------------------
    virtual QString Testo(int indice) const = 0;
    virtual void ImpostaTesto(int indice, const QString &testo) = 0;
    virtual QString Etichetta(int indice) const = 0;
    virtual void ImpostaEtichetta(int indice, const QString &testo) = 0;
    virtual void SegnaErrore(int indice) = 0; // the field takes the error colour
    virtual void TogliErrore(int indice) = 0; // the field takes its normal colour back
    virtual void MessaggioStato(const QString &testo) = 0; // the status bar's panel "Messaggio"

    // --- line controls ------------------------------------------------------------------------
    virtual bool LatoAbilitato() const = 0; // the frame FraDareAvere
    virtual void AbilitaLato(bool abilitato) = 0;
    // OptDare for "D", OptAvere otherwise, as the operator's click: it writes txt(60).
    virtual void ScegliLato(const QString &dareAvere) = 0;
    // txt(50), ComHlp(50), txt(100) and ComHlp(100) together.
    virtual void AbilitaImposta(bool abilitato) = 0;
    // The check boxes as the operator's click: each writes "S" or "N" into its hidden field.
    virtual void SpuntaForzatura(bool spuntata) = 0; // cheForzIva
    virtual void SpuntaSoggRitAcc(bool spuntata) = 0; // CheSoggRitAcc
    virtual void SpuntaChe(int indice, bool spuntata) = 0; // Che(290), Che(330)
    // The mandatory flag of the line field bound to CentroDiCosto.
    virtual void ObbligoCentroDiCosto(bool obbligatorio) = 0;
    // The toolbar button "CostoInded".
    virtual void MostraCostoInded(bool visibile) = 0;

    // --- the editor's own services ------------------------------------------------------------
    // The look-up list of `tabella` on field `indice` for a code that is not found, when the
    // operator's settings open it; true when a code was chosen into the field.
    virtual bool ScegliDaLista(const QString &tabella, int indice) = 0;
    // The tax of the line recomputed from the fields.
    virtual void CalcImposta(bool pbMoneta) = 0;
};

// The look-up of the VAT code in txt(30): its description, side, tax fields, checks and forced
// flag; with pbModif the list for a code not found, the tax and, when the code's plafond flag
// changed, the plafond check.
void MostraIva(CampiRigaFattura &f, const Contesto &ctx, SinkMessaggi &msg, bool pbModif);
// cheForzIva from the saved lines of the code in txt(30).
void VerForzato(CampiRigaFattura &f, const Contesto &ctx);
// The look-up of the account in txt(20): description, kind, cost-centre duty, black list,
// "Saldo:" and "CostoInded"; with pbModif the list for an account not found, the account's cost
// centre and the withholding box.
void MostraConto(CampiRigaFattura &f, const Contesto &ctx, bool pbModif);
// The description of the cost centre in txt(70); with pbFaiHelp the list for a code not found.
void MostraCentroDiCosto(CampiRigaFattura &f, const Contesto &ctx, bool pbFaiHelp);
// The side options and the check boxes from their hidden fields.
void AggNonText(CampiRigaFattura &f);
// The plafond warning for the line's taxable amount in txt(90).
void VerPlafond(CampiRigaFattura &f, const Contesto &ctx, SinkMessaggi &msg);

// The totals into the labels 200 to 270.
void CalcLabTot(CampiRigaFattura &f, const Contesto &ctx);
void CalcTotDocum(CampiRigaFattura &f, const Contesto &ctx);
// On load: the header's typed total into lab(230), and into lab(270) for an entry in the
// management currency.
void TotaliDaTestata(CampiRigaFattura &f, const Contesto &ctx);

} // namespace pn
