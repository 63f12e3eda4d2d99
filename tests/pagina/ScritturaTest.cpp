// What the page-command component writes and what it refuses to write: Null for blank boxes,
// required and invalid fields, a row changed or deleted by someone else meanwhile, a unit of work
// the window left open or rolled back, and the follow-ups a window asks about in Dop 12.

#include "pagina/BancoPagina.h"

#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"

namespace pn::test {
namespace {

// Drives the page through its Salva command and checks the outcome from several sides: the
// callbacks the window received, the messages shown, the mode and texts the page is left with, and
// the rows in the table. A test prepares the page with nuovo() or mostra(), types into the boxes,
// then saves. Calling finestra->prendi() hands over the logged callbacks and empties the log, so
// it is called once before the save to discard earlier entries. Replies are scripted with
// messaggi.Rispondi() before the command that will show the message, and hooks in suPri and suDop
// act as the window's own code.
class Scrittura : public ProvaPagina
{
protected:
    // Looks through all the messages shown, for tests where the wanted one need not be the last.
    bool unMessaggioContiene(const QString &parte)
    {
        for (const QString &t : messaggi.Testi())
            if (t.contains(parte))
                return true;
        return false;
    }
};

TEST_P(Scrittura, UnaCasellaVuotaEScrittaComeNull)
{
    // The text column is required by default in both kinds of page, so without this the blank
    // would be stopped by the required check and never reach the write.
    pagina->CampiPagina(colTesto())->oiObblig = 0;
    nuovo();
    compilaObbligatori(QStringLiteral("  "));
    pagina->EseguiTasto(QStringLiteral("Salva"));
    // An assertion that ends the test here: the row conditions below mean nothing if the save did
    // not go through.
    ASSERT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(righe(colTesto() + QStringLiteral(" IS NULL")), 1);
    if (testata()) {
        EXPECT_EQ(righe(QStringLiteral(
                      "PreProt IS NULL AND NumProt IS NULL AND DataDoc IS NULL AND DescrAgg IS NULL "
                      "AND XmlAnno IS NULL")),
            1);
        // The defaults of the registrations are written as given.
        EXPECT_EQ(
            righe(QStringLiteral("RifAnniPrec = 'N' AND BlackList = 'N' AND DataReg = '2026-03-15'")), 1);
    }
}

TEST_P(Scrittura, UnCampoObbligatorioVuotoFermaIlSalvataggioPrimaDeiCallback)
{
    nuovo();
    // Discards what nuovo() logged, so that the empty list below speaks of the save alone.
    finestra->prendi();
    messaggi.Rispondi(1);
    pagina->EseguiTasto(QStringLiteral("Salva"));
    EXPECT_TRUE(finestra->prendi().isEmpty());
    EXPECT_EQ(messaggi.Ultimo().testo(),
        testata() ? QStringLiteral("Campo obbligatorio: Causale Contabile")
                  : QStringLiteral("Campo obbligatorio: Accompagnatoria"));
    // The focus lands on the box of the field named in the message.
    EXPECT_EQ(pagina->ControlloAttivo(), txt(40));
    EXPECT_EQ(righe(), 0);
}

TEST_P(Scrittura, UnValoreNonValidoFermaIlSalvataggio)
{
    nuovo();
    // With the required fields filled, the refusal can only come from the value typed next.
    compilaObbligatori();
    txt(10)->setText(QStringLiteral("1x"));
    finestra->prendi();
    messaggi.Rispondi(1);
    pagina->EseguiTasto(QStringLiteral("Salva"));
    EXPECT_TRUE(finestra->prendi().isEmpty());
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Valore non valido nel campo ")));
    EXPECT_EQ(righe(), 0);
}

TEST_P(Scrittura, UnaRigaCambiataDaAltriNonVieneSovrascritta)
{
    inserisci(2026, 5, QStringLiteral("MIO"));
    mostra(2026, 5);
    // Has to come after mostra(): the page must already hold MIO while the table moves on to
    // ALTRUI.
    esegui(
        QStringLiteral("UPDATE %1 SET %2 = 'ALTRUI' WHERE %3 = 5").arg(tabella(), colTesto(), colNumero()));
    txt(40)->setText(QStringLiteral("NUOVO"));
    finestra->prendi();
    messaggi.Rispondi(1);
    pagina->EseguiTasto(QStringLiteral("Salva"));
    // The conflict comes to light only at the write, after Pri 12 and Pri 25. Dop 12 still
    // follows, so the window learns that nothing was written and can close what it opened in Pri
    // 12.
    EXPECT_EQ(finestra->prendi(),
        QStringList({ QStringLiteral("Pri 4"), QStringLiteral("Pri 7"), QStringLiteral("Pri 27"),
            QStringLiteral("Pri 12"), QStringLiteral("Pri 25:1"), QStringLiteral("Dop 25:1:0"),
            QStringLiteral("Dop 12:non scritta") }));
    EXPECT_TRUE(unMessaggioContiene(QStringLiteral("modificati da un altro utente")));
    EXPECT_EQ(testoDi(2026, 5), QStringLiteral("ALTRUI"));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    // The operator's text stays in the box although the stored row now says otherwise.
    EXPECT_EQ(txt(40)->text(), QStringLiteral("NUOVO"));
}

TEST_P(Scrittura, UnaRigaCancellataDaAltriNonVieneRiscritta)
{
    inserisci(2026, 5);
    mostra(2026, 5);
    esegui(QStringLiteral("DELETE FROM %1").arg(tabella()));
    txt(40)->setText(QStringLiteral("NUOVO"));
    finestra->prendi();
    messaggi.Rispondi(1);
    pagina->EseguiTasto(QStringLiteral("Salva"));
    // A missing row is noticed earlier than a changed one: the sequence ends at Pri 27, so Pri 12
    // is not raised and no Dop 12 is owed to the window.
    EXPECT_EQ(finestra->prendi(),
        QStringList({ QStringLiteral("Pri 4"), QStringLiteral("Pri 7"), QStringLiteral("Pri 27") }));
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Il dato è stato cancellato da un altro utente: impossibile salvarlo"));
    // The save must not turn into an insert that brings the deleted row back.
    EXPECT_EQ(righe(), 0);
}

// The state check of the header reads, in Pri 12, the stored row as it is when the save starts.
TEST_P(Scrittura, NelPrimaDelSalvataggioLaRigaDellaPaginaELaRigaMemorizzataDiAdesso)
{
    inserisci(2026, 5, QStringLiteral("MIO"));
    mostra(2026, 5);
    esegui(
        QStringLiteral("UPDATE %1 SET %2 = 'ALTRUI' WHERE %3 = 5").arg(tabella(), colTesto(), colNumero()));
    txt(40)->setText(QStringLiteral("NUOVO"));
    QString letto;
    finestra->suPri[OpPagina::Salva] = [&](QVariant &pvRit, QVariantList &) {
        // Three different values are in play, MIO as loaded, ALTRUI as stored and NUOVO as typed,
        // so the text read here shows which of them the callback sees. It is kept in a local
        // because it must be read while the save is running.
        letto = pagina->RecDatPagina().LeggiCampo(pagina->ChiaveRecDatPagina(), colTesto()).toString();
        pvRit = 1;
        return QVariant(1);
    };
    pagina->EseguiTasto(QStringLiteral("Salva"));
    EXPECT_EQ(letto, QStringLiteral("ALTRUI"));
}

TEST_P(Scrittura, UnErroreNonDaRiprovareLoDiceLaComponente)
{
    inserisci(2026, 1);
    pagina->ImpostaErroriRiprova(QString());
    // With numbering off the number typed below is kept, and 1 collides with the row inserted
    // above.
    pagina->ImpostaNumerazione(false);
    nuovo();
    compilaObbligatori();
    txt(10)->setText(QStringLiteral("1"));
    finestra->prendi();
    messaggi.Rispondi(1);
    pagina->EseguiTasto(QStringLiteral("Salva"));
    const QStringList chiamate = finestra->prendi();
    EXPECT_TRUE(chiamate.contains(QStringLiteral("Dop 25:1:0")));
    EXPECT_EQ(chiamate.back(), QStringLiteral("Dop 12:non scritta"));
    // One failure gives one message, even though both Dop 25 and Dop 12 run after it.
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(
        QStringLiteral("Scrittura non riuscita: Errore(%1)").arg(erroreDoppio())));
    // The page stays in insertion, with the new row still unsaved.
    EXPECT_EQ(pagina->Modo(), ModoPagina::Inserimento);
}

TEST_P(Scrittura, LErroreRiferitoDallaFinestraNonSiRipete)
{
    inserisci(2026, 5, QStringLiteral("MIO"));
    mostra(2026, 5);
    esegui(
        QStringLiteral("UPDATE %1 SET %2 = 'ALTRUI' WHERE %3 = 5").arg(tabella(), colTesto(), colNumero()));
    txt(40)->setText(QStringLiteral("NUOVO"));
    int32_t esito = 0;
    finestra->suDop[OpPagina::Salva] = [&](QVariant &pvRit, QVariantList &) {
        int16_t tentativi = 0;
        esito = pagina->EsitoScrittura(tentativi);
        // Errors come back as negative numbers: here esito is -3197, while the message text shows
        // Errore(3197). The answer of RispostaErrore goes back through pvRit, and the component
        // must then add no message of its own.
        if (esito < 0)
            pvRit = pagina->RispostaErrore(esito);
        return QVariant(0);
    };
    messaggi.Rispondi(1);
    pagina->EseguiTasto(QStringLiteral("Salva"));
    EXPECT_EQ(esito, -3197);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Scrittura non riuscita: Errore(3197)")));
}

TEST_P(Scrittura, DopoUnNuovoSalvatoEsitoEScriviDati)
{
    nuovo();
    compilaObbligatori();
    // Started at -1 so that the zeros expected below prove that the hook ran.
    int32_t esito = -1, scritti = -1;
    int16_t tentativi = 0;
    finestra->suDop[OpPagina::Salva] = [&](QVariant &, QVariantList &) {
        // The text given here must still be the window's last status once the save has ended.
        scritti = pagina->ScriviDati(QStringLiteral("Registrato"));
        esito = pagina->EsitoScrittura(tentativi);
        return QVariant(0);
    };
    pagina->EseguiTasto(QStringLiteral("Salva"));
    EXPECT_EQ(esito, 0);
    EXPECT_EQ(tentativi, 1);
    EXPECT_EQ(scritti, 0);
    EXPECT_EQ(finestra->stati.back(), QStringLiteral("Registrato"));
}

TEST_P(Scrittura, UnaTransazioneLasciataApertaDallaFinestraVieneAnnullata)
{
    finestra->suPri[OpPagina::Salva] = [this](QVariant &, QVariantList &) {
        // Opens a level that no hook closes, so the save comes to its end with the unit of work
        // unbalanced.
        conn.IniziaTrans(chiave);
        return QVariant(0);
    };
    nuovo();
    compilaObbligatori();
    pagina->EseguiTasto(QStringLiteral("Salva"));
    // No level may stay open, or later writes on this connection would join a unit of work that
    // nobody ends.
    EXPECT_EQ(conn.Profondita(chiave), 0);
    EXPECT_EQ(righe(), 0);
    EXPECT_EQ(pagina->Modo(), ModoPagina::Inserimento);
    // This outcome is told in the status line; no reply is scripted because no message is
    // expected.
    EXPECT_EQ(
        finestra->stati.back(), QStringLiteral("Salvataggio non riuscito: i dati non sono stati registrati"));
}

// A follow-up update of the header failed in Dop 12 and the window rolled the save back: the
// row keeps its old values, and the page keeps the operator's changes, still to be saved.
TEST_P(Scrittura, UnSalvataggioAnnullatoDallaFinestraLasciaLeModifiche)
{
    inserisci(2026, 5, QStringLiteral("MIO"));
    comeTestata();
    finestra->suDop[OpPagina::Salva] = [this](QVariant &, QVariantList &) {
        // Runs after the row was written, so the old text found below shows that the write itself
        // was undone.
        conn.AnnullaTrans(chiave);
        return QVariant(0);
    };
    mostra(2026, 5);
    txt(40)->setText(QStringLiteral("NUOVO"));
    pagina->EseguiTasto(QStringLiteral("Salva"));
    EXPECT_EQ(testoDi(2026, 5), QStringLiteral("MIO"));
    EXPECT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(txt(40)->text(), QStringLiteral("NUOVO"));
    // Exactly one column is still marked as changed, so the next Salva has something to write.
    EXPECT_EQ(pagina->CampiCambiati(), colTesto());
}

TEST_P(Scrittura, SenzaModificheIlSalvaNonScrive)
{
    inserisci(2026, 5);
    mostra(2026, 5);
    finestra->prendi();
    // Retyping a number in another form is no change.
    txt(10)->setText(QStringLiteral("05"));
    pagina->EseguiTasto(QStringLiteral("Salva"));
    // Not even the first callback, Pri 4, is raised when nothing has changed.
    EXPECT_TRUE(finestra->prendi().isEmpty());
    EXPECT_EQ(finestra->stati.back(), QStringLiteral("Nessuna modifica da salvare"));
}

TEST_P(Scrittura, ControllaCampoDaLaFormaMostrataOSegnaLErrore)
{
    CampoPagina &numero = pagina->CampoDaControllo(txt(10));
    // The dot is read as a thousands separator and dropped, so a valid number is shown again as
    // 1234.
    txt(10)->setText(QStringLiteral("1.234"));
    EXPECT_TRUE(pagina->ControllaCampo(numero));
    EXPECT_EQ(txt(10)->text(), QStringLiteral("1234"));
    txt(10)->setText(QStringLiteral("1234567"));
    EXPECT_FALSE(pagina->ControllaCampo(numero));
    EXPECT_TRUE(numero.inErrore);
    EXPECT_TRUE(finestra->stati.back().startsWith(QStringLiteral("Valore troppo lungo: ")));
    // Setting the text is enough to clear the mark, without another call to ControllaCampo.
    txt(10)->setText(QStringLiteral("7"));
    EXPECT_FALSE(numero.inErrore); // a change clears the mark
    // The window itself is no field of the page, and the lookup throws instead of returning a
    // reference to nothing.
    EXPECT_THROW(pagina->CampoDaControllo(finestra.get()), ErroreVb);
}

// An error raised inside a callback during the save reaches the operator as a message; the window
// still gets Dop 12 to end its unit of work, and nothing stays written.
TEST_P(Scrittura, UnErroreDentroUnCallbackVieneMostratoENonLasciaNullaScritto)
{
    comeTestata();
    // The return type must be spelled out: the body only throws, so it would otherwise be deduced
    // as void. Dop of ScriviRiga comes after the row's write, which leaves something to undo.
    finestra->suDop[OpPagina::ScriviRiga] = [](QVariant &, QVariantList &) -> QVariant {
        throw ErroreVb(3260, QStringLiteral("Tabella in uso"), QStringLiteral("Prova"));
    };
    nuovo();
    compilaObbligatori();
    finestra->prendi();
    messaggi.Rispondi(1);
    pagina->EseguiTasto(QStringLiteral("Salva"));
    EXPECT_EQ(finestra->prendi().back(), QStringLiteral("Dop 12:non scritta"));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("Tabella in uso")));
    EXPECT_EQ(conn.Profondita(chiave), 0);
    EXPECT_EQ(righe(), 0);
    EXPECT_EQ(pagina->Modo(), ModoPagina::Inserimento);
}

// Repeats each test for every case in PN_CASI_PAGINA; table, column names and some expected texts
// come from the case, so a new test should ask tabella() or colTesto() instead of naming them.
INSTANTIATE_TEST_SUITE_P(Casi, Scrittura, PN_CASI_PAGINA);

} // namespace
} // namespace pn::test
