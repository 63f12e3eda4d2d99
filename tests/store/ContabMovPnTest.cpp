// Posting of journal entries from their working tables into their archive, on both engines: the
// copies, the progressives of the journal, the due dates, the clearing of the sources, one unit
// of work per entry, the due-dates-only mode and the errors handed to the caller.

#include "store/ContabMovPn.h"

#include "ProvaContab.h"
#include "ProvaStore.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "scadenze/ScriviScadenze.h"
#include "store/Archivi.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

const DescrittoreArchivio &Archivio(const char *lettera)
{
    return *ArchivioDi(QString::fromLatin1(lettera));
}

// The call of the commit of an edited entry: from the working tables of the archive, with its
// due dates, in a unit of work of its own.
ArgContabMovPn Commit(const DescrittoreArchivio &a, int32_t numReg = 7)
{
    ArgContabMovPn arg;
    arg.psFileTes = a.testata;
    arg.psFileDett = a.righeApp;
    arg.psFileIva = a.ivaApp;
    arg.pbCreaScad = true;
    arg.piAnno = 2026;
    arg.plNumRegDa = numReg;
    arg.plNumRegA = numReg;
    arg.pbScadDaPN = true;
    arg.psTipoArc = a.tipoArchivio;
    return arg;
}

// The due-dates-only posting of entry 7 from the posted tables of an archive.
ArgContabMovPn SoloScadenze(const DescrittoreArchivio &a)
{
    ArgContabMovPn arg;
    arg.psFileTes = a.testata;
    arg.psFileDett = a.righe;
    arg.pbCreaScad = true;
    arg.piAnno = 2026;
    arg.plNumRegDa = 7;
    arg.plNumRegA = 7;
    arg.pbSoloScad = true;
    arg.psTipoArc = a.tipoArchivio;
    return arg;
}

// What the tests look at after a posting.
class Contabilita
{
protected:
    void Prepara(DbConn &c, const QString &k, Contesto &x)
    {
        conn_ = &c;
        chiave_ = k;
        // The test is the posting's caller, who holds the entries: the callers' own tests check the lock.
        c.RichiediTenuta(false);
        x.ggMenuClient = &host;
        RiferimentiContab([&](const QString &sql) { EseguiInTransazione(c, k, sql); });
    }
    void Scrivi(const DescrittoreArchivio &a, const Registrazione &r)
    {
        ScriviRegistrazione([&](const QString &sql) { EseguiInTransazione(*conn_, chiave_, sql); }, a.testata,
            a.righeApp, a.ivaApp, r);
    }
    void ScriviPostata(const DescrittoreArchivio &a, const Registrazione &r)
    {
        ScriviRegistrazione([&](const QString &sql) { EseguiInTransazione(*conn_, chiave_, sql); }, a.testata,
            a.righe, a.iva, r);
    }
    int Conta(const QString &tabella, const QString &dove = QStringLiteral("1 = 1"))
    {
        QSqlQuery q = conn_->Interroga(
            chiave_, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove));
        return q.next() ? q.value(0).toInt() : -1;
    }
    int ContaMov(const QString &tabella, int32_t numReg = 7)
    {
        return Conta(tabella, QStringLiteral("Anno = 2026 AND NumReg = %1").arg(numReg));
    }
    Progressivi Prog(const char *tipo, const char *g, const char *m, const char *c)
    {
        return LeggiProgressivi(*conn_, chiave_, 2026, QString::fromLatin1(tipo), QString::fromLatin1(g),
            QString::fromLatin1(m), QString::fromLatin1(c));
    }
    // Every row of an entry in a table, every column as text, in key order.
    QStringList Righe(const QString &tabella, const QString &ordine, int32_t numReg = 7)
    {
        QSqlQuery q = conn_->Interroga(chiave_,
            QStringLiteral("SELECT * FROM %1 WHERE Anno = 2026 AND NumReg = %2 ORDER BY %3")
                .arg(tabella)
                .arg(numReg)
                .arg(ordine));
        QStringList r;
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.record().count(); ++i)
                campi << q.record().fieldName(i).toLower() + u'=' + q.value(i).toString();
            r << campi.join(u'|');
        }
        return r;
    }
    // A writer of due dates that only records what it was handed.
    ScrittoreScadenze Registratore()
    {
        return [this](const Contesto &, SinkMessaggi &, ArgScriviScadenze &a) { scritte.push_back(a); };
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    std::vector<ArgScriviScadenze> scritte;

private:
    DbConn *conn_ = nullptr;
    QString chiave_;
};

class Contabilizza : public DbProva, public Contabilita
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        Prepara(conn, chiave, ctx);
    }
    Registrazione Fattura(int32_t numReg = 7)
    {
        Registrazione r;
        r.numReg = numReg;
        r.righe = FatturaVendita();
        return r;
    }
    // The invoice of the invoicing program's document 2026/55.
    Registrazione FatturaDelDocumento55()
    {
        Registrazione r = Fattura();
        r.annoFat = 2026;
        r.numRifFat = 55;
        return r;
    }
    int32_t ErroreDuplicato() const
    {
        return suServer() ? errori::ChiaveDuplicataOdbc : errori::ChiaveDuplicata;
    }
};

// --- one entry into each archive, with the real due-date writer ------------------------------

using CasoArchivio = std::tuple<MotoreProva, const char *>;

class ContabilizzaArchivio : public ::testing::TestWithParam<CasoArchivio>,
                             public DbProvaCaso,
                             public Contabilita
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        Prepara(conn, chiave, ctx);
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(ContabilizzaArchivio, RigheIvaScadenzeEOrigineSvuotata)
{
    const DescrittoreArchivio &a = Archivio(std::get<1>(GetParam()));
    const bool giornale = a.tipoArchivio == u"N";
    Registrazione r;
    r.righe = FatturaVendita();
    Scrivi(a, r);
    // Another entry under edit in the same working tables stays where it is.
    Registrazione altra = r;
    altra.numReg = 8;
    ScriviRegistrazione(
        [&](const QString &sql) { esegui(sql); }, a.testata, a.righeApp, a.ivaApp, altra, false);
    const QStringList attese = Righe(a.righeApp, QStringLiteral("RigReg"));
    const QStringList ivaAttese = Righe(a.ivaApp, QStringLiteral("RigaIva"));

    ArgContabMovPn arg = Commit(a);
    arg.psErrori = QStringLiteral("prima");
    arg.plNumRegCont = -1;
    ContabMovPn(ctx, messaggi, arg);

    EXPECT_EQ(arg.piNumErr, 0);
    EXPECT_EQ(arg.psErrori, QStringLiteral("prima"));
    EXPECT_TRUE(arg.psMsg.isEmpty());
    EXPECT_EQ(arg.plNumRegCont, 7);
    EXPECT_EQ(Righe(a.righe, QStringLiteral("RigReg")), attese);
    EXPECT_EQ(Righe(a.iva, QStringLiteral("RigaIva")), ivaAttese);
    EXPECT_EQ(ContaMov(a.righeApp), 0);
    EXPECT_EQ(ContaMov(a.ivaApp), 0);
    EXPECT_EQ(ContaMov(a.righeApp, 8), 3);
    EXPECT_EQ(ContaMov(a.ivaApp, 8), 2);

    if (giornale) {
        const Progressivi cliente = Prog("3", "01", "03", "101");
        EXPECT_EQ(cliente.progrDare, Eur("1220"));
        EXPECT_FALSE(cliente.progrAvere.has_value());
        EXPECT_EQ(cliente.ultAgg, QDate(2026, 3, 10));
        EXPECT_EQ(Prog("1", "40", "10", "001").progrAvere, Eur("1000"));
        EXPECT_EQ(Prog("1", "25", "01", "001").progrAvere, Eur("220"));
    } else {
        EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
    }

    // Three monthly instalments, under the entry's number (negated in the staging archive), with
    // the customer's bank.
    const int32_t numScad = a.tipoArchivio == u"A" ? -7 : 7;
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"),
                  QStringLiteral("AnnoReg = 2026 AND NumReg = %1 AND BancaCF = "
                                 "'Intesa' AND ImportoFatt = 1220")
                      .arg(numScad)),
        3);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze")), 3);
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// The invoicing program filed the invoice's due dates under its protocol before the entry was
// posted, with no registration number; a purchase of the same prefix, number and date and an
// invoice of another year keep theirs.
TEST_P(ContabilizzaArchivio, ScadenzeDelProgrammaFattureSeguonoIlNumero)
{
    const DescrittoreArchivio &a = Archivio(std::get<1>(GetParam()));
    esegui(QStringLiteral(
        "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, PreProt, NumProt, DataProt, Tipo, GruppoScad, "
        "MastroScad, ContoScad, Insoluto, DataScad, ImportoScad) VALUES "
        "(2026, 100, 2026, NULL, 'V', 42, '2026-03-10', '3', '01', '03', '101', 'N', '2026-04-30', 1220), "
        "(2026, 101, 2026, 5, 'V', 42, '2026-03-10', '2', '02', '01', '201', 'N', '2026-04-30', 300), "
        "(2025, 102, 2025, 3, 'V', 42, '2026-03-10', '3', '01', '03', '101', 'N', '2025-04-30', 90)"));
    Registrazione r;
    r.righe = FatturaVendita();
    Scrivi(a, r);

    ArgContabMovPn arg = Commit(a);
    ContabMovPn(ctx, messaggi, arg);
    ASSERT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();

    const int32_t numScad = a.tipoArchivio == u"A" ? -7 : 7;
    EXPECT_EQ(
        Conta(QStringLiteral("Scadenze"), QStringLiteral("NumProg = 100 AND NumReg = %1").arg(numScad)), 1);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumProg = 101 AND NumReg = 5")), 1);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumProg = 102 AND NumReg = 3")), 1);
    // The entry's own instalments beside the filed one.
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = %1").arg(numScad)), 4);
}

std::string NomeCasoArchivio(const ::testing::TestParamInfo<CasoArchivio> &info)
{
    const char *nomi[] = { "Giornale", "Extracontabile", "Appoggio" };
    const int i = std::get<1>(info.param)[0] == 'N' ? 0 : (std::get<1>(info.param)[0] == 'F' ? 1 : 2);
    return std::string(nomi[i]) + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
}

INSTANTIATE_TEST_SUITE_P(Archivi, ContabilizzaArchivio,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::Values("N", "F", "A")),
    NomeCasoArchivio);

// --- failures ----------------------------------------------------------------------------------

TEST_P(Contabilizza, ErroreSullaSecondaRigaNonLasciaNulla)
{
    Scrivi(Archivio("N"), Fattura());
    // A line 2 of the entry already in the journal: the copy of the second line is refused.
    esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, 2, 5)"));
    ArgContabMovPn arg = Commit(Archivio("N"));
    arg.psErrori = QStringLiteral("Commit:");
    ContabMovPn(ctx, messaggi, arg);

    EXPECT_EQ(arg.piNumErr, 1);
    const QString inizio = QStringLiteral("Commit: (ContabMovPn) Errore n°%1 Registrazione 2026/7, riga 2: ")
                               .arg(ErroreDuplicato());
    EXPECT_TRUE(arg.psErrori.startsWith(inizio)) << arg.psErrori.toStdString();
    EXPECT_EQ(arg.psErrori.count(QStringLiteral("(ContabMovPn)")), 1);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett")), 1); // only the row that was there
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIva")), 0);
    EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp")), 3);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIvaApp")), 2);
}

// An amount that only the copy carries (the non-deductible tax), out of the amounts' range on a
// line, is told by the copy row by row with the line it is on: nothing of the entry is written.
TEST_P(Contabilizza, ImportoCopiatoFuoriLimiteRifiutatoConLaSuaRiga)
{
    Scrivi(Archivio("N"), Fattura());
    esegui(QStringLiteral("UPDATE MovPnDettApp SET ImpostaIndetr = 100000000000 WHERE RigReg = 2"));
    ArgContabMovPn arg = Commit(Archivio("N"));
    ContabMovPn(ctx, messaggi, arg);

    EXPECT_EQ(arg.piNumErr, 1);
    EXPECT_TRUE(arg.psErrori.contains(QStringLiteral("Registrazione 2026/7, riga 2: ")))
        << arg.psErrori.toStdString();
    EXPECT_TRUE(arg.psErrori.contains(QStringLiteral("fuori dai limiti"))) << arg.psErrori.toStdString();
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIva")), 0);
    EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp")), 3);
}

// The same for an amount of a VAT row: the copy row by row refuses it, the entry goes back whole.
TEST_P(Contabilizza, ImportoDiRigaIvaFuoriLimiteNonLasciaNulla)
{
    Scrivi(Archivio("N"), Fattura());
    esegui(QStringLiteral("UPDATE MovPnIvaApp SET Imposta = -100000000000 WHERE RigaIva = 2"));
    ArgContabMovPn arg = Commit(Archivio("N"));
    ContabMovPn(ctx, messaggi, arg);

    EXPECT_EQ(arg.piNumErr, 1);
    EXPECT_TRUE(arg.psErrori.contains(QStringLiteral("fuori dai limiti"))) << arg.psErrori.toStdString();
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIva")), 0);
    EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIvaApp")), 2);
}

// The VAT rows go by one statement; a row refused there is told by the copy row by row, and the
// whole entry goes back.
TEST_P(Contabilizza, RigaIvaGiaNellArchivioNonLasciaNulla)
{
    Scrivi(Archivio("N"), Fattura());
    esegui(QStringLiteral("INSERT INTO MovPnIva (Anno, NumReg, RigaIva) VALUES (2026, 7, 2)"));
    ArgContabMovPn arg = Commit(Archivio("N"));
    ContabMovPn(ctx, messaggi, arg);

    EXPECT_EQ(arg.piNumErr, 1);
    const QString inizio
        = QStringLiteral(" (ContabMovPn) Errore n°%1 Registrazione 2026/7: ").arg(ErroreDuplicato());
    EXPECT_TRUE(arg.psErrori.startsWith(inizio)) << arg.psErrori.toStdString();
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIva")), 1); // only the row that was there
    EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp")), 3);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIvaApp")), 2);
}

TEST_P(Contabilizza, ErroreNellaTransazioneDelChiamanteAnnullaSoloLaRegistrazione)
{
    Scrivi(Archivio("N"), Fattura());
    esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, 3, 5)"));
    ArgContabMovPn arg = Commit(Archivio("N"));
    arg.pbInTrans = true;
    arg.pbCreaScad = false;
    InUnitaDiLavoro(conn, chiave, [&] {
        conn.EseguiSql(chiave, QStringLiteral("INSERT INTO CentriDiCosto (CentroDiCosto) VALUES ('C1')"));
        ContabMovPn(ctx, messaggi, arg);
        EXPECT_EQ(arg.piNumErr, 1);
        // The caller's unit of work goes on after the failed entry.
        conn.EseguiSql(chiave, QStringLiteral("INSERT INTO CentriDiCosto (CentroDiCosto) VALUES ('C2')"));
    });
    EXPECT_EQ(Conta(QStringLiteral("CentriDiCosto")), 2);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett")), 1);
    EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp")), 3);
}

TEST_P(Contabilizza, NellaTransazioneDelChiamanteConfermataConLui)
{
    Scrivi(Archivio("N"), Fattura());
    ArgContabMovPn arg = Commit(Archivio("N"));
    arg.pbInTrans = true;
    conn.IniziaTrans(chiave);
    ContabMovPn(ctx, messaggi, arg);
    EXPECT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    EXPECT_EQ(conn.Profondita(chiave), 1);
    conn.AnnullaTrans(chiave);
    // The caller's rollback takes the entry back with everything else.
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp")), 3);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze")), 0);
    EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
}

TEST_P(Contabilizza, IlPrimoErroreFermaLeRegistrazioniSeguenti)
{
    Registrazione sbilanciata = Fattura(8);
    sbilanciata.righe[0].importo = "1219.99";
    sbilanciata.righe[0].importoMon = "1220";
    for (const Registrazione &r : { Fattura(7), sbilanciata, Fattura(9) })
        Scrivi(Archivio("N"), r);
    ArgContabMovPn arg = Commit(Archivio("N"));
    arg.plNumRegDa = 1;
    arg.plNumRegA = 0;
    ContabMovPn(ctx, messaggi, arg);

    EXPECT_EQ(arg.piNumErr, 1);
    EXPECT_EQ(arg.plNumRegCont, 7);
    // The entry posted before the error stays posted.
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett"), 7), 3);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp"), 7), 0);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze")), 3);
    for (int32_t n : { 8, 9 }) {
        EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett"), n), 0);
        EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp"), n), 3);
    }
    EXPECT_EQ(Prog("3", "01", "03", "101").progrDare, Eur("1220"));
}

// A range of more entries than the posting holds at a time: every entry is posted once, in order
// of number, and its source left empty.
TEST_P(Contabilizza, IntervalloPiuLungoDelleTestateTenuteContabilizzaOgniRegistrazione)
{
    constexpr int32_t Registrazioni = 520;
    InUnitaDiLavoro(conn, chiave, [&] {
        for (int32_t n = 1; n <= Registrazioni; ++n) {
            Registrazione r = Fattura(n);
            r.righeIva = 0;
            ScriviRegistrazione([&](const QString &sql) { conn.EseguiSql(chiave, sql); },
                Archivio("N").testata, Archivio("N").righeApp, Archivio("N").ivaApp, r);
        }
    });
    ArgContabMovPn arg = Commit(Archivio("N"));
    arg.plNumRegDa = 0;
    arg.plNumRegA = 0;
    ContabMovPn(ctx, messaggi, arg, Registratore());
    EXPECT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    EXPECT_EQ(arg.plNumRegCont, Registrazioni);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett")), 3 * Registrazioni);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    ASSERT_EQ(scritte.size(), static_cast<size_t>(Registrazioni));
    for (int32_t n = 1; n <= Registrazioni; ++n)
        ASSERT_EQ(scritte[static_cast<size_t>(n - 1)].plNumReg, n);
    EXPECT_EQ(Prog("3", "01", "03", "101").progrDare, Eur("634400"));
}

// A full page of headers ending on a number not above zero would be read again and again, the
// next page having no lower bound: the posting ends there, every entry posted once.
TEST_P(Contabilizza, UnaPaginaCheNonAvanzaChiudeLIntervallo)
{
    constexpr int32_t Registrazioni = 500;
    InUnitaDiLavoro(conn, chiave, [&] {
        for (int32_t n = 1 - Registrazioni; n <= 0; ++n) {
            Registrazione r = Fattura(n);
            r.righeIva = 0;
            ScriviRegistrazione([&](const QString &sql) { conn.EseguiSql(chiave, sql); },
                Archivio("N").testata, Archivio("N").righeApp, Archivio("N").ivaApp, r);
        }
    });
    ArgContabMovPn arg = Commit(Archivio("N"));
    arg.plNumRegDa = 0;
    arg.plNumRegA = 0;
    ContabMovPn(ctx, messaggi, arg, Registratore());
    EXPECT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett")), 3 * Registrazioni);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(scritte.size(), static_cast<size_t>(Registrazioni));
}

struct CasoSbilancio
{
    const char *nome;
    const char *importo, *importoMon; // of the customer line, against 1.000 + 220 in credit
    const char *differenza;
};

class Sbilancio : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoSbilancio>>,
                  public DbProvaCaso,
                  public Contabilita
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        Prepara(conn, chiave, ctx);
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(Sbilancio, RifiutataPrimaDiScrivereConAnnoNumeroEDifferenza)
{
    const CasoSbilancio &c = std::get<1>(GetParam());
    Registrazione r;
    r.numReg = 15;
    r.righe = FatturaVendita();
    r.righe[0].importo = c.importo;
    r.righe[0].importoMon = c.importoMon;
    Scrivi(Archivio("N"), r);
    ArgContabMovPn arg = Commit(Archivio("N"), 15);
    ContabMovPn(ctx, messaggi, arg);

    EXPECT_EQ(arg.piNumErr, 1);
    EXPECT_EQ(arg.psErrori,
        QStringLiteral(" (ContabMovPn) Errore n°%1 Registrazione 2026/15: dare e avere non quadrano: %2")
            .arg(errori::MovimentoNonQuadrato)
            .arg(QString::fromUtf8(c.differenza)));
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett"), 15), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIva"), 15), 0);
    EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp"), 15), 3);
}

INSTANTIATE_TEST_SUITE_P(Casi, Sbilancio,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoSbilancio { "MonetaDiConto", "1219.99", "1220",
                              "differenza -0,01 in moneta di conto, 0,00 in moneta della registrazione" },
            CasoSbilancio { "MonetaDellaRegistrazione", "1220", "1220.005",
                "differenza 0,00 in moneta di conto, 0,0050 in moneta della registrazione" },
            CasoSbilancio { "Entrambe", "1000", "1000",
                "differenza -220,00 in moneta di conto, -220,00 in moneta della registrazione" })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoSbilancio>> &info) {
        return std::string(std::get<1>(info.param).nome)
            + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
    });

TEST_P(Contabilizza, CalcoloScadenzeFallitoLasciaLOrigineENonContabilizza)
{
    Registrazione r = Fattura();
    r.pagamento = "BAD";
    Scrivi(Archivio("N"), r);
    ArgContabMovPn arg = Commit(Archivio("N"));
    ContabMovPn(ctx, messaggi, arg);

    EXPECT_GE(arg.piNumErr, 1);
    EXPECT_FALSE(arg.psErrori.isEmpty());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errori nel calcolo scadenze: ")));
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIva")), 0);
    EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp")), 3);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIvaApp")), 2);
}

TEST_P(Contabilizza, CondizioneDiPagamentoInesistenteEUnErrore)
{
    Registrazione r = Fattura();
    r.pagamento = "XX";
    Scrivi(Archivio("N"), r);
    ArgContabMovPn arg = Commit(Archivio("N"));
    ContabMovPn(ctx, messaggi, arg);
    EXPECT_EQ(arg.piNumErr, 1);
    EXPECT_TRUE(arg.psErrori.contains(QStringLiteral("Registrazione 2026/7: Condizione di pagamento \"XX\"")))
        << arg.psErrori.toStdString();
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp")), 3);
}

TEST_P(Contabilizza, ArchivioSconosciutoRifiutatoSenzaScrivere)
{
    Scrivi(Archivio("N"), Fattura());
    ArgContabMovPn arg = Commit(Archivio("N"));
    arg.psTipoArc = QStringLiteral("X");
    ContabMovPn(ctx, messaggi, arg);
    EXPECT_EQ(arg.piNumErr, 1);
    EXPECT_TRUE(arg.psErrori.contains(QStringLiteral("Archivio sconosciuto")));
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp")), 3);
}

// --- range, entries without lines, archive letter ---------------------------------------------

TEST_P(Contabilizza, IntervalloVuoto)
{
    ArgContabMovPn arg = Commit(Archivio("N"), 99);
    arg.psErrori = QStringLiteral("x");
    arg.piNumErr = 5;
    ContabMovPn(ctx, messaggi, arg);
    EXPECT_EQ(arg.piNumErr, 0);
    EXPECT_EQ(arg.psMsg, QStringLiteral("Non ci sono movimenti nell'intervallo"));
    EXPECT_EQ(arg.psErrori, QStringLiteral("x"));
}

TEST_P(Contabilizza, RegistrazioneSenzaRigheSaltata)
{
    Registrazione r = Fattura();
    r.righe.clear();
    Scrivi(Archivio("N"), r);
    ArgContabMovPn arg = Commit(Archivio("N"));
    arg.plNumRegCont = -1;
    ContabMovPn(ctx, messaggi, arg);
    EXPECT_EQ(arg.piNumErr, 0);
    EXPECT_TRUE(arg.psMsg.isEmpty());
    EXPECT_EQ(arg.plNumRegCont, -1);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIvaApp")), 2); // left where they are
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIva")), 0);
    EXPECT_EQ(conn.Profondita(chiave), 0);
}

TEST_P(Contabilizza, LetteraDellArchivioMinuscola)
{
    Scrivi(Archivio("A"), Fattura());
    ArgContabMovPn arg = Commit(Archivio("A"));
    arg.psTipoArc = QStringLiteral("a");
    ContabMovPn(ctx, messaggi, arg, Registratore());
    EXPECT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettFatt")), 3);
    ASSERT_EQ(scritte.size(), 1u);
    EXPECT_EQ(scritte[0].plNumReg, -7);
}

TEST_P(Contabilizza, AperturaMuoveIlSaldoIniziale)
{
    Registrazione r;
    r.causale = "APE";
    r.righe = { { "3", "01", "03", "101", "D", "500" }, { "1", "40", "10", "001", "a", "500" } };
    Scrivi(Archivio("N"), r);
    ArgContabMovPn arg = Commit(Archivio("N"));
    ContabMovPn(ctx, messaggi, arg);
    EXPECT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    EXPECT_EQ(Prog("3", "01", "03", "101").saldoIniziale, Eur("500"));
    EXPECT_EQ(Prog("1", "40", "10", "001").saldoIniziale, Eur("-500"));
    EXPECT_FALSE(Prog("3", "01", "03", "101").progrDare.has_value());
}

// Fault pinned: a progressive pushed past the amounts' range was stored where it could no more
// be read (on a file) or refused as "bigint out of range" (on the server).
TEST_P(Contabilizza, ProgressivoCheUscirebbeDaiLimitiRifiutaLaRegistrazione)
{
    esegui(QStringLiteral("INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                          "ProgrAvere) VALUES (2026, '1', '40', '10', '001', 99999999999.99)"));
    Registrazione r;
    r.causale = "GC";
    r.righeIva = 0;
    r.righe = { { "3", "01", "03", "101", "D", "0.01" }, { "1", "40", "10", "001", "A", "0.01" } };
    Scrivi(Archivio("N"), r);
    ArgContabMovPn arg = Commit(Archivio("N"));
    ContabMovPn(ctx, messaggi, arg);

    EXPECT_EQ(arg.piNumErr, 1);
    EXPECT_TRUE(arg.psErrori.startsWith(QStringLiteral(
        " (ContabMovPn) Errore n°6 Registrazione 2026/7, riga 2: Progressivo avere del conto 40 10 001 (anno "
        "2026) fuori dai limiti ammessi (±99.999.999.999,9999)")))
        << arg.psErrori.toStdString();
    EXPECT_EQ(Prog("1", "40", "10", "001").progrAvere, Eur("99999999999.99"));
    EXPECT_FALSE(Prog("3", "01", "03", "101").esiste);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp")), 2);
}

// A line whose amount is past the range (written around the program) is refused before
// anything of its entry is written.
TEST_P(Contabilizza, ImportoDiRigaFuoriLimiteRifiutatoPrimaDiScrivere)
{
    Registrazione r;
    r.causale = "GC";
    r.righeIva = 0;
    r.righe = { { "3", "01", "03", "101", "D", "100000000000" },
        { "1", "40", "10", "001", "A", "100000000000" } };
    Scrivi(Archivio("N"), r);
    ArgContabMovPn arg = Commit(Archivio("N"));
    ContabMovPn(ctx, messaggi, arg);

    EXPECT_EQ(arg.piNumErr, 1);
    EXPECT_TRUE(arg.psErrori.contains(
        QStringLiteral("Importo della riga 1 fuori dai limiti ammessi (±99.999.999.999,9999)")))
        << arg.psErrori.toStdString();
    EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDettApp")), 2);
}

// The conditions read once for a call's entries are read again by the next call: a condition
// changed in between is followed. The instalments of one call number on from each other.
TEST_P(Contabilizza, LaCondizioneSiRileggeAOgniChiamataEINumeriProseguono)
{
    Scrivi(Archivio("N"), Fattura(7));
    Scrivi(Archivio("N"), Fattura(8));
    ArgContabMovPn arg = Commit(Archivio("N"));
    arg.plNumRegA = 8;
    ContabMovPn(ctx, messaggi, arg);
    ASSERT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = 7")), 3);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = 8")), 3);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumProg BETWEEN 1 AND 6")), 6);

    esegui(QStringLiteral("UPDATE Pagamenti SET NumScad = 2 WHERE Pagamento = 'M3F'"));
    Scrivi(Archivio("N"), Fattura(9));
    ArgContabMovPn dopo = Commit(Archivio("N"), 9);
    ContabMovPn(ctx, messaggi, dopo);
    ASSERT_EQ(dopo.piNumErr, 0) << dopo.psErrori.toStdString();
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = 9")), 2);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = 9 AND NumProg IN (7, 8)")), 2);
}

// --- due dates only --------------------------------------------------------------------------

TEST_P(Contabilizza, SoloScadenzeDalleRighePostate)
{
    ScriviPostata(Archivio("N"), Fattura());
    ArgContabMovPn arg = SoloScadenze(Archivio("N"));
    arg.pvBanca = QStringLiteral("BPER");
    arg.pvRagRB = QStringLiteral("N");
    ContabMovPn(ctx, messaggi, arg);

    EXPECT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    EXPECT_EQ(
        Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = 7 AND BancaCF = 'BPER' AND RagRB = 'N'")),
        3);
    // Nothing copied, counted or deleted.
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnDett")), 3);
    EXPECT_EQ(ContaMov(QStringLiteral("MovPnIva")), 2);
    EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
}

TEST_P(Contabilizza, SoloScadenzeNonControllaLaQuadratura)
{
    Registrazione r = Fattura();
    r.righe.pop_back();
    ScriviPostata(Archivio("F"), r);
    ArgContabMovPn arg = SoloScadenze(Archivio("F"));
    ContabMovPn(ctx, messaggi, arg, Registratore());
    EXPECT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    ASSERT_EQ(scritte.size(), 1u);
    EXPECT_EQ(scritte[0].pdImporto, Eur("1220"));
}

// What the due-dates-only posting would write, read without writing: the schedule measures its due
// dates by it.
TEST_P(Contabilizza, ScadenzeDaContabilizzareComeLaContabilizzazioneSenzaScrivere)
{
    ScriviPostata(Archivio("N"), Acconto("200"));
    Registrazione r = FatturaDelDocumento55();
    ScriviPostata(Archivio("N"), r);
    ArgContabMovPn arg = SoloScadenze(Archivio("N"));

    const std::optional<ArgScriviScadenze> lette = ScadenzeDaContabilizzare(ctx, messaggi, arg);
    ASSERT_TRUE(lette.has_value());
    EXPECT_EQ(Conta(QStringLiteral("Scadenze")), 0);
    EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
    ContabMovPn(ctx, messaggi, arg, Registratore());
    ASSERT_EQ(scritte.size(), 1u);
    EXPECT_EQ(lette->pdImporto, scritte[0].pdImporto);
    EXPECT_EQ(lette->pdImporto, Eur("1020"));
    EXPECT_EQ(lette->pdImposta, scritte[0].pdImposta);
    EXPECT_EQ(lette->psPagamento, scritte[0].psPagamento);
    EXPECT_EQ(lette->plNumReg, 7);

    // An entry that is not there, and one whose condition makes no due dates: nothing.
    arg.plNumRegDa = arg.plNumRegA = 8;
    EXPECT_FALSE(ScadenzeDaContabilizzare(ctx, messaggi, arg).has_value());
    esegui(QStringLiteral("UPDATE MovPnTes SET Pagamento = 'NOS' WHERE NumReg = 7"));
    arg.plNumRegDa = arg.plNumRegA = 7;
    EXPECT_FALSE(ScadenzeDaContabilizzare(ctx, messaggi, arg).has_value());
}

// --- advances and withholding of other entries ----------------------------------------------

// A payment on account of the same invoice, already posted in the journal and no longer in any
// working table.
TEST_P(Contabilizza, AnticipiDiAltreRegistrazioniLettiDalleRighePostate)
{
    // The commit read the advances from the working lines table, which holds only the entries
    // under edit: a posted payment on account was missed and the due dates were overstated.
    ScriviPostata(Archivio("N"), Acconto("200"));
    Registrazione r = FatturaDelDocumento55();
    Scrivi(Archivio("N"), r);

    ArgContabMovPn arg = Commit(Archivio("N"));
    ContabMovPn(ctx, messaggi, arg, Registratore());
    EXPECT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    ASSERT_EQ(scritte.size(), 1u);
    EXPECT_EQ(scritte[0].pdImportoFatt, Eur("1220"));
    EXPECT_EQ(scritte[0].pdImporto, Eur("1020"));
    EXPECT_EQ(scritte[0].piAnnoFat, 2026);
    EXPECT_EQ(scritte[0].plNumRifFat, 55);
}

TEST_P(Contabilizza, RitenuteDiAltreRegistrazioniConProtocolloVuoto)
{
    // The withholding registration of the same purchase invoice, its protocol prefix empty.
    Registrazione ritenuta;
    ritenuta.numReg = 4;
    ritenuta.causale = "RIT";
    ritenuta.preProt = nullptr;
    ritenuta.annoFat = 2026;
    ritenuta.numRifFat = 56;
    ritenuta.righe = { { "2", "02", "01", "201", "D", "150" }, { "1", "27", "01", "001", "A", "150" } };
    ritenuta.righeIva = 0;
    ScriviPostata(Archivio("N"), ritenuta);
    Registrazione r;
    r.causale = "FA";
    r.preProt = nullptr;
    r.annoFat = 2026;
    r.numRifFat = 56;
    r.righe = { { "2", "02", "01", "201", "A", "1220" }, { "1", "60", "01", "003", "D", "1000", "22", "220" },
        { "1", "25", "02", "001", "D", "220", nullptr, nullptr, "I" } };
    Scrivi(Archivio("N"), r);

    ArgContabMovPn arg = Commit(Archivio("N"));
    ContabMovPn(ctx, messaggi, arg, Registratore());
    EXPECT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    ASSERT_EQ(scritte.size(), 1u);
    EXPECT_EQ(scritte[0].psSegno, QStringLiteral("-"));
    EXPECT_EQ(scritte[0].pdImportoFatt, Eur("1220"));
    EXPECT_EQ(scritte[0].pdImporto, Eur("1070"));
    EXPECT_EQ(scritte[0].psBancaCF, QStringLiteral("Unicredit"));
    EXPECT_EQ(scritte[0].pvTipo, QStringLiteral("2"));
}

TEST_P(Contabilizza, DatiDellaTestataPassatiAlleScadenze)
{
    Registrazione r = Fattura();
    r.cambio = 1.5;
    Scrivi(Archivio("N"), r);
    esegui(QStringLiteral("UPDATE MovPnTes SET CUP = 'CUP3' WHERE NumReg = 7"));
    ArgContabMovPn arg = Commit(Archivio("N"));
    ContabMovPn(ctx, messaggi, arg, Registratore());
    ASSERT_EQ(scritte.size(), 1u);
    const ArgScriviScadenze &s = scritte[0];
    EXPECT_EQ(s.psTabella, QStringLiteral("Scadenze"));
    EXPECT_EQ(s.piAnno, 2026);
    EXPECT_EQ(s.piAnnoReg, 2026);
    EXPECT_EQ(s.psPagamento, QStringLiteral("M3F"));
    EXPECT_EQ(s.psPagTipo, QStringLiteral("RB"));
    EXPECT_EQ(s.psPreDoc, QStringLiteral("A"));
    EXPECT_EQ(s.psNumDoc, QStringLiteral("17"));
    EXPECT_EQ(s.pvDataDoc, QDate(2026, 1, 15));
    EXPECT_EQ(s.psPreProt, QStringLiteral("V"));
    EXPECT_EQ(s.psNumProt, QStringLiteral("42"));
    EXPECT_EQ(s.pvDataProt, QDate(2026, 3, 10));
    EXPECT_EQ(s.psCausale, QStringLiteral("FV"));
    EXPECT_EQ(s.psCIG, QStringLiteral("CIG9"));
    EXPECT_EQ(s.psCUP, QStringLiteral("CUP3"));
    EXPECT_DOUBLE_EQ(s.pdCambio, 1.5);
    EXPECT_EQ(s.psBancaCF, QStringLiteral("Intesa"));
    EXPECT_EQ(s.psCCorrente, QStringLiteral("IT60X0542811101000000123456"));
    EXPECT_EQ(s.psRagRB, QStringLiteral("S"));
    EXPECT_EQ(s.psScadValuta, QStringLiteral("S"));
    EXPECT_EQ(s.plNumReg, 7);
    EXPECT_FALSE(s.pbInsoluto);
}

TEST_P(Contabilizza, SenzaScadDaPNLaBancaNonVieneDalConto)
{
    Scrivi(Archivio("N"), Fattura());
    ArgContabMovPn arg = Commit(Archivio("N"));
    arg.pbScadDaPN = false;
    arg.pvRagRB = QStringLiteral("N");
    ContabMovPn(ctx, messaggi, arg, Registratore());
    ASSERT_EQ(scritte.size(), 1u);
    EXPECT_TRUE(scritte[0].psBancaCF.isEmpty());
    EXPECT_TRUE(scritte[0].psCCorrente.isEmpty());
    EXPECT_EQ(scritte[0].psRagRB, QStringLiteral("N"));
}

// --- due dates filed under the protocol by another program ---------------------------------------

// A due date of the invoice filed by the invoicing program before the entry was posted.
const QString ScadenzaDelProgrammaFatture = QStringLiteral(
    "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, PreProt, NumProt, DataProt, Tipo, GruppoScad, "
    "MastroScad, ContoScad, DataScad, ImportoScad) VALUES "
    "(2026, 100, 2026, NULL, 'V', 42, '2026-03-10', '3', '01', '03', '101', '2026-04-30', 1220)");

// The collection of the invoice repeats its protocol and its customer, but opens no receivable:
// the invoice's due dates stay the invoice's.
TEST_P(Contabilizza, UnIncassoNonPrendeLeScadenzeDellaFattura)
{
    esegui(ScadenzaDelProgrammaFatture);
    esegui(QStringLiteral("UPDATE Scadenze SET NumReg = 7"));
    // A collection causal of the sales register: its customer line counts as the counterpart.
    esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg) VALUES ('IV', 'C', 'V')"));
    Registrazione incasso = Fattura(8);
    incasso.causale = "IV";
    incasso.righe = { { "3", "01", "03", "101", "A", "1220" }, { "1", "18", "01", "001", "D", "1220" } };
    incasso.righeIva = 0;
    Scrivi(Archivio("N"), incasso);
    ArgContabMovPn arg = Commit(Archivio("N"), 8);
    ContabMovPn(ctx, messaggi, arg);
    ASSERT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = 7")), 1);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = 8")), 0);
}

// The renumbering goes back with the caller's unit of work, as the rest of the entry.
TEST_P(Contabilizza, ScadenzeDelProgrammaFattureTornanoConIlChiamante)
{
    esegui(ScadenzaDelProgrammaFatture);
    Scrivi(Archivio("N"), Fattura());
    ArgContabMovPn arg = Commit(Archivio("N"));
    arg.pbInTrans = true;
    arg.pbCreaScad = false;
    conn.IniziaTrans(chiave);
    ContabMovPn(ctx, messaggi, arg);
    ASSERT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = 7")), 1);
    conn.AnnullaTrans(chiave);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg IS NULL")), 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, Contabilizza, PN_MOTORI_DB);

} // namespace
