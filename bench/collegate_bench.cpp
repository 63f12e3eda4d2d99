// The companion registrations of an intra-EU purchase, 100 purchases in a row (1.000 + 220 each):
// CreaIntraCee with its checks, protocol number, header, working lines, VAT row, counter-accounts,
// lock and posting of both registrations, beside the floor of bare SQL writing the same final rows
// (numerator, two headers, six posted lines, one VAT row, six progressive updates) in the same
// transactions, in the same run. Reports both times and their ratio, and the statements each side
// sends per purchase. Before each side's timed stretch an untimed clean-up removes what the other
// left. A second floor, "pavimentoCompleto" ("rapportoCompleto"), measured in the same rounds, also
// sends what no program of the companions can leave out and the first floor skips: it reads, in
// one statement, the chained causal with its closing one, the linked customer with the kind of its
// revenue account and the document total of the purchase, as the checks and the lines need them,
// and takes each registration's lock row inside its transaction and gives it back there once
// posted, as another user must find the registration held while it is written. Nothing else: no
// working copy, no numbering check, no posting read back.

#include "Banco.h"
#include "CollegateBanco.h"
#include "autom/CreaCollegate.h"
#include "contesto/Messaggi.h"
#include "store/Archivi.h"
#include "store/ComLock.h"

#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Acquisti = 100;

void Riempi(Azienda &a)
{
    AnagraficheCollegate(a);
    Esegui(a,
        QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, Moneta, "
            "Cambio) VALUES (2026, 7, '2026-03-10', 'FAI', 'A', 15, '2026-03-10', 'Euro', 1)"));
    Esegui(a,
        QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo) VALUES (2026, 7, 1, 1, '2', "
            "'04', '01', '010', 'A', 1220, 1220)"));
}

AcquistoCollegate Acquisto()
{
    AcquistoCollegate a;
    a.archivio = ArchivioDi(QStringLiteral("N"));
    a.anno = 2026;
    a.numReg = 7;
    a.dataReg = QDate(2026, 3, 10);
    a.segnoPrinc = QStringLiteral("A");
    a.causConcatenata = QStringLiteral("VIC");
    a.gruppoCFColl = QStringLiteral("01");
    a.mastroCFColl = QStringLiteral("03");
    a.contoCFColl = QStringLiteral("200");
    a.numDoc = QStringLiteral("F-88");
    a.dataDoc = QDate(2026, 3, 2);
    a.preProt = QStringLiteral("A");
    a.numProt = QStringLiteral("15");
    a.dataProt = QDate(2026, 3, 10);
    a.clieForn = QStringLiteral("04-01-010");
    a.mov.osTipoReg = QStringLiteral("A");
    a.mov.osMoneta = QStringLiteral("Euro");
    a.mov.osCambio = QStringLiteral("1");
    a.tipoContabilita = QStringLiteral("G");
    scIvaApp r;
    r.osIva = QStringLiteral("22");
    r.osTipoIva = QStringLiteral("0");
    r.ouImponibileMon = r.ouImponibile = r.ouImponibileRighe = Valuta(1000);
    r.ouImpostaMon = r.ouImposta = r.ouImpostaTotRigheMon = r.ouImpostaTotRighe = Valuta(220);
    a.totImpostaMon = a.totImposta = Valuta(220);
    a.riepIva.Aggiungi(r);
    return a;
}

void BM_CreaIntraCee(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "collegate", Riempi);
    SinkMessaggi &messaggi = MessaggiProgramma();
    ComLock lock(a.ctx, messaggi);
    const AcquistoCollegate acq = Acquisto();
    ConfrontaCollegate(state, a, std::vector<int32_t>(Acquisti, 7), 7, 0, [&] {
        for (int i = 0; i < Acquisti; ++i) {
            const EsitoCollegate es = CreaIntraCee(a.ctx, messaggi, lock, acq);
            if (!es.contabIntegrazione || !es.contabChiusura)
                throw std::runtime_error("movimenti automatici non riusciti");
        }
    });
}

const bool registrato = (Registra("collegate", BM_CreaIntraCee), true);

} // namespace
