#pragma once

#include "platform/util/Decimale.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace pn {

// Type codes of FormatSql.
namespace tiposql {
inline constexpr int16_t Intero = 2;
inline constexpr int16_t Lungo = 3;
inline constexpr int16_t Doppio = 5;
inline constexpr int16_t Importo = 6;
inline constexpr int16_t Data = 7;
inline constexpr int16_t Testo = 8;
} // namespace tiposql

// The date that stands for "no date" in columns and arguments that are never left empty.
inline const QDate DataVuota { 100, 1, 1 };

// A date as both engines store and read it: "YYYY-MM-DD", the year always four digits.
QString DataIso(const QDate &data);

// The utility object: typed SQL literals, conversions, rounding, number and date formats,
// command-line switches, ini files and paths. It keeps no state; `ggUtil()` is the process-wide
// instance, created on first use. Conversions raise error 13 on text that is not a number or a date.
class Utilita
{
public:
    // --- SQL literals ---------------------------------------------------------------------------
    // The value as a literal of the type that SQLite and PostgreSQL both read: numbers with a
    // decimal point, dates 'YYYY-MM-DD' (the empty date '0100-01-01'), text quoted with its quotes
    // doubled, a Null value as NULL whatever the type. An unknown type code raises error 5.
    QString FormatSql(const QVariant &valore, int16_t tipo) const;

    // --- emptiness and conversions --------------------------------------------------------------
    // True for Null, an invalid value or blank text; with type 7 also for the empty date; with
    // type 5 a number is never empty (0 included), only blank text or Null is.
    bool Vuoto(
        const QVariant &valore, int16_t tipo = tiposql::Testo, int16_t modo = 1, bool flag = false) const;
    int16_t CIntero(const QVariant &valore, bool flag = false) const;
    int32_t CLungo(const QVariant &valore, bool flag = false) const;
    double CDoppio(const QVariant &valore, bool flag = false) const;
    float CSingolo(const QVariant &valore, bool flag = false) const;
    Valuta CValuta(const QVariant &valore, bool flag = false) const;
    // Italian day/month/year text ("31/12/2026", "31-12-26", "31122026"), ISO text or a date.
    // An empty value gives the empty date with dataVuota, an invalid QDate without.
    QDate CData(const QVariant &valore, bool dataVuota = false) const;
    // The whole number a text begins with, as the suite's Val and the ini readers take it:
    // "12abc" is 12, "abc" and a number beyond 32 bits are 0.
    int32_t ValoreIniziale(const QString &testo) const;

    // --- rounding -------------------------------------------------------------------------------
    // The value rounded by the mode letter ("A" nearest, halves away from zero; "S" up; "I" down;
    // "T" towards zero) to a multiple of passo × 10^potenza (potenza -2: hundredths). Doubles are
    // rounded as the decimal they print as, so 2.675 to hundredths is 2.68. An unknown letter
    // raises error 5.
    double Arrotonda(double valore, QStringView modo, double passo, int potenza) const;
    Valuta Arrotonda(Valuta valore, QStringView modo, double passo, int potenza) const;

    // --- numbers as text ------------------------------------------------------------------------
    // With soloFormato, the format string for that many decimals: the pattern ("#,##0" shows
    // zero as "0", "#,###" shows it blank), its last digit replaced by `primo` when given, then a
    // point and one placeholder per decimal. Without it, `valore` written with that format.
    QString FormatoNumero(const QVariant &valore, int decimali, const QString &primo = {},
        bool soloFormato = false, const QString &modello = QStringLiteral("#,##0"), bool flag = false,
        const QString &testo = {}, const QString &segnaposto = QStringLiteral("0")) const;
    // A number written by a format string of FormatoNumero, with Italian separators:
    // "." between thousands, "," before the decimals; rounded to the nearest, halves away from zero.
    QString Formatta(const QVariant &valore, const QString &formato) const;

    // --- codes --------------------------------------------------------------------------------
    // With the kind "conto" (any case), an account code in its shown form: group (2 characters),
    // master (2) and account (the rest) joined by "-", whatever separators the text already held
    // ("0101001" and "01-01-001" both give "01-01-001"; shorter codes give fewer parts). With any
    // other kind the kind is a number format and the value is written by Formatta.
    QString FormattaCodice(const QVariant &valore, const QString &tipo) const;
    // With the kind "conto", the plain account code: the trimmed text without its "-"; with any
    // other kind the trimmed text.
    QString CodiceDaCampo(const QVariant &valore, const QString &tipo) const;

    // --- errors ---------------------------------------------------------------------------------
    // The plain number of an error raised through a component (the component offset removed).
    int32_t NumeroErrore(int32_t numero) const;

    // --- dates ----------------------------------------------------------------------------------
    QDate FineMese(const QDate &data) const;
    // Day, month and year; a day or month beyond its range carries into the next month or year
    // (29/2 of a common year is 1/3).
    QDate CreaData(int giorno, int mese, int anno) const;
    QDate CreaDataMese(int giorno, int mese, int anno, int mesiDaAggiungere = 0) const;
    // The check of a date typed in a field. Text holding a date is rewritten as "dd/mm/yyyy"
    // (the kinds the windows pass, -2 and -4, both ask for day, month and year). The verdict is
    // the date's day number counted from 30/12/1899, or 0 for blank text; text that is no date
    // gives -2 and the empty date 01/01/100 gives its day number -657434, both with the text
    // "Data non valida" in `messaggio`.
    int32_t ControllaDataTesto(QString &testo, int16_t tipo, QString *messaggio = nullptr) const;

    // --- lists ----------------------------------------------------------------------------------
    QVariant Massimo(const QVariantList &valori) const;
    QVariant Minimo(const QVariantList &valori) const;
    QStringList Dividi(const QString &testo, const QString &separatore) const;
    QString Unisci(const QStringList &parti, const QString &separatore) const;

    // --- command line ---------------------------------------------------------------------------
    // The text of the switch "/" + lettera (without regard to case) up to the next switch, trimmed.
    // A switch given without a value answers its own text ("/RO"); a missing switch answers "".
    QString ValoreOpzione(const QString &rigaComando, const QString &lettera) const;

    // --- ini files ------------------------------------------------------------------------------
    // The key's value into `valore`; the status is 0 when the key was not found (`valore` then
    // holds the default), else the length of the value + 1.
    int LeggiIniFile(const QString &sezione, const QString &chiave, const QString &predefinito,
        QString &valore, const QString &file) const;
    // The same in the main file, then in the second file when the main one lacks the key.
    int LeggiIniDoppio(const QString &sezione, const QString &chiave, const QString &predefinito,
        QString &valore, const QString &filePrincipale, const QString &fileSecondo) const;
    // Writes the key, creating the file and the section when missing; false when it cannot write,
    // or when the file cannot hold what is given (a line break, a character outside its encoding:
    // the file is left as it was and `motivo` says why, in Italian).
    bool ScriviIniFile(const QString &sezione, const QString &chiave, const QString &valore,
        const QString &file, QString *motivo = nullptr) const;
    // Removes the key, or the whole section (its heading and its lines) when `chiave` is empty;
    // true when the file was written or had nothing to remove, false when it cannot be written.
    bool CancellaIniFile(const QString &sezione, const QString &chiave, const QString &file) const;

    // --- files and paths ------------------------------------------------------------------------
    bool EsisteFile(const QString &percorso) const;
    QString CreaPercorso(const QString &nome, const QString &unita, const QString &cartella) const;
    QString CartellaDati() const;
    QString CartellaTemp() const;
    // A path written for Windows ("C:\Tarvel\tarvel.ini") as a path of this machine.
    QString PercorsoLocale(const QString &percorso) const;
};

Utilita &ggUtil();

// A value as a literal of the statement, by its SQL type.
inline QString LitSql(const QVariant &v, int16_t tipo)
{
    return ggUtil().FormatSql(v, tipo);
}

// An amount as the windows show it in their boxes and messages: thousands separators and the
// decimals given, exactly.
inline QString ImportoConMigliaia(Valuta v, int decimali)
{
    return ggUtil().FormatoNumero(
        QVariant::fromValue(v), decimali, {}, false, QStringLiteral("#,##0"), false, {}, QStringLiteral("0"));
}

// A date argument of a run: empty text is the empty date.
inline QDate DataArgomento(const QString &testo)
{
    return ggUtil().Vuoto(testo) ? DataVuota : ggUtil().CData(testo, true);
}

} // namespace pn
