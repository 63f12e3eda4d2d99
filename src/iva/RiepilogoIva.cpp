/*
 * Keeps, for each VAT code of an invoice entry, the totals of its lines and derives from them the
 * recomputed tax, the converted amounts, the ventilation and the non-deductible parts. Totals come
 * from one query over the working lines (CompClassiIva) or from single lines added and taken out;
 * both routes pass through ricalcola and then CalcImpNonDetr. A code whose totals reach zero is
 * noted in msIvaDaTogliere by togliRiga and dropped by togliCodiceSenzaRighe, which has to run
 * once the table holds the change. SommaDettIva, DecrDettIva, VerCancIva and AggForzatura show an
 * ErroreVb to the operator, while the steps of a line's unit of work let it through.
 */
#include "iva/RiepilogoIva.h"

#include "platform/util/UgualeTesto.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "store/Archivi.h"
#include "store/OperazioniRigheApp.h"

#include <algorithm>

namespace pn {

namespace {

// A key given twice to one collection.
constexpr int32_t ChiaveGiaPresente = 457;

// Types "2" to "5", compared exactly, keep a code out of ventilation; any other value, an empty
// one included, passes this test.
bool senzaImposta(const QString &tipoIva)
{
    return tipoIva == QLatin1String("2") || tipoIva == QLatin1String("3") || tipoIva == QLatin1String("4")
        || tipoIva == QLatin1String("5");
}

// A selection closed however the routine leaves it.
class Selezione
{
public:
    Selezione(const Contesto &ctx, const QString &sql)
        : chiave(rs.ApriRecDat(ctx.Db(), ctx.gsConnessione, QString(), sql, false, tiporecdat::Snapshot))
    { }
    ~Selezione() { rs.ChiudiRecDat(chiave); }
    Selezione(const Selezione &) = delete;
    Selezione &operator=(const Selezione &) = delete;

    QVariant campo(const char *nome) const { return rs.LeggiCampo(chiave, QLatin1String(nome)); }

    // Declared before `chiave` because members are initialised in declaration order and the
    // initialiser of `chiave` opens the selection through `rs`.
    GestRecDat rs;
    const QString chiave;
};

} // namespace

// A linear search in insertion order, ending at end() when nothing matches. Every lookup,
// insertion check and removal goes through it, so "a1" and "A1" are one code throughout.
std::vector<scIvaApp>::const_iterator CollezioneIva::posizione(const QString &iva) const
{
    return std::find_if(
        voci_.begin(), voci_.end(), [&](const scIvaApp &r) { return UgualeTesto(r.osIva, iva); });
}

scIvaApp *CollezioneIva::Trova(const QString &iva)
{
    const auto it = posizione(iva);
    // The position is turned into an index because a const_iterator gives no writable access to
    // the record.
    return it == voci_.end() ? nullptr : &voci_[static_cast<size_t>(it - voci_.begin())];
}

const scIvaApp *CollezioneIva::Trova(const QString &iva) const
{
    const auto it = posizione(iva);
    return it == voci_.end() ? nullptr : &*it;
}

scIvaApp &CollezioneIva::Aggiungi(scIvaApp record)
{
    // Checked before the vector is touched, so a refused record leaves the collection and the
    // pointers into it as they were.
    if (Trova(record.osIva))
        throw ErroreVb(ChiaveGiaPresente,
            QStringLiteral("Il codice iva %1 è già nel riepilogo").arg(record.osIva),
            QStringLiteral("AddIvaApp"));
    voci_.push_back(std::move(record));
    return voci_.back();
}

bool CollezioneIva::Rimuovi(const QString &iva)
{
    const auto it = posizione(iva);
    if (it == voci_.end())
        return false;
    voci_.erase(it);
    return true;
}

// The context and the message sink are held by reference and must outlive this object. The
// movement is its own copy, and its number, table, currency and register type are read again at
// each call.
RiepilogoIva::RiepilogoIva(const Contesto &ctx, SinkMessaggi &msg, MovimentoIva movimento)
    : mov(std::move(movimento))
    , ctx_(ctx)
    , msg_(msg)
{ }

Valuta RiepilogoIva::converti(Valuta v) const
{
    return CalcValCambio(ctx_, mov, v);
}

// Only purchases book ventilation, and never through a "PS" causal.
bool RiepilogoIva::ventilabile(const QString &tipoIva, const QString &ventilazione) const
{
    return UgualeTesto(mov.osTipoReg, "A") && !UgualeTesto(mov.osTipoCausale, "PS")
        && UgualeTesto(ventilazione, "S") && !senzaImposta(tipoIva);
}

// The amounts that follow from the code's totals: its taxable converted, the tax recomputed on
// the taxable total and the management-currency tax chosen by the forced flag.
void RiepilogoIva::ricalcola(scIvaApp &r) const
{
    // The order matters: the last line picks between the lines' tax and the tax just recomputed.
    // Two lines of 10.03 at 22%, each carrying 2.21, give 4.42 as the lines' tax, but 20.06 at 22%
    // is 4.4132, so 4.41 when rounded to the nearest cent. With "S" the 4.42 is converted,
    // otherwise the 4.41; ouImpostaMon holds the recomputed figure in both cases.
    r.ouImponibile = converti(r.ouImponibileMon);
    r.ouImpostaMon = ImpostaDaAliquota(ctx_, r.ouImponibileMon, r.odAliquota, mov.oiNumDecMon);
    r.ouImposta = converti(UgualeTesto(r.osForzatura, "S") ? r.ouImpostaTotRigheMon : r.ouImpostaMon);
}

// Table names are joined to the SQL text as they are, so the name is matched against the known
// archives and the archive's own spelling is returned. A name that matches none raises before a
// statement is built.
QString RiepilogoIva::tabellaRighe() const
{
    for (const DescrittoreArchivio &a : Archivi())
        if (UgualeTesto(a.righeApp, mov.osFilePNDetApp))
            return a.righeApp;
    throw ErroreVb(errori::ArgomentoNonValido,
        QStringLiteral("Tabella delle righe di lavoro non valida: \"%1\"").arg(mov.osFilePNDetApp),
        QStringLiteral("RiepilogoIva"));
}

bool RiepilogoIva::CompClassiIva()
{
    // Emptied first because AddIvaApp refuses a code already present; a second run over the old
    // records would stop at the first code.
    mcRiepIva.Svuota();
    try {
        const Utilita &u = ggUtil();
        Selezione s(ctx_, SqlRiepIva(mov.anno, mov.numReg, tabellaRighe()));
        while (!s.rs.FineRecDat(s.chiave)) {
            // The first `false` takes the ventilation total from the query instead of working it
            // out from one line's account; the second sends the record to mcRiepIva.
            AddIvaApp(s.campo("Iva").toString(), u.CValuta(s.campo("TotImportoMon")),
                u.CValuta(s.campo("TotImporto")), u.CValuta(s.campo("TotImpostaMon")),
                u.CValuta(s.campo("TotImposta")), s.campo("ValForzatura").toString(),
                u.CDoppio(s.campo("ValAliquota")), s.campo("ValTipoIva").toString(),
                u.CDoppio(s.campo("ValPercNonDetr")), false, u.CValuta(s.campo("ValVentilazione")),
                s.campo("SbiancaIndetrIva").toString(), false, s.campo("ValRevCharge").toString());
            s.rs.ProssimoRec(s.chiave);
        }
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg_, e);
        return false;
    }
}

void RiepilogoIva::AddIvaApp(const QString &psIva, Valuta puTotImportoMon, Valuta puTotImporto,
    Valuta puTotImpostaMon, Valuta puTotImposta, const QString &psForzatura, double pdAliquota,
    const QString &psTipoIva, double pdPercNonDetr, bool pbVentDaCalc, Valuta puTotVentilazione,
    const QString &psSbiancaIndetrIva, bool pbImpNoCee, const QString &psRevCharge,
    const QString &msVentilazione)
{
    scIvaApp r;
    r.osIva = psIva;
    r.osForzatura = psForzatura;
    r.odAliquota = pdAliquota;
    r.odPercNonDetr = pdPercNonDetr;
    r.osTipoIva = psTipoIva;
    r.ouImponibileMon = puTotImportoMon;
    r.ouImponibileRighe = puTotImporto;
    r.ouImpostaTotRigheMon = puTotImpostaMon;
    r.ouImpostaTotRighe = puTotImposta;
    // Has to precede the ventilation and the non-deductible amounts: the former reads ouImponibile
    // and ouImposta, the latter ouImpostaMon, and all three are set here.
    ricalcola(r);
    // When a line being saved opens its code, that line is the whole code so far, so the record's
    // own converted taxable and tax are its ventilation.
    if (pbVentDaCalc)
        r.ouImpVentilazione
            = ventilabile(psTipoIva, msVentilazione) ? r.ouImponibile + r.ouImposta : Valuta();
    else
        r.ouImpVentilazione = UgualeTesto(mov.osTipoReg, "A") && !UgualeTesto(mov.osTipoCausale, "PS")
            ? puTotVentilazione
            : Valuta();
    r.osSbiancaIndetrIva = psSbiancaIndetrIva;
    r.osRevCharge = psRevCharge;
    // The record joins its collection only after this last calculation, so an error raised on the
    // way adds nothing.
    CalcImpNonDetr(r);
    (pbImpNoCee ? mcRiepIvaImp : mcRiepIva).Aggiungi(std::move(r));
}

void RiepilogoIva::CalcImpNonDetr(scIvaApp &r) const
{
    // The `pn::` is needed: inside the class the member of the same name hides the free function.
    pn::CalcImpNonDetr(ctx_, mov, r);
}

void CalcImpNonDetr(const Contesto &ctx, const MovimentoIva &mov, scIvaApp &r)
{
    // Other types get explicit zeros, so a record passed in with earlier values does not keep
    // them.
    if (r.osTipoIva != QLatin1String("1")) {
        r.ouImponibileNDMon = r.ouImponibileND = Valuta();
        r.ouImpostaNDMon = r.ouImpostaND = Valuta();
        r.ouImpostaNDTotRigheMon = r.ouImpostaNDTotRighe = Valuta();
        return;
    }
    // Always from the recomputed tax and from the lines' tax, never from ouImposta, forced or not.
    const double p = r.odPercNonDetr;
    const int16_t dec = mov.oiNumDecMon;
    const auto converti = [&](Valuta v) { return CalcValCambio(ctx, mov, v); };
    // Each amount is worked out in the entry's currency first and its converted twin is taken from
    // that result, not from the converted base. The tax is done twice, for the recomputed figure
    // and for the lines' sum, so both stay available whatever the forced flag says.
    r.ouImponibileNDMon = CalcIndetraibile(ctx, r.ouImponibileMon, p, dec);
    r.ouImponibileND = converti(r.ouImponibileNDMon);
    r.ouImpostaNDMon = CalcIndetraibile(ctx, r.ouImpostaMon, p, dec);
    r.ouImpostaND = converti(r.ouImpostaNDMon);
    r.ouImpostaNDTotRigheMon = CalcIndetraibile(ctx, r.ouImpostaTotRigheMon, p, dec);
    r.ouImpostaNDTotRighe = converti(r.ouImpostaNDTotRigheMon);
}

void RiepilogoIva::SommaDettIva(const QString &psIva, Valuta puImportoMon, Valuta puImporto,
    Valuta puImpostaMon, Valuta puImposta, const QString &psForzatura, const QString &psSbiancaIndetrIva,
    const QString &psRevCharge, const CodiceIvaRiga &codice, const QString &msVentilazione)
{
    const bool nuovo = !mcRiepIva.Trova(psIva);
    try {
        aggiungiRiga(psIva, puImportoMon, puImporto, puImpostaMon, puImposta, psForzatura, psSbiancaIndetrIva,
            psRevCharge, codice, msVentilazione);
    } catch (const ErroreVb &e) {
        MostraErrore(msg_, e);
        // A code missing from the summary would be missing from the VAT rows at commit: the
        // summary is read again from the saved lines.
        if (nuovo)
            CompClassiIva();
    }
}

void RiepilogoIva::aggiungiRiga(const QString &psIva, Valuta puImportoMon, Valuta puImporto,
    Valuta puImpostaMon, Valuta puImposta, const QString &psForzatura, const QString &psSbiancaIndetrIva,
    const QString &psRevCharge, const CodiceIvaRiga &codice, const QString &msVentilazione)
{
    // The rate, type and non-deductible percentage in `codice` serve only to open a new record; an
    // existing one keeps those it was created with.
    scIvaApp *trovato = mcRiepIva.Trova(psIva);
    if (!trovato) {
        AddIvaApp(psIva, puImportoMon, puImporto, puImpostaMon, puImposta, psForzatura, codice.mdAliquota,
            codice.msTipoIva, codice.mdPercNonDetr, true, Valuta(), psSbiancaIndetrIva, false, psRevCharge,
            msVentilazione);
        return;
    }
    // Worked on a copy, so that a failure leaves the code as it was.
    scIvaApp r = *trovato;
    // The flag of the line added last becomes the code's flag, and it must be set before
    // ricalcola, which chooses the tax by it.
    r.osForzatura = psForzatura;
    r.ouImponibileMon += puImportoMon;
    r.ouImponibileRighe += puImporto;
    r.ouImpostaTotRigheMon += puImpostaMon;
    r.ouImpostaTotRighe += puImposta;
    ricalcola(r);
    if (ventilabile(r.osTipoIva, msVentilazione))
        r.ouImpVentilazione += converti(puImportoMon) + converti(puImpostaMon);
    CalcImpNonDetr(r);
    *trovato = r;
}

void RiepilogoIva::DecrDettIva(const QString &psIva, Valuta puImportoMon, Valuta puImporto,
    Valuta puImpostaMon, Valuta puImposta, const QString &psVentilazione)
{
    try {
        togliRiga(psIva, puImportoMon, puImporto, puImpostaMon, puImposta, psVentilazione);
    } catch (const ErroreVb &e) {
        MostraErrore(msg_, e);
    }
}

void RiepilogoIva::togliRiga(const QString &psIva, Valuta puImportoMon, Valuta puImporto, Valuta puImpostaMon,
    Valuta puImposta, const QString &psVentilazione)
{
    scIvaApp *trovato = mcRiepIva.Trova(psIva);
    if (!trovato)
        return;
    scIvaApp r = *trovato;
    r.ouImponibileMon -= puImportoMon;
    r.ouImponibileRighe -= puImporto;
    r.ouImpostaTotRigheMon -= puImpostaMon;
    r.ouImpostaTotRighe -= puImposta;
    ricalcola(r);
    // The flag must be the one the line was added with; with a different one its share would stay
    // in the ventilation total or be taken out without having been put in.
    if (ventilabile(r.osTipoIva, psVentilazione))
        r.ouImpVentilazione -= converti(puImportoMon) + converti(puImpostaMon);
    CalcImpNonDetr(r);
    *trovato = r;
    // Only a candidate for removal: lines of 100 and -100 with opposite taxes also total zero
    // while both still exist, which is why togliCodiceSenzaRighe counts them. A code with totals
    // left clears the earlier candidate.
    msIvaDaTogliere = r.ouImponibileMon.zero() && r.ouImpostaTotRigheMon.zero() ? psIva : QString();
}

void RiepilogoIva::VerCancIva()
{
    try {
        togliCodiceSenzaRighe();
    } catch (const ErroreVb &e) {
        MostraErrore(msg_, e);
    }
}

void RiepilogoIva::togliCodiceSenzaRighe()
{
    if (msIvaDaTogliere.isEmpty())
        return;
    const Utilita &u = ggUtil();
    // Counts what the table holds now, so a line being deleted must already be gone and a changed
    // one already saved. COUNT(*) returns a row even when nothing matches, so the field is read
    // without testing for the end.
    const Selezione s(ctx_,
        QStringLiteral("SELECT COUNT(*) AS TotRigheIva FROM ") + tabellaRighe()
            + QStringLiteral(" WHERE Anno = ") + u.FormatSql(mov.anno, tiposql::Intero)
            + QStringLiteral(" AND NumReg = ") + u.FormatSql(mov.numReg, tiposql::Lungo)
            + QStringLiteral(" AND Iva = ") + u.FormatSql(msIvaDaTogliere, tiposql::Testo));
    if (u.CLungo(s.campo("TotRigheIva")) == 0)
        mcRiepIva.Rimuovi(msIvaDaTogliere);
}

void RiepilogoIva::AggForzatura(const QString &psForzIva, const QString &psIva, bool pbMonCor)
{
    try {
        ScriviForzatura(psForzIva, psIva, pbMonCor);
    } catch (const ErroreVb &e) {
        MostraErrore(msg_, e);
    }
}

// A NULL flag is compared as an empty one, because a plain <> against NULL would leave that line
// out of the update. The count returned tells DopoSalvataggioRiga whether other lines were
// changed.
int32_t RiepilogoIva::ScriviForzatura(const QString &psForzIva, const QString &psIva, bool pbMonCor)
{
    const Utilita &u = ggUtil();
    const QString colonna = pbMonCor ? QStringLiteral("ForzaturaMonCor") : QStringLiteral("Forzatura");
    const QString valore = u.FormatSql(psForzIva, tiposql::Testo);
    QString sql = QStringLiteral("UPDATE ") + tabellaRighe() + QStringLiteral(" SET ") + colonna
        + QStringLiteral(" = ") + valore + QStringLiteral(" WHERE Anno = ")
        + u.FormatSql(mov.anno, tiposql::Intero) + QStringLiteral(" AND NumReg = ")
        + u.FormatSql(mov.numReg, tiposql::Lungo);
    if (!psIva.isEmpty())
        sql += QStringLiteral(" AND Iva = ") + u.FormatSql(psIva, tiposql::Testo);
    // Only the lines whose flag differs: the same lines end with the flag, and a long invoice does
    // not rewrite every line of its code at each line saved.
    sql += QStringLiteral(" AND COALESCE(") + colonna + QStringLiteral(", '') <> COALESCE(") + valore
        + QStringLiteral(", '')");
    DbConn &conn = ctx_.Db();
    Transazione t(conn, ctx_.gsConnessione);
    const int32_t scritte = conn.Scrivi(ctx_.gsConnessione, sql);
    t.conferma();
    return scritte;
}

// Inside the line's unit of work: nothing is shown here, a failure raises so that the whole save
// or deletion is undone and reported once the unit is closed.
bool RiepilogoIva::DopoSalvataggioRiga(
    const RigaRiepilogoIva &riga, const std::optional<RigaRiepilogoIva> &precedente)
{
    bool altreScritte = false;
    if (!riga.Iva.isEmpty()) {
        aggiungiRiga(riga.Iva, riga.ImportoMon, riga.Importo, riga.ImpostaMon, riga.Imposta, riga.Forzatura,
            riga.EsclBollato, riga.RevCharge, riga.codice, riga.Ventilazione);
        // A new line is compared with an empty flag: saved with "S" it carries the flag to the
        // code's other lines, saved without one it writes nothing.
        const QString forzaturaPrima = precedente ? precedente->Forzatura : QString();
        // The line saved holds the flag already: the lines written are the code's others.
        if (riga.Forzatura.compare(forzaturaPrima, Qt::CaseInsensitive) != 0)
            altreScritte = ScriviForzatura(riga.Forzatura, riga.Iva, false) > 0;
    }
    // Taking the old values out after the addition lets the zero test see the final totals: a line
    // going from 100 to 150 under one code moves it from 100 to 250 and then to 150, never through
    // 0.
    if (precedente && !precedente->Iva.isEmpty()) {
        togliRiga(precedente->Iva, precedente->ImportoMon, precedente->Importo, precedente->ImpostaMon,
            precedente->Imposta, precedente->Ventilazione);
        togliCodiceSenzaRighe();
    }
    return altreScritte;
}

// Only the totals change here. The record stays, even at zero, until DopoCancellazioneRiga,
// because a count made now would still find the line.
void RiepilogoIva::PrimaCancellazioneRiga(const RigaRiepilogoIva &riga)
{
    if (!riga.Iva.isEmpty())
        togliRiga(riga.Iva, riga.ImportoMon, riga.Importo, riga.ImpostaMon, riga.Imposta, riga.Ventilazione);
}

void RiepilogoIva::DopoCancellazioneRiga()
{
    togliCodiceSenzaRighe();
}

} // namespace pn
