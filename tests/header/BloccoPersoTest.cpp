// A program whose entry's lock is no longer its own (the administrator's utility deleted the lock
// row while its lines editor was open; another program of the user may hold the number now) writes
// and deletes nothing of the entry: its line save, its close and its "Esci Annullando" each say so
// once, in one sentence, and the editor can only be left. A given-up entry whose delete did not go
// through is deleted later only once its lock is this program's: another program that opened it
// meanwhile keeps its working copy. The second program runs as a child, this same test program
// started on the one test: it opens the entry's lines, tells the parent, and waits for its order.

#include "header/EditoriTastiera.h"
#include "header/SenzaRighe.h"

#include "platform/util/Utilita.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "support/FiglioVivo.h"
#include "support/GuidaTasti.h"

namespace pn::test {
namespace {

constexpr const char *VarDbAltro = "PN_PROVA_BLOCCO_PERSO_DB";
constexpr const char *VarNumeroAltro = "PN_PROVA_BLOCCO_PERSO_NUMERO";
constexpr const char *RigheAperte = "PN-BLOCCO-PERSO-APERTE";
constexpr const char *RigheLasciate = "PN-BLOCCO-PERSO-LASCIATE";

const QString Frase = QStringLiteral("non è più tenuta da questo programma");

// The second program: entry `numReg` shown, its lines opened (its lock taken), then on the
// parent's order "esci" left with "Esci Annullando".
void ProgrammaCheApre(const QString &nomeDb, int numReg)
{
    const int anno = QDate::currentDate().year();
    PostazioneDemo p(nomeDb, anno);
    p.ImpostaDataLavoro(QDate(anno, 3, 15));
    frmPNTest &t = p.Giornale();
    t.txt(20)->setText(QString::number(anno));
    t.txt(10)->setText(QString::number(numReg));
    t.ButtonComando(QStringLiteral("Ricerca"));
    AttendiAzioniDifferite(t);
    t.ButtonComando(QStringLiteral("Dettaglio"));
    AttendiAzioniDifferite(t);
    auto *fat = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
    frmPNDettDiv *div = t.dettaglio.mfrmDettDiv.get();
    QWidget *ed = fat && fat->isVisible() ? static_cast<QWidget *>(fat) : div;
    if (!ed || !ed->isVisible()) {
        ADD_FAILURE() << "righe non aperte: " << p.risposte.Testi().join(u'|').toStdString();
        return;
    }
    SegnalaAlPadre(RigheAperte);
    if (OrdineDelPadre() != "esci")
        return;
    // The grid shows the line the parent wrote as this program's, which a saved entry needs to be left.
    if (ed == fat)
        fat->LinPag().AggiornaLista();
    else
        div->LinPag().AggiornaLista();
    p.risposte.Azzera();
    p.risposte.Rispondi(1);
    QWidget *fuoco = QApplication::focusWidget();
    Premi(Qt::Key_E, Qt::AltModifier, std::nullopt, fuoco ? fuoco : ed);
    AttendiAzioniDifferite(t);
    EXPECT_FALSE(ed->isVisible()) << p.risposte.Testi().join(u'|').toStdString();
    SegnalaAlPadre(RigheLasciate);
}

class BloccoPerso : public EditoriTastiera, protected SenzaRighe
{
protected:
    void SetUp() override
    {
        EditoriTastiera::SetUp();
        st = p.get();
    }

    // The administrator's utility deletes the entry's lock row.
    void sbloccaConUtility() { esegui(QStringLiteral("DELETE FROM LockGest WHERE ") + dove()); }

    // The second program, opening the lines of the entry in hand.
    std::unique_ptr<FiglioVivo> apreAltrove()
    {
        auto figlio = std::make_unique<FiglioVivo>(
            std::vector<std::pair<QString, QString>> { { QString::fromLatin1(VarDbAltro), p->db.nome() },
                { QString::fromLatin1(VarNumeroAltro), QString::number(numero) },
                { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen") } });
        EXPECT_TRUE(figlio->Attendi(RigheAperte));
        return figlio;
    }
    // The second program left with "Esci Annullando", and ended.
    static void lascia(FiglioVivo &altro)
    {
        altro.Ordina("esci");
        EXPECT_TRUE(altro.Attendi(RigheLasciate));
        EXPECT_TRUE(altro.AttendiFine());
    }
    // A line the second program typed, among its working lines.
    void rigaDellAltro()
    {
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Cambio, DescrAgg) VALUES (%1, %2, "
            "50, 50, '1', '04', '03', '001', 'D', 7, 7, 1, 'dell''altro')")
                   .arg(p->anno)
                   .arg(numero));
    }
    // A new invoice given up from its lines whose give-up cannot delete its header (the database
    // refuses it, as a full disk would): the delete is put off to the operator's next command.
    void rinunciaRimandata()
    {
        frmPNDettFat &ed = fattura();
        ASSERT_FALSE(HasFatalFailure());
        rigaFattura(ed);
        ASSERT_FALSE(HasFatalFailure());
        const bool server = GetParam() == MotoreProva::Postgres;
        rifiuta(server, QStringLiteral("DELETE"), QStringLiteral("MovPnTes"),
            QStringLiteral("cancellazione rifiutata"));
        p->postazione->risposte.Azzera();
        p->postazione->risposte.RispondiSeChiede(QString(), 1);
        p->Tasto(Qt::Key_E, Qt::AltModifier);
        AttendiAzioniDifferite(*p->f);
        ASSERT_EQ(editoreAperto(), nullptr);
        ASSERT_EQ(conta(QStringLiteral("MovPnTes"), numero), 1) << qPrintable(testi());
        togliRifiuto(server, QStringLiteral("MovPnTes"));
    }
    // How many of the operator's messages give the sentence of a lock no longer this program's.
    int frasi() const { return static_cast<int>(p->postazione->risposte.Testi().filter(Frase).size()); }
    // What the entry is in the books: its header, working lines, lock.
    QString stato()
    {
        return QStringLiteral("%1|%2|%3")
            .arg(conta(QStringLiteral("MovPnTes"), numero))
            .arg(conta(QStringLiteral("MovPnDettApp"), numero))
            .arg(rigaBlocco(numero));
    }
    // The operator's next command at the header, which goes on with what the return left pending.
    void prossimoComando()
    {
        p->postazione->risposte.Azzera();
        p->f->ButtonComando(QStringLiteral("Ricerca"));
        AttendiAzioniDifferite(*p->f);
    }
};

bool Figlio()
{
    return !qgetenv(VarDbAltro).isEmpty();
}
void EseguiFiglio()
{
    ProgrammaCheApre(QString::fromUtf8(qgetenv(VarDbAltro)), qEnvironmentVariableIntValue(VarNumeroAltro));
}

// Regression: the line save checked no lock, so the goods line of a program whose lock the utility
// had deleted landed among the working lines of the entry another program then held under the
// same number.
TEST_P(BloccoPerso, LaRigaNonFinisceTraQuelleDellAltroProgramma)
{
    if (Figlio())
        return EseguiFiglio();
    frmPNDettFat &ed = fattura();
    ASSERT_FALSE(HasFatalFailure());
    rigaFattura(ed);
    ASSERT_FALSE(HasFatalFailure());
    sbloccaConUtility();
    std::unique_ptr<FiglioVivo> altro = apreAltrove();
    ASSERT_FALSE(HasFatalFailure());
    rigaDellAltro();
    const QString suo = stato();

    // The next goods line, typed and saved.
    p->postazione->risposte.Azzera();
    p->Scrivi(QString::fromLatin1(Ricavo));
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("22"));
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("20"));
    p->Tasto(Qt::Key_F10);
    EXPECT_EQ(frasi(), 1) << qPrintable(testi());
    EXPECT_FALSE(testi().contains(QStringLiteral("Errore("))) << qPrintable(testi());
    EXPECT_EQ(stato(), suo);
    // Only leaving is left: read-only, and left with no question and no further word.
    EXPECT_EQ(ed.LinPag().LetturaScrittura(), 0);
    p->postazione->risposte.Azzera();
    p->Tasto(Qt::Key_E, Qt::AltModifier);
    AttendiAzioniDifferite(*p->f);
    EXPECT_EQ(editoreAperto(), nullptr);
    EXPECT_EQ(testi(), QString());
    EXPECT_EQ(stato(), suo);
    prossimoComando();
    EXPECT_EQ(testi(), QString());
    EXPECT_EQ(stato(), suo);

    lascia(*altro);
}

// Regression: the general editor's close was refused twice with "Errore(3000): Il blocco indicato
// non è tenuto da questo programma."; and its "Esci Annullando" deleted the working lines of the
// entry that another program held under the number, said the server did not answer, and the next
// command tried to delete that program's header.
TEST_P(BloccoPerso, LaChiusuraELaRinunciaNonToccanoNullaELoDiconoUnaVolta)
{
    if (Figlio())
        return EseguiFiglio();
    for (const bool rinuncia : { false, true }) {
        SCOPED_TRACE(rinuncia ? "Esci Annullando" : "F10");
        if (rinuncia) {
            p.reset();
            p = std::make_unique<PostazioneTasti>(GetParam());
            st = p.get();
        }
        frmPNDettDiv &ed = diversi();
        ASSERT_FALSE(HasFatalFailure());
        righeDiversi(ed, 2, 2);
        ASSERT_FALSE(HasFatalFailure());
        sbloccaConUtility();
        std::unique_ptr<FiglioVivo> altro = apreAltrove();
        ASSERT_FALSE(HasFatalFailure());
        rigaDellAltro();
        const QString suo = stato();

        p->postazione->risposte.Azzera();
        p->postazione->risposte.RispondiSeChiede(QString(), 1);
        ed.txt(20)->setFocus();
        p->Attendi();
        if (rinuncia) {
            p->Tasto(Qt::Key_E, Qt::AltModifier);
        } else {
            if (ed.LinPag().StatoLinPag() != 2)
                p->Tasto(Qt::Key_N, Qt::AltModifier);
            p->Tasto(Qt::Key_F10);
        }
        AttendiAzioniDifferite(*p->f);
        EXPECT_EQ(frasi(), 1) << qPrintable(testi());
        EXPECT_FALSE(testi().contains(QStringLiteral("Errore("))) << qPrintable(testi());
        EXPECT_FALSE(testi().contains(QStringLiteral("server non risponde"))) << qPrintable(testi());
        EXPECT_FALSE(p->f->dettaglio.mfrmDettDiv && p->f->dettaglio.mfrmDettDiv->isVisible());
        EXPECT_EQ(stato(), suo);
        prossimoComando();
        EXPECT_EQ(testi(), QString());
        EXPECT_EQ(stato(), suo);

        lascia(*altro);
    }
}

// Regression: with the lock deleted and the number held by nobody, "Esci Annullando" deleted the
// entry's working lines as if the program still held it, and told that the server did not answer.
TEST_P(BloccoPerso, SenzaBloccoLaRinunciaNonCancellaNulla)
{
    frmPNDettFat &ed = fattura();
    ASSERT_FALSE(HasFatalFailure());
    rigaFattura(ed);
    ASSERT_FALSE(HasFatalFailure());
    sbloccaConUtility();
    const QString prima = stato();
    p->postazione->risposte.Azzera();
    p->postazione->risposte.Rispondi(1);
    p->Tasto(Qt::Key_E, Qt::AltModifier);
    AttendiAzioniDifferite(*p->f);
    EXPECT_EQ(editoreAperto(), nullptr);
    EXPECT_EQ(frasi(), 1) << qPrintable(testi());
    EXPECT_FALSE(testi().contains(QStringLiteral("server non risponde"))) << qPrintable(testi());
    EXPECT_EQ(stato(), prima);
    prossimoComando();
    EXPECT_EQ(testi(), QString());
    EXPECT_EQ(stato(), prima);
}

// Regression: the delete of a given-up entry, put off to the next command, deleted the working copy
// before asking for the lock: the working lines and staged payments of the program that had opened
// the entry meanwhile went, and the due date its payment held stayed held for good.
TEST_P(BloccoPerso, LaCancellazioneRimandataNonTogliePrimaDelBlocco)
{
    if (Figlio())
        return EseguiFiglio();
    rinunciaRimandata();
    ASSERT_FALSE(HasFatalFailure());

    // Another program of the user opens it meanwhile, types a line and stages the payment of a due
    // date, which it holds.
    std::unique_ptr<FiglioVivo> altro = apreAltrove();
    ASSERT_FALSE(HasFatalFailure());
    rigaDellAltro();
    esegui(QStringLiteral(
        "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, Utente, FlStato) VALUES (%1, 9001, %1, 9001, "
        "'%2', '4')")
               .arg(p->anno)
               .arg(UtenteScadenze(gContesto())));
    esegui(QStringLiteral("INSERT INTO ScadPnApp (AnnoReg, NumReg, Anno, NumProg, RigLiv, ImportoScad, "
                          "ImpPagato, Stato) VALUES (%1, %2, %1, 9001, 50, 50, 50, 'C')")
               .arg(p->anno)
               .arg(numero));
    const QString suo = stato();
    const QString tenuta
        = QStringLiteral("SELECT COALESCE(Utente, '') || FlStato FROM Scadenze WHERE NumProg = 9001");
    const QString utenteScadenza = testoDi(tenuta);

    prossimoComando();
    EXPECT_EQ(stato(), suo);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM ScadPnApp WHERE AnnoReg = %1 AND NumReg = %2")
                         .arg(p->anno)
                         .arg(numero)),
        1);
    EXPECT_EQ(testoDi(tenuta), utenteScadenza);
    // Refused, it says so, and by whom the entry is held.
    EXPECT_EQ(p->postazione->risposte.Testi(),
        QStringList { QStringLiteral("La registrazione n. %1 dell'anno %2, rimasta senza righe, non è stata "
                                     "cancellata perché è in uso da: %3 (postazione %4).")
                          .arg(numero)
                          .arg(p->anno)
                          .arg(ggComLock().Utente(), ggComLock().Postazione()) });
    // Nothing more at the command after.
    prossimoComando();
    EXPECT_EQ(testi(), QString());
    EXPECT_EQ(stato(), suo);

    lascia(*altro);
}

// Regression: the put-off delete of a given-up entry whose registration number another station had
// passed meanwhile left that number unused without a word.
TEST_P(BloccoPerso, LaCancellazioneRimandataDiceIlNumeroRimastoInutilizzato)
{
    if (Figlio())
        return EseguiFiglio();
    rinunciaRimandata();
    ASSERT_FALSE(HasFatalFailure());
    // Another station numbers the next entry.
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES "
                          "(%1, %2, %3, 'GIR', %4, 1)")
               .arg(p->anno)
               .arg(numero + 1)
               .arg(ggUtil().FormatSql(QDate(p->anno, 3, 1), tiposql::Data),
                   ggUtil().FormatSql(gContesto().gsMonetaDitta, tiposql::Testo)));

    prossimoComando();
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), numero), 0) << qPrintable(testi());
    EXPECT_EQ(p->postazione->risposte.Testi(),
        QStringList {
            QStringLiteral("La registrazione n. %1 dell'anno %2 è stata cancellata, ma il suo numero di "
                           "registrazione è rimasto inutilizzato: mentre la domanda era aperta è stata "
                           "numerata la registrazione successiva.")
                .arg(numero)
                .arg(p->anno) });
    prossimoComando();
    EXPECT_EQ(testi(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Motori, BloccoPerso, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);

} // namespace
} // namespace pn::test
