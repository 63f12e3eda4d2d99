// The header's links over the demo company, on both engines: the buttons "Scadenziario" and
// "Cespiti", the hand-over to the fixed-asset program, the waiting received e-invoices, and the
// links of the other programs when an entry is deleted or its delete is refused.

#include "header/BancoTestata.h"

#include "header/CollegamentiTestata.h"
#include "kit/ui/PaginaComandi.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// --- the button rules -----------------------------------------------------------------------------

struct CasoPulsScad
{
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // just letters, digits and underscores, as GoogleTest requires.
    const char *nome;
    // Mode of the header page: 1 is an entry being shown; the rows of the table use 0 for search,
    // 2 for insert and 3 for duplication.
    int16_t modo;
    const char *regInsoluto, *tipoCausale, *pagamento;
    bool atteso;
};

// Needs no set-up: the rule is a plain function of its four arguments, so the cases run without a
// window or a database.
class RegolaScadenziario : public ::testing::TestWithParam<CasoPulsScad>
{
};

TEST_P(RegolaScadenziario, Abilitato)
{
    const CasoPulsScad &c = GetParam();
    EXPECT_EQ(PulsScadAbilitato(c.modo, QString::fromLatin1(c.regInsoluto),
                  QString::fromLatin1(c.tipoCausale), QString::fromLatin1(c.pagamento)),
        c.atteso);
}

// The rule, row by row: with modo 1 a purchase ("A", in either case) is enabled even with an empty
// or blank payment, while "V", "AS" and "VS" depend on the payment. For instance "V" with "" gives
// false and "V" with "BB30" gives true. "G" and "PS" stay off even with "RD", but regInsoluto "S"
// turns the button on once a payment is there. The last three rows carry "RD", so it is the mode
// alone that turns them off.
const CasoPulsScad CasiPulsScad[] = {
    { "AcquistoSenzaPagamento", 1, "", "A", "", true },
    { "AcquistoMinuscolo", 1, "", "a", " ", true },
    { "VenditaSenzaPagamento", 1, "", "V", "", false },
    { "VenditaConPagamento", 1, "", "V", "BB30", true },
    { "NotaAcquistoSenzaPagamento", 1, "", "AS", "", false },
    { "NotaVenditaConPagamento", 1, "", "VS", "RD", true },
    { "GiroSenzaInsoluto", 1, "", "G", "RD", false },
    { "InsolutoConPagamento", 1, "S", "C", "RD", true },
    { "InsolutoSenzaPagamento", 1, "S", "C", "", false },
    { "AcquistoPerAutoIntegrazione", 1, "", "PS", "RD", false },
    { "InRicerca", 0, "", "A", "RD", false },
    { "InInserimento", 2, "", "A", "RD", false },
    { "InDuplicazione", 3, "", "V", "RD", false },
};

INSTANTIATE_TEST_SUITE_P(Casi, RegolaScadenziario, ::testing::ValuesIn(CasiPulsScad),
    [](const ::testing::TestParamInfo<CasoPulsScad> &info) { return std::string(info.param.nome); });

// The first argument can veto the button by itself: the same purchase in mode 1 gives true with it
// set and false without. Payment plays no part in this rule, unlike the one for "Scadenziario".
TEST(RegolaCespiti, AcquistiEVenditeMostrati)
{
    EXPECT_TRUE(PulsCespitiAbilitato(true, 1, QStringLiteral("A")));
    EXPECT_TRUE(PulsCespitiAbilitato(true, 1, QStringLiteral("v")));
    EXPECT_FALSE(PulsCespitiAbilitato(false, 1, QStringLiteral("A")));
    EXPECT_FALSE(PulsCespitiAbilitato(true, 1, QStringLiteral("C")));
    // A null string stands for an entry whose causal has no kind.
    EXPECT_FALSE(PulsCespitiAbilitato(true, 1, QString()));
    for (int16_t modo : { 0, 2, 3 })
        EXPECT_FALSE(PulsCespitiAbilitato(true, modo, QStringLiteral("V")));
}

// --- the window ---------------------------------------------------------------------------------

class TestataCollegamenti : public frmPNTest
{
public:
    // Raised by a test around a single delete and lowered again afterwards, so that a later
    // refusal can't be put down to it.
    bool cancellazioneFallita = false;
    // Simulates a failed delete: the first element of pvArray is turned to false before the base
    // class sees it, so the header's real code handles the failure. Other operations pass through
    // unchanged.
    QVariant PersPagDop(OpPagina op, QVariant &pvRit, QVariantList &pvArray) override
    {
        if (op == OpPagina::Cancella && cancellazioneFallita)
            pvArray[0] = false;
        return frmPNTest::PersPagDop(op, pvRit, pvArray);
    }
};

// Each test runs once per engine on a bench of its own, so entries deleted or links released by
// one test don't reach the next.
class Collegamenti : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        // A skip here leaves banco null and the test body is not run; TearDown still runs, and
        // resetting a null pointer does nothing.
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        banco = std::make_unique<BancoTestata>(GetParam());
        // Takes the place of %1 in the statements below, so the entries fall in the year the bench
        // works in. Statements without the marker skip arg(), which would log a warning for a
        // missing place.
        const int anno = banco->anno;
        // Entry 4 a purchase without payment condition, 5 a sale without, 6 a sale with one; the
        // giro entry 2 made from a received e-invoice and from fixed assets.
        for (const QString &sql : {
                 // The 'ACQ' set here is the value the hand-over tests expect back under
                 // "Cesp-Causale".
                 QStringLiteral("UPDATE Causali SET CespitiCausale = 'ACQ' WHERE Causale = 'FA'"),
                 QStringLiteral("UPDATE Causali SET GenDaCespiti = 'S' WHERE Causale = 'GIR'"),
                 QStringLiteral(
                     "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio, PreDoc, NumDoc, "
                     "DataDoc, Pagamento) VALUES (%1, 4, '%1-02-10', 'FA', 'Euro', 1, 'A', '17', "
                     "'%1-02-01', NULL), (%1, 5, '%1-02-11', 'FV', 'Euro', 1, NULL, NULL, NULL, NULL), "
                     "(%1, 6, '%1-02-12', 'FV', 'Euro', 1, NULL, NULL, NULL, 'BB30')"),
                 QStringLiteral("UPDATE MovPnTes SET XmlAnno = %1, XmlNumRif = 40001 WHERE NumReg = 2"),
                 QStringLiteral(
                     "INSERT INTO FatXmlTest (XmlAnno, XmlNumRif, Contabilizzato) VALUES (%1, 40001, 'S')"),
                 QStringLiteral(
                     "INSERT INTO CespitiMov (StatoPn, AnnoPn, NumRegPn, AnnoPnPerdFisc, NumRegPnPerdFisc) "
                     "VALUES ('D', %1, 2, NULL, NULL), ('D', %1, 2, %1, 30)"),
             })
            EseguiInTransazione(
                banco->conn, banco->chiave, sql.contains(QStringLiteral("%1")) ? sql.arg(anno) : sql);
    }
    void TearDown() override { banco.reset(); }

    // Opens the window on an entry. It returns void because the ASSERT macros need that, and it
    // checks the load before showing anything, since a window that failed to load has no entry to
    // search for.
    void Apri(int32_t numReg)
    {
        f = &banco->Finestra<TestataCollegamenti>(QStringLiteral("N"));
        f->Carica();
        ASSERT_EQ(f->oiLoadOk, 1);
        f->show();
        QApplication::processEvents();
        Mostra(numReg);
    }
    // Can be called again on an open window: from a shown entry it first goes back to search, then
    // fills in year and number and runs the search. Mostra(5) with entry 4 on screen therefore
    // issues "Ricerca" twice.
    void Mostra(int32_t numReg)
    {
        // Already in search, as after opening, this extra command would run a search before the
        // year and number are typed.
        if (f->ogComPag->Modo() != ModoPagina::Ricerca)
            f->ButtonComando(QStringLiteral("Ricerca"));
        f->txt(20)->setText(QString::number(banco->anno));
        f->txt(10)->setText(QString::number(numReg));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        banco->LasciaScattare();
    }
    bool abilitato(const char *key) const { return f->Pulsante(QString::fromLatin1(key))->isEnabled(); }
    // First column of the first row, or an invalid QVariant when there is no row. That reads as 0
    // or as empty text, so a missing row looks the same as a zero or an empty value.
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // Snapshot of the asset links as one text per row, with "-" for a null column: a row linked to
    // entry 2 alone reads "D <anno> 2 - -". Comparing two snapshots shows whether a delete touched
    // any of the five columns.
    QStringList legami()
    {
        QStringList l;
        QSqlQuery q = banco->conn.Interroga(banco->chiave,
            QStringLiteral(
                "SELECT StatoPn, AnnoPn, NumRegPn, AnnoPnPerdFisc, NumRegPnPerdFisc FROM CespitiMov"));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < 5; ++i)
                v << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString().trimmed());
            l << v.join(u' ');
        }
        // The query has no ORDER BY, so sorting makes the comparison independent of the engine's
        // row order. "-" sorts before "D", which is the order the expected lists use.
        l.sort();
        return l;
    }
    // Reads the first row without a filter, counting on the one e-invoice that SetUp inserts: "S"
    // while entered in the books, "N" once released.
    QString contabilizzata()
    {
        return valore(QStringLiteral("SELECT Contabilizzato FROM FatXmlTest")).toString().trimmed();
    }
    MenuHostMemoria &host() { return banco->amb.host; }

    std::unique_ptr<BancoTestata> banco;
    // Null until a test opens a window. The tests about waiting invoices set it themselves,
    // because their settings must be in place before Carica.
    TestataCollegamenti *f = nullptr;
};

TEST_P(Collegamenti, PulsantiSecondoLaRegistrazioneMostrata)
{
    Apri(4);
    EXPECT_TRUE(abilitato("Scadenziario"));
    EXPECT_TRUE(abilitato("Cespiti"));
    Mostra(5);
    EXPECT_FALSE(abilitato("Scadenziario"));
    EXPECT_TRUE(abilitato("Cespiti"));
    Mostra(6);
    EXPECT_TRUE(abilitato("Scadenziario"));
    Mostra(2);
    EXPECT_FALSE(abilitato("Scadenziario"));
    EXPECT_FALSE(abilitato("Cespiti"));
    // Entry 4 has both buttons on, so the checks after "Ricerca" prove that leaving the entry
    // turns them off.
    Mostra(4);
    f->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
    EXPECT_FALSE(abilitato("Scadenziario"));
    EXPECT_FALSE(abilitato("Cespiti"));
}

TEST_P(Collegamenti, CespitiNonAttiviSiAvvianoDalMenu)
{
    Apri(4);
    // Clears what opening the window logged, so the counts below cover the button alone.
    host().PulisciRegistro();
    f->ButtonComando(QStringLiteral("Cespiti"));
    EXPECT_EQ(host().ValoreScambio(QStringLiteral("Cesp-Causale")).toString(), u"ACQ");
    EXPECT_EQ(host().ValoreScambio(QStringLiteral("Cesp-AnnoPn")).toString(), QString::number(banco->anno));
    EXPECT_EQ(host().ValoreScambio(QStringLiteral("Cesp-NumRegPn")).toString(), u"4");
    EXPECT_EQ(host().ValoreScambio(QStringLiteral("Cesp-NumDoc")).toString(), u"17");
    // The amount is handed over as null, not as zero.
    EXPECT_TRUE(host().ValoreScambio(QStringLiteral("Cesp-Importo")).isNull());
    EXPECT_EQ(host().UltimaChiamata(QStringLiteral("LanciaComando")),
        QVariantList({ QStringLiteral("Tutti"), QStringLiteral("CespitiDaPn") }));
    EXPECT_EQ(host().Conta(QStringLiteral("LanciaComandoA")), 0);
    EXPECT_FALSE(f->mbCespitiInAttesa);
    EXPECT_EQ(gsLanciaKeyPrim, u"CespGes");
    EXPECT_EQ(gsLanciaKeySec, u"CeSp");
}

TEST_P(Collegamenti, CespitiAttiviRicevonoSoloAbilMovDaPn)
{
    // Registers the fixed-asset program as running under number 12, the number expected as first
    // argument of "LanciaComandoA".
    host().ImpostaProgrammaAttivo(QStringLiteral("CespGes"), QStringLiteral("CeSp"), 12);
    Apri(4);
    host().PulisciRegistro();
    f->ButtonComando(QStringLiteral("Cespiti"));
    const QVariantList a = host().UltimaChiamata(QStringLiteral("LanciaComandoA"));
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a.value(0).toInt(), 12);
    EXPECT_EQ(a.value(1).toString(), u"AbilMovDaPn");
    EXPECT_EQ(host().Conta(QStringLiteral("LanciaComando")), 0);
}

TEST_P(Collegamenti, PreparatoPoiInviato)
{
    Apri(4);
    host().PulisciRegistro();
    // Step 0 writes the 13 exchange values and marks the hand-over as waiting, without launching
    // anything.
    f->LanCespiti(0);
    EXPECT_TRUE(f->mbCespitiInAttesa);
    EXPECT_EQ(host().Conta(QStringLiteral("ScriviParScambio")), 13);
    EXPECT_EQ(host().Conta(QStringLiteral("LanciaComando")), 0);
    // Step 2 launches what step 0 prepared. The count of written values stays at 13, so nothing is
    // prepared twice.
    f->LanCespiti(2);
    EXPECT_FALSE(f->mbCespitiInAttesa);
    EXPECT_EQ(host().Conta(QStringLiteral("ScriviParScambio")), 13);
    EXPECT_EQ(host().Conta(QStringLiteral("LanciaComando")), 1);
}

// A changed header is saved first; a refused save hands nothing over.
TEST_P(Collegamenti, SalvataggioRifiutatoNonPassaNiente)
{
    Apri(4);
    host().PulisciRegistro();
    // A purchase without its protocol cannot be saved.
    f->txt(140)->setText(QStringLiteral("Nuova descrizione"));
    ASSERT_TRUE(f->InVar());
    // Answers for up to three prompts of the refused save; the test requires just that some
    // message appeared.
    banco->messaggi.Rispondi(1).Rispondi(1).Rispondi(1);
    f->ButtonComando(QStringLiteral("Cespiti"));
    EXPECT_FALSE(banco->messaggi.Testi().isEmpty());
    EXPECT_TRUE(f->InVar());
    EXPECT_EQ(host().Conta(QStringLiteral("ScriviParScambio")), 0);
    EXPECT_EQ(host().Conta(QStringLiteral("LanciaComando")), 0);
    EXPECT_FALSE(f->mbCespitiInAttesa);
}

TEST_P(Collegamenti, TestataCambiataSalvataPrimaDelPassaggio)
{
    Apri(2);
    host().PulisciRegistro();
    f->txt(140)->setText(QStringLiteral("Nuova descrizione"));
    ASSERT_TRUE(f->InVar());
    // Called directly because the button is off for a giro entry such as number 2. Step 1 saves,
    // prepares and launches in one go.
    f->LanCespiti(1);
    EXPECT_FALSE(f->InVar());
    EXPECT_EQ(valore(QStringLiteral("SELECT DescrLib FROM MovPnTes WHERE NumReg = 2")).toString().trimmed(),
        u"Nuova descrizione");
    EXPECT_EQ(host().ValoreScambio(QStringLiteral("Cesp-NumRegPn")).toString(), u"2");
    EXPECT_EQ(host().Conta(QStringLiteral("LanciaComando")), 1);
}

TEST_P(Collegamenti, CancellataRilasciaFatturaECespiti)
{
    Apri(2);
    banco->messaggi.Rispondi(1).Rispondi(1);
    f->ButtonComando(QStringLiteral("Cancella"));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE NumReg = 2")).toInt(), 0);
    EXPECT_EQ(contabilizzata(), u"N");
    // Of the two links, the first belonged to entry 2 alone and is emptied, status included. The
    // second also names entry 30 in its PerdFisc columns, so it loses just the reference to entry
    // 2 and keeps "D", and the message tells the operator about entry 30.
    EXPECT_EQ(legami(),
        QStringList({ QStringLiteral("- - - - -"), QStringLiteral("D - - %1 30").arg(banco->anno) }));
    EXPECT_EQ(banco->messaggi.Ultimo().testo(),
        QStringLiteral(
            "Nei cespiti collegati con questo movimento sono collegati anche i movimenti\r\nAnno: %1 "
            "Numero: 30")
            .arg(banco->anno));
}

// Regression: the e-invoice flag and the asset links were changed before the delete's own checks
// and outside its unit of work, so a refused delete left them changed.
TEST_P(Collegamenti, CancellazioneRifiutataLasciaFatturaECespiti)
{
    // Taken before the window opens and compared after each of the three refusals.
    const QStringList prima = legami();
    Apri(2);
    // The operator cancels.
    banco->messaggi.Rispondi(2);
    f->ButtonComando(QStringLiteral("Cancella"));
    banco->LasciaScattare();
    EXPECT_EQ(contabilizzata(), u"S");
    EXPECT_EQ(legami(), prima);
    // The component's delete of the header row fails.
    f->cancellazioneFallita = true;
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Cancella"));
    banco->LasciaScattare();
    f->cancellazioneFallita = false;
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE NumReg = 2")).toInt(), 1);
    EXPECT_EQ(contabilizzata(), u"S");
    EXPECT_EQ(legami(), prima);
    // Due dates in use: a due date this entry paid was collected afterwards.
    Mostra(2);
    // The due date was paid by entry 2 and collected by entry 3, so it is number 3 that the
    // refusal names.
    EseguiInTransazione(banco->conn, banco->chiave,
        QStringLiteral(
            "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, AnnoPag, NumRegPag, AnnoInc, NumRegInc) "
            "VALUES (%1, 1, %1, 1, %1, 2, %1, 3)")
            .arg(banco->anno));
    // Exactly one new message is allowed: the refusal itself, with no confirmation asked before
    // it. That is why no answer is queued here.
    const size_t messaggi = banco->messaggi.Messaggi().size();
    f->ButtonComando(QStringLiteral("Cancella"));
    ASSERT_EQ(banco->messaggi.Messaggi().size(), messaggi + 1);
    EXPECT_EQ(banco->messaggi.Ultimo().testo(),
        QStringLiteral(
            "Ci sono delle scadenze che non si possono eliminare\r\nAnno: %1 Numero: 3\r\nImpossibile "
            "Cancellare la registrazione")
            .arg(banco->anno));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE NumReg = 2")).toInt(), 1);
    EXPECT_EQ(contabilizzata(), u"S");
    EXPECT_EQ(legami(), prima);
}

TEST_P(Collegamenti, FattureInAttesaAllApertura)
{
    // Login and list are set before the window loads, because the launch happens during Carica;
    // the window is not even shown.
    host().ImpostaParametro(QStringLiteral("Login"), QStringLiteral("mario"));
    host().ImpostaPersonal(
        QStringLiteral("Menu"), QStringLiteral("VerFattPassPN"), QStringLiteral("anna;mario"));
    f = &banco->Finestra<TestataCollegamenti>(QStringLiteral("N"));
    f->Carica();
    ASSERT_EQ(f->oiLoadOk, 1);
    EXPECT_EQ(host().UltimaChiamata(QStringLiteral("LanciaComando")),
        QVariantList({ QStringLiteral("Tutti"), QStringLiteral("FEAttesa-PN") }));
    EXPECT_EQ(gsLanciaKeyPrim, u"FatEl");
    EXPECT_EQ(gsLanciaKeySec, u"Appo");
}

TEST_P(Collegamenti, FattureInAttesaNonPerChiNonENominato)
{
    host().ImpostaParametro(QStringLiteral("Login"), QStringLiteral("ann"));
    // "joann;" contains "ann;", so a plain text search would match. The login has to equal a whole
    // name of the list.
    host().ImpostaPersonal(QStringLiteral("Menu"), QStringLiteral("VerFattPassPN"), QStringLiteral("joann;"));
    f = &banco->Finestra<TestataCollegamenti>(QStringLiteral("N"));
    f->Carica();
    ASSERT_EQ(f->oiLoadOk, 1);
    EXPECT_EQ(host().Conta(QStringLiteral("LanciaComando")), 0);
}

TEST_P(Collegamenti, FattureInAttesaMaiSeApertaDaUnAltroProgramma)
{
    host().ImpostaParametro(QStringLiteral("Login"), QStringLiteral("mario"));
    host().ImpostaPersonal(QStringLiteral("Menu"), QStringLiteral("VerFattPassPN"), QStringLiteral("Tutti"));
    f = &banco->Finestra<TestataCollegamenti>(QStringLiteral("N"));
    // Set between creating the window and Carica, since the load is where the launch is decided.
    f->osKeyLancia = QStringLiteral("Fatture");
    f->Carica();
    ASSERT_EQ(f->oiLoadOk, 1);
    EXPECT_EQ(host().Conta(QStringLiteral("LanciaComando")), 0);
}

// Back from the due-date schedule of a shown entry, a prepared hand-over is sent.
TEST_P(Collegamenti, RitornoDalloScadenziarioInviaIlPassaggioInAttesa)
{
    Apri(4);
    f->LanCespiti(0);
    ASSERT_TRUE(f->mbCespitiInAttesa);
    // Called directly in place of a real visit to the schedule; it finds the hand-over prepared by
    // step 0 and launches it.
    f->DopoGestScadenziario();
    EXPECT_FALSE(f->mbCespitiInAttesa);
    EXPECT_EQ(host().UltimaChiamata(QStringLiteral("LanciaComando")),
        QVariantList({ QStringLiteral("Tutti"), QStringLiteral("CespitiDaPn") }));
    // Entry 4 is still the one shown, so its button stays available after the return.
    EXPECT_TRUE(abilitato("Scadenziario"));
}

INSTANTIATE_TEST_SUITE_P(Motori, Collegamenti, PN_MOTORI_DB);

} // namespace
