// Every toolbar button of the invoice lines editor does something, in every mode, or is disabled
// or hidden.

#include "BancoFattura.h"

#include "support/GiroPulsanti.h"

#include <QStatusBar>
#include <QToolBar>

namespace pn::test {

class PulsantiDettFat : public ProvaDettFat
{
};

TEST_P(PulsantiDettFat, OgniPulsanteFaQualcosa)
{
    MenuClient *menuPrima = ggMenuClient;
    ggMenuClient = &host;
    GiroPulsanti giro;
    giro.apri = [&](const char *modo) {
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        const QString m = QString::fromLatin1(modo);
        if (m != u"vuota") {
            riga(1, "05-01-001", "D", "366");
            for (int n = 1; n <= 3; ++n) {
                riga(n + 1, "08-01-001", "A", "100", "22", "22", "0");
                esegui(SqlDescrizione(n, n + 1));
            }
        }
        apri();
        if (m == u"solaLettura")
            f->ImpostaAbilRW(0);
        f->show();
        if (m == u"nuova")
            f->Comando(QStringLiteral("Nuovo"));
        else if (m != u"vuota")
            f->dbgRiga->selectionModel()->setCurrentIndex(f->dbgRiga->model()->index(1, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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

INSTANTIATE_TEST_SUITE_P(Motori, PulsantiDettFat, PN_MOTORI_DB);

} // namespace pn::test
