/*
 * Loads the menu host's ini file into two places: company data, parameters, personal settings and
 * session values go into the host object, while launch and logging options come back in a
 * ConfigMenuHost. Lookups go through LeggiSezioneIni, which asks for the file again on each call.
 * Parameters are stored from the general to the specific, because a later value replaces an
 * earlier one of the same name.
 */
#include "suite/ConfigMenuHost.h"

#include "platform/host/IniParametriComuni.h"
#include "platform/host/MenuHostLocale.h"
#include "platform/util/DocumentoIni.h"

#include <QCoreApplication>

namespace pn {

QList<QPair<QString, QString>> LeggiSezioneIni(const QString &file, const QString &sezione)
{
    // Read as the program reads its own ini files: the same encodings and line ends.
    return DocumentoIni::Leggi(file).Sezione(sezione);
}

ConfigMenuHost CaricaConfigMenuHost(const QString &file, MenuHostLocale &host)
{
    // The first matching line in file order wins; a missing key and an empty value both give an
    // empty string, so callers cannot tell them apart.
    const auto valore = [&](const QString &sezione, const QString &chiave) {
        for (const auto &[k, v] : LeggiSezioneIni(file, sezione))
            if (k.compare(chiave, Qt::CaseInsensitive) == 0)
                return v;
        return QString();
    };
    const auto menu
        = [&](const char *chiave) { return valore(QStringLiteral("Menu"), QString::fromLatin1(chiave)); };

    // An empty or missing key leaves the host parameter untouched instead of storing an empty
    // text.
    const auto ditta = [&](const char *nome, const char *chiave) {
        const QString v = valore(QStringLiteral("Ditta"), QString::fromLatin1(chiave));
        if (!v.isEmpty())
            host.ImpostaParametro(QString::fromLatin1(nome), v);
    };
    ditta("DescAzie", "Descrizione");
    ditta("NomeDBAzie", "NomeDB");
    ditta("ConnectDBAzie", "Connessione");
    host.ImpostaParametro(QStringLiteral("VersMenu"), QStringLiteral("1.07"));
    host.ImpostaParametro(QStringLiteral("MenuProcId"), QString::number(QCoreApplication::applicationPid()));
    // The values common to all terminals first: this terminal's own take their place.
    for (const auto &[k, v] : LeggiSezioneIni(file, QStringLiteral("ParametriComuni")))
        host.ImpostaParametro(k, v);
    for (const auto &[k, v] : LeggiSezioneIni(file, QStringLiteral("Parametri")))
        host.ImpostaParametro(k, v);
    IniParametriComuni(IniParametriComuni::Luogo { file, QStringLiteral("Parametri") },
        { file, QStringLiteral("ParametriComuni") })
        .Collega(host);
    for (const auto &[k, v] : LeggiSezioneIni(file, QStringLiteral("Personal"))) {
        // Only the first dot separates: A.B.C becomes section A and key B.C. A line without a dot,
        // or starting with one, is skipped.
        const qsizetype punto = k.indexOf(u'.');
        if (punto > 0)
            host.ImpostaPersonal(k.left(punto), k.mid(punto + 1), v);
    }
    host.ImpostaUtente(menu("Utente"));
    host.ImpostaTerminale(menu("Terminale").isEmpty() ? QStringLiteral("POSTAZIONE1") : menu("Terminale"));
    // A missing or malformed date, such as 2026-03-01 or 31/02/2026, falls back to today.
    const QDate data = QDate::fromString(menu("DataLavoro"), QStringLiteral("dd/MM/yyyy"));
    host.ImpostaDataLavoro(data.isValid() ? data : QDate::currentDate());
    host.ImpostaFileIni(menu("FileIni"));

    ConfigMenuHost c;
    c.programma = menu("Programma");
    if (c.programma.isEmpty())
        c.programma = QCoreApplication::applicationDirPath() + QStringLiteral("/primanota");
    // Split at each space with no regard for quotes, so an argument cannot itself contain a space.
    c.argomenti = menu("Argomenti").split(u' ', Qt::SkipEmptyParts);
    c.registro = menu("Registro");
    c.avvia = menu("Avvia");
    c.help = menu("Help");
    for (const QString &com : menu("Comandi").split(u';', Qt::SkipEmptyParts))
        c.comandi << com.trimmed();
    c.esciAllaFine = menu("EsciAllaFine").compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    c.traccia = menu("Traccia").compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    return c;
}

} // namespace pn
