// Every toolbar button of the general-ledger lines editor does something, in every mode, or is
// disabled or hidden.

#include "BancoRighe.h"

#include "support/GiroPulsanti.h"

#include <QStatusBar>
#include <QToolBar>

namespace pn::test {

class PulsantiDettDiv : public ProvaDettDiv
{
};

TEST_P(PulsantiDettDiv, OgniPulsanteFaQualcosa)
{
    MenuClient *menuPrima = ggMenuClient;
    ggMenuClient = &host;
    GiroPulsanti giro;
    giro.apri = [&](const char *modo) {
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        const QString m = QString::fromLatin1(modo);
        if (m != u"vuota")
            for (int n = 1; n <= 3; ++n) {
                riga(n, n == 2 ? Cassa : Banca, n == 2 ? "A" : "D", n == 2 ? "20" : "10");
                esegui(SqlDescrizione(n, n));
            }
        apri();
        if (m == u"solaLettura")
            f->ImpostaAbilRW(0);
        f->show();
        if (m == u"nuova")
            f->Comando(QStringLiteral("Nuovo"));
        else if (m != u"vuota")
            vaiA(1);
        return f->tolLinPag;
    };
    giro.impronta = [&] {
        // A window closed has let its widgets go.
        if (!f->Caricata())
            return QStringList { QStringLiteral("chiusa") };
        QStringList v = VistaFinestra(*f);
        v << QString::number(f->LinPag().StatoLinPag()) << QString::number(f->LinPag().RigaCorrente())
          << f->staMessaggi->currentMessage() << QString::number(messaggi.Messaggi().size())
          << QString::number(host.Chiamate().size())
          << valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")).toString()
          << valore(QStringLiteral("SELECT SUM(CopiaTaglia) FROM MovPnDettApp")).toString();
        return v;
    };
    giro.prepara = [&](const char *, const QString &chiave) {
        if (chiave == u"EsciNoSalva")
            messaggi.Rispondi(1); // "the lines are dropped": yes
    };
    giro.percorri({ "riga", "nuova", "vuota", "solaLettura" });
    ggMenuClient = menuPrima;
}

INSTANTIATE_TEST_SUITE_P(Motori, PulsantiDettDiv, PN_MOTORI_DB);

} // namespace pn::test
