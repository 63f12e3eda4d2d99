/*
 * Carries changes made in an entry's header down to its detail lines. SalDatiBase chooses the
 * values to compare against, and ConfrontaTestata turns the differences into flags, asking the
 * user where a choice is needed. Each VerAgg function then does nothing unless its pbAgg is true,
 * and otherwise runs one UPDATE through esegui. Apart from the blacklist one, these updates touch
 * only lines that still hold the old header value, so a line given a value of its own keeps it.
 * They therefore need the same base values the comparison used.
 */
#include "store/PropagaTestata.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"
#include "store/OperazioniRigheApp.h"
#include "store/RigheLavoroSql.h"

#include <functional>

namespace pn {

namespace {

const QString CrLf = QStringLiteral("\r\n");

bool chiedi(SinkMessaggi &msg, const QString &testo)
{
    // The first button answers 1, so any other result counts as a refusal and the lines stay as
    // they are.
    return MostraMessaggio(msg, testo, QStringLiteral("&Si"), QStringLiteral("&No")) == 1;
}

// The archive's lines table, as the catalogue spells it; any other name raises error 5.
QString tabellaRighe(const QString &nome)
{
    // Only righe is compared, not righeApp: working tables are resolved by TabellaRigheLavoro
    // instead.
    for (const DescrittoreArchivio &a : Archivi())
        if (a.righe.compare(nome, Qt::CaseInsensitive) == 0)
            return a.righe;
    throw ErroreVb(errori::ArgomentoNonValido,
        QStringLiteral("Tabella delle righe non valida: \"%1\"").arg(nome), QStringLiteral("PropagaTestata"));
}

// A new value: Null for a blank box.
QString nuovo(const QString &testo, int16_t tipo)
{
    return Vuoto(testo) ? QStringLiteral("NULL") : ggUtil().FormatSql(testo, tipo);
}

// The condition on an old value: equal to it, or Null when it was blank.
QString vecchio(const char *colonna, const QString &testo, int16_t tipo)
{
    const QString c = QLatin1String(colonna);
    // In SQL a comparison with Null is never true, so a blank old value needs IS NULL to find its
    // lines. The text starts with AND and must follow a first condition.
    if (Vuoto(testo))
        return QStringLiteral(" AND ") + c + QStringLiteral(" IS NULL");
    return QStringLiteral(" AND ") + c + QStringLiteral(" = ") + ggUtil().FormatSql(testo, tipo);
}

// The general-account lines (not automatic VAT lines) of the entry in `tabella` that still carry
// the header's old cost centre take the new one.
QString sqlCambioCDC(
    const QString &tabella, int16_t anno, int32_t numReg, const QString &da, const QString &a)
{
    // With a change from 'A1' to 'B2', lines holding 'A1' become 'B2' and a line set to 'C3'
    // stays. A blank old value selects the lines with no cost centre, and a blank new one clears
    // it. The archive's tables and the working ones share this text, so both follow one rule.
    return QStringLiteral("UPDATE ") + tabella + QStringLiteral(" SET CentroDiCosto = ")
        + nuovo(a, tiposql::Testo) + QStringLiteral(" WHERE ") + righesql::Movimento(anno, numReg)
        + vecchio("CentroDiCosto", da, tiposql::Testo) + QStringLiteral(" AND TipoPartita = '1' AND ")
        + righesql::NonAutomaticaIva();
}

// Runs one update and reports its failure to the user. pbModifDett becomes true only after the
// confirmation, even if no line matched, and is never set back to false, so one variable can
// gather the outcome of several calls.
bool esegui(const Contesto &ctx, SinkMessaggi &msg, bool &pbModifDett, const std::function<QString()> &sql)
{
    try {
        // The text is built inside the try because building it can raise an error too, for example
        // from tabellaRighe on an unknown name.
        const QString testo = sql();
        Transazione t(ctx.Db(), ctx.gsConnessione);
        ctx.Db().EseguiSql(ctx.gsConnessione, testo);
        t.conferma();
        pbModifDett = true;
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

} // namespace

// With piModo 2 and pbDopoIns false the result is a default set of values, so ConfrontaTestata has
// blanks to compare against. In the other cases the values shown are the base.
ValoriTestata SalDatiBase(bool pbDopoIns, int16_t piModo, const ValoriTestata &mostrati)
{
    if (pbDopoIns || piModo != 2)
        return mostrati;
    return {};
}

// For detail type "F" protocol and document changes are accepted without a question, while cost
// centre and blacklist are asked about even there. Nothing is written here: the result only
// records what is to be done.
CambiTestata ConfrontaTestata(
    SinkMessaggi &msg, const ValoriTestata &base, const ValoriTestata &attuali, const QString &psTipoDett)
{
    CambiTestata c;
    const bool fattura = psTipoDett.compare(QStringLiteral("F"), Qt::CaseInsensitive) == 0;
    const QString aggiorno = CrLf + QStringLiteral("Aggiorno righe di dettaglio corrispondenti");

    // A new number or date must be present. Clearing both, or leaving only a prefix, raises no
    // question and no flag, so the lines keep their old protocol.
    if ((CampoCambiato(base.preProt, attuali.preProt) || CampoCambiato(base.numProt, attuali.numProt)
            || CampoCambiato(base.dataProt, attuali.dataProt))
        && (!Vuoto(attuali.numProt) || !Vuoto(attuali.dataProt)))
        c.mbAggCambioProt = fattura || chiedi(msg, QStringLiteral("Modificato Numero Protocollo") + aggiorno);

    if ((CampoCambiato(base.preDoc, attuali.preDoc) || CampoCambiato(base.numDoc, attuali.numDoc)
            || CampoCambiato(base.dataDoc, attuali.dataDoc))
        && (!Vuoto(attuali.numDoc) || !Vuoto(attuali.dataDoc)))
        c.mbAggCambioDoc = fattura || chiedi(msg, QStringLiteral("Modificato Numero Documento") + aggiorno);

    // There is no test for a blank here, so removing the cost centre can also be passed on, as
    // Null.
    if (CampoCambiato(base.centroDiCosto, attuali.centroDiCosto))
        c.mbAggCambioCDC = chiedi(msg, QStringLiteral("Modificato Centro di Costo") + aggiorno);

    if (fattura && CampoCambiato(base.blackList, attuali.blackList))
        c.mbAggCambioBlackList = chiedi(msg,
            QStringLiteral("Modificato flag blacklist") + CrLf
                + QStringLiteral("Aggiorno righe di dettaglio"));

    // The payment condition comes first, and CIG and CUP are looked at only if it has not changed,
    // since a new condition already sets miAggScad to 2.
    if (CampoCambiato(base.pagamento, attuali.pagamento)) {
        if (Vuoto(attuali.pagamento)) {
            MostraMessaggio(msg,
                QStringLiteral("Tolta Condizione di pagamento") + CrLf
                    + QStringLiteral("Vengono cancellare le scadenze create in precedenza"));
            // 1 goes with a condition taken away, whose due dates are announced as deleted; 2 goes
            // with due dates to be generated again.
            c.miAggScad = 1;
        } else {
            c.miAggScad = 2;
        }
    } else if ((CampoCambiato(base.cig, attuali.cig) || CampoCambiato(base.cup, attuali.cup))
        && !Vuoto(attuali.pagamento)) {
        // This message only informs: its answer is not read, and miAggScad becomes 2 in any case.
        MostraMessaggio(msg,
            QStringLiteral("Variati CIG o CUP ") + CrLf + QStringLiteral("Occorre rigenerare le scadenze"));
        c.miAggScad = 2;
    }
    return c;
}

// Only cambio counts: a change in any other header field leaves the result at 0.
int16_t CambiatoMov(const ValoriTestata &base, const ValoriTestata &attuali)
{
    return CampoCambiato(base.cambio, attuali.cambio) ? 2 : 0;
}

// Prefix, number and date are matched together and rewritten together. If only the date changed
// from a base of A, 12, a line with A, 12 and some other date is left alone. A false pbAgg counts
// as success and leaves pbModifDett as it was.
bool VerAggCambioProt(const Contesto &ctx, SinkMessaggi &msg, const MovimentoDaAggiornare &mov,
    const ValoriTestata &base, const ValoriTestata &attuali, bool pbAgg, bool &pbModifDett)
{
    if (!pbAgg)
        return true;
    return esegui(ctx, msg, pbModifDett, [&] {
        return QStringLiteral("UPDATE ") + tabellaRighe(mov.tabellaDett) + QStringLiteral(" SET PreProt = ")
            + nuovo(attuali.preProt, tiposql::Testo) + QStringLiteral(", NumProt = ")
            + nuovo(attuali.numProt, tiposql::Lungo) + QStringLiteral(", DataProt = ")
            + nuovo(attuali.dataProt, tiposql::Data) + QStringLiteral(" WHERE ")
            + righesql::Movimento(mov.anno, mov.numReg) + vecchio("PreProt", base.preProt, tiposql::Testo)
            + vecchio("NumProt", base.numProt, tiposql::Lungo)
            + vecchio("DataProt", base.dataProt, tiposql::Data);
    });
}

// Works as VerAggCambioProt does, but NumDoc is written and compared as text, where NumProt is a
// number. A document number such as 12/B therefore keeps its letters.
bool VerAggCambioDoc(const Contesto &ctx, SinkMessaggi &msg, const MovimentoDaAggiornare &mov,
    const ValoriTestata &base, const ValoriTestata &attuali, bool pbAgg, bool &pbModifDett)
{
    if (!pbAgg)
        return true;
    return esegui(ctx, msg, pbModifDett, [&] {
        return QStringLiteral("UPDATE ") + tabellaRighe(mov.tabellaDett) + QStringLiteral(" SET PreDoc = ")
            + nuovo(attuali.preDoc, tiposql::Testo) + QStringLiteral(", NumDoc = ")
            + nuovo(attuali.numDoc, tiposql::Testo) + QStringLiteral(", DataDoc = ")
            + nuovo(attuali.dataDoc, tiposql::Data) + QStringLiteral(" WHERE ")
            + righesql::Movimento(mov.anno, mov.numReg) + vecchio("PreDoc", base.preDoc, tiposql::Testo)
            + vecchio("NumDoc", base.numDoc, tiposql::Testo)
            + vecchio("DataDoc", base.dataDoc, tiposql::Data);
    });
}

bool VerAggCambioCDC(const Contesto &ctx, SinkMessaggi &msg, const MovimentoDaAggiornare &mov,
    const ValoriTestata &base, const ValoriTestata &attuali, bool pbAgg, bool &pbModifDett)
{
    if (!pbAgg)
        return true;
    return esegui(ctx, msg, pbModifDett, [&] {
        return sqlCambioCDC(
            tabellaRighe(mov.tabellaDett), mov.anno, mov.numReg, base.centroDiCosto, attuali.centroDiCosto);
    });
}

// Applies the cost centre rule to a working table. Unlike the VerAgg functions it opens no
// transaction and catches nothing, so an error goes straight to the caller, who also decides the
// unit of work.
void AggCambioCDCInLavoro(const Contesto &ctx, const CentroDiCostoInLavoro &c)
{
    ctx.Db().EseguiSql(
        ctx.gsConnessione, sqlCambioCDC(TabellaRigheLavoro(c.tabellaApp), c.anno, c.numReg, c.da, c.a));
}

// Takes no base values: every line the conditions select is set again, whatever flag it held.
// Detail types other than "F" return true untouched.
bool VerAggCambioBlackList(const Contesto &ctx, SinkMessaggi &msg, const MovimentoDaAggiornare &mov,
    const ValoriTestata &attuali, bool pbAgg, bool &pbModifDett)
{
    if (!pbAgg || mov.tipoDett.compare(QStringLiteral("F"), Qt::CaseInsensitive) != 0)
        return true;
    return esegui(ctx, msg, pbModifDett, [&] {
        const QString d = tabellaRighe(mov.tabellaDett);
        // Only lines whose account is in the chart, as a join on it would take them.
        const QString conto = QStringLiteral(" FROM PianoConti WHERE PianoConti.Gruppo = ") + d
            + QStringLiteral(".GruppoPartita AND PianoConti.Mastro = ") + d
            + QStringLiteral(".MastroPartita AND PianoConti.Conto = ") + d + QStringLiteral(".ContoPartita");
        return QStringLiteral("UPDATE ") + d
            + QStringLiteral(" SET BlackList = CASE WHEN (SELECT PianoConti.BeneServizio") + conto
            + QStringLiteral(") = 'C' THEN 'N' ELSE ") + nuovo(attuali.blackList, tiposql::Testo)
            + QStringLiteral(" END WHERE ") + righesql::Movimento(mov.anno, mov.numReg)
            + QStringLiteral(" AND RigReg > 1 AND ") + d + QStringLiteral(".Iva IS NOT NULL AND ")
            + righesql::NonAutomaticaIva() + QStringLiteral(" AND EXISTS (SELECT 1") + conto
            + QStringLiteral(")");
    });
}

} // namespace pn
