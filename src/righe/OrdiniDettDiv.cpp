#include "righe/frmPNDettDiv.h"

#include "common/RigheEditor.h"
#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/ui/OrdineTab.h"
#include "platform/ui/Twips.h"
#include "platform/util/Utilita.h"
#include "righe/VistaRigheDettDiv.h"

#include <QLineEdit>
#include <QStringList>
#include <QTableView>

namespace pn {

namespace {

// The numbers of a comma list; items that are no whole number are left out.
QList<int> Numeri(const QString &testo)
{
    QList<int> numeri;
    for (const QString &voce : testo.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = voce.trimmed().toInt(&ok);
        if (ok)
            numeri << n;
    }
    return numeri;
}

} // namespace

// --- insertion order -----------------------------------------------------------------------------

// A setting item that names no field of the window is left out, so that an old or mistyped
// setting never keeps the editor from opening.
void frmPNDettDiv::DettOrdIns()
{
    maiOrdIns.clear();
    for (int n : Numeri(osDettOrdIns))
        if (txt.Esiste(n) && !maiOrdIns.contains(n))
            maiOrdIns << n;
    mbOrdIns = !maiOrdIns.isEmpty();
}

void frmPNDettDiv::DettOrdInsTab()
{
    maiOrdIns.clear();
    for (int n : Numeri(osDettOrdInsTab)) {
        int campo = n;
        for (int i : txt.Indici())
            if (TabIndex(txt(i)) == n) {
                campo = i;
                break;
            }
        if (txt.Esiste(campo) && !maiOrdIns.contains(campo))
            maiOrdIns << campo;
    }
    mbOrdIns = !maiOrdIns.isEmpty();
}

void frmPNDettDiv::DettOrdInsRip()
{
    // The line fields in the order the window was built with, put back whole after an insertion.
    const QList<QWidget *> catena = ControlliInOrdineTab(this);
    catenaIniziale_.clear();
    mpPrimaDeiCampi_ = nullptr;
    for (QWidget *w : catena) {
        const int i = txt.IndiceDi(w);
        if (i < 0 || !TabStop(w) || !picDett->isAncestorOf(w))
            continue;
        if (catenaIniziale_.isEmpty()) {
            const qsizetype dove = catena.indexOf(w);
            mpPrimaDeiCampi_ = dove > 0 ? catena.at(dove - 1) : nullptr;
        }
        catenaIniziale_ << w;
    }
}

void frmPNDettDiv::ApplicaOrdineIns(bool pbInserimento)
{
    if (!mbOrdIns || maiOrdIns.size() < 2 || catenaIniziale_.isEmpty() || !mpPrimaDeiCampi_)
        return;
    QList<QWidget *> catena;
    if (pbInserimento)
        for (int i : maiOrdIns)
            catena << txt(i);
    for (QWidget *w : catenaIniziale_)
        if (!catena.contains(w))
            catena << w;
    QWidget *prima = mpPrimaDeiCampi_;
    for (QWidget *w : catena) {
        QWidget::setTabOrder(prima, w);
        prima = w;
    }
}

// --- columns -------------------------------------------------------------------------------------

void frmPNDettDiv::DettOrdCol()
{
    const Tabella *testata = catalogo().tabella(osFilePNTest);
    mcColonne = LeggiColonnePersonali(osDettOrdCol,
        RegoleColonneEditor(osFilePNDet, osFilePNDetApp,
            { testata ? testata->nome : osFilePNTest, QStringLiteral("PianoConti") }));
    if (!mcColonne.scartate.isEmpty())
        MostraInBarraStato(AvvisoColonneScartate(mcColonne.scartate));
}

RichiestaSqlRighe frmPNDettDiv::richiestaSql() const
{
    const Tabella *testata = catalogo().tabella(osFilePNTest);
    RichiestaSqlRighe r;
    r.righeApp = osFilePNDetApp;
    r.testata = testata ? testata->nome : QStringLiteral("MovPnTes");
    r.anno = osAnno;
    r.numReg = osNumReg;
    r.personali = &mcColonne;
    return r;
}

void frmPNDettDiv::PersColonne()
{
    if (!ogLinPag || !vista_)
        return;
    PaginaLinee &p = LinPag();
    VistaRigheDettDiv &v = *vista_;
    const auto larga = [&](const QString &c, int twips) {
        if (const int i = v.Colonna(c); i >= 0)
            dbgRiga->setColumnWidth(i, TwipsInPixel(twips, odRisVidVal));
    };
    const auto nascondi = [&](const char *c) {
        if (const int i = v.Colonna(QString::fromLatin1(c)); i >= 0)
            dbgRiga->setColumnHidden(i, true);
    };
    const auto larghe = [&](std::initializer_list<std::pair<const char *, int>> l) {
        for (const auto &[c, twips] : l)
            larga(QString::fromLatin1(c), twips);
    };
    larghe({ { "Conto", 1000 }, { "Descrizione", 3000 }, { "Dare", 1000 }, { "Avere", 1000 },
        { "DareAvere", 400 }, { "Protocollo", 1400 }, { "Documento", 1400 }, { "CentroDiCosto", 1300 },
        { "Importo", 1000 } });
    const QString formatoMon
        = osNumDecMonPers.isEmpty() ? ggUtil().FormatoNumero(0, oiNumDecMon, {}, true) : osNumDecMonPers;
    v.ImpostaFormato(v.Colonna(QStringLiteral("Dare")), formatoMon);
    v.ImpostaFormato(v.Colonna(QStringLiteral("Avere")), formatoMon);
    p.DecimaliColonna(QStringLiteral("ImportoMon"), oiNumDecMon);
    p.DecimaliColonna(QStringLiteral("Importo"), ctx_.monDitta.numDec);
    if (obInIns)
        nascondi("ControPartita");
    else
        larga(QStringLiteral("ControPartita"), 1200);
    for (const char *c : { "GruppoPartita", "MastroPartita", "ContoPartita", "TipoPartita", "ImportoMon" })
        nascondi(c);
    if (msMonEstera != u"S")
        nascondi("Importo");
    for (const char *c : { "Cambio", "PreProt", "NumProt", "DataProt", "PreDoc", "NumDoc", "DataDoc" })
        nascondi(c);
    larga(QStringLiteral("CompGiornMens"), 600);
    // The listed columns come first: their own widths win over the ones above.
    for (int i = 0; i < static_cast<int>(mcColonne.colonne.size()) && i < v.columnCount(); ++i)
        if (mcColonne.colonne.at(static_cast<size_t>(i)).larghezza >= 1)
            dbgRiga->setColumnWidth(
                i, TwipsInPixel(mcColonne.colonne.at(static_cast<size_t>(i)).larghezza, odRisVidVal));
}

// --- numbering -----------------------------------------------------------------------------------

QString frmPNDettDiv::RicUltNum()
{
    // The lines from the insertion point on move down inside the save's own unit of work, so a
    // write that fails leaves no gap.
    const int32_t numero = NumeroNuovaRiga(righe);
    txt(10)->setText(QString::number(numero));
    txtRigLiv->setText(QString::number(righe.mlMaxRigLiv));
    return {};
}

} // namespace pn
