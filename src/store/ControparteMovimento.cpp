#include "store/ControparteMovimento.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/CopiaMovimenti.h"
#include "store/FiltriSql.h"
#include "store/OperazioniRigheApp.h"
#include "store/RigheLavoroSql.h"

#include <QStringList>
#include <functional>

namespace pn {

namespace {

// Gives a date as an SQL literal, with NULL for whatever Vuoto counts as empty.
QString data(const QVariant &valore)
{
    const Utilita &u = ggUtil();
    return u.Vuoto(valore, tiposql::Data) ? QStringLiteral("NULL") : u.FormatSql(valore, tiposql::Data);
}

// An account split as the tables store it. Three empty parts mean no account and are written as
// Null.
struct Conto
{
    QString gruppo, mastro, conto;
};

// An empty or blank code skips DividiConto and gives three empty parts, so that "no supplier" can
// go through the same statements as a real code.
Conto Parti(const QString &codice)
{
    Conto c;
    if (!codice.trimmed().isEmpty())
        DividiConto(codice.trimmed(), c.gruppo, c.mastro, c.conto);
    return c;
}

// Turns the archive letter into its descriptor of table names. An unknown letter raises the error
// here, which in Cambia is before anything is locked or loaded.
const DescrittoreArchivio &Archivio(const QString &tipo)
{
    const DescrittoreArchivio *a = ArchivioDi(tipo);
    if (!a)
        throw ErroreVb(errori::ArgomentoNonValido, QStringLiteral("Archivio non valido: \"%1\"").arg(tipo),
            QStringLiteral("AggClieForn"));
    return *a;
}

// Runs on the same connection as the Transazione objects of these functions, so the statement
// belongs to the unit of work open at the time.
void esegui(const Contesto &ctx, const QString &sql)
{
    ctx.Db().EseguiSql(ctx.gsConnessione, sql);
}

// The three black-list columns set to an account.
QString AssegnaBlackList(const Conto &c)
{
    // The text goes straight after the table name of an UPDATE. All three columns are set
    // together, so that an empty account clears each part of the old one.
    return QStringLiteral(" SET GruppoBlackList = ") + SqlTestoONull(c.gruppo)
        + QStringLiteral(", MastroBlackList = ") + SqlTestoONull(c.mastro)
        + QStringLiteral(", ContoBlackList = ") + SqlTestoONull(c.conto);
}

// The lines that carry a black-list supplier: an empty one is Null or empty text alike.
QString PortaBlackList(const Conto &c)
{
    // All three parts must match. With an empty account this finds the lines whose three columns
    // are all empty.
    return TestoUgualeOVuoto(QStringLiteral("GruppoBlackList"), c.gruppo) + QStringLiteral(" AND ")
        + TestoUgualeOVuoto(QStringLiteral("MastroBlackList"), c.mastro) + QStringLiteral(" AND ")
        + TestoUgualeOVuoto(QStringLiteral("ContoBlackList"), c.conto);
}

// Why a rewrite stopped before its posting, once the operator has been told.
struct RiscritturaFallita
{
};

// The frame both changes share. The rewrite runs on the loaded working rows; the posting follows
// in the same unit of work, so that a failed posting takes the rewrite back with it.
bool Cambia(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const CambioControparte &c,
    bool contoSulleRigheIva, QString &psHandle, const AgganciCommit &agganci,
    const std::function<void(const DescrittoreArchivio &)> &riscrivi)
{
    const DescrittoreArchivio &a = Archivio(c.tipoArchivio);
    // The load stands outside the unit of work below, so its lock and working lines remain when
    // the rewrite is undone.
    if (!CaricaMovInApp(ctx, msg, blocchi, c.anno, c.numReg, a.righe, a.righeApp, 1, psHandle,
            QStringLiteral("B"), QStringLiteral("C"), false, QString(), QString(), QString(), c.tipoGestione,
            false))
        return false;

    // Starts as a failure: only a posting that returns 0 turns it into success.
    int16_t esito = 1;
    // Told once the unit of work is over.
    AvvisiDopoUnita avvisi(msg);
    try {
        // Leaving this block without conferma, by an error or by an esito other than 0, undoes the
        // rewrite and the posting together.
        Transazione t(ctx.Db(), ctx.gsConnessione);
        // Raises an error when the lock is not held, so it must come before the first change to
        // the rows.
        blocchi.Detiene(psHandle, c.anno, c.numReg);
        riscrivi(a);
        // Rows left by a change that was interrupted must not be posted twice.
        CancRigheApp(ctx, avvisi, c.anno, c.numReg, a.ivaApp);
        // A result other than 0 is a failed copy. The throw leaves the block at once, so that the
        // entry is not posted without its VAT rows.
        if (CopiaMovTab(ctx, avvisi, c.anno, c.numReg, a.iva, a.ivaApp) != 0)
            throw RiscritturaFallita {};
        // Must follow the copy, which brings the VAT rows with their old account. The black-list
        // change passes false and leaves them as copied.
        if (contoSulleRigheIva) {
            const Conto p = Parti(c.conto);
            esegui(ctx,
                QStringLiteral("UPDATE ") + a.ivaApp + QStringLiteral(" SET GruppoPartita = ")
                    + SqlTestoONull(p.gruppo) + QStringLiteral(", MastroPartita = ") + SqlTestoONull(p.mastro)
                    + QStringLiteral(", ContoPartita = ") + SqlTestoONull(p.conto) + QStringLiteral(" WHERE ")
                    + righesql::Movimento(c.anno, c.numReg));
        }
        esito = AggMovDaApp(ctx, avvisi, blocchi, c.anno, c.numReg, a.testata, a.righeApp, a.ivaApp, false,
            psHandle, true, a.tipoArchivio, agganci);
        if (esito == 0)
            t.conferma();
    } catch (const ErroreVb &e) {
        MostraErrore(avvisi, e);
        // The unit of work has already been undone when a handler runs, so the step is read again
        // as it now stands. This way out neither unlocks nor clears the working rows, which stay
        // for the recovery of interrupted changes.
        blocchi.RileggiPasso(psHandle);
        return false;
    } catch (const RiscritturaFallita &) {
        blocchi.RileggiPasso(psHandle);
        return false;
    }

    // Its working rows would only be found by the next change: they go while the lock is still
    // this program's, before it is released.
    if (esito != 0)
        try {
            // An error in this clearing is shown but goes no further, so that the lock is still
            // released below.
            CancellaCopiaDiLavoro(ctx, msg, blocchi, psHandle, c.anno, c.numReg,
                { a.righeApp, a.ivaApp, QString(), QString() });
        } catch (const ErroreVb &e) {
            MostraErrore(msg, e);
        }
    // Reached after a posting that succeeded and after one that returned a failure, but not after
    // a failed rewrite.
    SbloccaMov(blocchi, psHandle);
    return esito == 0;
}

// The six document columns every line of an invoice repeats from its header, as SQL values in
// their order: protocol prefix, number and date, document prefix, number and date.
QStringList ValoriDocumento(const DocumentoRiga &d)
{
    const Utilita &u = ggUtil();
    return { SqlTestoONull(d.PreProt),
        u.Vuoto(d.NumProt) ? QStringLiteral("NULL") : u.FormatSql(d.NumProt, tiposql::Lungo),
        data(d.DataProt), SqlTestoONull(d.PreDoc), SqlTestoONull(d.NumDoc), data(d.DataDoc) };
}
// Same order as ValoriDocumento: the INSERT and the UPDATE pair names and values by position, so a
// column added to one list must be added at the same place in the other.
const QStringList ColonneDocumento { QStringLiteral("PreProt"), QStringLiteral("NumProt"),
    QStringLiteral("DataProt"), QStringLiteral("PreDoc"), QStringLiteral("NumDoc"),
    QStringLiteral("DataDoc") };

} // namespace

void ScriviRigaClieForn(const Contesto &ctx, const QString &psTabella, const RigaClieForn &r)
{
    // Raises an error for a table that is not a working lines table, before its name becomes part
    // of the statement.
    const QString t = TabellaRigheLavoro(psTabella);
    const Utilita &u = ggUtil();
    const Conto conto = Parti(r.conto);
    const Conto blackList = Parti(r.contoBlackList);
    // The 22 values follow the column list of the INSERT one by one: 4 for the key and level, 6
    // for the document, 12 for account, side, amounts and black list.
    const QStringList valori = QStringList { u.FormatSql(r.anno, tiposql::Intero),
        u.FormatSql(r.numReg, tiposql::Lungo), QStringLiteral("1"), QStringLiteral("1") }
        + ValoriDocumento(r.documento)
        + QStringList { SqlTestoONull(r.tipoConto), SqlTestoONull(conto.gruppo), SqlTestoONull(conto.mastro),
              SqlTestoONull(conto.conto), SqlTestoONull(r.dareAvere), SqlImporto(r.importoMon),
              SqlImporto(r.importo), u.FormatSql(r.cambio, tiposql::Doppio), SqlTestoONull(r.blackList),
              SqlTestoONull(blackList.gruppo), SqlTestoONull(blackList.mastro),
              SqlTestoONull(blackList.conto) };
    // When RiscriviRigaClieForn calls this function, this unit of work opens inside the one
    // already open there.
    Transazione tr(ctx.Db(), ctx.gsConnessione);
    esegui(ctx,
        QStringLiteral("INSERT INTO ") + t + QStringLiteral("(Anno, NumReg, RigReg, RigLiv, ")
            + ColonneDocumento.join(QStringLiteral(", "))
            + QStringLiteral(
                ", TipoPartita, GruppoPartita, MastroPartita, ContoPartita, DareAvere, ImportoMon, "
                "Importo, Cambio, BlackList, GruppoBlackList, MastroBlackList, ContoBlackList) "
                "VALUES (")
            + valori.join(u',') + u')');
    tr.conferma();
}

bool RigaClieFornPresente(const Contesto &ctx, const QString &psTabella, int16_t piAnno, int32_t plNumReg)
{
    DbConn &db = ctx.Db();
    Lettura q = db.Leggi(ctx.gsConnessione,
        db.dialetto(ctx.gsConnessione)
            .Primo(QStringLiteral("SELECT 1 FROM %1 WHERE Anno = ? AND NumReg = ? AND RigReg = 1")
                       .arg(TabellaRigheLavoro(psTabella))),
        { QVariant(static_cast<qlonglong>(piAnno)), QVariant(static_cast<qlonglong>(plNumReg)) });
    return q.next();
}

std::optional<RigaClieForn> LeggiRigaClieForn(
    const Contesto &ctx, const QString &psTabella, int16_t piAnno, int32_t plNumReg)
{
    DbConn &db = ctx.Db();
    // The values are read by position below: 0 to 2 are the counterpart and 9 to 11 the black-list
    // supplier. A column put in between would shift them.
    Lettura q = db.Leggi(ctx.gsConnessione,
        db.dialetto(ctx.gsConnessione)
            .Primo(QStringLiteral(
                "SELECT GruppoPartita, MastroPartita, ContoPartita, TipoPartita, DareAvere, ImportoMon, "
                "Importo, Cambio, BlackList, GruppoBlackList, MastroBlackList, ContoBlackList FROM %1 WHERE "
                "Anno = ? AND NumReg = ? AND RigReg = 1")
                       .arg(TabellaRigheLavoro(psTabella))),
        { QVariant(static_cast<qlonglong>(piAnno)), QVariant(static_cast<qlonglong>(plNumReg)) });
    if (!q.next())
        return std::nullopt;
    const Utilita &u = ggUtil();
    const auto testo = [&q](int i) { return q.value(i).toString().trimmed(); };
    // As the header shows an account: group, ledger and account joined by "-".
    const auto conto = [&testo](int i) {
        // "01", "02" and "003" give "01-02-003". Three empty parts give an empty text instead of
        // "--", which would look like an account.
        const QStringList parti { testo(i), testo(i + 1), testo(i + 2) };
        return parti.join(QString()).isEmpty() ? QString() : parti.join(u'-');
    };
    // The document stays at its defaults, so this result must not go back to RiscriviRigaClieForn
    // as it is: that would write those defaults on every line of the entry.
    RigaClieForn r;
    r.anno = piAnno;
    r.numReg = plNumReg;
    r.conto = conto(0);
    r.tipoConto = testo(3);
    r.dareAvere = testo(4);
    r.importoMon = u.CValuta(q.value(5));
    r.importo = u.CValuta(q.value(6));
    r.cambio = u.CDoppio(q.value(7));
    r.blackList = testo(8);
    r.contoBlackList = conto(9);
    return r;
}

void RiscriviRigaClieForn(const Contesto &ctx, ComLock &blocchi, const QString &psHandle,
    const QString &psTabella, const RigaClieForn &riga)
{
    // Compares the split parts without regard to case, so the same account written with and
    // without separators does not count as a change.
    const auto stesso = [](const QString &a, const QString &b) {
        const Conto x = Parti(a), y = Parti(b);
        return x.gruppo.compare(y.gruppo, Qt::CaseInsensitive) == 0
            && x.mastro.compare(y.mastro, Qt::CaseInsensitive) == 0
            && x.conto.compare(y.conto, Qt::CaseInsensitive) == 0;
    };
    Transazione t(ctx.Db(), ctx.gsConnessione);
    blocchi.Detiene(psHandle, riga.anno, riga.numReg);
    const std::optional<RigaClieForn> scritta = LeggiRigaClieForn(ctx, psTabella, riga.anno, riga.numReg);
    // Only the two accounts decide. A difference in kind, side, amounts or rate alone leaves the
    // line as it stands.
    if (!scritta || !stesso(scritta->conto, riga.conto)
        || !stesso(scritta->contoBlackList, riga.contoBlackList)) {
        // The old line goes first, so that the entry does not end up with two lines numbered 1.
        if (scritta)
            esegui(ctx,
                QStringLiteral("DELETE FROM ") + TabellaRigheLavoro(psTabella) + QStringLiteral(" WHERE ")
                    + righesql::Movimento(riga.anno, riga.numReg) + QStringLiteral(" AND RigReg = 1"));
        ScriviRigaClieForn(ctx, psTabella, riga);
    }
    // Every line of an invoice repeats its header's protocol and document: the lines an earlier
    // hand-over left take those of the header now, as the lines typed from now on do.
    const QStringList valori = ValoriDocumento(riga.documento);
    QStringList assegna;
    for (qsizetype i = 0; i < ColonneDocumento.size(); ++i)
        assegna << ColonneDocumento.at(i) + QStringLiteral(" = ") + valori.at(i);
    esegui(ctx,
        QStringLiteral("UPDATE ") + TabellaRigheLavoro(psTabella) + QStringLiteral(" SET ")
            + assegna.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
            + righesql::Movimento(riga.anno, riga.numReg));
    t.conferma();
}

bool CancRigheForzIva(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psTabella, const QString &psTipoCausale)
{
    const QString tipo = psTipoCausale.trimmed();
    const int volte = tipo.compare(QLatin1String("PS"), Qt::CaseInsensitive) == 0
            || tipo.compare(QLatin1String("IS"), Qt::CaseInsensitive) == 0
        ? 2
        : 1;
    for (int i = 0; i < volte; ++i) {
        const int32_t riga = LeggiUltRigReg(ctx, piAnno, plNumReg, psTabella, false, true);
        if (!CancRigaIva(ctx, msg, piAnno, plNumReg, riga, psTabella, false, false))
            return false;
    }
    return true;
}

bool AggClieForn(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const CambioControparte &cambio,
    QString &psHandle, const AgganciCommit &agganci)
{
    const CambioControparte &c = cambio;
    // The true makes Cambia put the new account on the copied VAT rows as well.
    return Cambia(ctx, msg, blocchi, c, true, psHandle, agganci, [&](const DescrittoreArchivio &a) {
        const Conto p = Parti(c.conto);
        esegui(ctx,
            QStringLiteral("UPDATE ") + a.righeApp + QStringLiteral(" SET GruppoPartita = ")
                + SqlTestoONull(p.gruppo) + QStringLiteral(", MastroPartita = ") + SqlTestoONull(p.mastro)
                + QStringLiteral(", ContoPartita = ") + SqlTestoONull(p.conto)
                + QStringLiteral(", TipoPartita = ") + SqlTestoONull(QString::number(c.tipoConto))
                + QStringLiteral(" WHERE ") + righesql::Movimento(c.anno, c.numReg)
                + QStringLiteral(" AND RigReg = 1"));
        AggCPartitaIva(ctx, c.anno, c.numReg, a.righeApp, QString::number(c.tipoConto), c.conto);
    });
}

bool AggFornBlackList(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi,
    const CambioControparte &cambio, QString &psHandle, const AgganciCommit &agganci)
{
    const CambioControparte &c = cambio;
    // The VAT rows are copied as they are.
    return Cambia(ctx, msg, blocchi, c, false, psHandle, agganci, [&](const DescrittoreArchivio &a) {
        const QString assegna = AssegnaBlackList(Parti(c.contoBlackList));
        const QString movimento = QStringLiteral(" WHERE ") + righesql::Movimento(c.anno, c.numReg);
        esegui(ctx,
            QStringLiteral("UPDATE ") + a.righeApp + assegna + movimento + QStringLiteral(" AND RigReg = 1"));
        // The counterpart is written again although it does not change, so the caller must fill
        // conto and tipoConto for a black-list change too.
        AggCPartitaIva(ctx, c.anno, c.numReg, a.righeApp, QString::number(c.tipoConto), c.conto);
        // The brackets keep the OR inside the other conditions; without them the limits on entry
        // and old supplier would not apply to both kinds of line. If the entry had no supplier,
        // lines with none take the new one, and a line with a different supplier keeps its own.
        esegui(ctx,
            QStringLiteral("UPDATE ") + a.righeApp + assegna + movimento
                + QStringLiteral(" AND RigReg > 1 AND (") + righesql::ConIva()
                + QStringLiteral(" OR Forzatura = 'I') AND ") + PortaBlackList(Parti(c.vecchioBlackList)));
    });
}

} // namespace pn
