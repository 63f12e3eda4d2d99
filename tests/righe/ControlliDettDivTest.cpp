/*
 * Checks the tests an entry must pass before it is saved, running most of them as tables of cases
 * on one database per test. Controllo covers unsaved changes, missing lines, balance and document
 * total; FaiInsoluto covers the shape of an unpaid bill; the last fixture covers the cash-basis
 * VAT flag and the register prefix. A case usually seeds its lines, opens the window with its
 * properties, queues the operator's answers and only then calls the check. Messages pile up from
 * case to case, so their count is taken before the call and only what follows is compared.
 */
#include "BancoRighe.h"

#include "common/frmMsgCom.h"
#include "kit/ui/MarcaErrore.h"

namespace pn::test {

// --- checks before saving ------------------------------------------------------------------------

struct CasoControllo
{
    const char *nome;
    std::vector<std::tuple<const char *, const char *, const char *>> righe; // side, entry amount, management
    // Empty leaves the currency that the bench gives the window.
    const char *moneta;
    bool nuova;
    // Goes into both document totals of the window. Only a new entry is compared with it, and an
    // empty text or "0" asks nothing.
    const char *totDoc;
    // When true, a field of the shown line is altered and left unsaved before the check runs.
    bool inSospeso;
    // Replies in the order in which the questions are expected: 1 consents and 2 refuses.
    std::vector<int16_t> risposte;
    std::vector<const char *> messaggi;
    bool esito;
};

class ControlloDettDiv : public ProvaDettDiv
{
};

TEST_P(ControlloDettDiv, MessaggiInOrdineEdEsito)
{
    // In saldoUnCentesimo 100 against 99.99 is off by 0.01 in both amounts, yet one message is
    // expected: the first refusal ends the check. In centesimoInMonetaCorrente the entry amounts
    // agree at 100 and only the management ones, 50 and 49.99, differ. A consent instead moves on
    // to the next question, as entrambeLeDomandeInOrdine shows with a total of 0 against a
    // document of 500.
    const std::vector<CasoControllo> casi {
        { "rigaInSospeso", { { "D", "10", "10" }, { "A", "10", "10" } }, "", false, "", true, {},
            { "Salvare i dati prima di uscire" }, false },
        { "nessunaRiga", {}, "", true, "", false, {}, { "Impossibile uscire senza aver inserito i dati" },
            false },
        { "saldoUnCentesimo", { { "D", "100", "100" }, { "A", "99.99", "99.99" } }, "", false, "", false, {},
            { "Totale Dare diverso dal totale Avere (0,01)" }, false },
        { "centesimoInMonetaCorrente", { { "D", "100", "50" }, { "A", "100", "49.99" } }, "USD", false, "",
            false, {}, { "Totale nella moneta corrente Dare diverso dal totale Avere (0,01)" }, false },
        { "documentoDiversoNo", { { "D", "400", "400" }, { "A", "400", "400" } }, "", true, "500", false,
            { 2 }, { "Totale Dare diverso da quello indicato, Confermi" }, false },
        { "documentoDiversoSi", { { "D", "400", "400" }, { "A", "400", "400" } }, "", true, "500", false,
            { 1 }, { "Totale Dare diverso da quello indicato, Confermi" }, true },
        { "documentoVuotoNessunaDomanda", { { "D", "300", "300" }, { "A", "300", "300" } }, "", true, "",
            false, {}, {}, true },
        { "documentoZeroNessunaDomanda", { { "D", "300", "300" }, { "A", "300", "300" } }, "", true, "0",
            false, {}, {}, true },
        { "esistenteNonGuardaIlDocumento", { { "D", "400", "400" }, { "A", "400", "400" } }, "", false, "500",
            false, {}, {}, true },
        { "totaleZeroSi", { { "D", "0", "0" }, { "A", "0", "0" } }, "", false, "", false, { 1 },
            { "Totale documento a 0, Confermi" }, true },
        { "entrambeLeDomandeInOrdine", { { "D", "0", "0" } }, "", true, "500", false, { 1, 1 },
            { "Totale Dare diverso da quello indicato, Confermi", "Totale documento a 0, Confermi" }, true },
        { "secondaDomandaNo", { { "D", "0", "0" } }, "", true, "500", false, { 1, 2 },
            { "Totale Dare diverso da quello indicato, Confermi", "Totale documento a 0, Confermi" }, false },
    };
    for (const CasoControllo &c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so the lines of the previous one are removed and numbering
        // starts again from 1.
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        int n = 0;
        for (const auto &[lato, mon, imp] : c.righe)
            riga(++n, Banca, lato, mon, imp);
        apri([&](frmPNDettDiv &d) {
            if (*c.moneta)
                d.osMoneta = QString::fromLatin1(c.moneta);
            d.obInIns = c.nuova;
            d.osTotDocum = QString::fromLatin1(c.totDoc);
            d.osTotDocumMon = QString::fromLatin1(c.totDoc);
        });
        // setText changes the field without saving, which leaves the line pending and must stop
        // Controllo before it looks at the totals.
        if (c.inSospeso)
            f->txt(140)->setText(QStringLiteral("cambiata"));
        const size_t prima = messaggi.Messaggi().size();
        for (int16_t r : c.risposte)
            messaggi.Rispondi(r);
        EXPECT_EQ(f->Controllo(), c.esito);
        QStringList attesi, visti;
        for (const char *m : c.messaggi)
            attesi << QString::fromUtf8(m);
        for (size_t i = prima; i < messaggi.Messaggi().size(); ++i)
            visti << messaggi.Messaggi()[i].testo();
        // Comparing whole lists checks the order and also that nothing else was shown.
        EXPECT_EQ(visti, attesi);
        // The title belongs to the messages about totals; the cases with a pending change or with
        // no lines are left out.
        if (!visti.isEmpty() && !c.inSospeso && n > 0) {
            EXPECT_EQ(messaggi.Ultimo().titolo(), QStringLiteral("Controllo quadratura registrazione"));
        }
        // An answer left over means that an expected question was never asked, and it would
        // otherwise be consumed by the next case.
        EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
    }
}

// A question that could not be shown (the message window busy) used to count as consent.
TEST_P(ControlloDettDiv, UnaDomandaNonMostrataNonEUnSi)
{
    struct Caso
    {
        const char *nome;
        bool nuova;
        const char *dare;
    };
    // Each case meets one of the two questions: a new entry of 400 against a document of 500, and
    // an existing entry whose total is 0.
    for (const Caso &c : { Caso { "documentoDiverso", true, "400" }, Caso { "totaleZero", false, "0" } }) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        riga(1, Banca, "D", c.dare);
        riga(2, Banca, "A", c.dare);
        apri([&](frmPNDettDiv &d) {
            d.obInIns = c.nuova;
            d.osTotDocum = QStringLiteral("500");
        });
        // It starts as true, so the test also fails if the callback never runs.
        bool esito = true;
        // The callback runs while the message below is on screen, so the question raised by
        // Controllo finds the window busy. The 1 answers the outer message and must not be taken
        // as a consent to the inner one.
        messaggi.Rispondi(1, [&] { esito = f->Controllo(); });
        frmMsgCom::msgCom(QStringLiteral("Messaggio in attesa"));
        EXPECT_FALSE(esito);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, ControlloDettDiv, PN_MOTORI_DB);

// --- unpaid bill ---------------------------------------------------------------------------------

struct CasoInsoluto
{
    const char *nome;
    std::vector<std::pair<const char *, const char *>> righe; // kind, side, in RigReg order
    // "S" in either case asks for an unpaid bill; with "N" the lines are not examined.
    const char *causale;
    int16_t risposta; // 0: no question
    // Only the first part of the text, as the closing question is the same for the three refusals;
    // null when nothing is to be shown.
    const char *messaggio;
    // The first is what FaiInsoluto returns, whether the save may go on; the second is whether the
    // entry counts as an unpaid bill. They part when the operator gives up the bill but keeps the
    // entry: true and false.
    bool esito, valido;
};

class InsolutoDettDiv : public ProvaDettDiv
{
};

TEST_P(InsolutoDettDiv, FormaDiUnInsoluto)
{
    // A valid bill has one or two lines, the first of kind "3" and in debit. The line of
    // causaleNormale would fail on both counts but passes because its causal is not an unpaid one,
    // while treRighe fails on the count alone.
    const std::vector<CasoInsoluto> casi {
        { "causaleNormale", { { "2", "A" } }, "N", 0, nullptr, true, false },
        { "unaRigaClienteInDare", { { "3", "D" } }, "S", 0, nullptr, true, true },
        { "clienteInDareEBanca", { { "3", "d" }, { "1", "A" } }, "s", 0, nullptr, true, true },
        { "clienteInAvereAnnulla", { { "3", "A" }, { "1", "D" } }, "S", 1,
            "Per registrare un insoluto la prima riga deve essere in dare", true, false },
        { "clienteInAvereModifica", { { "3", "A" }, { "1", "D" } }, "S", 2,
            "Per registrare un insoluto la prima riga deve essere in dare", false, false },
        { "treRighe", { { "3", "D" }, { "1", "A" }, { "1", "A" } }, "S", 1,
            "Troppe righe di dettaglio per un insoluto", true, false },
        { "fornitore", { { "2", "D" } }, "S", 2,
            "Per registrare un insoluto la prima riga deve essere di un cliente", false, false },
    };
    for (const CasoInsoluto &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        // Written in reverse so that the table's order is not the lines' order.
        for (int n = static_cast<int>(c.righe.size()); n >= 1; --n)
            riga(n, Cliente, c.righe[static_cast<size_t>(n - 1)].second, "10", nullptr,
                c.righe[static_cast<size_t>(n - 1)].first);
        apri([&](frmPNDettDiv &d) { d.osCausInsoluto = QString::fromLatin1(c.causale); });
        const size_t prima = messaggi.Messaggi().size();
        if (c.risposta)
            messaggi.Rispondi(c.risposta);
        // Cleared just before the call, so that a true found afterwards can only come from
        // FaiInsoluto.
        f->mbInsolutoOk = false;
        EXPECT_EQ(f->FaiInsoluto(), c.esito);
        EXPECT_EQ(f->mbInsolutoOk, c.valido);
        if (c.messaggio) {
            // Asserted, because Ultimo below would otherwise read a message that belongs to an
            // earlier case.
            ASSERT_EQ(messaggi.Messaggi().size(), prima + 1);
            EXPECT_EQ(messaggi.Ultimo().testo(),
                QString::fromUtf8(c.messaggio)
                    + QStringLiteral(
                        "\r\nVuoi completare la registrazione ed annullare creazione insoluto\r\n"
                        "o vuoi modificare la registrazione?"));
            // The order of the buttons gives the answers their meaning: 1 is "&Annulla" and 2 is
            // "&Modifica".
            EXPECT_EQ(messaggi.Ultimo().pulsanti(),
                (QStringList { QStringLiteral("&Annulla"), QStringLiteral("&Modifica") }));
        } else {
            EXPECT_EQ(messaggi.Messaggi().size(), prima);
        }
    }
}

// Only "&Annulla" saves the lines as an ordinary entry: the question arriving while another message
// waits (a host command, a timer) answers nothing, and nothing is saved.
TEST_P(InsolutoDettDiv, FinestraGiaInUsoNonSalva)
{
    // A customer's line in credit is a shape that makes FaiInsoluto ask its question.
    riga(1, Cliente, "A", "10", nullptr, "3");
    riga(2, Banca, "D", "10");
    apri([](frmPNDettDiv &d) { d.osCausInsoluto = QStringLiteral("S"); });
    bool esito = true;
    messaggi.Rispondi(1, [&] { esito = f->FaiInsoluto(); });
    frmMsgCom::msgCom(QStringLiteral("Un altro messaggio"), QStringLiteral("&Si"), QStringLiteral("&No"));
    EXPECT_FALSE(esito);
    EXPECT_FALSE(f->mbInsolutoOk);
    // The inner question leaves no trace among the messages: only the outer one was shown.
    EXPECT_EQ(messaggi.Testi(), QStringList { QStringLiteral("Un altro messaggio") });
}

INSTANTIATE_TEST_SUITE_P(Motori, InsolutoDettDiv, PN_MOTORI_DB);

// --- VAT on a cash basis and the register prefix -------------------------------------------------

struct CasoIvaCassa
{
    const char *nome;
    const char *attiva;
    // Last day of the cash-basis window, as day/month/year; when empty the flag is not set.
    const char *fineFinestra;
    const char *conto;
    const char *numDoc;
    // Marks the date field as wrong although its text is a good date, so it is the mark that
    // decides.
    bool dataInErrore;
    const char *atteso; // the flag afterwards
    bool messaggio;
};

class IvaCassaDettDiv : public ProvaDettDiv
{
};

TEST_P(IvaCassaDettDiv, IlFlagSegueLaFatturaDelDocumento)
{
    // Two invoices of document 12 of 10/01/2026 on the customer: the lower year and number decides.
    for (const char *t : { "2026, 20, 'N'", "2025, 30, 's'", "2026, 10, 'N'" }) {
        // Each text splits into year, number and an already quoted flag. The row that decides is
        // 2025/30: its year is lower although its number is the highest, it is neither first nor
        // last to be written, and its lower-case 's' must count as S.
        const QStringList p = QString::fromLatin1(t).split(QStringLiteral(", "));
        esegui(
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, PreDoc, NumDoc, DataDoc, IvaPerCassa) VALUES "
                           "(%1, %2, '.', '12', '2026-01-10', %3)")
                .arg(p[0], p[1], p[2]));
        // The header carries the document and this line carries the account; both are needed for
        // an invoice to be found for that customer.
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, GruppoPartita, MastroPartita, "
            "ContoPartita) VALUES (%1, %2, 1, 1, '05', '01', '001')")
                   .arg(p[0], p[1]));
    }
    // documentoMancante is the only case with a message: the conditions are met, but there is no
    // document 99. The others end on "N" in silence. For dopoLaFineDellaFinestra both the document
    // date and the period date fall after 31/12/2025.
    const std::vector<CasoIvaCassa> casi {
        { "nonInUso", "N", "31/12/2026", Cliente, "12", false, "N", false },
        { "documentoTrovato", "S", "31/12/2026", Cliente, "12", false, "S", false },
        { "dopoLaFineDellaFinestra", "S", "31/12/2025", Cliente, "12", false, "N", false },
        { "finestraVuota", "S", "", Cliente, "12", false, "N", false },
        { "documentoMancante", "S", "31/12/2026", Cliente, "99", false, "N", true },
        { "contoGenerale", "S", "31/12/2026", Banca, "12", false, "N", false },
        { "dataInErrore", "S", "31/12/2026", Cliente, "12", true, "N", false },
    };
    for (const CasoIvaCassa &c : casi) {
        SCOPED_TRACE(c.nome);
        apri([&](frmPNDettDiv &d) {
            d.osIvaCassaAttiva = QString::fromLatin1(c.attiva);
            d.osDataIvaPerCassaA = QString::fromLatin1(c.fineFinestra);
            d.otDataPeriodo = QDate(2026, 3, 1);
        });
        f->Comando(QStringLiteral("Nuovo"));
        f->txt(20)->setText(QString::fromLatin1(c.conto));
        // Setting the text does not look the account up, so it is done here before the check,
        // which treats a customer and a general account differently.
        f->MostraConto(true);
        f->txt(100)->setText(QStringLiteral("."));
        f->txt(110)->setText(QString::fromLatin1(c.numDoc));
        f->txt(120)->setText(QStringLiteral("10/01/2026"));
        if (c.dataInErrore)
            SegnaErrore(f->txt(120), ctx.glColoreErrore);
        const size_t prima = messaggi.Messaggi().size();
        f->IvaPerCassaControlla();
        // The flag is held twice, as text in txt(290) and as a tick in Che(290), and the two must
        // agree.
        EXPECT_EQ(f->txt(290)->text(), QString::fromLatin1(c.atteso));
        EXPECT_EQ(f->Che(290)->isChecked(), *c.atteso == 'S');
        EXPECT_EQ(messaggi.Messaggi().size(), prima + (c.messaggio ? 1 : 0));
        if (c.messaggio) {
            EXPECT_EQ(messaggi.Ultimo().testo(),
                QStringLiteral(
                    "Documento da incassare/pagare non trovato: impossibile impostare automaticamente il "
                    "flag iva per cassa"));
        }
    }
}

// One prefix typed for one kind of causal. With toccato false the check must leave the field
// alone, colour included.
struct CasoPrefisso
{
    const char *nome;
    const char *causale;
    const char *prefisso;
    bool errore;
    bool toccato;
};

TEST_P(IvaCassaDettDiv, PrefissoDelRegistroSecondoLaCausale)
{
    // Each parameter is a list of one-letter prefixes: "AB" admits A or B, in either case, but not
    // "AB" itself, which venditeLungo expects as an error. An empty prefix is accepted.
    host.ImpostaParametro(QStringLiteral("Ditta.EleRegIvaVen"), QStringLiteral("AB"));
    host.ImpostaParametro(QStringLiteral("Ditta.EleRegIvaAcq"), QStringLiteral("C"));
    host.ImpostaParametro(QStringLiteral("Ditta.EleRegIvaCorr"), QStringLiteral("R"));
    const std::vector<CasoPrefisso> casi {
        { "venditeValido", "VS", "B", false, true },
        { "venditeMinuscolo", "vs", "b", false, true },
        { "venditeLungo", "VS", "AB", true, true },
        { "venditeVuoto", "IS", "", false, true },
        { "acquistiFuoriElenco", "AS", "B", true, true },
        { "corrispettivi", "CV", "R", false, true },
        { "altraCausale", "X", "ZZ", false, false },
    };
    apri();
    for (const CasoPrefisso &c : casi) {
        SCOPED_TRACE(c.nome);
        f->osTipoCausale = QString::fromLatin1(c.causale);
        // One window serves all the cases, so the error mark left by the previous one is removed
        // and a known colour is set. After the error of venditeLungo, venditeVuoto must start from
        // a field without a mark.
        ImpostaSfondoCampo(f->txt(70), 0x123456);
        TogliErrore(f->txt(70), 0x123456);
        f->txt(70)->setText(QString::fromLatin1(c.prefisso));
        f->VerifEleRegIvaOK();
        EXPECT_EQ(InErrore(f->txt(70)), c.errore);
        // A colour still equal to the one set above shows that the check did not repaint the
        // field.
        if (!c.toccato) {
            EXPECT_EQ(ColoreMostrato(f->txt(70)), 0x123456);
        }
        // The check judges the text without rewriting it: a lower-case "b" is accepted and stays
        // as typed.
        EXPECT_EQ(f->txt(70)->text(), QString::fromLatin1(c.prefisso));
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, IvaCassaDettDiv, PN_MOTORI_DB);

} // namespace pn::test
