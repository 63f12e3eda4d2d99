/*
 * Writes the accounting lines of companion registrations and names the tables they go to. The
 * three public creators share one writer, ScriviRiga, which fills a new record of the caller's
 * open dynaset and picks the account from the kind of line. Account types come from a map kept in
 * the work object: RicordaTipoConto can fill it beforehand, otherwise the first line that names an
 * account reads the chart. Database errors pass through to the caller.
 */
#include "autom/RigheCollegate.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"

#include <QSqlQuery>

namespace pn {

namespace {

QString LeggiTipoContoPiano(Contesto &ctx, const QString &g, const QString &m, const QString &c);

// `Tipo` of an account in the chart, or "1" when the chart lacks it; read once for the
// procedure, whose revenue lines of both registrations share their account.
QString ChiaveTipoConto(const QString &g, const QString &m, const QString &c)
{
    // The separator keeps different accounts apart: 1, 23, 5 gives "1-23-5" and 12, 3, 5 gives
    // "12-3-5", which would both be "1235" without it. Storing and looking up must both use this
    // key.
    return g + u'-' + m + u'-' + c;
}

QString TipoConto(const LavoroCollegate &lav, const QString &g, const QString &m, const QString &c)
{
    const QString chiave = ChiaveTipoConto(g, m, c);
    const auto letto = lav.tipiConto.constFind(chiave);
    if (letto != lav.tipiConto.constEnd())
        return *letto;
    const QString tipo = LeggiTipoContoPiano(lav.ctx, g, m, c);
    // The map is filled through a const work object, so a lookup changes shared state. The default
    // "1" of an account absent from the chart is remembered too; a failed read raises before
    // anything is stored.
    lav.tipiConto.insert(chiave, tipo);
    return tipo;
}

QString LeggiTipoContoPiano(Contesto &ctx, const QString &g, const QString &m, const QString &c)
{
    const Utilita &u = ggUtil();
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT Tipo FROM PianoConti WHERE Gruppo = ") + u.FormatSql(g, tiposql::Testo)
            + QStringLiteral(" AND Mastro = ") + u.FormatSql(m, tiposql::Testo)
            + QStringLiteral(" AND Conto = ") + u.FormatSql(c, tiposql::Testo));
    // Only a missing row gives "1". A row whose Tipo is Null gives empty text, and ScriviRiga then
    // leaves TipoPartita unset.
    if (q.next())
        return q.value(0).toString();
    return QStringLiteral("1");
}

void ScriviRiga(const LavoroCollegate &lav, GestRecDat &rs, const QString &k, const RigaCollegata &r)
{
    rs.NuovoRec(k);
    rs.ScriviCampo(k, QStringLiteral("Anno"), r.piAnno);
    rs.ScriviCampo(k, QStringLiteral("NumReg"), r.plNumReg);
    rs.ScriviCampo(k, QStringLiteral("RigReg"), r.plNumRig);
    // Both line numbers take the same value, so a companion line sits at its own level number.
    rs.ScriviCampo(k, QStringLiteral("RigLiv"), r.plNumRig);
    rs.ScriviCampo(k, QStringLiteral("PreDoc"), r.psPreDoc);
    rs.ScriviCampo(k, QStringLiteral("NumDoc"), r.psNumDoc);
    if (DataPresente(r.psDataDoc))
        rs.ScriviCampo(k, QStringLiteral("DataDoc"), r.psDataDoc);
    rs.ScriviCampo(k, QStringLiteral("PreProt"), r.psPreProt);
    if (!r.senzaNumProt)
        rs.ScriviCampo(k, QStringLiteral("NumProt"), r.plNumProt);
    // The protocol date comes from the purchase and not from the line, and it is written only
    // together with a number.
    if (DataPresente(lav.acq.dataProt) && !r.senzaNumProt)
        rs.ScriviCampo(k, QStringLiteral("DataProt"), lav.acq.dataProt);

    QString tipo, g, m, c;
    // Kinds 1 and 5 need no chart read because their type is fixed; kinds 2 and 4 go through the
    // remembered types. An unknown kind leaves the type unset and the three account parts empty,
    // but the line is still written.
    switch (r.piTipoRec) {
    case 1:
    case 5:
        tipo = QStringLiteral("3");
        g = lav.cliColl.gruppo;
        m = lav.cliColl.mastro;
        c = lav.cliColl.conto;
        break;
    case 2:
    case 4:
        g = r.psCoPartGruppo;
        m = r.psCoPartMastro;
        c = r.psCoPartConto;
        tipo = TipoConto(lav, g, m, c);
        break;
    case 3:
        DividiConto(lav.acq.clieForn, g, m, c);
        tipo = QString::number(lav.acq.tipoConto);
        break;
    default:
        break;
    }
    if (!tipo.isEmpty())
        rs.ScriviCampo(k, QStringLiteral("TipoPartita"), tipo);
    rs.ScriviCampo(k, QStringLiteral("GruppoPartita"), g);
    rs.ScriviCampo(k, QStringLiteral("MastroPartita"), m);
    rs.ScriviCampo(k, QStringLiteral("ContoPartita"), c);
    rs.ScriviCampo(k, QStringLiteral("DareAvere"), r.psSegno);

    // With pdImporto 90 and pdImportoMon 100, a true answer writes 90 in both ImportoMon and
    // Importo; a false one writes 100 and 90. The tax columns below follow the same choice, so a
    // line never mixes the two.
    const bool ditta = ImportiInMonetaDitta(lav);
    rs.ScriviCampo(
        k, QStringLiteral("ImportoMon"), QVariant::fromValue(ditta ? r.pdImporto : r.pdImportoMon));
    rs.ScriviCampo(k, QStringLiteral("Importo"), QVariant::fromValue(r.pdImporto));
    rs.ScriviCampo(k, QStringLiteral("Cambio"), ggUtil().CValuta(lav.acq.mov.osCambio).toDouble());
    if (r.pbConIva) {
        rs.ScriviCampo(k, QStringLiteral("Iva"), r.psIva);
        rs.ScriviCampo(
            k, QStringLiteral("ImpostaMon"), QVariant::fromValue(ditta ? r.pdImposta : r.pdImpostaMon));
        rs.ScriviCampo(k, QStringLiteral("ImpostaIndetrMon"),
            QVariant::fromValue(ditta ? r.pdImpostaIndetr : r.pdImpostaIndetrMon));
        rs.ScriviCampo(k, QStringLiteral("Imposta"), QVariant::fromValue(r.pdImposta));
        rs.ScriviCampo(k, QStringLiteral("ImpostaIndetr"), QVariant::fromValue(r.pdImpostaIndetr));
        // Forzatura belongs to the VAT group: a psForzatura given without pbConIva is not written.
        rs.ScriviCampo(k, QStringLiteral("Forzatura"), r.psForzatura);
    }
    rs.AggiornaRec(k);
}

} // namespace

const QString &LavoroCollegate::tabellaRighe() const
{
    return inArchivio ? acq.archivio->righe : acq.archivio->righeApp;
}

const QString &LavoroCollegate::tabellaIva() const
{
    return inArchivio ? acq.archivio->iva : acq.archivio->ivaApp;
}

void RicordaTipoConto(const LavoroCollegate &lav, const ContoCollegato &conto, const QString &tipo)
{
    // Replaces a type already remembered for the account. It has to run before the first line that
    // names the account if it is to spare the chart read.
    lav.tipiConto.insert(ChiaveTipoConto(conto.gruppo, conto.mastro, conto.conto), tipo);
}

bool ImportiInMonetaDitta(const LavoroCollegate &lav)
{
    // The currency codes are compared without regard to case, so "eur" and "EUR" are the same
    // currency and the line's own entry-currency amounts are kept.
    return lav.acq.mov.osMoneta.compare(lav.ctx.gsMonetaDitta, Qt::CaseInsensitive) != 0
        && !UgualeTesto(lav.acq.inValuta, "S");
}

void CreaIntraCeeDett(
    const LavoroCollegate &lav, GestRecDat &pgRecDat, const QString &psRecDet, const RigaCollegata &riga)
{
    ScriviRiga(lav, pgRecDat, psRecDet, riga);
}

void CreaRevChargeDett(
    const LavoroCollegate &lav, GestRecDat &pgRecDat, const QString &psRecDet, const RigaCollegata &riga)
{
    ScriviRiga(lav, pgRecDat, psRecDet, riga);
}

void CreaImportNoCeeDett(
    const LavoroCollegate &lav, GestRecDat &pgRecDat, const QString &psRecDet, const RigaCollegata &riga)
{
    ScriviRiga(lav, pgRecDat, psRecDet, riga);
}

} // namespace pn
