#include "app/DbComune.h"
#include "app/Avvio.h"
#include "app/frmConn.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "support/AgganciRegistrati.h"
#include "support/AmbienteAzienda.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiRegistrati.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The common database as the ini section "Menu" names it: a bare file name with its folder in
// "DriveDB".
class DbComune : public ::testing::Test
{
protected:
    DbComune()
    {
        CreaDatabaseAzienda(amb.dir.filePath(QStringLiteral("comune.db")), true);
        amb.AggiungiIni(QStringLiteral("[Menu]\nNomeDB=comune.db\nDriveDB=%1/\n").arg(amb.dir.path()));
    }
    ~DbComune() override { frmConn::Scarica(); }

    QString Leggi(int slot, QString *descr = nullptr, bool avvisa = false, bool *esito = nullptr)
    {
        QString memo, d;
        const bool r = GestAppoggio(QStringLiteral("PdfEmail"), slot, memo, false, avvisa, d, false);
        if (descr)
            *descr = d;
        if (esito)
            *esito = r;
        return memo;
    }
    bool Scrivi(int slot, QString memo, QString descr, bool conDescr = true)
    {
        return GestAppoggio(QStringLiteral("PdfEmail"), slot, memo, true, false, descr, conDescr);
    }

    AmbienteAzienda amb;
    AgganciRegistrati agganci;
    MessaggiScriptati messaggi;
};

TEST_F(DbComune, ApreIlNomeConLaSuaCartella)
{
    ASSERT_EQ(ApriDbComune(), 0);
    EXPECT_FALSE(gContesto().gsConnDbComune.isEmpty());
    EXPECT_FALSE(gContesto().gsConnDbComune.startsWith(u"Err:"));
    EXPECT_EQ(frmConn::Istanza(), nullptr); // the splash went away
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_F(DbComune, UnDatabaseComunePiuRecenteVieneRifiutato)
{
    {
        DbConn conn;
        const QString k = conn.ApriDb(amb.dir.filePath(QStringLiteral("comune.db")));
        EseguiInTransazione(
            conn, k, QStringLiteral("UPDATE %1 SET Versione = 99").arg(Catalogo::TabellaVersione()));
    }
    EXPECT_EQ(ApriDbComune(), -1);
    EXPECT_TRUE(gContesto().gsConnDbComune.startsWith(u"Err:"));
    EXPECT_FALSE(DbComuneUtilizzabile());
    EXPECT_EQ(frmConn::Istanza(), nullptr);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Il database comune è di una versione più recente (99) di quella che questo programma "
                       "conosce (%1): aggiornare il programma.")
            .arg(Catalogo::VersioneSchema));
    EXPECT_TRUE(agganci.chiamate.isEmpty());
}

TEST_F(DbComune, SenzaLaChiaveDelMenuDiceCosaMancaESiProsegue)
{
    AmbienteAzienda::ScriviFile(
        amb.fileIni, QStringLiteral("[Parametri Generali]\nOrdIniDBase=%1\n").arg(amb.fileIniDb));
    MessaggiRegistrati registrati;
    EXPECT_EQ(ApriDbComune(), -1);
    ASSERT_EQ(registrati.msgBox.size(), 1);
    EXPECT_TRUE(registrati.msgBox.first().startsWith(QStringLiteral("File di inizializzazioni: \n")));
    EXPECT_TRUE(registrati.msgBox.first().endsWith(
        QStringLiteral("Il lavoro prosegue senza i testi del database comune (oggetto e testo delle e-mail) "
                       "fino al prossimo "
                       "avvio del programma.")));
    // Nothing of the program is released while it is in use.
    EXPECT_TRUE(agganci.chiamate.isEmpty());
}

TEST_F(DbComune, LeggeScriveESovrascriveSoloSeConfermato)
{
    ASSERT_EQ(ApriDbComune(), 0);
    // Reading a row that is not there, with the warning.
    bool esito = true;
    EXPECT_EQ(Leggi(2, nullptr, true, &esito), QString());
    EXPECT_FALSE(esito);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Dati non trovati"));

    // Writing adds the row.
    EXPECT_TRUE(Scrivi(2, QStringLiteral("Gentile cliente, in allegato."), QStringLiteral("Fattura")));
    QString descr;
    EXPECT_EQ(Leggi(2, &descr), QStringLiteral("Gentile cliente, in allegato."));
    EXPECT_EQ(descr, QStringLiteral("Fattura"));

    // Overwriting a memo that is not empty asks: No keeps it.
    messaggi.Rispondi(2);
    EXPECT_FALSE(Scrivi(2, QStringLiteral("Altro testo"), QStringLiteral("Altro")));
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Dati già esistenti: confermi sovrascrittura"));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), (QStringList { QStringLiteral("&Sì"), QStringLiteral("&No") }));
    EXPECT_EQ(Leggi(2), QStringLiteral("Gentile cliente, in allegato."));

    // Yes overwrites; without the flag the short text stays.
    messaggi.Rispondi(1);
    EXPECT_TRUE(Scrivi(2, QStringLiteral("Nuovo testo"), QStringLiteral("ignorato"), false));
    EXPECT_EQ(Leggi(2, &descr), QStringLiteral("Nuovo testo"));
    EXPECT_EQ(descr, QStringLiteral("Fattura"));
}

TEST_F(DbComune, SlotVuotoNonChiedeESlotFuoriIntervallo)
{
    ASSERT_EQ(ApriDbComune(), 0);
    ASSERT_TRUE(Scrivi(1, QStringLiteral("uno"), QStringLiteral("U")));
    // Slot 3 of the existing row has an empty memo: written without asking.
    ASSERT_TRUE(Scrivi(3, QString(), QStringLiteral("solo descrizione")));
    EXPECT_TRUE(Scrivi(3, QStringLiteral("tre"), QStringLiteral("T")));
    EXPECT_TRUE(messaggi.Messaggi().empty());
    // Null columns read as empty texts, and the read succeeds.
    bool esito = false;
    QString descr = QStringLiteral("x");
    EXPECT_EQ(Leggi(5, &descr, false, &esito), QString());
    EXPECT_TRUE(esito);
    EXPECT_EQ(descr, QString());
    // A slot outside 1 to 5 empties both outputs, with no message.
    QString memo = QStringLiteral("m"), d = QStringLiteral("d");
    EXPECT_FALSE(GestAppoggio(QStringLiteral("PdfEmail"), 6, memo, false, true, d, false));
    EXPECT_TRUE(memo.isEmpty());
    EXPECT_TRUE(d.isEmpty());
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// The program in use on its company, with its own hooks: a print asks for the texts of its
// e-mail and the common database is not there.
enum class ComuneMancante { SenzaChiaveMenu, FileInesistente };

class TestiEmailSenzaDbComune : public ::testing::TestWithParam<ComuneMancante>
{
protected:
    TestiEmailSenzaDbComune()
        : salvati(ggAgganci())
    {
        CollegaAgganci();
        gscMenuComandi = &link;
        gContesto().gsConnessione = ggDbConn().ApriDb(ditta.nome());
        if (GetParam() == ComuneMancante::FileInesistente)
            amb.AggiungiIni(
                QStringLiteral("[Menu]\nNomeDB=%1\n").arg(amb.dir.filePath(QStringLiteral("no.db"))));
    }
    ~TestiEmailSenzaDbComune() override
    {
        frmConn::Scarica();
        ggAgganci() = salvati;
    }

    AmbienteAzienda amb;
    DatabaseProva ditta { MotoreProva::Sqlite };
    AgganciProgramma salvati;
    scMenuComandiClie link { amb.host };
    MessaggiScriptati messaggi;
};

TEST_P(TestiEmailSenzaDbComune, UnMessaggioPoiIlSalvataggioRiesce)
{
    // Regression: the failed opening released every connection, the company's included, and
    // detached the host, while the journal window stayed open.
    QString oggetto = QStringLiteral("x"), testo = QStringLiteral("y");
    EXPECT_FALSE(LeggiTestiEmail(1, oggetto, testo));
    EXPECT_TRUE(oggetto.isEmpty());
    EXPECT_TRUE(testo.isEmpty());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(amb.host.Conta(QStringLiteral("Sgancia")), 0);
    EXPECT_EQ(ggMenuClient, &amb.host);

    // The subject and the text of the same print ask again: no second message.
    EXPECT_FALSE(LeggiTestiEmail(1, oggetto, testo));
    EXPECT_EQ(messaggi.Messaggi().size(), 1u);

    EseguiInTransazione(ggDbConn(), gContesto().gsConnessione,
        QStringLiteral("INSERT INTO Causali (Causale, Descrizione) VALUES ('FV', 'Fattura di vendita')"));
    QSqlQuery q
        = ggDbConn().Interroga(gContesto().gsConnessione, QStringLiteral("SELECT COUNT(*) FROM Causali"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(DbComune, TestiEmailSenzaDbComune,
    ::testing::Values(ComuneMancante::SenzaChiaveMenu, ComuneMancante::FileInesistente),
    [](const ::testing::TestParamInfo<ComuneMancante> &i) {
        return i.param == ComuneMancante::SenzaChiaveMenu ? std::string("SenzaChiaveMenu")
                                                          : std::string("FileInesistente");
    });

} // namespace
