// The causal of the header and what it drives, the refusal of a causal that a shown entry cannot
// take, and the currency of the entry with its rate and totals, on the real window.

#include "contesto/Contesto.h"
#include "header/BancoTestata.h"
#include "header/frmPNTest.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Utilita.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// A causal of the tests: code, type, register, own VAT account, flags.
struct Causale
{
    // Causal code; SetUp also builds the description from it, so "TVP" is stored as "Causale TVP",
    // the text the tests expect back in txt(50).
    const char *codice;
    // Stored as TipoCausale. Together with the register it decides the detail: type A on register
    // A opens invoice detail, while the same type on register V (TAV) falls to general lines.
    const char *tipo;
    const char *registro;
    const char *conto; // "group-ledger-account" or ""
    // This and the flags below have defaults, so a table row spells out a flag only up to the last
    // one it changes; TGP has to fill three of them to reach pagInc.
    const char *intra = "N";
    // Empty means no reverse charge. The tests use "M" and "S", and both must turn mbRevCharge on.
    const char *revCharge = "";
    const char *split = "N";
    const char *pagInc = "N";
};

// One row for each path through the causal logic. Rows often differ in a single field, so a
// failure points at that field: TC and TCV differ in type, TG1 and TGP in pagInc, TIS and TIN in
// split. Changing a row shifts the expected values in the parameter tables below.
const Causale CausaliProva[] = {
    { "TVP", "V", "V", "10-20-30" },
    { "TVC", "V", "V", "" },
    { "TVI", "V", "V", "", "S" },
    { "TA0", "A", "A", "" },
    { "TAM", "A", "A", "", "N", "M" },
    { "TAS", "A", "A", "", "N", "S" },
    { "TC", "C", "C", "" },
    { "TCV", "CV", "C", "" },
    { "TAV", "A", "V", "" },
    { "TG1", "G", "", "" },
    { "TG2", "G", "", "" },
    { "TGP", "G", "", "", "N", "", "N", "S" },
    { "TSP", "V", "V", "", "N", "", "S" },
    { "TIS", "IS", "V", "", "N", "", "S" },
    { "TIN", "IS", "V", "" },
    { "TPS", "PS", "A", "" },
};

// Shared fixture: loads the real window on a SQLite bench, stores the test causals, registers,
// rates and common VAT accounts, then offers helpers that act as the operator or as an entry being
// shown.
class BaseCausale : public ::testing::Test
{
protected:
    // The window is loaded first and the data written afterwards, so the tests rely on causals,
    // rates and account parameters being read when they are needed, not at load time.
    void SetUp() override
    {
        f = &banco.Finestra();
        f->Carica();
        // A fatal failure here keeps the test body from running on a window that did not load; the
        // message boxes collected by the host explain why.
        ASSERT_EQ(f->oiLoadOk, 1) << banco.amb.host.MsgBox().join(u'\n').toStdString();
        {
            // The inner block bounds the transaction: everything written to the books is confirmed
            // before the block ends and before a test starts using the window.
            Transazione t(banco.conn, banco.chiave);
            const Utilita &u = ggUtil();
            auto s = [&u](const QString &v) { return u.FormatSql(v, tiposql::Testo); };
            for (const Causale &c : CausaliProva) {
                // "10-20-30" gives group, ledger and account. An empty string splits into one
                // empty part, and value() returns an empty string for the missing positions, so
                // all three columns are written empty.
                const QStringList conto = QString::fromLatin1(c.conto).split(u'-');
                banco.conn.Scrivi(banco.chiave,
                    QStringLiteral(
                        "INSERT INTO Causali (Causale, Descrizione, TipoCausale, TipoReg, IvaGruppo, "
                        "IvaMastro, IvaConto, IntraCee, RevCharge, SplitPay, PagInc, ObbProtocollo, "
                        "ObbDocumento, ObbCondPag) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, "
                        "'S', 'S', 'S')")
                        .arg(s(QString::fromLatin1(c.codice)),
                            s(QStringLiteral("Causale ") + QString::fromLatin1(c.codice)),
                            s(QString::fromLatin1(c.tipo)), s(QString::fromLatin1(c.registro)),
                            s(conto.value(0)), s(conto.value(1)), s(conto.value(2)),
                            s(QString::fromLatin1(c.intra)), s(QString::fromLatin1(c.revCharge)),
                            s(QString::fromLatin1(c.split)))
                        .arg(s(QString::fromLatin1(c.pagInc))));
            }
            // The registers without prefix that these causals number on, with their activity.
            for (const char *registro : { "V", "A", "C" })
                banco.conn.Scrivi(banco.chiave,
                    QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, Attivita) VALUES (%1, "
                                   "'%2', '', 0, '01')")
                        .arg(banco.anno)
                        .arg(QLatin1String(registro)));
            // Day and month come without a year, because the year is taken from the bench and the
            // dates must fall in the same year as the entries.
            const struct
            {
                int giorno, mese;
                const char *cambio;
            } cambi[] = { { 1, 3, "1.1" }, { 12, 3, "1.2" } };
            // A company with no rate on file but the dollar's two.
            banco.conn.Scrivi(banco.chiave, QStringLiteral("DELETE FROM Cambi"));
            // The two rates leave three ranges to test: before 1 March there is none, from 1 to 11
            // March the rate is 1.1, from 12 March on it is 1.2. The rate goes into the statement
            // unquoted, hence the decimal point rather than the comma.
            for (const auto &c : cambi)
                banco.conn.Scrivi(banco.chiave,
                    QStringLiteral("INSERT INTO Cambi (Moneta, Data, Cambio) VALUES ('USD', %1, %2)")
                        .arg(u.FormatSql(QDate(banco.anno, c.mese, c.giorno), tiposql::Data),
                            QString::fromLatin1(c.cambio)));
            // Has to come after the last write of the block, since the causals, the registers and
            // the rates all belong to this one transaction.
            t.conferma();
        }
        // Every common account gets a different number, so an expected value such as "40-40-1"
        // tells exactly which parameter the window picked. The retail one is blanked on purpose:
        // it is what makes causal TC report a missing VAT account.
        const struct
        {
            const char *suffisso, *conto;
        } comuni[] = {
            { "IvaVen", "40-10-1" },
            { "IvaVenCee", "40-10-2" },
            { "IvaAcq", "40-20-1" },
            { "IvaAcqCee", "40-20-2" },
            { "IvaSplit", "40-30-1" },
            { "IvaCassaC", "40-40-1" },
            { "IvaCassaF", "40-40-2" },
            { "IvaSosC", "40-50-1" },
            { "IvaSosF", "40-50-2" },
            { "IvaCorr", "" },
        };
        for (const auto &c : comuni)
            ImpostaContoComune(c.suffisso, c.conto);
    }

    // Writes one common VAT account as its three host parameters, for example
    // "CauCon.GruppoIvaVen", "CauCon.MastroIvaVen" and "CauCon.ContoIvaVen". Passing "" blanks all
    // three, which is how a test takes an account away.
    void ImpostaContoComune(const char *suffisso, const char *conto)
    {
        const QStringList parti = QString::fromLatin1(conto).split(u'-');
        const char *nomi[] = { "CauCon.Gruppo", "CauCon.Mastro", "CauCon.Conto" };
        for (int i = 0; i < 3; ++i)
            banco.amb.host.ImpostaParametro(
                QString::fromLatin1(nomi[i]) + QString::fromLatin1(suffisso), parti.value(i));
    }

    // The window in a mode: inserting a new entry, or showing the demo's second entry.
    void Modo(ModoPagina modo)
    {
        // Nothing to do: the window is already in search mode after loading.
        if (modo == ModoPagina::Ricerca)
            return;
        // Year and number must be on the page before the search command reads them. Number 0 with
        // the new-entry flag leads to insertion; number 2 without it shows the stored entry.
        f->txt(20)->setText(QString::number(banco.anno));
        f->txt(10)->setText(modo == ModoPagina::Inserimento ? QStringLiteral("0") : QStringLiteral("2"));
        f->ogComPag->ImpostaRicercaNuovo(modo == ModoPagina::Inserimento ? 1 : 0);
        f->ButtonComando(QStringLiteral("Ricerca"));
        // Confirms that the search really led to the requested mode, because the expectations on
        // enabled fields and on refusals depend on it.
        ASSERT_EQ(f->ogComPag->Modo(), modo);
    }

    // The operator types a causal and leaves the field.
    void Digita(const QString &codice)
    {
        // Setting the text from code does not go through leaving the field, so the error mark and
        // the old message are cleared by hand and MostraCausale is called directly. Without the
        // clearing, a test that types two causals could read the first one's outcome as the
        // second's.
        f->txt(40)->setText(codice);
        TogliErrore(f->txt(40), 0xFFFFFF);
        barra()->clearMessage();
        f->MostraCausale(true);
    }

    // A causal brought onto the screen with the entry, as the one the field held on entry.
    void Applicata(const QString &codice)
    {
        // The code also goes into masTxtPrec[40], the value a refused causal is put back to. The
        // status bar is cleared last, so that whatever this step reported is not mistaken for the
        // outcome of the Digita that follows.
        f->txt(40)->setText(codice);
        f->masTxtPrec[40] = codice;
        f->MostraCausale(false);
        barra()->clearMessage();
    }

    // Looked up on the window at each call, so f must already be set by SetUp.
    QStatusBar *barra() const { return f->findChild<QStatusBar *>(); }
    QString messaggio() const { return barra()->currentMessage(); }

    BancoTestata banco { MotoreProva::Sqlite };
    // Points into banco, which keeps the window; it is set in SetUp and never deleted here.
    frmPNTest *f = nullptr;
};

// --- what a causal drives ---------------------------------------------------------------------

struct CasoStatoCausale
{
    const char *nome;
    const char *codice;
    const char *dett;
    const char *etichetta;
    // The expected pairs go together: 3 and 3 for a customer, 2 and 2 for a supplier, 0 and -2 for
    // retail takings, 0 and 0 for general lines. A zero tipoConto also tells the test that no
    // customer or supplier is involved.
    int tipoConto, tipoDecod;
    const char *help;
    const char *iva; // VAT account of the entry
    const char *cassa; // cash-basis VAT account
    // Filled for the suspended causals alone, where the entry's VAT goes to the suspense account
    // and this one holds the ordinary account, or the split payment one.
    const char *sosp; // second VAT account
    bool revCharge, split;
    // Does double duty: a non-empty text also means that the causal field must be marked in error.
    const char *messaggio;
};

// Lets the test framework print the case by name in a failure instead of dumping the bytes of the
// structure.
std::ostream &operator<<(std::ostream &o, const CasoStatoCausale &c)
{
    return o << c.nome;
}

class StatoDaCausale : public BaseCausale, public ::testing::WithParamInterface<CasoStatoCausale>
{
};

// Joins the three parts for comparison with the table. Only a wholly empty account becomes an
// empty string; a partly filled one keeps its dashes, such as "40--1", and so cannot pass for a
// missing account.
QString Conto(const QString &g, const QString &m, const QString &c)
{
    return g.isEmpty() && m.isEmpty() && c.isEmpty() ? QString() : g + u'-' + m + u'-' + c;
}

// Types one causal on a new entry and checks everything that follows from it: the detail type, the
// counterpart, the three VAT accounts, the flags and which controls are shown.
TEST_P(StatoDaCausale, LaCausaleDecideDettaglioControparteEContiIva)
{
    const CasoStatoCausale &c = GetParam();
    Modo(ModoPagina::Inserimento);
    Digita(QString::fromLatin1(c.codice));

    EXPECT_EQ(f->causale.msTipoDett, QString::fromLatin1(c.dett));
    EXPECT_EQ(f->label1(150)->text(), QString::fromUtf8(c.etichetta));
    EXPECT_EQ(f->causale.miTipoContoCF, c.tipoConto);
    EXPECT_EQ(f->causale.miTipoDecodCF, c.tipoDecod);
    EXPECT_EQ(f->causale.msTipoHelpCF, QString::fromLatin1(c.help));
    EXPECT_EQ(Conto(f->causale.msGruppoIva, f->causale.msMastroIva, f->causale.msContoIva),
        QString::fromLatin1(c.iva));
    // A causal with its own account uses it here too: TVP gives 10-20-30 both times, while TVC
    // takes 40-10-1 for VAT and 40-40-1 for cash basis, both from the common accounts.
    EXPECT_EQ(Conto(f->causale.msGruppoIvaCassa, f->causale.msMastroIvaCassa, f->causale.msContoIvaCassa),
        QString::fromLatin1(c.cassa));
    EXPECT_EQ(Conto(f->causale.msGruppoIvaSosp, f->causale.msMastroIvaSosp, f->causale.msContoIvaSosp),
        QString::fromLatin1(c.sosp));
    EXPECT_EQ(f->causale.mbRevCharge, c.revCharge);
    EXPECT_EQ(f->causale.mbSplitPay, c.split);
    // isHidden reads the control's own hidden state, which does not depend on the window being on
    // screen; isVisible would be false for every control of a window not shown.
    EXPECT_EQ(f->lab(360)->isHidden(), !c.split);
    EXPECT_EQ(messaggio(), QString::fromUtf8(c.messaggio));
    EXPECT_EQ(InErrore(f->txt(40)), *c.messaggio != 0);

    // Two independent conditions drive the controls: invoice detail and a real counterpart. Retail
    // takings have the first without the second, so the panel is shown while the payment and the
    // customer controls inside the checks below stay hidden.
    const bool fattura = *c.dett == 'F';
    const bool clieForn = c.tipoConto != 0;
    EXPECT_EQ(f->PicClieForn->isHidden(), !fattura);
    EXPECT_EQ(f->comNoteCF->isHidden(), !clieForn);
    if (fattura) {
        EXPECT_EQ(f->txt(180)->isHidden(), !clieForn);
        EXPECT_EQ(f->Che(280)->isHidden(), !clieForn);
    }
    EXPECT_EQ(f->Che(340)->isHidden(), !(fattura && clieForn));
    // The total's label follows the register, not the detail. TAV is the case that separates them:
    // it has general lines, yet being on a VAT register it keeps the invoice total, unlike TG1,
    // which has no register.
    const bool registro = *c.dett == 'F' || QString::fromLatin1(c.codice) == QLatin1String("TAV");
    EXPECT_EQ(f->label1(240)->text(),
        registro ? QStringLiteral("Totale Fattura/Reg.:") : QStringLiteral("Totale Dare/Avere:"));
    EXPECT_EQ(f->txt(50)->text(), QStringLiteral("Causale ") + QString::fromLatin1(c.codice));
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Causali, StatoDaCausale,
    ::testing::Values(CasoStatoCausale { "VenditaConContoProprio", "TVP", "F", "Cliente:", 3, 3, "3",
                          "10-20-30", "10-20-30", "", false, false, "" },
        CasoStatoCausale { "VenditaSulContoComune", "TVC", "F", "Cliente:", 3, 3, "3", "40-10-1", "40-40-1",
            "", false, false, "" },
        CasoStatoCausale {
            "VenditaIntra", "TVI", "F", "Cliente:", 3, 3, "3", "40-10-2", "40-40-1", "", false, false, "" },
        // A purchase causal with no reverse-charge mark is an ordinary purchase.
        CasoStatoCausale { "AcquistoSenzaMarcaNonReverse", "TA0", "F", "Fornitore:", 2, 2, "2", "40-20-1",
            "40-40-2", "", false, false, "" },
        CasoStatoCausale { "AcquistoReverseM", "TAM", "F", "Fornitore:", 2, 2, "2", "40-20-1", "40-40-2", "",
            true, false, "" },
        CasoStatoCausale { "AcquistoReverseS", "TAS", "F", "Fornitore:", 2, 2, "2", "40-20-1", "40-40-2", "",
            true, false, "" },
        CasoStatoCausale { "CorrispettiviSenzaContoIva", "TC", "F", "Conto:", 0, -2, "xg2", "", "", "", false,
            false, "Manca il conto IVA" },
        CasoStatoCausale { "CorrispettiviCvSenzaMessaggio", "TCV", "F", "Conto:", 0, -2, "xg2", "", "", "",
            false, false, "" },
        CasoStatoCausale { "AcquistoSuRegistroVenditeGenerale", "TAV", "D", "Conto:", 0, 0, "g0", "40-20-1",
            "40-40-2", "", false, false, "" },
        CasoStatoCausale { "Giroconto", "TG1", "D", "Conto:", 0, 0, "g0", "", "", "", false, false, "" },
        CasoStatoCausale {
            "SplitPayment", "TSP", "F", "Cliente:", 3, 3, "3", "40-30-1", "", "", false, true, "" },
        CasoStatoCausale {
            "SospesaSplit", "TIS", "F", "Cliente:", 3, 3, "3", "40-50-1", "", "40-30-1", false, true, "" },
        CasoStatoCausale {
            "SospesaVendita", "TIN", "F", "Cliente:", 3, 3, "3", "40-50-1", "", "40-10-1", false, false, "" },
        CasoStatoCausale { "SospesaAcquisto", "TPS", "F", "Fornitore:", 2, 2, "2", "40-50-2", "", "40-20-1",
            false, false, "" }),
    [](const ::testing::TestParamInfo<CasoStatoCausale> &i) { return std::string(i.param.nome); });

// Adds nothing to the base; it gives the single, unparameterised tests a suite of their own, as
// one suite cannot mix them with parameterised ones.
class Causale1 : public BaseCausale
{
};

TEST_F(Causale1, SenzaContoIvaAcquistiLaSospesaAcquistoLoDiceConIlSuoNome)
{
    // A purchase causal without the purchase VAT account must not speak of the sales account.
    ImpostaContoComune("IvaAcq", "");
    // The suspense accounts stay set, so the only account missing is the second one, where TPS
    // needs the purchase account and TIN the sales account.
    Modo(ModoPagina::Inserimento);
    Digita(QStringLiteral("TPS"));
    EXPECT_EQ(messaggio(), QStringLiteral("Manca il conto IVA Acquisti"));
    EXPECT_TRUE(InErrore(f->txt(40)));

    ImpostaContoComune("IvaVen", "");
    Digita(QStringLiteral("TIN"));
    EXPECT_EQ(messaggio(), QStringLiteral("Manca il conto IVA Vendita"));
    EXPECT_TRUE(InErrore(f->txt(40)));
}

TEST_F(Causale1, ObblighiDellaCausaleEFatturaElettronicaRicevuta)
{
    Modo(ModoPagina::Inserimento);
    // Reads the requirement from the page's column, where the causal writes it, rather than from
    // the causal's own state.
    auto obbligo = [this](const char *colonna) {
        return f->ogComPag->CampiPagina(QString::fromLatin1(colonna))->oiObblig != 0;
    };
    Digita(QStringLiteral("TA0"));
    for (const char *col : { "PreProt", "NumProt", "DataProt", "PreDoc", "NumDoc", "DataDoc", "Pagamento" })
        EXPECT_TRUE(obbligo(col)) << col;

    // The causal is typed again because requirements are worked out when it is applied. With this
    // field filled the payment stops being required, although the causal's row still says "S".
    f->txt(194)->setText(QStringLiteral("12"));
    Digita(QStringLiteral("TA0"));
    EXPECT_FALSE(obbligo("Pagamento"));
    EXPECT_EQ(f->causale.msObbCondPag, QStringLiteral("N"));

    // General lines: the document is never required.
    Digita(QStringLiteral("TG1"));
    // The test rows require protocol, document and payment alike, so the difference between the
    // two checks comes from the general detail and not from the stored flags.
    EXPECT_TRUE(obbligo("PreProt"));
    EXPECT_FALSE(obbligo("NumDoc"));
}

TEST_F(Causale1, DefaultDellaCausaleDigitataEsvuotataSuNuovaRegistrazione)
{
    Modo(ModoPagina::Inserimento);
    banco.amb.host.ImpostaParametro(QStringLiteral("Ditta.RegIvaVen"), QStringLiteral("V1"));
    // Emptied so that the value found afterwards can only be the default, which is the
    // registration date in txt(30).
    f->txt(90)->clear();
    Digita(QStringLiteral("TVC"));
    EXPECT_EQ(f->txt(70)->text(), QStringLiteral("V1"));
    EXPECT_EQ(f->txt(90)->text(), f->txt(30)->text());

    Digita(QStringLiteral("TG1"));
    EXPECT_EQ(f->txt(70)->text(), QStringLiteral("."));
    EXPECT_TRUE(f->txt(90)->text().isEmpty());

    // Blanking the causal on a new entry is allowed and brings back the neutral state: general
    // detail, no type, no description and no message. On a shown entry the same act is refused.
    Digita(QString());
    EXPECT_EQ(f->causale.msTipoDett, QStringLiteral("D"));
    EXPECT_TRUE(f->causale.msTipoCausale.isEmpty());
    EXPECT_EQ(f->txt(60)->text(), QStringLiteral("N"));
    EXPECT_TRUE(f->txt(50)->text().isEmpty());
    EXPECT_TRUE(messaggio().isEmpty());
    EXPECT_TRUE(f->PicClieForn->isHidden());
}

TEST_F(Causale1, InsolutoPortaIlPannelloSenzaClienteEIlSuoPagamento)
{
    {
        // The change must be confirmed before the causal is typed, since MostraCausale reads the
        // row at that moment.
        Transazione t(banco.conn, banco.chiave);
        banco.conn.Scrivi(banco.chiave,
            QStringLiteral(
                "UPDATE Causali SET RegInsoluto = 'S', PagamInsoluto = 'RB' WHERE Causale = 'TG2'"));
        t.conferma();
    }
    Modo(ModoPagina::Inserimento);
    Digita(QStringLiteral("TG2"));
    EXPECT_EQ(f->causale.msTipoDett, QStringLiteral("D"));
    // An unpaid-item causal is the exception to the rule that general lines hide this panel: the
    // outer panel appears for the payment, while the inner customer part stays hidden.
    EXPECT_FALSE(f->PicClieForn->isHidden());
    EXPECT_TRUE(f->PicClieForn1->isHidden());
    EXPECT_EQ(f->txt(180)->text(), QStringLiteral("RB"));
    EXPECT_TRUE(f->Che(340)->isHidden());

    // Shown again without a change, the payment typed by the operator stays.
    f->txt(180)->setText(QStringLiteral("BB"));
    f->MostraCausale(false);
    EXPECT_EQ(f->txt(180)->text(), QStringLiteral("BB"));
}

TEST_F(Causale1, PulsanteDelProtocolloSoloConNumerazioneAutomaticaInInserimento)
{
    // The setting is changed on the loaded window and takes effect the next time a causal is
    // applied, which is why each change is followed by a Digita. TG1 hides the button even with
    // automatic numbering on.
    f->impostazioni.msNumAutom = QStringLiteral("S");
    Modo(ModoPagina::Inserimento);
    Digita(QStringLiteral("TVP"));
    EXPECT_FALSE(f->ComHlp(80)->isHidden());
    Digita(QStringLiteral("TG1"));
    EXPECT_TRUE(f->ComHlp(80)->isHidden());
    f->impostazioni.msNumAutom = QStringLiteral("N");
    Digita(QStringLiteral("TVP"));
    EXPECT_TRUE(f->ComHlp(80)->isHidden());
}

TEST_F(Causale1, LaRegistrazioneMostrataApplicaLaSuaCausaleELaSuaMoneta)
{
    // No causal is typed here: type, detail and description have to come from opening the entry
    // itself.
    Modo(ModoPagina::Visualizza);
    EXPECT_EQ(f->causale.msTipoCausale, QStringLiteral("G"));
    EXPECT_EQ(f->causale.msTipoDett, QStringLiteral("D"));
    EXPECT_FALSE(f->causale.msDescrCausale.isEmpty());
    EXPECT_EQ(f->moneta.msMonCee, QStringLiteral("S"));
    EXPECT_FALSE(f->txt(240)->isEnabled());
}

TEST_F(Causale1, CodiceInesistenteNonToccaLoStato)
{
    Modo(ModoPagina::Inserimento);
    Digita(QStringLiteral("TVP"));
    // Goes around Digita to take the path used for showing an entry. The unknown code must leave
    // the type V and detail F set by TVP.
    f->txt(40)->setText(QStringLiteral("ZZZ"));
    f->MostraCausale(false);
    EXPECT_EQ(f->causale.msTipoCausale, QStringLiteral("V"));
    EXPECT_EQ(f->causale.msTipoDett, QStringLiteral("F"));
}

// --- a causal a shown entry cannot take ---------------------------------------------------------

struct CasoRifiuto
{
    const char *nome;
    ModoPagina modo;
    // Put on the page with Applicata after the mode is set, so it replaces the causal the demo
    // entry came with, on screen alone.
    const char *precedente;
    const char *nuova;
    const char *messaggio; // empty: accepted
};

std::ostream &operator<<(std::ostream &o, const CasoRifiuto &c)
{
    return o << c.nome;
}

class RifiutoCausale : public BaseCausale, public ::testing::WithParamInterface<CasoRifiuto>
{
};

// A refusal must undo everything: the code in the field, the type in memory and the description
// shown. An accepted causal just stays in the field.
TEST_P(RifiutoCausale, LaCausaleRifiutataTornaQuellaDiPrima)
{
    const CasoRifiuto &c = GetParam();
    Modo(c.modo);
    Applicata(QString::fromLatin1(c.precedente));
    // Taken after Applicata, so that the comparison is with the state of the previous causal and
    // not with that of the entry as stored.
    const QString tipoPrima = f->causale.msTipoCausale;
    const QString descrPrima = f->txt(50)->text();
    Digita(QString::fromLatin1(c.nuova));
    EXPECT_EQ(messaggio(), QString::fromUtf8(c.messaggio));
    if (*c.messaggio) {
        EXPECT_EQ(f->txt(40)->text(), QString::fromLatin1(c.precedente));
        EXPECT_EQ(f->causale.msTipoCausale, tipoPrima);
        EXPECT_EQ(f->txt(50)->text(), descrPrima);
    } else {
        EXPECT_EQ(f->txt(40)->text(), QString::fromLatin1(c.nuova));
    }
}

constexpr const char *Incompatibile = "Causale non compatibile con la precedente";
// Contains a non-ASCII letter, so the test converts it with fromUtf8; fromLatin1 would split the
// letter into two characters and the comparison would fail.
constexpr const char *NoSbianca = "Non è possibile sbiancare la causale";

// On a shown entry the same type is not enough: TG1 to TG2 passes, but TG1 to TGP fails on the
// collection flag and TVP to TVC is refused although both are sales. On a new entry the same kinds
// of change are accepted, blanking included.
INSTANTIATE_TEST_SUITE_P(Causali, RifiutoCausale,
    ::testing::Values(
        CasoRifiuto { "MostrataGirocontoConGiroconto", ModoPagina::Visualizza, "TG1", "TG2", "" },
        CasoRifiuto {
            "MostrataGirocontoConAltroPagInc", ModoPagina::Visualizza, "TG1", "TGP", Incompatibile },
        CasoRifiuto { "MostrataGirocontoConVendita", ModoPagina::Visualizza, "TG1", "TVP", Incompatibile },
        CasoRifiuto { "MostrataVenditaConVendita", ModoPagina::Visualizza, "TVP", "TVC", Incompatibile },
        CasoRifiuto { "MostrataVenditaConGiroconto", ModoPagina::Visualizza, "TVP", "TG1", Incompatibile },
        CasoRifiuto { "MostrataGirocontoSbiancata", ModoPagina::Visualizza, "TG1", "", NoSbianca },
        CasoRifiuto { "MostrataVenditaSbiancata", ModoPagina::Visualizza, "TVP", "", NoSbianca },
        CasoRifiuto { "NuovaVenditaConGiroconto", ModoPagina::Inserimento, "TVP", "TG1", "" },
        CasoRifiuto { "NuovaGirocontoConAcquisto", ModoPagina::Inserimento, "TG1", "TA0", "" },
        CasoRifiuto { "NuovaSbiancata", ModoPagina::Inserimento, "TVP", "", "" }),
    [](const ::testing::TestParamInfo<CasoRifiuto> &i) { return std::string(i.param.nome); });

// --- the currency of the entry ------------------------------------------------------------------

struct CasoMoneta
{
    const char *nome;
    ModoPagina modo;
    const char *moneta;
    const char *dataReg; // "dd/mm" of the year, "" empty, "rossa" a date in error
    bool cambioAbilitato;
    bool totaleValutaVisibile;
    bool totaleValutaAbilitato;
    bool totaleDittaAbilitato;
    // When empty, the test also requires the rate field itself to be empty.
    const char *dataCambio; // "dd/mm" of the rate found, "" none
};

std::ostream &operator<<(std::ostream &o, const CasoMoneta &c)
{
    return o << c.nome;
}

class MonetaTestata : public BaseCausale, public ::testing::WithParamInterface<CasoMoneta>
{
};

TEST_P(MonetaTestata, CambioETotaliSeguonoLaMoneta)
{
    const CasoMoneta &c = GetParam();
    Modo(c.modo);
    const QString a = QString::number(banco.anno);
    const QString data = QString::fromLatin1(c.dataReg);
    // The date in error is a valid 10 March, which alone would find the rate of 1 March. Getting
    // 12 March instead proves that the error mark made the window ignore it and use the working
    // date.
    f->txt(30)->setText(data == QLatin1String("rossa") ? QStringLiteral("10/03/") + a
            : data.isEmpty()                           ? QString()
                                                       : data + u'/' + a);
    if (data == QLatin1String("rossa"))
        SegnaErrore(f->txt(30), 255);
    f->txt(200)->setText(QString::fromLatin1(c.moneta));
    // A stale rate is left in the field on purpose: where no rate applies it has to be cleared,
    // not merely left alone.
    f->txt(210)->setText(QStringLiteral("9,99"));
    f->MostraMoneta(true, true, false);

    EXPECT_EQ(f->txt(210)->isEnabled(), c.cambioAbilitato);
    EXPECT_EQ(f->ComHlp(210)->isEnabled(), c.cambioAbilitato);
    EXPECT_EQ(!f->txt(230)->isHidden(), c.totaleValutaVisibile);
    EXPECT_EQ(!f->label1(230)->isHidden(), c.totaleValutaVisibile);
    EXPECT_EQ(f->txt(230)->isEnabled(), c.totaleValutaAbilitato);
    EXPECT_EQ(f->txt(240)->isEnabled(), c.totaleDittaAbilitato);
    const QString attesa = *c.dataCambio ? QString::fromLatin1(c.dataCambio) + u'/' + a : QString();
    EXPECT_EQ(f->lab(210)->text(), attesa);
    if (!*c.dataCambio) {
        EXPECT_TRUE(f->txt(210)->text().isEmpty());
    }
    // The lira has no decimals and the other two currencies have two; the amount format must be
    // the one built from that same number.
    EXPECT_EQ(f->moneta.miNumDecMon, QString::fromLatin1(c.moneta) == QLatin1String("L.") ? 0 : 2);
    EXPECT_EQ(f->moneta.msFormMonImp, FormatoImportiMoneta(f->moneta.miNumDecMon));
}

// Reading the rate dates: 10 March finds 1 March, the missing or bad date finds 12 March through
// the working date, and 15 February finds none but leaves the rate field open for typing. The lira
// shows the currency total yet keeps its rate locked. Shown entries keep both totals locked.
INSTANTIATE_TEST_SUITE_P(Monete, MonetaTestata,
    ::testing::Values(CasoMoneta { "DittaInInserimento", ModoPagina::Inserimento, "Euro", "10/03", false,
                          false, false, true, "" },
        CasoMoneta {
            "DittaMostrata", ModoPagina::Visualizza, "Euro", "10/03", false, false, false, false, "" },
        CasoMoneta { "EsteraAllaDataRegistrazione", ModoPagina::Inserimento, "USD", "10/03", true, true, true,
            false, "01/03" },
        CasoMoneta {
            "EsteraMostrata", ModoPagina::Visualizza, "USD", "10/03", true, true, false, false, "01/03" },
        CasoMoneta { "EsteraSenzaDataPrendeLaDataDiLavoro", ModoPagina::Inserimento, "USD", "", true, true,
            true, false, "12/03" },
        CasoMoneta { "EsteraConDataInErrorePrendeLaDataDiLavoro", ModoPagina::Inserimento, "USD", "rossa",
            true, true, true, false, "12/03" },
        CasoMoneta {
            "EsteraPrimaDiOgniCambio", ModoPagina::Inserimento, "USD", "15/02", true, true, true, false, "" },
        CasoMoneta { "ComunitariaInInserimento", ModoPagina::Inserimento, "L.", "10/03", false, true, true,
            false, "" }),
    [](const ::testing::TestParamInfo<CasoMoneta> &i) { return std::string(i.param.nome); });

TEST_F(Causale1, UnaRegistrazioneInMonetaComunitariaMostrataTieneIlCambioBloccato)
{
    {
        // The currency is changed in the books before the entry is opened, so the lock on the rate
        // comes from showing the entry and not from typing a currency.
        Transazione t(banco.conn, banco.chiave);
        banco.conn.Scrivi(banco.chiave,
            QStringLiteral("UPDATE MovPnTes SET Moneta = 'L.' WHERE Anno = %1 AND NumReg = 2")
                .arg(banco.anno));
        t.conferma();
    }
    Modo(ModoPagina::Visualizza);
    EXPECT_EQ(f->txt(200)->text(), QStringLiteral("L."));
    EXPECT_FALSE(f->txt(210)->isEnabled());
    EXPECT_FALSE(f->ComHlp(210)->isEnabled());

    // A new entry starts from an empty page: the rate can be typed again.
    f->ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_TRUE(f->txt(210)->isEnabled());
}

TEST_F(Causale1, InRicercaLaMonetaEDecodificataSoltanto)
{
    // Modo is not called, so the window is still in search mode. The field is enabled first
    // because in insertion the lira would lock it; finding it still enabled shows that search mode
    // changes nothing but the description.
    f->txt(210)->setEnabled(true);
    f->txt(200)->setText(QStringLiteral("L."));
    // Holds isHidden, so true means that the field is not visible; it is compared with the same
    // call afterwards.
    const bool visibile = f->txt(230)->isHidden();
    f->MostraMoneta(true, true, false);
    EXPECT_EQ(f->lab(200)->text(), QStringLiteral("Lira italiana"));
    EXPECT_TRUE(f->txt(210)->isEnabled());
    EXPECT_EQ(f->txt(230)->isHidden(), visibile);
    EXPECT_TRUE(f->moneta.msOperMoneta.isEmpty());
}

TEST_F(Causale1, IlCambioTrovatoVaNelCampoConSeiDecimali)
{
    Modo(ModoPagina::Inserimento);
    // Later than both rates, so the most recent one, 1.2 of 12 March, is taken and written with a
    // decimal comma and six decimals.
    f->txt(30)->setText(QStringLiteral("20/03/%1").arg(banco.anno));
    f->txt(200)->setText(QStringLiteral("USD"));
    f->MostraMoneta(true, true, false);
    EXPECT_EQ(f->txt(210)->text(), QStringLiteral("1,200000"));
    EXPECT_EQ(f->moneta.msOperMoneta, QStringLiteral("/"));
    EXPECT_EQ(f->moneta.msMonCee, QStringLiteral("N"));
    // Showing an entry keeps its stored rate.
    f->txt(210)->setText(QStringLiteral("1,5"));
    // The second argument is what differs from the call above: with false the rate is not looked
    // up again, so 1,5 is not replaced by 1,200000.
    f->MostraMoneta(true, false, false);
    EXPECT_EQ(f->txt(210)->text(), QStringLiteral("1,5"));
}

} // namespace
