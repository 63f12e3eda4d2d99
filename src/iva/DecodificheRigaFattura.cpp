/*
 * Looks up the VAT code, account and cost centre of an invoice line and turns the rows into
 * instructions for the editor, without touching a control. MostraIva and MostraConto store the
 * reference values in ValoriRigaFattura and return what to show. pbModif separates a code just
 * entered, which may change the line, from a line merely shown, whose saved choices are kept.
 * MostraIva must receive the structure with the previous code's values still in it, because it
 * compares the plafond flag.
 */
#include "iva/DecodificheRigaFattura.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "store/LettureConto.h"

#include <QSqlRecord>

namespace pn {

namespace {

// The row of a look-up: its columns by name, Null for a code that is not there.
class RigaLetta
{
public:
    // Only the first row is taken, and its record is copied out so that the columns stay readable
    // after the query object has gone.
    RigaLetta(const Contesto &ctx, const QString &sql, const QVariantList &valori)
    {
        Lettura l = ctx.Db().Leggi(ctx.gsConnessione, sql, valori);
        trovata_ = l.next();
        if (trovata_)
            record_ = l.record();
    }
    bool trovata() const { return trovata_; }
    QVariant valore(const char *nome) const
    {
        return trovata_ ? record_.value(QLatin1String(nome)) : QVariant();
    }
    // A Null column and a missing row both read as empty text, so callers can fill their fields
    // without testing trovata first.
    QString testo(const char *nome) const
    {
        const QVariant v = valore(nome);
        return v.isNull() ? QString() : v.toString();
    }

private:
    bool trovata_ = false;
    QSqlRecord record_;
};

QString descrizione(const RigaLetta &r, const char *colonna)
{
    return r.trovata() ? r.testo(colonna) : QString::fromLatin1(DescrizioneInesistente);
}

bool portaImposta(const QString &tipoIva)
{
    return tipoIva == QLatin1String("0") || tipoIva == QLatin1String("1");
}

// All the conditions must hold for a refusal, and kind "5" alone escapes it. A code not in the
// table has an empty kind, so it is refused as well.
bool clienteFittizioRifiuta(const EditorRigaFattura &e, const QString &tipoIva)
{
    return UgualeTesto(e.osCliForFittizio, "S") && UgualeTesto(e.osOperazRilev, "E")
        && (UgualeTesto(e.osTipoContabilita, "S") || UgualeTesto(e.osTipoContabilita, "F"))
        && tipoIva != QLatin1String("5");
}

// The margin-scheme check of a code entered: the message, or nothing.
QString controlloMargine(const EditorRigaFattura &e, const QVariant &ivaMargine)
{
    // A code with a margin value is accepted only under the margin scheme and with a causal other
    // than "A". In that same situation a code without the value is refused; elsewhere it passes.
    const bool margineVuoto = ggUtil().Vuoto(ivaMargine, tiposql::Doppio, 1);
    const bool acquisto = UgualeTesto(e.osTipoCausale, "A");
    const bool regime = UgualeTesto(e.osRegimeMargine, "S");
    if ((acquisto || !regime) && !margineVuoto)
        return QString::fromLatin1(testirigafattura::IvaSoloMargine);
    if (!acquisto && regime && margineVuoto)
        return QString::fromLatin1(testirigafattura::IvaSenzaMargine);
    return {};
}

void svuotaCodice(ValoriRigaFattura &v)
{
    v.msTipoIva.clear();
    v.msScorporo.clear();
    v.msAggPlafond.clear();
    v.msRevChargeIva.clear();
    v.mdAliquota = 0;
    v.mdPercNonDetr = 0;
}

} // namespace

// The first saved line in RigReg order decides; later ones are not read, and no line gives false.
// The table name is inserted into the text because a placeholder can stand only for a value.
bool VerForzato(const Contesto &ctx, const EditorRigaFattura &e, const QString &codice)
{
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral(
            "SELECT Forzatura FROM %1 WHERE Anno = ? AND NumReg = ? AND Iva = ? ORDER BY RigReg LIMIT 1")
            .arg(e.osFilePNDetApp),
        { e.anno, e.numReg, codice });
    return l.next() && UgualeRidotto(l.value(0).toString(), "S");
}

EsitoMostraIva MostraIva(const Contesto &ctx, const EditorRigaFattura &e, const QString &codice, bool pbModif,
    ValoriRigaFattura &v)
{
    const Utilita &u = ggUtil();
    EsitoMostraIva esito;
    if (u.Vuoto(codice, tiposql::Testo, 1)) {
        // Without a code the side is free to choose, but a read-only editor keeps its frame as it
        // is.
        if (e.scrivibile)
            esito.latoAbilitato = true;
        svuotaCodice(v);
        esito.impostaAbilitata = false;
        // An emptied code clears the tax; the plafond flag did not change from empty.
        esito.calcImposta = pbModif;
        return esito;
    }
    // With main side "D" a code just entered puts the line on "A".
    if (pbModif)
        esito.lato = InvertiSegno(e.osSegnoPrinc);
    esito.latoAbilitato = false;

    const RigaLetta r(ctx,
        QStringLiteral("SELECT DescrizioneBreve, TipoIva, Aliquota, PercNonDetr, Scorporo, AggPlafond, "
                       "EsclBollato, IvaMargine, RevCharge FROM TabIva WHERE Iva = ?"),
        { codice.trimmed() });
    esito.trovato = r.trovata();
    esito.errore = !esito.trovato;
    esito.descrizione = descrizione(r, "DescrizioneBreve");
    v.msTipoIva = r.testo("TipoIva");

    // A refusal ends the look-up: no new tax or plafond check is requested, the saved forced flag
    // is not read, and mostraMessaggio stays false, so the text goes to the status bar only.
    if (clienteFittizioRifiuta(e, v.msTipoIva)) {
        esito.messaggio = QString::fromLatin1(testirigafattura::IvaClienteFittizio);
        esito.errore = true;
        v.msScorporo.clear();
        v.mdAliquota = 0;
        v.mdPercNonDetr = 0;
        esito.impostaAbilitata = false;
        return esito;
    }

    v.msScorporo = r.testo("Scorporo");
    v.msEsclBollato = r.testo("EsclBollato");
    v.msRevChargeIva = r.testo("RevCharge");
    v.mdAliquota = u.CValuta(r.valore("Aliquota")).toDouble();
    v.mdPercNonDetr = u.CValuta(r.valore("PercNonDetr")).toDouble();
    // Saved before the next line overwrites it; the comparison at the end needs both values.
    const QString plafondPrecedente = v.msAggPlafond;
    v.msAggPlafond = r.testo("AggPlafond");

    // A kind without tax locks the tax fields. For a taxed kind in a read-only editor the optional
    // stays empty and the fields keep their state.
    if (!portaImposta(v.msTipoIva))
        esito.impostaAbilitata = false;
    else if (e.scrivibile)
        esito.impostaAbilitata = true;

    if (pbModif) {
        esito.messaggio = controlloMargine(e, r.valore("IvaMargine"));
        esito.mostraMessaggio = !esito.messaggio.isEmpty();
        // Joined to the earlier result, so passing the margin check does not hide a code that was
        // not found.
        esito.errore = esito.errore || esito.mostraMessaggio;
    }

    esito.forzatura = VerForzato(ctx, e, codice.trimmed());

    if (pbModif) {
        esito.calcImposta = true;
        esito.verPlafond = v.msAggPlafond.compare(plafondPrecedente, Qt::CaseInsensitive) != 0;
    }
    return esito;
}

EsitoMostraConto MostraConto(
    const Contesto &ctx, const EditorRigaFattura &e, const QString &conto, bool pbModif, ValoriRigaFattura &v)
{
    const Utilita &u = ggUtil();
    EsitoMostraConto esito;
    const QString codice = u.CodiceDaCampo(conto, QStringLiteral("Conto"));
    QString gruppo, mastro, numero;
    DividiConto(codice, gruppo, mastro, numero);

    const RigaLetta r(ctx,
        QStringLiteral("SELECT Descrizione, Tipo, Ventilazione, CdcObblig, CDC, CompGiornMens, GruppoCFColl, "
                       "MastroCFColl, ContoCFColl, Provv1, SoggRitAcconto, BeneServizio FROM PianoConti "
                       "WHERE Gruppo = ? AND Mastro = ? AND Conto = ?"),
        { gruppo, mastro, numero });
    esito.trovato = r.trovata();
    // An empty field shows no description and is not an error; only a typed account that is
    // missing gets the placeholder text.
    esito.descrizione = codice.isEmpty() ? QString() : descrizione(r, "Descrizione");
    esito.errore = !codice.isEmpty() && !esito.trovato;

    if (pbModif || esito.trovato)
        esito.tipoPartita = r.testo("Tipo");
    v.msVentilazione = r.testo("Ventilazione");
    v.msCompGiornMens = r.testo("CompGiornMens");
    v.msCdcObblig = r.testo("CdcObblig");

    esito.obbligCentroDiCosto = UgualeTesto(v.msCdcObblig, "S");
    // A cost centre held by an account that does not require one is not proposed.
    if (esito.obbligCentroDiCosto && pbModif)
        esito.centroDiCosto = r.testo("CDC");

    v.msBeneServizio = r.testo("BeneServizio");
    if (pbModif)
        esito.blackList = UgualeTesto(v.msBeneServizio, "C") ? QStringLiteral("N") : e.osBlackList;

    // The balance is read only for a typed account; if none comes back, saldo stays empty.
    if (!codice.isEmpty())
        if (const std::optional<Valuta> saldo = SaldoConto(ctx, e.anno, codice))
            esito.saldo = u.FormatoNumero(QVariant::fromValue(*saldo), ctx.monDitta.numDec);

    v.msGruppoCollRiga = r.testo("GruppoCFColl");
    v.msMastroCollRiga = r.testo("MastroCFColl");
    v.msContoCollRiga = r.testo("ContoCFColl");
    v.mdPercIndedConto = u.CDoppio(r.valore("Provv1"));
    esito.costoInded = !u.Vuoto(v.msGruppoCollRiga) && !u.Vuoto(v.msMastroCollRiga)
        && !u.Vuoto(v.msContoCollRiga) && v.mdPercIndedConto > 0;

    // An "S" or "N" on the account wins, and any other value falls back to msDetSoggRitAcc.
    // Without the column in the working table the box is left alone.
    if (pbModif && e.mbColSoggRitAcc) {
        const QString sogg = r.testo("SoggRitAcconto");
        if (UgualeTesto(sogg, "S"))
            esito.soggRitAcc = true;
        else if (UgualeTesto(sogg, "N"))
            esito.soggRitAcc = false;
        else
            esito.soggRitAcc = UgualeTesto(e.msDetSoggRitAcc, "S");
    }
    return esito;
}

QString DescrizioneCentroDiCosto(const Contesto &ctx, const QString &codice, bool *trovato)
{
    // Set first, so that the early return for an empty code, or an error raised by the read, still
    // leaves a defined answer.
    if (trovato)
        *trovato = false;
    if (ggUtil().Vuoto(codice))
        return {};
    const RigaLetta r(ctx, QStringLiteral("SELECT Descrizione FROM CentriDiCosto WHERE CentroDiCosto = ?"),
        { codice.trimmed() });
    if (trovato)
        *trovato = r.trovata();
    return descrizione(r, "Descrizione");
}

// The values follow the member order of SpunteRiga. All five are bool, so swapping two would still
// compile and tick the wrong box. A side other than "D", blank included, means "Avere:".
SpunteRiga AggNonText(const QString &dareAvere, const QString &forzatura, const QString &soggRitAcc,
    const QString &blackList, const QString &ivaPerCassa)
{
    // Trimmed, as the boxes compare their hidden fields: a flag shown must not read otherwise.
    return { UgualeRidotto(dareAvere, "D"), UgualeRidotto(forzatura, "S"), UgualeRidotto(soggRitAcc, "S"),
        UgualeRidotto(blackList, "S"), UgualeRidotto(ivaPerCassa, "S") };
}

} // namespace pn
