/*
 * Plays the operator on the journal windows: it fills their boxes, calls their focus handlers and
 * presses their commands by name. An entry goes through NuovaTestata, the opening of its lines
 * window, one scriviRiga for each line, the closing, ChiudiScadenze and VerificaChiusa, in that
 * order. The methods share the station p_, with its prepared answers and its database, and
 * chiusa_, the number of the entry last closed. The windows finish part of their work on a timer,
 * so LasciaScattare runs before their state is relied on. A step that does not reach the expected
 * state ends in Fallisci, which raises ErroreVb.
 */
#include "annodemo/OperatoreDemo.h"

#include "annodemo/PostazioneDemo.h"
#include "fattura/frmPNDettFat.h"
#include "header/frmPNTest.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/util/ErroreVb.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QThread>

namespace pn {

OperatoreDemo::OperatoreDemo(PostazioneDemo &postazione)
    : p_(postazione)
{ }

frmPNTest &OperatoreDemo::Testata()
{
    return p_.Giornale(archivio_);
}

// The texts held in risposte follow the message, as in "Riga 10 non salvata: first | second"; with
// none of them the message stands alone.
void OperatoreDemo::Fallisci(const QString &cosa) const
{
    QStringList detto = p_.risposte.Testi();
    throw ErroreVb(
        5, cosa + (detto.isEmpty() ? QString() : QStringLiteral(": ") + detto.join(QStringLiteral(" | "))));
}

// Events are handled at least once, even with the timer at rest, then until it stops or five
// seconds have gone. Running out of time raises nothing, so callers must check the state they need
// afterwards.
void OperatoreDemo::LasciaScattare()
{
    frmPNTest &t = Testata();
    const QDeadlineTimer scadenza(5000);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(100);
    } while (t.timComPag.Attivo() && !scadenza.hasExpired());
}

void OperatoreDemo::NuovaTestata(const QDate &data, const QString &causale, const QString &descrizione)
{
    // Clearing comes before the answer prepared below, which it would otherwise wipe; answers left
    // by the step before must not serve this one.
    p_.risposte.Azzera();
    chiusa_ = 0;
    // The working date moves before the entry's date is typed, because the program refuses an
    // entry dated after it.
    p_.ImpostaDataLavoro(data);
    frmPNTest &t = Testata();
    t.impostazioni.mbTornaInIns = false;
    // The entry left on show was posted and checked: whatever the page still holds goes.
    p_.risposte.RispondiSeChiede(QStringLiteral("Abbandonare le modifiche?"), 1);
    // The entry on show goes first, its page emptied into the search.
    if (t.ogComPag->Modo() == ModoPagina::Visualizza) {
        t.ButtonComando(QStringLiteral("Annulla"));
        LasciaScattare();
    }
    // A search for number 0 in the entry's year is what leads the page to Inserimento. It is tried
    // at most twice, and not at all when the page is already there; the check below stops the run
    // if neither try worked.
    for (int i = 0; i < 2 && t.ogComPag->Modo() != ModoPagina::Inserimento; ++i) {
        t.txt(20)->setText(QString::number(data.year()));
        t.txt(10)->setText(QStringLiteral("0"));
        t.ButtonComando(QStringLiteral("Ricerca"));
        LasciaScattare();
    }
    if (t.ogComPag->Modo() != ModoPagina::Inserimento)
        Fallisci(QStringLiteral("Nuova registrazione non aperta"));
    Scrivi(30, data.toString(QStringLiteral("dd/MM/yyyy")));
    Scrivi(40, causale);
    Scrivi(140, descrizione);
    ProponiMoneta();
}

// setText alone does not run the focus handlers, so they are called around it, as when the
// operator enters the box, types and leaves.
void OperatoreDemo::Scrivi(int indice, const QString &testo)
{
    frmPNTest &t = Testata();
    t.txt_GotFocus(static_cast<int16_t>(indice));
    t.txt(indice)->setText(testo);
    t.txt_LostFocus(static_cast<int16_t>(indice));
}

// Only blank boxes are filled, so a currency or rate already on the page stays as it is.
void OperatoreDemo::ProponiMoneta()
{
    frmPNTest &t = Testata();
    if (t.txt(200)->text().trimmed().isEmpty())
        Scrivi(200, QStringLiteral("Euro"));
    if (t.txt(210)->text().trimmed().isEmpty())
        Scrivi(210, QStringLiteral("1"));
}

// CampoCambiato follows each text so that the window takes it in before Salva. A side other than
// "D" goes to OptAvere. An empty answer from Comando means the command went through.
void OperatoreDemo::scriviRiga(frmPNDettDiv &ed, const RigaConto &r)
{
    ed.txt(20)->setText(r.conto);
    ed.CampoCambiato(20);
    (r.lato == u"D" ? ed.OptDare : ed.OptAvere)->setChecked(true);
    ed.txt(30)->setText(r.importo);
    ed.CampoCambiato(30);
    if (!ed.Comando(QStringLiteral("Salva")).isEmpty())
        Fallisci(QStringLiteral("Riga %1 non salvata").arg(r.conto));
}

void OperatoreDemo::scriviRiga(frmPNDettFat &ed, const RigaFattura &r)
{
    if (!ed.Comando(QStringLiteral("Nuovo")).isEmpty())
        Fallisci(QStringLiteral("Nuova riga non aperta"));
    // The account is typed and left, so that the line gets its kind; the amounts are set as given.
    digitaCampo(ed, 20, QString(r.conto).remove(u'-'));
    ed.txt(30)->setText(r.iva);
    ed.txt(40)->setText(r.imponibile);
    // Without amounts of their own, boxes 90 and 100 repeat 40 and 50: a line with imponibile
    // "100,00" and no imponibileDitta gets 100,00 in both.
    ed.txt(90)->setText(r.imponibileDitta.isEmpty() ? r.imponibile : r.imponibileDitta);
    ed.txt(50)->setText(r.imposta);
    ed.txt(100)->setText(r.impostaDitta.isEmpty() ? r.imposta : r.impostaDitta);
    if (!ed.Comando(QStringLiteral("Salva")).isEmpty())
        Fallisci(QStringLiteral("Riga %1 non salvata").arg(r.conto));
}

// Saving the header is what opens the lines window, so a window missing or hidden after Salva
// means the header was not accepted. The reference returned belongs to the journal window.
frmPNDettDiv &OperatoreDemo::ApriDiverse(
    const QDate &data, const QString &causale, const QString &descrizione)
{
    NuovaTestata(data, causale, descrizione);
    frmPNTest &t = Testata();
    t.ButtonComando(QStringLiteral("Salva"));
    if (!t.dettaglio.mfrmDettDiv || !t.dettaglio.mfrmDettDiv->isVisible())
        Fallisci(QStringLiteral("Righe della registrazione %1 non aperte").arg(descrizione));
    frmPNDettDiv &ed = *t.dettaglio.mfrmDettDiv;
    if (ed.LinPag().StatoLinPag() != 2)
        ed.Comando(QStringLiteral("Nuovo"));
    return ed;
}

int OperatoreDemo::ChiudiDiverse(frmPNDettDiv &ed)
{
    // The number is read while the window is still open. The answer to Annulla is not looked at,
    // while a text from Chiudi stops the run.
    const int numero = ed.osNumReg;
    ed.Comando(QStringLiteral("Annulla"));
    if (!ed.Comando(QStringLiteral("Chiudi")).isEmpty())
        Fallisci(QStringLiteral("Registrazione %1 non chiusa").arg(numero));
    chiusa_ = numero;
    LasciaScattare();
    return numero;
}

int OperatoreDemo::Registra(const Diversi &d)
{
    frmPNDettDiv &ed = ApriDiverse(d.data, d.causale, d.descrizione);
    for (const RigaConto &r : d.righe)
        scriviRiga(ed, r);
    const int numero = ChiudiDiverse(ed);
    ChiudiScadenze();
    // The check comes last, once the windows are shut and the entry should have left nothing
    // behind.
    VerificaChiusa(numero);
    return numero;
}

// Fills the header in the order its boxes depend on each other, then saves it to open the lines.
// origine may be null: the three boxes of the document of origin are then left alone.
frmPNDettFat &OperatoreDemo::ApriFattura(const Fattura &f, const DocumentoOrigine *origine)
{
    NuovaTestata(f.data, f.causale, f.descrizione);
    frmPNTest &t = Testata();
    // The next protocol of the register, as the help key on the box proposes it.
    if (t.txt(80)->text().trimmed().isEmpty())
        t.LeggiNumProt(true, false, false);
    // A sale's document is the protocol's, which the header wrote into it.
    if (!f.numDoc.isEmpty()) {
        // A prefix given is always written. Without one, a box already filled keeps its text and
        // an empty one gets ".".
        if (!f.preDoc.isEmpty() || t.txt(110)->text().trimmed().isEmpty())
            Scrivi(110, f.preDoc.isEmpty() ? QStringLiteral(".") : f.preDoc);
        Scrivi(120, f.numDoc);
        Scrivi(130, f.dataDoc.toString(QStringLiteral("dd/MM/yyyy")));
    }
    t.txt(150)->setText(f.clieForn);
    t.MostraClieForn(true);
    if (!f.moneta.isEmpty())
        Scrivi(200, f.moneta);
    ProponiMoneta();
    // The payment follows MostraClieForn, so the invoice's own terms are the last ones written.
    if (!f.pagamento.isEmpty())
        Scrivi(180, f.pagamento);
    if (origine) {
        Scrivi(1430, origine->preDoc.isEmpty() ? QStringLiteral(".") : origine->preDoc);
        Scrivi(1440, origine->numDoc);
        Scrivi(1450, origine->dataDoc.toString(QStringLiteral("dd/MM/yyyy")));
    }
    t.txt(230)->setText(f.totale);
    t.txt(240)->setText(f.totaleDitta.isEmpty() ? f.totale : f.totaleDitta);
    t.ButtonComando(QStringLiteral("Salva"));
    // The cast gives null both when there is no window and when it is of another kind, and either
    // case fails here.
    auto *ed = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
    if (!ed || !ed->Caricata())
        Fallisci(QStringLiteral("Righe della fattura %1 non aperte").arg(f.numDoc));
    return *ed;
}

// Expects Chiudi to have been sent already. The window object must outlive its closing, since ed
// is still asked whether it is loaded.
int OperatoreDemo::FineFattura(const frmPNDettFat &ed, const Fattura &f, int numero)
{
    if (ed.Caricata())
        Fallisci(QStringLiteral("Fattura %1 non chiusa").arg(f.numDoc));
    chiusa_ = numero;
    LasciaScattare();
    ChiudiScadenze();
    VerificaChiusa(numero);
    return numero;
}

int OperatoreDemo::Registra(const Fattura &f)
{
    frmPNDettFat &ed = ApriFattura(f, nullptr);
    // The number comes from the header's box, read after ApriFattura has saved it and before the
    // lines are closed.
    const int numero = Testata().txt(10)->text().toInt();
    for (const RigaFattura &r : f.righe)
        scriviRiga(ed, r);
    // The answer is not read here; FineFattura tells from the window still being loaded that the
    // closing failed.
    ed.Comando(QStringLiteral("Chiudi"));
    return FineFattura(ed, f, numero);
}

// The search is within the station's year, so a number of another year does not find its own
// entry.
QString OperatoreDemo::NumeroDocumentoDi(int numReg)
{
    return p_
        .Valore(QStringLiteral("SELECT NumDoc FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                    .arg(QString::number(p_.anno), QString::number(numReg)))
        .toString()
        .trimmed();
}

void OperatoreDemo::Cancella(int anno, int numReg)
{
    p_.risposte.Azzera();
    p_.risposte.RispondiSeChiede(QString(), 1);
    frmPNTest &t = Testata();
    // Mode, number and year must all agree, so that Cancella cannot fall on another entry left on
    // show. A blank box reads as 0 and matches no real number.
    const auto mostrata = [&] {
        return t.ogComPag->Modo() == ModoPagina::Visualizza && t.txt(10)->text().trimmed().toInt() == numReg
            && t.txt(20)->text().trimmed().toInt() == anno;
    };
    // Up to three searches, none if the entry is already on show. A page in Inserimento is first
    // left with Annulla, so that the boxes serve the search and not a new entry.
    for (int i = 0; i < 3 && !mostrata(); ++i) {
        if (t.ogComPag->Modo() == ModoPagina::Inserimento)
            t.ButtonComando(QStringLiteral("Annulla"));
        t.txt(20)->setText(QString::number(anno));
        t.txt(10)->setText(QString::number(numReg));
        t.ButtonComando(QStringLiteral("Ricerca"));
        LasciaScattare();
    }
    if (!mostrata())
        Fallisci(QStringLiteral("Registrazione %1 non trovata").arg(numReg));
    t.ButtonComando(QStringLiteral("Cancella"));
    LasciaScattare();
    const QString dove
        = QStringLiteral("Anno = %1 AND NumReg = %2").arg(QString::number(anno), QString::number(numReg));
    // The command's outcome is judged on the table: the header row must be gone.
    if (p_.Valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE ") + dove).toInt() != 0)
        Fallisci(QStringLiteral("Registrazione %1 non cancellata").arg(numReg));
}

// Does nothing when the due dates window was never made or is not loaded, so it can follow any
// entry.
void OperatoreDemo::ChiudiScadenze()
{
    frmPNTest &t = Testata();
    if (t.scadenziario.mfrmScadenze && t.scadenziario.mfrmScadenze->Caricata()) {
        t.scadenziario.mfrmScadenze->Scarica();
        LasciaScattare();
    }
}

// A closed entry has exactly one header row in the station's year and no rows left in the two App
// tables or in LockGest. The first table found with a row for it is named in the error.
void OperatoreDemo::VerificaChiusa(int numReg)
{
    const QString dove
        = QStringLiteral("Anno = %1 AND NumReg = %2").arg(QString::number(p_.anno), QString::number(numReg));
    if (p_.Valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE ") + dove).toInt() != 1)
        Fallisci(QStringLiteral("Registrazione %1 non scritta").arg(numReg));
    for (const char *tabella : { "MovPnDettApp", "MovPnIvaApp", "LockGest" })
        if (p_.Valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(tabella), dove))
                .toInt()
            != 0)
            Fallisci(
                QStringLiteral("Registrazione %1 lasciata in %2").arg(numReg).arg(QLatin1String(tabella)));
}

} // namespace pn
