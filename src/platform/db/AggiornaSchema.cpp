#include "platform/db/AggiornaSchema.h"

#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Schema.h"
#include "platform/util/Utilita.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <set>
#include <span>

namespace pn {

namespace {

QString nomeDatabase(bool comune)
{
    return comune ? QStringLiteral("Il database comune") : QStringLiteral("Il database dell'azienda");
}

ErroreVb erroreVersione(const QString &descrizione)
{
    return ErroreVb(errori::VersioneDatabase, descrizione, QStringLiteral("AggiornaSchema"));
}

// Version 2 to 3: a document of the cash-basis ledger (and of its simulation copy) is unique by
// its six-value key. Empty text and the missing date get the values that the key compares, and a
// ledger that already holds a document twice stops the step, naming it: which copy is the right
// one only the operator can tell.
void DocumentoCassaUnico(DbConn &conn, const QString &chiave)
{
    const Utilita &u = ggUtil();
    const QStringList colonne = tabelle::ChiaveDocumentoCassa();
    for (const char *nome : { "MovPnCassaTes", "MovPnCassaTesApp" }) {
        const Tabella *tabella = catalogo().tabella(QString::fromLatin1(nome));
        if (!conn.DatabaseDao(chiave).EsisteTabella(tabella->nome)) {
            for (const QString &sql : DdlTabella(*tabella, conn.dialetto(chiave)))
                conn.Scrivi(chiave, sql);
            continue;
        }
        for (const QString &c : colonne) {
            const bool data = tabella->colonna(c)->tipo == TipoCampo::Data;
            conn.Scrivi(chiave,
                QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL")
                    .arg(tabella->nome, c,
                        data ? u.FormatSql(DataVuota, tiposql::Data)
                             : u.FormatSql(QString(), tiposql::Testo)));
        }
        const QString elenco = colonne.join(QStringLiteral(", "));
        QSqlQuery q = conn.Interroga(chiave,
            conn.dialetto(chiave).Primo(QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1")
                                            .arg(elenco, tabella->nome)));
        if (q.next()) {
            const QString doc = QStringLiteral("%1 %2 %3 conto %4-%5-%6")
                                    .arg(q.value(0).toString(), q.value(1).toString(),
                                        u.CData(q.value(2), true).toString(QStringLiteral("dd/MM/yyyy")),
                                        q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
            throw ErroreVb(errori::ErroreDatabase,
                QStringLiteral(
                    "il documento per cassa %1 è presente più volte nella tabella %2: eliminare le "
                    "copie doppie")
                    .arg(doc, tabella->nome),
                QStringLiteral("AggiornaSchema"));
        }
        q.finish();
        conn.Scrivi(chiave, QStringLiteral("DROP INDEX IF EXISTS ix_%1_1").arg(tabella->nome));
        conn.Scrivi(chiave, DdlChiaveUnica(tabella->nome, 1, colonne));
    }
}

// The tables whose indexes the entry list reads by.
const char *const TabelleLista[]
    = { "MovPnTes", "MovPnTesFitt", "MovPnTesFatt", "MovPnDett", "MovPnDettFitt", "MovPnDettFatt" };

// What a step does with an index of the catalogue that the table may already have.
enum class IndiceEsistente { Tieni, Rifai };

// The indexes of the catalogue of the tables named, each by its place in the catalogue: those a
// table lacks are made, and with `Rifai` those it has are dropped and made again as the catalogue
// says. A table the database does not have is left to the check that follows the upgrade.
void CreaIndici(
    DbConn &conn, const QString &chiave, std::span<const char *const> nomi, IndiceEsistente esistente)
{
    for (const char *nome : nomi) {
        const Tabella *tabella = catalogo().tabella(QString::fromLatin1(nome));
        if (!conn.DatabaseDao(chiave).EsisteTabella(tabella->nome))
            continue;
        for (size_t i = 1; i <= tabella->indici.size(); ++i) {
            if (esistente == IndiceEsistente::Rifai)
                conn.Scrivi(chiave,
                    QStringLiteral("DROP INDEX IF EXISTS ix_%1_%2").arg(tabella->nome, QString::number(i)));
            conn.Scrivi(chiave, DdlIndice(*tabella, static_cast<int>(i), conn.dialetto(chiave)));
        }
    }
}

// Version 5 to 6: the list reads its pages by keys in its own order, Null first ascending on every
// engine. The server's indexes of the list sorted Null last, so that they served neither
// direction of that order and every page was a sort of the whole selection: they are made again
// in that order. A file's indexes already sort Null first.
void IndiciListaNulliPrimi(DbConn &conn, const QString &chiave)
{
    if (conn.motore(chiave) != Motore::Sqlite)
        CreaIndici(conn, chiave, TabelleLista, IndiceEsistente::Rifai);
}

// Version 3 to 4: the indexes by which the entry list reads and filters the headers and lines of
// the three archives.
void IndiciLista(DbConn &conn, const QString &chiave)
{
    CreaIndici(conn, chiave, TabelleLista, IndiceEsistente::Tieni);
}

// Version 4 to 5: the balance of an account reads its progressives by year and account, the next
// number over a range of years the headers by number, and the VAT runs a period by its VAT months.
void IndiciSaldoENumeri(DbConn &conn, const QString &chiave)
{
    static const char *const tabelle[] = { "PdcProg", "MovPnTes", "MovPnTesFitt", "MovPnTesFatt" };
    CreaIndici(conn, chiave, tabelle, IndiceEsistente::Tieni);
}

// Version 6 to 7: the posting finds the due dates of an entry's protocol by year and protocol
// number, instead of going through every due date of the year at every entry.
void IndiciScadenzeProtocollo(DbConn &conn, const QString &chiave)
{
    static const char *const tabelle[] = { "Scadenze" };
    CreaIndici(conn, chiave, tabelle, IndiceEsistente::Tieni);
}

// The three archives' header tables.
const char *const TabelleTestate[] = { "MovPnTes", "MovPnTesFitt", "MovPnTesFatt" };

// The columns named, as the catalogue declares them, added to the tables named that lack them (a
// database made by the catalogue of a later version has them already). A table the database does
// not have is left to the check that follows the upgrade.
void AggiungiColonne(DbConn &conn, const QString &chiave, std::span<const char *const> nomi,
    std::initializer_list<const char *> colonne)
{
    for (const char *nome : nomi) {
        const Tabella *tabella = catalogo().tabella(QString::fromLatin1(nome));
        if (!conn.DatabaseDao(chiave).EsisteTabella(tabella->nome))
            continue;
        // The names as the engine gives them back, compared without regard to case.
        const QSqlRecord presenti
            = conn.Interroga(chiave, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabella->nome))
                  .record();
        for (const char *colonna : colonne)
            if (!presenti.contains(QString::fromLatin1(colonna)))
                conn.Scrivi(chiave,
                    QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                        .arg(tabella->nome, QString::fromLatin1(colonna),
                            conn.dialetto(chiave).TipoSql(
                                tabella->colonna(QString::fromLatin1(colonna))->tipo)));
    }
}

// Version 7 to 8: an integration registration names the purchase it integrates, by which the
// command that makes a purchase's missing companions finds it.
void RegistrazioneOrigine(DbConn &conn, const QString &chiave)
{
    AggiungiColonne(conn, chiave, TabelleTestate, { "AnnoRegOrig", "NumRegOrig" });
}

// Version 8 to 9: the open items of an account read its lines by document, in the documents'
// order, in the three archives and in the scratch copy.
void IndiciPartite(DbConn &conn, const QString &chiave)
{
    static const char *const tabelle[] = { "MovPnDett", "MovPnDettFitt", "MovPnDettFatt", "MovPnDettTmp" };
    CreaIndici(conn, chiave, tabelle, IndiceEsistente::Tieni);
}

// Version 9 to 10: on the server every text column sorts by its characters' codes, as on a file,
// whatever the language the server was set up in (Dialetto::TipoSql); the indexes of a column are
// made again in that order by the change itself. A file's columns already sort so.
void TestoInOrdineDiCodici(DbConn &conn, const QString &chiave, const std::vector<Tabella> &tabelle)
{
    if (conn.motore(chiave) == Motore::Sqlite)
        return;
    const QString tipo = conn.dialetto(chiave).TipoSql(TipoCampo::Testo);
    for (const Tabella &tabella : tabelle) {
        if (!conn.DatabaseDao(chiave).EsisteTabella(tabella.nome))
            continue;
        const QSqlRecord presenti
            = conn.Interroga(chiave, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabella.nome))
                  .record();
        QStringList modifiche;
        for (const Colonna &c : tabella.colonne)
            if (c.tipo == TipoCampo::Testo && presenti.contains(c.nome))
                modifiche << QStringLiteral("ALTER COLUMN %1 TYPE %2").arg(c.nome, tipo);
        // One statement a table: its indexes are made again once.
        if (!modifiche.isEmpty())
            conn.Scrivi(chiave,
                QStringLiteral("ALTER TABLE %1 %2").arg(tabella.nome, modifiche.join(QStringLiteral(", "))));
    }
}

// Version 10 to 11: a closing registration names its purchase as an integration does, and every
// companion registration the kind of companions it is (`TipoCollegata`, left Null on those written
// before). A closing written before is given the purchase it can be told from: one of its year and
// registration date, under a causal that asks for companions and whose chained causal is the
// closing's or is closed by it, whose line 1 (the supplier) has the account and the protocol of
// the closing's line 1, on the other side (an invoice's closing debits the supplier, a credit
// note's credits it). A closing that more than one purchase answers keeps naming none: the command
// that makes missing companions stops on it and names it. Its line 1 is read where it is, posted
// or still in the working lines.
void ChiusureDellAcquisto(DbConn &conn, const QString &chiave)
{
    AggiungiColonne(conn, chiave, TabelleTestate, { "TipoCollegata" });
    static const struct
    {
        const char *testata, *righe, *righeApp;
    } archivi[] = { { "MovPnTes", "MovPnDett", "MovPnDettApp" },
        { "MovPnTesFitt", "MovPnDettFitt", "MovPNDettFittApp" },
        { "MovPnTesFatt", "MovPnDettFatt", "MovPNDettFattApp" } };
    const Utilita &u = ggUtil();
    DbDao &dao = conn.DatabaseDao(chiave);
    for (const auto &a : archivi) {
        const QString testata = QString::fromLatin1(a.testata);
        const QString righe = QString::fromLatin1(a.righe);
        if (!dao.EsisteTabella(testata) || !dao.EsisteTabella(righe)
            || !dao.EsisteTabella(QStringLiteral("Causali")))
            continue;
        // The purchases each closing could follow.
        std::map<std::pair<int, int>, std::set<int>> acquisti;
        for (const char *daLeggere : { a.righe, a.righeApp }) {
            const QString righeChiusura = QString::fromLatin1(daLeggere);
            if (!dao.EsisteTabella(righeChiusura))
                continue;
            QSqlQuery q = conn.Interroga(chiave,
                QStringLiteral(
                    "SELECT C.Anno, C.NumReg, P.NumReg FROM %1 C, %2 CR, %1 P, %3 PR, Causali Ca WHERE "
                    "C.NumRegOrig IS NULL AND COALESCE(C.NumProt, 0) = 0 AND CR.Anno = C.Anno AND "
                    "CR.NumReg = C.NumReg AND CR.RigReg = 1 AND P.Anno = C.Anno AND P.DataReg = C.DataReg "
                    "AND P.NumReg <> C.NumReg AND Ca.Causale = P.Causale AND UPPER(TRIM(Ca.TipoCausale)) = "
                    "'A' AND (UPPER(TRIM(Ca.IntraCee)) = 'S' OR UPPER(TRIM(Ca.ImportNoCee)) = 'S' OR "
                    "UPPER(TRIM(Ca.RevCharge)) IN ('S', 'M')) AND (C.Causale = Ca.CausConcatenata OR "
                    "C.Causale IN (SELECT Cc.CausConcatenata "
                    "FROM Causali Cc WHERE Cc.Causale = Ca.CausConcatenata)) AND PR.Anno = P.Anno AND "
                    "PR.NumReg = P.NumReg AND PR.RigReg = 1 AND CR.GruppoPartita = PR.GruppoPartita AND "
                    "CR.MastroPartita = PR.MastroPartita AND CR.ContoPartita = PR.ContoPartita AND "
                    "CR.DareAvere <> PR.DareAvere AND COALESCE(CR.PreProt, '') = COALESCE(P.PreProt, '') "
                    "AND CR.NumProt = P.NumProt AND (P.DataProt IS NULL OR CR.DataProt = P.DataProt)")
                    .arg(testata, righeChiusura, righe));
            while (q.next())
                acquisti[{ q.value(0).toInt(), q.value(1).toInt() }].insert(q.value(2).toInt());
        }
        for (const auto &[chiusura, quali] : acquisti)
            if (quali.size() == 1)
                conn.Scrivi(chiave,
                    QStringLiteral(
                        "UPDATE %1 SET AnnoRegOrig = %2, NumRegOrig = %3 WHERE Anno = %2 AND NumReg = %4")
                        .arg(testata, u.FormatSql(chiusura.first, tiposql::Intero),
                            u.FormatSql(*quali.begin(), tiposql::Lungo),
                            u.FormatSql(chiusura.second, tiposql::Lungo)));
    }
}

} // namespace

const PassiSchema &PassiSchemaAzienda()
{
    // Versions up to 2 were created by the catalogue as they are.
    static const PassiSchema passi { 2,
        { DocumentoCassaUnico, IndiciLista, IndiciSaldoENumeri, IndiciListaNulliPrimi,
            IndiciScadenzeProtocollo, RegistrazioneOrigine, IndiciPartite,
            [](DbConn &conn, const QString &chiave) {
                TestoInOrdineDiCodici(conn, chiave, catalogo().TabelleAzienda());
            },
            ChiusureDellAcquisto } };
    return passi;
}

const PassiSchema &PassiSchemaComune()
{
    // Versions 3 to 9 and 11 changed the company database only.
    static const PassiSchema passi { 2,
        { PassoSchema(), PassoSchema(), PassoSchema(), PassoSchema(), PassoSchema(), PassoSchema(),
            PassoSchema(),
            [](DbConn &conn, const QString &chiave) {
                TestoInOrdineDiCodici(conn, chiave, catalogo().TabelleComune());
            },
            PassoSchema() } };
    return passi;
}

void PreparaDatabaseEsistente(DbConn &conn, const QString &chiave, bool comune)
{
    if (LeggiVersioneSchema(conn, chiave) == 0)
        throw ErroreVb(errori::NonDatabaseAzienda,
            QStringLiteral(
                "%1 non è un database di questo programma: non registra la versione del suo schema "
                "(tabella %2). Non è stato aperto né modificato.")
                .arg(nomeDatabase(comune), Catalogo::TabellaVersione()),
            QStringLiteral("ApriDb"));
    // Index builds of an upgrade may run for minutes on a large database.
    conn.SenzaTempoMassimo(chiave, true);
    try {
        AggiornaSchema(conn, chiave, comune);
    } catch (...) {
        conn.SenzaTempoMassimo(chiave, false); // never raises: the upgrade's error stays
        throw;
    }
    conn.SenzaTempoMassimo(chiave, false);
    const QStringList mancanti = TabelleMancanti(conn, chiave, comune);
    if (mancanti.isEmpty()) {
        conn.AggiornaStatistiche(chiave);
        return;
    }
    const QString quali = mancanti.size() == 1
        ? QStringLiteral("manca la tabella ") + mancanti.first()
        : QStringLiteral("mancano le tabelle ") + mancanti.join(QStringLiteral(", "));
    throw ErroreVb(errori::NonDatabaseAzienda,
        QStringLiteral("%1 è danneggiato: %2. Il database non è stato aperto: ripristinare una copia di "
                       "sicurezza o avvisare l'amministratore.")
            .arg(nomeDatabase(comune), quali),
        QStringLiteral("ApriDb"));
}

void AggiornaSchema(DbConn &conn, const QString &chiave, bool comune)
{
    AggiornaSchema(conn, chiave, comune, comune ? PassiSchemaComune() : PassiSchemaAzienda());
}

void AggiornaSchema(DbConn &conn, const QString &chiave, bool comune, const PassiSchema &passi)
{
    const Utilita &u = ggUtil();
    const int32_t conosciuta = passi.versioneFinale();
    for (;;) {
        const int32_t versione = LeggiVersioneSchema(conn, chiave);
        if (versione == 0 || versione == conosciuta)
            return;
        if (versione > conosciuta)
            throw erroreVersione(
                QStringLiteral("%1 è di una versione più recente (%2) di quella che questo programma "
                               "conosce (%3): aggiornare il programma.")
                    .arg(nomeDatabase(comune))
                    .arg(versione)
                    .arg(conosciuta));
        if (versione < passi.primaVersione)
            throw erroreVersione(
                QStringLiteral("%1 è di una versione (%2) troppo vecchia per essere aggiornata da "
                               "questo programma, che aggiorna dalla versione %3 in poi.")
                    .arg(nomeDatabase(comune))
                    .arg(versione)
                    .arg(passi.primaVersione));

        const PassoSchema &passo = passi.passi[static_cast<size_t>(versione - passi.primaVersione)];
        bool fatto = false;
        conn.IniziaTrans(chiave);
        try {
            // The number moves first: on the server its row stays locked until the commit, so a
            // second workstation opening the database meanwhile waits, then finds the number
            // moved and does not run the step again.
            fatto = conn.Scrivi(chiave,
                        QStringLiteral("UPDATE %1 SET Versione = %2 WHERE Versione = %3")
                            .arg(Catalogo::TabellaVersione(), u.FormatSql(versione + 1, tiposql::Lungo),
                                u.FormatSql(versione, tiposql::Lungo)))
                > 0;
            if (fatto && passo)
                passo(conn, chiave);
            if (fatto)
                conn.ConfermaTrans(chiave);
            else
                conn.AnnullaTrans(chiave);
        } catch (const ErroreVb &e) {
            try {
                conn.AnnullaTrans(chiave);
            } catch (const ErroreVb &) { }
            conn.DatabaseDao(chiave).DimenticaDefinizioni();
            throw ErroreVb(e.numero,
                QStringLiteral("Aggiornamento del database dalla versione %1 alla %2 non riuscito (%3). "
                               "%4 è rimasto alla versione %1.")
                    .arg(versione)
                    .arg(versione + 1)
                    .arg(e.descrizione, nomeDatabase(comune)),
                QStringLiteral("AggiornaSchema"));
        } catch (...) {
            try {
                conn.AnnullaTrans(chiave);
            } catch (...) { }
            conn.DatabaseDao(chiave).DimenticaDefinizioni();
            throw;
        }
        // The tables may have new columns now.
        conn.DatabaseDao(chiave).DimenticaDefinizioni();
    }
}

} // namespace pn
