// The header window's read-only grid of the entry's lines: the personal column lists read when
// the window loads, the grid rebuilt for the entry shown, its totals and, for an invoice, the
// customer or supplier and the black-list supplier that line 1 carries.

#include "common/Decodifica.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "header/DettaglioTestata.h"
#include "header/frmPNTest.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace pn {

namespace {

QString Importo(const QVariant &valore, int decimali)
{
    return ggUtil().FormatoNumero(valore, decimali);
}

// The stored format is empty until a currency has been decoded; it is then built from the
// decimals.
QString FormatoOppure(const QString &formato, int decimali)
{
    return formato.isEmpty() ? FormatoImportiMoneta(decimali) : formato;
}

} // namespace

void frmPNTest::DettOrdColFat(const QString &colonne)
{
    // Discarded columns raise no error: the list stays as read, and the status bar shows a notice
    // about them.
    oGriglia.colonneFat
        = LeggiColonnePersonali(colonne, RegoleColonneTestata(osFilePNDet, osFilePNDetApp, osFilePNTest));
    // Mirrors the list's own state, so it has to be set again each time the list is read.
    impostazioni.mbOrdColFat = oGriglia.colonneFat.inVigore;
    if (!oGriglia.colonneFat.scartate.isEmpty())
        MostraInBarraStato(AvvisoColonneScartate(oGriglia.colonneFat.scartate));
}

void frmPNTest::DettOrdColDiv(const QString &colonne)
{
    // The counterpart of DettOrdColFat for the list MostraDett picks when the causal's detail type
    // is "D".
    oGriglia.colonneDiv
        = LeggiColonnePersonali(colonne, RegoleColonneTestata(osFilePNDet, osFilePNDetApp, osFilePNTest));
    impostazioni.mbOrdColDiv = oGriglia.colonneDiv.inVigore;
    if (!oGriglia.colonneDiv.scartate.isEmpty())
        MostraInBarraStato(AvvisoColonneScartate(oGriglia.colonneDiv.scartate));
}

QString frmPNTest::EtichettaDettTmpFinestra() const
{
    // The label is made of user, terminal and archive type. MostraDett reads the temporary lines
    // under it and RilasciaDett deletes them under it, so both have to get it from here.
    return EtichettaDettTmp(impostazioni.msUtente, gContesto().Host().NomeTerminale(),
        QStringLiteral("frmPNTest") + osTipoArcPn.trimmed().toUpper());
}

void frmPNTest::MostraDett()
{
    // With the flag off nothing is redone: grid, totals and accounts stay as they are.
    if (!mbAggDett)
        return;
    Contesto &c = gContesto();
    const Utilita &u = ggUtil();
    RichiestaGrigliaTestata r;
    r.testata = osFilePNTest;
    r.righe = osFilePNDet;
    r.sorgente = osFilePNDet;
    r.anno = u.CIntero(txt(20)->text());
    r.numReg = u.CLungo(txt(10)->text());
    if (impostazioni.mbDettTmp) {
        const QString etichetta = EtichettaDettTmpFinestra();
        // The source may still be another table than the temporary one. The label goes into the
        // request only when the temporary table is really the source.
        r.sorgente = SorgenteDettTmp(c, MessaggiProgramma(), etichetta, r.anno, r.numReg, osFilePNDet);
        if (r.sorgente == TabellaDettTmp())
            r.utente = etichetta;
    }
    r.tipoDett = causale.msTipoDett;
    r.registroIva = RegistroIva(causale.msTipoReg);
    r.monetaEstera = txt(200)->text().trimmed().compare(c.gsMonetaDitta.trimmed(), Qt::CaseInsensitive) != 0;
    // The request holds a pointer, not a copy; the lists live in oGriglia, which outlasts this
    // local request.
    r.personali = UgualeRidotto(causale.msTipoDett, "D") ? &oGriglia.colonneDiv : &oGriglia.colonneFat;

    oGriglia.Apri(c.Db(), c.gsConnessione, r);
    if (dbgDett->model() != &oGriglia.Modello())
        dbgDett->setModel(&oGriglia.Modello());
    // Widths and hidden columns are set by position in the statement just opened, so this has to
    // follow both the opening and the attaching of the model.
    FormatColDett();
    if (!oGriglia.Query().scartate.isEmpty())
        MostraInBarraStato(AvvisoColonneScartate(oGriglia.Query().scartate));

    // Without a VAT register the totals are the debit sums, and an entry with no debit line shows
    // blank boxes, not zeros. The return leaves the customer and black-list boxes alone.
    if (!r.registroIva) {
        const TotaliDare t = GrigliaTestata::LeggiTotaliDare(c.Db(), c.gsConnessione, r);
        txt(230)->setText(
            t.righe == 0 ? QString() : Importo(QVariant::fromValue(t.importoMon), moneta.miNumDecMon));
        txt(240)->setText(
            t.righe == 0 ? QString() : Importo(QVariant::fromValue(t.importo), c.monDitta.numDec));
        return;
    }
    if (oGriglia.Modello().rowCount() == 0) {
        for (int i : { 150, 230, 240, 300 })
            txt(i)->clear();
        lab(150)->clear();
        lab(300)->clear();
        causale.msCodClieForn.clear();
        controparte.msFornBlackList.clear();
        // An interrupted insert keeps its line 1 among its working lines only.
        if (UgualeRidotto(causale.msTipoDett, "F") && InserimentoInterrotto(*this))
            MostraRigaUnoInLavoro(*this);
        return;
    }
    txt(150)->setText(oGriglia.PrimaRiga(QStringLiteral("Conto")).toString());
    DecodConto(txt(150), lab(150), causale.miTipoDecodCF, false, 0, false);
    // Taken from the box after the decoding, so the member holds what the box shows by then.
    causale.msCodClieForn = txt(150)->text();
    const QVariant dare = oGriglia.PrimaRiga(QStringLiteral("Dare"));
    txt(230)->setText(
        Importo(u.Vuoto(dare) ? oGriglia.PrimaRiga(QStringLiteral("Avere")) : dare, moneta.miNumDecMon));
    txt(240)->setText(Importo(oGriglia.PrimaRiga(QStringLiteral("ImpMonCorr")), c.monDitta.numDec));
    // The column is hidden in the view, but its value can still be read from the model.
    txt(300)->setText(oGriglia.PrimaRiga(QStringLiteral("ContoBlakList")).toString());
    DecodConto(txt(300), lab(300), 2, false, 0, false);
    controparte.msFornBlackList = txt(300)->text();
}

void frmPNTest::FormatColDett()
{
    double fattore = ogComPag ? ogComPag->LeggiOpzione(QStringLiteral("RisVid")).toDouble() : 0;
    // The component knows the factor only when the set-up hands it one; the window always does.
    if (!(fattore > 0) || fattore == 1)
        fattore = odRisVidVal > 0 ? odRisVidVal : 1;
    const Contesto &c = gContesto();
    oGriglia.FormatColDett(*dbgDett,
        { FormatoOppure(moneta.msFormMonImp, moneta.miNumDecMon),
            FormatoOppure(c.monDitta.formImp2, c.monDitta.numDec) },
        fattore);
}

void frmPNTest::SvuotaDett()
{
    oGriglia.Svuota();
}

void frmPNTest::RilasciaDett()
{
    // The label is worked out again here, so the user and the archive type must be the same as
    // when the lines were shown, or other lines would be addressed.
    if (impostazioni.mbDettTmp)
        CancellaDettTmp(gContesto(), EtichettaDettTmpFinestra());
}

} // namespace pn
