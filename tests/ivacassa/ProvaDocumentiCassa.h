/*
 * Builds a test company by writing journal rows straight into the database with SQL, then lets a
 * test hand one registration to the engine as an open recordset. The database must be opened
 * first, because that step also creates the run and the base account and causals on which later
 * rows depend. Registrations, lines and VAT rows are tied by year and number, and the selection
 * joins them to causal and account. The run's settlement and copy calls land in recorders owned by
 * the fixture, so a test can check what was asked without the real work being done.
 */
#pragma once

// A small cash-basis company for the tests of the cash-basis engine: accounts, causals, journal
// registrations with their lines and VAT rows, the invoice pass's selection of one registration,
// and a recording stand-in for the settlement of a document.

#include "ivacassa/ContestoIvaCassa.h"
#include "platform/db/CampiRiga.h"
#include "platform/db/GestRecDat.h"
#include "store/ProvaStore.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace pn::test {

// A null pointer becomes the bare word NULL, while any other string, "" included, goes through
// FormatSql as text. Dates such as "2025-03-10" take this path too.
inline QString Tx(const char *s)
{
    return s ? ggUtil().FormatSql(QString::fromUtf8(s), tiposql::Testo) : QStringLiteral("NULL");
}

// The digits enter the statement unquoted and unchecked, so "122" is written as 122 and a null
// pointer as NULL.
inline QString Num(const char *s)
{
    return s ? QString::fromLatin1(s) : QStringLiteral("NULL");
}

// An amount written as in SQL ("10.005").
inline Valuta Sql(const char *s)
{
    return Valuta::daDouble(QString::fromLatin1(s).toDouble());
}

// Records every settlement the ledger asks for and answers as told.
class SaldoRegistrato : public SaldoDocCassa
{
public:
    struct Chiamata
    {
        int32_t identif = 0;
        QDate procDa, procA;
        QString tipoReg;
    };
    bool AggSaldoDocCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat,
        const QString &psRecDat, const QDate &ptProcConcDa, const QDate &ptProcConcA,
        const QString &psTipoReg) override
    {
        // Identif is read at the moment of the call, because the recordset may stand elsewhere
        // when the test looks. The column is qualified with the run's own table name, so the
        // lookup follows whichever document table the run is set to. The call is recorded even
        // when the answer will be false.
        chiamate.push_back(
            { ggUtil().CLungo(pgRecDat.LeggiCampo(psRecDat, run.msTabCassaTes + QStringLiteral(".Identif"))),
                ptProcConcDa, ptProcConcA, psTipoReg });
        // The text is appended, so messages gathered before this call stay in place.
        if (!esito)
            psMsgErr += ACapo + QStringLiteral(" saldo non riuscito");
        return esito;
    }
    std::vector<Chiamata> chiamate;
    bool esito = true;
};

// Records every copy asked of a simulated run; finds nothing.
class CopiaRegistrata : public CopiaDocCassa
{
public:
    int32_t CopiaDocCassaApp(
        ContestoIvaCassa &, GestRecDat &, QString &, const ChiaveDocCassa &doc, int16_t &) override
    {
        copie.push_back(doc.numDoc);
        return -1;
    }
    QStringList copie;
};

// What a test builds its company with.
struct RegistrazioneCassa
{
    int anno = 2025;
    int numReg = 1;
    const char *dataReg = "2025-03-10";
    const char *causale = "FV";
    // Null here is written as SQL NULL, whereas an empty string is sent as text.
    const char *preDoc = nullptr;
    const char *numDoc = "F1";
    const char *dataDoc = "2025-03-10";
    const char *preDocOrig = nullptr, *numDocOrig = nullptr, *dataDocOrig = nullptr;
    const char *ivaPerCassa = "S";
    const char *statoIva = nullptr;
    const char *preProt = "";
    int numProt = 1;
};

// One journal line, tied to its registration by anno and numReg. The cash-basis flag defaults to
// "N" here but to "S" on the registration, so a line that should count as cash-basis must say so.
struct RigaCassa
{
    int anno = 2025;
    int numReg = 1;
    int rigReg = 1;
    const char *conto = "0501001"; // group, ledger and account run together: 2 + 2 + rest
    const char *preDoc = nullptr;
    const char *numDoc = nullptr;
    const char *dataDoc = nullptr;
    const char *dareAvere = "D";
    const char *importoMon = "122";
    const char *importo = "122";
    const char *ivaPerCassa = "N";
};

// Owns everything the run points to. ApriIvaCassa comes before any helper, and the run must be
// released before the database is closed.
class BaseIvaCassa : public DbProvaCaso
{
protected:
    bool ApriIvaCassa(MotoreProva motore)
    {
        if (!Apri(motore))
            return false;
        // The host is set before the run is constructed on this context.
        ctx.ggMenuClient = &host;
        run = std::make_unique<ContestoIvaCassa>(ctx, messaggi);
        // The run gets plain pointers to fixture members, so a test can set saldo.esito or read
        // saldo.chiamate while the run is in use.
        run->saldo = &saldo;
        run->copia = &copia;
        conto("0501001");
        // The four causals cover an invoice on side D, a credit note on A, a credit note on D, and
        // a collection with no register type.
        causale("FV", "V", "D", "N");
        causale("NC", "V", "A", "S");
        causale("NCD", "V", "D", "S");
        causale("INC", nullptr, "A", "N");
        return true;
    }

    // Splits the code by position: "0501001" gives group 05, ledger 01 and account 001. Without
    // dates, both processing bounds are NULL.
    void conto(const char *codice, const char *procDa = nullptr, const char *procA = nullptr)
    {
        const QString c = QString::fromLatin1(codice);
        esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, DataProcConcDa, DataProcConcA) "
                              "VALUES (%1, %2, %3, %4, %5)")
                   .arg(Tx(c.left(2).toLatin1().constData()), Tx(c.mid(2, 2).toLatin1().constData()),
                       Tx(c.mid(4).toLatin1().constData()), Tx(procDa), Tx(procA)));
    }
    void causale(const char *codice, const char *tipoReg, const char *segno, const char *notaVar)
    {
        esegui(QStringLiteral(
            "INSERT INTO Causali (Causale, TipoReg, SegnoPrinc, NotaVar) VALUES (%1, %2, %3, %4)")
                   .arg(Tx(codice), Tx(tipoReg), Tx(segno), Tx(notaVar)));
    }
    // The placeholders are filled in stages: two integers take %1 and %2, seven texts %3 to %9,
    // four texts %10 to %13, and the protocol number %14. Each later arg call scans the text
    // already inserted, so a value containing something like "%14" would be replaced as well.
    void registrazione(const RegistrazioneCassa &r)
    {
        esegui(
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, DataDoc, "
                           "PreDocOrig, NumDocOrig, DataDocOrig, IvaPerCassa, StatoIva, PreProt, NumProt) "
                           "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14)")
                .arg(r.anno)
                .arg(r.numReg)
                .arg(Tx(r.dataReg), Tx(r.causale), Tx(r.preDoc), Tx(r.numDoc), Tx(r.dataDoc),
                    Tx(r.preDocOrig), Tx(r.numDocOrig))
                .arg(Tx(r.dataDocOrig), Tx(r.ivaPerCassa), Tx(r.statoIva), Tx(r.preProt))
                .arg(r.numProt));
    }
    // After three integers, nine values fill %4 to %12 and the flag takes %13, so a new column
    // means renumbering the stages.
    void riga(const RigaCassa &r)
    {
        const QString c = QString::fromLatin1(r.conto);
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, GruppoPartita, MastroPartita, "
            "ContoPartita, PreDoc, NumDoc, DataDoc, DareAvere, ImportoMon, Importo, IvaPerCassa) "
            "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13)")
                   .arg(r.anno)
                   .arg(r.numReg)
                   .arg(r.rigReg)
                   .arg(Tx(c.left(2).toLatin1().constData()), Tx(c.mid(2, 2).toLatin1().constData()),
                       Tx(c.mid(4).toLatin1().constData()), Tx(r.preDoc), Tx(r.numDoc), Tx(r.dataDoc),
                       Tx(r.dareAvere), Num(r.importoMon), Num(r.importo))
                   .arg(Tx(r.ivaPerCassa)));
    }
    // The account belongs to the VAT row and need not match the journal line's. The selection
    // takes its processing dates from this one.
    void rigaIva(int anno, int numReg, int rigaIva, const char *iva, const char *imponibile,
        const char *imposta, const char *conto = "0501001")
    {
        const QString c = QString::fromLatin1(conto);
        esegui(QStringLiteral(
            "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, GruppoPartita, "
            "MastroPartita, ContoPartita) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                   .arg(anno)
                   .arg(numReg)
                   .arg(rigaIva)
                   .arg(Tx(iva), Num(imponibile), Num(imposta), Tx(c.left(2).toLatin1().constData()),
                       Tx(c.mid(2, 2).toLatin1().constData()), Tx(c.mid(4).toLatin1().constData())));
    }
    // An invoice registration with its line 1 and one VAT row.
    void fattura(RegistrazioneCassa r, const char *totale = "122", const char *importoMon = nullptr)
    {
        registrazione(r);
        // Account, side and cash-basis flag keep the RigaCassa defaults: 0501001, D and "N".
        // Without importoMon, both amounts equal totale.
        riga({ .anno = r.anno,
            .numReg = r.numReg,
            .rigReg = 1,
            .preDoc = r.preDoc,
            .numDoc = r.numDoc,
            .dataDoc = r.dataDoc,
            .importoMon = importoMon ? importoMon : totale,
            .importo = totale });
        // The VAT row stays at 100 plus 22 whatever totale is, so a total other than 122 gives a
        // registration whose line and VAT differ.
        rigaIva(r.anno, r.numReg, 1, "22", "100", "22");
    }

    // The invoice pass's selection of one registration, standing on its first VAT row.
    QString selezione(int anno, int numReg)
    {
        // The inner joins return nothing if the causal or the VAT rows are absent. The left join
        // keeps a VAT row whose account is not in the chart, with both processing dates NULL.
        return sel.ApriRecDat(conn, chiave, {},
            QStringLiteral(
                "SELECT MovPnTes.Anno, MovPnTes.NumReg, MovPnTes.DataReg, MovPnTes.PreDoc, MovPnTes.NumDoc, "
                "MovPnTes.DataDoc, MovPnTes.PreDocOrig, MovPnTes.NumDocOrig, MovPnTes.DataDocOrig, "
                "MovPnTes.PreProt, MovPnTes.NumProt, MovPnTes.DataProt, MovPnIva.Iva, MovPnIva.RigaIva, "
                "MovPnIva.Imponibile, "
                "MovPnIva.Imposta, "
                "MovPnIva.GruppoPartita, MovPnIva.MastroPartita, MovPnIva.ContoPartita, Causali.NotaVar, "
                "Causali.SegnoPrinc, Causali.TipoReg, PianoConti.DataProcConcDa, PianoConti.DataProcConcA "
                "FROM ((MovPnTes INNER JOIN Causali ON MovPnTes.Causale = Causali.Causale) INNER JOIN "
                "MovPnIva "
                "ON MovPnTes.Anno = MovPnIva.Anno AND MovPnTes.NumReg = MovPnIva.NumReg) LEFT JOIN "
                "PianoConti "
                "ON MovPnIva.GruppoPartita = PianoConti.Gruppo AND MovPnIva.MastroPartita = "
                "PianoConti.Mastro "
                "AND MovPnIva.ContoPartita = PianoConti.Conto WHERE MovPnTes.Anno = %1 AND MovPnTes.NumReg = "
                "%2 "
                "ORDER BY MovPnIva.RigaIva")
                .arg(anno)
                .arg(numReg),
            false, tiporecdat::Snapshot);
    }

    // A document of the ledger written directly, as earlier runs left it.
    void documento(int identif, const char *numDoc = "F1", const char *dataDoc = "2025-03-10",
        const char *impNotaVar = nullptr, const char *tabella = "MovPnCassaTes", const char *segno = "D")
    {
        // Account, registration 2025/1, total 122 and the unsettled flag are fixed. The table name
        // is inserted as it stands, so tabella can name another table with the same columns.
        esegui(QStringLiteral(
            "INSERT INTO %1 (Identif, PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, "
            "ContoPartita, AnnoReg, NumReg, DataSaldo, ImpTotale, Saldato, SegnoPrinc, TipoReg, "
            "ImpNotaVar) VALUES (%2, '', %3, %4, '05', '01', '001', 2025, 1, '2026-03-10', 122, "
            "'N', %5, 'V', %6)")
                   .arg(QString::fromLatin1(tabella))
                   .arg(identif)
                   .arg(Tx(numDoc), Tx(dataDoc), Tx(segno), Num(impNotaVar)));
    }

    // Returns the first column of the first row. No row gives an invalid QVariant, which isValid
    // tells apart from a NULL column.
    QVariant leggi(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    Valuta importo(const QString &sql) { return ggUtil().CValuta(leggi(sql)); }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    SaldoRegistrato saldo;
    CopiaRegistrata copia;
    // Declared after the host, messages and recorders, so it is destroyed before them.
    std::unique_ptr<ContestoIvaCassa> run;
    GestRecDat sel;
    GestRecDat doc;
};

// Caso must have a member nome that can be appended to a std::string. A case named "Base" on
// SQLite becomes "Sqlite_Base". GoogleTest needs unique names made of letters, digits and
// underscores.
template<typename Caso>
std::string NomeCasoMotore(const ::testing::TestParamInfo<std::tuple<MotoreProva, Caso>> &info)
{
    return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
        + std::get<1>(info.param).nome;
}

// A fixture of one engine, no cases.
class ProvaDocumentiCassa : public ::testing::TestWithParam<MotoreProva>, public BaseIvaCassa
{
protected:
    ProvaDocumentiCassa() { SaltaSenzaServer(GetParam()); }
    void SetUp() override { ApriIvaCassa(GetParam()); }
    void TearDown() override
    {
        // The run is built on the fixture's context, so it goes before the database is closed.
        run.reset();
        Chiudi();
    }
};

} // namespace pn::test
