// The counterpart of an entry on its lines, on both engines: line 1 of a new invoice as written,
// the automatic VAT lines taken out of the working copy, and the change of the counterpart or of
// the black-list supplier of a posted entry, posted again under its lock.

#include "store/ControparteMovimento.h"

#include "ProvaCopieLavoro.h"
#include "ProvaStore.h"
#include "RigheLavoroProva.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <memory>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

const DescrittoreArchivio &Giornale()
{
    return *ArchivioDi(QStringLiteral("N"));
}

class BaseControparte : public DbProvaCaso
{
protected:
    bool Prepara(MotoreProva motore)
    {
        if (!Apri(motore))
            return false;
        server = motore == MotoreProva::Postgres;
        host.ImpostaUtente(QStringLiteral("mario"));
        ctxMario = ContestoProva(conn, chiave, &host);
        blocchi = std::make_unique<ComLock>(ctxMario, messaggi);
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
        return true;
    }
    // Line 1 written as the program that holds the entry writes it: the fixture plays the holder.
    void ScriviRigaUno(const QString &tabella, const RigaClieForn &r)
    {
        Transazione t(conn, chiave);
        conn.SegnaTenuta(chiave);
        ScriviRigaClieForn(ctxMario, tabella, r);
        t.conferma();
    }
    void Libera()
    {
        blocchi.reset();
        Chiudi();
    }
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    int Conta(const QString &tabella, const QString &dove = QStringLiteral("1 = 1"))
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }

    // Entry 7 posted in the journal from the lines given, with one VAT row.
    void Posta(const std::vector<Linea> &righe)
    {
        const DescrittoreArchivio &a = Giornale();
        Registrazione r;
        r.righe = righe;
        r.righeIva = 1;
        ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, a.testata, a.righeApp, a.ivaApp, r);
        ArgContabMovPn arg;
        arg.psFileTes = a.testata;
        arg.psFileDett = a.righeApp;
        arg.psFileIva = a.ivaApp;
        arg.piAnno = 2026;
        arg.plNumRegDa = 7;
        arg.plNumRegA = 7;
        arg.psTipoArc = a.tipoArchivio;
        MessaggiScriptati nessuno;
        // The fixture plays the program that holds the entry: its unit of work posts the working copy.
        Transazione t(conn, chiave);
        conn.SegnaTenuta(chiave);
        ContabMovPn(ctxMario, nessuno, arg);
        ASSERT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
        t.conferma();
    }

    CambioControparte Cambio(const char *conto = "01-03-102")
    {
        CambioControparte c;
        c.anno = 2026;
        c.numReg = 7;
        c.tipoArchivio = QStringLiteral("N");
        c.tipoGestione = QStringLiteral("C");
        c.tipoConto = 3;
        c.conto = QString::fromLatin1(conto);
        return c;
    }

    // Every progressive of the year against the sums of the posted lines of its account and kind.
    void ProgressiviComeLeRighe()
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT p.CoPartGruppo, p.CoPartMastro, p.CoPartConto, p.ProgrDare, p.ProgrAvere, "
                "(SELECT SUM(d.Importo) FROM MovPnDett d WHERE d.TipoPartita = p.PartTipo AND "
                "d.GruppoPartita = "
                "p.CoPartGruppo AND d.MastroPartita = p.CoPartMastro AND d.ContoPartita = p.CoPartConto AND "
                "d.DareAvere = 'D'), "
                "(SELECT SUM(d.Importo) FROM MovPnDett d WHERE d.TipoPartita = p.PartTipo AND "
                "d.GruppoPartita = "
                "p.CoPartGruppo AND d.MastroPartita = p.CoPartMastro AND d.ContoPartita = p.CoPartConto AND "
                "d.DareAvere = 'A') FROM PdcProg p WHERE p.Anno = 2026"));
        const Utilita &u = ggUtil();
        int righe = 0;
        while (q.next()) {
            ++righe;
            const QString conto
                = q.value(0).toString() + u'-' + q.value(1).toString() + u'-' + q.value(2).toString();
            EXPECT_EQ(u.CValuta(q.value(3)), u.CValuta(q.value(5))) << conto.toStdString();
            EXPECT_EQ(u.CValuta(q.value(4)), u.CValuta(q.value(6))) << conto.toStdString();
        }
        EXPECT_GT(righe, 0);
        // And every posted account has its progressive.
        EXPECT_EQ(
            Conta(QStringLiteral("MovPnDett d"),
                QStringLiteral(
                    "NOT EXISTS (SELECT 1 FROM PdcProg p WHERE p.Anno = 2026 AND p.PartTipo = d.TipoPartita "
                    "AND p.CoPartGruppo = d.GruppoPartita AND p.CoPartMastro = d.MastroPartita AND "
                    "p.CoPartConto = d.ContoPartita)")),
            0);
    }

    bool server = false;
    MenuHostMemoria host;
    Contesto ctxMario;
    MessaggiScriptati messaggi;
    std::unique_ptr<ComLock> blocchi;
};

class ControparteMovimento : public ::testing::TestWithParam<MotoreProva>, public BaseControparte
{
protected:
    void SetUp() override
    {
        if (!Prepara(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    void TearDown() override { Libera(); }
};

// --- line 1 --------------------------------------------------------------------------------------

TEST_P(ControparteMovimento, RigaUnoScrittaComeLaTestataLaPassa)
{
    RigaClieForn r;
    r.anno = 2026;
    r.numReg = 7;
    r.documento = DocumentoRiga { QStringLiteral("V"), 42, QDate(2026, 3, 10), QStringLiteral("A"),
        QStringLiteral("17/B"), QDate(2026, 1, 15) };
    r.tipoConto = QStringLiteral("3");
    r.conto = QStringLiteral("01-03-101");
    r.dareAvere = QStringLiteral("D");
    r.importoMon = Eur("1342.5");
    r.importo = Eur("1220.45");
    r.cambio = 1.100001;
    r.blackList = QStringLiteral("S");
    r.contoBlackList = QStringLiteral("0201201");
    ScriviRigaUno(QStringLiteral("movpndettapp"), r);

    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral(
            "SELECT Anno, NumReg, RigReg, RigLiv, PreProt, NumProt, DataProt, PreDoc, NumDoc, DataDoc, "
            "TipoPartita, GruppoPartita, MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, "
            "Cambio, BlackList, GruppoBlackList, MastroBlackList, ContoBlackList, Iva, Forzatura, "
            "TipoCPartita, Imposta FROM MovPnDettApp"));
    ASSERT_TRUE(q.next());
    const Utilita &u = ggUtil();
    EXPECT_EQ(q.value(0).toInt(), 2026);
    EXPECT_EQ(q.value(1).toInt(), 7);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toInt(), 1);
    const QStringList testi = { QStringLiteral("V"), QStringLiteral("42"), QString(), QStringLiteral("A"),
        QStringLiteral("17/B"), QString(), QStringLiteral("3"), QStringLiteral("01"), QStringLiteral("03"),
        QStringLiteral("101"), QStringLiteral("D") };
    for (int i = 4; i <= 14; ++i)
        if (i != 6 && i != 9) {
            EXPECT_EQ(q.value(i).toString(), testi.at(i - 4)) << i;
        }
    EXPECT_EQ(q.value(6).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(q.value(9).toDate(), QDate(2026, 1, 15));
    EXPECT_EQ(u.CValuta(q.value(15)), Eur("1342.5"));
    EXPECT_EQ(u.CValuta(q.value(16)), Eur("1220.45"));
    EXPECT_DOUBLE_EQ(q.value(17).toDouble(), 1.100001);
    EXPECT_EQ(q.value(18).toString(), u"S");
    EXPECT_EQ(q.value(19).toString(), u"02");
    EXPECT_EQ(q.value(20).toString(), u"01");
    EXPECT_EQ(q.value(21).toString(), u"201");
    for (int i = 22; i <= 25; ++i)
        EXPECT_TRUE(q.isNull(i)) << i;
    EXPECT_FALSE(q.next());
}

TEST_P(ControparteMovimento, RigaUnoSenzaFornitoreBlackListNeDocumentoLasciaNull)
{
    RigaClieForn r;
    r.anno = 2026;
    r.numReg = 7;
    r.tipoConto = QStringLiteral("2");
    r.conto = QStringLiteral("0201201");
    r.dareAvere = QStringLiteral("A");
    r.blackList = QStringLiteral("N");
    ScriviRigaUno(QStringLiteral("MovPnDettApp"), r);
    for (const char *col : { "PreProt", "NumProt", "DataProt", "PreDoc", "NumDoc", "DataDoc",
             "GruppoBlackList", "MastroBlackList", "ContoBlackList" })
        EXPECT_EQ(
            Conta(QStringLiteral("MovPnDettApp"), QString::fromLatin1(col) + QStringLiteral(" IS NULL")), 1)
            << col;
    EXPECT_EQ(valore(QStringLiteral("SELECT ContoPartita FROM MovPnDettApp")).toString(), u"201");
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), QStringLiteral("Importo = 0 AND ImportoMon = 0")), 1);
}

TEST_P(ControparteMovimento, RigaUnoInUnaTabellaCheNonELavoroNonScriveNulla)
{
    RigaClieForn r;
    r.anno = 2026;
    r.numReg = 7;
    EXPECT_THROW(ScriviRigaUno(QStringLiteral("MovPnDett"), r), ErroreVb);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett")), 0);
}

struct CasoRiscrittura
{
    const char *nome;
    const char *scritto; // the account of line 1 among the working lines; none: no line 1
    const char *scrittoBlackList;
    const char *testata; // the account the header gives
    const char *testataBlackList;
    bool riscritta; // line 1 is the header's afterwards
    bool tenuto = true; // the entry's lock is still the program's
};

// A table of cases on both engines.
template<typename Caso>
class ControparteCaso : public ::testing::TestWithParam<std::tuple<MotoreProva, Caso>>, public BaseControparte
{
protected:
    void SetUp() override
    {
        if (!Prepara(std::get<0>(this->GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    void TearDown() override { Libera(); }
};

class RiscritturaRigaUno : public ControparteCaso<CasoRiscrittura>
{
protected:
    static RigaClieForn Riga(const char *conto, const char *blackList, const char *importo)
    {
        RigaClieForn r;
        r.anno = 2026;
        r.numReg = 7;
        r.tipoConto = QStringLiteral("3");
        r.conto = QString::fromLatin1(conto);
        r.dareAvere = QStringLiteral("D");
        r.importoMon = Eur(importo);
        r.importo = Eur(importo);
        r.cambio = 1;
        r.blackList = QStringLiteral("N");
        r.contoBlackList = QString::fromLatin1(blackList);
        return r;
    }
};

// Line 1 of an interrupted invoice taken back, against the counterpart its header shows: the one it
// names is kept as the lines editor left it; another is replaced, not kept beside it, and the
// entry's other lines stay. Regression: it was rewritten whoever held the entry's lock.
TEST_P(RiscritturaRigaUno, ScrittaSoloSeMancaONominaUnAltro)
{
    const CasoRiscrittura &c = std::get<1>(GetParam());
    if (c.scritto)
        ScriviRigaUno(QStringLiteral("MovPnDettApp"), Riga(c.scritto, c.scrittoBlackList, "5"));
    esegui(QStringLiteral(
        "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
        "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Cambio) VALUES (2026, 7, 2, "
        "2, '1', '05', '01', '001', 'A', 5, 5, 1)"));
    QString handle;
    ASSERT_TRUE(BloccaNuovoMov(*blocchi, QStringLiteral("C"), 2026, 7, handle));
    // The administrator's utility deleted the lock: nothing is rewritten, and that is what is raised.
    if (!c.tenuto)
        esegui(QStringLiteral("DELETE FROM LockGest"));
    int32_t errore = 0;
    try {
        RiscriviRigaClieForn(ctxMario, *blocchi, handle, QStringLiteral("MovPnDettApp"),
            Riga(c.testata, c.testataBlackList, "9"));
    } catch (const ErroreVb &e) {
        errore = e.numero;
    }
    EXPECT_EQ(errore, c.tenuto ? 0 : errori::BloccoNonTenuto);

    const std::optional<RigaClieForn> r
        = LeggiRigaClieForn(ctxMario, QStringLiteral("MovPnDettApp"), 2026, 7);
    ASSERT_TRUE(r);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), QStringLiteral("RigReg = 1")), 1);
    const char *conto = c.riscritta ? c.testata : c.scritto;
    const char *blackList = c.riscritta ? c.testataBlackList : c.scrittoBlackList;
    const auto cifre = [](QString conto) { return conto.remove(u'-'); };
    EXPECT_EQ(cifre(r->conto), cifre(QString::fromLatin1(conto)));
    EXPECT_EQ(cifre(r->contoBlackList), cifre(QString::fromLatin1(blackList)));
    EXPECT_EQ(r->importoMon, Eur(c.riscritta ? "9" : "5"));
    EXPECT_EQ(r->tipoConto, u"3");
    EXPECT_EQ(
        Conta(QStringLiteral("MovPnDettApp"), QStringLiteral("RigReg = 2 AND ContoPartita = '001'")), 1);
}

// Regression: the lines an interrupted invoice left among its working rows kept the protocol and
// document of the header they were typed under when the header was given others before its lines
// opened again (line 1 kept too when it named the same customer), and were posted with them.
TEST_P(RiscritturaRigaUno, OgniRigaPrendeProtocolloEDocumentoDellaTestata)
{
    const CasoRiscrittura &c = std::get<1>(GetParam());
    const DocumentoRiga vecchio { QStringLiteral("."), 5, QDate(2026, 3, 10), QStringLiteral("A"),
        QStringLiteral("5"), QDate(2026, 3, 10) };
    if (c.scritto) {
        RigaClieForn r = Riga(c.scritto, c.scrittoBlackList, "5");
        r.documento = vecchio;
        ScriviRigaUno(QStringLiteral("MovPnDettApp"), r);
    }
    // A goods line and an automatic VAT line of entry 7, and a line of entry 8.
    for (const char *riga : { "7, 2, 2, '1', '05', '01', '001', NULL", "7, 3, 3, '1', '02', '02', '001', 'I'",
             "8, 2, 2, '1', '05', '01', '001', NULL" })
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, Forzatura, DareAvere, ImportoMon, Importo, Cambio, PreProt, "
            "NumProt, DataProt, PreDoc, NumDoc, DataDoc) VALUES (2026, %1, 'A', 5, 5, 1, '.', 5, "
            "'2026-03-10', 'A', '5', '2026-03-10')")
                   .arg(QString::fromLatin1(riga)));
    RigaClieForn testata = Riga(c.testata, c.testataBlackList, "9");
    testata.documento = { QString(), 9, QDate(2026, 3, 12), QStringLiteral("B"), QStringLiteral("B-77"),
        QDate(2026, 3, 11) };
    QString handle;
    ASSERT_TRUE(BloccaNuovoMov(*blocchi, QStringLiteral("C"), 2026, 7, handle));
    RiscriviRigaClieForn(ctxMario, *blocchi, handle, QStringLiteral("MovPnDettApp"), testata);

    const QString documento = QStringLiteral(
        "COALESCE(PreProt, '~') || '|' || NumProt || '|' || DataProt || '|' || PreDoc || '|' || NumDoc || "
        "'|' || DataDoc");
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), QStringLiteral("Anno = 2026 AND NumReg = 7")), 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT MIN(%1) || ' ' || MAX(%1) FROM MovPnDettApp WHERE NumReg = 7")
                         .arg(documento))
                  .toString()
                  .remove(QStringLiteral(" 00:00:00")),
        QStringLiteral("~|9|2026-03-12|B|B-77|2026-03-11 ~|9|2026-03-12|B|B-77|2026-03-11"));
    // Another entry's lines are not touched.
    EXPECT_EQ(valore(QStringLiteral("SELECT %1 FROM MovPnDettApp WHERE NumReg = 8").arg(documento))
                  .toString()
                  .remove(QStringLiteral(" 00:00:00")),
        QStringLiteral(".|5|2026-03-10|A|5|2026-03-10"));
}

INSTANTIATE_TEST_SUITE_P(Casi, RiscritturaRigaUno,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoRiscrittura { "Mancante", nullptr, nullptr, "01-03-101", "", true },
            CasoRiscrittura { "LoStessoCliente", "01-03-101", "02-01-201", "0103101", "0201201", false },
            CasoRiscrittura { "UnAltroCliente", "01-03-101", "", "01-03-102", "", true },
            CasoRiscrittura {
                "UnAltroFornitoreBlackList", "01-03-101", "02-01-201", "01-03-101", "02-01-204", true },
            CasoRiscrittura { "IlFornitoreBlackListTolto", "01-03-101", "02-01-201", "01-03-101", "", true },
            CasoRiscrittura { "BloccoNonPiuTenuto", "01-03-101", "", "01-03-102", "", false, false })),
    [](const auto &info) { return NomeMotoreCaso(info); });

// --- the automatic VAT lines of the working copy ----------------------------------------------------

struct CasoForzIva
{
    const char *nome;
    const char *causale;
    int automatiche; // automatic lines of the entry, numbered after the others
    int restano; // lines left
};

using ForzIva = ControparteCaso<CasoForzIva>;

TEST_P(ForzIva, TogliePerCausaleLeUltimeAutomatiche)
{
    const CasoForzIva &c = std::get<1>(GetParam());
    // The routine itself, as the header runs it inside a unit of work that holds the entry.
    conn.RichiediTenuta(false);
    int rig = 0;
    for (int i = 0; i < 2; ++i)
        esegui(
            QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, %1, 1)")
                .arg(++rig));
    for (int i = 0; i < c.automatiche; ++i)
        esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, Importo, Forzatura) VALUES "
                              "(2026, 7, %1, 1, 'I')")
                   .arg(++rig));
    // Another entry's automatic line stays.
    esegui(QStringLiteral(
        "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, Importo, Forzatura) VALUES (2026, 8, 9, 1, 'I')"));
    EXPECT_TRUE(CancRigheForzIva(
        ctxMario, messaggi, 2026, 7, QStringLiteral("MovPnDettApp"), QString::fromLatin1(c.causale)));
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(7)), c.restano);
    // The highest go: what stays is numbered from 1 without gaps.
    EXPECT_EQ(valore(QStringLiteral("SELECT MAX(RigReg) FROM MovPnDettApp WHERE %1").arg(Dove(7))).toInt(),
        c.restano);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(8)), 1);
    EXPECT_TRUE(messaggi.Testi().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casi, ForzIva,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoForzIva { "VenditaUna", "V", 1, 2 }, CasoForzIva { "VenditaDue", "V", 2, 3 },
            CasoForzIva { "SospesaAcquistiDue", "PS", 2, 2 },
            CasoForzIva { "SospesaVenditeMinuscolo", "is", 3, 3 }, CasoForzIva { "Nessuna", "PS", 0, 2 })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoForzIva>> &info) {
        return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_" + std::get<1>(info.param).nome;
    });

TEST_P(ControparteMovimento, CancellazioneFallitaDellaRigaAutomaticaNonPassaPerRiuscita)
{
    // Regression: a failed delete of the automatic VAT line was answered as done, and the commit then
    // added a second VAT-account line beside the one left.
    esegui(QStringLiteral(
        "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, Importo, Forzatura) VALUES (2026, 7, 1, 1, 'I')"));
    RifiutaScritture(conn, chiave, server, "DELETE", "MovPnDettApp");
    EXPECT_FALSE(
        CancRigheForzIva(ctxMario, messaggi, 2026, 7, QStringLiteral("MovPnDettApp"), QStringLiteral("V")));
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 1);
    EXPECT_EQ(messaggi.Messaggi().size(), 1u);
}

// --- the change of the counterpart ------------------------------------------------------------------

TEST_P(ControparteMovimento, CambioDelClienteRiscriveERicontabilizza)
{
    Posta(FatturaVendita());
    // Working VAT rows left by a change that was interrupted.
    esegui(QStringLiteral("INSERT INTO MovPnIvaApp (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta) VALUES "
                          "(2026, 7, 1, '22', 9, 9), (2026, 7, 5, '22', 9, 9)"));
    QString handle;
    ASSERT_TRUE(AggClieForn(ctxMario, messaggi, *blocchi, Cambio(), handle))
        << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_TRUE(messaggi.Testi().isEmpty()) << messaggi.Testi().join(u'\n').toStdString();

    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"),
                  Dove(7)
                      + QStringLiteral(" AND RigReg = 1 AND TipoPartita = '3' AND GruppoPartita = '01' AND "
                                       "MastroPartita = '03' AND ContoPartita = '102'")),
        1);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"),
                  Dove(7)
                      + QStringLiteral(" AND RigReg > 1 AND TipoCPartita = '3' AND GruppoCPartita = '01' AND "
                                       "MastroCPartita = '03' AND ContoCPartita = '102'")),
        2);
    // The VAT row as posted, once, with the new customer; none of the leftovers.
    EXPECT_EQ(Conta(QStringLiteral("MovPnIva"), Dove(7)), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovPnIva"),
                  Dove(7)
                      + QStringLiteral(" AND RigaIva = 1 AND Imponibile = 500 AND GruppoPartita = '01' AND "
                                       "MastroPartita = '03' AND ContoPartita = '102'")),
        1);
    ProgressiviComeLeRighe();
    EXPECT_EQ(*LeggiProgressivi(conn, chiave, 2026, QStringLiteral("3"), QStringLiteral("01"),
                  QStringLiteral("03"), QStringLiteral("102"))
                   .progrDare,
        Eur("1220"));
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnIvaApp")), 0);
    EXPECT_TRUE(handle.isEmpty());
}

TEST_P(ControparteMovimento, RigheIvaRimasteDaUnCambioInterrottoNonSiContabilizzano)
{
    // Regression: the working VAT rows were appended to without emptying them first, so the rows
    // left by an interrupted change were posted with the entry.
    Posta(FatturaVendita());
    esegui(QStringLiteral("DELETE FROM MovPnIva WHERE %1").arg(Dove(7)));
    esegui(QStringLiteral("INSERT INTO MovPnIvaApp (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta) VALUES "
                          "(2026, 7, 1, '22', 9, 9)"));
    QString handle;
    ASSERT_TRUE(AggClieForn(ctxMario, messaggi, *blocchi, Cambio(), handle));
    EXPECT_EQ(Conta(QStringLiteral("MovPnIva"), Dove(7)), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnIvaApp")), 0);
}

TEST_P(ControparteMovimento, PassiDelBloccoNellOrdine)
{
    Posta(FatturaVendita());
    QStringList passi;
    AgganciCommit agganci;
    agganci.dopo = [&](FaseCommit) {
        passi << valore(QStringLiteral("SELECT Stato FROM LockGest WHERE Tipo = 'C' AND %1").arg(Dove(7)))
                     .toString();
    };
    // What the load leaves: the copy made under step "C".
    QString handle;
    ASSERT_TRUE(AggClieForn(ctxMario, messaggi, *blocchi, Cambio(), handle, agganci));
    EXPECT_EQ(passi,
        (QStringList { QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("3") }));
}

TEST_P(ControparteMovimento, RicontabilizzazioneFallitaLasciaLArchivioComEra)
{
    Posta(FatturaVendita());
    const QStringList prima = StatoArchivio(conn, chiave, Giornale());
    AgganciCommit guasto;
    guasto.dopo = [](FaseCommit f) {
        if (f == FaseCommit::Contabilizzato)
            throw ErroreVb(3146, QStringLiteral("guasto nella contabilizzazione"));
    };
    QString handle;
    EXPECT_FALSE(AggClieForn(ctxMario, messaggi, *blocchi, Cambio(), handle, guasto));
    EXPECT_EQ(StatoArchivio(conn, chiave, Giornale()), prima);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnIvaApp")), 0);
    ASSERT_FALSE(messaggi.Testi().isEmpty());
    EXPECT_TRUE(messaggi.Testi().join(u'\n').contains(QStringLiteral("guasto nella contabilizzazione")));
}

TEST_P(ControparteMovimento, RiscritturaFallitaLasciaIlCambioInterrottoEdLArchivioComEra)
{
    Posta(FatturaVendita());
    const QStringList prima = StatoArchivio(conn, chiave, Giornale());
    RifiutaScritture(conn, chiave, server, "UPDATE", "MovPnIvaApp");
    QString handle;
    EXPECT_FALSE(AggClieForn(ctxMario, messaggi, *blocchi, Cambio(), handle));
    EXPECT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(StatoArchivio(conn, chiave, Giornale()), prima);
    // The entry shows as an interrupted change, its lines loaded as they were.
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest WHERE %1").arg(Dove(7))).toString(), u"C");
    EXPECT_EQ(RigheTabella(conn, chiave, QStringLiteral("MovPnDettApp"), Dove(7)),
        RigheTabella(conn, chiave, QStringLiteral("MovPnDett"), Dove(7)));
}

TEST_P(ControparteMovimento, RegistrazioneInUsoNonCambiaNulla)
{
    Posta(FatturaVendita());
    const QStringList prima = StatoArchivio(conn, chiave, Giornale());
    esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('C', "
                          "2026, 7, 'luigi', '1', 'C')"));
    QString handle;
    EXPECT_FALSE(AggClieForn(ctxMario, messaggi, *blocchi, Cambio(), handle));
    EXPECT_EQ(StatoArchivio(conn, chiave, Giornale()), prima);
    EXPECT_EQ(valore(QStringLiteral("SELECT Utente FROM LockGest")).toString(), u"luigi");
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
}

// --- the change of the black-list supplier -----------------------------------------------------------

// What the entry had as black-list supplier, what one VAT line carries, and whether it takes the
// new one.
struct CasoBlackList
{
    const char *nome;
    const char *vecchio; // the entry's black-list supplier before, "" for none
    const char *riga; // the VAT line's black-list supplier: nullptr Null, "" empty text, or a code
    bool prende;
};

using BlackListMovimento = ControparteCaso<CasoBlackList>;

TEST_P(BlackListMovimento, LaRigaIvaPrendeIlNuovoSoloSePortavaIlVecchio)
{
    const CasoBlackList &c = std::get<1>(GetParam());
    // Line 2 a VAT line, line 3 a line without VAT, line 4 the automatic VAT line.
    Posta({ { "2", "02", "01", "201", "A", "1220" }, { "1", "60", "01", "002", "D", "990", "22", "220" },
        { "1", "60", "01", "003", "D", "10" },
        { "1", "25", "01", "001", "D", "220", nullptr, nullptr, "I" } });
    const auto parti = [](const char *codice) {
        if (!codice)
            return QStringLiteral("NULL, NULL, NULL");
        const QString t = QString::fromLatin1(codice);
        if (t.isEmpty())
            return QStringLiteral("'', '', ''");
        return QStringLiteral("'%1', '%2', '%3'").arg(t.left(2), t.mid(2, 2), t.mid(4));
    };
    esegui(QStringLiteral(
        "UPDATE MovPnDett SET (GruppoBlackList, MastroBlackList, ContoBlackList) = (SELECT %1) "
        "WHERE %2 AND RigReg IN (2, 3)")
               .arg(parti(c.riga), Dove(7)));
    esegui(QStringLiteral("UPDATE MovPnDett SET (GruppoBlackList, MastroBlackList, ContoBlackList) = (SELECT "
                          "%1) WHERE %2 AND RigReg = 4")
               .arg(parti(*c.vecchio ? c.vecchio : nullptr), Dove(7)));

    const QStringList righeIva = RigheTabella(conn, chiave, QStringLiteral("MovPnIva"), Dove(7));
    CambioControparte cambio = Cambio("02-01-201");
    cambio.tipoConto = 2;
    cambio.contoBlackList = QStringLiteral("0201209");
    cambio.vecchioBlackList = QString::fromLatin1(c.vecchio);
    QString handle;
    ASSERT_TRUE(AggFornBlackList(ctxMario, messaggi, *blocchi, cambio, handle))
        << messaggi.Testi().join(u'\n').toStdString();
    const auto nuovo = [&](int rig) {
        return Conta(QStringLiteral("MovPnDett"),
                   Dove(7)
                       + QStringLiteral(
                           " AND RigReg = %1 AND GruppoBlackList = '02' AND MastroBlackList = '01' AND "
                           "ContoBlackList = '209'")
                             .arg(rig))
            == 1;
    };
    EXPECT_TRUE(nuovo(1));
    EXPECT_EQ(nuovo(2), c.prende);
    EXPECT_FALSE(nuovo(3)); // no VAT: never
    EXPECT_TRUE(nuovo(4)); // the automatic line carried the old one
    // The VAT lines keep the supplier as counter-account; the VAT row keeps its account.
    EXPECT_EQ(
        Conta(QStringLiteral("MovPnDett"),
            Dove(7)
                + QStringLiteral(" AND RigReg IN (2, 4) AND TipoCPartita = '2' AND ContoCPartita = '201'")),
        2);
    EXPECT_EQ(RigheTabella(conn, chiave, QStringLiteral("MovPnIva"), Dove(7)), righeIva);
    ProgressiviComeLeRighe();
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, BlackListMovimento,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoBlackList { "NessunoRigaNull", "", nullptr, true },
            // Regression: lines whose black-list parts were empty text instead of Null never got the
            // new supplier.
            CasoBlackList { "NessunoRigaVuota", "", "", true },
            CasoBlackList { "NessunoRigaAltro", "", "0201203", false },
            CasoBlackList { "VecchioRigaUguale", "0201202", "0201202", true },
            CasoBlackList { "VecchioRigaAltro", "0201202", "0201203", false },
            CasoBlackList { "VecchioRigaNull", "0201202", nullptr, false })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoBlackList>> &info) {
        return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_" + std::get<1>(info.param).nome;
    });

INSTANTIATE_TEST_SUITE_P(Motori, ControparteMovimento, PN_MOTORI_DB);

} // namespace
