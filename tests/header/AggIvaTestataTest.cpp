// The rules of the header's VAT-update commands: when the two buttons are enabled, and which date
// checks refuse an update before its run, with the date of the last update the run is given.

#include "header/AggIvaTestata.h"
#include "kit/ui/PaginaComandi.h"

#include <gtest/gtest.h>

using namespace pn;

namespace {

// Checks two rules over tables of named cases, with plain data and no database. A case starts from
// the default record, an ordinary invoice of 10/03/2026 with both last updates on 31/03/2026, and
// names only the fields it changes. dati() turns it into the header's data, which goes either to
// AbilitazionePulsantiIva for the buttons or to ControllaRiaggIva for the command. The buttons
// work from the header's data alone; the command is also given a function that reads the yearly
// summary, here a lambda with fixed dates. Changing a default therefore changes the meaning of the
// cases that rely on it.
struct Registrazione
{
    // The cases use designated initialisers, which C++20 requires in declaration order: moving a
    // field can stop them from compiling.
    ModoPagina modo = ModoPagina::Visualizza;
    const char *archivio = "N";
    const char *statoIva = "";
    bool fattura = true;
    const char *ivaPerCassa = "N";
    const char *dataReg = "10/03/2026";
    // When both are given, the first day of this VAT period counts as the invoice's date: month 3
    // of 2026 stands for 01/03/2026.
    const char *mese = "", *anno = "";
    // For a collection this date, when present, takes the place of the registration date.
    const char *incasso = "";
    const char *causale = "FV";
    // "S" is cash basis for the company, with its end in ivaPerCassaA; "A" is per activity, with
    // its end in riepIvaCassaA; "N" is none.
    const char *ivaCassaAttiva = "S";
    const char *ivaPerCassaA = ""; // the company's window end
    const char *riepIvaCassaA = ""; // the activity's window end
    // The header's own copies of the last updates, ordinary and cash basis. The buttons rely on
    // them; the command prefers the summary's dates when there is an activity to read them for.
    const char *dataUltAgg = "31/03/2026";
    const char *ivaCassaUltAgg = "31/03/2026";
    const char *ditAttivita = "01";

    DatiAggIvaTestata dati() const
    {
        const auto t = [](const char *s) { return QString::fromUtf8(s); };
        DatiAggIvaTestata d;
        d.modo = modo;
        d.archivio = t(archivio);
        d.statoIva = t(statoIva);
        d.fattura = fattura;
        d.ivaPerCassa = t(ivaPerCassa);
        d.dataReg = t(dataReg);
        d.mesePeriodo = t(mese);
        d.annoPeriodo = t(anno);
        d.dataIncasso = t(incasso);
        d.causale = t(causale);
        d.ivaCassaAttiva = t(ivaCassaAttiva);
        d.ivaPerCassaA = t(ivaPerCassaA);
        d.riepIvaCassaA = t(riepIvaCassaA);
        d.dataUltAggIva = t(dataUltAgg);
        d.ivaCassaUltAgg = t(ivaCassaUltAgg);
        d.ditAttivita = t(ditAttivita);
        return d;
    }
};

// --- the buttons ----------------------------------------------------------------------------------------

struct CasoPulsanti
{
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits or underscores.
    const char *nome;
    Registrazione r;
    bool disagg, riagg;
};

class PulsantiAggIva : public ::testing::TestWithParam<CasoPulsanti>
{
};

TEST_P(PulsantiAggIva, AbilitazioneDaArchivioModoStatoEDate)
{
    const CasoPulsanti &c = GetParam();
    const StatoPulsantiIva s = AbilitazionePulsantiIva(c.r.dati());
    EXPECT_EQ(s.disaggIva, c.disagg);
    EXPECT_EQ(s.riaggIva, c.riagg);
}

// An invoice gets the update button if either its registration date or its period's first day is
// no later than the last update. Against 31/03, a registration on 31/03 is in and one on 01/04 is
// out, but 05/04 with period 3/2026 is in through 01/03. A collection has one date only:
// registered 05/04 and collected 20/03 it is in, registered 10/03 and collected 02/04 it is out.
INSTANTIATE_TEST_SUITE_P(Casi, PulsantiAggIva,
    ::testing::Values(CasoPulsanti { "AggiornataSiDisaggiorna", { .statoIva = "A" }, true, false },
        CasoPulsanti { "AggiornataMinuscolo", { .statoIva = "a" }, true, false },
        CasoPulsanti { "SimulataNessuno", { .statoIva = "T" }, false, false },
        CasoPulsanti { "ExtracontabileMai", { .archivio = "F", .statoIva = "A" }, false, false },
        // The runs work on the journal's tables: a staging entry would change another entry.
        CasoPulsanti { "AppoggioMaiDisagg", { .archivio = "A", .statoIva = "A" }, false, false },
        CasoPulsanti { "AppoggioMaiRiagg", { .archivio = "A" }, false, false },
        CasoPulsanti { "InRicercaMai", { .modo = ModoPagina::Ricerca, .statoIva = "A" }, false, false },
        CasoPulsanti { "InInserimentoMai", { .modo = ModoPagina::Inserimento }, false, false },
        CasoPulsanti { "FatturaEntroLUltimo", {}, false, true },
        CasoPulsanti { "FatturaNelGiornoDellUltimo", { .dataReg = "31/03/2026" }, false, true },
        CasoPulsanti { "FatturaDopoLUltimo", { .dataReg = "01/04/2026" }, false, false },
        CasoPulsanti { "FatturaSenzaUltimo", { .dataUltAgg = "" }, false, false },
        // Registered after the last update, its VAT period starts before it.
        CasoPulsanti { "FatturaDopoColPeriodoPrima", { .dataReg = "05/04/2026", .mese = "3", .anno = "2026" },
            false, true },
        // Registered before, its period starts after it: the button is on, the command decides.
        CasoPulsanti { "FatturaPrimaColPeriodoDopo", { .mese = "4", .anno = "2026" }, false, true },
        CasoPulsanti { "FatturaPerCassaGuardaLUltimoPerCassa",
            { .ivaPerCassa = "S", .dataUltAgg = "31/03/2026", .ivaCassaUltAgg = "28/02/2026" }, false,
            false },
        CasoPulsanti { "FatturaOrdinariaGuardaLUltimoOrdinario",
            { .dataUltAgg = "31/03/2026", .ivaCassaUltAgg = "" }, false, true },
        CasoPulsanti { "IncassoEntroLUltimo", { .fattura = false }, false, true },
        CasoPulsanti {
            "IncassoConDataIncassoDopo", { .fattura = false, .incasso = "02/04/2026" }, false, false },
        CasoPulsanti { "IncassoConDataIncassoPrima",
            { .fattura = false, .dataReg = "05/04/2026", .incasso = "20/03/2026" }, false, true },
        CasoPulsanti { "IncassoDopoLaFineDellaDitta",
            { .fattura = false, .dataReg = "20/03/2026", .ivaPerCassaA = "15/03/2026" }, false, false },
        CasoPulsanti {
            "IncassoSenzaUltimoPerCassa", { .fattura = false, .ivaCassaUltAgg = "" }, false, false }),
    [](const auto &info) { return std::string(info.param.nome); });

// --- the update command's date checks --------------------------------------------------------------------

struct CasoControllo
{
    const char *nome;
    Registrazione r;
    // The whole text of the refusal, compared exactly; when it is empty the update must be
    // accepted.
    const char *rifiuto; // "" none
    // Compared only when the update is accepted.
    const char *ultimo; // U handed to the run
    int annoLetto = 2026; // the summary's year read, 0 none
};

class ControlloRiagg : public ::testing::TestWithParam<CasoControllo>
{
};

TEST_P(ControlloRiagg, RifiutoEDataDellUltimoAggiornamento)
{
    const CasoControllo &c = GetParam();
    // Stays 0 unless the function is called, which is how a case proves that the command decided
    // without reading the summary.
    int annoLetto = 0;
    QString attivitaLetta;
    // The summary row holds its own dates: ordinary 31/01, cash basis 28/02.
    const LetturaIvaRiep leggi = [&](int16_t anno, const QString &attivita) -> std::optional<UltimiAggIva> {
        annoLetto = anno;
        attivitaLetta = attivita;
        // A year without a summary row; the command must refuse it as not updated.
        if (anno == 2025)
            return std::nullopt;
        // Both dates differ from the header's 31/03/2026, and from each other, so the date
        // returned tells which source was used.
        return UltimiAggIva { QStringLiteral("31/01/2026"), QStringLiteral("28/02/2026") };
    };
    const ControlloRiaggIva e = ControllaRiaggIva(c.r.dati(), leggi);
    EXPECT_EQ(e.rifiuto, QString::fromUtf8(c.rifiuto));
    if (!*c.rifiuto) {
        EXPECT_EQ(e.ultimoAgg, QString::fromUtf8(c.ultimo));
    }
    EXPECT_EQ(annoLetto, c.annoLetto);
    if (annoLetto) {
        EXPECT_EQ(attivitaLetta, QString::fromUtf8(c.r.ditAttivita));
    }
}

const char *const NonInCassa
    = "Incasso non in regime di iva per cassa\r\nNon è richiesto l'aggiornamento iva";
const char *const DopoCassa
    = "Incasso in data successiva alla fine gestione iva per cassa\r\nNon è richiesto l'aggiornamento iva";
const char *const NonAggiornata
    = "Iva non aggiornata fino a questa data\r\nUsare programma di aggiornamento iva";
const char *const Successiva = "Data Movimento successiva alla data ultimo aggiornamento iva\r\nImpossibile "
                               "eseguire il riaggiornamento iva";

// The same 10/02 is refused for an ordinary invoice, whose last update is 31/01, and accepted on
// cash basis, whose last is 28/02. A period of 2/2026 is refused even with a registration on
// 20/01, since 01/02 comes after 31/01: the command looks at the period alone, where the button
// accepts either date. Collections outside cash basis or past its end are refused before the
// summary is read, hence their year 0.
INSTANTIATE_TEST_SUITE_P(Casi, ControlloRiagg,
    ::testing::Values(
        CasoControllo { "FatturaOrdinariaEntroDataUltAgg", { .dataReg = "20/01/2026" }, "", "31/01/2026" },
        CasoControllo { "FatturaOrdinariaDopo", { .dataReg = "10/02/2026" }, Successiva, "" },
        CasoControllo { "FatturaPerCassaGuardaIvaPerCassaUltAgg",
            { .ivaPerCassa = "S", .dataReg = "10/02/2026" }, "", "28/02/2026" },
        // The period's first day decides, not the registration date.
        CasoControllo { "FatturaColPeriodoDopo", { .dataReg = "20/01/2026", .mese = "2", .anno = "2026" },
            Successiva, "" },
        CasoControllo { "FatturaColPeriodoPrima", { .dataReg = "10/02/2026", .mese = "1", .anno = "2026" },
            "", "31/01/2026" },
        // The summary of the VAT period's year is read: here it has no row.
        CasoControllo { "PeriodoDiUnAnnoSenzaRiepilogo",
            { .dataReg = "10/01/2026", .mese = "12", .anno = "2025" }, NonAggiornata, "", 2025 },
        CasoControllo {
            "IncassoSenzaIvaPerCassa", { .fattura = false, .ivaCassaAttiva = "N" }, NonInCassa, "", 0 },
        CasoControllo { "IncassoDopoLaFineDellaDitta",
            { .fattura = false, .dataReg = "10/02/2026", .ivaPerCassaA = "31/01/2026" }, DopoCassa, "", 0 },
        // Per activity the activity's end counts, whatever the company's says.
        CasoControllo { "IncassoDopoLaFineDellAttivita",
            { .fattura = false,
                .dataReg = "10/02/2026",
                .ivaCassaAttiva = "A",
                .ivaPerCassaA = "31/12/2026",
                .riepIvaCassaA = "31/01/2026" },
            DopoCassa, "", 0 },
        CasoControllo {
            "IncassoEntroLUltimoPerCassa", { .fattura = false, .dataReg = "10/02/2026" }, "", "28/02/2026" },
        CasoControllo { "IncassoGiudicatoSullaDataIncasso",
            { .fattura = false, .dataReg = "10/02/2026", .incasso = "05/03/2026" }, Successiva, "" },
        // Without an activity the header's own cash-basis date stands; nothing is read.
        CasoControllo { "IncassoSenzaAttivita",
            { .fattura = false, .dataReg = "10/02/2026", .ivaCassaUltAgg = "15/02/2026", .ditAttivita = "" },
            "", "15/02/2026", 0 },
        CasoControllo { "IncassoSenzaAttivitaNeData",
            { .fattura = false, .dataReg = "10/02/2026", .ivaCassaUltAgg = "", .ditAttivita = "" },
            NonAggiornata, "", 0 },
        // Past the cash-basis window the last ordinary update applies.
        CasoControllo { "FatturaPerCassaDopoLaFineGuardaLOrdinario",
            { .ivaPerCassa = "S", .dataReg = "10/02/2026", .ivaPerCassaA = "31/01/2026" }, Successiva, "" },
        CasoControllo { "FatturaPerCassaDopoLaFineEntroLOrdinario",
            { .ivaPerCassa = "S", .dataReg = "25/01/2026", .ivaPerCassaA = "15/01/2026" }, "",
            "31/01/2026" }),
    [](const auto &info) { return std::string(info.param.nome); });

// A collection counts as cash basis even with ivaPerCassa at "N"; an invoice needs the flag, in
// either case of the letter.
TEST(AggIvaPerCassa, IncassiEFattureInRegimeDiCassa)
{
    EXPECT_FALSE(AggIvaPerCassa(Registrazione {}.dati()));
    EXPECT_TRUE(AggIvaPerCassa(Registrazione { .ivaPerCassa = "s" }.dati()));
    EXPECT_TRUE(AggIvaPerCassa(Registrazione { .fattura = false }.dati()));
}

} // namespace
