/*
 * Builds repeatable journal data for the benchmarks and loads it into a company database.
 * RigheBanco and RegistrazioniBanco make rows in memory from a seeded generator; the recordset
 * writers and the bare QSqlQuery writers then store the same rows, so that their times can be
 * compared. The other fillers skip the in-memory rows and generate theirs in SQL, with separate
 * date expressions where the server and the file engine differ. The cash-basis group shares a
 * count of invoices per company: RiempiIvaCassa records it, and AzzeraIvaCassa needs it to tell
 * the filled registrations from later ones.
 */
#include "DatiBanco.h"

#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"

#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <random>
#include <stdexcept>

namespace pn::banco {

namespace {

RigaBanco riga(std::mt19937 &gen, int i)
{
    // Cents from 0.01 to 100,000.00. The engine's sequence is fixed by the C++ standard but the
    // distributions' use of it is not, so another standard library may give other rows from the
    // same seed.
    std::uniform_int_distribution<int64_t> centesimi(1, 10'000'000);
    std::uniform_int_distribution<int> conto(1, 999);
    // Braced initialisers are evaluated left to right, so the account is drawn before the amount;
    // swapping these fields would change the data. The amount goes from cents to ten-thousandths:
    // 12,345 cents become 1,234,500, that is 123.45.
    return { i, QStringLiteral("%1").arg(conto(gen), 6, 10, QLatin1Char('0')),
        i % 2 ? QStringLiteral("D") : QStringLiteral("A"), Valuta::daDecimillesimi(centesimi(gen) * 100),
        i % 3 ? QStringLiteral("22") : QString(), QStringLiteral("Riga n. %1 dell'esercizio").arg(i),
        QDate(2026, 1, 1).addDays(i % 365) };
}

// An invalid QVariant is bound as SQL NULL, whereas an empty string would be stored as a value.
QVariant testoONullo(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Runs a prepared statement with the values bound by position from 0, so their order and number
// must match its placeholders. Binding again replaces the values of the row before, which lets one
// prepared query serve a whole loop. A failed statement throws, so a benchmark can't time rows
// that were never written.
void esegui(QSqlQuery &q, const QVariantList &valori)
{
    for (qsizetype i = 0; i < valori.size(); ++i)
        q.bindValue(static_cast<int>(i), valori[i]);
    if (!q.exec())
        throw std::runtime_error("insert grezzo non riuscito: " + q.lastError().text().toStdString());
}

// The fifteen columns are in the order in which valoriRiga lists its values; a change to one needs
// the same change in the other, and in scriviRiga for the recordset side.
const QString InserisciRiga = QStringLiteral(
    "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, MastroPartita, "
    "ContoPartita, DareAvere, ImportoMon, Importo, Cambio, Iva, DescrAgg, DataDoc) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Amounts and date are turned into text here, inside the timed path of the bare writers. The
// amount is formatted once and used for both ImportoMon and Importo, which agree because the
// exchange rate is 1.
QVariantList valoriRiga(int32_t numReg, const RigaBanco &r)
{
    const QString importo = r.importo.testoSql();
    return { 2026, numReg, r.rigReg, r.rigReg, QStringLiteral("1"), QStringLiteral("01"),
        QStringLiteral("02"), r.conto, r.dareAvere, importo, importo, 1.0, testoONullo(r.iva), r.descr,
        r.dataDoc.toString(Qt::ISODate) };
}

// Appends one line to the open recordset `k`: NuovoRec starts the record, the fields are set by
// name, and AggiornaRec closes it. It sets the same columns as InserisciRiga, so that both sides
// of the comparison do the same work.
void scriviRiga(GestRecDat &rs, const QString &k, int32_t numReg, const RigaBanco &r)
{
    rs.NuovoRec(k);
    rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
    rs.ScriviCampo(k, QStringLiteral("NumReg"), numReg);
    rs.ScriviCampo(k, QStringLiteral("RigReg"), r.rigReg);
    rs.ScriviCampo(k, QStringLiteral("RigLiv"), r.rigReg);
    rs.ScriviCampo(k, QStringLiteral("TipoPartita"), QStringLiteral("1"));
    rs.ScriviCampo(k, QStringLiteral("GruppoPartita"), QStringLiteral("01"));
    rs.ScriviCampo(k, QStringLiteral("MastroPartita"), QStringLiteral("02"));
    rs.ScriviCampo(k, QStringLiteral("ContoPartita"), r.conto);
    rs.ScriviCampo(k, QStringLiteral("DareAvere"), r.dareAvere);
    rs.ScriviCampo(k, QStringLiteral("ImportoMon"), QVariant::fromValue(r.importo));
    rs.ScriviCampo(k, QStringLiteral("Importo"), QVariant::fromValue(r.importo));
    rs.ScriviCampo(k, QStringLiteral("Cambio"), 1.0);
    rs.ScriviCampo(k, QStringLiteral("Iva"), r.iva);
    rs.ScriviCampo(k, QStringLiteral("DescrAgg"), r.descr);
    rs.ScriviCampo(k, QStringLiteral("DataDoc"), r.dataDoc);
    rs.AggiornaRec(k);
}

} // namespace

// Lines are drawn in order from one generator, so a shorter run gives the first lines of a longer
// one.
std::vector<RigaBanco> RigheBanco(int quante)
{
    std::mt19937 gen(20260101); // fixed seed: the same lines every run
    std::vector<RigaBanco> r;
    // `quante` must not be negative: the cast would make it a huge size and reserve would throw.
    r.reserve(static_cast<size_t>(quante));
    for (int i = 1; i <= quante; ++i)
        r.push_back(riga(gen, i));
    return r;
}

void ScriviRigheConRecordset(DbConn &conn, const QString &chiave, const std::vector<RigaBanco> &righe)
{
    GestRecDat rs;
    // The transaction is opened before the recordset and confirmed after the last line, so the
    // rows go in as one unit.
    Transazione t(conn, chiave);
    // The condition 1 = 0 matches no row: the recordset learns the table's columns without reading
    // data, and the cost doesn't grow with what the table already holds.
    const QString k = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM MovPnDett WHERE 1 = 0"),
        false, tiporecdat::Dynaset, opzionidb::SoloAggiunte);
    for (const RigaBanco &r : righe)
        scriviRiga(rs, k, 1, r);
    t.conferma();
}

// Copies of a QSqlDatabase share one connection, so the transaction opened on the by-value `db` is
// the one the query runs in.
void ScriviRigheGrezze(QSqlDatabase db, const std::vector<RigaBanco> &righe)
{
    db.transaction();
    QSqlQuery q(db);
    // Prepared once, outside the loop: each line then costs only its binding and execution.
    q.prepare(InserisciRiga);
    for (const RigaBanco &r : righe)
        esegui(q, valoriRiga(1, r));
    db.commit();
}

// One generator runs through all the entries, so the amounts of entry n depend on the draws made
// for the entries before it.
std::vector<RegistrazioneBanco> RegistrazioniBanco(int quante)
{
    std::mt19937 gen(20260202); // fixed seed
    std::vector<RegistrazioneBanco> v;
    v.reserve(static_cast<size_t>(quante));
    for (int n = 1; n <= quante; ++n) {
        RegistrazioneBanco reg { n, QDate(2026, 1, 1).addDays(n % 365), QStringLiteral("FV"), {}, {} };
        for (int i = 1; i <= 5; ++i)
            reg.righe.push_back(riga(gen, i));
        // The taxable amounts are those of the first two lines, so `righe` must be filled before
        // this point. A first line of 100.00 gives a 22% tax of 22.00.
        reg.iva.push_back({ QStringLiteral("22"), reg.righe[0].importo, reg.righe[0].importo * 0.22 });
        reg.iva.push_back({ QStringLiteral("10"), reg.righe[1].importo, reg.righe[1].importo * 0.1 });
        v.push_back(std::move(reg));
    }
    return v;
}

// For each entry the header, the lines and the VAT rows go through three append-only recordsets in
// one GestRecDat, told apart by the names tes, det and iva.
void ScriviRegistrazioniConRecordset(
    DbConn &conn, const QString &chiave, const std::vector<RegistrazioneBanco> &registrazioni)
{
    GestRecDat rs;
    for (const RegistrazioneBanco &reg : registrazioni) {
        Transazione t(conn, chiave);
        // The recordsets are opened again for every entry, within its transaction, so the cost of
        // opening them is part of the time measured per entry.
        const QString tes = rs.ApriRecDat(conn, chiave, QStringLiteral("tes"),
            QStringLiteral("SELECT * FROM MovPnTes WHERE 1 = 0"), false, tiporecdat::Dynaset,
            opzionidb::SoloAggiunte);
        rs.NuovoRec(tes);
        rs.ScriviCampo(tes, QStringLiteral("Anno"), 2026);
        rs.ScriviCampo(tes, QStringLiteral("NumReg"), reg.numReg);
        rs.ScriviCampo(tes, QStringLiteral("DataReg"), reg.dataReg);
        rs.ScriviCampo(tes, QStringLiteral("Causale"), reg.causale);
        rs.ScriviCampo(tes, QStringLiteral("Moneta"), QStringLiteral("EUR"));
        rs.ScriviCampo(tes, QStringLiteral("Cambio"), 1.0);
        rs.AggiornaRec(tes);
        const QString det = rs.ApriRecDat(conn, chiave, QStringLiteral("det"),
            QStringLiteral("SELECT * FROM MovPnDett WHERE 1 = 0"), false, tiporecdat::Dynaset,
            opzionidb::SoloAggiunte);
        for (const RigaBanco &r : reg.righe)
            scriviRiga(rs, det, reg.numReg, r);
        const QString iva = rs.ApriRecDat(conn, chiave, QStringLiteral("iva"),
            QStringLiteral("SELECT * FROM MovPnIva WHERE 1 = 0"), false, tiporecdat::Dynaset,
            opzionidb::SoloAggiunte);
        // Numbers the VAT rows from 1 within the entry; the increment comes before use, so the two
        // rows get 1 and 2.
        int riga = 0;
        for (const IvaBanco &v : reg.iva) {
            rs.NuovoRec(iva);
            rs.ScriviCampo(iva, QStringLiteral("Anno"), 2026);
            rs.ScriviCampo(iva, QStringLiteral("NumReg"), reg.numReg);
            rs.ScriviCampo(iva, QStringLiteral("RigaIva"), ++riga);
            rs.ScriviCampo(iva, QStringLiteral("Iva"), v.iva);
            rs.ScriviCampo(iva, QStringLiteral("Imponibile"), QVariant::fromValue(v.imponibile));
            rs.ScriviCampo(iva, QStringLiteral("Imposta"), QVariant::fromValue(v.imposta));
            rs.AggiornaRec(iva);
        }
        t.conferma();
    }
}

// The three statements are prepared once and serve every entry; only the transaction is per entry,
// as on the recordset side, so both pay for the same number of commits.
void ScriviRegistrazioniGrezze(QSqlDatabase db, const std::vector<RegistrazioneBanco> &registrazioni)
{
    QSqlQuery tes(db), det(db), iva(db);
    tes.prepare(QStringLiteral(
        "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES (?, ?, ?, ?, ?, ?)"));
    det.prepare(InserisciRiga);
    iva.prepare(QStringLiteral(
        "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const RegistrazioneBanco &reg : registrazioni) {
        db.transaction();
        esegui(tes,
            { 2026, reg.numReg, reg.dataReg.toString(Qt::ISODate), reg.causale, QStringLiteral("EUR"), 1.0 });
        for (const RigaBanco &r : reg.righe)
            esegui(det, valoriRiga(reg.numReg, r));
        int riga = 0;
        for (const IvaBanco &v : reg.iva)
            esegui(iva, { 2026, reg.numReg, ++riga, v.iva, v.imponibile.testoSql(), v.imposta.testoSql() });
        db.commit();
    }
}

// Row i, counted from 0, gives the year by i / perAnno and the number by 1 + i % perAnno. With
// primoAnno 2024 and perAnno 1000, row 2500 is entry 501 of 2026, causal FV, dated 500 * 365 /
// 1000 = 182 days after 1 January, so 2 July. The day offset stays below 365, so a date never
// leaves its year. `perAnno` must be above zero, since the SQL divides by it.
void InserisciTestate(Azienda &a, int primoAnno, int anni, int perAnno)
{
    // In these strings a percent sign followed by a space is the SQL modulo; without the space, `%
    // 5` would become a placeholder for QString::arg.
    if (a.server) {
        a.conn.Scrivi(a.chiave,
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, "
                           "DataProt, PreDoc, NumDoc, DataDoc, DescrAgg, Moneta, StatoGio, StatoIva) "
                           "SELECT %1 + i / %2, 1 + i % %2, make_date(%1 + i / %2, 1, 1) + ((i % %2) * 365 "
                           "/ %2), (ARRAY['FV','FA','GI','INC','PAG'])[1 + i % 5], 'V1', 1 + i % %2, "
                           "make_date(%1 + i / %2, 1, 1) + ((i % %2) * 365 / %2), 'A', (1 + i % %2)::text, "
                           "make_date(%1 + i / %2, 1, 1) + ((i % %2) * 365 / %2), 'Registrazione ' || i, "
                           "'Euro', 'N', 'N' FROM generate_series(0, %3) i")
                .arg(primoAnno)
                .arg(perAnno)
                .arg(anni * perAnno - 1));
    } else {
        // The file engine has no make_date, so the date is built as text. The %04d meant for SQL's
        // printf would also count as marker 4 for QString::arg; it survives here because markers 1
        // and 2 are lower and are replaced first.
        const QString data
            = QStringLiteral("date(printf('%04d-01-01', %1 + i / %2), '+' || ((i % %2) * 365 / %2) || "
                             "' days')")
                  .arg(primoAnno)
                  .arg(perAnno);
        // `data` has to be the last argument: any arg after it would scan the inserted text and
        // replace its %04 too. Unlike generate_series, the recursive query always yields its first
        // row, so with no years it would still insert entry 1.
        a.conn.Scrivi(a.chiave,
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, "
                "PreDoc, NumDoc, DataDoc, DescrAgg, Moneta, StatoGio, StatoIva) WITH RECURSIVE "
                "n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %3) SELECT %1 + i / %2, "
                "1 + i % %2, %4, CASE i % 5 WHEN 0 THEN 'FV' WHEN 1 THEN 'FA' WHEN 2 THEN 'GI' "
                "WHEN 3 THEN 'INC' ELSE 'PAG' END, 'V1', 1 + i % %2, %4, 'A', CAST(1 + i % %2 AS "
                "TEXT), %4, 'Registrazione ' || i, 'Euro', 'N', 'N' FROM n")
                .arg(primoAnno)
                .arg(perAnno)
                .arg(anni * perAnno - 1)
                .arg(data));
    }
}

// The first row doesn't depend on `n`, so 0 still gives one row and callers must skip the
// statement when they want none. The number is filled in here, before the text is joined to a
// SELECT with markers of its own.
QString SerieNumeri(int n)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
        .arg(n);
}

void RiempiPartiteCliente(Azienda &a, int righe)
{
    // The offset uses the pair's number, so an invoice and its collection have the same date;
    // document 360 is back on 1 January.
    const QString data = a.server
        ? QStringLiteral("DATE '2025-01-01' + (((i + 1) / 2) % 360)")
        : QStringLiteral("date('2025-01-01', '+' || (((i + 1) / 2) % 360) || ' days')");
    Esegui(a,
        QStringLiteral("INSERT INTO Causali (Causale, Descrizione, TipoPartita) VALUES ('FV', 'Fattura "
                       "vendita', '1'), ('RI', 'Riscossione', '2')"));
    Esegui(a,
        QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) VALUES ('05', '01', "
            "'001', 'Rossi Spa', '3'), ('04', '01', '001', 'Ricavi', '1')"));
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio, DescrAgg) ")
            + SerieNumeri(righe)
            + QStringLiteral("SELECT 2025, i, %1, CASE WHEN i % 2 = 1 THEN 'FV' ELSE 'RI' END, 'Euro', 1, "
                             "'Registrazione ' || i FROM n")
                  .arg(data));
    // Both lines of a pair carry the same document number and date, which is what ties the
    // collection to its invoice. Joining the number to an empty string makes it text on both
    // engines.
    Esegui(a,
        QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, PreDoc, NumDoc, DataDoc, DareAvere, ImportoMon, Importo, "
            "NumProt, PreProt, DataProt, GruppoCPartita, MastroCPartita, ContoCPartita) ")
            + SerieNumeri(righe)
            + QStringLiteral(
                "SELECT 2025, i, 1, 1, '3', '05', '01', '001', 'FT', '' || ((i + 1) / 2), %1, CASE "
                "WHEN i % 2 = 1 THEN 'D' ELSE 'A' END, CASE WHEN i % 2 = 1 THEN 122 ELSE 22 END, CASE "
                "WHEN i % 2 = 1 THEN 122 ELSE 22 END, i, 'V', %1, '04', '01', '001' FROM n")
                  .arg(data));
    for (const char *tab : { "MovPnTes", "MovPnDett" })
        Manutenzione(a, QString::fromLatin1(tab));
}

// These four values must stay equal to the account that RiempiPartiteCliente writes on its lines,
// or the request would look for another customer.
RichiestaPartite RichiestaPartiteCliente()
{
    RichiestaPartite r;
    r.riga.tipoPartita = QStringLiteral("3");
    r.riga.gruppo = QStringLiteral("05");
    r.riga.mastro = QStringLiteral("01");
    r.riga.conto = QStringLiteral("001");
    return r;
}

// The header inserts come before the VAT rows, which are selected from MovPnTes itself, so the
// company must hold no other headers when this runs.
void RiempiTrimestreIva(Azienda &a, int fatture, int vecchie, int righeIva)
{
    const bool s = a.server;
    // Offsets run from 0 to 89, and 2026 is not a leap year, so the last date is 31 March, still
    // in the quarter.
    const QString dataTrimestre = s ? QStringLiteral("DATE '2026-01-01' + (i % 90)")
                                    : QStringLiteral("date('2026-01-01', '+' || (i % 90) || ' days')");
    const QString annoVecchia = QStringLiteral("(2017 + i % 9)");
    const QString dataVecchia = s
        ? QStringLiteral("make_date(2017 + i % 9, 1, 1) + (i % 360)")
        : QStringLiteral("date((2017 + i % 9) || '-01-01', '+' || (i % 360) || ' days')");
    Esegui(a, QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg) VALUES ('FV', 'V', 'V')"));
    Esegui(a, QStringLiteral("INSERT INTO TabIva (Iva) VALUES ('22')"));
    if (righeIva > 1)
        Esegui(a, QStringLiteral("INSERT INTO TabIva (Iva) VALUES ('10')"));
    if (righeIva > 2)
        Esegui(a, QStringLiteral("INSERT INTO TabIva (Iva) VALUES ('4')"));
    Esegui(a,
        QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, Attivita) VALUES (2026, 'V', '', 'A1')"));
    Esegui(a, QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita, TipoLiq) VALUES (2026, 'A1', 'T')"));
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, IvaPerCassa) ")
            + SerieNumeri(fatture)
            + QStringLiteral("SELECT 2026, i, %1, 'FV', '', 'N' FROM n").arg(dataTrimestre));
    // The check is needed because SerieNumeri yields a row even for 0. Numbers go on after the
    // invoices of 2026. With i = 100 the year is 2018, the date 11 April and the period 1 + 100 /
    // 30 = 4. Periods are blocks of thirty days, not calendar months: offset 30 is 31 January but
    // already period 2.
    if (vecchie > 0)
        Esegui(a,
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, IvaPerCassa, AnnoIva, "
                "PeriodoIva, StatoIva) ")
                + SerieNumeri(vecchie)
                + QStringLiteral("SELECT %1, %2 + i, %3, 'FV', '', 'N', %1, 1 + (i % 360) / 30, 'A' FROM n")
                      .arg(annoVecchia)
                      .arg(fatture)
                      .arg(dataVecchia));
    // One row for every header, old ones included. The taxable amount varies from 100 to 149 with
    // the number while the tax is a flat 22, so the expected total is 22 times the number of
    // headers.
    Esegui(a,
        QStringLiteral(
            "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, ImponibileND, "
            "ImpostaND, ImpVentilazione) SELECT Anno, NumReg, 1, '22', 100 + NumReg % 50, 22, 0, 0, 0 "
            "FROM MovPnTes"));
    // The year condition keeps the second and third rows to the new invoices; the older ones stay
    // at one row each.
    if (righeIva > 1)
        Esegui(a,
            QStringLiteral(
                "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, ImponibileND, "
                "ImpostaND, ImpVentilazione) SELECT Anno, NumReg, 2, '10', 10 + NumReg % 7, 1, 0, 0, 0 "
                "FROM MovPnTes WHERE Anno = 2026"));
    if (righeIva > 2)
        Esegui(a,
            QStringLiteral(
                "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, ImponibileND, "
                "ImpostaND, ImpVentilazione) SELECT Anno, NumReg, 3, '4', 25 + NumReg % 11, 1, 0, 0, 0 "
                "FROM MovPnTes WHERE Anno = 2026"));
    for (const char *tab : { "MovPnTes", "MovPnIva" })
        Manutenzione(a, QString::fromLatin1(tab));
}

namespace {

// Keyed by the address of the company object, so the count belongs to that object and not to a
// copy of it. The map is a function-local static, created at first use.
std::map<const Azienda *, int> &fattureIvaCassa()
{
    static std::map<const Azienda *, int> f;
    return f;
}

// Days are counted from 1 January 2025 as 0. The largest offset used is 119 + 40 = 159, which is 9
// June, so every document and collection stays in 2025.
QString dataIvaCassa(int giorni)
{
    return QDate(2025, 1, 1).addDays(giorni).toString(Qt::ISODate);
}

} // namespace

// Throws std::out_of_range for a company that RiempiIvaCassa hasn't filled.
int FattureIvaCassa(const Azienda &a)
{
    return fattureIvaCassa().at(&a);
}

void ParametriIvaCassa(Azienda &a)
{
    // The group, mastro and conto values name accounts 25/05, 25/01, 25/02 and 25/06, all with
    // conto 001, and GI names a causal; AnagraficheIvaCassa inserts exactly these, so the two
    // lists must change together.
    const char *const parametri[][2] = { { "CauCon.CauGirIva", "GI" }, { "CauCon.GruppoIvaCassaC", "25" },
        { "CauCon.MastroIvaCassaC", "05" }, { "CauCon.ContoIvaCassaC", "001" },
        { "CauCon.GruppoIvaVen", "25" }, { "CauCon.MastroIvaVen", "01" }, { "CauCon.ContoIvaVen", "001" },
        { "CauCon.GruppoIvaAcq", "25" }, { "CauCon.MastroIvaAcq", "02" }, { "CauCon.ContoIvaAcq", "001" },
        { "CauCon.GruppoIvaCassaF", "25" }, { "CauCon.MastroIvaCassaF", "06" },
        { "CauCon.ContoIvaCassaF", "001" }, { "Coge.Azzera", "S" }, { "CoGe.DataInizCont", "01/01/2025" },
        { "CoGe.AnnoCorr", "2025" } };
    for (const auto &[nome, valore] : parametri)
        a.host->ScriviParMenu(QString::fromLatin1(nome), QString(), QString::fromLatin1(valore));
}

void AnagraficheIvaCassa(Azienda &a)
{
    ParametriIvaCassa(a);
    // 05/01/001 is the customer on the invoices and collections of RiempiIvaCassa; the other four
    // are the accounts named in the parameters.
    Esegui(a,
        QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo) VALUES ('05', '01', '001', 'C'), "
            "('25', '05', '001', '1'), ('25', '01', '001', '1'), ('25', '02', '001', '1'), ('25', "
            "'06', '001', '1')"));
    Esegui(a,
        QStringLiteral(
            "INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc) VALUES ('VC', 'V', 'V', "
            "'D'), ('IN', 'G', NULL, 'A'), ('GI', 'G', NULL, 'D')"));
    Esegui(a, QStringLiteral("INSERT INTO TabIva (Iva, Aliquota, TipoIva) VALUES ('22', 22, '0')"));
}

// Registrations 1 to n are the invoices and n + 1 to 3n the collections, with no gaps.
// AzzeraIvaCassa relies on this numbering.
void RiempiIvaCassa(Azienda &a, int n)
{
    fattureIvaCassa()[&a] = n;
    AnagraficheIvaCassa(a);
    Transazione t(a.conn, a.chiave);
    for (int i = 1; i <= n; ++i) {
        const QString dataDoc = dataIvaCassa(i % 120);
        a.conn.EseguiSql(a.chiave,
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, DataDoc, "
                "IvaPerCassa, PreProt, NumProt) VALUES (2025, %1, '%2', 'VC', '', 'F%1', '%2', 'S', "
                "'', %1)")
                .arg(i)
                .arg(dataDoc));
        // The invoice line is 1220, the 1000 taxable plus the 220 tax of the VAT row below. The
        // cash-basis flag is S on the invoice's header but N on this line; for the collections it
        // is the other way round.
        a.conn.EseguiSql(a.chiave,
            QStringLiteral(
                "INSERT INTO MovPnDett (Anno, NumReg, RigReg, GruppoPartita, MastroPartita, "
                "ContoPartita, PreDoc, NumDoc, DataDoc, DareAvere, ImportoMon, Importo, IvaPerCassa) "
                "VALUES (2025, %1, 1, '05', '01', '001', '', 'F%1', '%2', 'D', 1220, 1220, 'N')")
                .arg(i)
                .arg(dataDoc));
        a.conn.EseguiSql(a.chiave,
            QStringLiteral(
                "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, TipoPartita, "
                "GruppoPartita, MastroPartita, ContoPartita) VALUES (2025, %1, 1, '22', 1000, 220, "
                "'C', '05', '01', '001')")
                .arg(i));
        for (int k = 1; k <= 2; ++k) {
            // With n = 100, invoice 3 is collected by registrations 105 and 106, and the last
            // invoice by 299 and 300.
            const int num = n + 2 * i - 2 + k;
            a.conn.EseguiSql(a.chiave,
                QStringLiteral(
                    "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, IvaPerCassa) VALUES (2025, "
                    "%1, '%2', 'IN', 'N')")
                    .arg(num)
                    .arg(dataIvaCassa(i % 120 + 20 * k)));
            // The document fields repeat the invoice's own number and date, not the collection's
            // date, so that the 610 can be matched to it; two of them close the 1220.
            a.conn.EseguiSql(a.chiave,
                QStringLiteral(
                    "INSERT INTO MovPnDett (Anno, NumReg, RigReg, GruppoPartita, MastroPartita, "
                    "ContoPartita, PreDoc, NumDoc, DataDoc, DareAvere, ImportoMon, Importo, "
                    "IvaPerCassa) VALUES (2025, %1, 1, '05', '01', '001', '', 'F%2', '%3', 'A', 610, "
                    "610, 'S')")
                    .arg(num)
                    .arg(i)
                    .arg(dataDoc));
        }
    }
    t.conferma();
    for (const char *tab : { "MovPnTes", "MovPnDett", "MovPnIva" })
        Manutenzione(a, QString::fromLatin1(tab));
}

void AzzeraIvaCassa(Azienda &a)
{
    // Read before the transaction starts: for a company never filled this throws and nothing is
    // deleted.
    const int n = FattureIvaCassa(a);
    Transazione t(a.conn, a.chiave);
    // These tables are emptied whole, since RiempiIvaCassa puts nothing in them.
    for (const char *tab : { "MovPnCassaTes", "MovPnCassaDet", "MovPnCassaIncassi", "MovPnCassaIncDet",
             "IvaProg", "IvaProgPeriod", "PdcProgIva", "PdcProg" })
        a.conn.EseguiSql(a.chiave, QStringLiteral("DELETE FROM ") + QLatin1String(tab));
    // The fill ends at registration 3n, so with n = 100 numbers 1 to 300 stay and 301 onwards go.
    // Lines and VAT rows are deleted before their headers.
    for (const char *tab : { "MovPnDett", "MovPnIva", "MovPnTes" })
        a.conn.EseguiSql(
            a.chiave, QStringLiteral("DELETE FROM %1 WHERE NumReg > %2").arg(QLatin1String(tab)).arg(3 * n));
    // RiempiIvaCassa writes its headers without a StatoIva, so clearing it on all of them lets the
    // next run start from the same state.
    a.conn.EseguiSql(a.chiave, QStringLiteral("UPDATE MovPnTes SET StatoIva = NULL"));
    t.conferma();
}

} // namespace pn::banco
