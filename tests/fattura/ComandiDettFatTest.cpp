// The invoice editor's keys and commands: the window's shortcuts by key, modifiers, line state and
// account, the closing commands, the VAT summary hand-off, the split of a cost and the toolbar
// gesture that saves the window's size.

#include "BancoFattura.h"

#include "app/IniProgramma.h"
#include "common/FrmQuadroIva.h"
#include "kit/ui/CodiciTasti.h"
#include "support/Attesa.h"
#include "support/PrimaRigaAnnullata.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>

namespace pn::test {

namespace {

// The editor with its commands recorded instead of run, as the key routines hand them over.
class DettFatRegistrato : public frmPNDettFat
{
public:
    using frmPNDettFat::frmPNDettFat;
    void ButtonComando(const QString &psKey) override { comandi << psKey; }
    QStringList comandi;
};

} // namespace

class ComandiDettFat : public ProvaDettFat
{
protected:
    DettFatRegistrato &apriRegistrato(const std::function<void(MembriDettFat &)> &imposta = {})
    {
        MembriDettFat m = membriVendita();
        if (imposta)
            imposta(m);
        tieniMovimento(m);
        auto r = std::make_unique<DettFatRegistrato>(ctx);
        DettFatRegistrato &d = *r;
        f = std::move(r);
        f->Imposta(m);
        f->mpBlocchi = bloccoEditore.get();
        EXPECT_TRUE(f->Carica());
        f->ImpostaAbilRW(1);
        return d;
    }

    // The account and percentage the look-up of the line's account leaves for a cost split.
    void contoCollegato(double percentuale)
    {
        f->mValori.msGruppoCollRiga = QStringLiteral("07");
        f->mValori.msMastroCollRiga = QStringLiteral("01");
        f->mValori.msContoCollRiga = QStringLiteral("001");
        f->mValori.mdPercIndedConto = percentuale;
        f->Pulsante(QStringLiteral("CostoInded"))->setVisible(true);
    }

    // A new line typed field by field: the revenue account, code 10, 1,000.00 taxable.
    void costoDigitato()
    {
        for (const auto &[campo, testo] : { std::pair { 20, "0801001" }, { 30, "10" }, { 40, "1000" } }) {
            f->txt_GotFocus(campo);
            f->txt(campo)->setText(QString::fromLatin1(testo));
            f->txt_LostFocus(campo);
        }
    }
};

// Key, modifiers, a new line being entered, its account typed → the command the window runs
// (through a button that is shown and enabled), or none.
TEST_P(ComandiDettFat, MappaDeiTasti)
{
    const int16_t alt = modificatori::Alt;
    const auto lettera = [](char c) { return static_cast<int16_t>(tasti::LetteraA + (c - 'A')); };
    const int16_t f9 = tasti::F1 + 8;
    const struct
    {
        const char *nome;
        int16_t tasto;
        int16_t shift;
        bool nuova;
        bool contoVuoto;
        std::function<void(MembriDettFat &)> imposta;
        const char *comando;
    } casi[] = {
        { "F10 nuova riga vuota", tasti::F10, 0, true, true, {}, "Chiudi" },
        { "F10 nuova riga con conto", tasti::F10, 0, true, false, {}, "Inserisci" },
        { "F10 riga salvata", tasti::F10, 0, false, false, {}, "Inserisci" },
        { "F9 nuova fattura", f9, 0, false, false, [](MembriDettFat &m) { m.obInIns = true; }, "Incasso" },
        { "Alt+F9 nuova fattura", f9, alt, false, false, [](MembriDettFat &m) { m.obInIns = true; },
            "Incasso" },
        { "F9 fattura cambiata", f9, 0, false, false, {}, "" },
        { "Alt+E", lettera('E'), alt, false, false, {}, "EsciNoSalva" },
        { "Alt+E duplicazione", lettera('E'), alt, false, false, [](MembriDettFat &m) { m.oiGestDupl = 1; },
            "" },
        { "Alt+Q", lettera('Q'), alt, false, false, {}, "QuadroIva" },
        { "Alt+B pulsante nascosto", lettera('B'), alt, false, false, {}, "" },
        { "Giu", tasti::Giu, 0, false, false, {}, "Successiva" },
        { "Su", tasti::Su, 0, false, false, {}, "Precedente" },
    };
    for (const auto &c : casi) {
        fattura();
        DettFatRegistrato &d = apriRegistrato(c.imposta);
        if (c.nuova) {
            ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString()) << c.nome;
            if (!c.contoVuoto)
                f->txt(20)->setText(QStringLiteral("08-01-001"));
        }
        d.comandi.clear();
        int16_t tasto = c.tasto, shift = c.shift;
        f->Form_KeyDown(tasto, shift);
        EXPECT_EQ(d.comandi.join(u','), QString::fromLatin1(c.comando)) << c.nome;
        if (*c.comando) {
            EXPECT_EQ(tasto, 0) << c.nome << ": the key goes no further";
        }
        EXPECT_EQ(f->miInsDaTasto == 1, QByteArray(c.nome).startsWith("F10")) << c.nome;
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
    }
}

// Esc on a new line abandons it only while its account is empty; the character is dropped.
TEST_P(ComandiDettFat, EscAbbandonaLaNuovaRigaSenzaConto)
{
    fattura();
    apri();
    for (const bool contoVuoto : { true, false }) {
        ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
        if (!contoVuoto)
            f->txt(20)->setText(QStringLiteral("08-01-001"));
        f->miInsDaTasto = 1;
        int16_t tasto = tasti::Esc, shift = 0;
        f->Form_KeyDown(tasto, shift);
        EXPECT_EQ(f->LinPag().StatoLinPag() == 2, !contoVuoto) << contoVuoto;
        EXPECT_EQ(f->miInsDaTasto, 0);
        int16_t carattere = tasti::Esc;
        f->Form_KeyPress(carattere);
        EXPECT_EQ(carattere, 0);
    }
    EXPECT_TRUE(messaggi.Messaggi().empty()) << "abandoned without the component's question";
}

// Alt+A on the first line of a new invoice left no line current and every field disabled, the
// cursor nowhere.
TEST_P(ComandiDettFat, PrimaRigaAnnullataLasciaProntiPerUnaRiga)
{
    ProvaCasiPrimaRiga<frmPNDettFat>(
        [this]() -> frmPNDettFat & {
            f.reset();
            esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
            riga(1, "05-01-001", "D", "0");
            apri([](MembriDettFat &m) { m.obInIns = true; });
            f->show();
            f->activateWindow();
            return *f;
        },
        [](frmPNDettFat &d) {
            EXPECT_EQ(d.LinPag().TestoCampo(QStringLiteral("NumReg")), QStringLiteral("7"));
            EXPECT_TRUE(d.Pulsante(QStringLiteral("Inserisci"))->isEnabled());
        });
}

TEST_P(ComandiDettFat, ChiusureDaiComandi)
{
    fattura();
    apri([](MembriDettFat &m) { m.obInIns = true; });
    // "Incasso" is a close that asks for the payment first.
    EXPECT_EQ(f->Comando(QStringLiteral("Incasso")), QString());
    EXPECT_NE(f->mIncasso.Dialogo(), nullptr);
    EXPECT_TRUE(f->mbIncAutom);
    EXPECT_FALSE(f->mbTieniIncAutom);
    EXPECT_TRUE(f->mbSalvaInUscita);
    f.reset();
    apri();
    // "EsciNoSalva" is a close that drops the lines once the operator confirms.
    messaggi.Rispondi(1);
    EXPECT_EQ(f->Comando(QStringLiteral("EsciNoSalva")), QString());
    EXPECT_FALSE(f->Caricata());
    EXPECT_FALSE(f->mbIncAutom);
}

// "Menu" hands control back to the menu host; a close goes through the component's call.
TEST_P(ComandiDettFat, MenuEChiusuraDalComponente)
{
    fattura();
    apri();
    MenuClient *prima = ggMenuClient;
    ggMenuClient = &host;
    EXPECT_EQ(f->Comando(QStringLiteral("Menu")), QString());
    ggMenuClient = prima;
    EXPECT_EQ(host.Conta(QStringLiteral("CedeControllo")), 1);
    EXPECT_TRUE(f->Caricata());
    messaggi.Rispondi(1);
    EXPECT_EQ(f->Comando(QStringLiteral("EsciNoSalva")), QString());
    EXPECT_FALSE(f->Caricata());
}

TEST_P(ComandiDettFat, QuadroIvaApertoERitorno)
{
    fattura();
    apri();
    f->show();
    EXPECT_EQ(f->Comando(QStringLiteral("QuadroIva")), QString());
    ASSERT_NE(f->mfrmQuadroIva, nullptr);
    FrmQuadroIva &q = *f->mfrmQuadroIva;
    EXPECT_TRUE(q.Caricata());
    EXPECT_EQ(f->oiInDett, 2);
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(q.osInValuta, QStringLiteral("N"));
    EXPECT_EQ(q.osTotDocum, QStringLiteral("1.440,00"));
    EXPECT_EQ(q.ocDatiIva, &f->mcRiepIva->mcRiepIva) << "the summary itself, not a copy";
    // A second request while it is open changes nothing.
    f->MostraQuadroIva();
    EXPECT_EQ(f->mfrmQuadroIva.get(), &q);
    q.comOk->click();
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->mfrmQuadroIva, nullptr);
}

// A new line being entered, even with nothing typed: refused, and nothing left blocked.
TEST_P(ComandiDettFat, QuadroIvaRifiutatoConRigaNonSalvata)
{
    fattura();
    apri();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    f->MostraQuadroIva();
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Salvare i dati prima di andare nel Quadro Iva"));
    EXPECT_EQ(f->oiInDett, 0);
    EXPECT_EQ(f->mfrmQuadroIva, nullptr);
}

// The line keeps the deductible rest, the next new line takes the rest on the linked account,
// the same side and VAT code.
TEST_P(ComandiDettFat, DivisioneDelCosto)
{
    const struct
    {
        const char *importo;
        double percentuale;
        double resto;
        const char *parte;
    } casi[] = {
        { "1000", 40, 600, "400,00" },
        { "1000", 100, 0, "1000,00" },
        { "", 40, 0, "0,00" },
    };
    for (const auto &c : casi) {
        riga(1, "05-01-001", "D", "1000");
        riga(2, "08-01-001", "A", "1000", "10", "100", "0");
        apri();
        contoCollegato(c.percentuale);
        f->txt(40)->setText(QString::fromLatin1(c.importo));
        // A line left with nothing deductible asks before it is saved with a zero amount.
        if (c.resto == 0)
            messaggi.Rispondi(1);
        EXPECT_EQ(f->Comando(QStringLiteral("CostoInded")), QString()) << c.importo << c.percentuale;
        EXPECT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), c.resto) << c.importo << c.percentuale;
        EXPECT_EQ(f->LinPag().StatoLinPag(), 2);
        EXPECT_EQ(f->txt(20)->text(), QStringLiteral("07-01-001"));
        EXPECT_EQ(f->txt(30)->text(), QStringLiteral("10"));
        EXPECT_EQ(f->txt(40)->text(), QString::fromLatin1(c.parte));
        EXPECT_TRUE(f->OptAvere->isChecked());
        EXPECT_EQ(f->txt(60)->text(), QStringLiteral("A"));
        EXPECT_EQ(f->miRigaIndedDaFare, 0);
        EXPECT_EQ(f->miPassoCauAutom, -1) << "the causal guide proposes nothing for the split line";
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
    }
}

// The line that took the non-deductible part abandoned: the split line gets its whole amount back;
// saved, both lines stay as split.
TEST_P(ComandiDettFat, RigaDellaParteIndeducibileAbbandonata)
{
    for (const bool salvata : { false, true }) {
        riga(1, "05-01-001", "D", "1000");
        riga(2, "08-01-001", "A", "1000", "10", "100", "0");
        apri();
        contoCollegato(40);
        ASSERT_EQ(f->Comando(QStringLiteral("CostoInded")), QString());
        ASSERT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), 600);
        if (salvata) {
            f->txt(90)->setText(QStringLiteral("400"));
            ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
        }
        EXPECT_EQ(f->Comando(QStringLiteral("Annulla")), QString()) << salvata;
        EXPECT_NE(f->LinPag().StatoLinPag(), 2);
        f->timLinPag_Timer(5);
        EXPECT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), salvata ? 600 : 1000) << salvata;
        // Saved, the split line's tax follows its deductible rest.
        EXPECT_DOUBLE_EQ(importo(2, "Imposta").toDouble(), salvata ? 60 : 100) << salvata;
        EXPECT_EQ(righeMostrate(), salvata ? (std::vector<int> { 2, 3 }) : (std::vector<int> { 2 }))
            << salvata;
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
    }
}

// A split of a new line being entered saves it first ("Salva" turned into an insertion); its
// split line abandoned gives the saved line its whole amount back.
TEST_P(ComandiDettFat, DivisioneDiUnaRigaNuova)
{
    riga(1, "05-01-001", "D", "1000");
    riga(2, "08-01-001", "A", "1000", "10", "100", "0");
    apri();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    contoDigitato("08-01-001");
    f->txt(30)->setText(QStringLiteral("10"));
    f->txt(40)->setText(QStringLiteral("500"));
    f->txt(90)->setText(QStringLiteral("500"));
    contoCollegato(40);
    ASSERT_EQ(f->Comando(QStringLiteral("CostoInded")), QString());
    EXPECT_DOUBLE_EQ(importo(3, "ImportoMon").toDouble(), 300);
    EXPECT_EQ(f->LinPag().StatoLinPag(), 2);
    EXPECT_EQ(f->txt(40)->text(), QStringLiteral("200,00"));
    EXPECT_EQ(f->txt(20)->text(), QStringLiteral("07-01-001"));
    EXPECT_EQ(f->Comando(QStringLiteral("Annulla")), QString());
    EXPECT_DOUBLE_EQ(importo(3, "ImportoMon").toDouble(), 500);
    EXPECT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), 1000) << "the other lines stay as they are";
}

// "Inserisci" on a line whose change cannot be saved returns the refusal and creates no line.
TEST_P(ComandiDettFat, InserisciConRigaCheNonSiSalva)
{
    fattura();
    apri();
    f->txt(20)->clear();
    EXPECT_NE(f->Comando(QStringLiteral("Inserisci")), QString());
    EXPECT_EQ(f->LinPag().StatoLinPag(), 1);
    EXPECT_EQ(righeMostrate(), (std::vector<int> { 2, 3 }));
}

// Regression: a split whose line could not be saved stayed pending and filled an unrelated new
// line created later; now it is dropped and the line gets its amount back.
TEST_P(ComandiDettFat, DivisioneNonRiuscitaNonRiempieUnaRigaSuccessiva)
{
    riga(1, "05-01-001", "D", "1000");
    riga(2, "08-01-001", "A", "1000", "10", "100", "0");
    apri();
    contoCollegato(40);
    const QString prima = f->txt(40)->text();
    f->txt(20)->clear();
    EXPECT_NE(f->Comando(QStringLiteral("CostoInded")), QString());
    EXPECT_EQ(f->miRigaIndedDaFare, 0);
    EXPECT_EQ(f->txt(40)->text(), prima);
    EXPECT_EQ(f->LinPag().StatoLinPag(), 1);
    f->txt(20)->setText(QStringLiteral("08-01-001"));
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), 1000);
    EXPECT_EQ(f->txt(20)->text(), QString());
    EXPECT_NE(f->txt(40)->text(), QStringLiteral("400,00"));
}

// The split by the causal's percentage of the first line of a purchase, whatever command saves that
// line: the line keeps 60% and the new line that follows takes 40%; the new line abandoned gives
// the line its whole amount back; a line that is not the first stays whole and no later line takes
// a part. Regression: "Aggiorna" saved the line whole, with no new line for the part.
TEST_P(ComandiDettFat, DivisioneDallaCausale)
{
    const struct
    {
        const char *nome;
        bool altraRiga; // the entry already has its line 2
        const char *comando; // saves the new line
        bool salvaParte; // the line with the other part is saved on the other account
        double importo; // what the typed line holds in the end
        std::vector<int> righe;
    } casi[] = {
        { "parte salvata", false, "Salva", true, 600, { 2, 3 } },
        { "parte abbandonata", false, "Salva", false, 1000, { 2 } },
        { "aggiornando la lista, parte salvata", false, "Aggiorna", true, 600, { 2, 3 } },
        { "aggiornando la lista, parte abbandonata", false, "Aggiorna", false, 1000, { 2 } },
        { "non la prima riga", true, "Salva", false, 1000, { 2, 3 } },
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        riga(1, "05-01-001", "A", "0");
        if (c.altraRiga)
            riga(2, "08-01-001", "D", "100", "10", "10", "0");
        apri([](MembriDettFat &m) {
            m.osTipoCausale = QStringLiteral("A");
            m.osSegnoPrinc = QStringLiteral("A");
            m.odPercCostoInded = 40;
        });
        ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
        costoDigitato();
        const int digitata = c.altraRiga ? 3 : 2;
        EXPECT_EQ(f->Comando(QString::fromLatin1(c.comando)), QString());
        if (!c.altraRiga) {
            EXPECT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), 600);
            EXPECT_EQ(f->LinPag().StatoLinPag(), 2);
            EXPECT_EQ(f->txt(30)->text(), QStringLiteral("10"));
            EXPECT_EQ(f->txt(40)->text(), QStringLiteral("400,00"));
            if (c.salvaParte) {
                contoDigitato("07-01-001");
                EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
                EXPECT_DOUBLE_EQ(importo(3, "ImportoMon").toDouble(), 400);
                EXPECT_DOUBLE_EQ(importo(3, "ImpostaMon").toDouble(), 40);
            }
            EXPECT_EQ(f->Comando(QStringLiteral("Annulla")), QString());
            f->timLinPag_Timer(5);
        }
        EXPECT_EQ(f->miRigaIndedDaFare, 0);
        EXPECT_DOUBLE_EQ(importo(digitata, "ImportoMon").toDouble(), c.importo);
        EXPECT_DOUBLE_EQ(importo(digitata, "ImpostaMon").toDouble(), c.importo / 10);
        EXPECT_EQ(righeMostrate(), c.righe);
        // A later new line takes nothing of the split.
        ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
        EXPECT_NE(f->txt(40)->text(), QStringLiteral("400,00"));
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
    }
}

// A new line inserted before the first one and saved by picking a row of the grid is split like
// any first line: the new line with the part comes instead of the row picked.
TEST_P(ComandiDettFat, DivisioneDallaCausaleScegliendoUnaRiga)
{
    riga(1, "05-01-001", "A", "0");
    riga(2, "08-01-001", "D", "100", "10", "10", "0");
    riga(3, "08-01-001", "D", "50", "10", "5", "0");
    apri([](MembriDettFat &m) {
        m.osTipoCausale = QStringLiteral("A");
        m.osSegnoPrinc = QStringLiteral("A");
        m.odPercCostoInded = 40;
    });
    ASSERT_EQ(f->Comando(QStringLiteral("Inserisci")), QString());
    costoDigitato();
    f->dbgRiga->selectionModel()->setCurrentIndex(
        f->dbgRiga->model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(
        AttendiFinche([this] { return f->LinPag().StatoLinPag() == 2 && f->miRigaIndedDaFare == 0; }));
    EXPECT_EQ(righeMostrate(), (std::vector<int> { 2, 3, 4 }));
    EXPECT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), 600);
    EXPECT_DOUBLE_EQ(importo(3, "ImportoMon").toDouble(), 100) << "the line that was first moved down";
    EXPECT_EQ(f->txt(30)->text(), QStringLiteral("10"));
    EXPECT_EQ(f->txt(40)->text(), QStringLiteral("400,00"));
}

// Regression: the first line reduced by the causal's percentage and then not written stayed
// reduced, and its part waited for a later line. Now the line shows its whole amount again; once
// the write goes through, the split is made.
TEST_P(ComandiDettFat, DivisioneDallaCausaleConScritturaRifiutata)
{
    riga(1, "05-01-001", "A", "0");
    if (suServer()) {
        esegui(QStringLiteral("CREATE FUNCTION RifiutaRiga() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                              "'riga rifiutata'; END $$ LANGUAGE plpgsql"));
        esegui(QStringLiteral("CREATE TRIGGER RifiutaRiga BEFORE INSERT ON MovPnDettApp FOR EACH ROW "
                              "EXECUTE FUNCTION RifiutaRiga()"));
    } else {
        esegui(QStringLiteral("CREATE TRIGGER RifiutaRiga BEFORE INSERT ON MovPnDettApp BEGIN SELECT "
                              "RAISE(ABORT, 'riga rifiutata'); END"));
    }
    apri([](MembriDettFat &m) { m.odPercCostoInded = 40; });
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    costoDigitato();
    const QString intero = f->txt(40)->text();
    EXPECT_NE(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(f->LinPag().StatoLinPag(), 2);
    EXPECT_EQ(f->txt(40)->text(), intero);
    EXPECT_EQ(f->txt(50)->text(), QStringLiteral("100,00"));
    EXPECT_EQ(f->miRigaIndedDaFare, 0);
    esegui(suServer() ? QStringLiteral("DROP TRIGGER RifiutaRiga ON MovPnDettApp")
                      : QStringLiteral("DROP TRIGGER RifiutaRiga"));
    EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), 600);
    EXPECT_EQ(f->txt(40)->text(), QStringLiteral("400,00"));
}

TEST_P(ComandiDettFat, NoteDelClienteODelFornitore)
{
    fattura();
    for (const auto &[tipo, titolo] :
        { std::pair<int16_t, const char *> { 3, "Note Cliente" }, { 2, "Note Fornitore" }, { 1, "" } }) {
        apri([t = tipo](MembriDettFat &m) {
            m.oiTipoConto = t;
            m.osNoteCF = QStringLiteral("Pagamento a 60 giorni");
        });
        const size_t prima = messaggi.Messaggi().size();
        f->comNoteCF_Click();
        if (*titolo) {
            EXPECT_EQ(messaggi.Ultimo().titolo(), QString::fromLatin1(titolo));
            EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Pagamento a 60 giorni"));
        } else {
            EXPECT_EQ(messaggi.Messaggi().size(), prima) << "no notes for a ledger account";
        }
        f.reset();
    }
}

// Ctrl+Alt and the right button on the toolbar save the window's size. Regression: "Dimensioni
// maschera salvate" was shown when the ini could not be written.
TEST_P(ComandiDettFat, DimensioniSalvateSoloSeScritte)
{
    fattura();
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString iniPrima = gsFileIni;
    const auto gesto = [&] {
        QWidget *bottone = f->tolLinPag->widgetForAction(f->Pulsante(QStringLiteral("Salva")));
        ASSERT_NE(bottone, nullptr);
        QMouseEvent rilascio(QEvent::MouseButtonRelease, QPointF(2, 2), bottone->mapToGlobal(QPointF(2, 2)),
            Qt::RightButton, Qt::NoButton, Qt::ControlModifier | Qt::AltModifier);
        QApplication::sendEvent(bottone, &rilascio);
    };
    gsFileIni = cartella.filePath(QStringLiteral("tarvel.ini"));
    apri();
    f->show();
    gesto();
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Dimensioni maschera salvate"));
    QString larghezza;
    LeggiIni(QStringLiteral("Configurazioni"), QStringLiteral("PnDettLarg"), QString(), larghezza);
    EXPECT_GT(larghezza.section(u';', 0, 0).toInt(), 0);
    f.reset();

    gsFileIni = cartella.filePath(QStringLiteral("manca/tarvel.ini"));
    apri();
    gesto();
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Impossibile salvare le dimensioni della maschera"));
    gsFileIni = iniPrima;
}

// Each check box mirrors its hidden field: ticked "S", cleared "N", never empty.
TEST_P(ComandiDettFat, CaselleScrivonoIlCampoNascosto)
{
    fattura();
    apri();
    const std::pair<QCheckBox *, int> caselle[]
        = { { f->Che(290), 290 }, { f->Che(330), 330 }, { f->cheForzIva, 105 }, { f->CheSoggRitAcc, 95 } };
    for (const auto &[casella, indice] : caselle) {
        casella->setChecked(true);
        EXPECT_EQ(f->txt(indice)->text(), QStringLiteral("S")) << indice;
        casella->setChecked(false);
        EXPECT_EQ(f->txt(indice)->text(), QStringLiteral("N")) << indice;
    }
    f->OptDare->setChecked(true);
    EXPECT_EQ(f->txt(60)->text(), QStringLiteral("D"));
    f->OptAvere->setChecked(true);
    EXPECT_EQ(f->txt(60)->text(), QStringLiteral("A"));
}

INSTANTIATE_TEST_SUITE_P(Motori, ComandiDettFat, PN_MOTORI_DB);

} // namespace pn::test
