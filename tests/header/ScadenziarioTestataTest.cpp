// The due-date schedule as the header opens it, on both engines: the amounts in the decimals of
// the entry's currency, the header back in view once the schedule closes, and the letter that
// opens it pressed twice.

#include "header/BancoTestata.h"
#include "support/GuidaTasti.h"

#include "kit/ui/PaginaComandi.h"
#include "platform/db/Transazioni.h"
#include "scadenziario/frmPNScadenze.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class ScadenziarioTestata : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoTestata>(GetParam());
        banco->PostaFattura();
        f = &banco->Finestra();
        f->Carica();
        ASSERT_EQ(f->oiLoadOk, 1);
        f->show();
        QApplication::processEvents();
    }

    void esegui(const QString &sql) { EseguiInTransazione(banco->conn, banco->chiave, sql); }

    // Invoice 10 in lire, the currency without decimals, with one due date.
    void FatturaInLire()
    {
        const QString anno = QString::number(banco->anno);
        esegui(QStringLiteral("UPDATE MovPnTes SET Moneta = 'L.', Cambio = 1936.27 WHERE NumReg = 10"));
        esegui(
            QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, Tipo, GruppoScad, MastroScad, ContoScad, "
                           "DataScad, PagTipo, NumReg, AnnoReg, Rata, ImportoScad, Manuale) VALUES (%1, 1, "
                           "'3', '01', '03', '101', '%1-03-31', 'RB', 10, %1, 1, 2362249, 'N')")
                .arg(anno));
        f->txt(20)->setText(anno);
        f->txt(10)->setText(QStringLiteral("10"));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        banco->LasciaScattare();
        f->miTimAzione = -1;
    }

    std::unique_ptr<BancoTestata> banco;
    frmPNTest *f = nullptr;
};

TEST_P(ScadenziarioTestata, ImportiNeiDecimaliDellaMonetaEIntestazioneDiNuovoInVista)
{
    FatturaInLire();
    ASSERT_EQ(f->txt(200)->text(), QStringLiteral("L."));
    f->ButtonComando(QStringLiteral("Scadenziario"));
    ASSERT_TRUE(f->scadenziario.mfrmScadenze) << banco->messaggi.Testi().join(u'|').toStdString();
    frmPNScadenze &s = *f->scadenziario.mfrmScadenze;
    ASSERT_TRUE(s.isVisible());
    ASSERT_EQ(s.DatRiga->rowCount(), 1);
    EXPECT_EQ(s.DatRiga->data(s.DatRiga->index(0, ModelloScadenze::Importo)).toString(),
        QStringLiteral("2.362.249"));
    EXPECT_EQ(s.oiNumDecMon, 0);

    // The operator put the header out of view meanwhile; F10 closes the schedule.
    f->hide();
    s.dbgRiga->setFocus();
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(s.dbgRiga, &f10);
    EXPECT_FALSE(s.Caricata());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
}

// Alt+Z opens the schedule from the header and, pressed again, is "A&zzera Scadenze": the habit of a
// double key once wiped the invoice's due dates, and the emptied schedule closed without a word.
TEST_P(ScadenziarioTestata, AltZDueVolteChiedePrimaDiAzzerare)
{
    const QString anno = QString::number(banco->anno);
    for (const char *valori : { "1, '%1-03-31', 610", "2, '%1-04-30', 610" })
        esegui(
            QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, DataScad, ImportoScad, Tipo, GruppoScad, "
                           "MastroScad, ContoScad, PagTipo, NumReg, AnnoReg, Rata, Manuale) VALUES (%1, %2, "
                           "'3', '01', '03', '101', 'RB', 10, %1, 1, 'N')")
                .arg(anno, QString::fromLatin1(valori).arg(anno)));
    f->txt(20)->setText(anno);
    f->txt(10)->setText(QStringLiteral("10"));
    f->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
    banco->LasciaScattare();
    const auto scadenze = [&] { return banco->Righe(QStringLiteral("Scadenze WHERE NumReg = 10")); };
    ASSERT_EQ(scadenze(), 2);

    // The command of the header's Alt+Z (its keys are tested with the toolbar's).
    f->ButtonComando(QStringLiteral("Scadenziario"));
    ASSERT_TRUE(f->scadenziario.mfrmScadenze) << banco->messaggi.Testi().join(u'|').toStdString();
    frmPNScadenze &s = *f->scadenziario.mfrmScadenze;
    ASSERT_TRUE(s.isVisible());
    s.activateWindow();
    s.dbgRiga->setFocus();
    const QString domanda = QStringLiteral("Confermi l'azzeramento delle scadenze?");

    // Enter on the question answers its default, "No".
    banco->messaggi.PremiInvio();
    Premi(Qt::Key_Z, Qt::AltModifier, std::nullopt, s.dbgRiga);
    ASSERT_EQ(banco->messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(banco->messaggi.Ultimo().testo(), domanda);
    EXPECT_EQ(
        banco->messaggi.Ultimo().pulsanti(), (QStringList { QStringLiteral("&Si"), QStringLiteral("&No") }));
    EXPECT_EQ(scadenze(), 2);
    EXPECT_EQ(s.DatRiga->rowCount(), 2);

    banco->messaggi.Rispondi(1);
    Premi(Qt::Key_Z, Qt::AltModifier, std::nullopt, s.dbgRiga);
    EXPECT_EQ(banco->messaggi.Ultimo().testo(), domanda);
    EXPECT_EQ(scadenze(), 0);
    EXPECT_EQ(s.DatRiga->rowCount(), 0);

    // Closing the emptied schedule warns; "No" keeps it open.
    banco->messaggi.PremiEsc();
    Premi(Qt::Key_F10, Qt::NoModifier, std::nullopt, s.dbgRiga);
    EXPECT_EQ(banco->messaggi.Ultimo().testo(),
        QStringLiteral(
            "Il totale delle scadenze (0,00) non corrisponde al totale del documento (1.220,00).\r\n"
            "Rigenerare le scadenze, mantenerle come sono o tornare allo scadenziario?"));
    EXPECT_TRUE(s.Caricata());
    EXPECT_EQ(banco->messaggi.RisposteInAttesa(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Motori, ScadenziarioTestata, PN_MOTORI_DB);

} // namespace
