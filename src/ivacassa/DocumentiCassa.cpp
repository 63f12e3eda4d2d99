#include "ivacassa/DocumentiCassa.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "ivacassa/CercaDocCassa.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"

#include <QSqlQuery>

namespace pn {

namespace {

constexpr int32_t kPrimoSimulato = 1000000000;

} // namespace

QDate DataSaldoDocumento(const QDate &dataDoc)
{
    return ggUtil().CreaData(dataDoc.day(), dataDoc.month(), dataDoc.year() + 1);
}

int32_t NuovoIdentifCassa(ContestoIvaCassa &run)
{
    const Contesto &ctx = run.ctx;
    QString sql = QStringLiteral("SELECT MAX(Identif) FROM ") + run.msTabCassaTes;
    if (run.miSimulaz == 1)
        sql += QStringLiteral(" WHERE Identif >= ") + LitSql(kPrimoSimulato, tiposql::Lungo);
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione, sql);
    const int32_t massimo = q.next() ? ggUtil().CLungo(q.value(0)) : 0;
    if (massimo == 0)
        return run.miSimulaz == 1 ? kPrimoSimulato : 1;
    return massimo + 1;
}

bool InsDocCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    int32_t &plIdentif, Valuta &pdImporto, int16_t piAnnoIva, int16_t piPeriodoIva, int16_t piSoloVerifica)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    QString tipo, riferimento, recDoc;
    auto campo = [&](const char *nome) { return pgRecDat.LeggiCampo(psRecDat, QString::fromLatin1(nome)); };
    auto testo = [&](const char *nome) { return campo(nome).toString(); };
    auto rifiuta = [&](const QString &perche) {
        psMsgErr += ACapo + QStringLiteral(" Impossibile inserire ") + tipo + u' ' + riferimento + perche;
        return false;
    };
    try {
        const bool nota = UgualeRidotto(testo("Causali.NotaVar"), QStringLiteral("S"));
        tipo = nota ? QStringLiteral("Nota di variazione") : QStringLiteral("Fattura");
        const QDate dataDoc = u.CData(campo("MovPnTes.DataDoc"));
        riferimento = testo("MovPnTes.PreDoc") + u' ' + testo("MovPnTes.NumDoc") + u' ' + DataTesto(dataDoc);
        const int16_t anno = u.CIntero(campo("MovPnTes.Anno"));
        const int32_t numReg = u.CLungo(campo("MovPnTes.NumReg"));

        if (piSoloVerifica == 0) {
            // The total in the management currency, as the VAT detail is.
            QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
                QStringLiteral(
                    "SELECT Importo FROM MovPnDett WHERE MovPnDett.Anno = %1 AND MovPnDett.NumReg = "
                    "%2 AND MovPnDett.RigReg = 1")
                    .arg(LitSql(anno, tiposql::Intero), LitSql(numReg, tiposql::Lungo)));
            if (!q.next())
                return rifiuta(QStringLiteral(" perchè manca la riga 1 della registrazione"));
            pdImporto = u.CValuta(q.value(0));
        }

        if (nota) {
            ChiaveDocCassa orig;
            orig.preDoc = testo("MovPnTes.PreDocOrig");
            orig.numDoc = testo("MovPnTes.NumDocOrig");
            orig.dataDoc = u.CData(campo("MovPnTes.DataDocOrig"), true);
            orig.gruppo = testo("MovPnIva.GruppoPartita");
            orig.mastro = testo("MovPnIva.MastroPartita");
            orig.conto = testo("MovPnIva.ContoPartita");
            plIdentif = -1;
            if (orig.dataDoc != DataVuota) {
                int16_t nessuna = 0;
                plIdentif = CercaDocCassa(run, pgRecDat, recDoc, orig, nessuna, false);
            }
            if (plIdentif == -1) {
                pgRecDat.ChiudiRecDat(recDoc);
                return rifiuta(
                    QStringLiteral(" perchè la registrazione della fattura a cui si riferisce non è "
                                   "aggiornata"));
            }
            // Checked with the run's own direction: taking a note out looks at later operations only.
            QString reg, motivo;
            if (ContrSeqOperaz(run, pgRecDat, recDoc, u.CData(campo("MovPnTes.DataReg"), true), numReg, reg,
                    motivo, run.msSegno, false)
                && !run.mbRicalcolo) {
                pgRecDat.ChiudiRecDat(recDoc);
                return rifiuta(
                    QStringLiteral(" perchè esiste operazione (registrazione: %1) %2").arg(reg, motivo));
            }
            if (piSoloVerifica != 0) {
                pgRecDat.ChiudiRecDat(recDoc);
                return true;
            }
            const QString t = run.msTabCassaTes + u'.';
            const bool stessoSegno = UgualeRidotto(testo("Causali.SegnoPrinc"),
                pgRecDat.LeggiCampo(recDoc, t + QStringLiteral("SegnoPrinc")).toString());
            const Valuta prima = u.CValuta(pgRecDat.LeggiCampo(recDoc, t + QStringLiteral("ImpNotaVar")));
            const Valuta dopo = u.Arrotonda(
                stessoSegno ? prima + pdImporto : prima - pdImporto, u"A", 1, -run.giNumDecMonDitta);
            pgRecDat.ModificaRec(recDoc);
            pgRecDat.ScriviCampo(recDoc, QStringLiteral("ImpNotaVar"), QVariant::fromValue(dopo));
            pgRecDat.AggiornaRec(recDoc);
            const bool fatto = run.AggSaldoDocCassa(psMsgErr, pgRecDat, recDoc,
                u.CData(campo("PianoConti.DataProcConcDa")), u.CData(campo("PianoConti.DataProcConcA")),
                pgRecDat.LeggiCampo(recDoc, t + QStringLiteral("TipoReg")).toString());
            pgRecDat.ChiudiRecDat(recDoc);
            return fatto;
        }

        if (piSoloVerifica != 0)
            return true;
        // Without its date a document would have no deadline.
        if (!dataDoc.isValid() || dataDoc == DataVuota)
            return rifiuta(QStringLiteral(" perchè manca la data del documento"));
        plIdentif = NuovoIdentifCassa(run);
        const QString insert
            = QStringLiteral(
                "INSERT INTO %1 (PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, ContoPartita, "
                "AnnoReg, NumReg, DataSaldo, ImpTotale, Saldato, SegnoPrinc, TipoReg, AnnoIva, "
                "PeriodoIva, PreProt, NumProt, DataProt, Identif) VALUES (%2, %3, %4, %5, %6, %7, %8, "
                "%9, %10, %11, 'N', %12, %13, %14, %15, %16, %17, %18, %19)")
                  .arg(run.msTabCassaTes, LitSql(testo("MovPnTes.PreDoc"), tiposql::Testo),
                      LitSql(testo("MovPnTes.NumDoc"), tiposql::Testo), LitSql(dataDoc, tiposql::Data),
                      LitSql(testo("MovPnIva.GruppoPartita"), tiposql::Testo),
                      LitSql(testo("MovPnIva.MastroPartita"), tiposql::Testo),
                      LitSql(testo("MovPnIva.ContoPartita"), tiposql::Testo), LitSql(anno, tiposql::Intero),
                      LitSql(numReg, tiposql::Lungo))
                  .arg(LitSql(DataSaldoDocumento(dataDoc), tiposql::Data),
                      LitSql(QVariant::fromValue(pdImporto), tiposql::Importo),
                      LitSql(testo("Causali.SegnoPrinc"), tiposql::Testo),
                      LitSql(testo("Causali.TipoReg"), tiposql::Testo), LitSql(piAnnoIva, tiposql::Intero),
                      LitSql(piPeriodoIva, tiposql::Intero),
                      LitSql(testo("MovPnTes.PreProt"), tiposql::Testo),
                      LitSql(pgRecDat.LeggiCampoNull(psRecDat, QStringLiteral("MovPnTes.NumProt")),
                          tiposql::Lungo),
                      LitSql(pgRecDat.LeggiCampoNull(psRecDat, QStringLiteral("MovPnTes.DataProt")),
                          tiposql::Data))
                  .arg(LitSql(plIdentif, tiposql::Lungo));
        // The document's key is unique: a second copy of it adds no row.
        const int32_t righe = ctx.Db().Scrivi(
            ctx.gsConnessione, ctx.Db().dialetto(ctx.gsConnessione).InserisciSenzaDoppioni(insert));
        if (righe != 1)
            return rifiuta(QStringLiteral(" perchè già esistente: registrazione non aggiornata"));
        return true;
    } catch (const ErroreVb &e) {
        pgRecDat.ChiudiRecDat(recDoc);
        psMsgErr += ACapo + QStringLiteral(" Impossibile inserire ") + tipo + u' ' + riferimento
            + QStringLiteral(": errore (") + QString::number(e.numero) + QStringLiteral(") - ")
            + e.descrizione;
        return false;
    }
}

QString LeggiAttivitaLibroIva(
    const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, const QString &psTipoReg, const QString &psPref)
{
    try {
        for (int scarto = 0; scarto <= 2; ++scarto) {
            QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
                QStringLiteral("SELECT LibriIva.Attivita FROM LibriIva WHERE LibriIva.Anno = %1 AND "
                               "LibriIva.TipoReg = %2 AND LibriIva.Pref = %3")
                    .arg(LitSql(int16_t(piAnno + scarto), tiposql::Intero), LitSql(psTipoReg, tiposql::Testo),
                        LitSql(psPref, tiposql::Testo)));
            if (q.next())
                return q.value(0).isNull() ? QString() : q.value(0).toString();
        }
    } catch (const ErroreVb &e) {
        MostraMessaggio(msg,
            QStringLiteral("Errore durante la ricerca del codice attivita abbinato al libro iva: errore ")
                + QString::number(ggUtil().NumeroErrore(e.numero)));
    }
    return {};
}

} // namespace pn
