/*
 * Opens the common database on demand and reads or writes the numbered texts of its `Appoggio`
 * rows. The key in gsConnDbComune carries the state from call to call: blank while no opening has
 * been tried, an "Err:" text after a failure, otherwise the key of the open connection.
 * LeggiTestiEmail starts an opening only in the blank state and then reads through GestAppoggio,
 * which does not look at the key itself: its caller checks that first.
 */
#include "app/DbComune.h"

#include "app/AgganciProgramma.h"
#include "app/ConnessioneDb.h"
#include "app/DomandaSistema.h"
#include "app/IniProgramma.h"
#include "app/MessaggiOperatore.h"
#include "app/ParametriAzienda.h"
#include "app/frmConn.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/Utilita.h"
#include "store/Appoggio.h"

#include <QDir>

namespace pn {

namespace {

const QString Lf = QStringLiteral("\n");
const QString SenzaDbComune = QStringLiteral(
    "Il lavoro prosegue senza i testi del database comune (oggetto e testo delle e-mail) fino al prossimo "
    "avvio del programma.");

// Without `p2` the message offers one button; with it, GestAppoggio takes the answer 1 as `p1` and
// anything else as a refusal.
int16_t Messaggio(const QString &testo, const QString &p1, const std::optional<QString> &p2 = std::nullopt)
{
    return frmMsgCom::msgCom(testo, p1, p2, std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 1);
}

// A name that already says where it is: a drive letter, a network path or an absolute path here.
bool PercorsoCompleto(const QString &nome)
{
    // The length is tested first because at(1) needs two characters. Only the colon counts, so
    // "C:comune.db" passes as complete too.
    return (nome.size() >= 2 && nome.at(1) == u':') || nome.startsWith(QStringLiteral("\\\\"))
        || QDir::isAbsolutePath(nome);
}

} // namespace

int ApriDbComune()
{
    // The common database is opened while the program is in use, when a print first asks for its
    // texts: a failure is told and the work goes on without them; the company's connection and
    // the host link stay. The failed key stays in gsConnDbComune, so the texts are not asked for
    // again until the program starts anew.
    Contesto &c = gContesto();
    // An empty `motivo` means the operator has already seen the reason. The key is overwritten in
    // each case: a refused upgrade or an abandoned login leaves it empty, and LeggiTestiEmail
    // would take that for "not tried yet" and open again at every print.
    const auto nonDisponibile = [&](const QString &motivo) {
        if (!motivo.isEmpty())
            ggMessaggi().MsgBox(motivo + Lf + Lf + SenzaDbComune, MsgBoxCritico);
        c.gsConnDbComune = QStringLiteral("Err: database comune non disponibile");
        return -1;
    };
    QString nome;
    if (LeggiIni(QStringLiteral("Menu"), QStringLiteral("NomeDB"), QString(), nome) == u"0")
        return nonDisponibile(QStringLiteral("File di inizializzazioni: ") + Lf + gsFileIni + Lf
            + QStringLiteral(" non trovato ") + QStringLiteral(" o con informazioni non corrette.") + Lf
            + QStringLiteral("Correggere e rieseguire il programma."));
    // The two texts are joined with no separator between them, so "DriveDB" must end with its own:
    // "D:\Dati\" and "comune.db" give "D:\Dati\comune.db".
    if (!PercorsoCompleto(nome)) {
        QString drive;
        LeggiIni(QStringLiteral("Menu"), QStringLiteral("DriveDB"), QString(), drive);
        nome = drive + nome;
    }
    QString connetti;
    LeggiIni(QStringLiteral("Menu"), QStringLiteral("Connect"), QString(), connetti);

    // A second turn comes only after RiparaDatabase has answered 0; every other path returns.
    for (;;) {
        try {
            frmConn &f = frmConn::Carica();
            f.setWindowTitle(QStringLiteral("Connessione database Comune"));
            f.Ridisegna();
            // ApriConnessione reports a failure in the key instead of raising, so the key is
            // tested before AggiornaDatabaseAperto gets to work on it.
            c.gsConnDbComune = ApriConnessione(ggDbConn(), nome, c.gsPwdDbMenu, connetti);
            // A key that is an error, or a database this program cannot use, was already shown.
            if (!DbComuneUtilizzabile() || !AggiornaDatabaseAperto(ggDbConn(), c.gsConnDbComune, true)) {
                frmConn::Scarica();
                return nonDisponibile(QString());
            }
            // The returned handle is not kept. Opening it here brings a failure into the catch
            // below, where the repair can still be offered.
            ApriDatabaseDao(
                nome, LeggiParametro(QStringLiteral("SqlLogin")), LeggiParametro(QStringLiteral("SqlPwd")));
            frmConn::Scarica();
            return 0;
        } catch (const ErroreVb &e) {
            const int32_t n = ggUtil().NumeroErrore(e.numero);
            frmConn::Scarica();
            if (n == errori::DatabaseIlleggibile) {
                // Only 1, the "OK" button, starts the repair: Esc gives 2 and a box that went away
                // gives 0, and both end without the database.
                const int16_t r = DomandaSistema(QStringLiteral("Errore nell'apertura del database ") + nome
                        + QStringLiteral("\r\nVuoi tentare di recuperarlo"),
                    { QStringLiteral("OK"), QStringLiteral("Annulla") }, iconamsg::Domanda, 2);
                if (r == 1 && RiparaDatabase(nome) == 0)
                    continue;
                return nonDisponibile(QString());
            }
            return nonDisponibile(QStringLiteral("Errore %1 nell'apertura del database.").arg(n) + Lf
                + QStringLiteral("Correggere e riprovare. (") + e.descrizione + QStringLiteral(") "));
        }
    }
}

// Judges the text of the key alone and does not try the connection: "Err: 3024" or blanks give
// false, whatever the case of "Err:".
bool DbComuneUtilizzabile()
{
    const QString &k = gContesto().gsConnDbComune;
    return !k.trimmed().isEmpty() && !k.startsWith(u"Err:", Qt::CaseInsensitive);
}

// `memo` and `descr` are results when reading and inputs when writing. An ErroreVb from the store
// is shown here and becomes false, so it does not reach the caller.
bool GestAppoggio(const QString &codice, int slot, QString &memo, bool scrivi, bool avvisa, QString &descr,
    bool scriviDescr)
{
    // A slot out of range empties both texts even when the call was meant to write.
    if (slot < 1 || slot > 5) {
        memo.clear();
        descr.clear();
        return false;
    }
    try {
        const Contesto &ctx = gContesto();
        // The row is read before a write as well, since its present memo decides whether the
        // operator must confirm.
        const std::optional<VoceAppoggio> letta = LeggiAppoggio(ctx, codice, slot);
        if (!scrivi) {
            if (!letta) {
                if (avvisa)
                    Messaggio(QStringLiteral("Dati non trovati"), QStringLiteral("&Ok"));
                memo.clear();
                descr.clear();
                return false;
            }
            descr = letta->descr;
            memo = letta->memo;
            return true;
        }
        // A missing row or an empty memo is written without a question; any answer but the first
        // button leaves the row as it was.
        if (letta && !ggUtil().Vuoto(letta->memo)
            && Messaggio(QStringLiteral("Dati già esistenti: confermi sovrascrittura"), QStringLiteral("&Sì"),
                   QStringLiteral("&No"))
                != 1)
            return false;
        // Without `scriviDescr` no short text is handed over, which differs from handing over an
        // empty one.
        ScriviAppoggio(ctx, codice, slot, memo, scriviDescr ? std::optional<QString>(descr) : std::nullopt);
        return true;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return false;
    }
}

bool LeggiTestiEmail(int16_t slot, QString &oggetto, QString &testo)
{
    // The result of the opening is not needed, because the key tells it just below. After a
    // failure the key is "Err:" and not blank, so the opening is not repeated.
    if (gContesto().gsConnDbComune.trimmed().isEmpty())
        ApriDbComune();
    if (!DbComuneUtilizzabile()) {
        oggetto.clear();
        testo.clear();
        return false;
    }
    // The text travels as the memo and the subject as the short text. The slot's range is checked
    // in there.
    return GestAppoggio(QStringLiteral("PdfEmail"), slot, testo, false, false, oggetto, false);
}

} // namespace pn
