/*
 * Loads the accounting causal typed in the header's box 40 and adapts the window to it.
 * MostraCausale decodes the code into the list of columns given by ColonneCausale, copies the
 * values into the shared state `causale`, completes the VAT accounts from the common parameters,
 * and then sets captions, panels, required fields and proposed values. Its small helpers classify
 * the causal by register and type, and CreaControlliCausale supplies labels and boxes it relies
 * on, so that must run first. Steps owned by other parts of the window are reached through
 * `oPassiCausale`, where an empty one is skipped.
 */
#include "header/CausaleTestata.h"

#include "autom/CreaCollegate.h"

#include "common/Decodifica.h"
#include "contesto/Contesto.h"
#include "contesto/ParametriHost.h"
#include "header/frmPNTest.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/host/MenuClient.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/IvaCassaPossibile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace pn {

namespace {

// Positions of the values in the list that ColonneCausale asks for. The two must keep the same
// order: a column added or moved in one only makes MostraCausale read every later value from the
// wrong place.
enum ColonnaCausale {
    cTipoCausale,
    cTipoReg,
    cSegnoPrinc,
    cIvaGruppo,
    cIvaMastro,
    cIvaConto,
    cIntraCee,
    cDescrAgg,
    cInValuta,
    cObbProtocollo,
    cObbDocumento,
    cPagInc,
    cPrefisso,
    cTrasportatori,
    cPartGruppo,
    cPartMastro,
    cPartConto,
    cCoPartGruppo,
    cCoPartMastro,
    cCoPartConto,
    cObbCondPag,
    cRegInsoluto,
    cPagamInsoluto,
    cIva,
    cGenDaCespiti,
    cCespitiCausale,
    cCausConcatenata,
    cRegimeMargine,
    cRevCharge,
    cPercCostoInded,
    cCausRit,
    cPercRitAcc,
    cImportNoCee,
    cNotaVar,
    cImportAutRsm,
    cFattDett,
    cSplitPay,
    cNumeroColonne
};

// A VAT account in its three parts. One blank part is enough to make it incomplete, and
// MostraCausale then looks for a whole common account instead of filling in the missing part.
struct ContoIva
{
    QString gruppo, mastro, conto;
    bool incompleto() const { return Vuoto(gruppo) || Vuoto(mastro) || Vuoto(conto); }
};

// The three "CauCon." parameters of a common account: group, ledger, account.
ContoIva ContoComune(const char *suffisso)
{
    // The suffix closes each name: "IvaVen" reads CauCon.GruppoIvaVen, CauCon.MastroIvaVen and
    // CauCon.ContoIvaVen.
    const QString s = QString::fromLatin1(suffisso);
    return { LeggiParametro(QStringLiteral("CauCon.Gruppo") + s),
        LeggiParametro(QStringLiteral("CauCon.Mastro") + s),
        LeggiParametro(QStringLiteral("CauCon.Conto") + s) };
}

// Whole-word search in a list that must begin and end with a comma. The type is wrapped in commas
// too, so "S" is not found in ",V,VS,IS," although the letter is there, while "vs" is, since case
// is ignored. A blank type becomes ",," and matches none of the lists used here.
bool InLista(const QString &tipo, const char *lista)
{
    return QString::fromLatin1(lista).contains(
        QLatin1Char(',') + tipo.trimmed() + QLatin1Char(','), Qt::CaseInsensitive);
}

// A label of a panel: the one already there with that caption, or a new one.
QLabel *Etichetta(QWidget *padre, const QString &testo)
{
    // Only labels without an object name qualify, so a named label such as "lab80" is not taken
    // over even when its caption is the same. The search also goes down into nested widgets.
    for (QLabel *l : padre->findChildren<QLabel *>())
        if (l->objectName().isEmpty() && l->text() == testo)
            return l;
    auto *l = new QLabel(testo, padre);
    if (padre->layout())
        padre->layout()->addWidget(l);
    return l;
}

// Gives the widget back so that it can be created, laid out and registered in one expression.
// Without a layout it is only a child of the parent its creator gave it.
template<class T> T *Aggiungi(QWidget *padre, T *w)
{
    if (padre->layout())
        padre->layout()->addWidget(w);
    return w;
}

} // namespace

// The type comes from the caller, everything else from the state; the fields must therefore
// already hold the same causal as the type passed in.
CausaleIvaCassa StatoCausaleTestata::IvaCassa(const QString &tipoCausale) const
{
    return { .tipoCausale = tipoCausale,
        .intraCee = msIntraCee,
        .revCharge = msRevCharge,
        .importNoCee = msImportNoCee,
        .importAutRsm = msImportAutRsm,
        .fattDett = msFattDett,
        .regimeMargine = msRegimeMargine,
        .splitPay = mbSplitPay };
}

// The columns Decodifica is asked for, in the order of ColonnaCausale. The list is built once and
// shared by reference.
const QStringList &ColonneCausale()
{
    static const QStringList colonne = { QStringLiteral("TipoCausale"), QStringLiteral("TipoReg"),
        QStringLiteral("SegnoPrinc"), QStringLiteral("IvaGruppo"), QStringLiteral("IvaMastro"),
        QStringLiteral("IvaConto"), QStringLiteral("IntraCee"), QStringLiteral("DescrAgg"),
        QStringLiteral("InValuta"), QStringLiteral("ObbProtocollo"), QStringLiteral("ObbDocumento"),
        QStringLiteral("PagInc"), QStringLiteral("Prefisso"), QStringLiteral("Trasportatori"),
        QStringLiteral("PartGruppo"), QStringLiteral("PartMastro"), QStringLiteral("PartConto"),
        QStringLiteral("CoPartGruppo"), QStringLiteral("CoPartMastro"), QStringLiteral("CoPartConto"),
        QStringLiteral("ObbCondPag"), QStringLiteral("RegInsoluto"), QStringLiteral("PagamInsoluto"),
        QStringLiteral("Iva"), QStringLiteral("GenDaCespiti"), QStringLiteral("CespitiCausale"),
        QStringLiteral("CausConcatenata"), QStringLiteral("RegimeMargine"), QStringLiteral("RevCharge"),
        QStringLiteral("PercCostoInded"), QStringLiteral("CausRit"), QStringLiteral("PercRitAcc"),
        QStringLiteral("ImportNoCee"), QStringLiteral("NotaVar"), QStringLiteral("ImportAutRsm"),
        QStringLiteral("FattDett"), QStringLiteral("SplitPay") };
    return colonne;
}

// True for the three VAT registers "V", "A" and "C". The answer drives the caption of the total,
// the check for a missing VAT account and the dates that are kept.
bool RegistroIva(const QString &tipoReg)
{
    return UgualeRidotto(tipoReg, "V") || UgualeRidotto(tipoReg, "A") || UgualeRidotto(tipoReg, "C");
}

QString TitoloTotale(bool registroIva)
{
    return registroIva ? QStringLiteral("Totale Fattura/Reg.:") : QStringLiteral("Totale Dare/Avere:");
}

// With no causal loaded nothing rules the date out, so it is kept; otherwise it takes a VAT
// register or a protocol the causal requires. A causal outside the VAT registers with
// msObbProtocollo "N" gives false.
bool StatoCausaleTestata::TieneDataProtocollo() const
{
    return Vuoto(msTipoCausale) || RegistroIva(msTipoReg) || UgualeRidotto(msObbProtocollo, "S");
}

// Same rule as TieneDataProtocollo, decided by the document requirement instead of the protocol's.
bool StatoCausaleTestata::TieneDataDocumento() const
{
    return Vuoto(msTipoCausale) || RegistroIva(msTipoReg) || UgualeRidotto(msObbDocumento, "S");
}

// The flag counts only on type "A", with value "S" or "M": type "V" with "S" gives false.
bool ReverseChargeCausale(const QString &tipoCausale, const QString &revCharge)
{
    return UgualeRidotto(tipoCausale, "A")
        && (UgualeRidotto(revCharge, "S") || UgualeRidotto(revCharge, "M"));
}

// Register and type must agree for the causal to count as an invoice one. Register "V" with type
// "VS" gives a customer of account type 3; register "A" with type "V" matches no pair and falls to
// the last return, whose false `fattura` makes MostraCausale choose the "D" detail.
GruppoControparte GruppoDaCausale(const QString &tipoReg, const QString &tipoCausale)
{
    if (UgualeRidotto(tipoReg, "V") && InLista(tipoCausale, ",V,VS,IS,"))
        return { 3, 3, QStringLiteral("3"), QStringLiteral("Cliente:"), QStringLiteral("&Note Cliente"),
            true };
    if (UgualeRidotto(tipoReg, "A") && InLista(tipoCausale, ",A,AS,PS,"))
        return { 2, 2, QStringLiteral("2"), QStringLiteral("Fornitore:"), QStringLiteral("&Note Fornitore"),
            true };
    // Still an invoice causal, but with account type 0: MostraCausale shows the invoice panel and
    // hides the payment controls on it.
    if (UgualeRidotto(tipoReg, "C") && InLista(tipoCausale, ",C,CV,"))
        return { 0, -2, QStringLiteral("xg2"), QStringLiteral("Conto:"), QString(), true };
    return { 0, 0, QStringLiteral("g0"), QStringLiteral("Conto:"), QString(), false };
}

// The page-command component's mode wins once the component exists; until then the window's own
// `oiModo` answers.
int16_t frmPNTest::ModoCorrente() const
{
    return ogComPag ? static_cast<int16_t>(ogComPag->Modo()) : static_cast<int16_t>(oiModo);
}

// Registers under their numbers the labels and boxes that MostraCausale later looks up. Captions
// already on a panel are reused through Etichetta, so they are not drawn twice.
void frmPNTest::CreaControlliCausale()
{
    QWidget *pagina0 = PicClieFornDet[0];
    label1.Aggiungi(150, Etichetta(PicClieForn1, QStringLiteral("Cliente/Forn.:")));
    label1.Aggiungi(180, Etichetta(pagina0, QStringLiteral("Cond. Pagam.:")));
    label1.Aggiungi(270, Etichetta(PicClieFornDet[1], QStringLiteral("Data Scadenza:")));
    label1.Aggiungi(
        190, Aggiungi(PicClieFornDet[1], new QLabel(QStringLiteral("Dati Intra:"), PicClieFornDet[1])));
    label1.Aggiungi(285, Etichetta(PicClieFornDet[2], QStringLiteral("Nota variaz. che si riferisce:")));
    // Stays hidden until MostraCausale finds a split-payment causal.
    lab(360)->setText(QStringLiteral("Split Payment"));
    lab(360)->hide();

    auto *g = qobject_cast<QGridLayout *>(picDett->layout());
    // Places the widget only when the panel has a grid layout, and returns it as a plain QWidget,
    // hence the casts where a label is registered.
    auto metti = [&](QWidget *w, int riga, int colonna) {
        if (g)
            g->addWidget(w, riga, colonna);
        return w;
    };
    for (int i : { 80, 120 }) {
        auto *l = new QLabel(QStringLiteral("Non in Sequenza"), picDett);
        l->setObjectName(QStringLiteral("lab%1").arg(i));
        lab.Aggiungi(i, l);
        metti(l, 5, i == 80 ? 1 : 2);
        l->hide();
    }
    for (int i : { 200, 210 }) {
        auto *l = new QLabel(picDett);
        l->setObjectName(QStringLiteral("lab%1").arg(i));
        lab.Aggiungi(i, l);
        metti(l, 6, i == 200 ? 1 : 3);
    }
    // Row 7 alternates caption and box: 230 in columns 0 and 1, 240 in columns 2 and 3.
    // MostraCausale rewrites the caption of 240 according to the register.
    label1.Aggiungi(
        230, static_cast<QLabel *>(metti(new QLabel(QStringLiteral("Tot. in Valuta:"), picDett), 7, 0)));
    label1.Aggiungi(
        240, static_cast<QLabel *>(metti(new QLabel(QStringLiteral("Totale Dare/Avere:"), picDett), 7, 2)));
    for (int i : { 230, 240 }) {
        auto *e = new QLineEdit(picDett);
        e->setObjectName(QStringLiteral("txt%1").arg(i));
        txt.Aggiungi(i, e);
        metti(e, 7, i == 230 ? 1 : 3);
    }
}

// With pbModifica true the causal has been changed, so compatibility is checked and the boxes
// receive the causal's proposals. With false the state and the look of the window are rebuilt
// around an entry whose own values stay in their boxes.
void frmPNTest::MostraCausale(bool pbModifica)
{
    const PassiCausaleTestata &p = causale.oPassiCausale;
    Contesto &c = gContesto();
    if (p.AbilPulsCespiti)
        p.AbilPulsCespiti(false);

    // In any mode but 0 and 2 the causal may not be blanked, nor exchanged for an incompatible
    // one.
    const int16_t modo = ModoCorrente();
    const bool entrataMostrata = modo != 0 && modo != 2;

    if (Vuoto(txt(40)->text())) {
        if (entrataMostrata && pbModifica) {
            MostraInBarraStato(QStringLiteral("Non è possibile sbiancare la causale"));
            // The previous text goes back and is shown with pbModifica false. The nested call
            // therefore skips this refusal and cannot recurse again, even when the previous text
            // is blank too.
            txt(40)->setText(masTxtPrec.value(40));
            MostraCausale(false);
            return;
        }
        causale.msDescrCausale.clear();
        // With the type blank, TieneDataProtocollo and TieneDataDocumento both answer true.
        causale.msTipoCausale.clear();
        causale.msTipoReg.clear();
        causale.msSegnoPrinc.clear();
        causale.msGruppoIva.clear();
        causale.msMastroIva.clear();
        causale.msContoIva.clear();
        causale.msGruppoIvaSosp.clear();
        causale.msMastroIvaSosp.clear();
        causale.msContoIvaSosp.clear();
        causale.msIntraCee.clear();
        causale.msRevCharge.clear();
        causale.mbIntraCee = false;
        causale.mbRevCharge = false;
        causale.msObbProtocollo.clear();
        causale.msObbDocumento.clear();
        causale.msObbCondPag.clear();
        for (QString *s : { &causale.msPagInc, &causale.msTrasportatori, &causale.msRegInsoluto,
                 &causale.msPagamInsoluto, &causale.msIvaCausale, &causale.msGenDaCespiti,
                 &causale.msCespitiCausale, &causale.msCausConcatenata, &causale.msCausRit })
            s->clear();
        causale.mdPercCostoInded = 0;
        causale.mdPercRitAccCaus = 0;
        causale.msImportNoCee = causale.msImportAutRsm = causale.msFattDett = causale.msNotaVar
            = QStringLiteral("N");
        causale.miTipoContoCF = 0;
        causale.mbSoggRitAcc = false;
        txt(50)->clear();
        txt(55)->clear();
        label1(240)->setText(TitoloTotale(false));
        PicClieVis(0, true);
        causale.msTipoDett = QStringLiteral("D");
        // Only a change resets box 60; a redisplay keeps the entry's value.
        if (pbModifica)
            txt(60)->setText(QStringLiteral("N"));
        ComHlp(80)->hide();
        causale.mbSplitPay = false;
        lab(360)->hide();
        MostraDocNotaCred();
        return;
    }

    // The variant goes in holding the column names and is read back as the values, in the same
    // order. When the decoding fails the method leaves before writing any field of `causale`.
    QVariant valori = ColonneCausale();
    if (!Decodifica(QStringLiteral("Causale"), txt(40), txt(50), QVariant(), false, 0, QString(), valori,
            QString(), !pbModifica, false))
        return;
    const QVariantList lista = valori.toList();
    // A list shorter than expected reads as blank text or 0 instead of going out of range.
    auto v = [&lista](int i) { return i < lista.size() ? lista.at(i).toString() : QString(); };
    auto n = [&lista](int i) { return i < lista.size() ? lista.at(i).toDouble() : 0.0; };
    const QString tipoCausale = v(cTipoCausale).trimmed();
    const QString tipoReg = v(cTipoReg).trimmed();

    // A change passes only from a type "G" causal to one with the same type and the same PagInc:
    // "G" to "V" is refused, and so is "V" to another "V". The test must come before the
    // assignments below, because `causale` still describes the previous causal here.
    if (entrataMostrata && pbModifica
        && (!UgualeRidotto(causale.msTipoCausale, "G")
            || tipoCausale.compare(causale.msTipoCausale.trimmed(), Qt::CaseInsensitive)
            || v(cPagInc).trimmed().compare(causale.msPagInc.trimmed(), Qt::CaseInsensitive))) {
        MostraInBarraStato(QStringLiteral("Causale non compatibile con la precedente"));
        txt(40)->setText(masTxtPrec.value(40));
        MostraCausale(false);
        return;
    }

    // The flag alone is not enough: a VAT group must also exist, on the causal or in the common
    // split account.
    causale.mbSplitPay = UgualeRidotto(v(cSplitPay), "S")
        && (!Vuoto(v(cIvaGruppo)) || !Vuoto(LeggiParametro(QStringLiteral("CauCon.GruppoIvaSplit"))));
    lab(360)->setVisible(causale.mbSplitPay);

    causale.msRegimeMargine = v(cRegimeMargine);
    causale.msDescrCausale = txt(50)->text();
    causale.msTipoCausale = tipoCausale;
    if (p.AbilPulsScad)
        p.AbilPulsScad();
    causale.msTipoReg = tipoReg;
    const bool registroIva = RegistroIva(tipoReg);
    label1(240)->setText(TitoloTotale(registroIva));
    causale.msSegnoPrinc = v(cSegnoPrinc);
    causale.msGruppoIva = v(cIvaGruppo);
    causale.msMastroIva = v(cIvaMastro);
    causale.msContoIva = v(cIvaConto);

    // The second VAT account of the deferred-VAT causals.
    ContoIva sosp;
    // Only types "IS" and "PS" fill this account; for the others `sosp` stays blank and clears
    // what an earlier causal left.
    const bool vendSosp = UgualeRidotto(tipoCausale, "IS");
    const bool acqSosp = UgualeRidotto(tipoCausale, "PS");
    if (vendSosp)
        sosp = ContoComune(causale.mbSplitPay ? "IvaSplit" : "IvaVen");
    else if (acqSosp)
        sosp = ContoComune("IvaAcq");
    causale.msGruppoIvaSosp = sosp.gruppo;
    causale.msMastroIvaSosp = sosp.mastro;
    causale.msContoIvaSosp = sosp.conto;
    // The missing account marks the box in error, but loading goes on so that the window still
    // matches the causal.
    if ((vendSosp || acqSosp) && sosp.incompleto()) {
        MostraInBarraStato(vendSosp ? QStringLiteral("Manca il conto IVA Vendita")
                                    : QStringLiteral("Manca il conto IVA Acquisti"));
        SegnaErrore(txt(40), c.glColoreErrore);
    }

    causale.msIntraCee = v(cIntraCee);
    // The boolean is limited to type "A", while the text flag keeps its "S" on other types too: it
    // still selects the CEE account for type "V" and shows box 190.
    causale.mbIntraCee = UgualeRidotto(causale.msIntraCee, "S") && UgualeRidotto(tipoCausale, "A");
    causale.msRevCharge = v(cRevCharge);
    causale.mbRevCharge = ReverseChargeCausale(tipoCausale, causale.msRevCharge);
    if (causale.mbIntraCee && causale.mbRevCharge) {
        MostraInBarraStato(TestoCausaleIntraRevCharge(txt(40)->text()));
        SegnaErrore(txt(40), c.glColoreErrore);
    }
    causale.msObbProtocollo = v(cObbProtocollo);
    causale.msObbDocumento = v(cObbDocumento);
    causale.msObbCondPag = v(cObbCondPag);
    // Box 194, which MovimentoMostrato reads as xmlNumRif, lifts the payment requirement when
    // filled. This has to precede the setting of the required fields below, which reads
    // msObbCondPag.
    if (!Vuoto(txt(194)->text()))
        causale.msObbCondPag = QStringLiteral("N");
    causale.msPagInc = v(cPagInc);
    causale.msTrasportatori = v(cTrasportatori);
    causale.msRegInsoluto = v(cRegInsoluto);
    causale.msPagamInsoluto = v(cPagamInsoluto);
    causale.msIvaCausale = v(cIva);
    causale.msGenDaCespiti = v(cGenDaCespiti);
    causale.msCespitiCausale = v(cCespitiCausale);
    causale.msCausConcatenata = v(cCausConcatenata);
    causale.mdPercCostoInded = n(cPercCostoInded);
    causale.msCausRit = v(cCausRit);
    causale.mdPercRitAccCaus = n(cPercRitAcc);
    causale.msImportNoCee = v(cImportNoCee);
    causale.msImportAutRsm = v(cImportAutRsm);
    causale.msFattDett = v(cFattDett);
    causale.msNotaVar = v(cNotaVar);
    if (p.AbilPulsCespiti)
        p.AbilPulsCespiti(true);

    // The VAT account of the entry, from the causal or from the company's common accounts.
    causale.msGruppoIvaCassa = causale.msGruppoIva;
    causale.msMastroIvaCassa = causale.msMastroIva;
    causale.msContoIvaCassa = causale.msContoIva;
    // A complete account on the causal passes through unchanged; the common accounts are consulted
    // only when a part is blank.
    ContoIva iva { causale.msGruppoIva, causale.msMastroIva, causale.msContoIva };
    // Type "IS" is left out because its split account has already gone into the second VAT
    // account. If the split account is incomplete, the choice by type below still applies.
    if (iva.incompleto() && causale.mbSplitPay && !vendSosp)
        iva = ContoComune("IvaSplit");
    if (iva.incompleto()) {
        // Only the group decides for CEE: type "A" with "S" and a filled CauCon.GruppoIvaAcqCee
        // takes all three parts from IvaAcqCee. A blank ledger there is not replaced from IvaAcq,
        // and the check further down reports it.
        const bool cee = UgualeRidotto(causale.msIntraCee, "S");
        if (UgualeRidotto(tipoCausale, "V")) {
            iva = cee && !Vuoto(LeggiParametro(QStringLiteral("CauCon.GruppoIvaVenCee")))
                ? ContoComune("IvaVenCee")
                : ContoComune("IvaVen");
            // The IvaCassa fields leave the causal's own account only here and in the type "A"
            // branch, so a causal with a complete account keeps it in both places.
            const ContoIva cassa = ContoComune("IvaCassaC");
            causale.msGruppoIvaCassa = cassa.gruppo;
            causale.msMastroIvaCassa = cassa.mastro;
            causale.msContoIvaCassa = cassa.conto;
        } else if (UgualeRidotto(tipoCausale, "A")) {
            iva = cee && !Vuoto(LeggiParametro(QStringLiteral("CauCon.GruppoIvaAcqCee")))
                ? ContoComune("IvaAcqCee")
                : ContoComune("IvaAcq");
            const ContoIva cassa = ContoComune("IvaCassaF");
            causale.msGruppoIvaCassa = cassa.gruppo;
            causale.msMastroIvaCassa = cassa.mastro;
            causale.msContoIvaCassa = cassa.conto;
        } else if (UgualeRidotto(tipoCausale, "C")) {
            iva = ContoComune("IvaCorr");
        } else if (UgualeRidotto(tipoCausale, "VS") || vendSosp) {
            iva = ContoComune("IvaSosC");
        } else if (UgualeRidotto(tipoCausale, "AS") || acqSosp) {
            iva = ContoComune("IvaSosF");
        }
    }
    causale.msGruppoIva = iva.gruppo;
    causale.msMastroIva = iva.mastro;
    causale.msContoIva = iva.conto;
    // Causals outside the VAT registers need no VAT account, and type "CV" is exempt even on
    // register "C".
    if (registroIva && !UgualeRidotto(tipoCausale, "CV") && iva.incompleto()) {
        MostraInBarraStato(QStringLiteral("Manca il conto IVA"));
        SegnaErrore(txt(40), c.glColoreErrore);
    }

    // "F" is assumed first and becomes "D" below when register and type form no invoice pair.
    causale.msTipoDett = QStringLiteral("F");
    ComHlp(80)->setVisible(UgualeRidotto(impostazioni.msNumAutom, "S") && modo == 2
        && UgualeRidotto(causale.msObbProtocollo, "S"));
    label1(150)->setText(QStringLiteral("Conto:"));
    comNoteCF->hide();

    const GruppoControparte gruppo = GruppoDaCausale(tipoReg, tipoCausale);
    causale.miTipoContoCF = gruppo.tipoContoCF;
    causale.miTipoDecodCF = gruppo.tipoDecodCF;
    causale.msTipoHelpCF = gruppo.tipoHelp;
    label1(150)->setText(gruppo.etichetta);
    if (!gruppo.note.isEmpty()) {
        comNoteCF->setText(gruppo.note);
        comNoteCF->show();
    }
    // Also hides the protocol's help button, which the numbering settings alone may just have
    // shown.
    if (!gruppo.fattura) {
        causale.msTipoDett = QStringLiteral("D");
        ComHlp(80)->hide();
    }

    if (causale.msTipoDett == QLatin1String("F")) {
        PicClieVis(1, true);
        const bool intra = UgualeRidotto(causale.msIntraCee, "S");
        txt(190)->setVisible(intra);
        label1(190)->setVisible(intra);
        // False for register "C", whose account type is 0.
        const bool conPagamento = causale.miTipoContoCF == 3 || causale.miTipoContoCF == 2;
        for (QWidget *w : std::initializer_list<QWidget *> { txt(180), label1(180), lab(180), ComHlp(180),
                 txt(270), label1(270), Che(280), Cob(285), label1(285), Che(340) })
            w->setVisible(conPagamento);
        // A hidden box must not stay ticked from the previous causal.
        if (!conPagamento)
            Che(340)->setChecked(false);
        // Reads the state through IvaCassa, so the flags must all have been assigned by now.
        if (!IvaCassaPossibile(causale.IvaCassa(tipoCausale))) {
            Che(340)->setChecked(false);
            Che(340)->setEnabled(false);
        }
    } else {
        if (UgualeRidotto(causale.msRegInsoluto, "S")) {
            PicClieVis(2, true);
            // The payment is proposed only on a change with the page in state 1; otherwise box 180
            // keeps what it holds.
            if (ogComPag && ogComPag->StatoPagina() == 1 && pbModifica) {
                txt(180)->setText(causale.msPagamInsoluto);
                if (p.MostraPagamento)
                    p.MostraPagamento(true);
            }
        } else {
            PicClieVis(0, true);
        }
        Che(340)->setChecked(false);
        Che(340)->hide();
    }

    // What the page-command component requires before saving.
    if (ogComPag) {
        // Columns the page does not have are skipped. Both outcomes are written, -1 and 0, so a
        // requirement set by the previous causal is withdrawn.
        auto obbliga = [this](const char *colonna, bool obbligatorio) {
            if (CampoPagina *campo = ogComPag->CampiPagina(QString::fromLatin1(colonna)))
                campo->oiObblig = obbligatorio ? -1 : 0;
        };
        // The document is required only with the "F" detail, even when the causal says "S"; the
        // protocol follows its flag alone.
        const bool protocollo = UgualeRidotto(causale.msObbProtocollo, "S");
        const bool documento
            = UgualeRidotto(causale.msObbDocumento, "S") && causale.msTipoDett == QLatin1String("F");
        for (const char *col : { "PreProt", "NumProt", "DataProt" })
            obbliga(col, protocollo);
        for (const char *col : { "PreDoc", "NumDoc", "DataDoc" })
            obbliga(col, documento);
        obbliga("Pagamento", UgualeRidotto(causale.msObbCondPag, "S"));
    }

    // From here on the causal's proposals overwrite boxes, which a redisplay must not do.
    if (pbModifica) {
        txt(55)->clear();
        txt(100)->setText(v(cDescrAgg));
        txt(60)->setText(v(cInValuta));
        // In mode 0 the setting mbNoDecPrefDaCau keeps the prefix, numbers and dates already in
        // the boxes.
        if (!(modo == 0 && impostazioni.mbNoDecPrefDaCau)) {
            txt(70)->clear();
            // The causal's own prefix comes first, then the company's for the register. With
            // neither, `conRegistro` turns false, the sequence warnings are hidden and the
            // protocol and document boxes emptied.
            bool conRegistro = true;
            if (!Vuoto(v(cPrefisso)))
                txt(70)->setText(v(cPrefisso));
            else if (UgualeRidotto(tipoReg, "V"))
                txt(70)->setText(LeggiParametro(QStringLiteral("Ditta.RegIvaVen")));
            else if (UgualeRidotto(tipoReg, "A"))
                txt(70)->setText(LeggiParametro(QStringLiteral("Ditta.RegIvaAcq")));
            else if (UgualeRidotto(tipoReg, "C"))
                txt(70)->setText(LeggiParametro(QStringLiteral("Ditta.RegIvaCorr")));
            else {
                conRegistro = false;
                lab(80)->hide();
                lab(120)->hide();
                for (int i : { 80, 90, 110, 120, 130 })
                    txt(i)->clear();
            }
            // The registration date in box 30 fills the protocol date only if that is blank, and
            // the number is read with the new prefix already in box 70.
            if (conRegistro) {
                if (Vuoto(txt(90)->text()))
                    txt(90)->setText(txt(30)->text());
                if (p.LeggiNumProt && !p.LeggiNumProt(false, false, true))
                    SegnaErrore(txt(40), c.glColoreErrore);
            }
            // Must come before the copy to box 1430, which thus receives the "." as well.
            if (Vuoto(txt(70)->text()) && !vendSosp && !acqSosp)
                txt(70)->setText(QStringLiteral("."));
            if (UgualeRidotto(causale.msNotaVar, "S"))
                txt(1430)->setText(txt(70)->text());
        }
        if (p.AggPerIvaTrasp)
            p.AggPerIvaTrasp(true, true, true);
        if (p.VerifEleRegIvaOK)
            p.VerifEleRegIvaOK();
        if (modo == 2) {
            // The three parts are joined without separators: "3", "01" and "00025" become
            // "30100025".
            const QString conto
                = v(cPartGruppo).trimmed() + v(cPartMastro).trimmed() + v(cPartConto).trimmed();
            if (registroIva && !conto.isEmpty()) {
                txt(150)->setText(conto);
                DecodConto(txt(150), lab(150), causale.miTipoDecodCF, false, 0, true);
                // Taken from the box after DecodConto has run, not from the joined text.
                causale.msCodClieForn = txt(150)->text();
            }
            if (p.MostraClieForn)
                p.MostraClieForn(true);
        }
        causale.msPartGruppo = v(cPartGruppo);
        causale.msPartMastro = v(cPartMastro);
        causale.msPartConto = v(cPartConto);
        causale.msCoPartGruppo = v(cCoPartGruppo);
        causale.msCoPartMastro = v(cCoPartMastro);
        causale.msCoPartConto = v(cCoPartConto);
    } else if (!Vuoto(txt(55)->text())) {
        // On a redisplay the entry's own description in box 55 replaces the one just decoded from
        // the causal.
        txt(50)->setText(txt(55)->text());
    }

    // Comes after box 100 has received the causal's DescrAgg, which would otherwise overwrite
    // whatever this step writes there.
    if (!Vuoto(impostazioni.msFattDescrAgg) && pbModifica && modo == 2 && p.FattInDescrAgg)
        p.FattInDescrAgg();

    if (pbModifica) {
        // A registration date already in error is not checked again. The year returned by
        // AggAnnoReg is the one VerDataUltReg tests, and a refusal marks the date box, not the
        // causal.
        if (!InErrore(txt(30)) && p.AggAnnoReg) {
            const int16_t anno = p.AggAnnoReg(false);
            if (p.VerDataUltReg && !p.VerDataUltReg(anno))
                SegnaErrore(txt(30), c.glColoreErrore);
        }
        if (p.IvaPerCassaControlla)
            p.IvaPerCassaControlla(QStringLiteral("Causale"));
    }
    // A refused change also gets here, through its nested redisplay; a failed decoding does not.
    MostraDocNotaCred();
}

} // namespace pn
