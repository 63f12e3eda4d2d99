/*
 * Prepares a database with a few accounts, causals, currencies, rates, used goods and contracts,
 * connects the lookup library to it, and drives the lookup form with synthetic key events. SetUp
 * installs an action that fails the test if the list opens, so a test that expects the list must
 * call QuandoSiApre first. Inside that action Digita and Premi send the keys, and the key code
 * that opened each list is kept in tastiAperti. TearDown undoes the global hooks before the
 * database goes.
 */
#include "DatiAiuto.h"
#include "contesto/Contesto.h"

#include "platform/db/DbConn.h"
#include "support/AiutiProva.h"

#include <QApplication>
#include <QKeyEvent>

namespace pn::test {

void DatiAiuto::SetUp()
{
    DbProva::SetUp();
    // The rows cover the awkward values as well: NULL and filled bank columns, causals without a
    // register type, a description containing "%", which is a wildcard in a LIKE search, and two
    // USD rates on different dates.
    const QStringList righe = {
        QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, Banca, CCorrente, RagRB) "
            "VALUES ('01', '01', '001', 'Cassa contanti', '1', NULL, NULL, NULL)"),
        QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, Banca, CCorrente, RagRB) "
            "VALUES ('01', '01', '002', 'Banca Popolare', '1', 'BPM', '12345', 'S')"),
        QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) "
                       "VALUES ('04', '01', '0001', 'Rossi Mario', '3')"),
        QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) "
                       "VALUES ('05', '01', '0001', 'Bianchi srl', '2')"),
        QStringLiteral("INSERT INTO Causali (Causale, Descrizione, TipoCausale, TipoReg, SegnoPrinc) "
                       "VALUES ('FA', 'Fattura di acquisto', 'A', 'A', 'A')"),
        QStringLiteral("INSERT INTO Causali (Causale, Descrizione, TipoCausale, TipoReg, SegnoPrinc) "
                       "VALUES ('FV', 'Fattura di vendita', 'V', 'V', 'D')"),
        QStringLiteral("INSERT INTO Causali (Causale, Descrizione, TipoCausale, TipoReg, SegnoPrinc) "
                       "VALUES ('GC', 'Giroconto', 'G', NULL, 'D')"),
        QStringLiteral("INSERT INTO Causali (Causale, Descrizione, TipoCausale, TipoReg, SegnoPrinc) "
                       "VALUES ('PA', 'Pagamento 100% fornitore', 'PS', NULL, 'D')"),
        QStringLiteral("INSERT INTO Monete (Moneta, Descrizione, NumDec, NumDecGest, Operatore, Cee) "
                       "VALUES ('USD', 'Dollaro USA', 2, 4, '*', 'N')"),
        QStringLiteral("INSERT INTO Monete (Moneta, Descrizione, NumDec, NumDecGest, Operatore, Cee) "
                       "VALUES ('Euro', 'Euro', 2, 5, '/', 'S')"),
        QStringLiteral("INSERT INTO Cambi (Moneta, Data, Cambio) VALUES ('USD', '2026-01-02', 1.0812)"),
        QStringLiteral("INSERT INTO Cambi (Moneta, Data, Cambio) VALUES ('USD', '2026-03-10', 1.093456)"),
        QStringLiteral("INSERT INTO BeniUsati (BeneUsato, Descrizione) VALUES ('AUTO1', 'Fiat Panda usata')"),
        QStringLiteral("INSERT INTO Contratti (Contratto, Descrizione, CIG, CUP) "
                       "VALUES ('C01', 'Manutenzione', 'Z1234', 'J5678')"),
    };
    for (const QString &r : righe)
        esegui(r);

    stato_ = std::make_unique<StatoProgramma>();
    AvviaAiuti(lib, host, gContesto(), conn, chiave);
    ggMenuClient = &host;
    // The readers of the program go through the process-wide connection.
    gsConnessione = ggDbConn().ApriDb(nomeDb());
    QuandoSiApre([](frmAiuto &) { ADD_FAILURE() << "la lista non doveva aprirsi"; });
}

void DatiAiuto::TearDown()
{
    // The installed action captures this fixture, so it is removed first; left in place, it would
    // outlive the object it points to.
    frmAiuto::ImpostaAzioneProva({});
    // Cleared only if it still points to this fixture's library, so a pointer set by someone else
    // is left alone.
    if (ggAziAiuti == &lib)
        ggAziAiuti = nullptr;
    stato_.reset();
    DbProva::TearDown();
}

void DatiAiuto::QuandoSiApre(std::function<void(frmAiuto &)> azione)
{
    // The key code is recorded before the action runs, so it is kept whatever the action does to
    // the form. A new call replaces the previous action, including the failing one from SetUp.
    frmAiuto::ImpostaAzioneProva([this, azione](frmAiuto &f) {
        tastiAperti.push_back(f.oiKeyCode);
        azione(f);
    });
}

void Digita(frmAiuto &f, const QString &testo)
{
    // The target is chosen once, so the whole text goes to the widget that had the focus at the
    // start, or to the search box if none had it.
    QWidget *w = f.focusWidget() ? f.focusWidget() : f.txtCerca;
    for (const QChar c : testo) {
        // The key code is 0 and only the text is set, so this suits typed characters; keys
        // recognised by their code go through Premi.
        QKeyEvent giu(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &giu);
    }
}

void Premi(frmAiuto &f, int tasto)
{
    // The focus is read again at each call, so a key sent after the focus has moved reaches the
    // new widget.
    QWidget *w = f.focusWidget() ? f.focusWidget() : f.txtCerca;
    QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier);
    QApplication::sendEvent(w, &giu);
}

} // namespace pn::test
