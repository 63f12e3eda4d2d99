// The retries of a piece of work held up by another user: four silent ones, then the question or
// the failure; any failure other than "in use" is never retried.

#include "store/TentativiInUso.h"

#include "platform/db/ErroriDb.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

enum class EsitoTentativo { Riuscito, Sollevato, Rinuncia };

struct CasoTentativi
{
    const char *nome;
    int32_t errore; // what each failing run raises
    DopoITentativi dopo;
    int fallimenti; // failing runs before one succeeds; -1: every run fails
    std::vector<int16_t> risposte; // the operator's answers, in order
    int esecuzioni;
    EsitoTentativo esito;
};

class Tentativi : public ::testing::TestWithParam<CasoTentativi>
{
};

TEST_P(Tentativi, EsecuzioniDomandeEdEsito)
{
    const CasoTentativi &c = GetParam();
    MessaggiScriptati messaggi;
    for (int16_t r : c.risposte)
        messaggi.Rispondi(r);
    TentativiInUso tentativi(messaggi, c.dopo);
    int esecuzioni = 0;
    EsitoTentativo esito = EsitoTentativo::Riuscito;
    int32_t sollevato = 0;
    try {
        const int risultato = tentativi([&] {
            ++esecuzioni;
            if (c.fallimenti < 0 || esecuzioni <= c.fallimenti)
                throw ErroreVb(c.errore, QStringLiteral("prova"), QStringLiteral("prova"));
            return 7;
        });
        EXPECT_EQ(risultato, 7);
    } catch (const RinunciaOperatore &) {
        esito = EsitoTentativo::Rinuncia;
    } catch (const ErroreVb &e) {
        esito = EsitoTentativo::Sollevato;
        sollevato = e.numero;
    }
    EXPECT_EQ(esecuzioni, c.esecuzioni);
    EXPECT_EQ(esito, c.esito);
    if (esito == EsitoTentativo::Sollevato) {
        EXPECT_EQ(sollevato, c.errore);
    }
    EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
    ASSERT_EQ(messaggi.Messaggi().size(), c.risposte.size());
    for (const MessaggioRegistrato &m : messaggi.Messaggi()) {
        EXPECT_EQ(m.testo(), QStringLiteral("Tabella numeratore in uso: riprovo?"));
        EXPECT_EQ(m.pulsanti(), QStringList({ QStringLiteral("&Si"), QStringLiteral("&No") }));
    }
}

constexpr int32_t InUsoDaComponente = static_cast<int32_t>(0x80040000u | errori::TabellaInUso);

INSTANTIATE_TEST_SUITE_P(Casi, Tentativi,
    ::testing::Values(CasoTentativi { "QuattroInSilenzio", errori::TabellaInUso, DopoITentativi::Chiedi, 4,
                          {}, 5, EsitoTentativo::Riuscito },
        CasoTentativi { "DallaQuintaChiedeOgniVolta", errori::TabellaInUso, DopoITentativi::Chiedi, 6,
            { 1, 1 }, 7, EsitoTentativo::Riuscito },
        CasoTentativi { "IlNoRinuncia", errori::TabellaInUso, DopoITentativi::Chiedi, -1, { 1, 2 }, 6,
            EsitoTentativo::Rinuncia },
        CasoTentativi { "SenzaChiedereSollevaLaQuinta", errori::TabellaInUso, DopoITentativi::Rinuncia, -1,
            {}, 5, EsitoTentativo::Sollevato },
        CasoTentativi { "InUsoDaUnComponente", InUsoDaComponente, DopoITentativi::Chiedi, 2, {}, 3,
            EsitoTentativo::Riuscito },
        // A write refused outside a unit of work is a fault of the program, not a busy table: asking
        // "in uso: riprovo?" about it would loop on the same refusal.
        CasoTentativi { "OperazioneNonValidaMaiRitentata", errori::OperazioneNonValida,
            DopoITentativi::Chiedi, -1, {}, 1, EsitoTentativo::Sollevato },
        CasoTentativi { "RigaCambiataMaiRitentata", errori::DatiCambiati, DopoITentativi::Chiedi, -1, {}, 1,
            EsitoTentativo::Sollevato }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
