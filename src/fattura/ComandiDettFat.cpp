// The invoice editor's commands and deferred actions, the numbering of a new line and its close.

#include "fattura/frmPNDettFat.h"
#include "righe/VistaRigheDettDiv.h"

#include "app/Chiusura.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/OrdineTab.h"
#include "kit/ui/TimerAzione.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "righe/UscitaDettaglio.h"
#include "store/RigheLavoro.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>

namespace pn {

// --- commands ------------------------------------------------------------------------------------

QString frmPNDettFat::Comando(const QString &psKey)
{
    // The split opens its new line as "Nuovo" does, also after the payment grid its save opened.
    const QString tasto = UgualeRidotto(psKey, "CostoInded") ? QStringLiteral("Nuovo") : psKey;
    return ComandoRighe(righe, *this, txt, tasto, ogLinPag != nullptr,
        [&](bool &verificato) { return eseguiComando(psKey, verificato); });
}

QString frmPNDettFat::eseguiComando(const QString &psKey, bool &verificato)
{
    // The grid's readings that failed (the server away) are done again first: the link may be back.
    if (vista_)
        vista_->RileggiSeSospesa();
    QString tasto = psKey;
    if (!mbTieniIncAutom)
        mbIncAutom = false;
    if (!ogLinPag) {
        // Its entry handed back already (a close cut short after the hand-back): nothing is left
        // to commit or to discard, and a close takes the window away instead of doing nothing.
        if (mbRitornato && (UgualeRidotto(tasto, "Chiudi") || UgualeRidotto(tasto, "EsciNoSalva")))
            Scarica();
        return {};
    }
    const bool costoInded = UgualeRidotto(tasto, "CostoInded");
    if (costoInded) {
        dbgRiga->setFocus();
        PrepCostoInded(mValori.mdPercIndedConto, true);
        tasto = LinPag().StatoLinPag() == 2 ? QStringLiteral("Salva") : QStringLiteral("Nuovo");
    }
    // Saving a new line goes on to the next new line.
    if (UgualeRidotto(tasto, "Salva") && LinPag().StatoLinPag() == 2)
        tasto = QStringLiteral("Inserisci");
    if (UgualeRidotto(tasto, "Incasso")) {
        tasto = QStringLiteral("Chiudi");
        mbIncAutom = true;
        mbTieniIncAutom = true;
    }
    righe.mbInserisci = false;
    QWidget *attivo = QApplication::focusWidget();
    const int indice = txt.IndiceDi(attivo);
    msNomeCtlAttivo
        = indice >= 0 ? txt.Nome() : (attivo && isAncestorOf(attivo) ? attivo->objectName() : QString());
    QString esito;
    bool esciNoSalva = false;
    try {
        if (!UgualeRidotto(tasto, "Inserisci") && !UgualeRidotto(tasto, "Nuovo")) {
            if (indice >= 0 && miInsDaTasto != 1) {
                txt_LostFocus(indice);
                verificato = true;
            }
            miInsDaTasto = 0;
        } else if (indice >= 0) {
            // The field being left is checked before the component acts on the line.
            txt_LostFocus(indice);
            dbgRiga->setFocus();
        }
        esciNoSalva = UgualeRidotto(tasto, "EsciNoSalva");
        if (esciNoSalva) {
            mbSalvaInUscita = false;
            tasto = QStringLiteral("Chiudi");
        }
        if (UgualeRidotto(tasto, "Inserisci")) {
            if (LinPag().LetturaScrittura() == 0) {
                mbTieniIncAutom = false;
                return {};
            }
            const auto numero = [this] {
                return ggUtil().CLungo(txt(10)->text().isEmpty() ? QStringLiteral("0") : txt(10)->text());
            };
            switch (LinPag().StatoLinPag()) {
            case 1: {
                const QString sospeso = LinPag().TestoInSospeso(-1);
                if (!sospeso.isEmpty() && sospeso != u"-1" && sospeso != u"-2") {
                    if (QString r = LinPag().RisolviInSospeso(); !r.isEmpty())
                        return r;
                    if (salvataSenzaGriglia(costoInded))
                        return {};
                    LinPag().AggiornaLista();
                }
                righe.mbInsTraRighe = righe.mbInserisci = true;
                righe.miRigaIns = numero();
                break;
            }
            case 2:
                righe.mbInserisci = righe.mbInsTraRighe;
                if (QString r = LinPag().EseguiTasto(QStringLiteral("Salva")); !r.isEmpty()) {
                    if (costoInded)
                        AnnullaCostoInded();
                    LasciaCostoIndedCausale();
                    return r;
                }
                if (salvataSenzaGriglia(costoInded))
                    return {};
                // The save opened the payment grid: the next line waits for the operator once
                // it is closed (a split's rest comes with it).
                if (QString r = LinPag().Trattenuta(); !r.isEmpty())
                    return r;
                righe.miRigaIns = numero() + (righe.mbInserisci ? 0 : 1);
                break;
            default:
                righe.mbInsTraRighe = righe.mbInserisci = true;
                righe.miRigaIns = numero();
                break;
            }
            if (QString r = RilettePrimaDiInserire(righe); !r.isEmpty()) {
                if (costoInded)
                    AnnullaCostoInded();
                LasciaCostoIndedCausale();
                mbTieniIncAutom = false;
                return r;
            }
            CompletaInserisci(righe, tasto);
        }
        if (UgualeRidotto(tasto, "Copia"))
            CopiaTagliaMov(righe, SegnoCopia);
        else if (UgualeRidotto(tasto, "Taglia"))
            CopiaTagliaMov(righe, SegnoTaglia);
        else if (UgualeRidotto(tasto, "Incolla"))
            IncollaMov(righe);
        else if (UgualeRidotto(tasto, "QuadroIva"))
            MostraQuadroIva();
        if (UgualeRidotto(tasto, "Cancella") && !ConfermaCancellazione(righe)) {
            mbTieniIncAutom = false;
            return {};
        }
        const int16_t statoPrima = LinPag().StatoLinPag();
        esito = LinPag().EseguiTasto(tasto);
        // The only line, a new one, given up: once the key is done the editor opens a new line
        // again, as it opens on an invoice without lines, the cursor in its first field.
        if (UgualeRidotto(tasto, "Annulla") && statoPrima == 2 && LinPag().StatoLinPag() == 0
            && !NuovaToltaPerChiudere(righe, *this)) {
            miAzioneTimer = 3;
            timLinPag->Avvia(miAzioneTimer);
        }
        // The line's number asked in its own small window: the cursor goes back to the line's
        // first field, not to the button that asked it.
        if (UgualeRidotto(tasto, "Posiz") && esito.isEmpty())
            FuocoSullaRiga();
        // A split whose new line did not come is dropped, not left for an unrelated later line;
        // the causal's split of a line saved on the way elsewhere takes its new line now, or once
        // the payment grid that save opened is closed.
        if (!IndedDopoIlQuadro()) {
            if (costoInded)
                AnnullaCostoInded();
            SeguiCostoIndedCausale();
            LasciaCostoIndedCausale();
        }
        // A close that did not happen leaves the next one committing, as it does by default.
        if (esciNoSalva && Caricata())
            mbSalvaInUscita = true;
        // A close refused by the component leaves no payment choice pending for the next one.
        if (!esito.isEmpty() && UgualeRidotto(psKey, "Incasso"))
            mbIncAutom = false;
    } catch (const ErroreVb &e) {
        if (costoInded)
            AnnullaCostoInded();
        LasciaCostoIndedCausale();
        // A check of the line being left that could not read leaves the line typed, not saved.
        frmMsgCom::MsgErrfrm(e, LinPag().AvvisoNonSalvata());
        return e.descrizione;
    }
    righe.mbInsTraRighe = righe.mbInserisci;
    mbTieniIncAutom = false;
    return esito;
}

bool frmPNDettFat::IndedDopoIlQuadro()
{
    if (miRigaIndedDaFare < 1 || LinPag().Trattenuta().isEmpty())
        return false;
    righe.msNuovaInAttesa = QStringLiteral("Nuovo");
    return true;
}

// The line was saved but the grid could not be read after it (the server away): the operator was
// told it is saved, and the command answers so; the new line or the split that was to follow
// waits for the grid, read again at the next command.
bool frmPNDettFat::salvataSenzaGriglia(bool costoInded)
{
    if (!LinPag().RigheDaRileggere())
        return false;
    if (costoInded)
        AnnullaCostoInded();
    LasciaCostoIndedCausale();
    righe.miRigaIns = 0;
    righe.mbInsTraRighe = righe.mbInserisci = false;
    mbTieniIncAutom = false;
    return true;
}

void frmPNDettFat::timLinPag_Timer(int16_t azione)
{
    timLinPag->Ferma();
    miAzioneTimer = 0;
    if (!ogLinPag)
        return;
    switch (azione) {
    case 3: {
        // An entry without lines opens on its first new line, ready to be typed; a window closed
        // meanwhile opens none.
        if (Caricata() && Modificabile() && LinPag().StatoLinPag() != 2 && LinPag().Modello().rowCount() == 0)
            Comando(QStringLiteral("Nuovo"));
        FuocoSullaRiga();
        break;
    }
    case 4:
        // A row picked in the grid saved the line the causal's percentage splits: its new line
        // comes instead of the row picked (once the payment grid that save opened is closed).
        if (IndedDopoIlQuadro() || SeguiCostoIndedCausale())
            break;
        LasciaCostoIndedCausale();
        if (const int indice = txt.IndiceDi(QApplication::focusWidget()); indice >= 0)
            txt_GotFocus(indice);
        break;
    case 5:
        // The grid shows the lines the checks before saving added.
        Comando(QStringLiteral("Aggiorna"));
        break;
    default:
        break;
    }
}

void frmPNDettFat::FuocoSullaRiga()
{
    QWidget *primo = txt(20);
    if (LinPag().StatoLinPag() == 2 && mbOrdIns && !maiOrdIns.isEmpty()) {
        ApplicaOrdineIns(true);
        primo = txt(maiOrdIns.first());
    }
    if (PuoRicevereFuoco(primo))
        primo->setFocus();
    else if (PuoRicevereFuoco(dbgRiga))
        dbgRiga->setFocus();
}

void frmPNDettFat::MessaggioStato(const QString &testo)
{
    staMessaggi->showMessage(testo);
}

void frmPNDettFat::MenuFrm()
{
    TornaAlMenu();
}

void frmPNDettFat::ChiudiFrm()
{
    miDaChiudiFrm = 1;
    // A close refused leaves the next one to come from elsewhere.
    if (!Scarica())
        miDaChiudiFrm = 0;
}

// --- numbering -----------------------------------------------------------------------------------

QString frmPNDettFat::RicUltNum()
{
    // Line 1 is the customer or supplier line: a new line is never numbered 1, even on an entry
    // that has no working line yet. The lines from the insertion point on move down inside the
    // save's own unit of work, so a write that fails leaves no gap.
    const int32_t numero = NumeroNuovaRiga(righe);
    txt(10)->setText(QString::number(numero));
    lab(15)->setText(QString::number(righe.mlMaxRigLiv));
    return {};
}

void frmPNDettFat::MostraContoUnito()
{
    const bool vuoto
        = txtGruppo->text().isEmpty() && txtMastro->text().isEmpty() && txtConto->text().isEmpty();
    const QSignalBlocker b(txt(20));
    txt(20)->setText(
        vuoto ? QString() : txtGruppo->text() + u'-' + txtMastro->text() + u'-' + txtConto->text());
}

// --- closing -------------------------------------------------------------------------------------

void frmPNDettFat::RitornaAllaTestata(bool pbAgg, bool pbModif)
{
    if (mbRitornato || !DopoGestDettaglio)
        return;
    mbRitornato = true;
    bool agg = pbAgg, inIns = membri.obInIns, modif = pbModif, incAutom = mbIncAutom;
    double imposta = ggUtil().CValuta(lab(210)->text()).toDouble();
    RitornoDopoChiusura(pbAgg, [&] { DopoGestDettaglio(agg, inIns, modif, incAutom, imposta); });
}

} // namespace pn
