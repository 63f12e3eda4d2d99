#pragma once

// A company with an intra-EU purchase of 1.000,00 + VAT 220,00 already committed and posted, and
// everything its companion registrations read: causals, accounts, VAT codes, the sales-register
// numerator and the VAT summary of its activity.

#include "autom/AcquistoCollegate.h"
#include "autom/AcquistoSalvato.h"
#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <memory>
#include <tuple>

namespace pn::test {

class AziendaCollegate
{
protected:
    // False when the engine's server is not configured.
    bool Apri(MotoreProva motore)
    {
        if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            return false;
        db_ = std::make_unique<DatabaseProva>(motore);
        chiave = conn.ApriDb(db_->nome());
        ctx = ContestoProva(conn, chiave, &host);
        lock = std::make_unique<ComLock>(ctx, messaggi);
        host.ImpostaParametro(QStringLiteral("Ditta.RegIvaVen"), QStringLiteral("V"));
        Riferimenti();
        return true;
    }
    const QString &nomeDb() const { return db_->nome(); }
    void Chiudi()
    {
        lock.reset();
        conn.ChiudiTutto();
        db_.reset();
    }

public:
    // One statement in a unit of work of its own.
    void esegui(const QString &sql) { EseguiInTransazione(conn, chiave, sql); }

    // `lavoro` in the unit of work of the companion registration `numReg`, as the procedure opens
    // it: its lock taken first, so that its writers may write its working rows; the lock is let go
    // once the unit is committed.
    template<typename F> void InUnitaDellaRegistrazione(int32_t numReg, F &&lavoro)
    {
        QString handle;
        InUnitaDiLavoro(conn, chiave, [&] {
            BloccaRegistrazione(numReg, handle);
            lavoro();
        });
        lock->SbloccaRecord(handle, true);
    }
    // The lock of the companion registration `numReg`, taken in the open unit of work as the
    // procedure takes it before writing the registration's rows.
    void BloccaRegistrazione(int32_t numReg, QString &handle)
    {
        EXPECT_TRUE(
            BloccaNuovoMov(*lock, ArchivioDi(QStringLiteral("N"))->tipoGestione, 2026, numReg, handle));
    }

    // The command "Crea movimenti automatici" of the saved purchase `numReg`, whose causal asks for
    // one kind of companions: what it wrote of them; nothing when it wrote nothing.
    EsitoCollegate CreaDalComando(int32_t numReg = 7)
    {
        const std::vector<EsitoCollegate> esiti
            = CreaCollegateAcquisto(ctx, messaggi, *lock, *ArchivioDi(QStringLiteral("N")), 2026, numReg);
        EXPECT_LE(esiti.size(), 1u);
        return esiti.empty() ? EsitoCollegate() : esiti.front();
    }

protected:
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    int Conta(const QString &tabella, const QString &dove = QStringLiteral("1 = 1"))
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }

    void Riferimenti()
    {
        esegui(QStringLiteral(
            "INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc, IntraCee, CausConcatenata, "
            "Prefisso, IvaGruppo, IvaMastro, IvaConto, CoPartGruppo, CoPartMastro, CoPartConto, PartGruppo, "
            "PartMastro, PartConto) VALUES "
            "('FAI', 'A', 'A', 'A', 'S', 'VIC', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
            "('NAI', 'A', 'A', 'D', 'S', 'VIC', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
            "('VIC', 'V', 'V', 'D', NULL, 'GIC', NULL, '25', '01', '002', NULL, NULL, NULL, NULL, NULL, "
            "NULL), "
            "('GIC', 'C', NULL, 'D', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL)"));
        esegui(QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, GruppoCFColl, MastroCFColl, "
            "ContoCFColl, GruppoContr, MastroContr, ContoContr) VALUES "
            "('04', '01', '010', 'Fornitore tedesco', '2', '01', '03', '200', NULL, NULL, NULL), "
            "('01', '03', '200', 'Cliente collegato', '3', NULL, NULL, NULL, '40', '10', '050'), "
            "('40', '10', '050', 'Ricavi intracomunitari', '1', NULL, NULL, NULL, NULL, NULL, NULL), "
            "('25', '01', '002', 'Iva vendite intra', '1', NULL, NULL, NULL, NULL, NULL, NULL), "
            "('25', '01', '001', 'Iva acquisti', '1', NULL, NULL, NULL, NULL, NULL, NULL), "
            "('60', '01', '001', 'Merci', '1', NULL, NULL, NULL, NULL, NULL, NULL)"));
        esegui(QStringLiteral("INSERT INTO TabIva (Iva, Aliquota, TipoIva, PercNonDetr, CodSostScorp, "
                              "EsclBollato, RevCharge) VALUES "
                              "('22', 22, '0', 0, NULL, NULL, 'N'), ('IND', 22, '1', 40, 'S22', NULL, 'N'), "
                              "('S22', 22, '0', 0, NULL, NULL, 'N'), ('INX', 22, '1', 40, NULL, NULL, 'N'), "
                              "('INB', 22, '1', 40, NULL, 'S', 'N')"));
        esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc, NumDocNC, "
                              "DataUltDocNC, Attivita) VALUES (2026, 'V', 'V', 41, '2026-03-01', 5, "
                              "'2026-02-01', 'A1')"));
        esegui(QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita) VALUES (2026, 'A1')"));
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno, TipoContabilita) VALUES (2026, 'G')"));
    }

public:
    // One VAT code of the purchase: code, taxable, tax, non-deductible tax.
    struct CodiceAcquisto
    {
        const char *iva;
        const char *imponibile, *imposta, *impostaND;
    };

protected:
    // The purchase as posted: number 7 (or `numReg`, with protocol A/`numProt`), supplier 04-01-010 for the
    // document total, one line of goods and one VAT row per code; a credit note's VAT rows negated, as the
    // posting stores them.
    void ScriviAcquisto(
        const char *causale, const std::vector<CodiceAcquisto> &codici, int numReg = 7, int numProt = 15)
    {
        const QString n = QString::number(numReg);
        const QString prot = QString::number(numProt);
        const bool nc = QString::fromLatin1(causale) == u"NAI";
        const char *forn = nc ? "D" : "A";
        const char *altro = nc ? "A" : "D";
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, "
                              "DataDoc, PreProt, NumProt, "
                              "DataProt, Moneta, Cambio) VALUES (2026, %2, '2026-03-10', '%1', NULL, 'F-88', "
                              "'2026-03-02', 'A', %3, "
                              "'2026-03-10', 'Euro', 1)")
                   .arg(QString::fromLatin1(causale), n, prot));
        Valuta totale;
        int riga = 2;
        int rigaIva = 1;
        for (const CodiceAcquisto &c : codici) {
            const Valuta imp = *Valuta::daTesto(QString::fromLatin1(c.imponibile));
            const Valuta iva = *Valuta::daTesto(QString::fromLatin1(c.imposta));
            totale += imp + iva;
            esegui(QStringLiteral(
                "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                "MastroPartita, "
                "ContoPartita, DareAvere, ImportoMon, Importo, Iva, ImpostaMon, Imposta, ImpostaIndetrMon, "
                "ImpostaIndetr) VALUES (2026, %7, %1, %1, '1', '60', '01', '001', '%2', %3, %3, '%4', %5, "
                "%5, "
                "%6, "
                "%6)")
                       .arg(riga)
                       .arg(QString::fromLatin1(altro), imp.testoSql(), QString::fromLatin1(c.iva),
                           iva.testoSql(), QString::fromLatin1(c.impostaND), n));
            esegui(QStringLiteral(
                "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, TipoPartita, GruppoPartita, "
                "MastroPartita, "
                "ContoPartita, ImponibileMon, Imponibile, ImpostaMon, Imposta, ImpostaNDMon, ImpostaND, "
                "ImponibileNDMon, ImponibileND, ImpVentilazione) VALUES (2026, %6, %1, '%2', '2', '04', "
                "'01', "
                "'010', %3, %3, %4, %4, %5, %5, 0, 0, 0)")
                       .arg(rigaIva)
                       .arg(QString::fromLatin1(c.iva), (nc ? -imp : imp).testoSql(),
                           (nc ? -iva : iva).testoSql(),
                           (nc ? -*Valuta::daTesto(QString::fromLatin1(c.impostaND))
                               : *Valuta::daTesto(QString::fromLatin1(c.impostaND)))
                               .testoSql(),
                           n));
            ++riga;
            ++rigaIva;
        }
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, MastroPartita, "
            "ContoPartita, DareAvere, ImportoMon, Importo, PreProt, NumProt, DataProt, NumDoc, DataDoc) "
            "VALUES "
            "(2026, %3, 1, 1, '2', '04', '01', '010', '%1', %2, %2, 'A', %4, '2026-03-10', 'F-88', "
            "'2026-03-02')")
                   .arg(QString::fromLatin1(forn), totale.testoSql(), n, prot));
    }

    // The hand-over of the editor for that purchase, one summary record per code.
    AcquistoCollegate Acquisto(const char *causale, const std::vector<CodiceAcquisto> &codici)
    {
        const bool nc = QString::fromLatin1(causale) == u"NAI";
        AcquistoCollegate a;
        a.archivio = ArchivioDi(QStringLiteral("N"));
        a.anno = 2026;
        a.numReg = 7;
        a.dataReg = QDate(2026, 3, 10);
        a.segnoPrinc = nc ? QStringLiteral("D") : QStringLiteral("A");
        a.causConcatenata = QStringLiteral("VIC");
        a.gruppoCFColl = QStringLiteral("01");
        a.mastroCFColl = QStringLiteral("03");
        a.contoCFColl = QStringLiteral("200");
        a.numDoc = QStringLiteral("F-88");
        a.dataDoc = QDate(2026, 3, 2);
        a.preProt = QStringLiteral("A");
        a.numProt = QStringLiteral("15");
        a.dataProt = QDate(2026, 3, 10);
        a.clieForn = QStringLiteral("04-01-010");
        a.tipoConto = 2;
        a.mov.anno = 2026;
        a.mov.numReg = 7;
        a.mov.osTipoReg = QStringLiteral("A");
        a.mov.osTipoCausale = QStringLiteral("A");
        a.mov.osMoneta = QStringLiteral("Euro");
        a.mov.osCambio = QStringLiteral("1");
        a.mov.msMonEstera = QStringLiteral("N");
        a.tipoContabilita = QStringLiteral("G");
        for (const CodiceAcquisto &c : codici) {
            scIvaApp r;
            r.osIva = QString::fromLatin1(c.iva);
            r.ouImponibileMon = r.ouImponibile = r.ouImponibileRighe
                = *Valuta::daTesto(QString::fromLatin1(c.imponibile));
            r.ouImpostaMon = r.ouImposta = r.ouImpostaTotRigheMon = r.ouImpostaTotRighe
                = *Valuta::daTesto(QString::fromLatin1(c.imposta));
            r.ouImpostaNDMon = r.ouImpostaND = r.ouImpostaNDTotRigheMon = r.ouImpostaNDTotRighe
                = *Valuta::daTesto(QString::fromLatin1(c.impostaND));
            QSqlQuery q = conn.Interroga(chiave,
                QStringLiteral("SELECT TipoIva, PercNonDetr, EsclBollato FROM TabIva WHERE Iva = '%1'")
                    .arg(r.osIva));
            if (q.next()) {
                r.osTipoIva = q.value(0).toString();
                r.odPercNonDetr = q.value(1).toDouble();
                r.osSbiancaIndetrIva = q.value(2).toString();
            }
            if (r.odPercNonDetr > 0)
                r.ouImponibileNDMon = r.ouImponibileND = r.ouImponibileMon * (r.odPercNonDetr / 100);
            a.totImpostaMon += r.ouImpostaMon;
            a.totImposta += r.ouImposta;
            a.totIndetrMon += r.ouImpostaNDMon;
            a.totIndetr += r.ouImpostaND;
            a.riepIva.Aggiungi(r);
        }
        return a;
    }

    // The purchase as the commit posts it: each line's non-deductible tax folded into its amounts.
    void RipiegaIndetraibile()
    {
        esegui(QStringLiteral("UPDATE MovPnDett SET ImportoMon = ImportoMon + ImpostaIndetrMon, Importo = "
                              "Importo + ImpostaIndetr WHERE Anno = 2026 AND NumReg = 7 AND RigReg > 1"));
    }
    // Lines 2 and 3 of the purchase swap numbers: the rows no longer come back in line order.
    void ScambiaRighe()
    {
        for (const char *u : { "RigReg = 99, RigLiv = 99 WHERE RigReg = 2",
                 "RigReg = 2, RigLiv = 2 WHERE RigReg = 3", "RigReg = 3, RigLiv = 3 WHERE RigReg = 99" })
            esegui(QStringLiteral("UPDATE MovPnDett SET %1 AND Anno = 2026 AND NumReg = 7")
                       .arg(QLatin1String(u)));
    }
    // The summary's reverse-charge marks, from the codes.
    void MarcheRevCharge(AcquistoCollegate &a)
    {
        std::vector<scIvaApp> r(a.riepIva.begin(), a.riepIva.end());
        a.riepIva.Svuota();
        for (scIvaApp &x : r) {
            x.osRevCharge
                = valore(QStringLiteral("SELECT RevCharge FROM TabIva WHERE Iva = '%1'").arg(x.osIva))
                      .toString();
            a.riepIva.Aggiungi(x);
        }
    }
    // Debits less credits of a posted entry, in the management currency.
    QString Sbilancio(int32_t numReg)
    {
        return Cifra(
            valore(QStringLiteral("SELECT SUM(CASE WHEN DareAvere = 'D' THEN Importo ELSE -Importo END) "
                                  "FROM MovPnDett WHERE Anno = 2026 AND NumReg = %1")
                       .arg(numReg)));
    }
    // Account, side, amount, VAT code, tax and non-deductible tax of each line of a posted entry.
    QStringList Linee(int32_t numReg)
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT GruppoPartita, MastroPartita, ContoPartita, DareAvere, Importo, Iva, Imposta, "
                "ImpostaIndetr FROM MovPnDett WHERE Anno = 2026 AND NumReg = %1 ORDER BY RigReg")
                .arg(numReg));
        QStringList r;
        while (q.next()) {
            QString t = QStringLiteral("%1-%2-%3 %4 %5")
                            .arg(Testo(q.value(0)), Testo(q.value(1)), Testo(q.value(2)), Testo(q.value(3)),
                                Cifra(q.value(4)));
            if (!q.value(5).isNull())
                t += QStringLiteral(" %1:%2:%3").arg(Testo(q.value(5)), Cifra(q.value(6)), Cifra(q.value(7)));
            r << t;
        }
        return r;
    }

    static QString Testo(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
    static QString Cifra(const QVariant &v)
    {
        return v.isNull() ? QString() : Valuta::daDouble(v.toDouble()).testo(2, false);
    }
    static QString Giorno(const QVariant &v)
    {
        return v.isNull() ? QString() : v.toDate().toString(Qt::ISODate);
    }

    // The lines of an entry, one text each: line, kind and account, side, amounts, VAT code and tax,
    // forcing, document and protocol, counter-account.
    QStringList Righe(const QString &tabella, int32_t numReg)
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT RigReg, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, DareAvere, "
                "ImportoMon, Importo, Iva, ImpostaMon, Imposta, ImpostaIndetr, Forzatura, "
                "ForzaturaMonCor, PreDoc, NumDoc, DataDoc, PreProt, NumProt, DataProt, TipoCPartita, "
                "GruppoCPartita, MastroCPartita, ContoCPartita FROM %1 WHERE Anno = 2026 AND NumReg = %2 "
                "ORDER BY RigReg")
                .arg(tabella)
                .arg(numReg));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2/%3-%4-%5 %6 %7 %8 iva=%9:%10:%11:%12 forz=%13%14 doc=%15/%16/%17 "
                                "prot=%18/%19/%20 cp=%21/%22-%23-%24")
                     .arg(Testo(q.value(0)), Testo(q.value(1)), Testo(q.value(2)), Testo(q.value(3)),
                         Testo(q.value(4)), Testo(q.value(5)), Cifra(q.value(6)), Cifra(q.value(7)),
                         Testo(q.value(8)))
                     .arg(Cifra(q.value(9)), Cifra(q.value(10)), Cifra(q.value(11)), Testo(q.value(12)),
                         Testo(q.value(13)), Testo(q.value(14)), Testo(q.value(15)), Giorno(q.value(16)),
                         Testo(q.value(17)))
                     .arg(Testo(q.value(18)), Giorno(q.value(19)), Testo(q.value(20)), Testo(q.value(21)),
                         Testo(q.value(22)), Testo(q.value(23)));
        return r;
    }

    // The VAT rows of an entry: row, code, account, then the nine amounts.
    QStringList RigheIva(const QString &tabella, int32_t numReg)
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT RigaIva, Iva, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, "
                           "ImponibileMon, Imponibile, ImpostaMon, Imposta, ImpostaNDMon, ImpostaND, "
                           "ImponibileNDMon, ImponibileND, ImpVentilazione FROM %1 WHERE Anno = 2026 AND "
                           "NumReg = %2 ORDER BY RigaIva")
                .arg(tabella)
                .arg(numReg));
        QStringList r;
        while (q.next()) {
            QStringList importi;
            for (int i = 6; i <= 14; ++i)
                importi << Cifra(q.value(i));
            r << QStringLiteral("%1 %2 %3/%4-%5-%6 ")
                        .arg(Testo(q.value(0)), Testo(q.value(1)), Testo(q.value(2)), Testo(q.value(3)),
                            Testo(q.value(4)), Testo(q.value(5)))
                    + importi.join(u' ');
        }
        return r;
    }

    // Every row of the tables that match `dove`, every column as text, sorted.
    QStringList Fotografia(const QStringList &tabelle, const QString &dove = QStringLiteral("1 = 1"))
    {
        QStringList r;
        for (const QString &t : tabelle) {
            QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(t, dove));
            while (q.next()) {
                QStringList c;
                for (int i = 0; i < q.record().count(); ++i)
                    c << Testo(q.value(i));
                r << t + u':' + c.join(u'|');
            }
        }
        r.sort();
        return r;
    }
    // The purchase's own rows.
    QStringList FotoAcquisto()
    {
        return Fotografia(
            { QStringLiteral("MovPnTes"), QStringLiteral("MovPnDett"), QStringLiteral("MovPnIva") },
            QStringLiteral("Anno = 2026 AND NumReg = 7"));
    }
    // Everything a companion registration could leave behind.
    QStringList FotoTutto()
    {
        return Fotografia({ QStringLiteral("MovPnTes"), QStringLiteral("MovPnDett"),
            QStringLiteral("MovPnIva"), QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"),
            QStringLiteral("LibriIva"), QStringLiteral("LockGest"), QStringLiteral("PdcProg") });
    }

    DbConn conn;
    QString chiave;
    Contesto ctx;
    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    std::unique_ptr<ComLock> lock;

private:
    std::unique_ptr<DatabaseProva> db_;
};

inline std::string NomeCaso(MotoreProva m)
{
    return m == MotoreProva::Sqlite ? "Sqlite" : "Postgres";
}

// The expected rows of a credit note: as the invoice's ("account side amount…"), every amount
// after the third word negated (a zero stays as it is).
inline QStringList Negati(const QStringList &l, bool nc)
{
    if (!nc)
        return l;
    QStringList r;
    for (const QString &t : l) {
        QStringList parti = t.split(u' ');
        for (int i = 3; i < parti.size(); ++i)
            if (parti[i] != u"0,00")
                parti[i].prepend(u'-');
        r << parti.join(u' ');
    }
    return r;
}

// The company of a test on the engine its parameter names, the whole parameter or its first
// element; the server half skips when no server is configured.
template<typename Parametro>
class ProvaCollegate : public ::testing::TestWithParam<Parametro>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(motore(this->GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }

private:
    static MotoreProva motore(MotoreProva m) { return m; }
    template<typename... Resto> static MotoreProva motore(const std::tuple<MotoreProva, Resto...> &p)
    {
        return std::get<0>(p);
    }
};

} // namespace pn::test
