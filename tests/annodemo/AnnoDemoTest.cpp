// The demo company's year recorded through the journal's windows, on both engines.

#include "annodemo/AnnoDemo.h"
#include "annodemo/ControlloLibri.h"
#include "annodemo/OperatoreDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "app/frmPrincipale.h"
#include "header/frmPNTest.h"
#include "kit/stampa/BackendStampantiQt.h"
#include "kit/stampa/FrmComlinStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/StampantiScriptate.h"
#include "kit/stampa/TestoPdf.h"
#include "kit/ui/ModelloLista.h"
#include "lista/frmPNTestLis.h"
#include "platform/util/ErroreVb.h"
#include "scadenze/PartiteAperte.h"
#include "suite/DittaDemo.h"
#include "support/Attesa.h"
#include "support/DatabaseProva.h"
#include "support/StampaSenzaStampanti.h"
#include "support/StatoProgramma.h"

#include <QDate>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

class AnnoDemoRegistrato : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        db = std::make_unique<DatabaseProva>(GetParam());
        RiempiDittaDemo(db->nome());
        postazione = std::make_unique<PostazioneDemo>(db->nome(), QDate::currentDate().year());
    }
    void TearDown() override
    {
        postazione.reset();
        db.reset();
    }

    int conta(const QString &sql)
    {
        return postazione->Valore(QStringLiteral("SELECT COUNT(*) ") + sql).toInt();
    }

    // Every row of every table as text, sorted. Progressives count by their amounts: a row that no
    // entry moves any more is as good as none, and the date of an account's last update moves with
    // every posting. The VAT summary's dates of the last update are the suite's VAT program's to
    // move back; the journal's runs only move them forward.
    QStringList istantanea()
    {
        QStringList righe;
        QStringList tabelle = postazione->conn.database(postazione->chiave).tables();
        tabelle.sort(Qt::CaseInsensitive);
        for (const QString &t : tabelle) {
            const QString nome = t.toLower();
            const bool soloImporti = nome == u"ivaprog" || nome == u"pdcprogiva";
            QString sql = QStringLiteral("SELECT * FROM %1").arg(t);
            if (nome == u"pdcprog")
                sql = QStringLiteral("SELECT Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                                     "SaldoIniziale, ProgrDare, "
                                     "ProgrAvere FROM PdcProg WHERE COALESCE(SaldoIniziale, 0) <> 0 OR "
                                     "COALESCE(ProgrDare, 0) <> 0 "
                                     "OR COALESCE(ProgrAvere, 0) <> 0");
            else if (nome == u"ivariep")
                sql = QStringLiteral("SELECT Anno, DitAttivita, UltPerElab, TipoLiq, IvaPerCassaDa, "
                                     "IvaPerCassaA, Plafond FROM IvaRiep");
            QSqlQuery q = postazione->conn.Interroga(postazione->chiave, sql);
            while (q.next()) {
                QStringList campi;
                for (int i = 0; i < q.record().count(); ++i)
                    campi << q.value(i).toString();
                // The key of a VAT progressive is its first five columns; "N" is a flag left unset.
                if (soloImporti && std::all_of(campi.cbegin() + 5, campi.cend(), [](const QString &c) {
                        return c.isEmpty() || c == u"0" || c == u"N";
                    }))
                    continue;
                righe << nome + u':' + campi.join(u'|');
            }
        }
        righe.sort();
        return righe;
    }

    StatoProgramma stato;
    std::unique_ptr<DatabaseProva> db;
    std::unique_ptr<PostazioneDemo> postazione;
};

TEST_P(AnnoDemoRegistrato, OgniPassoRegistraLaSuaRegistrazione)
{
    const int prima = conta(QStringLiteral("FROM MovPnTes"));
    int registrate = 0;
    try {
        registrate = RegistraAnnoDemo(*postazione);
    } catch (const ErroreVb &e) {
        FAIL() << e.descrizione.toStdString();
    }
    // Besides the steps' entries, the cash-basis VAT runs write their transfers of the VAT now due
    // under the company's transfer causal.
    EXPECT_EQ(conta(QStringLiteral("FROM MovPnTes WHERE Causale <> 'GIVA'")), prima + registrate);
    EXPECT_GT(conta(QStringLiteral("FROM MovPnTes WHERE Causale = 'GIVA'")), 0);
    for (const char *tabella : { "MovPnDettApp", "MovPnIvaApp", "LockGest", "ScadPnApp" })
        EXPECT_EQ(conta(QStringLiteral("FROM %1").arg(QLatin1String(tabella))), 0) << tabella;
    // Every collection and payment through the banks paid due dates of its documents (those on the
    // spot, in cash, pay an invoice that has none).
    EXPECT_EQ(
        conta(QStringLiteral(
            "FROM MovPnTes T WHERE Causale IN ('INC', 'PAG') AND EXISTS (SELECT 1 FROM MovPnDett D WHERE "
            "D.Anno = T.Anno AND D.NumReg = T.NumReg AND D.GruppoPartita = '01' AND D.MastroPartita = "
            "'02') AND NOT EXISTS (SELECT 1 FROM Scadenze S WHERE S.AnnoPag = T.Anno AND S.NumRegPag = "
            "T.NumReg)")),
        0);
    // The books of the year as an accountant checks them, from the entries' own figures.
    const QStringList errori = ControllaLibri(postazione->conn, postazione->chiave, postazione->anno);
    EXPECT_TRUE(errori.isEmpty()) << errori.join(u'\n').toStdString();
    // Each sale took its protocol as its document, as the header proposes it: the next invoice's
    // proposed document follows the last one the year shows.
    QSqlQuery vendite = postazione->conn.Interroga(postazione->chiave,
        QStringLiteral(
            "SELECT NumReg, NumDoc, NumProt FROM MovPnTes WHERE Causale IN ('FV', 'FVSP', 'NCV')"));
    int vendute = 0;
    while (vendite.next()) {
        ++vendute;
        EXPECT_EQ(vendite.value(1).toString().trimmed(), QString::number(vendite.value(2).toInt()))
            << "registrazione " << vendite.value(0).toInt();
    }
    EXPECT_GT(vendute, 30);
}

// A demo recorded today held protocols dated after the working date, which the program itself
// refuses; and no causal of the demo had an open-item kind, so no open item was ever listed.
TEST_P(AnnoDemoRegistrato, FinoAllaDataDiLavoroConLePartiteAperte)
{
    const QDate fine(postazione->anno, 1, 31);
    try {
        RegistraAnnoDemo(*postazione, {}, fine);
    } catch (const ErroreVb &e) {
        FAIL() << e.descrizione.toStdString();
    }
    EXPECT_GT(conta(QStringLiteral("FROM MovPnTes")), 0);
    const QString dopo = QStringLiteral("'%1'").arg(fine.toString(Qt::ISODate));
    EXPECT_EQ(
        conta(QStringLiteral("FROM MovPnTes WHERE DataReg > %1 OR DataProt > %1 OR DataDoc > %1").arg(dopo)),
        0);
    // The customer's January sale is still to be collected.
    RichiestaPartite r;
    r.riga = RigaPartite { QStringLiteral("3"), QStringLiteral("01"), QStringLiteral("03"),
        QStringLiteral("101"), std::nullopt, std::nullopt, std::nullopt };
    EXPECT_GT(
        conta(QStringLiteral("FROM ") + ComposizioneListaPartite(r, QStringLiteral("MovPnDett")).da), 0);
}

TEST_P(AnnoDemoRegistrato, DisaggiornatoECancellatoAllIndietroLasciaLaDittaComeEra)
{
    const QStringList prima = istantanea();
    const int anno = postazione->anno;
    const int ultimaPrima
        = postazione->Valore(QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno = %1").arg(anno))
              .toInt();
    try {
        RegistraAnnoDemo(*postazione);
        OperatoreDemo operatore(*postazione);
        // The VAT of every period taken out of the progressives, the last period first.
        QList<QPair<QDate, QDate>> trimestri = TrimestriIva(anno);
        std::reverse(trimestri.begin(), trimestri.end());
        for (const auto &[da, a] : trimestri)
            operatore.AggiornaIvaPeriodo(a.addDays(16), da, a, false);
        // The newest first; a companion registration goes with the purchase it belongs to.
        for (;;) {
            const int ultima
                = postazione
                      ->Valore(QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno = %1").arg(anno))
                      .toInt();
            if (ultima <= ultimaPrima)
                break;
            operatore.Cancella(anno, ultima);
        }
    } catch (const ErroreVb &e) {
        FAIL() << e.descrizione.toStdString();
    }
    const QStringList dopo = istantanea();
    QStringList diverse;
    for (const QString &r : dopo)
        if (!prima.contains(r))
            diverse << QStringLiteral("+ ") + r;
    for (const QString &r : prima)
        if (!dopo.contains(r))
            diverse << QStringLiteral("- ") + r;
    EXPECT_TRUE(diverse.isEmpty()) << diverse.join(u'\n').toStdString();
}

// The journal list prints the year to PDF, a row for every entry.
TEST_P(AnnoDemoRegistrato, LaListaStampaLAnnoInPdf)
{
    try {
        RegistraAnnoDemo(*postazione);
    } catch (const ErroreVb &e) {
        FAIL() << e.descrizione.toStdString();
    }
    StampaSenzaStampanti stampa;
    frmPNTest &t = postazione->Giornale();
    t.ButtonComando(QStringLiteral("Lista"));
    auto *lista = t.findChild<frmPNTestLis *>();
    ASSERT_NE(lista, nullptr);
    AttendiFinche([lista] { return !lista->timVarie.Attivo(); });
    ModelloLista &modello = lista->ogComlin->Modello();
    modello.Conta();
    const int righe = modello.rowCount();
    EXPECT_EQ(righe, conta(QStringLiteral("FROM MovPnTes")));

    QTemporaryDir cartella;
    const QString pdf = cartella.filePath(QStringLiteral("anno.pdf"));
    lista->ButtonComando(QStringLiteral("Stampa"));
    ASSERT_NE(lista->mfrmComlinStampa, nullptr);
    FrmComlinStampa &d = *lista->mfrmComlinStampa;
    d.mgOpzSta().NomeStampanteLet(QStringLiteral("PDFCreator"));
    d.mgOpzSta().ScriviValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo, pdf);
    d.CmdStampa->click();
    stampa.principale.timChiudi->stop();
    d.CmdEsci->click();
    stampa.principale.timChiudi->stop();
    QString testo;
    TESTO_PDF(pdf, testo);
    // A printed entry is a line with its year, its number and its whole date.
    const QRegularExpression riga(QStringLiteral("^[ \\t]*\\d{4}\\s+\\d+\\s+\\d{2}/\\d{2}/\\d{4}\\s"),
        QRegularExpression::MultilineOption);
    EXPECT_EQ(testo.count(riga), righe) << testo.left(3000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motori, AnnoDemoRegistrato,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);

} // namespace
} // namespace pn::test
