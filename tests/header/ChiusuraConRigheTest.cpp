// The journal closed while its lines editor holds an entry, as the desktop closes a window or as
// the host's "fine" closes the program: the journal refuses and stays, the lines are finished or
// left as the operator chooses, nothing breaks, and no header is left in the books without its
// lines or its lock.

#include "header/EditoriTastiera.h"

#include "app/AgganciProgramma.h"
#include "app/Chiusura.h"
#include "app/ComandiMenu.h"
#include "kit/ui/Finestra.h"

namespace pn::test {
namespace {

const QString InserimentoInCorso = QStringLiteral("Concludere l'inserimento prima di uscire");

// One way of closing a lines editor, or of dropping its new line, as the operator takes it: the
// keys pressed (or the host's "fine", or the close box), whether it starts from the new line the
// editor waits on or from line 1, the text that refuses it (none for a drop) and the state the
// editor is left in (2 the new line back, 1 the line stood on).
struct ViaChiusura
{
    const char *nome;
    bool dallaNuova;
    std::function<void()> premi;
    const char *rifiuto;
    int16_t stato;
};

class ChiusuraConRighe : public EditoriTastiera
{
protected:
    void SetUp() override
    {
        EditoriTastiera::SetUp();
        agganci = ggAgganci();
        // The program's own closing behind the host's "fine".
        ggAgganci().ChiudiForms = [] { return ChiudiForms(); };
        ggAgganci().FinestreCaricate = [] { return static_cast<int>(Finestra::Caricate().size()); };
    }
    void TearDown() override
    {
        ggAgganci() = agganci;
        AzzeraProgrammaTerminato();
    }

    // The journal closed from the desktop (its close box, Alt+F4): it refuses and stays loaded.
    void chiudiGiornale(const QString &messaggio)
    {
        const qsizetype prima = p->postazione->risposte.Testi().size();
        EXPECT_FALSE(p->f->close());
        p->Attendi();
        EXPECT_TRUE(p->f->Caricata());
        EXPECT_TRUE(p->f->ogComPag != nullptr);
        ASSERT_GT(p->postazione->risposte.Testi().size(), prima) << qPrintable(testi());
        EXPECT_EQ(p->postazione->risposte.Testi().last(), messaggio);
        EXPECT_TRUE(editore->isVisible());
    }
    // The host's "fine": the program stays, with the window that refused.
    void fine()
    {
        QVariant risposta;
        EseguiComandoMenu(QString(), QString(), QStringLiteral("fine"), QVariant(), risposta);
        p->Attendi();
        EXPECT_EQ(risposta.toString(), QStringLiteral("No Chiudi"));
        EXPECT_TRUE(p->f->Caricata());
        EXPECT_TRUE(p->f->ogComPag != nullptr);
    }
    // The host's "fine" that the program obeys: every window closes, the program ends, and the
    // operator was asked nothing about leaving the lines unsaved.
    void fineAccettata()
    {
        QVariant risposta;
        EseguiComandoMenu(QString(), QString(), QStringLiteral("fine"), QVariant(), risposta);
        p->Attendi();
        EXPECT_EQ(risposta.toString(), QString()) << qPrintable(testi());
        EXPECT_FALSE(p->f->Caricata());
        EXPECT_FALSE(editore->isVisible());
        EXPECT_TRUE(ProgrammaTerminato());
        for (const QString &t : p->postazione->risposte.Testi())
            EXPECT_FALSE(t.contains(QStringLiteral("SENZA SALVATAGGIO"))) << qPrintable(t);
    }
    // A new bank charge with its first line, in debit: it does not balance yet.
    frmPNDettDiv &diversiConUnaRiga()
    {
        frmPNDettDiv &ed = diversi();
        EXPECT_GT(numero, 0);
        rigaDiversi(ed, Costo, "100");
        return ed;
    }
    // The operator back in the editor, on the account of the line shown.
    void tornaAlleRighe(QWidget &ed, QWidget *conto)
    {
        ed.activateWindow();
        conto->setFocus();
        p->Attendi();
    }
    // The balancing line, then F10 on the empty one: the entry posted, its two lines in the books.
    void finisciDiversi(frmPNDettDiv &ed)
    {
        tornaAlleRighe(ed, ed.txt(20));
        if (ed.LinPag().StatoLinPag() != 2)
            p->Tasto(Qt::Key_N, Qt::AltModifier);
        rigaDiversi(ed, Banca, nullptr);
        ASSERT_FALSE(HasFatalFailure());
        chiudiDiversi(ed);
        neiLibri(2);
        EXPECT_EQ(blocchi(), 0);
    }
    // The line being typed dropped (Alt+A), then "Esci Annullando" (Alt+E) confirmed: the new
    // entry's header goes with its lines and its lock.
    void esciAnnullando(frmPNDettDiv &ed)
    {
        tornaAlleRighe(ed, ed.txt(20));
        p->Tasto(Qt::Key_A, Qt::AltModifier);
        p->postazione->risposte.RispondiSeChiede(
            QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli"), 1);
        p->Tasto(Qt::Key_E, Qt::AltModifier);
        EXPECT_FALSE(ed.isVisible()) << qPrintable(testi());
        EXPECT_EQ(testate(), 0) << qPrintable(testi());
        EXPECT_EQ(blocchi(), 0);
    }

    // A new bank charge with one line, closed by the host's "fine" while its new line waits with
    // the balance proposed, or by the editor's Alt+H on line 1 (the new line given up first): the
    // close is refused, and the operator types on at once and posts the entry.
    void avantiDopoChiusuraRifiutata(bool daHost)
    {
        frmPNDettDiv &ed = diversiConUnaRiga();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(ed.LinPag().StatoLinPag(), 2);
        if (!daHost) {
            p->Tasto(Qt::Key_A, Qt::AltModifier);
            ASSERT_EQ(ed.LinPag().StatoLinPag(), 1);
        }
        p->postazione->risposte.Azzera();
        if (daHost) {
            fine();
        } else {
            p->Tasto(Qt::Key_H, Qt::AltModifier);
            EXPECT_TRUE(ed.isVisible());
        }
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(p->postazione->risposte.Testi().contains(
            QStringLiteral("Totale Dare diverso dal totale Avere (100,00)")))
            << qPrintable(testi());
        EXPECT_EQ(p->Fuoco(), ed.txt(20));
        if (daHost) {
            // The new line back, its account empty.
            EXPECT_EQ(ed.LinPag().StatoLinPag(), 2);
            EXPECT_EQ(ed.txt(20)->text(), QString());
        } else {
            // Line 1's account in edit form, all of it chosen: what is typed replaces it.
            EXPECT_EQ(ed.LinPag().StatoLinPag(), 1);
            EXPECT_EQ(ed.txt(20)->text(), QString::fromLatin1(Costo));
            EXPECT_EQ(ed.txt(20)->selectedText(), ed.txt(20)->text());
            p->Tasto(Qt::Key_N, Qt::AltModifier);
        }
        rigaDiversi(ed, Banca, nullptr);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE GruppoPartita = '01' AND "
                                        "MastroPartita = '02' AND ContoPartita = '001' AND ")
                      + dove())
                      .toInt(),
            1);
        chiudiDiversi(ed);
        neiLibri(2);
        EXPECT_EQ(blocchi(), 0);
    }

    // Regression: a close refused, whatever closed it, or a new line dropped with Esc or Alt+A, left the
    // line shown with its account in display form and the cursor after it ("04-03-0010102001" once the
    // next account was typed); F10's refusal also lost the new line. Each way is taken in turn on one
    // entry: the editor is left ready, and what is typed next is the field's whole text.
    void chiusureRifiutate(QWidget &ed, const PaginaLinee &pagina, QLineEdit &conto,
        const QString &contoRiga1, const QString &nuovoConto, const std::vector<ViaChiusura> &vie)
    {
        PostazioneTasti &p = *this->p;
        for (const ViaChiusura &v : vie) {
            SCOPED_TRACE(v.nome);
            // Where the way starts: the new line (Alt+N), or line 1 (Alt+A drops the new line).
            if (v.dallaNuova != (pagina.StatoLinPag() == 2))
                p.Tasto(v.dallaNuova ? Qt::Key_N : Qt::Key_A, Qt::AltModifier);
            ASSERT_EQ(pagina.StatoLinPag(), v.dallaNuova ? 2 : 1);
            ASSERT_EQ(p.Fuoco(), &conto);
            p.postazione->risposte.Azzera();
            p.postazione->risposte.RispondiSeChiede(QStringLiteral("SENZA SALVATAGGIO"), 2);
            p.postazione->risposte.RispondiSeChiede(QStringLiteral("Totale documento a 0"), 2);
            v.premi();
            EXPECT_TRUE(ed.isVisible());
            if (v.rifiuto)
                EXPECT_TRUE(p.postazione->risposte.Testi().contains(QString::fromUtf8(v.rifiuto)))
                    << qPrintable(p.postazione->risposte.Testi().join(u'|'));
            else
                EXPECT_TRUE(p.postazione->risposte.Testi().isEmpty())
                    << qPrintable(p.postazione->risposte.Testi().join(u'|'));
            EXPECT_EQ(pagina.StatoLinPag(), v.stato);
            EXPECT_EQ(p.Fuoco(), &conto);
            EXPECT_EQ(conto.text(), v.stato == 2 ? QString() : contoRiga1);
            EXPECT_EQ(conto.selectedText(), conto.text());
            p.Scrivi(nuovoConto);
            EXPECT_EQ(conto.text(), nuovoConto);
            // The account typed given up: the new line dropped, or line 1 as stored.
            p.Tasto(Qt::Key_A, Qt::AltModifier);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
        }
    }

    AgganciProgramma agganci;
    int testate() { return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE ") + dove()).toInt(); }
    int blocchi() { return valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(); }
};

// A new bank charge: the journal refuses to close under its lines, which are then finished and
// posted.
TEST_P(ChiusuraConRighe, NuovaDiversiFinitaDopoLaChiusuraRifiutata)
{
    frmPNDettDiv &ed = diversiConUnaRiga();
    ASSERT_FALSE(HasFatalFailure());
    chiudiGiornale(InserimentoInCorso);
    ASSERT_FALSE(HasFatalFailure());
    finisciDiversi(ed);
}

// The same, then the lines left with "Esci Annullando": the new header goes with them, and the
// journal goes on with no word of a server.
TEST_P(ChiusuraConRighe, NuovaDiversiLasciataDopoLaChiusuraRifiutata)
{
    frmPNDettDiv &ed = diversiConUnaRiga();
    ASSERT_FALSE(HasFatalFailure());
    chiudiGiornale(InserimentoInCorso);
    ASSERT_FALSE(HasFatalFailure());
    esciAnnullando(ed);
    AttendiAzioniDifferite(*p->f);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE ") + dove()).toInt(), 0);
    EXPECT_TRUE(p->f->isEnabled());
    for (const QString &t : p->postazione->risposte.Testi())
        EXPECT_FALSE(t.contains(QStringLiteral("server"))) << qPrintable(t);
}

// Should the journal be unloaded under its editor all the same, the lines' return touches none of
// its parts: the new entry left without lines is taken back whole, lock and all.
TEST_P(ChiusuraConRighe, RitornoAUnGiornaleGiaScaricato)
{
    frmPNDettDiv &ed = diversiConUnaRiga();
    ASSERT_FALSE(HasFatalFailure());
    frmPNTest &t = *p->f;
    t.dettaglio.oiInDett = -1;
    ASSERT_TRUE(t.close());
    t.dettaglio.oiInDett = 1;
    ASSERT_FALSE(t.Caricata());
    esciAnnullando(ed);
    EXPECT_EQ(t.dettaglio.oiInDett, -1);
}

// The host's "fine" while a new bank charge has one line: the editor refuses (the entry does not
// balance), so does the program, and the lines go on.
TEST_P(ChiusuraConRighe, NuovaDiversiFinitaDopoFine)
{
    frmPNDettDiv &ed = diversiConUnaRiga();
    ASSERT_FALSE(HasFatalFailure());
    fine();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(ed.isVisible());
    finisciDiversi(ed);
}

// Regression: a close refused by the editor's check (the entry does not balance) dropped the new
// line with its balance proposed and left line 1 shown, its account in display form with the
// cursor after it: the next digit made it "04-03-0011 ** INESISTENTE **". The editor is left on
// its new line, the account ready to be typed, whether the host's "fine" or its own Alt+H closed it.
TEST_P(ChiusuraConRighe, DopoFineRifiutataSiVaAvantiSullaRigaNuova)
{
    avantiDopoChiusuraRifiutata(true);
}

TEST_P(ChiusuraConRighe, DopoAltHRifiutatoSiVaAvantiSullaRigaNuova)
{
    avantiDopoChiusuraRifiutata(false);
}

// The same in the invoice editor: a new sale with no line yet, closed by the host's "fine", is
// refused, and the operator types its line at once on the new line and posts it.
TEST_P(ChiusuraConRighe, DopoFineRifiutataLaFatturaVaAvantiSullaRigaNuova)
{
    frmPNDettFat &ed = fattura();
    ASSERT_GT(numero, 0);
    ASSERT_EQ(ed.LinPag().StatoLinPag(), 2);
    p->postazione->risposte.Azzera();
    fine();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(p->postazione->risposte.Testi().contains(
        QStringLiteral("Impossibile uscire senza aver inserito i dati")))
        << qPrintable(testi());
    EXPECT_TRUE(ed.isVisible());
    EXPECT_EQ(ed.LinPag().StatoLinPag(), 2);
    EXPECT_EQ(p->Fuoco(), ed.txt(20));
    EXPECT_EQ(ed.txt(20)->text(), QString());
    rigaFattura(ed);
    ASSERT_FALSE(HasFatalFailure());
    chiudiFattura(ed);
    EXPECT_EQ(righeRicavo(), 1);
    EXPECT_EQ(blocchi(), 0);
}

// Regression: the host's "fine" with a new bank charge finished in its editor asked only whether
// to leave without saving, and OK deleted the entry. It is posted as the editor's Alt+H posts it,
// and the program ends.
TEST_P(ChiusuraConRighe, FineContabilizzaLaNuovaDiversiFinita)
{
    frmPNDettDiv &ed = diversiConUnaRiga();
    ASSERT_FALSE(HasFatalFailure());
    rigaDiversi(ed, Banca, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    fineAccettata();
    neiLibri(2);
    EXPECT_EQ(testate(), 1);
    EXPECT_EQ(blocchi(), 0);
}

// The same for a new sale invoice, whose posting then proposes its due dates: the window of the
// due dates that opens meanwhile closes with the others, the invoice posted with its due dates.
TEST_P(ChiusuraConRighe, FineContabilizzaLaNuovaFatturaFinitaConLeSueScadenze)
{
    frmPNDettFat &ed = fattura();
    ASSERT_GT(numero, 0);
    rigaFattura(ed);
    ASSERT_FALSE(HasFatalFailure());
    fineAccettata();
    EXPECT_EQ(righeRicavo(), 1);
    EXPECT_EQ(testate(), 1);
    EXPECT_GT(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2")
                         .arg(p->anno)
                         .arg(numero))
                  .toInt(),
        0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE ") + dove()).toInt(), 0);
    EXPECT_EQ(blocchi(), 0);
}

// A new sale invoice: the journal refuses to close under its lines, which are then finished.
TEST_P(ChiusuraConRighe, NuovaFatturaFinitaDopoLaChiusuraRifiutata)
{
    frmPNDettFat &ed = fattura();
    ASSERT_GT(numero, 0);
    rigaFattura(ed);
    ASSERT_FALSE(HasFatalFailure());
    chiudiGiornale(InserimentoInCorso);
    ASSERT_FALSE(HasFatalFailure());
    tornaAlleRighe(ed, ed.txt(20));
    rigaFattura(ed);
    ASSERT_FALSE(HasFatalFailure());
    chiudiFattura(ed);
    EXPECT_EQ(righeRicavo(), 2);
    EXPECT_EQ(blocchi(), 0);
}

// An entry in the books opened again: the journal refuses to close while its lines are open,
// whether the desktop or the host's "fine" asks, and the lines close as usual.
TEST_P(ChiusuraConRighe, ModificataChiusaDopoLaChiusuraRifiutata)
{
    frmPNDettDiv &ed = diversi();
    ASSERT_GT(numero, 0);
    rigaDiversi(ed, Costo, "100");
    rigaDiversi(ed, Banca, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    chiudiDiversi(ed);
    ASSERT_FALSE(HasFatalFailure());
    frmPNTest &t = *p->f;
    p->Tasto(Qt::Key_A, Qt::AltModifier);
    t.txt(10)->setFocus();
    p->Scrivi(QString::number(numero));
    p->Tasto(Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(t.txt(10)->text().toInt(), numero) << qPrintable(testi());
    p->Tasto(Qt::Key_F10);
    ASSERT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible()) << qPrintable(testi());
    editore = t.dettaglio.mfrmDettDiv.get();
    chiudiGiornale(QStringLiteral("Concludere la gestione dei dettagli prima di uscire"));
    ASSERT_FALSE(HasFatalFailure());
    // A line being changed keeps the editor, and so the program, from closing on "fine".
    frmPNDettDiv &ed2 = *t.dettaglio.mfrmDettDiv;
    tornaAlleRighe(ed2, ed2.txt(140));
    p->Scrivi(QStringLiteral("cambiata"));
    fine();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(editore->isVisible()) << qPrintable(testi());
    tornaAlleRighe(ed2, ed2.txt(20));
    p->Tasto(Qt::Key_A, Qt::AltModifier);
    p->Tasto(Qt::Key_H, Qt::AltModifier);
    EXPECT_FALSE(editore->isVisible()) << qPrintable(testi());
    AttendiAzioniDifferite(t);
    EXPECT_TRUE(t.isEnabled());
    neiLibri(2);
    EXPECT_EQ(blocchi(), 0);
}

TEST_P(ChiusuraConRighe, OgniChiusuraRifiutataLasciaIlDettaglioPronto)
{
    frmPNDettDiv &ed = diversiConUnaRiga();
    ASSERT_FALSE(HasFatalFailure());
    const char *sbilancio = "Totale Dare diverso dal totale Avere (100,00)";
    const char *senzaSalvare = "Confermi Uscita SENZA SALVATAGGIO dei Dettagli";
    const auto tasto = [this](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [this, k, m] { p->Tasto(k, m); };
    };
    // Line 1's amount changed, then back on its account: the line is not saved, the close refused
    // by the lines themselves.
    const auto cambiataPoiAltH = [&] {
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("7"));
        p->Tasto(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(p->Fuoco(), ed.txt(20));
        p->Tasto(Qt::Key_H, Qt::AltModifier);
    };
    chiusureRifiutate(ed, ed.LinPag(), *ed.txt(20), QString::fromLatin1(Costo), QString::fromLatin1(Banca),
        {
            // First, on the new line the F10 of line 1 opened, as the operator finds it.
            { "EscSullaRigaNuova", true, tasto(Qt::Key_Escape), nullptr, 1 },
            { "F10SullaRigaNuova", true, tasto(Qt::Key_F10), sbilancio, 2 },
            // The balance proposed is the line's change: the lines themselves refuse, in the status bar.
            { "AltHSullaRigaNuova", true, tasto(Qt::Key_H, Qt::AltModifier), nullptr, 2 },
            { "AltESullaRigaNuova", true, tasto(Qt::Key_E, Qt::AltModifier), nullptr, 2 },
            { "FineSullaRigaNuova", true, [this] { fine(); }, sbilancio, 2 },
            { "CasellaSullaRigaNuova", true, [&ed] { ed.close(); }, senzaSalvare, 2 },
            { "AltASullaRigaNuova", true, tasto(Qt::Key_A, Qt::AltModifier), nullptr, 1 },
            { "AltHSullaRiga1", false, tasto(Qt::Key_H, Qt::AltModifier), sbilancio, 1 },
            { "AltESullaRiga1", false, tasto(Qt::Key_E, Qt::AltModifier), senzaSalvare, 1 },
            { "FineSullaRiga1", false, [this] { fine(); }, sbilancio, 1 },
            { "CasellaSullaRiga1", false, [&ed] { ed.close(); }, senzaSalvare, 1 },
            { "AltHSullaRiga1Cambiata", false, cambiataPoiAltH, nullptr, 1 },
        });
    ASSERT_FALSE(HasFatalFailure());
    finisciDiversi(ed);
}

// The same in the invoice editor: a sale without lines refused on its new line, then with one line
// whose new line is dropped or whose changed line keeps the editor open.
TEST_P(ChiusuraConRighe, OgniChiusuraRifiutataLasciaLaFatturaPronta)
{
    frmPNDettFat &ed = fattura();
    ASSERT_GT(numero, 0);
    const char *senzaDati = "Impossibile uscire senza aver inserito i dati";
    const char *senzaSalvare = "Confermi Uscita SENZA SALVATAGGIO dei Dettagli";
    const auto tasto = [this](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [this, k, m] { p->Tasto(k, m); };
    };
    // With no line the new line dropped comes back at once: Alt+A lands on it again.
    chiusureRifiutate(ed, ed.LinPag(), *ed.txt(20), QString(), QString::fromLatin1(Ricavo),
        {
            { "F10SullaRigaNuova", true, tasto(Qt::Key_F10), senzaDati, 2 },
            { "AltHSullaRigaNuova", true, tasto(Qt::Key_H, Qt::AltModifier), senzaDati, 2 },
            { "AltESullaRigaNuova", true, tasto(Qt::Key_E, Qt::AltModifier), senzaSalvare, 2 },
            { "FineSullaRigaNuova", true, [this] { fine(); }, senzaDati, 2 },
            { "CasellaSullaRigaNuova", true, [&ed] { ed.close(); }, senzaSalvare, 2 },
        });
    ASSERT_FALSE(HasFatalFailure());
    AttendiAzioniDifferite(ed);
    rigaFattura(ed);
    ASSERT_FALSE(HasFatalFailure());
    const auto cambiataPoiAltH = [&] {
        p->Tasto(Qt::Key_Return);
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("7"));
        for (int i = 0; i < 2; ++i)
            p->Tasto(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(p->Fuoco(), ed.txt(20));
        p->Tasto(Qt::Key_H, Qt::AltModifier);
    };
    chiusureRifiutate(ed, ed.LinPag(), *ed.txt(20), QString::fromLatin1(Ricavo), QString::fromLatin1(Ricavo),
        {
            { "EscSullaRigaNuova", true, tasto(Qt::Key_Escape), nullptr, 1 },
            { "AltASullaRigaNuova", true, tasto(Qt::Key_A, Qt::AltModifier), nullptr, 1 },
            { "AltESullaRiga1", false, tasto(Qt::Key_E, Qt::AltModifier), senzaSalvare, 1 },
            { "CasellaSullaRiga1", false, [&ed] { ed.close(); }, senzaSalvare, 1 },
            { "AltHSullaRiga1Cambiata", false, cambiataPoiAltH, nullptr, 1 },
        });
    ASSERT_FALSE(HasFatalFailure());
    chiudiFattura(ed);
    EXPECT_EQ(righeRicavo(), 1);
    EXPECT_EQ(blocchi(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ChiusuraConRighe,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), [](const auto &info) {
        return info.param == MotoreProva::Sqlite ? std::string("Sqlite") : std::string("Postgres");
    });

} // namespace
} // namespace pn::test
