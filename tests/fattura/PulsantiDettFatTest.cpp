// Every toolbar button of the invoice lines editor does something, in every mode, or is disabled
// or hidden.

#include "BancoFattura.h"

#include "support/GiroPulsanti.h"

namespace pn::test {

class PulsantiDettFat : public ProvaDettFat
{
};

TEST_P(PulsantiDettFat, OgniPulsanteFaQualcosa)
{
    PercorriEditorRighe(
        f, messaggi, host, [&](const char *sql) { return valore(QString::fromLatin1(sql)).toString(); },
        [&](const QString &modo) {
            esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
            if (modo != u"vuota") {
                // The customer's line (the grid leaves it out), then three lines of sales.
                riga(1, "05-01-001", "D", "366");
                for (int n = 1; n <= 3; ++n) {
                    riga(n + 1, "08-01-001", "A", "100", "22", "22", "0");
                    esegui(SqlDescrizione(n, n + 1));
                }
            }
            apri();
        },
        { QStringLiteral("Cancella") });
}

INSTANTIATE_TEST_SUITE_P(Motori, PulsantiDettFat, PN_MOTORI_DB);

} // namespace pn::test
