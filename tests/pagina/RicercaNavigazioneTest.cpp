// Search by equality and by prefix, navigation in key order with the year fixed or free, the list
// window's hook, and the enabled state of fields and toolbar as the mode changes.

#include "pagina/BancoPagina.h"

#include "kit/ui/TestoControllo.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

namespace pn::test {
namespace {

// Drives the page's commands and reads the outcome from the boxes, the status texts, the messages,
// the callback trace and the enabled widgets. Ricerca alternates: on the search page it looks for
// what the boxes hold, on a shown row it goes back to an empty search page, so tests press it once
// more between two searches. Navigation commands move in key order, ListaAvanti and ListaInd
// within the rows last found. The fixture evens out the two tables by giving both a column
// searched by prefix, and hooks on the window stand for the header's own decisions.
class RicercaNavigazione : public ProvaPagina
{
protected:
    // The box that holds the column searched by prefix: DescrCausale on the header, the text
    // column on the test table.
    QLineEdit *casellaPrefisso() { return testata() ? txt(55) : txt(40); }
    // Must name the column behind the box that casellaPrefisso returns, since rows are written
    // through the one and searched through the other.
    QString colPrefisso() const
    {
        return testata() ? QStringLiteral("DescrCausale") : QStringLiteral("FattAccomp");
    }

    void SetUp() override
    {
        // The base must run first: it creates the page and registers the field whose operator is
        // changed below.
        ProvaPagina::SetUp();
        if (!testata()) {
            // The test table searches its text column by prefix, as the header does its
            // causal's description.
            pagina->CampiPagina(QStringLiteral("FattAccomp"))->operatore = OperatoreRicerca::Inizia;
        }
    }

    // Stores a row whose prefix column holds the given text. The insert writes only the columns
    // inserisci knows, which on the header leave out DescrCausale, so the text follows in an
    // update of that one row.
    void conPrefisso(int anno, int numero, const QString &testo)
    {
        inserisci(anno, numero);
        esegui(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE Anno = %4 AND %5 = %6")
                   .arg(tabella(), colPrefisso(), ggUtil().FormatSql(testo, tiposql::Testo))
                   .arg(anno)
                   .arg(colNumero())
                   .arg(numero));
    }

    // Year and number as the boxes show them, for example 2026/7, so a check sees what the
    // operator sees.
    QString chiaveMostrata() { return txt(20)->text() + u'/' + txt(10)->text(); }

    // A command that finds nothing or is already at the end still returns true. The assertion
    // leaves just this helper, so the test goes on after a failure.
    void premi(const char *tasto) { ASSERT_TRUE(pagina->EseguiTasto(QString::fromLatin1(tasto))); }

    // The data fields of the page, the key fields aside.
    std::vector<QWidget *> campiDati()
    {
        std::vector<QWidget *> v;
        for (const auto &c : pagina->CampiPagina())
            if (c->chiave == 0)
                v.push_back(c->controllo);
        return v;
    }
    bool tuttiAbilitati(const std::vector<QWidget *> &campi)
    {
        for (QWidget *w : campi)
            if (!w->isEnabled())
                return false;
        return true;
    }
    // Not the opposite of tuttiAbilitati: with some boxes enabled and others not, both return
    // false, and for an empty list both return true.
    bool nessunoAbilitato(const std::vector<QWidget *> &campi)
    {
        for (QWidget *w : campi)
            if (w->isEnabled())
                return false;
        return true;
    }
};

// The year box stays empty, so number 1 matches 2025/1 and 2026/1 and the first in key order is
// shown. ListaAvanti and ListaInd step inside those two rows, while Successivo goes on to 2026/2,
// which the search did not match.
TEST_P(RicercaNavigazione, RicercaPerNumeroSuPiuAnniScorreLeRigheTrovate)
{
    inserisci(2025, 1);
    inserisci(2026, 1);
    inserisci(2026, 2);
    inserisci(2027, 3);
    txt(10)->setText(QStringLiteral("1"));
    premi("Ricerca");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2025/1"));
    EXPECT_EQ(finestra->stati.value(0),
        QStringLiteral("Più dati soddisfano la ricerca: (+) e (-) mostrano gli altri"));
    premi("ListaAvanti");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/1"));
    finestra->stati.clear();
    premi("ListaAvanti");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/1"));
    EXPECT_EQ(finestra->stati, QStringList { QStringLiteral("Fine archivio") });
    premi("ListaInd");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2025/1"));
    // Plain navigation still runs over every row.
    premi("Successivo");
    premi("Successivo");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/2"));
}

TEST_P(RicercaNavigazione, RicercaPerPrefissoSenzaMaiuscoleEConISegniDiLikePresiAllaLettera)
{
    conPrefisso(2026, 1, QStringLiteral("Fattura vendita"));
    conPrefisso(2026, 2, QStringLiteral("FATTURA acquisto"));
    conPrefisso(2026, 3, QStringLiteral("Fat_x%"));
    conPrefisso(2026, 4, QStringLiteral("Nota credito"));
    txt(20)->clear();

    casellaPrefisso()->setText(QStringLiteral("nota"));
    premi("Ricerca");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/4"));

    premi("Ricerca"); // back to search
    casellaPrefisso()->setText(QStringLiteral("fattura"));
    premi("Ricerca");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/1"));
    premi("ListaAvanti");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/2"));
    finestra->stati.clear();
    premi("ListaAvanti");
    EXPECT_EQ(finestra->stati, QStringList { QStringLiteral("Fine archivio") });

    // "_" and "%" typed are themselves, not wildcards: "Fat_" finds only "Fat_x%".
    premi("Ricerca");
    casellaPrefisso()->setText(QStringLiteral("Fat_"));
    premi("Ricerca");
    // As a wildcard the underscore would also match the second t of "Fattura", and row 1 would
    // come first.
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/3"));
    premi("Ricerca");
    casellaPrefisso()->setText(QStringLiteral("%"));
    messaggi.Rispondi(1);
    // Taken as a wildcard, "%" would match the four rows; taken literally, no stored text begins
    // with it.
    premi("Ricerca");
    EXPECT_EQ(pagina->Modo(), ModoPagina::Ricerca);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Nessun dato trovato"));
}

// The text set with ImpostaMsgNoIns is added to the message as it is, so it brings its own line
// break. After a failed search there is neither Dop 5 nor Dop 1, and the typed key stays for
// correction.
TEST_P(RicercaNavigazione, NessunDatoTrovatoConIlMessaggioDiNonInserimento)
{
    inserisci(2026, 1);
    pagina->ImpostaMsgNoIns(QStringLiteral("\nNon è permesso inserire nuove registrazioni"));
    txt(20)->setText(QStringLiteral("2026"));
    txt(10)->setText(QStringLiteral("99"));
    finestra->prendi();
    premi("Ricerca");
    EXPECT_EQ(finestra->prendi(), QStringList { QStringLiteral("Pri 3") });
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Nessun dato trovato\nNon è permesso inserire nuove registrazioni"));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Ricerca);
    EXPECT_EQ(txt(10)->text(), QStringLiteral("99"));
}

// Pri 3 has already run when the value is found not to be a number, so a hook there may meet text
// such as "12a". The message names the field by its label, which differs between the two tables.
TEST_P(RicercaNavigazione, UnValoreNonValidoNonCercaENeDiceIlCampo)
{
    txt(10)->setText(QStringLiteral("12a"));
    finestra->prendi();
    messaggi.Rispondi(1);
    premi("Ricerca");
    EXPECT_EQ(finestra->prendi(), QStringList { QStringLiteral("Pri 3") });
    EXPECT_EQ(messaggi.Ultimo().testo(),
        testata() ? QStringLiteral("Valore non valido nel campo Numero Movimento")
                  : QStringLiteral("Valore non valido nel campo Numero"));
    EXPECT_EQ(pagina->ControlloAttivo(), txt(10));
    EXPECT_TRUE(pagina->CampiPagina(colNumero())->inErrore);
}

// The order is year first, then number: 2025/5 comes before 2026/1 although 5 is greater than 1.
// At either end the page stays on its row and says so in the status bar.
TEST_P(RicercaNavigazione, NavigazioneNellOrdineDellaChiave)
{
    inserisci(2025, 5);
    inserisci(2026, 1);
    inserisci(2026, 2);
    inserisci(2027, 1);
    premi("Inizio");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2025/5"));
    premi("Successivo");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/1"));
    premi("Successivo");
    premi("Successivo");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2027/1"));
    premi("Successivo");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2027/1"));
    EXPECT_EQ(finestra->stati.back(), QStringLiteral("Fine archivio"));
    premi("Precedente");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/2"));
    premi("Fine");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2027/1"));
    premi("Inizio");
    premi("Precedente");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2025/5"));
    EXPECT_EQ(finestra->stati.back(), QStringLiteral("Inizio archivio"));
}

TEST_P(RicercaNavigazione, ConLAnnoFissoInizioEFineRestanoNellAnno)
{
    inserisci(2025, 5);
    inserisci(2026, 1);
    inserisci(2026, 2);
    inserisci(2026, 3);
    inserisci(2027, 1);
    mostra(2026, 2);
    // From here navigation keeps to the year shown: the end is 2026/3 rather than 2027/1, and a
    // step back from 2026/1 is refused until the value is 0 again.
    pagina->CampiPagina(QStringLiteral("Anno"))->oiKeyFisso = 2;
    premi("Fine");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/3"));
    premi("Inizio");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/1"));
    premi("Precedente");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/1"));
    EXPECT_EQ(finestra->stati.back(), QStringLiteral("Inizio archivio"));
    pagina->CampiPagina(QStringLiteral("Anno"))->oiKeyFisso = 0;
    premi("Precedente");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2025/5"));
}

// A partial key gives the starting point: with 2026 and no number, Successivo takes the first row
// of that year, 2026/4, and Precedente the last row before it, 2025/5.
TEST_P(RicercaNavigazione, DallaRicercaConLAnnoScrittoSiPartedaQuellAnno)
{
    inserisci(2025, 5);
    inserisci(2026, 4);
    inserisci(2026, 8);
    txt(20)->setText(QStringLiteral("2026"));
    txt(10)->clear();
    premi("Successivo");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/4"));
    premi("Ricerca");
    txt(20)->setText(QStringLiteral("2026"));
    premi("Precedente");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2025/5"));
}

TEST_P(RicercaNavigazione, IlModoDecideQualiCampiSiPossonoScrivere)
{
    inserisci(2025, 1);
    inserisci(2026, 1);
    // The window makes the entries of a closed year read-only, as the header does in Dop 1.
    finestra->suDop[OpPagina::StatoCambiato] = [this](QVariant &, QVariantList &pvArray) {
        if (pvArray.value(0).toInt() == 1 && txt(20)->text() == QLatin1String("2025"))
            pagina->AbilitaCampi(0);
        return QVariant(0);
    };
    QWidget *anno = txt(20);
    QWidget *numero = txt(10);
    pagina->CercaPagina();
    EXPECT_TRUE(anno->isEnabled() && numero->isEnabled());
    EXPECT_TRUE(tuttiAbilitati(campiDati()));
    // StatoPagina is 0 on the search page though its boxes can be written; it is 1 for a shown row
    // that may be changed and 0 again for a read-only one.
    EXPECT_EQ(pagina->StatoPagina(), 0);
    EXPECT_EQ(pagina->ControlloAttivo(), numero);

    mostra(2026, 1);
    // The key of a shown row cannot be typed over; the key boxes open again for a search or a new
    // record.
    EXPECT_FALSE(anno->isEnabled() || numero->isEnabled());
    EXPECT_TRUE(tuttiAbilitati(campiDati()));
    EXPECT_EQ(pagina->StatoPagina(), 1);

    premi("Precedente");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2025/1"));
    EXPECT_TRUE(nessunoAbilitato(campiDati()));
    EXPECT_EQ(pagina->StatoPagina(), 0);

    // Every record shown asks the window again, so the next one is editable.
    premi("Successivo");
    EXPECT_TRUE(tuttiAbilitati(campiDati()));

    premi("Ricerca");
    EXPECT_TRUE(anno->isEnabled() && numero->isEnabled());
    nuovo();
    EXPECT_TRUE(anno->isEnabled() && numero->isEnabled());
    EXPECT_TRUE(tuttiAbilitati(campiDati()));
    // On a new page the cursor skips the year and number and goes to a data box, 30 on the header
    // and 40 on the test table.
    EXPECT_EQ(pagina->ControlloAttivo(), testata() ? txt(30) : txt(40));
}

TEST_P(RicercaNavigazione, UnCampoBloccatoDallaFinestraRestaDisabilitatoFinoAllaPaginaVuota)
{
    inserisci(2026, 1);
    inserisci(2026, 2);
    CampoPagina &bloccato = *pagina->CampiPagina().back();
    ASSERT_EQ(bloccato.chiave, 0);
    // The window decides while the record is shown, before the command ends.
    finestra->suDop[OpPagina::RecordMostrato] = [&](QVariant &, QVariantList &) {
        pagina->BloccaCampo(bloccato, true);
        return QVariant(0);
    };
    mostra(2026, 1);
    EXPECT_FALSE(bloccato.controllo->isEnabled());
    premi("Successivo");
    EXPECT_FALSE(bloccato.controllo->isEnabled());

    // With the hook gone, the empty search page lifts the block, and the new page starts without
    // it.
    finestra->suDop.erase(OpPagina::RecordMostrato);
    premi("Ricerca");
    EXPECT_TRUE(bloccato.controllo->isEnabled());
    nuovo();
    EXPECT_TRUE(bloccato.controllo->isEnabled());
    pagina->BloccaCampo(bloccato, true);
    EXPECT_FALSE(bloccato.controllo->isEnabled());
    pagina->BloccaCampo(bloccato, false);
    EXPECT_TRUE(bloccato.controllo->isEnabled());
}

TEST_P(RicercaNavigazione, LaBarraSegueIlModo)
{
    QToolBar barra;
    // The map keeps the commands sorted by name, which is why the expected lists below are in
    // alphabetical order.
    std::map<QString, QAction *> pulsanti;
    for (const char *k : { "Ricerca", "Salva", "Cancella", "Annulla", "Duplica", "VarKey", "Lista", "Inizio",
             "Successivo", "Chiudi" }) {
        QAction *a = barra.addAction(QString::fromLatin1(k));
        a->setData(QString::fromLatin1(k));
        pulsanti[QString::fromLatin1(k)] = a;
    }
    pagina->ImpostaBarra(QStringLiteral("p"), &barra);
    auto abilitati = [&] {
        QStringList l;
        for (const auto &[k, a] : pulsanti)
            if (a->isEnabled())
                l << k;
        return l;
    };
    EXPECT_EQ(abilitati(),
        (QStringList { QStringLiteral("Annulla"), QStringLiteral("Chiudi"), QStringLiteral("Inizio"),
            QStringLiteral("Lista"), QStringLiteral("Ricerca"), QStringLiteral("Successivo") }));
    inserisci(2026, 1);
    mostra(2026, 1);
    EXPECT_EQ(abilitati(),
        (QStringList { QStringLiteral("Annulla"), QStringLiteral("Cancella"), QStringLiteral("Chiudi"),
            QStringLiteral("Duplica"), QStringLiteral("Inizio"), QStringLiteral("Lista"),
            QStringLiteral("Ricerca"), QStringLiteral("Salva"), QStringLiteral("Successivo") }));
    // The helper nuovo needs the search page: on a shown row Ricerca would just go back to it.
    premi("Ricerca");
    nuovo();
    EXPECT_EQ(abilitati(),
        (QStringList { QStringLiteral("Annulla"), QStringLiteral("Chiudi"), QStringLiteral("Ricerca"),
            QStringLiteral("Salva") }));
}

// Stands in for the list window: it keeps the criteria of each opening, one inner vector a call,
// and shows nothing, so a test can play the operator's choice itself.
class ListaRegistrata : public ListaPagina
{
public:
    std::vector<std::vector<CriterioRicerca>> aperture;
    void ApriLista(const std::vector<CriterioRicerca> &criteri) override { aperture.push_back(criteri); }
};

TEST_P(RicercaNavigazione, PiuRigheTrovateAprononoLaListaCheMostraQuellaScelta)
{
    ListaRegistrata lista;
    pagina->Collega(*finestra, conn, chiave, &lista);
    inserisci(2025, 1);
    inserisci(2026, 1);
    txt(10)->setText(QStringLiteral("1"));
    finestra->prendi();
    premi("Ricerca");
    // No row is shown yet, hence no Dop 5 or Dop 1: the page waits in search until a row is
    // chosen.
    EXPECT_EQ(finestra->prendi(), QStringList { QStringLiteral("Pri 3") });
    ASSERT_EQ(lista.aperture.size(), 1u);
    ASSERT_EQ(lista.aperture[0].size(), 1u);
    EXPECT_EQ(lista.aperture[0][0].colonna, colNumero());
    EXPECT_EQ(lista.aperture[0][0].valore.toInt(), 1);
    EXPECT_EQ(pagina->Modo(), ModoPagina::Ricerca);

    // The key by the position of its columns among the registered fields.
    RigaSorgente chiaveScelta(static_cast<int>(pagina->CampiPagina().size()));
    for (size_t i = 0; i < pagina->CampiPagina().size(); ++i) {
        const QString &col = pagina->CampiPagina()[i]->colonna;
        if (col == QLatin1String("Anno"))
            chiaveScelta[static_cast<int>(i)] = 2026;
        else if (col == colNumero())
            chiaveScelta[static_cast<int>(i)] = 1;
    }
    EXPECT_TRUE(pagina->MostraRecord(chiaveScelta));
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/1"));
    // A row chosen from the list comes up like one found by a search, without a second Pri 3.
    EXPECT_EQ(finestra->prendi(), (QStringList { QStringLiteral("Dop 5"), QStringLiteral("Dop 1:1") }));
}

TEST_P(RicercaNavigazione, SenzaFinestraDellaListaIlComandoLoDiceNellaBarraDiStato)
{
    premi("Lista");
    EXPECT_EQ(finestra->stati, QStringList { QStringLiteral("La lista non è ancora disponibile") });
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(RicercaNavigazione, RicercaDaUnDatoMostratoSvuotaLaPaginaOTieneLaChiaveConInMuovi)
{
    inserisci(2026, 1, QStringLiteral("AB"));
    mostra(2026, 1);
    finestra->prendi();
    premi("Ricerca");
    EXPECT_EQ(finestra->prendi(), (QStringList { QStringLiteral("Dop 8:vuota"), QStringLiteral("Dop 1:0") }));
    EXPECT_TRUE(txt(20)->text().isEmpty());
    EXPECT_TRUE(txt(40)->text().isEmpty());

    mostra(2026, 1);
    // With InMuovi at S the page is emptied except for its key, so 2026/1 survives while box 40 is
    // cleared; the option is set back to N for the commands that follow.
    pagina->ScriviOpzione(QStringLiteral("InMuovi"), 12, QStringLiteral("S"));
    pagina->CercaPagina(0, false);
    pagina->ScriviOpzione(QStringLiteral("InMuovi"), 12, QStringLiteral("N"));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Ricerca);
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/1"));
    EXPECT_TRUE(txt(40)->text().isEmpty());
}

// The option is read inside Dop 8, because it is S while the new page is built and back to N when
// the command ends. That is how the typed 2027 stays in its box.
TEST_P(RicercaNavigazione, UnaRicercaDelNuovoTieneLaChiaveSoloPerLaPaginaNuova)
{
    QStringList durante;
    finestra->suDop[OpPagina::PaginaVuota] = [&](QVariant &, QVariantList &) {
        durante << pagina->LeggiOpzione(QStringLiteral("InMuovi")).toString();
        return QVariant(0);
    };
    nuovo(2027);
    EXPECT_EQ(durante, QStringList { QStringLiteral("S") });
    EXPECT_EQ(pagina->LeggiOpzione(QStringLiteral("InMuovi")).toString(), QStringLiteral("N"));
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2027/0"));
    // One search only: the next one searches again.
    pagina->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
    premi("Ricerca");
    // Without the hook nothing asks for a new record, so 0 is searched as an ordinary number and
    // finds no row.
    finestra->suPri.erase(OpPagina::Ricerca);
    txt(10)->setText(QStringLiteral("0"));
    messaggi.Rispondi(1);
    premi("Ricerca");
    EXPECT_EQ(pagina->Modo(), ModoPagina::Ricerca);
}

// Refusing leaves the change in place, so the next call asks again. Answer 2 keeps the page open
// and 1 lets it close.
TEST_P(RicercaNavigazione, PuoChiudereChiedeSoloConModificheInSospeso)
{
    inserisci(2026, 1);
    mostra(2026, 1);
    EXPECT_TRUE(pagina->PuoChiudere());
    EXPECT_TRUE(messaggi.Messaggi().empty());
    txt(40)->setText(QStringLiteral("ZZ"));
    messaggi.Rispondi(2);
    EXPECT_FALSE(pagina->PuoChiudere());
    messaggi.Rispondi(1);
    EXPECT_TRUE(pagina->PuoChiudere());
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("I dati modificati non sono stati salvati.\r\nUscire comunque?"));
}

// The operator types the key into the boxes of the search page and searches: the boxes show the
// row and the page holds no change; a box the operator then types into is a change, and typing
// it back as it was is none. A box of blanks asks nothing of the search.
TEST_P(RicercaNavigazione, UnaRicercaBattutaMostraLaRigaSenzaModifiche)
{
    inserisci(2026, 7, QStringLiteral("ABC"));
    inserisci(2026, 8, QStringLiteral("XYZ"));
    finestra->show();
    // Types key by key at the cursor, as an operator does, and so adds to what the box holds; the
    // boxes must be empty before.
    const auto batti = [](QLineEdit *casella, const QString &testo) {
        casella->setFocus();
        QTest::keyClicks(casella, testo);
    };
    const auto cerca = [&](const char *numero) {
        batti(txt(20), QStringLiteral("2026"));
        batti(txt(10), QString::fromLatin1(numero));
        batti(txt(40), QStringLiteral("  "));
        premi("Ricerca");
    };
    cerca("7");
    ASSERT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/7"));
    EXPECT_EQ(txt(40)->text(), QStringLiteral("ABC"));
    EXPECT_TRUE(pagina->CampiCambiati().isEmpty());

    // Back to an empty search page, and the next row: every box takes the new row's text.
    premi("Ricerca");
    ASSERT_EQ(pagina->Modo(), ModoPagina::Ricerca);
    EXPECT_TRUE(txt(40)->text().isEmpty());
    cerca("8");
    ASSERT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/8"));
    EXPECT_EQ(txt(40)->text(), QStringLiteral("XYZ"));
    if (testata()) {
        EXPECT_EQ(TestoControllo(pagina->CampiPagina(QStringLiteral("DataReg"))->controllo),
            QStringLiteral("15/03/2026"));
        EXPECT_EQ(
            TestoControllo(pagina->CampiPagina(QStringLiteral("Moneta"))->controllo), QStringLiteral("Euro"));
    }
    EXPECT_TRUE(pagina->CampiCambiati().isEmpty());

    batti(txt(40), QStringLiteral("Q"));
    EXPECT_EQ(txt(40)->text(), QStringLiteral("XYZQ"));
    EXPECT_EQ(pagina->CampiCambiati(), colTesto());
    // The text is compared with the base by value: XYZQ back to XYZ is no change, although the box
    // was edited.
    QTest::keyClick(txt(40), Qt::Key_Backspace);
    EXPECT_TRUE(pagina->CampiCambiati().isEmpty());
}

// What the window writes into a box counts: as a row is shown it is the row's base text; after the
// command it is a change, which the next row shows over and a search takes as typed.
TEST_P(RicercaNavigazione, LaPaginaSegueCioCheLaFinestraScriveNelleCaselle)
{
    inserisci(2026, 1, QStringLiteral("AA"));
    inserisci(2026, 2, QStringLiteral("BB"));
    pagina->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
    // Writes BB over the stored AA while the row is being shown, so BB becomes the base without
    // reaching the table.
    finestra->suDop[OpPagina::RecordMostrato] = [&](QVariant &, QVariantList &) {
        txt(40)->setText(QStringLiteral("BB"));
        return QVariant(0);
    };
    mostra(2026, 1);
    finestra->suDop.erase(OpPagina::RecordMostrato);
    EXPECT_EQ(txt(40)->text(), QStringLiteral("BB"));
    EXPECT_TRUE(pagina->CampiCambiati().isEmpty());

    txt(40)->setText(QStringLiteral("CC"));
    EXPECT_EQ(pagina->CampiCambiati(), colTesto());
    premi("Successivo");
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/2"));
    EXPECT_EQ(txt(40)->text(), QStringLiteral("BB"));
    EXPECT_TRUE(pagina->CampiCambiati().isEmpty());

    premi("Ricerca");
    ASSERT_EQ(pagina->Modo(), ModoPagina::Ricerca);
    txt(40)->setText(QStringLiteral("BB"));
    txt(20)->setText(QStringLiteral("2026"));
    txt(10)->setText(QStringLiteral("1"));
    // Row 1 still holds AA in the table, so its key together with BB matches nothing; with AA it
    // is found.
    premi("Ricerca");
    EXPECT_EQ(pagina->Modo(), ModoPagina::Ricerca);
    txt(40)->setText(QStringLiteral("AA"));
    premi("Ricerca");
    ASSERT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(chiaveMostrata(), QStringLiteral("2026/1"));
    EXPECT_TRUE(pagina->CampiCambiati().isEmpty());
}

// A table set again drops its fields: what is typed afterwards into a box of a dropped field no
// longer reaches the page (it reached a field freed with the old list).
TEST_P(RicercaNavigazione, UnaCasellaDiUnCampoTolteNonToccaPiuLaPagina)
{
    inserisci(2026, 1);
    mostra(2026, 1);
    // The box is a child of the window, so it outlives the field that was bound to it.
    QLineEdit *vecchia = txt(40);
    pagina->ImpostaTabella(tabella());
    EXPECT_TRUE(pagina->CampiPagina().empty());
    vecchia->setFocus();
    QTest::keyClicks(vecchia, QStringLiteral("XYZ"));
    QTest::keyClick(vecchia, Qt::Key_Backspace);
    EXPECT_TRUE(vecchia->text().endsWith(QStringLiteral("XY")));
    EXPECT_TRUE(pagina->CampiCambiati().isEmpty());
}

// A bound box lays its text out unshaped, yet its family and size still follow the window's.
TEST_P(RicercaNavigazione, LeCaselleSenzaModellaturaSeguonoIlCarattereDellaFinestra)
{
    QFont grande(QStringLiteral("DejaVu Serif"));
    grande.setPointSize(17);
    // Set after the boxes were bound: turning shaping off on a box must not fix its family and
    // size, or it would stop following the window.
    finestra->setFont(grande);
    inserisci(2026, 1);
    mostra(2026, 1);
    for (QLineEdit *casella : { txt(10), txt(40) }) {
        EXPECT_EQ(casella->font().pointSize(), 17);
        EXPECT_EQ(casella->font().family(), finestra->font().family());
        EXPECT_TRUE(casella->font().styleStrategy() & QFont::PreferNoShaping);
    }
    EXPECT_EQ(txt(10)->text(), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Casi, RicercaNavigazione, PN_CASI_PAGINA);

} // namespace
} // namespace pn::test
