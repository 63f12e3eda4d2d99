// The cash-payment dialog offscreen over a company database, on both engines: its proposals, the
// causal's proposals as the operator changes it, the date's fiscal-year table, the checks of
// "&Ok" and "&Annulla", and the invoice editor's side that opens it and takes its answers back.

#include "scadenziario/frmIncAutom.h"
#include "header/DettaglioFattura.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/lookup/frmAiuto.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MarcaErrore.h"
#include "scadenziario/IncassoDettFat.h"
#include "support/AiutiProva.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/StatoProgramma.h"
#include "support/TestiProva.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace pn::test {

namespace {

using pn::test::T;

// Builds the dialog on a database holding a few causals and accounts, with the fiscal year 2026
// and the default codes served by an in-memory host. Tests open it with `apri`, act through
// `digita` and the click handlers, then read the fields, the error marks and the scripted
// messages.
class ProvaIncAutom : public DbProva
{
protected:
    void SetUp() override
    {
        // The base comes first: the steps below already use its context, connection and database
        // key.
        DbProva::SetUp();
        stato = std::make_unique<StatoProgramma>();
        // Both contexts get the same host: the dialog is built on `ctx`, while the lookup library
        // is started on `gContesto()`.
        ctx.ggMenuClient = &host;
        gContesto().ggMenuClient = &host;
        // The year runs from 01/01/2026 to 31/12/2026 with the previous one closed, and the common
        // cash account is 18-01-001. The date tests change some of these values while the dialog
        // is open.
        for (const auto &[nome, valore] :
            std::initializer_list<std::pair<const char *, const char *>> { { "CoGe.AnnoCorr", "2026" },
                { "CoGe.DataInizCont", "01/01/2026" }, { "CoGe.DataFineCont", "31/12/2026" },
                { "CoGe.ApertoPrec", "N" }, { "CauCon.SaldaCauIncassi", "INC" },
                { "CauCon.SaldaCauPagamenti", "PAG" }, { "CauCon.GruppoCassaCont", "18" },
                { "CauCon.MastroCassaCont", "01" }, { "CauCon.ContoCassaCont", "001" } })
            host.ImpostaParametro(QString::fromLatin1(nome), QString::fromLatin1(valore));
        // Each causal stands for one case of the proposals: INC has its own account, CPC only a
        // counterpart account, PAG a description but no account, and NOA neither account nor
        // description.
        esegui(QStringLiteral(
            "INSERT INTO Causali (Causale, Descrizione, TipoCausale, DescrAgg, PartGruppo, PartMastro, "
            "PartConto, CoPartGruppo, CoPartMastro, CoPartConto) VALUES "
            "('INC', 'Incasso', 'C', 'Incasso fattura', '18', '02', '001', NULL, NULL, NULL), "
            "('PAG', 'Pagamento', 'C', 'Pagamento fattura', NULL, NULL, NULL, NULL, NULL, NULL), "
            "('CPC', 'Con contropartita', 'C', 'Pagato con banca', NULL, NULL, NULL, '18', '03', '001'), "
            "('NOA', 'Senza conti', 'C', NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
        // Codes outside these four accounts are unknown to the dialog, which is what the tests
        // with 99-99-99 rely on.
        esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) VALUES "
                              "('18', '01', '001', 'Cassa', '1'), ('18', '02', '001', 'Cassa sede', '1'), "
                              "('18', '03', '001', 'Banca', '1'), ('02', '01', '201', 'Bianchi Srl', '2')"));
        AvviaAiuti(lib, host, gContesto(), conn, chiave);
    }

    void TearDown() override
    {
        // The action is shared by all lists and may hold references to a test's local variables,
        // which are gone by now, so it is removed first.
        frmAiuto::ImpostaAzioneProva({});
        // The dialog goes before the program state and the database it was opened on.
        d.reset();
        stato.reset();
        DbProva::TearDown();
    }

    // Opens a new dialog in place of an earlier one. The members are set before `Carica`, because
    // loading already makes the proposals from them: with the default "A" and 12 March 2026,
    // causal PAG and date 12/03/2026.
    frmIncAutom &apri(const char *tipoCausale = "A", QDate data = QDate(2026, 3, 12))
    {
        d = std::make_unique<frmIncAutom>(ctx);
        d->osTipoCausale = QString::fromLatin1(tipoCausale);
        d->oiAnno = 2026;
        d->otDataReg = data;
        d->oiMaxLength = 40;
        d->Carica();
        return *d;
    }

    // The operator types into a field and leaves it.
    void digita(int campo, const char *testo)
    {
        // Entering comes before setting the text because it can rewrite the field (18-03-001
        // becomes 1803001); the checks and proposals then run on leaving.
        d->txt_GotFocus(campo);
        d->txt(campo)->setText(QString::fromUtf8(testo));
        d->txt_LostFocus(campo);
    }

    std::unique_ptr<StatoProgramma> stato;
    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    LibreriaAiuti lib;
    std::unique_ptr<frmIncAutom> d;
};

// Causal INC carries account 18-02-001, yet the dialog opens on 18-01-001: at opening the common
// account wins, while a later change of causal lets the causal's account win.
TEST_P(ProvaIncAutom, AtOpeningTheCausalOfItsKindAndTheCommonCashAccount)
{
    apri("V");
    EXPECT_EQ(d->txt(5)->text(), QStringLiteral("12/03/2026"));
    EXPECT_EQ(d->txt(10)->text(), QStringLiteral("INC"));
    EXPECT_EQ(d->Lab(10)->text(), QStringLiteral("Incasso"));
    EXPECT_EQ(d->txt(30)->text(), QStringLiteral("Incasso fattura"));
    // the causal's own account gives way to the common cash account
    EXPECT_EQ(d->txt(20)->text(), QStringLiteral("18-01-001"));
    EXPECT_EQ(d->Lab(20)->text(), QStringLiteral("Cassa"));
    EXPECT_EQ(d->osTipoConto, QStringLiteral("1"));
    EXPECT_EQ(d->txt(30)->maxLength(), 40);
    for (int i : { 5, 10, 20 })
        EXPECT_FALSE(InErrore(d->txt(i))) << i;
    // The proposals are checked at opening too, but valid ones raise neither a mark nor a message.
    EXPECT_TRUE(messaggi.Messaggi().empty());

    // only an exact "V" proposes the collection causal
    apri("v");
    EXPECT_EQ(d->txt(10)->text(), QStringLiteral("PAG"));
    EXPECT_EQ(d->txt(30)->text(), QStringLiteral("Pagamento fattura"));
}

// The steps build on each other: each one starts from the account and description the previous
// causal left.
TEST_P(ProvaIncAutom, ChangingTheCausalProposesItsDescriptionAndAccount)
{
    apri("V");
    digita(10, "CPC"); // no account of its own: its counterpart account
    EXPECT_EQ(d->txt(30)->text(), QStringLiteral("Pagato con banca"));
    EXPECT_EQ(d->txt(20)->text(), QStringLiteral("18-03-001"));
    EXPECT_EQ(d->Lab(20)->text(), QStringLiteral("Banca"));
    digita(10, "INC"); // an account of its own
    EXPECT_EQ(d->txt(20)->text(), QStringLiteral("18-02-001"));
    // The account kept is the one INC has just put there, 18-02-001, not the common cash account
    // of the opening.
    digita(10, "NOA"); // neither: the description is replaced, the account stays
    EXPECT_EQ(d->txt(30)->text(), QString());
    EXPECT_EQ(d->txt(20)->text(), QStringLiteral("18-02-001"));
    // leaving the causal unchanged keeps what the operator typed
    digita(30, "a mano");
    // NOA has no description, so if the proposal ran again here the typed text would be blanked.
    digita(10, "NOA");
    EXPECT_EQ(d->txt(30)->text(), QStringLiteral("a mano"));
}

// An unknown causal or account used to be accepted.
TEST_P(ProvaIncAutom, UnknownCodesAreMarkedAndOkRefusesThem)
{
    apri();
    digita(10, "NONCE");
    EXPECT_TRUE(InErrore(d->txt(10)));
    d->ComOk_Click();
    // Ok checks the codes itself and names the field it refuses.
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Codice inesistente nel campo Causale: NONCE"));
    EXPECT_FALSE(d->obOk);
    // The causal is put right first, so that the next refusal can only concern the account.
    digita(10, "PAG");
    EXPECT_FALSE(InErrore(d->txt(10)));
    // The code is split as two digits, two digits and the rest, so 999999 is shown, and named in
    // the message, as 99-99-99.
    digita(20, "999999");
    EXPECT_TRUE(InErrore(d->txt(20)));
    // An unknown account also clears the account type, so the type of the earlier valid account
    // does not linger.
    EXPECT_TRUE(d->osTipoConto.isEmpty());
    d->ComOk_Click();
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Codice inesistente nel campo Conto: 99-99-99"));
    EXPECT_TRUE(d->Caricata());
}

TEST_P(ProvaIncAutom, AnAccountTypedWithDashesIsRefusedUntilTypedWithout)
{
    apri();
    // This account exists; it is refused only for the way it was typed.
    digita(20, "18-03-001");
    EXPECT_EQ(messaggi.Ultimo().testo(), T(testiincautom::NoTrattino));
    EXPECT_TRUE(InErrore(d->txt(20)));
    d->ComOk_Click();
    EXPECT_EQ(messaggi.Ultimo().testo(), T(testiincautom::Correggere));
    // entering the field shows the plain code; left without dashes it is right again
    d->txt_GotFocus(20);
    EXPECT_EQ(d->txt(20)->text(), QStringLiteral("1803001"));
    d->txt_LostFocus(20);
    EXPECT_FALSE(InErrore(d->txt(20)));
    // The text is the same as the one refused above. What differs is the error mark, so the text
    // alone does not tell whether the field is right.
    EXPECT_EQ(d->txt(20)->text(), QStringLiteral("18-03-001"));
}

TEST_P(ProvaIncAutom, MissingCausalOrAccount)
{
    apri();
    for (int campo : { 10, 20 }) {
        digita(campo, "");
        d->ComOk_Click();
        EXPECT_EQ(messaggi.Ultimo().testo(), T(testiincautom::MancaDato));
        EXPECT_FALSE(d->obOk);
        // The field is filled again so that the next round has a single missing value; otherwise
        // the causal would still be empty when the account is tried.
        digita(campo, campo == 10 ? "PAG" : "1801001");
    }
}

// One row of the date table: the date typed, whether the previous year is open ("S" or "N"), and
// the message expected when the field is left.
struct CasoData
{
    const char *nome;
    const char *data;
    const char *apertoPrec;
    const char *messaggio; // nullptr: accepted
};

// The same date can fail for two reasons: 12/03/2025 is outside the movement's year when the
// previous year is open, and in a closed period when it is not. 12/03/2024 is more than a year
// before 01/01/2026, and 05/01/2027 is past 31/12/2026.
TEST_P(ProvaIncAutom, DateTableOfFiscalYearCodes)
{
    const CasoData casi[] = {
        { "NellAnno", "12/03/2026", "N", nullptr },
        { "AltroAnnoAperto", "12/03/2025", "S",
            "La data registrazione non è nell'esercizio contabile indicato dall'anno del movimento: 2026" },
        { "PrecedenteChiuso", "12/03/2025", "N",
            "La data registrazione è di un periodo contabile già chiuso" },
        { "OltreUnAnnoPrima", "12/03/2024", "S",
            "La data registrazione è oltre un anno precedente all'inizio del periodo dell'esercizio "
            "corrente" },
        // the text of this code used to speak of the start of the period
        { "DopoLaFine", "05/01/2027", "N",
            "La data registrazione è successiva alla fine del periodo dell'esercizio corrente" },
    };
    // One dialog serves all the rows while the host's parameter changes under it, so the fiscal
    // year has to be read at each check and not kept from the opening.
    apri();
    for (const CasoData &c : casi) {
        SCOPED_TRACE(c.nome);
        host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QString::fromLatin1(c.apertoPrec));
        // Messages pile up over the rows, so each row compares against the count before it.
        const size_t prima = messaggi.Messaggi().size();
        digita(5, c.data);
        if (c.messaggio) {
            ASSERT_EQ(messaggi.Messaggi().size(), prima + 1);
            EXPECT_EQ(messaggi.Ultimo().testo(), T(c.messaggio));
            EXPECT_TRUE(InErrore(d->txt(5)));
        } else {
            EXPECT_EQ(messaggi.Messaggi().size(), prima);
            EXPECT_FALSE(InErrore(d->txt(5)));
        }
    }
    // the fiscal year cannot be read: any other code
    host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QString());
    // The date lies inside 2026, so only the blank start of the year can be the reason for
    // refusing it.
    digita(5, "13/03/2026");
    EXPECT_EQ(messaggi.Ultimo().testo(),
        T("La data registrazione non è accettabile in base al periodo dell'esercizio"));
    EXPECT_TRUE(InErrore(d->txt(5)));
}

// A text that is no date gets the mark alone; the messages of the fiscal-year check belong to real
// dates.
TEST_P(ProvaIncAutom, ANotADateIsMarkedWithoutTheYearCheck)
{
    apri();
    digita(5, "31/02/xx");
    EXPECT_TRUE(InErrore(d->txt(5)));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// A proposed date outside the invoice's year used to pass when the operator never visited it.
TEST_P(ProvaIncAutom, AProposedDateOutsideTheYearIsRefusedAtOk)
{
    // The date is five days past the end of the fiscal year and is never visited, so the mark can
    // only come from the check made at opening.
    apri("A", QDate(2027, 1, 5));
    EXPECT_TRUE(InErrore(d->txt(5)));
    EXPECT_TRUE(messaggi.Messaggi().empty()) << "the proposal is checked silently";
    d->ComOk_Click();
    const QStringList testi = messaggi.Testi();
    // Exactly one message: Ok gives the general request to correct and does not add the date's own
    // text.
    ASSERT_EQ(testi.size(), 1);
    EXPECT_EQ(testi[0], T(testiincautom::Correggere));
    EXPECT_FALSE(d->obOk);
    EXPECT_TRUE(d->Caricata());
}

// Causal and date are never touched, so this also shows that accepted proposals are handed back
// like typed answers. The account typed as 1803001 comes back with dashes.
TEST_P(ProvaIncAutom, OkHandsTheAnswersBack)
{
    apri();
    digita(20, "1803001");
    digita(30, "contanti");
    d->ComOk_Click();
    EXPECT_TRUE(messaggi.Messaggi().empty()) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_TRUE(d->obOk);
    EXPECT_FALSE(d->Caricata());
    EXPECT_EQ(d->osCausale, QStringLiteral("PAG"));
    EXPECT_EQ(d->osConto, QStringLiteral("18-03-001"));
    EXPECT_EQ(d->osTipoConto, QStringLiteral("1"));
    EXPECT_EQ(d->osCauDescrAgg, QStringLiteral("contanti"));
    EXPECT_EQ(d->otDataReg, QDate(2026, 3, 12));
}

TEST_P(ProvaIncAutom, CancelAsksFirst)
{
    apri();
    // The answer is queued before the click because the question is asked inside it. Answers count
    // the buttons from 1, so 2 is "&No" and 1 is "&Si".
    messaggi.Rispondi(2);
    d->ComAnnulla_Click();
    EXPECT_EQ(messaggi.Ultimo().testo(), T(testiincautom::ConfermaUscita));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), (QStringList { QStringLiteral("&Si"), QStringLiteral("&No") }));
    EXPECT_TRUE(d->Caricata());
    messaggi.Rispondi(1);
    d->ComAnnulla_Click();
    EXPECT_FALSE(d->Caricata());
    EXPECT_FALSE(d->obOk);
}

// The fields differ in the keys they accept: Shift+F2 opens nothing on the causal, while Shift+F12
// does open a list on the account. The description and the date have no list.
TEST_P(ProvaIncAutom, FunctionKeysOpenTheListsOfCausalAndAccountOnly)
{
    using namespace tasti;
    struct Caso
    {
        const char *nome;
        int campo;
        int16_t tasto, maiuscole;
        bool apre;
    };
    // Function-key codes are consecutive, so F2 + 5 is F7 and F2 + 6 is F8.
    const Caso casi[] = {
        { "causaleF2", 10, F2, 0, true },
        { "causaleF7", 10, int16_t(F2 + 5), 0, true },
        { "causaleF8NonApre", 10, int16_t(F2 + 6), 0, false },
        { "causaleMaiuscF2NonApre", 10, F2, modificatori::Maiuscole, false },
        { "contoF11", 20, F11, 0, true },
        { "contoMaiuscF12", 20, F12, modificatori::Maiuscole, true },
        { "descrizioneNonApre", 30, F2, 0, false },
        { "dataNonApre", 5, F2, 0, false },
    };
    std::vector<int16_t> aperte;
    // Runs on each list that opens and notes its key, so the size of `aperte` tells whether the
    // key opened one. It refers to a local variable, hence the reset in TearDown.
    frmAiuto::ImpostaAzioneProva([&](frmAiuto &a) { aperte.push_back(a.oiKeyCode); });
    apri();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        aperte.clear();
        // The handler gets copies, so the table of cases stays as written.
        int16_t tasto = c.tasto, maiusc = c.maiuscole;
        d->txt_KeyUp(c.campo, tasto, maiusc);
        EXPECT_EQ(aperte.size(), c.apre ? 1u : 0u);
    }
}

// --- the editor's side --------------------------------------------------------------------------

// Stands in for the invoice editor: records its unload and the flags it found then.
class EditorProva : public Finestra
{
public:
    explicit EditorProva(IncassoDettFat &i)
        : Finestra(QStringLiteral("frmPNDettFat"))
        , inc(i)
    { }
    // The same object the test drives, so the unload sees its flags as they stand at that moment.
    IncassoDettFat &inc;
    int scaricato = 0;
    bool chiudiDaIncAutom = false;

protected:
    void Form_Unload(bool &annulla) override
    {
        Q_UNUSED(annulla)
        ++scaricato;
        // Copied during the unload, since the test can look only after the whole closing sequence
        // is over.
        chiudiDaIncAutom = inc.mbChiudiDaIncAutom;
    }
};

class EditorIncAutom : public ProvaIncAutom
{
protected:
    void apriDaEditor(const char *dtRifPag = nullptr)
    {
        if (dtRifPag)
            host.ImpostaPersonal(
                QStringLiteral("PN"), QStringLiteral("DtRifPag"), QString::fromLatin1(dtRifPag));
        // A new editor at each call, so its unload count starts from 0 again when a test opens
        // twice.
        editor = std::make_unique<EditorProva>(inc);
        editor->Carica();
        // The operator's choice of an automatic payment: a confirmed dialog leaves it set, a
        // cancelled or closed one clears it.
        inc.mbIncAutom = true;
        // Document date 5 March, then registration date 10 March. The dialog proposes the second,
        // unless the `DtRifPag` setting is "1", which selects the first.
        AperturaIncAutom a { QStringLiteral("A"), QStringLiteral("2026"), QStringLiteral("05/03/2026"),
            QStringLiteral("10/03/2026"), 50 };
        // The callback runs later, when the dialog ends, so it uses only fixture members, which
        // are still alive then.
        inc.GestIncAutom(ctx, *editor, oiInDett, a, [this] { inc.DopoIncAutom(*editor, oiInDett); });
    }
    void TearDown() override
    {
        // The editor goes before the base tears down the program state and the database.
        editor.reset();
        ProvaIncAutom::TearDown();
    }
    // Declared before `editor`, which holds a reference to it, and so destroyed after it.
    IncassoDettFat inc;
    int16_t oiInDett = -1;
    std::unique_ptr<EditorProva> editor;
};

TEST_P(EditorIncAutom, AConfirmedDialogKeepsTheAnswersAndClosesTheEditor)
{
    apriDaEditor();
    frmIncAutom *dlg = inc.Dialogo();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(oiInDett, 3);
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_EQ(dlg->otDataReg, QDate(2026, 3, 10));
    EXPECT_EQ(dlg->txt(30)->maxLength(), 50);
    // This one click runs the whole chain: the dialog closes, the answers are stored, the editor
    // is unloaded and enabled again. No event loop turns in between.
    dlg->ComOk_Click();
    EXPECT_EQ(editor->scaricato, 1);
    EXPECT_TRUE(editor->chiudiDaIncAutom);
    EXPECT_TRUE(inc.mbIncAutom);
    EXPECT_EQ(oiInDett, -1);
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(inc.Dialogo(), nullptr);
    EXPECT_EQ(inc.dati.msCausaleIncAutom, QStringLiteral("PAG"));
    EXPECT_EQ(inc.dati.msContoIncAutom, QStringLiteral("18-01-001"));
    EXPECT_EQ(inc.dati.msTipoContoIncAutom, QStringLiteral("1"));
    EXPECT_EQ(inc.dati.mtDataRegIncAutom, QDate(2026, 3, 10));
    // The editor's members are filled by hand to check that `Registrazione` joins three sources:
    // these members, the invoice number 7 and the answers kept from the dialog, whose description
    // is the one PAG proposed.
    MembriDettFat m;
    m.osTipoCausale = QStringLiteral("A");
    m.osClieForn = QStringLiteral("02-01-201");
    m.oiTipoConto = 2;
    m.osNumDoc = QStringLiteral("17");
    m.osFilePNTest = QStringLiteral("MovPnTes");
    m.osFilePNDet = QStringLiteral("MovPnDett");
    m.osFilePNDetApp = QStringLiteral("MovPnDettApp");
    m.obIntraCee = true;
    const RegistrazioneIncasso r = inc.Registrazione(m, 2026, 7);
    EXPECT_EQ(r.numRegFattura, 7);
    EXPECT_EQ(r.rif.osNumDoc, QStringLiteral("17"));
    EXPECT_EQ(r.arc.osFilePNDetApp, QStringLiteral("MovPnDettApp"));
    EXPECT_TRUE(r.obIntraCee);
    EXPECT_EQ(r.dati.msCauDescrAggIncAutom, QStringLiteral("Pagamento fattura"));
}

// Two ways out with the same result: "&Annulla" needs a confirming answer, the close box does not.
// The second round also shows that the same `inc` can open a dialog again after a cancelled one.
TEST_P(EditorIncAutom, ACancelledOrClosedDialogDropsTheChoiceAndStillClosesTheEditor)
{
    for (bool annulla : { true, false }) {
        SCOPED_TRACE(annulla);
        apriDaEditor();
        if (annulla) {
            messaggi.Rispondi(1);
            inc.Dialogo()->ComAnnulla_Click();
        } else {
            inc.Dialogo()->close(); // the close box asks nothing
        }
        EXPECT_FALSE(inc.mbIncAutom);
        EXPECT_EQ(editor->scaricato, 1);
        EXPECT_TRUE(editor->chiudiDaIncAutom);
        EXPECT_EQ(oiInDett, -1);
    }
}

TEST_P(EditorIncAutom, TheDocumentDateWithDtRifPagAndNothingWhileAnotherChildIsOpen)
{
    apriDaEditor("1");
    EXPECT_EQ(inc.Dialogo()->otDataReg, QDate(2026, 3, 5));
    // Ends the first dialog, so that a null `Dialogo()` further down means the second call opened
    // nothing.
    inc.Dialogo()->ComOk_Click();
    // Another child counts as open from here. The call must leave this value alone, since
    // resetting it would make that child look closed.
    oiInDett = 1;
    // The confirmed dialog unloaded the editor, so it is loaded again before the second attempt.
    editor->Carica();
    AperturaIncAutom a { QStringLiteral("A"), QStringLiteral("2026"), {}, QStringLiteral("10/03/2026"), 50 };
    inc.GestIncAutom(ctx, *editor, oiInDett, a, [] {});
    EXPECT_EQ(inc.Dialogo(), nullptr);
    EXPECT_EQ(oiInDett, 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, ProvaIncAutom, PN_MOTORI_DB);
// Tests belong to the fixture they name and are not inherited, so the derived fixture needs its
// own list of engines.
INSTANTIATE_TEST_SUITE_P(Motori, EditorIncAutom, PN_MOTORI_DB);

} // namespace

} // namespace pn::test
