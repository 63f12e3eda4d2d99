// The checks of a header before it is written: the counterpart and currency (a table of cases),
// the registration year, the reference of a variation note, protocol and document pairs, the due
// dates that can no longer be removed, the next registration number and the due dates that
// follow a saved header, these last on both engines.

#include "store/ControlliTestata.h"
#include "store/PropagaTestata.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Transazioni.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// --- counterpart and currency ------------------------------------------------------------------

struct CasoControparte
{
    // Becomes part of the test's name through the name generator, so it has to be unique in its
    // table and made of letters and digits. The same holds for nome in the other tables.
    const char *nome;
    ControparteTestata testata;
    // A list holding exactly one 0 is special: it makes the test run the check while another
    // message is waiting, instead of queueing the 0 as an answer.
    std::vector<int16_t> risposte; // one per question, in order
    // The texts expected on screen, in order. In the busy case nothing of this is shown, but the
    // last text must still be the one left in stato.
    QStringList messaggi;
    bool passa;
};

// Builds a new entry with a supplier that passes the check when the VAT number is valid. A case
// then changes just the fields it is about, so a refusal can be traced to them.
ControparteTestata Fornitore(const char *partitaIva, const char *stato = "")
{
    ControparteTestata t;
    // The cases use 2 for a new entry, 1 for a change and 0 for a search. The currency refusals
    // below are expected with 2 and not with 1.
    t.modo = 2;
    t.tipoDett = QStringLiteral("F");
    t.tipoContoCF = 2;
    t.partitaIva = QString::fromLatin1(partitaIva);
    t.stato = QString::fromLatin1(stato);
    t.siValuta = QStringLiteral("N");
    t.inValuta = QStringLiteral("N");
    // Entry and company currency start equal, so a case about foreign currency has to set moneta
    // itself.
    t.moneta = t.monetaDitta = QStringLiteral("Euro");
    return t;
}

// The header is taken by value: the change lands on a copy, which is returned, so a case can be
// written as one expression inside the table.
template<class F> ControparteTestata Con(ControparteTestata t, F cambia)
{
    cambia(t);
    return t;
}

// These texts must stay above CasiControparte. Objects of one source file are initialised in the
// order of their definitions, and the table copies the strings while it is being built.
const QString SenzaPiva = QStringLiteral("Fornitore senza partita iva");
// The cases expect this question unless the number, with outer blanks ignored, has eleven digits
// and does not begin with 8 or 9. A blank country or "it" counts as Italian; "FR" skips the
// control.
const QString PivaErrata = QStringLiteral("Fornitore italiano con partita iva non valida");

class Controparte : public ::testing::TestWithParam<CasoControparte>
{
};

TEST_P(Controparte, MessaggiEdEsito)
{
    const CasoControparte &c = GetParam();
    MessaggiScriptati msg;
    // Starts empty and must be filled by a refusal. This also catches a busy case whose callback
    // never ran: passa would still be false as expected, but stato would be empty.
    QString stato;
    bool passa = false;
    if (c.risposte == std::vector<int16_t> { 0 }) {
        // The check runs while another message waits: its question answers 0 without showing.
        msg.Rispondi(1, [&] { passa = ControllaControparte(msg, c.testata, stato); });
        MostraMessaggio(msg, QStringLiteral("Elaborazione in corso"));
        // Just the waiting message was recorded. The question asked inside its callback must not
        // appear, so c.messaggi cannot be compared on this path.
        EXPECT_EQ(msg.Testi(), QStringList { QStringLiteral("Elaborazione in corso") });
    } else {
        // The answers are queued first because the check asks its questions during the call. With
        // an empty list, the check is expected to ask nothing.
        for (int16_t r : c.risposte)
            msg.Rispondi(r);
        passa = ControllaControparte(msg, c.testata, stato);
        EXPECT_EQ(msg.Testi(), c.messaggi);
    }
    EXPECT_EQ(passa, c.passa);
    // A refusal leaves its text for the status bar.
    EXPECT_EQ(stato.isEmpty(), c.passa);
    // The last text is the one that refused. In ConfermataPoiValutaRifiutata the VAT question is
    // answered 1 and the currency message follows, so stato must hold the currency text.
    if (!c.passa && !c.messaggi.isEmpty()) {
        EXPECT_EQ(stato, c.messaggi.last());
    }
}

const CasoControparte CasiControparte[] = {
    { "FornitoreItalianoValido", Fornitore("03456780638"), {}, {}, true },
    { "PartitaIvaConSpaziValida", Fornitore(" 03456780638 "), {}, {}, true },
    { "SenzaPartitaIvaConfermato", Fornitore(""), { 1 }, { SenzaPiva }, true },
    { "SenzaPartitaIvaAnnullato", Fornitore(""), { 2 }, { SenzaPiva }, false },
    // A busy message window answers 0: that was taken for consent.
    { "SenzaPartitaIvaFinestraOccupata", Fornitore(""), { 0 }, { SenzaPiva }, false },
    { "InizioOtto", Fornitore("83456780638"), { 2 }, { PivaErrata }, false },
    { "InizioNove", Fornitore("93456780638"), { 1 }, { PivaErrata }, true },
    { "DieciCifre", Fornitore("0345678063"), { 2 }, { PivaErrata }, false },
    { "DodiciCifre", Fornitore("034567806381"), { 2 }, { PivaErrata }, false },
    { "ConUnaLettera", Fornitore("0345678063A"), { 2 }, { PivaErrata }, false },
    { "PartitaIvaErrataFinestraOccupata", Fornitore("9"), { 0 }, { PivaErrata }, false },
    { "ItaliaEsplicita", Fornitore("9", "it"), { 2 }, { PivaErrata }, false },
    { "FornitoreEsteroPassa", Fornitore("FR12345678901", "FR"), {}, {}, true },
    { "ClienteNonControllato", Con(Fornitore("9"), [](auto &t) { t.tipoContoCF = 3; }), {}, {}, true },
    { "ContoMancanteFornitore", Con(Fornitore("03456780638"), [](auto &t) { t.contoMancante = true; }), {},
        { QStringLiteral("Inserire un codice Fornitore esistente") }, false },
    { "ContoMancanteCliente",
        Con(Fornitore(""),
            [](auto &t) {
                t.contoMancante = true;
                // The account type picks the word in the message: 2 gives Fornitore, 3 gives
                // Cliente and 0 gives Conto Coge.
                t.tipoContoCF = 3;
            }),
        {}, { QStringLiteral("Inserire un codice Cliente esistente") }, false },
    { "ContoMancanteCoge",
        Con(Fornitore(""),
            [](auto &t) {
                t.contoMancante = true;
                t.tipoContoCF = 0;
            }),
        {}, { QStringLiteral("Inserire un codice Conto Coge esistente") }, false },
    { "BlackListErrata", Con(Fornitore("03456780638"), [](auto &t) { t.blackListErrato = true; }), {},
        { QStringLiteral("Codice fornitore per blacklist / straniero non valido") }, false },
    { "ValutaNonAccettataNuova",
        Con(Fornitore("03456780638"),
            [](auto &t) {
                // The refusal needs the three together: a causal in foreign currency, a currency
                // other than the company's, and a supplier whose siValuta is N.
                t.inValuta = QStringLiteral("S");
                t.moneta = QStringLiteral("USD");
            }),
        {}, { QStringLiteral("Causale in valuta con Fornitore che non accetta valuta") }, false },
    { "ValutaNonAccettataModifica",
        Con(Fornitore("03456780638"),
            [](auto &t) {
                // Same data as the case before, but as a change of an existing entry: it passes
                // without a message.
                t.modo = 1;
                t.inValuta = QStringLiteral("S");
                t.moneta = QStringLiteral("USD");
            }),
        {}, {}, true },
    { "ValutaAccettata",
        Con(Fornitore("03456780638"),
            [](auto &t) {
                // Lower case on purpose: the flag must be read without regard to case.
                t.siValuta = QStringLiteral("s");
                t.inValuta = QStringLiteral("S");
                t.moneta = QStringLiteral("USD");
            }),
        {}, {}, true },
    // A confirmed VAT number still meets the currency check.
    { "ConfermataPoiValutaRifiutata",
        Con(Fornitore(""),
            [](auto &t) {
                // The blank VAT number is asked about first. Answer 1 must carry on to the
                // remaining checks and not end with an acceptance.
                t.inValuta = QStringLiteral("S");
                t.moneta = QStringLiteral("USD");
            }),
        { 1 }, { SenzaPiva, QStringLiteral("Causale in valuta con Fornitore che non accetta valuta") },
        false },
    { "DiversiInValutaNuova",
        Con(Fornitore(""),
            [](auto &t) {
                // With type D the blank VAT number raises no question. What is refused is USD
                // under a causal that does not take foreign currency.
                t.tipoDett = QStringLiteral("D");
                t.moneta = QStringLiteral("USD");
            }),
        {},
        { QStringLiteral("Diversi a diversi con Causale che non accetta importi in valuta\r\nLa moneta deve "
                         "essere quella corrente") },
        false },
    { "DiversiInValutaModifica",
        Con(Fornitore(""),
            [](auto &t) {
                t.modo = 1;
                t.tipoDett = QStringLiteral("D");
                t.moneta = QStringLiteral("USD");
            }),
        {}, {}, true },
    { "DiversiCausaleInValuta",
        Con(Fornitore(""),
            [](auto &t) {
                t.tipoDett = QStringLiteral("D");
                // The causal now accepts foreign currency, so USD passes even though siValuta is
                // still N: that flag does not count for type D.
                t.inValuta = QStringLiteral("S");
                t.moneta = QStringLiteral("USD");
            }),
        {}, {}, true },
    { "DiversiMonetaCorrenteSenzaControparte",
        Con(Fornitore(""),
            [](auto &t) {
                t.tipoDett = QStringLiteral("D");
                // A missing account refuses an entry of type F, as in the cases above, but not one
                // of type D.
                t.contoMancante = true;
            }),
        {}, {}, true },
};

std::string NomeCasoControparte(const ::testing::TestParamInfo<CasoControparte> &info)
{
    return info.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Casi, Controparte, ::testing::ValuesIn(CasiControparte), NomeCasoControparte);

// --- variation note's reference ----------------------------------------------------------------

struct CasoRiferimento
{
    const char *nome;
    // Prefix, number and date of the document referred to. A text made of blanks, like the " " of
    // SenzaNumero, counts as missing.
    const char *pre, *num, *data;
    bool manca;
};

class RiferimentoNota : public ::testing::TestWithParam<CasoRiferimento>
{
};

// The three parts are required together, except when the date is 31 December: "31/12/2025" alone
// is enough, while "30/12/2025" alone is not. The date is tested here for presence, not validity,
// so "31/13/2025" with prefix and number is not reported as missing.
TEST_P(RiferimentoNota, ObbligatorioSalvoAl31Dicembre)
{
    const CasoRiferimento &c = GetParam();
    EXPECT_EQ(RiferimentoNotaMancante(
                  QString::fromLatin1(c.pre), QString::fromLatin1(c.num), QString::fromLatin1(c.data)),
        c.manca);
}

const CasoRiferimento CasiRiferimento[] = {
    { "Completo", "A", "12", "10/03/2026", false },
    { "SenzaPrefisso", "", "12", "10/03/2026", true },
    { "SenzaNumero", "A", " ", "10/03/2026", true },
    { "SenzaData", "A", "12", "", true },
    { "Vuoto", "", "", "", true },
    { "TrentunoDicembreSenzaAltro", "", "", "31/12/2025", false },
    { "TrentaDicembreSenzaAltro", "", "", "30/12/2025", true },
    { "DataNonValida", "A", "12", "31/13/2025", false },
};

INSTANTIATE_TEST_SUITE_P(Casi, RiferimentoNota, ::testing::ValuesIn(CasiRiferimento),
    [](const ::testing::TestParamInfo<CasoRiferimento> &i) { return std::string(i.param.nome); });

// --- what the books can hold -----------------------------------------------------------------------

struct CasoLimiti
{
    const char *nome;
    const char *numReg, *numProt, *dataReg, *dataProt, *dataDoc;
    // The first flag lets registration number 0 through, since the save will assign one; -1 is
    // refused all the same. The second makes protocol number 0 an error; -5 is refused even
    // without it, and an empty protocol passes with it.
    bool numeraAlSalvataggio, obbProtocollo;
    const char *colonna; // nullptr: accepted
};

class LimitiPagina : public ::testing::TestWithParam<CasoLimiti>
{
};

// A refusal must give three things that agree: a false result, the column at fault and one message
// that begins with that field's label.
TEST_P(LimitiPagina, RifiutoNominaIlCampo)
{
    const CasoLimiti &c = GetParam();
    LimitiTestata t;
    // The column name fills both the column and the label of the field, so the start of the
    // message can be compared with the column expected.
    const auto campo = [](const char *colonna, const char *testo) {
        return LimitiTestata::Campo { QString::fromLatin1(colonna), QString::fromLatin1(colonna),
            QString::fromLatin1(testo) };
    };
    t.numReg = campo("NumReg", c.numReg);
    t.numProt = campo("NumProt", c.numProt);
    t.dataReg = campo("DataReg", c.dataReg);
    t.dataProt = campo("DataProt", c.dataProt);
    t.altreDate = { campo("DataDoc", c.dataDoc) };
    t.numeraAlSalvataggio = c.numeraAlSalvataggio;
    t.obbProtocollo = c.obbProtocollo;
    MessaggiScriptati messaggi;
    QString colonna;
    EXPECT_EQ(ControllaLimitiTestata(messaggi, t, colonna), c.colonna == nullptr);
    // On acceptance the column must stay empty, which is why nullptr is turned into an empty text
    // here.
    EXPECT_EQ(colonna, QString::fromLatin1(c.colonna ? c.colonna : ""));
    // ASSERT and not EXPECT: the next lines read the last message, which does not exist if none
    // was shown.
    ASSERT_EQ(messaggi.Messaggi().size(), c.colonna ? 1u : 0u);
    if (c.colonna) {
        EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QString::fromLatin1(c.colonna)));
    }
}

// Limits on the dates: 31/12/1899 is refused and 01/01/1900 accepted. A protocol date may be up to
// one year after the registration: from 15/03/2026, 15/03/2027 passes and 16/03/2027 does not.
const CasoLimiti CasiLimiti[] = {
    { "TuttoGiusto", "12", "5", "15/03/2026", "15/03/2026", "10/03/2026", false, true, nullptr },
    { "ProtocolloUnAnnoDopo", "12", "5", "15/03/2026", "15/03/2027", "", false, true, nullptr },
    { "ProtocolloUnAnnoEUnGiornoDopo", "12", "5", "15/03/2026", "16/03/2027", "", false, true, "DataProt" },
    { "DocumentoDel1899", "12", "5", "15/03/2026", "", "31/12/1899", false, true, "DataDoc" },
    { "DocumentoDel1900", "12", "5", "15/03/2026", "", "01/01/1900", false, true, nullptr },
    { "RegistrazioneDel1899", "12", "", "10/12/1899", "", "", false, false, "DataReg" },
    { "RegistrazioneZeroDaNumerare", "0", "", "15/03/2026", "", "", true, false, nullptr },
    { "RegistrazioneZeroNonNumerata", "0", "", "15/03/2026", "", "", false, false, "NumReg" },
    { "RegistrazioneNegativa", "-1", "", "15/03/2026", "", "", true, false, "NumReg" },
    { "ProtocolloZeroSenzaProtocollo", "12", "0", "15/03/2026", "", "", false, false, nullptr },
    { "ProtocolloZero", "12", "0", "15/03/2026", "", "", false, true, "NumProt" },
    { "ProtocolloNegativo", "12", "-5", "15/03/2026", "", "", false, false, "NumProt" },
    { "ProtocolloVuoto", "12", "", "15/03/2026", "", "", false, true, nullptr },
    // What is no date or number at all is the page's to refuse.
    { "DataNonValida", "12", "5", "15/03/2026", "31/02/2026", "", false, true, nullptr },
};

INSTANTIATE_TEST_SUITE_P(Casi, LimitiPagina, ::testing::ValuesIn(CasiLimiti),
    [](const ::testing::TestParamInfo<CasoLimiti> &i) { return std::string(i.param.nome); });

// --- protocol and document pairs ---------------------------------------------------------------

struct CasoDocumenti
{
    const char *nome;
    int16_t modo;
    // The three flags are S or N. They decide which pair is looked at: with obbProt N, a protocol
    // number without its date passes.
    const char *tipoDett, *obbProt, *obbDoc, *insoluto;
    const char *numProt, *dataProt, *numDoc, *dataDoc;
    const char *messaggio; // empty: it passes
};

class DocumentiPagina : public ::testing::TestWithParam<CasoDocumenti>
{
};

// Number and date go together, both filled or both blank. The protocol pair is checked for types F
// and D, the document pair for F. For D the document counts when insoluto is S, and then it may
// not be left blank.
TEST_P(DocumentiPagina, CoppieNumeroData)
{
    const CasoDocumenti &c = GetParam();
    DocumentiTestata d;
    d.modo = c.modo;
    d.tipoDett = QString::fromLatin1(c.tipoDett);
    d.obbProtocollo = QString::fromLatin1(c.obbProt);
    d.obbDocumento = QString::fromLatin1(c.obbDoc);
    d.regInsoluto = QString::fromLatin1(c.insoluto);
    d.tipoArc = QStringLiteral("N");
    d.attuali.numProt = QString::fromLatin1(c.numProt);
    d.attuali.dataProt = QString::fromLatin1(c.dataProt);
    d.attuali.numDoc = QString::fromLatin1(c.numDoc);
    d.attuali.dataDoc = QString::fromLatin1(c.dataDoc);
    MessaggiScriptati msg;
    Contesto ctx; // a new entry reads nothing
    // The expected text decides the result too: an empty one means the check returns true and
    // shows nothing.
    const QString atteso = QString::fromUtf8(c.messaggio);
    EXPECT_EQ(ControllaDocumentiTestata(ctx, msg, d), atteso.isEmpty());
    EXPECT_EQ(msg.Testi(), atteso.isEmpty() ? QStringList() : QStringList { atteso });
}

const char *const Prot = "Compilare sia il numero che la data protocollo oppure nessuno dei due";
const char *const Doc = "Compilare sia il numero che la data del documento oppure nessuno dei due";
// Unlike Doc, this text does not offer the choice of leaving both blank: InsolutoSenzaDocumento is
// refused with neither filled in.
const char *const Insoluto = "Compilare sia il numero che la data documento";

// The last case repeats the data of SoloNumeroProtocollo with modo 0: half a pair is no error
// while searching.
const CasoDocumenti CasiDocumenti[] = {
    { "ProtocolloVuotoPassa", 2, "F", "S", "S", "N", "", "", "", "", "" },
    { "ProtocolloCompletoPassa", 2, "F", "S", "S", "N", "5", "10/03/2026", "", "", "" },
    { "SoloNumeroProtocollo", 2, "F", "S", "S", "N", "5", "", "", "", Prot },
    { "SoloDataProtocollo", 2, "D", "S", "N", "N", "", "10/03/2026", "", "", Prot },
    { "ProtocolloNonRichiesto", 2, "F", "N", "N", "N", "5", "", "", "", "" },
    { "SoloNumeroDocumento", 2, "F", "S", "S", "N", "", "", "7", "", Doc },
    { "SoloDataDocumentoDiversiNonControllata", 2, "D", "N", "S", "N", "", "", "", "10/03/2026", "" },
    { "InsolutoSenzaDocumento", 2, "D", "N", "S", "S", "", "", "", "", Insoluto },
    { "InsolutoConDocumento", 2, "D", "N", "S", "S", "", "", "7", "10/03/2026", "" },
    { "InRicercaNulla", 0, "F", "S", "S", "N", "5", "", "", "", "" },
};

INSTANTIATE_TEST_SUITE_P(Casi, DocumentiPagina, ::testing::ValuesIn(CasiDocumenti),
    [](const ::testing::TestParamInfo<CasoDocumenti> &i) { return std::string(i.param.nome); });

// --- on both engines ---------------------------------------------------------------------------

class ControlliTestataDb : public DbProva
{
protected:
    void SetUp() override
    {
        // The base goes first: the context built on the next line uses its connection and key.
        DbProva::SetUp();
        ctx = ContestoProva(conn, chiave, &host);
        // These parameters open fiscal year 2026, from January to December, with the previous year
        // still open. The year test relies on them: a date in 2027 lies outside.
        host.ImpostaParametro(QStringLiteral("Coge.AnnoCorr"), QStringLiteral("2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/01/2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("31/12/2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QStringLiteral("S"));
    }
    // The year is used twice, as the key and in the date: testata(2025, 40) writes number 40 dated
    // 2025-05-01.
    void testata(int anno, int numReg)
    {
        esegui(QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale) VALUES (%1, %2, '%1-05-01', "
            "'FA')")
                   .arg(anno)
                   .arg(numReg));
    }
    // Rows differ in NumProg and NumReg and otherwise start alike, with prefix A, document 100 and
    // protocol 3. Tests tell a rewritten row from an untouched one by these values.
    void scadenza(int numProg, int numReg, const QString &altro = {})
    {
        esegui(QStringLiteral(
            "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, Pagamento, Prefisso, NumDoc, "
            "NumProt, Causale, Rata) VALUES (2026, %1, 2026, %2, 'BB30', 'A', '100', 3, 'FA', 1)")
                   .arg(numProg)
                   .arg(numReg));
        // The text is put into the SQL as a SET list. It must hold no percent markers, because the
        // arg calls that follow would replace them.
        if (!altro.isEmpty())
            esegui(QStringLiteral("UPDATE Scadenze SET %1 WHERE Anno = 2026 AND NumProg = %2")
                       .arg(altro)
                       .arg(numProg));
    }
    MenuHostMemoria host;
};

TEST_P(ControlliTestataDb, NumeroSuccessivoPerAnnoOSuTuttiGliAnni)
{
    testata(2025, 40);
    testata(2026, 3);
    MessaggiScriptati msg;
    // With "S" the count is by year: 2026 has 3 as its highest number, so the next is 4.
    EXPECT_EQ(
        NumeroRegistrazioneSuccessivo(ctx, msg, 2026, QStringLiteral("MovPnTes"), QStringLiteral("S")), 4);
    // A year without headers starts from 1. The flag is in lower case to show that case does not
    // matter.
    EXPECT_EQ(
        NumeroRegistrazioneSuccessivo(ctx, msg, 2027, QStringLiteral("MovPnTes"), QStringLiteral("s")), 1);
    // With "N" the count runs over all the years: the highest is the 40 of 2025, so the next is
    // 41.
    EXPECT_EQ(
        NumeroRegistrazioneSuccessivo(ctx, msg, 2026, QStringLiteral("MovPnTes"), QStringLiteral("N")), 41);
    // From "Coge.AnnoAzzera" on the numbers start again; before it they go on from the old ones.
    host.ImpostaParametro(QStringLiteral("Coge.AnnoAzzera"), QStringLiteral("2026"));
    EXPECT_EQ(
        NumeroRegistrazioneSuccessivo(ctx, msg, 2026, QStringLiteral("MovPnTes"), QStringLiteral("N")), 4);
    EXPECT_EQ(
        NumeroRegistrazioneSuccessivo(ctx, msg, 2025, QStringLiteral("MovPnTes"), QStringLiteral("N")), 41);
    EXPECT_TRUE(msg.Testi().isEmpty());
}

TEST_P(ControlliTestataDb, AnnoMinoreDellaDataChiedeConferma)
{
    MessaggiScriptati msg;
    const QDate data(2026, 3, 10);
    EXPECT_TRUE(ConfermaAnnoRegistrazione(ctx, msg, true, 2026, data));
    // The year is lower than the date's here too, but with the flag false no question is asked.
    EXPECT_TRUE(ConfermaAnnoRegistrazione(ctx, msg, false, 2025, data));
    // Beyond the fiscal years the date has no year to compare with.
    EXPECT_TRUE(ConfermaAnnoRegistrazione(ctx, msg, true, 2025, QDate(2027, 3, 10)));
    EXPECT_TRUE(msg.Testi().isEmpty());
    msg.Rispondi(1);
    EXPECT_TRUE(ConfermaAnnoRegistrazione(ctx, msg, true, 2025, data));
    msg.Rispondi(2);
    EXPECT_FALSE(ConfermaAnnoRegistrazione(ctx, msg, true, 2025, data));
    // A busy message window is no consent.
    bool conferma = true;
    // The variable starts true, so the expectation below fails if the callback does not run as
    // well as if the check takes a busy window for a yes.
    msg.Rispondi(1, [&] { conferma = ConfermaAnnoRegistrazione(ctx, msg, true, 2025, data); });
    MostraMessaggio(msg, QStringLiteral("Elaborazione in corso"));
    EXPECT_FALSE(conferma);
    // Two questions and the waiting message. The third question met the busy window and left no
    // text.
    ASSERT_EQ(msg.Testi().size(), 3);
    EXPECT_EQ(msg.Testi().first(),
        QStringLiteral("Anno di registrazione minore dell'anno della data registrazione\r\nSi conferma la "
                       "registrazione"));
    // The order of the buttons gives the answers their meaning: 1 is Sì and 2 is No.
    EXPECT_EQ(
        msg.Messaggi().front().pulsanti(), (QStringList { QStringLiteral("&Sì"), QStringLiteral("&No") }));
}

TEST_P(ControlliTestataDb, ScadenzeInUsoBloccanoLaModificaDeiDocumenti)
{
    // Row 1 is free, row 2 is paid by entry 12 and row 3 is on list 4. Row 4 is paid as well but
    // belongs to entry 8, so it must not show up for entry 7.
    scadenza(1, 7);
    scadenza(2, 7, QStringLiteral("AnnoPag = 2026, NumRegPag = 12"));
    scadenza(3, 7, QStringLiteral("NumDist = 4, Utente = 'mario'"));
    scadenza(4, 8, QStringLiteral("AnnoPag = 2026, NumRegPag = 12"));
    ScadenzeDaGiudicare s;
    s.tipoArc = QStringLiteral("N");
    s.tipoCausale = QStringLiteral("A");
    s.pagamento = QStringLiteral("BB30");
    s.anno = 2026;
    s.numReg = 7;
    QString elenco;
    EXPECT_TRUE(ScadNonModif(ctx, s, elenco));
    // The list numbers come before the payments, whatever the order of the rows: row 3 gives the
    // first line and row 2 the second.
    EXPECT_EQ(elenco, QStringLiteral("Numero distinta: 4\r\nAnno: 2026 Numero: 12"));
    s.tipoArc = QStringLiteral("F");
    // Same due dates, but for archive F they block nothing.
    EXPECT_FALSE(ScadNonModif(ctx, s, elenco));
    s.tipoArc = QStringLiteral("N");
    s.numReg = 9;
    EXPECT_FALSE(ScadNonModif(ctx, s, elenco));

    DocumentiTestata d;
    d.modo = 1;
    d.tipoArc = QStringLiteral("N");
    d.tipoCausale = QStringLiteral("A");
    d.anno = 2026;
    d.numReg = 7;
    d.base.pagamento = QStringLiteral("BB30");
    d.attuali = d.base;
    MessaggiScriptati msg;
    // Nothing that the due dates repeat changed: they are not even read.
    EXPECT_TRUE(ControllaDocumentiTestata(ctx, msg, d));
    // The payment condition now differs from the one in base, so the due dates in use are looked
    // up and refuse the change.
    d.attuali.pagamento = QStringLiteral("RD");
    EXPECT_FALSE(ControllaDocumentiTestata(ctx, msg, d));
    ASSERT_EQ(msg.Testi().size(), 1);
    EXPECT_EQ(msg.Testi().first(),
        QStringLiteral(
            "Ci sono delle scadenze che non si possono eliminare:\r\nNumero distinta: 4\r\nAnno: 2026 "
            "Numero: 12")
            + QStringLiteral(
                "\r\nImpossibile modificare i dati protocollo\r\no i dati documento\r\no la condizione "
                "di pagamento o CIG e CUP"));
    // A blank document that stays blank is no change of the document.
    d.attuali = d.base;
    d.base.numDoc = QStringLiteral("5");
    EXPECT_TRUE(ControllaDocumentiTestata(ctx, msg, d));
    // CIG is among the data that the due dates block, so changing it alone is enough for a
    // refusal.
    d.attuali.cig = QStringLiteral("Z1");
    EXPECT_FALSE(ControllaDocumentiTestata(ctx, msg, d));
}

// A change is what the save will write on the lines and on the due dates: blanks count, case does
// not, as the database compares. A number changed only by a blank is still refused while the
// due dates are in use.
TEST_P(ControlliTestataDb, UnBiancoCambiaIlDocumentoLeMaiuscoleNo)
{
    // The due date is on a list, so whatever the check takes for a change ends in a refusal. That
    // makes the result a direct test of the comparison.
    scadenza(1, 7, QStringLiteral("NumDist = 4, Utente = 'mario'"));
    DocumentiTestata d;
    d.modo = 1;
    d.tipoArc = QStringLiteral("N");
    d.tipoCausale = QStringLiteral("A");
    d.anno = 2026;
    d.numReg = 7;
    d.base.pagamento = QStringLiteral("BB30");
    d.base.numDoc = QStringLiteral("a5");
    d.base.dataDoc = QStringLiteral("10/03/2026");
    d.attuali = d.base;
    d.attuali.numDoc = QStringLiteral("A5");
    MessaggiScriptati msg;
    EXPECT_TRUE(ControllaDocumentiTestata(ctx, msg, d));
    EXPECT_TRUE(msg.Testi().isEmpty());
    d.attuali.numDoc = QStringLiteral("a5 ");
    EXPECT_FALSE(ControllaDocumentiTestata(ctx, msg, d));
    EXPECT_EQ(msg.Testi().size(), 1);
    // The propagation to the lines judges the same pair the same way.
    MessaggiScriptati domande;
    // Both routines must agree: if they compared differently, a header could pass the check as
    // unchanged and still have its document rewritten on the lines.
    EXPECT_TRUE(ConfrontaTestata(domande, d.base, d.attuali, QStringLiteral("F")).mbAggCambioDoc);
    d.attuali.numDoc = QStringLiteral("A5");
    EXPECT_FALSE(ConfrontaTestata(domande, d.base, d.attuali, QStringLiteral("F")).mbAggCambioDoc);
}

TEST_P(ControlliTestataDb, LeScadenzeSeguonoProtocolloEDocumentoOSiCancellano)
{
    scadenza(1, 7);
    scadenza(2, 8);
    // A staging entry keeps its due dates under the negated number.
    scadenza(3, -7);
    ScadenzeTestata s;
    s.tipoArc = QStringLiteral("N");
    // Lower case on purpose: the causal type must match as "A" does.
    s.tipoCausale = QStringLiteral("a");
    s.obbCondPag = QStringLiteral("S");
    s.anno = 2026;
    s.numReg = 7;
    s.attuali.pagamento = QStringLiteral("BB30");
    s.attuali.numProt = QStringLiteral("9");
    s.attuali.dataProt = QStringLiteral("15/03/2026");
    s.attuali.numDoc = QStringLiteral("200");
    MessaggiScriptati msg;
    // The update runs inside a unit of work, and the queries that follow read what it left.
    InUnitaDiLavoro(conn, chiave, [&] { EXPECT_TRUE(AggScadenzeTestata(ctx, msg, s)); });
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM Scadenze WHERE NumProg = 1")).toString(),
        QStringLiteral("200"));
    EXPECT_EQ(valore(QStringLiteral("SELECT NumProt FROM Scadenze WHERE NumProg = 1")).toInt(), 9);
    // The row was inserted with prefix A. The header gives no prefix, so the column must become
    // Null and not keep the old value.
    EXPECT_TRUE(valore(QStringLiteral("SELECT Prefisso FROM Scadenze WHERE NumProg = 1")).isNull());
    // Entry 8 and the row under -7 keep document 100: in archive N the update reaches the rows of
    // number 7 alone.
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM Scadenze WHERE NumProg = 2")).toString(),
        QStringLiteral("100"));
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM Scadenze WHERE NumProg = 3")).toString(),
        QStringLiteral("100"));

    // Causals without due dates, and the off-books archive, leave them alone.
    for (const auto &[tipoArc, causale] : { std::pair { "F", "A" }, std::pair { "N", "G" } }) {
        ScadenzeTestata altra = s;
        altra.tipoArc = QString::fromLatin1(tipoArc);
        altra.tipoCausale = QString::fromLatin1(causale);
        // With aggScad at 1 the due dates would be deleted, so the count of 3 below shows that
        // these two combinations stop before that.
        altra.aggScad = 1;
        InUnitaDiLavoro(conn, chiave, [&] { EXPECT_TRUE(AggScadenzeTestata(ctx, msg, altra)); });
    }
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze")).toInt(), 3);

    // For archive A the routine looks for the negated number: numReg is still 7, yet the row that
    // goes is the one stored under -7. The row of entry 7 stays, and the count drops from 3 to 2.
    s.tipoArc = QStringLiteral("A");
    s.aggScad = 1;
    InUnitaDiLavoro(conn, chiave, [&] { EXPECT_TRUE(AggScadenzeTestata(ctx, msg, s)); });
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze")).toInt(), 2);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE NumProg = 3")).toInt(), 0);
    EXPECT_TRUE(msg.Testi().isEmpty());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Motori, ControlliTestataDb, PN_MOTORI_DB);
