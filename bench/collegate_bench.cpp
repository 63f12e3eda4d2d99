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
#include "autom/CreaCollegate.h"
#include "contesto/Messaggi.h"
#include "platform/db/ContaIstruzioni.h"
#include "platform/db/Dialetto.h"
#include "platform/db/Transazioni.h"
#include "store/Archivi.h"
#include "store/ComLock.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Acquisti = 100;

void Riempi(Azienda &a)
{
    a.host->ScriviParMenu(QStringLiteral("Ditta.RegIvaVen"), QString(), QStringLiteral("V"));
    Esegui(a,
        QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc, IntraCee, "
                       "CausConcatenata, IvaGruppo, IvaMastro, IvaConto) VALUES ('FAI', 'A', 'A', 'A', 'S', "
                       "'VIC', NULL, NULL, NULL), ('VIC', 'V', 'V', 'D', NULL, 'GIC', '25', '01', '002'), "
                       "('GIC', 'C', NULL, 'D', NULL, NULL, NULL, NULL, NULL)"));
    Esegui(a,
        QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, GruppoCFColl, MastroCFColl, "
            "ContoCFColl, GruppoContr, MastroContr, ContoContr) VALUES ('04', '01', '010', '2', '01', "
            "'03', '200', NULL, NULL, NULL), ('01', '03', '200', '3', NULL, NULL, NULL, '40', '10', "
            "'050'), ('40', '10', '050', '1', NULL, NULL, NULL, NULL, NULL, NULL), ('25', '01', "
            "'002', '1', NULL, NULL, NULL, NULL, NULL, NULL)"));
    Esegui(a,
        QStringLiteral("INSERT INTO TabIva (Iva, Aliquota, TipoIva, PercNonDetr) VALUES ('22', 22, '0', 0)"));
    Esegui(a, QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita) VALUES (2026, 'A1')"));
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

// Takes away every companion and puts the numerator and the progressives back.
void Pulisci(Azienda &a)
{
    Transazione t(a.conn, a.chiave);
    for (const char *tab : { "MovPnTes", "MovPnDett", "MovPnIva" })
        a.conn.EseguiSql(a.chiave, QStringLiteral("DELETE FROM %1 WHERE NumReg > 7").arg(QLatin1String(tab)));
    a.conn.EseguiSql(a.chiave, QStringLiteral("DELETE FROM LibriIva"));
    a.conn.EseguiSql(a.chiave,
        QStringLiteral(
            "INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc, Attivita) VALUES (2026, "
            "'V', 'V', 0, '2026-01-01', 'A1')"));
    a.conn.EseguiSql(a.chiave, QStringLiteral("UPDATE PdcProg SET ProgrDare = 0, ProgrAvere = 0"));
    t.conferma();
}

void BM_CreaIntraCee(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "collegate", Riempi);
    SinkMessaggi &messaggi = MessaggiProgramma();
    ComLock lock(a.ctx, messaggi);
    const AcquistoCollegate acq = Acquisto();
    // The statements the last timed stretch of each side sent, per purchase.
    double istruzioniProgramma = 0, istruzioniPavimento = 0;
    const Misura programma = [&] {
        Pulisci(a);
        const uint64_t prima = IstruzioniInviate();
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Acquisti; ++i) {
            const EsitoCollegate es = CreaIntraCee(a.ctx, messaggi, lock, acq);
            if (!es.contabIntegrazione || !es.contabChiusura)
                throw std::runtime_error("movimenti automatici non riusciti");
        }
        const double secondi = SecondiDa(inizio);
        istruzioniProgramma = static_cast<double>(IstruzioniInviate() - prima) / Acquisti;
        return secondi;
    };
    // The floor: the final rows by hand, each statement prepared once.
    QSqlDatabase db = a.conn.database(a.chiave);
    const QString data = a.server ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
    const QString importo = a.server ? QStringLiteral("CAST(? AS NUMERIC(19,4))") : QStringLiteral("?");
    QSqlQuery numera(db), testata(db), riga(db), iva(db), progDare(db), progAvere(db), massimo(db);
    massimo.setForwardOnly(true);
    numera.prepare(
        QStringLiteral("UPDATE LibriIva SET NumDoc = NumDoc + 1, DataUltDoc = %1 WHERE Anno = 2026 AND "
                       "TipoReg = 'V' AND Pref = 'V'")
            .arg(data));
    massimo.prepare(
        QStringLiteral("SELECT MAX(NumReg), (SELECT NumDoc FROM LibriIva WHERE TipoReg = 'V') FROM "
                       "MovPnTes WHERE Anno = 2026"));
    testata.prepare(
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, PreProt, "
                       "NumProt, DataProt, Moneta, Cambio) VALUES (2026, ?, %1, ?, ?, ?, ?, ?, %1, "
                       "'Euro', 1)")
            .arg(data));
    riga.prepare(
        QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Iva, ImpostaMon, "
                       "Imposta, PreProt, NumProt, DataProt) VALUES (2026, ?, ?, ?, ?, ?, ?, ?, ?, %1, %1, "
                       "?, %1, %1, ?, ?, %2)")
            .arg(importo, data));
    iva.prepare(
        QStringLiteral("INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, ImponibileMon, Imponibile, ImpostaMon, Imposta, "
                       "ImpostaNDMon, ImpostaND, ImponibileNDMon, ImponibileND, ImpVentilazione) VALUES "
                       "(2026, ?, 1, '22', '3', '01', '03', '200', 1000, 1000, 220, 220, 0, 0, 0, 0, 0)"));
    for (QSqlQuery *q : { &progDare, &progAvere })
        q->prepare(
            QStringLiteral("UPDATE PdcProg SET %1 = %1 + %2 WHERE Anno = 2026 AND PartTipo = ? AND "
                           "CoPartGruppo = ? AND CoPartMastro = ? AND CoPartConto = ?")
                .arg(q == &progDare ? QStringLiteral("ProgrDare") : QStringLiteral("ProgrAvere"), importo));
    // What the complete floor sends more.
    const QString testo = a.conn.dialetto(a.chiave).Segnaposto(TipoCampo::Testo, true);
    const QString ora = a.conn.dialetto(a.chiave).Segnaposto(TipoCampo::DataOra);
    QSqlQuery lettura(db), blocca(db), sblocca(db);
    lettura.setForwardOnly(true);
    lettura.prepare(QStringLiteral(
        "SELECT Ca.Causale, Ca.TipoReg, Ca.Prefisso, Ca.IvaGruppo, Ca.IvaMastro, Ca.IvaConto, "
        "Ca.CausConcatenata, C.GruppoContr, C.MastroContr, C.ContoContr, R.Tipo, T.ImportoMon, "
        "T.Importo FROM Causali Ca LEFT JOIN PianoConti C ON C.Gruppo = %1 AND C.Mastro = %1 AND "
        "C.Conto = %1 LEFT JOIN PianoConti R ON R.Gruppo = C.GruppoContr AND R.Mastro = "
        "C.MastroContr AND R.Conto = C.ContoContr LEFT JOIN MovPnDett T ON T.Anno = ? AND "
        "T.NumReg = ? AND T.RigReg = 1 WHERE Ca.Causale = %1 OR Ca.Causale = (SELECT "
        "CausConcatenata FROM Causali WHERE Causale = %1)")
                        .arg(testo));
    blocca.prepare(
        QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, Varie) "
                       "VALUES ('C', 2026, ?, ?, '1', %1, 'C', ?)")
            .arg(ora));
    sblocca.prepare(
        QStringLiteral("DELETE FROM LockGest WHERE Tipo = %1 AND Anno = 2026 AND NumReg = ?").arg(testo));
    // The floor's statements go past the connection manager: it counts them itself.
    uint64_t inviatePavimento = 0;
    const auto esegui = [&inviatePavimento](QSqlQuery &q, const QVariantList &valori) {
        ++inviatePavimento;
        for (qsizetype i = 0; i < valori.size(); ++i)
            q.bindValue(static_cast<int>(i), valori[i]);
        if (!q.exec())
            throw std::runtime_error("istruzione grezza non riuscita: " + q.lastError().text().toStdString());
    };
    struct Riga
    {
        const char *tipo, *g, *m, *c, *da;
        int importo;
        bool iva;
    };
    const Riga integrazione[] = { { "3", "01", "03", "200", "D", 1220, false },
        { "1", "40", "10", "050", "A", 1000, true }, { "1", "25", "01", "002", "A", 220, false } };
    const Riga chiusura[] = { { "2", "04", "01", "010", "D", 220, false },
        { "1", "40", "10", "050", "D", 1000, false }, { "3", "01", "03", "200", "A", 1220, false } };
    // A read's rows, each value taken as a program takes it.
    const auto leggi = [&](QSqlQuery &q, const QVariantList &valori) {
        esegui(q, valori);
        int righe = 0;
        for (; q.next(); ++righe)
            for (int i = 0; i < q.record().count(); ++i)
                q.value(i);
        q.finish();
        if (righe == 0)
            throw std::runtime_error("lettura grezza senza righe");
    };
    const auto scrivi = [&](int numReg, int numProt, const char *causale, const Riga(&righe)[3], bool conIva,
                            bool completo) {
        db.transaction();
        ++inviatePavimento;
        if (conIva)
            esegui(numera, { QStringLiteral("2026-03-10") });
        esegui(testata,
            { numReg, QStringLiteral("2026-03-10"), QString::fromLatin1(causale), QStringLiteral("V"),
                QString::number(numProt), QStringLiteral("V"), numProt, QStringLiteral("2026-03-10") });
        for (int r = 0; r < 3; ++r) {
            const Riga &x = righe[r];
            const QString tipo = QString::fromLatin1(x.tipo), g = QString::fromLatin1(x.g),
                          m = QString::fromLatin1(x.m), c = QString::fromLatin1(x.c);
            esegui(riga,
                { numReg, r + 1, r + 1, tipo, g, m, c, QString::fromLatin1(x.da), x.importo, x.importo,
                    x.iva ? QVariant(QStringLiteral("22")) : QVariant(), x.iva ? QVariant(220) : QVariant(),
                    x.iva ? QVariant(220) : QVariant(), QStringLiteral("V"), numProt,
                    QStringLiteral("2026-03-10") });
            esegui(*x.da == 'D' ? progDare : progAvere, { x.importo, tipo, g, m, c });
        }
        if (conIva)
            esegui(iva, { numReg });
        if (completo) {
            esegui(blocca,
                { numReg, QStringLiteral("banco"),
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                    QStringLiteral("Postazione BANCO") });
            esegui(sblocca, { QStringLiteral("C"), numReg });
        }
        db.commit();
        ++inviatePavimento;
    };
    const auto misuraPavimento = [&](bool completo, double &istruzioni) {
        Pulisci(a);
        inviatePavimento = 0;
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Acquisti; ++i) {
            if (completo) {
                leggi(lettura,
                    { QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("200"), 2026, 7,
                        QStringLiteral("VIC"), QStringLiteral("VIC") });
            }
            esegui(massimo, {});
            massimo.next();
            const int numReg = massimo.value(0).toInt() + 1;
            const int numProt = massimo.value(1).toInt() + 1;
            massimo.finish();
            scrivi(numReg, numProt, "VIC", integrazione, true, completo);
            scrivi(numReg + 1, numProt, "GIC", chiusura, false, completo);
        }
        const double secondi = SecondiDa(inizio);
        istruzioni = static_cast<double>(inviatePavimento) / Acquisti;
        return secondi;
    };
    double istruzioniCompleto = 0;
    const Misura pavimento = [&] { return misuraPavimento(false, istruzioniPavimento); };
    const Misura completo = [&] { return misuraPavimento(true, istruzioniCompleto); };
    // The progressive rows exist once the program has posted into them.
    programma();
    for (auto _ : state) {
        const std::vector<Esito> e = Confronta(programma, { pavimento, completo });
        state.SetIterationTime(e[0].programma);
        Riporta(state, e[0]);
        RiportaPavimento(state, e[1], "Completo");
    }
    state.counters["acquisti"] = Acquisti;
    state.counters["istruzioni_programma"] = istruzioniProgramma;
    state.counters["istruzioni_pavimento"] = istruzioniPavimento;
    state.counters["istruzioni_pavimentoCompleto"] = istruzioniCompleto;
}

const bool registrato = (Registra("collegate", BM_CreaIntraCee), true);

} // namespace
