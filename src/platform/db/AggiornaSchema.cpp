#include "platform/db/AggiornaSchema.h"

#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Schema.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

QString nomeDatabase(bool comune)
{
    return comune ? QStringLiteral("Il database comune") : QStringLiteral("Il database dell'azienda");
}

ErroreVb erroreVersione(const QString &descrizione)
{
    return ErroreVb(errori::VersioneDatabase, descrizione, QStringLiteral("AggiornaSchema"));
}

} // namespace

const PassiSchema &PassiSchemaAzienda()
{
    // Versions up to 2 were created by the catalogue as they are.
    static const PassiSchema passi { 2, {} };
    return passi;
}

const PassiSchema &PassiSchemaComune()
{
    static const PassiSchema passi { 2, {} };
    return passi;
}

void AggiornaSchema(DbConn &conn, const QString &chiave, bool comune)
{
    AggiornaSchema(conn, chiave, comune, comune ? PassiSchemaComune() : PassiSchemaAzienda());
}

void AggiornaSchema(DbConn &conn, const QString &chiave, bool comune, const PassiSchema &passi)
{
    const Utilita &u = ggUtil();
    const int32_t conosciuta = passi.versioneFinale();
    for (;;) {
        const int32_t versione = LeggiVersioneSchema(conn, chiave);
        if (versione == 0 || versione == conosciuta)
            return;
        if (versione > conosciuta)
            throw erroreVersione(
                QStringLiteral("%1 è di una versione più recente (%2) di quella che questo programma "
                               "conosce (%3): aggiornare il programma.")
                    .arg(nomeDatabase(comune))
                    .arg(versione)
                    .arg(conosciuta));
        if (versione < passi.primaVersione)
            throw erroreVersione(
                QStringLiteral("%1 è di una versione (%2) troppo vecchia per essere aggiornata da "
                               "questo programma, che aggiorna dalla versione %3 in poi.")
                    .arg(nomeDatabase(comune))
                    .arg(versione)
                    .arg(passi.primaVersione));

        const PassoSchema &passo = passi.passi[static_cast<size_t>(versione - passi.primaVersione)];
        bool fatto = false;
        conn.IniziaTrans(chiave);
        try {
            // The number moves first: on the server its row stays locked until the commit, so a
            // second workstation opening the database meanwhile waits, then finds the number
            // moved and does not run the step again.
            fatto = conn.Scrivi(chiave,
                        QStringLiteral("UPDATE %1 SET Versione = %2 WHERE Versione = %3")
                            .arg(Catalogo::TabellaVersione(), u.FormatSql(versione + 1, tiposql::Lungo),
                                u.FormatSql(versione, tiposql::Lungo)))
                > 0;
            if (fatto && passo)
                passo(conn, chiave);
            if (fatto)
                conn.ConfermaTrans(chiave);
            else
                conn.AnnullaTrans(chiave);
        } catch (const ErroreVb &e) {
            try {
                conn.AnnullaTrans(chiave);
            } catch (const ErroreVb &) { }
            conn.DatabaseDao(chiave).DimenticaDefinizioni();
            throw ErroreVb(e.numero,
                QStringLiteral("Aggiornamento del database dalla versione %1 alla %2 non riuscito (%3). "
                               "%4 è rimasto alla versione %1.")
                    .arg(versione)
                    .arg(versione + 1)
                    .arg(e.descrizione, nomeDatabase(comune)),
                QStringLiteral("AggiornaSchema"));
        } catch (...) {
            try {
                conn.AnnullaTrans(chiave);
            } catch (...) { }
            conn.DatabaseDao(chiave).DimenticaDefinizioni();
            throw;
        }
        // The tables may have new columns now.
        conn.DatabaseDao(chiave).DimenticaDefinizioni();
    }
}

} // namespace pn
