/*
 * Copies or deletes the rows of one entry, found by year and number, with SQL whose values are
 * bound in the order of their placeholders. The copy first resolves tables and overrides against
 * the catalogue, works out which target rows the copies will occupy, deletes those and then runs
 * one INSERT ... SELECT, so the rows never pass through the program. Deletion and insertion share
 * a transaction; after a failure the same target key is emptied again in a second one. The plain
 * deletions let database errors reach the caller, and the overloads without a context use the
 * program's global one.
 */
#include "store/CopiaMovimenti.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

#include <QStringList>
#include <vector>

namespace pn {

namespace {

const QString Acapo = QStringLiteral("\r\n");
const QString Fonte = QStringLiteral("CopiaMovTab");

// One column of the copies that takes a value of its own.
struct Sostituzione
{
    // Points to the column found in the target table rather than holding a copy, which lets
    // chiaveDestinazione recognise the year and number columns by address.
    const Colonna *colonna;
    QVariant valore;
};

// A value as its column takes it when bound: empty text is Null outside the key.
QVariant valoreLegato(const Tabella &t, const Colonna &c, const QVariant &v)
{
    const Utilita &u = ggUtil();
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (c.tipo) {
    case TipoCampo::Testo: {
        const QString s = v.toString();
        // Empty text in a key column stays a value, so the condition built from it later compares
        // with = and not with IS NULL.
        if (s.isEmpty())
            return t.inChiave(c.nome) ? QVariant(QStringLiteral("")) : QVariant();
        return s;
    }
    case TipoCampo::Intero16:
    case TipoCampo::Intero32:
        return QVariant(static_cast<qlonglong>(u.CLungo(v)));
    case TipoCampo::Doppio:
        return u.CDoppio(v);
    case TipoCampo::Importo:
        return u.CValuta(v).testoSql();
    case TipoCampo::Data: {
        // A value that yields no valid date is bound as Null, not refused.
        const QDate d = u.CData(v, true);
        return d.isValid() ? QVariant(DataIso(d)) : QVariant();
    }
    case TipoCampo::DataOra: {
        const QDateTime d = v.toDateTime();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
    }
    }
    return v;
}

// Reads the flat list two items at a time: "Anno", 2027, "NumReg", 5 gives two overrides, taken at
// i = 0 and i = 2. An odd count or a name the target lacks throws, and since CopiaMovTab calls
// this before opening its transaction, nothing has been written by then.
std::vector<Sostituzione> sostituzioni(const Tabella &destinazione, const QVariantList &campiValori)
{
    if (campiValori.size() % 2 != 0)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("L'elenco dei campi da sostituire deve alternare nomi e valori"), Fonte);
    std::vector<Sostituzione> s;
    for (qsizetype i = 0; i + 1 < campiValori.size(); i += 2) {
        const QString nome = campiValori.at(i).toString().trimmed();
        const Colonna *c = destinazione.colonna(nome);
        if (!c)
            throw ErroreVb(errori::ElementoNonTrovato,
                QStringLiteral("Campo \"%1\" inesistente in %2").arg(nome, destinazione.nome), Fonte);
        s.push_back({ c, valoreLegato(destinazione, *c, campiValori.at(i + 1)) });
    }
    return s;
}

// Gives the first override whose column name matches, ignoring case, or nullptr when the column
// has none. The pointer leads into the vector, which must not change while it is used.
const Sostituzione *sostituzioneDi(const std::vector<Sostituzione> &s, QStringView colonna)
{
    for (const Sostituzione &x : s)
        if (x.colonna->nome.compare(colonna, Qt::CaseInsensitive) == 0)
            return &x;
    return nullptr;
}

// The rows of the target that the copies stand in: the copies' own year and number, and every
// other key column the overrides give.
struct ChiaveDestinazione
{
    QString condizione;
    // One value for each placeholder in condizione, in the same order; a column tested with IS
    // NULL adds none.
    QVariantList valori;
};

// Copying entry 10 of 2026 with "Anno" overridden to 2027 gives a condition on Anno and NumReg
// bound to 2027 and 10, so the rows of 2026 are not matched. A key column without an override is
// left out, and the condition then covers every value of it.
ChiaveDestinazione chiaveDestinazione(const Dialetto &d, const Tabella &destinazione, int16_t anno,
    int32_t numReg, const std::vector<Sostituzione> &s)
{
    ChiaveDestinazione k;
    QStringList parti;
    const auto aggiungi = [&](const Colonna &c, const QVariant &v) {
        // In SQL a comparison = NULL matches no row, so a Null key value needs its own test.
        if (v.isNull()) {
            parti << c.nome + QStringLiteral(" IS NULL");
        } else {
            parti << c.nome + QStringLiteral(" = ") + d.Segnaposto(c.tipo, true);
            k.valori << v;
        }
    };
    const Colonna *colAnno = destinazione.colonna(u"Anno");
    const Colonna *colNum = destinazione.colonna(u"NumReg");
    if (!colAnno || !colNum)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("La tabella %1 non contiene movimenti").arg(destinazione.nome), Fonte);
    const Sostituzione *sa = sostituzioneDi(s, u"Anno");
    const Sostituzione *sn = sostituzioneDi(s, u"NumReg");
    aggiungi(*colAnno, sa ? sa->valore : QVariant(static_cast<qlonglong>(anno)));
    aggiungi(*colNum, sn ? sn->valore : QVariant(static_cast<qlonglong>(numReg)));
    // Overrides of columns outside the key must not narrow the deletion: an old row with another
    // value there would survive under the copies' key.
    for (const Sostituzione &x : s)
        if (x.colonna != colAnno && x.colonna != colNum && destinazione.inChiave(x.colonna->nome))
            aggiungi(*x.colonna, x.valore);
    k.condizione = parti.join(QStringLiteral(" AND "));
    return k;
}

void svuota(const Contesto &ctx, const Tabella &destinazione, const ChiaveDestinazione &k)
{
    ctx.Db().ScriviLegato(ctx.gsConnessione,
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(destinazione.nome, k.condizione), k.valori);
}

QString condizioneMovimento(const Dialetto &d)
{
    return QStringLiteral("Anno = %1 AND NumReg = %2")
        .arg(d.Segnaposto(TipoCampo::Intero16, true), d.Segnaposto(TipoCampo::Intero32, true));
}

// Year first, then number, as the placeholders stand in condizioneMovimento and in the WHERE of
// CancScadenze.
QVariantList valoriMovimento(int16_t anno, int32_t numReg)
{
    return { QVariant(static_cast<qlonglong>(anno)), QVariant(static_cast<qlonglong>(numReg)) };
}

} // namespace

int16_t CopiaMovTab(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psDa, const QString &psA, const QVariantList &pvCampiValori)
{
    // CaricaMovInApp negates the year for a new entry: 2026 arrives as -2026 and the call succeeds
    // before the tables are even looked up.
    if (piAnno < 0)
        return 0;
    // Declared outside the try, with the key below, so that the cleanup can tell how far the call
    // got: both are set only once the tables and the list have been accepted.
    const Tabella *destinazione = nullptr;
    std::optional<ChiaveDestinazione> chiave;
    bool copiaIniziata = false;
    try {
        DbConn &conn = ctx.Db();
        const Dialetto &d = conn.dialetto(ctx.gsConnessione);
        const Tabella &sorgente = TabellaNota(psDa, Fonte);
        destinazione = &TabellaNota(psA, Fonte);
        const std::vector<Sostituzione> s = sostituzioni(*destinazione, pvCampiValori);
        chiave = chiaveDestinazione(d, *destinazione, piAnno, plNumReg, s);

        Transazione t(conn, ctx.gsConnessione);
        {
            // The inner block ends the reader's life before the deletion runs on the same
            // connection.
            Lettura q = conn.Leggi(ctx.gsConnessione,
                d.Primo(
                    QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(sorgente.nome, condizioneMovimento(d))),
                valoriMovimento(piAnno, plNumReg));
            if (!q.next())
                return 0;
        }
        svuota(ctx, *destinazione, *chiave);

        // Each target column takes its override, or the source's column of the same name.
        QStringList colonne, espressioni;
        QVariantList valori;
        // A target column with neither an override nor a namesake in the source is left out of the
        // INSERT, so the database gives it its default; source columns the target lacks are
        // ignored.
        for (const Colonna &c : destinazione->colonne) {
            if (const Sostituzione *x = sostituzioneDi(s, c.nome)) {
                colonne << c.nome;
                if (x->valore.isNull()) {
                    espressioni << QStringLiteral("NULL");
                } else {
                    espressioni << d.Segnaposto(c.tipo, true);
                    valori << x->valore;
                }
            } else if (const Colonna *origine = sorgente.colonna(c.nome)) {
                colonne << c.nome;
                espressioni << origine->nome;
            }
        }
        // The WHERE placeholders follow those of the SELECT list, so the source's year and number
        // go last. With "Anno" overridden to 2027 for entry 10 of 2026, the bound values are 2027,
        // 2026, 10.
        valori << valoriMovimento(piAnno, plNumReg);
        copiaIniziata = true;
        conn.ScriviLegato(ctx.gsConnessione,
            QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5")
                .arg(destinazione->nome, colonne.join(QStringLiteral(", ")),
                    espressioni.join(QStringLiteral(", ")), sorgente.nome, condizioneMovimento(d)),
            valori);
        t.conferma();
        return 0;
    } catch (const ErroreVb &e) {
        if (copiaIniziata)
            MostraMessaggio(msg,
                QStringLiteral("Errore ") + QString::number(ggUtil().NumeroErrore(e.numero))
                    + QStringLiteral(" nel trasferimento dati dall'archivio di appoggio") + Acapo
                    + QStringLiteral("Verificare il problema ed usare il programma di ripristino"));
        else
            MostraErrore(msg, e);
    }
    // Whatever failed, the target keeps no row of the copies' key.
    if (destinazione && chiave) {
        try {
            // The copy's own transaction went out of scope with the try block. Undoing it alone
            // would bring back the rows that the first svuota removed, hence this second deletion,
            // confirmed by itself.
            Transazione t(ctx.Db(), ctx.gsConnessione);
            svuota(ctx, *destinazione, *chiave);
            t.conferma();
        } catch (const ErroreVb &) {
            // The failure has been told already; the unit of work in force is the caller's to end.
        }
    }
    return 1;
}

int16_t CopiaMovTab(int16_t piAnno, int32_t plNumReg, const QString &psDa, const QString &psA,
    const QVariantList &pvCampiValori)
{
    return CopiaMovTab(gContesto(), MessaggiProgramma(), piAnno, plNumReg, psDa, psA, pvCampiValori);
}

bool CancRigheApp(
    const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg, const QString &pvTabella)
{
    const QString nome = pvTabella.trimmed();
    const Tabella *t = catalogo().tabella(nome);
    // The suffix test keeps tables other than the working ones out of reach, and the statement
    // below takes its table name from the catalogue, not from the argument.
    if (!nome.endsWith(QStringLiteral("app"), Qt::CaseInsensitive) || !t) {
        AvvisoSistema(msg, QStringLiteral("Nome File non valido"));
        return false;
    }
    DbConn &conn = ctx.Db();
    const Dialetto &d = conn.dialetto(ctx.gsConnessione);
    Transazione tr(conn, ctx.gsConnessione);
    // The number of rows deleted is not looked at: an entry with no working rows still gives true.
    conn.ScriviLegato(ctx.gsConnessione,
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(t->nome, condizioneMovimento(d)),
        valoriMovimento(piAnno, plNumReg));
    tr.conferma();
    return true;
}

bool CancRigheApp(int16_t piAnno, int32_t plNumReg, const QString &pvTabella)
{
    return CancRigheApp(gContesto(), MessaggiProgramma(), piAnno, plNumReg, pvTabella);
}

// The number is used as given, sign included: for entry 15 of archive "A", DisaggMovimento passes
// -15, and only due dates stored under -15 are deleted.
void CancScadenze(const Contesto &ctx, int16_t piAnnoReg, int32_t plNumReg)
{
    DbConn &conn = ctx.Db();
    const Dialetto &d = conn.dialetto(ctx.gsConnessione);
    Transazione t(conn, ctx.gsConnessione);
    conn.ScriviLegato(ctx.gsConnessione,
        QStringLiteral("DELETE FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2")
            .arg(d.Segnaposto(TipoCampo::Intero16, true), d.Segnaposto(TipoCampo::Intero32, true)),
        valoriMovimento(piAnnoReg, plNumReg));
    t.conferma();
}

void CancScadenze(int16_t piAnnoReg, int32_t plNumReg)
{
    CancScadenze(gContesto(), piAnnoReg, plNumReg);
}

} // namespace pn
