// The header window in the shell's protocol: registering with the host, being brought to an
// entry on behalf of another program, going back to the menu and closing.

#include "app/Chiusura.h"
#include "app/ComandiMenu.h"
#include "common/frmInElab.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "fattura/frmPNDettFat.h"
#include "header/frmPNTest.h"
#include "kit/ui/EventiInSospeso.h"
#include "kit/ui/PaginaComandi.h"
#include "lista/frmPNTestLis.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"

#include <QLineEdit>

namespace pn {

namespace {

void Avviso(const QString &testo)
{
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600,
        std::nullopt, 1);
}

template<class F> void SenzaErrori(F &&f)
{
    try {
        f();
    } catch (...) { }
}

// A step of the release: its error is told and the next step runs all the same.
template<class F> void PassoRilascio(F &&f)
{
    try {
        f();
    } catch (const ErroreVb &e) {
        SenzaErrori([&] { frmMsgCom::MsgErrfrm(e); });
    } catch (const std::exception &e) {
        SenzaErrori([&] { frmMsgCom::MsgErrfrm(QString::fromLocal8Bit(e.what()), 0); });
    }
}

} // namespace

void frmPNTest::PassaA()
{
    gContesto().Host().RegistraFinestra(
        QStringLiteral("Movimenti di Prima Nota"), QStringLiteral("frmPNTest"), osKeySec);
}

void frmPNTest::MenuFrm()
{
    TornaAlMenu();
}

void frmPNTest::ChiudiFrm()
{
    miChiudiFrm = 1;
    Scarica();
}

void frmPNTest::AttivatoDaAltri()
{
    const QString annoPrima = txt(20)->text();
    const QString numeroPrima = txt(10)->text();
    try {
        MenuClient &host = gContesto().Host();
        // The values stay in the store: only the load of a launched window clears them.
        const QString anno = host.LeggiParScambio(QStringLiteral("PNAnno"), 12, true).toString();
        const QString numero = host.LeggiParScambio(QStringLiteral("PNNumReg"), 12, true).toString();
        if (ggUtil().Vuoto(anno) || ggUtil().Vuoto(numero))
            return;
        if (dettaglio.oiInDett >= 1) {
            SenzaErrori([] {
                Avviso(QStringLiteral(
                    "Impossibile posizionarsi nella registrazione voluta mentre si è nei dettagli"));
            });
            return;
        }
        if (ModoCorrente() != 0) {
            ButtonComando(QStringLiteral("Ricerca"));
            LasciaEventiInSospeso();
            // The operator kept the entry in hand: it stays as it is.
            if (ModoCorrente() != 0)
                return;
        }
        txt(20)->setText(anno);
        txt(10)->setText(numero);
        ButtonComando(QStringLiteral("Ricerca"));
    } catch (...) {
        txt(20)->setText(annoPrima);
        txt(10)->setText(numeroPrima);
    }
}

void frmPNTest::Form_Unload(bool &annulla)
{
    int indiceAttivo = -1;
    if (oiLoadOk == 1) {
        int16_t modo = -1;
        SenzaErrori([&] { modo = ModoCorrente(); });
        if (modo == 2 || modo == 3 || oiModo == Modo::Inserimento || oiModo == Modo::Duplicazione) {
            SenzaErrori([] { Avviso(QStringLiteral("Concludere l'inserimento prima di uscire")); });
            annulla = true;
            miChiudiFrm = 0;
            return;
        }
        // A lines editor or the due dates hold the entry and hand it back to this window when
        // they close: unloaded under them, the window would leave the entry half done.
        if (dettaglio.oiInDett >= 1 && DettaglioAperto()) {
            const bool nuova = dettaglio.oiInDett == 1 ? dettaglio.mbNuovaInDett : scadenziario.mbScadDopoIns;
            SenzaErrori([nuova] {
                Avviso(nuova ? QStringLiteral("Concludere l'inserimento prima di uscire")
                             : QStringLiteral("Concludere la gestione dei dettagli prima di uscire"));
            });
            SenzaErrori([this] {
                QWidget *w = DettaglioAperto();
                w->raise();
                w->activateWindow();
            });
            annulla = true;
            miChiudiFrm = 0;
            return;
        }
        try {
            if (miChiudiFrm == 0) {
                QWidget *attivo = nullptr;
                SenzaErrori([&] { attivo = controlloAttivo(); });
                indiceAttivo = attivo ? txt.IndiceDi(attivo) : -1;
                msCtlAttivo
                    = indiceAttivo >= 0 ? QStringLiteral("txt") : (attivo ? attivo->objectName() : QString());
                if (indiceAttivo >= 0)
                    txt_LostFocus(static_cast<int16_t>(indiceAttivo));
                else
                    miTimAzione = -1;
            }
            annulla = ogComPag && !ogComPag->PuoChiudere();
        } catch (const ErroreVb &e) {
            // Nothing is released yet: the window stays open rather than close half-way.
            SenzaErrori([&] { frmMsgCom::MsgErrfrm(e); });
            annulla = true;
        }
    }
    if (!annulla) {
        // An entry an outage left without its lines is handed back to its editor: the window stays.
        SenzaErrori([&] { annulla = !RiprendiNuovaSenzaRighe(true); });
        if (!annulla)
            RilasciaTutto();
    } else if (msCtlAttivo == QLatin1String("txt")) {
        // The operator goes on in the box: its entry runs again.
        SenzaErrori([&] {
            if (indiceAttivo < 0)
                if (QWidget *attivo = controlloAttivo())
                    indiceAttivo = txt.IndiceDi(attivo);
            if (indiceAttivo >= 0)
                txt_GotFocus(static_cast<int16_t>(indiceAttivo));
        });
    }
    miChiudiFrm = 0;
}

QWidget *frmPNTest::DettaglioAperto() const
{
    for (QWidget *w : { static_cast<QWidget *>(dettaglio.mfrmDettDiv.get()),
             dynamic_cast<QWidget *>(dettaglio.mfrmDettFat.get()),
             static_cast<QWidget *>(scadenziario.mfrmScadenze.get()) })
        if (w && w->isVisible())
            return w;
    return nullptr;
}

void frmPNTest::RilasciaTutto()
{
    timComPag.Ferma();
    PassoRilascio([] {
        if (frmInElab::Caricata())
            frmInElab::Scarica();
    });
    PassoRilascio([this] { RilasciaDett(); });
    PassoRilascio([this] {
        // The list window works through the component: it goes first.
        delete findChild<pn::frmPNTestLis *>(QString(), Qt::FindDirectChildrenOnly);
        ogComPag.reset();
    });
    mbInScarico = true;
    if (oiLoadOk == 1)
        PassoRilascio([this] { ChiusuraForm(*this, true); });
    else
        FineCaricamentoFallito();
}

} // namespace pn
