// A unit of work undone whole: the units nested in it join it, without savepoints, and a part
// that fails can never be committed without the rest; a unit begun before it keeps its savepoint.

#include "platform/db/UnitaIndivisa.h"
#include "platform/db/ContaIstruzioni.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

class UnitaIndivise : public DbProva
{
protected:
    void inserisci(int anno)
    {
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(anno));
    }
    QList<int> anni()
    {
        QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT Anno FROM TabEseCoge ORDER BY Anno"));
        QList<int> r;
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
};

// A nested unit costs its statement alone: no savepoint, no release.
TEST_P(UnitaIndivise, LUnitaAnnidataNonCostaIstruzioni)
{
    Transazione esterna(conn, chiave);
    UnitaIndivisa indivisa(conn, chiave);
    inserisci(2025);
    const uint64_t prima = IstruzioniInviate();
    {
        Transazione interna(conn, chiave);
        EXPECT_EQ(conn.Profondita(chiave), 1);
        inserisci(2026);
        interna.conferma();
    }
    EXPECT_EQ(IstruzioniInviate() - prima, 1u);
    esterna.conferma();
    EXPECT_EQ(anni(), QList<int>({ 2025, 2026 }));
}

// A nested unit that fails inside it, its failure caught, keeps the whole from committing.
TEST_P(UnitaIndivise, UnaParteFallitaFermaLaConferma)
{
    {
        Transazione esterna(conn, chiave);
        UnitaIndivisa indivisa(conn, chiave);
        inserisci(2025);
        {
            Transazione interna(conn, chiave);
            inserisci(2026);
        }
        try {
            esterna.conferma();
            FAIL() << "una parte fallita è stata confermata";
        } catch (const ErroreVb &e) {
            EXPECT_EQ(e.numero, errori::SenzaTransazione);
        }
    }
    EXPECT_EQ(conn.Profondita(chiave), 0);
    EXPECT_TRUE(anni().isEmpty());
}

// A unit begun before it keeps its savepoint: the whole nested in that unit is undone alone,
// and the outer one commits what it wrote before.
TEST_P(UnitaIndivise, UnitaPrecedenteTieneIlSuoSavepoint)
{
    {
        Transazione esterna(conn, chiave);
        inserisci(2025);
        {
            Transazione conSavepoint(conn, chiave);
            UnitaIndivisa indivisa(conn, chiave);
            inserisci(2026);
            {
                Transazione interna(conn, chiave);
                inserisci(2027);
            }
        }
        EXPECT_FALSE(UnitaIndivisaAperta(conn, chiave));
        inserisci(2028);
        esterna.conferma();
    }
    EXPECT_EQ(anni(), QList<int>({ 2025, 2028 }));
}

// On another connection the units keep their savepoints.
TEST_P(UnitaIndivise, SoloSullaSuaConnessione)
{
    UnitaIndivisa indivisa(conn, QStringLiteral("altra"));
    EXPECT_FALSE(UnitaIndivisaAperta(conn, chiave));
    {
        Transazione esterna(conn, chiave);
        inserisci(2025);
        {
            Transazione interna(conn, chiave);
            inserisci(2026);
        }
        esterna.conferma();
    }
    EXPECT_EQ(anni(), QList<int>({ 2025 }));
}

INSTANTIATE_TEST_SUITE_P(Motori, UnitaIndivise, PN_MOTORI_DB);

} // namespace
