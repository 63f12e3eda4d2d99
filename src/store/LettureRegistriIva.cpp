/*
 * Reads the VAT register settings from two sources: the lists of register codes come from the host
 * menu, the books, activities and yearly summary from the database. The code checks fetch a list
 * and pass it to VerifCodiceInElenco; the book lookups share the key built by chiaveLibro.
 * CaricaIvaRiep and LeggiAttivitaDefault turn an ErroreVb into a message and a fallback result,
 * while the other reads let it reach the caller. The overloads at the end supply the program's own
 * context and, where needed, its message sink.
 */
#include "store/LettureRegistriIva.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

namespace pn {

namespace {

QString parametroTesto(const Contesto &ctx, const QString &nome)
{
    return ctx.Host().LeggiParMenu(nome, QString()).toString();
}

// Characters that only separate the codes of a list.
bool separatore(QChar c)
{
    // Needed because the lists are searched as plain text: in "A,B" a typed comma would otherwise
    // be found and accepted as a code.
    return c.isSpace() || QStringView(u",;:|/-").contains(c);
}

// The key of a VAT book: year, register type and prefix, an empty prefix also matching Null.
QString chiaveLibro(int16_t piAnno, const QString &psTipoReg, const QString &psPref)
{
    const Utilita &u = ggUtil();
    // The text starts with a blank and its own WHERE, so callers append it directly after the
    // table name.
    return QStringLiteral(" WHERE Anno = ") + u.FormatSql(piAnno, tiposql::Intero)
        + QStringLiteral(" AND TipoReg = ") + u.FormatSql(psTipoReg, tiposql::Testo) + QStringLiteral(" AND ")
        + TestoUgualeOVuoto(QStringLiteral("Pref"), psPref);
}

} // namespace

QString LeggiEleRegIvaVen(const Contesto &ctx)
{
    return parametroTesto(ctx, QStringLiteral("Ditta.EleRegIvaVen"));
}

QString LeggiEleRegIvaAcq(const Contesto &ctx)
{
    return parametroTesto(ctx, QStringLiteral("Ditta.EleRegIvaAcq"));
}

QString LeggiEleRegIvaCorr(const Contesto &ctx)
{
    return parametroTesto(ctx, QStringLiteral("Ditta.EleRegIvaCorr"));
}

bool VerifCodiceInElenco(const QString &psElenco, QString &psCodice, bool pbVuotoOk)
{
    // The caller's text is trimmed before any test, so it changes even when the answer is false.
    psCodice = psCodice.trimmed();
    if (psCodice.isEmpty())
        return pbVuotoOk;
    // Without this test, contains() would accept a run of the list such as "A,B" as if it were one
    // code.
    if (psCodice.size() != 1)
        return false;
    const QChar codice = psCodice.at(0);
    // With the list "A,B", " b " has become "b" and passes despite its case, "C" is not found, and
    // ";" is refused before the search.
    return !separatore(codice) && psElenco.contains(codice, Qt::CaseInsensitive);
}

bool VerifRegIvaVen(const Contesto &ctx, QString &psCodice, bool pbVuotoOk)
{
    return VerifCodiceInElenco(LeggiEleRegIvaVen(ctx), psCodice, pbVuotoOk);
}

bool VerifRegIvaAcq(const Contesto &ctx, QString &psCodice, bool pbVuotoOk)
{
    return VerifCodiceInElenco(LeggiEleRegIvaAcq(ctx), psCodice, pbVuotoOk);
}

bool VerifRegIvaCorr(const Contesto &ctx, QString &psCodice, bool pbVuotoOk)
{
    return VerifCodiceInElenco(LeggiEleRegIvaCorr(ctx), psCodice, pbVuotoOk);
}

bool CaricaIvaRiep(
    const Contesto &ctx, SinkMessaggi &msg, QVariantList &pvCampi, int16_t piAnno, const QString &psAttivita)
{
    const Utilita &u = ggUtil();
    // Leaves before any query, so pvCampi still holds column names and not values. A caller must
    // look at the result before using the elements.
    if (piAnno == 0 || u.Vuoto(psAttivita))
        return false;
    try {
        GestRecDat g;
        // Bound and kept: every registration of the year reads the same text.
        const QString rec = g.ApriRecDatLegato(ctx.Db(), ctx.gsConnessione, {},
            QStringLiteral("SELECT * FROM IvaRiep WHERE Anno = ? AND DitAttivita = ")
                + ctx.Db().dialetto(ctx.gsConnessione).Segnaposto(TipoCampo::Testo, true),
            { QVariant(static_cast<qlonglong>(piAnno)), psAttivita }, tiporecdat::Snapshot);
        // The outcome is kept in a variable because the recordset is closed before returning, and
        // the fields must be read while it is open.
        const bool trovato = !g.RecDatVuoto(rec);
        if (trovato)
            CaricaCampiRecDat(pvCampi, g, rec);
        else
            SvuotaCampi(pvCampi);
        g.ChiudiRecDat(rec);
        return trovato;
    } catch (const ErroreVb &e) {
        // CaricaCampiRecDat replaces the list only once every column has been read, so a read that
        // fails midway arrives here with the names intact.
        MostraErrore(msg, e);
        return false;
    }
}

void CaricaCampiRecDat(QVariantList &pvCampi, const GestRecDat &oRecDat, const QString &psRecDat)
{
    // Values gather in a second list because pvCampi still supplies the names during the loop.
    // Assigning it after the last read is what makes the change all or nothing.
    QVariantList valori;
    valori.reserve(pvCampi.size());
    for (const QVariant &nome : std::as_const(pvCampi))
        valori << oRecDat.LeggiCampo(psRecDat, nome.toString());
    pvCampi = valori;
}

void SvuotaCampi(QVariantList &pvCampi)
{
    // Each element becomes a variant holding an empty QString, not an invalid variant, so the list
    // keeps its length and its positions stay usable.
    for (QVariant &v : pvCampi)
        v = QString();
}

bool LibroRegimeMargine(const Contesto &ctx, int16_t piAnno, const QString &psTipoReg, const QString &psPref)
{
    GestRecDat g;
    const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT RegimeMargine FROM LibriIva") + chiaveLibro(piAnno, psTipoReg, psPref), false,
        tiporecdat::Snapshot);
    // The && keeps the field from being read when the book does not exist. Blanks and case are
    // ignored, so " s " counts as "S".
    const bool margine = !g.RecDatVuoto(rec)
        && g.LeggiCampo(rec, QStringLiteral("RegimeMargine"))
                .toString()
                .trimmed()
                .compare(QStringLiteral("S"), Qt::CaseInsensitive)
            == 0;
    g.ChiudiRecDat(rec);
    return margine;
}

QString LeggiAttivitaReg(const Contesto &ctx, int16_t piAnno, const QString &psTipoReg, const QString &psPref,
    const QString &psDefault, const QString &psTabella)
{
    // The table name goes into the statement as it is: only a books table of the catalogue passes.
    const Tabella *t = catalogo().tabella(psTabella.trimmed());
    // These are the columns that chiaveLibro and the SELECT below rely on. A catalogue table
    // lacking one of them is refused before any SQL is built, and the statement then uses the
    // catalogue's own spelling of the name.
    if (!t || !t->colonna(u"Anno") || !t->colonna(u"TipoReg") || !t->colonna(u"Pref")
        || !t->colonna(u"Attivita"))
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Tabella dei libri IVA non valida: %1").arg(psTabella),
            QStringLiteral("LeggiAttivitaReg"));
    GestRecDat g;
    const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT Attivita FROM ") + t->nome + chiaveLibro(piAnno, psTipoReg, psPref), false,
        tiporecdat::Snapshot);
    // psDefault stands in for a missing row only; a book with an empty activity returns the empty
    // text.
    const QString attivita
        = g.RecDatVuoto(rec) ? psDefault : g.LeggiCampo(rec, QStringLiteral("Attivita")).toString();
    g.ChiudiRecDat(rec);
    return attivita;
}

QString LeggiAttivitaDefault(const Contesto &ctx, SinkMessaggi &msg)
{
    try {
        GestRecDat g;
        const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
            QStringLiteral("SELECT DitAttivita FROM DitAttivita ORDER BY DitAttivita"), false,
            tiporecdat::Snapshot);
        // Starts from the "nothing found" code, which survives if the table is empty. Otherwise
        // the first row wins, so the ORDER BY is what makes it the lowest code.
        QString attivita = AttivitaNessuna;
        if (!g.RecDatVuoto(rec))
            attivita = g.LeggiCampo(rec, QStringLiteral("DitAttivita")).toString();
        g.ChiudiRecDat(rec);
        return attivita;
    } catch (const ErroreVb &e) {
        // The error stops here: the caller gets the same "." as for an empty table, and only the
        // message tells the two apart.
        MostraMessaggio(msg,
            QStringLiteral("Errore durante la ricerca dell'attività di default: errore ")
                + QString::number(ggUtil().NumeroErrore(e.numero)));
        return AttivitaNessuna;
    }
}

QString LeggiEleRegIvaVen()
{
    return LeggiEleRegIvaVen(gContesto());
}

QString LeggiEleRegIvaAcq()
{
    return LeggiEleRegIvaAcq(gContesto());
}

QString LeggiEleRegIvaCorr()
{
    return LeggiEleRegIvaCorr(gContesto());
}

// psCodice is passed on by reference, so the trimming reaches the caller in this form too.
bool VerifRegIvaVen(QString &psCodice, bool pbVuotoOk)
{
    return VerifRegIvaVen(gContesto(), psCodice, pbVuotoOk);
}

bool VerifRegIvaAcq(QString &psCodice, bool pbVuotoOk)
{
    return VerifRegIvaAcq(gContesto(), psCodice, pbVuotoOk);
}

bool VerifRegIvaCorr(QString &psCodice, bool pbVuotoOk)
{
    return VerifRegIvaCorr(gContesto(), psCodice, pbVuotoOk);
}

bool CaricaIvaRiep(QVariantList &pvCampi, int16_t piAnno, const QString &psAttivita)
{
    return CaricaIvaRiep(gContesto(), MessaggiProgramma(), pvCampi, piAnno, psAttivita);
}

bool LibroRegimeMargine(int16_t piAnno, const QString &psTipoReg, const QString &psPref)
{
    return LibroRegimeMargine(gContesto(), piAnno, psTipoReg, psPref);
}

QString LeggiAttivitaReg(int16_t piAnno, const QString &psTipoReg, const QString &psPref,
    const QString &psDefault, const QString &psTabella)
{
    return LeggiAttivitaReg(gContesto(), piAnno, psTipoReg, psPref, psDefault, psTabella);
}

QString LeggiAttivitaDefault()
{
    return LeggiAttivitaDefault(gContesto(), MessaggiProgramma());
}

} // namespace pn
