/*
 * Posts collections, payments and off-books entries through the general lines editor, and moves
 * off-books entries into the journal. A payment first works out from the due dates what is owed,
 * then pays it on the counterpart's line and balances it with the bank's. The off-books methods
 * switch archivio_ to "F" for their duration, which changes the window and tables they work on.
 * Results are checked in the windows or the database before a method answers.
 */
#include "annodemo/OperatoreDemo.h"

#include "annodemo/PostazioneDemo.h"
#include "header/frmPNTest.h"
#include "header/frmTrasPNDef.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/ModelloPagScad.h"
#include "scadenziario/frmPNPagScad.h"
#include "scadenziario/frmPNScadenze.h"
#include "store/Archivi.h"
#include "store/TrasferisciMovimento.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace pn {

namespace {

QString Data(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The side the counterpart's line takes: a collection credits the customer, a payment debits
// the supplier.
QString LatoControparte(const PagamentoScadenze &p)
{
    // Every causal other than "PAG" counts as a collection, so a new payment causal would have to
    // be added here.
    return p.causale == u"PAG" ? QStringLiteral("D") : QStringLiteral("A");
}

QString LatoOpposto(const QString &lato)
{
    return lato == u"D" ? QStringLiteral("A") : QStringLiteral("D");
}

} // namespace

QString ImportoCentesimi(qint64 centesimi)
{
    // Valuta counts in ten-thousandths, hence the factor of 100: 123450 cents become 12345000 and
    // are written "1234,50".
    return Valuta::daDecimillesimi(centesimi * 100).testo(2, false);
}

qint64 OperatoreDemo::DovutoAl(const PagamentoScadenze &p)
{
    const Utilita &u = ggUtil();
    const QStringList conto = p.clieForn.split(u'-');
    // Only due dates without a paying entry count, up to and including the payment's day. When
    // none match, the sum is null and the result 0, which Registra refuses.
    const QVariant dovuto = p_.Valore(
        QStringLiteral(
            "SELECT SUM(ImportoScad) FROM Scadenze WHERE GruppoScad = %1 AND MastroScad = %2 AND "
            "ContoScad = %3 AND Prefisso = '.' AND NumDoc = %4 AND DataDoc = %5 AND DataScad <= %6 "
            "AND (NumRegPag IS NULL OR NumRegPag = 0)")
            .arg(u.FormatSql(conto.value(0), tiposql::Testo), u.FormatSql(conto.value(1), tiposql::Testo),
                u.FormatSql(conto.value(2), tiposql::Testo), u.FormatSql(p.numDoc, tiposql::Testo),
                u.FormatSql(p.dataDoc, tiposql::Data), u.FormatSql(p.data, tiposql::Data)));
    // The sum arrives as a floating-point number and goes through Valuta to become whole cents:
    // 1234.5 is 12345000 ten-thousandths, then 123450 cents.
    return Valuta::daDouble(dovuto.toDouble()).decimillesimi() / 100;
}

QString OperatoreDemo::DocumentoDel(const PagamentoScadenze &p)
{
    const Utilita &u = ggUtil();
    const QStringList conto = p.clieForn.split(u'-');
    // If the counterpart has several documents of that date, the lowest number is taken; if it has
    // none, the answer is empty.
    return p_
        .Valore(
            QStringLiteral("SELECT MIN(NumDoc) FROM Scadenze WHERE GruppoScad = %1 AND MastroScad = %2 AND "
                           "ContoScad = %3 AND Prefisso = '.' AND DataDoc = %4")
                .arg(u.FormatSql(conto.value(0), tiposql::Testo), u.FormatSql(conto.value(1), tiposql::Testo),
                    u.FormatSql(conto.value(2), tiposql::Testo), u.FormatSql(p.dataDoc, tiposql::Data)))
        .toString()
        .trimmed();
}

// Needs the lines editor open on a new line and p.numDoc filled in. `centesimi` is what is really
// paid, without the write-off.
void OperatoreDemo::pagaScadenze(frmPNDettDiv &ed, const PagamentoScadenze &p, qint64 centesimi)
{
    // Setting the text from code is not enough here: each box is followed by CampoCambiato, so
    // that the editor handles the new value before the next box is filled.
    ed.txt(20)->setText(p.clieForn);
    ed.CampoCambiato(20);
    (LatoControparte(p) == u"D" ? ed.OptDare : ed.OptAvere)->setChecked(true);
    ed.txt(30)->setText(ImportoCentesimi(centesimi));
    ed.CampoCambiato(30);
    ed.txt(100)->setText(QStringLiteral("."));
    ed.CampoCambiato(100);
    ed.txt(110)->setText(p.numDoc);
    ed.CampoCambiato(110);
    ed.txt(120)->setText(Data(p.dataDoc));
    ed.CampoCambiato(120);
    // A new collection does not know the regime's window yet: the accountant, who knows the
    // document is under VAT on a cash basis, ticks the line's box when the program did not.
    if (p.ivaPerCassa && ed.txt(290)->text() != u"S")
        ed.Che(290)->setChecked(true);
    // The saved line goes on to the document's due dates, its amount spread oldest first.
    if (!ed.Comando(QStringLiteral("Salva")).isEmpty())
        Fallisci(QStringLiteral("Riga %1 non salvata").arg(p.clieForn));
    frmPNPagScad *q = ed.mPagScad.Pagamenti();
    if (!q || !q->Caricata())
        Fallisci(QStringLiteral("Quadro Scadenze del documento %1 non aperto").arg(p.numDoc));
    // The whole amount must have been spread over the due dates. Cents are multiplied by 100 to
    // compare in ten-thousandths, so 99500 cents must show as 9950000.
    if (q->muTotUsato.decimillesimi() != centesimi * 100)
        Fallisci(QStringLiteral("Quadro Scadenze del documento %1: assegnati %2 su %3")
                     .arg(p.numDoc, q->muTotUsato.testo(), ImportoCentesimi(centesimi)));
    if (p.abbuono > 0) {
        // The due date the line leaves partly paid is closed: the customer owes nothing more on it.
        int riga = -1;
        // The loop does not stop at the first match, so with several rows in state "A" the last
        // one is closed.
        for (int r = 0; r < q->mPagamenti->rowCount(); ++r)
            if (q->mPagamenti->Valore(r, QStringLiteral("Stato")).toString() == u"A")
                riga = r;
        if (riga < 0)
            Fallisci(QStringLiteral("Nessuna scadenza del documento %1 pagata in parte").arg(p.numDoc));
        const QModelIndex stato = q->mPagamenti->index(riga, q->Colonna(QStringLiteral("Stato")));
        // The cell is made current before it is changed, then the row is saved. The state is read
        // back because the window may not have accepted "C".
        q->dbgRiga->setCurrentIndex(stato);
        q->mPagamenti->setData(stato, QStringLiteral("C"));
        q->ButtonComando(QStringLiteral("Salva"));
        if (q->mPagamenti->Valore(riga, QStringLiteral("Stato")).toString() != u"C")
            Fallisci(QStringLiteral("Scadenza del documento %1 non chiusa").arg(p.numDoc));
    }
    q->ButtonComando(QStringLiteral("Chiudi"));
    if (q->Caricata())
        Fallisci(QStringLiteral("Quadro Scadenze del documento %1 non chiuso").arg(p.numDoc));
}

int OperatoreDemo::Registra(const PagamentoScadenze &pagamento)
{
    // Works on a copy, since the caller's payment is constant and the document number found must
    // reach every later step.
    PagamentoScadenze p = pagamento;
    if (p.numDoc.isEmpty())
        p.numDoc = DocumentoDel(p);
    const qint64 dovuto = DovutoAl(p);
    // An amount on account takes precedence; otherwise all that is due is paid, less the
    // write-off. With 100000 cents due and 500 written off, 99500 are paid. The check below runs
    // before any window is opened, so a refused payment leaves no half-typed entry.
    const qint64 pagato = p.acconto > 0 ? p.acconto : dovuto - p.abbuono;
    if (dovuto <= 0 || pagato <= 0 || pagato > dovuto)
        Fallisci(QStringLiteral("Documento %1: dovuti %2, da pagare %3")
                     .arg(p.numDoc, ImportoCentesimi(dovuto), ImportoCentesimi(pagato)));
    frmPNDettDiv &ed = ApriDiverse(p.data, p.causale, p.descrizione);
    pagaScadenze(ed, p, pagato);
    if (ed.LinPag().StatoLinPag() != 2)
        ed.Comando(QStringLiteral("Nuovo"));
    const QString lato = LatoControparte(p);
    // The write-off takes two lines of its own, which balance each other. In the example of 100000
    // due, the counterpart gets 99500 and 500 on its side, against 500 on contoAbbuoni and 99500
    // on the bank.
    if (p.abbuono > 0) {
        scriviRiga(ed, { p.clieForn, lato, ImportoCentesimi(p.abbuono) });
        scriviRiga(ed, { p.contoAbbuoni, LatoOpposto(lato), ImportoCentesimi(p.abbuono) });
    }
    scriviRiga(ed, { p.banca, LatoOpposto(lato), ImportoCentesimi(pagato) });
    const int numero = ChiudiDiverse(ed);
    ChiudiScadenze();
    VerificaChiusa(numero);
    return numero;
}

int OperatoreDemo::RegistraFuoriBilancio(const Diversi &d)
{
    archivio_ = QStringLiteral("F");
    // Restores the journal on every way out, including the exception raised by Fallisci; otherwise
    // later entries would go to the off-books window.
    const auto giornale = qScopeGuard([this] { archivio_ = QStringLiteral("N"); });
    frmPNDettDiv &ed = ApriDiverse(d.data, d.causale, d.descrizione);
    for (const RigaConto &r : d.righe)
        scriviRiga(ed, r);
    const int numero = ChiudiDiverse(ed);
    const DescrittoreArchivio &a = *ArchivioDi(archivio_);
    // The entry is looked up while archivio_ is still "F", so the table names come from the
    // off-books descriptor.
    const QString dove
        = QStringLiteral("Anno = %1 AND NumReg = %2").arg(QString::number(p_.anno), QString::number(numero));
    if (p_.Valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(a.righe, dove)).toInt()
        != d.righe.size())
        Fallisci(QStringLiteral("Registrazione extracontabile %1 non scritta").arg(numero));
    // A posted entry must leave no rows in the working tables and no lock.
    for (const QString &tabella : { a.righeApp, a.ivaApp, QStringLiteral("LockGest") })
        if (p_.Valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt() != 0)
            Fallisci(
                QStringLiteral("Registrazione extracontabile %1 lasciata in %2").arg(numero).arg(tabella));
    return 0;
}

int OperatoreDemo::ContabilizzaFuoriBilancio(const QDate &data, const QString &descrizione)
{
    archivio_ = QStringLiteral("F");
    const auto giornale = qScopeGuard([this] { archivio_ = QStringLiteral("N"); });
    p_.risposte.Azzera();
    p_.ImpostaDataLavoro(data);
    const DescrittoreArchivio &a = *ArchivioDi(archivio_);
    const Utilita &u = ggUtil();
    // Descriptions may repeat within the year, so the latest entry with this one is moved. No
    // match gives null, read as 0.
    const int fuori
        = p_.Valore(QStringLiteral("SELECT MAX(NumReg) FROM %1 WHERE Anno = %2 AND DescrLib = %3")
                        .arg(a.testata, QString::number(p_.anno), u.FormatSql(descrizione, tiposql::Testo)))
              .toInt();
    if (fuori == 0)
        Fallisci(QStringLiteral("Registrazione extracontabile %1 non trovata").arg(descrizione));
    frmPNTest &t = Testata();
    p_.risposte.RispondiSeChiede(QStringLiteral("Abbandonare le modifiche?"), 1);
    // The entry is looked for afresh: the page goes to the search, then the keys are searched.
    if (t.ogComPag->Modo() != ModoPagina::Ricerca) {
        t.ButtonComando(QStringLiteral("Ricerca"));
        LasciaScattare();
    }
    t.txt(20)->setText(QString::number(p_.anno));
    t.txt(10)->setText(QString::number(fuori));
    t.ButtonComando(QStringLiteral("Ricerca"));
    LasciaScattare();
    // Both the mode and the number are checked, so that the transfer below cannot start on another
    // entry left in the window.
    if (t.ogComPag->Modo() != ModoPagina::Visualizza || t.txt(10)->text().toInt() != fuori)
        Fallisci(QStringLiteral("Registrazione extracontabile %1 non mostrata").arg(fuori));
    t.ButtonComando(QStringLiteral("Contab"));
    if (!t.mfrmTrasPNDef || !t.mfrmTrasPNDef->Caricata())
        Fallisci(QStringLiteral("Trasferimento della registrazione extracontabile %1 non aperto").arg(fuori));
    // The dialog proposes the working date and its year; the off-books entry goes once moved.
    frmTrasPNDef &d = *t.mfrmTrasPNDef;
    d.CheCanc->setChecked(true);
    d.comOk->click();
    LasciaScattare();
    if (t.mfrmTrasPNDef && t.mfrmTrasPNDef->Caricata())
        Fallisci(QStringLiteral("Registrazione extracontabile %1 non trasferita").arg(fuori));
    // The new number is known only from the program's message, where it follows the fixed text.
    // The answers were reset at the start, so messages of earlier entries do not interfere; if
    // several match, the last one counts.
    const QString creato = QString::fromUtf8(testitrasferimento::Creato);
    int numero = 0;
    for (const QString &testo : p_.risposte.Testi())
        if (testo.startsWith(creato))
            numero = testo.mid(creato.size()).trimmed().toInt();
    if (numero == 0)
        Fallisci(QStringLiteral("Registrazione extracontabile %1 non trasferita").arg(fuori));
    // With CheCanc ticked the transfer must also have deleted the source; an entry left there
    // would exist in both archives.
    if (p_.Valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Anno = %2 AND NumReg = %3")
                      .arg(a.testata, QString::number(p_.anno), QString::number(fuori)))
            .toInt()
        != 0)
        Fallisci(QStringLiteral("Registrazione extracontabile %1 rimasta dopo il trasferimento").arg(fuori));
    VerificaChiusa(numero);
    return numero;
}

} // namespace pn
