// The invoice editor's commands, the line-page callbacks it answers so far, the numbering of a new
// line and its close.

#include "fattura/frmPNDettFat.h"

#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "platform/ui/ModelloLinee.h"
#include "platform/ui/OrdineTab.h"
#include "platform/ui/TimerAzione.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/RigheLavoro.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>

namespace pn {

namespace {

bool uguale(const QString &a, const char *b)
{
    return UgualeTesto(a.trimmed(), b);
}

// The commands whose windows or routines come with the rest of the editor, and what the status
// bar says of them meanwhile.
struct ComandoAttesa
{
    const char *chiave;
    const char *avviso;
};
constexpr ComandoAttesa InAttesa[] = {
    { "QuadroIva", "Il quadro Iva non è ancora disponibile dal dettaglio fattura" },
    { "CostoInded", "Il costo indeducibile non è ancora disponibile dal dettaglio fattura" },
};

} // namespace

// --- commands ------------------------------------------------------------------------------------

QString frmPNDettFat::Comando(const QString &psKey)
{
    QString tasto = psKey;
    righe.mbInserisci = false;
    // "Salva" on a line inserted between others saves it and inserts the next one.
    if (uguale(tasto, "Salva") && ogLinPag && LinPag().StatoLinPag() == 2 && righe.mbInsTraRighe)
        tasto = QStringLiteral("Inserisci");
    QString esito;
    try {
        for (const ComandoAttesa &c : InAttesa)
            if (uguale(tasto, c.chiave)) {
                MessaggioStato(QString::fromUtf8(c.avviso));
                return {};
            }
        if (!ogLinPag)
            return {};
        // Leaving without saving, or with the payment at once: the close does the rest.
        if (uguale(tasto, "EsciNoSalva")) {
            mbSalvaInUscita = false;
            tasto = QStringLiteral("Chiudi");
        } else if (uguale(tasto, "Incasso")) {
            mbIncAutom = true;
            tasto = QStringLiteral("Chiudi");
        }
        if (uguale(tasto, "Copia")) {
            CopiaTagliaMov(righe, SegnoCopia);
            return {};
        }
        if (uguale(tasto, "Taglia")) {
            CopiaTagliaMov(righe, SegnoTaglia);
            return {};
        }
        if (uguale(tasto, "Incolla")) {
            IncollaMov(righe);
            return {};
        }
        if (uguale(tasto, "Inserisci")) {
            if (LinPag().LetturaScrittura() == 0)
                return {};
            bool nuovaNonInserita = false;
            if (LinPag().StatoLinPag() == 2) {
                nuovaNonInserita = !righe.mbInsTraRighe;
                righe.mbInserisci = righe.mbInsTraRighe;
                if (QString r = LinPag().RisolviInSospeso(); !r.isEmpty())
                    return r;
            } else {
                righe.mbInserisci = true;
            }
            righe.miRigaIns
                = ggUtil().CLungo(txt(10)->text().isEmpty() ? QStringLiteral("0") : txt(10)->text())
                + (nuovaNonInserita ? 1 : 0);
            CompletaInserisci(righe, tasto);
        }
        esito = LinPag().EseguiTasto(tasto);
        // A close refused by the component leaves no choice pending for the next one.
        if (!esito.isEmpty() && uguale(psKey, "Incasso"))
            mbIncAutom = false;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        esito = e.descrizione;
    }
    righe.mbInsTraRighe = righe.mbInserisci;
    return esito;
}

void frmPNDettFat::timLinPag_Timer(int16_t azione)
{
    timLinPag->Ferma();
    miAzioneTimer = 0;
    if (!ogLinPag)
        return;
    // After a refused commit the grid shows the lines the checks added.
    if (azione == 5) {
        Comando(QStringLiteral("Aggiorna"));
        return;
    }
    if (azione != 3)
        return;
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
    MessaggioStato(QStringLiteral("Ritorno al menu non ancora disponibile dal dettaglio"));
}

void frmPNDettFat::ChiudiFrm()
{
    Scarica();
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

// --- line-page callbacks -------------------------------------------------------------------------

QVariant frmPNDettFat::PersLPaPri(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray)
{
    Q_UNUSED(pvRit)
    switch (piOper) {
    case OpLinee::SalvaRiga:
        if (LinPag().StatoLinPag() == 2)
            RicUltNum();
        break;
    case OpLinee::ScriviRiga:
        if (LinPag().StatoLinPag() == 2)
            ApriPostoNuovaRiga(righe);
        break;
    case OpLinee::Cancella:
        miRigaCanc = pvArray.value(0).toInt() > 1 ? 0 : ggUtil().CLungo(txt(10)->text());
        break;
    default:
        break;
    }
    return 0;
}

QVariant frmPNDettFat::PersLPaDop(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray)
{
    switch (piOper) {
    case OpLinee::StatoCambiato: {
        AbilitaCampiRiga();
        const bool nuova = pvArray.value(0).toInt() == 2;
        ApplicaOrdineIns(nuova);
        if (nuova && mbOrdIns && PuoRicevereFuoco(txt(maiOrdIns.first())))
            txt(maiOrdIns.first())->setFocus();
        if (!nuova) {
            righe.miRigaIns = 0;
            righe.mbInsTraRighe = false;
            LinPag().ImpostaNumerazione(0);
            LinPag().VaiRiga(-1);
            LinPag().ImpostaRecordset(-1);
        }
        break;
    }
    case OpLinee::SalvaRiga:
        if (pvRit.toString().isEmpty()) {
            mbRigheModif = true;
            // The lines after an inserted one were renumbered: the grid reads them again.
            if (righe.miRigaIns > 0)
                LinPag().AggiornaLista();
        } else if (LinPag().StatoLinPag() == 2) {
            --righe.mlMaxRigLiv;
        }
        break;
    case OpLinee::ScriviRiga:
        if (mcRiepIva && mcRiepIva->CompClassiIva())
            CalcLabTot();
        break;
    case OpLinee::NuovaRiga:
    case OpLinee::LineaMostrata:
        MostraContoUnito();
        AggNonText();
        AbilitaCampiRiga();
        break;
    case OpLinee::Cancella:
        if (pvRit.toString().isEmpty()) {
            mbRigheModif = true;
            if (miRigaCanc < 1)
                RenumRighe(ctx_, movimento());
            else
                SpostaRighe(ctx_, movimento(), miRigaCanc, -1, ScostamentoInserimento);
            miRigaCanc = 0;
        }
        if (mcRiepIva && mcRiepIva->CompClassiIva())
            CalcLabTot();
        break;
    default:
        break;
    }
    return 0;
}

void frmPNDettFat::MostraContoUnito()
{
    const bool vuoto
        = txtGruppo->text().isEmpty() && txtMastro->text().isEmpty() && txtConto->text().isEmpty();
    const QSignalBlocker b(txt(20));
    txt(20)->setText(
        vuoto ? QString() : txtGruppo->text() + u'-' + txtMastro->text() + u'-' + txtConto->text());
}

void frmPNDettFat::AggNonText()
{
    const QSignalBlocker b1(OptDare), b2(OptAvere), b3(cheForzIva), b4(CheSoggRitAcc), b5(Che(290)),
        b6(Che(330));
    if (uguale(txt(60)->text(), "D"))
        OptDare->setChecked(true);
    else
        OptAvere->setChecked(true);
    cheForzIva->setChecked(uguale(txt(105)->text(), "S"));
    CheSoggRitAcc->setChecked(uguale(txt(95)->text(), "S"));
    Che(290)->setChecked(uguale(txt(290)->text(), "S"));
    Che(330)->setChecked(uguale(txt(330)->text(), "S"));
}

// --- closing -------------------------------------------------------------------------------------

void frmPNDettFat::RitornaAllaTestata(bool pbAgg, bool pbModif)
{
    if (mbRitornato || !DopoGestDettaglio)
        return;
    mbRitornato = true;
    bool agg = pbAgg, inIns = membri.obInIns, modif = pbModif, incAutom = mbIncAutom;
    double imposta = ggUtil().CValuta(lab(210)->text()).toDouble();
    DopoGestDettaglio(agg, inIns, modif, incAutom, imposta);
}

} // namespace pn
