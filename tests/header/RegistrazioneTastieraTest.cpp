// Entries typed at the keyboard from the journal window in search mode, as the README shows
// them: only key events, each key that is not a character of a value counted.

#include "header/PostazioneTasti.h"
#include "support/Attesa.h"

#include "fattura/frmPNDettFat.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaLinee.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

class RegistrazioneTastiera : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        p = std::make_unique<PostazioneTasti>(GetParam());
    }
    // After every key the cursor waits in a box to type into: never on a button or in a grid.
    void Pronto(const char *dove)
    {
        QWidget *w = p->Fuoco();
        ASSERT_NE(w, nullptr) << dove;
        EXPECT_TRUE(qobject_cast<QLineEdit *>(w) || qobject_cast<QRadioButton *>(w))
            << dove << ": " << w->metaObject()->className() << " " << qPrintable(w->objectName());
    }
    QVariant valore(const QString &sql) { return p->postazione->Valore(sql); }

    std::unique_ptr<PostazioneTasti> p;
};

// A bank charge in two lines: "0" for a new entry, date, causal, description, F10 to the lines;
// each line is its account, Enter, its amount and F10; F10 on the empty line closes them.
TEST_P(RegistrazioneTastiera, DueRigheDiversiInVentiTasti)
{
    frmPNTest &t = *p->f;
    EXPECT_EQ(t.ogComPag->Modo(), ModoPagina::Ricerca);
    EXPECT_TRUE(t.findChild<QStatusBar *>()->currentMessage().contains(QStringLiteral("0")));
    p->Tasto(Qt::Key_Return); // from the year to the number
    EXPECT_EQ(p->Fuoco(), t.txt(10));
    p->Scrivi(QStringLiteral("0"));
    p->Tasto(Qt::Key_Return);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(p->Fuoco(), t.txt(30));
    p->Scrivi(QStringLiteral("15/03/%1").arg(p->anno));
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("SPB"));
    p->Tasto(Qt::Key_Return); // the causal's description, kept
    p->Tasto(Qt::Key_Return);
    EXPECT_EQ(p->Fuoco(), t.txt(140));
    p->Scrivi(QStringLiteral("Commissioni marzo"));
    p->Tasto(Qt::Key_F10);
    ASSERT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible());
    frmPNDettDiv &ed = *t.dettaglio.mfrmDettDiv;
    const int numero = ed.osNumReg;
    EXPECT_GT(numero, 0);
    EXPECT_EQ(t.findChild<QStatusBar *>()->currentMessage(),
        QStringLiteral("Registrazione %1/%2 salvata").arg(p->anno).arg(numero));
    EXPECT_EQ(p->Fuoco(), ed.txt(20));

    p->Scrivi(QStringLiteral("0403001"));
    p->Tasto(Qt::Key_Return);
    EXPECT_EQ(p->Fuoco(), ed.txt(30));
    p->Scrivi(QStringLiteral("12,50"));
    p->Tasto(Qt::Key_F10);
    EXPECT_EQ(p->Fuoco(), ed.txt(20));
    p->Scrivi(QStringLiteral("0102001"));
    p->Tasto(Qt::Key_Return);
    Pronto("importo della seconda riga");
    // The amount that balances the entry is proposed; the side goes to "Avere".
    p->Tasto(Qt::Key_Return);
    Pronto("lato della seconda riga");
    EXPECT_TRUE(ed.OptAvere->isChecked());
    p->Tasto(Qt::Key_F10);
    EXPECT_EQ(p->Fuoco(), ed.txt(20));
    p->Tasto(Qt::Key_F10);
    EXPECT_FALSE(ed.isVisible());
    // The posting is told on the header's status bar, as the save of the header was.
    AttendiAzioniDifferite(t);
    EXPECT_EQ(t.findChild<QStatusBar *>()->currentMessage(),
        QStringLiteral("Registrazione %1/%2 contabilizzata").arg(p->anno).arg(numero));
    // The account the editor wrote as "01-02-001" is no typing error when it is left again.
    EXPECT_EQ(ed.staMessaggi->currentMessage(), QString());
    EXPECT_LE(p->tasti, 20);

    const QString dove = QStringLiteral("Anno = %1 AND NumReg = %2").arg(p->anno).arg(numero);
    EXPECT_EQ(valore(QStringLiteral("SELECT DescrLib FROM MovPnTes WHERE ") + dove).toString(),
        QStringLiteral("Commissioni marzo"));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE ") + dove
                  + QStringLiteral(" AND DareAvere = 'D' AND GruppoPartita = '04' AND ImportoMon = 12.5"))
                  .toInt(),
        1);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE ") + dove
                  + QStringLiteral(" AND DareAvere = 'A' AND GruppoPartita = '01' AND ImportoMon = 12.5"))
                  .toInt(),
        1);
    // The header is ready for the next entry.
    EXPECT_EQ(t.ogComPag->Modo(), ModoPagina::Inserimento);
    Pronto("nuova registrazione");
}

// A sale invoice of two lines: the protocol number proposed by F2, the document, the customer
// (whose payment terms come with it), F10 to the lines; each line its account, VAT code and taxable
// amount (the tax computed), F10; F10 on the empty line, Alt+H on the due dates proposed.
TEST_P(RegistrazioneTastiera, FatturaDiDueRigheInTrentaTasti)
{
    frmPNTest &t = *p->f;
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("0"));
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("10/03/%1").arg(p->anno));
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("FV"));
    p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("Vendita merci"));
    p->Tasto(Qt::Key_Return); // additional description
    p->Tasto(Qt::Key_Return); // protocol prefix, from the causal
    p->Tasto(Qt::Key_Return);
    EXPECT_EQ(p->Fuoco(), t.txt(80));
    p->Tasto(Qt::Key_F2);
    EXPECT_FALSE(t.txt(80)->text().trimmed().isEmpty());
    // A sale's document is its protocol, number and date.
    EXPECT_EQ(t.txt(120)->text(), t.txt(80)->text());
    EXPECT_EQ(t.txt(130)->text(), t.txt(90)->text());
    p->Tasto(Qt::Key_Return); // protocol date, the entry's
    p->Tasto(Qt::Key_Return); // document prefix
    p->Tasto(Qt::Key_Return);
    EXPECT_EQ(p->Fuoco(), t.txt(120));
    p->Scrivi(QStringLiteral("15"));
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("10/03/%1").arg(p->anno));
    p->Tasto(Qt::Key_Return);
    EXPECT_EQ(p->Fuoco(), t.txt(150));
    p->Scrivi(QStringLiteral("0103101"));
    p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_F10);
    auto *ed = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
    ASSERT_TRUE(ed && ed->isVisible());
    const int numero = t.txt(10)->text().toInt();
    EXPECT_EQ(p->Fuoco(), ed->txt(20));

    for (const char *imponibile : { "100,00", "50,00" }) {
        p->Scrivi(QStringLiteral("0501001"));
        p->Tasto(Qt::Key_Return);
        EXPECT_EQ(p->Fuoco(), ed->txt(30));
        p->Scrivi(QStringLiteral("22"));
        p->Tasto(Qt::Key_Return);
        EXPECT_EQ(p->Fuoco(), ed->txt(40));
        p->Scrivi(QString::fromLatin1(imponibile));
        p->Tasto(Qt::Key_F10);
        EXPECT_EQ(p->Fuoco(), ed->txt(20));
    }
    p->Tasto(Qt::Key_F10);
    ASSERT_TRUE(t.scadenziario.mfrmScadenze && t.scadenziario.mfrmScadenze->isVisible());
    p->Tasto(Qt::Key_H, Qt::AltModifier);
    EXPECT_FALSE(t.scadenziario.mfrmScadenze && t.scadenziario.mfrmScadenze->Caricata());
    EXPECT_LE(p->tasti, 30);
    AttendiAzioniDifferite(t);
    EXPECT_EQ(t.findChild<QStatusBar *>()->currentMessage(),
        QStringLiteral("Registrazione %1/%2 contabilizzata").arg(p->anno).arg(numero));

    const QString dove = QStringLiteral("Anno = %1 AND NumReg = %2").arg(p->anno).arg(numero);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM MovPnTes WHERE ") + dove).toString().trimmed(),
        QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(valore(QStringLiteral("SELECT SUM(ImportoMon) FROM MovPnDett WHERE ") + dove
                         + QStringLiteral(" AND GruppoPartita = '05' AND DareAvere = 'A'"))
                         .toDouble(),
        150.0);
    EXPECT_DOUBLE_EQ(
        valore(QStringLiteral("SELECT SUM(ImportoMon) FROM MovPnDett WHERE ") + dove
            + QStringLiteral(" AND GruppoPartita = '01' AND MastroPartita = '03' AND DareAvere = 'D'"))
            .toDouble(),
        183.0);
    EXPECT_GT(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE ") + dove).toInt(), 0);
    EXPECT_EQ(t.ogComPag->Modo(), ModoPagina::Inserimento);
}

INSTANTIATE_TEST_SUITE_P(Motori, RegistrazioneTastiera,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), [](const auto &info) {
        return info.param == MotoreProva::Sqlite ? std::string("Sqlite") : std::string("Postgres");
    });

} // namespace
} // namespace pn::test

namespace pn::test {
namespace {

// The status bar says what a record command did, by the entry's year and number.
TEST(NoteRegistrazione, CancellataDaTastiera)
{
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("1"));
    p.Tasto(Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Visualizza);
    p.postazione->risposte.RispondiSeChiede(QString(), 1);
    p.Tasto(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(t.ogComPag->Modo(), ModoPagina::Ricerca);
    EXPECT_EQ(t.findChild<QStatusBar *>()->currentMessage(),
        QStringLiteral("Registrazione %1/1 cancellata").arg(p.anno));
}

// The error of a field stays in the status bar only while the field is wrong.
TEST(NoteRegistrazione, ErroreTolto)
{
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    QStatusBar *barra = t.findChild<QStatusBar *>();
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("0"));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("15/03/1890"));
    p.Tasto(Qt::Key_Return);
    const QString errore = barra->currentMessage();
    EXPECT_FALSE(errore.isEmpty());
    if (p.Fuoco() != t.txt(30))
        p.Tasto(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(p.Fuoco(), t.txt(30));
    p.Scrivi(QStringLiteral("15/03/%1").arg(p.anno));
    p.Tasto(Qt::Key_Return);
    EXPECT_NE(barra->currentMessage(), errore);
    EXPECT_TRUE(barra->currentMessage().isEmpty()) << qPrintable(barra->currentMessage());
}

// Alt+N started the new line from its defaults and wiped the account typed while no line was current.
TEST(NoteRegistrazione, AltNTieneIlContoDigitato)
{
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("0"));
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("SPB"));
    p.Tasto(Qt::Key_F10);
    ASSERT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible());
    frmPNDettDiv &ed = *t.dettaglio.mfrmDettDiv;
    ASSERT_EQ(ed.LinPag().StatoLinPag(), 2);
    // No line current, and none opened by itself: the entry's only line deleted (a new line given
    // up on an entry without lines opens another at once).
    p.Scrivi(QStringLiteral("0403001"));
    p.Tasto(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(ed.LinPag().StatoLinPag(), 2); // the next line, opened by the save
    p.Tasto(Qt::Key_Escape);
    p.postazione->risposte.RispondiSeChiede(QString(), 1);
    p.Tasto(Qt::Key_C, Qt::AltModifier);
    AttendiFinche([&] { return !ed.timLinPag->Attivo(); });
    ASSERT_EQ(ed.LinPag().Modello().rowCount(), 0);
    ASSERT_NE(ed.LinPag().StatoLinPag(), 2);
    if (!ed.txt(20)->isEnabled())
        GTEST_SKIP() << "senza riga il conto non si scrive";
    ed.txt(20)->setFocus();
    p.Attendi();
    p.Scrivi(QStringLiteral("0403001"));
    p.Tasto(Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(ed.LinPag().StatoLinPag(), 2);
    // Kept, in the edit form of the field that has the cursor.
    EXPECT_EQ(p.Fuoco(), ed.txt(20));
    EXPECT_EQ(ed.txt(20)->text(), QStringLiteral("0403001"));
    EXPECT_FALSE(ed.Lab(20)->text().isEmpty()) << "the account decoded";
}

} // namespace
} // namespace pn::test

namespace pn::test {
namespace {

// A registration date changed after the causal: the protocol and document dates follow it only
// under a causal that has them.
struct CasoDateCausale
{
    const char *nome;
    const char *causale;
    bool dateSeguono;
};

class DateCausale : public ::testing::TestWithParam<CasoDateCausale>
{
};

// A bank charge took the new date as its protocol and document date, and its lines were saved
// with "Documento" and that date.
TEST_P(DateCausale, LaDataCambiataScriveSoloLeDateCheLaCausaleHa)
{
    const CasoDateCausale &c = GetParam();
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("0"));
    p.Tasto(Qt::Key_Return);
    ASSERT_EQ(p.Fuoco(), t.txt(30));
    p.Scrivi(QStringLiteral("15/03/%1").arg(p.anno));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QString::fromLatin1(c.causale));
    p.Tasto(Qt::Key_Return);
    // Back to "Data reg." and a new date.
    p.Tasto(Qt::Key_Return, Qt::ShiftModifier);
    p.Tasto(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(p.Fuoco(), t.txt(30));
    t.txt(30)->selectAll();
    const QString nuova = QStringLiteral("13/03/%1").arg(p.anno);
    p.Scrivi(nuova);
    p.Tasto(Qt::Key_Return);
    EXPECT_FALSE(InErrore(t.txt(30)));
    EXPECT_EQ(t.txt(90)->text(), c.dateSeguono ? nuova : QString());
    if (c.dateSeguono)
        return;
    EXPECT_EQ(t.txt(130)->text(), QString());

    // The bank charge saved with its lines: none of them carries a document.
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_Return);
    ASSERT_EQ(p.Fuoco(), t.txt(140));
    p.Scrivi(QStringLiteral("Commissioni"));
    p.Tasto(Qt::Key_F10);
    ASSERT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible());
    const int numero = t.dettaglio.mfrmDettDiv->osNumReg;
    p.Scrivi(QStringLiteral("0403001"));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("12,50"));
    p.Tasto(Qt::Key_F10);
    p.Scrivi(QStringLiteral("0102001"));
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_F10);
    p.Tasto(Qt::Key_F10);
    const QString dove = QStringLiteral(" WHERE Anno = %1 AND NumReg = %2").arg(p.anno).arg(numero);
    EXPECT_EQ(p.postazione->Valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett") + dove).toInt(), 2);
    for (const char *tabella : { "MovPnTes", "MovPnDett" })
        for (const char *colonna : { "DataDoc", "DataProt" })
            EXPECT_EQ(p.postazione
                          ->Valore(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))
                              + dove + QStringLiteral(" AND %1 > '1900-01-01'").arg(QLatin1String(colonna)))
                          .toInt(),
                0)
                << tabella << "." << colonna;
}

INSTANTIATE_TEST_SUITE_P(Causali, DateCausale,
    ::testing::Values(
        CasoDateCausale { "SpeseBancarie", "SPB", false }, CasoDateCausale { "FatturaAcquisto", "FA", true }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
} // namespace pn::test
