#include "BancoRighe.h"

#include "common/frmMsgCom.h"
#include "kit/ui/ModelloLinee.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "support/ClusterProva.h"
#include "support/MessaggiRegistrati.h"

#include <optional>

namespace pn::test {

// How the header was called back when the editor closed, and the lock's step at that moment.
struct Ritorno
{
    bool agg = false, inIns = false, creoScad = false, modif = false;
    QString passo;
};

class ChiusuraDettDiv : public ProvaDettDiv
{
public:
    using DbProva::esegui;
    using ProvaDettDiv::messaggi;
    using ProvaDettDiv::riga;

protected:
    void SetUp() override
    {
        ProvaDettDiv::SetUp();
        blocchi = std::make_unique<ComLock>(ctx, messaggi);
        esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('GC', 'C')"));
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES "
                              "(2026, 7, %1, 'GC', %2, 1)")
                   .arg(ggUtil().FormatSql(QDate(2026, 3, 10), tiposql::Data),
                       ggUtil().FormatSql(ctx.gsMonetaDitta, tiposql::Testo)));
    }

    void TearDown() override
    {
        f.reset();
        blocchi.reset();
        ProvaDettDiv::TearDown();
    }

    // A saved entry: bank 100 in debit to cash, posted, then locked and loaded again as the header
    // does before it opens the editor.
    void salvata()
    {
        riga(1, Banca, "D", "100");
        riga(2, Cassa, "A", "100");
        ASSERT_TRUE(BloccaNuovoMov(*blocchi, QStringLiteral("C"), 2026, 7, handle));
        ASSERT_EQ(AggMovDaApp(ctx, messaggi, *blocchi, 2026, 7, QStringLiteral("MovPnTes"),
                      QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), false, handle, false,
                      QStringLiteral("N")),
            0);
        SbloccaMov(*blocchi, handle);
        ASSERT_TRUE(CaricaMovInApp(ctx, messaggi, *blocchi, 2026, 7, QStringLiteral("MovPnDett"),
            QStringLiteral("MovPnDettApp"), 1, handle, QStringLiteral("0"), QStringLiteral("1"), true,
            QStringLiteral("Scadenze"), QStringLiteral("ScadPnApp"), ctx.gsMonetaDitta, QStringLiteral("C"),
            false));
        giornale = StatoGiornale();
    }

    // A new entry: the header saved and locked, no line yet.
    void nuova() { ASSERT_TRUE(BloccaNuovoMov(*blocchi, QStringLiteral("C"), 2026, 7, handle)); }

    frmPNDettDiv &editor(bool inIns)
    {
        return apri([&](frmPNDettDiv &d) {
            d.obInIns = inIns;
            d.oBlocchi = blocchi.get();
            d.osRecLock = handle;
            d.osDataReg = QStringLiteral("10/03/2026");
            d.DopoGestDettaglioDiv = [this](bool &a, bool &i, bool &s, bool &m) {
                ritorno = Ritorno { a, i, s, m, passo() };
            };
        });
    }

    QString passo()
    {
        return valore(QStringLiteral("SELECT Stato FROM LockGest WHERE Anno = 2026 AND NumReg = 7"))
            .toString();
    }
    int righeLavoro()
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7"))
            .toInt();
    }
    // The journal's lines and the progressives, as the books see them.
    QStringList StatoGiornale()
    {
        QStringList s;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT RigReg, GruppoPartita, MastroPartita, ContoPartita, DareAvere, Importo FROM "
                "MovPnDett WHERE Anno = 2026 AND NumReg = 7 ORDER BY RigReg"));
        while (q.next())
            s << QStringLiteral("%1 %2%3%4 %5 %6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString())
                     .arg(q.value(5).toDouble());
        QSqlQuery p = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT CoPartGruppo, CoPartMastro, CoPartConto, ProgrDare, ProgrAvere FROM PdcProg "
                "WHERE Anno = 2026 ORDER BY CoPartGruppo, CoPartMastro, CoPartConto"));
        while (p.next())
            s << QStringLiteral("prog %1%2%3 %4 %5")
                     .arg(p.value(0).toString(), p.value(1).toString(), p.value(2).toString())
                     .arg(p.value(3).toDouble())
                     .arg(p.value(4).toDouble());
        return s;
    }

public:
    void cambiaImporti(const char *importo)
    {
        esegui(QStringLiteral("UPDATE MovPnDettApp SET Importo = %1, ImportoMon = %1")
                   .arg(QString::fromLatin1(importo)));
    }

    std::unique_ptr<ComLock> blocchi;
    QString handle;
    std::optional<Ritorno> ritorno;
    QStringList giornale;
};

// Every way the editor can end a close: whether the window stays, the lock's step, the callback.
struct CasoChiusura
{
    const char *nome;
    bool nuovaReg;
    std::function<void(ChiusuraDettDiv &, frmPNDettDiv &)> prepara;
    std::function<void(ChiusuraDettDiv &, frmPNDettDiv &)> chiudi;
    std::vector<int16_t> risposte; // answers to the questions, in order
    bool resta;
    const char *passo; // the lock's step after the close (at the callback when it closes)
    std::optional<Ritorno> ritorno; // the flags the header receives; nothing: not called
    int righeLavoro; // working lines left
    bool giornaleVecchio; // the journal and the progressives as they were
    const char *messaggio; // the start of the last message shown, or nothing
};

class TabellaChiusura : public ChiusuraDettDiv
{
};

void chiudi(ChiusuraDettDiv &, frmPNDettDiv &f)
{
    f.Comando(QStringLiteral("Chiudi"));
}
void esciNoSalva(ChiusuraDettDiv &, frmPNDettDiv &f)
{
    f.Comando(QStringLiteral("EsciNoSalva"));
}
// The window's close box.
void casellaChiudi(ChiusuraDettDiv &, frmPNDettDiv &f)
{
    f.show();
    f.close();
}

TEST_P(TabellaChiusura, FinestraPassoERitorno)
{
    const std::vector<CasoChiusura> casi {
        { "rigaNonSalvata", false,
            [](ChiusuraDettDiv &, frmPNDettDiv &f) { f.txt(140)->setText(QStringLiteral("cambiata")); },
            casellaChiudi, {}, true, "1", std::nullopt, 2, true, nullptr },
        { "figliaAperta", false, [](ChiusuraDettDiv &, frmPNDettDiv &f) { f.oiInDett = 1; }, chiudi, {}, true,
            "1", std::nullopt, 2, true, nullptr },
        { "nonQuadra", false,
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                t.esegui(
                    QStringLiteral("UPDATE MovPnDettApp SET Importo = 90, ImportoMon = 90 WHERE RigReg = 2"));
                f.LinPag().AggiornaLista();
                f.CalcLabTot();
            },
            chiudi, {}, true, "1", std::nullopt, 2, true, "Totale Dare diverso dal totale Avere (" },
        { "pagamentiFalliti", false,
            [](ChiusuraDettDiv &t, frmPNDettDiv &) {
                t.cambiaImporti("150");
                // A payment staged for a due date that is gone: the whole commit is undone.
                t.esegui(
                    QStringLiteral("INSERT INTO ScadPnApp (AnnoReg, NumReg, Anno, NumProg, RigLiv, "
                                   "ImportoScad, ImpPagato, Stato) VALUES (2026, 7, 2026, 99, 1, 150, 150, "
                                   "'C')"));
            },
            chiudi, {}, true, "1", std::nullopt, 2, true, "Scadenza 99/2026 non trovata" },
        { "contabilizzazioneFallita", false,
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                t.cambiaImporti("150");
                f.agganciCommit.dopo = [](FaseCommit fase) {
                    if (fase == FaseCommit::Contabilizzato)
                        throw ErroreVb(3146, QStringLiteral("Scrittura rifiutata"));
                };
            },
            chiudi, {}, true, "1", std::nullopt, 2, true, "Scrittura rifiutata" },
        { "contabilizzata", false, [](ChiusuraDettDiv &t, frmPNDettDiv &) { t.cambiaImporti("150"); }, chiudi,
            {}, false, "5", Ritorno { true, false, false, false, {} }, 0, false, nullptr },
        { "nuovaContabilizzata", true,
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                t.riga(1, Banca, "D", "100");
                t.riga(2, Cassa, "A", "100");
                f.LinPag().AggiornaLista();
                f.CalcLabTot();
            },
            chiudi, {}, false, "5", Ritorno { true, true, false, false, {} }, 0, false, nullptr },
        { "scartata", false, [](ChiusuraDettDiv &t, frmPNDettDiv &) { t.cambiaImporti("150"); }, esciNoSalva,
            { 1 }, false, "1", Ritorno { false, false, false, false, {} }, 0, true,
            "Confermi Uscita SENZA SALVATAGGIO dei Dettagli" },
        { "scartoAnnullato", false, [](ChiusuraDettDiv &t, frmPNDettDiv &) { t.cambiaImporti("150"); },
            esciNoSalva, { 2 }, true, "1", std::nullopt, 2, true,
            "Confermi Uscita SENZA SALVATAGGIO dei Dettagli" },
        { "cambioForzaIlCommit", false,
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                t.cambiaImporti("150");
                f.oiAggTest = 2;
            },
            esciNoSalva, {}, false, "5", Ritorno { true, false, false, false, {} }, 0, false, nullptr },
        { "salvataSenzaRighe", false,
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                t.esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
                f.LinPag().AggiornaLista();
            },
            esciNoSalva, {}, true, "1", std::nullopt, 0, true,
            "Non è stato inserito nessun dettaglio del movimento" },
        { "nuovaSenzaRighe", true, {}, esciNoSalva, { 1 }, false, "1",
            Ritorno { false, true, false, false, {} }, 0, true,
            "Confermi Uscita SENZA SALVATAGGIO dei Dettagli" },
        // "Esci annullando" refused by an unsaved line: once it is put right, "Chiudi" commits.
        { "esciRifiutatoPoiChiudi", false, [](ChiusuraDettDiv &t, frmPNDettDiv &) { t.cambiaImporti("150"); },
            [](ChiusuraDettDiv &, frmPNDettDiv &f) {
                f.txt(140)->setText(QStringLiteral("cambiata"));
                EXPECT_FALSE(f.Comando(QStringLiteral("EsciNoSalva")).isEmpty());
                f.txt(140)->setText(QStringLiteral("riga 1"));
                f.Comando(QStringLiteral("Chiudi"));
            },
            {}, false, "5", Ritorno { true, false, false, false, {} }, 0, false, nullptr },
        // The close box leaves as "EsciNoSalva" does: nothing goes without the operator's yes.
        { "casellaChiede", false, [](ChiusuraDettDiv &t, frmPNDettDiv &) { t.cambiaImporti("150"); },
            casellaChiudi, { 2 }, true, "1", std::nullopt, 2, true,
            "Confermi Uscita SENZA SALVATAGGIO dei Dettagli" },
        { "casellaConfermata", false, [](ChiusuraDettDiv &t, frmPNDettDiv &) { t.cambiaImporti("150"); },
            casellaChiudi, { 1 }, false, "1", Ritorno { false, false, false, false, {} }, 0, true,
            "Confermi Uscita SENZA SALVATAGGIO dei Dettagli" },
        // On a new entry the header is not called back, so it keeps the entry.
        { "casellaNuovaChiede", true,
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                t.riga(1, Banca, "D", "100");
                t.riga(2, Cassa, "A", "100");
                f.LinPag().AggiornaLista();
                f.CalcLabTot();
            },
            casellaChiudi, { 2 }, true, "1", std::nullopt, 2, true,
            "Confermi Uscita SENZA SALVATAGGIO dei Dettagli" },
        { "casellaCambioForzaIlCommit", false,
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                t.cambiaImporti("150");
                f.oiAggTest = 2;
            },
            casellaChiudi, {}, false, "5", Ritorno { true, false, false, false, {} }, 0, false, nullptr },
        // A "Chiudi" refused leaves the close box asking, not committing.
        { "chiudiRifiutatoPoiCasella", false,
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                t.esegui(
                    QStringLiteral("UPDATE MovPnDettApp SET Importo = 90, ImportoMon = 90 WHERE RigReg = 2"));
                f.LinPag().AggiornaLista();
                f.CalcLabTot();
            },
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                f.Comando(QStringLiteral("Chiudi"));
                ASSERT_TRUE(f.Caricata());
                t.messaggi.Rispondi(2);
                casellaChiudi(t, f);
            },
            {}, true, "1", std::nullopt, 2, true, "Confermi Uscita SENZA SALVATAGGIO dei Dettagli" },
        // Regression: a lock the administrator's utility deleted refused the close twice with
        // "Errore(3000): Il blocco indicato non è tenuto da questo programma."; now the close says
        // once that nothing was written and leaves, the working lines as they were.
        { "bloccoCancellatoChiudi", false,
            [](ChiusuraDettDiv &t, frmPNDettDiv &) {
                t.cambiaImporti("150");
                t.esegui(QStringLiteral("DELETE FROM LockGest"));
            },
            chiudi, {}, false, "", Ritorno { false, false, false, false, {} }, 2, true,
            "non è più tenuta da questo programma" },
        // ... and the give-up deletes none of the working lines of whoever holds the number now.
        { "bloccoDiUnAltroEsci", false,
            [](ChiusuraDettDiv &t, frmPNDettDiv &) {
                t.cambiaImporti("150");
                t.esegui(
                    QStringLiteral("UPDATE LockGest SET Varie = 'Postazione POSTAZIONE2, processo 4242'"));
            },
            esciNoSalva, { 1 }, false, "1", Ritorno { false, false, false, false, {} }, 2, true,
            "non è più tenuta da questo programma" },
        // A line save that finds the lock gone writes nothing and leaves the editor read-only; its
        // close then leaves without a word or a question.
        { "rigaSenzaBloccoPoiChiudi", false,
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                t.esegui(QStringLiteral("DELETE FROM LockGest"));
                f.txt(140)->setText(QStringLiteral("cambiata"));
                EXPECT_FALSE(f.Comando(QStringLiteral("Salva")).isEmpty());
                ASSERT_FALSE(t.messaggi.Messaggi().empty());
                EXPECT_TRUE(t.messaggi.Ultimo().testo().startsWith(QStringLiteral(
                    "Riga non salvata: La registrazione (anno: 2026 - Num.: 7) non è più tenuta "
                    "da questo programma")))
                    << t.messaggi.Ultimo().testo().toStdString();
                EXPECT_EQ(f.LinPag().LetturaScrittura(), 0);
            },
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                const size_t detti = t.messaggi.Messaggi().size();
                f.Comando(QStringLiteral("EsciNoSalva"));
                EXPECT_EQ(t.messaggi.Messaggi().size(), detti);
            },
            {}, false, "", Ritorno { false, false, false, false, {} }, 2, true, nullptr },
        // The unpaid-bill question unanswered (the close came while another message waited, so
        // its window was in use) saves nothing.
        { "insolutoFinestraOccupata", false,
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                t.cambiaImporti("150");
                f.osCausInsoluto = QStringLiteral("S");
            },
            [](ChiusuraDettDiv &t, frmPNDettDiv &f) {
                t.messaggi.Rispondi(1, [&f] { f.Comando(QStringLiteral("Chiudi")); });
                frmMsgCom::msgCom(
                    QStringLiteral("Un altro messaggio"), QStringLiteral("&Si"), QStringLiteral("&No"));
            },
            {}, true, "1", std::nullopt, 2, true, "Un altro messaggio" },
    };
    for (const CasoChiusura &c : casi) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        if (c.nuovaReg)
            nuova();
        else
            salvata();
        if (c.nuovaReg)
            giornale = StatoGiornale();
        frmPNDettDiv &f = editor(c.nuovaReg);
        if (c.prepara)
            c.prepara(*this, f);
        const size_t prima = messaggi.Messaggi().size();
        for (int16_t r : c.risposte)
            messaggi.Rispondi(r);
        c.chiudi(*this, f);
        EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
        EXPECT_EQ(f.Caricata(), c.resta);
        EXPECT_EQ(ritorno.has_value(), c.ritorno.has_value());
        if (ritorno && c.ritorno) {
            EXPECT_EQ(ritorno->agg, c.ritorno->agg);
            EXPECT_EQ(ritorno->inIns, c.ritorno->inIns);
            EXPECT_EQ(ritorno->creoScad, c.ritorno->creoScad);
            EXPECT_EQ(ritorno->modif, c.ritorno->modif);
            EXPECT_EQ(ritorno->passo, QString::fromLatin1(c.passo));
        } else {
            EXPECT_EQ(passo(), QString::fromLatin1(c.passo));
        }
        EXPECT_EQ(righeLavoro(), c.righeLavoro);
        EXPECT_EQ(StatoGiornale() == giornale, c.giornaleVecchio)
            << StatoGiornale().join(u'\n').toStdString();
        if (c.messaggio) {
            ASSERT_GT(messaggi.Messaggi().size(), prima);
            EXPECT_TRUE(messaggi.Ultimo().testo().contains(QString::fromUtf8(c.messaggio)))
                << messaggi.Ultimo().testo().toStdString();
        }
        ritorno.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, TabellaChiusura, PN_MOTORI_DB);

// The editor on a cluster of its own, whose server restarts under the open editor.
class ChiusuraDettDivRiavvio : public ChiusuraDettDiv
{
protected:
    void SetUp() override
    {
        AvviaClusterDellaProva(cluster);
        if (!cluster)
            return;
        ChiusuraDettDiv::SetUp();
    }
    void TearDown() override
    {
        ChiusuraDettDiv::TearDown();
        cluster.reset();
    }

    std::unique_ptr<ClusterDellaProva> cluster;
};

// A close across a server restart: the entry is posted and the editor closed, or nothing is
// posted and the editor stays open on the lines; then a second close posts it. What the operator
// reads is what happened.
TEST_P(ChiusuraDettDivRiavvio, OgniChiusuraDopoUnRiavvioDiceComeStannoIConti)
{
    nuova();
    riga(1, Banca, "D", "100");
    riga(2, Cassa, "A", "100");
    frmPNDettDiv &d = editor(true);
    ASSERT_TRUE(cluster->Riavvia()) << cluster->errore().toStdString();
    d.Comando(QStringLiteral("Chiudi"));
    const QString testi = messaggi.Testi().join(u'|');
    if (!d.Caricata()) {
        EXPECT_EQ(StatoGiornale().size(), 2 + 2) << testi.toStdString();
        EXPECT_FALSE(testi.contains(QStringLiteral("non è stata salvata"))) << testi.toStdString();
        ASSERT_TRUE(ritorno.has_value());
        EXPECT_TRUE(ritorno->agg);
        return;
    }
    EXPECT_TRUE(testi.contains(QStringLiteral("non è stata salvata"))) << testi.toStdString();
    EXPECT_EQ(righeLavoro(), 2);
    EXPECT_FALSE(ritorno.has_value());
    d.Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(d.Caricata()) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(righeLavoro(), 0);
    ASSERT_TRUE(ritorno.has_value());
    EXPECT_TRUE(ritorno->agg);
}

INSTANTIATE_TEST_SUITE_P(
    Server, ChiusuraDettDivRiavvio, ::testing::Values(MotoreProva::Postgres), NomeMotoreProva);

} // namespace pn::test

namespace pn::test {

// A line being typed when the server restarts (at the account's look-up, at the amount, at the
// save): the close says the line is not saved, and once the operator cancels it the editor
// closes, posting or, when what is left cannot be posted, leaving without saving.
TEST_P(ChiusuraDettDivRiavvio, UnaRigaLasciataDaUnRiavvioSiAnnullaEPoiLEditoreChiude)
{
    for (int passo : { 1, 3, 4 }) {
        SCOPED_TRACE(passo);
        esegui(QStringLiteral("DELETE FROM MovPnDett"));
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        esegui(QStringLiteral("DELETE FROM LockGest"));
        nuova();
        riga(1, Banca, "D", "100");
        ritorno.reset();
        frmPNDettDiv &d = editor(true);
        QStringList usciti;
        const std::vector<std::function<void()>> passi = {
            [&] { d.Comando(QStringLiteral("Nuovo")); },
            [&] {
                d.txt(20)->setText(QString::fromLatin1(Cassa).remove(u'-'));
                d.CampoCambiato(20);
            },
            [&] { d.OptAvere->setChecked(true); },
            [&] {
                d.txt(30)->setText(QStringLiteral("100"));
                d.CampoCambiato(30);
            },
            [&] { d.Comando(QStringLiteral("Salva")); },
        };
        for (size_t i = 0; i < passi.size(); ++i) {
            if (static_cast<int>(i) == passo) {
                ASSERT_TRUE(cluster->Riavvia()) << cluster->errore().toStdString();
            }
            try {
                passi[i]();
            } catch (const ErroreVb &e) {
                usciti << e.descrizione;
            }
        }
        // The close refuses a line left unsaved and says so; the operator cancels the line and
        // closes again, or at last leaves without saving.
        QString risposta = d.Comando(QStringLiteral("Chiudi"));
        if (d.Caricata()) {
            EXPECT_EQ(risposta,
                QStringLiteral("La riga corrente non è salvata: salvarla o annullarla prima di chiudere"));
            d.Comando(QStringLiteral("Annulla"));
            d.Comando(QStringLiteral("Chiudi"));
        }
        if (d.Caricata()) {
            messaggi.Rispondi(1);
            d.Comando(QStringLiteral("EsciNoSalva"));
        }
        EXPECT_FALSE(d.Caricata()) << (usciti + messaggi.Testi()).join(u'|').toStdString();
    }
}

} // namespace pn::test

namespace pn::test {

// The server drops the program's link at the lock's step "5", inside the close's unit of work, the
// first time only: a trigger on the locks ends the connection that writes it.
void TrappolaSulPassoCinque(ChiusuraDettDiv &prova)
{
    prova.esegui(QStringLiteral("CREATE SEQUENCE pn_trappola_passo"));
    prova.esegui(QStringLiteral(
        "CREATE FUNCTION pn_trappola_passo() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.Stato = "
        "'5' AND nextval('pn_trappola_passo') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
        "END IF; RETURN NEW; END $$"));
    prova.esegui(QStringLiteral("CREATE TRIGGER pn_trappola_passo BEFORE UPDATE ON LockGest FOR EACH ROW "
                                "EXECUTE FUNCTION pn_trappola_passo()"));
}

// Regression: a link lost at the lock's step inside the close's unit of work was told by the lock
// module straight away, while the unit still held the database. The operator is told once the unit
// is rolled back (a notice inside it fails the test); nothing is posted and the editor stays on its
// lines; the next close posts them.
TEST_P(ChiusuraDettDivRiavvio, UnCollegamentoPersoAlPassoDelBloccoSiDiceDopoLUnita)
{
    nuova();
    riga(1, Banca, "D", "100");
    riga(2, Cassa, "A", "100");
    frmPNDettDiv &d = editor(true);
    TrappolaSulPassoCinque(*this);
    const QStringList prima = StatoGiornale();

    d.Comando(QStringLiteral("Chiudi"));
    const QString testi = messaggi.Testi().join(u'|');
    EXPECT_EQ(valore(QStringLiteral("SELECT last_value FROM pn_trappola_passo")).toInt(), 1)
        << testi.toStdString();
    EXPECT_TRUE(testi.contains(QStringLiteral("La connessione al server del database si è interrotta")))
        << testi.toStdString();
    EXPECT_TRUE(d.Caricata());
    EXPECT_EQ(StatoGiornale(), prima);
    EXPECT_EQ(righeLavoro(), 2);
    EXPECT_FALSE(ritorno.has_value());

    d.Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(d.Caricata()) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(StatoGiornale().filter(QRegularExpression(QStringLiteral("^\\d"))).size(), 2);
    EXPECT_EQ(righeLavoro(), 0);
    ASSERT_TRUE(ritorno.has_value());
    EXPECT_TRUE(ritorno->agg);
}

} // namespace pn::test
