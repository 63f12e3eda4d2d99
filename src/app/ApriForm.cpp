/*
 * Turns a window name into an open journal window, loading it when needed and otherwise bringing
 * it forward. ApriForm picks the archive and its slot, then ApriFormClient searches the loaded
 * windows and, failing that, hands over the launch keys, loads the window and shows it. A lookup
 * list open modally is dealt with before the focus moves, and the main window's timer completes
 * that move. A refused load or an unexpected error closes the program.
 */
#include "app/ApriForm.h"

#include "app/Avvio.h"
#include "app/Chiusura.h"
#include "app/ComandiMenu.h"
#include "app/frmPrincipale.h"
#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "kit/lookup/frmAiuto.h"
#include "kit/ui/EventiInSospeso.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/IgnoraErrori.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"

#include <QApplication>
#include <memory>

namespace pn {

namespace {

// One window per archive, created on first use and kept (unloaded or not) for the process.
std::unique_ptr<frmPNTest> finestre[3];

// Must run before Carica or AttivatoDaAltri, so that the window finds its keys already in place.
// Without a host client osParam becomes empty rather than keeping an earlier launch's value.
void ConsegnaChiavi(Finestra &f, const QString &keySec, const QString &chiLancia, const QString &keySecLancia,
    const QString &paramLancia)
{
    f.osKeySec = keySec;
    f.osKeyLancia = chiLancia;
    f.osKeySecLancia = keySecLancia;
    f.osParamLancia = paramLancia;
    f.osParam = ggMenuClient ? ggMenuClient->DatiLancio().osParam : QString();
}

// The configured state wins when it is a whole number; otherwise the host's osTipoForm decides,
// and blank counts as 0. A setting of "2" gives 2 whatever the host says. An ErroreVb on the way
// also gives 0, so a bad setting never stops a window from opening.
int16_t StatoFinestra()
{
    try {
        const QString stato = gContesto().gsStatoFinestra;
        bool numero = false;
        stato.toInt(&numero);
        if (numero)
            return ggUtil().CIntero(stato);
        const QString tipo = ggMenuClient ? ggMenuClient->DatiLancio().osTipoForm : QString();
        return tipo.trimmed().isEmpty() ? 0 : ggUtil().CIntero(tipo);
    } catch (const ErroreVb &) {
        return 0;
    }
}

// Shows a window modeless with a state (2 maximised, 1 minimised, -1 or 0 its own); 0 when shown.
int32_t MostraForm(Finestra &f, int16_t stato)
{
    if (stato == 2)
        f.showMaximized();
    else if (stato == 1)
        f.showMinimized();
    else
        f.show();
    f.raise();
    f.activateWindow();
    return f.isVisible() ? 0 : -1;
}

// The lookup library's list while it is open on a field (it runs modally); nullptr otherwise.
frmAiuto *ListaAiutoAperta()
{
    return qobject_cast<frmAiuto *>(QApplication::activeModalWidget());
}

} // namespace

frmPNTest *FinestraArchivio(const QString &archivio)
{
    // The slot number in finestre is the archive's position in Archivi(), here and in ApriForm, so
    // the order of that table must not change while windows exist.
    for (size_t i = 0; i < Archivi().size(); ++i)
        if (archivio.compare(Archivi()[i].tipoArchivio, Qt::CaseInsensitive) == 0)
            return finestre[i].get();
    return nullptr;
}

void RilasciaFinestreArchivio()
{
    for (auto &f : finestre)
        f.reset();
}

void ApriForm(const QString &psNomeForm, int16_t piStatoFin, const QString &psKeySec,
    const QString &psChiLancia, const QString &psKeySecLancia, const QString &psParamLancia)
{
    for (size_t i = 0; i < Archivi().size(); ++i) {
        const DescrittoreArchivio &a = Archivi()[i];
        // Compared by address: the descriptor found for the name has to be the very element of
        // Archivi(), not an equal copy.
        if (ArchivioDellaForm(psNomeForm) != &a)
            continue;
        if (!finestre[i])
            finestre[i] = std::make_unique<frmPNTest>();
        frmPNTest &f = *finestre[i];
        // A loaded window keeps the archive it was built for; only one not loaded is configured,
        // and that must precede Carica.
        if (!f.Caricata())
            f.ImpostaArchivio(a);
        // Looked up by the window name with the archive's caption fragment: the three share the name.
        ApriFormClient(f, f.Nome(), piStatoFin, psKeySec, psChiLancia, psKeySecLancia, psParamLancia, true,
            QStringLiteral("Prima Nota") + a.suffissoCaption);
        return;
    }
    bool chiudi = true;
    ErroreApertura(QStringLiteral("La form richiesta e' inesistente"), std::nullopt, chiudi);
}

bool ApriFormClient(Finestra &finestra, const QString &psNome, int16_t pbStato, const QString &psKeySec,
    const QString &psChiLancia, const QString &psKeySecLancia, const QString &psParamLancia, bool pbMostra,
    const std::optional<QString> &pvCaption)
{
    try {
        const int indice = IndiceForm(psNome, pvCaption);
        frmAiuto *aiuto = ListaAiutoAperta();
        bool aiutoNascosto = false;
        // Position 0 is the first window loaded, which the start-up makes the hidden main window,
        // so it is treated like -1, not found.
        if (indice > 0) {
            Finestra *trovata = Finestra::Caricate().value(indice);
            IgnoraErrori([&] {
                if (trovata->isHidden())
                    trovata->show();
            });
            // The open lookup list holds the focus: the window it serves leaves it there; a list
            // that serves another window is closed, and the window then gets the focus once the
            // list is gone.
            if (aiuto) {
                if (aiuto->ofrmAttiva && aiuto->ofrmAttiva->window() == trovata) {
                    aiuto->SetFocus();
                    return true;
                }
                aiuto->HideFrm();
                LasciaEventiInSospeso();
                aiuto = nullptr;
                aiutoNascosto = true;
            }
            // Once a list has been closed this stays false even for a loaded window: the code goes
            // on to the path below, whose last step leaves the focus to the timer.
            const bool fatto = !aiutoNascosto && IgnoraErrori([&] {
                trovata->raise();
                trovata->activateWindow();
                if (!ggUtil().Vuoto(psChiLancia)) {
                    ConsegnaChiavi(*trovata, psKeySec, psChiLancia, psKeySecLancia, psParamLancia);
                    trovata->AttivatoDaAltri();
                }
            });
            if (fatto)
                return true;
        }

        // Reached with a list still open only when the requested window was not found among the
        // loaded ones.
        if (aiuto) {
            aiuto->HideFrm();
            LasciaEventiInSospeso();
            aiutoNascosto = true;
        }
        const int16_t stato = StatoFinestra();
        ConsegnaChiavi(finestra, psKeySec, psChiLancia, psKeySecLancia, psParamLancia);
        finestra.Carica();
        if (finestra.oiLoadOk == -1) {
            finestra.Scarica();
            ChiudiProgramma(true);
            return false;
        }
        if (pbMostra) {
            // pbStato only chooses between the configured state and the window's own: 0 passes -1,
            // a plain show, while the start-up's -1 with a configured 2 opens maximised.
            const int32_t r = ggUtil().NumeroErrore(MostraForm(finestra, pbStato != 0 ? stato : -1));
            if (r < 0) {
                // The code sent to the host is built from the result: -1 becomes -(100 - 1), that
                // is -99.
                SegnalaErroreMenu(QVariant(QStringLiteral("Impossibile aprire il programma richiesto")),
                    QVariant(-(100 + r)), QString(), QString());
                finestra.Scarica();
                return false;
            }
        }
        if (aiutoNascosto && gfrmPrincipale) {
            gfrmPrincipale->oiFlagVarie = 1;
            gfrmPrincipale->osNomeForm = psNome;
            gfrmPrincipale->TimVarie->start();
        }
        return true;
    } catch (const ErroreVb &e) {
        // These two numbers end the opening quietly with false; other errors are reported to the
        // host and close the program.
        if (e.numero == 364 || e.numero == 91)
            return false;
        IgnoraErrori([&] { SegnalaErroreMenu(std::nullopt, std::nullopt, QString(), QString(), &e); });
        ChiudiProgramma(false);
        return false;
    }
}

bool FormCaricata(const QString &psNome)
{
    for (const Finestra *f : Finestra::Caricate())
        if (f->Nome().compare(psNome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int IndiceForm(const QString &psNome, const std::optional<QString> &pvCaption)
{
    const QList<Finestra *> caricate = Finestra::Caricate();
    for (int i = 0; i < caricate.size(); ++i) {
        const Finestra *f = caricate.at(i);
        if (f->Nome().compare(psNome, Qt::CaseInsensitive) != 0)
            continue;
        // A window with the right name but another caption is passed over, which tells apart
        // journal windows sharing one name.
        if (pvCaption && !f->Caption().contains(*pvCaption, Qt::CaseInsensitive))
            continue;
        return i;
    }
    return -1;
}

} // namespace pn
