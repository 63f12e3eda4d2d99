#pragma once

// A cash-basis document with its VAT detail, the run that works on it with the engine's own
// settlement, and what the tests of collections, settlement and removal look at: the document's
// state columns, its year-end rows and the transfer registrations in the journal.

#include "ProvaIvaCassa.h"
#include "ivacassa/ContestoIvaCassa.h"
#include "ivacassa/IncassiCassa.h"
#include "ivacassa/SaldoCassa.h"
#include "platform/db/Transazioni.h"

#include <memory>
#include <string>
#include <tuple>

namespace pn::test {

template<typename Caso>
std::string NomeCasoIncassi(const ::testing::TestParamInfo<std::tuple<MotoreProva, Caso>> &info)
{
    return std::string(std::get<1>(info.param).nome)
        + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
}

class BaseIncassiCassa : public DbProvaCaso, public DittaIvaCassa
{
protected:
    bool AvviaIncassi(MotoreProva motore)
    {
        if (!Apri(motore))
            return false;
        Prepara(conn, chiave, ctx);
        host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
        corsa = std::make_unique<ContestoIvaCassa>(ctx, messaggi);
        corsa->saldo = &saldoMotore;
        corsa->mtDataElab = QDate(2026, 6, 30);
        return true;
    }
    void FermaIncassi()
    {
        recDat.ChiudiRecDat(rec);
        corsa.reset();
        Chiudi();
    }

    // Document 1 (sales, total 122, deadline 15/01/2027) with one code 22 (100 + 22), in hand.
    void DocumentoConDettaglio(const DocumentoCassa &d = {}, const char *imponibile = "100",
        const char *imposta = "22", const char *iva = "22")
    {
        ScriviDocumento(d);
        Esegui(QStringLiteral("INSERT INTO MovPnCassaDet (Identif, Iva, AnnoReg, NumReg, RigIva, Imponibile, "
                              "Imposta) VALUES (%1, '%2', 2026, 5, 1, %3, %4)")
                   .arg(d.identif)
                   .arg(QString::fromLatin1(iva), QString::fromLatin1(imponibile),
                       QString::fromLatin1(imposta)));
        rec = ApriDocumento(d.identif);
    }

    // A collection of registration 2026/`numReg` line 2 on side `lato`, dated 10/03/2026, counted
    // in 2026 period 1, the deadline the document's.
    bool Incassa(const char *importo, int32_t numReg, const char *lato = "A", int16_t notaVar = 0,
        const char *insoluto = "N", int16_t annoPer = 2026)
    {
        Transazione t(conn, chiave);
        const bool esito
            = InsIncassoCassa(*corsa, errori, recDat, rec, Eur(importo), QString::fromLatin1(lato), 2026,
                numReg, 2, annoPer, 1, QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("101"),
                QDate(2026, 3, 10), QDate(2027, 1, 15), notaVar, QString::fromLatin1(insoluto));
        // As the runs do: a line that failed takes the registration back.
        if (esito)
            t.conferma();
        return esito;
    }
    bool Storna(int32_t numReg, int16_t annoPer = 2026)
    {
        Transazione t(conn, chiave);
        const bool esito = CancIncassoCassa(*corsa, errori, recDat, rec, 2026, numReg, 2, annoPer, 1,
            QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("101"), QDate(), QDate());
        t.conferma();
        return esito;
    }
    bool Salda(const QDate &procDa = {}, const QDate &procA = {})
    {
        Transazione t(conn, chiave);
        const bool esito = AggSaldoDocCassa(*corsa, errori, recDat, rec, procDa, procA, QStringLiteral("V"));
        t.conferma();
        return esito;
    }

    // "Saldato|ImportoFineAnno|DataAggioFine|AnnoMovIva|NumRegMovIva" of the document.
    QString Stato(int32_t identif = 1)
    {
        return Righe(
            QStringLiteral("SELECT Saldato, ImportoFineAnno, DataAggioFine, AnnoMovIva, NumRegMovIva "
                           "FROM MovPnCassaTes WHERE Identif = %1")
                .arg(identif))
            .value(0, QStringLiteral("mancante"));
    }
    // The year-end rows: code, year, period, taxable, tax.
    QStringList FineAnno()
    {
        return Righe(QStringLiteral("SELECT Iva, AnnoPer, Periodo, Imponibile, Imposta FROM MovPnCassaIncDet "
                                    "WHERE PassatoAnno = 'S' ORDER BY Iva"));
    }
    // The transfer registrations in the journal: date, side and amount of line 1.
    QStringList Giri()
    {
        return Righe(QStringLiteral(
            "SELECT T.DataReg, D.DareAvere, D.Importo FROM MovPnTes T INNER JOIN MovPnDett D ON D.Anno = "
            "T.Anno AND "
            "D.NumReg = T.NumReg AND D.RigReg = 1 WHERE T.Causale = 'GI' ORDER BY T.DataReg, T.NumReg"));
    }
    // Whether the document's key of its year-end registration names a registration in the journal.
    bool ChiaveGiroValida()
    {
        return Conta(QStringLiteral("MovPnCassaTes C"),
                   QStringLiteral(
                       "EXISTS (SELECT 1 FROM MovPnTes T WHERE T.Anno = C.AnnoMovIva AND T.NumReg = "
                       "C.NumRegMovIva AND T.Causale = 'GI')"))
            == 1;
    }

    SaldoDocCassaMotore saldoMotore;
    std::unique_ptr<ContestoIvaCassa> corsa;
    QString rec;
    QString errori;
};

} // namespace pn::test
