#include "platform/db/AggiornaSchema.h"

#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Schema.h"
#include "platform/db/TestiSql.h"
#include "platform/util/Utilita.h"

#include <QDate>
#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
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

// The columns a table of the database has now, read from it (a step may have just added some):
// the names as the engine gives them back, which a record compares without regard to case.
QSqlRecord ColonnePresenti(DbConn &conn, const QString &chiave, const QString &tabella)
{
    return conn.Interroga(chiave, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabella)).record();
}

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
        // An index on columns a later step adds waits for that step.
        const QSqlRecord presenti = ColonnePresenti(conn, chiave, tabella->nome);
        for (size_t i = 1; i <= tabella->indici.size(); ++i) {
            const QStringList &colonne = tabella->indici.at(i - 1);
            if (!std::all_of(
                    colonne.cbegin(), colonne.cend(), [&](const QString &c) { return presenti.contains(c); }))
                continue;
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
        const QSqlRecord presenti = ColonnePresenti(conn, chiave, tabella->nome);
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
        const QSqlRecord presenti = ColonnePresenti(conn, chiave, tabella.nome);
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

// Line 1 of a purchase or of a closing, as the tie between them reads it.
struct RigaUnoLegame
{
    int anno = 0;
    int numReg = 0;
    QString causale;
    QString preProt; // empty for none
    QVariant numProt;
    QDate dataProt;
    QString gruppo, mastro, conto;
    QVariant dareAvere;
};

// The entries of `testata` that `sql` chooses, with their line 1 in `righe`; the protocol of a
// purchase is its header's (`protocolloDellaTestata`), a closing's the one its line 1 carries.
std::vector<RigaUnoLegame> LeggiRigheUno(DbConn &conn, const QString &chiave, const QString &sql,
    const QString &testata, const QString &righe, bool protocolloDellaTestata)
{
    std::vector<RigaUnoLegame> lette;
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral(
            "SELECT T.Anno, T.NumReg, T.Causale, R.PreProt, R.NumProt, R.DataProt, R.GruppoPartita, "
            "R.MastroPartita, R.ContoPartita, R.DareAvere, T.PreProt, T.NumProt, T.DataProt FROM %1 T, "
            "%2 R WHERE R.Anno = T.Anno AND R.NumReg = T.NumReg AND R.RigReg = 1 AND ")
                .arg(testata, righe)
            + sql);
    while (q.next()) {
        RigaUnoLegame r;
        r.anno = q.value(0).toInt();
        r.numReg = q.value(1).toInt();
        r.causale = q.value(2).toString();
        const int prot = protocolloDellaTestata ? 10 : 3;
        r.preProt = q.value(prot).toString();
        r.numProt = q.value(prot + 1);
        r.dataProt = q.value(prot + 2).isNull() ? QDate() : ggUtil().CData(q.value(prot + 2), true);
        r.gruppo = q.value(6).toString();
        r.mastro = q.value(7).toString();
        r.conto = q.value(8).toString();
        r.dareAvere = q.value(9);
        lette.push_back(std::move(r));
    }
    return lette;
}

// Version 10 to 11: a closing registration names its purchase as an integration does, and every
// companion registration the kind of companions it is (`TipoCollegata`, left Null on those written
// before). A closing written before is given the purchase it can be told from: one of its year,
// under a causal that asks for companions and whose chained causal is the closing's or is closed
// by it, whose line 1 (the supplier) has the account of the closing's line 1 on the other side (an
// invoice's closing debits the supplier, a credit note's credits it), and whose protocol and its
// date the closing's line 1 carries. Never the registration date: the purchase's header may have
// changed it after its companions were written. A closing that more than one purchase answers
// keeps naming none: the command that makes missing companions stops on it and names it. Its line
// 1 is read where it is, posted or still in the working lines. The purchases and the closings that
// could follow one are read once each and matched by year and protocol, so that the step's time
// grows with the company, not with its entries times its purchases, whatever plan the engine
// would choose.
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
    if (!dao.EsisteTabella(QStringLiteral("Causali")))
        return;
    // The closing causals each purchase causal is followed by: its chained causal, or the one that
    // chained causal is followed by.
    QHash<QString, QSet<QString>> chiusureDi;
    QSet<QString> tutteChiusure;
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT Ca.Causale, Ca.CausConcatenata, (SELECT Cc.CausConcatenata FROM Causali Cc WHERE "
                "Cc.Causale = Ca.CausConcatenata) FROM Causali Ca WHERE UPPER(TRIM(Ca.TipoCausale)) = 'A' "
                "AND (UPPER(TRIM(Ca.IntraCee)) = 'S' OR UPPER(TRIM(Ca.ImportNoCee)) = 'S' OR "
                "UPPER(TRIM(Ca.RevCharge)) IN ('S', 'M'))"));
        while (q.next()) {
            QSet<QString> &chiusure = chiusureDi[q.value(0).toString()];
            for (int i : { 1, 2 })
                if (!q.value(i).isNull()) {
                    chiusure.insert(q.value(i).toString());
                    tutteChiusure.insert(q.value(i).toString());
                }
        }
    }
    if (chiusureDi.isEmpty() || tutteChiusure.isEmpty())
        return;
    const auto elenco = [](const auto &causali) {
        QStringList testi;
        for (const QString &c : causali)
            testi << SqlTesto(c);
        return QStringLiteral("(") + testi.join(QStringLiteral(", ")) + u')';
    };
    const QString causaliAcquisto = elenco(chiusureDi.keys());
    const QString causaliChiusura = elenco(tutteChiusure.values());
    for (const auto &a : archivi) {
        const QString testata = QString::fromLatin1(a.testata);
        const QString righe = QString::fromLatin1(a.righe);
        if (!dao.EsisteTabella(testata) || !dao.EsisteTabella(righe))
            continue;
        // The purchases, by year and protocol.
        QMultiHash<QString, RigaUnoLegame> acquistiPerProtocollo;
        const auto protocollo = [](int anno, const QString &pref, qlonglong numero) {
            return QStringLiteral("%1|%2|%3").arg(anno).arg(pref, QString::number(numero));
        };
        for (RigaUnoLegame &p : LeggiRigheUno(
                 conn, chiave, QStringLiteral("T.Causale IN ") + causaliAcquisto, testata, righe, true))
            if (!p.numProt.isNull())
                acquistiPerProtocollo.insert(protocollo(p.anno, p.preProt, p.numProt.toLongLong()), p);
        if (acquistiPerProtocollo.isEmpty())
            continue;
        // The purchases each closing could follow.
        std::map<std::pair<int, int>, std::set<int>> acquisti;
        for (const char *daLeggere : { a.righe, a.righeApp }) {
            const QString righeChiusura = QString::fromLatin1(daLeggere);
            if (!dao.EsisteTabella(righeChiusura))
                continue;
            const std::vector<RigaUnoLegame> chiusure = LeggiRigheUno(conn, chiave,
                QStringLiteral("T.NumRegOrig IS NULL AND COALESCE(T.NumProt, 0) = 0 AND T.Causale IN ")
                    + causaliChiusura,
                testata, righeChiusura, false);
            for (const RigaUnoLegame &c : chiusure) {
                if (c.numProt.isNull())
                    continue;
                const auto [da, fine] = acquistiPerProtocollo.equal_range(
                    protocollo(c.anno, c.preProt, c.numProt.toLongLong()));
                for (auto it = da; it != fine; ++it) {
                    const RigaUnoLegame &p = *it;
                    if (p.numReg == c.numReg || !chiusureDi.value(p.causale).contains(c.causale)
                        || c.gruppo != p.gruppo || c.mastro != p.mastro || c.conto != p.conto
                        || c.dareAvere.isNull() || p.dareAvere.isNull()
                        || c.dareAvere.toString() == p.dareAvere.toString()
                        || (p.dataProt.isValid() && c.dataProt != p.dataProt))
                        continue;
                    acquisti[{ c.anno, c.numReg }].insert(p.numReg);
                }
            }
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

// Version 11 to 12: the command that makes a purchase's companions, and the commit that writes
// them, find them by the purchase they name through an index, not by reading the whole year.
void IndiciCollegate(DbConn &conn, const QString &chiave)
{
    CreaIndici(conn, chiave, TabelleTestate, IndiceEsistente::Tieni);
}

// Version 12 to 13: the command that makes a purchase's missing companions looks for a closing
// that names no purchase by the year and protocol its line 1 carries, through an index of the
// lines, not by reading the supplier's lines of every year or every header that names none.
void IndiciProtocolloRighe(DbConn &conn, const QString &chiave)
{
    static const char *const tabelle[] = { "MovPnDett", "MovPnDettFitt", "MovPnDettFatt" };
    CreaIndici(conn, chiave, tabelle, IndiceEsistente::Tieni);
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
            ChiusureDellAcquisto, IndiciCollegate, IndiciProtocolloRighe } };
    return passi;
}

const PassiSchema &PassiSchemaComune()
{
    // Versions 3 to 9 and 11 to 13 changed the company database only.
    static const PassiSchema passi { 2,
        { PassoSchema(), PassoSchema(), PassoSchema(), PassoSchema(), PassoSchema(), PassoSchema(),
            PassoSchema(),
            [](DbConn &conn, const QString &chiave) {
                TestoInOrdineDiCodici(conn, chiave, catalogo().TabelleComune());
            },
            PassoSchema(), PassoSchema(), PassoSchema() } };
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
