/*
 * Splits a collection of a cash-basis document among its VAT codes, writes the split rows and
 * moves the VAT progressives by the same amounts. A collection row belongs to the collection's own
 * settlement period; past the deadline, what is left of each code is charged as a second row in
 * the deadline's period. The VAT of each kind is added up across the codes and, when not zero,
 * passed on as one transfer registration. The context holds the table names and remembers
 * activities and settlement kinds for the whole run. The document must already be open in the
 * caller's `GestRecDat`, since its header values are read from there.
 */
#include "ivacassa/RipartizioneIva.h"

#include "ivacassa/CercaDocCassa.h"

#include "aggiva/AggIvaProg.h"
#include "aggiva/RigaProgressivoIva.h"
#include "contesto/Contesto.h"
#include "ivacassa/GiroIva.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Decimale.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "store/LettureRegistriIva.h"

#include <algorithm>
#include <vector>

namespace pn {

namespace {

const QString Crlf = QStringLiteral("\r\n");

// One type for whole numbers of different widths, so they are bound alike.
QVariant intero(int64_t v)
{
    return QVariant(static_cast<qlonglong>(v));
}

// Null arrives here in ordinary cases, from the outer joins and from a SUM over no rows, and
// counts as zero.
Valuta importoLetto(const QVariant &v)
{
    return v.isNull() ? Valuta() : ggUtil().CValuta(v);
}

QString colonnaDoc(const ContestoRipartIva &corsa, const char *colonna)
{
    return corsa.msTabCassaTes + u'.' + QString::fromLatin1(colonna);
}

// One VAT code of the document's detail, with its rate (0 when the code is not in `TabIva`) and
// what the collections before took of it.
struct RigaDettaglio
{
    QString iva;
    Valuta imponibile, imposta, imponibileVar, impostaVar;
    double aliquota = 0;
    // what the collections before this one took of the code
    Valuta imponibilePrec, impostaPrec;

    // The current figures include the variation: an amount of 100 with a variation of -20 counts
    // as 80. Shares and remainders are worked out on these.
    Valuta imponibileAttuale() const { return imponibile + imponibileVar; }
    Valuta impostaAttuale() const { return imposta + impostaVar; }
    Valuta lordo() const { return imponibileAttuale() + impostaAttuale(); }
};

std::vector<RigaDettaglio> leggiDettaglio(
    const Contesto &ctx, const ContestoRipartIva &corsa, int32_t identif)
{
    // The codes in order of code, so that the code taking the rounding remainder is always the same.
    // Each code comes with one row for each collection before that took of it (one row with no
    // collection when none did), added up here: a plain join the server plans alike for every
    // document, however the tables grow.
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT D.Iva, D.Imponibile, D.Imposta, D.ImponibileVar, D.ImpostaVar, T.Aliquota, "
                       "P.Imponibile, P.Imposta FROM ")
            + corsa.msTabCassaDet + QStringLiteral(" D LEFT JOIN TabIva T ON T.Iva = D.Iva LEFT JOIN ")
            + corsa.msTabCassaIncDet
            + QStringLiteral(
                " P ON P.Identif = D.Identif AND P.Iva = D.Iva WHERE D.Identif = ? ORDER BY D.Iva"),
        { intero(identif) });
    std::vector<RigaDettaglio> righe;
    while (l.next()) {
        const QString iva = l.value(0).toString();
        // The join repeats the code's own amounts once for each earlier collection, so they are
        // taken from its first row only. A code of 100 with two earlier collections of 30 and 20
        // gives two rows, read as 100 with 50 already taken. This needs the ORDER BY on the code,
        // which keeps its rows together.
        if (righe.empty() || righe.back().iva != iva) {
            RigaDettaglio r;
            r.iva = iva;
            r.imponibile = importoLetto(l.value(1));
            r.imposta = importoLetto(l.value(2));
            r.imponibileVar = importoLetto(l.value(3));
            r.impostaVar = importoLetto(l.value(4));
            r.aliquota = l.isNull(5) ? 0.0 : ggUtil().CDoppio(l.value(5));
            righe.push_back(r);
        }
        // Outside the test above, because each row brings one earlier collection; a code with none
        // brings Nulls, which add zero.
        righe.back().imponibilePrec += importoLetto(l.value(6));
        righe.back().impostaPrec += importoLetto(l.value(7));
    }
    return righe;
}

// a × b / c rounded to the euro decimals, exactly.
Valuta proporzione(Valuta a, Valuta b, Valuta c, int16_t decimali)
{
    // The product is taken exactly and rounded once, after the division: 100 × 50 / 300 with two
    // decimals gives 16.67. `c` is the divisor, so callers must rule out zero first.
    const Decimale r = ArrotondaRapporto(
        a.decimale() * b.decimale(), c.decimale(), ModoArrotonda::Vicino, Decimale::daIntero(1), -decimali);
    return Valuta::daDecimale(r);
}

// A share of a collection on the collecting side that keeps what the collections took of a code
// (`prima`) within the code (`attuale`): never beyond what is left of it.
Valuta entroIlCodice(Valuta quota, Valuta prima, Valuta attuale)
{
    // With 100 in the code and 80 already taken, a share of 30 is cut to 20; with 110 taken it
    // becomes 0, not -10. A share or a code that is zero or negative passes unchanged, as the
    // limit has a meaning only for positive amounts.
    if (quota <= Valuta() || attuale <= Valuta())
        return quota;
    return std::min(quota, std::max(Valuta(), attuale - prima));
}

} // namespace

ContestoRipartIva ContestoRipartIva::Per(int16_t simulaz, int16_t numDecEuro)
{
    ContestoRipartIva c;
    c.miSimulaz = simulaz;
    c.giNumDecEuro = numDecEuro;
    c.ImpostaTabelle(simulaz);
    return c;
}

void ContestoRipartIva::ImpostaTabelle(int16_t simulaz)
{
    // Any value but zero chooses the "App" tables, and the six names change together, so a
    // simulation does not mix its rows with the real ones.
    const QString app = simulaz != 0 ? QStringLiteral("App") : QString();
    msTabIvaProg = QStringLiteral("IvaProg") + app;
    msTabIvaProgPeriod = QStringLiteral("IvaProgPeriod") + app;
    msTabCassaTes = QStringLiteral("MovPnCassaTes") + app;
    msTabCassaDet = QStringLiteral("MovPnCassaDet") + app;
    msTabCassaIncassi = QStringLiteral("MovPnCassaIncassi") + app;
    msTabCassaIncDet = QStringLiteral("MovPnCassaIncDet") + app;
}

Valuta LeggiIvaIncPrec(const Contesto &ctx, const ContestoRipartIva &corsa, int32_t identif,
    const QString &iva, Valuta &imponibile)
{
    // An empty code means the whole document: the sums then run over its codes together.
    const bool perCodice = !ggUtil().Vuoto(iva);
    QString sql = QStringLiteral("SELECT SUM(Imposta), SUM(Imponibile) FROM ") + corsa.msTabCassaIncDet
        + QStringLiteral(" WHERE Identif = ?");
    QVariantList valori { intero(identif) };
    if (perCodice) {
        sql += QStringLiteral(" AND Iva = ")
            + ctx.Db().dialetto(ctx.gsConnessione).Segnaposto(TipoCampo::Testo, true);
        valori << iva;
    }
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione, sql, valori);
    // Cleared before the read, so the caller does not keep an old amount when nothing comes back.
    imponibile = Valuta();
    if (!l.next())
        return Valuta();
    imponibile = importoLetto(l.value(1));
    return importoLetto(l.value(0));
}

int32_t InsIncDetCassa(const Contesto &ctx, const ContestoRipartIva &corsa, int32_t identif,
    const QString &iva, int16_t annoPer, int16_t periodo, int16_t annoReg, int32_t numReg, int32_t rigReg,
    Valuta imponibile, Valuta imposta, const QString &passatoAnno)
{
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    const QString testo = d.Segnaposto(TipoCampo::Testo);
    const QString importo = d.Segnaposto(TipoCampo::Importo);
    // The text marker serves both Iva and PassatoAnno and the amount marker both amounts, while
    // the values below follow the order of the columns. The result is the number of rows written,
    // and the callers here accept only 1.
    const QString sql = QStringLiteral("INSERT INTO ") + corsa.msTabCassaIncDet
        + QStringLiteral(" (Identif, Iva, AnnoPer, Periodo, AnnoReg, NumReg, RigReg, Imponibile, Imposta, "
                         "PassatoAnno) VALUES (?, %1, ?, ?, ?, ?, ?, %2, %2, %1)")
              .arg(testo, importo);
    return ctx.Db().ScriviLegato(ctx.gsConnessione, sql,
        { intero(identif), iva, intero(annoPer), intero(periodo), intero(annoReg), intero(numReg),
            intero(rigReg), imponibile.testoSql(), imposta.testoSql(), passatoAnno });
}

void AggIvaProgCassa(const Contesto &ctx, const ContestoRipartIva &corsa, int16_t anno, const QString &iva,
    const QString &tipoReg, const QString &pref, int16_t periodo, Valuta imponibile, Valuta imposta,
    int16_t tipo)
{
    // The first pair of columns is moved whatever the type. A collection in the document's own VAT
    // year also moves the "Anno" pair, a deadline charge the "Scad" pair, and a collection of
    // another year nothing more.
    QStringList coppie { QStringLiteral("IvaCassaIncPag") };
    if (tipo == tipoprogcassa::IncassoAnno)
        coppie << QStringLiteral("IvaCassaIncPagAnno");
    else if (tipo == tipoprogcassa::FineAnno)
        coppie << QStringLiteral("IvaCassaIncPagScad");

    QStringList colonne;
    for (const QString &coppia : std::as_const(coppie))
        colonne << QStringLiteral("Imponib") + coppia << QStringLiteral("Imposta") + coppia;
    // The row is opened with just the columns moved below, and written once after the last
    // movement.
    RigaProgressivoIva riga(
        ctx, corsa.msTabIvaProg, ChiaveIvaProg(anno, iva, tipoReg, pref, periodo), colonne);
    for (const QString &coppia : std::as_const(coppie)) {
        riga.Muovi(QStringLiteral("Imponib") + coppia, imponibile);
        riga.Muovi(QStringLiteral("Imposta") + coppia, imposta);
    }
    riga.Scrivi();
}

QString AttivitaDocCassa(const Contesto &ctx, ContestoRipartIva &corsa, const GestRecDat &pgRecDat,
    const QString &psRecDat, int16_t anno)
{
    const QString tipoReg = pgRecDat.LeggiCampo(psRecDat, colonnaDoc(corsa, "TipoReg")).toString();
    const QString preProt = pgRecDat.LeggiCampo(psRecDat, colonnaDoc(corsa, "PreProt")).toString();
    // The key is in capitals so that spellings differing only in case share one entry, while the
    // lookup itself gets the values as read. The year is part of the key because the activity is
    // looked up year by year.
    const auto libro = std::make_tuple(anno, tipoReg.toUpper(), preProt.toUpper());
    auto itLibro = corsa.attivitaLibri.find(libro);
    if (itLibro == corsa.attivitaLibri.end())
        itLibro = corsa.attivitaLibri.emplace(libro, LeggiAttivLibroIva(ctx, anno, tipoReg, preProt)).first;
    return itLibro->second;
}

int16_t CalcPeriodoLiq(const Contesto &ctx, SinkMessaggi &msg, ContestoRipartIva &corsa, GestRecDat &pgRecDat,
    const QString &psRecDat, int16_t anno, const QDate &data)
{
    const QString attivita = AttivitaDocCassa(ctx, corsa, pgRecDat, psRecDat, anno);

    // Each year and activity has its own settlement kind; without a VAT summary it is quarterly.
    const auto chiave = std::make_pair(anno, attivita.toUpper());
    auto itTipo = corsa.tipiLiq.find(chiave);
    if (itTipo == corsa.tipiLiq.end()) {
        // The list goes in holding the column name and comes back holding its value.
        QVariantList campi { QStringLiteral("TipoLiq") };
        const bool trovato = CaricaIvaRiep(ctx, msg, campi, anno, attivita);
        // A missing summary is remembered as an empty kind, so it is not looked up again for the
        // same year and activity.
        itTipo
            = corsa.tipiLiq.emplace(chiave, trovato ? campi.value(0).toString().trimmed() : QString()).first;
    }
    // Only the month of `data` counts here; the year was already used, through `anno`, to choose
    // the kind.
    return PeriodoLiquidazione(itTipo->second, static_cast<int16_t>(data.month()));
}

bool RipartIvaIncasso(const Contesto &ctx, SinkMessaggi &msg, ContestoRipartIva &corsa, QString &psMsgErr,
    GestRecDat &pgRecDat, const QString &psRecDat, ArgRipartIvaIncasso &arg)
{
    const Utilita &u = ggUtil();
    const int16_t dec = corsa.giNumDecEuro;
    const auto arrotonda = [dec](Valuta v) { return v.arrotonda(ModoArrotonda::Vicino, dec); };
    const auto doc
        = [&](const char *colonna) { return pgRecDat.LeggiCampo(psRecDat, colonnaDoc(corsa, colonna)); };

    // The -1 stays when no transfer registration is made, which tells the caller that its number
    // is not to be used.
    arg.piAnnoMovIva = -1;
    arg.piAnnoMovIvaFine = -1;
    // A refused row or registration leaves nothing of the split behind.
    Transazione t(ctx.Db(), ctx.gsConnessione, arg.annidata);
    const int32_t identif = u.CLungo(doc("Identif"));
    const Valuta totale = importoLetto(doc("ImpTotale")) + importoLetto(doc("ImpNotaVar"));
    Valuta daRipartire = arg.pdImporto;
    const bool latoIncasso = arg.psDareAvere.compare(arg.psSegnoIncasso, Qt::CaseInsensitive) == 0;

    // A collection that reopens a document collected beyond its total brings what was split back
    // to what has been collected.
    if (!arg.pbSaldato && !arg.pdIncassatoPrec.zero() && totale < arg.pdIncassatoPrec) {
        Valuta imponibilePrec;
        const Valuta impostaPrec = LeggiIvaIncPrec(ctx, corsa, identif, QString(), imponibilePrec);
        const Valuta ripartito = impostaPrec + imponibilePrec;
        if (arg.pdIncassatoPrec > ripartito) {
            const Valuta eccedenza = arg.pdIncassatoPrec - ripartito;
            daRipartire = latoIncasso ? daRipartire + eccedenza : daRipartire - eccedenza;
        }
    }

    const std::vector<RigaDettaglio> righe = leggiDettaglio(ctx, corsa, identif);
    // The part of the collection that belongs to what no VAT code of the document covers.
    Valuta coperto;
    for (const RigaDettaglio &r : righe)
        coperto += r.lordo();
    // With a total of 130, codes worth 122 and a collection of 65, the uncovered 8 take 65 × 8 /
    // 130 = 4, and 61 go to the codes. A zero total would be a division by zero, so it gives
    // nothing.
    const Valuta fuoriCodici
        = totale.zero() ? Valuta() : proporzione(daRipartire, totale - coperto, totale, dec);
    // A line on the same side as the document's SegnoPrinc gives -1, so its shares are subtracted
    // from what the codes have collected.
    const int segno
        = doc("SegnoPrinc").toString().trimmed().compare(arg.psDareAvere.trimmed(), Qt::CaseInsensitive) == 0
        ? -1
        : 1;
    const int16_t annoIva = u.CIntero(doc("AnnoIva"));
    const QString tipoReg = doc("TipoReg").toString();
    const QString preProt = doc("PreProt").toString();
    const int16_t docAnnoReg = u.CIntero(doc("AnnoReg"));
    const int32_t docNumReg = u.CLungo(doc("NumReg"));

    Valuta sommaParziale;
    Valuta impostaIncasso;
    Valuta impostaFineAnno;
    int16_t annoScad = 0;
    int16_t periodoScad = 0;
    // Year and period of the deadline are the same for each code, so they are found once, and only
    // when there is a code to charge.
    if (arg.pbOltreScadenza && !righe.empty()) {
        annoScad = static_cast<int16_t>(arg.ptDataScadenza.year());
        periodoScad = CalcPeriodoLiq(ctx, msg, corsa, pgRecDat, psRecDat, annoScad, arg.ptDataScadenza);
    }

    for (size_t i = 0; i < righe.size(); ++i) {
        const RigaDettaglio &r = righe[i];
        // Read with the codes: the rows this collection adds are of the codes already done.
        const Valuta imponibilePrec = r.imponibilePrec;
        const Valuta impostaPrec = r.impostaPrec;
        Valuta imposta;
        Valuta imponibile;

        if (!arg.pbSoloFineAnno) {
            if (arg.pbSaldato) {
                // The settling collection takes exactly what is left of each code.
                imposta = arrotonda(r.impostaAttuale() - impostaPrec);
                imponibile = arrotonda(r.imponibileAttuale() - imponibilePrec);
            } else {
                Valuta lordo;
                const bool ultima = i + 1 == righe.size();
                // The last code takes the difference, so rounding loses nothing. With three codes
                // of 100 each and 100 to share out, the first two get 33.33 and the last 33.34.
                if (ultima)
                    lordo = daRipartire - fuoriCodici - sommaParziale;
                else if (totale.zero())
                    lordo = Valuta(); // a zero total has nothing to share out: the last code takes it all
                else
                    lordo = proporzione(r.lordo(), daRipartire, totale, dec);
                imponibile = ScorporaImponibile(ctx, lordo, r.aliquota, dec);
                // VAT is the difference and not a calculation of its own, so the two parts add up
                // to the gross: for a gross of 61 with a net of 50, it is 11.
                imposta = arrotonda(lordo - imponibile);
                // Added up before the sign is applied, because `daRipartire`, from which it is
                // subtracted, does not carry that sign either.
                if (!ultima)
                    sommaParziale = arrotonda(sommaParziale + imposta + imponibile);
                imponibile = imponibile * static_cast<int64_t>(segno);
                imposta = imposta * static_cast<int64_t>(segno);
                // Only shares that add to the code are limited; a reversal carries the opposite
                // sign and keeps its full amount.
                if (segno > 0) {
                    imponibile = entroIlCodice(imponibile, imponibilePrec, r.imponibileAttuale());
                    imposta = entroIlCodice(imposta, impostaPrec, r.impostaAttuale());
                }
            }
            // "N" marks a share of a real collection, stored under the registration and line that
            // paid it.
            if (InsIncDetCassa(ctx, corsa, identif, r.iva, arg.piAnnoPer, arg.piPeriodo, arg.piAnnoReg,
                    arg.plNumReg, arg.plRigReg, imponibile, imposta, QStringLiteral("N"))
                != 1) {
                psMsgErr += Crlf + QStringLiteral(" Impossibile inserire riga iva di incasso registrazione (")
                    + QString::number(arg.piAnnoReg) + u' ' + QString::number(arg.plNumReg)
                    + QStringLiteral(" Conto ") + arg.psGruppo + u'-' + arg.psMastro + u'-' + arg.psConto;
                return false;
            }
            // The progressives get the amounts just written in the row, after the limit, so the
            // two stay in step. The type depends on whether the settlement year is the document's
            // VAT year.
            AggIvaProgCassa(ctx, corsa, arg.piAnnoPer, r.iva, tipoReg, preProt, arg.piPeriodo, imponibile,
                imposta,
                annoIva != arg.piAnnoPer ? tipoprogcassa::IncassoAltroAnno : tipoprogcassa::IncassoAnno);
            impostaIncasso += imposta;
        }

        if (arg.pbOltreScadenza) {
            // What is left after the earlier collections and this one: with VAT of 22, 5 taken
            // before and 6 now, 11 falls due. When only the deadline charge is asked for, the
            // share of this collection is still zero.
            const Valuta impostaFine = arrotonda(r.impostaAttuale() - impostaPrec - imposta);
            const Valuta imponibileFine = arrotonda(r.imponibileAttuale() - imponibilePrec - imponibile);
            if (InsIncDetCassa(ctx, corsa, identif, r.iva, annoScad, periodoScad, docAnnoReg, docNumReg, 0,
                    imponibileFine, impostaFine, QStringLiteral("S"))
                != 1) {
                QString testo
                    = Crlf + QStringLiteral(" Impossibile inserire riga iva di incasso oltre un anno ");
                // A charge made without a collection has no payment registration to name, so the
                // text gives the document instead.
                if (arg.pbSoloFineAnno)
                    testo += QStringLiteral("Fattura ") + doc("PreDoc").toString() + u' '
                        + doc("NumDoc").toString() + u' '
                        + u.CData(doc("DataDoc"), true).toString(QStringLiteral("dd/MM/yyyy"));
                else
                    testo += QStringLiteral(" registrazione ") + QString::number(arg.piAnnoReg) + u' '
                        + QString::number(arg.plNumReg);
                testo += QStringLiteral(" Conto ") + doc("GruppoPartita").toString() + u'-'
                    + doc("MastroPartita").toString() + u'-' + doc("ContoPartita").toString();
                psMsgErr += testo;
                return false;
            }
            AggIvaProgCassa(ctx, corsa, annoScad, r.iva, tipoReg, preProt, periodoScad, imponibileFine,
                impostaFine, tipoprogcassa::FineAnno);
            impostaFineAnno += impostaFine;
        }
    }

    // The transfers come after the loop because each takes the VAT of the codes together. The one
    // for the collection is dated at the collection, the one for the remainder at the deadline,
    // and a sum of zero makes none.
    if (!impostaIncasso.zero()
        && !CreaRegGiroIva(ctx, msg, corsa, psMsgErr, pgRecDat, psRecDat, impostaIncasso, arg.piAnnoMovIva,
            arg.plNumRegMovIva, arg.ptDataIncasso))
        return false;
    if (!impostaFineAnno.zero()
        && !CreaRegGiroIva(ctx, msg, corsa, psMsgErr, pgRecDat, psRecDat, impostaFineAnno,
            arg.piAnnoMovIvaFine, arg.plNumRegMovIvaFine, arg.ptDataScadenza))
        return false;
    // The earlier returns skip this call, so a refused row or transfer also takes back the rows
    // and progressives already written for the codes before it.
    t.conferma();
    return true;
}

} // namespace pn
