// The invoice editor's answers to the line-page component, before and after each operation on a
// line: the checks of a line being saved, its number, the VAT summary kept in step with the lines
// written and deleted, the toolbar and fields for the editing state, and the staged due-date
// payments of deleted lines.

#include "fattura/frmPNDettFat.h"

#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "iva/RigaSalvataIva.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/OrdineTab.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "store/RigheLavoro.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <utility>

namespace pn {

namespace {

// The line being saved as the table holds it, found by its number (`numero`, the field of RigReg):
// its key, which a line stored without an identity (RigLiv, by a program that gives none) also has.
std::optional<RigaSalvataIva> rigaSalvata(
    const Contesto &ctx, const MovimentoIva &mov, const QLineEdit *numero)
{
    return LeggiRigaSalvataIva(ctx, mov, ChiaveRigaSalvata::RigReg, ggUtil().CLungo(numero->text(), true));
}

// A question of the line's check: only "&Sì" consents; "&No", or a message window that could
// not ask (0), refuses.
bool Conferma(const QString &domanda)
{
    return frmMsgCom::msgCom(domanda, QStringLiteral("&Sì"), QStringLiteral("&No"), std::nullopt,
               std::nullopt, 80, false, 600)
        == 1;
}

void Avviso(const QString &testo)
{
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600);
}

} // namespace

// --- before --------------------------------------------------------------------------------------

QVariant frmPNDettFat::PersLPaPri(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray)
{
    const Utilita &u = ggUtil();
    const auto rifiuta = [&](const QString &messaggio, int indice) {
        MessaggioStato(messaggio);
        pvRit = masCampi.value(indice);
        return QVariant(1);
    };
    switch (piOper) {
    case OpLinee::ControllaRiga: {
        // A code is checked here whatever colour its field shows: no line holds an account, a
        // VAT code or a cost centre that the books do not have.
        const auto stato = [this](const QString &t) { MessaggioStato(t); };
        if (const QString rifiuto = ContoAllaScrittura(LinPag(), txt(20), lab(22)->text(), stato);
            !rifiuto.isEmpty()) {
            pvRit = rifiuto;
            return 1;
        }
        if (const QString rifiuto = RifiutaCodiciRiga(
                { { txt(30), "Iva", "Codice Iva" }, { txt(70), "CentroDiCosto", "Centro di costo" } }, stato);
            !rifiuto.isEmpty()) {
            pvRit = rifiuto;
            return 1;
        }
        if (const QString rifiuto = RifiutaContoSenzaTipo(
                ctx_, txt(20), lab(22)->text(), [this](const QString &t) { MessaggioStato(t); });
            !rifiuto.isEmpty()) {
            pvRit = rifiuto;
            return 1;
        }
        if (u.CDoppio(txt(90)->text(), true) == 0
            && !Conferma(QStringLiteral("Confermi inserimento di riga con importo uguale a 0")))
            return rifiuta(QStringLiteral("Inserimento di riga con importo uguale a 0"), 90);
        if (!UgualeRidotto(txt(105)->text(), "S"))
            return 0;
        const Valuta dovuta = ImpostaDaAliquota(
            ctx_, u.CValuta(txt(40)->text(), true), mValori.mdAliquota, membri.oiNumDecMon);
        Valuta scarto = u.CValuta(txt(50)->text(), true) - dovuta;
        if (scarto < Valuta())
            scarto = -scarto;
        if (ConfrontaImporti(scarto, Valuta::daDouble(1), -8) > 0) {
            QApplication::processEvents();
            if (!Conferma(QStringLiteral("Confermi Iva forzata per più di un euro")))
                return rifiuta(QStringLiteral("Iva forzata per più di un euro"), 90);
        }
        return 0;
    }
    case OpLinee::NuovaRiga:
        for (int i : { 20, 30, 25, 70 })
            lab(i)->clear();
        masValPrec.clear();
        // A new line forgets the look-ups of the line before.
        mValori = {};
        if (UgualeRidotto(membri.osTipoCausale, "CV"))
            FraDareAvere->setEnabled(false);
        else if (righe.miAbilRW != 0 && membri.osStatoGio.trimmed().isEmpty()
            && membri.osStatoIva.trimmed().isEmpty())
            FraDareAvere->setEnabled(true);
        for (QWidget *w : std::initializer_list<QWidget *> { txt(50), ComHlp(50), txt(100), ComHlp(100) })
            w->setEnabled(false);
        msApriPagScad.clear();
        return 0;
    case OpLinee::SalvaRiga:
        return PrimaDiSalvare(pvRit);
    case OpLinee::ScriviRiga:
        if (LinPag().StatoLinPag() == 2)
            ApriPostoNuovaRiga(righe);
        mbRigaPrec = false;
        mRigaPrec = {};
        if (LinPag().StatoLinPag() == 1)
            if (auto r = rigaSalvata(ctx_, movimentoIva(), txt(10))) {
                mbRigaPrec = true;
                mRigaPrec = r->riga;
            }
        return 0;
    case OpLinee::Cancella:
        // The gap is closed where the line chosen stood, which need not be the one shown.
        miRigaCanc = pvArray.value(0).toInt() > 1
            ? 0
            : u.CLungo(
                ValoriScelti(pvArray, LinPag().Ricalcola(QStringLiteral("RigReg"))->indice).value(0), true);
        malRigLivCanc.clear();
        return 0;
    case OpLinee::RigaTolta: {
        const QVariantList chiave = pvArray.value(0).toList();
        if (auto r = LeggiRigaSalvataIva(
                ctx_, movimentoIva(), ChiaveRigaSalvata::RigReg, u.CLungo(chiave.value(2), true))) {
            malRigLivCanc << r->rigLiv;
            if (!r->riga.Iva.isEmpty() && mcRiepIva) {
                mcRiepIva->PrimaCancellazioneRiga(r->riga);
                CalcLabTot();
            }
        }
        return 0;
    }
    default:
        return 0;
    }
}

QVariant frmPNDettFat::PrimaDiSalvare(QVariant &pvRit)
{
    const Utilita &u = ggUtil();
    const auto rifiuta = [&](const QString &messaggio) {
        Avviso(messaggio);
        MessaggioStato(messaggio);
        pvRit = masCampi.value(117);
        return QVariant(1);
    };
    const bool daVuota = u.Vuoto(txt(117)->text()), aVuota = u.Vuoto(txt(118)->text());
    if (daVuota != aVuota)
        return rifiuta(QStringLiteral("Le date competenza vanno inserite entrambe o nessuna"));
    if (!daVuota && u.CData(txt(117)->text(), true) > u.CData(txt(118)->text(), true))
        return rifiuta(QStringLiteral("Data competenza Da maggiore della data competenza A"));
    if (const QString rifiuto = RifiutaDateCompetenza(txt(117)->text(), txt(118)->text(),
            DataDaTesto(membri.osDataReg), [this](const QString &t) { MessaggioStato(t); });
        !rifiuto.isEmpty()) {
        pvRit = masCampi.value(117);
        return 1;
    }

    const int16_t stato = LinPag().StatoLinPag();
    if (stato == 2 || u.CLungo(txt(10)->text(), true) == 0)
        if (const QString r = RicUltNum(); !r.isEmpty()) {
            pvRit = r;
            return 1;
        }
    if (membri.obGestScad) {
        msApriPagScad = QStringLiteral("S");
        if (stato != 2)
            if (auto r = rigaSalvata(ctx_, movimentoIva(), txt(10));
                r && ConfrontaImporti(u.CValuta(txt(40)->text(), true), r->riga.ImportoMon, -8) == 0)
                msApriPagScad = QStringLiteral("N");
    }
    // The causal's non-deductible share of a cost: the first invoice line keeps the deductible
    // rest and the new line that follows the save takes the rest, however the line is saved (a
    // save that leads to no new line opens it right after, so no part waits for a later line).
    if (miRigaIndedDaFare == 0 && stato == 2 && u.CLungo(txt(10)->text(), true) == 2
        && membri.odPercCostoInded > 0) {
        PrepCostoInded(membri.odPercCostoInded, false);
        miRigaIndedDaFare = 2;
    }
    if (!membri.osFornBlackList.trimmed().isEmpty() && !UgualeRidotto(mValori.msBeneServizio, "C")) {
        QString gruppo, mastro, conto;
        DividiConto(u.CodiceDaCampo(membri.osFornBlackList, QStringLiteral("Conto")), gruppo, mastro, conto);
        lab(300)->setText(gruppo);
        lab(310)->setText(mastro);
        lab(320)->setText(conto);
    } else {
        for (int i : { 300, 310, 320 })
            lab(i)->clear();
    }
    return 0;
}

// --- after ---------------------------------------------------------------------------------------

QVariant frmPNDettFat::PersLPaDop(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray)
{
    switch (piOper) {
    case OpLinee::ColoreNormale:
        pn::TogliErrore(txt(10), ctx_.glColoreSfondo);
        break;
    case OpLinee::StatoCambiato:
        DopoCambioStato(static_cast<int16_t>(pvArray.value(0).toInt()));
        break;
    case OpLinee::NuovaRiga:
        lab(112)->clear();
        MostraContoUnito();
        AbilitaCampiRiga();
        AggNonText();
        MostraIva(true);
        CauAutom();
        LinPag().AccettaProposte();
        // A cost split asked for fills the new line with its non-deductible part, which is kept.
        MettiRigaInded();
        break;
    case OpLinee::SalvaRiga:
        if (pvRit.toString().isEmpty()) {
            if (membri.obGestScad && UgualeRidotto(msApriPagScad, "S"))
                GestScadenze(true);
            if (miPassoCauAutom >= 0)
                ++miPassoCauAutom;
            mbRigheModif = true;
            RigaIndedSalvata();
            // The line split by the causal's percentage is stored: its new line takes the rest.
            if (miRigaIndedDaFare == 2 && mbRigaIndedNuova)
                mlRigLivInded = ggUtil().CLungo(lab(15)->text(), true);
            // The lines after an inserted one were renumbered: the grid reads them again; the
            // forced flag written on the code's other lines: the rows the grid holds.
            const bool forzatura = std::exchange(mbForzaturaScritta, false);
            if (std::exchange(righe.mbRigheSpostate, false))
                LinPag().AggiornaLista();
            else if (forzatura)
                LinPag().RileggiTenute();
        } else {
            mbForzaturaScritta = false;
            if (LinPag().StatoLinPag() == 2)
                --righe.mlMaxRigLiv;
            // The line split by the causal's percentage was not written: it gets its amount back.
            if (miRigaIndedDaFare == 2)
                AnnullaCostoInded();
            // The write was undone: the summary follows the lines as they are stored.
            if (mcRiepIva && mcRiepIva->CompClassiIva())
                CalcLabTot();
            SoloUscita(righe);
        }
        break;
    case OpLinee::ScriviRiga:
        if (mcRiepIva) {
            const auto salvata = rigaSalvata(ctx_, movimentoIva(), txt(10));
            mbForzaturaScritta = mcRiepIva->DopoSalvataggioRiga(salvata ? salvata->riga : RigaRiepilogoIva {},
                mbRigaPrec ? std::optional<RigaRiepilogoIva>(mRigaPrec) : std::nullopt);
            CalcLabTot();
        }
        mbRigaPrec = false;
        mRigaPrec = {};
        break;
    case OpLinee::LineaMostrata:
        MostraContoUnito();
        if (LinPag().StatoLinPag() == 2) {
            if (!txt(30)->text().trimmed().isEmpty())
                MostraIva(true);
        } else {
            MostraConto(false);
            MostraIva(false);
            MostraCentroDiCosto(false);
            MostraBeneUsato();
            // The line as stored is what leaving a field compares with, also for the field
            // that kept the focus while the line came in.
            for (int i : txt.Indici())
                masValPrec[i] = txt(i)->text();
        }
        AggNonText();
        AbilitaCampiRiga();
        break;
    case OpLinee::RigaTolta:
        if (mcRiepIva)
            mcRiepIva->DopoCancellazioneRiga();
        break;
    case OpLinee::Cancella:
        DopoCancellazione(pvRit.toString().isEmpty());
        break;
    default:
        break;
    }
    return 0;
}

bool frmPNDettFat::Modificabile() const
{
    return righe.miAbilRW != 0 && membri.osStatoGio.trimmed().isEmpty()
        && membri.osStatoIva.trimmed().isEmpty();
}

void frmPNDettFat::DopoCambioStato(int16_t piStato)
{
    const bool nuova = piStato == 2;
    AbilitaCampiRiga();
    ApplicaOrdineIns(nuova);
    // A new line is typed from its first field, never from the grid or a button.
    if (nuova)
        if (QWidget *primo = mbOrdIns && !maiOrdIns.isEmpty() ? txt(maiOrdIns.first()) : txt(20);
            PuoRicevereFuoco(primo))
            primo->setFocus();
    // No line shown: the descriptions of the last one shown go with its fields.
    if (piStato == 0)
        for (int indice : { 20, 25, 30, 70, 112 })
            lab(indice)->clear();
    if (!nuova) {
        RigaIndedAbbandonata();
        righe.miRigaIns = 0;
        righe.mbInsTraRighe = false;
        LinPag().ImpostaNumerazione(0);
        LinPag().VaiRiga(-1);
        LinPag().ImpostaRecordset(-1);
    }
    const bool modificabili = Modificabile();
    QAction *inserisci = Pulsante(QStringLiteral("Inserisci"));
    QAction *quadro = Pulsante(QStringLiteral("QuadroIva"));
    if (piStato == 1) {
        if (modificabili)
            inserisci->setEnabled(true);
        quadro->setEnabled(true);
        comScad->setVisible(UgualeRidotto(membri.osPagInc, "S") && UgualeRidotto(membri.osTipoArcPn, "N")
            && oiAbilRW != 0 && !BloccoPerso(righe) && !membri.osPreDoc.trimmed().isEmpty()
            && !membri.osNumDoc.trimmed().isEmpty() && !membri.osDataDoc.trimmed().isEmpty()
            && membri.obGestScad);
    } else {
        comScad->setVisible(false);
        if (modificabili)
            inserisci->setEnabled(nuova);
        quadro->setEnabled(false);
    }
    if (!modificabili)
        for (QWidget *w : std::initializer_list<QWidget *> { txt(30), ComHlp(30), txt(40), txt(90), txt(50),
                 ComHlp(50), txt(100), ComHlp(100), cheForzIva, FraDareAvere })
            w->setEnabled(false);
}

void frmPNDettFat::DopoCancellazione(bool pbRiuscita)
{
    if (pbRiuscita) {
        mbRigheModif = true;
        const int32_t rigaCanc = std::exchange(miRigaCanc, 0);
        // The numbering closed up and, for every line deleted (not only the one shown), its staged
        // payments reset, only now that the lines are gone (a failed deletion keeps them with their
        // lines) and only while the entry's lock is still this program's.
        const QList<int32_t> rigLivCanc = std::exchange(malRigLivCanc, {});
        ScriviOSoloUscita([&] {
            if (rigaCanc < 1)
                RenumRighe(ctx_, movimento());
            else
                SpostaRighe(ctx_, movimento(), rigaCanc, -1, ScostamentoInserimento);
            if (membri.obGestScad)
                for (int32_t rigLiv : rigLivCanc)
                    AzzeraPagScadRiga(
                        ctx_, membri.osFilePNPagScadApp, movimento().anno, movimento().numReg, rigLiv);
        });
    } else {
        // The lines taken out of the summary one by one are still there.
        if (mcRiepIva && mcRiepIva->CompClassiIva())
            CalcLabTot();
        SoloUscita(righe);
    }
    malRigLivCanc.clear();
}

} // namespace pn
