/*
 * Sets up the master data for the companion registrations of a purchase, restores the same
 * starting state before each measure, and times the program's writer against two floors of raw
 * SQL. ConfrontaCollegate drives it all: PulisciCollegate runs ahead of every timed stretch, then
 * either the caller's function or PavimentoCollegate::Misura writes the rows. The floors depend on
 * state left by others: the numerator row that the clean-up inserts and the PdcProg rows that the
 * program's first run creates. AnagraficheCollegate must therefore come before any measure.
 */
#include "CollegateBanco.h"

#include "platform/db/ContaIstruzioni.h"
#include "platform/db/Dialetto.h"
#include "platform/db/Transazioni.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>
#include <stdexcept>

namespace pn::banco {

void AnagraficheCollegate(Azienda &a)
{
    a.host->ScriviParMenu(QStringLiteral("Ditta.RegIvaVen"), QString(), QStringLiteral("V"));
    // The chain runs through CausConcatenata: FAI names VIC, VIC names GIC, and GIC names nothing,
    // which ends it. The account on VIC, 25-01-002, is the one the floor credits with the tax.
    Esegui(a,
        QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc, IntraCee, "
                       "CausConcatenata, IvaGruppo, IvaMastro, IvaConto) VALUES ('FAI', 'A', 'A', 'A', 'S', "
                       "'VIC', NULL, NULL, NULL), ('VIC', 'V', 'V', 'D', NULL, 'GIC', '25', '01', '002'), "
                       "('GIC', 'C', NULL, 'D', NULL, NULL, NULL, NULL, NULL)"));
    // These are the four accounts the floor posts to, with the same Tipo values as its rows.
    // 04-01-010 points to 01-03-200, which in turn points to 40-10-050; the read of the complete
    // floor follows that second link.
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
}

// Everything happens in one transaction, so a measure starts from the whole reset. With ultima 500
// the registrations from 501 up go and the purchases up to 500 stay; with protocollo 0 the next
// protocol number is 1.
void PulisciCollegate(Azienda &a, int32_t ultima, int32_t protocollo)
{
    Transazione t(a.conn, a.chiave);
    for (const char *tab : { "MovPnTes", "MovPnDett", "MovPnIva" })
        a.conn.EseguiSql(a.chiave,
            QStringLiteral("DELETE FROM %1 WHERE Anno = 2026 AND NumReg > %2")
                .arg(QLatin1String(tab))
                .arg(ultima));
    // The table is left with exactly one row, which the floor's subquery on TipoReg = 'V' needs in
    // order to yield a single value.
    a.conn.EseguiSql(a.chiave, QStringLiteral("DELETE FROM LibriIva"));
    a.conn.EseguiSql(a.chiave,
        QStringLiteral(
            "INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc, Attivita) VALUES (2026, "
            "'V', 'V', %1, '2026-01-01', 'A1')")
            .arg(protocollo));
    // Zeroed and not deleted: the floor only updates these rows, and an update that finds none
    // would pass unnoticed.
    a.conn.EseguiSql(a.chiave, QStringLiteral("UPDATE PdcProg SET ProgrDare = 0, ProgrAvere = 0"));
    t.conferma();
}

void ConfrontaCollegate(benchmark::State &state, Azienda &a, const std::vector<int32_t> &acquisti,
    int32_t ultima, int32_t protocollo, const std::function<void()> &scrivi)
{
    // A divisor below, so acquisti must not be empty.
    const double quanti = static_cast<double>(acquisti.size());
    // The statements the last timed stretch of each side sent, per purchase.
    double istruzioniProgramma = 0, istruzioniPavimento = 0, istruzioniCompleto = 0;
    const Misura programma = [&] {
        PulisciCollegate(a, ultima, protocollo);
        // The counter is cumulative, so the difference is what counts. It is read after the
        // clean-up, whose statements and time therefore stay out of the figures.
        const uint64_t prima = IstruzioniInviate();
        const auto inizio = std::chrono::steady_clock::now();
        scrivi();
        const double secondi = SecondiDa(inizio);
        istruzioniProgramma = static_cast<double>(IstruzioniInviate() - prima) / quanti;
        return secondi;
    };
    // Built once, outside the timed stretches, so the floors' measures do not include preparing
    // the statements.
    PavimentoCollegate pavimenti(a);
    const auto misuraPavimento = [&](bool completo, double &istruzioni) {
        PulisciCollegate(a, ultima, protocollo);
        return pavimenti.Misura(acquisti, completo, istruzioni);
    };
    const Misura pavimento = [&] { return misuraPavimento(false, istruzioniPavimento); };
    const Misura completo = [&] { return misuraPavimento(true, istruzioniCompleto); };
    // The progressive rows exist once the program has posted into them.
    programma();
    // The registration allows one iteration, in which Confronta runs its default 7 pairs after a
    // warm-up. Both results carry the same program median, so e[0] supplies the time.
    for (auto _ : state) {
        const std::vector<Esito> e = Confronta(programma, { pavimento, completo });
        state.SetIterationTime(e[0].programma);
        Riporta(state, e[0]);
        RiportaPavimento(state, e[1], "Completo");
    }
    state.counters["acquisti"] = quanti;
    state.counters["istruzioni_programma"] = istruzioniProgramma;
    state.counters["istruzioni_pavimento"] = istruzioniPavimento;
    state.counters["istruzioni_pavimentoCompleto"] = istruzioniCompleto;
}

PavimentoCollegate::PavimentoCollegate(Azienda &a)
    : a_(a)
    , db_(a.conn.database(a.chiave))
    , numera_(db_)
    , testata_(db_)
    , riga_(db_)
    , iva_(db_)
    , progDare_(db_)
    , progAvere_(db_)
    , massimo_(db_)
    , lettura_(db_)
    , blocca_(db_)
    , sblocca_(db_)
{
    // The values are bound by position, dates as text, and on the server the casts fix the type of
    // each placeholder. SQLite takes the bare question mark.
    const QString data = a.server ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
    const QString importo = a.server ? QStringLiteral("CAST(? AS NUMERIC(19,4))") : QStringLiteral("?");
    massimo_.setForwardOnly(true);
    numera_.prepare(
        QStringLiteral("UPDATE LibriIva SET NumDoc = NumDoc + 1, DataUltDoc = %1 WHERE Anno = 2026 AND "
                       "TipoReg = 'V' AND Pref = 'V'")
            .arg(data));
    // One read brings both numbers a purchase needs. With no registration in the year MAX is NULL,
    // which toInt() turns into 0, so numbering starts at 1.
    massimo_.prepare(
        QStringLiteral("SELECT MAX(NumReg), (SELECT NumDoc FROM LibriIva WHERE TipoReg = 'V') FROM "
                       "MovPnTes WHERE Anno = 2026"));
    testata_.prepare(
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, PreProt, "
                       "NumProt, DataProt, Moneta, Cambio) VALUES (2026, ?, %1, ?, ?, ?, ?, ?, %1, "
                       "'Euro', 1)")
            .arg(data));
    // Sixteen placeholders once importo and data are put in; scrivi must bind its list in exactly
    // this column order.
    riga_.prepare(
        QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Iva, ImpostaMon, "
                       "Imposta, PreProt, NumProt, DataProt) VALUES (2026, ?, ?, ?, ?, ?, ?, ?, ?, %1, %1, "
                       "?, %1, %1, ?, ?, %2)")
            .arg(importo, data));
    // Only the registration number is bound: the amounts are fixed at 1000 and 22% of it, 220, to
    // agree with the rows in Misura.
    iva_.prepare(
        QStringLiteral("INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, ImponibileMon, Imponibile, ImpostaMon, Imposta, "
                       "ImpostaNDMon, ImpostaND, ImponibileNDMon, ImponibileND, ImpVentilazione) VALUES "
                       "(2026, ?, 1, '22', '3', '01', '03', '200', 1000, 1000, 220, 220, 0, 0, 0, 0, 0)"));
    for (QSqlQuery *q : { &progDare_, &progAvere_ })
        q->prepare(
            QStringLiteral("UPDATE PdcProg SET %1 = %1 + %2 WHERE Anno = 2026 AND PartTipo = ? AND "
                           "CoPartGruppo = ? AND CoPartMastro = ? AND CoPartConto = ?")
                .arg(q == &progDare_ ? QStringLiteral("ProgrDare") : QStringLiteral("ProgrAvere"), importo));
    // What the complete floor sends more.
    const QString testo = a.conn.dialetto(a.chiave).Segnaposto(TipoCampo::Testo, true);
    const QString ora = a.conn.dialetto(a.chiave).Segnaposto(TipoCampo::DataOra);
    lettura_.setForwardOnly(true);
    lettura_.prepare(QStringLiteral(
        "SELECT Ca.Causale, Ca.TipoReg, Ca.Prefisso, Ca.IvaGruppo, Ca.IvaMastro, Ca.IvaConto, "
        "Ca.CausConcatenata, C.GruppoContr, C.MastroContr, C.ContoContr, R.Tipo, T.ImportoMon, "
        "T.Importo FROM Causali Ca LEFT JOIN PianoConti C ON C.Gruppo = %1 AND C.Mastro = %1 AND "
        "C.Conto = %1 LEFT JOIN PianoConti R ON R.Gruppo = C.GruppoContr AND R.Mastro = "
        "C.MastroContr AND R.Conto = C.ContoContr LEFT JOIN MovPnDett T ON T.Anno = ? AND "
        "T.NumReg = ? AND T.RigReg = 1 WHERE Ca.Causale = %1 OR Ca.Causale = (SELECT "
        "CausConcatenata FROM Causali WHERE Causale = %1)")
                         .arg(testo));
    blocca_.prepare(
        QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, Varie) "
                       "VALUES ('C', 2026, ?, ?, '1', %1, 'C', ?)")
            .arg(ora));
    sblocca_.prepare(
        QStringLiteral("DELETE FROM LockGest WHERE Tipo = %1 AND Anno = 2026 AND NumReg = ?").arg(testo));
}

void PavimentoCollegate::esegui(QSqlQuery &q, const QVariantList &valori)
{
    ++inviate_;
    for (qsizetype i = 0; i < valori.size(); ++i)
        q.bindValue(static_cast<int>(i), valori[i]);
    if (!q.exec())
        throw std::runtime_error("istruzione grezza non riuscita: " + q.lastError().text().toStdString());
}

// A read's rows, each value taken as a program takes it.
void PavimentoCollegate::leggi(QSqlQuery &q, const QVariantList &valori)
{
    esegui(q, valori);
    int righe = 0;
    for (; q.next(); ++righe)
        for (int i = 0; i < q.record().count(); ++i)
            q.value(i);
    // Releases the result so the prepared query can run again. An empty read raises below, because
    // it would time less work than the floor stands for.
    q.finish();
    if (righe == 0)
        throw std::runtime_error("lettura grezza senza righe");
}

// Writes one registration in its own transaction, with begin and commit counted as statements.
// With VAT that is 11: begin, numerator, header, three lines each with its progressive, VAT row,
// commit. Without VAT it is 9. The closing registration reuses the protocol number of the first,
// so only the first moves the numerator.
void PavimentoCollegate::scrivi(
    int numReg, int numProt, const char *causale, const Riga (&righe)[3], bool conIva, bool completo)
{
    db_.transaction();
    ++inviate_;
    if (conIva)
        esegui(numera_, { QStringLiteral("2026-03-10") });
    esegui(testata_,
        { numReg, QStringLiteral("2026-03-10"), QString::fromLatin1(causale), QStringLiteral("V"),
            QString::number(numProt), QStringLiteral("V"), numProt, QStringLiteral("2026-03-10") });
    for (int r = 0; r < 3; ++r) {
        const Riga &x = righe[r];
        const QString tipo = QString::fromLatin1(x.tipo), g = QString::fromLatin1(x.g),
                      m = QString::fromLatin1(x.m), c = QString::fromLatin1(x.c);
        esegui(riga_,
            { numReg, r + 1, r + 1, tipo, g, m, c, QString::fromLatin1(x.da), x.importo, x.importo,
                x.iva ? QVariant(QStringLiteral("22")) : QVariant(), x.iva ? QVariant(220) : QVariant(),
                x.iva ? QVariant(220) : QVariant(), QStringLiteral("V"), numProt,
                QStringLiteral("2026-03-10") });
        esegui(*x.da == 'D' ? progDare_ : progAvere_, { x.importo, tipo, g, m, c });
    }
    if (conIva)
        esegui(iva_, { numReg });
    // The lock row is inserted and deleted within the same transaction, so none is left after the
    // commit.
    if (completo) {
        esegui(blocca_,
            { numReg, QStringLiteral("banco"),
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                QStringLiteral("Postazione BANCO") });
        esegui(sblocca_, { QStringLiteral("C"), numReg });
    }
    db_.commit();
    ++inviate_;
}

double PavimentoCollegate::Misura(const std::vector<int32_t> &acquisti, bool completo, double &istruzioni)
{
    // Both registrations balance: 1220 debit against 1000 + 220 credit, then 220 + 1000 debit
    // against 1220 credit. The amounts are the same for every purchase, whose own number is used
    // only in the complete floor's read.
    static const Riga integrazione[] = { { "3", "01", "03", "200", "D", 1220, false },
        { "1", "40", "10", "050", "A", 1000, true }, { "1", "25", "01", "002", "A", 220, false } };
    static const Riga chiusura[] = { { "2", "04", "01", "010", "D", 220, false },
        { "1", "40", "10", "050", "D", 1000, false }, { "3", "01", "03", "200", "A", 1220, false } };
    inviate_ = 0;
    const auto inizio = std::chrono::steady_clock::now();
    for (int32_t acquisto : acquisti) {
        if (completo) {
            leggi(lettura_,
                { QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("200"), 2026, acquisto,
                    QStringLiteral("VIC"), QStringLiteral("VIC") });
        }
        // Read afresh for each purchase, after the previous one has committed. From a highest
        // number of 500 and a numerator of 0, the first purchase takes registrations 501 and 502
        // with protocol 1, the second 503 and 504 with protocol 2.
        esegui(massimo_, {});
        massimo_.next();
        const int numReg = massimo_.value(0).toInt() + 1;
        const int numProt = massimo_.value(1).toInt() + 1;
        massimo_.finish();
        scrivi(numReg, numProt, "VIC", integrazione, true, completo);
        scrivi(numReg + 1, numProt, "GIC", chiusura, false, completo);
    }
    const double secondi = SecondiDa(inizio);
    // Comes to 21 a purchase, this read plus 11 and 9, and to 26 for the complete floor, which
    // adds one read and two lock statements for each registration.
    istruzioni = static_cast<double>(inviate_) / static_cast<double>(acquisti.size());
    return secondi;
}

} // namespace pn::banco
