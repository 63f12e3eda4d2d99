// The invoice editor's commands, the numbering of a new line and its close.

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
    { "Incasso", "Il pagamento per cassa non è ancora disponibile dal dettaglio fattura" },
    { "QuadroIva", "Il quadro Iva non è ancora disponibile dal dettaglio fattura" },
    { "CostoInded", "Il costo indeducibile non è ancora disponibile dal dettaglio fattura" },
    { "EsciNoSalva", "L'uscita annullando non è ancora disponibile dal dettaglio fattura" },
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
    if (!ogLinPag || azione != 3)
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
    bool agg = pbAgg, inIns = membri.obInIns, modif = pbModif, incAutom = false;
    double imposta = 0;
    DopoGestDettaglio(agg, inIns, modif, incAutom, imposta);
}

void frmPNDettFat::Form_Unload(bool &annulla)
{
    Q_UNUSED(annulla)
    // Until the invoice lines are committed on closing, closing leaves them uncommitted and says so.
    if (mbRigheModif)
        MessaggioStato(QStringLiteral("Il salvataggio delle righe della fattura non è ancora disponibile: le "
                                      "modifiche non sono state registrate"));
    RitornaAllaTestata(false, false);
}

} // namespace pn
