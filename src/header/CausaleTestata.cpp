#include "header/CausaleTestata.h"

#include "autom/CreaCollegate.h"

#include "common/Decodifica.h"
#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/host/MenuClient.h"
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

QString ParMenu(const QString &nome)
{
    return gContesto().Host().LeggiParMenu(nome, QString()).toString();
}

bool Vuoto(const QString &testo)
{
    return testo.trimmed().isEmpty();
}

struct ContoIva
{
    QString gruppo, mastro, conto;
    bool incompleto() const { return Vuoto(gruppo) || Vuoto(mastro) || Vuoto(conto); }
};

// The three "CauCon." parameters of a common account: group, ledger, account.
ContoIva ContoComune(const char *suffisso)
{
    const QString s = QString::fromLatin1(suffisso);
    return { ParMenu(QStringLiteral("CauCon.Gruppo") + s), ParMenu(QStringLiteral("CauCon.Mastro") + s),
        ParMenu(QStringLiteral("CauCon.Conto") + s) };
}

bool InLista(const QString &tipo, const char *lista)
{
    return QString::fromLatin1(lista).contains(
        QLatin1Char(',') + tipo.trimmed() + QLatin1Char(','), Qt::CaseInsensitive);
}

// A label of a panel: the one already there with that caption, or a new one.
QLabel *Etichetta(QWidget *padre, const QString &testo)
{
    for (QLabel *l : padre->findChildren<QLabel *>())
        if (l->objectName().isEmpty() && l->text() == testo)
            return l;
    auto *l = new QLabel(testo, padre);
    if (padre->layout())
        padre->layout()->addWidget(l);
    return l;
}

template<class T> T *Aggiungi(QWidget *padre, T *w)
{
    if (padre->layout())
        padre->layout()->addWidget(w);
    return w;
}

} // namespace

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

bool UgualeCausale(const QString &valore, const char *lettere)
{
    return valore.trimmed().compare(QLatin1String(lettere), Qt::CaseInsensitive) == 0;
}

bool ReverseChargeCausale(const QString &tipoCausale, const QString &revCharge)
{
    return UgualeCausale(tipoCausale, "A")
        && (UgualeCausale(revCharge, "S") || UgualeCausale(revCharge, "M"));
}

GruppoControparte GruppoDaCausale(const QString &tipoReg, const QString &tipoCausale)
{
    if (UgualeCausale(tipoReg, "V") && InLista(tipoCausale, ",V,VS,IS,"))
        return { 3, 3, QStringLiteral("3"), QStringLiteral("Cliente:"), QStringLiteral("No&te Cliente"),
            true };
    if (UgualeCausale(tipoReg, "A") && InLista(tipoCausale, ",A,AS,PS,"))
        return { 2, 2, QStringLiteral("2"), QStringLiteral("Fornitore:"), QStringLiteral("No&te Fornitore"),
            true };
    if (UgualeCausale(tipoReg, "C") && InLista(tipoCausale, ",C,CV,"))
        return { 0, -2, QStringLiteral("xg2"), QStringLiteral("Conto:"), QString(), true };
    return { 0, 0, QStringLiteral("g0"), QStringLiteral("Conto:"), QString(), false };
}

int16_t frmPNTest::ModoCorrente() const
{
    return ogComPag ? static_cast<int16_t>(ogComPag->Modo()) : static_cast<int16_t>(oiModo);
}

void frmPNTest::CreaControlliCausale()
{
    QWidget *pagina0 = PicClieFornDet[0];
    label1.Aggiungi(150, Etichetta(PicClieForn1, QStringLiteral("Cliente/Forn.:")));
    label1.Aggiungi(180, Etichetta(pagina0, QStringLiteral("Cond. Pagam.:")));
    label1.Aggiungi(270, Etichetta(PicClieFornDet[1], QStringLiteral("Data Scadenza:")));
    label1.Aggiungi(
        190, Aggiungi(PicClieFornDet[1], new QLabel(QStringLiteral("Dati Intra:"), PicClieFornDet[1])));
    label1.Aggiungi(285, Etichetta(PicClieFornDet[2], QStringLiteral("Nota variaz. che si riferisce:")));
    lab(360)->setText(QStringLiteral("Split Payment"));
    lab(360)->hide();

    auto *g = qobject_cast<QGridLayout *>(picDett->layout());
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

void frmPNTest::MostraCausale(bool pbModifica)
{
    const PassiCausaleTestata &p = oPassiCausale;
    Contesto &c = gContesto();
    if (p.AbilPulsCespiti)
        p.AbilPulsCespiti(false);

    const int16_t modo = ModoCorrente();
    const bool entrataMostrata = modo != 0 && modo != 2;

    if (Vuoto(txt(40)->text())) {
        if (entrataMostrata && pbModifica) {
            MostraInBarraStato(QStringLiteral("Non è possibile sbiancare la causale"));
            txt(40)->setText(masTxtPrec.value(40));
            MostraCausale(false);
            return;
        }
        msDescrCausale.clear();
        msTipoCausale.clear();
        msTipoReg.clear();
        msSegnoPrinc.clear();
        msGruppoIva.clear();
        msMastroIva.clear();
        msContoIva.clear();
        msGruppoIvaSosp.clear();
        msMastroIvaSosp.clear();
        msContoIvaSosp.clear();
        msIntraCee.clear();
        msRevCharge.clear();
        mbIntraCee = false;
        mbRevCharge = false;
        msObbProtocollo.clear();
        msObbDocumento.clear();
        msObbCondPag.clear();
        for (QString *s : { &msPagInc, &msTrasportatori, &msRegInsoluto, &msPagamInsoluto, &msIvaCausale,
                 &msGenDaCespiti, &msCespitiCausale, &msCausConcatenata, &msCausRit })
            s->clear();
        mdPercCostoInded = 0;
        mdPercRitAccCaus = 0;
        msImportNoCee = msImportAutRsm = msFattDett = msNotaVar = QStringLiteral("N");
        miTipoContoCF = 0;
        mbSoggRitAcc = false;
        txt(50)->clear();
        txt(55)->clear();
        PicClieVis(0, true);
        msTipoDett = QStringLiteral("D");
        if (pbModifica)
            txt(60)->setText(QStringLiteral("N"));
        ComHlp(80)->hide();
        mbSplitPay = false;
        lab(360)->hide();
        MostraDocNotaCred();
        return;
    }

    QVariant valori = ColonneCausale();
    if (!Decodifica(QStringLiteral("Causale"), txt(40), txt(50), QVariant(), false, 0, QString(), valori,
            QString(), !pbModifica, false))
        return;
    const QVariantList lista = valori.toList();
    auto v = [&lista](int i) { return i < lista.size() ? lista.at(i).toString() : QString(); };
    auto n = [&lista](int i) { return i < lista.size() ? lista.at(i).toDouble() : 0.0; };
    const QString tipoCausale = v(cTipoCausale).trimmed();
    const QString tipoReg = v(cTipoReg).trimmed();

    if (entrataMostrata && pbModifica
        && (!UgualeCausale(msTipoCausale, "G")
            || tipoCausale.compare(msTipoCausale.trimmed(), Qt::CaseInsensitive)
            || v(cPagInc).trimmed().compare(msPagInc.trimmed(), Qt::CaseInsensitive))) {
        MostraInBarraStato(QStringLiteral("Causale non compatibile con la precedente"));
        txt(40)->setText(masTxtPrec.value(40));
        MostraCausale(false);
        return;
    }

    mbSplitPay = UgualeCausale(v(cSplitPay), "S")
        && (!Vuoto(v(cIvaGruppo)) || !Vuoto(ParMenu(QStringLiteral("CauCon.GruppoIvaSplit"))));
    lab(360)->setVisible(mbSplitPay);

    msRegimeMargine = v(cRegimeMargine);
    msDescrCausale = txt(50)->text();
    msTipoCausale = tipoCausale;
    if (p.AbilPulsScad)
        p.AbilPulsScad();
    msTipoReg = tipoReg;
    const bool registroIva
        = UgualeCausale(tipoReg, "A") || UgualeCausale(tipoReg, "V") || UgualeCausale(tipoReg, "C");
    label1(240)->setText(
        registroIva ? QStringLiteral("Totale Fattura/Reg.:") : QStringLiteral("Totale Dare/Avere:"));
    msSegnoPrinc = v(cSegnoPrinc);
    msGruppoIva = v(cIvaGruppo);
    msMastroIva = v(cIvaMastro);
    msContoIva = v(cIvaConto);

    // The second VAT account of the deferred-VAT causals.
    ContoIva sosp;
    const bool vendSosp = UgualeCausale(tipoCausale, "IS");
    const bool acqSosp = UgualeCausale(tipoCausale, "PS");
    if (vendSosp)
        sosp = ContoComune(mbSplitPay ? "IvaSplit" : "IvaVen");
    else if (acqSosp)
        sosp = ContoComune("IvaAcq");
    msGruppoIvaSosp = sosp.gruppo;
    msMastroIvaSosp = sosp.mastro;
    msContoIvaSosp = sosp.conto;
    if ((vendSosp || acqSosp) && sosp.incompleto()) {
        MostraInBarraStato(vendSosp ? QStringLiteral("Manca il conto IVA Vendita")
                                    : QStringLiteral("Manca il conto IVA Acquisti"));
        SegnaErrore(txt(40), c.glColoreErrore);
    }

    msIntraCee = v(cIntraCee);
    mbIntraCee = UgualeCausale(msIntraCee, "S") && UgualeCausale(tipoCausale, "A");
    msRevCharge = v(cRevCharge);
    mbRevCharge = ReverseChargeCausale(tipoCausale, msRevCharge);
    if (mbIntraCee && mbRevCharge) {
        MostraInBarraStato(TestoCausaleIntraRevCharge(txt(40)->text()));
        SegnaErrore(txt(40), c.glColoreErrore);
    }
    msObbProtocollo = v(cObbProtocollo);
    msObbDocumento = v(cObbDocumento);
    msObbCondPag = v(cObbCondPag);
    if (!Vuoto(txt(194)->text()))
        msObbCondPag = QStringLiteral("N");
    msPagInc = v(cPagInc);
    msTrasportatori = v(cTrasportatori);
    msRegInsoluto = v(cRegInsoluto);
    msPagamInsoluto = v(cPagamInsoluto);
    msIvaCausale = v(cIva);
    msGenDaCespiti = v(cGenDaCespiti);
    msCespitiCausale = v(cCespitiCausale);
    msCausConcatenata = v(cCausConcatenata);
    mdPercCostoInded = n(cPercCostoInded);
    msCausRit = v(cCausRit);
    mdPercRitAccCaus = n(cPercRitAcc);
    msImportNoCee = v(cImportNoCee);
    msImportAutRsm = v(cImportAutRsm);
    msFattDett = v(cFattDett);
    msNotaVar = v(cNotaVar);
    if (p.AbilPulsCespiti)
        p.AbilPulsCespiti(true);

    // The VAT account of the entry, from the causal or from the company's common accounts.
    msGruppoIvaCassa = msGruppoIva;
    msMastroIvaCassa = msMastroIva;
    msContoIvaCassa = msContoIva;
    ContoIva iva { msGruppoIva, msMastroIva, msContoIva };
    if (iva.incompleto() && mbSplitPay && !vendSosp)
        iva = ContoComune("IvaSplit");
    if (iva.incompleto()) {
        const bool cee = UgualeCausale(msIntraCee, "S");
        if (UgualeCausale(tipoCausale, "V")) {
            iva = cee && !Vuoto(ParMenu(QStringLiteral("CauCon.GruppoIvaVenCee"))) ? ContoComune("IvaVenCee")
                                                                                   : ContoComune("IvaVen");
            const ContoIva cassa = ContoComune("IvaCassaC");
            msGruppoIvaCassa = cassa.gruppo;
            msMastroIvaCassa = cassa.mastro;
            msContoIvaCassa = cassa.conto;
        } else if (UgualeCausale(tipoCausale, "A")) {
            iva = cee && !Vuoto(ParMenu(QStringLiteral("CauCon.GruppoIvaAcqCee"))) ? ContoComune("IvaAcqCee")
                                                                                   : ContoComune("IvaAcq");
            const ContoIva cassa = ContoComune("IvaCassaF");
            msGruppoIvaCassa = cassa.gruppo;
            msMastroIvaCassa = cassa.mastro;
            msContoIvaCassa = cassa.conto;
        } else if (UgualeCausale(tipoCausale, "C")) {
            iva = ContoComune("IvaCorr");
        } else if (UgualeCausale(tipoCausale, "VS") || vendSosp) {
            iva = ContoComune("IvaSosC");
        } else if (UgualeCausale(tipoCausale, "AS") || acqSosp) {
            iva = ContoComune("IvaSosF");
        }
    }
    msGruppoIva = iva.gruppo;
    msMastroIva = iva.mastro;
    msContoIva = iva.conto;
    if (registroIva && !UgualeCausale(tipoCausale, "CV") && iva.incompleto()) {
        MostraInBarraStato(QStringLiteral("Manca il conto IVA"));
        SegnaErrore(txt(40), c.glColoreErrore);
    }

    msTipoDett = QStringLiteral("F");
    ComHlp(80)->setVisible(
        UgualeCausale(msNumAutom, "S") && modo == 2 && UgualeCausale(msObbProtocollo, "S"));
    label1(150)->setText(QStringLiteral("Conto:"));
    comNoteCF->hide();

    const GruppoControparte gruppo = GruppoDaCausale(tipoReg, tipoCausale);
    miTipoContoCF = gruppo.tipoContoCF;
    miTipoDecodCF = gruppo.tipoDecodCF;
    msTipoHelpCF = gruppo.tipoHelp;
    label1(150)->setText(gruppo.etichetta);
    if (!gruppo.note.isEmpty()) {
        comNoteCF->setText(gruppo.note);
        comNoteCF->show();
    }
    if (!gruppo.fattura) {
        msTipoDett = QStringLiteral("D");
        ComHlp(80)->hide();
    }

    if (msTipoDett == QLatin1String("F")) {
        PicClieVis(1, true);
        const bool intra = UgualeCausale(msIntraCee, "S");
        txt(190)->setVisible(intra);
        label1(190)->setVisible(intra);
        const bool conPagamento = miTipoContoCF == 3 || miTipoContoCF == 2;
        for (QWidget *w : std::initializer_list<QWidget *> { txt(180), label1(180), lab(180), ComHlp(180),
                 txt(270), label1(270), Che(280), Cob(285), label1(285), Che(340) })
            w->setVisible(conPagamento);
        if (!conPagamento)
            Che(340)->setChecked(false);
        if (!IvaCassaPossibile({ .tipoCausale = tipoCausale,
                .intraCee = msIntraCee,
                .revCharge = msRevCharge,
                .importNoCee = msImportNoCee,
                .importAutRsm = msImportAutRsm,
                .fattDett = msFattDett,
                .regimeMargine = msRegimeMargine,
                .splitPay = mbSplitPay })) {
            Che(340)->setChecked(false);
            Che(340)->setEnabled(false);
        }
    } else {
        if (UgualeCausale(msRegInsoluto, "S")) {
            PicClieVis(2, true);
            if (ogComPag && ogComPag->StatoPagina() == 1 && pbModifica) {
                txt(180)->setText(msPagamInsoluto);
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
        auto obbliga = [this](const char *colonna, bool obbligatorio) {
            if (CampoPagina *campo = ogComPag->CampiPagina(QString::fromLatin1(colonna)))
                campo->oiObblig = obbligatorio ? -1 : 0;
        };
        const bool protocollo = UgualeCausale(msObbProtocollo, "S");
        const bool documento = UgualeCausale(msObbDocumento, "S") && msTipoDett == QLatin1String("F");
        for (const char *col : { "PreProt", "NumProt", "DataProt" })
            obbliga(col, protocollo);
        for (const char *col : { "PreDoc", "NumDoc", "DataDoc" })
            obbliga(col, documento);
        obbliga("Pagamento", UgualeCausale(msObbCondPag, "S"));
    }

    if (pbModifica) {
        txt(55)->clear();
        txt(100)->setText(v(cDescrAgg));
        txt(60)->setText(v(cInValuta));
        if (!(modo == 0 && mbNoDecPrefDaCau)) {
            txt(70)->clear();
            bool conRegistro = true;
            if (!Vuoto(v(cPrefisso)))
                txt(70)->setText(v(cPrefisso));
            else if (UgualeCausale(tipoReg, "V"))
                txt(70)->setText(ParMenu(QStringLiteral("Ditta.RegIvaVen")));
            else if (UgualeCausale(tipoReg, "A"))
                txt(70)->setText(ParMenu(QStringLiteral("Ditta.RegIvaAcq")));
            else if (UgualeCausale(tipoReg, "C"))
                txt(70)->setText(ParMenu(QStringLiteral("Ditta.RegIvaCorr")));
            else {
                conRegistro = false;
                lab(80)->hide();
                lab(120)->hide();
                for (int i : { 80, 90, 110, 120, 130 })
                    txt(i)->clear();
            }
            if (conRegistro) {
                if (Vuoto(txt(90)->text()))
                    txt(90)->setText(txt(30)->text());
                if (p.LeggiNumProt && !p.LeggiNumProt(false, false, true))
                    SegnaErrore(txt(40), c.glColoreErrore);
            }
            if (Vuoto(txt(70)->text()) && !vendSosp && !acqSosp)
                txt(70)->setText(QStringLiteral("."));
            if (UgualeCausale(msNotaVar, "S"))
                txt(1430)->setText(txt(70)->text());
        }
        if (p.AggPerIvaTrasp)
            p.AggPerIvaTrasp(true, true, true);
        if (p.VerifEleRegIvaOK)
            p.VerifEleRegIvaOK();
        if (modo == 2) {
            const QString conto
                = v(cPartGruppo).trimmed() + v(cPartMastro).trimmed() + v(cPartConto).trimmed();
            if (registroIva && !conto.isEmpty()) {
                txt(150)->setText(conto);
                DecodConto(txt(150), lab(150), miTipoDecodCF, false, 0, true);
                msCodClieForn = txt(150)->text();
            }
            if (p.MostraClieForn)
                p.MostraClieForn(true);
        }
        msPartGruppo = v(cPartGruppo);
        msPartMastro = v(cPartMastro);
        msPartConto = v(cPartConto);
        msCoPartGruppo = v(cCoPartGruppo);
        msCoPartMastro = v(cCoPartMastro);
        msCoPartConto = v(cCoPartConto);
    } else if (!Vuoto(txt(55)->text())) {
        txt(50)->setText(txt(55)->text());
    }

    if (!Vuoto(msFattDescrAgg) && pbModifica && modo == 2 && p.FattInDescrAgg)
        p.FattInDescrAgg();

    if (pbModifica) {
        if (!InErrore(txt(30)) && p.AggAnnoReg) {
            const int16_t anno = p.AggAnnoReg(false);
            if (p.VerDataUltReg && !p.VerDataUltReg(anno))
                SegnaErrore(txt(30), c.glColoreErrore);
        }
        if (p.IvaPerCassaControlla)
            p.IvaPerCassaControlla(QStringLiteral("Causale"));
    }
    MostraDocNotaCred();
}

} // namespace pn
