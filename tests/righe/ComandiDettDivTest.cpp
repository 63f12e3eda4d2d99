/*
 * Drives the entry-line editor frmPNDettDiv through its named commands (Nuovo, Salva, Cancella,
 * Annulla) and then checks the saved lines, the refusals and the payments staged in ScadPnApp. One
 * fixture covers saving, deleting and disabled fields; the other covers new lines whose account
 * and side are proposed from the entry's own account, its counterpart and the guide in CauGuida.
 * Rows and window properties are set up before or while apri opens the window, and the answer to a
 * question is queued before the command that asks it. A successful Salva leaves the next new line
 * open, and several tests rely on that.
 */
#include "BancoRighe.h"

#include "kit/ui/ModelloLinee.h"

#include <QGroupBox>

namespace pn::test {

class ComandiDettDiv : public ProvaDettDiv
{
protected:
    // A new line typed into the fields, not saved yet.
    void scrivi(const char *conto, const char *importo)
    {
        // setText called from code does not emit editingFinished, so the change handler is called
        // by hand, first for the account in field 20 and then for the amount in field 30.
        f->txt(20)->setText(QString::fromLatin1(conto));
        f->CampoCambiato(20);
        f->txt(30)->setText(QString::fromLatin1(importo));
        f->CampoCambiato(30);
    }
    // A payment staged for a line, as the payment window leaves it.
    void pagamento(int numProg, int rigLiv)
    {
        // The tie to a line is RigLiv: pagamento(3, 4) stages payment 3 on the line whose RigLiv
        // is 4. It starts with 10 in ImpPagato, which is how staccati tells it from a detached
        // one.
        esegui(QStringLiteral("INSERT INTO ScadPnApp (AnnoReg, NumReg, Anno, NumProg, RigLiv, ImportoScad, "
                              "ImpPagato, Stato) VALUES (2026, 7, 2026, %1, %2, 10, 10, 'C')")
                   .arg(numProg)
                   .arg(rigLiv));
    }
    int staccati()
    {
        // A detached payment keeps its row; only its tie and its paid amount go back to 0, so both
        // are tested.
        return valore(QStringLiteral("SELECT COUNT(*) FROM ScadPnApp WHERE RigLiv = 0 AND ImpPagato = 0"))
            .toInt();
    }
};

TEST_P(ComandiDettDiv, SalvaSuUnaRigaNuovaApreLaSuccessiva)
{
    riga(1, Banca, "D", "10");
    apri();
    f->Comando(QStringLiteral("Nuovo"));
    scrivi(Cassa, "10");
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
    // State 2 is that of a new line being entered. The save has already opened it, so the fields
    // below are typed without another Nuovo.
    EXPECT_EQ(f->LinPag().StatoLinPag(), 2);
    EXPECT_TRUE(f->mbAgg);
    // The next line goes after the one just saved.
    scrivi(Cassa, "5");
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 3 }));
}

// The refusal of a cash-basis flag on a line that is neither a customer's nor a supplier's gives
// its text back, as every other refusal of a save does.
TEST_P(ComandiDettDiv, IvaPerCassaSoloSuClientiOFornitori)
{
    apri();
    f->Comando(QStringLiteral("Nuovo"));
    scrivi(Banca, "10");
    f->Che(290)->setChecked(true);
    const QString rifiuto = f->Comando(QStringLiteral("Salva"));
    EXPECT_EQ(rifiuto, QStringLiteral("Si può impostare IVA per CASSA SOLO in righe di Clienti o Fornitori"));
    EXPECT_EQ(messaggi.Ultimo().testo(), rifiuto);
    EXPECT_EQ(f->LinPag().StatoLinPag(), 2);
    EXPECT_TRUE(numeri().empty());
    // A refusal leaves the line counter at 0 and the new line still open, so the account can be
    // corrected and the same Salva repeated.
    EXPECT_EQ(f->righe.mlMaxRigLiv, 0);
    f->txt(20)->setText(QString::fromLatin1(Cliente));
    f->CampoCambiato(20);
    f->Che(290)->setChecked(true);
    EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(numeri(), (std::vector<int> { 1 }));
}

// Deleting several lines at once detaches the staged payments of every one of them.
TEST_P(ComandiDettDiv, CancellarePiuRigheStaccaIPagamentiDiOgnuna)
{
    for (int n = 1; n <= 4; ++n)
        riga(n, Cliente, "D", "10", nullptr, "3");
    pagamento(1, 1);
    pagamento(2, 2);
    pagamento(3, 4);
    apri();
    vaiA(1);
    QItemSelectionModel *s = f->dbgRiga->selectionModel();
    // Select adds to what is already selected, so whatever vaiA left selected is cleared first.
    s->clearSelection();
    for (int r : { 1, 3 })
        s->select(f->dbgRiga->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The answer is queued ahead because Comando asks for confirmation and reads the reply before
    // it returns.
    messaggi.Rispondi(1);
    ASSERT_EQ(f->Comando(QStringLiteral("Cancella")), QString());
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 3 }));
    EXPECT_EQ(staccati(), 2);
    EXPECT_EQ(valore(QStringLiteral("SELECT RigLiv FROM ScadPnApp WHERE NumProg = 1")).toInt(), 1);
}

TEST_P(ComandiDettDiv, UnaRigaCancellataStaccaISuoiPagamenti)
{
    for (int n = 1; n <= 3; ++n)
        riga(n, Cliente, "D", "10", nullptr, "3");
    pagamento(1, 2);
    pagamento(2, 3);
    apri();
    vaiA(1);
    messaggi.Rispondi(1);
    ASSERT_EQ(f->Comando(QStringLiteral("Cancella")), QString());
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(staccati(), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT RigLiv FROM ScadPnApp WHERE NumProg = 2")).toInt(), 3);
}

// The last line deleted, no line is shown: its staged payments are detached all the same.
TEST_P(ComandiDettDiv, LUltimaRigaCancellataStaccaISuoiPagamenti)
{
    riga(1, Cliente, "D", "10", nullptr, "3");
    pagamento(1, 1);
    apri();
    vaiA(0);
    messaggi.Rispondi(1);
    ASSERT_EQ(f->Comando(QStringLiteral("Cancella")), QString());
    EXPECT_TRUE(numeri().empty());
    EXPECT_EQ(staccati(), 1);
}

// An entry that may only be viewed keeps its line fields disabled whatever line is shown.
TEST_P(ComandiDettDiv, NonModificabileDisabilitaICampi)
{
    riga(1, Cliente, "D", "10", nullptr, "3");
    riga(2, Banca, "A", "10");
    // The state is set while the window opens, and the ImpostaAbilRW(1) after it must not bring
    // the fields back. Moving to the bank line and back to the customer's makes the editor show
    // two kinds of line.
    apri([](frmPNDettDiv &d) { d.osStatoGio = QStringLiteral("S"); });
    f->ImpostaAbilRW(1);
    vaiA(1);
    vaiA(0);
    for (int i : { 30, 50, 60, 70, 80, 90, 100, 110, 120 })
        EXPECT_FALSE(f->txt(i)->isEnabled()) << i;
    EXPECT_FALSE(f->FraDareAvere->isEnabled());
    EXPECT_FALSE(f->Che(290)->isEnabled());
    EXPECT_FALSE(f->txt(20)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Motori, ComandiDettDiv, PN_MOTORI_DB);

// --- causal-guided lines -------------------------------------------------------------------------

class CauAutomDettDiv : public ProvaDettDiv
{
protected:
    void guida()
    {
        // Two of the three signs are in lower case, while the proposals are expected in upper
        // case: 'a' must come out as A.
        esegui(QStringLiteral("INSERT INTO CauGuida (Causale, Riga, Segno, Gruppo, Mastro, Conto) VALUES "
                              "('GC', 1, 'D', '05', '01', '001'), ('GC', 2, 'a', '06', '01', '001'), "
                              "('GC', 3, 'd', '01', '02', '001')"));
    }
    frmPNDettDiv &nuova(const char *proprio, const char *contropartita, const char *segno = "D")
    {
        return apri([&](frmPNDettDiv &d) {
            // Proposals are made only for a new entry, so this flag is what separates these tests
            // from the one on an existing entry.
            d.obInIns = true;
            d.osCausale = QStringLiteral("GC");
            d.osSegnoPrinc = QString::fromLatin1(segno);
            // Once the dashes are gone the account is cut by position: "01-02-001" becomes
            // 0102001, then 01, 02 and 001. An empty account gives three empty parts, which stands
            // for no account at all.
            const QString p = QString::fromLatin1(proprio).remove(u'-');
            const QString c = QString::fromLatin1(contropartita).remove(u'-');
            d.osPartGruppo = p.left(2);
            d.osPartMastro = p.mid(2, 2);
            d.osPartConto = p.mid(4);
            d.osCoPartGruppo = c.left(2);
            d.osCoPartMastro = c.mid(2, 2);
            d.osCoPartConto = c.mid(4);
        });
    }
    // The account and side each new line is proposed, the line then saved with an amount.
    QStringList proposte(int righe)
    {
        QStringList r;
        // Nuovo is sent once, since each successful Salva opens the following line, whose proposal
        // the next turn of the loop reads.
        f->Comando(QStringLiteral("Nuovo"));
        for (int i = 0; i < righe; ++i) {
            r << f->txt(20)->text() + u' ' + f->txt(40)->text();
            f->txt(30)->setText(QStringLiteral("1"));
            f->CampoCambiato(30);
            // A line proposed without an account gets Cassa only after its proposal has been
            // recorded, so the returned list still shows the blank.
            if (f->txt(20)->text().isEmpty()) {
                f->txt(20)->setText(QString::fromLatin1(Cassa));
                f->CampoCambiato(20);
            }
            EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
        }
        return r;
    }
};

TEST_P(CauAutomDettDiv, ContoContropartitaPoiLaGuida)
{
    guida();
    nuova(Banca, Cassa);
    // The order is own account on the main side, counterpart on the other, then the three guide
    // rows. Each line is worth 1, so after five lines debit is 3 and credit 2, and the sixth, with
    // no account left to propose, expects A.
    EXPECT_EQ(proposte(6),
        (QStringList { QStringLiteral("01-02-001 D"), QStringLiteral("01-01-001 A"),
            QStringLiteral("05-01-001 D"), QStringLiteral("06-01-001 A"), QStringLiteral("01-02-001 D"),
            QStringLiteral(" A") }));
    // The step stays at -1 once the guide has run out: another Nuovo does not start it again. Both
    // sides are now 3, and the blank line expects D.
    EXPECT_EQ(f->miPassoCauAutom, -1);
    EXPECT_EQ(proposte(1), (QStringList { QStringLiteral(" D") }));
}

TEST_P(CauAutomDettDiv, SenzaContoLaContropartitaSullaRigaInAvere)
{
    // With main side D the first line comes up blank and the counterpart waits for the credit
    // line; with main side A the first line is itself the credit one and takes the counterpart at
    // once.
    nuova("", Cassa, "D");
    EXPECT_EQ(proposte(2), (QStringList { QStringLiteral(" D"), QStringLiteral("01-01-001 A") }));
    // The first window is destroyed before its working lines are deleted, so the second opens on
    // an empty table.
    f.reset();
    esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
    nuova("", Cassa, "A");
    EXPECT_EQ(proposte(1), (QStringList { QStringLiteral("01-01-001 A") }));
}

TEST_P(CauAutomDettDiv, RegistrazioneEsistenteNienteProposte)
{
    guida();
    // The guide and the own account are both there, but obInIns is not set, so the first line
    // comes up without an account.
    apri([](frmPNDettDiv &d) {
        d.osCausale = QStringLiteral("GC");
        d.osPartGruppo = QStringLiteral("01");
        d.osPartMastro = QStringLiteral("02");
        d.osPartConto = QStringLiteral("001");
    });
    EXPECT_EQ(proposte(1), (QStringList { QStringLiteral(" D") }));
}

// A line begun and abandoned gets the same proposal again on the next new line.
TEST_P(CauAutomDettDiv, RigaAbbandonataStessaProposta)
{
    nuova(Banca, Cassa);
    f->Comando(QStringLiteral("Nuovo"));
    EXPECT_EQ(f->txt(20)->text(), QString::fromLatin1(Banca));
    f->Comando(QStringLiteral("Annulla"));
    f->Comando(QStringLiteral("Nuovo"));
    EXPECT_EQ(f->txt(20)->text(), QString::fromLatin1(Banca));
}

INSTANTIATE_TEST_SUITE_P(Motori, CauAutomDettDiv, PN_MOTORI_DB);

} // namespace pn::test
