/*
 * Types an invoice into the lines editor box by box and closes it, either plainly or through the
 * cash payment dialog. Registra opens the header, has digitaRiga enter the lines through
 * digitaCampo, and leaves the final steps to FineFattura. A refused step goes to Fallisci, which
 * never returns, so each step can rely on the ones before it.
 */
#include "annodemo/OperatoreDemo.h"

#include "annodemo/PostazioneDemo.h"
#include "fattura/frmPNDettFat.h"
#include "header/frmPNTest.h"
#include "scadenziario/frmIncAutom.h"

#include <QCheckBox>
#include <QLineEdit>

namespace pn {

namespace {

// An account as the operator types it in a box: its digits, without the dashes the box refuses.
QString ContoDigitato(const QString &conto)
{
    return QString(conto).remove(u'-');
}

} // namespace

void OperatoreDemo::digitaCampo(frmPNDettFat &ed, int indice, const QString &testo)
{
    ed.txt_GotFocus(indice);
    ed.txt(indice)->setText(testo);
    ed.txt_LostFocus(indice);
}

void OperatoreDemo::digitaRiga(frmPNDettFat &ed, const RigaFattura &r, bool soggettaRitenuta)
{
    if (!ed.Comando(QStringLiteral("Nuovo")).isEmpty())
        Fallisci(QStringLiteral("Nuova riga non aperta"));
    digitaCampo(ed, 20, ContoDigitato(r.conto));
    digitaCampo(ed, 30, r.iva);
    digitaCampo(ed, 40, r.imponibile);
    digitaCampo(ed, 50, r.imposta);
    // A hidden box is left as it is, and soggettaRitenuta then has no effect. isHidden looks at
    // the box itself, whereas isVisible would also be false while a parent window is not shown.
    if (!ed.CheSoggRitAcc->isHidden())
        ed.CheSoggRitAcc->setChecked(soggettaRitenuta);
    if (!ed.Comando(QStringLiteral("Salva")).isEmpty())
        Fallisci(QStringLiteral("Riga %1 non salvata").arg(r.conto));
}

void OperatoreDemo::pagaPerCassa(frmPNDettFat &ed, const PagamentoPerCassa &c)
{
    if (!ed.Comando(QStringLiteral("Incasso")).isEmpty())
        Fallisci(QStringLiteral("Pagamento per cassa non offerto"));
    frmIncAutom *d = ed.mIncasso.Dialogo();
    if (!d || !d->Caricata())
        Fallisci(QStringLiteral("Dati per pagamento per cassa non chiesti"));
    const auto scrivi = [d](int indice, const QString &testo) {
        d->txt_GotFocus(indice);
        d->txt(indice)->setText(testo);
        d->txt_LostFocus(indice);
    };
    scrivi(10, c.causale);
    scrivi(20, ContoDigitato(c.conto));
    d->ComOk_Click();
    LasciaScattare();
    // The dialog is asked for again because the deferred actions may have removed it; one still
    // loaded means the data was refused.
    if (ed.mIncasso.Dialogo() && ed.mIncasso.Dialogo()->Caricata())
        Fallisci(QStringLiteral("Dati per pagamento per cassa rifiutati"));
}

int OperatoreDemo::Registra(const FatturaDigitata &d)
{
    const Fattura &f = d.fattura;
    frmPNDettFat &ed = ApriFattura(f, d.origine ? &*d.origine : nullptr);
    const int numero = Testata().txt(10)->text().toInt();
    // Positions count from 0: with righeSenzaRitenuta holding 1, the second line alone is typed as
    // not subject to withholding.
    for (int i = 0; i < f.righe.size(); ++i)
        digitaRiga(ed, f.righe.at(i), !d.righeSenzaRitenuta.contains(i));
    if (d.cassa)
        pagaPerCassa(ed, *d.cassa);
    else
        ed.Comando(QStringLiteral("Chiudi"));
    return FineFattura(ed, f, numero);
}

} // namespace pn
