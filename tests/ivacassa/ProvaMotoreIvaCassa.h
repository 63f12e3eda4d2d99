#pragma once

// A company under VAT on a cash basis on which the whole engine runs: the transfer accounts and
// causal, a sales invoice causal, a collection causal ("G", no VAT register), VAT code 22, cash
// invoices and their collections in the journal, and the run as the journal header calls it
// (one date and one number) or over a period.

#include "aggiva/AggIvaProg.h"
#include "ivacassa/CopieCassa.h"
#include "ivacassa/MotoreIvaCassa.h"
#include "ivacassa/PassoPagamenti.h"
#include "ivacassa/PassoScaduti.h"
#include "ivacassa/ProvaPassoFatture.h"
#include "ivacassa/SaldoCassa.h"

#include <QStringList>
#include <vector>

namespace pn::test {

// Counts what a pass shows of its progress.
class AvanzamentoContato : public AvanzamentoElab
{
public:
    void Prepara() override { ++preparato; }
    void Avvia(int32_t t, const QString &) override { totale = t; }
    void Avanza(int32_t) override { ++avanzamenti; }
    void Chiudi() override { ++chiuso; }
    int preparato = 0, chiuso = 0, avanzamenti = 0;
    int32_t totale = -1;
};

// A cash-basis line of a collection: the document it pays and its amount.
struct LineaIncasso
{
    const char *numDoc = "F1";
    const char *dataDoc = "2025-03-10";
    const char *importo = "610";
    const char *conto = "0501001";
    const char *dareAvere = "A";
};

class BaseMotoreIvaCassa : public BasePassoFatture
{
public:
    bool ApriMotore(MotoreProva motore)
    {
        if (!ApriPasso(motore))
            return false;
        run->saldo = &saldoMotore;
        run->copia = &copiaMotore;
        const char *const conti[][4] = { { "IvaCassaC", "25", "05", "001" }, { "IvaVen", "25", "01", "001" },
            { "IvaAcq", "25", "02", "001" }, { "IvaCassaF", "25", "06", "001" } };
        for (const auto &c : conti) {
            const QString s = QString::fromLatin1(c[0]);
            host.ImpostaParametro(QStringLiteral("CauCon.Gruppo") + s, QString::fromLatin1(c[1]));
            host.ImpostaParametro(QStringLiteral("CauCon.Mastro") + s, QString::fromLatin1(c[2]));
            host.ImpostaParametro(QStringLiteral("CauCon.Conto") + s, QString::fromLatin1(c[3]));
            esegui(QStringLiteral(
                "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo) VALUES ('%1', '%2', '%3', '1')")
                       .arg(QString::fromLatin1(c[1]), QString::fromLatin1(c[2]), QString::fromLatin1(c[3])));
        }
        const char *const parametri[][2] = { { "CauCon.CauGirIva", "GI" }, { "Coge.Azzera", "S" },
            { "CoGe.DataInizCont", "01/01/2025" }, { "CoGe.AnnoCorr", "2025" } };
        for (const auto &[nome, valore] : parametri)
            host.ImpostaParametro(QString::fromLatin1(nome), QString::fromLatin1(valore));
        causalePasso({});
        causalePasso({ .codice = "NV", .segnoPrinc = "A", .notaVar = "S" });
        causalePasso({ .codice = "GI", .tipoReg = nullptr, .tipoCausale = "G" });
        causalePasso({ .codice = "IN", .tipoReg = nullptr, .tipoCausale = "G", .segnoPrinc = "A" });
        codicePasso({});
        conto("0501002", "2026-01-01");
        return true;
    }

    // A cash-basis sales invoice of `totale` (taxable and tax at 22 %) on the customer `cliente`.
    void fatturaCassa(int numReg, const char *numDoc = "F1", const char *data = "2025-03-10",
        const char *totale = "1220", const char *imponibile = "1000", const char *imposta = "220",
        const char *cliente = "0501001")
    {
        testataPasso({ .numReg = numReg,
                         .dataReg = data,
                         .numDoc = numDoc,
                         .dataDoc = data,
                         .conto = cliente,
                         .totale = totale },
            { { .iva = "22", .imponibile = imponibile, .imposta = imposta } });
    }

    // A collection registration with its cash-basis lines (lines 1, 2, …) and, when given, the
    // date of the collection apart from the registration's.
    void incasso(int numReg, const char *dataReg,
        const std::vector<LineaIncasso> &linee = { LineaIncasso {} }, const char *dataIncasso = nullptr,
        int anno = 2025)
    {
        registrazione({ .anno = anno,
            .numReg = numReg,
            .dataReg = dataReg,
            .causale = "IN",
            .numDoc = nullptr,
            .dataDoc = nullptr,
            .ivaPerCassa = "N" });
        if (dataIncasso)
            esegui(QStringLiteral("UPDATE MovPnTes SET DataIncasso = %1 WHERE Anno = %2 AND NumReg = %3")
                       .arg(Tx(dataIncasso))
                       .arg(anno)
                       .arg(numReg));
        int n = 0;
        for (const LineaIncasso &l : linee)
            riga({ .anno = anno,
                .numReg = numReg,
                .rigReg = ++n,
                .conto = l.conto,
                .preDoc = "",
                .numDoc = l.numDoc,
                .dataDoc = l.dataDoc,
                .dareAvere = l.dareAvere,
                .importoMon = l.importo,
                .importo = l.importo,
                .ivaPerCassa = "S" });
    }

    // The run as the journal header asks for it: one registration, its date as both bounds.
    QString testata(
        const char *segno, int numReg, const char *data, int16_t simulaz = 0, QString *avvisi = nullptr)
    {
        ArgomentiIvaCassa a;
        a.psDataDa = a.psDataA = QString::fromLatin1(data);
        a.psNumRegDa = a.psNumRegA = QString::number(numReg);
        a.psSegno = QString::fromLatin1(segno);
        a.piSimulaz = simulaz;
        a.psDescr = QStringLiteral("Prova");
        QString err;
        AggIvaCassa(ctx, messaggi, a, err, nullptr, avvisi);
        return err;
    }

    // A run over a period.
    QString periodo(const char *segno, const char *da, const char *a, int16_t simulaz = 0)
    {
        ArgomentiIvaCassa arg;
        arg.psDataDa = QString::fromLatin1(da);
        arg.psDataA = QString::fromLatin1(a);
        arg.psSegno = QString::fromLatin1(segno);
        arg.piSimulaz = simulaz;
        arg.psDescr = QStringLiteral("Prova");
        QString err;
        AggIvaCassa(ctx, messaggi, arg, err);
        return err;
    }

    // One payment pass of the run's context.
    QString pagamenti(const char *segno, const char *da, const char *a, int16_t simulaz = 0,
        int16_t ricalcolo = 0, const char *numero = nullptr, QString err = {})
    {
        ArgomentiIvaCassa arg;
        arg.psDataDa = QString::fromLatin1(da);
        arg.psDataA = QString::fromLatin1(a);
        arg.psSegno = QString::fromLatin1(segno);
        arg.piSimulaz = simulaz;
        arg.piRicalcolo = ricalcolo;
        if (numero)
            arg.psNumRegDa = arg.psNumRegA = QString::fromLatin1(numero);
        preparaRun(arg.psSegno, simulaz);
        run->mbRicalcolo = ricalcolo != 0;
        AggIvaCassaPagamenti(*run, arg, QStringLiteral("Prova - Pagamenti"), err, &avanzamento);
        return err;
    }

    // The collections of both ledgers: "[App:]numReg/line amount side credit-note".
    QStringList incassi()
    {
        QStringList r;
        for (const char *t : { "MovPnCassaIncassi", "MovPnCassaIncassiApp" })
            for (const QString &s :
                righe(QStringLiteral("SELECT NumReg, RigReg, Importo, DareAvere, IncNotaVar FROM %1 "
                                     "ORDER BY NumReg, RigReg")
                          .arg(QLatin1String(t))))
                r << (QLatin1String(t).endsWith(QLatin1String("App")) ? QStringLiteral("App:") : QString())
                        + s;
        return r;
    }

    // The VAT shares of the collections: "numReg year/period taxable/tax".
    QStringList quote(const char *tabella = "MovPnCassaIncDet")
    {
        return righe(
            QStringLiteral("SELECT NumReg, AnnoPer, Periodo, Imponibile, Imposta, PassatoAnno FROM %1 ORDER "
                           "BY NumReg, RigReg")
                .arg(QLatin1String(tabella)));
    }

    // The transfer registrations in the journal: date and amount of line 1.
    QStringList giri()
    {
        return righe(
            QStringLiteral("SELECT T.DataReg, D.DareAvere, D.Importo FROM MovPnTes T INNER JOIN MovPnDett "
                           "D ON D.Anno = T.Anno AND D.NumReg = T.NumReg AND D.RigReg = 1 WHERE "
                           "T.Causale = 'GI' ORDER BY T.DataReg, T.NumReg"));
    }

    // Every row of the tables a run may touch, as text: the journal, the ledger and its twins, the
    // progressives and their twins (amount rows only where some amount is not zero), the account
    // progressives and the summaries.
    QStringList istantanea(bool gemelle = false)
    {
        QStringList r;
        const char *const tabelle[] = { "MovPnTes", "MovPnDett", "MovPnIva", "MovPnCassaTes", "MovPnCassaDet",
            "MovPnCassaIncassi", "MovPnCassaIncDet", "IvaRiep", "Plafond" };
        for (const char *t : tabelle) {
            const QString nome = QString::fromLatin1(t)
                + (gemelle && QLatin1String(t).startsWith(QLatin1String("MovPnCassa")) ? QStringLiteral("App")
                                                                                       : QString());
            if (gemelle && !nome.endsWith(QLatin1String("App")))
                continue;
            for (const QString &s : righe(QStringLiteral("SELECT * FROM ") + nome))
                r << nome + u' ' + s;
        }
        const QStringList chiaveProg { QStringLiteral("Anno"), QStringLiteral("Iva"),
            QStringLiteral("TipoReg"), QStringLiteral("Pref"), QStringLiteral("Periodo") };
        for (const char *t : { "IvaProg", "IvaProgApp" })
            if (QLatin1String(t).endsWith(QLatin1String("App")) == gemelle)
                for (const QString &s : importi(QString::fromLatin1(t), chiaveProg))
                    r << QString::fromLatin1(t) + u' ' + s;
        const QStringList chiavePeriodo { QStringLiteral("Anno"), QStringLiteral("DitAttivita"),
            QStringLiteral("Periodo") };
        for (const char *t : { "IvaProgPeriod", "IvaProgPeriodApp" })
            if (QLatin1String(t).endsWith(QLatin1String("App")) == gemelle)
                for (const QString &s : importi(QString::fromLatin1(t), chiavePeriodo))
                    r << QString::fromLatin1(t) + u' ' + s;
        if (!gemelle) {
            for (const QString &s : importi(QStringLiteral("PdcProgIva"),
                     { QStringLiteral("Anno"), QStringLiteral("PartTipo"), QStringLiteral("CoPartGruppo"),
                         QStringLiteral("CoPartMastro"), QStringLiteral("CoPartConto"),
                         QStringLiteral("CliCoint") }))
                r << QStringLiteral("PdcProgIva ") + s;
            for (const QString &s : importi(QStringLiteral("PdcProg"),
                     { QStringLiteral("Anno"), QStringLiteral("PartTipo"), QStringLiteral("CoPartGruppo"),
                         QStringLiteral("CoPartMastro"), QStringLiteral("CoPartConto") }))
                r << QStringLiteral("PdcProg ") + s;
        }
        r.sort();
        return r;
    }

    using BasePassoFatture::esegui;
    using BasePassoFatture::libro;
    using BasePassoFatture::riepilogo;
    using BasePassoFatture::statoIva;
    using BasePassoFatture::testataPasso;

    SaldoDocCassaMotore saldoMotore;
    CopiaDocCassaMotore copiaMotore;
    AvanzamentoContato avanzamento;
};

} // namespace pn::test
