// Fiscal years: placing a date, the open years, the year of any date, the fiscal-year table and
// the check of a registration date; the two ways of moving 29 February by years.

#include "store/LettureEsercizi.h"
#include "platform/util/ErroreVb.h"
#include "store/SpostaAnni.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/TestiProva.h"

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::D;

// --- moving a date by years -----------------------------------------------------------------------

struct CasoSposta
{
    // The name becomes the last part of the test's name, so within a table it must be unique and
    // hold only letters, digits or underscores, or GoogleTest refuses the suite.
    const char *nome;
    QDate data;
    int anni;
    // The two expected dates differ only when 29 February lands in a year that has no such day.
    QDate a28Febbraio, a1Marzo;
};

class SpostaAnni : public ::testing::TestWithParam<CasoSposta>
{
};

// Both rules get the same input, so a case also shows where they must agree.
TEST_P(SpostaAnni, LeDueRegole)
{
    const CasoSposta &c = GetParam();
    EXPECT_EQ(SpostaAnni28Febbraio(c.data, c.anni), c.a28Febbraio);
    EXPECT_EQ(SpostaAnni1Marzo(c.data, c.anni), c.a1Marzo);
}

// From 29/02/2020, one year on gives 28/02/2021 under one rule and 01/03/2021 under the other,
// while four years on lands in leap 2024 and both keep the 29th. 28/02/2021 plus three years stays
// on the 28th: the last day of a month is not carried to the last day of the new one. An invalid
// date stays invalid.
const CasoSposta CasiSposta[] = {
    { "GiornoQualsiasi", D(15, 3, 2021), 1, D(15, 3, 2022), D(15, 3, 2022) },
    { "VentinoveFebbraioAnnoDopo", D(29, 2, 2020), 1, D(28, 2, 2021), D(1, 3, 2021) },
    { "VentinoveFebbraioAnnoPrima", D(29, 2, 2020), -1, D(28, 2, 2019), D(1, 3, 2019) },
    { "VentinoveFebbraioBisestile", D(29, 2, 2020), 4, D(29, 2, 2024), D(29, 2, 2024) },
    { "VentottoFebbraio", D(28, 2, 2021), 3, D(28, 2, 2024), D(28, 2, 2024) },
    { "Indietro", D(1, 7, 2020), -1000, D(1, 7, 1020), D(1, 7, 1020) },
    { "DataNonValida", QDate(), 1, QDate(), QDate() },
};

INSTANTIATE_TEST_SUITE_P(
    Casi, SpostaAnni, ::testing::ValuesIn(CasiSposta), [](const auto &info) { return info.param.nome; });

// --- the current fiscal year 01/07/2020 - 30/06/2021 -----------------------------------------------

class EsercizioLuglio
{
protected:
    // Runs before each test body, so a test starts from a valid setup with the previous year
    // closed and replaces only the parameters it is about. Dates and numbers are given as text,
    // the form AnnoDaData and the others have to convert.
    EsercizioLuglio()
    {
        host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("2020"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/07/2020"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("30/06/2021"));
        host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QStringLiteral("N"));
        ctx.ggMenuClient = &host;
    }

    // Declared before ctx, which keeps a pointer to it: members are destroyed in reverse order, so
    // the host outlives the context.
    MenuHostMemoria host;
    Contesto ctx;
    MessaggiScriptati messaggi;
};

struct CasoAnno
{
    const char *nome;
    QDate data;
    // The variable's value on entry matters: -1 asks for the year of a date that lies outside the
    // current and previous years, while 0 or a real year such as 2021 does not.
    int16_t annoIngresso;
    const char *apertoPrec;
    // 0 is a date in the current year or in an open previous one, 1 the previous year when closed,
    // 3 an error, 4 a date before the previous year, 5 a date after the current one.
    int16_t esito;
    int16_t anno;
};

// EsercizioLuglio does not derive from a GoogleTest class, so the same setup can be joined to
// TestWithParam here and to plain Test in Esercizi.
class AnnoDaDataCasi : public EsercizioLuglio, public ::testing::TestWithParam<CasoAnno>
{
};

TEST_P(AnnoDaDataCasi, EsitoEAnno)
{
    const CasoAnno &c = GetParam();
    host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QString::fromLatin1(c.apertoPrec));
    // AnnoDaData reads this variable and then overwrites it, so it works on a copy of the constant
    // case.
    int16_t anno = c.annoIngresso;
    EXPECT_EQ(AnnoDaData(ctx, c.data, anno), c.esito);
    EXPECT_EQ(anno, c.anno);
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// The previous year runs from 01/07/2019 to 30/06/2020. 30/06/2019 is one day too early, hence 4,
// and with -1 its year is 2018, the one begun on 01/07/2018. 01/01/2000 gives 1999 in the same
// way. The search has a limit: years 100 and 3100 are more than a thousand years from 2020 and
// come back as 0, with the outcome still 4 or 5.
const CasoAnno CasiAnno[] = {
    { "PrimoGiornoCorrente", D(1, 7, 2020), 0, "N", 0, 2020 },
    { "UltimoGiornoCorrente", D(30, 6, 2021), 0, "N", 0, 2020 },
    { "CorrenteConRicerca", D(15, 3, 2021), -1, "N", 0, 2020 },
    { "PrecedenteAperto", D(1, 7, 2019), 0, "S", 0, 2019 },
    { "PrecedenteApertoMinuscolo", D(1, 7, 2019), 0, "s", 0, 2019 },
    { "PrecedenteChiuso", D(1, 7, 2019), 0, "N", 1, 2019 },
    { "GiornoPrimaDellInizioChiuso", D(30, 6, 2020), 0, "", 1, 2019 },
    { "Anteriore", D(30, 6, 2019), 0, "S", 4, 0 },
    { "AnterioreCercato", D(30, 6, 2019), -1, "S", 4, 2018 },
    { "AnterioreLontanoCercato", D(1, 1, 2000), -1, "N", 4, 1999 },
    { "AnterioreOltreMilleAnni", D(1, 1, 100), -1, "N", 4, 0 },
    { "Successiva", D(1, 7, 2021), 0, "N", 5, 0 },
    { "SuccessivaCercata", D(1, 7, 2021), -1, "N", 5, 2021 },
    { "SuccessivaDueAnniCercata", D(1, 7, 2022), -1, "N", 5, 2022 },
    { "SuccessivaOltreMilleAnni", D(1, 1, 3100), -1, "N", 5, 0 },
    { "AnnoIngressoNonRicerca", D(1, 7, 2022), 2021, "N", 5, 0 },
    { "DataNonValida", QDate(), 2020, "N", 3, 0 },
    { "DataNonValidaConRicerca", QDate(), -1, "N", 3, 0 },
};

INSTANTIATE_TEST_SUITE_P(
    Casi, AnnoDaDataCasi, ::testing::ValuesIn(CasiAnno), [](const auto &info) { return info.param.nome; });

struct CasoParametroGuasto
{
    const char *nome;
    const char *parametro;
    const char *valore;
};

// The base constructor has already set good values, so each case breaks exactly one parameter.
class AnnoDaDataParametri : public EsercizioLuglio, public ::testing::TestWithParam<CasoParametroGuasto>
{
};

TEST_P(AnnoDaDataParametri, EsitoTreSenzaMessaggio)
{
    const CasoParametroGuasto &c = GetParam();
    host.ImpostaParametro(QString::fromLatin1(c.parametro), QString::fromLatin1(c.valore));
    // The error must clear the year whichever way the call was made: both the search request and a
    // plausible 2020 come back as 0, so a caller cannot go on with a stale year.
    for (int16_t ingresso : { int16_t(-1), int16_t(2020) }) {
        int16_t anno = ingresso;
        // 01/08/2020 lies inside the current year, so only the broken parameter can cause the
        // error.
        EXPECT_EQ(AnnoDaData(ctx, D(1, 8, 2020), anno), esitoanno::Errore);
        EXPECT_EQ(anno, 0);
    }
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// An empty value stands for a missing parameter. 31/02/2021 has the shape of a date but no such
// day exists, and it must fail like plain text.
const CasoParametroGuasto CasiParametri[] = {
    { "InizioNonData", "CoGe.DataInizCont", "abc" },
    { "InizioMancante", "CoGe.DataInizCont", "" },
    { "FineNonData", "CoGe.DataFineCont", "31/02/2021" },
    { "AnnoNonNumero", "CoGe.AnnoCorr", "duemila" },
    { "AnnoMancante", "CoGe.AnnoCorr", "" },
};

INSTANTIATE_TEST_SUITE_P(Casi, AnnoDaDataParametri, ::testing::ValuesIn(CasiParametri),
    [](const auto &info) { return info.param.nome; });

// --- the host's platform ----------------------------------------------------------------------------

struct CasoPiattaforma
{
    const char *nome;
    const char *valore; // NULL: the host does not have the parameter
    const char *atteso;
};

class LeggiOSPlatformCasi : public EsercizioLuglio, public ::testing::TestWithParam<CasoPiattaforma>
{
};

// The value goes on as the host gives it, and is asked for again at every call.
TEST_P(LeggiOSPlatformCasi, ComeLoDaLHost)
{
    const CasoPiattaforma &c = GetParam();
    // With a null value the parameter is never set, which is a different case from setting it to
    // empty text, though both read back as empty.
    if (c.valore)
        host.ImpostaParametro(QStringLiteral("OSPlatform"), QString::fromLatin1(c.valore));
    EXPECT_EQ(LeggiOSPlatform(ctx).toString(), QString::fromLatin1(c.atteso));
    // The overload that takes the host directly must agree with the one that goes through the
    // context.
    EXPECT_EQ(LeggiOSPlatform(host).toString(), QString::fromLatin1(c.atteso));
    // Changing the value after it has been read shows that the first answer was not kept.
    host.ImpostaParametro(QStringLiteral("OSPlatform"), QStringLiteral("7"));
    EXPECT_EQ(LeggiOSPlatform(ctx).toString(), QStringLiteral("7"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

const CasoPiattaforma CasiPiattaforma[] = {
    { "NT", "2", "2" },
    { "AltraPiattaforma", "1", "1" },
    { "Vuota", "", "" },
    { "NonImpostata", nullptr, "" },
};

INSTANTIATE_TEST_SUITE_P(Casi, LeggiOSPlatformCasi, ::testing::ValuesIn(CasiPiattaforma),
    [](const auto &info) { return info.param.nome; });

// Without a host the call fails as every call of the host does.
TEST(LeggiOSPlatformSenzaHost, Solleva)
{
    Contesto ctx;
    EXPECT_THROW(LeggiOSPlatform(ctx), ErroreVb);
}

class Esercizi : public EsercizioLuglio, public ::testing::Test
{
};

// A missing host is reported here as an outcome, not thrown as LeggiOSPlatform does, and the
// search request of -1 is still cleared to 0.
TEST_F(Esercizi, AnnoDaDataSenzaHostEsitoTre)
{
    ctx.ggMenuClient = nullptr;
    int16_t anno = -1;
    EXPECT_EQ(AnnoDaData(ctx, D(1, 8, 2020), anno), esitoanno::Errore);
    EXPECT_EQ(anno, 0);
}

// A year that begins on 29 February: the year before begins on 28 February, not on 1 March.
TEST_F(Esercizi, AnnoDaDataInizioVentinoveFebbraio)
{
    host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("29/02/2020"));
    host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("28/02/2021"));
    int16_t anno = 0;
    // Moved back a year, 29/02/2020 becomes 28/02/2019, so this date is the first day of the
    // previous year. A start on 1 March would make it Anteriore instead.
    EXPECT_EQ(AnnoDaData(ctx, D(28, 2, 2019), anno), esitoanno::PrecedenteChiuso);
    EXPECT_EQ(anno, 2019);
    // The variable now holds 2019, so the search has to be asked for again. 27/02/2019 then falls
    // in the year begun in 2018.
    anno = -1;
    EXPECT_EQ(AnnoDaData(ctx, D(27, 2, 2019), anno), esitoanno::Anteriore);
    EXPECT_EQ(anno, 2018);
}

// The current year can be managed whatever the flag says, the previous one only when
// CoGe.ApertoPrec is S in either case, and years further off in neither direction.
TEST_F(Esercizi, AnnoGestibile)
{
    EXPECT_TRUE(AnnoGestibile(ctx, 2020));
    EXPECT_FALSE(AnnoGestibile(ctx, 2019));
    host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QStringLiteral("s"));
    EXPECT_TRUE(AnnoGestibile(ctx, 2019));
    // The check for 2019 did read CoGe.ApertoPrec. Without emptying the log here, the loop below
    // would find that earlier call and fail.
    host.PulisciRegistro();
    EXPECT_FALSE(AnnoGestibile(ctx, 2018));
    EXPECT_FALSE(AnnoGestibile(ctx, 2021));
    // Neither of the other years asks whether the previous one is open.
    for (const auto &c : host.ChiamateDi(QStringLiteral("LeggiParMenu")))
        EXPECT_NE(c.argomenti.value(0).toString().toLower(), QStringLiteral("coge.apertoprec"));
}

// Where AnnoDaData turns a bad current year into an outcome, this function raises, since its true
// or false leaves no room for an error.
TEST_F(Esercizi, AnnoGestibileSenzaAnnoCorrenteSolleva)
{
    host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("x"));
    EXPECT_THROW(AnnoGestibile(ctx, 2020), ErroreVb);
    host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QString());
    try {
        AnnoGestibile(ctx, 2020);
        // Reached only when nothing was thrown; without it a call that succeeds would let the test
        // pass.
        ADD_FAILURE() << "nessun errore";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::TipoNonCorrispondente);
    }
}

struct CasoInizio
{
    const char *nome;
    const char *inizio;
    // A variant, because the function takes a date either as a real date or as text.
    QVariant data;
    int16_t anno;
};

class InizioEsercizioCasi : public EsercizioLuglio, public ::testing::TestWithParam<CasoInizio>
{
};

TEST_P(InizioEsercizioCasi, AnnoDellaData)
{
    const CasoInizio &c = GetParam();
    // Only the start is replaced. The end stays 30/06/2021 even in the calendar-year cases, and
    // the expected years follow from the day and month of the start.
    host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QString::fromLatin1(c.inizio));
    EXPECT_EQ(InizioEsercizio(ctx, c.data), c.anno);
}

// With a start on 1 July, 30/06/2021 still belongs to 2020 and the next day opens 2021. With a
// start on 1 January the answer is the date's own year, from the first day to 31 December.
const CasoInizio CasiInizio[] = {
    { "Marzo", "01/07/2020", QVariant(D(15, 3, 2021)), 2020 },
    { "PrimoLuglio", "01/07/2020", QVariant(D(1, 7, 2021)), 2021 },
    { "TrentaGiugno", "01/07/2020", QVariant(D(30, 6, 2021)), 2020 },
    { "DataComeTesto", "01/07/2020", QVariant(QStringLiteral("15/03/2021")), 2020 },
    { "AnnoSolare", "01/01/2020", QVariant(D(1, 1, 2021)), 2021 },
    { "AnnoSolareDicembre", "01/01/2020", QVariant(D(31, 12, 2021)), 2021 },
};

INSTANTIATE_TEST_SUITE_P(Casi, InizioEsercizioCasi, ::testing::ValuesIn(CasiInizio),
    [](const auto &info) { return info.param.nome; });

// Empty text, an impossible day and an unreadable start each raise. The last call uses a valid
// date, so the start alone is to blame.
TEST_F(Esercizi, InizioEsercizioSenzaDataSolleva)
{
    EXPECT_THROW(InizioEsercizio(ctx, QString()), ErroreVb);
    EXPECT_THROW(InizioEsercizio(ctx, QStringLiteral("31/02/2021")), ErroreVb);
    host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("luglio"));
    EXPECT_THROW(InizioEsercizio(ctx, D(1, 8, 2021)), ErroreVb);
}

// --- the check of a registration date --------------------------------------------------------------

struct CasoVerif
{
    const char *nome;
    QDate data;
    const char *annoMov;
    // The cases use 2 for inserting an entry and 3 for duplicating one; only 3 compares the date's
    // year with annoMov.
    int16_t modo;
    bool verAnno;
    const char *apertoPrec;
    // The year found is handed back on a refusal too: a closed previous year still gives 2019,
    // while a date outside both years gives 0.
    int16_t anno;
    const char *testo; // empty when accepted
};

class VerifAnnoEseCasi : public EsercizioLuglio, public ::testing::TestWithParam<CasoVerif>
{
};

TEST_P(VerifAnnoEseCasi, AccettataORifiutata)
{
    const CasoVerif &c = GetParam();
    host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QString::fromLatin1(c.apertoPrec));
    // The messages hold accented letters and this source is UTF-8, so Latin-1 decoding would spoil
    // the comparison.
    const QString atteso = QString::fromUtf8(c.testo);
    // The verdict, the year and the text must be the same with and without the message box; only
    // the box itself changes.
    for (bool conMessaggio : { false, true }) {
        SCOPED_TRACE(conMessaggio ? "con messaggio" : "senza messaggio");
        // A new object at each pass, so the count below covers that pass alone.
        MessaggiScriptati scriptati;
        int16_t anno = 0;
        // The filler shows that the text is always written: an accepted date must empty it, not
        // leave it as it was.
        QString testo = QStringLiteral("da sostituire");
        EXPECT_EQ(VerifAnnoEse(ctx, scriptati, c.data, QString::fromLatin1(c.annoMov), c.modo, anno,
                      c.verAnno, conMessaggio, &testo),
            atteso.isEmpty());
        EXPECT_EQ(anno, c.anno);
        EXPECT_EQ(testo, atteso);
        if (conMessaggio && !atteso.isEmpty()) {
            // An assertion that stops the test, because the next lines read the last message and
            // need one to exist.
            ASSERT_EQ(scriptati.Messaggi().size(), 1u);
            EXPECT_EQ(scriptati.Ultimo().testo(), atteso);
            EXPECT_EQ(scriptati.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
        } else {
            EXPECT_TRUE(scriptati.Messaggi().empty());
        }
    }
}

// 01/08/2019 with the previous year open belongs to 2019 while the entry says 2020. Inserting
// accepts it, duplicating refuses it, and duplicating with verAnno false accepts it again; the
// year returned is 2019 in all three.
const CasoVerif CasiVerif[] = {
    { "Corrente", D(15, 3, 2021), "2020", 2, true, "N", 2020, "" },
    { "GiornoPrimaPrecedenteAperto", D(30, 6, 2020), "2020", 2, false, "S", 2019, "" },
    { "GiornoPrimaPrecedenteChiuso", D(30, 6, 2020), "2020", 2, false, "N", 2019,
        "La data registrazione è di un periodo contabile già chiuso" },
    { "OltreUnAnnoPrima", D(30, 6, 2019), "2020", 2, false, "S", 0,
        "La data registrazione è oltre un anno precedente all'inizio del periodo dell'esercizio corrente" },
    // A date after the end of the year was told it came after the start.
    { "DopoLaFine", D(1, 7, 2021), "2020", 2, false, "N", 0,
        "La data registrazione è successiva alla fine del periodo dell'esercizio corrente" },
    { "DataNonValida", QDate(), "2020", 2, false, "N", 0,
        "La data registrazione non è accettabile in base al periodo dell'esercizio" },
    { "InserendoAnnoDiversoGestibile", D(1, 8, 2019), "2020", 2, true, "S", 2019, "" },
    { "DuplicandoAnnoDiverso", D(1, 8, 2019), "2020", 3, true, "S", 2019,
        "La data registrazione non è nell'esercizio contabile indicato dall'anno del movimento: 2020" },
    { "DuplicandoStessoAnno", D(1, 8, 2020), "2020", 3, true, "N", 2020, "" },
    { "DuplicandoSenzaVerificaAnno", D(1, 8, 2019), "2020", 3, false, "S", 2019, "" },
};

INSTANTIATE_TEST_SUITE_P(
    Casi, VerifAnnoEseCasi, ::testing::ValuesIn(CasiVerif), [](const auto &info) { return info.param.nome; });

// --- the fiscal-year table -------------------------------------------------------------------------

class LeggiEsercizioDb : public DbProva
{
protected:
    void SetUp() override
    {
        // The base setup comes first because the steps below use ctx and esegui, which both come
        // from DbProva.
        DbProva::SetUp();
        host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("2020"));
        ctx.ggMenuClient = &host;
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno, TipoContabilita, DataUltArtStamp) VALUES "
                              "(2019, 'O', NULL), (2020, 'S', '2021-03-31')"));
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
};

TEST_P(LeggiEsercizioDb, AnnoCorrenteEAnnoDato)
{
    // Zero asks for the current year: the function reads CoGe.AnnoCorr and writes 2020 back into
    // the variable. A year other than zero is used as given.
    int16_t anno = 0;
    EXPECT_EQ(LeggiEsercizio(ctx, messaggi, QStringLiteral("TipoContabilita"), anno).toString(),
        QStringLiteral("S"));
    EXPECT_EQ(anno, 2020);
    anno = 2020;
    // The column name is accepted in lower case too.
    EXPECT_EQ(
        LeggiEsercizio(ctx, messaggi, QStringLiteral("dataultartstamp"), anno).toDate(), D(31, 3, 2021));
    anno = 2019;
    EXPECT_EQ(LeggiEsercizio(ctx, messaggi, QStringLiteral("TipoContabilita"), anno).toString(),
        QStringLiteral("O"));
    const QVariant nullo = LeggiEsercizio(ctx, messaggi, QStringLiteral("DataUltArtStamp"), anno);
    EXPECT_EQ(nullo.toString(), QString());
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(LeggiEsercizioDb, AnnoSenzaRigaOCampoVuotoSenzaMessaggio)
{
    int16_t anno = 2018;
    EXPECT_EQ(LeggiEsercizio(ctx, messaggi, QStringLiteral("TipoContabilita"), anno).toString(), QString());
    // With an empty field name there is nothing to read, yet the zero is still replaced by the
    // current year.
    anno = 0;
    EXPECT_EQ(LeggiEsercizio(ctx, messaggi, QString(), anno).toString(), QString());
    EXPECT_EQ(anno, 2020);
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// A failed read is shown to the user and gives an empty value; it does not raise, so a caller
// cannot tell it from a Null by the result alone.
TEST_P(LeggiEsercizioDb, UnaLetturaFallitaVaNellaFinestraDiErrore)
{
    int16_t anno = 2020;
    EXPECT_EQ(LeggiEsercizio(ctx, messaggi, QStringLiteral("Inesistente"), anno).toString(), QString());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
}

// The current year is needed to choose the row, so its absence raises and does not go through the
// message window as a failed read does.
TEST_P(LeggiEsercizioDb, AnnoCorrenteMancanteSolleva)
{
    host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QString());
    int16_t anno = 0;
    EXPECT_THROW(LeggiEsercizio(ctx, messaggi, QStringLiteral("TipoContabilita"), anno), ErroreVb);
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// Runs each test of the fixture once for every engine that PN_MOTORI_DB lists.
INSTANTIATE_TEST_SUITE_P(Motori, LeggiEsercizioDb, PN_MOTORI_DB);

} // namespace
