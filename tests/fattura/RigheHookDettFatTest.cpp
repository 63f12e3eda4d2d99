// The invoice editor's answers around each line operation: the VAT summary in step with the lines
// as they are added, changed and deleted; the questions for a zero amount and a forced tax; the
// staged due-date payments of deleted lines.

#include "BancoFattura.h"

#include "common/frmMsgCom.h"
#include "iva/RiepilogoIva.h"
#include "platform/db/DbConn.h"
#include "support/GuidaTasti.h"

#include <QApplication>

#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <tuple>

namespace pn::test {

struct CasoRiepilogo
{
    const char *nome;
    std::function<void()> azione;
    std::vector<const char *> codici; // the codes the summary holds afterwards
};

class HookDettFat : public ProvaDettFat
{
protected:
    // A field typed as the operator does: entered, given the text, left.
    void digita(int indice, const QString &testo)
    {
        f->txt_GotFocus(indice);
        f->txt(indice)->setText(testo);
        f->txt_LostFocus(indice);
    }
    // A new line of the revenue account with its code and taxable amount, ready to be saved.
    void nuovaRiga(const char *iva, const char *imponibile)
    {
        ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
        digita(20, QStringLiteral("0801001"));
        digita(30, QString::fromLatin1(iva));
        digita(40, QString::fromLatin1(imponibile));
    }
    void vaiA(int riga)
    {
        ASSERT_EQ(f->LinPag().EseguiTasto(QStringLiteral("Inizio")), QString());
        for (int i = 0; i < riga; ++i)
            ASSERT_EQ(f->LinPag().EseguiTasto(QStringLiteral("Successiva")), QString());
    }
    int righeSalvate()
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7"))
            .toInt();
    }
    // The editor's summary against the one read again from the saved lines.
    void riepilogoComeRicostruito()
    {
        RiepilogoIva atteso(ctx, messaggi, f->mcRiepIva->mov);
        ASSERT_TRUE(atteso.CompClassiIva());
        const CollezioneIva &a = atteso.mcRiepIva;
        const CollezioneIva &e = f->mcRiepIva->mcRiepIva;
        ASSERT_EQ(e.size(), a.size());
        for (const scIvaApp &r : a) {
            SCOPED_TRACE(r.osIva.toStdString());
            const scIvaApp *t = e.Trova(r.osIva);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->ouImponibileMon, r.ouImponibileMon);
            EXPECT_EQ(t->ouImponibile, r.ouImponibile);
            EXPECT_EQ(t->ouImpostaMon, r.ouImpostaMon);
            EXPECT_EQ(t->ouImposta, r.ouImposta);
            EXPECT_EQ(t->ouImpostaTotRigheMon, r.ouImpostaTotRigheMon);
            EXPECT_EQ(t->ouImpostaTotRighe, r.ouImpostaTotRighe);
            EXPECT_EQ(t->ouImpostaNDMon, r.ouImpostaNDMon);
            EXPECT_EQ(t->ouImponibileRighe, r.ouImponibileRighe);
            EXPECT_EQ(t->osForzatura.toUpper(), r.osForzatura.toUpper());
            EXPECT_DOUBLE_EQ(t->odAliquota, r.odAliquota);
        }
    }
    // Each case on the invoice opened anew, then the summary against its reconstruction; the
    // lines stored without an identity (`senzaIdentita`) or with one.
    void provaRiepilogo(bool senzaIdentita)
    {
        for (const CasoRiepilogo &c : casiRiepilogo()) {
            SCOPED_TRACE(c.nome);
            esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
            fattura();
            if (senzaIdentita)
                esegui(QStringLiteral("UPDATE MovPnDettApp SET RigLiv = NULL"));
            apri();
            c.azione();
            riepilogoComeRicostruito();
            std::vector<const char *> codici;
            for (const scIvaApp &r : f->mcRiepIva->mcRiepIva)
                codici.push_back(r.osIva == u"22" ? "22"
                        : r.osIva == u"10"        ? "10"
                        : r.osIva == u"4"         ? "4"
                                                  : "?");
            EXPECT_EQ(codici.size(), c.codici.size());
            for (const char *atteso : c.codici)
                EXPECT_TRUE(f->mcRiepIva->mcRiepIva.Trova(QString::fromLatin1(atteso))) << atteso;
            f.reset();
        }
    }
    std::vector<CasoRiepilogo> casiRiepilogo()
    {
        return {
            { "nuovaRigaCodiceNuovo",
                [this] {
                    f->mcRiepIva->mcRiepIva.Rimuovi(QStringLiteral("10"));
                    esegui(QStringLiteral("DELETE FROM MovPnDettApp WHERE RigReg = 3"));
                    nuovaRiga("10", "300");
                    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
                },
                { "22", "10" } },
            { "nuovaRigaCodiceEsistente",
                [this] {
                    nuovaRiga("22", "500");
                    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
                },
                { "22", "10" } },
            { "importoCambiatoStessoCodice",
                [this] {
                    vaiA(0);
                    digita(40, QStringLiteral("1500"));
                    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
                },
                { "22", "10" } },
            { "codiceCambiatoUltimaRigaDelCodice",
                [this] {
                    vaiA(1);
                    digita(30, QStringLiteral("22"));
                    // The line's account is not in the chart: the save refuses it until it is put right.
                    EXPECT_EQ(f->Comando(QStringLiteral("Salva")),
                        QStringLiteral("Codice inesistente nel campo Conto: 09-09-999"));
                    digita(20, QStringLiteral("0801001"));
                    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
                },
                { "22" } },
            { "codiceCambiatoVersoCodiceNuovo",
                [this] {
                    esegui(QStringLiteral(
                        "INSERT INTO TabIva (Iva, Descrizione, TipoIva, Aliquota, PercNonDetr) "
                        "VALUES ('4', 'Iva 4%', "
                        "'0', 4, 0)"));
                    vaiA(0);
                    digita(30, QStringLiteral("4"));
                    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
                },
                { "10", "4" } },
            { "cancellataUnaRiga",
                [this] {
                    vaiA(1);
                    messaggi.Rispondi(1);
                    ASSERT_EQ(f->Comando(QStringLiteral("Cancella")), QString());
                },
                { "22" } },
            { "cancellateDueRighe",
                [this] {
                    nuovaRiga("22", "500");
                    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
                    vaiA(0);
                    QItemSelectionModel *s = f->dbgRiga->selectionModel();
                    s->select(f->dbgRiga->model()->index(0, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
                    s->select(f->dbgRiga->model()->index(1, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
                    messaggi.Rispondi(1);
                    ASSERT_EQ(f->Comando(QStringLiteral("Cancella")), QString());
                },
                { "22" } },
        };
    }
};

TEST_P(HookDettFat, RiepilogoUgualeAllaRicostruzione)
{
    provaRiepilogo(false);
}

// Regression: on lines stored without an identity (RigLiv empty, by another program of the suite or
// an older version) a line's save was looked for by it before and after its write and not found: the
// summary kept the line's old amounts, and the VAT of the close came from it.
TEST_P(HookDettFat, RiepilogoDiRigheSenzaIdentita)
{
    provaRiepilogo(true);
}

// The totals follow the saved line at once, without the grid being read again.
TEST_P(HookDettFat, TotaliDopoIlSalvataggio)
{
    fattura();
    apri();
    nuovaRiga("10", "100");
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(f->lab(240)->text(), QStringLiteral("1.300,00"));
    EXPECT_EQ(f->lab(250)->text(), QStringLiteral("250,00"));
}

// A line whose forced flag cannot be carried to its code's other lines is not saved: the whole
// save is undone and its message comes once the unit of work is closed.
TEST_P(HookDettFat, ForzaturaRifiutataLasciaLaRigaNonSalvata)
{
    fattura();
    // The code's line of the invoice holds no flag yet: the new line's flag is carried to it.
    esegui(QStringLiteral(
        "UPDATE MovPnDettApp SET Forzatura = NULL WHERE Anno = 2026 AND NumReg = 7 AND RigReg = 2"));
    apri();
    if (suServer()) {
        esegui(QStringLiteral("CREATE OR REPLACE FUNCTION guasto_forzatura() RETURNS trigger AS $$ BEGIN "
                              "RAISE EXCEPTION 'forzatura rifiutata'; END $$ LANGUAGE plpgsql"));
        esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE UPDATE OF Forzatura ON MovPnDettApp FOR EACH ROW "
                              "EXECUTE FUNCTION guasto_forzatura()"));
    } else {
        esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE UPDATE OF Forzatura ON MovPnDettApp "
                              "BEGIN SELECT RAISE(ABORT, 'forzatura rifiutata'); END"));
    }
    nuovaRiga("22", "500");
    bool apertaAlMessaggio = true;
    messaggi.Rispondi(1, [&] { apertaAlMessaggio = DbConn::TransazioneAperta(); });
    EXPECT_FALSE(f->Comando(QStringLiteral("Salva")).isEmpty());
    EXPECT_FALSE(apertaAlMessaggio);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Riga non salvata: Errore(")))
        << messaggi.Ultimo().testo().toStdString();
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("forzatura rifiutata")));
    EXPECT_EQ(righeSalvate(), 3);
    EXPECT_EQ(f->LinPag().StatoLinPag(), 2) << "the line stays on screen to be saved again";
    riepilogoComeRicostruito();

    esegui(suServer() ? QStringLiteral("DROP TRIGGER guasto ON MovPnDettApp")
                      : QStringLiteral("DROP TRIGGER guasto"));
    EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(righeSalvate(), 4);
    riepilogoComeRicostruito();
}

// The questions of a line being saved: only "Sì" consents; "No" or a message window that could
// not ask (0) refuses and names the taxable amount.
struct CasoDomanda
{
    const char *nome;
    const char *imponibile;
    const char *imposta; // forced tax; nullptr: not forced
    int16_t risposta; // -1: no question
    bool salvata;
    const char *messaggio; // in the status bar when refused
};

TEST_P(HookDettFat, DomandeImportoZeroEIvaForzata)
{
    const char *zero = "Confermi inserimento di riga con importo uguale a 0";
    const char *forzata = "Confermi Iva forzata per più di un euro";
    const CasoDomanda casi[] = {
        { "zeroSi", "0", nullptr, 1, true, nullptr },
        { "zeroNo", "0", nullptr, 2, false, "Inserimento di riga con importo uguale a 0" },
        { "zeroFinestraOccupata", "0", nullptr, 0, false, "Inserimento di riga con importo uguale a 0" },
        { "forzataScartoUno", "100", "23", -1, true, nullptr },
        { "forzataScartoUnoInMeno", "100", "21", -1, true, nullptr },
        { "forzataOltreSi", "100", "23,01", 1, true, nullptr },
        { "forzataOltreNo", "100", "23,01", 2, false, "Iva forzata per più di un euro" },
        { "forzataFinestraOccupata", "100", "20,99", 0, false, "Iva forzata per più di un euro" },
        { "nonForzataMaiConfrontata", "100", nullptr, -1, true, nullptr },
    };
    for (const CasoDomanda &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        riga(1, "05-01-001", "D", "100");
        apri();
        nuovaRiga("22", c.imponibile);
        if (c.imposta) {
            f->cheForzIva->setChecked(true);
            f->txt(50)->setText(QString::fromLatin1(c.imposta));
        }
        QString esito;
        if (c.risposta == 0) {
            // The question comes while another message waits: the window cannot ask.
            messaggi.Rispondi(1, [&] { esito = f->Comando(QStringLiteral("Salva")); });
            frmMsgCom::msgCom(QStringLiteral("Messaggio in attesa"));
        } else {
            const size_t prima = messaggi.Messaggi().size();
            if (c.risposta > 0)
                messaggi.Rispondi(c.risposta);
            esito = f->Comando(QStringLiteral("Salva"));
            if (c.risposta > 0) {
                ASSERT_EQ(messaggi.Messaggi().size(), prima + 1);
                EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromUtf8(c.imposta ? forzata : zero));
                EXPECT_EQ(messaggi.Ultimo().pulsanti(),
                    (QStringList { QStringLiteral("&Sì"), QStringLiteral("&No") }));
            } else {
                EXPECT_EQ(messaggi.Messaggi().size(), prima);
            }
        }
        EXPECT_EQ(righeSalvate(), c.salvata ? 2 : 1);
        EXPECT_EQ(esito.isEmpty(), c.salvata) << esito.toStdString();
        if (c.messaggio) {
            EXPECT_EQ(f->staMessaggi->currentMessage(), QString::fromUtf8(c.messaggio));
        }
        EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
        f.reset();
    }
}

TEST_P(HookDettFat, DateCompetenzaEntrambeONessuna)
{
    riga(1, "05-01-001", "D", "100");
    apri();
    nuovaRiga("22", "100");
    f->txt(117)->setText(QStringLiteral("01/01/2026"));
    messaggi.Rispondi(1);
    EXPECT_FALSE(f->Comando(QStringLiteral("Salva")).isEmpty());
    EXPECT_EQ(
        messaggi.Ultimo().testo(), QStringLiteral("Le date competenza vanno inserite entrambe o nessuna"));
    f->txt(118)->setText(QStringLiteral("31/12/2025"));
    messaggi.Rispondi(1);
    EXPECT_FALSE(f->Comando(QStringLiteral("Salva")).isEmpty());
    EXPECT_EQ(
        messaggi.Ultimo().testo(), QStringLiteral("Data competenza Da maggiore della data competenza A"));
    EXPECT_EQ(righeSalvate(), 1);
    f->txt(118)->setText(QStringLiteral("31/12/2026"));
    EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(righeSalvate(), 2);
}

// The invoice line's accrual dates are held to the same limits as the general-ledger line's.
TEST_P(HookDettFat, DateCompetenzaFuoriDaiLimiti)
{
    riga(1, "05-01-001", "D", "100");
    apri();
    for (const auto &[dal, al, rifiuto] :
        { std::tuple { "10/12/1899", "31/12/2026",
              "Data competenza Da: una data anteriore al 01/01/1900 non è ammessa" },
            std::tuple { "01/01/2026", "31/12/9999",
                "Data competenza A superiore di oltre dieci anni alla data registrazione" } }) {
        SCOPED_TRACE(dal);
        nuovaRiga("22", "100");
        f->txt(117)->setText(QString::fromLatin1(dal));
        f->txt(118)->setText(QString::fromLatin1(al));
        EXPECT_FALSE(f->Comando(QStringLiteral("Salva")).isEmpty());
        EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromUtf8(rifiuto));
        EXPECT_EQ(righeSalvate(), 1);
        ASSERT_EQ(f->Comando(QStringLiteral("Annulla")), QString());
    }
}

// Alt+C once deleted the only line with no question and left its descriptions on screen.
TEST_P(HookDettFat, CancellazioneChiedeEPulisceLeEtichette)
{
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1000", "22", "220", "0");
    apri();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(AttendiFinche([this] { return f->LinPag().StatoLinPag() == 1; }));
    ASSERT_EQ(righeMostrate(), (std::vector<int> { 2 }));
    ASSERT_EQ(f->lab(30)->text(), QStringLiteral("Iva 22%"));
    ASSERT_EQ(f->lab(20)->text(), QStringLiteral("Ricavi"));
    // The line's first field, where the window puts the cursor.
    ASSERT_TRUE(AttendiFinche([this] { return QApplication::focusWidget() == f->txt(20); }));

    messaggi.PremiEsc();
    Premi(Qt::Key_C, Qt::AltModifier);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Confermi la cancellazione della riga?"));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), (QStringList { QStringLiteral("&Si"), QStringLiteral("&No") }));
    EXPECT_EQ(righeMostrate(), (std::vector<int> { 2 }));
    EXPECT_EQ(righeSalvate(), 2);
    EXPECT_EQ(f->lab(30)->text(), QStringLiteral("Iva 22%"));

    messaggi.Rispondi(1);
    Premi(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(righeMostrate().empty());
    EXPECT_EQ(righeSalvate(), 1);
    for (int i : { 20, 25, 30, 70 })
        EXPECT_EQ(f->lab(i)->text(), QString()) << i;
    EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
}

// The payments staged for the lines deleted are released, for every line deleted and only when
// the deletion went through.
class ScadenzeHookDettFat : public HookDettFat
{
protected:
    void scadenza(int prog, int rigLiv)
    {
        esegui(QStringLiteral("INSERT INTO ScadPnApp (AnnoReg, NumReg, Anno, NumProg, RigLiv, ImportoScad, "
                              "ImpPagato, Stato) VALUES (2026, 7, 2026, %1, %2, 100, 100, 'P')")
                   .arg(prog)
                   .arg(rigLiv));
    }
    int rigLiv(int prog)
    {
        return valore(QStringLiteral("SELECT RigLiv FROM ScadPnApp WHERE NumProg = %1").arg(prog)).toInt();
    }
    void apriConScadenze()
    {
        fattura();
        riga(4, "08-01-001", "A", "50", "22", "11", "5.5");
        scadenza(1, 2);
        scadenza(2, 3);
        scadenza(3, 4);
        apri([](MembriDettFat &m) {
            m.obGestScad = true;
            m.osFilePNPagScadApp = QStringLiteral("ScadPnApp");
        });
    }
    void selezionaPrimeDue()
    {
        vaiA(0);
        QItemSelectionModel *s = f->dbgRiga->selectionModel();
        for (int r : { 0, 1 })
            s->select(
                f->dbgRiga->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_P(ScadenzeHookDettFat, CancellazioneDiPiuRigheLeRilasciaTutte)
{
    apriConScadenze();
    selezionaPrimeDue();
    messaggi.Rispondi(1);
    ASSERT_EQ(f->Comando(QStringLiteral("Cancella")), QString());
    EXPECT_EQ(rigLiv(1), 0);
    EXPECT_EQ(rigLiv(2), 0);
    EXPECT_EQ(rigLiv(3), 4) << "the line kept keeps its payments";
    EXPECT_EQ(righeMostrate(), (std::vector<int> { 2 }));
}

TEST_P(ScadenzeHookDettFat, CancellazioneFallitaNonRilascia)
{
    apriConScadenze();
    if (suServer()) {
        esegui(QStringLiteral("CREATE OR REPLACE FUNCTION guasto_riga() RETURNS trigger AS $$ BEGIN "
                              "RAISE EXCEPTION 'riga rifiutata'; END $$ LANGUAGE plpgsql"));
        esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE DELETE ON MovPnDettApp FOR EACH ROW "
                              "WHEN (OLD.RigReg = 3) EXECUTE FUNCTION guasto_riga()"));
    } else {
        esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE DELETE ON MovPnDettApp WHEN OLD.RigReg = 3 "
                              "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END"));
    }
    selezionaPrimeDue();
    messaggi.Rispondi(1);
    EXPECT_FALSE(f->Comando(QStringLiteral("Cancella")).isEmpty());
    EXPECT_EQ(rigLiv(1), 2);
    EXPECT_EQ(rigLiv(2), 3);
    EXPECT_EQ(righeSalvate(), 4);
    riepilogoComeRicostruito();
    esegui(suServer() ? QStringLiteral("DROP TRIGGER guasto ON MovPnDettApp")
                      : QStringLiteral("DROP TRIGGER guasto"));
}

// The toolbar and fields follow the editing state: "Pag Scadenze" only on a saved line of an
// entry whose due dates are paid from its lines, never on a new line.
TEST_P(HookDettFat, PulsantiSecondoLoStato)
{
    fattura();
    apri([](MembriDettFat &m) {
        m.obGestScad = true;
        m.osPagInc = QStringLiteral("S");
        m.osPreDoc = QStringLiteral("A");
        m.osNumDoc = QStringLiteral("12");
        m.osDataDoc = QStringLiteral("15/03/2026");
        m.osFilePNPagScadApp = QStringLiteral("ScadPnApp");
    });
    vaiA(1);
    EXPECT_FALSE(f->comScad->isHidden());
    EXPECT_TRUE(f->Pulsante(QStringLiteral("QuadroIva"))->isEnabled());
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_TRUE(f->comScad->isHidden());
    EXPECT_FALSE(f->Pulsante(QStringLiteral("QuadroIva"))->isEnabled());
    EXPECT_TRUE(f->Pulsante(QStringLiteral("Inserisci"))->isEnabled());
}

TEST_P(HookDettFat, RegistroIvaStampatoDisabilitaImportiEIva)
{
    fattura();
    apri([](MembriDettFat &m) { m.osStatoIva = QStringLiteral("S"); });
    vaiA(0);
    for (int i : { 30, 40, 50, 90, 100 })
        EXPECT_FALSE(f->txt(i)->isEnabled()) << i;
    EXPECT_FALSE(f->cheForzIva->isEnabled());
    EXPECT_FALSE(f->FraDareAvere->isEnabled());
}

// The supplier's black-list account goes on every line, except on a line of goods ("C").
TEST_P(HookDettFat, ContoBlackListSalvoPerIBeni)
{
    esegui(QStringLiteral("UPDATE PianoConti SET BeneServizio = 'C' WHERE Gruppo = '07'"));
    riga(1, "05-01-001", "D", "100");
    apri([](MembriDettFat &m) { m.osFornBlackList = QStringLiteral("05-01-001"); });
    nuovaRiga("22", "100");
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    digita(20, QStringLiteral("0701001"));
    digita(30, QStringLiteral("22"));
    digita(40, QStringLiteral("50"));
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    const auto blackList = [&](int n) {
        return valore(
            QStringLiteral("SELECT COALESCE(GruppoBlackList, '') || '-' || COALESCE(MastroBlackList, '') "
                           "|| '-' || COALESCE(ContoBlackList, '') FROM MovPnDettApp WHERE RigReg = %1")
                .arg(n))
            .toString();
    };
    EXPECT_EQ(blackList(2), QStringLiteral("05-01-001"));
    EXPECT_EQ(blackList(3), QStringLiteral("--"));
}

// Regression: the new line's VAT code applied at its start wrote its amounts again, and a line
// nobody typed in counted as changed: moving away asked for its account.
TEST_P(HookDettFat, RigaNuovaNonToccataSiLasciaSenzaDomande)
{
    fattura();
    apri([](MembriDettFat &m) { m.osCausIva = QStringLiteral("22"); });
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(f->LinPag().TestoInSospeso(), QStringLiteral("-1"));
    EXPECT_EQ(f->Comando(QStringLiteral("Inizio")), QString());
    EXPECT_EQ(f->LinPag().StatoLinPag(), 1);
    EXPECT_EQ(righeSalvate(), 3);
    ASSERT_EQ(f->LinPag().EseguiTasto(QStringLiteral("Successiva")), QString());
    EXPECT_EQ(f->LinPag().TestoInSospeso(), QString()) << "the decodes of a line shown change nothing";
}

// A saved line shows its flags as the boxes, whatever their case or spaces, and stays unchanged:
// the hidden fields keep what the line holds.
TEST_P(HookDettFat, RigaMostrataSpuntaLeCaselleSenzaCambiarla)
{
    fattura();
    esegui(QStringLiteral("UPDATE MovPnDettApp SET DareAvere = 'a', Forzatura = ' s', BlackList = 'S ', "
                          "IvaPerCassa = 'n' WHERE Anno = 2026 AND NumReg = 7 AND RigReg = 2"));
    apri();
    vaiA(0);
    ASSERT_EQ(f->txt(10)->text(), QStringLiteral("2"));
    EXPECT_TRUE(f->OptAvere->isChecked());
    EXPECT_TRUE(f->cheForzIva->isChecked());
    EXPECT_TRUE(f->Che(290)->isChecked());
    EXPECT_FALSE(f->Che(330)->isChecked());
    EXPECT_EQ(f->txt(60)->text(), QStringLiteral("a"));
    EXPECT_EQ(f->txt(105)->text(), QStringLiteral(" s"));
    EXPECT_EQ(f->txt(290)->text(), QStringLiteral("S "));
    EXPECT_EQ(f->txt(330)->text(), QStringLiteral("n"));
    EXPECT_EQ(f->LinPag().TestoInSospeso(), QString());
}

INSTANTIATE_TEST_SUITE_P(Motori, HookDettFat, PN_MOTORI_DB);
INSTANTIATE_TEST_SUITE_P(Motori, ScadenzeHookDettFat, PN_MOTORI_DB);

} // namespace pn::test
