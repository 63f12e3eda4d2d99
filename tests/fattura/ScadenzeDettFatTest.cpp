// The payment of an invoice's due dates from its lines, offscreen on the real editor and payment
// window: a saved line opens the window on the header's document, staged with nothing assigned;
// a changed line whose amount stayed does not; the button asks for the line to be saved first.

#include "BancoFattura.h"

#include "common/frmMsgCom.h"
#include "scadenziario/frmPNPagScad.h"
#include "support/ComandiSottoIlQuadro.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace pn::test {

class ScadenzeDettFat : public ProvaDettFat
{
protected:
    void SetUp() override
    {
        ProvaDettFat::SetUp();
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
        apriDaPagare();
    }
    // The sales invoice with deferred VAT whose due dates its lines pay, FT/9, its editor loaded.
    void apriDaPagare()
    {
        fattura();
        apri([](MembriDettFat &m) {
            m.osTipoCausale = QStringLiteral("IS");
            m.obGestScad = true;
            m.osPagInc = QStringLiteral("S");
            m.osPreDoc = QStringLiteral("FT");
            m.osNumDoc = QStringLiteral("9");
            m.osDataDoc = QStringLiteral("15/01/2026");
            m.osFilePNScad = QStringLiteral("Scadenze");
            m.osFilePNPagScadApp = QStringLiteral("ScadPnApp");
        });
    }
    // The same editor loaded again from its lines alone, nothing staged, and shown.
    void riapriMostrato()
    {
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        esegui(QStringLiteral("DELETE FROM ScadPnApp"));
        apriDaPagare();
        f->show();
        f->activateWindow();
    }
    frmPNPagScad *quadro() { return f->mPagScad.Pagamenti(); }
    bool aperto() { return quadro() && quadro()->Caricata(); }
    void digita(int indice, const char *testo)
    {
        f->txt_GotFocus(indice);
        f->txt(indice)->setText(QString::fromLatin1(testo));
        f->txt_LostFocus(indice);
    }
};

TEST_P(ScadenzeDettFat, LaRigaSalvataApreIlQuadroSulDocumento)
{
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    digita(20, "0801001");
    digita(30, "22");
    digita(40, "100");
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    ASSERT_TRUE(aperto());
    EXPECT_EQ(f->oiInDett, 1);
    EXPECT_FALSE(f->isEnabled());
    frmPNPagScad &q = *quadro();
    EXPECT_EQ(q.osClieForn, QStringLiteral("05-01-001"));
    EXPECT_EQ(q.osPreDoc, QStringLiteral("FT"));
    EXPECT_EQ(q.osNumDoc, QStringLiteral("9"));
    EXPECT_EQ(q.osRigLiv, QStringLiteral("4"));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM ScadPnApp WHERE ImpPagato <> 0")).toInt(), 0)
        << "staged with nothing assigned";
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM ScadPnApp")).toInt(), 2);
    q.ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(aperto());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->oiInDett, -1);
}

// The payment window once left the editor with no field to type in when it closed: the cursor
// goes back to the lines, on the new line that follows the one saved.
TEST_P(ScadenzeDettFat, ChiusoIlQuadroIlCursoreTornaSullaRiga)
{
    f->show();
    f->activateWindow();
    ASSERT_TRUE(AttendiFinche([this] { return f->isActiveWindow() && f->LinPag().StatoLinPag() == 1; }));
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    digita(20, "0801001");
    digita(30, "22");
    digita(40, "100");
    Premi(Qt::Key_S, Qt::AltModifier, std::nullopt, f->focusWidget() ? f->focusWidget() : f.get());
    ASSERT_TRUE(aperto());
    frmPNPagScad &q = *quadro();
    q.activateWindow();
    ASSERT_TRUE(AttendiFinche([&] { return q.isActiveWindow(); }));
    Premi(Qt::Key_H, Qt::AltModifier, std::nullopt, q.focusWidget() ? q.focusWidget() : &q);
    ASSERT_TRUE(AttendiFinche([this] { return !aperto(); }));
    EXPECT_EQ(f->LinPag().StatoLinPag(), 2);
    EXPECT_TRUE(AttendiFinche([this] { return f->isActiveWindow() && f->focusWidget() == f->txt(20); }))
        << (f->focusWidget() ? f->focusWidget()->metaObject()->className() : "nessuno");
}

TEST_P(ScadenzeDettFat, ImportoInvariatoNonRiapre)
{
    f->LinPag().EseguiTasto(QStringLiteral("Inizio"));
    digita(115, "nuova descrizione");
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_FALSE(aperto());
    EXPECT_EQ(f->oiInDett, 0);
}

// Regression: once the entry's lock was lost the invoice still offered "Pag Scadenze", whose click
// staged nothing; it now goes with the other changes, and the one click before says why once.
TEST_P(ScadenzeDettFat, SenzaBloccoIlPulsanteVaENonApreNulla)
{
    f->show();
    f->LinPag().EseguiTasto(QStringLiteral("Inizio"));
    ASSERT_TRUE(f->comScad->isVisibleTo(f.get()));
    esegui(QStringLiteral("DELETE FROM LockGest"));
    const qsizetype detti = messaggi.Testi().size();
    QTest::mouseClick(f->comScad, Qt::LeftButton);
    const QStringList nuovi = messaggi.Testi().mid(detti);
    ASSERT_EQ(nuovi.size(), 1) << nuovi.join(u'|').toStdString();
    EXPECT_TRUE(nuovi.first().contains(QStringLiteral("non è più tenuta da questo programma")))
        << nuovi.first().toStdString();
    EXPECT_FALSE(aperto());
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM ScadPnApp")).toInt(), 0);
    EXPECT_EQ(f->LinPag().LetturaScrittura(), 0);
    EXPECT_FALSE(f->comScad->isVisibleTo(f.get()));
    f->LinPag().EseguiTasto(QStringLiteral("Successiva"));
    EXPECT_FALSE(f->comScad->isVisibleTo(f.get()));
}

TEST_P(ScadenzeDettFat, IlPulsanteChiedeDiSalvarePrima)
{
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    f->comScad_Click();
    EXPECT_FALSE(aperto());
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Salvare la testata prima di passare alla gestione Scadenze"));
}

// Regression: the delete saved the line shown first, that save opened the payment grid, and the
// delete still asked its question and deleted the line chosen under the grid. Line 2 (grid row 0)
// gets a new taxable amount and line 3 is chosen: Alt+C or the toolbar's "Cancella" ends with the
// grid open; the delete asked again once it is closed deletes line 3 alone.
TEST_P(ScadenzeDettFat, LaCancellazioneSiFermaAlQuadroCheIlSalvataggioApre)
{
    for (const char *modo : { "AltC", "Cancella" }) {
        SCOPED_TRACE(modo);
        riapriMostrato();
        ProvaCancellazioneSottoIlQuadro<frmPNDettFat>(
            *f, *f->txt(40), QStringLiteral("1200"), 0, 1, modo, [this] { return aperto(); },
            [this] { quadro()->ButtonComando(QStringLiteral("Chiudi")); },
            [this] {
                std::vector<int> r;
                QSqlQuery q = conn.Interroga(chiave,
                    QStringLiteral(
                        "SELECT RigLiv FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 AND RigReg > 1 "
                        "ORDER BY RigReg"));
                while (q.next())
                    r.push_back(q.value(0).toInt());
                return r;
            },
            messaggi);
    }
}

// Regression: a command whose save of the line shown opened the payment grid went on under it: Down
// or a click showed another line, Alt+N and F10 opened a new line, while the grid stood for the
// line saved. Line 2 (grid row 0) gets a new taxable amount; each command ends with the grid open.
TEST_P(ScadenzeDettFat, IlComandoSiFermaAlQuadroCheIlSalvataggioApre)
{
    for (const char *modo : ComandiCheSalvanoPrima) {
        SCOPED_TRACE(modo);
        riapriMostrato();
        ProvaComandoSottoIlQuadro<frmPNDettFat>(
            *f, *f->txt(40), *f->txt(20), QStringLiteral("1200"), 0, modo, [this] { return aperto(); },
            [this] { quadro()->ButtonComando(QStringLiteral("Chiudi")); }, messaggi);
    }
}

// Regression (of the stop at the grid): Alt+B saved the line's deductible rest, that save opened the
// payment grid, and the split was dropped, the amount field showing the whole amount over the rest
// stored. The new line with the non-deductible part opens once the grid is closed.
TEST_P(ScadenzeDettFat, LaDivisioneDelCostoAspettaIlQuadro)
{
    f->show();
    f->activateWindow();
    ASSERT_TRUE(AttendiFinche([this] { return f->isActiveWindow() && f->LinPag().StatoLinPag() == 1; }));
    f->mValori.msGruppoCollRiga = QStringLiteral("07");
    f->mValori.msMastroCollRiga = QStringLiteral("01");
    f->mValori.msContoCollRiga = QStringLiteral("001");
    f->mValori.mdPercIndedConto = 40;
    f->Pulsante(QStringLiteral("CostoInded"))->setVisible(true);
    QTest::mouseClick(f->txt(40), Qt::LeftButton);
    Premi(Qt::Key_B, Qt::AltModifier, std::nullopt, f->txt(40));
    ASSERT_TRUE(aperto());
    EXPECT_EQ(f->LinPag().StatoLinPag(), 1);
    EXPECT_TRUE(f->LinPag().TestoInSospeso().isEmpty()) << f->txt(40)->text().toStdString();
    EXPECT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), 534);
    EXPECT_TRUE(messaggi.Messaggi().empty()) << messaggi.Testi().join(u'|').toStdString();

    quadro()->ButtonComando(QStringLiteral("Chiudi"));
    ASSERT_FALSE(aperto());
    EXPECT_EQ(f->LinPag().StatoLinPag(), 2);
    EXPECT_EQ(f->txt(20)->text().remove(u'-'), QStringLiteral("0701001"));
    EXPECT_EQ(f->txt(40)->text(), QStringLiteral("356,00"));
    EXPECT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), 534);
}

INSTANTIATE_TEST_SUITE_P(Motori, ScadenzeDettFat, PN_MOTORI_DB);

} // namespace pn::test
