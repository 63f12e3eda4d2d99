// What the journal window tells the operator belongs to the entry and the state on show: the status
// bar holds nothing of an entry shown before, the posting note goes once the operator works on, and
// a question comes only when something would be lost.

#include "header/PostazioneTasti.h"
#include "support/Attesa.h"

#include "fattura/frmPNDettFat.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/PaginaLinee.h"
#include "lista/frmPNTestLis.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

QString Barra(const frmPNTest &t)
{
    return t.findChild<QStatusBar *>()->currentMessage();
}

// From the search, "0" and Enter: a new entry, the cursor in its date.
void NuovaRegistrazione(PostazioneTasti &p)
{
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("0"));
    p.Tasto(Qt::Key_Return);
}

// A sale to the customer 01-03-101 typed at the keyboard and posted with its due dates; its number.
int FatturaDaTastiera(PostazioneTasti &p)
{
    frmPNTest &t = *p.f;
    NuovaRegistrazione(p);
    p.Scrivi(QStringLiteral("10/03/%1").arg(p.anno));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("FV"));
    for (int i = 0; i < 5; ++i)
        p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_F2);
    for (int i = 0; i < 5; ++i)
        p.Tasto(Qt::Key_Return);
    EXPECT_EQ(p.Fuoco(), t.txt(150));
    p.Scrivi(QStringLiteral("0103101"));
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_F10);
    auto *ed = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
    EXPECT_TRUE(ed && ed->isVisible());
    const int numero = t.txt(10)->text().toInt();
    p.Scrivi(QStringLiteral("0501001"));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("22"));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("100,00"));
    p.Tasto(Qt::Key_F10);
    p.Tasto(Qt::Key_F10);
    p.Tasto(Qt::Key_H, Qt::AltModifier);
    AttendiAzioniDifferite(t);
    return numero;
}

// A bank charge of two lines typed at the keyboard and posted; its number.
int SpeseDaTastiera(PostazioneTasti &p, bool dallaRicerca = true)
{
    frmPNTest &t = *p.f;
    if (dallaRicerca)
        NuovaRegistrazione(p);
    p.Scrivi(QStringLiteral("15/03/%1").arg(p.anno));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("SPB"));
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("Commissioni"));
    p.Tasto(Qt::Key_F10);
    EXPECT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible());
    const int numero = t.dettaglio.mfrmDettDiv ? t.dettaglio.mfrmDettDiv->osNumReg : 0;
    p.Scrivi(QStringLiteral("0403001"));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("12,50"));
    p.Tasto(Qt::Key_F10);
    p.Scrivi(QStringLiteral("0102001"));
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_F10);
    p.Tasto(Qt::Key_F10);
    AttendiAzioniDifferite(t);
    return numero;
}

// The list of the header, opened by Alt+L; the key goes to its grid, and Enter chooses the row.
void ScegliDallaLista(PostazioneTasti &p, int tastoRiga)
{
    frmPNTest &t = *p.f;
    QApplication::setActiveWindow(&t);
    p.Tasto(Qt::Key_L, Qt::AltModifier);
    auto *lista = t.findChild<frmPNTestLis *>();
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(AttendiFinche([lista] { return lista->isVisible() && !lista->timVarie.Attivo(); }));
    QApplication::setActiveWindow(lista);
    lista->dbgRiga->setFocus();
    Premi(tastoRiga, Qt::ControlModifier, std::nullopt, lista->dbgRiga);
    Premi(Qt::Key_Return, Qt::NoModifier, std::nullopt, lista->dbgRiga);
    ASSERT_TRUE(AttendiFinche([lista] { return !lista->isVisible(); }));
    p.Attendi();
}

// The VAT number of the invoice shown stayed on the status bar of the bank charge shown next.
TEST(NoteOperatore, LaSpesaMostrataDopoLaFatturaNonNeTieneNulla)
{
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    const int fattura = FatturaDaTastiera(p);
    p.Tasto(Qt::Key_Escape); // the next entry given up: the search
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Ricerca);

    ScegliDallaLista(p, Qt::Key_End); // the invoice, the last entry of the year
    ASSERT_EQ(t.txt(10)->text().toInt(), fattura);
    const QString dellaFattura = Barra(t);
    ASSERT_TRUE(dellaFattura.contains(QStringLiteral("P.Iva"))) << qPrintable(dellaFattura);

    ScegliDallaLista(p, Qt::Key_Home); // the bank charge of January
    ASSERT_EQ(t.txt(10)->text(), QStringLiteral("1"));
    EXPECT_FALSE(Barra(t).contains(QStringLiteral("P.Iva"))) << qPrintable(Barra(t));
    EXPECT_NE(Barra(t), dellaFattura);
}

// "Registrazione … contabilizzata" stayed while the next entry was typed.
TEST(NoteOperatore, LaNotaDiContabilizzazioneVaConLaRegistrazioneSeguente)
{
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    const int numero = SpeseDaTastiera(p);
    const QString nota = QStringLiteral("Registrazione %1/%2 contabilizzata").arg(p.anno).arg(numero);
    ASSERT_EQ(Barra(t), nota);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Inserimento);
    // Moving through the proposed date keeps it: nothing was typed yet.
    ASSERT_EQ(p.Fuoco(), t.txt(30));
    t.txt(30)->selectAll();
    p.Scrivi(QStringLiteral("16/03/%1").arg(p.anno));
    EXPECT_NE(Barra(t), nota);
}

// The note stayed under the refusal of "Dettaglio" on the posted entry deleted from another
// station.
TEST(NoteOperatore, LaNotaNonRestaSottoIlDettaglioRifiutato)
{
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    t.impostazioni.mbTornaInIns = false;
    const int numero = SpeseDaTastiera(p);
    const QString nota = QStringLiteral("Registrazione %1/%2 contabilizzata").arg(p.anno).arg(numero);
    ASSERT_EQ(Barra(t), nota);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Visualizza);
    const QString dove = QStringLiteral(" WHERE Anno = %1 AND NumReg = %2").arg(p.anno).arg(numero);
    for (const char *tabella : { "MovPnDett", "MovPnTes" })
        p.postazione->Valore(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabella)) + dove);
    p.postazione->risposte.RispondiSeChiede(QString(), 1);
    p.Tasto(Qt::Key_E, Qt::AltModifier);
    EXPECT_FALSE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible());
    EXPECT_NE(Barra(t), nota);
}

// The general lines of a new "GIR" entry, open on a new line.
frmPNDettDiv &RigheGiroconto(PostazioneTasti &p)
{
    frmPNTest &t = *p.f;
    NuovaRegistrazione(p);
    p.Scrivi(QStringLiteral("15/03/%1").arg(p.anno));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("GIR"));
    p.Tasto(Qt::Key_F10);
    EXPECT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible());
    return *t.dettaglio.mfrmDettDiv;
}

// "Non usare - nel campo conto" stayed on the editor once the line with that account was saved.
TEST(NoteOperatore, IlTrattinoNonRestaDopoLaRigaSalvata)
{
    PostazioneTasti p;
    frmPNDettDiv &ed = RigheGiroconto(p);
    p.Scrivi(QStringLiteral("04-03-001"));
    p.Tasto(Qt::Key_Return);
    ASSERT_EQ(ed.staMessaggi->currentMessage(), QStringLiteral("Non usare - nel campo conto"));
    p.Scrivi(QStringLiteral("12,50"));
    p.Tasto(Qt::Key_F10);
    ASSERT_EQ(ed.LinPag().Modello().rowCount(), 1) << "the line is saved";
    EXPECT_NE(ed.staMessaggi->currentMessage(), QStringLiteral("Non usare - nel campo conto"));
}

// A supplier's account showed as ")2-01-201" in the general lines.
TEST(NoteOperatore, IlContoDelFornitoreSiLeggeComeDigitato)
{
    PostazioneTasti p;
    frmPNDettDiv &ed = RigheGiroconto(p);
    p.Scrivi(QStringLiteral("0201201"));
    p.Tasto(Qt::Key_Return);
    EXPECT_EQ(ed.txt(20)->text(), QStringLiteral("02-01-201"));
    p.Scrivi(QStringLiteral("10,00"));
    p.Tasto(Qt::Key_F10);
    const QAbstractItemModel &m = *ed.dbgRiga->model();
    ASSERT_EQ(m.rowCount(), 1);
    QStringList mostrati;
    for (int c = 0; c < m.columnCount(); ++c)
        if (!ed.dbgRiga->isColumnHidden(c))
            mostrati << m.index(0, c).data().toString();
    EXPECT_TRUE(mostrati.contains(QStringLiteral("02-01-201"))) << qPrintable(mostrati.join(u'|'));
    for (const QString &testo : mostrati)
        EXPECT_FALSE(testo.contains(u')') || testo.contains(u'(')) << qPrintable(testo);
    ed.txt(20)->setFocus();
    p.Attendi();
    EXPECT_FALSE(ed.txt(20)->text().contains(u')')) << qPrintable(ed.txt(20)->text());
}

// Alt+A on a new entry asks before it drops what was typed, and only then.
struct CasoAbbandono
{
    const char *nome;
    const char *causale; // typed into the causal; nullptr: nothing typed
    bool chiede;
};

class AbbandonoNuova : public ::testing::TestWithParam<CasoAbbandono>
{
};

TEST_P(AbbandonoNuova, AltAChiedeSoloSeQualcosaSiPerde)
{
    const CasoAbbandono &c = GetParam();
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    NuovaRegistrazione(p);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Inserimento);
    if (c.causale) {
        p.Tasto(Qt::Key_Return);
        p.Scrivi(QString::fromLatin1(c.causale));
        p.Tasto(Qt::Key_Return);
    }
    p.postazione->risposte.Azzera();
    p.postazione->risposte.RispondiSeChiede(QStringLiteral("Abbandonare le modifiche?"), 2);
    p.Tasto(Qt::Key_A, Qt::AltModifier);
    const QStringList detti = p.postazione->risposte.Testi();
    EXPECT_EQ(detti.join(u'|').contains(QStringLiteral("Abbandonare le modifiche?")), c.chiede)
        << qPrintable(detti.join(u'|'));
    // "No" keeps the entry; with nothing to lose the page goes back to the search.
    EXPECT_EQ(t.ogComPag->Modo(), c.chiede ? ModoPagina::Inserimento : ModoPagina::Ricerca);
}

// The entry that follows a posted one comes with its date and causal: nothing typed, nothing lost.
TEST(NoteOperatore, AltADopoUnaRegistrazioneNonChiede)
{
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    SpeseDaTastiera(p);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Inserimento);
    p.postazione->risposte.Azzera();
    p.postazione->risposte.RispondiSeChiede(QStringLiteral("Abbandonare le modifiche?"), 2);
    p.Tasto(Qt::Key_A, Qt::AltModifier);
    EXPECT_FALSE(p.postazione->risposte.Testi().join(u'|').contains(QStringLiteral("Abbandonare")))
        << qPrintable(p.postazione->risposte.Testi().join(u'|'));
    EXPECT_EQ(t.ogComPag->Modo(), ModoPagina::Ricerca);
}

INSTANTIATE_TEST_SUITE_P(Casi, AbbandonoNuova,
    ::testing::Values(
        CasoAbbandono { "NullaDigitato", nullptr, false }, CasoAbbandono { "CausaleDigitata", "SPB", true }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
} // namespace pn::test
