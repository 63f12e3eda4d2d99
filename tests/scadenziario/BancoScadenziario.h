#pragma once

// A posted sales invoice 2026/7 (1.000,00 + VAT 220,00 to customer 01-03-101, payment condition
// "M3F": three monthly instalments) over a fresh company database on either engine, with the
// posting's reference data, an in-memory host and scripted messages; and due dates written by
// hand into `Scadenze`.

#include "scadenze/ModificaScadenze.h"
#include "store/ProvaContab.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <memory>
#include <vector>

namespace pn::test {

// What makes a due date in use.
enum class UsoScadenza { Libera, Pagata, InDistinta, Trattenuta };

// The database half of a fixture, for fixtures parameterised on the engine alone or on the engine
// and a case.
class BancoScadenziario
{
protected:
    // False when the engine's server is not configured: the test is then skipped.
    bool Prepara(MotoreProva motore)
    {
        if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            return false;
        db_ = std::make_unique<DatabaseProva>(motore);
        chiave = conn.ApriDb(db_->nome());
        ctx = ContestoProva(conn, chiave, &host);
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
        esegui(QStringLiteral("INSERT INTO PagTipi (PagTipo, Descrizione) VALUES ('RD', 'Rimessa diretta'), "
                              "('BB', '')"));
        Registrazione r;
        r.righe = FatturaVendita();
        ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, QStringLiteral("MovPnTes"),
            QStringLiteral("MovPnDett"), QStringLiteral("MovPnIva"), r);
        return true;
    }
    void Chiudi()
    {
        conn.ChiudiTutto();
        db_.reset();
    }
    ~BancoScadenziario() { Chiudi(); }

    void esegui(const QString &sql) { EseguiInTransazione(conn, chiave, sql); }
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    const QString &nomeDb() const { return db_->nome(); }

    // The registration as the header hands it over.
    RegistrazioneScadenze registrazione() const
    {
        RegistrazioneScadenze reg;
        reg.annoReg = 2026;
        reg.numReg = 7;
        reg.tipoConto = QStringLiteral("3");
        reg.clieForn = QStringLiteral("01-03-101");
        reg.pagamento = QStringLiteral("M3F");
        reg.banca = QStringLiteral("Intesa");
        reg.cCorrente = QStringLiteral("IT60X0542811101000000123456");
        reg.ragRB = QStringLiteral("S");
        reg.preProt = QStringLiteral("V");
        reg.numProt = QStringLiteral("42");
        reg.dataProt = QDate(2026, 3, 10);
        reg.preDoc = QStringLiteral("A");
        reg.numDoc = QStringLiteral("17");
        reg.dataDoc = QDate(2026, 1, 15);
        reg.causale = QStringLiteral("FV");
        reg.segnoPrinc = QStringLiteral("D");
        reg.moneta = QStringLiteral("Euro");
        reg.monOper = QStringLiteral("/");
        reg.cambio = QStringLiteral("1");
        reg.importo = QStringLiteral("1.220,00");
        return reg;
    }

    // A due date of registration `numReg` of 2026, numbered (2026, numProg).
    void scadenza(int32_t numProg, UsoScadenza uso = UsoScadenza::Libera, const char *data = "2026-04-30",
        int32_t numReg = 7, const char *importo = "406.67")
    {
        const char *pag = uso == UsoScadenza::Pagata ? "12" : "0";
        const char *dist = uso == UsoScadenza::InDistinta ? "3" : "NULL";
        const char *utente = uso == UsoScadenza::Trattenuta ? "'altro'" : "NULL";
        esegui(
            QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, Tipo, GruppoScad, MastroScad, ContoScad, "
                           "DataScad, PagTipo, NumReg, AnnoReg, Rata, ImportoScad, Manuale, NumRegPag, "
                           "NumDist, Utente) VALUES (2026, %1, '3', '01', '03', '101', '%2', 'RB', %3, "
                           "2026, 1, %4, 'S', %5, %6, %7)")
                .arg(numProg)
                .arg(QLatin1String(data))
                .arg(numReg)
                .arg(QLatin1String(importo), QLatin1String(pag), QLatin1String(dist), QLatin1String(utente)));
    }

    // The progressives of the registration's due dates, in order.
    std::vector<int> numeri(int32_t numReg = 7)
    {
        std::vector<int> r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT NumProg FROM Scadenze WHERE AnnoReg = 2026 AND NumReg = %1 ORDER BY NumProg")
                .arg(numReg));
        while (q.next())
            r.push_back(q.value(0).toInt());
        return r;
    }

    DbConn conn;
    QString chiave;
    Contesto ctx;
    MenuHostMemoria host;
    MessaggiScriptati messaggi;

private:
    std::unique_ptr<DatabaseProva> db_;
};

// The fixture on the engine alone.
class ProvaScadenziario : public BancoScadenziario, public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (!Prepara(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

} // namespace pn::test
