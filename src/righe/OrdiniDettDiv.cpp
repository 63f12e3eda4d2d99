#include "righe/frmPNDettDiv.h"

#include "common/RigheEditor.h"
#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/ui/OrdineTab.h"
#include "platform/ui/Twips.h"
#include "platform/util/Utilita.h"

#include <QLineEdit>
#include <QStringList>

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
    if (!ogLinPag)
        return;
    PaginaLinee &p = LinPag();
    const QStringList &colonne = p.Sorgente().Colonne();
    const auto ha
        = [&colonne](const char *c) { return colonne.contains(QLatin1String(c), Qt::CaseInsensitive); };
    const auto larga = [&](const char *c, int twips) {
        p.LarghezzaColonna(QString::fromLatin1(c), TwipsInPixel(twips, odRisVidVal));
    };
    const auto nascondi = [&](const char *c) { p.NascondiColonna(QString::fromLatin1(c)); };
    larga("Conto", 1000);
    larga("Descrizione", 3000);
    larga("Dare", 1000);
    larga("Avere", 1000);
    p.AllineaColonna(QStringLiteral("Dare"), Qt::AlignRight | Qt::AlignVCenter);
    p.AllineaColonna(QStringLiteral("Avere"), Qt::AlignRight | Qt::AlignVCenter);
    larga("DareAvere", 400);
    larga("Protocollo", 1400);
    larga("Documento", 1400);
    larga("CentroDiCosto", 1300);
    larga("Importo", 1000);
    for (const char *c : { "Dare", "Avere", "ImportoMon" })
        p.DecimaliColonna(QString::fromLatin1(c), oiNumDecMon);
    p.DecimaliColonna(QStringLiteral("Importo"), ctx_.monDitta.numDec);
    if (obInIns)
        nascondi("ControPartita");
    else
        larga("ControPartita", 1200);
    // The parts of the account and the entry's amount stand behind the columns that show them.
    if (ha("Conto"))
        for (const char *c : { "GruppoPartita", "MastroPartita", "ContoPartita", "TipoPartita" })
            nascondi(c);
    if (ha("Dare") && ha("Avere"))
        nascondi("ImportoMon");
    if (msMonEstera != u"S")
        nascondi("Importo");
    if (ha("Protocollo"))
        for (const char *c : { "PreProt", "NumProt", "DataProt" })
            nascondi(c);
    if (ha("Documento"))
        for (const char *c : { "PreDoc", "NumDoc", "DataDoc" })
            nascondi(c);
    nascondi("Cambio");
    larga("CompGiornMens", 600);
    for (const ColonnaPersonale &c : mcColonne.colonne)
        if (c.larghezza >= 1)
            p.LarghezzaColonna(c.NomeRisultato(), TwipsInPixel(c.larghezza, odRisVidVal));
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
