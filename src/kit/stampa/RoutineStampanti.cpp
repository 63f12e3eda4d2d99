/*
 * Finds printers by name and decides which one a print goes to. Names are matched against two
 * back-end lists: the toolkit's printers, which can become the current printer, and the configured
 * printers, which supply the driver and port for printing by name. The default printer travels as
 * one text, "name,driver,port", which `ScriviStampantePred` writes and `LeggiStampantePred` takes
 * apart. The shared `amb.stato` holds that text, the current printer and the mode.
 * `AttivaStampanteOpz` sets the mode to 1, and until then `UsaStampantePred` does nothing.
 */
#include "kit/stampa/RoutineStampanti.h"

#include "common/Clessidra.h"
#include "contesto/Messaggi.h"
#include "kit/stampa/MotoreStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/LettureEsercizi.h"

namespace pn {

namespace {

std::optional<StampanteToolkit> CercaToolkit(const AmbienteStampanti &amb, const QString &nome)
{
    for (const StampanteToolkit &s : amb.backend.ElencoToolkit())
        if (UgualeTesto(s.DeviceName, nome))
            return s;
    return std::nullopt;
}

// The "PrinterPorts" value of a configured printer: driver, port and an empty further field;
// "" when the system does not know it.
QString ValoreProfilo(const AmbienteStampanti &amb, const QString &nome)
{
    // The trailing comma matters: `SeparaDriverPorta` ends the port at the second comma and would
    // leave the port empty without it.
    for (const StampanteProfilo &p : amb.backend.ElencoProfilo())
        if (UgualeTesto(p.nome, nome))
            return p.driver + QLatin1Char(',') + p.porta + QLatin1Char(',');
    return {};
}

// The default printer's "device" value, cut at its first NUL.
QString ValorePredefinita(const AmbienteStampanti &amb)
{
    // A default set for this process hides the system's, so a change made by `ScriviStampantePred`
    // takes effect at the next read.
    QString valore = amb.stato.predefinitaProcesso;
    if (valore.isEmpty())
        valore = amb.backend.PredefinitaSistema();
    // With no default printer at all, the commas still give the callers a value to split, with an
    // empty name.
    if (valore.isEmpty())
        valore = QStringLiteral(",,,");
    const qsizetype nul = valore.indexOf(QChar(0));
    return nul >= 0 ? valore.left(nul) : valore;
}

// A printer the system knows with driver and port: one the program can print on by name.
bool Commutabile(const AmbienteStampanti &amb, const QString &nome)
{
    // An unknown printer yields an empty profile value, so both parts stay empty and the answer is
    // false.
    QString driver, porta;
    SeparaDriverPorta(ValoreProfilo(amb, nome), driver, porta);
    return !driver.isEmpty() && !porta.isEmpty();
}

void MsgStampanteNonImpostata(const AmbienteStampanti &amb, const QString &attuale, const QString &chiesta)
{
    MostraMessaggio(amb.msg,
        QStringLiteral("Impossibile impostare la stampante predefinita") + QLatin1Char('\n')
            + QStringLiteral("La stampa verrà fatta su ") + attuale + QLatin1Char('\n')
            + QStringLiteral("per stampare su ") + chiesta
            + QStringLiteral(" uscire dal programma e rientrare"));
}

} // namespace

StatoStampanti &gStatoStampanti()
{
    // Built at the first call and kept until the program ends; callers share this one object, so a
    // change through the reference is seen by the others.
    static StatoStampanti stato;
    return stato;
}

StampanteToolkit StampanteCorrente(const AmbienteStampanti &amb)
{
    // A printer once made current wins over the default, even if the default changes later.
    if (amb.stato.corrente)
        return *amb.stato.corrente;
    QString nome, nonTrovata, porta;
    if (auto trovata = LeggiStampantePred(amb, nome, nonTrovata, porta))
        return *trovata;
    // The toolkit lacks the default printer: `nonTrovata` then carries its name, and the result
    // has just name and port, the other fields keeping their initial values.
    StampanteToolkit s;
    s.DeviceName = nonTrovata;
    s.Port = porta;
    return s;
}

void LeggiListaStampanti(const AmbienteStampanti &amb, QStringList &aStampanti, QStringList &aPorte)
{
    aStampanti.clear();
    aPorte.clear();
    for (const StampanteProfilo &p : amb.backend.ElencoProfilo()) {
        // Skipped before either append, so that a blank name cannot shift the two lists against
        // one another.
        if (p.nome.trimmed().isEmpty())
            continue;
        QString driver;
        aStampanti.append(p.nome);
        aPorte.append(LeggiPortaStampante(amb, p.nome, driver));
    }
}

QString LeggiPortaStampante(const AmbienteStampanti &amb, const QString &psNome, QString &psDriver)
{
    QString porta;
    SeparaDriverPorta(ValoreProfilo(amb, psNome), psDriver, porta);
    return porta;
}

void SeparaDriverPorta(const QString &psValore, QString &psDriver, QString &psPorta)
{
    // Cleared before `psValore` is read, so the outputs must not be the same string as the value.
    // No comma leaves both empty; a single comma gives a driver without port.
    psDriver.clear();
    psPorta.clear();
    const qsizetype prima = psValore.indexOf(QLatin1Char(','));
    if (prima < 0)
        return;
    psDriver = psValore.left(prima);
    const qsizetype seconda = psValore.indexOf(QLatin1Char(','), prima + 1);
    if (seconda < 0)
        return;
    // For "winspool,Ne00:," the commas are at 8 and 14, so the port is the 5 characters from 9:
    // "Ne00:".
    psPorta = psValore.mid(prima + 1, seconda - prima - 1);
}

std::optional<StampanteToolkit> LeggiStampantePred(
    const AmbienteStampanti &amb, QString &psNome, QString &psNomeNonTrovata, QString &psPorta)
{
    // "Laser,winspool,Ne00:" has its commas at 5 and 14: the name is "Laser" and the port is the
    // text from 15, "Ne00:". The port is filled in even when the toolkit does not know the name.
    const QString valore = ValorePredefinita(amb);
    psNomeNonTrovata.clear();
    const qsizetype prima = valore.indexOf(QLatin1Char(','));
    psNome = prima < 0 ? valore : valore.left(prima);
    const qsizetype seconda = prima < 0 ? -1 : valore.indexOf(QLatin1Char(','), prima + 1);
    psPorta = seconda < 0 ? QString() : valore.mid(seconda + 1);
    // An empty name counts as not found, whatever the toolkit's list holds.
    if (auto trovata = CercaToolkit(amb, psNome); trovata && !psNome.isEmpty())
        return trovata;
    psNomeNonTrovata = psNome;
    psNome.clear();
    return std::nullopt;
}

void UsaStampantePred(AmbienteStampanti &amb, QString &psNome, QString &psNomeNonTrovata, QString &psPorta)
{
    // Before mode 1 the current printer still follows the default, so there is nothing to put
    // back; the three output strings are left untouched.
    if (amb.stato.giModoStampante != 1)
        return;
    auto trovata = LeggiStampantePred(amb, psNome, psNomeNonTrovata, psPorta);
    // Thrown before `corrente` is assigned, so the printer current until now stays in place.
    if (!trovata)
        throw ErroreVb(484,
            QStringLiteral("La stampante predefinita %1 non è disponibile").arg(psNomeNonTrovata),
            QStringLiteral("UsaStampantePred"));
    amb.stato.corrente = *trovata;
}

bool ImpostaStampante(const AmbienteStampanti &amb, QString &psNome, OpzStampa &pgOpzSta, bool pbRipristina)
{
    // Going back works only from the printer the options name now. The name saved for this print
    // in the ini files then replaces `psNome`, for the caller too, and goes through the same
    // search below as a name passed in.
    if (pbRipristina) {
        if (!UgualeTesto(psNome, pgOpzSta.NomeStampanteOpz()))
            return false;
        QString salvata;
        ggUtil().LeggiIniDoppio(pgOpzSta.NomeStampa(), QStringLiteral("NomeStampante"), QString(), salvata,
            amb.fileIni, amb.fileIniComune);
        psNome = salvata;
        if (psNome.isEmpty()) {
            // Nothing was saved: the options take the default printer, under its plain name even
            // if the toolkit does not list it. `psNome` stays empty and the result is still true.
            QString nome, nonTrovata, porta;
            LeggiStampantePred(amb, nome, nonTrovata, porta);
            pgOpzSta.NomeStampanteLet(nome.isEmpty() ? nonTrovata : nome);
            pgOpzSta.NomePortaLet(porta);
            return true;
        }
    }
    // The toolkit's list comes first, so a PDF printer that is installed keeps its real port
    // instead of the empty one given below.
    if (auto trovata = CercaToolkit(amb, psNome)) {
        pgOpzSta.NomeStampanteLet(trovata->DeviceName);
        pgOpzSta.NomePortaLet(trovata->Port);
        // Drawer and paper type go back to 0 on this path; the PDF and configured-printer paths
        // leave what the options hold.
        pgOpzSta.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 0);
        pgOpzSta.ScriviValore(QStringLiteral("NumTipoCarta"), tipovalore::Variante, 0);
        return true;
    }
    // A PDF printer is the engine's own writer: it is there even when no printer knows its name.
    if (StampantePdf(psNome)) {
        pgOpzSta.NomeStampanteLet(psNome);
        pgOpzSta.NomePortaLet(QString());
        return true;
    }
    QString driver;
    const QString porta = LeggiPortaStampante(amb, psNome, driver);
    // A configured printer without a port is refused, and the options keep their former printer.
    if (porta.isEmpty())
        return false;
    pgOpzSta.NomeStampanteLet(psNome);
    pgOpzSta.NomePortaLet(porta);
    return true;
}

bool AttivaStampanteOpz(AmbienteStampanti &amb, OpzStampa &pgOpzSta, bool pbMsg)
{
    // Options that name no printer are accepted, and the current printer stays as it is.
    const QString nome = pgOpzSta.NomeStampanteOpz();
    if (nome.trimmed().isEmpty())
        return true;
    // A PDF printer is the engine's own writer: there even with no printer installed, and never
    // the toolkit's current printer.
    if (StampantePdf(nome) && !CercaToolkit(amb, nome))
        return true;
    if (auto trovata = CercaToolkit(amb, nome)) {
        // Both are set together: from here `StampanteCorrente` answers this printer, and
        // `UsaStampantePred` begins to have an effect.
        amb.stato.corrente = *trovata;
        amb.stato.giModoStampante = 1;
        return true;
    }
    bool esito = false;
    // Printing by name is possible only in mode 0. Once a toolkit printer was made current, a
    // printer outside the toolkit's list is refused here, and "StampanteDefOri" is not rewritten.
    if (amb.stato.giModoStampante != 1) {
        // The print goes to the chosen printer by name: the default printer, the system's or
        // this process's, stays as it is, and stays the printer current for the program.
        esito = Commutabile(amb, nome);
        pgOpzSta.ScriviValore(QStringLiteral("StampanteDefOri"), tipovalore::Testo,
            esito ? StampanteCorrente(amb).DeviceName : QString());
    }
    // The message names the printer that stays current as the one the print will go to.
    if (!esito && pbMsg)
        MsgStampanteNonImpostata(amb, StampanteCorrente(amb).DeviceName, nome);
    return esito;
}

bool CambiaStampantePred(AmbienteStampanti &amb, const QString &psNome, bool pbMsg, const QString &psNomeAlt)
{
    // Each call with true needs its call with false, which is why the error path below makes it
    // too.
    if (pbMsg)
        Clessidra(true);
    bool esito = false;
    try {
        // This only answers whether the printer could be used: an empty name and a toolkit printer
        // pass, and another passes in mode 0 if it has driver and port. Neither the current nor
        // the default printer changes.
        if (psNome.trimmed().isEmpty())
            esito = true;
        else if (CercaToolkit(amb, psNome))
            esito = true;
        else if (amb.stato.giModoStampante != 1)
            // Usable when the system can print on it by name; nothing is switched to find out.
            esito = Commutabile(amb, psNome);
        if (!esito && pbMsg)
            MsgStampanteNonImpostata(
                amb, psNomeAlt.isEmpty() ? StampanteCorrente(amb).DeviceName : psNomeAlt, psNome);
    } catch (const ErroreVb &e) {
        if (pbMsg)
            Clessidra(false);
        MostraErrore(amb.msg, e.descrizione, e.numero);
        return false;
    }
    if (pbMsg)
        Clessidra(false);
    return esito;
}

bool ImpostaStampantePred(AmbienteStampanti &amb, const QString &psNome)
{
    if (psNome.isEmpty())
        return false;
    try {
        QString driver, porta;
        SeparaDriverPorta(ValoreProfilo(amb, psNome), driver, porta);
        // Checked before writing, because `ScriviStampantePred` stores whatever it is given.
        if (driver.isEmpty() || porta.isEmpty())
            return false;
        ScriviStampantePred(amb, psNome, driver, porta);
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(amb.msg, e.descrizione, e.numero);
        return false;
    }
}

void ScriviStampantePred(
    AmbienteStampanti &amb, const QString &psNome, const QString &psDriver, const QString &psPorta)
{
    // Only this process sees the change: the user's default printer is not the program's to move.
    amb.stato.predefinitaProcesso = psNome + QLatin1Char(',') + psDriver + QLatin1Char(',') + psPorta;
}

void MsgStampantePredMancante(
    const AmbienteStampanti &amb, const QString &psChiave, const QString &psNome, const QString &psSezione)
{
    MostraMessaggio(amb.msg,
        QStringLiteral("Nella lista delle stampanti non è disponibile la stampante predefinita ") + psNome
            + QLatin1Char('\n')
            + QStringLiteral(
                "Uscire dal programma e rientrare per avere impostato la stampante predefinita"));
    // Blanks the key in this terminal's ini after the operator was told; the common ini is not
    // written.
    ggUtil().ScriviIniFile(psSezione, psChiave, QString(), amb.fileIni);
}

bool VerifStampanteRete(const AmbienteStampanti &amb, const StampanteToolkit &pgStampante)
{
    // The C++ literal stands for two backslashes, the start of a network name. The host is asked
    // only for such names.
    if (!pgStampante.DeviceName.startsWith(QStringLiteral("\\\\")))
        return false;
    if (!amb.host)
        return false;
    // Compared as trimmed text, so a number 2 and a text " 2 " both match.
    return LeggiOSPlatform(*amb.host).toString().trimmed() == QStringLiteral("2");
}

} // namespace pn
