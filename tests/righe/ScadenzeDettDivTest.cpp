// The payment of due dates from a general-ledger line, offscreen on the real editor and payment
// window, on both engines: the offer and its refusals, staging once, the window on the line's
// rows, the editor disabled while it is open and free again when it closes, the operator told who
// holds the document's due dates, and another entry refused while the lines are edited.

#include "BancoRighe.h"
#include "support/Attesa.h"
#include "support/ComandiSottoIlQuadro.h"
#include "support/GuidaTasti.h"

#include "kit/ui/BarraPulsanti.h"
#include "kit/ui/ModelloLista.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "scadenze/PagamentiScadenze.h"
#include "scadenze/ProvaPagamenti.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "scadenziario/ModelloPagScad.h"
#include "scadenziario/frmPNPagScad.h"
#include "scadenziario/frmPNScadenze.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace pn::test {

namespace {

const QString SalvareRiga = QStringLiteral("Salvare la riga prima di passare alla gestione Scadenze");
const QString FraseBloccoPerso = QStringLiteral("non è più tenuta da questo programma");

} // namespace

class ScadenzeDettDiv : public ProvaDettDiv
{
protected:
    void SetUp() override
    {
        ProvaDettDiv::SetUp();
        ctx.gsUtente = QStringLiteral("operatore");
        gContesto() = ctx;
        // Invoice FT/9 of 15/01/2026 to Rossi Spa: two due dates of 100.
        for (int n : { 1, 2 })
            esegui(QStringLiteral(
                "INSERT INTO Scadenze (Anno, NumProg, Prefisso, NumDoc, DataDoc, GruppoScad, "
                "MastroScad, ContoScad, Moneta, Cambio, DataScad, ImportoScad, NumRegPag, "
                "NumDist, PagTipo, Rata, Tipo) VALUES (2026, %1, 'FT', '9', '2026-01-15', '05', "
                "'01', '001', '%2', 1, '2026-0%3-28', 100, 0, 0, 'RB', %1, '3')")
                       .arg(n)
                       .arg(ctx.gsMonetaDitta)
                       .arg(n + 1));
    }

    // The editor of collection 2026/7 on its line 1: the customer in credit for 150 against FT/9.
    void apriSuIncasso(const char *conto = Cliente, const char *tipo = "3", const char *numDoc = "9")
    {
        riga(1, conto, "A", "150", nullptr, tipo);
        esegui(QStringLiteral("UPDATE MovPnDettApp SET PreDoc = 'FT', NumDoc = '%1', DataDoc = '2026-01-15'")
                   .arg(QLatin1String(numDoc)));
        apri([](frmPNDettDiv &d) {
            d.osPagInc = QStringLiteral("S");
            d.osCausale = QStringLiteral("RI");
            d.osLabCausale = QStringLiteral("Riscossione");
            d.osSegnoPrinc = QStringLiteral("A");
        });
        vaiA(0);
    }

    // The editor of collection 2026/7 opened anew and shown, nothing staged: line 1 collects FT/9,
    // lines 2 and 3 bank and cash.
    void apriConAltreRighe()
    {
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        esegui(QStringLiteral("DELETE FROM ScadPnApp"));
        riga(1, Cliente, "A", "150", nullptr, "3");
        esegui(QStringLiteral(
            "UPDATE MovPnDettApp SET PreDoc = 'FT', NumDoc = '9', DataDoc = '2026-01-15' WHERE RigReg = 1"));
        riga(2, Banca, "D", "100");
        riga(3, Cassa, "D", "50");
        apri([](frmPNDettDiv &d) {
            d.osPagInc = QStringLiteral("S");
            d.osCausale = QStringLiteral("RI");
            d.osSegnoPrinc = QStringLiteral("A");
        });
        f->show();
        f->activateWindow();
    }

    frmPNPagScad *quadro() { return f->mPagScad.Pagamenti(); }
    bool aperto() { return quadro() && quadro()->Caricata(); }
};

TEST_P(ScadenzeDettDiv, IlQuadroSiApreSullaRigaEPoiRidaIlControllo)
{
    apriSuIncasso();
    ASSERT_TRUE(f->comScad->isVisibleTo(f.get()));
    f->comScad->click();
    ASSERT_TRUE(aperto());
    EXPECT_EQ(f->oiInDett, 1);
    EXPECT_FALSE(f->isEnabled());
    frmPNPagScad &q = *quadro();
    EXPECT_EQ(q.osRigLiv, QStringLiteral("1"));
    EXPECT_EQ(q.osNumReg, QStringLiteral("7"));
    EXPECT_EQ(q.osClieForn, QStringLiteral("05-01-001"));
    EXPECT_EQ(q.osClieFornDesc, QStringLiteral("Rossi Spa"));
    EXPECT_EQ(q.osMonOper, QStringLiteral("/"));
    EXPECT_EQ(ggUtil().CValuta(q.osImporto), Imp("150"));
    // The line's 150 spread oldest first: 100 closes the first due date, 50 goes on the second.
    ASSERT_EQ(q.mPagamenti->rowCount(), 2);
    EXPECT_EQ(q.mPagamenti->Valore(0, QStringLiteral("Stato")).toString(), QStringLiteral("C"));
    EXPECT_EQ(ggUtil().CValuta(q.mPagamenti->Valore(1, QStringLiteral("Importo"))), Imp("50"));
    EXPECT_EQ(q.muTotUsato, Imp("150"));
    const std::vector<RigaApp> staged = RigheApp(conn, chiave);
    ASSERT_EQ(staged.size(), 2u);
    EXPECT_EQ(staged[0].rigLiv, 1);
    EXPECT_EQ(staged[1].rigLiv, 1);

    q.ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(aperto());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_TRUE(messaggi.Messaggi().empty()) << messaggi.Testi().join(u'|').toStdString();
}

TEST_P(ScadenzeDettDiv, DallaRigaAlQuadroEAlCommit)
{
    apriSuIncasso();
    f->comScad_Click();
    ASSERT_TRUE(aperto());
    frmPNPagScad &q = *quadro();
    ASSERT_EQ(q.mPagamenti->rowCount(), 2);
    const auto cella
        = [&](int r, const char *c) { return q.mPagamenti->index(r, q.Colonna(QString::fromLatin1(c))); };
    const auto scrivi = [&](int r, const char *c, const char *testo) {
        q.dbgRiga->setCurrentIndex(cella(r, c));
        return q.mPagamenti->setData(cella(r, c), QString::fromLatin1(testo));
    };
    const auto doppioClick = [&](int r) {
        q.dbgRiga->setCurrentIndex(cella(r, "Importo"));
        emit q.dbgRiga->doubleClicked(cella(r, "Importo"));
    };
    // The schedule's deferred action after a refusal, and what it posted.
    const auto attendi = [&q] {
        EXPECT_TRUE(AttendiAzioniDifferite(q));
        QApplication::processEvents();
    };
    EXPECT_FALSE(scrivi(0, "Importo", "120"));
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Importo superiore a quello in scadenza"));
    attendi();
    EXPECT_TRUE(scrivi(0, "Stato", "c"));
    EXPECT_EQ(cella(0, "Stato").data().toString(), QStringLiteral("C"));
    // Both shares taken back, then assigned again by double-clicks.
    EXPECT_TRUE(scrivi(0, "Importo", "0"));
    EXPECT_TRUE(scrivi(1, "Importo", "0"));
    doppioClick(0);
    EXPECT_EQ(RigheApp(conn, chiave)[1].rigLiv, 0) << "the cleared row is detached";
    EXPECT_EQ(cella(0, "Importo").data().toString(), QStringLiteral("100,00"));
    doppioClick(1);
    EXPECT_EQ(cella(1, "Importo").data().toString(), QStringLiteral("50,00"));
    EXPECT_EQ(cella(1, "Stato").data().toString(), QStringLiteral("A"));
    q.ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(aperto());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->oiInDett, -1);

    // The entry's commit applies the staged payments.
    bool applicati = false;
    InUnitaDiLavoro(conn, chiave, [&] {
        bloccoEditore->Detiene(handleEditore, 2026, 7);
        applicati = AggPagScadDaApp(ctx, messaggi, 2026, 7, QDate(2026, 3, 20), QStringLiteral("Scadenze"),
            QStringLiteral("ScadPnApp"), ctx.gsMonetaDitta, QStringLiteral("/"));
    });
    ASSERT_TRUE(applicati);
    const std::vector<RigaScad> s = RigheScad(conn, chiave);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].numRegPag, 7);
    EXPECT_EQ(s[0].rigLivPag, 1);
    EXPECT_EQ(s[1].numRegPag, 7);
    EXPECT_EQ(s[1].importo, Imp("50"));
    EXPECT_EQ(s[2].numRegPag, 0);
    EXPECT_EQ(s[2].importo, Imp("50"));
}

TEST_P(ScadenzeDettDiv, UnaSecondaAperturaNonRicaricaIlDocumento)
{
    apriSuIncasso();
    f->comScad_Click();
    ASSERT_TRUE(aperto());
    quadro()->ButtonComando(QStringLiteral("Chiudi"));
    esegui(QStringLiteral("UPDATE ScadPnApp SET ImpPagato = 30, Stato = 'A' WHERE NumProg = 1"));
    f->comScad_Click();
    ASSERT_TRUE(aperto());
    EXPECT_EQ(RigheApp(conn, chiave).size(), 2u);
    EXPECT_EQ(ggUtil().CValuta(quadro()->mPagamenti->Valore(0, QStringLiteral("Importo"))), Imp("30"));
    quadro()->ButtonComando(QStringLiteral("Chiudi"));
}

TEST_P(ScadenzeDettDiv, UnQuadroCheNonSiApreLasciaLEditorLibero)
{
    apriSuIncasso();
    f->comScad_Click();
    ASSERT_TRUE(aperto());
    quadro()->ButtonComando(QStringLiteral("Chiudi"));
    f->osFilePNScad = QStringLiteral("MovPnTes");
    EXPECT_THROW(f->comScad_Click(), ErroreVb);
    EXPECT_FALSE(aperto());
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
}

TEST_P(ScadenzeDettDiv, RigaNuovaDaSalvarePrima)
{
    apriSuIncasso();
    f->Comando(QStringLiteral("Nuovo"));
    ASSERT_EQ(f->LinPag().StatoLinPag(), 2);
    f->txt(20)->setText(QString::fromLatin1(Cliente));
    f->CampoCambiato(20);
    f->txt(100)->setText(QStringLiteral("FT"));
    f->txt(110)->setText(QStringLiteral("9"));
    f->txt(120)->setText(QStringLiteral("15/01/2026"));
    EXPECT_FALSE(f->comScad->isVisibleTo(f.get()));
    f->comScad_Click();
    EXPECT_EQ(messaggi.Ultimo().testo(), SalvareRiga);
    EXPECT_FALSE(aperto());
    EXPECT_TRUE(RigheApp(conn, chiave).empty());
    // From the line's save the check is skipped.
    f->GestScadenze(true);
    EXPECT_TRUE(aperto());
    quadro()->ButtonComando(QStringLiteral("Chiudi"));
}

TEST_P(ScadenzeDettDiv, NienteSenzaOfferta)
{
    struct Caso
    {
        const char *nome;
        std::function<void(frmPNDettDiv &)> cambia;
    };
    const Caso casi[] = {
        { "causaleSenzaPagamenti", [](frmPNDettDiv &d) { d.osPagInc = QStringLiteral("N"); } },
        { "insoluto", [](frmPNDettDiv &d) { d.osCausInsoluto = QStringLiteral("S"); } },
        { "solaLettura", [](frmPNDettDiv &d) { d.oiAbilRW = 0; } },
        { "senzaPrefisso", [](frmPNDettDiv &d) { d.txt(100)->clear(); } },
        { "senzaData", [](frmPNDettDiv &d) { d.txt(120)->clear(); } },
        { "contoOrdinario", [](frmPNDettDiv &d) { d.Lab(22)->setText(QStringLiteral("1")); } },
        { "altraFinestraAperta", [](frmPNDettDiv &d) { d.oiInDett = 3; } },
    };
    apriSuIncasso();
    for (const Caso &c : casi) {
        f->osPagInc = QStringLiteral("S");
        f->osCausInsoluto.clear();
        f->oiAbilRW = 1;
        f->oiInDett = -1;
        vaiA(0);
        c.cambia(*f);
        f->comScad_Click();
        EXPECT_FALSE(aperto()) << c.nome;
        EXPECT_TRUE(messaggi.Messaggi().empty()) << c.nome;
        EXPECT_TRUE(RigheApp(conn, chiave).empty()) << c.nome;
    }
}

TEST_P(ScadenzeDettDiv, PulsanteSoloNellArchivioDiPrimaNota)
{
    apriSuIncasso();
    EXPECT_TRUE(f->comScad->isVisibleTo(f.get()));
    f->osTipoArcPn = QStringLiteral("F");
    f->MostraComScad(1);
    EXPECT_FALSE(f->comScad->isVisibleTo(f.get()));
    f->osTipoArcPn = QStringLiteral("N");
    f->MostraComScad(2);
    EXPECT_FALSE(f->comScad->isVisibleTo(f.get()));
}

TEST_P(ScadenzeDettDiv, DocumentoSenzaScadenzeAperte)
{
    apriSuIncasso(Cliente, "3", "99");
    f->comScad_Click();
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Non ci sono scadenze da pagare relative a questo documento"));
    EXPECT_FALSE(aperto());
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
}

// Regression: "Pag Scadenze" staged the document's due dates, holding them, for an entry whose
// lock the administrator's utility had deleted. Now the click says once that nothing was written,
// nothing is staged or held, and the editor can only be left: no "Pag Scadenze" any more.
TEST_P(ScadenzeDettDiv, SenzaBloccoNienteInPagamentoESoloUscita)
{
    apriSuIncasso();
    f->show();
    ASSERT_TRUE(f->comScad->isVisibleTo(f.get()));
    esegui(QStringLiteral("DELETE FROM LockGest"));
    const qsizetype detti = messaggi.Testi().size();
    QTest::mouseClick(f->comScad, Qt::LeftButton);
    const QStringList nuovi = messaggi.Testi().mid(detti);
    ASSERT_EQ(nuovi.size(), 1) << nuovi.join(u'|').toStdString();
    EXPECT_TRUE(nuovi.first().contains(FraseBloccoPerso)) << nuovi.first().toStdString();
    EXPECT_FALSE(aperto());
    EXPECT_TRUE(RigheApp(conn, chiave).empty());
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE Utente IS NOT NULL")).toInt(), 0);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_EQ(f->LinPag().LetturaScrittura(), 0);
    EXPECT_FALSE(f->comScad->isVisibleTo(f.get()));
    f->comScad_Click();
    EXPECT_EQ(messaggi.Testi().size(), detti + 1);
    EXPECT_FALSE(aperto());
}

// Regression: the grid wrote the amount typed on a due date into the staging of an entry whose
// lock the utility had deleted once the grid was open. Now leaving the row says once that nothing
// was written, the row shows what is stored, the grid takes nothing more and "Chiudi" leaves it,
// and the editor can only be left.
TEST_P(ScadenzeDettDiv, IlQuadroSenzaBloccoNonScriveESoloUscita)
{
    apriSuIncasso();
    f->show();
    f->comScad->click();
    ASSERT_TRUE(aperto());
    frmPNPagScad &q = *quadro();
    q.activateWindow();
    const auto cella = [&](int r) { return q.mPagamenti->index(r, q.Colonna(QStringLiteral("Importo"))); };
    const std::vector<RigaApp> prima = RigheApp(conn, chiave);
    esegui(QStringLiteral("DELETE FROM LockGest"));
    const qsizetype detti = messaggi.Testi().size();
    // 30 typed on the first due date, then Down to the next one.
    q.dbgRiga->setFocus();
    q.dbgRiga->setCurrentIndex(cella(0));
    q.dbgRiga->edit(cella(0));
    QApplication::processEvents();
    auto *casella = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(casella, nullptr) << "the cell's editor is open";
    casella->selectAll();
    Digita(QStringLiteral("30"));
    Premi(Qt::Key_Return);
    Premi(Qt::Key_Down, Qt::NoModifier, std::nullopt, q.dbgRiga);
    const QStringList nuovi = messaggi.Testi().mid(detti);
    ASSERT_EQ(nuovi.size(), 1) << nuovi.join(u'|').toStdString();
    EXPECT_TRUE(nuovi.first().contains(FraseBloccoPerso)) << nuovi.first().toStdString();
    const std::vector<RigaApp> dopo = RigheApp(conn, chiave);
    ASSERT_EQ(dopo.size(), prima.size());
    for (size_t i = 0; i < dopo.size(); ++i)
        EXPECT_EQ(dopo[i].impPagato, prima[i].impPagato) << i;
    EXPECT_EQ(ggUtil().CValuta(q.mPagamenti->Valore(0, QStringLiteral("Importo"))), Imp("100"));
    EXPECT_FALSE(q.mPagamenti->scrivibile);
    // "Chiudi" leaves at once; the editor can only be left.
    q.tolComlin->Button(QStringLiteral("Chiudi"))->click();
    EXPECT_FALSE(aperto());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->LinPag().LetturaScrittura(), 0);
    EXPECT_FALSE(f->comScad->isVisibleTo(f.get()));
    EXPECT_EQ(messaggi.Testi().size(), detti + 1) << messaggi.Testi().join(u'|').toStdString();
}

TEST_P(ScadenzeDettDiv, DiceChiTieneLeScadenze)
{
    // Entry 2026/31 of another user staged the invoice's due dates first.
    ctx.gsUtente = QStringLiteral("bianchi");
    BlocchiProva altra(ctx, messaggi);
    ASSERT_TRUE(CaricaScadDocInApp(ctx, messaggi, altra.blocchi, altra.Tieni(2026, 31),
        QStringLiteral("Scadenze"), QStringLiteral("ScadPnApp"), QStringLiteral("FT"), QStringLiteral("9"),
        QDate(2026, 1, 15), ctx.gsMonetaDitta, 2026, 31, QStringLiteral("05"), QStringLiteral("01"),
        QStringLiteral("001"), Valuta(), 0));
    ctx.gsUtente = QStringLiteral("operatore");
    gContesto() = ctx;
    apriSuIncasso();
    f->comScad_Click();
    ASSERT_FALSE(messaggi.Messaggi().empty());
    EXPECT_TRUE(
        messaggi.Messaggi().front().testo().contains(QStringLiteral("bianchi (registrazione 31/2026)")))
        << messaggi.Messaggi().front().testo().toStdString();
    ASSERT_TRUE(aperto());
    frmPNPagScad &q = *quadro();
    ASSERT_EQ(q.mPagamenti->rowCount(), 2);
    EXPECT_EQ(q.mPagamenti->Valore(0, QStringLiteral("Modif")).toString(), QStringLiteral("*"));
    EXPECT_EQ(ggUtil().CValuta(q.mPagamenti->Valore(0, QStringLiteral("Importo"))), Valuta());
    q.ButtonComando(QStringLiteral("Chiudi"));
}

TEST_P(ScadenzeDettDiv, RigaCambiataStaccaERiapre)
{
    apriSuIncasso();
    f->comScad_Click();
    ASSERT_TRUE(aperto());
    quadro()->ButtonComando(QStringLiteral("Chiudi"));
    f->ScadenzeDopoRigaSalvata(true, false);
    ASSERT_TRUE(aperto());
    for (const RigaApp &r : RigheApp(conn, chiave)) {
        EXPECT_EQ(r.rigLiv, 0);
        EXPECT_EQ(r.impPagato, Valuta());
    }
    EXPECT_EQ(quadro()->mPagamenti->rowCount(), 0) << "detached rows are no longer listed";
    quadro()->ButtonComando(QStringLiteral("Chiudi"));
}

TEST_P(ScadenzeDettDiv, AltraRegistrazioneRifiutataNeiDettagli)
{
    apriSuIncasso();
    f->comScad_Click();
    ASSERT_TRUE(aperto());
    f->AttivatoDaAltri();
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Impossibile posizionarsi nella registrazione voluta mentre si è nei dettagli"));
    EXPECT_EQ(f->oiInDett, 1);
    EXPECT_TRUE(aperto());
    quadro()->ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_EQ(f->oiInDett, -1);
}

// Regression: the delete saved the line shown first, that save opened the payment grid, and the
// delete still asked its question and deleted the line chosen under the grid. Line 1 (grid row 0)
// collects FT/9; its amount changed and line 3 chosen, Alt+C or the toolbar's "Cancella" ends with
// the grid open; the delete asked again once it is closed deletes line 3 alone.
TEST_P(ScadenzeDettDiv, LaCancellazioneSiFermaAlQuadroCheIlSalvataggioApre)
{
    for (const char *modo : { "AltC", "Cancella" }) {
        SCOPED_TRACE(modo);
        apriConAltreRighe();
        ProvaCancellazioneSottoIlQuadro<frmPNDettDiv>(
            *f, *f->txt(30), QStringLiteral("120"), 0, 2, modo, [this] { return aperto(); },
            [this] { quadro()->ButtonComando(QStringLiteral("Chiudi")); }, [this] { return ordine(); },
            messaggi);
        EXPECT_EQ(
            valore(QStringLiteral("SELECT ImportoMon FROM MovPnDettApp WHERE RigLiv = 1")).toDouble(), 120.0);
    }
}

// Regression: a command whose save of the line shown opened the payment grid went on under it: Down
// or a click showed another line, Alt+N and F10 opened a new line, while the grid stood for the
// line saved. Line 1 collects FT/9; its amount changed, each command ends with the grid open.
TEST_P(ScadenzeDettDiv, IlComandoSiFermaAlQuadroCheIlSalvataggioApre)
{
    for (const char *modo : ComandiCheSalvanoPrima) {
        SCOPED_TRACE(modo);
        apriConAltreRighe();
        ProvaComandoSottoIlQuadro<frmPNDettDiv>(
            *f, *f->txt(30), *f->txt(20), QStringLiteral("120"), 0, modo, [this] { return aperto(); },
            [this] { quadro()->ButtonComando(QStringLiteral("Chiudi")); }, messaggi);
        EXPECT_EQ(
            valore(QStringLiteral("SELECT ImportoMon FROM MovPnDettApp WHERE RigLiv = 1")).toDouble(), 120.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, ScadenzeDettDiv, PN_MOTORI_DB);

} // namespace pn::test
