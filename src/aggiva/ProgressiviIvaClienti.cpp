/*
 * Sorts the VAT rows of an entry into totals and moves the yearly progressives of the customer or
 * supplier by them. SommaTotaliClieForn is called row by row and gives the totals their sign;
 * AggPdcProgIva is called once per entry with the finished totals, which it adds as they are. It
 * finds the account and its co-holder group, then lets AggPdcProgIvaCoint put the CF totals on the
 * account's row and on those of the group's members. Moves are collected in RigaProgressivoIva
 * objects and reach the table when Scrivi is called.
 */
#include "aggiva/ProgressiviIvaClienti.h"

#include "aggiva/AggIvaProg.h"
#include "aggiva/RigaProgressivoIva.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

#include <QSqlQuery>
#include <map>
#include <optional>

namespace pn {

namespace {

bool Si(const QString &flag)
{
    return UgualeTesto(flag, "S");
}

// The class number of a VAT code's type; none for a code without a type or with a text that is
// not a number.
std::optional<int> ClasseIva(const QString &tipoIva)
{
    // An empty text converts to 0 with `ok` false. Without this test it would pass for class 0 and
    // be counted as taxable.
    bool ok = false;
    const int n = tipoIva.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// These columns are loaded when the row is read. A column moved after the reading starts from the
// value loaded, so one missing from this list would start from zero and overwrite the stored
// amount.
const char *const kColonneImporti[] = { "Imponibile", "Imposta", "Esente", "CFImpon", "CFImposta", "CFEsente",
    "CFNonImpon", "CFImpNonEsposto", "FornImpSenzaSepDic", "ImponRifAnnoPrec", "ImpostaRifAnnoPrec",
    "EsenteRifAnnoPrec", "NonImponRifAnnoPrec", "ImpNonEspostoRifAnnoPrec", "FornImpSenzaSepDicAnnoPrec" };

// One row of `PdcProgIva`: of a year, a customer's or supplier's account, and "S" for the row of a
// co-holder, "N" for the account's own.
RigaProgressivoIva RigaPdcProgIva(const Contesto &ctx, int16_t anno, const QString &tipo,
    const QString &gruppo, const QString &mastro, const QString &conto, const char *cliCoint)
{
    QStringList colonne { QStringLiteral("NumFat") };
    for (const char *c : kColonneImporti)
        colonne << QString::fromLatin1(c);
    return RigaProgressivoIva(ctx, QStringLiteral("PdcProgIva"),
        { { QStringLiteral("Anno"), QVariant(anno) }, { QStringLiteral("PartTipo"), QVariant(tipo) },
            { QStringLiteral("CoPartGruppo"), QVariant(gruppo) },
            { QStringLiteral("CoPartMastro"), QVariant(mastro) },
            { QStringLiteral("CoPartConto"), QVariant(conto) },
            { QStringLiteral("CliCoint"), QVariant(QString::fromLatin1(cliCoint)) } },
        colonne);
}

// The CF totals of one entry, already signed. AggPdcProgIva fills them by position, so the order
// of the members must match its list.
struct TotaliCF
{
    Valuta impon, imposta, esente, nonImpon, impNonEsposto, fornImpSenzaSepDic;
};

// The CF totals on an open row (and their previous-year twins), then the whole of them on the "S"
// row of every member of the co-holder group. The open row is written by the caller.
void AggPdcProgIvaCoint(const Contesto &ctx, int16_t anno, RigaProgressivoIva &riga, const TotaliCF &t,
    bool pbRifAnniPrec, const QString &psCointest)
{
    // The previous-year columns are moved in addition to the CF columns, not in their place: a
    // taxable amount of 100 goes both into ImponRifAnnoPrec and into CFImpon.
    if (pbRifAnniPrec) {
        riga.Muovi("ImponRifAnnoPrec", t.impon);
        riga.Muovi("ImpostaRifAnnoPrec", t.imposta);
        riga.Muovi("EsenteRifAnnoPrec", t.esente);
        riga.Muovi("NonImponRifAnnoPrec", t.nonImpon);
        riga.Muovi("ImpNonEspostoRifAnnoPrec", t.impNonEsposto);
        riga.Muovi("FornImpSenzaSepDicAnnoPrec", t.fornImpSenzaSepDic);
    }
    riga.Muovi("CFImpon", t.impon);
    riga.Muovi("CFImposta", t.imposta);
    riga.Muovi("CFEsente", t.esente);
    riga.Muovi("CFNonImpon", t.nonImpon);
    riga.Muovi("CFImpNonEsposto", t.impNonEsposto);
    riga.Muovi("FornImpSenzaSepDic", t.fornImpSenzaSepDic);
    // An empty group also ends the recursion, as the calls made for the members pass no group.
    if (ggUtil().Vuoto(psCointest))
        return;

    struct Membro
    {
        QString tipo, gruppo, mastro, conto;
    };
    // The members are read to the end and the query is closed before their rows are written on the
    // same connection. The query does not leave out the account the entry stands on: if it is
    // listed in its own group it gets an "S" row besides its "N" row.
    std::vector<Membro> membri;
    {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral(
                "SELECT PianoConti.Tipo, PdcCointDett.Gruppo, PdcCointDett.Mastro, PdcCointDett.Conto"
                " FROM (PdcCointTest INNER JOIN PdcCointDett ON PdcCointTest.Cointest = "
                "PdcCointDett.Cointest)"
                " INNER JOIN PianoConti ON PdcCointDett.Conto = PianoConti.Conto"
                " AND PdcCointDett.Mastro = PianoConti.Mastro AND PdcCointDett.Gruppo = "
                "PianoConti.Gruppo"
                " WHERE PdcCointTest.Cointest = %1"
                " ORDER BY PdcCointDett.Gruppo, PdcCointDett.Mastro, PdcCointDett.Conto")
                .arg(LitSql(psCointest, tiposql::Testo)));
        while (q.next())
            membri.push_back({ q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                q.value(3).toString() });
    }
    for (const Membro &m : membri) {
        RigaProgressivoIva membro = RigaPdcProgIva(ctx, anno, m.tipo, m.gruppo, m.mastro, m.conto, "S");
        // The same function moves the member's row, with an empty group so that it goes no deeper
        // than one level.
        AggPdcProgIvaCoint(ctx, anno, membro, t, pbRifAnniPrec, QString());
        membro.Scrivi();
    }
}

} // namespace

void SommaTotaliClieForn(TotaliClieForn &tot, const RigaAggIva &r, const QString &segno, int16_t numDec)
{
    if (ggUtil().Vuoto(r.iva))
        return;
    // The sign is applied here and not again later: with a total of 100.00 and a row of 22.00, "+"
    // gives 122.00 and any other sign 78.00.
    const bool somma = segno == QLatin1String("+");
    auto muovi = [&](Valuta &totale, Valuta importo) {
        totale = ggUtil().Arrotonda(somma ? totale + importo : totale - importo, u"A", 1, -numDec);
    };
    // A missing class compares unequal to every number, so both flags stay false, as they do for a
    // class outside 0 to 4.
    const std::optional<int> classe = ClasseIva(r.tipoIva);
    const bool esente = classe == 2 || classe == 3 || classe == 4;
    const bool imponibile = classe == 0 || classe == 1;
    if (esente) {
        muovi(tot.dTotEsente, r.imponibile);
    } else if (imponibile) {
        muovi(tot.dTotImponibile, r.imponibile);
        muovi(tot.dTotImposta, r.imposta);
    }

    // An empty `allegCF` counts as yes: only "N" keeps a purchase or sales row out of the CF
    // totals.
    const bool rigaCF
        = (UgualeTesto(r.tipoReg, "A") || UgualeTesto(r.tipoReg, "V")) && !UgualeTesto(r.allegCF, "N");
    if (!rigaCF)
        return;
    // The order of the tests matters. The first two take taxable amount and tax together, whatever
    // the class: 100 plus 22 with `impIvaNonEsp` set puts 122 into dTotCFImpNonEsposto and nothing
    // into the other CF totals. The base totals above have been moved already in either case.
    if (Si(r.impIvaNonEsp))
        muovi(tot.dTotCFImpNonEsposto, r.imponibile + r.imposta);
    else if (Si(r.fornImpSenzaSepDic))
        muovi(tot.dTotFornImpSenzaSepDic, r.imponibile + r.imposta);
    else if (classe == 2)
        muovi(tot.dTotCFEsente, r.imponibile);
    else if (classe == 3 || classe == 4)
        muovi(tot.dTotCFNonImpon, r.imponibile);
    else if (imponibile) {
        muovi(tot.dTotCFImpon, r.imponibile);
        muovi(tot.dTotCFImposta, r.imposta);
    }
}

void AggPdcProgIva(const Contesto &ctx, const QString &psTipoCausale, int32_t plNumReg, int16_t piAnno,
    int16_t piAnnoIva, Valuta dTotImponibile, Valuta dTotImposta, Valuta dTotEsente, Valuta dTotCFImpon,
    Valuta dTotCFImposta, Valuta dTotCFEsente, Valuta dTotCFNonImpon, Valuta dTotCFImpNonEsposto,
    Valuta dTotFornImpSenzaSepDic, bool pbRifAnniPrec, int16_t piAnnoDoc, const QString &psSegno,
    const QString &psTipoPartita, const QString &psGruppoPartita, const QString &psMastroPartita,
    const QString &psContoPartita, std::map<QString, QString> *cointestati)
{
    bool contata = false;
    for (const char *tipo : { "V", "A", "VS", "AS", "CV", "C" })
        contata = contata || UgualeTesto(psTipoCausale, tipo);
    if (!contata)
        return;

    // The ledger is not tested: an empty ledger alone still leaves the search on the account that
    // was passed.
    const bool daRigaUno = ggUtil().Vuoto(psGruppoPartita) || ggUtil().Vuoto(psContoPartita);
    QString tipo = psTipoPartita, gruppo = psGruppoPartita, mastro = psMastroPartita, conto = psContoPartita;
    QString cointest;
    // The separator keeps different accounts apart: without it "1" + "23" and "12" + "3" would
    // give the same key.
    const QString chiaveConto = psGruppoPartita + u'\x1f' + psMastroPartita + u'\x1f' + psContoPartita;
    const auto letto
        = cointestati && !daRigaUno ? cointestati->find(chiaveConto) : std::map<QString, QString>::iterator();
    if (cointestati && !daRigaUno && letto != cointestati->end()) {
        cointest = letto->second;
    } else {
        // a missing text is bound as '', as its literal was
        const auto vuotoSeNullo = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
        const QString testo
            = ctx.Db().dialetto(ctx.gsConnessione).Segnaposto(TipoCampo::Testo, /*confronto*/ true);
        // In the second query the one placeholder text stands in all three places, and the values
        // are bound in the order group, ledger, account.
        Lettura q = daRigaUno
            ? ctx.Db().Leggi(ctx.gsConnessione,
                QStringLiteral(
                    "SELECT MovPnDett.TipoPartita, MovPnDett.GruppoPartita, MovPnDett.MastroPartita, "
                    "MovPnDett.ContoPartita, PianoConti.Cointest FROM MovPnDett INNER JOIN PianoConti"
                    " ON MovPnDett.ContoPartita = PianoConti.Conto AND MovPnDett.MastroPartita = "
                    "PianoConti.Mastro AND MovPnDett.GruppoPartita = PianoConti.Gruppo"
                    " WHERE MovPnDett.Anno = ? AND MovPnDett.NumReg = ? AND MovPnDett.RigReg = 1"),
                { QVariant(qlonglong(piAnno)), QVariant(qlonglong(plNumReg)) })
            : ctx.Db().Leggi(ctx.gsConnessione,
                QStringLiteral("SELECT PianoConti.Cointest FROM PianoConti WHERE PianoConti.Gruppo = %1"
                               " AND PianoConti.Mastro = %1 AND PianoConti.Conto = %1")
                    .arg(testo),
                { vuotoSeNullo(psGruppoPartita), vuotoSeNullo(psMastroPartita),
                    vuotoSeNullo(psContoPartita) });
        // An entry whose customer or supplier cannot be found would be marked updated while its
        // progressives were never moved: it fails instead.
        if (!q.next())
            throw ErroreVb(0,
                (daRigaUno
                        ? QStringLiteral(
                            "Conto cliente/fornitore della riga 1 non trovato nel piano dei conti")
                        : QStringLiteral("Conto cliente/fornitore %1.%2.%3 non trovato nel piano dei conti")
                              .arg(psGruppoPartita, psMastroPartita, psContoPartita))
                    + QStringLiteral(" - Registrazione Anno: %1 Numero: %2").arg(piAnno).arg(plNumReg),
                QStringLiteral("AggPdcProgIva"));
        if (daRigaUno) {
            tipo = q.value(0).toString();
            gruppo = q.value(1).toString();
            mastro = q.value(2).toString();
            conto = q.value(3).toString();
            cointest = q.value(4).toString();
        } else {
            cointest = q.value(0).toString();
            // An empty group is kept too, so that an account without co-holders is not read again.
            // An account not found has thrown before this point.
            if (cointestati)
                cointestati->emplace(chiaveConto, cointest);
        }
    }

    const TotaliCF cf { dTotCFImpon, dTotCFImposta, dTotCFEsente, dTotCFNonImpon, dTotCFImpNonEsposto,
        dTotFornImpSenzaSepDic };
    RigaProgressivoIva annoIva = RigaPdcProgIva(ctx, piAnnoIva, tipo, gruppo, mastro, conto, "N");
    annoIva.Muovi("Imponibile", dTotImponibile);
    annoIva.Muovi("Imposta", dTotImposta);
    annoIva.Muovi("Esente", dTotEsente);
    // The amounts carry their sign already, the invoice count gets it here: taking an entry back
    // lowers NumFat by one.
    annoIva.Conta(QStringLiteral("NumFat"), psSegno == QLatin1String("+") ? 1 : -1);
    // With both years equal, all moves collect in the one open row and are written once. With a
    // document of 2023 and VAT year 2024, the base totals and NumFat go to the 2024 row, while the
    // CF totals and the co-holders' rows go to 2023.
    if (piAnnoDoc == piAnnoIva) {
        AggPdcProgIvaCoint(ctx, piAnnoIva, annoIva, cf, pbRifAnniPrec, cointest);
    } else {
        RigaProgressivoIva annoDoc = RigaPdcProgIva(ctx, piAnnoDoc, tipo, gruppo, mastro, conto, "N");
        AggPdcProgIvaCoint(ctx, piAnnoDoc, annoDoc, cf, pbRifAnniPrec, cointest);
        annoDoc.Scrivi();
    }
    annoIva.Scrivi();
}

} // namespace pn
