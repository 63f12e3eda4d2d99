// A new entry whose lines did not open because the server was lost, waiting to go back to its
// editor, met by the header's commands at the keyboard: the return to a new entry after another
// entry is posted hands it back and stops there, and an entry somebody else holds is told as it
// is. On either engine.

#include "header/EditoriTastiera.h"

#include "contesto/Contesto.h"
#include "header/CancellaTestata.h"
#include "header/DettaglioTestata.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"

#include <QPointer>

namespace pn::test {
namespace {

class ConsegnaInAttesa : public EditoriTastiera
{
protected:
    QString data(int giorno) const
    {
        return QStringLiteral("%1/03/%2").arg(giorno, 2, 10, QChar(u'0')).arg(p->anno);
    }

    // The header back to its search, the cursor in "Anno": Alt+R leaves the entry shown.
    void allaRicerca()
    {
        frmPNTest &t = *p->f;
        t.activateWindow();
        t.txt(20)->setFocus();
        p->Attendi();
        if (t.ogComPag->Modo() != ModoPagina::Ricerca)
            p->Tasto(Qt::Key_R, Qt::AltModifier);
        ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Ricerca) << qPrintable(testi());
        t.txt(20)->setFocus();
        p->Attendi();
    }
    // A new general entry typed from the search: "0", the date, the causal, the description.
    void testataDiversi(const QString &dataReg, const char *causale, const QString &descrizione)
    {
        allaRicerca();
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("0"));
        p->Tasto(Qt::Key_Return);
        p->Scrivi(dataReg);
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QString::fromLatin1(causale));
        p->Tasto(Qt::Key_Return);
        p->Tasto(Qt::Key_Return);
        p->Scrivi(descrizione);
    }
    // F10: the header saved and its lines open; `numero` is the entry's.
    frmPNDettDiv &apriRighe()
    {
        frmPNTest &t = *p->f;
        p->Tasto(Qt::Key_F10);
        EXPECT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible()) << qPrintable(testi());
        frmPNDettDiv &ed = *t.dettaglio.mfrmDettDiv;
        numero = ed.osNumReg;
        editore = &ed;
        return ed;
    }
    // The entry in the editor as a server lost under its hand-over leaves it: saved without lines,
    // its lock with the window, no editor shown, the header free; with what the window keeps to
    // hand it back once the server answers (`salvata`: its save known committed).
    NuovaInAttesa lasciaInAttesa(bool salvata)
    {
        frmPNTest &t = *p->f;
        const NuovaInAttesa attesa { MovimentoMostrato(t), t.txt(150)->text(), t.txt(230)->text(),
            t.txt(240)->text(), t.txt(300)->text(), salvata };
        t.dettaglio.mfrmDettDiv.reset();
        editore = nullptr;
        t.dettaglio.oiInDett = -1;
        t.setEnabled(true);
        p->Attendi();
        return attesa;
    }
    // The operator back in the lines editor, on the account of a new line.
    void inRiga(frmPNDettDiv &ed)
    {
        ed.activateWindow();
        ed.txt(20)->setFocus();
        p->Attendi();
        if (ed.LinPag().StatoLinPag() != 2)
            p->Tasto(Qt::Key_N, Qt::AltModifier);
    }
    int conta(const QString &sql) { return valore(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }
    void esegui(const QString &sql)
    {
        EseguiInTransazione(p->postazione->conn, p->postazione->chiave, sql);
    }
};

// Regression: the header's return to a new entry, after an entry was posted, went on past the
// hand-back of an entry waiting: "0" in the number and the posted entry's date and causal over the
// entry handed back, and its posting told as "Registrazione <anno>/0 contabilizzata".
TEST_P(ConsegnaInAttesa, IlRitornoAUnaNuovaSiFermaSullaRegistrazioneRiconsegnata)
{
    frmPNTest &t = *p->f;
    // Numbers of its own: the program's lock module lives as long as the process, and the windows
    // of earlier tests, gone without giving back what they held, may still name the next ones.
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES "
                          "(%1, 8400, %2, 'GIR', %3, 1)")
               .arg(p->anno)
               .arg(ggUtil().FormatSql(QDate(p->anno, 3, 1), tiposql::Data),
                   ggUtil().FormatSql(gContesto().gsMonetaDitta, tiposql::Testo)));
    testataDiversi(data(12), "GIR", QStringLiteral("Giroconto"));
    apriRighe();
    ASSERT_FALSE(HasFatalFailure());
    const int inAttesa = numero;
    const NuovaInAttesa attesa = lasciaInAttesa(true);

    // The next entry, typed while the server is away; it answers again before F10, and the
    // operator, asked whether to leave his page for the entry waiting, keeps it.
    testataDiversi(data(15), "SPB", QStringLiteral("Commissioni"));
    ASSERT_FALSE(HasFatalFailure());
    t.dettaglio.mConsegnaSospesa = attesa;
    p->postazione->risposte.RispondiSeChiede(QStringLiteral("Abbandonare le modifiche?"), 2);
    frmPNDettDiv &a = apriRighe();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(numero, inAttesa);
    rigaDiversi(a, Costo, "100");
    rigaDiversi(a, Banca, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    inRiga(a);
    // The editor goes with the hand-back that follows, which makes one afresh.
    const QPointer<frmPNDettDiv> primo(&a);
    p->Tasto(Qt::Key_F10);
    AttendiAzioniDifferite(t);
    ASSERT_TRUE(!primo || !primo->isVisible()) << qPrintable(testi());
    neiLibri(2);

    // The return met the entry waiting: its editor open, the header on it.
    ASSERT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible()) << qPrintable(testi());
    frmPNDettDiv &b = *t.dettaglio.mfrmDettDiv;
    EXPECT_EQ(b.osNumReg, inAttesa);
    EXPECT_TRUE(b.obInIns);
    EXPECT_EQ(t.ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(t.txt(10)->text().toInt(), inAttesa);
    EXPECT_EQ(t.txt(30)->text(), data(12));
    EXPECT_EQ(t.txt(40)->text(), QStringLiteral("GIR"));
    EXPECT_TRUE(testi().contains(QStringLiteral("La registrazione n. %1 dell'anno %2 non è completa: se ne "
                                                "riaprono le righe")
                                     .arg(inAttesa)
                                     .arg(p->anno)));

    // Completed, it is posted under its own number and told so.
    numero = inAttesa;
    editore = &b;
    inRiga(b);
    rigaDiversi(b, Costo, "50");
    rigaDiversi(b, Banca, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    chiudiDiversi(b);
    neiLibri(2);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes WHERE NumReg = 0")), 0);
    EXPECT_EQ(conta(QStringLiteral("LockGest")), 0);
}

struct CasoInUso
{
    const char *nome;
    bool altroUtente; // else this user, from another workstation
    bool salvata;
    const char *detto; // after "La registrazione n. <n> dell'anno <anno>"; %1 the holder
};

const CasoInUso CasiInUso[] = {
    { "SalvataAltroUtente", true, true,
        " è stata salvata senza righe ed è in uso da: %1. Se nessuno la sta usando, sbloccarla con "
        "l'utility e riaprirne le righe dalla testata per completarla, oppure cancellarla." },
    { "SalvataStessoUtenteAltraPostazione", false, true,
        " è stata salvata senza righe ed è in uso da: %1. Se nessuno la sta usando, sbloccarla con "
        "l'utility e riaprirne le righe dalla testata per completarla, oppure cancellarla." },
    { "SalvataggioSenzaRisposta", true, false,
        " è in uso da: %1. Il server non ha confermato il salvataggio fatto qui: se la registrazione in "
        "uso non è quella registrata qui, questa non è stata salvata. Verificarlo prima di registrarla di "
        "nuovo." },
};

// Regression: an entry waiting whose lock somebody else held was told "… non è stata salvata.",
// of a header saved in the books. What is known is told, the entry is left to its holder, and
// the command goes on.
TEST_P(ConsegnaInAttesa, TenutaDaAltriLoDiceComE)
{
    for (const CasoInUso &c : CasiInUso) {
        SCOPED_TRACE(c.nome);
        frmPNTest &t = *p->f;
        testataDiversi(data(12), "GIR", QString::fromLatin1(c.nome));
        apriRighe();
        ASSERT_FALSE(HasFatalFailure());
        const NuovaInAttesa attesa = lasciaInAttesa(c.salvata);
        // The server answers again, and meanwhile somebody else has taken the entry.
        SbloccaMov(t.msRecLock);
        const QString utente = c.altroUtente ? QStringLiteral("rossi") : ggComLock().Utente();
        esegui(
            QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie) VALUES "
                           "('%1', %2, %3, '%4', '1', 'C', '%5')")
                .arg(attesa.mov.tipoGestione)
                .arg(attesa.mov.anno)
                .arg(attesa.mov.numReg)
                .arg(utente, ComLock::TestoDetentore(QStringLiteral("POSTAZIONE9"), 4242)));
        t.dettaglio.mConsegnaSospesa = attesa;
        p->postazione->risposte.Azzera();
        t.activateWindow();
        t.txt(20)->setFocus();
        p->Attendi();
        p->Tasto(Qt::Key_R, Qt::AltModifier);

        const QString atteso = QStringLiteral("La registrazione n. %1 dell'anno %2").arg(numero).arg(p->anno)
            + QString::fromUtf8(c.detto).arg(utente);
        EXPECT_TRUE(p->postazione->risposte.Testi().contains(atteso)) << qPrintable(testi());
        if (c.salvata) {
            EXPECT_FALSE(testi().contains(QStringLiteral("non è stata salvata"))) << qPrintable(testi());
        }
        // Nothing opened, nothing taken: the header goes on with the command.
        EXPECT_FALSE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible());
        EXPECT_FALSE(t.dettaglio.mConsegnaSospesa.has_value());
        EXPECT_EQ(t.ogComPag->Modo(), ModoPagina::Ricerca);
        EXPECT_EQ(conta(QStringLiteral("MovPnTes WHERE ") + dove()), 1);
        EXPECT_EQ(conta(QStringLiteral("LockGest WHERE Utente = '%1' AND ").arg(utente) + dove()), 1);
        // The entry left to its holder, as his utility would release it.
        esegui(QStringLiteral("DELETE FROM LockGest"));
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, ConsegnaInAttesa,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), [](const auto &info) {
        return info.param == MotoreProva::Sqlite ? std::string("Sqlite") : std::string("Postgres");
    });

} // namespace
} // namespace pn::test
