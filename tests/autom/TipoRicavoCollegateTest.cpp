// The revenue lines of both companion registrations carry the chart's kind of their account,
// whether the account is the linked customer's counterpart or the chained causal's, and "1" when
// the chart does not hold it; on both engines.

#include "autom/CreaCollegate.h"

#include "ProvaCollegate.h"

#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

struct CasoTipoRicavo
{
    const char *nome;
    const char *preparazione; // what the company changes before the companions are made
    const char *ricavo; // the revenue account's group
    const char *tipo; // the kind its lines must carry
};

const CasoTipoRicavo CasiTipoRicavo[] = {
    { "DalCliente", "UPDATE PianoConti SET Tipo = '5' WHERE Gruppo = '40'", "40", "5" },
    { "DallaCausale",
        "UPDATE PianoConti SET GruppoContr = NULL, MastroContr = NULL, ContoContr = NULL WHERE Gruppo = "
        "'01'; "
        "UPDATE Causali SET CoPartGruppo = '60', CoPartMastro = '01', CoPartConto = '001' WHERE Causale = "
        "'VIC'; UPDATE PianoConti SET Tipo = '4' WHERE Gruppo = '60'",
        "60", "4" },
    { "FuoriPiano",
        "UPDATE PianoConti SET GruppoContr = '70', MastroContr = '01', ContoContr = '001' WHERE Gruppo = "
        "'01'",
        "70", "1" },
};

using ParamTipoRicavo = std::tuple<MotoreProva, CasoTipoRicavo>;

class TipoRicavoCollegate : public ::testing::TestWithParam<ParamTipoRicavo>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(TipoRicavoCollegate, LeRigheDiRicavoPortanoIlTipoDelPiano)
{
    const CasoTipoRicavo &caso = std::get<1>(GetParam());
    for (const QString &sql : QString::fromLatin1(caso.preparazione).split(u';'))
        esegui(sql.trimmed());
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });

    const EsitoCollegate es
        = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }));

    ASSERT_TRUE(es.integrazione && es.chiusura) << messaggi.Testi().join(u'\n').toStdString();
    // Posted or left in the working rows, the lines are the same.
    QStringList tipi;
    for (const char *tabella : { "MovPnDett", "MovPnDettApp" }) {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT TipoPartita FROM %1 WHERE Anno = 2026 AND NumReg > 7 AND GruppoPartita = "
                           "'%2' ORDER BY NumReg")
                .arg(QString::fromLatin1(tabella), QString::fromLatin1(caso.ricavo)));
        while (q.next())
            tipi << q.value(0).toString().trimmed();
    }
    EXPECT_EQ(tipi, QStringList({ QString::fromLatin1(caso.tipo), QString::fromLatin1(caso.tipo) }));
}

INSTANTIATE_TEST_SUITE_P(Casi, TipoRicavoCollegate,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiTipoRicavo)),
    [](const ::testing::TestParamInfo<ParamTipoRicavo> &info) {
        return std::string(std::get<1>(info.param).nome) + "_" + NomeCaso(std::get<0>(info.param));
    });

} // namespace
