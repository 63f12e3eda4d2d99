// The order of the window's callbacks for each command of the page-command component, as its
// header file lists it, on the small test table and on the journal header, on both engines.

#include "pagina/BancoPagina.h"

namespace pn::test {
namespace {

// Presses the page's commands through EseguiTasto, compares the callbacks the window recorded with
// the expected list built here, then checks mode, boxes and table. "Pri" entries are calls before
// a step and "Dop" entries calls after it, with the operation number and for some a detail after a
// colon. Taking the trace with prendi also empties it, so tests that prepare a page take it once
// before the command under test. Hooks placed in suPri and suDop let a test refuse, retry or give
// up as a window would.
QStringList Attese(std::initializer_list<std::string> voci)
{
    QStringList l;
    for (const std::string &v : voci)
        l << QString::fromStdString(v);
    return l;
}

class OrdineCallback : public ProvaPagina
{
};

TEST_P(OrdineCallback, RicercaDiUnaRigaLaMostra)
{
    inserisci(2026, 7, QStringLiteral("AB"));
    txt(20)->setText(QStringLiteral("2026"));
    txt(10)->setText(QStringLiteral("7"));
    pagina->EseguiTasto(QStringLiteral("Ricerca"));
    // The figure after "Dop 1:" is the mode just entered: in these tests 0 goes with Ricerca, 1
    // with Visualizza, 2 with Inserimento and 3 with Duplicazione.
    EXPECT_EQ(finestra->prendi(), Attese({ "Pri 3", "Dop 5", "Dop 1:1" }));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(txt(40)->text(), QStringLiteral("AB"));
}

TEST_P(OrdineCallback, SalvaNuovo)
{
    // Row 4 is there for the numbering: the save below must draw 4 + 1 = 5.
    inserisci(2026, 4);
    nuovo();
    EXPECT_EQ(finestra->prendi(), Attese({ "Pri 3", "Dop 8:nuova", "Dop 5", "Dop 1:2" }));
    compilaObbligatori(QStringLiteral("NUOVO"));
    pagina->EseguiTasto(QStringLiteral("Salva"));
    // A new record has no Pri 27, which the save of a changed row has between Pri 7 and Pri 12.
    EXPECT_EQ(finestra->prendi(),
        Attese({ "Pri 4", "Pri 7", "Pri 12", "Pri 25:1", "Dop 25:1:ok", "Dop 12:scritta", "Dop 1:1" }));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    // The component's own numbering: the highest number of the year + 1.
    EXPECT_EQ(txt(10)->text(), QStringLiteral("5"));
    EXPECT_EQ(testoDi(2026, 5), QStringLiteral("NUOVO"));
    EXPECT_EQ(conn.Profondita(chiave), 0);
}

TEST_P(OrdineCallback, SalvaModificato)
{
    inserisci(2026, 3, QStringLiteral("VECCHIO"));
    mostra(2026, 3);
    finestra->prendi();
    txt(40)->setText(QStringLiteral("NUOVO"));
    pagina->EseguiTasto(QStringLiteral("Salva"));
    EXPECT_EQ(finestra->prendi(),
        Attese({ "Pri 4", "Pri 7", "Pri 27", "Pri 12", "Pri 25:1", "Dop 25:1:ok", "Dop 12:scritta",
            "Dop 1:1" }));
    EXPECT_EQ(testoDi(2026, 3), QStringLiteral("NUOVO"));
    EXPECT_TRUE(pagina->CampiCambiati().isEmpty());
}

TEST_P(OrdineCallback, SalvaRifiutatoDallOperazione4)
{
    nuovo();
    compilaObbligatori();
    finestra->prendi();
    finestra->suPri[OpPagina::ControlloRecord] = [this](QVariant &pvRit, QVariantList &pvArray) {
        pvRit = colTesto();
        pvArray[1] = colTesto();
        return QVariant(1);
    };
    pagina->EseguiTasto(QStringLiteral("Salva"));
    EXPECT_EQ(finestra->prendi(), Attese({ "Pri 4" }));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(righe(), 0);
    // The column named by the refusal is the field the operator goes back to.
    EXPECT_EQ(pagina->ControlloAttivo(), txt(40));
}

// With numbers 1 to 3 taken and 2 in the box, the attempt on 2 fails, the hook puts 3 and asks
// again with pvRit 4, that fails too, and the third attempt stores 4. Pri 25 comes once, where the
// window resets its count; Dop 25 follows each attempt with its number and error.
TEST_P(OrdineCallback, ScritturaRiprovataDopoChiaveDoppia)
{
    for (int n = 1; n <= 3; ++n)
        inserisci(2026, n);
    // The Pri 12 hook set here turns the component's numbering off, so the number in the box is
    // the one written.
    comeTestata();
    nuovo();
    compilaObbligatori(QStringLiteral("RIPROVA"));
    // The number was drawn before another user took 2 and 3.
    txt(10)->setText(QStringLiteral("2"));
    finestra->prendi();
    pagina->EseguiTasto(QStringLiteral("Salva"));
    const std::string doppio = std::to_string(erroreDoppio());
    EXPECT_EQ(finestra->prendi(),
        Attese({ "Pri 4", "Pri 7", "Pri 12", "Pri 25:1", "Dop 25:1:" + doppio, "Dop 25:2:" + doppio,
            "Dop 25:3:ok", "Dop 12:scritta", "Dop 1:1" }));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(testoDi(2026, 4), QStringLiteral("RIPROVA"));
    EXPECT_EQ(righe(), 4);
    EXPECT_TRUE(messaggi.Testi().isEmpty()) << messaggi.Testi().join(u'|').toStdString();
}

// With a limit of 2, number 1 fails and is retried with 2; when that fails as well the count
// equals the limit, the hook sets pvRit to 2 and the write ends. Dop 12 then gets a false outcome
// and rolls the window's unit of work back.
TEST_P(OrdineCallback, ScritturaAbbandonataDallaFinestra)
{
    for (int n = 1; n <= 3; ++n)
        inserisci(2026, n);
    comeTestata(2);
    nuovo();
    compilaObbligatori();
    txt(10)->setText(QStringLiteral("1"));
    finestra->prendi();
    pagina->EseguiTasto(QStringLiteral("Salva"));
    const std::string doppio = std::to_string(erroreDoppio());
    EXPECT_EQ(finestra->prendi(),
        Attese({ "Pri 4", "Pri 7", "Pri 12", "Pri 25:1", "Dop 25:1:" + doppio, "Dop 25:2:" + doppio,
            "Dop 12:non scritta" }));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(righe(), 3);
    EXPECT_EQ(conn.Profondita(chiave), 0);
    // The window gave up after telling the operator itself: the component adds nothing.
    EXPECT_TRUE(messaggi.Testi().isEmpty()) << messaggi.Testi().join(u'|').toStdString();
}

// The command deletes the one row of the page's own table. On the header a detail row with the
// same key is stored first and must still be there afterwards.
TEST_P(OrdineCallback, CancellaSoloLaRigaDellaTabella)
{
    inserisci(2026, 9);
    if (testata())
        esegui(
            QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, Importo) VALUES (2026, 9, 1, 10)"));
    mostra(2026, 9);
    finestra->prendi();
    pagina->EseguiTasto(QStringLiteral("Cancella"));
    EXPECT_EQ(finestra->prendi(), Attese({ "Pri 16", "Dop 16:cancellata", "Dop 8:vuota", "Dop 1:0" }));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Ricerca);
    EXPECT_EQ(righe(), 0);
    if (testata()) {
        EXPECT_EQ(
            valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE Anno = 2026 AND NumReg = 9")).toInt(),
            1);
    }
}

// Dop 16 runs even when Pri 16 refuses, so a window can close there what it opened before; the row
// and the shown page stay as they were.
TEST_P(OrdineCallback, CancellaRifiutataChiamaComunqueIlDopo)
{
    inserisci(2026, 9);
    mostra(2026, 9);
    finestra->prendi();
    finestra->suPri[OpPagina::Cancella] = [](QVariant &pvRit, QVariantList &) {
        pvRit = 1;
        return QVariant(1);
    };
    pagina->EseguiTasto(QStringLiteral("Cancella"));
    EXPECT_EQ(finestra->prendi(), Attese({ "Pri 16", "Dop 16:non cancellata" }));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(righe(), 1);
}

// A non-zero result alone does not stop the delete: here -100 comes back with pvRit left alone and
// the row goes, whereas 1 together with pvRit 1 refuses it in the test above.
TEST_P(OrdineCallback, CancellaProsegueSulRisultatoMeno100)
{
    inserisci(2026, 9);
    mostra(2026, 9);
    finestra->prendi();
    // -100: the window's own step-back failed after the entry was taken apart; the row still goes.
    finestra->suPri[OpPagina::Cancella] = [](QVariant &, QVariantList &) { return QVariant(-100); };
    pagina->EseguiTasto(QStringLiteral("Cancella"));
    EXPECT_EQ(finestra->prendi(), Attese({ "Pri 16", "Dop 16:cancellata", "Dop 8:vuota", "Dop 1:0" }));
    EXPECT_EQ(righe(), 0);
}

// The first press turns the shown row into an unsaved copy, with the number emptied and the text
// kept; the second, pressed in that mode, saves it along the path of a new record. Dop 17 closes
// each phase, after the mode callback.
TEST_P(OrdineCallback, DuplicaInDueFasi)
{
    inserisci(2026, 1, QStringLiteral("ORIGINE"));
    // Row 6 makes the copy's number 6 + 1 = 7, which tells the highest number of the year from the
    // copied number 1 plus one.
    inserisci(2026, 6);
    mostra(2026, 1);
    finestra->prendi();
    pagina->EseguiTasto(QStringLiteral("Duplica"));
    EXPECT_EQ(finestra->prendi(), Attese({ "Pri 17:1", "Dop 8:vuota", "Dop 1:3", "Dop 17:1" }));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Duplicazione);
    EXPECT_TRUE(txt(10)->text().isEmpty());
    EXPECT_EQ(txt(40)->text(), QStringLiteral("ORIGINE"));

    pagina->EseguiTasto(QStringLiteral("Duplica"));
    EXPECT_EQ(finestra->prendi(),
        Attese({ "Pri 17:2", "Pri 4", "Pri 7", "Pri 12", "Pri 25:1", "Dop 25:1:ok", "Dop 12:scritta",
            "Dop 1:1", "Dop 17:2" }));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(txt(10)->text(), QStringLiteral("7"));
    EXPECT_EQ(testoDi(2026, 7), QStringLiteral("ORIGINE"));
    EXPECT_EQ(righe(), 3);
}

TEST_P(OrdineCallback, AnnullaChiedeEConLaRispostaNoLasciaTutto)
{
    inserisci(2026, 2, QStringLiteral("STORED"));
    mostra(2026, 2);
    finestra->prendi();
    txt(40)->setText(QStringLiteral("CAMBIATO"));
    messaggi.Rispondi(2);
    pagina->EseguiTasto(QStringLiteral("Annulla"));
    EXPECT_TRUE(finestra->prendi().isEmpty());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("I dati sono stati modificati.\r\nAbbandonare le modifiche?"));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), Attese({ "&Si", "&No" }));
    EXPECT_EQ(txt(40)->text(), QStringLiteral("CAMBIATO"));
}

// Answer 1 is "&Si": the stored row is read again and shown, without the Pri 3 of a search.
TEST_P(OrdineCallback, AnnullaConSiRileggeIlDato)
{
    inserisci(2026, 2, QStringLiteral("STORED"));
    mostra(2026, 2);
    finestra->prendi();
    txt(40)->setText(QStringLiteral("CAMBIATO"));
    messaggi.Rispondi(1);
    pagina->EseguiTasto(QStringLiteral("Annulla"));
    EXPECT_EQ(finestra->prendi(), Attese({ "Dop 5", "Dop 1:1" }));
    EXPECT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(txt(40)->text(), QStringLiteral("STORED"));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Visualizza);
}

TEST_P(OrdineCallback, AnnullaConMsgAnnNNonChiede)
{
    inserisci(2026, 2, QStringLiteral("STORED"));
    mostra(2026, 2);
    finestra->prendi();
    txt(40)->setText(QStringLiteral("CAMBIATO"));
    pagina->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
    pagina->EseguiTasto(QStringLiteral("Annulla"));
    EXPECT_EQ(finestra->prendi(), Attese({ "Dop 5", "Dop 1:1" }));
    EXPECT_TRUE(messaggi.Messaggi().empty());
    EXPECT_EQ(txt(40)->text(), QStringLiteral("STORED"));
}

// A new record has no stored row to go back to, so the page empties and returns to search.
TEST_P(OrdineCallback, AnnullaDiUnNuovoTornaAllaRicerca)
{
    nuovo();
    finestra->prendi();
    compilaObbligatori();
    pagina->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
    pagina->EseguiTasto(QStringLiteral("Annulla"));
    EXPECT_EQ(finestra->prendi(), Attese({ "Dop 8:vuota", "Dop 1:0" }));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Ricerca);
    EXPECT_TRUE(txt(40)->text().isEmpty());
    EXPECT_EQ(righe(), 0);
}

// Pri 12 runs a cancel of its own (as the state check of the header does) and refuses: the
// save stops there, and the unit of work it had begun is undone.
TEST_P(OrdineCallback, AnnullaDentroIlPrimaDelSalvataggioFermaIlSalvataggio)
{
    inserisci(2026, 2, QStringLiteral("STORED"));
    mostra(2026, 2);
    txt(40)->setText(QStringLiteral("CAMBIATO"));
    finestra->prendi();
    finestra->suPri[OpPagina::Salva] = [this](QVariant &pvRit, QVariantList &) {
        conn.IniziaTrans(chiave);
        pagina->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
        pagina->EseguiTasto(QStringLiteral("Annulla"));
        pagina->ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("S"));
        pvRit = 1;
        return QVariant(1);
    };
    pagina->EseguiTasto(QStringLiteral("Salva"));
    // Dop 5 and Dop 1:1 come from the cancel inside the hook. Dop 12 does not follow a refused Pri
    // 12, so a window cannot count on it to close what Pri 12 began.
    EXPECT_EQ(finestra->prendi(), Attese({ "Pri 4", "Pri 7", "Pri 27", "Pri 12", "Dop 5", "Dop 1:1" }));
    EXPECT_EQ(conn.Profondita(chiave), 0);
    EXPECT_EQ(testoDi(2026, 2), QStringLiteral("STORED"));
    EXPECT_EQ(txt(40)->text(), QStringLiteral("STORED"));
}

// Each test is registered four times, once for each pair of engine and table, under names such as
// Sqlite_FatTest.
INSTANTIATE_TEST_SUITE_P(Casi, OrdineCallback, PN_CASI_PAGINA);

} // namespace
} // namespace pn::test
