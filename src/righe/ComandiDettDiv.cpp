#include "righe/VistaRigheDettDiv.h"
#include "righe/frmPNDettDiv.h"

#include "app/Chiusura.h"
#include "common/Decodifica.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/OrdineTab.h"
#include "kit/ui/TimerAzione.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "store/CommitDettaglio.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <optional>
#include <utility>

namespace pn {

namespace {

const QString RifiutoIvaCassa
    = QStringLiteral("Si può impostare IVA per CASSA SOLO in righe di Clienti o Fornitori");

} // namespace

bool frmPNDettDiv::Modificabile() const
{
    return oiAbilRW != 0 && osStatoGio.trimmed().isEmpty() && osStatoIva.trimmed().isEmpty();
}

QString frmPNDettDiv::Comando(const QString &psKey)
{
    return ComandoRighe(righe, *this, txt, psKey, ogLinPag != nullptr,
        [&](bool &verificato) { return eseguiComando(psKey, verificato); });
}

QString frmPNDettDiv::eseguiComando(const QString &psKey, bool &verificato)
{
    // The grid's readings that failed (the server away) are done again first: the link may be back.
    if (vista_)
        vista_->RileggiSeSospesa();
    QString tasto = psKey;
    // "Salva" on a new line saves it and opens the next one at once.
    if (UgualeRidotto(tasto, "Salva") && ogLinPag && LinPag().StatoLinPag() == 2)
        tasto = QStringLiteral("Inserisci");
    righe.mbInserisci = false;
    const int attivo = txt.IndiceDi(QApplication::focusWidget());
    QWidget *w = QApplication::focusWidget();
    msCtlAttivo = attivo >= 0 ? txt.Nome() : (w ? w->objectName() : QString());
    QString esito;
    try {
        // The field being left is checked before the command acts on the line.
        if (!UgualeRidotto(tasto, "Inserisci") && !UgualeRidotto(tasto, "Nuovo")) {
            if (attivo >= 0 && mbDaTastoF10 != 1) {
                txt_LostFocus(attivo);
                verificato = true;
                if (attivo == 20)
                    miTxtNoVerif = 20;
            } else if (!(UgualeRidotto(tasto, "Annulla") && mbDaTastoF10 == 1)) {
                miTxtNoVerif = -1;
            }
            mbDaTastoF10 = 0;
        } else if (attivo >= 0) {
            // Checked here, then the focus leaves for the grid without a second check: the
            // field's own leaving would otherwise check the new line's starting text.
            txt_LostFocus(attivo);
            miTxtNoVerif = attivo;
            dbgRiga->setFocus();
            miTxtNoVerif = -1;
        }
        const bool esciNoSalva = UgualeRidotto(tasto, "EsciNoSalva");
        if (esciNoSalva) {
            mbSalvaUscendo = false;
            tasto = QStringLiteral("Chiudi");
        }
        if (UgualeRidotto(tasto, "Copia"))
            CopiaTagliaMov(righe, SegnoCopia);
        else if (UgualeRidotto(tasto, "Taglia"))
            CopiaTagliaMov(righe, SegnoTaglia);
        else if (UgualeRidotto(tasto, "Incolla"))
            IncollaMov(righe);
        if (UgualeRidotto(tasto, "Copia") || UgualeRidotto(tasto, "Taglia")
            || UgualeRidotto(tasto, "Incolla")) {
            miTxtNoVerif = -1;
            return {};
        }
        const bool inserisci = UgualeRidotto(tasto, "Inserisci");
        if (inserisci) {
            if (LinPag().LetturaScrittura() == 0) {
                miTxtNoVerif = -1;
                return {};
            }
            bool nuovaNonInserita = false;
            if (LinPag().StatoLinPag() == 2) {
                nuovaNonInserita = !righe.mbInsTraRighe;
                righe.mbInserisci = righe.mbInsTraRighe;
                if (QString r = LinPag().RisolviInSospeso(); !r.isEmpty()) {
                    miTxtNoVerif = -1;
                    return r;
                }
                if (salvataSenzaGriglia())
                    return {};
            } else {
                // The current line's own change is settled first; refused, it leaves no insertion
                // point behind for a later ordinary line.
                if (LinPag().StatoLinPag() == 1) {
                    const QString sospeso = LinPag().TestoInSospeso(-1);
                    if (!sospeso.isEmpty() && sospeso != u"-1" && sospeso != u"-2") {
                        if (QString r = LinPag().RisolviInSospeso(); !r.isEmpty()) {
                            TogliPosInserimento(righe);
                            miTxtNoVerif = -1;
                            return r;
                        }
                        if (salvataSenzaGriglia())
                            return {};
                        LinPag().AggiornaLista();
                    }
                }
                righe.mbInserisci = true;
            }
            if (QString r = RilettePrimaDiInserire(righe); !r.isEmpty()) {
                miTxtNoVerif = -1;
                return r;
            }
            righe.miRigaIns
                = ggUtil().CLungo(txt(10)->text().isEmpty() ? QStringLiteral("0") : txt(10)->text())
                + (nuovaNonInserita ? 1 : 0);
            CompletaInserisci(righe, tasto);
        }
        // An account typed while no line was current is the new line's first value, not lost.
        const bool senzaRiga = LinPag().StatoLinPag() != 1 && LinPag().StatoLinPag() != 2;
        const QString contoDigitato
            = UgualeRidotto(tasto, "Nuovo") && senzaRiga ? txt(20)->text().trimmed() : QString();
        if (UgualeRidotto(tasto, "Cancella") && !ConfermaCancellazione(righe)) {
            miTxtNoVerif = -1;
            return {};
        }
        const int16_t statoPrima = LinPag().StatoLinPag();
        esito = LinPag().EseguiTasto(tasto);
        // The only line, a new one, given up: once the key is done the editor opens a new line
        // again, as it opens on an entry without lines, the cursor in its first field.
        if (UgualeRidotto(tasto, "Annulla") && statoPrima == 2 && LinPag().StatoLinPag() == 0
            && !NuovaToltaPerChiudere(righe, *this))
            timLinPag->Avvia(3);
        // The line's number asked in its own small window: the cursor goes back to the line's
        // first field, not to the button that asked it.
        if (UgualeRidotto(tasto, "Posiz") && esito.isEmpty())
            FuocoSullaRiga();
        // An insertion whose new line did not open keeps no place for the next one.
        if (inserisci && !esito.isEmpty()) {
            TogliPosInserimento(righe);
            righe.mbInserisci = false;
        }
        if (!contoDigitato.isEmpty() && esito.isEmpty() && LinPag().StatoLinPag() == 2
            && txt(20)->text().trimmed().isEmpty()) {
            txt(20)->setText(contoDigitato);
            CampoCambiato(20);
        }
        // A close that did not happen leaves the next one committing, as it does by default.
        if (esciNoSalva && Caricata())
            mbSalvaUscendo = true;
    } catch (const ErroreVb &e) {
        // A check of the line being left that could not read leaves the line typed, not saved.
        frmMsgCom::MsgErrfrm(e, ogLinPag ? LinPag().AvvisoNonSalvata() : QString());
        return e.descrizione;
    }
    righe.mbInsTraRighe = righe.mbInserisci;
    miTxtNoVerif = -1;
    return esito;
}

// The line was saved but the grid could not be read after it (the server away): the operator was
// told it is saved, and the command answers so; the insertion that was to follow waits for the
// grid, read again at the next command.
bool frmPNDettDiv::salvataSenzaGriglia()
{
    if (!LinPag().RigheDaRileggere())
        return false;
    TogliPosInserimento(righe);
    righe.mbInserisci = false;
    miTxtNoVerif = -1;
    return true;
}

// Whether the stored line being saved changed its account or document (only a customer or
// supplier line of a payment causal counts), and its amount in the entry's currency.
void frmPNDettDiv::confrontaRigaSalvata()
{
    const int r = LinPag().RigaCorrente();
    if (r < 0 || r >= LinPag().Modello().rowCount())
        return;
    const RigaSorgente &riga = LinPag().Modello().Riga(r);
    const auto salvato = [&](const char *colonna) {
        const CampoLinea *c = LinPag().Ricalcola(QString::fromLatin1(colonna));
        return c ? riga.value(c->indice) : QVariant();
    };
    const Utilita &u = ggUtil();
    const QVariant tipo = salvato("TipoPartita");
    if (oiAbilRW != 0 && UgualeRidotto(osPagInc, "S") && !tipo.isNull() && tipo.isValid()) {
        const auto diverso = [&](int i, const char *colonna) {
            return txt(i)->text().trimmed().compare(
                       salvato(colonna).toString().trimmed(), Qt::CaseInsensitive)
                != 0;
        };
        const QString conto = salvato("GruppoPartita").toString().trimmed()
            + salvato("MastroPartita").toString().trimmed() + salvato("ContoPartita").toString().trimmed();
        const bool altroConto
            = u.CodiceDaCampo(txt(20)->text(), QStringLiteral("Conto")).compare(conto, Qt::CaseInsensitive)
            != 0;
        const bool altraData = u.CData(txt(120)->text(), true) != u.CData(salvato("DataDoc"), true);
        if (altroConto || diverso(100, "PreDoc") || diverso(110, "NumDoc") || altraData)
            msRigaModifConto = QStringLiteral("S");
    }
    if (ConfrontaImporti(u.CValuta(txt(30)->text(), true), u.CValuta(salvato("ImportoMon"), true), -8) == 0)
        msRigaModifImporto = QStringLiteral("N");
}

// A customer or supplier line of a payment or collection causal with its whole document: the
// line whose due dates can be paid.
// --- line-page callbacks -------------------------------------------------------------------------

QVariant frmPNDettDiv::PersLPaPri(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray)
{
    switch (piOper) {
    case OpLinee::NuovaRiga:
        for (int i : { 20, 150, 25, 130 })
            Lab(i)->clear();
        masTxtPrec.clear();
        comHlp(120)->setVisible(false);
        label1(28)->setVisible(false);
        if (Modificabile())
            FraDareAvere->setEnabled(true);
        msRigaModifConto.clear();
        msRigaModifImporto.clear();
        msTipoCompConto.clear();
        break;
    case OpLinee::SalvaRiga: {
        // The refusal carries its text, as every other refusal of a save does; it comes before
        // the numbering, which a refused line must not take.
        // A code is checked here whatever colour its field shows: no line holds an account, a
        // counter-account or a cost centre that the books do not have.
        const auto stato = [this](const QString &t) { MostraInBarraStato(t); };
        if (const QString rifiuto = ContoAllaScrittura(LinPag(), txt(20), txtTipoPartita->text(), stato);
            !rifiuto.isEmpty()) {
            pvRit = rifiuto;
            return 1;
        }
        if (const QString rifiuto = RifiutaCodiciRiga(
                { { txt(150), "Conto", "Contropartita" }, { txt(130), "CentroDiCosto", "Centro di costo" } },
                stato);
            !rifiuto.isEmpty()) {
            pvRit = rifiuto;
            return 1;
        }
        if (const QString rifiuto = RifiutaContoSenzaTipo(
                ctx_, txt(20), txtTipoPartita->text(), [this](const QString &t) { MostraInBarraStato(t); });
            !rifiuto.isEmpty()) {
            pvRit = rifiuto;
            return 1;
        }
        if (UgualeRidotto(txt(290)->text(), "S") && UgualeRidotto(Lab(22)->text(), "1")) {
            frmMsgCom::msgCom(RifiutoIvaCassa);
            pvRit = RifiutoIvaCassa;
            return 1;
        }
        // The accrual dates are put right in their dialog: its button takes the focus.
        if (const QString rifiuto = RifiutaDateCompetenza(txt(117)->text(), txt(118)->text(),
                DataDaTesto(osDataReg), [this](const QString &t) { MostraInBarraStato(t); });
            !rifiuto.isEmpty()) {
            com(117)->setFocus();
            pvRit = rifiuto;
            return 1;
        }
        if (LinPag().StatoLinPag() == 2)
            RicUltNum();
        msRigaModifConto = QStringLiteral("N");
        msRigaModifImporto = QStringLiteral("S");
        if (LinPag().StatoLinPag() != 2)
            confrontaRigaSalvata();
        break;
    }
    case OpLinee::ScriviRiga:
        if (LinPag().StatoLinPag() == 2)
            ApriPostoNuovaRiga(righe);
        break;
    case OpLinee::Cancella: {
        // Every line about to go, not only the one shown: their staged payments go with them.
        malRigLivCanc.clear();
        for (const QVariant &v : ValoriScelti(pvArray, LinPag().Ricalcola(QStringLiteral("RigLiv"))->indice))
            malRigLivCanc << ggUtil().CLungo(v);
        // The gap is closed where the line chosen stood, which need not be the one shown.
        miRigaCanc = pvArray.value(0).toInt() > 1
            ? 0
            : ggUtil().CLungo(
                ValoriScelti(pvArray, LinPag().Ricalcola(QStringLiteral("RigReg"))->indice).value(0));
        break;
    }
    default:
        break;
    }
    return 0;
}

QVariant frmPNDettDiv::PersLPaDop(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray)
{
    switch (piOper) {
    case OpLinee::ColoreNormale:
        TogliErrore(txt(10), ctx_.glColoreSfondo);
        break;
    case OpLinee::StatoCambiato: {
        const int stato = pvArray.value(0).toInt();
        // No line current: the account boxes, which join the line's own columns, show none (a
        // text left there would be taken for the next line's account), and the entry's year and
        // number stay shown.
        if (stato == 0) {
            mostraConti();
            mostraTestata();
        }
        MostraComScad(static_cast<int16_t>(stato));
        ApplicaOrdineIns(stato == 2);
        // A new line is typed from its first field, never from the grid or a button.
        if (stato == 2)
            if (QLineEdit *primo = mbOrdIns && !maiOrdIns.isEmpty() ? txt(maiOrdIns.first()) : txt(20);
                PuoRicevereFuoco(primo))
                primo->setFocus();
        if (stato != 2)
            TogliPosInserimento(righe);
        const bool modificabile = Modificabile();
        if (modificabile)
            Pulsante(QStringLiteral("Inserisci"))->setEnabled(stato == 1 || stato == 2);
        if (!modificabile) {
            for (int i : { 30, 50, 60, 70, 80, 90, 100, 110, 120 })
                txt(i)->setEnabled(false);
            FraDareAvere->setEnabled(false);
            Che(290)->setEnabled(false);
            comHlp(120)->setEnabled(false);
            if (UgualeRidotto(Lab(22)->text(), "3") || UgualeRidotto(Lab(22)->text(), "2"))
                txt(20)->setEnabled(false);
        }
        break;
    }
    case OpLinee::NuovaRiga:
        mostraConti();
        if (!importo(txt(30)->text()).zero())
            CalcImpMonCor();
        msObbCentroConto.clear();
        AggNonText();
        CauAutom();
        break;
    case OpLinee::SalvaRiga:
        if (pvRit.toString().isEmpty()) {
            mbRigaRisalvata = true;
            ScadenzeDopoRigaSalvata(msRigaModifConto == u"S", msRigaModifImporto == u"S");
            if (miPassoCauAutom >= 0)
                ++miPassoCauAutom;
            mbAgg = true;
        }
        // The lines after an inserted one were renumbered: the grid reads them again.
        if (pvRit.toString().isEmpty() && std::exchange(righe.mbRigheSpostate, false))
            LinPag().AggiornaLista();
        else if (!pvRit.toString().isEmpty() && LinPag().StatoLinPag() == 2)
            --righe.mlMaxRigLiv;
        if (!pvRit.toString().isEmpty())
            SoloUscita(righe);
        break;
    case OpLinee::ScriviRiga:
        CalcLabTot();
        break;
    case OpLinee::LineaMostrata:
        mostraConti();
        if (LinPag().StatoLinPag() != 2) {
            MostraConto(false);
            MostraCentroDiCosto(false);
            MostraControPartita(false);
            // The line as stored is what leaving a field compares with, also for the field
            // that kept the focus while the line came in.
            for (int i : txt.Indici())
                masTxtPrec[i] = txt(i)->text();
        }
        AggNonText();
        MostraComScad(LinPag().StatoLinPag());
        break;
    case OpLinee::Cancella:
        if (pvRit.toString().isEmpty()) {
            try {
                // The gap closed and the staged payments of the lines gone detached, as the holder.
                ScriviTenuta(righe, [this] {
                    if (miRigaCanc < 1)
                        RenumRighe(ctx_, movimento());
                    else
                        SpostaRighe(ctx_, movimento(), miRigaCanc, -1, ScostamentoInserimento);
                    AzzeraPagScadRighe(ctx_, osFilePNPagScadApp, osAnno, osNumReg, malRigLivCanc);
                });
            } catch (const ErroreVb &e) {
                if (!BloccoPerso(righe))
                    throw;
                MostraRifiutoScrittura(righe, e);
            }
            miRigaCanc = 0;
        } else {
            SoloUscita(righe);
        }
        malRigLivCanc.clear();
        CalcLabTot();
        break;
    default:
        break;
    }
    return 0;
}

void frmPNDettDiv::ChiudiFrm()
{
    mbChiudiDaComp = 1;
    // A close refused leaves the field being left to be checked again next time.
    if (!Scarica())
        mbChiudiDaComp = 0;
}

void frmPNDettDiv::MenuFrm()
{
    TornaAlMenu();
}

} // namespace pn
