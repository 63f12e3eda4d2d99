// Deleting an entry: everything that hangs on it goes or is released in one unit of work, the
// protocol numerator steps back when the entry held its last number, and the refusals.

#include "store/CancellaMovimento.h"

#include "platform/db/ErroriDb.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "store/ProvaCopieLavoro.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <memory>

using namespace pn;
using namespace pn::test;

namespace {

// --- the numerator's value after a delete ------------------------------------------------------

struct CasoArretra
{
    // Becomes the test's name suffix, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char *nome;
    // The numerator before the delete.
    int32_t valore;
    // The deleted entry's protocol as text, just as a user might have typed it.
    const char *numProt;
    int32_t atteso;
};

class ArretraNumeratore : public ::testing::TestWithParam<CasoArretra>
{
};

// Needs no database: the function works from the numerator and the protocol text alone.
TEST_P(ArretraNumeratore, SoloQuandoEraLUltimoNumero)
{
    const CasoArretra &c = GetParam();
    EXPECT_EQ(NumeratoreDopoCancellazione(c.valore, QString::fromLatin1(c.numProt)), c.atteso);
}

// The numerator goes down by one when the text, read as a number, equals it: 57 with "057" or " 57
// " gives 56, while 58 with "57" stays 58 because a later number has been used. Zero with "0"
// matches too, yet must not become -1. Text that is no number, such as "" or "5a", leaves the
// value alone.
const CasoArretra CasiArretra[] = {
    { "UltimoNumero", 57, "57", 56 },
    { "NumeroPiuVecchio", 58, "57", 58 },
    { "ZeroRestaZero", 0, "0", 0 },
    { "PrimoNumero", 1, "1", 0 },
    // Regression: a protocol typed with a leading zero never matched the numerator as text.
    { "ZeroIniziale", 57, "057", 56 },
    { "ConSpazi", 57, " 57 ", 56 },
    { "Vuoto", 57, "", 57 },
    { "NonNumerico", 57, "5a", 57 },
};

INSTANTIATE_TEST_SUITE_P(Casi, ArretraNumeratore, ::testing::ValuesIn(CasiArretra),
    [](const ::testing::TestParamInfo<CasoArretra> &i) { return std::string(i.param.nome); });

// --- the delete on the database ----------------------------------------------------------------

class CancellaMov : public DbProva
{
protected:
    // The base fixture comes first because the reference rows are written through its connection.
    // The user is mario, so that a lock held by luigi counts as someone else's.
    void SetUp() override
    {
        DbProva::SetUp();
        host.ImpostaUtente(QStringLiteral("mario"));
        ctx.ggMenuClient = &host;
        blocchi = std::make_unique<ComLock>(ctx, messaggi);
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
    }
    void TearDown() override
    {
        // The lock object was built on the context and goes before the base fixture takes the
        // database down.
        blocchi.reset();
        DbProva::TearDown();
    }

    // The condition is pasted into the SQL as it stands, so text values in it need their own
    // quotes. Without one, the whole table is counted.
    int conta(const QString &tabella, const QString &dove = QStringLiteral("1 = 1"))
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }

    // The journal entry 7, a sales invoice posted with its due dates, over progressives that
    // already hold other amounts; the numerator holds its protocol 42 as the last one; it was
    // made from the received e-invoice 2026/5 and from a fixed asset; it paid a due date of
    // another entry and collected one.
    void registrazionePostata()
    {
        // The starting amounts are mostly not zero, so that a delete which cleared the
        // progressives instead of subtracting the entry's share would be noticed.
        esegui(QStringLiteral(
            "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, SaldoIniziale, "
            "ProgrDare, ProgrAvere) VALUES (2026, '3', '01', '03', '101', 10, 500.5, 20), "
            "(2026, '1', '40', '10', '001', 0, 3, 700.25), (2026, '1', '25', '01', '001', 0, 0, 0)"));
        // Must stay between the seeding above and the posting below: this is the state that a
        // correct delete has to bring back.
        progressiviPrima = progressivi();
        PostaFattura(conn, chiave, ctx, *ArchivioDi(QStringLiteral("N")));
        // The link to the e-invoice is written after posting, on the header that posting has left
        // in MovPnTes.
        esegui(QStringLiteral(
            "UPDATE MovPnTes SET XmlAnno = 2026, XmlNumRif = 5 WHERE Anno = 2026 AND NumReg = 7"));
        esegui(QStringLiteral(
            "INSERT INTO FatXmlTest (XmlAnno, XmlNumRif, Contabilizzato) VALUES (2026, 5, 'S')"));
        // NumDoc equals the protocol given by movimento(), so the delete has to step it back;
        // NumDocNC holds an unrelated 3, to show that the other series is left alone.
        esegui(QStringLiteral(
            "INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, NumDocNC) VALUES (2026, 'V', 'V', "
            "42, 3)"));
        // Two asset movements hang on entry 7. The second also names registration 2026/30 as its
        // loss registration, so it cannot be freed completely.
        esegui(
            QStringLiteral("INSERT INTO CespitiMov (StatoPn, AnnoPn, NumRegPn, AnnoPnPerdFisc, "
                           "NumRegPnPerdFisc) VALUES ('D', 2026, 7, NULL, NULL), ('D', 2026, 7, 2026, 30)"));
        // Neither due date belongs to entry 7: number 900 is of entry 3 and was paid by 7, number
        // 901 is of entry 4 and was collected by 7. The delete must release them, not remove them.
        esegui(QStringLiteral(
            "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, AnnoPag, NumRegPag, RigLivPag, "
            "AnnoInc, NumRegInc) VALUES (2026, 900, 2026, 3, 2026, 7, 2, 0, 0), "
            "(2026, 901, 2026, 4, 0, 0, 0, 2026, 7)"));
    }

    // Describes the entry that registrazionePostata() puts in the database; protocol, e-invoice
    // and asset flag have to agree with the rows written there. Tests that need a variant change
    // the returned copy.
    MovimentoDaCancellare movimento() const
    {
        MovimentoDaCancellare m;
        m.archivio = QStringLiteral("N");
        m.tipoGestione = ArchivioDi(m.archivio)->tipoGestione;
        m.anno = 2026;
        m.numReg = 7;
        m.dataReg = QDate(2026, 3, 10);
        m.causale = QStringLiteral("FV");
        m.tipoCausale = QStringLiteral("V");
        m.pagamento = QStringLiteral("M3F");
        m.preProt = QStringLiteral("V");
        m.numProt = QStringLiteral("42");
        m.xmlAnno = QStringLiteral("2026");
        m.xmlNumRif = QStringLiteral("5");
        m.tipoDett = QStringLiteral("D");
        m.genDaCespiti = QStringLiteral("S");
        m.obbProtocollo = QStringLiteral("S");
        m.numAutom = QStringLiteral("S");
        m.tipoReg = QStringLiteral("V");
        m.segnoPrinc = QStringLiteral("D");
        return m;
    }

    // The rows of PdcProg as text, in a form that can be compared before and after. The ultagg
    // field is cut from each row, up to the next bar, so that a row whose amounts are back as they
    // were compares equal even if that field has changed.
    QStringList progressivi()
    {
        return RigheTabella(conn, chiave, QStringLiteral("PdcProg"))
            .replaceInStrings(QRegularExpression(QStringLiteral("\\|ultagg=[^|]*")), QString());
    }

    // Everything the delete writes.
    QStringList tutto()
    {
        // Rows of the other tables get the table's name in front, so a difference shows where it
        // lies. LockGest is among them: a lock left behind by a failed delete counts as a change.
        QStringList s = StatoArchivio(conn, chiave, *ArchivioDi(QStringLiteral("N")));
        for (const char *t : { "LibriIva", "FatXmlTest", "CespitiMov", "LockGest" })
            for (const QString &r : RigheTabella(conn, chiave, QString::fromLatin1(t)))
                s << QString::fromLatin1(t) + u':' + r;
        return s;
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    std::unique_ptr<ComLock> blocchi;
    QStringList progressiviPrima;
};

// The full successful path: the entry's own rows vanish, and what other records hold of it is
// released.
TEST_P(CancellaMov, TuttoVaEIProgressiviTornanoComePrima)
{
    registrazionePostata();
    // These four checks make sure that posting really wrote lines, VAT rows, due dates and
    // progressives. Without them the zero counts further down would pass on an entry that was
    // never there.
    ASSERT_GT(conta(QStringLiteral("MovPnDett"), Dove(7)), 0);
    ASSERT_GT(conta(QStringLiteral("MovPnIva"), Dove(7)), 0);
    ASSERT_GT(conta(QStringLiteral("Scadenze"), QStringLiteral("AnnoReg = 2026 AND NumReg = 7")), 0);
    ASSERT_NE(progressivi(), progressiviPrima);

    QString handle;
    const EsitoCancellazione e = CancellaMovimento(ctx, messaggi, *blocchi, movimento(), handle);
    ASSERT_TRUE(e.fatto) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_FALSE(e.numeratoreMancato);

    for (const char *t : { "MovPnTes", "MovPnDett", "MovPnIva" })
        EXPECT_EQ(conta(QString::fromLatin1(t), Dove(7)), 0) << t;
    // Due dates born from entry 7 are removed, unlike those of other entries, which lose just
    // their reference to it.
    EXPECT_EQ(conta(QStringLiteral("Scadenze"), QStringLiteral("AnnoReg = 2026 AND NumReg = 7")), 0);
    EXPECT_EQ(progressivi(), progressiviPrima);
    EXPECT_EQ(conta(QStringLiteral("Scadenze"), QStringLiteral("NumRegPag = 7 OR NumRegInc = 7")), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT Contabilizzato FROM FatXmlTest")).toString(), u"N");
    // From 42 to 41, since the deleted entry held the last number.
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(), 41);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDocNC FROM LibriIva")).toInt(), 3);
    // The movement linked to nothing else is free; the other keeps its loss registration.
    EXPECT_EQ(conta(QStringLiteral("CespitiMov"), QStringLiteral("NumRegPn IS NOT NULL")), 0);
    // The movement without a loss registration loses its state along with the link to entry 7.
    EXPECT_EQ(conta(QStringLiteral("CespitiMov"), QStringLiteral("StatoPn IS NULL")), 1);
    // The second movement keeps its state 'D' because registration 30 still refers to it.
    EXPECT_EQ(
        conta(QStringLiteral("CespitiMov"), QStringLiteral("StatoPn = 'D' AND NumRegPnPerdFisc = 30")), 1);
    // The registration that still holds an asset movement is handed back as text, so the caller
    // can name it to the user.
    EXPECT_EQ(e.altriCespiti, QStringList { QStringLiteral("Anno: 2026 Numero: 30") });
    // On success the delete gives back its own lock, and the handle returns empty, so the caller
    // has nothing left to release.
    EXPECT_EQ(conta(QStringLiteral("LockGest")), 0);
    EXPECT_TRUE(handle.isEmpty());
}

// Regression: a failed delete left the header without lines and its progressives taken out.
// The numerator's date steps back with its number: to the protocol date of the entry that now
// holds the last number, or to nothing when none does; left at the deleted one's date, it would
// refuse every later entry dated before it.
TEST_P(CancellaMov, LaDataDelNumeratoreArretraConIlNumero)
{
    registrazionePostata();
    // The fixture leaves this date unset; here it gets the protocol date of the entry about to go.
    esegui(QStringLiteral("UPDATE LibriIva SET DataUltDoc = '2026-03-10'"));
    // The entry holding the protocol before the one deleted.
    esegui(QStringLiteral(
        "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, Moneta, "
        "Cambio) VALUES (2026, 6, '2026-03-02', 'FV', 'V', 41, '2026-03-02', 'Euro', 1)"));
    QString handle;
    ASSERT_TRUE(CancellaMovimento(ctx, messaggi, *blocchi, movimento(), handle).fatto)
        << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(), 41);
    // Converted with CData so that dates are compared, whatever type the driver returns for the
    // column.
    EXPECT_EQ(
        ggUtil().CData(valore(QStringLiteral("SELECT DataUltDoc FROM LibriIva")), true), QDate(2026, 3, 2));
}

// Same start as the test before, but no entry holds protocol 41: the number still goes from 42 to
// 41, and there is no date to take for it.
TEST_P(CancellaMov, SenzaIlProtocolloPrecedenteLaDataDelNumeratoreSiSvuota)
{
    registrazionePostata();
    esegui(QStringLiteral("UPDATE LibriIva SET DataUltDoc = '2026-03-10'"));
    QString handle;
    ASSERT_TRUE(CancellaMovimento(ctx, messaggi, *blocchi, movimento(), handle).fatto)
        << messaggi.Testi().join(u'\n').toStdString();
    // The column must be null, not merely different from 10 March.
    EXPECT_TRUE(valore(QStringLiteral("SELECT DataUltDoc FROM LibriIva")).isNull());
}

// Receipts keep one series for both signs: with credit notes numbered apart the date stepped back
// to that of the last entry of the deleted one's sign, skipping the one that holds the number now.
TEST_P(CancellaMov, CorrispettiviUnaSerieSolaPerEntrambiISegni)
{
    // Credit notes numbered apart is the setting under which a sign 'A' entry could be sent to the
    // wrong series; receipts have to ignore it.
    host.ImpostaParametro(QStringLiteral("Ditta.NumNcSepar"), QStringLiteral("S"));
    esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc) VALUES "
                          "('COD', 'C', 'C', 'D'), ('COA', 'C', 'C', 'A')"));
    // Protocols 40, 41 and 42 alternate in sign: A, D, A. Deleting 42 must find 41 of 2 March,
    // although its sign differs; a search limited to sign A would land on 40 of 1 March.
    esegui(QStringLiteral(
        "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, Moneta, Cambio) "
        "VALUES (2026, 6, '2026-03-02', 'COD', 'C', 41, '2026-03-02', 'Euro', 1), "
        "(2026, 5, '2026-03-01', 'COA', 'C', 40, '2026-03-01', 'Euro', 1), "
        "(2026, 7, '2026-03-10', 'COA', 'C', 42, '2026-03-10', 'Euro', 1)"));
    esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc) VALUES (2026, 'C', "
                          "'C', 42, '2026-03-10')"));
    // Starts from the usual description and turns it into a receipt. The e-invoice, asset and
    // payment fields are emptied because registrazionePostata() is not called here, so no such
    // rows exist.
    MovimentoDaCancellare m = movimento();
    m.causale = QStringLiteral("COA");
    m.tipoCausale = m.tipoReg = QStringLiteral("C");
    m.segnoPrinc = QStringLiteral("A");
    m.preProt = QStringLiteral("C");
    m.xmlAnno.clear();
    m.xmlNumRif.clear();
    m.genDaCespiti.clear();
    m.pagamento.clear();
    QString handle;
    ASSERT_TRUE(CancellaMovimento(ctx, messaggi, *blocchi, m, handle).fatto)
        << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(), 41);
    EXPECT_EQ(
        ggUtil().CData(valore(QStringLiteral("SELECT DataUltDoc FROM LibriIva")), true), QDate(2026, 3, 2));
}

// Breaks the delete after each phase in turn and checks that the unit of work takes back what the
// earlier phases had written. One posted entry serves all the rounds, which works only because
// each failure leaves it whole.
TEST_P(CancellaMov, UnGuastoInOgniFaseLasciaTuttoComEra)
{
    registrazionePostata();
    const QStringList prima = tutto();
    for (FaseCancellazione fase : { FaseCancellazione::Storno, FaseCancellazione::Collegamenti,
             FaseCancellazione::Numeratore, FaseCancellazione::Testata }) {
        SCOPED_TRACE(static_cast<int>(fase));
        AgganciCancellazione agganci;
        // Throws when the phase just done is the one under test; the phases before it run
        // normally, so their writes are really there to be undone.
        agganci.dopo = [fase](FaseCancellazione f) {
            if (f == fase)
                throw ErroreVb(errori::ErroreDatabase, QStringLiteral("guasto di prova"));
        };
        // Messages pile up over the rounds, so the check is on the increase: exactly one message
        // for each failure.
        const size_t messaggiPrima = messaggi.Messaggi().size();
        QString handle;
        const EsitoCancellazione e = CancellaMovimento(ctx, messaggi, *blocchi, movimento(), handle, agganci);
        EXPECT_FALSE(e.fatto);
        // Covers the lock table too, so the failed delete must also have let go of its lock.
        EXPECT_EQ(tutto(), prima);
        EXPECT_EQ(messaggi.Messaggi().size(), messaggiPrima + 1);
        EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("guasto di prova")));
    }
    // And the entry can still be deleted afterwards.
    QString handle;
    // Without the hook, the same entry goes through: the four failures left nothing that blocks it
    // or alters its progressives.
    EXPECT_TRUE(CancellaMovimento(ctx, messaggi, *blocchi, movimento(), handle).fatto);
    EXPECT_EQ(progressivi(), progressiviPrima);
}

// The counterpart of the full delete: with detail type "F" instead of "D", the due dates that
// entry 7 paid or collected for other entries keep their reference to it.
TEST_P(CancellaMov, PagamentiEIncassiRestanoSenzaRigheDiverse)
{
    registrazionePostata();
    MovimentoDaCancellare m = movimento();
    m.tipoDett = QStringLiteral("F");
    QString handle;
    ASSERT_TRUE(CancellaMovimento(ctx, messaggi, *blocchi, m, handle).fatto);
    // The fixture has one due date paid by entry 7 and one collected by it; both must still name
    // it.
    EXPECT_EQ(conta(QStringLiteral("Scadenze"), QStringLiteral("NumRegPag = 7")), 1);
    EXPECT_EQ(conta(QStringLiteral("Scadenze"), QStringLiteral("NumRegInc = 7")), 1);
}

TEST_P(CancellaMov, InUsoDaAltriNonToccaNiente)
{
    registrazionePostata();
    // The lock carries the archive's own tipoGestione and the entry's key, so it falls on exactly
    // the entry that mario tries to delete.
    esegui(QStringLiteral(
        "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('%1', 2026, "
        "7, 'luigi', '1', 'C')")
               .arg(ArchivioDi(QStringLiteral("N"))->tipoGestione));
    // Taken after luigi's lock is in place: the refused delete must leave that lock as well.
    const QStringList prima = tutto();
    QString handle;
    EXPECT_FALSE(CancellaMovimento(ctx, messaggi, *blocchi, movimento(), handle).fatto);
    // Regression: a refused delete left the received e-invoice marked not posted.
    EXPECT_EQ(tutto(), prima);
    EXPECT_EQ(valore(QStringLiteral("SELECT Contabilizzato FROM FatXmlTest")).toString(), u"S");
}

// Two entries point to e-invoice 2026/5. Deleting entry 7 must not mark it as not posted while
// entry 8 still refers to it.
TEST_P(CancellaMov, FatturaRicevutaDiUnAltroMovimentoResta)
{
    registrazionePostata();
    Registrazione altra;
    altra.numReg = 8;
    // The header of entry 8 goes in MovPnTes, where the link to the e-invoice lives; its lines go
    // to the App tables and play no part in this check.
    ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, QStringLiteral("MovPnTes"),
        QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), altra);
    esegui(QStringLiteral("UPDATE MovPnTes SET XmlAnno = 2026, XmlNumRif = 5 WHERE NumReg = 8"));
    QString handle;
    ASSERT_TRUE(CancellaMovimento(ctx, messaggi, *blocchi, movimento(), handle).fatto);
    EXPECT_EQ(valore(QStringLiteral("SELECT Contabilizzato FROM FatXmlTest")).toString(), u"S");
}

// SmontaMovimento takes the entry apart but leaves the header and the lock, for a caller that has
// more to do with the same entry.
TEST_P(CancellaMov, SmontaLasciaLaTestataEIlBloccoAlChiamante)
{
    registrazionePostata();
    QString handle;
    EsitoCancellazione e;
    // The caller provides the unit of work here. The result is assigned inside it and read once
    // the unit has closed.
    InUnitaDiLavoro(conn, chiave, [&] { e = SmontaMovimento(ctx, messaggi, *blocchi, movimento(), handle); });
    ASSERT_TRUE(e.fatto);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), Dove(7)), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), Dove(7)), 0);
    // The lock is still held after the unit of work has ended, so nobody else can take the entry
    // until the caller lets go.
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest")).toString(), u"6");
    // The handle filled in by SmontaMovimento is what the caller needs to release the lock.
    SbloccaMov(*blocchi, handle);
    EXPECT_EQ(conta(QStringLiteral("LockGest")), 0);
}

// --- which numerator steps back --------------------------------------------------------------

struct CasoSerieCanc
{
    const char *nome;
    // Register type; together with the sign it decides whether the entry counts as an invoice or a
    // credit note.
    const char *tipoReg;
    const char *segno;
    // "S" when credit notes have a numerator of their own, NumDocNC.
    const char *numNcSepar;
    // Brings purchase credit notes back to the ordinary series even when numNcSepar is "S".
    bool ncAcqNonSepar;
    // Above zero when the entry comes from invoicing; the numerator then stays put.
    int16_t annoFat;
    const char *obbProtocollo;
    int32_t numDoc; // the numerator after the delete; both start at 57
    int32_t numDocNC;
};

using CasoNumeratore = std::tuple<MotoreProva, CasoSerieCanc>;

// The parameter joins engine and case, so the fixture opens the engine's database itself instead
// of deriving from DbProva.
class NumeratoreCanc : public ::testing::TestWithParam<CasoNumeratore>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp at once and the test body is not run, but TearDown still is;
        // blocchi is then null, and resetting it does nothing.
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        host.ImpostaUtente(QStringLiteral("mario"));
        ctx.ggMenuClient = &host;
        blocchi = std::make_unique<ComLock>(ctx, messaggi);
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
    }
    void TearDown() override
    {
        blocchi.reset();
        Chiudi();
    }
    // The first column of the first row. With no row the result is an invalid QVariant, which
    // toInt() turns into 0, so a vanished numerator cannot pass for 57.
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    std::unique_ptr<ComLock> blocchi;
};

TEST_P(NumeratoreCanc, PerSerieEProvenienza)
{
    const CasoSerieCanc &c = std::get<1>(GetParam());
    host.ImpostaParametro(QStringLiteral("Ditta.NumNcSepar"), QString::fromLatin1(c.numNcSepar));
    const DescrittoreArchivio &a = *ArchivioDi(QStringLiteral("F"));
    Registrazione r;
    r.numProt = 57;
    r.annoFat = c.annoFat;
    // A reference number goes with the invoicing year; entries from elsewhere have both at zero.
    r.numRifFat = c.annoFat > 0 ? 3 : 0;
    r.righe = FatturaVendita();
    ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, a.testata, a.righe, a.iva, r);
    // Three numerators, all at 57 in both series: the one concerned, one with another prefix and
    // one of another year. A condition too wide in the update would therefore move a neighbour.
    esegui(QStringLiteral(
        "INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, NumDocNC) VALUES (2026, '%1', 'V', "
        "57, 57), (2026, '%1', 'W', 57, 57), (2025, '%1', 'V', 57, 57)")
               .arg(QString::fromLatin1(c.tipoReg)));
    MovimentoDaCancellare m;
    m.archivio = a.tipoArchivio;
    m.tipoGestione = a.tipoGestione;
    m.anno = 2026;
    m.numReg = r.numReg;
    m.dataReg = QDate(2026, 3, 10);
    m.preProt = QStringLiteral("v"); // letter case does not matter
    m.numProt = QStringLiteral("57");
    m.annoFat = c.annoFat;
    m.numRifFat = r.numRifFat;
    m.obbProtocollo = QString::fromLatin1(c.obbProtocollo);
    m.numAutom = QStringLiteral("S");
    m.tipoReg = QString::fromLatin1(c.tipoReg);
    m.segnoPrinc = QString::fromLatin1(c.segno);
    m.ncAcqNonSepar = c.ncAcqNonSepar;
    QString handle;
    ASSERT_TRUE(CancellaMovimento(ctx, messaggi, *blocchi, m, handle).fatto)
        << messaggi.Testi().join(u'\n').toStdString();
    // Both series are read in each case, so stepping back the wrong one fails twice.
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva WHERE Anno = 2026 AND Pref = 'V'")).toInt(),
        c.numDoc);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT NumDocNC FROM LibriIva WHERE Anno = 2026 AND Pref = 'V'")).toInt(),
        c.numDocNC);
    // Another prefix and another year are never touched.
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc + NumDocNC FROM LibriIva WHERE Pref = 'W'")).toInt(), 114);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT NumDoc + NumDocNC FROM LibriIva WHERE Anno = 2025")).toInt(), 114);
    // The entry is deleted in each case, also where the numerator has to stay where it is.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTesFitt")).toInt(), 0);
}

// The sign of a credit note depends on the register: "A" for sales, "D" for purchases. With
// separate numbering a sales "A" takes NumDocNC from 57 to 56; with "N" it takes NumDoc instead. A
// purchase "D" follows NumDocNC too, unless ncAcqNonSepar is set. Receipts use NumDoc. Entries
// from invoicing, causals without a required protocol and an unknown sign leave both at 57.
const CasoSerieCanc CasiSerieCanc[] = {
    { "Vendita", "V", "D", "S", false, 0, "S", 56, 57 },
    { "NotaCreditoVenditaSeparata", "V", "A", "S", false, 0, "S", 57, 56 },
    { "NotaCreditoVenditaNonSeparata", "V", "A", "N", false, 0, "S", 56, 57 },
    { "NotaCreditoAcquistoSeparata", "A", "D", "S", false, 0, "S", 57, 56 },
    { "NotaCreditoAcquistoInSerieOrdinaria", "A", "D", "S", true, 0, "S", 56, 57 },
    { "Corrispettivi", "C", "D", "S", false, 0, "S", 56, 57 },
    { "DallaFatturazioneMai", "V", "D", "S", false, 2026, "S", 57, 57 },
    { "SenzaProtocolloNumerato", "V", "D", "S", false, 0, "N", 57, 57 },
    { "SegnoSconosciuto", "V", "X", "S", false, 0, "S", 57, 57 },
};

// Engine name first, then case name, so the same case has a different test name on each engine.
std::string NomeNumeratore(const ::testing::TestParamInfo<CasoNumeratore> &info)
{
    return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_" + std::get<1>(info.param).nome;
}

// Two engines by nine cases, eighteen tests; the Postgres half is skipped when its connection is
// not configured.
INSTANTIATE_TEST_SUITE_P(Casi, NumeratoreCanc,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiSerieCanc)),
    NomeNumeratore);

// --- refusals ----------------------------------------------------------------------------------

struct CasoRifiuto
{
    const char *nome;
    const char *archivio;
    // "S" when the entry is already printed in the journal; statoIva says the same of the VAT
    // book.
    const char *statoGio;
    const char *statoIva;
    // Empty means that the entry has no payment terms, and then its own due dates are not looked
    // at.
    const char *pagamento;
    const char *scadenza; // the columns of a due date of entry 7: "AnnoPag, NumRegPag, NumDist, Utente"
    const char *atteso; // empty: no refusal
};

using CasoRifiutoDb = std::tuple<MotoreProva, CasoRifiuto>;

class Rifiuti : public ::testing::TestWithParam<CasoRifiutoDb>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    void TearDown() override { Chiudi(); }
};

// Checks the refusal text alone: no entry is written, because the function works from the
// description it is given and from the due dates in the database.
TEST_P(Rifiuti, StampataOScadenzeInUso)
{
    const CasoRifiuto &c = std::get<1>(GetParam());
    // Due dates of archive "A" are stored under the negated registration number, while the
    // description below keeps the positive 7. The function has to change the sign itself to find
    // them.
    esegui(
        QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, AnnoPag, NumRegPag, NumDist, "
                       "Utente) VALUES (2026, 1, 2026, %1, %2)")
            .arg(QString::fromLatin1(c.archivio) == u"A" ? -7 : 7)
            .arg(QString::fromLatin1(c.scadenza)));
    MovimentoDaCancellare m;
    m.archivio = QString::fromLatin1(c.archivio);
    m.anno = 2026;
    m.numReg = 7;
    m.tipoCausale = QStringLiteral("V");
    m.pagamento = QString::fromLatin1(c.pagamento);
    m.statoGio = QString::fromLatin1(c.statoGio);
    m.statoIva = QString::fromLatin1(c.statoIva);
    // The last argument is the wording of the printed state, which ends up at the close of the
    // message. Line breaks in the text are part of what is compared.
    EXPECT_EQ(RifiutoCancellazione(ctx, m, QStringLiteral("Stampato")), QString::fromUtf8(c.atteso));
}

// With both books printed, the journal is the one named. A due date blocks when it is paid
// (2026/9), is in a bill list (4) or is held by a user (luigi), and the message gives that detail.
// Archive "F" ignores even a paid due date, and so does an entry with no payment code.
const CasoRifiuto CasiRifiuto[] = {
    { "Libera", "N", "", "", "M3F", "0, 0, 0, NULL", "" },
    { "GiornaleAncheConIva", "N", "S", "S", "M3F", "0, 0, 0, NULL",
        "Impossibile Cancellare registrazioni con stato del Giornale Bollato: Stampato" },
    { "LibroIva", "N", "", "S", "M3F", "0, 0, 0, NULL",
        "Impossibile Cancellare registrazioni con stato del Libro Iva: Stampato" },
    { "Pagata", "N", "", "", "M3F", "2026, 9, 0, NULL",
        "Ci sono delle scadenze che non si possono eliminare\r\nAnno: 2026 Numero: 9\r\nImpossibile "
        "Cancellare la "
        "registrazione" },
    { "InDistinta", "N", "", "", "M3F", "0, 0, 4, NULL",
        "Ci sono delle scadenze che non si possono eliminare\r\nNumero distinta: 4\r\nImpossibile Cancellare "
        "la "
        "registrazione" },
    { "InPagamento", "N", "", "", "M3F", "0, 0, 0, 'luigi'",
        "Ci sono delle scadenze che non si possono eliminare\r\nUtente: luigi\r\nImpossibile Cancellare la "
        "registrazione" },
    { "AppoggioConNumeroNegato", "A", "", "", "M3F", "2026, 9, 0, NULL",
        "Ci sono delle scadenze che non si possono eliminare\r\nAnno: 2026 Numero: 9\r\nImpossibile "
        "Cancellare la "
        "registrazione" },
    { "ExtracontabileMai", "F", "", "", "M3F", "2026, 9, 0, NULL", "" },
    { "SenzaPagamentoNonGuardaLeSue", "N", "", "", "", "2026, 9, 0, NULL", "" },
};

std::string NomeRifiuto(const ::testing::TestParamInfo<CasoRifiutoDb> &info)
{
    return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_" + std::get<1>(info.param).nome;
}

INSTANTIATE_TEST_SUITE_P(Casi, Rifiuti,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiRifiuto)),
    NomeRifiuto);

// Here the obstacle is on another entry's due date: deleting the payment would pull it from under
// a later collection.
TEST_P(CancellaMov, PagamentoConScadenzeIncassateDopoNonSiCancella)
{
    // Entry 7 paid a due date that registration 12 collected afterwards.
    esegui(
        QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, AnnoPag, NumRegPag, AnnoInc, "
                       "NumRegInc) VALUES (2026, 1, 2026, 3, 2026, 7, 2026, 12)"));
    MovimentoDaCancellare m = movimento();
    // Causal type "C" in place of the fixture's "V", since the entry stands for a payment rather
    // than an invoice.
    m.tipoCausale = QStringLiteral("C");
    // The message names registration 12, the one that collected afterwards, and not entry 3, which
    // owns the due date.
    EXPECT_EQ(RifiutoCancellazione(ctx, m, {}),
        QStringLiteral(
            "Ci sono delle scadenze che non si possono eliminare\r\nAnno: 2026 Numero: 12\r\nImpossibile "
            "Cancellare la registrazione"));
}

} // namespace

// Runs each CancellaMov test once for each engine in PN_MOTORI_DB, including the one defined after
// the refusal cases. Without it, the suite's tests would have no parameter and would not run.
INSTANTIATE_TEST_SUITE_P(Motori, CancellaMov, PN_MOTORI_DB);
