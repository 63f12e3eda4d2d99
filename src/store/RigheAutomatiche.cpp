/*
 * Writes the automatic lines of an accounting entry and sets the counter-account columns of its
 * lines. An inserted line is collected column by column in a `Colonne`, which runs one INSERT with
 * bound values and can also give the same statement with the values written in. Counter-accounts
 * come either from the caller, for VAT and forced lines, or from the entry itself: one query reads
 * the debit and credit sides and one UPDATE gives each side the account of the other. The
 * functions that return a bool show an `ErroreVb` and answer False; the void ones let it through
 * to the caller. Table names go through a lookup before they enter a statement, and each write is
 * made inside a `Transazione` confirmed as the last step.
 */
#include "store/RigheAutomatiche.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/ScritturaLegata.h"
#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "store/Archivi.h"
#include "store/OperazioniRigheApp.h"
#include "store/RigheLavoroSql.h"

#include <QStringList>
#include <array>
#include <vector>

namespace pn {

namespace {

// Gives the side as an upper-case letter, so "d" becomes "D". The other functions compare and
// store only these two spellings; an empty or longer text raises the error, with `fonte` naming
// the caller.
QString lato(const QString &psDareAvere, const char *fonte)
{
    if (psDareAvere.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("D");
    if (psDareAvere.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("A");
    throw ErroreVb(errori::ArgomentoNonValido,
        QStringLiteral("Segno non valido: \"%1\" (atteso \"D\" o \"A\")").arg(psDareAvere),
        QLatin1String(fonte));
}

// The columns of an automatic line, each value both bound and written in: the bound statement
// runs, kept with the connection (one text for every line of its kind, planned once); the
// literal one is what a failure quotes. A Null value is written into both as NULL.
class Colonne
{
public:
    // Only a reference to the dialect is kept, so it must outlive this object.
    explicit Colonne(const Dialetto &d)
        : d_(d)
    { }

    // Text; Null or blank text is Null.
    void testo(const QString &nome, const QVariant &v)
    {
        if (TestoNullo(v))
            nullo(nome);
        else
            aggiungi(nome, SqlTesto(v.toString()), TipoCampo::Testo, v.toString());
    }
    // A whole number of the formatter's type `tipo` (tiposql::Intero or Lungo).
    void numero(const QString &nome, const QVariant &v, int16_t tipo)
    {
        // The bound number is read back from the formatted literal, so both statements carry the
        // same value. A literal that is not a whole number would bind 0, so a column that may be
        // empty has to go through `nullo` first, as `colonneComuni` does for `NumProt`.
        const QString l = ggUtil().FormatSql(v, tipo);
        aggiungi(nome, l, TipoCampo::Intero32, l.toLongLong());
    }
    // Null when the value is Null.
    void data(const QString &nome, const QVariant &v)
    {
        if (!v.isValid() || v.isNull()) {
            nullo(nome);
            return;
        }
        const QString l = ggUtil().FormatSql(v, tiposql::Data);
        // The literal's first and last characters, its delimiters, are cut off because a bound
        // value needs only the text between them: a literal of 12 characters binds the 10 inside.
        aggiungi(nome, l, TipoCampo::Data, l.mid(1, l.size() - 2));
    }
    void importo(const QString &nome, const Valuta &v)
    {
        // The amount is bound as a `Valuta`, not turned into a double on the way.
        aggiungi(nome, SqlImporto(v), TipoCampo::Importo, QVariant::fromValue(v));
    }
    void doppio(const QString &nome, double v)
    {
        const QString l = ggUtil().FormatSql(v, tiposql::Doppio);
        aggiungi(nome, l, TipoCampo::Doppio, l.toDouble());
    }
    void nullo(const QString &nome)
    {
        // NULL stands in the text in place of a placeholder, so nothing is added to `valori_`.
        // Adding a value here would shift every later one onto the wrong column.
        nomi_ << nome;
        letterali_ << QStringLiteral("NULL");
        segnaposti_ << QStringLiteral("NULL");
    }

    void inserisci(const Contesto &ctx, const QString &tabella) const
    {
        // One builder makes both texts, so they can differ only in their list of values and a
        // quoted failure shows the same columns in the same order.
        const auto testo = [&](const QStringList &valori) {
            return QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (")
                + nomi_.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                + valori.join(QStringLiteral(", ")) + QStringLiteral(")");
        };
        Transazione tr(ctx.Db(), ctx.gsConnessione);
        // The literal text is handed over as a function, so it is put together only if it is asked
        // for.
        ScriviLegatoComeTesto(
            ctx.Db(), ctx.gsConnessione, testo(segnaposti_), valori_, [&] { return testo(letterali_); });
        tr.conferma();
    }

private:
    // Extends all four lists together. Names, literals and placeholders must stay the same length,
    // and the values must follow the order of the placeholders.
    void aggiungi(const QString &nome, const QString &letterale, TipoCampo tipo, const QVariant &valore)
    {
        nomi_ << nome;
        letterali_ << letterale;
        segnaposti_ << d_.Segnaposto(tipo);
        valori_ << valore;
    }

    const Dialetto &d_;
    QStringList nomi_, letterali_, segnaposti_;
    // Holds no entry for a Null column: three columns with the second Null give three names but
    // two values.
    QVariantList valori_;
};

// The leading columns both automatic lines share.
void colonneComuni(Colonne &c, int16_t anno, int32_t numReg, int32_t rigReg, const DocumentoRiga &d,
    const QString &gruppo, const QString &mastro, const QString &conto)
{
    c.numero(QStringLiteral("Anno"), anno, tiposql::Intero);
    c.numero(QStringLiteral("NumReg"), numReg, tiposql::Lungo);
    c.numero(QStringLiteral("RigReg"), rigReg, tiposql::Lungo);
    // `RigLiv` starts out equal to the line's own number.
    c.numero(QStringLiteral("RigLiv"), rigReg, tiposql::Lungo);
    c.testo(QStringLiteral("PreProt"), d.PreProt);
    // An empty protocol number has to be stored as Null; formatted as a number it could not be
    // told from a real value.
    if (ggUtil().Vuoto(d.NumProt))
        c.nullo(QStringLiteral("NumProt"));
    else
        c.numero(QStringLiteral("NumProt"), d.NumProt, tiposql::Lungo);
    c.data(QStringLiteral("DataProt"), d.DataProt);
    c.testo(QStringLiteral("PreDoc"), d.PreDoc);
    c.testo(QStringLiteral("NumDoc"), d.NumDoc);
    c.data(QStringLiteral("DataDoc"), d.DataDoc);
    c.testo(QStringLiteral("TipoPartita"), QStringLiteral("1"));
    c.testo(QStringLiteral("GruppoPartita"), gruppo);
    c.testo(QStringLiteral("MastroPartita"), mastro);
    c.testo(QStringLiteral("ContoPartita"), conto);
}

// One of an archive's tables of a kind, spelt as the archives give it; error 5 for any other name.
QString tabellaArchivio(const QString &nome, QString DescrittoreArchivio::*propria,
    QString DescrittoreArchivio::*lavoro, const char *cosa)
{
    // The name returned is the archive's own spelling, never the caller's text, so only a known
    // name is joined into a statement.
    for (const DescrittoreArchivio &a : Archivi()) {
        if ((a.*propria).compare(nome, Qt::CaseInsensitive) == 0)
            return a.*propria;
        // A null `lavoro` means that this kind of table has no working counterpart to accept.
        if (lavoro && (a.*lavoro).compare(nome, Qt::CaseInsensitive) == 0)
            return a.*lavoro;
    }
    throw ErroreVb(errori::ArgomentoNonValido,
        QStringLiteral("Tabella %1 non valida: \"%2\"").arg(QLatin1String(cosa), nome),
        QStringLiteral("AggMovMonCor"));
}

} // namespace

// Inserts one line for the difference between two pairs of totals. `plRigReg` goes in as the
// number for the line and comes back as 0 when none was needed; it keeps its value after a write
// and also after a failure, so the caller must look at the result first.
bool CreaRigaForzIva(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psTabella, int32_t &plRigReg, const DocumentoRiga &documento, const QString &psGruppo,
    const QString &psMastro, const QString &psConto, const QString &psDareAvere, Valuta puTotMon1,
    Valuta puTot1, Valuta puTotMon2, Valuta puTot2, double pdCambio)
{
    try {
        // Table and side are checked before the totals are compared, so a wrong argument fails
        // even when no line would be written.
        const QString t = TabellaRigheScritte(psTabella);
        const QString segno = lato(psDareAvere, "CreaRigaForzIva");
        // Either pair decides: currency rounding can unbalance the management amounts alone.
        if (ConfrontaImporti(puTotMon1, puTotMon2, -8) == 0 && ConfrontaImporti(puTot1, puTot2, -8) == 0) {
            // True is also the answer when a line was written; the 0 is what tells the two cases
            // apart.
            plRigReg = 0;
            return true;
        }
        Colonne c(ctx.Db().dialetto(ctx.gsConnessione));
        colonneComuni(c, piAnno, plNumReg, plRigReg, documento, psGruppo, psMastro, psConto);
        c.testo(QStringLiteral("DareAvere"), segno);
        // The differences keep their sign and the side is not turned round: totals of 100 and 98
        // give 2, totals of 98 and 100 give -2 on the same side.
        c.importo(QStringLiteral("ImportoMon"), puTotMon1 - puTotMon2);
        c.importo(QStringLiteral("Importo"), puTot1 - puTot2);
        c.doppio(QStringLiteral("Cambio"), pdCambio);
        // This mark is what lets `AggCPartitaIva` find the line, which carries no VAT columns. The
        // same letter goes into `ForzaturaMonCor` because `AggMovMonCor` copies that column over
        // `Forzatura`, and the mark would be lost if they differed.
        c.testo(QStringLiteral("Forzatura"), QStringLiteral("I"));
        c.testo(QStringLiteral("ForzaturaMonCor"), QStringLiteral("I"));
        c.inserisci(ctx, t);
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

// Inserts a rounding line with its counter-account already filled in. A zero amount answers True
// without writing, and as `plRigReg` is passed by value the caller has to test the amount itself
// to know whether the number was used.
bool CreaRigaArrot(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psTabella, int32_t plRigReg, const DocumentoRiga &documento, const QString &psGruppo,
    const QString &psMastro, const QString &psConto, int16_t piTipoCPartita, const QString &psGruppoCPartita,
    const QString &psMastroCPartita, const QString &psContoCPartita, const QString &psDareAvere,
    Valuta puImporto, double pdCambio)
{
    try {
        const QString t = TabellaRigheLavoro(psTabella);
        const QString segno = lato(psDareAvere, "CreaRigaArrot");
        if (puImporto.zero())
            return true;
        Colonne c(ctx.Db().dialetto(ctx.gsConnessione));
        colonneComuni(c, piAnno, plNumReg, plRigReg, documento, psGruppo, psMastro, psConto);
        c.testo(QStringLiteral("TipoCPartita"), QString::number(piTipoCPartita));
        c.testo(QStringLiteral("GruppoCPartita"), psGruppoCPartita);
        c.testo(QStringLiteral("MastroCPartita"), psMastroCPartita);
        c.testo(QStringLiteral("ContoCPartita"), psContoCPartita);
        c.testo(QStringLiteral("DareAvere"), segno);
        // Only `Importo` carries the rounding; `ImportoMon` is written as zero rather than left
        // Null.
        c.importo(QStringLiteral("ImportoMon"), Valuta());
        c.importo(QStringLiteral("Importo"), puImporto);
        c.importo(QStringLiteral("ImpostaIndetr"), Valuta());
        c.doppio(QStringLiteral("Cambio"), pdCambio);
        c.testo(QStringLiteral("Forzatura"), QStringLiteral("N"));
        c.inserisci(ctx, t);
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

// Makes the `Mon` amounts of an entry equal to the others and sets its header to the company's
// currency at a rate of 1. With `pbTutto` this covers tax amounts, the forcing mark and the VAT
// table too; without it only `ImportoMon` on the lines and the header change.
bool AggMovMonCor(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psFileTes, const QString &psFileDett, const QString &psFileIva, bool pbTutto)
{
    try {
        // Only a real header table is accepted here, while lines and VAT rows may also be in an
        // archive's working tables.
        const QString h = tabellaArchivio(psFileTes, &DescrittoreArchivio::testata, nullptr, "di testata");
        const QString d = tabellaArchivio(
            psFileDett, &DescrittoreArchivio::righe, &DescrittoreArchivio::righeApp, "delle righe");
        // Without `pbTutto` the VAT table's name is not even checked, so the caller may pass
        // anything for it.
        const QString v = pbTutto ? tabellaArchivio(psFileIva, &DescrittoreArchivio::iva,
                              &DescrittoreArchivio::ivaApp, "delle righe iva")
                                  : QString();
        const QString dove = QStringLiteral(" WHERE ") + righesql::Movimento(piAnno, plNumReg);
        DbConn &db = ctx.Db();
        // The updates belong together: amounts made equal under a header still showing another
        // currency and rate would contradict each other.
        Transazione tr(db, ctx.gsConnessione);
        QString righe = QStringLiteral("UPDATE ") + d + QStringLiteral(" SET ImportoMon = Importo");
        if (pbTutto)
            righe += QStringLiteral(
                ", ImpostaMon = Imposta, ImpostaIndetrMon = ImpostaIndetr, Forzatura = ForzaturaMonCor");
        db.EseguiSql(ctx.gsConnessione, righe + dove);
        if (pbTutto)
            db.EseguiSql(ctx.gsConnessione,
                QStringLiteral("UPDATE ") + v
                    + QStringLiteral(" SET ImponibileMon = Imponibile, ImpostaMon = Imposta, "
                                     "ImponibileNDMon = ImponibileND, ImpostaNDMon = ImpostaND")
                    + dove);
        db.EseguiSql(ctx.gsConnessione,
            QStringLiteral("UPDATE ") + h + QStringLiteral(" SET Moneta = ")
                + SqlTestoONull(ctx.gsMonetaDitta) + QStringLiteral(", Cambio = 1") + dove);
        tr.conferma();
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

// Gives one counter-account to the entry's VAT and forced lines. Blank parts clear their columns
// instead of leaving the old value there.
void AggCPartitaIva(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    const QVariant &pvTipoConto, const QString &psCodConto)
{
    const QString t = TabellaRigheScritte(psTabella);
    QString gruppo, mastro, conto;
    DividiConto(psCodConto, gruppo, mastro, conto);
    // Bound, so that every entry runs one of a few texts, planned once: empty text is stored as
    // Null, written into the text.
    QStringList assegna;
    // Filled in the order the placeholders appear in the text. With a blank `mastro` the text
    // holds three placeholders and one NULL, and five values are bound once the key is added.
    QVariantList valori;
    const std::pair<QString, QVariant> colonne[]
        = { { QStringLiteral("TipoCPartita"), pvTipoConto }, { QStringLiteral("GruppoCPartita"), gruppo },
              { QStringLiteral("MastroCPartita"), mastro }, { QStringLiteral("ContoCPartita"), conto } };
    for (const auto &[colonna, valore] : colonne) {
        if (TestoNullo(valore)) {
            assegna << colonna + QStringLiteral(" = NULL");
        } else {
            assegna << colonna + QStringLiteral(" = ?");
            valori << valore.toString();
        }
    }
    // The key comes last because WHERE follows SET in the statement.
    valori << QVariant(static_cast<qlonglong>(piAnno)) << QVariant(static_cast<qlonglong>(plNumReg));
    Transazione tr(ctx.Db(), ctx.gsConnessione);
    ctx.Db().ScriviLegato(ctx.gsConnessione,
        QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + assegna.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE Anno = ? AND NumReg = ? AND RigReg > 1 AND (") + righesql::ConIva()
            + QStringLiteral(" OR Forzatura = 'I')"),
        valori);
    tr.conferma();
}

namespace {

// The order here is fixed by position: `leggiLati` reads type, `gruppo`, `mastro` and `conto` by
// index, and `scriviDaiLati` writes them to `CPartita` by the same index. Both lists have to
// change together.
const QStringList Partita { QStringLiteral("TipoPartita"), QStringLiteral("GruppoPartita"),
    QStringLiteral("MastroPartita"), QStringLiteral("ContoPartita") };
const QStringList CPartita { QStringLiteral("TipoCPartita"), QStringLiteral("GruppoCPartita"),
    QStringLiteral("MastroCPartita"), QStringLiteral("ContoCPartita") };
// Index 0 is debit and 1 is credit, as in `letti` and `lati`, so `1 - i` is the opposite side.
const QString Lati[2] = { QStringLiteral("D"), QStringLiteral("A") };

// The lines from piRigDa (with pbSoloNoIva only those without VAT that are not automatic VAT
// lines) of an entry.
QString condizioneRighe(bool pbSoloNoIva)
{
    QString dove = QStringLiteral(" WHERE Anno = ? AND NumReg = ? AND RigReg >= ?");
    if (pbSoloNoIva)
        dove += QStringLiteral(" AND ") + righesql::SenzaIva() + QStringLiteral(" AND ")
            + righesql::NonAutomaticaIva();
    return dove;
}

// The values for the three placeholders of `condizioneRighe`, in its order.
QVariantList chiaveRighe(int16_t piAnno, int32_t plNumReg, int32_t piRigDa)
{
    return { QVariant(static_cast<qlonglong>(piAnno)), QVariant(static_cast<qlonglong>(plNumReg)),
        QVariant(static_cast<qlonglong>(piRigDa)) };
}

// Both sides of the lines, read by one query.
std::array<LatoRighe, 2> leggiLati(const Contesto &ctx, const QString &t, int16_t piAnno, int32_t plNumReg,
    int32_t piRigDa, bool pbSoloNoIva)
{
    // Per side: how many lines, and the account when there is one.
    static const QString Letti = [&] {
        // Makes five columns for each side, a count and four MAX. CASE has no ELSE, so lines of
        // the other side give Null and both COUNT and MAX pass over them. With one line on a side
        // MAX is simply that line's value; with several the four may come from different lines, so
        // they mean something only when the count is 1.
        QStringList colonne;
        for (const QString &s : Lati) {
            const QString quando = QStringLiteral("CASE WHEN DareAvere = '") + s + QStringLiteral("' THEN ");
            colonne << QStringLiteral("COUNT(") + quando + QStringLiteral("1 END)");
            for (const QString &c : Partita)
                colonne << QStringLiteral("MAX(") + quando + c + QStringLiteral(" END)");
        }
        return colonne.join(QStringLiteral(", "));
    }();
    std::array<LatoRighe, 2> lati;
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT ") + Letti + QStringLiteral(" FROM ") + t + condizioneRighe(pbSoloNoIva),
        chiaveRighe(piAnno, plNumReg, piRigDa));
    if (!q.next())
        return lati;
    // Five columns a side: debit is read from 0 to 4, credit from 5 to 9.
    const int perLato = static_cast<int>(Partita.size()) + 1;
    for (int i = 0; i < 2; ++i) {
        LatoRighe &l = lati[static_cast<size_t>(i)];
        l.righe = ggUtil().CLungo(q.value(i * perLato));
        l.tipo = q.value(i * perLato + 1);
        l.gruppo = q.value(i * perLato + 2);
        l.mastro = q.value(i * perLato + 3);
        l.conto = q.value(i * perLato + 4);
    }
    return lati;
}

// The counter-accounts that the sides marked in `letti` (debit, credit) give the lines of their
// opposite sides, written by one statement: a side's lines and the lines it writes are disjoint,
// and the columns written are not those read, so this is what the sides one after the other
// write. Bound, so that every entry runs the same few texts.
void scriviDaiLati(const Contesto &ctx, const QString &t, int16_t piAnno, int32_t plNumReg, int32_t piRigDa,
    bool pbSoloNoIva, bool pbAzzeraCP, const bool (&letti)[2], const std::array<LatoRighe, 2> &lati)
{
    // Per side read, the side of the lines it writes and their values (Null for none).
    struct Scrittura
    {
        // The side that receives the account, not the one it was read from.
        QString righe;
        QVariantList valori;
    };
    std::vector<Scrittura> scritture;
    for (int i = 0; i < 2; ++i) {
        if (!letti[i])
            continue;
        const LatoRighe &l = lati[static_cast<size_t>(i)];
        // A side without lines has nothing to give. One with several lines has no single account,
        // so the opposite lines are left alone, or cleared when `pbAzzeraCP` is set. With one
        // debit and three credit lines, the credit lines take the debit account, and the debit
        // line's counter-account is cleared or kept according to that flag.
        if (l.righe == 0 || (l.righe > 1 && !pbAzzeraCP))
            continue;
        Scrittura w { Lati[1 - i], {} };
        // Values are carried over only when the side has exactly one line; otherwise four Nulls
        // are collected, and these do the clearing.
        for (const QVariant *v : { &l.tipo, &l.gruppo, &l.mastro, &l.conto })
            // Empty text is stored as Null.
            w.valori << (l.righe == 1 && !v->isNull() && !v->toString().isEmpty() ? QVariant(v->toString())
                                                                                  : QVariant());
        scritture.push_back(std::move(w));
    }
    if (scritture.empty())
        return;
    const bool entrambi = scritture.size() == 2;
    QStringList assegna;
    QVariantList valori;
    for (int c = 0; c < CPartita.size(); ++c) {
        const QVariant &primo = scritture.front().valori[c];
        // A column needs CASE only when the two sides get different values. An equal value, or
        // Null for both, is written once for all the lines, which keeps the statement shorter.
        if (entrambi && scritture[1].valori[c] != primo) {
            assegna << CPartita[c] + QStringLiteral(" = CASE WHEN DareAvere = '") + scritture[0].righe
                    + QStringLiteral("' THEN ? ELSE ? END");
            // The first value belongs to THEN, so it must be the one for `scritture[0].righe`.
            // With both sides read that is credit: the debit account is bound first and the credit
            // account second.
            valori << primo << scritture[1].valori[c];
        } else if (primo.isNull()) {
            assegna << CPartita[c] + QStringLiteral(" = NULL");
        } else {
            assegna << CPartita[c] + QStringLiteral(" = ?");
            valori << primo;
        }
    }
    valori << chiaveRighe(piAnno, plNumReg, piRigDa);
    // When both sides are written, the ELSE branch would also catch a line whose side is neither
    // letter; this condition keeps such lines out.
    const QString righe = entrambi ? QStringLiteral(" AND (DareAvere = 'D' OR DareAvere = 'A')")
                                   : QStringLiteral(" AND DareAvere = '") + scritture.front().righe + u'\'';
    DbConn &db = ctx.Db();
    Transazione tr(db, ctx.gsConnessione, Annidata::Unita);
    db.ScriviLegato(ctx.gsConnessione,
        QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + assegna.join(QStringLiteral(", "))
            + condizioneRighe(pbSoloNoIva) + righe,
        valori);
    tr.conferma();
}

// The sides are read in full before the update starts, since the result of `leggiLati` is an
// argument of the call that writes.
void contropartiteDaiLati(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    const bool (&letti)[2], int32_t piRigDa, bool pbSoloNoIva, bool pbAzzeraCP)
{
    const QString t = TabellaRigheScritte(psTabella);
    scriviDaiLati(ctx, t, piAnno, plNumReg, piRigDa, pbSoloNoIva, pbAzzeraCP, letti,
        leggiLati(ctx, t, piAnno, plNumReg, piRigDa, pbSoloNoIva));
}

} // namespace

// `psLato` is the side the account is read from; the lines changed are those of the opposite side.
void AggCPartitaLato(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    const QString &psLato, int32_t piRigDa, bool pbSoloNoIva, bool pbAzzeraCP)
{
    const bool dare = lato(psLato, "AggCPartitaLato") == QLatin1String("D");
    const bool letti[2] = { dare, !dare };
    contropartiteDaiLati(ctx, piAnno, plNumReg, psTabella, letti, piRigDa, pbSoloNoIva, pbAzzeraCP);
}

// Does both directions with one query and at most one update, where two calls of `AggCPartitaLato`
// would need up to two of each.
void AggContropartite(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    int32_t piRigDa, bool pbSoloNoIva, bool pbAzzeraCP)
{
    const bool letti[2] = { true, true };
    contropartiteDaiLati(ctx, piAnno, plNumReg, psTabella, letti, piRigDa, pbSoloNoIva, pbAzzeraCP);
}

// Skips the query and relies on the caller's `lati`, debit first. They must describe the lines as
// they stand in the table, counted with the same `piRigDa` and `pbSoloNoIva`; a count of 1 where
// there are two lines would spread one line's account over the whole opposite side.
void AggContropartiteNote(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    int32_t piRigDa, bool pbSoloNoIva, bool pbAzzeraCP, const std::array<LatoRighe, 2> &lati)
{
    const bool letti[2] = { true, true };
    scriviDaiLati(
        ctx, TabellaRigheScritte(psTabella), piAnno, plNumReg, piRigDa, pbSoloNoIva, pbAzzeraCP, letti, lati);
}

} // namespace pn
