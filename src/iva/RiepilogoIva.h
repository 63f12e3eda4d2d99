#pragma once

#include "iva/CalcoloIva.h"
#include "platform/util/Valuta.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace pn {

struct Contesto;
class SinkMessaggi;

// The summary of one VAT code of the entry. Amounts ending in "Mon" are in the entry's currency,
// the others in the management currency.
struct scIvaApp
{
    QString osIva;
    Valuta ouImponibileMon; // taxable total of the code's lines
    Valuta ouImponibile; // ouImponibileMon converted
    Valuta ouImpostaMon; // tax recomputed once on the taxable total
    Valuta ouImposta; // converted tax: of the lines' sum when forced, else of ouImpostaMon
    Valuta ouImponibileNDMon;
    Valuta ouImponibileND;
    Valuta ouImpostaNDMon; // non-deductible part of ouImpostaMon
    Valuta ouImpostaND;
    double odAliquota = 0;
    QString osTipoIva;
    double odPercNonDetr = 0;
    QString osForzatura; // "S": the lines' taxes stand instead of the recomputed one
    Valuta ouImpostaTotRigheMon; // sum of the taxes the lines carry
    Valuta ouImpostaTotRighe;
    Valuta ouImpostaNDTotRigheMon; // non-deductible part of ouImpostaTotRigheMon
    Valuta ouImpostaNDTotRighe;
    Valuta ouImponibileRighe; // sum of the lines' management-currency taxable
    Valuta ouImpVentilazione; // taxable plus tax of the lines on ventilation accounts; purchases only
    QString osSbiancaIndetrIva; // the code's `EsclBollato`
    QString osRevCharge; // the code's `RevCharge`
};

// The summaries of an entry in the order they were added, found by VAT code without regard to
// case. A pointer to a record stays valid until the collection next changes.
class CollezioneIva
{
public:
    scIvaApp *Trova(const QString &iva);
    const scIvaApp *Trova(const QString &iva) const;
    // Adds a record under its code; a code already present raises error 457 and adds nothing.
    scIvaApp &Aggiungi(scIvaApp record);
    // False when the code is not there.
    bool Rimuovi(const QString &iva);
    void Svuota() { voci_.clear(); }

    size_t size() const { return voci_.size(); }
    bool empty() const { return voci_.empty(); }
    const scIvaApp &operator[](size_t i) const { return voci_.at(i); }
    std::vector<scIvaApp>::const_iterator begin() const { return voci_.begin(); }
    std::vector<scIvaApp>::const_iterator end() const { return voci_.end(); }

private:
    std::vector<scIvaApp>::const_iterator posizione(const QString &iva) const;
    std::vector<scIvaApp> voci_;
};

// A line of the entry as the summary takes it in or out: its saved fields, the values of its VAT
// code and the `Ventilazione` of its account.
struct RigaRiepilogoIva
{
    QString Iva;
    Valuta ImportoMon, Importo, ImpostaMon, Imposta;
    QString Forzatura;
    CodiceIvaRiga codice;
    QString EsclBollato; // of the VAT code
    QString RevCharge; // of the VAT code
    QString Ventilazione; // of the account
};

// The six non-deductible amounts of a code's record, from its taxable, its recomputed tax and its
// lines' tax, rounded to the entry currency's decimals and converted; all 0 for a code of a kind
// other than "1". Traps nothing.
void CalcImpNonDetr(const Contesto &ctx, const MovimentoIva &mov, scIvaApp &pgIvaApp);

// The per-code VAT summary of the invoice entry being edited. It is rebuilt from the working lines
// when the line grid is refreshed and kept up to date, line by line, as lines are saved, changed
// and deleted. The routines that trap their errors show them to the operator.
class RiepilogoIva
{
public:
    RiepilogoIva(const Contesto &ctx, SinkMessaggi &msg, MovimentoIva movimento);

    MovimentoIva mov;
    CollezioneIva mcRiepIva; // the entry's summary
    CollezioneIva mcRiepIvaImp; // the non-EU import registration's, filled through AddIvaApp
    QString msIvaDaTogliere; // the code whose totals fell to zero in the last DecrDettIva

    // Rebuilds mcRiepIva from the entry's working lines that carry a code known to `TabIva`; false,
    // with the error shown and the summary perhaps partly rebuilt, when that fails.
    bool CompClassiIva();
    // A new record in mcRiepIvaImp (pbImpNoCee) or mcRiepIva. With pbVentDaCalc the ventilation
    // follows the account flag msVentilazione of the line being saved, else puTotVentilazione.
    // Traps nothing: a code already present raises 457.
    void AddIvaApp(const QString &psIva, Valuta puTotImportoMon, Valuta puTotImporto, Valuta puTotImpostaMon,
        Valuta puTotImposta, const QString &psForzatura, double pdAliquota, const QString &psTipoIva,
        double pdPercNonDetr, bool pbVentDaCalc, Valuta puTotVentilazione, const QString &psSbiancaIndetrIva,
        bool pbImpNoCee, const QString &psRevCharge, const QString &msVentilazione = {});
    // The non-deductible amounts of a record in the entry's currency (the free function above).
    void CalcImpNonDetr(scIvaApp &pgIvaApp) const;
    // Adds a saved line to its code, creating the code's record with the line's code values when
    // absent. A failure to create it is shown and the summary rebuilt.
    void SommaDettIva(const QString &psIva, Valuta puImportoMon, Valuta puImporto, Valuta puImpostaMon,
        Valuta puImposta, const QString &psForzatura, const QString &psSbiancaIndetrIva,
        const QString &psRevCharge, const CodiceIvaRiga &codice, const QString &msVentilazione);
    // Takes a line out of its code; nothing for a code not in the summary. Sets msIvaDaTogliere
    // when the code's taxable and lines' tax both fall to exactly 0.
    void DecrDettIva(const QString &psIva, Valuta puImportoMon, Valuta puImporto, Valuta puImpostaMon,
        Valuta puImposta, const QString &psVentilazione);
    // Drops msIvaDaTogliere from the summary when no working line of the entry has it any more.
    void VerCancIva();
    // Writes the forced flag (Forzatura, or ForzaturaMonCor with pbMonCor) into the entry's working
    // lines of the code, or into all of them with an empty code.
    void AggForzatura(const QString &psForzIva, const QString &psIva, bool pbMonCor);
    // The same without the trap, for the closing check: a failed write raises, so the entry is
    // not committed with flags that were not written. The lines written: only those whose flag
    // differed.
    int32_t ScriviForzatura(const QString &psForzIva, const QString &psIva, bool pbMonCor);

    // The three steps below run inside the unit of work of the line's save or deletion: they show
    // nothing and raise on a failure, so that the whole save or deletion is undone. The summary
    // may then be partly changed: the caller reads it again (CompClassiIva).
    // After the line-page component has written a line: the line added to its code (and its forced
    // flag carried to the code's other lines when it changed), then, for a changed line, its
    // previous values taken out. `precedente` is the line as it was before the save. True when
    // the flag was written on other lines of the code.
    bool DopoSalvataggioRiga(const RigaRiepilogoIva &riga, const std::optional<RigaRiepilogoIva> &precedente);
    // Before a line is deleted: its values taken out of its code.
    void PrimaCancellazioneRiga(const RigaRiepilogoIva &riga);
    // After a line was deleted: the code dropped when no line has it any more.
    void DopoCancellazioneRiga();

private:
    // The steps of SommaDettIva, DecrDettIva and VerCancIva, raising their errors.
    void aggiungiRiga(const QString &psIva, Valuta puImportoMon, Valuta puImporto, Valuta puImpostaMon,
        Valuta puImposta, const QString &psForzatura, const QString &psSbiancaIndetrIva,
        const QString &psRevCharge, const CodiceIvaRiga &codice, const QString &msVentilazione);
    void togliRiga(const QString &psIva, Valuta puImportoMon, Valuta puImporto, Valuta puImpostaMon,
        Valuta puImposta, const QString &psVentilazione);
    void togliCodiceSenzaRighe();

    Valuta converti(Valuta v) const;
    bool ventilabile(const QString &tipoIva, const QString &ventilazione) const;
    void ricalcola(scIvaApp &r) const;
    QString tabellaRighe() const;

    const Contesto &ctx_;
    SinkMessaggi &msg_;
};

} // namespace pn
