#include "aggiva/ProgressiviIvaClienti.h"

#include "aggiva/AggIvaProg.h"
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
    bool ok = false;
    const int n = tipoIva.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// A key text as it is stored: never Null.
QString Chiave(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

const char *const kColonneImporti[] = { "Imponibile", "Imposta", "Esente", "CFImpon", "CFImposta", "CFEsente",
    "CFNonImpon", "CFImpNonEsposto", "FornImpSenzaSepDic", "ImponRifAnnoPrec", "ImpostaRifAnnoPrec",
    "EsenteRifAnnoPrec", "NonImponRifAnnoPrec", "ImpNonEspostoRifAnnoPrec", "FornImpSenzaSepDicAnnoPrec" };

// One row of `PdcProgIva`, read when opened (or started when missing), moved in memory and written
// by Scrivi as an insert or an update of the moved columns.
class RigaPdcProgIva
{
public:
    RigaPdcProgIva(const Contesto &ctx, int16_t anno, const QString &tipo, const QString &gruppo,
        const QString &mastro, const QString &conto, const char *cliCoint)
        : ctx_(ctx)
        , anno_(anno)
        , chiave_ { Chiave(tipo), Chiave(gruppo), Chiave(mastro), Chiave(conto),
            QString::fromLatin1(cliCoint) }
    {
        QString colonne = QStringLiteral("NumFat");
        for (const char *c : kColonneImporti)
            colonne += QStringLiteral(", ") + QString::fromLatin1(c);
        QSqlQuery q = ctx_.Db().Interroga(ctx_.gsConnessione,
            QStringLiteral("SELECT %1 FROM PdcProgIva WHERE %2").arg(colonne, condizione()));
        esiste_ = q.next();
        if (esiste_) {
            numFat_ = q.value(0).isNull() ? 0 : q.value(0).toInt();
            int i = 1;
            for (const char *c : kColonneImporti) {
                const QVariant v = q.value(i++);
                valori_[QString::fromLatin1(c)] = v.isNull() ? Valuta() : ggUtil().CValuta(v);
            }
        }
    }

    int16_t anno() const { return anno_; }

    // The column plus the total (the totals carry the run's sign), rounded to the decimals of the
    // management currency.
    void Muovi(const char *colonna, Valuta totale)
    {
        const QString nome = QString::fromLatin1(colonna);
        Valuta &v = valori_[nome];
        v = ggUtil().Arrotonda(v + totale, u"A", 1, -ctx_.monDitta.numDec);
        mossi_[nome] = v;
    }

    void ContaFattura(bool aggiunge)
    {
        numFat_ += aggiunge ? 1 : -1;
        numFatMosso_ = true;
    }

    void Scrivi()
    {
        QStringList colonne, valori;
        for (const auto &[nome, v] : mossi_) {
            colonne << nome;
            valori << LitSql(QVariant::fromValue(v), tiposql::Importo);
        }
        if (numFatMosso_) {
            colonne << QStringLiteral("NumFat");
            valori << LitSql(numFat_, tiposql::Lungo);
        }
        if (colonne.isEmpty())
            return;
        DbConn &db = ctx_.Db();
        if (esiste_) {
            QStringList assegna;
            for (int i = 0; i < colonne.size(); ++i)
                assegna << colonne[i] + QStringLiteral(" = ") + valori[i];
            db.Scrivi(ctx_.gsConnessione,
                QStringLiteral("UPDATE PdcProgIva SET %1 WHERE %2")
                    .arg(assegna.join(QStringLiteral(", ")), condizione()));
            return;
        }
        QStringList chiave { LitSql(anno_, tiposql::Intero) };
        for (const QString &k : chiave_)
            chiave << LitSql(k, tiposql::Testo);
        db.Scrivi(ctx_.gsConnessione,
            QStringLiteral("INSERT INTO PdcProgIva (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                           "CliCoint, %1) VALUES (%2, %3)")
                .arg(colonne.join(QStringLiteral(", ")), chiave.join(QStringLiteral(", ")),
                    valori.join(QStringLiteral(", "))));
        esiste_ = true;
    }

private:
    QString condizione() const
    {
        return QStringLiteral("Anno = %1 AND %2 AND %3 AND %4 AND %5 AND CliCoint = %6")
            .arg(LitSql(anno_, tiposql::Intero), TestoUgualeOVuoto(QStringLiteral("PartTipo"), chiave_[0]),
                TestoUgualeOVuoto(QStringLiteral("CoPartGruppo"), chiave_[1]),
                TestoUgualeOVuoto(QStringLiteral("CoPartMastro"), chiave_[2]),
                TestoUgualeOVuoto(QStringLiteral("CoPartConto"), chiave_[3]),
                LitSql(chiave_[4], tiposql::Testo));
    }

    const Contesto &ctx_;
    int16_t anno_;
    QString chiave_[5]; // PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, CliCoint
    bool esiste_ = false;
    int32_t numFat_ = 0;
    bool numFatMosso_ = false;
    std::map<QString, Valuta> valori_;
    std::map<QString, Valuta> mossi_;
};

struct TotaliCF
{
    Valuta impon, imposta, esente, nonImpon, impNonEsposto, fornImpSenzaSepDic;
};

// The CF totals on an open row (and their previous-year twins), then the whole of them on the "S"
// row of every member of the co-holder group. The open row is written by the caller.
void AggPdcProgIvaCoint(const Contesto &ctx, RigaPdcProgIva &riga, const TotaliCF &t, bool pbRifAnniPrec,
    const QString &psCointest)
{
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
    if (ggUtil().Vuoto(psCointest))
        return;

    struct Membro
    {
        QString tipo, gruppo, mastro, conto;
    };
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
        RigaPdcProgIva membro(ctx, riga.anno(), m.tipo, m.gruppo, m.mastro, m.conto, "S");
        AggPdcProgIvaCoint(ctx, membro, t, pbRifAnniPrec, QString());
        membro.Scrivi();
    }
}

} // namespace

void SommaTotaliClieForn(TotaliClieForn &tot, const RigaAggIva &r, const QString &segno, int16_t numDec)
{
    if (ggUtil().Vuoto(r.iva))
        return;
    const bool somma = segno == QLatin1String("+");
    auto muovi = [&](Valuta &totale, Valuta importo) {
        totale = ggUtil().Arrotonda(somma ? totale + importo : totale - importo, u"A", 1, -numDec);
    };
    const std::optional<int> classe = ClasseIva(r.tipoIva);
    const bool esente = classe == 2 || classe == 3 || classe == 4;
    const bool imponibile = classe == 0 || classe == 1;
    if (esente) {
        muovi(tot.dTotEsente, r.imponibile);
    } else if (imponibile) {
        muovi(tot.dTotImponibile, r.imponibile);
        muovi(tot.dTotImposta, r.imposta);
    }

    const bool rigaCF = (UgualeTesto(r.tipoReg, "A") || UgualeTesto(r.tipoReg, "V")) && !UgualeTesto(r.allegCF, "N");
    if (!rigaCF)
        return;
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
    const QString &psContoPartita)
{
    bool contata = false;
    for (const char *tipo : { "V", "A", "VS", "AS", "CV", "C" })
        contata = contata || UgualeTesto(psTipoCausale, tipo);
    if (!contata)
        return;

    const bool daRigaUno = ggUtil().Vuoto(psGruppoPartita) || ggUtil().Vuoto(psContoPartita);
    QString tipo = psTipoPartita, gruppo = psGruppoPartita, mastro = psMastroPartita, conto = psContoPartita;
    QString cointest;
    {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            daRigaUno
                ? QStringLiteral(
                    "SELECT MovPnDett.TipoPartita, MovPnDett.GruppoPartita, MovPnDett.MastroPartita, "
                    "MovPnDett.ContoPartita, PianoConti.Cointest FROM MovPnDett INNER JOIN PianoConti"
                    " ON MovPnDett.ContoPartita = PianoConti.Conto AND MovPnDett.MastroPartita = "
                    "PianoConti.Mastro AND MovPnDett.GruppoPartita = PianoConti.Gruppo"
                    " WHERE MovPnDett.Anno = %1 AND MovPnDett.NumReg = %2 AND MovPnDett.RigReg = 1")
                      .arg(LitSql(piAnno, tiposql::Intero), LitSql(plNumReg, tiposql::Lungo))
                : QStringLiteral("SELECT PianoConti.Cointest FROM PianoConti WHERE PianoConti.Gruppo = %1"
                                 " AND PianoConti.Mastro = %2 AND PianoConti.Conto = %3")
                      .arg(LitSql(psGruppoPartita, tiposql::Testo), LitSql(psMastroPartita, tiposql::Testo),
                          LitSql(psContoPartita, tiposql::Testo)));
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
        }
    }

    const TotaliCF cf { dTotCFImpon, dTotCFImposta, dTotCFEsente, dTotCFNonImpon, dTotCFImpNonEsposto,
        dTotFornImpSenzaSepDic };
    RigaPdcProgIva annoIva(ctx, piAnnoIva, tipo, gruppo, mastro, conto, "N");
    annoIva.Muovi("Imponibile", dTotImponibile);
    annoIva.Muovi("Imposta", dTotImposta);
    annoIva.Muovi("Esente", dTotEsente);
    annoIva.ContaFattura(psSegno == QLatin1String("+"));
    if (piAnnoDoc == piAnnoIva) {
        AggPdcProgIvaCoint(ctx, annoIva, cf, pbRifAnniPrec, cointest);
    } else {
        RigaPdcProgIva annoDoc(ctx, piAnnoDoc, tipo, gruppo, mastro, conto, "N");
        AggPdcProgIvaCoint(ctx, annoDoc, cf, pbRifAnniPrec, cointest);
        annoDoc.Scrivi();
    }
    annoIva.Scrivi();
}

} // namespace pn
