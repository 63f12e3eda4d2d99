// Columns a bookkeeper can read: every grid filled with the demo company's year shows its dates,
// numbers and codes whole, and the list's PDF prints them whole under the list's title.

#include "app/frmPrincipale.h"
#include "fattura/frmPNDettFat.h"
#include "kit/lookup/frmAiuto.h"
#include "kit/stampa/BackendStampantiQt.h"
#include "kit/stampa/FrmComlinStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/StampantiScriptate.h"
#include "kit/stampa/TestoPdf.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/ModelloLista.h"
#include "lista/frmPNTestLis.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNPagScad.h"
#include "scadenziario/frmPNScadenze.h"
#include "schermo/BancoDittaDemo.h"
#include "support/CelleTagliate.h"
#include "support/FinestreAperte.h"
#include "support/StampaSenzaStampanti.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace pn::test {
namespace {

// The key columns of the working lines that the grid shows.
QStringList ChiaviMostrate(const QTableView &griglia)
{
    // The name comes from the header data under RuoloNome, not from the title on screen. Case is
    // ignored, so "NUMREG" matches "NumReg", and the name is returned as the model spells it. A
    // key column that is in the model but hidden is left out, so an empty result means that no key
    // shows.
    QStringList mostrate;
    const QAbstractItemModel &m = *griglia.model();
    for (int c = 0; c < m.columnCount(); ++c) {
        const QString nome = m.headerData(c, Qt::Horizontal, ModelloLinee::RuoloNome).toString();
        for (const char *chiave : { "Anno", "NumReg", "RigReg", "RigLiv" }) {
            if (nome.compare(QLatin1String(chiave), Qt::CaseInsensitive) == 0 && !griglia.isColumnHidden(c))
                mostrate << nome;
        }
    }
    return mostrate;
}

// At most the first 25 rows, one per line, to keep a failure message short. A shorter list is
// given whole and an empty one gives an empty string.
QString Elenco(const QStringList &righe)
{
    return righe.mid(0, 25).join(u'\n');
}

class ColonneIntere : public BancoDittaDemo
{
protected:
    // Opens the list from the journal with Alt+L and hands it over once it is visible and its
    // timVarie timer is no longer active. Conta() runs last, so the tests read rowCount() after
    // it.
    frmPNTestLis &Lista()
    {
        frmPNTest &t = Giornale();
        Premi(Qt::Key_L, Qt::AltModifier);
        auto *lista = t.findChild<frmPNTestLis *>();
        EXPECT_NE(lista, nullptr);
        AttendiFinche([lista] { return lista->isVisible() && !lista->timVarie.Attivo(); });
        lista->ogComlin->Modello().Conta();
        return *lista;
    }
};

TEST_F(ColonneIntere, LaListaMostraDateNumeriECodiciInteri)
{
    frmPNTestLis &lista = Lista();
    // A grid with few or no rows would have hardly any cells to cut, so the count is checked
    // beside the widths.
    EXPECT_GT(lista.ogComlin->Modello().rowCount(), 100);
    const QStringList tagliate = CelleTagliate(*lista.dbgRiga);
    EXPECT_TRUE(tagliate.isEmpty()) << Elenco(tagliate).toStdString();
}

// The lookups of the list's filter boxes: F2 opens the list of the table over its rows.
struct Aiuto
{
    // Becomes the last part of the test's name, so it must be unique among the values and hold
    // only letters, digits and underscores.
    const char *nome;
    // The index given to the list's txt() for the box that gets the focus before F2.
    int casella;
};

class AiutiInteri : public ColonneIntere, public ::testing::WithParamInterface<Aiuto>
{
};

TEST_P(AiutiInteri, MostraCodiciEDescrizioniInteri)
{
    frmPNTestLis &lista = Lista();
    QStringList tagliate;
    int righe = 0;
    // The action must be in place before F2 is pressed. It writes to this test's locals by
    // reference, so it is replaced with an empty one after the key, before they go out of scope.
    frmAiuto::ImpostaAzioneProva([&](frmAiuto &f) {
        righe = f.RigheMostrate();
        tagliate = CelleTagliate(*f.grdLista);
    });
    lista.txt(GetParam().casella)->setFocus();
    Premi(Qt::Key_F2);
    frmAiuto::ImpostaAzioneProva({});
    // `righe` stays 0 if the action never ran, so a lookup that did not open fails here instead of
    // passing with an empty `tagliate`.
    EXPECT_GT(righe, 3);
    EXPECT_TRUE(tagliate.isEmpty()) << Elenco(tagliate).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Filtri, AiutiInteri,
    ::testing::Values(Aiuto { "Conto", 70 }, Aiuto { "Causale", 80 }),
    [](const ::testing::TestParamInfo<Aiuto> &i) { return std::string(i.param.nome); });

TEST_F(ColonneIntere, LeRigheDiUnaFatturaSonoInteriENascondonoLaChiave)
{
    frmPNTest &t = Mostra(Registrazione(QStringLiteral("FV")));
    QStringList tagliate = CelleTagliate(*t.dbgDett);
    EXPECT_TRUE(tagliate.isEmpty()) << Elenco(tagliate).toStdString();

    Premi(Qt::Key_F10);
    frmPNDettFat *ed = nullptr;
    // Aperta gives nullptr until the editor is open, so it is asked again at each turn of the
    // wait. The ASSERT ends the test before `ed` could be used as null.
    ASSERT_TRUE(AttendiFinche([&] { return (ed = Aperta<frmPNDettFat>()) != nullptr; }));
    ASSERT_GT(ed->dbgRiga->model()->rowCount(), 1);
    tagliate = CelleTagliate(*ed->dbgRiga);
    EXPECT_TRUE(tagliate.isEmpty()) << Elenco(tagliate).toStdString();
    EXPECT_EQ(ChiaviMostrate(*ed->dbgRiga), QStringList());
}

TEST_F(ColonneIntere, LeRigheDiUnIncassoSonoInteriENascondonoLaChiave)
{
    frmPNTest &t = Mostra(Registrazione(QStringLiteral("INC")));
    QStringList tagliate = CelleTagliate(*t.dbgDett);
    EXPECT_TRUE(tagliate.isEmpty()) << Elenco(tagliate).toStdString();

    Premi(Qt::Key_F10);
    frmPNDettDiv *ed = nullptr;
    ASSERT_TRUE(AttendiFinche([&] { return (ed = Aperta<frmPNDettDiv>()) != nullptr; }));
    ASSERT_GT(ed->dbgRiga->model()->rowCount(), 1);
    tagliate = CelleTagliate(*ed->dbgRiga);
    EXPECT_TRUE(tagliate.isEmpty()) << Elenco(tagliate).toStdString();
    EXPECT_EQ(ChiaviMostrate(*ed->dbgRiga), QStringList());

    // The customer's line pays the document's due dates: their grid shows them whole.
    ASSERT_TRUE(ed->comScad->isVisible());
    // The space goes straight to the button, whichever widget has the focus.
    Premi(Qt::Key_Space, Qt::NoModifier, std::nullopt, ed->comScad);
    frmPNPagScad *pag = nullptr;
    ASSERT_TRUE(AttendiFinche([&] { return (pag = Aperta<frmPNPagScad>()) != nullptr; }));
    ASSERT_GT(pag->dbgRiga->model()->rowCount(), 0);
    tagliate = CelleTagliate(*pag->dbgRiga);
    EXPECT_TRUE(tagliate.isEmpty()) << Elenco(tagliate).toStdString();
}

TEST_F(ColonneIntere, LeScadenzeDiUnaFatturaSonoIntere)
{
    frmPNTest &t = Mostra(Registrazione(QStringLiteral("FV")));
    Premi(Qt::Key_Z, Qt::AltModifier);
    frmPNScadenze *s = nullptr;
    ASSERT_TRUE(AttendiFinche([&] { return (s = Aperta<frmPNScadenze>()) != nullptr; }));
    ASSERT_GT(s->dbgRiga->model()->rowCount(), 0);
    const QStringList tagliate = CelleTagliate(*s->dbgRiga);
    EXPECT_TRUE(tagliate.isEmpty()) << Elenco(tagliate).toStdString();
    // Mostra is called for its effect, since Alt+Z acts on the entry it shows; the reference
    // itself is not needed.
    Q_UNUSED(t)
}

// The list printed to PDF: every entry's full date and number, the list's title and the pages'
// numbers.
TEST_F(ColonneIntere, IlPdfDellaListaHaDateENumeriInteriEIlTitolo)
{
    StampaSenzaStampanti stampa;
    frmPNTestLis &lista = Lista();
    // Taken before printing, as the number of entry lines the PDF must hold.
    const int righe = lista.ogComlin->Modello().rowCount();

    QTemporaryDir cartella;
    const QString pdf = cartella.filePath(QStringLiteral("lista.pdf"));
    Premi(Qt::Key_S, Qt::AltModifier);
    ASSERT_NE(lista.mfrmComlinStampa, nullptr);
    FrmComlinStampa &d = *lista.mfrmComlinStampa;
    ASSERT_TRUE(d.isVisible());
    d.mgOpzSta().NomeStampanteLet(QStringLiteral("PDFCreator"));
    d.mgOpzSta().ScriviValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo, pdf);
    Premi(Qt::Key_Space, Qt::NoModifier, std::nullopt, d.CmdStampa);
    stampa.principale.timChiudi->stop();
    // The folder is new, so a file here can only come from this print.
    ASSERT_TRUE(QFile::exists(pdf)) << postazione->risposte.Testi().join(u'\n').toStdString();
    QString testo;
    TESTO_PDF(pdf, testo);
    // Each entry's year, number and whole date, on its own line.
    const QRegularExpression riga(QStringLiteral("^[ \\t]*\\d{4}\\s+\\d+\\s+\\d{2}/\\d{2}/\\d{4}\\s"),
        QRegularExpression::MultilineOption);
    // A line starting "2025 12 31/01/2025 " counts, while one whose date is cut to "31/01/2…" does
    // not match and leaves the total below `righe`.
    EXPECT_EQ(testo.count(riga), righe) << testo.left(3000).toStdString();
    QStringList tagliate;
    for (const QString &r : testo.split(u'\n'))
        if (r.contains(u'…'))
            tagliate << r;
    EXPECT_TRUE(tagliate.isEmpty()) << Elenco(tagliate).toStdString();
    // Each form feed in the text counts as one page. With 3 of them the title must occur 3 times
    // and the text must contain "Pagina 1 di 3".
    const int pagine = static_cast<int>(testo.count(u'\f'));
    EXPECT_GT(pagine, 1);
    EXPECT_EQ(testo.count(QStringLiteral("Lista Testate Prima Nota")), pagine);
    EXPECT_TRUE(testo.contains(QStringLiteral("Pagina 1 di %1").arg(pagine)))
        << testo.left(3000).toStdString();
}

} // namespace
} // namespace pn::test
