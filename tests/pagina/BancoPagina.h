#pragma once

// The page-command component on a window of boxes over a table of a fresh company database: a
// small test table (FatTest: a two-part key and one text column) or the journal header
// (MovPnTes, with the header's own registrations), on either engine.

#include "header/RecordTestata.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"
#include "support/PaginaRegistrata.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <tuple>

namespace pn::test {

enum class TabellaProva { FatTest, MovPnTes };

using CasoPagina = std::tuple<MotoreProva, TabellaProva>;

inline std::string NomeCasoPagina(const ::testing::TestParamInfo<CasoPagina> &info)
{
    return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite" : "Postgres")
        + (std::get<1>(info.param) == TabellaProva::FatTest ? "_FatTest" : "_MovPnTes");
}

#define PN_CASI_PAGINA                                                                                       \
    ::testing::Combine(                                                                                      \
        ::testing::Values(::pn::test::MotoreProva::Sqlite, ::pn::test::MotoreProva::Postgres),               \
        ::testing::Values(::pn::test::TabellaProva::FatTest, ::pn::test::TabellaProva::MovPnTes)),           \
        ::pn::test::NomeCasoPagina

// The box indexes the tests use on both tables: 20 the year, 10 the number (the key box), 40 a
// required text column.
class ProvaPagina : public ::testing::TestWithParam<CasoPagina>
{
protected:
    ProvaPagina() { SaltaSenzaServer(motore()); }
    void SetUp() override
    {
        db_ = std::make_unique<DatabaseProva>(motore());
        chiave = conn.ApriDb(db_->nome());
        ctx = ContestoProva(conn, chiave);
        finestra = std::make_unique<PaginaRegistrata>();
        pagina = std::make_unique<PaginaComandi>(messaggi);
        costruisci();
    }

    void TearDown() override
    {
        pagina.reset();
        finestra.reset();
        conn.ChiudiTutto();
        db_.reset();
    }

    MotoreProva motore() const { return std::get<0>(GetParam()); }
    bool testata() const { return std::get<1>(GetParam()) == TabellaProva::MovPnTes; }
    QString tabella() const { return testata() ? QStringLiteral("MovPnTes") : QStringLiteral("FatTest"); }
    QString colNumero() const { return testata() ? QStringLiteral("NumReg") : QStringLiteral("NumRif"); }
    QString colTesto() const { return testata() ? QStringLiteral("Causale") : QStringLiteral("FattAccomp"); }
    // The duplicate-key error as each engine reports it.
    int erroreDoppio() const { return motore() == MotoreProva::Sqlite ? 3022 : 3146; }

    QLineEdit *txt(int indice)
    {
        auto it = caselle_.find(indice);
        if (it != caselle_.end())
            return it->second;
        auto *e = new QLineEdit(finestra.get());
        e->setObjectName(QStringLiteral("txt%1").arg(indice));
        caselle_[indice] = e;
        return e;
    }

    void costruisci()
    {
        pagina->ImpostaContesto(ctx);
        pagina->ImpostaTabella(tabella());
        for (OpPagina op : { OpPagina::Cancella, OpPagina::Ricerca, OpPagina::ControlloRecord,
                 OpPagina::Salva, OpPagina::ScriviRiga, OpPagina::RecordMostrato, OpPagina::ControlloDati,
                 OpPagina::ConfrontaModifiche, OpPagina::StatoCambiato, OpPagina::PaginaVuota,
                 OpPagina::Duplica })
            pagina->ChiediEvento(op, true);
        pagina->ImpostaErroriRiprova(QStringLiteral("3022,3146,"));
        if (testata()) {
            RegistraCampiTestata(
                *pagina, [this](int i) -> QWidget * { return txt(i); },
                PredefinitiTestata { QStringLiteral("2026"), QStringLiteral("15/03/2026"), 2026 });
        } else {
            pagina->DefinisciCampo(
                QStringLiteral("Anno"), txt(20), QStringLiteral("Anno"), 1, QStringLiteral("2026"));
            pagina->DefinisciCampo(QStringLiteral("NumRif"), txt(10), QStringLiteral("Numero"), 1, {}, 6, 1,
                QStringLiteral("0"));
            pagina->DefinisciCampo(
                QStringLiteral("FattAccomp"), txt(40), QStringLiteral("Accompagnatoria"), 0, {}, 0, -1);
            pagina->ImpostaCampoChiave(txt(10));
            pagina->ImpostaCampoData(txt(40));
        }
        pagina->Collega(*finestra, conn, chiave);
        // A search with the number "0" asks for a new record, as the header does.
        finestra->suPri[OpPagina::Ricerca] = [this](QVariant &, QVariantList &) {
            if (txt(10)->text().trimmed() == QLatin1String("0"))
                pagina->ImpostaRicercaNuovo(1);
            return QVariant(0);
        };
    }

    // The required columns of a new record besides the key and the defaults.
    void compilaObbligatori(const QString &testo = QStringLiteral("FV"))
    {
        txt(40)->setText(testo);
        if (testata()) {
            txt(200)->setText(QStringLiteral("Euro"));
            txt(210)->setText(QStringLiteral("1"));
        }
    }

    // A stored row written straight into the table.
    void inserisci(int anno, int numero, const QString &testo = QStringLiteral("FV"))
    {
        const Utilita &u = ggUtil();
        if (testata())
            esegui(QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, DataProt, Moneta, Cambio) "
                "VALUES (%1, %2, '2026-03-15', %3, '2026-03-15', 'Euro', 1)")
                       .arg(anno)
                       .arg(numero)
                       .arg(u.FormatSql(testo, tiposql::Testo)));
        else
            esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (%1, %2, %3)")
                       .arg(anno)
                       .arg(numero)
                       .arg(u.FormatSql(testo, tiposql::Testo)));
    }

    void esegui(const QString &sql) { EseguiInTransazione(conn, chiave, sql); }

    QVariant valore(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }

    int righe(const QString &dove = {})
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                          .arg(tabella(), dove.isEmpty() ? QString() : QStringLiteral(" WHERE ") + dove))
            .toInt();
    }

    QString testoDi(int anno, int numero)
    {
        return valore(QStringLiteral("SELECT %1 FROM %2 WHERE Anno = %3 AND %4 = %5")
                          .arg(colTesto(), tabella())
                          .arg(anno)
                          .arg(colNumero())
                          .arg(numero))
            .toString();
    }

    // Shows the stored row with that key through a search.
    void mostra(int anno, int numero)
    {
        txt(20)->setText(QString::number(anno));
        txt(10)->setText(QString::number(numero));
        ASSERT_TRUE(pagina->EseguiTasto(QStringLiteral("Ricerca")));
        ASSERT_EQ(pagina->Modo(), ModoPagina::Visualizza);
    }

    // A new page through a search with the number "0".
    void nuovo(int anno = 2026)
    {
        txt(20)->setText(QString::number(anno));
        txt(10)->setText(QStringLiteral("0"));
        ASSERT_TRUE(pagina->EseguiTasto(QStringLiteral("Ricerca")));
        ASSERT_EQ(pagina->Modo(), ModoPagina::Inserimento);
    }

    // The window's side of a save as the header does it: its own unit of work from Pri 12 to
    // Dop 12, and the retry of a new record with the next number after a duplicate key, at most
    // `massimo` attempts.
    void comeTestata(int massimo = 10)
    {
        finestra->suPri[OpPagina::Salva] = [this](QVariant &, QVariantList &) {
            conn.IniziaTrans(chiave);
            pagina->ImpostaNumerazione(false);
            return QVariant(0);
        };
        finestra->suPri[OpPagina::ScriviRiga] = [this](QVariant &, QVariantList &) {
            tentativi_ = 1;
            return QVariant(0);
        };
        finestra->suDop[OpPagina::ScriviRiga] = [this, massimo](QVariant &pvRit, QVariantList &pvArray) {
            if (pvArray.value(2).toInt() == 0 || pagina->Modo() != ModoPagina::Inserimento)
                return QVariant(0);
            if (tentativi_ == massimo) {
                pvRit = 2;
                return QVariant(0);
            }
            ++tentativi_;
            txt(10)->setText(QString::number(txt(10)->text().toInt() + 1));
            pvRit = 4;
            return QVariant(0);
        };
        finestra->suDop[OpPagina::Salva] = [this](QVariant &, QVariantList &pvArray) {
            if (pvArray.value(0).toBool())
                conn.ConfermaTrans(chiave);
            else
                conn.AnnullaTrans(chiave);
            pagina->ImpostaNumerazione(true);
            return QVariant(0);
        };
    }

    DbConn conn;
    QString chiave;
    Contesto ctx;
    MessaggiScriptati messaggi;
    std::unique_ptr<PaginaRegistrata> finestra;
    std::unique_ptr<PaginaComandi> pagina;

private:
    std::unique_ptr<DatabaseProva> db_;
    std::map<int, QLineEdit *> caselle_;
    int tentativi_ = 0;
};

} // namespace pn::test
