#include "store/RigheArchivio.h"

#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

#include <QHash>
#include <QStringList>

namespace pn {

namespace {

// Where an unknown table name is reported from.
const QString FonteTabelle = QStringLiteral("RigheArchivio");

} // namespace

std::optional<DescrittoreArchivio> TabelleDiArchivio(const QString &tipoArchivio)
{
    if (const DescrittoreArchivio *a = ArchivioDi(tipoArchivio))
        return *a;
    return std::nullopt;
}

QString SqlTabellaVuota(const QString &tabella)
{
    return QStringLiteral("Select * from ") + TabellaNota(tabella, FonteTabelle).nome
        + QStringLiteral(" where 1 = 0");
}

void CopiaRigaInArchivio(GestRecDat &gestore, const QString &recOrigine, const QString &recArchivio)
{
    const int32_t esito = gestore.CopiaRec(recOrigine, recArchivio, -1, 0);
    try {
        if (esito != 0)
            throw ErroreVb(esito, QStringLiteral("Copia della riga nell'archivio non riuscita"),
                QStringLiteral("CopiaRigaInArchivio"));
        gestore.AggiornaRec(recArchivio);
    } catch (...) {
        gestore.AnnullaAggiornamento(recArchivio);
        throw;
    }
}

void CopiaRigheInArchivio(GestRecDat &gestore, const QString &recOrigine, const QString &recArchivio)
{
    const int32_t posizione = gestore.PosizioneRec(recOrigine);
    const int32_t conta = gestore.ContaRec(recOrigine);
    for (int32_t i = 0; i < conta; ++i) {
        gestore.VaiPosizione(recOrigine, i);
        CopiaRigaInArchivio(gestore, recOrigine, recArchivio);
    }
    gestore.VaiPosizione(recOrigine, posizione < 0 ? conta : posizione);
}

namespace {

// The statement of a set-based copy and the amount columns it carries, by source and archive.
struct CopiaInArchivio
{
    QString sql;
    QStringList importi;
    // A refused statement leaves the unit of work usable (the file): the copy is simply tried.
    // Otherwise (the server) it goes only into an archive holding none of the entry's rows, where
    // no row can be refused as a duplicate, and writes nothing else.
    bool tentata = false;
    // On the server the same copy that also takes the rows out of the source, in one round trip:
    // the rows leave only when they are written. Empty on a file, which has no such statement.
    QString spostamento;
    int chiaviSpostamento = 0; // how many times the entry's key is bound into it
    // What it was made from: the same key may name another database later.
    Motore motore = Motore::Sqlite;
    QStringList campiOrigine, campiArchivio;
};

// The largest amount the books hold, as a literal of the statements.
QString massimoImporto()
{
    return QStringLiteral("%1.%2")
        .arg(Valuta::MassimoDecimillesimi / 10000)
        .arg(Valuta::MassimoDecimillesimi % 10000, 4, 10, QLatin1Char('0'));
}

const CopiaInArchivio &copiaInArchivio(
    DbConn &conn, const QString &chiave, const QString &origine, const QString &archivio)
{
    thread_local QHash<QString, CopiaInArchivio> fatte;
    const QString indice = chiave.toLower() + u'|' + origine + u'|' + archivio;
    const Motore motore = conn.dialetto(chiave).motore();
    // The columns as the connection knows them (kept by it): the same lists when nothing changed.
    const QStringList daOrigine = conn.DatabaseDao(chiave).Campi(origine);
    const QStringList daArchivio = conn.DatabaseDao(chiave).Campi(archivio);
    if (auto it = fatte.constFind(indice); it != fatte.constEnd() && it->motore == motore
        && it->campiOrigine == daOrigine && it->campiArchivio == daArchivio)
        return *it;
    const Tabella *cat = catalogo().tabella(archivio);
    QStringList colonne, valori;
    CopiaInArchivio c;
    c.motore = motore;
    c.campiOrigine = daOrigine;
    c.campiArchivio = daArchivio;
    for (const QString &campo : daArchivio) {
        if (!daOrigine.contains(campo, Qt::CaseInsensitive))
            continue;
        const Colonna *col = cat ? cat->colonna(campo) : nullptr;
        colonne << campo;
        if (col && col->tipo == TipoCampo::Testo)
            valori << (cat->inChiave(campo) ? QStringLiteral("COALESCE(%1, '')")
                                            : QStringLiteral("NULLIF(%1, '')"))
                          .arg(campo);
        else
            valori << campo;
        if (col && col->tipo == TipoCampo::Importo)
            c.importi << campo;
    }
    if (colonne.isEmpty())
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Nessuna colonna comune fra %1 e %2").arg(origine, archivio),
            QStringLiteral("CopiaMovimentoInArchivio"));
    c.tentata = !conn.dialetto(chiave).SavepointPerIstruzione();
    c.sql
        = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %4.Anno = ? AND %4.NumReg = ?")
              .arg(archivio, colonne.join(QStringLiteral(", ")), valori.join(QStringLiteral(", ")), origine);
    if (!c.tentata) {
        const QString nessunaInArchivio
            = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 WHERE %1.Anno = ? AND %1.NumReg = ?)")
                  .arg(archivio);
        c.sql += nessunaInArchivio;
        // An amount out of the amounts' range would be refused by the copy row by row, which names
        // it: the move leaves such an entry to that copy, as it leaves one already in the archive.
        QStringList fuori;
        for (const QString &importo : std::as_const(c.importi))
            fuori << QStringLiteral("ABS(f.%1) > %2").arg(importo, massimoImporto());
        const QString importiEntro = fuori.isEmpty()
            ? QString()
            : QStringLiteral(
                " AND NOT EXISTS (SELECT 1 FROM %1 f WHERE f.Anno = ? AND f.NumReg = ? AND (%2))")
                  .arg(origine, fuori.join(QStringLiteral(" OR ")));
        c.spostamento
            = QStringLiteral("WITH tolte AS (DELETE FROM %1 WHERE %1.Anno = ? AND %1.NumReg = ?%2%3 "
                             "RETURNING *) INSERT INTO %4 (%5) SELECT %6 FROM tolte")
                  .arg(origine, nessunaInArchivio, importiEntro, archivio, colonne.join(QStringLiteral(", ")),
                      valori.join(QStringLiteral(", ")));
        c.chiaviSpostamento = fuori.isEmpty() ? 2 : 3;
    }
    return *fatte.insert(indice, std::move(c));
}

// Whether a copy by one statement wrote the entry's rows: none written means the archive already
// held some of them (or, for a move, an amount is out of range); a count other than the rows read
// is an error.
bool tutteScritte(int32_t scritte, int32_t righe)
{
    if (scritte == 0)
        return false;
    if (scritte != righe)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Copia delle righe nell'archivio non riuscita: %1 righe lette, %2 scritte")
                .arg(righe)
                .arg(scritte),
            QStringLiteral("CopiaMovimentoInArchivio"));
    return true;
}

// The copy between two tables of the catalogue, on the context's connection.
const CopiaInArchivio &copiaTra(
    const Contesto &ctx, const QString &tabellaOrigine, const QString &tabellaArchivio)
{
    return copiaInArchivio(ctx.Db(), ctx.gsConnessione, TabellaNota(tabellaOrigine, FonteTabelle).nome,
        TabellaNota(tabellaArchivio, FonteTabelle).nome);
}

} // namespace

QStringList ImportiCopiati(const Contesto &ctx, const QString &tabellaOrigine, const QString &tabellaArchivio)
{
    return copiaTra(ctx, tabellaOrigine, tabellaArchivio).importi;
}

bool CopiaMovimentoInArchivio(const Contesto &ctx, GestRecDat &gestore, const QString &recOrigine,
    const QString &tabellaOrigine, const QString &tabellaArchivio, int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    const QStringList importi = ImportiCopiati(ctx, tabellaOrigine, tabellaArchivio);
    const int32_t posizione = gestore.PosizioneRec(recOrigine);
    const int32_t conta = gestore.ContaRec(recOrigine);
    bool entro = true;
    for (int32_t i = 0; i < conta && entro; ++i) {
        gestore.VaiPosizione(recOrigine, i);
        for (const QString &campo : importi) {
            const QVariant v = gestore.LeggiCampo(recOrigine, campo);
            if (!u.Vuoto(v) && !u.CValuta(v).entroLimiti()) {
                entro = false;
                break;
            }
        }
    }
    gestore.VaiPosizione(recOrigine, posizione < 0 ? conta : posizione);
    return entro && CopiaMovimentoLettoInArchivio(ctx, tabellaOrigine, tabellaArchivio, anno, numReg, conta);
}

bool CopiaMovimentoLettoInArchivio(const Contesto &ctx, const QString &tabellaOrigine,
    const QString &tabellaArchivio, int16_t anno, int32_t numReg, int32_t righe)
{
    DbConn &conn = ctx.Db();
    const CopiaInArchivio &copia = copiaTra(ctx, tabellaOrigine, tabellaArchivio);
    const QVariant a(static_cast<qlonglong>(anno)), n(static_cast<qlonglong>(numReg));
    int32_t scritte = 0;
    try {
        scritte = conn.ScriviLegato(ctx.gsConnessione, copia.sql,
            copia.tentata ? QVariantList { a, n } : QVariantList { a, n, a, n });
    } catch (const ErroreVb &) {
        if (!copia.tentata)
            throw;
        return false;
    }
    return tutteScritte(scritte, righe);
}

SpostamentoInArchivio SpostaMovimentoLettoInArchivio(const Contesto &ctx, const QString &tabellaOrigine,
    const QString &tabellaArchivio, int16_t anno, int32_t numReg, int32_t righe)
{
    const CopiaInArchivio &copia = copiaTra(ctx, tabellaOrigine, tabellaArchivio);
    if (copia.spostamento.isEmpty())
        return { CopiaMovimentoLettoInArchivio(ctx, tabellaOrigine, tabellaArchivio, anno, numReg, righe),
            false };
    const QVariant a(static_cast<qlonglong>(anno)), n(static_cast<qlonglong>(numReg));
    QVariantList chiavi;
    for (int i = 0; i < copia.chiaviSpostamento; ++i)
        chiavi << a << n;
    const bool scritte
        = tutteScritte(ctx.Db().ScriviLegato(ctx.gsConnessione, copia.spostamento, chiavi), righe);
    return { scritte, scritte };
}

bool SpostamentoControllaImporti(
    const Contesto &ctx, const QString &tabellaOrigine, const QString &tabellaArchivio)
{
    return !copiaTra(ctx, tabellaOrigine, tabellaArchivio).spostamento.isEmpty();
}

QString SqlCancellaMovimentoLegato(const QString &tabella)
{
    return QStringLiteral("Delete from %1 where %1.Anno = ? and %1.NumReg = ?")
        .arg(TabellaNota(tabella, FonteTabelle).nome);
}

void CancellaRigheOrigine(
    const Contesto &ctx, const QString &tabellaRighe, const QString &tabellaIva, int16_t anno, int32_t numReg)
{
    // Bound: the same two statements serve every entry of a run.
    const QVariantList chiave { QVariant(static_cast<qlonglong>(anno)),
        QVariant(static_cast<qlonglong>(numReg)) };
    for (const QString &tabella : { tabellaRighe, tabellaIva })
        if (!tabella.isEmpty())
            ctx.Db().ScriviLegato(ctx.gsConnessione, SqlCancellaMovimentoLegato(tabella), chiave);
}

} // namespace pn
