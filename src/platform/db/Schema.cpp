/*
 * Turns the catalogue's table descriptions into DDL, runs it on a new database and checks what an
 * existing one holds. CreaDatabaseAzienda prepares the file if there is one, opens the connection
 * and hands it to CreaSchema, which runs the statements of DdlTabella for each table and then
 * records the version. LeggiVersioneSchema and TabelleMancanti only read, and rely on the version
 * table that CreaSchema adds outside the catalogue's lists.
 */
#include "platform/db/Schema.h"

#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/Utilita.h"

#include <QFile>
#include <QSet>
#include <QSqlQuery>

namespace pn {

QString DdlChiaveUnica(const QString &tabella, int numero, const QStringList &colonne)
{
    // For table T, number 2 and columns A and B: CREATE UNIQUE INDEX ux_T_2 ON T (A, B).
    return QStringLiteral("CREATE UNIQUE INDEX ux_%1_%2 ON %1 (%3)")
        .arg(tabella, QString::number(numero), colonne.join(QStringLiteral(", ")));
}

QString DdlIndice(const Tabella &tabella, int numero, const Dialetto &dialetto)
{
    QStringList colonne;
    // Numbers count from 1, so index 1 is element 0. Key columns need no Null order, since
    // DdlTabella declares them NOT NULL.
    for (const QString &c : tabella.indici.at(static_cast<size_t>(numero - 1)))
        colonne << (tabella.inChiave(c) ? c : c + dialetto.OrdineNulli(false));
    return QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_%2 ON %1 (%3)")
        .arg(tabella.nome, QString::number(numero), colonne.join(QStringLiteral(", ")));
}

QStringList DdlTabella(const Tabella &tabella, const Dialetto &dialetto)
{
    QStringList colonne;
    for (const Colonna &c : tabella.colonne) {
        QString riga = c.nome + u' ' + dialetto.TipoSql(c.tipo);
        const bool chiave = tabella.inChiave(c.nome);
        if (chiave) {
            // Key columns hold '' rather than Null (an empty register prefix).
            riga += QStringLiteral(" NOT NULL");
            // Only without a default of its own, or the column would get two DEFAULT clauses, this
            // one and the one below.
            if (c.tipo == TipoCampo::Testo && c.predefinito.isEmpty())
                riga += QStringLiteral(" DEFAULT ''");
        }
        if (!c.predefinito.isEmpty())
            riga += QStringLiteral(" DEFAULT ") + c.predefinito;
        colonne << riga;
    }
    if (!tabella.chiave.isEmpty())
        colonne << QStringLiteral("PRIMARY KEY (%1)").arg(tabella.chiave.join(QStringLiteral(", ")));

    QStringList istruzioni;
    // The table comes first because the index statements after it refer to it.
    istruzioni
        << QStringLiteral("CREATE TABLE %1 (%2)").arg(tabella.nome, colonne.join(QStringLiteral(", ")));
    for (size_t i = 1; i <= tabella.indici.size(); ++i)
        istruzioni << DdlIndice(tabella, static_cast<int>(i), dialetto);
    int n = 0;
    for (const QStringList &unico : tabella.unici)
        istruzioni << DdlChiaveUnica(tabella.nome, ++n, unico);
    return istruzioni;
}

void CreaSchema(DbConn &conn, const QString &chiave, bool comune)
{
    const Dialetto &dialetto = conn.dialetto(chiave);
    const auto &tabelle = comune ? catalogo().TabelleComune() : catalogo().TabelleAzienda();
    // A failure at any statement, such as a table that already exists, rolls back the whole schema
    // and reaches the caller.
    conn.IniziaTrans(chiave);
    try {
        for (const QString &sql : dialetto.PreparazioneSchema())
            conn.Scrivi(chiave, sql);
        for (const Tabella &t : tabelle)
            for (const QString &sql : DdlTabella(t, dialetto))
                conn.Scrivi(chiave, sql);
        conn.Scrivi(chiave,
            QStringLiteral("CREATE TABLE %1 (Versione INTEGER NOT NULL)").arg(Catalogo::TabellaVersione()));
        conn.Scrivi(chiave,
            QStringLiteral("INSERT INTO %1 (Versione) VALUES (%2)")
                .arg(Catalogo::TabellaVersione(),
                    ggUtil().FormatSql(Catalogo::VersioneSchema, tiposql::Lungo)));
        conn.ConfermaTrans(chiave);
    } catch (...) {
        conn.AnnullaTrans(chiave);
        throw;
    }
}

int32_t LeggiVersioneSchema(DbConn &conn, const QString &chiave)
{
    // Selecting from a table that is not there would fail, so its absence is answered first as
    // version 0.
    if (!conn.DatabaseDao(chiave).EsisteTabella(Catalogo::TabellaVersione()))
        return 0;
    QSqlQuery q = conn.Interroga(
        chiave, QStringLiteral("SELECT MAX(Versione) FROM %1").arg(Catalogo::TabellaVersione()));
    // MAX over an empty table still returns one row, holding Null, which toInt turns into 0.
    return q.next() ? q.value(0).toInt() : 0;
}

QStringList TabelleMancanti(DbConn &conn, const QString &chiave, bool comune)
{
    QSet<QString> presenti;
    QSqlQuery q = conn.Interroga(chiave, conn.dialetto(chiave).NomiTabelle());
    // Names are compared in lower case on both sides, as an engine may report them in another case
    // than the catalogue's.
    while (q.next())
        presenti.insert(q.value(0).toString().toLower());
    q.finish();
    QStringList mancanti;
    const auto &tabelle = comune ? catalogo().TabelleComune() : catalogo().TabelleAzienda();
    for (const Tabella &t : tabelle)
        if (!presenti.contains(t.nome.toLower()))
            mancanti << t.nome;
    if (!presenti.contains(Catalogo::TabellaVersione().toLower()))
        mancanti << Catalogo::TabellaVersione();
    return mancanti;
}

void CreaDatabaseAzienda(const QString &nome, bool comune)
{
    if (!ConnessioneOdbc(nome)) {
        // This check stands outside the try below, so the cleanup there never deletes a file that
        // was already present.
        if (QFile::exists(nome))
            throw ErroreVb(errori::ErroreDatabase, QStringLiteral("Il database '%1' esiste già.").arg(nome),
                QStringLiteral("CreaDatabaseAzienda"));
        // The file is left empty, which SQLite opens as an empty database; it is closed at the end
        // of this block, before ApriDb.
        QFile file(nome);
        if (!file.open(QIODevice::WriteOnly))
            throw ErroreVb(errori::FileNonTrovato,
                QStringLiteral("Impossibile creare il file '%1'.").arg(nome),
                QStringLiteral("CreaDatabaseAzienda"));
    }
    DbConn conn;
    try {
        const QString chiave = conn.ApriDb(nome, opzionidb::NuovoDatabase);
        CreaSchema(conn, chiave, comune);
        conn.ChiudiDb(chiave);
    } catch (...) {
        // Connections are closed before the file is removed, since Windows refuses to delete an
        // open one. On a server there is no file to remove.
        conn.ChiudiTutto();
        if (!ConnessioneOdbc(nome))
            QFile::remove(nome);
        throw;
    }
}

} // namespace pn
