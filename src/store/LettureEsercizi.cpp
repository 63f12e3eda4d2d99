/*
 * Places dates in the company's fiscal years and decides whether entries may be recorded there.
 * The limits come from host parameters, which are read through small helpers that raise an error
 * when a year or date is missing. AnnoDaData turns a date into a status code and a year,
 * TestoEsitoAnno turns the code into text, and VerifAnnoEse joins the two with the check on the
 * entry's own year. The other routines read a column of a year's row, find the year in which a
 * date's fiscal year starts and pass on the host's platform value.
 */
#include "store/LettureEsercizi.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/SalvatoNonAggiornato.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/SpostaAnni.h"

namespace pn {

namespace {

// The furthest a fiscal year is searched from the current one.
constexpr int AnniRicercaMassimi = 1000;

QVariant parametro(const Contesto &ctx, const QString &nome)
{
    return ctx.Host().LeggiParMenu(nome, QString());
}

[[noreturn]] void parametroMancante(const QString &nome)
{
    throw ErroreVb(errori::TipoNonCorrispondente,
        QStringLiteral("Parametro della ditta mancante: %1").arg(nome), QStringLiteral("Esercizi"));
}

// A year parameter as a 16-bit integer; missing or not a number raises error 13.
int16_t annoParametro(const Contesto &ctx, const QString &nome)
{
    const QVariant v = parametro(ctx, nome);
    if (ggUtil().Vuoto(v))
        parametroMancante(nome);
    return ggUtil().CIntero(v);
}

// A date parameter; missing or not a date raises error 13.
QDate dataParametro(const Contesto &ctx, const QString &nome)
{
    const QVariant v = parametro(ctx, nome);
    if (ggUtil().Vuoto(v, tiposql::Data))
        parametroMancante(nome);
    const QDate d = ggUtil().CData(v);
    // A value that is present but converts to no valid date ends in the same error as a missing
    // one, so callers can compare the result without testing it.
    if (!d.isValid())
        parametroMancante(nome);
    return d;
}

// Any value but "S", an empty one included, means closed; unlike the year and the dates, this
// parameter raises no error when it is empty.
bool precedenteAperto(const Contesto &ctx)
{
    return parametro(ctx, QStringLiteral("CoGe.ApertoPrec"))
               .toString()
               .trimmed()
               .compare(QStringLiteral("S"), Qt::CaseInsensitive)
        == 0;
}

// With 2024 as the current year, from 1 January to 31 December, 15 June 2023 falls in the previous
// year: piAnno becomes 2023 and the open flag decides between Gestibile and PrecedenteChiuso. The
// year is set even when the answer is PrecedenteChiuso.
int16_t annoDaDataSenzaTrappola(const Contesto &ctx, const QDate &d, int16_t &piAnno, bool cerca)
{
    if (!d.isValid())
        throw ErroreVb(errori::TipoNonCorrispondente, QStringLiteral("Data non valida"));
    const int16_t y = annoParametro(ctx, QStringLiteral("CoGe.AnnoCorr"));
    const QDate inizio = dataParametro(ctx, QStringLiteral("CoGe.DataInizCont"));
    const QDate fine = dataParametro(ctx, QStringLiteral("CoGe.DataFineCont"));

    if (inizio <= d && d <= fine) {
        piAnno = y;
        return esitoanno::Gestibile;
    }
    if (d < inizio) {
        if (d < SpostaAnni28Febbraio(inizio, -1)) {
            piAnno = 0;
            if (cerca) {
                // The first start on or before the date wins. With a current start of 1 January
                // 2024, 10 May 2021 fails for n = 1 and 2 and matches at n = 3, which gives 2021.
                for (int n = 1; n <= AnniRicercaMassimi; ++n) {
                    if (d >= SpostaAnni28Febbraio(inizio, -n)) {
                        piAnno = static_cast<int16_t>(y - n);
                        break;
                    }
                }
            }
            return esitoanno::Anteriore;
        }
        piAnno = static_cast<int16_t>(y - 1);
        return precedenteAperto(ctx) ? esitoanno::Gestibile : esitoanno::PrecedenteChiuso;
    }
    piAnno = 0;
    if (cerca) {
        // Here the ends are moved forward: with a current end of 31 December 2024, 1 March 2026 is
        // past the end for n = 1 and matches at n = 2, which gives 2026.
        for (int n = 1; n <= AnniRicercaMassimi; ++n) {
            if (d <= SpostaAnni28Febbraio(fine, n)) {
                piAnno = static_cast<int16_t>(y + n);
                break;
            }
        }
    }
    return esitoanno::Successiva;
}

} // namespace

int16_t AnnoDaData(const Contesto &ctx, const QDate &pdData, int16_t &piAnno)
{
    // The request is read from piAnno before it is overwritten with the answer, so a caller that
    // reuses the variable must set -1 again before each search.
    const bool cerca = piAnno == -1;
    if (!cerca)
        piAnno = 0;
    try {
        return annoDaDataSenzaTrappola(ctx, pdData, piAnno, cerca);
    } catch (...) {
        // A failure may come after piAnno was set, for instance while the open flag is read, so it
        // is cleared again here.
        piAnno = 0;
        return esitoanno::Errore;
    }
}

bool AnnoGestibile(const Contesto &ctx, int16_t piAnno)
{
    const int16_t y = annoParametro(ctx, QStringLiteral("CoGe.AnnoCorr"));
    if (piAnno == y)
        return true;
    if (piAnno == y - 1)
        return precedenteAperto(ctx);
    return false;
}

// A fiscal year starting on 1 July puts 30 June 2024 in 2023 and 1 July 2024 in 2024. The result
// is the calendar year of the start and does not use "CoGe.AnnoCorr", so it agrees with AnnoDaData
// only when that parameter names the year in which the current period starts.
int16_t InizioEsercizio(const Contesto &ctx, const QVariant &pvData)
{
    const Utilita &u = ggUtil();
    if (u.Vuoto(pvData, tiposql::Data))
        throw ErroreVb(
            errori::TipoNonCorrispondente, QStringLiteral("Data mancante"), QStringLiteral("Esercizi"));
    const QDate data = u.CData(pvData);
    const QDate inizio = dataParametro(ctx, QStringLiteral("CoGe.DataInizCont"));
    const int anno = data.year();
    const QDate anniversario = u.CreaData(inizio.day(), inizio.month(), anno);
    return static_cast<int16_t>(data < anniversario ? anno - 1 : anno);
}

QVariant LeggiEsercizio(const Contesto &ctx, SinkMessaggi &msg, const QString &psCampo, int16_t &piAnno)
{
    // This read stands outside the try block, so its error reaches the caller instead of the
    // message box.
    if (piAnno == 0)
        piAnno = annoParametro(ctx, QStringLiteral("CoGe.AnnoCorr"));
    if (ggUtil().Vuoto(psCampo) || piAnno == 0)
        return QString();
    try {
        GestRecDat g;
        const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
            QStringLiteral("SELECT * FROM TabEseCoge WHERE Anno = ")
                + ggUtil().FormatSql(piAnno, tiposql::Intero),
            false, tiporecdat::Snapshot);
        QVariant risultato = QString();
        // The column name is used only to pick a field of the row already read and does not enter
        // the SQL text.
        if (!g.RecDatVuoto(rec))
            risultato = g.LeggiCampo(rec, psCampo.trimmed());
        g.ChiudiRecDat(rec);
        return risultato;
    } catch (const ErroreVb &e) {
        // Read when the journal shows an entry, just posted too: a lost link is no failed save.
        MostraMessaggio(msg, ECollegamentoPerso(e) ? FraseDatiNonLetti(e) : TestoErrore(e));
        return QString();
    }
}

QVariant LeggiOSPlatform(MenuClient &host)
{
    return host.LeggiParMenu(QStringLiteral("OSPlatform"), QString());
}

QVariant LeggiOSPlatform(const Contesto &ctx)
{
    return LeggiOSPlatform(ctx.Host());
}

QVariant LeggiOSPlatform()
{
    return LeggiOSPlatform(gContesto());
}

QString TestoEsitoAnno(int16_t esito)
{
    switch (esito) {
    case esitoanno::Gestibile:
        return {};
    case esitoanno::Anteriore:
        return QStringLiteral("La data registrazione è oltre un anno precedente all'inizio del periodo "
                              "dell'esercizio corrente");
    case esitoanno::Successiva:
        return QStringLiteral(
            "La data registrazione è successiva alla fine del periodo dell'esercizio corrente");
    case esitoanno::PrecedenteChiuso:
        return QStringLiteral("La data registrazione è di un periodo contabile già chiuso");
    // Errore ends here too. Every code but Gestibile must give some text, because VerifAnnoEse
    // takes an empty text as acceptance.
    default:
        return QStringLiteral("La data registrazione non è accettabile in base al periodo dell'esercizio");
    }
}

bool VerifAnnoEse(const Contesto &ctx, SinkMessaggi &msg, const QDate &pdDataReg, const QString &psAnnoMov,
    int16_t piModo, int16_t &piAnno, bool pbVerAnno, bool pbMsg, QString *psMessaggio)
{
    const int16_t esito = AnnoDaData(ctx, pdDataReg, piAnno);
    QString testo = TestoEsitoAnno(esito);
    // The entry's year is compared only when the date itself is accepted. With "2024" in the year
    // field and a date in a still open 2023, modes 0 to 2 let the difference pass and mode 3
    // refuses it. Errors from these conversions and parameter reads are not trapped, unlike those
    // inside AnnoDaData.
    if (esito == esitoanno::Gestibile && pbVerAnno && ggUtil().CIntero(psAnnoMov) != piAnno) {
        const bool modoAmmesso = piModo >= 0 && piModo <= 2;
        if (!(AnnoGestibile(ctx, piAnno) && modoAmmesso))
            testo = QStringLiteral(
                        "La data registrazione non è nell'esercizio contabile indicato dall'anno del "
                        "movimento: ")
                + psAnnoMov;
    }
    // Written on acceptance too, so that a text from an earlier refusal is cleared, and whether or
    // not pbMsg asks for the message box.
    if (psMessaggio)
        *psMessaggio = testo;
    if (testo.isEmpty())
        return true;
    if (pbMsg)
        MostraMessaggio(msg, testo);
    return false;
}

int16_t AnnoDaData(const QDate &pdData, int16_t &piAnno)
{
    return AnnoDaData(gContesto(), pdData, piAnno);
}

bool AnnoGestibile(int16_t piAnno)
{
    return AnnoGestibile(gContesto(), piAnno);
}

int16_t InizioEsercizio(const QVariant &pvData)
{
    return InizioEsercizio(gContesto(), pvData);
}

QVariant LeggiEsercizio(const QString &psCampo, int16_t &piAnno)
{
    return LeggiEsercizio(gContesto(), MessaggiProgramma(), psCampo, piAnno);
}

bool VerifAnnoEse(const QDate &pdDataReg, const QString &psAnnoMov, int16_t piModo, int16_t &piAnno,
    bool pbVerAnno, bool pbMsg, QString *psMessaggio)
{
    return VerifAnnoEse(gContesto(), MessaggiProgramma(), pdDataReg, psAnnoMov, piModo, piAnno, pbVerAnno,
        pbMsg, psMessaggio);
}

} // namespace pn
