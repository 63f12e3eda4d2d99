/*
 * Exercises the line page as an editor window uses it: commands go in by name, and the tests check
 * the window's callbacks, the fields, the grid and the table. A command returns an empty string
 * when nothing stops it and otherwise the reason, which the tests compare as text. The window
 * double logs its callbacks in order, and its suPri and suDop hooks let a test refuse a step or
 * fail after it. Most tests bind with collega() first, since that loads the lines and shows the
 * first one. The suites run once for each database engine.
 */
#include "BancoLinee.h"

#include "platform/util/ErroreVb.h"
#include "support/ScelteColMouse.h"

#include <QItemSelectionModel>

namespace pn::test {

namespace {

// A command from a starting point, and the callbacks it brings, in order.
struct CasoOrdine
{
    const char *nome;
    // May be empty. It runs before the log is cleared, so the callbacks it causes are not part of
    // the expected ones.
    std::function<void(PaginaLinee &, QLineEdit &numero, QLineEdit &testo)> prepara;
    const char *tasto;
    // "Pri" and "Dop" entries are the calls before and after a numbered step; what follows the
    // colon is that call's detail, such as a key, a count or an outcome.
    std::vector<const char *> attese;
};

// The table is a local static, built on the first call and shared by the runs on the other
// engines, so a case must not keep state of its own.
const std::vector<CasoOrdine> &casiOrdine()
{
    // Steps nest: in a save, "Pri 13" and "Dop 13" fall between "Pri 10" and "Dop 10". "Dop 7"
    // carries the new line state, 2 when a new line begins and 1 when it is saved or given up.
    // Leaving a changed line logs the whole save first and then the move, which is why "Dop 16"
    // and "Dop 4" appear twice in SuccessivaSalvaPrima.
    static const std::vector<CasoOrdine> casi {
        { "NuovoDaRigaSalvata", {}, "Nuovo", { "Pri 8", "Dop 8", "Dop 7:2" } },
        { "SalvaRigaNuova",
            [](PaginaLinee &p, QLineEdit &, QLineEdit &t) {
                p.EseguiTasto(QStringLiteral("Nuovo"));
                t.setText(QStringLiteral("Nuova"));
            },
            "Salva", { "Pri 3", "Pri 10", "Pri 13", "Dop 13", "Dop 10:ok", "Dop 16", "Dop 4", "Dop 7:1" } },
        { "SalvaRigaCambiata",
            [](PaginaLinee &, QLineEdit &, QLineEdit &t) { t.setText(QStringLiteral("Cambiata")); }, "Salva",
            { "Pri 3", "Pri 10", "Pri 13", "Dop 13", "Dop 10:ok", "Dop 16", "Dop 4" } },
        { "SalvaRigaNonCambiata", {}, "Salva", {} },
        { "AnnullaRigaCambiata",
            [](PaginaLinee &, QLineEdit &, QLineEdit &t) { t.setText(QStringLiteral("X")); }, "Annulla",
            { "Dop 16", "Dop 4" } },
        { "AnnullaRigaNuova",
            [](PaginaLinee &p, QLineEdit &, QLineEdit &) { p.EseguiTasto(QStringLiteral("Nuovo")); },
            "Annulla", { "Dop 16", "Dop 4", "Dop 7:1" } },
        { "CancellaUnaRiga", {}, "Cancella",
            { "Pri 17:1", "Pri 19:2026-1", "Dop 19:2026-1", "Dop 17:ok", "DatRefresh", "Dop 16", "Dop 4" } },
        { "CancellaRigaNuovaAnnulla",
            [](PaginaLinee &p, QLineEdit &, QLineEdit &) { p.EseguiTasto(QStringLiteral("Nuovo")); },
            "Cancella", { "Dop 16", "Dop 4", "Dop 7:1" } },
        { "Successiva", {}, "Successiva", { "Dop 16", "Dop 4" } },
        { "SuccessivaSalvaPrima",
            [](PaginaLinee &, QLineEdit &, QLineEdit &t) { t.setText(QStringLiteral("Y")); }, "Successiva",
            { "Pri 3", "Pri 10", "Pri 13", "Dop 13", "Dop 10:ok", "Dop 16", "Dop 4", "Dop 16", "Dop 4" } },
        { "SuccessivaLasciaNuovaVuota",
            [](PaginaLinee &p, QLineEdit &, QLineEdit &) { p.EseguiTasto(QStringLiteral("Nuovo")); },
            "Successiva", { "Dop 16", "Dop 4", "Dop 7:1" } },
        { "Aggiorna", {}, "Aggiorna", { "DatRefresh", "Dop 16", "Dop 4" } },
        { "Chiudi", {}, "Chiudi", { "ChiudiFrm" } },
        { "Menu", {}, "Menu", { "MenuFrm" } },
    };
    return casi;
}

} // namespace

class OrdineLinee : public ProvaLinee
{
};

// One binding serves all the cases, so the table changes from case to case and their order counts.
// The deletion expects key 2026-1, which exists just once: a second deletion case placed after it
// would find 2026-2 on the first row.
TEST_P(OrdineLinee, OgniComandoChiamaLaFinestraNellOrdineDellaTabella)
{
    collega();
    for (const CasoOrdine &caso : casiOrdine()) {
        SCOPED_TRACE(caso.nome);
        // Every case starts on the first line, as the window opens.
        pagina->EseguiTasto(QStringLiteral("Annulla"));
        pagina->EseguiTasto(QStringLiteral("Inizio"));
        // Taking the log also empties it; this drops what the return to the first line has just
        // caused.
        finestra->prendi();
        if (caso.prepara) {
            caso.prepara(*pagina, *numero, *testo);
            finestra->prendi();
        }
        EXPECT_EQ(pagina->EseguiTasto(QString::fromLatin1(caso.tasto)), QString());
        QStringList attese;
        for (const char *v : caso.attese)
            attese << QString::fromUtf8(v);
        EXPECT_EQ(finestra->prendi(), attese);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, OrdineLinee, PN_MOTORI_DB);

class CicloLinee : public ProvaLinee
{
};

// The table also holds a line of 2025, so three rows prove that the year criterion is applied.
TEST_P(CicloLinee, IlGrigliaMostraSoloLeRigheDellaRegistrazione)
{
    collega();
    EXPECT_EQ(pagina->Modello().rowCount(), 3);
    EXPECT_EQ(pagina->StatoLinPag(), 1);
    EXPECT_EQ(testo->text(), QStringLiteral("A"));
    EXPECT_EQ(contatore->text(), QStringLiteral("1 / 3"));
}

// The invoice editor's grid leaves out line 1: a criterion "above" on the line number.
TEST_P(CicloLinee, UnCriterioMaggioreLasciaFuoriLePrimeRighe)
{
    finestra->criteri = { CriterioRicerca { QStringLiteral("Anno"), OperatoreRicerca::Uguale, 2026 },
        CriterioRicerca { QStringLiteral("NumRif"), OperatoreRicerca::Maggiore, 1 } };
    collega();
    EXPECT_EQ(pagina->Modello().rowCount(), 2);
    EXPECT_EQ(testo->text(), QStringLiteral("B"));
    pagina->EseguiTasto(QStringLiteral("Fine"));
    // Going to the end and back shows that the commands respect the criterion too: the first line
    // reached is number 2, not 1.
    pagina->EseguiTasto(QStringLiteral("Inizio"));
    EXPECT_EQ(numero->text(), QStringLiteral("2"));
    pagina->EseguiTasto(QStringLiteral("Nuovo"));
    testo->setText(QStringLiteral("Quarta"));
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
    // The number is the highest present plus one, 3 + 1 = 4. The "above 1" criterion restricts the
    // reading but gives no value to the new line.
    EXPECT_EQ(testoRiga(4), QStringLiteral("Quarta")) << "the year from the equal criterion only";
    EXPECT_EQ(pagina->Modello().rowCount(), 3);
}

// A label bound to a column shows the line's value, as a field the operator does not edit.
TEST_P(CicloLinee, UnaEtichettaLegataMostraIlValore)
{
    auto *etichetta = new QLabel(finestra.get());
    // The table and the extra field are set before collega(), so the label is already among the
    // fields when the first line is shown.
    pagina->ImpostaTabella(QStringLiteral("FatTest"));
    pagina->DefinisciCampo(QStringLiteral("Anno"), etichetta);
    collega();
    EXPECT_EQ(etichetta->text(), QStringLiteral("2026"));
    pagina->EseguiTasto(QStringLiteral("Successiva"));
    testo->setText(QStringLiteral("Cambiata"));
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
    EXPECT_EQ(testoRiga(2), QStringLiteral("Cambiata"));
    // The year is bound to a label and is also part of the key; three lines still in 2026 show
    // that saving left it as it was.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM FatTest WHERE Anno = 2026")).toInt(), 3);
}

TEST_P(CicloLinee, UnaRigaNuovaRifiutataDalControlloNonVieneScritta)
{
    collega();
    // A non-zero return refuses the step, and the text put in pvRit becomes the command's result.
    finestra->suPri[OpLinee::SalvaRiga] = [](QVariant &pvRit, QVariantList &) {
        pvRit = QStringLiteral("Si può impostare IVA per CASSA SOLO in righe di Clienti o Fornitori");
        return QVariant(1);
    };
    pagina->EseguiTasto(QStringLiteral("Nuovo"));
    testo->setText(QStringLiteral("Nuova"));
    finestra->prendi();
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")),
        QStringLiteral("Si può impostare IVA per CASSA SOLO in righe di Clienti o Fornitori"));
    // The log stops at the refused step: no write was tried and no "Dop" call follows.
    EXPECT_EQ(finestra->prendi(), Voci({ "Pri 3", "Pri 10" }));
    EXPECT_EQ(righe2026(), 3);
    // State 2 is a new line not yet saved. It stays in the fields to be corrected, and the grid
    // does not count it.
    EXPECT_EQ(pagina->StatoLinPag(), 2);
    EXPECT_EQ(testo->text(), QStringLiteral("Nuova"));
    EXPECT_EQ(pagina->Modello().rowCount(), 3);
}

// When the refusal text is a column name, the operator gets a sentence with that field's caption:
// FattAccomp becomes "Descrizione".
TEST_P(CicloLinee, UnRifiutoCheNominaUnaColonnaDiceQualeCampoCorreggere)
{
    collega();
    finestra->suPri[OpLinee::ControllaRiga] = [](QVariant &pvRit, QVariantList &) {
        pvRit = QStringLiteral("FattAccomp");
        return QVariant(1);
    };
    testo->setText(QStringLiteral("Cambiata"));
    EXPECT_EQ(
        pagina->EseguiTasto(QStringLiteral("Salva")), QStringLiteral("Correggere il campo Descrizione"));
    EXPECT_EQ(testoRiga(1), QStringLiteral("A"));
}

TEST_P(CicloLinee, UnaRigaNuovaPrendeIlNumeroSeguenteEVaNellaGriglia)
{
    collega();
    pagina->EseguiTasto(QStringLiteral("Nuovo"));
    // The counter already includes the line being typed, 4 of 4, although the model takes it in
    // only once it is saved.
    EXPECT_EQ(contatore->text(), QStringLiteral("4 / 4"));
    testo->setText(QStringLiteral("Quarta"));
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
    EXPECT_EQ(testoRiga(4), QStringLiteral("Quarta"));
    EXPECT_EQ(numero->text(), QStringLiteral("4"));
    EXPECT_EQ(pagina->Modello().rowCount(), 4);
    EXPECT_EQ(pagina->RigaCorrente(), 3);
    EXPECT_EQ(pagina->StatoLinPag(), 1);
    // The line written takes the entry's year from the grid's criteria.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM FatTest WHERE Anno = 2025")).toInt(), 1);
}

TEST_P(CicloLinee, UnaScritturaFallitaNonLasciaNullaEDiceIlPerche)
{
    collega();
    pagina->EseguiTasto(QStringLiteral("Nuovo"));
    numero->setText(QStringLiteral("2")); // a number already taken
    testo->setText(QStringLiteral("Doppia"));
    finestra->prendi();
    // The answer to the error message has to be queued before the command that will show it.
    messaggi.Rispondi(1);
    const QString esito = pagina->EseguiTasto(QStringLiteral("Salva"));
    EXPECT_FALSE(esito.isEmpty());
    const QStringList c = finestra->prendi();
    // An assertion and not an expectation, because the fourth entry is indexed below.
    ASSERT_EQ(c.size(), 4);
    EXPECT_EQ(c.mid(0, 3), Voci({ "Pri 3", "Pri 10", "Pri 13" }));
    // The error text comes from the database and differs between engines, so the check is just
    // that the outcome is not "ok".
    EXPECT_TRUE(c[3].startsWith(QStringLiteral("Dop 10:")) && c[3] != QStringLiteral("Dop 10:ok"))
        << c[3].toStdString();
    EXPECT_EQ(testoRiga(2), QStringLiteral("B"));
    EXPECT_EQ(righe2026(), 3);
    // The line is still a new one and keeps what was typed, so the operator can change the number
    // and save again.
    EXPECT_EQ(pagina->StatoLinPag(), 2);
    EXPECT_EQ(testo->text(), QStringLiteral("Doppia"));
}

// A line that another user changed or deleted after it was shown is not written over: the
// operator is told why and the line stays as the other user left it, in the table and on screen.
TEST_P(CicloLinee, UnaRigaCambiataDaAltriDopoLaVistaNonVieneSovrascritta)
{
    struct Caso
    {
        const char *altri; // what another user does to line 1 meanwhile
        const char *messaggio;
        const char *resta; // line 1's text in the table afterwards; empty when gone
    };
    const Caso casi[] = {
        { "UPDATE FatTest SET FattAccomp = 'Altri' WHERE Anno = 2026 AND NumRif = 1",
            "I dati sono stati modificati da un altro utente: operazione annullata.", "Altri" },
        { "DELETE FROM FatTest WHERE Anno = 2026 AND NumRif = 1", "La riga non è più in archivio.", "" },
    };
    collega();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.altri);
        // Drops the text the previous case left unsaved; otherwise moving to the first line would
        // try to save it.
        pagina->EseguiTasto(QStringLiteral("Annulla"));
        pagina->EseguiTasto(QStringLiteral("Inizio"));
        // Written straight to the table after the line was shown, so the page still remembers the
        // old values.
        esegui(QString::fromUtf8(c.altri));
        testo->setText(QStringLiteral("Mia"));
        messaggi.Rispondi(1);
        EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString::fromUtf8(c.messaggio));
        // The reason is both returned by the command and shown in a message box.
        EXPECT_TRUE(messaggi.Ultimo().testo().contains(QString::fromUtf8(c.messaggio)))
            << messaggi.Ultimo().testo().toStdString();
        EXPECT_EQ(testoRiga(1), QString::fromUtf8(c.resta));
        EXPECT_EQ(testo->text(), QStringLiteral("Mia")) << "the operator's change is still there to redo";
        // Line 1 as the grid still shows it, for the next case.
        esegui(QStringLiteral("DELETE FROM FatTest WHERE Anno = 2026 AND NumRif = 1"));
        esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (2026, 1, 'A')"));
    }
}

// Saved twice, a line is written over what its first save left: no other user has changed it.
TEST_P(CicloLinee, UnaRigaSalvataDueVolteNonSembraCambiataDaAltri)
{
    collega();
    // The second round fails if the page goes on comparing with the values it first read, "A",
    // instead of those of its own last save, "Prima".
    for (const char *t : { "Prima", "Seconda" }) {
        testo->setText(QString::fromLatin1(t));
        EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
        EXPECT_EQ(testoRiga(1), QString::fromLatin1(t));
    }
}

TEST_P(CicloLinee, UnErroreNelDopoScritturaAnnullaLaRiga)
{
    collega();
    // The return type is written out because a body that only throws would be deduced as returning
    // void.
    finestra->suDop[OpLinee::ScriviRiga] = [](QVariant &, QVariantList &) -> QVariant {
        throw ErroreVb(11, QStringLiteral("Divisione per zero"));
    };
    testo->setText(QStringLiteral("Cambiata"));
    messaggi.Rispondi(1);
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QStringLiteral("Divisione per zero"));
    // The exception comes after the row was written, so finding 'A' means that the write was
    // undone together with the failed step.
    EXPECT_EQ(testoRiga(1), QStringLiteral("A"));
    // The column is still reported as pending: the typed text was not lost with the write.
    EXPECT_EQ(pagina->TestoInSospeso(), QStringLiteral("FattAccomp"));
}

TEST_P(CicloLinee, CancellaLeRigheSelezionate)
{
    collega();
    auto *sel = griglia->selectionModel();
    // Clears the selection made by the binding and takes row 0; the next call adds row 2 without
    // clearing, which leaves a gap between the two.
    sel->select(
        pagina->Modello().index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    sel->select(pagina->Modello().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Cancella")), QString());
    const QStringList c = finestra->prendi();
    // Step 17 wraps the whole deletion and carries the number of lines, while step 19 runs once
    // per line with its key, in row order.
    EXPECT_EQ(c.mid(0, 6),
        Voci(
            { "Pri 17:2", "Pri 19:2026-1", "Dop 19:2026-1", "Pri 19:2026-3", "Dop 19:2026-3", "Dop 17:ok" }));
    EXPECT_EQ(righe2026(), 1);
    EXPECT_EQ(testoRiga(2), QStringLiteral("B"));
    EXPECT_EQ(pagina->Modello().rowCount(), 1);
    // The current line was one of those deleted, so the fields pass to the line that is left.
    EXPECT_EQ(testo->text(), QStringLiteral("B"));
}

TEST_P(CicloLinee, UnaCancellazioneRifiutataNonToglieNulla)
{
    collega();
    finestra->suPri[OpLinee::RigaTolta] = [](QVariant &pvRit, QVariantList &a) {
        if (a.value(0).toList().value(1).toInt() != 2)
            return QVariant(0);
        pvRit = QStringLiteral("Riga collegata a una scadenza");
        return QVariant(1);
    };
    griglia->selectAll();
    EXPECT_EQ(
        pagina->EseguiTasto(QStringLiteral("Cancella")), QStringLiteral("Riga collegata a una scadenza"));
    EXPECT_EQ(righe2026(), 3);
}

TEST_P(CicloLinee, NonSiChiudeConUnaRigaNonSalvata)
{
    collega();
    testo->setText(QStringLiteral("Cambiata"));
    // A changed line is reported by the name of its column.
    EXPECT_EQ(pagina->TestoInSospeso(-1), QStringLiteral("FattAccomp"));
    EXPECT_FALSE(pagina->PuoChiudere());
    EXPECT_FALSE(pagina->EseguiTasto(QStringLiteral("Chiudi")).isEmpty());
    EXPECT_FALSE(finestra->prendi().contains(QStringLiteral("ChiudiFrm")));
    // The exit mode stays 0 while the closing is refused and becomes 1 once it goes through.
    EXPECT_EQ(pagina->ModoUscita(), 0);
    pagina->EseguiTasto(QStringLiteral("Annulla"));
    EXPECT_TRUE(pagina->PuoChiudere());
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Chiudi")), QString());
    EXPECT_TRUE(finestra->prendi().contains(QStringLiteral("ChiudiFrm")));
    EXPECT_EQ(pagina->ModoUscita(), 1);
}

TEST_P(CicloLinee, UnaRigaNuovaVuotaNonTrattieneLaChiusura)
{
    collega();
    pagina->EseguiTasto(QStringLiteral("Nuovo"));
    // "-1" marks a new line in which nothing has been typed. It does not prevent closing, but a
    // single character is enough to do so.
    EXPECT_EQ(pagina->TestoInSospeso(), QStringLiteral("-1"));
    EXPECT_TRUE(pagina->PuoChiudere());
    testo->setText(QStringLiteral("x"));
    EXPECT_FALSE(pagina->PuoChiudere());
}

TEST_P(CicloLinee, LaNavigazioneSiFermaAiCapi)
{
    collega();
    struct Passo
    {
        const char *tasto;
        const char *testo;
        const char *stato; // the status-bar note, empty for none
    };
    // The steps form one walk, each starting where the one before stopped. Three lines are less
    // than a screen page, so PageDown goes from A straight to C and PageUp back to A.
    const Passo passi[] = {
        { "Successiva", "B", "" },
        { "Fine", "C", "" },
        { "Successiva", "C", "Ultima riga" },
        { "Inizio", "A", "" },
        { "Precedente", "A", "Prima riga" },
        { "PageDown", "C", "" },
        { "PageUp", "A", "" },
    };
    for (const Passo &p : passi) {
        SCOPED_TRACE(p.tasto);
        finestra->stati.clear();
        // Stopping at either end is no error: the result is empty and only the status note tells
        // it.
        EXPECT_EQ(pagina->EseguiTasto(QString::fromLatin1(p.tasto)), QString());
        EXPECT_EQ(testo->text(), QString::fromLatin1(p.testo));
        // value(0) gives an empty string when no note was sent, so the same check covers the steps
        // without one.
        EXPECT_EQ(finestra->stati.value(0), QString::fromLatin1(p.stato));
    }
}

TEST_P(CicloLinee, UnaRigaCambiataRifiutataNonSiLascia)
{
    collega();
    finestra->suPri[OpLinee::SalvaRiga] = [](QVariant &pvRit, QVariantList &) {
        pvRit = QStringLiteral("Conto mancante");
        return QVariant(1);
    };
    testo->setText(QStringLiteral("Cambiata"));
    // Moving away saves the changed line first, so the refusal of the save comes back as the
    // result of the move.
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Successiva")), QStringLiteral("Conto mancante"));
    EXPECT_EQ(pagina->RigaCorrente(), 0);
    EXPECT_EQ(testo->text(), QStringLiteral("Cambiata"));
    // Picking another row in the grid keeps the grid on the line too.
    griglia->selectionModel()->setCurrentIndex(
        pagina->Modello().index(2, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(pagina->RigaCorrente(), 0);
    // The view has already moved its current index when the page learns of it; the page has to put
    // it back on row 0, or grid and fields would show different lines.
    EXPECT_EQ(griglia->selectionModel()->currentIndex().row(), 0);
}

// A click on another row, whatever keys it is made with, once left the grid choosing the row
// clicked while the fields kept the line that could not be left: Alt+C would have deleted the row
// clicked.
TEST_P(CicloLinee, UnaRigaRifiutataRiprendeLaSceltaDopoIlClic)
{
    collega();
    // The clicks are made at real positions, so window and grid need a size and must be shown for
    // row 2 to be reachable.
    finestra->resize(400, 300);
    griglia->setGeometry(0, 0, 400, 300);
    finestra->show();
    finestra->suPri[OpLinee::SalvaRiga] = [](QVariant &pvRit, QVariantList &) {
        pvRit = QStringLiteral("Conto mancante");
        return QVariant(1);
    };
    // Each kind of click changes the selection in its own way: plain replaces it, Ctrl toggles one
    // row, Shift extends it. After each, row 0 alone must be chosen.
    for (const auto &[nome, tasti] : { std::pair<const char *, Qt::KeyboardModifiers> { "clic", {} },
             { "ctrlClic", Qt::ControlModifier }, { "maiuscClic", Qt::ShiftModifier } }) {
        SCOPED_TRACE(nome);
        testo->setText(QStringLiteral("Cambiata"));
        CliccaRiga(*griglia, 2, tasti);
        // A fatal failure inside the helper ends just the helper, so the test has to stop here by
        // itself.
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(pagina->RigaCorrente(), 0);
        EXPECT_EQ(testo->text(), QStringLiteral("Cambiata"));
        // The selection may be put back after the click has been handled, hence the wait; the
        // fields are checked at once, as they never leave the line.
        EXPECT_TRUE(AttendiFinche([this] {
            return RigheScelteNellaGriglia(*griglia) == std::set<int> { 0 };
        })) << RigheScelteNellaGriglia(*griglia).size();
        EXPECT_EQ(griglia->selectionModel()->currentIndex().row(), 0);
    }
}

TEST_P(CicloLinee, ITastiSecondoLoStato)
{
    struct Caso
    {
        const char *nome;
        int16_t anno; // 2024: no lines
        bool nuova;
        // Passed to LetturaScrittura: 1 lets the lines be written, 0 makes them read-only.
        int16_t scrittura;
        int codice;
        // The command the key stands for in that state, empty when the key does nothing there.
        const char *atteso;
    };
    // The same key is tried in several states. With no lines, new and paste answer but save,
    // delete and the down key do not; in read-only mode moving still works, while new, delete and
    // cancel are off.
    const Caso casi[] = {
        { "VuotaSalva", 2024, false, 1, 'S', "" },
        { "VuotaNuovo", 2024, false, 1, 'N', "Nuovo" },
        { "VuotaGiu", 2024, false, 1, 40, "" },
        { "VuotaCancella", 2024, false, 1, 'C', "" },
        { "RigaSalva", 2026, false, 1, 'S', "Salva" },
        { "RigaCancella", 2026, false, 1, 'C', "Cancella" },
        { "RigaGiu", 2026, false, 1, 40, "Successiva" },
        { "RigaPaginaSu", 2026, false, 1, 33, "PageUp" },
        { "NuovaSalva", 2026, true, 1, 'S', "Salva" },
        { "NuovaAnnulla", 2026, true, 1, 'A', "Annulla" },
        { "SolaLetturaNuovo", 2026, false, 0, 'N', "" },
        { "SolaLetturaCancella", 2026, false, 0, 'C', "" },
        { "SolaLetturaGiu", 2026, false, 0, 40, "Successiva" },
        { "RigaTrova", 2026, false, 1, 'T', "Trova" },
        { "VuotaTrova", 2024, false, 1, 'T', "" },
        { "RigaPunta", 2026, false, 1, 'P', "Punta" },
        { "NuovaPunta", 2026, true, 1, 'P', "" },
        { "VaiASenzaSegno", 2026, false, 1, 'V', "" },
        { "SolaLetturaAnnulla", 2026, false, 0, 'A', "" },
        { "RigaTaglia", 2026, false, 1, 'X', "Taglia" },
        { "RigaCopia", 2026, false, 1, 'O', "Copia" },
        { "NuovaCopia", 2026, true, 1, 'O', "" },
        { "VuotaTaglia", 2024, false, 1, 'X', "" },
        { "VuotaIncolla", 2024, false, 1, 'W', "Incolla" },
        { "TastoIgnoto", 2026, false, 1, 'Q', "" },
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // A new page for each case, because an unsaved new line or the read-only mode would carry
        // over into the next one.
        pagina = std::make_unique<PaginaLinee>(messaggi);
        collega(c.anno);
        if (c.nuova)
            pagina->EseguiTasto(QStringLiteral("Nuovo"));
        pagina->LetturaScrittura(c.scrittura);
        EXPECT_EQ(pagina->TastoPremuto(c.codice), QString::fromLatin1(c.atteso));
    }
}

TEST_P(CicloLinee, InSolaLetturaICampiSonoSpentiENienteSiScrive)
{
    collega();
    pagina->LetturaScrittura(0);
    EXPECT_FALSE(testo->isEnabled());
    // "-2" is the answer in read-only mode, distinct from the "-1" of an untouched new line.
    EXPECT_EQ(pagina->TestoInSospeso(), QStringLiteral("-2"));
    // The command returns an empty string although it deletes nothing, so the count of lines is
    // what proves the refusal.
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Cancella")), QString());
    EXPECT_EQ(righe2026(), 3);
    pagina->LetturaScrittura(1);
    EXPECT_TRUE(testo->isEnabled());
}

TEST_P(CicloLinee, UnCampoObbligatorioVuotoFermaIlSalvataggioPrimaDellaFinestra)
{
    collega();
    pagina->EseguiTasto(QStringLiteral("Nuovo"));
    // A number is typed so that the new line is no longer untouched, while the required
    // description stays empty.
    numero->setText(QStringLiteral("9"));
    finestra->prendi();
    EXPECT_EQ(
        pagina->EseguiTasto(QStringLiteral("Salva")), QStringLiteral("Il campo Descrizione è obbligatorio"));
    // The required fields are checked before the window is asked anything, so its callbacks can
    // rely on them being filled.
    EXPECT_TRUE(finestra->prendi().isEmpty());
    // The column is found whatever its case. Clearing oiObblig on the field returned lifts the
    // requirement, and the same line can then be saved with the description empty.
    pagina->Ricalcola(QStringLiteral("fattaccomp"))->oiObblig = 0;
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
    EXPECT_EQ(righe2026(), 4);
}

TEST_P(CicloLinee, VaiRigaMostraLaRigaIndicataDopoIlSalvataggio)
{
    collega();
    pagina->VaiRiga(2);
    testo->setText(QStringLiteral("Cambiata"));
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
    EXPECT_EQ(pagina->RigaCorrente(), 1);
    EXPECT_EQ(testo->text(), QStringLiteral("B"));
    pagina->VaiRiga(-1);
}

INSTANTIATE_TEST_SUITE_P(Motori, CicloLinee, PN_MOTORI_DB);

} // namespace pn::test
