// The check that every write of an entry's working copy follows the check of who holds the entry:
// a unit of work that has not found the lock this program's has its writes of the working tables
// refused, whatever form the statement takes, and only those; other tables, a unit that found the
// lock, and a manager that lifted the check write as before.

#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

using ControlloTenuta = DbProva;

// The write, in a unit of work of its own; the number of the error it raised, 0 when none.
int32_t Scrittura(DbConn &conn, const QString &chiave, const QString &sql, bool tenuta)
{
    try {
        InUnitaDiLavoro(conn, chiave, [&] {
            if (tenuta)
                conn.SegnaTenuta(chiave);
            conn.ScriviLegato(chiave, sql, {});
        });
    } catch (const ErroreVb &e) {
        return e.numero;
    }
    return 0;
}

TEST_P(ControlloTenuta, SoloLaCopiaDiLavoroChiedeIlBloccoTrovato)
{
    const QStringList copia {
        QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg) VALUES (2026, 7, 1)"),
        QStringLiteral("UPDATE movpndettapp SET Importo = 1 WHERE Anno = 2026"),
        QStringLiteral("DELETE FROM MovPNDettFattApp WHERE Anno = 2026"),
        QStringLiteral("  delete from MovPnIvaApp where Anno = 2026"),
        QStringLiteral("DELETE FROM ScadPnApp WHERE AnnoReg = 2026"),
    };
    for (const QString &sql : copia) {
        EXPECT_EQ(Scrittura(conn, chiave, sql, false), errori::OperazioneNonValida) << sql.toStdString();
        EXPECT_EQ(Scrittura(conn, chiave, sql, true), 0) << sql.toStdString();
    }
    // The posted lines and the scratch rows of the views are no working copy.
    for (const QString &sql : { QStringLiteral("DELETE FROM MovPnDett WHERE Anno = 2026"),
             QStringLiteral("DELETE FROM MovPnDettTmp WHERE Anno = 2026") })
        EXPECT_EQ(Scrittura(conn, chiave, sql, false), 0) << sql.toStdString();
    // The mark lasts as long as its unit of work.
    EXPECT_EQ(Scrittura(conn, chiave, copia.first(), false), errori::OperazioneNonValida);
    conn.RichiediTenuta(false);
    EXPECT_EQ(Scrittura(conn, chiave, copia[1], false), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ControlloTenuta, PN_MOTORI_DB);

} // namespace
