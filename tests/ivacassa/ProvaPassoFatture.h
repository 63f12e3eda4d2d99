/*
 * Seeds the tables an invoice pass reads, runs the pass, and reads back what it left in the
 * database and which closing steps it asked for. A test first calls ApriPasso, then writes
 * causals, codes, books and registrations, and then calls passo, which aligns the run context with
 * its arguments and hands AggIvaCassaFatture the recording object. The run, the connection and the
 * key come from the base fixture and are shared by the helpers. The recording object lives as long
 * as the fixture, so a second pass in one test adds to what the first recorded. The readers turn
 * rows into text lists so that one expectation can serve both database engines.
 */
#pragma once

// The invoice pass of a cash-basis VAT run on a small company: causals and VAT codes built per
// test, registrations with their line 1 and VAT rows, VAT books with their activities, and a
// recording stand-in for the steps that close each registration.

#include "aggiva/AggIvaProg.h"
#include "ivacassa/PassoFatture.h"
#include "ivacassa/ProvaDocumentiCassa.h"

#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>

namespace pn::test {

// Records the closing steps of every registration and answers as told.
class ChiusuraFattureRegistrata : public ChiusuraRegFattura
{
public:
    // The flag is stored before Registra decides, so a refused registration still leaves its entry
    // in righeTenute.
    bool InsPagRegFattura(ContestoIvaCassa &, QString &psMsgErr, int32_t lIdentifDoc, int16_t piAnno,
        int32_t plNumReg, int16_t piAnnoDataReg, int16_t piPeriodoReg, bool conRigheTenute) override
    {
        // The key is the number alone: registrations of two years with the same number share one
        // entry, and the last Ins or Canc call sets it.
        righeTenute[plNumReg] = conRigheTenute;
        return Registra(
            QStringLiteral("Ins"), psMsgErr, lIdentifDoc, piAnno, plNumReg, piAnnoDataReg, piPeriodoReg);
    }
    bool CancPagRegFattura(ContestoIvaCassa &, QString &psMsgErr, int32_t lIdentifDoc, int16_t piAnno,
        int32_t plNumReg, int16_t piAnnoDataReg, int16_t piPeriodoReg, bool conRigheTenute) override
    {
        righeTenute[plNumReg] = conRigheTenute;
        return Registra(
            QStringLiteral("Canc"), psMsgErr, lIdentifDoc, piAnno, plNumReg, piAnnoDataReg, piPeriodoReg);
    }
    // Does not look at rifiuta and leaves the error text alone, so this step succeeds even for a
    // test that refuses payments. An empty variation flag is logged as "-" to keep four fields in
    // the line, as in "CancDoc 5 - 122 D".
    bool CancDocCassa(ContestoIvaCassa &, QString &, int32_t lIdentifDoc, const QString &psNotaVar,
        Valuta pdImporto, const QDate &, const QDate &, const QString &psSegnoPrinc, int16_t,
        int32_t) override
    {
        // The three texts go in through one arg call, so a percent sign inside one of them is not
        // taken for a placeholder by the next.
        chiamate << QStringLiteral("CancDoc %1 %2 %3 %4")
                        .arg(lIdentifDoc)
                        .arg(psNotaVar.isEmpty() ? QStringLiteral("-") : psNotaVar, pdImporto.testoSql(),
                            psSegnoPrinc);
        return true;
    }

    // One list for the three kinds of call, so a test can check their order against each other as
    // well as their arguments.
    QStringList chiamate;
    QMap<int32_t, bool> righeTenute; // by registration: whether its held lines are to be read
    // Empty by default, which accepts every registration. A number put here refuses both the Ins
    // and the Canc call for it, whatever the year.
    QSet<int32_t> rifiuta; // registration numbers whose payments are refused

private:
    // Logs first and decides afterwards, so a refused call is in chiamate too. Document 7 on
    // registration 2025/1 in period 2025/3 gives "Ins 2025/1 doc 7 iva 2025/3".
    bool Registra(const QString &nome, QString &psMsgErr, int32_t identif, int16_t anno, int32_t numReg,
        int16_t annoIva, int16_t periodo)
    {
        chiamate << QStringLiteral("%1 %2/%3 doc %4 iva %5/%6")
                        .arg(nome)
                        .arg(anno)
                        .arg(numReg)
                        .arg(identif)
                        .arg(annoIva)
                        .arg(periodo);
        if (!rifiuta.contains(numReg))
            return true;
        // Appended, not assigned: messages already collected by the pass stay in front of this
        // one.
        psMsgErr += ACapo + QStringLiteral(" Pagamenti della registrazione %1 non registrati").arg(numReg);
        return false;
    }
};

// A causal of the tests with the flags the pass reads.
struct CausalePasso
{
    // Each field has a default, so a test names just the flags it varies, in the order declared
    // here as designated initialisers require.
    const char *codice = "VC";
    const char *tipoReg = "V";
    const char *tipoCausale = "V";
    const char *segnoPrinc = "D";
    const char *notaVar = nullptr;
    const char *fattDett = nullptr;
    const char *intraCee = nullptr;
    const char *revCharge = nullptr;
    const char *importNoCee = nullptr;
    const char *importAutRsm = nullptr;
    const char *splitPay = nullptr;
    const char *trasportatori = nullptr;
};

// A VAT code of the tests.
struct CodicePasso
{
    // There is no field for the rate: codicePasso writes 22 for whichever code is given, so a code
    // "10" made here also has rate 22.
    const char *iva = "22";
    const char *tipoIva = "0";
    const char *allegCF = nullptr;
    const char *impIvaNonEsp = nullptr;
    const char *fornImpSenzaSepDic = nullptr;
    const char *revCharge = nullptr;
    const char *codVentSpec = nullptr;
    const char *aggPlafond = nullptr;
};

// A registration's header.
struct TestataPasso
{
    int anno = 2025;
    int numReg = 1;
    const char *dataReg = "2025-03-10";
    const char *causale = "VC";
    const char *numDoc = "F1";
    const char *dataDoc = "2025-03-10";
    const char *statoIva = nullptr;
    const char *ivaPerCassa = "S";
    // Year and period are text here but go through Num instead of Tx, so they must hold a number
    // or stay null.
    const char *annoIva = nullptr;
    const char *periodoIva = nullptr;
    const char *preProt = "";
    // Seven characters, cut two, two and three for the VAT rows: "0501001" becomes group 05,
    // master 01, account 001.
    const char *conto = "0501001";
    bool rigaUno = true;
    // Not derived from the VAT rows: the default fits one row of 100 plus 22, so a test that
    // passes other rows must set the matching total itself.
    const char *totale = "122";
};

// A VAT row.
struct RigaIvaPasso
{
    // The tax is written as given and is not worked out from the taxable amount and the code.
    const char *iva = "22";
    const char *imponibile = "100";
    const char *imposta = "22";
    const char *imponibileND = nullptr;
    const char *impostaND = nullptr;
    const char *impVentilazione = nullptr;
};

class BasePassoFatture : public BaseIvaCassa
{
protected:
    // Has to succeed before the other helpers are used. A false result means ApriIvaCassa did not
    // open the engine, and the account is then not added.
    bool ApriPasso(MotoreProva motore)
    {
        if (!ApriIvaCassa(motore))
            return false;
        conto("0402001");
        return true;
    }

    void causalePasso(const CausalePasso &c)
    {
        // The first arg call fills %1 to %9 and the second the remaining %10 to %12, so both lists
        // must keep the order of the columns. Nothing is deleted first, unlike in codicePasso.
        esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoReg, TipoCausale, SegnoPrinc, NotaVar, "
                              "FattDett, IntraCee, RevCharge, ImportNoCee, ImportAutRsm, SplitPay, "
                              "Trasportatori) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12)")
                   .arg(Tx(c.codice), Tx(c.tipoReg), Tx(c.tipoCausale), Tx(c.segnoPrinc), Tx(c.notaVar),
                       Tx(c.fattDett), Tx(c.intraCee), Tx(c.revCharge), Tx(c.importNoCee))
                   .arg(Tx(c.importAutRsm), Tx(c.splitPay), Tx(c.trasportatori)));
    }

    void codicePasso(const CodicePasso &c)
    {
        // Removing the code first lets a test redefine one that is already in the table, whether
        // from the set-up or from an earlier call.
        esegui(QStringLiteral("DELETE FROM TabIva WHERE Iva = %1").arg(Tx(c.iva)));
        esegui(QStringLiteral("INSERT INTO TabIva (Iva, TipoIva, Aliquota, AllegCF, ImpIvaNonEsp, "
                              "FornImpSenzaSepDic, RevCharge, CodVentSpec, AggPlafond) VALUES (%1, %2, 22, "
                              "%3, %4, %5, %6, %7, %8)")
                   .arg(Tx(c.iva), Tx(c.tipoIva), Tx(c.allegCF), Tx(c.impIvaNonEsp), Tx(c.fornImpSenzaSepDic),
                       Tx(c.revCharge), Tx(c.codVentSpec), Tx(c.aggPlafond)));
    }

    // Without a second argument the registration gets one default VAT row; an empty list gives a
    // registration with no VAT rows.
    void testataPasso(const TestataPasso &t, const std::vector<RigaIvaPasso> &righe = { RigaIvaPasso {} })
    {
        esegui(
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, DataDoc, "
                           "IvaPerCassa, StatoIva, AnnoIva, PeriodoIva, PreProt, NumProt) VALUES (%1, %2, "
                           "%3, %4, '', %5, %6, %7, %8, %9, %10, %11, %12)")
                .arg(t.anno)
                .arg(t.numReg)
                .arg(Tx(t.dataReg), Tx(t.causale), Tx(t.numDoc), Tx(t.dataDoc), Tx(t.ivaPerCassa),
                    Tx(t.statoIva), Num(t.annoIva), Num(t.periodoIva), Tx(t.preProt))
                .arg(t.numReg));
        // The total goes in both as currency amount and as amount, so the two agree unless a test
        // writes its own line.
        if (t.rigaUno)
            riga({ .anno = t.anno,
                .numReg = t.numReg,
                .rigReg = 1,
                .conto = t.conto,
                .preDoc = "",
                .numDoc = t.numDoc,
                .dataDoc = t.dataDoc,
                .importoMon = t.totale,
                .importo = t.totale });
        // VAT rows are numbered from 1 in the order of the list, and all of them carry the
        // header's account.
        int n = 0;
        for (const RigaIvaPasso &r : righe) {
            const QString c = QString::fromLatin1(t.conto);
            esegui(QStringLiteral("INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, "
                                  "ImponibileND, ImpostaND, ImpVentilazione, TipoPartita, GruppoPartita, "
                                  "MastroPartita, ContoPartita) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, "
                                  "'C', %10, %11, %12)")
                       .arg(t.anno)
                       .arg(t.numReg)
                       .arg(++n)
                       .arg(Tx(r.iva), Num(r.imponibile), Num(r.imposta), Num(r.imponibileND),
                           Num(r.impostaND), Num(r.impVentilazione))
                       .arg(Tx(c.left(2).toLatin1().constData()), Tx(c.mid(2, 2).toLatin1().constData()),
                           Tx(c.mid(4).toLatin1().constData())));
        }
    }

    // Ties a book, known by year, register type and prefix, to an activity. The summary written by
    // riepilogo is reached through the same year and activity, so the two must be given matching
    // values.
    void libro(int anno, const char *tipoReg, const char *pref, const char *attivita)
    {
        esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, Attivita) VALUES (%1, %2, %3, %4)")
                   .arg(anno)
                   .arg(Tx(tipoReg), Tx(pref), Tx(attivita)));
    }

    void riepilogo(int anno, const char *attivita, const char *tipoLiq, const char *plafond = nullptr,
        const char *ultAgg = nullptr)
    {
        esegui(QStringLiteral(
            "INSERT INTO IvaRiep (Anno, DitAttivita, TipoLiq, Plafond, IvaPerCassaUltAgg) VALUES (%1, %2, "
            "%3, %4, %5)")
                   .arg(anno)
                   .arg(Tx(attivita), Tx(tipoLiq), Tx(plafond), Tx(ultAgg)));
    }

    // The run's context for a direction and a simulation argument, as the driver sets it.
    void preparaRun(const QString &segno, int16_t simulaz = 0)
    {
        // The same simulation argument chooses the tables and is stored in the run. passo also
        // puts it in the arguments, so that context and arguments cannot disagree.
        run->ImpostaTabelle(simulaz);
        run->miSimulaz = simulaz;
        run->msSegno = segno;
    }

    // One invoice pass over March 2025 (or the given arguments); its error text.
    QString passo(const QString &segno = QStringLiteral("+"), int16_t simulaz = 0,
        ArgomentiIvaCassa arg = PeriodoMarzo())
    {
        // The argument set is a copy, and the direction and simulation parameters overwrite
        // whatever it held: a test must pass those two separately.
        arg.psSegno = segno;
        arg.piSimulaz = simulaz;
        preparaRun(segno, simulaz);
        QString err;
        // The error text starts empty on every pass, while chiusura keeps the calls of earlier
        // passes.
        AggIvaCassaFatture(*run, arg, QStringLiteral("Prova - Fatture"), err, chiusura);
        return err;
    }

    // Static because it serves as a default argument of passo, where there is no object to call it
    // on. The dates are day/month/year text, unlike the ISO dates of the rows.
    static ArgomentiIvaCassa PeriodoMarzo()
    {
        ArgomentiIvaCassa a;
        a.psDataDa = QStringLiteral("01/03/2025");
        a.psDataA = QStringLiteral("31/03/2025");
        return a;
    }

    QString statoIva(int anno, int numReg)
    {
        const QVariant v
            = leggi(QStringLiteral("SELECT StatoIva FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                        .arg(anno)
                        .arg(numReg));
        // A null state reads "-", which keeps it apart from an empty one.
        return v.isNull() ? QStringLiteral("-") : v.toString();
    }

    // The non-zero amount columns of every row of a table, as "key: Column=value", sorted; the key
    // is made of the columns named in `chiave`.
    QStringList importi(const QString &tabella, const QStringList &chiave)
    {
        // The parameter hides the member of the same name, so the database key needs this->.
        QSqlQuery q = conn.Interroga(this->chiave, QStringLiteral("SELECT * FROM ") + tabella);
        QStringList r;
        while (q.next()) {
            const QSqlRecord rec = q.record();
            QStringList k;
            for (const QString &c : chiave)
                k << q.value(rec.indexOf(c)).toString();
            for (int i = 0; i < rec.count(); ++i) {
                const QString nome = rec.fieldName(i);
                // Key columns are skipped without regard to case, and names are lowered below,
                // because the engines may report column names in different case.
                if (chiave.contains(nome, Qt::CaseInsensitive))
                    continue;
                const QVariant v = q.value(i);
                if (v.isNull() || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                    continue;
                bool numero = false;
                const double d = v.toDouble(&numero);
                // Zero amounts are left out, so an expectation lists just what moved. A row with
                // nothing but zeros leaves no entry at all; conta can tell whether it exists. Text
                // that reads as a number is listed like an amount.
                if (!numero || d == 0)
                    continue;
                r << QStringLiteral("%1: %2=%3")
                         .arg(k.join(u'/'), nome.toLower(), Valuta::daDouble(d).testoSql());
            }
        }
        // The query has no ORDER BY, so sorting makes the result independent of the engine. The
        // order is that of text: "10" comes before "9".
        r.sort();
        return r;
    }

    int conta(const QString &tabella, const QString &dove = QStringLiteral("1 = 1"))
    {
        return leggi(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }

    // Rows of a query, columns joined by "|", numbers as plain decimals ("22", "-81.97"), Null "-".
    QStringList righe(const QString &sql)
    {
        // Row order is that of the query, so a caller expecting several rows needs an ORDER BY.
        QSqlQuery q = conn.Interroga(chiave, sql);
        QStringList r;
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                bool numero = false;
                const double d = v.toDouble(&numero);
                // Null is tested first, since converting it would show 0 or an empty text. Text
                // that reads as a number is normalised as well: "01" comes out as "1".
                campi << (v.isNull() ? QStringLiteral("-")
                        : numero     ? Valuta::daDouble(d).testoSql()
                                     : v.toString());
            }
            r << campi.join(u'|');
        }
        return r;
    }

    // Keys read year/code/register/prefix/period, so an empty prefix leaves two slashes together.
    // Another table with the same key columns can be named instead.
    QStringList ivaProg(const QString &tabella = QStringLiteral("IvaProg"))
    {
        return importi(tabella,
            { QStringLiteral("Anno"), QStringLiteral("Iva"), QStringLiteral("TipoReg"),
                QStringLiteral("Pref"), QStringLiteral("Periodo") });
    }

    ChiusuraFattureRegistrata chiusura;
};

} // namespace pn::test
