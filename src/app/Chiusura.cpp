#include "app/Chiusura.h"

#include "app/Avvio.h"
#include "app/ComandiMenu.h"
#include "app/ParametriAzienda.h"
#include "app/frmConn.h"
#include "app/frmPrincipale.h"
#include "common/MsgErr.h"
#include "common/ProteggiEvento.h"
#include "contesto/Contesto.h"
#include "kit/ui/Finestra.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/IgnoraErrori.h"
#include "platform/util/Utilita.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace pn {

namespace {

bool terminato = false;
bool attesaEventi = false;
bool scaricamento = false;

// Lets pending window events run, once at a time.
void EventiInAttesa()
{
    if (attesaEventi)
        return;
    attesaEventi = true;
    QApplication::processEvents();
    attesaEventi = false;
}

bool Aiuto(const Finestra *f)
{
    return f->Caption().compare(QLatin1String("Aiuto"), Qt::CaseInsensitive) == 0;
}

qsizetype Conta()
{
    return Finestra::Caricate().size();
}

} // namespace

bool ScaricamentoInCorso()
{
    return scaricamento;
}

bool ProgrammaTerminato()
{
    return terminato;
}

void AzzeraProgrammaTerminato()
{
    terminato = false;
}

void ChiudiProgramma(bool subito)
{
    AvviaChiusura(subito);
}

void AvviaChiusura(bool subito)
{
    try {
        if (subito) {
            int16_t modo = 1;
            VerificaChiusura(modo);
            return;
        }
        if (!gfrmPrincipale)
            throw ErroreVb(91, QStringLiteral("Finestra principale assente"));
        gfrmPrincipale->oiChiudi = 1;
        gfrmPrincipale->oiTmpAttesa = 100;
        gfrmPrincipale->timChiudi->stop();
        gfrmPrincipale->timChiudi->setInterval(1);
        gfrmPrincipale->timChiudi->start();
    } catch (const ErroreVb &) {
        MsgBoxSistema(QStringLiteral("Non riesco a chiudere il programma"));
    }
}

bool ChiudiProgrammaSubito()
{
    if (gfrmPrincipale) {
        gfrmPrincipale->oiChiudi = 0;
        gfrmPrincipale->timChiudi->start();
    } else {
        QTimer::singleShot(0, [] { ProteggiEvento([] { ChiudiForms(); }); });
    }
    return true;
}

bool FormsInUso()
{
    for (const Finestra *f : Finestra::Caricate()) {
        if (f == gfrmPrincipale || f == frmConn::Istanza() || Aiuto(f))
            continue;
        return true;
    }
    return false;
}

bool VerificaChiusura(int16_t &chiudi)
{
    try {
        if (chiudi == 0) {
            ChiudiForms();
            return true;
        }
        if (FormsInUso()) {
            chiudi = 0;
            return false;
        }
    } catch (...) { }
    ChiudiForms();
    chiudi = 0;
    return true;
}

bool ChiudiForms()
{
    return ChiudiTutto();
}

bool ChiudiTutto()
{
    EventiInAttesa();
    // A modal window open: nothing can be unloaded under it.
    if (QApplication::activeModalWidget()) {
        gsRispostaFine = QStringLiteral("Maschera Modal");
        return false;
    }
    QString tenere;
    if (gfrmPrincipale) {
        IgnoraErrori([] { gfrmPrincipale->show(); });
        tenere = gfrmPrincipale->Caption();
    }
    int16_t esito = 0;
    // Refused, the close is over: "Chiusura in corso" does not stay above the windows left.
    const auto nascondi = [] {
        if (gfrmPrincipale)
            IgnoraErrori([] { gfrmPrincipale->hide(); });
    };
    if (!ScaricaForms(tenere, esito)) {
        nascondi();
        return false;
    }
    try {
        FineProgramma();
        if (gfrmPrincipale) {
            gfrmPrincipale->Scarica();
            gfrmPrincipale->hide();
        }
        frmConn::Scarica();
        terminato = true;
        // Also when the closing came before the event loop started (a host "fine" served
        // during the start-up): the queued quit runs as soon as the loop does.
        QCoreApplication::quit();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    } catch (const ErroreVb &e) {
        nascondi();
        MsgErr(e);
        return false;
    }
}

bool ScaricaForms(const std::optional<QString> &tenere, int16_t &esito)
{
    const QString daTenere = tenere.value_or(QString());
    bool risultato = true;
    esito = 1;
    const struct Scaricamento
    {
        bool prima = std::exchange(scaricamento, true);
        ~Scaricamento() { scaricamento = prima; }
    } inCorso;
    try {
        qsizetype i = 0;
        bool aiuto = false;
        qsizetype rifiutata = -1;
        while (Conta() > i) {
            const qsizetype pos = Conta() - 1 - i;
            Finestra *f = Finestra::Caricate().at(pos);
            if (!daTenere.isEmpty() && f->Caption().compare(daTenere, Qt::CaseInsensitive) == 0) {
                ++i;
            } else if (Aiuto(f)) {
                aiuto = true;
                ++i;
            } else {
                // The window itself says whether it went: one that closes may open another
                // meanwhile (a lines editor's commit, the entry's due dates), unloaded in its turn.
                const QPointer<Finestra> finestra(f);
                const qsizetype prima = Conta();
                IgnoraErrori([f] { f->Scarica(); });
                if (finestra && finestra->Caricata()) {
                    rifiutata = Finestra::Caricate().indexOf(f);
                    break;
                }
                // Gone, and others came: the scan starts again from the last loaded.
                if (Conta() >= prima)
                    i = 0;
            }
        }
        if (rifiutata >= 0) {
            if (rifiutata > 0) {
                Finestra *f = Finestra::Caricate().value(rifiutata);
                if (f) {
                    f->show();
                    f->raise();
                }
            }
            esito = 0;
            return false;
        }
        if (aiuto) {
            for (Finestra *f : Finestra::Caricate()) {
                if (!Aiuto(f))
                    continue;
                const qsizetype prima = Conta();
                f->ChiudiFrm();
                if (Conta() >= prima) {
                    risultato = false;
                    f->show();
                    break;
                }
            }
        }
        esito = 0;
    } catch (const ErroreVb &) {
        esito = 0;
    }
    return risultato;
}

void FineProgramma()
{
    RilasciaOggetti();
}

void RilasciaOggetti()
{
    IgnoraErrori([] {
        gContesto().ggDbDao = nullptr;
        ggDbConn().ChiudiTutto();
    });
    // Inside the host's "fine" the answer still has to go back over the link: detaching then
    // waits until the command has been answered.
    IgnoraErrori([] { RilasciaCollegamentoMenu(gbChiusuraInCorso); });
}

void ChiusuraForm(Finestra &finestra, bool restituisci)
{
    // Only the host's "fine" lowers gbChiusuraInCorso: a window that cleared it here would let
    // the next window closed by the same "fine" hand control back to the menu.
    if (restituisci && !gbChiusuraInCorso) {
        if (ggUtil().Vuoto(finestra.osKeyLancia))
            TornaAlMenu();
        else
            // A launcher that has gone away must not keep the window from closing.
            IgnoraErrori([&] {
                RitornaAlChiamante(finestra.osKeyLancia, finestra.osKeySecLancia, finestra.osParamLancia);
            });
    }
    ChiudiProgramma(false);
    IgnoraErrori([&] {
        const QString key = finestra.osKeySec;
        if (!key.isEmpty() && ggMenuClient)
            ggMenuClient->ChiudeFinestra(key);
    });
}

void RitornaAlChiamante(const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia)
{
    if (!gscMenuComandi || !gscMenuComandi->ogMenuClient())
        throw ErroreVb(errori::MenuAssente, QStringLiteral("Il menu non è più disponibile"));
    gscMenuComandi->ogMenuClient()->RestituisciAlChiamante(keyLancia, keySecLancia, paramLancia);
}

void TornaAlMenu()
{
    TornaMenu();
}

void TornaMenu()
{
    try {
        if (!ggMenuClient)
            throw ErroreVb(errori::MenuAssente, QStringLiteral("Il menu non è più disponibile"));
        ggMenuClient->CedeControllo(QStringLiteral("Tutti"));
    } catch (const ErroreVb &) {
        MsgBoxSistema(QStringLiteral("Il menu non è più disponibile"));
        return;
    }
    // Bringing the host's own window forward belongs to the desktop; the host raises itself
    // when it takes the control back, so the process identifier is only read here.
    IgnoraErrori([] { LeggiParametro(QStringLiteral("MenuProcId")); });
}

} // namespace pn
