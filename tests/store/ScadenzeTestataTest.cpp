// The due dates of a saved entry: those that others rely on, which forbid changing or deleting
// the entry, and how the due dates follow the header after a save, in each archive.

#include "store/ScadenzeTestata.h"
#include "contesto/Messaggi.h"

#include "platform/db/Transazioni.h"
#include "store/Archivi.h"
#include "store/CancellaMovimento.h"
#include "store/ControlliTestata.h"
#include "store/ProvaCopieLavoro.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>

using namespace pn;
using namespace pn::test;

namespace {

QVariant Valore(DbConn &conn, const QString &chiave, const QString &sql)
{
    QSqlQuery q = conn.Interroga(chiave, sql);
    return q.next() ? q.value(0) : QVariant();
}

// --- due dates in use ----------------------------------------------------------------------------

struct CasoInUso
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *nome;
    const char *tipoCausale;
    // Empty means no payment condition, which changes which due dates are looked at.
    const char *pagamento;
    // Due dates as "NumReg, AnnoPag, NumRegPag, AnnoInc, NumRegInc, NumDist, Utente", one per item;
    // %E stands for the number the entry's due dates are stored under.
    std::vector<const char *> scadenze;
    const char *elenco; // empty: nothing forbids
};

using CasoInUsoDb = std::tuple<MotoreProva, const char *, CasoInUso>;

// The engine is only one element of the parameter here, so the fixture takes it out of the tuple
// and opens the database itself.
class ScadenzeInUsoArchivio : public ::testing::TestWithParam<CasoInUsoDb>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    // Runs after a skipped SetUp too, so Chiudi is also reached when Apri has answered false.
    void TearDown() override { Chiudi(); }
};

// Puts one set of due dates before three callers that must agree: the check itself, the refusal to
// delete and the refusal to save a changed header. Each must report the same list, in its own
// wording.
TEST_P(ScadenzeInUsoArchivio, ElencoERifiuti)
{
    const QString archivio = QString::fromLatin1(std::get<1>(GetParam()));
    const CasoInUso &c = std::get<2>(GetParam());
    // Archive A keeps its due dates under the negated number, so entry 7 is stored as -7 and the
    // extra rows below go under 7; for the other archives it is the reverse. A search with the
    // wrong sign would find those rows and bring 98, 97, 96, 'x' or 95 into the list.
    const int32_t numero = archivio == u"A" ? -7 : 7;
    int prog = 0;
    for (const char *s : c.scadenze)
        esegui(QStringLiteral(
            "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, AnnoPag, NumRegPag, AnnoInc, "
            "NumRegInc, NumDist, Utente) VALUES (2026, %1, 2026, %2)")
                   .arg(++prog)
                   .arg(QString::fromLatin1(s).replace(QStringLiteral("%E"), QString::number(numero))));
    // The same entry number in the other sign belongs to an entry of another archive.
    esegui(QStringLiteral(
        "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, AnnoPag, NumRegPag, AnnoInc, "
        "NumRegInc, NumDist, Utente) VALUES (2026, 99, 2026, %1, 2026, 98, 2026, 97, 96, 'x'), "
        "(2026, 100, 2026, 3, 2026, %1, 2026, 95, 0, NULL)")
               .arg(-numero));

    // In archive F no due date forbids anything, so each case expects an empty list there.
    const QString atteso = archivio == u"F" ? QString() : QString::fromLatin1(c.elenco);
    ScadenzeDaGiudicare s;
    s.tipoArc = archivio;
    s.tipoCausale = QString::fromLatin1(c.tipoCausale);
    s.pagamento = QString::fromLatin1(c.pagamento);
    s.anno = 2026;
    // Plain 7 in archive A too, although the rows are under -7: applying the sign is left to the
    // code under test.
    s.numReg = 7;
    // Starts with old text to prove that the check clears it when there is nothing to report.
    QString elenco = QStringLiteral("vecchio");
    EXPECT_EQ(ScadNonModif(ctx, s, elenco), !atteso.isEmpty());
    EXPECT_EQ(elenco, atteso);

    // The delete's refusal.
    MovimentoDaCancellare m;
    m.archivio = archivio;
    m.anno = 2026;
    m.numReg = 7;
    m.tipoCausale = s.tipoCausale;
    m.pagamento = s.pagamento;
    // An empty answer means the delete may go on. Otherwise the whole message is compared, with
    // the list between its first and last sentence.
    EXPECT_EQ(RifiutoCancellazione(ctx, m, {}),
        atteso.isEmpty() ? QString()
                         : QStringLiteral("Ci sono delle scadenze che non si possono eliminare\r\n") + atteso
                + QStringLiteral("\r\nImpossibile Cancellare la registrazione"));

    // The save's refusal of a changed CIG, judged by the payment condition the entry was read with.
    DocumentiTestata d;
    d.modo = 1;
    d.tipoArc = archivio;
    d.tipoCausale = s.tipoCausale;
    d.anno = 2026;
    d.numReg = 7;
    d.base.pagamento = s.pagamento;
    // Current data start as a copy of what was read, then only the CIG differs, so a refusal can
    // come from nothing else. The copy must be made after base is filled.
    d.attuali = d.base;
    d.attuali.cig = QStringLiteral("Z1");
    MessaggiScriptati msg;
    // True lets the save go on, the opposite sense of ScadNonModif.
    EXPECT_EQ(ControllaDocumentiTestata(ctx, msg, d), atteso.isEmpty());
    if (atteso.isEmpty()) {
        EXPECT_TRUE(msg.Testi().isEmpty());
    } else {
        // An ASSERT, because first() below needs a message to be there.
        ASSERT_EQ(msg.Testi().size(), 1);
        EXPECT_EQ(msg.Testi().first(),
            QStringLiteral("Ci sono delle scadenze che non si possono eliminare:\r\n") + atteso
                + QStringLiteral("\r\nImpossibile modificare i dati protocollo\r\no i dati documento\r\no la "
                                 "condizione di pagamento o CIG e CUP"));
        EXPECT_EQ(msg.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
    }
}

// Each entry that pays or collects is listed once, payer first, and Null counts as 0: two rows
// paid by 2026/9 give one line. A row with a NumDist shows that number alone, even when a user
// holds it as well: NumDist 4 with 'luigi' gives "Numero distinta: 4". An empty user is nobody.
// For type C, or an invoice without payment condition, the rows searched are those the entry has
// paid, and they count only if collected later: 3 paid by %E and collected by 12 lists 12.
const CasoInUso CasiInUso[] = {
    { "Pagata", "V", "M3F", { "%E, 2026, 9, 0, 0, 0, NULL", "%E, 0, 0, 0, 0, 0, NULL" },
        "Anno: 2026 Numero: 9" },
    { "Incassata", "VS", "M3F", { "%E, 0, 0, 2026, 11, 0, NULL" }, "Anno: 2026 Numero: 11" },
    { "PagataEIncassataPrimaChiPaga", "A", "M3F", { "%E, 2026, 9, 2026, 11, 0, NULL" },
        "Anno: 2026 Numero: 9\r\nAnno: 2026 Numero: 11" },
    { "StessoPagamentoUnaRiga", "AS", "M3F",
        { "%E, 2026, 9, NULL, NULL, NULL, NULL", "%E, 2026, 9, 0, 0, 0, NULL" }, "Anno: 2026 Numero: 9" },
    { "InDistinta", "v", "M3F", { "%E, 0, 0, 0, 0, 4, NULL" }, "Numero distinta: 4" },
    { "InDistintaEPagataDueRighe", "V", "M3F",
        { "%E, 0, 0, 0, 0, 4, 'luigi'", "%E, 2025, 12, 0, 0, 0, NULL" },
        "Numero distinta: 4\r\nAnno: 2025 Numero: 12" },
    { "TenutaDaUnUtente", "V", "M3F", { "%E, 0, 0, 0, 0, 0, 'luigi'" }, "Utente: luigi" },
    { "Nessuna", "V", "M3F",
        { "%E, 0, 0, 0, 0, 0, NULL", "%E, NULL, NULL, NULL, NULL, NULL, ''", "8, 2026, 9, 0, 0, 0, NULL" },
        "" },
    // Without a payment condition an invoice is judged as a payment: its own due dates do not count.
    { "SenzaPagamentoContanoGliIncassiDeiSuoiPagamenti", "V", "",
        { "%E, 2026, 9, 0, 0, 0, NULL", "3, 2026, %E, 2026, 12, 0, NULL" }, "Anno: 2026 Numero: 12" },
    { "PagamentoNonIncassato", "C", "M3F", { "3, 2026, %E, 0, 0, 0, NULL" }, "" },
    { "PagamentoIncassatoDopo", "C", "M3F",
        { "3, 2026, %E, 2026, 12, 0, NULL", "4, 2026, %E, 2026, 12, 0, NULL" }, "Anno: 2026 Numero: 12" },
};

// Adds archive and engine, as in "Pagata_N_Sqlite", because each case runs several times and test
// names in a suite must be unique.
std::string NomeInUso(const ::testing::TestParamInfo<CasoInUsoDb> &info)
{
    return std::string(std::get<2>(info.param).nome) + "_" + std::get<1>(info.param)
        + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
}

// The generators follow the order of the CasoInUsoDb tuple: engine, archive, case. Every case runs
// in all three archives on both engines.
INSTANTIATE_TEST_SUITE_P(Casi, ScadenzeInUsoArchivio,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values("N", "F", "A"), ::testing::ValuesIn(CasiInUso)),
    NomeInUso);

class ScadenzeInUsoErrore : public DbProva
{
};

// Due dates that cannot be read might be in use: the change is refused.
TEST_P(ScadenzeInUsoErrore, UnaLetturaFallitaRifiutaLaModifica)
{
    DocumentiTestata d;
    d.modo = 1;
    d.tipoArc = QStringLiteral("N");
    d.tipoCausale = QStringLiteral("V");
    // No such table, so the read fails on purpose.
    d.tabellaScadenze = QStringLiteral("ScadenzeCheNonCi");
    d.anno = 2026;
    d.numReg = 7;
    d.base.pagamento = QStringLiteral("M3F");
    d.attuali = d.base;
    // The payment condition changes, which gives the check a reason to read the due dates.
    d.attuali.pagamento = QStringLiteral("M3N");
    MessaggiScriptati msg;
    // The failed read must end in a refusal and one message, not in an exception that reaches the
    // caller.
    EXPECT_FALSE(ControllaDocumentiTestata(ctx, msg, d));
    EXPECT_EQ(msg.Messaggi().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Motori, ScadenzeInUsoErrore, PN_MOTORI_DB);

// --- the due dates after a save ------------------------------------------------------------------

enum class Esito { Invariate, SeguonoDocumento, Cancellate, Rigenerate };

struct CasoAgg
{
    const char *nome;
    const char *archivio;
    // Matters in archive A, where "N" leaves the due dates alone and "S" or "s" lets them follow.
    // The journal cases carry "N" and are updated all the same.
    const char *fattCreaScad;
    const char *tipoCausale;
    const char *obbCondPag;
    // In the cases below, 0 copies the document data onto the due dates, 1 removes them and 2
    // makes them again.
    int16_t aggScad;
    const char *pagamento; // of the saved header
    Esito esito;
};

using CasoAggDb = std::tuple<MotoreProva, CasoAgg>;

// Runs AggScadenzeTestata on an invoice that is already posted, with its header changed
// afterwards, and looks at what became of its due dates and of everybody else's.
class AggScadenze : public ::testing::TestWithParam<CasoAggDb>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        ctx.ggMenuClient = &host;
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
        // Two instalments, while the invoice is first posted with another condition: the count of
        // 2 after a regeneration can then be told from the old rows.
        esegui(QStringLiteral(
            "INSERT INTO Pagamenti (Pagamento, Decorrenza, GiornoFisso, Periodicita, NumGGMM, "
            "NumScad, TrattamIva, PagTipo, ScadValuta) VALUES ('M2F', 'F', 0, 'M', 1, 2, NULL, "
            "'RB', 'S')"));
    }
    void TearDown() override { Chiudi(); }

    // ctx keeps a pointer to it, so it has to live as long as the fixture.
    MenuHostMemoria host;

    // The condition is placed after WHERE as it stands, so callers can add further AND clauses to
    // it.
    int contaScad(const QString &dove)
    {
        return Valore(conn, chiave, QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE ") + dove).toInt();
    }
};

TEST_P(AggScadenze, PerArchivioEModo)
{
    const CasoAgg &c = std::get<1>(GetParam());
    const DescrittoreArchivio &a = *ArchivioDi(QString::fromLatin1(c.archivio));
    PostaFattura(conn, chiave, ctx, a);
    // The number the archive stores its due dates under, which may differ from 7 in sign. Every
    // condition on the entry's own rows is built from it.
    const int32_t numero = NumeroScadenze(a.tipoArchivio, 7);
    const QString proprie = QStringLiteral("AnnoReg = 2026 AND NumReg = %1").arg(numero);
    // Posting may have made no due dates. One is then added by hand, so that "unchanged" and
    // "removed" have a row to be checked on.
    if (contaScad(proprie) == 0)
        esegui(QStringLiteral(
            "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, NumDoc, ImportoScad) VALUES "
            "(2026, 50, 2026, %1, '17', 1220)")
                   .arg(numero));
    // Due dates of other entries, the same number in the other sign among them.
    esegui(QStringLiteral(
        "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, NumDoc) VALUES (2026, 60, 2026, "
        "%1, '17'), (2026, 61, 2026, 8, '17')")
               .arg(-numero));
    // Done after posting, so the stored header and the due dates disagree: the header says
    // document 200, the rows still hold the old data.
    esegui(QStringLiteral("UPDATE %1 SET Pagamento = %2, NumDoc = '200' WHERE Anno = 2026 AND NumReg = 7")
               .arg(a.testata, Lit(c.pagamento, tiposql::Testo)));
    // Taken when the setup is complete and before the call; a later change to the setup would show
    // up as a difference made by the code under test.
    const QStringList prima = RigheTabella(conn, chiave, QStringLiteral("Scadenze"), proprie);
    const QStringList altrePrima
        = RigheTabella(conn, chiave, QStringLiteral("Scadenze"), QStringLiteral("NOT (") + proprie + u')');
    const double importoPrima
        = Valore(conn, chiave, QStringLiteral("SELECT SUM(ImportoScad) FROM Scadenze WHERE ") + proprie)
              .toDouble();

    ScadenzeTestata s;
    s.tipoArc = a.tipoArchivio;
    s.tipoCausale = QString::fromLatin1(c.tipoCausale);
    s.obbCondPag = QString::fromLatin1(c.obbCondPag);
    s.fattCreaScad = QString::fromLatin1(c.fattCreaScad);
    s.aggScad = c.aggScad;
    s.tabellaTes = a.testata;
    s.tabellaDett = a.righe;
    // The plain entry number in every archive, not the signed one in numero.
    s.anno = 2026;
    s.numReg = 7;
    s.attuali.pagamento = QString::fromLatin1(c.pagamento);
    s.attuali.preProt = QStringLiteral("V");
    s.attuali.numProt = QStringLiteral("9");
    // Dates go in as day/month/year and are looked up below as 2026-03-15 and 2026-01-15, so the
    // conversion is tested too.
    s.attuali.dataProt = QStringLiteral("15/03/2026");
    s.attuali.preDoc = QStringLiteral("B");
    s.attuali.numDoc = QStringLiteral("200");
    s.attuali.dataDoc = QStringLiteral("15/01/2026");
    MessaggiScriptati msg;
    bool fatto = false;
    // Must answer true also where nothing is to be done, as in the unchanged cases.
    InUnitaDiLavoro(conn, chiave, [&] { fatto = AggScadenzeTestata(ctx, msg, s); });
    EXPECT_TRUE(fatto);
    EXPECT_TRUE(msg.Testi().isEmpty()) << msg.Testi().join(u'\n').toStdString();
    // Whatever happens to the entry's own rows, the others must stay as they were, column by
    // column, including the same number in the other sign.
    EXPECT_EQ(
        RigheTabella(conn, chiave, QStringLiteral("Scadenze"), QStringLiteral("NOT (") + proprie + u')'),
        altrePrima);

    switch (c.esito) {
    case Esito::Invariate:
        EXPECT_EQ(RigheTabella(conn, chiave, QStringLiteral("Scadenze"), proprie), prima);
        break;
    case Esito::SeguonoDocumento:
        // First the number of rows, then the same number again with all the new document data:
        // together they show that every row was updated and none was added or lost.
        ASSERT_EQ(contaScad(proprie), prima.size());
        EXPECT_EQ(contaScad(proprie
                      + QStringLiteral(" AND PreProt = 'V' AND NumProt = 9 AND DataProt = '2026-03-15' AND "
                                       "Prefisso = 'B' AND NumDoc = '200' AND DataDoc = '2026-01-15'")),
            prima.size());
        // Only the document data may follow the header; the amounts stay.
        EXPECT_DOUBLE_EQ(
            Valore(conn, chiave, QStringLiteral("SELECT SUM(ImportoScad) FROM Scadenze WHERE ") + proprie)
                .toDouble(),
            importoPrima);
        break;
    case Esito::Cancellate:
        EXPECT_EQ(contaScad(proprie), 0);
        break;
    case Esito::Rigenerate:
        // Made again from the saved header: its new payment condition and document number.
        EXPECT_EQ(contaScad(proprie), 2);
        EXPECT_EQ(contaScad(proprie + QStringLiteral(" AND Pagamento = 'M2F' AND NumDoc = '200'")), 2);
        // The invoice total is now split over two rows, and nothing of it may be lost in the
        // split.
        EXPECT_DOUBLE_EQ(
            Valore(conn, chiave, QStringLiteral("SELECT SUM(ImportoScad) FROM Scadenze WHERE ") + proprie)
                .toDouble(),
            1220);
        break;
    }
}

// What blocks an update shows in pairs of cases: archive F leaves the rows unchanged in all three
// modes, and so do type C and an obbCondPag of "N" in modes that would otherwise act. Mode 0 with
// an empty payment condition changes nothing either, whereas mode 1 with an empty one removes the
// rows.
const CasoAgg CasiAgg[] = {
    { "GiornaleSeguonoDocumento", "N", "N", "V", "S", 0, "M3F", Esito::SeguonoDocumento },
    { "GiornaleTolteSenzaPagamento", "N", "N", "V", "S", 1, "", Esito::Cancellate },
    { "GiornaleRigenerate", "N", "N", "V", "S", 2, "M2F", Esito::Rigenerate },
    { "AppoggioSeguonoDocumento", "A", "S", "V", "S", 0, "M3F", Esito::SeguonoDocumento },
    { "AppoggioTolte", "A", "S", "V", "S", 1, "", Esito::Cancellate },
    { "AppoggioRigenerate", "A", "s", "V", "S", 2, "M2F", Esito::Rigenerate },
    { "AppoggioSenzaScadenzeDaFatture", "A", "N", "V", "S", 2, "M2F", Esito::Invariate },
    { "ExtracontabileMaiDocumento", "F", "S", "V", "S", 0, "M3F", Esito::Invariate },
    { "ExtracontabileMaiTolte", "F", "S", "V", "S", 1, "", Esito::Invariate },
    { "ExtracontabileMaiRigenerate", "F", "S", "V", "S", 2, "M2F", Esito::Invariate },
    { "CausaleSenzaScadenze", "N", "N", "C", "S", 2, "M2F", Esito::Invariate },
    { "CausaleSenzaCondizioneObbligatoria", "N", "N", "V", "N", 1, "", Esito::Invariate },
    { "SoloDocumentoSenzaPagamentoNiente", "N", "N", "V", "S", 0, "", Esito::Invariate },
};

// The archive is already told by the case's name, so only the engine is added.
std::string NomeAgg(const ::testing::TestParamInfo<CasoAggDb> &info)
{
    return std::string(std::get<1>(info.param).nome)
        + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
}

INSTANTIATE_TEST_SUITE_P(Casi, AggScadenze,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiAgg)),
    NomeAgg);

// Needs no second payment condition, unlike AggScadenze, because its regeneration is meant to
// fail.
class AggScadenzeErrore : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        ctx.ggMenuClient = &host;
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
    }
    MenuHostMemoria host;
};

// A regeneration that reports errors answers False, shows them with "&Ok", and the caller's
// unit of work, undone, gives the entry its due dates back.
TEST_P(AggScadenzeErrore, RigenerazioneConErroriNonToglieLeScadenze)
{
    const DescrittoreArchivio &a = *ArchivioDi(QStringLiteral("N"));
    PostaFattura(conn, chiave, ctx, a);
    // The regeneration reads the saved header, so the condition that makes it fail has to be in
    // the table and not only in the data passed in.
    esegui(QStringLiteral("UPDATE MovPnTes SET Pagamento = 'XX' WHERE Anno = 2026 AND NumReg = 7"));
    const QStringList prima = RigheTabella(conn, chiave, QStringLiteral("Scadenze"));
    // Makes sure there are due dates to lose; comparing two empty lists at the end would prove
    // nothing.
    ASSERT_EQ(prima.size(), 3);
    ScadenzeTestata s;
    s.tipoArc = QStringLiteral("N");
    s.tipoCausale = QStringLiteral("V");
    s.obbCondPag = QStringLiteral("S");
    // The mode that makes the due dates again.
    s.aggScad = 2;
    s.tabellaTes = a.testata;
    s.tabellaDett = a.righe;
    s.anno = 2026;
    s.numReg = 7;
    s.attuali.pagamento = QStringLiteral("XX");
    MessaggiScriptati msg;
    {
        // As the header's save runs it: its notices come after its unit of work.
        AvvisiDopoUnita avvisi(msg);
        // Never confirmed, so leaving the block undoes it. It is declared after avvisi and
        // therefore destroyed first: the work is rolled back before the notices object goes.
        Transazione t(conn, chiave);
        EXPECT_FALSE(AggScadenzeTestata(ctx, avvisi, s));
    }
    // The whole table is compared, so rows removed and not restored, or new ones left behind,
    // would both show.
    EXPECT_EQ(RigheTabella(conn, chiave, QStringLiteral("Scadenze")), prima);
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    // Only the fixed part of the text is looked for, not the error number that follows it.
    EXPECT_TRUE(msg.Ultimo().testo().contains(QStringLiteral("(ContabMovPn) Errore n°")))
        << msg.Ultimo().testo().toStdString();
    EXPECT_EQ(msg.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
}

INSTANTIATE_TEST_SUITE_P(Motori, AggScadenzeErrore, PN_MOTORI_DB);

} // namespace
