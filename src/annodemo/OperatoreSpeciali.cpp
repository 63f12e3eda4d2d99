#include "aggiva/AggIvaProg.h"
#include "annodemo/OperatoreDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "header/AggIvaTestata.h"
#include "header/frmPNTest.h"
#include "ivacassa/AggIvaCassa.h"
#include "ivacassa/MotoreIvaCassa.h"
#include "platform/ui/PaginaLinee.h"
#include "platform/util/Utilita.h"
#include "righe/frmPNDettDiv.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace pn {

int OperatoreDemo::RegistraConCollegate(const Fattura &f)
{
    const int numero = Registra(f);
    // The integration under the purchase causal's chained causal, then the closing entry under
    // the integration's own: the two entries the program numbered right after the purchase.
    const QString dopo
        = QStringLiteral("FROM MovPnTes WHERE Anno = %1 AND NumReg > %2").arg(f.data.year()).arg(numero);
    const QString integrazione
        = p_.Valore(QStringLiteral("SELECT CausConcatenata FROM Causali WHERE Causale = '%1'").arg(f.causale))
              .toString();
    const QString chiusura
        = p_.Valore(
                QStringLiteral("SELECT CausConcatenata FROM Causali WHERE Causale = '%1'").arg(integrazione))
              .toString();
    for (const QString &causale : { integrazione, chiusura }) {
        const int n = p_.Valore(QStringLiteral("SELECT MIN(NumReg) %1 AND Causale = '%2'").arg(dopo, causale))
                          .toInt();
        if (n == 0)
            Fallisci(QStringLiteral("Registrazione %1 della fattura %2 non scritta").arg(causale, f.numDoc));
        VerificaChiusa(n, f.data.year());
    }
    return numero;
}

int OperatoreDemo::RegistraPerCassa(const Fattura &f)
{
    const int numero = Registra(f);
    if (p_.Valore(QStringLiteral("SELECT IvaPerCassa FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                      .arg(f.data.year())
                      .arg(numero))
            .toString()
        != u"S")
        Fallisci(QStringLiteral("Fattura %1 non in regime di IVA per cassa").arg(f.numDoc));
    return numero;
}

int OperatoreDemo::RegistraIncassoPerCassa(
    const Diversi &d, const QString &preDoc, const QString &numDoc, const QDate &dataDoc)
{
    NuovaTestata(d.data, d.causale, d.descrizione);
    frmPNTest &t = Testata();
    t.ButtonComando(QStringLiteral("Salva"));
    if (!t.mfrmDettDiv || !t.mfrmDettDiv->isVisible())
        Fallisci(QStringLiteral("Righe dell'incasso della fattura %1 non aperte").arg(numDoc));
    frmPNDettDiv &ed = *t.mfrmDettDiv;
    const int numero = ed.osNumReg;
    if (ed.LinPag().StatoLinPag() != 2)
        ed.Comando(QStringLiteral("Nuovo"));
    for (const RigaConto &r : d.righe) {
        if (!r.conto.startsWith(QStringLiteral("01-03-"))) {
            scriviRiga(ed, r);
            continue;
        }
        // The customer's line: the account, then the document it collects.
        ed.txt(20)->setText(r.conto);
        ed.CampoCambiato(20);
        ed.txt(100)->setText(preDoc);
        ed.CampoCambiato(100);
        ed.txt(110)->setText(numDoc);
        ed.CampoCambiato(110);
        ed.txt(120)->setText(dataDoc.toString(QStringLiteral("dd/MM/yyyy")));
        ed.CampoCambiato(120);
        (r.lato == u"D" ? ed.OptDare : ed.OptAvere)->setChecked(true);
        ed.txt(30)->setText(r.importo);
        ed.CampoCambiato(30);
        // A new collection does not know the regime's window yet: the accountant, who knows the
        // invoice is under VAT on a cash basis, ticks the line's box when the program did not.
        if (ed.txt(290)->text() != u"S")
            ed.Che(290)->setChecked(true);
        if (!ed.Comando(QStringLiteral("Salva")).isEmpty())
            Fallisci(QStringLiteral("Riga %1 non salvata").arg(r.conto));
    }
    ed.Comando(QStringLiteral("Annulla"));
    if (!ed.Comando(QStringLiteral("Chiudi")).isEmpty())
        Fallisci(QStringLiteral("Registrazione %1 non chiusa").arg(numero));
    LasciaScattare();
    ChiudiScadenze();
    VerificaChiusa(numero, d.data.year());
    if (p_.Valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE Anno = %1 AND NumReg = %2 AND "
                                 "IvaPerCassa = 'S' AND PreDoc = '%3' AND NumDoc = '%4'")
                      .arg(d.data.year())
                      .arg(numero)
                      .arg(preDoc, numDoc))
            .toInt()
        != 1)
        Fallisci(QStringLiteral("Incasso della fattura %1 non in regime di IVA per cassa").arg(numDoc));
    return numero;
}

int OperatoreDemo::AggiornaIvaPeriodo(const QDate &oggi, const QDate &da, const QDate &a)
{
    p_.risposte.Azzera();
    p_.ImpostaDataLavoro(oggi);
    const QString formato = QStringLiteral("dd/MM/yyyy");
    QString errore;
    AggIvaProg(da.toString(formato), a.toString(formato), 0,
        QStringLiteral("Aggiornamento iva dal %1 al %2").arg(da.toString(formato), a.toString(formato)),
        errore, {}, {}, {}, QStringLiteral("+"), 0);
    if (!errore.trimmed().isEmpty())
        Fallisci(errore.trimmed());
    // Then the VAT on a cash basis: the period's invoices, their collections and the invoices whose
    // year ran out.
    ArgomentiIvaCassa cassa;
    cassa.psDataDa = da.toString(formato);
    cassa.psDataA = a.toString(formato);
    cassa.psDescr
        = QStringLiteral("Aggiornamento iva per cassa dal %1 al %2").arg(cassa.psDataDa, cassa.psDataA);
    AggIvaCassa(gContesto(), MessaggiProgramma(), cassa, errore);
    if (!errore.trimmed().isEmpty() && errore.trimmed() != testiivacassa::NessunaRegistrazione)
        Fallisci(errore.trimmed());
    const Utilita &u = ggUtil();
    if (p_.Valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE DataReg >= %1 AND DataReg <= %2 AND "
                                 "StatoIva = 'A'")
                      .arg(u.FormatSql(da, tiposql::Data), u.FormatSql(a, tiposql::Data)))
            .toInt()
        == 0)
        Fallisci(QStringLiteral("Nessuna registrazione aggiornata dal %1 al %2")
                     .arg(da.toString(formato), a.toString(formato)));
    return 0;
}

void OperatoreDemo::RiaggiornaIva(const QDate &oggi, int anno, int numReg)
{
    p_.risposte.Azzera();
    p_.ImpostaDataLavoro(oggi);
    frmPNTest &t = Testata();
    if (t.ogComPag->Modo() != ModoPagina::Visualizza || t.txt(10)->text().toInt() != numReg
        || t.txt(20)->text().toInt() != anno)
        Fallisci(QStringLiteral("Registrazione %1 non mostrata").arg(numReg));
    p_.risposte.RispondiSeChiede(testiaggiva::ConfermaRiagg, 1);
    t.ButtonComando(QStringLiteral("Riagg.Iva"));
    LasciaScattare();
    if (!p_.risposte.Testi().contains(testiaggiva::FineRiagg)
        || p_.Valore(QStringLiteral("SELECT StatoIva FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                         .arg(anno)
                         .arg(numReg))
                .toString()
            != u"A")
        Fallisci(QStringLiteral("Iva della registrazione %1 non aggiornata").arg(numReg));
    VerificaChiusa(numReg, anno);
}

} // namespace pn
