// Every toolbar button of the general-ledger lines editor does something, in every mode, or is
// disabled or hidden.

#include "BancoRighe.h"

#include "support/GiroPulsanti.h"

namespace pn::test {

class PulsantiDettDiv : public ProvaDettDiv
{
};

TEST_P(PulsantiDettDiv, OgniPulsanteFaQualcosa)
{
    PercorriEditorRighe(
        f, messaggi, host, [&](const char *sql) { return valore(QString::fromLatin1(sql)).toString(); },
        [&](const QString &modo) {
            esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
            if (modo != u"vuota")
                for (int n = 1; n <= 3; ++n) {
                    riga(n, n == 2 ? Cassa : Banca, n == 2 ? "A" : "D", n == 2 ? "20" : "10");
                    esegui(SqlDescrizione(n, n));
                }
            apri();
        },
        { QStringLiteral("Cancella") });
}

INSTANTIATE_TEST_SUITE_P(Motori, PulsantiDettDiv, PN_MOTORI_DB);

} // namespace pn::test
