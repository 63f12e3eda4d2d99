#pragma once

// Sound books over the demo company, on either engine, for the book checks: besides the demo's
// three general entries, a sales invoice, a purchase invoice, a cash-basis sales invoice with half
// of it collected, a receipt to be ventilated, and a reverse-charge purchase with its integration
// and closing registrations. The entries are posted by the program's posting (with their due
// dates) and brought into the VAT progressives by its VAT run; the cash-basis tables, which a
// run of their own fills, are written as that run leaves them.

#include "aggiva/AggIvaProg.h"
#include "aggiva/PassiAggIvaProg.h"
#include "header/BancoTestata.h"
#include "platform/db/Transazioni.h"
#include "store/ContabMovPn.h"
#include "support/MessaggiScriptati.h"

#include <QDate>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace pn::test {

class BancoLibri
{
public:
    struct Linea
    {
        const char *tipo, *gruppo, *mastro, *conto, *dareAvere;
        double importo;
        const char *iva = nullptr;
        double imposta = 0;
        const char *forzatura = nullptr;
        int numProt = -1; // -1: the header's protocol
        const char *preProt = ""; // with a protocol of its own
    };
    struct RigaIva
    {
        const char *iva;
        double imponibile, imposta;
    };
    struct Movimento
    {
        int numReg;
        const char *causale;
        int giorno; // of February
        const char *preProt;
        int numProt;
        const char *pagamento;
        const char *ivaPerCassa;
        std::vector<Linea> linee;
        std::vector<RigaIva> righeIva;
        const char *tipoCf = "3", *gruppoCf = "01", *mastroCf = "03", *contoCf = "101";
        int numDoc = 0; // 0: the protocol number, else the entry's number
    };

    explicit BancoLibri(MotoreProva motore)
        : banco(motore)
        , conn(banco.conn)
        , chiave(banco.chiave)
        , anno(banco.anno)
    { }

    QString Anno() const { return QString::number(anno); }
    QString DataSql(int giorno, int mese = 2) const
    {
        return QStringLiteral("'%1'").arg(QDate(anno, mese, giorno).toString(Qt::ISODate));
    }
    void Esegui(const QString &sql) { EseguiInTransazione(conn, chiave, sql); }

    static QString NumDoc(const Movimento &m)
    {
        return QString::number(m.numDoc != 0 ? m.numDoc : m.numProt > 0 ? m.numProt : m.numReg);
    }

    // Writes an entry into the header and the working tables and posts it with its due dates.
    void Posta(const Movimento &m)
    {
        const QString a = Anno();
        const QString data = DataSql(m.giorno);
        // A register without a prefix of its own is ".", as the journal names it.
        const QString preProt
            = QStringLiteral("'%1'").arg(*m.preProt ? QString::fromLatin1(m.preProt) : QStringLiteral("."));
        Esegui(QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, "
            "PreDoc, NumDoc, DataDoc, Pagamento, Moneta, Cambio, InValuta, BlackList, "
            "RifAnniPrec, OperazRilev, IvaPerCassa) VALUES (%1, %2, %3, '%4', %5, %6, %3, '', "
            "'%7', %3, %8, 'Euro', 1, 'N', 'N', 'N', 'N', '%9')")
                   .arg(a)
                   .arg(m.numReg)
                   .arg(data, QString::fromLatin1(m.causale), preProt)
                   .arg(m.numProt)
                   .arg(NumDoc(m))
                   .arg(m.pagamento ? QStringLiteral("'%1'").arg(QString::fromLatin1(m.pagamento))
                                    : QStringLiteral("NULL"),
                       QString::fromLatin1(m.ivaPerCassa)));
        int rig = 0;
        for (const Linea &l : m.linee) {
            ++rig;
            const QString testo = [](const char *t) {
                return t ? QStringLiteral("'%1'").arg(QString::fromLatin1(t)) : QStringLiteral("NULL");
            }(l.iva);
            Esegui(QStringLiteral(
                "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, PreProt, NumProt, DataProt, PreDoc, "
                "NumDoc, DataDoc, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, DareAvere, "
                "Importo, "
                "ImportoMon, Cambio, Iva, Imposta, ImpostaMon, Forzatura, IvaPerCassa) VALUES (%1, %2, %3, "
                "%3, "
                "%4, %5, %6, '', '%7', %6, '%8', '%9', '%10', '%11', '%12', %13, %13, 1, %14, %15, %15, %16, "
                "'%17')")
                       .arg(a)
                       .arg(m.numReg)
                       .arg(rig)
                       .arg(l.numProt >= 0 ? QStringLiteral("'%1'").arg(QString::fromLatin1(l.preProt))
                                           : preProt)
                       .arg(l.numProt >= 0 ? l.numProt : m.numProt)
                       .arg(data)
                       .arg(NumDoc(m))
                       .arg(QString::fromLatin1(l.tipo), QString::fromLatin1(l.gruppo),
                           QString::fromLatin1(l.mastro), QString::fromLatin1(l.conto),
                           QString::fromLatin1(l.dareAvere))
                       .arg(l.importo, 0, 'f', 2)
                       .arg(testo)
                       .arg(l.imposta, 0, 'f', 2)
                       .arg(l.forzatura ? QStringLiteral("'%1'").arg(QString::fromLatin1(l.forzatura))
                                        : QStringLiteral("NULL"),
                           QString::fromLatin1(m.ivaPerCassa)));
        }
        int rigaIva = 0;
        for (const RigaIva &r : m.righeIva)
            Esegui(QStringLiteral(
                "INSERT INTO MovPnIvaApp (Anno, NumReg, RigaIva, Iva, TipoPartita, GruppoPartita, "
                "MastroPartita, ContoPartita, Imponibile, Imposta, ImponibileMon, ImpostaMon, "
                "ImponibileND, ImpostaND) VALUES (%1, %2, %3, '%4', '%5', '%6', '%7', '%8', %9, "
                "%10, %9, %10, 0, 0)")
                       .arg(a)
                       .arg(m.numReg)
                       .arg(++rigaIva)
                       .arg(QString::fromLatin1(r.iva), QString::fromLatin1(m.tipoCf),
                           QString::fromLatin1(m.gruppoCf), QString::fromLatin1(m.mastroCf),
                           QString::fromLatin1(m.contoCf))
                       .arg(r.imponibile, 0, 'f', 2)
                       .arg(r.imposta, 0, 'f', 2));
        ArgContabMovPn arg;
        arg.psFileTes = QStringLiteral("MovPnTes");
        arg.psFileDett = QStringLiteral("MovPnDettApp");
        arg.psFileIva = QStringLiteral("MovPnIvaApp");
        arg.pbCreaScad = true;
        arg.piAnno = static_cast<int16_t>(anno);
        arg.plNumRegDa = m.numReg;
        arg.plNumRegA = m.numReg;
        arg.psTipoArc = QStringLiteral("N");
        MessaggiScriptati nessuno;
        {
            Transazione t(conn, chiave);
            // The fixture plays the holder of the entry whose working rows it wrote.
            conn.SegnaTenuta(chiave);
            ContabMovPn(gContesto(), nessuno, arg);
            t.conferma();
        }
        ASSERT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    }

    // The year of entries, posted and brought into the VAT progressives; with `mensile` both
    // activities settle monthly, else quarterly as the demo has them.
    void Riempi(bool mensile = false)
    {
        if (mensile)
            Esegui(QStringLiteral("UPDATE IvaRiep SET TipoLiq = 'M' WHERE Anno = %1").arg(anno));
        // February: the second month, or the first quarter.
        const int periodo = mensile ? 2 : 1;
        // A reverse-charge purchase closes through an integration registration in the sales
        // register and a closing registration on the supplier; receipts are ventilated.
        Esegui(QStringLiteral("INSERT INTO Causali (Causale, Descrizione, TipoCausale, TipoReg, SegnoPrinc, "
                              "CausConcatenata, IntraCee, RevCharge, ImportNoCee) VALUES ('AUTRC', "
                              "'Autofattura reverse charge', 'V', 'V', 'D', 'CHRC', 'N', 'N', 'N')"));
        Esegui(QStringLiteral(
            "INSERT INTO Causali (Causale, Descrizione, TipoCausale, SegnoPrinc, IntraCee, "
            "RevCharge, ImportNoCee) VALUES ('CHRC', 'Chiusura reverse charge', 'G', 'D', 'N', "
            "'N', 'N')"));
        Esegui(QStringLiteral("UPDATE Causali SET CausConcatenata = 'AUTRC' WHERE Causale = 'FARC'"));
        // The fixture's own professional and withholding causals in place of the demo's.
        Esegui(QStringLiteral("DELETE FROM Causali WHERE Causale IN ('FAP', 'RIT')"));
        Esegui(QStringLiteral(
            "INSERT INTO Causali (Causale, Descrizione, TipoCausale, TipoReg, SegnoPrinc, "
            "CausRit, IntraCee, RevCharge, ImportNoCee) VALUES ('FAP', 'Parcella professionista', "
            "'A', 'A', 'A', 'RIT', 'N', 'N', 'N')"));
        Esegui(QStringLiteral(
            "INSERT INTO Causali (Causale, Descrizione, TipoCausale, SegnoPrinc, IntraCee, "
            "RevCharge, ImportNoCee) VALUES ('RIT', 'Ritenuta d''acconto', 'G', 'D', 'N', 'N', "
            "'N')"));
        Esegui(QStringLiteral("UPDATE Causali SET TipoCausale = 'CV' WHERE Causale = 'RIC'"));

        // the opening of the bank account: an opening balance, not progressives
        Esegui(QStringLiteral(
            "INSERT INTO Causali (Causale, Descrizione, TipoCausale, SegnoPrinc, IntraCee, "
            "RevCharge, ImportNoCee) VALUES ('APE', 'Apertura conti', 'AP', 'D', 'N', 'N', 'N')"));
        Posta({ 9, "APE", 1, ".", 0, nullptr, "N",
            { { "1", "01", "02", "002", "D", 5000 }, { "1", "03", "01", "001", "A", 5000 } }, {} });
        // sales invoice, 30 days
        Posta({ 10, "FV", 10, "", 1, "BB30", "N",
            { { "3", "01", "03", "101", "D", 1220 }, { "1", "05", "01", "001", "A", 1000, "22", 220 },
                { "1", "02", "02", "001", "A", 220, nullptr, 0, "I" } },
            { { "22", 1000, 220 } } });
        // purchase invoice at two rates
        Posta({ 11, "FA", 12, "", 1, "BB30", "N",
            { { "2", "02", "01", "201", "A", 1160 }, { "1", "04", "01", "001", "D", 500, "22", 110 },
                { "1", "04", "01", "001", "D", 500, "10", 50 },
                { "1", "01", "04", "001", "D", 160, nullptr, 0, "I" } },
            { { "22", 500, 110 }, { "10", 500, 50 } }, "2", "02", "01", "201" });
        // sales invoice with VAT on a cash basis, half collected
        Posta({ 12, "FV", 14, "", 2, "BB30", "S",
            { { "3", "01", "03", "102", "D", 1220 }, { "1", "05", "01", "002", "A", 1000, "22", 220 },
                { "1", "02", "02", "001", "A", 220, nullptr, 0, "I" } },
            { { "22", 1000, 220 } }, "3", "01", "03", "102" });
        // receipts of the day, to be ventilated
        Posta({ 13, "RIC", 15, "", 1, nullptr, "N",
            { { "1", "01", "01", "001", "D", 122 }, { "1", "05", "01", "001", "A", 122 } },
            { { "", 122, 0 } }, "1", "01", "01", "001" });
        // collection of half the cash-basis invoice
        Posta({ 14, "INC", 20, ".", 0, nullptr, "N",
            { { "3", "01", "03", "102", "A", 610 }, { "1", "01", "02", "001", "D", 610 } }, {} });
        // invoices of the second sales book and of the margin-scheme purchases book, under payment
        // terms of two and three instalments (the VAT as an instalment of its own) and of a 40 %
        // advance and the balance
        Posta({ 15, "FV", 16, "B", 1, "RB60", "N",
            { { "3", "01", "03", "101", "D", 2440 }, { "1", "05", "01", "001", "A", 2000, "22", 440 },
                { "1", "02", "02", "001", "A", 440, nullptr, 0, "I" } },
            { { "22", 2000, 440 } } });
        Posta({ 16, "FV", 17, "B", 2, "RB3IVA", "N",
            { { "3", "01", "03", "103", "D", 1100.01 }, { "1", "05", "01", "002", "A", 1000.01, "10", 100 },
                { "1", "02", "02", "001", "A", 100, nullptr, 0, "I" } },
            { { "10", 1000.01, 100 } }, "3", "01", "03", "103" });
        Posta({ 17, "FA", 18, "M", 1, "BB4060", "N",
            { { "2", "02", "01", "203", "A", 610 }, { "1", "04", "02", "001", "D", 500, "22", 110 },
                { "1", "01", "04", "001", "D", 110, nullptr, 0, "I" } },
            { { "22", 500, 110 } }, "2", "02", "01", "203" });
        // a professional's invoice whose withholding its own registration took off the supplier
        // first: the supplier is paid the rest
        Posta({ 18, "RIT", 19, ".", 0, nullptr, "N",
            { { "2", "02", "01", "203", "D", 200, nullptr, 0, nullptr, 2, "M" },
                { "1", "02", "03", "001", "A", 200, nullptr, 0, nullptr, 2, "M" } },
            {}, "3", "01", "03", "101", 2 });
        Posta({ 19, "FAP", 19, "M", 2, "BB30", "N",
            { { "2", "02", "01", "203", "A", 1220 }, { "1", "04", "02", "001", "D", 1000, "22", 220 },
                { "1", "01", "04", "001", "D", 220, nullptr, 0, "I" } },
            { { "22", 1000, 220 } }, "2", "02", "01", "203" });
        // reverse-charge purchase: the supplier is paid the taxable, the VAT goes through the
        // linked customer
        Posta({ 20, "FARC", 22, "", 2, "BB30", "N",
            { { "2", "02", "01", "201", "A", 1220 }, { "1", "04", "01", "001", "D", 1000, "RC22", 220 },
                { "1", "01", "04", "001", "D", 220, nullptr, 0, "I" } },
            { { "RC22", 1000, 220 } }, "2", "02", "01", "201" });
        Posta({ 21, "AUTRC", 22, "", 3, nullptr, "N",
            { { "3", "01", "03", "104", "D", 1220 }, { "1", "05", "01", "001", "A", 1000, "RC22", 220 },
                { "1", "02", "02", "001", "A", 220, nullptr, 0, "I" } },
            { { "RC22", 1000, 220 } }, "3", "01", "03", "104" });
        Posta({ 22, "CHRC", 22, ".", 0, nullptr, "N",
            { { "2", "02", "01", "201", "D", 220, nullptr, 0, nullptr, 2 },
                { "1", "05", "01", "001", "D", 1000, nullptr, 0, nullptr, 3 },
                { "3", "01", "03", "104", "A", 1220, nullptr, 0, nullptr, 3 } },
            {} });
        Esegui(
            QStringLiteral("UPDATE LibriIva SET NumDoc = 3 WHERE Anno = %1 AND TipoReg = 'V' AND Pref = '.'")
                .arg(anno));
        Esegui(
            QStringLiteral("UPDATE LibriIva SET NumDoc = 2 WHERE Anno = %1 AND TipoReg = 'A' AND Pref = '.'")
                .arg(anno));
        Esegui(
            QStringLiteral("UPDATE LibriIva SET NumDoc = 1 WHERE Anno = %1 AND TipoReg = 'C' AND Pref = '.'")
                .arg(anno));
        Esegui(
            QStringLiteral("UPDATE LibriIva SET NumDoc = 2 WHERE Anno = %1 AND TipoReg = 'V' AND Pref = 'B'")
                .arg(anno));
        Esegui(
            QStringLiteral("UPDATE LibriIva SET NumDoc = 2 WHERE Anno = %1 AND TipoReg = 'A' AND Pref = 'M'")
                .arg(anno));

        ParametriAggIva par;
        par.dataDa = QDate(anno, 1, 1);
        par.dataA = QDate(anno, 12, 31);
        par.descrizione = QStringLiteral("Aggiornamento IVA");
        PassiAggIvaProg passi(gContesto(), par, QString());
        const QString errore = AggIvaProg(gContesto(), par, nullptr, &passi);
        ASSERT_TRUE(errore.isEmpty()) << errore.toStdString();

        // The cash-basis document of invoice 12 and the share of its collection.
        const QDate dataDoc(anno, 2, 14);
        Esegui(QStringLiteral(
            "INSERT INTO MovPnCassaTes (Identif, PreDoc, NumDoc, DataDoc, GruppoPartita, "
            "MastroPartita, ContoPartita, AnnoReg, NumReg, DataSaldo, ImpTotale, Saldato, "
            "SegnoPrinc, TipoReg, AnnoIva, PeriodoIva, PreProt, NumProt, DataProt) VALUES (1, '', "
            "'2', %1, '01', '03', '102', %2, 12, %3, 1220, 'N', 'D', 'V', %2, 2, '', 2, %1)")
                   .arg(DataSql(14), Anno(),
                       QStringLiteral("'%1'").arg(dataDoc.addYears(1).toString(Qt::ISODate))));
        Esegui(
            QStringLiteral("INSERT INTO MovPnCassaDet (Identif, Iva, AnnoReg, NumReg, RigIva, Imponibile, "
                           "Imposta, ImponibileVar, ImpostaVar) VALUES (1, '22', %1, 12, 1, 1000, 220, 0, 0)")
                .arg(anno));
        Esegui(QStringLiteral(
            "INSERT INTO MovPnCassaIncassi (Identif, AnnoReg, NumReg, RigReg, Importo, DareAvere, "
            "AnnoMovIva, NumRegMovIva, IncNotaVar) VALUES (1, %1, 14, 1, 610, 'A', -1, 0, 'N')")
                   .arg(anno));
        Esegui(QStringLiteral(
            "INSERT INTO MovPnCassaIncDet (Identif, Iva, AnnoPer, Periodo, AnnoReg, NumReg, RigReg, "
            "Imponibile, Imposta, PassatoAnno) VALUES (1, '22', %1, %2, %1, 14, 1, 500, 110, 'N')")
                   .arg(anno)
                   .arg(periodo));
        Esegui(
            QStringLiteral("UPDATE IvaProg SET ImponibIvaCassaIncPag = 500, ImpostaIvaCassaIncPag = 110, "
                           "ImponibIvaCassaIncPagAnno = 500, ImpostaIvaCassaIncPagAnno = 110 WHERE Anno = %1 "
                           "AND Iva = '22' AND TipoReg = 'V' AND Pref = '.' AND Periodo = %2")
                .arg(anno)
                .arg(periodo));
    }

    BancoTestata banco;
    DbConn &conn;
    QString chiave;
    int anno;
};

} // namespace pn::test
