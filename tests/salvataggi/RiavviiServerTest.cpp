// Program instances recording general entries and purchase invoices through the journal's windows
// while the server is restarted under them, as a crash or a power cut would. What an operator is
// told is what the books hold: an entry told saved is there exactly once, whole; one told not
// saved is recorded again by the operator and must not turn up twice. Every editor closes, every
// process ends normally, and nothing is left locked, half-written or without its number.
// Each child is this test program run again for the child test only, on a cluster of its own.
//
// 3 processes; PN_RIAVVII_QUANTI sets the restarts (3 by default, to keep the whole test run
// affordable; run by hand with 30 for a long soak).
//
// A second run records long entries (PN_RIAVVII_RIGHE lines, 200 by default) in 2 processes and
// restarts the server while their lines are saved and as they close them: every line told saved
// is in the books once, and a running program leaves no entry locked once the server is back.
//
// A third run has 4 processes write sales and purchase invoices and restarts the server as a
// header is saved and handed to its lines (PN_RIAVVII_QUANTI + 2 restarts): no VAT register's
// protocols and no registration numbers have a hole, and every invoice the program handed back
// to its editor after an outage is completed by its operator.

#include "annodemo/OperatoreDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "fattura/frmPNDettFat.h"
#include "header/frmPNTest.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "righe/frmPNDettDiv.h"
#include "salvataggi/NumeriSenzaBuchi.h"
#include "salvataggi/RegistrazioneFiglio.h"
#include "scadenziario/frmPNScadenze.h"
#include "suite/DittaDemo.h"
#include "support/ClusterProva.h"
#include "support/DatabaseProva.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

constexpr int ProcessiRiavvii = 3;
int Riavvii()
{
    const int n = qEnvironmentVariableIntValue("PN_RIAVVII_QUANTI");
    return n > 0 ? n : 3;
}
// Entries told saved by all the children between two restarts, so that each restart finds them
// at work; and the most one child records, should the parent's stop never come.
constexpr int TraUnRiavvioELAltro = 4;
constexpr int MassimoPerFiglio = 400;
// How long the operator goes on recording an entry he was told was not saved, the server back.
constexpr int RiprovaSecondi = 60;
constexpr int LimiteSecondiRiavvii = 600;

// What an attempt of an entry came to, as the windows told the operator.
enum class Esito { Salvata, NonSalvata };

bool DiceNonSalvata(const QStringList &testi)
{
    for (const QString &t : testi)
        if (t.contains(QStringLiteral("non è stata salvata"))
            || t.contains(QStringLiteral("non è stato salvato")))
            return true;
    return false;
}

const QString RigaNonSalvata = QStringLiteral("La riga corrente non è salvata");
const QString SenzaDati = QStringLiteral("Impossibile uscire senza aver inserito i dati");
const QString NonQuadra = QStringLiteral("Totale Dare diverso dal totale Avere");

// An entry the program could not take back and left to the operator to delete by hand.
bool LasciataAllOperatore(const QStringList &testi)
{
    for (const QString &t : testi)
        if (t.contains(QStringLiteral("cancellarla prima di registrarla di nuovo")))
            return true;
    return false;
}

// The close refused for an entry that cannot be closed as it stands: left without lines, or
// unbalanced by the line the failure left unsaved.
bool NonChiudibile(const QStringList &testi)
{
    for (const QString &t : testi)
        if (t.contains(SenzaDati) || t.contains(NonQuadra))
            return true;
    return false;
}

// The lines editor the header handed the entry to, when it is still open.
Finestra *EditoreAperto(frmPNTest &t)
{
    if (t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->Caricata())
        return t.dettaglio.mfrmDettDiv.get();
    auto *fat = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
    return fat && fat->Caricata() ? fat : nullptr;
}

QString Comanda(Finestra *ed, const QString &tasto)
{
    if (auto *div = dynamic_cast<frmPNDettDiv *>(ed))
        return div->Comando(tasto);
    return static_cast<frmPNDettFat *>(ed)->Comando(tasto);
}

// A new entry whose lines did not open waits for the server: the operator's next command in the
// header, once the server answers, hands it back to its editor. He presses one while it waits.
void AttendiRipresa(PostazioneDemo &p, frmPNTest &t, QStringList &detti)
{
    const QDeadlineTimer limite(RiprovaSecondi * 1000);
    while (!EditoreAperto(t) && t.dettaglio.mConsegnaSospesa && !limite.hasExpired()) {
        p.risposte.Azzera();
        p.risposte.RispondiSeChiede(QString(), 1);
        try {
            t.ButtonComando(QStringLiteral("Annulla"));
        } catch (const ErroreVb &e) {
            ADD_FAILURE() << "errore uscito dalla testata: " << e.descrizione.toStdString();
        }
        detti << p.risposte.Testi();
        if (!EditoreAperto(t))
            QThread::msleep(200); // the operator waits for the server a moment
    }
    if (t.dettaglio.mConsegnaSospesa)
        ADD_FAILURE() << "registrazione non riaperta in un minuto: " << detti.join(u'|').toStdString();
}

// The operator after a failure: an editor still open is closed again, saving, while the server
// comes back; given up at last, it is left without saving. The schedule and the header's page go
// as well. Salvata when a close posted the entry and said nothing against it.
Esito Riprendi(PostazioneDemo &p, OperatoreDemo &o, QStringList &detti)
{
    frmPNTest &t = o.Testata();
    Esito esito = Esito::NonSalvata;
    AttendiRipresa(p, t, detti);
    if (Finestra *ed = EditoreAperto(t)) {
        // A line the failure left unsaved holds the close, and the editor says so: the operator
        // cancels the line. An entry left without lines, or unbalanced without that line, cannot
        // be closed: he leaves without saving. Each is done again while the server is not back.
        bool scartata = false;
        const QDeadlineTimer limite(60000);
        while (ed->Caricata() && !limite.hasExpired()) {
            p.risposte.Azzera();
            p.risposte.RispondiSeChiede(QStringLiteral("SENZA SALVATAGGIO"), 1);
            try {
                const QString risposta = Comanda(ed, QStringLiteral("Chiudi"));
                if (risposta.startsWith(RigaNonSalvata))
                    Comanda(ed, QStringLiteral("Annulla"));
                else if (ed->Caricata() && NonChiudibile(p.risposte.Testi())) {
                    scartata = true;
                    Comanda(ed, QStringLiteral("EsciNoSalva"));
                }
            } catch (const ErroreVb &e) {
                ADD_FAILURE() << "errore uscito dall'editore: " << e.descrizione.toStdString();
            }
            detti << p.risposte.Testi();
            if (!ed->Caricata())
                esito = scartata || DiceNonSalvata(p.risposte.Testi()) ? Esito::NonSalvata : Esito::Salvata;
            else
                QThread::msleep(200); // the operator waits for the server a moment
        }
        // The server is back within seconds: an editor that a minute of closes did not close has
        // an entry the operator cannot save.
        if (ed->Caricata())
            ADD_FAILURE() << "editore non chiuso salvando in un minuto: " << detti.join(u'|').toStdString();
        if (ed->Caricata()) {
            p.risposte.Azzera();
            p.risposte.RispondiSeChiede(QString(), 1);
            try {
                Comanda(ed, QStringLiteral("EsciNoSalva"));
            } catch (const ErroreVb &e) {
                ADD_FAILURE() << "errore uscito dall'editore: " << e.descrizione.toStdString();
            }
            detti << p.risposte.Testi();
        }
        if (ed->Caricata()) {
            ADD_FAILURE() << "editore rimasto aperto: " << detti.join(u'|').toStdString();
            return Esito::NonSalvata;
        }
    } else if (o.Chiusa() > 0) {
        esito = Esito::Salvata;
    }
    p.risposte.Azzera();
    p.risposte.RispondiSeChiede(QString(), 1);
    try {
        o.ChiudiScadenze();
        if (t.ogComPag->Modo() == ModoPagina::Inserimento)
            t.ButtonComando(QStringLiteral("Annulla"));
        o.LasciaScattare();
    } catch (const ErroreVb &e) {
        detti << e.descrizione;
    }
    detti << p.risposte.Testi();
    return esito;
}

// --- long entries ----------------------------------------------------------------------------

constexpr int ProcessiLunghe = 2;
int RigheLunghe()
{
    const int n = qEnvironmentVariableIntValue("PN_RIAVVII_RIGHE");
    return n >= 2 ? n / 2 * 2 : 200;
}
const QString SegnoMeta = QStringLiteral("righe: ");
const QString SegnoChiusura = QStringLiteral("chiudo: ");
const QString SegnoRigheDette = QStringLiteral("righe dette: ");

QString DescrizioneLunga(int figlio, int i)
{
    return QStringLiteral("Lunga %1-%2").arg(figlio).arg(i);
}

void Segna(const QString &riga)
{
    std::printf("%s\n", qPrintable(riga));
    std::fflush(stdout);
}

// The working lines of the entry, as the operator sees them in the grid once the server answers;
// -1 while it does not.
int RigheInLavoro(PostazioneDemo &p, const frmPNDettDiv &ed)
{
    try {
        return p
            .Valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Anno = %1 AND NumReg = %2")
                        .arg(ed.osAnno)
                        .arg(ed.osNumReg))
            .toInt();
    } catch (const ErroreVb &) {
        return -1;
    }
}

// Line k of a long entry, typed and saved until the editor tells it saved: a transfer between the
// banks, one pair of lines for each amount. A save that failed is checked against the grid once
// the server is back, as the message asks: a line told not saved must not be there.
void SalvaRigaLunga(PostazioneDemo &p, frmPNDettDiv &ed, int k, QStringList &detti)
{
    const QString importo = QStringLiteral("%1,00").arg(k / 2 + 1);
    const QDeadlineTimer limite(RiprovaSecondi * 1000);
    while (!limite.hasExpired()) {
        p.risposte.Azzera();
        if (ed.LinPag().StatoLinPag() != 2)
            ed.Comando(QStringLiteral("Nuovo"));
        if (ed.LinPag().StatoLinPag() == 2) {
            ed.txt(20)->setText(k % 2 == 0 ? QStringLiteral("01-02-002") : QStringLiteral("01-02-001"));
            ed.CampoCambiato(20);
            (k % 2 == 0 ? ed.OptDare : ed.OptAvere)->setChecked(true);
            ed.txt(30)->setText(importo);
            ed.CampoCambiato(30);
            const QString risposta = ed.Comando(QStringLiteral("Salva"));
            const QStringList testi = p.risposte.Testi();
            if (risposta.isEmpty() || testi.join(u'|').contains(QStringLiteral("La riga è stata salvata"))) {
                if (!testi.isEmpty())
                    detti << testi;
                return;
            }
            detti << risposta << testi;
            // The typed line is dropped; whether it went is read in the grid once the server answers.
            ed.Comando(QStringLiteral("Annulla"));
            int inLavoro = -1;
            while ((inLavoro = RigheInLavoro(p, ed)) < 0 && !limite.hasExpired())
                QThread::msleep(200); // the operator waits for the server a moment
            if (inLavoro == k + 1) {
                if (DiceNonSalvata(testi))
                    ADD_FAILURE() << "riga " << k
                                  << " detta non salvata ma salvata: " << testi.join(u'|').toStdString();
                return;
            }
            EXPECT_EQ(inLavoro, k) << "righe in lavoro prima della riga " << k;
        } else {
            detti << p.risposte.Testi();
        }
        QThread::msleep(200); // the operator waits for the server a moment
    }
    ADD_FAILURE() << "riga " << k << " mai salvata in un minuto: " << detti.join(u'|').toStdString();
    throw ErroreVb(5, QStringLiteral("Riga %1 non salvata").arg(k));
}

// Entry `i` of child `figlio`: a header and its long lines, closed. Salvata when the close posted it
// and said nothing against it.
Esito RegistraLunga(
    PostazioneDemo &p, OperatoreDemo &o, int anno, int figlio, int i, QStringList &detti, int &dette)
{
    const QString descrizione = DescrizioneLunga(figlio, i);
    o.NuovaTestata(QDate(anno, 4, 1 + (figlio * 7 + i) % 28), QStringLiteral("GIR"), descrizione);
    frmPNTest &t = o.Testata();
    t.ButtonComando(QStringLiteral("Salva"));
    if (!t.dettaglio.mfrmDettDiv || !t.dettaglio.mfrmDettDiv->Caricata())
        o.Fallisci(QStringLiteral("Righe della registrazione %1 non aperte").arg(descrizione));
    frmPNDettDiv &ed = *t.dettaglio.mfrmDettDiv;
    const int righe = RigheLunghe();
    dette = 0;
    for (int k = 0; k < righe; ++k) {
        if (k == righe / 2)
            Segna(SegnoMeta + descrizione);
        SalvaRigaLunga(p, ed, k, detti);
        dette = k + 1;
    }
    p.risposte.Azzera();
    if (ed.LinPag().StatoLinPag() == 2)
        ed.Comando(QStringLiteral("Annulla"));
    Segna(SegnoChiusura + descrizione);
    ed.Comando(QStringLiteral("Chiudi"));
    detti << p.risposte.Testi();
    if (ed.Caricata())
        return Riprendi(p, o, detti);
    o.LasciaScattare();
    o.ChiudiScadenze();
    detti << p.risposte.Testi();
    return DiceNonSalvata(p.risposte.Testi()) ? Esito::NonSalvata : Esito::Salvata;
}

// One attempt at entry `i` of child `figlio`: what it came to, what the windows said, and the
// lines the operator was told saved (-1: not counted).
using Tentativo = std::function<Esito(
    PostazioneDemo &p, OperatoreDemo &o, int anno, int figlio, int i, QStringList &detti, int &dette)>;

// Once an entry of child `figlio` is told saved, none of its entries is left locked or with
// working lines: the server has answered, and a running program has handed back every entry an
// outage left open (an editor that could not close, a new entry whose lines could not open). Not
// checked while the server is away again.
void NessunaLasciataInSospeso(PostazioneDemo &p, int figlio, const QString &dopo)
{
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM MovPnTes m WHERE m.DescrLib LIKE '% %1-%' AND (EXISTS (SELECT 1 FROM "
        "LockGest l WHERE l.Anno = m.Anno AND l.NumReg = m.NumReg) OR EXISTS (SELECT 1 FROM MovPnDettApp "
        "d WHERE d.Anno = m.Anno AND d.NumReg = m.NumReg))")
                            .arg(figlio);
    try {
        EXPECT_EQ(p.Valore(sql).toInt(), 0)
            << "registrazioni lasciate in sospeso dopo " << dopo.toStdString();
    } catch (const ErroreVb &) { }
}

// The child: PN_RIAVVII_DB names the company database, PN_RIAVVII_FIGLIO its number; it records
// until the file PN_RIAVVII_FINE appears, each entry again until it is told saved. Each attempt's
// outcome goes to the output as "salvata: <description>" or "non salvata: <description>".
void EseguiFiglio(const std::function<QString(int figlio, int i)> &descrivi, const Tentativo &tenta)
{
    const QString nome = qEnvironmentVariable("PN_RIAVVII_DB");
    if (nome.isEmpty())
        GTEST_SKIP() << "solo come processo figlio del test dei riavvii";
    const int figlio = qEnvironmentVariableIntValue("PN_RIAVVII_FIGLIO");
    const QString fine = qEnvironmentVariable("PN_RIAVVII_FINE");
    const int anno = QDate::currentDate().year();
    PostazioneDemo postazione(nome, anno);
    OperatoreDemo operatore(postazione);
    for (int i = 0; i < MassimoPerFiglio && !QFile::exists(fine); ++i) {
        const QString descrizione = descrivi(figlio, i);
        Esito esito = Esito::NonSalvata;
        const QDeadlineTimer riprova(RiprovaSecondi * 1000);
        while (esito == Esito::NonSalvata && !riprova.hasExpired()) {
            QStringList detti;
            int dette = -1;
            try {
                esito = tenta(postazione, operatore, anno, figlio, i, detti, dette);
            } catch (const ErroreVb &e) {
                detti << e.descrizione << postazione.risposte.Testi();
                esito = Riprendi(postazione, operatore, detti);
            }
            if (esito == Esito::Salvata)
                NessunaLasciataInSospeso(postazione, figlio, descrizione);
            if (!detti.isEmpty())
                Segna(QStringLiteral("detto: ") + detti.join(QStringLiteral(" | ")));
            EXPECT_FALSE(LasciataAllOperatore(detti)) << qPrintable(detti.join(QStringLiteral(" | ")));
            // The lines told saved, which a close after a failure posts as they are.
            if (dette >= 0)
                Segna(SegnoRigheDette + QStringLiteral("%1 %2").arg(dette).arg(descrizione));
            Segna((esito == Esito::Salvata ? QStringLiteral("salvata: ") : QStringLiteral("non salvata: "))
                + descrizione);
            if (esito == Esito::NonSalvata)
                QThread::msleep(200); // the operator waits for the server a moment
        }
        EXPECT_EQ(esito, Esito::Salvata) << "mai salvata in un minuto: " << descrizione.toStdString();
    }
    // The operator closes the journal: an entry left without lines goes before it closes.
    postazione.risposte.Azzera();
    postazione.risposte.RispondiSeChiede(QString(), 1);
    frmPNTest &t = operatore.Testata();
    if (t.ogComPag && t.ogComPag->Modo() == ModoPagina::Inserimento)
        t.ButtonComando(QStringLiteral("Annulla"));
    EXPECT_TRUE(t.Scarica()) << qPrintable(postazione.risposte.Testi().join(QStringLiteral(" | ")));
    EXPECT_FALSE(LasciataAllOperatore(postazione.risposte.Testi()))
        << qPrintable(postazione.risposte.Testi().join(QStringLiteral(" | ")));
}

TEST(FiglioRiavvii, DISABLED_Esegui)
{
    EseguiFiglio(DescrizioneRegistrazione,
        [](PostazioneDemo &p, OperatoreDemo &o, int anno, int figlio, int i, QStringList &detti, int &) {
            Registra(o, anno, figlio, i);
            detti << p.risposte.Testi();
            return Esito::Salvata;
        });
}

TEST(FiglioRiavviiLunghe, DISABLED_Esegui)
{
    EseguiFiglio(DescrizioneLunga, RegistraLunga);
}

// --- invoices of four writers ----------------------------------------------------------------

constexpr int ProcessiFatture = 4;
// Written as the operator saves an invoice's header, which hands it over to its lines.
const QString SegnoTestata = QStringLiteral("testata: ");
// Written for an invoice the program handed back to its editor after an outage.
const QString SegnoRipresa = QStringLiteral("ripresa: ");

QString DescrizioneFattura(int figlio, int i)
{
    return (i % 2 == 0 ? QStringLiteral("Vendita ") : QStringLiteral("Acquisto "))
        + QStringLiteral("%1-%2").arg(figlio).arg(i);
}

// Invoice `i` of child `figlio`: a sale of goods to Bianchi, its document the protocol's, or a
// purchase from Rossi, its document naming it; all of one day, so that every protocol's date
// follows the one before.
Fattura FatturaFiglio(int anno, int figlio, int i)
{
    Fattura f;
    f.data = QDate(anno, 4, 10);
    f.dataDoc = f.data;
    f.descrizione = DescrizioneFattura(figlio, i);
    f.totale = QStringLiteral("1220,00");
    if (i % 2 == 0) {
        f.causale = QStringLiteral("FV");
        f.clieForn = QStringLiteral("01-03-101");
        f.righe << RigaFattura { QStringLiteral("05-01-001"), QStringLiteral("22"), QStringLiteral("1000,00"),
            QStringLiteral("220,00") };
    } else {
        f.causale = QStringLiteral("FA");
        f.numDoc = QStringLiteral("%1-%2").arg(figlio).arg(i);
        f.clieForn = QStringLiteral("02-01-201");
        f.righe << RigaFattura { QStringLiteral("04-01-001"), QStringLiteral("22"), QStringLiteral("1000,00"),
            QStringLiteral("220,00") };
    }
    return f;
}

frmPNDettFat *EditoreFattura(frmPNTest &t)
{
    return dynamic_cast<frmPNDettFat *>(EditoreAperto(t));
}

// The header of invoice `f` typed as the operator types it and saved, its mark written a moment
// before, at a random point of the few milliseconds the parent takes to restart the server; the
// save hands it to its lines editor. ErroreVb when the editor did not open.
void ApriFatturaFiglio(OperatoreDemo &o, const Fattura &f)
{
    o.NuovaTestata(f.data, f.causale, f.descrizione);
    frmPNTest &t = o.Testata();
    if (t.txt(80)->text().trimmed().isEmpty())
        t.LeggiNumProt(true, false, false);
    if (!f.numDoc.isEmpty()) {
        if (t.txt(110)->text().trimmed().isEmpty())
            o.Scrivi(110, QStringLiteral("."));
        o.Scrivi(120, f.numDoc);
        o.Scrivi(130, f.dataDoc.toString(QStringLiteral("dd/MM/yyyy")));
    }
    t.txt(150)->setText(f.clieForn);
    t.MostraClieForn(true);
    o.ProponiMoneta();
    t.txt(230)->setText(f.totale);
    t.txt(240)->setText(f.totale);
    Segna(SegnoTestata + f.descrizione);
    QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(30)));
    t.ButtonComando(QStringLiteral("Salva"));
    if (!EditoreFattura(t))
        o.Fallisci(QStringLiteral("Righe della fattura %1 non aperte").arg(f.descrizione));
}

// The goods lines of the invoice in the editor's working lines, as the operator reads them in its
// grid once the server answers; -1 while it does not.
int RigheMerciInLavoro(PostazioneDemo &p, const frmPNDettFat &ed)
{
    try {
        return p
            .Valore(
                QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Anno = %1 AND NumReg = %2 AND RigReg "
                               "> 1 AND (Forzatura IS NULL OR Forzatura <> 'I')")
                    .arg(ed.membri.osAnno, ed.membri.osNumReg))
            .toInt();
    } catch (const ErroreVb &) {
        return -1;
    }
}

// The invoice in its open editor completed: its goods line typed unless its working lines hold it
// already, the editor closed, the due dates accepted. ErroreVb at the first step that failed;
// `chiusa` once the close posted it.
void CompletaFattura(PostazioneDemo &p, OperatoreDemo &o, const Fattura &f, QStringList &detti, bool &chiusa)
{
    frmPNTest &t = o.Testata();
    if (!chiusa) {
        frmPNDettFat *ed = EditoreFattura(t);
        if (!ed)
            o.Fallisci(QStringLiteral("Righe della fattura %1 non aperte").arg(f.descrizione));
        p.risposte.Azzera();
        if (ed->LinPag().StatoLinPag() == 2)
            ed->Comando(QStringLiteral("Annulla"));
        const int merci = RigheMerciInLavoro(p, *ed);
        if (merci < 0)
            o.Fallisci(QStringLiteral("Righe della fattura %1 non lette").arg(f.descrizione));
        for (int k = merci; k < f.righe.size(); ++k) {
            const RigaFattura &r = f.righe.at(k);
            if (!ed->Comando(QStringLiteral("Nuovo")).isEmpty())
                o.Fallisci(QStringLiteral("Nuova riga non aperta"));
            ed->txt_GotFocus(20);
            ed->txt(20)->setText(QString(r.conto).remove(u'-'));
            ed->txt_LostFocus(20);
            ed->txt(30)->setText(r.iva);
            ed->txt(40)->setText(r.imponibile);
            ed->txt(90)->setText(r.imponibile);
            ed->txt(50)->setText(r.imposta);
            ed->txt(100)->setText(r.imposta);
            if (!ed->Comando(QStringLiteral("Salva")).isEmpty())
                o.Fallisci(QStringLiteral("Riga %1 non salvata").arg(r.conto));
        }
        detti << p.risposte.Testi();
        p.risposte.Azzera();
        ed->Comando(QStringLiteral("Chiudi"));
        detti << p.risposte.Testi();
        if (ed->Caricata())
            o.Fallisci(QStringLiteral("Fattura %1 non chiusa").arg(f.descrizione));
        chiusa = true;
    }
    o.LasciaScattare();
    o.ChiudiScadenze();
    if (t.scadenziario.mfrmScadenze && t.scadenziario.mfrmScadenze->Caricata())
        o.Fallisci(QStringLiteral("Scadenze della fattura %1 non chiuse").arg(f.descrizione));
}

// One attempt at invoice `i`: an invoice the program handed back (its lines did not open in an
// outage) is completed first, as the operator does; after a failure he waits for the server and
// completes what the program holds of it, or, holding nothing, records it again. He never gives
// an invoice up.
Esito RegistraFatturaRiavvii(
    PostazioneDemo &p, OperatoreDemo &o, int anno, int figlio, int i, QStringList &detti, int &)
{
    const Fattura f = FatturaFiglio(anno, figlio, i);
    frmPNTest &t = o.Testata();
    bool chiusa = false;
    const auto ripresa = [&] {
        if (detti.join(u'|').contains(QStringLiteral("se ne riaprono le righe")))
            Segna(SegnoRipresa + f.descrizione);
    };
    try {
        if (!EditoreFattura(t))
            ApriFatturaFiglio(o, f);
        CompletaFattura(p, o, f, detti, chiusa);
        detti << p.risposte.Testi();
        ripresa();
        return Esito::Salvata;
    } catch (const ErroreVb &e) {
        detti << e.descrizione << p.risposte.Testi();
    }
    const QDeadlineTimer limite(RiprovaSecondi * 1000);
    while (!limite.hasExpired()) {
        try {
            AttendiRipresa(p, t, detti);
            if (chiusa || EditoreFattura(t)) {
                CompletaFattura(p, o, f, detti, chiusa);
                ripresa();
                return Esito::Salvata;
            }
            // Nothing of it in hand: its header was not saved. He records it again.
            p.risposte.Azzera();
            p.risposte.RispondiSeChiede(QString(), 1);
            if (t.ogComPag->Modo() == ModoPagina::Inserimento)
                t.ButtonComando(QStringLiteral("Annulla"));
            o.LasciaScattare();
            detti << p.risposte.Testi();
            ripresa();
            return Esito::NonSalvata;
        } catch (const ErroreVb &e) {
            detti << e.descrizione << p.risposte.Testi();
        }
        QThread::msleep(200); // the operator waits for the server a moment
    }
    ADD_FAILURE() << "fattura non completata in un minuto: " << detti.join(u'|').toStdString();
    return Esito::NonSalvata;
}

TEST(FiglioRiavviiFatture, DISABLED_Esegui)
{
    EseguiFiglio(DescrizioneFattura, RegistraFatturaRiavvii);
}

class RiavviiServer : public ::testing::Test
{
protected:
    void SetUp() override { AvviaClusterDellaProva(cluster_); }
    void TearDown() override
    {
        db_.reset();
        cluster_.reset();
    }

    QString uscita(int figlio) const { return dir_.filePath(QStringLiteral("figlio%1.txt").arg(figlio)); }
    QString fine() const { return dir_.filePath(QStringLiteral("fine")); }

    // What the children have written so far.
    QStringList righe() const
    {
        QStringList tutte;
        for (int n = 0; n < figliAvviati_; ++n) {
            QFile f(uscita(n));
            if (f.open(QIODevice::ReadOnly))
                tutte << QString::fromUtf8(f.readAll()).split(u'\n');
        }
        return tutte;
    }
    int salvate() const { return righe().filter(QRegularExpression(QStringLiteral("^salvata: "))).size(); }

    // Waits until the children have been told `quante` more entries saved, or have all ended.
    bool attendiSalvate(int quante, const std::vector<std::unique_ptr<QProcess>> &figli) const
    {
        const int obiettivo = salvate() + quante;
        const QDeadlineTimer limite(120000);
        while (!limite.hasExpired()) {
            if (salvate() >= obiettivo)
                return true;
            bool vivi = false;
            for (const auto &p : figli)
                vivi = vivi || p->state() != QProcess::NotRunning;
            if (!vivi)
                return false;
            for (const auto &p : figli)
                p->waitForFinished(50);
        }
        return false;
    }

    // Runs `quanti` children of the child test `figlio` on a demo company of the test's cluster.
    std::vector<std::unique_ptr<QProcess>> avviaFigli(int quanti, const char *figlio)
    {
        db_ = std::make_unique<DatabaseProva>(MotoreProva::Postgres);
        RiempiDittaDemo(db_->nome());
        const QString db = db_->nome();
        figliAvviati_ = quanti;
        std::vector<std::unique_ptr<QProcess>> figli;
        for (int n = 0; n < quanti; ++n) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("PN_RIAVVII_DB"), db);
            env.insert(QStringLiteral("PN_RIAVVII_FIGLIO"), QString::number(n));
            env.insert(QStringLiteral("PN_RIAVVII_FINE"), fine());
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->setStandardOutputFile(uscita(n));
            p->start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=%1").arg(QLatin1String(figlio)) });
            figli.push_back(std::move(p));
        }
        return figli;
    }

    // Waits until a child writes one more line that begins with `segno`; false when all ended.
    bool attendiSegno(const QString &segno, const std::vector<std::unique_ptr<QProcess>> &figli) const
    {
        const auto conta = [&] {
            qsizetype n = 0;
            for (const QString &r : righe())
                n += r.startsWith(segno) ? 1 : 0;
            return n;
        };
        const qsizetype prima = conta();
        const QDeadlineTimer limite(180000);
        while (!limite.hasExpired()) {
            if (conta() > prima)
                return true;
            bool vivi = false;
            for (const auto &p : figli)
                vivi = vivi || p->state() != QProcess::NotRunning;
            if (!vivi)
                return false;
            QThread::msleep(2); // the close is to be met within a few milliseconds
        }
        return false;
    }

    // Tells the children to stop and waits for them; each must end normally, its test passed.
    void fermaFigli(std::vector<std::unique_ptr<QProcess>> &figli)
    {
        QFile(fine()).open(QIODevice::WriteOnly);
        QDeadlineTimer limite(LimiteSecondiRiavvii * 1000);
        bool scaduto = false;
        for (auto &p : figli)
            if (p->state() != QProcess::NotRunning
                && !p->waitForFinished(static_cast<int>(std::max<qint64>(limite.remainingTime(), 1)))) {
                scaduto = true;
                break;
            }
        if (scaduto) {
            for (auto &p : figli) {
                p->kill();
                p->waitForFinished(5000);
            }
            FAIL() << "i processi figli non hanno finito entro " << LimiteSecondiRiavvii << " secondi";
        }
        for (size_t n = 0; n < figli.size(); ++n) {
            QFile file(uscita(static_cast<int>(n)));
            file.open(QIODevice::ReadOnly);
            const QString testo = QString::fromUtf8(file.readAll());
            const QProcess &p = *figli[n];
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << testo.toStdString();
            EXPECT_EQ(p.exitCode(), 0) << testo.toStdString();
            EXPECT_TRUE(testo.contains(QStringLiteral("[  PASSED  ] 1 test"))) << testo.toStdString();
        }
    }

    // The books after the run: no header without its number or its lines, nothing locked or left
    // in the working tables.
    static void verificaArchivi(DbConn &conn, const QString &chiave)
    {
        const auto valore = [&](const QString &sql) {
            QSqlQuery q = conn.Interroga(chiave, sql);
            return q.next() ? q.value(0).toInt() : -1;
        };
        EXPECT_EQ(
            valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE NumReg IS NULL OR NumReg = 0")), 0);
        EXPECT_EQ(
            valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes t WHERE NOT EXISTS (SELECT 1 FROM MovPnDett "
                                  "d WHERE d.Anno = t.Anno AND d.NumReg = t.NumReg)")),
            0);
        for (const char *tabella : { "LockGest", "MovPnDettApp", "MovPnIvaApp", "ScadPnApp" })
            EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))), 0)
                << tabella;
    }

    // What the children were told against the books. Told saved: in them exactly once, with the
    // lines told saved when the children say how many. Told not saved and recorded again: never
    // twice; never told saved: not there at all.
    static void verificaDette(DbConn &conn, const QString &chiave, const QStringList &tutte)
    {
        QHash<QString, int> righeDette;
        for (const QString &riga : tutte)
            if (riga.startsWith(SegnoRigheDette)) {
                const QString resto = riga.mid(SegnoRigheDette.size());
                righeDette.insert(resto.section(u' ', 1), resto.section(u' ', 0, 0).toInt());
            }
        QHash<QString, int> nelleScritture, righeScritte;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT t.DescrLib, COUNT(DISTINCT t.NumReg), COUNT(*), SUM(CASE WHEN d.DareAvere = "
                "'D' THEN d.Importo ELSE -d.Importo END) FROM MovPnTes t INNER JOIN MovPnDett d ON "
                "d.Anno = t.Anno AND d.NumReg = t.NumReg GROUP BY t.DescrLib"));
        while (q.next()) {
            const QString descrizione = q.value(0).toString().trimmed();
            nelleScritture.insert(descrizione, q.value(1).toInt());
            righeScritte.insert(descrizione, q.value(2).toInt());
            EXPECT_EQ(q.value(3).toDouble(), 0.0) << "non quadra: " << descrizione.toStdString();
        }
        QSet<QString> salvate, nonSalvate;
        for (const QString &riga : tutte) {
            if (riga.startsWith(QStringLiteral("salvata: ")))
                salvate << riga.section(QStringLiteral(": "), 1);
            else if (riga.startsWith(QStringLiteral("non salvata: ")))
                nonSalvate << riga.section(QStringLiteral(": "), 1);
        }
        for (const QString &d : salvate) {
            EXPECT_EQ(nelleScritture.value(d), 1) << d.toStdString();
            if (righeDette.contains(d)) {
                EXPECT_EQ(righeScritte.value(d), righeDette.value(d)) << d.toStdString();
            }
        }
        for (const QString &d : nonSalvate)
            EXPECT_EQ(nelleScritture.value(d), salvate.contains(d) ? 1 : 0) << d.toStdString();
    }

    // Each VAT register's protocols of the year and the year's registration numbers run from 1
    // without a hole, and each register's numerator holds its last protocol.
    static void verificaNumerazioni(DbConn &conn, const QString &chiave, int anno)
    {
        EXPECT_EQ(
            BuchiNellaNumerazione(conn, chiave,
                QStringLiteral("SELECT NumReg FROM MovPnTes WHERE Anno = %1 ORDER BY NumReg").arg(anno)),
            QString())
            << "numeri di registrazione";
        for (const char *registro : { "V", "A" }) {
            const QString protocolli = QStringLiteral(
                "FROM MovPnTes t INNER JOIN Causali c ON c.Causale = t.Causale WHERE t.Anno = %1 "
                "AND c.TipoReg = '%2'")
                                           .arg(anno)
                                           .arg(QLatin1String(registro));
            EXPECT_EQ(BuchiNellaNumerazione(conn, chiave,
                          QStringLiteral("SELECT t.NumProt ") + protocolli + QStringLiteral(" ORDER BY 1")),
                QString())
                << "protocolli del registro " << registro;
            QSqlQuery q = conn.Interroga(chiave,
                QStringLiteral(
                    "SELECT COUNT(*), COUNT(DISTINCT t.NumProt), MAX(t.NumProt), (SELECT NumDoc FROM "
                    "LibriIva WHERE Anno = %1 AND TipoReg = '%2' AND Pref = '.') ")
                        .arg(anno)
                        .arg(QLatin1String(registro))
                    + protocolli);
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), q.value(1).toInt()) << "protocolli doppi nel registro " << registro;
            // The numerator holds the register's last protocol.
            EXPECT_EQ(q.value(3).toInt(), q.value(2).toInt()) << registro;
        }
    }

    std::unique_ptr<ClusterDellaProva> cluster_;
    std::unique_ptr<DatabaseProva> db_; // the demo company, on the cluster

    QTemporaryDir dir_;
    int figliAvviati_ = 0;
};

TEST_F(RiavviiServer, OgniRegistrazioneDettaSalvataEInContabilitaUnaVolta)
{
    std::vector<std::unique_ptr<QProcess>> figli
        = avviaFigli(ProcessiRiavvii, "FiglioRiavvii.DISABLED_Esegui");

    QElapsedTimer tempo;
    tempo.start();
    int fatti = 0;
    for (; fatti < Riavvii(); ++fatti) {
        if (!attendiSalvate(TraUnRiavvioELAltro, figli))
            break;
        ASSERT_TRUE(cluster_->Riavvia()) << cluster_->errore().toStdString();
    }
    EXPECT_EQ(fatti, Riavvii()) << righe().join(u'\n').toStdString();
    // After the last restart each child records again before it stops.
    attendiSalvate(TraUnRiavvioELAltro, figli);
    fermaFigli(figli);
    if (HasFatalFailure())
        return;
    const QStringList tutte = righe();
    const QStringList dette = tutte.filter(QRegularExpression(QStringLiteral("^salvata: ")));
    std::printf("%d riavvii, %lld registrazioni salvate, %lld tentativi non salvati in %.1f s\n", fatti,
        static_cast<long long>(dette.size()),
        static_cast<long long>(tutte.filter(QRegularExpression(QStringLiteral("^non salvata: "))).size()),
        tempo.elapsed() / 1000.0);

    DbConn conn;
    const QString chiave = conn.ApriDb(db_->nome());
    verificaDette(conn, chiave, tutte);
    verificaArchivi(conn, chiave);
    conn.ChiudiTutto();
    // What the children were told, to read a failure by.
    if (HasFailure())
        std::printf("%s\n",
            qPrintable(tutte.filter(QRegularExpression(QStringLiteral("^(detto|non salvata)"))).join(u'\n')));
}

// Regression: a new invoice whose header was saved (its protocol drawn) but whose lines could not
// open during the outage was deleted at the operator's next command once the server was back,
// when other stations had drawn later protocols: holes in the VAT registers (and in the sales'
// document numbers, which are their protocols) and in the registration numbers. Four writers of
// sales and purchases, the server restarted as a header is saved and handed to its lines: each
// invoice told saved is in the books once, no register's protocols and no registration numbers
// have a hole, and every invoice the program handed back to its editor was completed there.
TEST_F(RiavviiServer, FattureSenzaBuchiNeiProtocolliENeiNumeri)
{
    std::vector<std::unique_ptr<QProcess>> figli
        = avviaFigli(ProcessiFatture, "FiglioRiavviiFatture.DISABLED_Esegui");

    QElapsedTimer tempo;
    tempo.start();
    // A few more than the other runs: each takes a second, and fewer meet a header in hand.
    const int quanti = Riavvii() + 2;
    int fatti = 0;
    for (; fatti < quanti; ++fatti) {
        if (!attendiSalvate(2, figli) || !attendiSegno(SegnoTestata, figli))
            break;
        ASSERT_TRUE(cluster_->Riavvia()) << cluster_->errore().toStdString();
    }
    EXPECT_EQ(fatti, quanti) << righe().join(u'\n').toStdString();
    // After the last restart each child records again before it stops.
    attendiSalvate(ProcessiFatture, figli);
    fermaFigli(figli);
    if (HasFatalFailure())
        return;
    const QStringList tutte = righe();
    const QStringList riprese = tutte.filter(QRegularExpression(QStringLiteral("^") + SegnoRipresa));
    std::printf("%d riavvii, %lld fatture salvate, %lld tentativi non salvati, %lld riprese in %.1f s\n",
        fatti, static_cast<long long>(tutte.filter(QRegularExpression(QStringLiteral("^salvata: "))).size()),
        static_cast<long long>(tutte.filter(QRegularExpression(QStringLiteral("^non salvata: "))).size()),
        static_cast<long long>(riprese.size()), tempo.elapsed() / 1000.0);

    QSet<QString> salvate;
    for (const QString &riga : tutte)
        if (riga.startsWith(QStringLiteral("salvata: ")))
            salvate << riga.section(QStringLiteral(": "), 1);
    for (const QString &riga : riprese)
        EXPECT_TRUE(salvate.contains(riga.mid(SegnoRipresa.size()))) << riga.toStdString();

    DbConn conn;
    const QString chiave = conn.ApriDb(db_->nome());
    verificaDette(conn, chiave, tutte);
    verificaArchivi(conn, chiave);
    verificaNumerazioni(conn, chiave, QDate::currentDate().year());
    conn.ChiudiTutto();
    if (HasFailure())
        std::printf("%s\n",
            qPrintable(tutte.filter(QRegularExpression(QStringLiteral("^(detto|non salvata|ripresa)")))
                           .join(u'\n')));
}

// Long entries across restarts met while their lines are saved and as they are closed.
TEST_F(RiavviiServer, RigheLungheSalvateEChiuseAttraversoIRiavvii)
{
    std::vector<std::unique_ptr<QProcess>> figli
        = avviaFigli(ProcessiLunghe, "FiglioRiavviiLunghe.DISABLED_Esegui");

    QElapsedTimer tempo;
    tempo.start();
    // Half of the restarts in the middle of an entry's lines, half at its close.
    const int quanti = std::max(2, Riavvii() + 1);
    int fatti = 0;
    for (; fatti < quanti; ++fatti) {
        if (!attendiSegno(fatti % 2 == 0 ? SegnoMeta : SegnoChiusura, figli))
            break;
        ASSERT_TRUE(cluster_->Riavvia()) << cluster_->errore().toStdString();
    }
    EXPECT_EQ(fatti, quanti) << righe().join(u'\n').toStdString();
    // After the last restart an entry is recorded again before the children stop.
    attendiSalvate(1, figli);
    fermaFigli(figli);
    if (HasFatalFailure())
        return;
    const QStringList tutte = righe();
    std::printf(
        "%d riavvii, %lld registrazioni di %d righe salvate, %lld tentativi non salvati, %lld messaggi "
        "in %.1f s\n",
        fatti, static_cast<long long>(tutte.filter(QRegularExpression(QStringLiteral("^salvata: "))).size()),
        RigheLunghe(),
        static_cast<long long>(tutte.filter(QRegularExpression(QStringLiteral("^non salvata: "))).size()),
        static_cast<long long>(tutte.filter(QRegularExpression(QStringLiteral("^detto: "))).size()),
        tempo.elapsed() / 1000.0);

    DbConn conn;
    const QString chiave = conn.ApriDb(db_->nome());
    verificaDette(conn, chiave, tutte);
    verificaArchivi(conn, chiave);
    conn.ChiudiTutto();
    if (HasFailure())
        std::printf("%s\n",
            qPrintable(tutte.filter(QRegularExpression(QStringLiteral("^(detto|non salvata)"))).join(u'\n')));
}

} // namespace
