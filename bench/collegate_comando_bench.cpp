// "Crea movimenti automatici", the command that makes the missing companions of a saved purchase,
// run on 100 intra-EU purchases in a row, each then getting its integration and closing, beside
// the floors of the companions (`collegate`: the same final rows by bare SQL, and the complete
// floor), in the same run. Besides writing them as the commit does, the command reads the purchase
// back and looks for the companions that name it, and for those written before companions named
// their purchase that could be its own: closings by the year and protocol of their line 1,
// integrations by their causal, document date and customer. `collegate_comando` has the 100
// purchases alone; `_1000000` the same on a company of 1,000,000 entries over ten years, every
// twentieth a purchase of the same supplier followed by its integration and closing, which name
// it; `_statistiche` on such a company whose planner's statistics were gathered (ANALYZE), which
// once made a file read every header naming no purchase at each look-up. The look-ups grow with
// the company when no index bounds them: the large company's ratios are the small one's when they
// do not.

#include "Banco.h"
#include "CollegateBanco.h"
#include "DatiBanco.h"
#include "autom/AcquistoSalvato.h"
#include "contesto/Messaggi.h"
#include "store/Archivi.h"
#include "store/ComLock.h"

#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Acquisti = 100;
constexpr int32_t PrimoAcquisto = 100001; // after the 100,000 entries of a year
constexpr int32_t ProtocolliPrecedenti = 5000; // the protocols each year of the large company takes
constexpr int Anni = 10;
constexpr int PerAnno = 100000;

// One year of the large company: entry k a purchase of the supplier under protocol A/(k / 20 + 1)
// when k % 20 = 1, its integration under V/(k / 20 + 1) when k % 20 = 2 and its closing when
// k % 20 = 3, both naming it; the others ordinary entries. Two lines each.
void RiempiAnno(Azienda &a, int anno)
{
    // The entries of a year spread over its first 60 days, the purchases' after them.
    const QString data
        = (a.server ? QStringLiteral("make_date(%1, 1, 1) + ((i - 1) * 60 / %2)")
                    : QStringLiteral("date('%1-01-01', '+' || ((i - 1) * 60 / %2) || ' days')"))
              .arg(anno)
              .arg(PerAnno);
    const QString causale
        = QStringLiteral("CASE i % 20 WHEN 1 THEN 'FAI' WHEN 2 THEN 'VIC' WHEN 3 THEN 'GIC' "
                         "ELSE 'SPB' END");
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, "
                       "DataDoc, Moneta, Cambio, AnnoRegOrig, NumRegOrig, TipoCollegata) ")
            + SerieNumeri(PerAnno)
            + QStringLiteral("SELECT %1, i, %2, %3, "
                             "CASE i % 20 WHEN 1 THEN 'A' WHEN 2 THEN 'V' END, "
                             "CASE WHEN i % 20 IN (1, 2) THEN i / 20 + 1 END, %2, %2, 'Euro', 1, "
                             "CASE WHEN i % 20 IN (2, 3) THEN %1 END, "
                             "CASE i % 20 WHEN 2 THEN i - 1 WHEN 3 THEN i - 2 END, "
                             "CASE WHEN i % 20 IN (2, 3) THEN 'IntraCee' END FROM n")
                  .arg(anno)
                  .arg(data, causale));
    // Line 1: the supplier on a purchase (credit) and on a closing (debit), the linked customer on
    // an integration (debit); line 2 an ordinary account. The protocol of the purchase or of the
    // integration on both lines of the three.
    const QString uno
        = QStringLiteral("WHEN r.k = 1 AND i % 20 = 2 THEN '%1' WHEN r.k = 1 AND i % 20 IN (1, 3) "
                         "THEN '%2' ELSE '%3' END");
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, PreProt, NumProt, "
                       "DataProt) ")
            + SerieNumeri(PerAnno)
            + QStringLiteral("SELECT %1, i, r.k, r.k, CASE %3, CASE %4, CASE %5, CASE %6, "
                             "CASE WHEN (r.k = 1) = (i % 20 = 1) THEN 'A' ELSE 'D' END, 122, 122, "
                             "CASE WHEN i % 20 IN (1, 3) THEN 'A' WHEN i % 20 = 2 THEN 'V' END, "
                             "CASE WHEN i % 20 IN (1, 2, 3) THEN (i - 1) / 20 + 1 END, %2 "
                             "FROM n, (SELECT 1 AS k UNION ALL SELECT 2) r")
                  .arg(anno)
                  .arg(data, uno.arg(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")),
                      uno.arg(QStringLiteral("01"), QStringLiteral("04"), QStringLiteral("40")),
                      uno.arg(QStringLiteral("03"), QStringLiteral("01"), QStringLiteral("10")),
                      uno.arg(QStringLiteral("200"), QStringLiteral("010"), QStringLiteral("050"))));
}

// The purchases whose companions the command makes: PrimoAcquisto on, of 2026, under the
// protocols after the year's, each with its supplier's line, its line of goods and its VAT row.
void RiempiAcquisti(Azienda &a)
{
    Esegui(a, QStringLiteral("INSERT INTO TabEseCoge (Anno, TipoContabilita) VALUES (2026, 'G')"));
    const QString numReg = QStringLiteral("%1 + i").arg(PrimoAcquisto - 1);
    const QString numProt = QStringLiteral("%1 + i").arg(ProtocolliPrecedenti);
    Esegui(a,
        QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, DataDoc, PreProt, "
            "NumProt, DataProt, Moneta, Cambio) ")
            + SerieNumeri(Acquisti)
            + QStringLiteral("SELECT 2026, %1, '2026-03-10', 'FAI', NULL, 'F-88', '2026-03-02', 'A', %2, "
                             "'2026-03-10', 'Euro', 1 FROM n")
                  .arg(numReg, numProt));
    Esegui(a,
        QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Iva, ImpostaMon, Imposta, "
            "PreProt, NumProt, DataProt, NumDoc, DataDoc) ")
            + SerieNumeri(Acquisti)
            + QStringLiteral(
                "SELECT 2026, %1, r.k, r.k, CASE r.k WHEN 1 THEN '2' ELSE '1' END, CASE r.k WHEN 1 THEN '04' "
                "ELSE '40' END, CASE r.k WHEN 1 THEN '01' ELSE '10' END, CASE r.k WHEN 1 THEN '010' ELSE "
                "'050' END, CASE r.k WHEN 1 THEN 'A' ELSE 'D' END, CASE r.k WHEN 1 THEN 1220 ELSE 1000 END, "
                "CASE r.k WHEN 1 THEN 1220 ELSE 1000 END, CASE r.k WHEN 2 THEN '22' END, CASE r.k WHEN 2 "
                "THEN 220 END, CASE r.k WHEN 2 THEN 220 END, 'A', %2, '2026-03-10', 'F-88', '2026-03-02' "
                "FROM n, (SELECT 1 AS k UNION ALL SELECT 2) r")
                  .arg(numReg, numProt));
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, ImponibileMon, Imponibile, ImpostaMon, Imposta, "
                       "ImpostaNDMon, ImpostaND, ImponibileNDMon, ImponibileND, ImpVentilazione) ")
            + SerieNumeri(Acquisti)
            + QStringLiteral("SELECT 2026, %1, 1, '22', '2', '04', '01', '010', 1000, 1000, 220, 220, 0, 0, "
                             "0, 0, 0 FROM n")
                  .arg(numReg));
}

void Riempi(Azienda &a, int anni, bool statistiche)
{
    AnagraficheCollegate(a);
    for (int anno = 2027 - anni; anno <= 2026; ++anno)
        RiempiAnno(a, anno);
    RiempiAcquisti(a);
    if (statistiche)
        Esegui(a, QStringLiteral("ANALYZE"));
    for (const char *t : { "MovPnTes", "MovPnDett", "MovPnIva" })
        Manutenzione(a, QString::fromLatin1(t));
}

void MisuraComando(benchmark::State &state, const MotoreBanco &motore, int anni, bool statistiche)
{
    const std::string nome = "collegate_comando" + std::string(anni ? "_1000000" : "")
        + std::string(statistiche ? "_statistiche" : "");
    Azienda &a = AziendaDi(motore, nome, [&](Azienda &x) { Riempi(x, anni, statistiche); });
    SinkMessaggi &messaggi = MessaggiProgramma();
    ComLock lock(a.ctx, messaggi);
    std::vector<int32_t> acquisti;
    for (int i = 0; i < Acquisti; ++i)
        acquisti.push_back(PrimoAcquisto + i);
    ConfrontaCollegate(state, a, acquisti, acquisti.back(), ProtocolliPrecedenti, [&] {
        for (int32_t n : acquisti) {
            const std::vector<EsitoCollegate> es
                = CreaCollegateAcquisto(a.ctx, messaggi, lock, *ArchivioDi(QStringLiteral("N")), 2026, n);
            if (es.size() != 1 || !es.front().contabIntegrazione || !es.front().contabChiusura)
                throw std::runtime_error("movimenti automatici non riusciti");
        }
    });
    state.counters["registrazioni"] = anni * PerAnno + Acquisti;
}

const bool registrati = [] {
    Registra("collegate_comando",
        [](benchmark::State &s, const MotoreBanco &m) { MisuraComando(s, m, 0, false); });
    Registra("collegate_comando_1000000",
        [](benchmark::State &s, const MotoreBanco &m) { MisuraComando(s, m, Anni, false); });
    Registra("collegate_comando_1000000_statistiche",
        [](benchmark::State &s, const MotoreBanco &m) { MisuraComando(s, m, Anni, true); });
    return true;
}();

} // namespace
