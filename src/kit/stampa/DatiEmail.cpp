/*
 * Gathers the e-mail settings of a print, checks that sending is possible and writes them into the
 * print's options. ChiediDatiEmail is the interactive way in: it runs the dialog and, if asked to,
 * calls PassaParEmail and turns its error into a message. PassaParEmail reads the settings, stops
 * with an error before writing anything if login, password, server or recipient is missing, and
 * then stores each value under its key. Subject and text pass through SostituisciSegnaposto on the
 * way, which draws on the host, the settings, the options and the clock.
 */
#include "kit/stampa/DatiEmail.h"

#include "contesto/Messaggi.h"
#include "kit/stampa/FrmSceltaStam.h"
#include "kit/stampa/MotoreStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/ParametriPdfEmail.h"
#include "kit/stampa/RoutineStampanti.h"
#include "platform/host/MenuClient.h"
#include "platform/posta/InvioSmtp.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"

#include <QLocale>

namespace pn {

namespace {

const QString Fonte = QStringLiteral("PassaParEmail");

// Says where a placeholder is filled in: in the subject, in the text or in both.
enum class Dove { Entrambi, SoloOggetto, SoloTesto };

struct Segnaposto
{
    const char *nome;
    Dove dove;
};

// The order matters because each replacement works on the result of the one before. PersOgg comes
// first, so a "§Data§" inside its setting is filled in by the later Data row.
constexpr Segnaposto Segnaposti[] = {
    { "PersOgg", Dove::Entrambi },
    { "Terminale", Dove::Entrambi },
    { "Login", Dove::Entrambi },
    { "Gruppo", Dove::Entrambi },
    { "DescAzie", Dove::Entrambi },
    { "CodiceAzie", Dove::Entrambi },
    { "IdAzienda", Dove::Entrambi },
    { "DescPrg", Dove::Entrambi },
    { "Titolo", Dove::Entrambi },
    { "CodSta", Dove::Entrambi },
    { "Data", Dove::Entrambi },
    { "DataRov", Dove::Entrambi },
    { "DataLong", Dove::Entrambi },
    { "DataAbb", Dove::Entrambi },
    { "Ora", Dove::SoloOggetto },
    { "OraRid", Dove::SoloTesto },
};

// Without a host the value is empty, and the placeholder simply disappears from the result.
QString Host(const AmbienteStampanti &amb, const char *nome)
{
    if (!amb.host)
        return {};
    return amb.host->LeggiParMenu(QString::fromLatin1(nome), QString()).toString();
}

QString ValoreSegnaposto(
    const QString &nome, const OpzStampa &opz, const AmbienteStampanti &amb, const Orologio &adesso)
{
    const auto data = [&](const char *formato) {
        // An empty clock function means the system time. The clock is asked again for each date or
        // time placeholder.
        const QDateTime ora = adesso ? adesso() : QDateTime::currentDateTime();
        return QLocale::system().toString(ora, QString::fromLatin1(formato));
    };
    // The comparison is exact because the name comes from the table, not from the text;
    // differences of case in the text are absorbed by the replacement.
    const auto e = [&](const char *n) { return nome == QLatin1String(n); };
    if (e("PersOgg"))
        return LeggiParPdfEmail(amb, QStringLiteral("EmailPersOggetto"));
    if (e("Terminale"))
        return amb.host ? amb.host->NomeTerminale() : QString();
    if (e("Login"))
        return Host(amb, "Login");
    if (e("Gruppo"))
        return Host(amb, "Gruppo");
    if (e("DescAzie"))
        return Host(amb, "descazie");
    if (e("CodiceAzie"))
        return Host(amb, "codiceazie");
    if (e("IdAzienda"))
        return Host(amb, "idazienda");
    if (e("DescPrg"))
        return opz.LeggiValore(QStringLiteral("StampaDescPrg"), tipovalore::Testo).toString();
    if (e("Titolo"))
        return opz.LeggiValore(QStringLiteral("StampaCaption"), tipovalore::Testo).toString();
    if (e("CodSta"))
        return opz.NomeStampa();
    if (e("Data"))
        return data("dd/MM/yyyy");
    if (e("DataRov"))
        return data("yyyyMMdd");
    if (e("DataLong"))
        return data("dd/MMMM/yyyy");
    if (e("DataAbb"))
        return data("dd/MMM/yyyy");
    if (e("Ora"))
        return data("HH:mm");
    // Reached by OraRid, the one table name without a branch above. A new row in the table needs
    // its own branch, or it would come out as a time such as "0930".
    return data("HHmm");
}

// A setting read as a truth value: empty is False; text that is none raises error 13.
bool Logico(const QString &testo, const QString &chiave)
{
    // " Sì " is trimmed and lowered to "sì" and is true, and "-1" is true as well as "1". A text
    // such as "2" is in neither list and raises the error.
    const QString t = testo.trimmed().toLower();
    if (t.isEmpty() || t == u"false" || t == u"falso" || t == u"0" || t == u"n" || t == u"no")
        return false;
    if (t == u"true" || t == u"vero" || t == u"-1" || t == u"1" || t == u"s" || t == u"si" || t == u"sì")
        return true;
    throw ErroreVb(errori::TipoNonCorrispondente,
        QStringLiteral("Il parametro %1 non è un valore Sì/No: %2").arg(chiave, testo), Fonte);
}

} // namespace

QString SostituisciSegnaposto(const QString &testo, bool oggetto, const OpzStampa &opz,
    const AmbienteStampanti &amb, const Orologio &adesso)
{
    QString r = testo;
    for (const Segnaposto &s : Segnaposti) {
        // A placeholder meant for the other part is left as written: "§OraRid§" stays in a subject
        // and "§Ora§" stays in a text.
        if (s.dove == (oggetto ? Dove::SoloTesto : Dove::SoloOggetto))
            continue;
        const QString nome = QString::fromLatin1(s.nome);
        const QString marca = u'§' + nome + u'§';
        // The value is worked out only when the marker occurs, which spares needless reads of
        // settings, host and clock.
        if (r.contains(marca, Qt::CaseInsensitive))
            r.replace(marca, ValoreSegnaposto(nome, opz, amb, adesso), Qt::CaseInsensitive);
    }
    return r;
}

void PassaParEmail(
    OpzStampa &opz, const AmbienteStampanti &amb, const QString &psEmailTo, const Orologio &adesso)
{
    if (!opz.ValoreLogico(QStringLiteral("EmailInvia"), false))
        return;
    const auto par = [&](const char *chiave) { return LeggiParPdfEmail(amb, QString::fromLatin1(chiave)); };
    const QString login = par("EmailLogin");
    const QString pwd = par("EmailPwd");
    const QString server = par("EmailServerSMTP");
    const QString emailTo = par("EmailTo");
    const QString temp = opz.LeggiValore(QStringLiteral("EmailToTemp"), tipovalore::Testo).toString();
    // One of the three recipients is enough, but server, password and login are each required. The
    // message lists what was found and gives the password only as "Sì" or "No".
    if ((Vuoto(psEmailTo) && Vuoto(temp) && Vuoto(emailTo)) || Vuoto(server) || Vuoto(pwd) || Vuoto(login))
        throw ErroreVb(errorismtp::DatiMancanti,
            QString::fromUtf8(testidatiemail::DatiMancanti) + QStringLiteral("\r\n - Login: ") + login
                + QStringLiteral(" - pwd compilata: ")
                + (Vuoto(pwd) ? QStringLiteral("No") : QStringLiteral("Sì")) + QStringLiteral(" - SMTP: ")
                + server + QStringLiteral(" - Emailto: ") + emailTo + QStringLiteral(" - Ind.Temp: ") + temp,
            Fonte);
    const auto scrivi = [&](const char *chiave, const QVariant &v) {
        opz.ScriviValore(QString::fromLatin1(chiave), tipovalore::Variante, v);
    };
    // The temporary address wins over the one in the settings. With a recipient passed in, the key
    // is not written at all.
    if (Vuoto(psEmailTo))
        scrivi("EmailTo", Vuoto(temp) ? emailTo : temp);
    scrivi("EmailTipoInvio", par("EmailTipoInvio"));
    scrivi("EmailOggetto", SostituisciSegnaposto(par("EmailOggetto"), true, opz, amb, adesso));
    scrivi("EmailTesto", SostituisciSegnaposto(par("EmailTesto"), false, opz, amb, adesso));
    for (const char *chiave :
        { "EmailFileLog", "EmailInd", "EmailCentro", "EmailSMTPtipo", "EmailServerSMTP", "EmailReplay" })
        scrivi(chiave, par(chiave));
    // Stored as a truth value, unlike its neighbours, which are written as read; text that Logico
    // does not accept raises an error here.
    scrivi("EmailFlagNotifica", Logico(par("EmailFlagNotifica"), QStringLiteral("EmailFlagNotifica")));
    for (const char *chiave :
        { "EmailLogin", "EmailPwd", "EmailUsaSSL", "EmailDirStunnel", "EmailNumPorta", "EmailLogSee" })
        scrivi(chiave, par(chiave));
}

bool ChiediDatiEmail(bool pbPassaPar, bool pbOpzMotore, MotoreStampa &motore, const AmbienteStampanti &amb)
{
    bool risposta = false;
    {
        FrmSceltaStam dialogo(amb);
        dialogo.Carica();
        // The dialog gets a pointer to the engine's own options, not a copy, so they must outlive
        // it; the inner block ends the dialog before those options are used below.
        if (pbOpzMotore)
            dialogo.ImpostaOpzioni(&motore.OpzioniStampa());
        dialogo.oiRichDatiEmail = 1000;
        risposta = dialogo.RichDatiEmail();
        dialogo.Scarica();
    }
    // Without the hand-over the operator's answer is the result; after a refusal nothing is
    // passed.
    if (!pbPassaPar || !risposta)
        return risposta;
    // The empty recipient makes PassaParEmail choose between the temporary address and the one in
    // the settings. Just ErroreVb is turned into a message, which covers both missing data and a
    // flag that is no truth value; other exceptions go on to the caller.
    try {
        PassaParEmail(motore.OpzioniStampa(), amb, QString());
    } catch (const ErroreVb &e) {
        // What is missing is told; the password never is.
        MostraMessaggio(amb.msg, e.descrizione, QStringLiteral("&Ok"));
        return false;
    }
    return true;
}

} // namespace pn
