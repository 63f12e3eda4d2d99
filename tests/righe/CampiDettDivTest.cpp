/*
 * Drives the editor's fields through their handlers as an operator would and checks the resulting
 * text, error mark and status message. The field tests share one order: open with apri, issue
 * "Nuovo", enter a field, change its text, leave it, then compare. Entering comes before the
 * change because the editor treats unchanged text differently from changed text. The other tests
 * check what opening the editor sets up, the notes button, where the focus goes, and the fields
 * written by the option buttons and the check box. Each test runs once per value in PN_MOTORI_DB.
 */
#include "BancoRighe.h"

#include "common/Guida.h"
#include "kit/ui/MarcaErrore.h"
#include "support/Attesa.h"

#include <QCoreApplication>

namespace pn::test {

// Rows fill these members by position, so a new member must go last or every row must change. The
// error mark is read from campo, while the text is read from guardato: leaving 110 with "12" is
// judged by the "." that appears in 100.
struct CasoCampo
{
    const char *nome;
    int campo;
    const char *prima; // the field's text when the operator enters it
    const char *scritto; // what the operator leaves in it
    bool obbProtocollo;
    bool noContrProt;
    int guardato; // the field whose text is looked at afterwards
    const char *testo;
    bool errore;
    const char *messaggio;
};

class CampiDettDiv : public ProvaDettDiv
{
};

TEST_P(CampiDettDiv, UscendoDalCampoSegnaAvvisaENormalizza)
{
    // A hyphen is an error by its position in the rule, not by the result: "01-01001" is flagged
    // yet still becomes "01-01-001", and "0101001" gets the same form without an error. Dates are
    // measured against 15/03/2026: the same day passes, 31/12/2026 fails, and noContrProt lets
    // that later date through for field 90.
    const std::vector<CasoCampo> casi {
        { "contoConTrattino", 20, "", "01-01001", false, false, 20, "01-01-001", true,
            "Non usare - nel campo conto" },
        { "contoSenzaSeparatori", 20, "", "0101001", false, false, 20, "01-01-001", false, "" },
        { "contoNonCambiatoRiprendeLaForma", 20, "05-01-001", "0501001", false, false, 20, "05-01-001", false,
            "" },
        { "contropartitaConTrattino", 150, "", "05-01-001", false, false, 150, "05-01-001", true,
            "Non usare - nel campo conto" },
        { "importoNonNumerico", 30, "0", "12a", false, false, 30, "12a", true,
            "Campo numerico: valore non valido" },
        { "importoValido", 30, "0", "12,50", false, false, 30, "12,50", false, "" },
        { "importoNonCambiatoRiscrittoDalComponente", 30, "12,5", "12,5", false, false, 30, "12,50", false,
            "" },
        { "cambioNonNumerico", 50, "", "x", false, false, 50, "x", true,
            "Campo numerico: valore non valido" },
        { "importoCorrenteNonNumerico", 60, "0", "1..2", false, false, 60, "1..2", true,
            "Campo numerico: valore non valido" },
        { "dataDocumentoDopoLaRegistrazione", 120, "", "31/12/2026", false, false, 120, "31/12/2026", true,
            "Data superiore alla data di registrazione" },
        { "dataProtocolloDopoSenzaControlli", 90, "", "31/12/2026", false, true, 90, "31/12/2026", false,
            "" },
        { "dataProtocolloStessoGiorno", 90, "", "15/03/2026", false, false, 90, "15/03/2026", false, "" },
        { "dataVuotaNonConfrontata", 120, "01/01/2026", "", false, false, 120, "", false, "" },
        { "numeroDocumentoConPrefissoVuoto", 110, "", "12", false, false, 100, ".", false, "" },
        { "prefissoProtocolloObbligatorioVuoto", 70, "A", "", true, false, 70, ".", false, "" },
        { "prefissoProtocolloFacoltativoVuoto", 70, "A", "", false, false, 70, "", false, "" },
    };
    for (const CasoCampo &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each row opens the editor again, because the registration date and the two protocol
        // settings are given while it is being opened.
        apri([&c](frmPNDettDiv &d) {
            d.osDataReg = QStringLiteral("15/03/2026");
            d.osObbProtocollo = c.obbProtocollo ? QStringLiteral("S") : QString();
            d.obCausNoContrProt = c.noContrProt;
        });
        f->Comando(QStringLiteral("Nuovo"));
        QLineEdit *campo = f->txt(c.campo);
        // Set before txt_GotFocus so that it counts as the text found on entry; "12,5" left as
        // "12,5" therefore exercises the unchanged path and still ends as "12,50".
        campo->setText(QString::fromLatin1(c.prima));
        f->txt_GotFocus(c.campo);
        campo->setText(QString::fromLatin1(c.scritto));
        f->txt_LostFocus(c.campo);
        EXPECT_EQ(f->txt(c.guardato)->text(), QString::fromLatin1(c.testo));
        EXPECT_EQ(InErrore(campo), c.errore);
        EXPECT_EQ(f->msStato, QString::fromLatin1(c.messaggio));
    }
}

// Leaving a field with unchanged text must not skip the check while the field is still marked in
// error, or a bad amount would lose its message on the second visit.
TEST_P(CampiDettDiv, UnCampoRossoVieneControllatoAncheSeNonCambia)
{
    apri();
    f->Comando(QStringLiteral("Nuovo"));
    f->txt_GotFocus(30);
    f->txt(30)->setText(QStringLiteral("abc"));
    f->txt_LostFocus(30);
    ASSERT_TRUE(InErrore(f->txt(30)));
    // The detour through field 40 empties msStato, so the message expected at the end can only
    // come from the second exit from field 30.
    f->txt_GotFocus(40);
    f->txt_LostFocus(40);
    EXPECT_EQ(f->msStato, QString()) << "leaving a field clears the message";
    f->txt_GotFocus(30);
    f->txt_LostFocus(30);
    EXPECT_TRUE(InErrore(f->txt(30)));
    EXPECT_EQ(f->msStato, QStringLiteral("Campo numerico: valore non valido"));
}

// The hyphen error does not stop the account look-up: the field is marked, and its label still
// shows the account's name.
TEST_P(CampiDettDiv, ContoConTrattinoRestaDecodificato)
{
    apri();
    f->Comando(QStringLiteral("Nuovo"));
    f->txt_GotFocus(20);
    f->txt(20)->setText(QStringLiteral("05-01001"));
    f->txt_LostFocus(20);
    EXPECT_TRUE(InErrore(f->txt(20)));
    EXPECT_EQ(f->Lab(20)->text(), QStringLiteral("Rossi Spa"));
}

TEST_P(CampiDettDiv, ImpostazioniDelCaricamento)
{
    // Both obligations are set to "S" on purpose, so the loop below shows that type "F" overrides
    // them.
    apri([](frmPNDettDiv &d) {
        d.osTipoArcPn = QStringLiteral("F");
        d.osObbProtocollo = QStringLiteral("S");
        d.osObbDocumento = QStringLiteral("S");
        d.osPreDoc = QStringLiteral(".");
        d.osNumDoc = QStringLiteral("12");
        d.osDataDoc = QStringLiteral("05/03/2026");
        d.osPreProt = QStringLiteral("V");
        d.osNumProt = QStringLiteral("4");
        d.osDataProt = QStringLiteral("06/03/2026");
        d.osMoneta = QStringLiteral("USD");
        d.osMonCee = QStringLiteral("S");
        d.obInIns = true;
    });
    EXPECT_EQ(HelpContextID(*f), 41101);
    EXPECT_TRUE(f->windowTitle().startsWith(
        QStringLiteral("Dettagli Movimenti Prima Nota - Diversi a diversi Extracontabile")));
    // The "." prefix is left out of the document label, while a real prefix is joined with a
    // slash, as in "V/4".
    EXPECT_EQ(f->Lab(160)->text(), QStringLiteral("12     05/03/2026"));
    EXPECT_EQ(f->Lab(151)->text(), QStringLiteral("V/4     06/03/2026"));
    for (const char *c : { "PreProt", "NumProt", "DataProt", "PreDoc", "NumDoc", "DataDoc" })
        EXPECT_FALSE(obbligatorio(c)) << c << ": never obligatory off the books";
    // isVisibleTo asks whether the panel would appear if the form were shown, so this test needs
    // no window on screen.
    EXPECT_TRUE(f->picValuta->isVisibleTo(f.get()));
    EXPECT_FALSE(f->txt(50)->isEnabled()) << "a fixed euro rate is not typed";
    EXPECT_FALSE(f->PicControPartita->isVisibleTo(f.get()));
    f->Comando(QStringLiteral("Nuovo"));
    // A new line starts with the document number and protocol prefix handed over at opening.
    EXPECT_EQ(f->txt(110)->text(), QStringLiteral("12"));
    EXPECT_EQ(f->txt(70)->text(), QStringLiteral("V"));
}

// Also covers the tests of this suite defined further down, since they use the same fixture name.
INSTANTIATE_TEST_SUITE_P(Motori, CampiDettDiv, PN_MOTORI_DB);

} // namespace pn::test

namespace pn::test {

struct CasoNote
{
    const char *nome;
    const char *conto;
    const char *titolo; // empty: no notes shown
    const char *testo;
};

TEST_P(CampiDettDiv, NoteDelClienteODelFornitore)
{
    // Gives accounts of Tipo '2' a known note, so the supplier's row can expect an exact text.
    esegui(QStringLiteral("UPDATE PianoConti SET NoteCF = 'consegna al mattino' WHERE Tipo = '2'"));
    const std::vector<CasoNote> casi {
        { "cliente", Cliente, "Note Cliente", "paga a 60 giorni" },
        { "fornitore", Fornitore, "Note Fornitore", "consegna al mattino" },
        { "altroConto", Banca, "", "" },
    };
    apri();
    for (const CasoNote &c : casi) {
        SCOPED_TRACE(c.nome);
        // The editor stays open across the rows, so the line begun by the previous one is
        // cancelled before another is started.
        f->Comando(QStringLiteral("Annulla"));
        f->Comando(QStringLiteral("Nuovo"));
        // Hyphens are removed because typing one in the account field is itself an error.
        f->txt(20)->setText(QString::fromLatin1(c.conto).remove(u'-'));
        f->CampoCambiato(20);
        // Counted before the click, so the bank account can prove that no message was added rather
        // than that none exists.
        const size_t prima = messaggi.Messaggi().size();
        f->comNoteCF->click();
        if (*c.titolo == 0) {
            EXPECT_EQ(messaggi.Messaggi().size(), prima);
            continue;
        }
        // Stops here if nothing was shown; otherwise Ultimo could return the message of an earlier
        // row.
        ASSERT_EQ(messaggi.Messaggi().size(), prima + 1);
        EXPECT_EQ(messaggi.Ultimo().titolo(), QString::fromLatin1(c.titolo));
        EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromLatin1(c.testo));
    }
}

TEST_P(CampiDettDiv, IlContatoreDelleRigheNonTieneIlFuoco)
{
    riga(1, Banca, "D", "10");
    apri();
    f->show();
    f->activateWindow();
    // Lets the work deferred by opening finish first, so that it cannot move the focus later and
    // make the check pass by itself.
    ASSERT_TRUE(AttendiAzioniDifferite(*f));
    f->txtRiga->setFocus();
    // Polled, because the focus may be handed on only after events have been processed.
    EXPECT_TRUE(AttendiFinche([this] { return f->focusWidget() != f->txtRiga; }));
}

} // namespace pn::test

namespace pn::test {

TEST_P(CampiDettDiv, LatoEIvaPerCassaDaiControlli)
{
    apri();
    f->Comando(QStringLiteral("Nuovo"));
    // Credit is clicked before debit, so the final "D" must come from a click and not from a
    // starting value.
    f->OptAvere->click();
    EXPECT_EQ(f->txt(40)->text(), QStringLiteral("A"));
    f->OptDare->click();
    EXPECT_EQ(f->txt(40)->text(), QStringLiteral("D"));
    f->Che(290)->setTristate(true);
    // The partial state must give an empty text, distinct from the "N" of an unchecked box.
    const std::pair<Qt::CheckState, const char *> stati[]
        = { { Qt::Checked, "S" }, { Qt::Unchecked, "N" }, { Qt::PartiallyChecked, "" } };
    for (const auto &[stato, testo] : stati) {
        f->Che(290)->setCheckState(stato);
        EXPECT_EQ(f->txt(290)->text(), QString::fromLatin1(testo));
    }
}

} // namespace pn::test
