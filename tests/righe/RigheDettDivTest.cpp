#include "BancoRighe.h"

#include "kit/ui/ModelloLinee.h"
#include "support/GuidaTasti.h"

namespace pn::test {

// --- read-write switch ---------------------------------------------------------------------------

struct CasoRW
{
    const char *nome;
    int16_t abilRW;
    const char *statoGio, *statoIva;
    bool solaLettura;
};

class LetturaScritturaDettDiv : public ProvaDettDiv
{
};

TEST_P(LetturaScritturaDettDiv, AvvisoPulsantiEComponenteConcordano)
{
    riga(1, Banca, "D", "10");
    const std::vector<CasoRW> casi {
        { "modificabile", 1, "", "  ", false },
        { "soloLettura", 0, "", "", true },
        { "statoGiornale", 1, "S", "", true },
        // The notice used to show while the lines could still be changed and saved.
        { "ivaNeiProgressivi", 1, "", "A", true },
    };
    for (const CasoRW &c : casi) {
        SCOPED_TRACE(c.nome);
        f = std::make_unique<frmPNDettDiv>(ctx);
        f->osAnno = 2026;
        f->osNumReg = 7;
        f->osStatoGio = QString::fromLatin1(c.statoGio);
        f->osStatoIva = QString::fromLatin1(c.statoIva);
        tieniMovimento(*f);
        f->Carica();
        f->ImpostaAbilRW(c.abilRW);
        EXPECT_EQ(f->oiAbilRW, c.abilRW);
        EXPECT_EQ(f->label1(280)->isVisibleTo(f.get()), c.solaLettura);
        EXPECT_EQ(f->label1(280)->text(), QStringLiteral("Solo Visualizzazione"));
        for (const char *p : { "Nuovo", "Inserisci", "Cancella" })
            EXPECT_EQ(f->Pulsante(QString::fromLatin1(p))->isVisible(), !c.solaLettura) << p;
        EXPECT_FALSE(f->Pulsante(QStringLiteral("Duplica"))->isVisible());
        EXPECT_EQ(f->LinPag().LetturaScrittura() == 0, c.solaLettura);
        EXPECT_EQ(f->txtRiga->text(), QStringLiteral("1 / 1"));
        // A read-only entry keeps its lines whatever the operator tries.
        f->txt(140)->setText(QStringLiteral("cambiata"));
        f->Comando(QStringLiteral("Salva"));
        f->Comando(QStringLiteral("Nuovo"));
        EXPECT_EQ(valore(QStringLiteral("SELECT DescrAgg FROM MovPnDettApp WHERE RigReg = 1")).toString(),
            c.solaLettura ? QStringLiteral("riga 1") : QStringLiteral("cambiata"));
        esegui(QStringLiteral("UPDATE MovPnDettApp SET DescrAgg = 'riga 1'"));
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, LetturaScritturaDettDiv, PN_MOTORI_DB);

// --- insertion and deletion ----------------------------------------------------------------------

class InserisciDettDiv : public ProvaDettDiv
{
protected:
    void cinqueRighe()
    {
        for (int n = 1; n <= 5; ++n)
            riga(n, Banca, n % 2 ? "D" : "A", "10");
        apri();
    }
};

TEST_P(InserisciDettDiv, InserireTraLeRigheSpostaLeSeguenti)
{
    cinqueRighe();
    vaiA(2);
    EXPECT_EQ(f->Comando(QStringLiteral("Inserisci")), QString());
    EXPECT_EQ(f->LinPag().StatoLinPag(), 2);
    f->txt(20)->setText(QString::fromLatin1(Cassa));
    f->CampoCambiato(20);
    f->txt(30)->setText(QStringLiteral("7"));
    f->CampoCambiato(30);
    EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    // The new line took number 3 and RigLiv 6; the old 3, 4, 5 follow it.
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 6, 3, 4, 5 }));
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
    // "Salva" on an inserted line goes on inserting.
    EXPECT_EQ(f->LinPag().StatoLinPag(), 2);
    f->Comando(QStringLiteral("Annulla"));
    EXPECT_EQ(f->LinPag().Modello().rowCount(), 6);
}

TEST_P(InserisciDettDiv, NuovoSenzaInserimentoVaInFondo)
{
    cinqueRighe();
    vaiA(1);
    f->Comando(QStringLiteral("Nuovo"));
    f->txt(20)->setText(QString::fromLatin1(Cassa));
    f->CampoCambiato(20);
    f->txt(30)->setText(QStringLiteral("7"));
    EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
}

TEST_P(InserisciDettDiv, CancellareUnaRigaRinumeraLeSeguenti)
{
    cinqueRighe();
    vaiA(2);
    messaggi.Rispondi(1);
    EXPECT_EQ(f->Comando(QStringLiteral("Cancella")), QString());
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 4, 5 }));
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(f->Lab(250)->text(), QStringLiteral("20,00"));
}

// Alt+C deleted the line shown with no question, leaving the entry unbalanced on one key.
TEST_P(InserisciDettDiv, CancellaChiedePrima)
{
    cinqueRighe();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(AttendiFinche([this] { return f->isActiveWindow(); }));
    vaiA(2);
    f->dbgRiga->setFocus();
    messaggi.PremiEsc();
    Premi(Qt::Key_C, Qt::AltModifier);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Confermi la cancellazione della riga?"));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), (QStringList { QStringLiteral("&Si"), QStringLiteral("&No") }));
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(f->LinPag().RigaCorrente(), 2);

    messaggi.Rispondi(1);
    Premi(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 4, 5 }));
    EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
}

// The only line deleted, no line is current: "Numero Reg." went blank with the line's fields, and
// the account box kept the deleted line's account, which the next new line took as typed.
TEST_P(InserisciDettDiv, SenzaRigheLaRegistrazioneRestaELaRigaSeNeVa)
{
    riga(1, Banca, "D", "10");
    apri();
    messaggi.Rispondi(1);
    ASSERT_EQ(f->Comando(QStringLiteral("Cancella")), QString());
    ASSERT_EQ(f->LinPag().StatoLinPag(), 0);
    EXPECT_EQ(f->txt(121)->text(), QStringLiteral("7"));
    EXPECT_EQ(f->txt(20)->text(), QString());
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(f->txt(20)->text(), QString());
}

TEST_P(InserisciDettDiv, CancellarePiuRigheChiudeIBuchi)
{
    cinqueRighe();
    vaiA(1);
    seleziona({ 1, 3 });
    messaggi.Rispondi(1);
    EXPECT_EQ(f->Comando(QStringLiteral("Cancella")), QString());
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 3, 5 }));
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3 }));
}

// The one line chosen with Ctrl is not the one shown: it is the one that goes, and the gap closes
// where it stood.
TEST_P(InserisciDettDiv, CancellareLaRigaSceltaNonQuellaMostrata)
{
    cinqueRighe();
    vaiA(1);
    seleziona({ 3 });
    messaggi.Rispondi(1);
    EXPECT_EQ(f->Comando(QStringLiteral("Cancella")), QString());
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Confermi la cancellazione della riga selezionata?"));
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 3, 5 }));
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3, 4 }));
}

TEST_P(InserisciDettDiv, AnnullaInsSoloSenzaConto)
{
    cinqueRighe();
    f->Comando(QStringLiteral("Nuovo"));
    f->txt(20)->setText(QString::fromLatin1(Cassa));
    AnnullaIns(f->righe, f->txt(20), [this](const QString &k) { return f->Comando(k); });
    EXPECT_EQ(f->LinPag().StatoLinPag(), 2) << "an account was typed: nothing happens";
    f->LinPag().ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("S"));
    f->txt(20)->clear();
    AnnullaIns(f->righe, f->txt(20), [this](const QString &k) { return f->Comando(k); });
    EXPECT_EQ(f->LinPag().StatoLinPag(), 1);
    EXPECT_EQ(f->LinPag().LeggiOpzione(QStringLiteral("MsgAnn")).toString(), QStringLiteral("S"));
}

// Regression: the renumbering and the payments detached after a delete ran in a unit of work of
// their own that did not look at the lock: the utility's delete of the lock between the two (here
// at the delete itself) let them write among the lines of whoever held the number then. Now they
// write nothing, say so once, and the editor can only be left.
TEST_P(InserisciDettDiv, DopoLaCancellazioneSenzaBloccoNonRinumeraESoloUscita)
{
    cinqueRighe();
    if (suServer()) {
        esegui(
            QStringLiteral("CREATE FUNCTION pn_utility() RETURNS trigger AS $$ BEGIN DELETE FROM LockGest; "
                           "RETURN NULL; END $$ LANGUAGE plpgsql"));
        esegui(QStringLiteral("CREATE TRIGGER pn_utility AFTER DELETE ON MovPnDettApp FOR EACH STATEMENT "
                              "EXECUTE FUNCTION pn_utility()"));
    } else {
        esegui(QStringLiteral(
            "CREATE TRIGGER pn_utility AFTER DELETE ON MovPnDettApp BEGIN DELETE FROM LockGest; END"));
    }
    vaiA(1);
    f->dbgRiga->setFocus();
    const qsizetype detti = messaggi.Testi().size();
    messaggi.Rispondi(1);
    Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, f->dbgRiga);
    const QStringList nuovi = messaggi.Testi().mid(detti);
    ASSERT_EQ(nuovi.size(), 2) << nuovi.join(u'|').toStdString();
    EXPECT_EQ(nuovi.first(), QStringLiteral("Confermi la cancellazione della riga?"));
    EXPECT_TRUE(nuovi.last().contains(QStringLiteral("non è più tenuta da questo programma")))
        << nuovi.last().toStdString();
    // The line went with the delete, which held the lock; nothing after it was written.
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 3, 4, 5 }));
    EXPECT_EQ(f->LinPag().LetturaScrittura(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, InserisciDettDiv, PN_MOTORI_DB);

// --- clipboard -----------------------------------------------------------------------------------

class AppuntiDettDiv : public InserisciDettDiv
{
};

TEST_P(AppuntiDettDiv, TagliaDueRigheEIncollaSopraLUltima)
{
    cinqueRighe();
    EXPECT_FALSE(f->Pulsante(QStringLiteral("Incolla"))->isEnabled());
    vaiA(1);
    seleziona({ 1, 2 });
    f->Comando(QStringLiteral("Taglia"));
    EXPECT_EQ(segnate(), 2);
    EXPECT_TRUE(f->Pulsante(QStringLiteral("Incolla"))->isEnabled());
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 3, 4, 5 })) << "a cut moves nothing";
    vaiA(4);
    messaggi.Rispondi(1);
    f->Comando(QStringLiteral("Incolla"));
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Ultima riga dei movimenti\r\nVuoi incollare sopra o sotto questa riga"));
    EXPECT_EQ(messaggi.Ultimo().titolo(), QStringLiteral("Incollare sopra o sotto"));
    EXPECT_EQ(
        messaggi.Ultimo().pulsanti(), (QStringList { QStringLiteral("Sopra"), QStringLiteral("Sotto") }));
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 4, 2, 3, 5 }));
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    // The grid stands on old line 2, now line 3.
    EXPECT_EQ(f->txt(10)->text(), QStringLiteral("3"));
    EXPECT_EQ(f->txtRigLiv->text(), QStringLiteral("2"));
    EXPECT_EQ(segnate(), 0);
    EXPECT_FALSE(f->Pulsante(QStringLiteral("Incolla"))->isEnabled());
}

TEST_P(AppuntiDettDiv, SottoLUltimaRiga)
{
    cinqueRighe();
    vaiA(0);
    f->Comando(QStringLiteral("Copia"));
    vaiA(4);
    messaggi.Rispondi(2);
    f->Comando(QStringLiteral("Incolla"));
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(valore(QStringLiteral("SELECT DescrAgg FROM MovPnDettApp WHERE RigReg = 6")).toString(),
        QStringLiteral("riga 1"));
    EXPECT_EQ(f->txt(10)->text(), QStringLiteral("6"));
    EXPECT_EQ(f->Lab(250)->text(), QStringLiteral("40,00")) << "the totals follow the paste";
}

TEST_P(AppuntiDettDiv, CopiaLaSecondaEIncollaAllaQuarta)
{
    cinqueRighe();
    vaiA(1);
    f->Comando(QStringLiteral("Copia"));
    vaiA(3);
    f->Comando(QStringLiteral("Incolla"));
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 3, 6, 4, 5 }));
    EXPECT_EQ(f->txt(10)->text(), QStringLiteral("4"));
    EXPECT_EQ(f->righe.mlMaxRigLiv, 6);
    EXPECT_EQ(segnate(), 0);
    // A second paste needs a new copy.
    f->Comando(QStringLiteral("Incolla"));
    EXPECT_EQ(ordine().size(), 6u);
}

// The letters of the toolbar's tooltips do what the buttons do, the cursor on the grid: Alt+O or
// Alt+X marks the line and enables "Incolla", Alt+W pastes it ("Incolla" stayed disabled after the
// letter where a click enabled it).
TEST_P(AppuntiDettDiv, LeLettereDellaBarraCopianoTaglianoEIncollano)
{
    struct Caso
    {
        const char *nome;
        Qt::Key lettera;
        std::vector<int> dopo;
    };
    for (const Caso &c : { Caso { "Copia", Qt::Key_O, { 1, 2, 3, 6, 4, 5 } },
             Caso { "Taglia", Qt::Key_X, { 1, 3, 2, 4, 5 } } }) {
        SCOPED_TRACE(c.nome);
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        cinqueRighe();
        vaiA(1);
        f->dbgRiga->setFocus();
        Premi(c.lettera, Qt::AltModifier, std::nullopt, f->dbgRiga);
        EXPECT_TRUE(f->Pulsante(QStringLiteral("Incolla"))->isEnabled());
        vaiA(3);
        Premi(Qt::Key_W, Qt::AltModifier, std::nullopt, f->dbgRiga);
        EXPECT_EQ(ordine(), c.dopo);
        EXPECT_EQ(segnate(), 0);
        EXPECT_FALSE(f->Pulsante(QStringLiteral("Incolla"))->isEnabled());
    }
}

TEST_P(AppuntiDettDiv, IncollaConUnaRigaNonSalvataERifiutato)
{
    cinqueRighe();
    vaiA(1);
    f->Comando(QStringLiteral("Copia"));
    f->txt(140)->setText(QStringLiteral("cambiata"));
    f->Comando(QStringLiteral("Incolla"));
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Salvare i dati prima di incollare"));
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(segnate(), 1);
}

// Marking used to stop half-way without a word, leaving some lines marked.
TEST_P(AppuntiDettDiv, UnErroreMarcandoEDettoENonLasciaSegni)
{
    cinqueRighe();
    vaiA(0);
    f->Comando(QStringLiteral("Copia"));
    ASSERT_EQ(segnate(), 1);
    if (suServer()) {
        esegui(QStringLiteral("CREATE FUNCTION guasto_segno() RETURNS trigger AS $$ BEGIN "
                              "RAISE EXCEPTION 'segno rifiutato'; END $$ LANGUAGE plpgsql"));
        esegui(
            QStringLiteral("CREATE TRIGGER guasto BEFORE UPDATE ON MovPnDettApp FOR EACH ROW "
                           "WHEN (NEW.CopiaTaglia = 2 AND NEW.RigLiv = 4) EXECUTE FUNCTION guasto_segno()"));
    } else {
        esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE UPDATE ON MovPnDettApp "
                              "WHEN NEW.CopiaTaglia = 2 AND NEW.RigLiv = 4 "
                              "BEGIN SELECT RAISE(ABORT, 'segno rifiutato'); END"));
    }
    vaiA(2);
    seleziona({ 2, 3, 4 });
    const size_t prima = messaggi.Messaggi().size();
    f->Comando(QStringLiteral("Taglia"));
    ASSERT_EQ(messaggi.Messaggi().size(), prima + 1);
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("segno rifiutato")));
    EXPECT_EQ(segnate(), 0);
    EXPECT_FALSE(f->Pulsante(QStringLiteral("Incolla"))->isEnabled());
    EXPECT_EQ(f->righe.miCopiaTaglia, 0);
    // Regression: the line the copy had marked was still held with its mark, and its next save
    // was refused as changed by another user.
    vaiA(0);
    f->txt(140)->setText(QStringLiteral("cambiata"));
    EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(valore(QStringLiteral("SELECT DescrAgg FROM MovPnDettApp WHERE RigLiv = 1")).toString(),
        QStringLiteral("cambiata"));
}

// Regression: a copy, a cut or a paste wrote the marks or the lines among the working lines of an
// entry whose lock the administrator's utility had deleted. Now the letter says once that nothing
// was written, marks and lines stay as they were, and the three commands are gone for good.
TEST_P(AppuntiDettDiv, SenzaBloccoNienteSegniNeIncollaESoloUscita)
{
    struct Caso
    {
        const char *nome;
        bool copiaPrima;
        Qt::Key lettera;
    };
    const QString frase = QStringLiteral("non è più tenuta da questo programma");
    for (const Caso &c : { Caso { "Copia", false, Qt::Key_O }, Caso { "Taglia", false, Qt::Key_X },
             Caso { "Incolla", true, Qt::Key_W } }) {
        SCOPED_TRACE(c.nome);
        f.reset();
        bloccoEditore.reset();
        handleEditore.clear();
        esegui(QStringLiteral("DELETE FROM LockGest"));
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        cinqueRighe();
        vaiA(1);
        f->dbgRiga->setFocus();
        if (c.copiaPrima)
            Premi(Qt::Key_O, Qt::AltModifier, std::nullopt, f->dbgRiga);
        const int segni = segnate();
        esegui(QStringLiteral("DELETE FROM LockGest"));
        vaiA(3);
        const qsizetype detti = messaggi.Testi().size();
        Premi(c.lettera, Qt::AltModifier, std::nullopt, f->dbgRiga);
        const QStringList nuovi = messaggi.Testi().mid(detti);
        ASSERT_EQ(nuovi.size(), 1) << nuovi.join(u'|').toStdString();
        EXPECT_TRUE(nuovi.first().contains(frase)) << nuovi.first().toStdString();
        EXPECT_FALSE(nuovi.first().contains(QStringLiteral("Errore("))) << nuovi.first().toStdString();
        EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 3, 4, 5 }));
        EXPECT_EQ(segnate(), segni);
        EXPECT_EQ(f->LinPag().LetturaScrittura(), 0);
        for (const char *k : { "Copia", "Taglia", "Incolla" })
            EXPECT_FALSE(f->Pulsante(QString::fromLatin1(k))->isVisible()) << k;
        // The letters now do nothing and say nothing.
        for (Qt::Key k : { Qt::Key_O, Qt::Key_X, Qt::Key_W })
            Premi(k, Qt::AltModifier, std::nullopt, f->dbgRiga);
        EXPECT_EQ(messaggi.Testi().size(), detti + 1) << messaggi.Testi().join(u'|').toStdString();
        EXPECT_EQ(segnate(), segni);
        EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, AppuntiDettDiv, PN_MOTORI_DB);

} // namespace pn::test
