// The checks of an entry's dates, VAT period and document: what is already printed, the VAT
// period of a new sales invoice (haulage included), the order of the dates, the causals exempt
// from the document-date checks, a supplier's document registered twice and a print state
// changed by someone else. The database checks on both engines.

#include "store/ControlliDate.h"
#include "store/NumeriProtocollo.h"

#include "contesto/Contesto.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;
using namespace Qt::StringLiterals;

namespace {

// The tests compare these texts character for character with the box VerDataUltReg shows. When
// several apply they come in the order declared here, one per line, so rewording one or changing
// the order in the checks breaks the comparisons below.
const QString Bollato
    = QStringLiteral("Data registrazione inferiore o uguale all'ultima data stampata su bollato");
const QString Liquidazione
    = QStringLiteral("Data registrazione inferiore o uguale all'ultima data stampa liquidazione Iva");
const QString Registro
    = QStringLiteral("Data registrazione inferiore o uguale all'ultima data stampata su registro iva");

// --- causals exempt from the document-date checks --------------------------------------------------

struct CasoElenco
{
    const char *nome;
    const char *causale;
    const char *elenco;
    bool elencata;
};

// CausNoContrData needs no database and no context, so the cases are plain pairs of causal and
// comma-separated list.
class CausaliEsenti : public ::testing::TestWithParam<CasoElenco>
{
};

TEST_P(CausaliEsenti, CodiciInteri)
{
    const CasoElenco &c = GetParam();
    // The match is on a whole code, ignoring case and surrounding blanks: " cd " is found in "AB,
    // CD,", while "B" and "ABC" are not found in "AB,CD,". A blank causal is not listed even when
    // the list holds an empty element, as in "AB,,CD,".
    EXPECT_EQ(CausNoContrData(QString::fromLatin1(c.causale), QString::fromLatin1(c.elenco)), c.elencata);
}

// A causal used to count as listed when its code was part of another one, or was empty.
INSTANTIATE_TEST_SUITE_P(Casi, CausaliEsenti,
    ::testing::Values(CasoElenco { "Prima", "AB", "AB,CD,", true },
        CasoElenco { "Seconda", "CD", "AB,CD,", true },
        CasoElenco { "MinuscoleESpazi", " cd ", "AB, CD,", true },
        CasoElenco { "ParteDiUnCodice", "B", "AB,CD,", false },
        CasoElenco { "CodicePiuLungo", "ABC", "AB,CD,", false },
        CasoElenco { "CausaleVuota", "", "AB,CD,", false },
        CasoElenco { "CausaleBianca", " ", "AB,,CD,", false }, CasoElenco { "ElencoVuoto", "AB", "", false }),
    [](const ::testing::TestParamInfo<CasoElenco> &i) { return std::string(i.param.nome); });

// --- the VAT period of a new sales invoice ---------------------------------------------------------

struct CasoPeriodo
{
    const char *nome;
    const char *tipoReg;
    const char *tipoCausale;
    // The period is worked out only with 2 here; the row with 1 expects both boxes untouched
    // although its dates and causal are flagged as changed.
    int16_t modo;
    const char *trasportatori;
    // M moves a haulage invoice to the next month, T to the first month of the next quarter.
    const char *tipoLiq;
    const char *dataReg;
    const char *dataProt;
    // Which boxes the user has just changed: registration date, protocol date, causal. They decide
    // whether the period is worked out again or left as it stands.
    bool modReg, modProt, modCausale;
    const char *periodo; // expected; the boxes start as "5" and "2020"
    const char *anno;
};

class PeriodoIva : public ::testing::TestWithParam<CasoPeriodo>
{
};

// AggPerIvaTrasp has three possible outcomes, and the table covers each: a computed period and
// year, both boxes cleared, or both left alone.
TEST_P(PeriodoIva, MeseEAnno)
{
    const CasoPeriodo &c = GetParam();
    TestataDaControllare t;
    t.tipoReg = QString::fromLatin1(c.tipoReg);
    t.tipoCausale = QString::fromLatin1(c.tipoCausale);
    t.modo = c.modo;
    t.trasportatori = QString::fromLatin1(c.trasportatori);
    t.tipoLiqIva = QString::fromLatin1(c.tipoLiq);
    t.dataReg = QString::fromLatin1(c.dataReg);
    t.dataProt = QString::fromLatin1(c.dataProt);
    // No row computes 5 or 2020, so finding these values afterwards proves that the call did not
    // write to the boxes, which is different from having cleared them.
    QString periodo = QStringLiteral("5"), anno = QStringLiteral("2020");
    // With haulage the period follows the registration date: 15/12/2023 monthly gives 1/2024,
    // 10/05/2023 gives 6/2023 monthly and 7/2023 quarterly. Without haulage a protocol date in an
    // earlier month gives that month, so 28/02/2023 against a registration of 03/03/2023 gives
    // 2/2023.
    AggPerIvaTrasp(t, c.modReg, c.modProt, c.modCausale, periodo, anno);
    EXPECT_EQ(periodo, QString::fromLatin1(c.periodo));
    EXPECT_EQ(anno, QString::fromLatin1(c.anno));
}

// The haulage rows recompute only when the registration date changed; a new protocol date or
// causal is not enough. The sales rows without haulage clear the boxes when the protocol date is
// blank or in the registration month. For a causal that is not a sales one, a change of causal
// clears them and a change of dates alone keeps them.
INSTANTIATE_TEST_SUITE_P(Casi, PeriodoIva,
    ::testing::Values(CasoPeriodo { "TrasportiMensileDicembre", "V", "V", 2, "S", "M", "15/12/2023", "", true,
                          false, false, "1", "2024" },
        CasoPeriodo { "TrasportiMensileMaggio", "V", "V", 2, "S", "M", "10/05/2023", "", true, false, false,
            "6", "2023" },
        CasoPeriodo { "TrasportiTrimestraleMaggio", "V", "V", 2, "S", "T", "10/05/2023", "", true, false,
            false, "7", "2023" },
        CasoPeriodo { "TrasportiTrimestraleNovembre", "v", "v", 2, "s", "T", "10/11/2023", "", true, false,
            false, "1", "2024" },
        CasoPeriodo { "TrasportiDataNonCambiata", "V", "V", 2, "S", "M", "15/12/2023", "", false, true, true,
            "5", "2020" },
        CasoPeriodo { "ProtocolloDelMesePrima", "V", "V", 2, "N", "M", "03/03/2023", "28/02/2023", false,
            true, false, "2", "2023" },
        CasoPeriodo { "ProtocolloDelMese", "V", "V", 2, "N", "M", "03/03/2023", "01/03/2023", true, false,
            false, "", "" },
        CasoPeriodo {
            "ProtocolloVuoto", "V", "V", 2, "N", "M", "03/03/2023", "", true, false, false, "", "" },
        CasoPeriodo { "NessunaDataCambiata", "V", "V", 2, "N", "M", "03/03/2023", "28/02/2023", false, false,
            true, "", "" },
        CasoPeriodo { "VenditaNonInInserimento", "V", "V", 1, "S", "M", "15/12/2023", "", true, true, true,
            "5", "2020" },
        CasoPeriodo { "CausaleCambiataNonVendita", "A", "A", 2, "N", "M", "15/12/2023", "01/12/2023", true,
            true, true, "", "" },
        CasoPeriodo { "AltraCausaleNonCambiata", "A", "A", 2, "N", "M", "15/12/2023", "01/11/2023", true,
            true, false, "5", "2020" }),
    [](const ::testing::TestParamInfo<CasoPeriodo> &i) { return std::string(i.param.nome); });

// --- the order of the dates ------------------------------------------------------------------------

struct CasoDate
{
    const char *nome;
    const char *tipoCausale;
    const char *causale;
    const char *dataReg;
    const char *dataProt;
    const char *dataDoc;
    const char *campo; // empty when accepted
    // Left empty on a refused row when only the refusal and its field matter: the message is then
    // counted but its wording is not compared, as for the closed year.
    const char *testo;
};

// The year and the working date are fixed here, so the outcome of a row depends only on its three
// dates, its causal and the causal's type.
class OrdineDate : public ::testing::TestWithParam<CasoDate>
{
protected:
    void SetUp() override
    {
        // Accounting year 2026 runs from 1 January to 31 December and the previous one is not
        // open, which is why the row dated 15/03/2025 must be refused on the registration date.
        host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/01/2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("31/12/2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QStringLiteral("N"));
        ctx.ggMenuClient = &host;
        // This is the "today" of the checks, so the tests don't depend on the machine's clock. The
        // limit is included: 20/03/2026 is accepted and 21/03/2026 refused.
        ctx.gtDataLavoro = QDate(2026, 3, 20);
    }
    // Declared before the context, which keeps a pointer to it: members are destroyed in reverse
    // order, so the host outlives its user.
    MenuHostMemoria host;
    Contesto ctx;
};

// The checks stop at the first error, in this order: registration against the working date,
// protocol against registration, document against registration, document against protocol. With
// 21/03, 22/03 and 23/03 all three dates are out of order, yet only DataReg is reported, with a
// single message.
TEST_P(OrdineDate, PrimoErroreNellOrdine)
{
    const CasoDate &c = GetParam();
    TestataDaControllare t;
    t.tipoCausale = QString::fromLatin1(c.tipoCausale);
    t.causale = QString::fromLatin1(c.causale);
    // Causals in this list skip the two document-date checks but not the protocol one: "cd" with a
    // document of 16/03 passes, while "CD" with a protocol of 16/03 is still refused when the
    // registration is of 15/03.
    t.accProtInf = QStringLiteral("AB,CD,");
    t.anno = QStringLiteral("2026");
    t.modo = 2;
    t.dataReg = QString::fromLatin1(c.dataReg);
    t.dataProt = QString::fromLatin1(c.dataProt);
    t.dataDoc = QString::fromLatin1(c.dataDoc);
    MessaggiScriptati msg;
    QString campo, stato;
    // Starts at 0 so that the 2026 expected on acceptance can only have been written by
    // ContrDateVal.
    int16_t anno = 0;
    const bool esito = ContrDateVal(ctx, msg, t, campo, true, anno, &stato);
    const QString atteso = QString::fromLatin1(c.campo);
    EXPECT_EQ(esito, atteso.isEmpty());
    // The name of the box at fault comes back to the caller through this argument, and it stays
    // empty when the dates are accepted.
    EXPECT_EQ(campo, atteso);
    if (atteso.isEmpty()) {
        EXPECT_TRUE(msg.Messaggi().empty());
        EXPECT_EQ(anno, 2026);
    } else {
        ASSERT_EQ(msg.Messaggi().size(), 1u);
        // A wrong date leaves the user no choice, unlike the already-printed checks further down,
        // which ask for confirmation.
        EXPECT_EQ(msg.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
        if (*c.testo) {
            EXPECT_EQ(msg.Ultimo().testo(), QString::fromUtf8(c.testo));
            // The status text repeats the message box exactly, including the trailing blank that
            // two of the texts carry.
            EXPECT_EQ(stato, QString::fromUtf8(c.testo));
        }
    }
}

// The protocol check depends on the causal's type: a protocol of 16/03 against a registration of
// 15/03 is refused for type V and accepted for type A. Equal dates pass in each comparison, as the
// row with 20/03/2026 three times shows.
INSTANTIATE_TEST_SUITE_P(Casi, OrdineDate,
    ::testing::Values(CasoDate { "Ordinate", "V", "FV", "15/03/2026", "10/03/2026", "08/03/2026", "", "" },
        CasoDate {
            "RegistrazioneAllaDataDiLavoro", "V", "FV", "20/03/2026", "20/03/2026", "20/03/2026", "", "" },
        CasoDate { "SoloRegistrazione", "V", "FV", "15/03/2026", "", "", "", "" },
        CasoDate { "RegistrazioneDopoLaDataDiLavoro", "V", "FV", "21/03/2026", "22/03/2026", "23/03/2026",
            "DataReg", "Data Registrazione superiore alla data odierna" },
        CasoDate { "ProtocolloDopoRegistrazione", "V", "FV", "15/03/2026", "16/03/2026", "17/03/2026",
            "DataProt", "Data Protocollo superiore alla data Registrazione " },
        CasoDate { "AcquistoConProtocolloDopo", "A", "FA", "15/03/2026", "16/03/2026", "14/03/2026", "", "" },
        CasoDate { "DocumentoDopoRegistrazione", "V", "FV", "15/03/2026", "", "16/03/2026", "DataDoc",
            "Data Documento superiore alla data Registrazione " },
        CasoDate { "DocumentoDopoProtocollo", "V", "FV", "15/03/2026", "10/03/2026", "12/03/2026", "DataDoc",
            "Data Documento superiore alla data Protocollo" },
        CasoDate { "EsenteSaltaIDocumenti", "V", "cd", "15/03/2026", "10/03/2026", "16/03/2026", "", "" },
        CasoDate { "EsenteNonSaltaIlProtocollo", "V", "CD", "15/03/2026", "16/03/2026", "08/03/2026",
            "DataProt", "Data Protocollo superiore alla data Registrazione " },
        // a causal that is only part of a listed code is checked like any other
        CasoDate { "ParteDiUnCodiceControllata", "V", "B", "15/03/2026", "", "16/03/2026", "DataDoc",
            "Data Documento superiore alla data Registrazione " },
        CasoDate { "EsercizioChiuso", "V", "FV", "15/03/2025", "", "", "DataReg", "" }),
    [](const ::testing::TestParamInfo<CasoDate> &i) { return std::string(i.param.nome); });

// --- the print state -------------------------------------------------------------------------------

TEST(StatoStampa, CambiatoAnnullaERifiuta)
{
    MessaggiScriptati msg;
    int annullate = 0;
    const auto annulla = [&] { ++annullate; };
    // The first state is compared with the third and the second with the fourth, ignoring case:
    // "s" matches "S" and "N" matches "n", so nothing is cancelled and no message appears.
    EXPECT_TRUE(ContrStato(msg, u"s"_s, u"N"_s, u"S"_s, u"n"_s, annulla));
    EXPECT_EQ(annullate, 0);
    EXPECT_TRUE(msg.Messaggi().empty());
    // One differing pair is enough to refuse. The cancel callback runs once for each refusal, so
    // the counter also shows that the accepted call above did not run it.
    EXPECT_FALSE(ContrStato(msg, u"S"_s, u"S"_s, u"S"_s, u"N"_s, annulla));
    EXPECT_EQ(annullate, 1);
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(msg.Ultimo().testo(), QStringLiteral("Cambiato lo stato, impossibile salvare"));
    // An empty state against "S" counts as a change, not as a missing value to be ignored.
    EXPECT_FALSE(ContrStato(msg, u""_s, u"N"_s, u"S"_s, u"N"_s, annulla));
    EXPECT_EQ(annullate, 2);
}

// --- what is already printed -----------------------------------------------------------------------

class GiaStampato : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        ctx.ggMenuClient = &host;
        t.tipoArcPn = QStringLiteral("N");
        t.tipoReg = QStringLiteral("V");
        t.attivita = QStringLiteral("01");
        // The ledger of 2026 is printed up to 31 January, the limit behind the "bollato" message
        // in the tests below. There is no row for 2027, which the missing-year tests rely on.
        esegui(QStringLiteral(
            "INSERT INTO TabEseCoge (Anno, TipoContabilita, DataUltArtStamp) VALUES (2026, 'S', "
            "'2026-01-31'), (2025, 'G', NULL)"));
    }

    // The period is a month or a quarter according to tipoLiq: 2 with M reaches 28/02/2026, 2 with
    // T reaches 30/06/2026. Period 0 means that nothing has been settled yet.
    void Liquidato(int periodo, const char *tipoLiq)
    {
        esegui(QStringLiteral(
            "INSERT INTO IvaRiep (Anno, DitAttivita, UltPerElab, TipoLiq) VALUES (2026, '01', %1, "
            "'%2')")
                   .arg(periodo)
                   .arg(QLatin1String(tipoLiq)));
    }

    // The date goes into the SQL text as it is, so it must be in ISO form, unlike the dd/mm/yyyy
    // dates of the entry's header.
    void Stampato(const char *tipoReg, const char *data)
    {
        esegui(QStringLiteral(
            "INSERT INTO LibriIva (Anno, TipoReg, Pref, DataUltDocStam) VALUES (2026, '%1', '', "
            "'%2')")
                   .arg(QLatin1String(tipoReg), QLatin1String(data)));
    }

    bool Verifica(const char *dataReg, int16_t anno = 2026)
    {
        t.dataReg = QString::fromLatin1(dataReg);
        return VerDataUltReg(ctx, msg, t, anno, tipoContabilita);
    }

    MenuHostMemoria host;
    MessaggiScriptati msg;
    TestataDaControllare t;
    // Filled by VerDataUltReg and not reset between calls, so a test can put a value in it and see
    // whether the check got as far as writing it.
    QString tipoContabilita;
};

TEST_P(GiaStampato, NienteStampatoPassa)
{
    // Nothing is settled, no register is printed, and 1 February is the day after the last printed
    // ledger day, so none of the three limits applies.
    Liquidato(0, "M");
    EXPECT_TRUE(Verifica("01/02/2026"));
    EXPECT_TRUE(msg.Messaggi().empty());
    EXPECT_EQ(tipoContabilita, QStringLiteral("S"));
}

TEST_P(GiaStampato, TreMessaggiInsiemeENoRifiuta)
{
    // 31/01/2026 falls within the three limits together: the ledger's 31 January, the first
    // quarter's 31 March and the registers' dates. The two printed registers still give one line,
    // not two.
    Liquidato(1, "T");
    Stampato("A", "2026-03-10");
    Stampato("V", "2026-02-15");
    // Answers are button numbers counted from 1: here 2 is &No, and the 1 given further down is
    // &Si, which lets the same entry through.
    msg.Rispondi(2);
    EXPECT_FALSE(Verifica("31/01/2026"));
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(msg.Ultimo().testo(),
        Bollato + u"\r\n"_s + Liquidazione + u"\r\n"_s + Registro + u"\r\n"_s + QStringLiteral("Confermi"));
    EXPECT_EQ(msg.Ultimo().pulsanti(), (QStringList { u"&Si"_s, u"&No"_s }));
    // The focus starts on &No, so accepting the box without reading it does not confirm the entry.
    EXPECT_EQ(msg.Ultimo().richiesta.pulsanteFuoco, 2);
    msg.Rispondi(1);
    EXPECT_TRUE(Verifica("31/01/2026"));
}

// One settlement row and one registration date, tried on the last covered day and on the day
// after.
struct CasoLimite
{
    const char *nome;
    int periodo;
    const char *tipoLiq;
    const char *dataReg;
    const char *messaggio; // the only line before "Confermi"; empty: no message
};

// The limits are included: a registration on the last printed day asks.
const CasoLimite CasiLimite[] = {
    { "BollatoUltimoGiorno", 0, "M", "31/01/2026", "bollato" },
    { "BollatoGiornoDopo", 0, "M", "01/02/2026", "" },
    { "TrimestraleSecondo", 2, "T", "30/06/2026", "liquidazione" },
    { "TrimestraleSecondoGiornoDopo", 2, "T", "01/07/2026", "" },
    { "MensileSecondo", 2, "M", "28/02/2026", "liquidazione" },
    { "MensileSecondoGiornoDopo", 2, "M", "01/03/2026", "" },
};

TEST_P(GiaStampato, LimitiCompresi)
{
    for (const CasoLimite &c : CasiLimite) {
        SCOPED_TRACE(c.nome);
        // The settlement left by the previous case has to go first, otherwise two rows for the
        // same year and activity would take part in the check.
        esegui(QStringLiteral("DELETE FROM IvaRiep"));
        Liquidato(c.periodo, c.tipoLiq);
        // A fresh message sink for each case keeps the counts apart; this is also why the check is
        // called directly instead of through Verifica, which uses the fixture's own sink.
        MessaggiScriptati locale;
        if (*c.messaggio)
            locale.Rispondi(2);
        t.dataReg = QString::fromLatin1(c.dataReg);
        EXPECT_EQ(VerDataUltReg(ctx, locale, t, 2026, tipoContabilita), *c.messaggio == 0);
        if (*c.messaggio) {
            ASSERT_EQ(locale.Messaggi().size(), 1u);
            // Only the first line names the limit that was hit; the confirmation question follows
            // on the next one.
            const QString prima = locale.Ultimo().testo().section(QStringLiteral("\r\n"), 0, 0);
            EXPECT_TRUE(prima.endsWith(QString::fromLatin1(c.messaggio) == QStringLiteral("bollato")
                    ? QStringLiteral("bollato")
                    : QStringLiteral("liquidazione Iva")))
                << prima.toStdString();
        } else {
            EXPECT_TRUE(locale.Messaggi().empty());
        }
    }
}

TEST_P(GiaStampato, RegistroUltimoGiornoStampato)
{
    // The printed register is of type A while the entry is of type V, and it still blocks: the
    // last printed date counts across register types. The 10th is refused and the 11th passes with
    // no message.
    Stampato("A", "2026-03-10");
    msg.Rispondi(2);
    EXPECT_FALSE(Verifica("10/03/2026"));
    EXPECT_EQ(msg.Ultimo().testo(), Registro + u"\r\nConfermi"_s);
    EXPECT_TRUE(Verifica("11/03/2026"));
}

TEST_P(GiaStampato, SenzaRegistroIvaSoloIlBollato)
{
    // Without a register type the settlement and register limits are skipped, although both reach
    // 31 December here. Only the ledger's limit of 31 January remains, and 1 June is past it.
    t.tipoReg.clear();
    Liquidato(12, "M");
    Stampato("V", "2026-12-31");
    EXPECT_TRUE(Verifica("01/06/2026"));
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_P(GiaStampato, FuoriContabilitaNonControllaNulla)
{
    // An entry with this archive type leaves before any lookup: 2031 has no accounting year, yet
    // no program is launched and the accounting type keeps the value set below.
    t.tipoArcPn = QStringLiteral("F");
    Stampato("V", "2026-12-31");
    tipoContabilita = QStringLiteral("invariato");
    EXPECT_TRUE(Verifica("01/01/2026", 2031));
    EXPECT_TRUE(msg.Messaggi().empty());
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 0);
    EXPECT_EQ(tipoContabilita, QStringLiteral("invariato"));
}

TEST_P(GiaStampato, EsercizioMancanteLanciaIlProgrammaERifiuta)
{
    // With no register type the VAT checks add no message, so the only reason to refuse is that
    // 2027 has no accounting year. The launch keys go into the context and the command is sent to
    // the host.
    t.tipoReg.clear();
    EXPECT_FALSE(Verifica("01/03/2027", 2027));
    EXPECT_TRUE(msg.Messaggi().empty());
    EXPECT_EQ(tipoContabilita, QStringLiteral("G"));
    EXPECT_EQ(ctx.gsLanciaKeyPrim, QStringLiteral("CogCoGes"));
    EXPECT_EQ(ctx.gsLanciaKeySec, QStringLiteral("Esec"));
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("LanciaComando")),
        (QVariantList { QStringLiteral("Tutti"), QStringLiteral("SelezioneDaFile") }));

    // with no year asked for nothing is launched and the entry passes
    EXPECT_TRUE(Verifica("01/03/2027", 0));
    // Still 1 from the first call, so the second one, with year 0, launched nothing.
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 1);
}

TEST_P(GiaStampato, EsercizioMancanteConMessaggioIvaLoMostraERifiuta)
{
    // The register is printed to the end of 2027 while the accounting year is missing. The entry
    // is refused either way, so the box has only &Ok and lacks the confirmation line.
    esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, DataUltDocStam) VALUES (2027, 'V', '', "
                          "'2027-12-31')"));
    EXPECT_FALSE(Verifica("01/03/2027", 2027));
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(msg.Ultimo().testo(), Registro);
    EXPECT_EQ(msg.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
}

// The settlement is read through the register's activity with its existence check: a ledger
// causal under VAT on a cash basis whose register has no activity reads the summary of ".", and
// without any summary the status bar says the activity is missing.
TEST_P(GiaStampato, RiepilogoDellAttivitaPuntoOMancante)
{
    esegui(QStringLiteral(
        "INSERT INTO IvaRiep (Anno, DitAttivita, UltPerElab, TipoLiq) VALUES (2026, '.', 2, 'M')"));
    // With no activity on the header, the one used has to be worked out from causal, detail type
    // and the cash-basis flag. The "." row is settled for month 2, so 28/02/2026 is the last
    // covered day and the check asks.
    t.attivita.clear();
    t.causale = QStringLiteral("GC");
    t.tipoDett = QStringLiteral("D");
    t.ivaCassaAttiva = QStringLiteral("S");
    t.dataReg = QStringLiteral("28/02/2026");
    // Optional output of the check: the settlement type it found, or a status-bar text when no
    // activity could be determined.
    ProtocolloTestata riepilogo;
    msg.Rispondi(2);
    EXPECT_FALSE(VerDataUltReg(ctx, msg, t, 2026, tipoContabilita, &riepilogo));
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(Liquidazione)) << msg.Ultimo().testo().toStdString();
    EXPECT_EQ(riepilogo.tipoLiqIva, QStringLiteral("M"));
    EXPECT_TRUE(riepilogo.messaggio.isEmpty());

    // An invoice causal takes no "." and its register has no activity: nothing to compare with.
    t.tipoDett = QStringLiteral("F");
    EXPECT_TRUE(VerDataUltReg(ctx, msg, t, 2026, tipoContabilita, &riepilogo));
    // The same date now passes: the missing activity is reported only as status text and does not
    // refuse the entry.
    EXPECT_EQ(riepilogo.messaggio, QStringLiteral("Manca codice attività - Verificare Libri Iva"));
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 0);
}

// The suite's tests run once for each engine in this list, and the fixture must leave the same
// data on each.
INSTANTIATE_TEST_SUITE_P(Motori, GiaStampato, PN_MOTORI_DB);

// --- a supplier's document registered twice --------------------------------------------------------

class DocumentoDoppio : public DbProva
{
protected:
    // The header in t describes a new entry 9 with the same document and supplier as entry 7, so
    // as it stands it is a duplicate. Each test starts from this match and changes what it needs.
    void SetUp() override
    {
        DbProva::SetUp();
        esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoReg) VALUES ('FA', 'A'), ('FV', 'V')"));
        // entry 2026/7: purchase, supplier 03-01-100, document X/55 of 08/03/2026
        Entrata(7, "FA", "03", "01", "100");
        Entrata(8, "FV", "03", "01", "200"); // the same document on the sales register
        t.tipoArcPn = QStringLiteral("N");
        t.tipoReg = QStringLiteral("A");
        t.anno = QStringLiteral("2026");
        t.numReg = QStringLiteral("9");
        t.preDoc = QStringLiteral("X");
        t.numDoc = QStringLiteral("55");
        t.dataDoc = QStringLiteral("08/03/2026");
        t.contoCF = QStringLiteral("03-01-100");
    }

    // Writes the header and one first-level line, because the document is on the header while the
    // supplier's account is on the line, split into three columns. The document is the same for
    // each entry, so only the number, causal and account tell them apart.
    void Entrata(int numReg, const char *causale, const char *g, const char *m, const char *c)
    {
        esegui(QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, Causale, PreDoc, NumDoc, DataDoc) VALUES (2026, "
            "%1, '%2', 'X', '55', '2026-03-08')")
                   .arg(numReg)
                   .arg(QLatin1String(causale)));
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, GruppoPartita, MastroPartita, "
            "ContoPartita) VALUES (2026, %1, 1, 1, '%2', '%3', '%4')")
                   .arg(numReg)
                   .arg(QLatin1String(g), QLatin1String(m), QLatin1String(c)));
    }

    bool Controlla()
    {
        // Cleared before the call so that a result left by an earlier call in the same test can't
        // pass for a new one.
        doppio = false;
        errore.clear();
        return ContrAcqDocDoppio(ctx, msg, t, errore, doppio);
    }

    MessaggiScriptati msg;
    TestataDaControllare t;
    QString errore;
    bool doppio = false;
};

TEST_P(DocumentoDoppio, AnnullaRifiuta)
{
    msg.Rispondi(2);
    EXPECT_FALSE(Controlla());
    EXPECT_TRUE(doppio);
    EXPECT_EQ(errore, QStringLiteral("Documento fornitore doppio"));
    EXPECT_EQ(msg.Ultimo().testo(),
        QStringLiteral(
            "Attenzione: Esiste un'altra registrazione con stesso prefisso, numero e data documento"));
    EXPECT_EQ(msg.Ultimo().pulsanti(), (QStringList { u"Conferma"_s, u"Annulla"_s }));
    msg.Rispondi(1);
    // The account is recognised with or without separators: 0301100 is the same supplier as
    // 03-01-100. Confirming lets the entry through, but the duplicate flag stays set for the
    // caller.
    t.contoCF = QStringLiteral("0301100");
    EXPECT_TRUE(Controlla());
    EXPECT_TRUE(doppio);
}

TEST_P(DocumentoDoppio, NonContaSeStessaNeAltriFornitoriNeAltriDocumenti)
{
    // Each case changes one field of the duplicate header, so each condition is shown to be enough
    // on its own to rule the match out. The account 03-01-200 does have the same document, but on
    // entry 8, whose causal belongs to the sales register and is not counted.
    const struct
    {
        const char *nome;
        std::function<void(TestataDaControllare &)> cambia;
    } casi[] = {
        { "LaRegistrazioneStessa", [](TestataDaControllare &x) { x.numReg = u"7"_s; } },
        { "AltroFornitore", [](TestataDaControllare &x) { x.contoCF = u"03-01-200"_s; } },
        { "AltraData", [](TestataDaControllare &x) { x.dataDoc = u"09/03/2026"_s; } },
        { "AltroPrefisso", [](TestataDaControllare &x) { x.preDoc = u"Y"_s; } },
        { "AltroArchivio", [](TestataDaControllare &x) { x.tipoArcPn = u"F"_s; } },
        { "NonAcquisto", [](TestataDaControllare &x) { x.tipoReg = u"V"_s; } },
        { "SenzaNumero", [](TestataDaControllare &x) { x.numDoc = u" "_s; } },
    };
    const TestataDaControllare base = t;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Back to the matching header, so the changes don't add up from one case to the next.
        t = base;
        c.cambia(t);
        EXPECT_TRUE(Controlla());
        EXPECT_FALSE(doppio);
    }
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_P(DocumentoDoppio, PrefissoVuotoTrovaIlPrefissoNull)
{
    // In SQL a comparison with NULL is not true, not even against an empty string, so a plain
    // equality on the prefix would miss this entry. An empty prefix in the header has to find a
    // NULL one in the table.
    esegui(QStringLiteral(
        "INSERT INTO MovPnTes (Anno, NumReg, Causale, PreDoc, NumDoc, DataDoc) VALUES (2026, 10, "
        "'FA', NULL, '56', '2026-03-08')"));
    esegui(
        QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, GruppoPartita, MastroPartita, "
                       "ContoPartita) VALUES (2026, 10, 1, 1, '03', '01', '100')"));
    t.preDoc = QString();
    // Number 56 belongs only to the entry just inserted, so the match can't come from the two
    // entries of the set-up.
    t.numDoc = QStringLiteral("56");
    msg.Rispondi(2);
    EXPECT_FALSE(Controlla());
    EXPECT_TRUE(doppio);
}

INSTANTIATE_TEST_SUITE_P(Motori, DocumentoDoppio, PN_MOTORI_DB);

} // namespace
