/*
 * Moves a print's options between an OpzStampa and ini files through one fixed table, whose row
 * index is the number shared by a key, its caption and its case in the switches below. On the way
 * out, Scrivi takes the text of each ticked row from Valore and writes or removes the key. On the
 * way back, Applica finds each key with Cerca and hands the text to ApplicaRiga, which parses the
 * forms Valore produces. Etichetta gives the wording for display and falls back on Valore where
 * both agree. The table is the only state kept between calls.
 */
#include "kit/stampa/OpzioniSalvate.h"

#include "kit/stampa/OpzStampa.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <algorithm>
#include <array>
#include <exception>

namespace pn::opzionisalvate {

namespace {

// One savable option. The etichetta number is separate from the row index: the two part after row
// 21, because rows 22 and 23 have -1 and row 24 has label 22.
struct Riga
{
    const char *didascalia;
    const char *chiave;
    int etichetta;
};

// The order of the rows is a contract: Valore, Etichetta and ApplicaRiga switch on the index, so a
// row inserted or moved here must be renumbered in all three, and Righe must follow the count.
const std::array<Riga, Righe> &Tabella()
{
    static const std::array<Riga, Righe> righe { {
        { "Dove stampare:", "StaVid", 0 },
        { "Forza verticale:", "ForzaVert", 1 },
        { "File di stampa per stampe su file:", "FileName", 2 },
        { "Formato di stampa per stampe su file:", "FileForm", 3 },
        { "Path di default:", "PathDefault", 4 },
        { "Separatore campi per stampe su file:", "SepCampi", 5 },
        { "Qualificatore testo per stampe su file:", "DelimStr", 6 },
        { "Tolgo il formato nei campi numerici  per stampe su file:", "NumNoForm", 7 },
        { "Fattore di visualizzazione:", "Fatt", 8 },
        { "Memorizza pagine per stampa a video:", "MemVid", 9 },
        { "Nome file per stampa fissa:", "FisFileName", 10 },
        { "Stampa fissa su:", "FisStampante", 11 },
        { "Righe vuote in alto per stampa fissa:", "FisMrAlt", 12 },
        { "Righe vuote in basso per stampa fissa:", "FisMrBas", 13 },
        { "Numero di colonne per stampa fissa:", "FisColonne", 14 },
        { "Righe per pagina per stampa fissa:", "FisRighe", 15 },
        { "Sequenza inizio compresso:", "FisCodIniComp", 16 },
        { "Sequenza fine compresso:", "FisCodFinComp", 17 },
        { "Stampa in compresso per stampa fissa:", "FisUtilComp", 18 },
        { "Nome stampante:", "NomeStampante", 19 },
        { "Porta stampante:", "NomePorta", 20 },
        { "Cassetto:", "Cassetto", 21 },
        { "Nome file Pdf autom.", "PdfNomeAutom", -1 },
        { "Invia per Email", "InviaEmail", -1 },
        { "Tipo carta:", "TipoCarta", 22 },
    } };
    return righe;
}

// True is written as -1; ApplicaRiga takes any whole number other than 0 as true, so a 1 in the
// file works too.
QString Logico(bool v)
{
    return v ? QStringLiteral("-1") : QStringLiteral("0");
}

// Wording for the labels only; the file gets the text of Logico.
QString SiNo(bool v)
{
    return v ? QStringLiteral("Sì") : QStringLiteral("No");
}

// The character code of the first character; "-1" for none.
QString Codice(const QString &testo)
{
    // A code keeps separators such as a tab readable in the ini: ";" becomes 59 and a tab 9. Only
    // the first character survives, and Carattere turns the code back.
    return testo.isEmpty() ? QStringLiteral("-1") : QString::number(testo.at(0).unicode());
}

// A folder picked in the dialog wins over the default held in the options. Valore and Etichetta
// both come here, so the label and the saved text agree.
QString Cartella(const OpzStampa &opz, const QString &cartellaFile)
{
    return cartellaFile.isEmpty() ? opz.PathDefaultOpz() : cartellaFile;
}

} // namespace

// The row must be from 0 to 24: at() throws std::out_of_range otherwise, here and in the two
// functions that follow.
QString Didascalia(int riga)
{
    return QString::fromUtf8(Tabella().at(riga).didascalia);
}

QString Chiave(int riga)
{
    return QString::fromLatin1(Tabella().at(riga).chiave);
}

int EtichettaDi(int riga)
{
    return Tabella().at(riga).etichetta;
}

// Dividing by the screen factor makes the saved zoom independent of the screen: a zoom of 1.5 with
// factor 1.2 is saved as 1.25, and ApplicaRiga multiplies it back. A factor of 0 or less leaves
// the zoom undivided.
QString Fattore(float zoom, double fattoreVideo)
{
    double v = zoom;
    if (fattoreVideo > 0)
        v = ggUtil().Arrotonda(double(zoom) / fattoreVideo, u"A", 1, -2);
    QString testo = QString::number(v, 'f', 2);
    // The two decimals guarantee a point, which stops the stripping of zeros: "100.00" becomes
    // "100." and then "100", never "1".
    while (testo.endsWith(u'0'))
        testo.chop(1);
    if (testo.endsWith(u'.'))
        testo.chop(1);
    // A tiny negative value formats as "-0.00" and is stripped to "-0", so the sign is dropped
    // here.
    return testo == QStringLiteral("-0") ? QStringLiteral("0") : testo;
}

// The row's text and its fate are decided together: cancella starts false, and only the two
// helpers and the qualifier row can set it. An unknown row gives an empty text with cancella
// false.
QString Valore(
    const OpzStampa &opz, int riga, double fattoreVideo, const QString &cartellaFile, bool &cancella)
{
    cancella = false;
    const auto testo = [&](const QString &t) {
        cancella = Vuoto(t);
        return t;
    };
    // For the tray and paper type, 0 means no choice, so the key is removed rather than saved as
    // 0. The margins of rows 12 and 13 do save their 0.
    const auto numeroONulla = [&](int32_t n) {
        cancella = n == 0;
        return QString::number(n);
    };
    switch (riga) {
    case 0:
        return QString::number(opz.StaVidOpz());
    case 1:
        return Logico(opz.ForzaVertOpz());
    case 2:
        return testo(opz.FileNameOpz());
    case 3:
        return QString::number(opz.FileFormOpz());
    case 4:
        // The folder the row shows is the one saved.
        return testo(Cartella(opz, cartellaFile));
    case 5:
        return Codice(opz.SepCampiOpz());
    case 6: {
        const QString q = opz.DelimStrOpz();
        // No qualifier at all is a real choice and is written as -1, while a qualifier that is
        // present but blank removes the key. The separator row has no such test: a space there is
        // saved as 32.
        cancella = !q.isEmpty() && Vuoto(q);
        return Codice(q);
    }
    case 7:
        return Logico(opz.NumNoFormOpz());
    case 8:
        return Fattore(opz.FattoreZoom(), fattoreVideo);
    case 9:
        return QString::number(opz.MemVidOpz());
    case 10:
        return testo(opz.FisFileNameOpz());
    case 11:
        return Logico(opz.FisStampanteOpz());
    case 12:
        return QString::number(opz.FisMrAltOpz());
    case 13:
        return QString::number(opz.FisMrBasOpz());
    case 14:
        return QString::number(opz.FisColonneOpz());
    case 15:
        return QString::number(opz.FisRigheOpz());
    case 16:
        return testo(opz.FisCodIniCompOpz());
    case 17:
        return testo(opz.FisCodFinCompOpz());
    case 18:
        return Logico(opz.FisUtilCompOpz());
    case 19:
        return testo(opz.NomeStampanteOpz());
    case 20:
        return testo(opz.NomePortaOpz());
    case 21:
        return numeroONulla(opz.ValoreIntero(QStringLiteral("NumCassetto")));
    case 22:
        // The keyed value has another name than the ini key: PdfAutomAbil here, PdfNomeAutom in
        // the table. Row 23 likewise pairs EmailInvia with InviaEmail.
        return opz.ValoreLogico(QStringLiteral("PdfAutomAbil"), false) ? QStringLiteral("S")
                                                                       : QStringLiteral("N");
    case 23:
        return opz.ValoreLogico(QStringLiteral("EmailInvia"), false) ? QStringLiteral("S")
                                                                     : QStringLiteral("N");
    case 24:
        return numeroONulla(opz.ValoreIntero(QStringLiteral("NumTipoCarta")));
    default:
        return {};
    }
}

QString Etichetta(
    const OpzStampa &opz, int riga, double fattoreVideo, const QString &cartellaFile, bool &cambia)
{
    cambia = true;
    // Tray and paper type show a number only above 0; 0, which is also what a missing value reads
    // as, shows as "Default".
    const auto predefinito = [](int32_t n) { return n > 0 ? QString::number(n) : QStringLiteral("Default"); };
    switch (riga) {
    case 0: {
        static const char *const tipi[] = { "Stampante", "Video", "File", "Fissa" };
        const int16_t t = opz.StaVidOpz();
        // The range test guards the index into the four names; with a kind outside 0 to 3 the
        // label keeps what it shows.
        cambia = t >= 0 && t <= 3;
        return cambia ? QString::fromLatin1(tipi[t]) : QString();
    }
    case 1:
        return SiNo(opz.ForzaVertOpz());
    case 3:
        return OpzStampa::DescrFormatoFile(opz.FileFormOpz());
    case 4:
        return Cartella(opz, cartellaFile);
    case 5: {
        const QString s = opz.SepCampiOpz();
        if (s == QStringLiteral("\t"))
            return QStringLiteral("Tab");
        if (s == QStringLiteral(" "))
            return QStringLiteral("Spazio");
        return s;
    }
    case 6:
        return opz.DelimStrOpz();
    case 7:
        return SiNo(opz.NumNoFormOpz());
    case 11:
        return opz.FisStampanteOpz() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    case 18:
        return SiNo(opz.FisUtilCompOpz());
    case 21:
        return predefinito(opz.ValoreIntero(QStringLiteral("NumCassetto")));
    case 22:
    case 23:
        cambia = false;
        return {};
    case 24:
        return predefinito(opz.ValoreIntero(QStringLiteral("NumTipoCarta")));
    // The remaining rows show exactly the text that would be saved. Whether the key would be
    // removed does not matter for a label, so that answer is dropped.
    default: {
        bool cancella = false;
        return Valore(opz, riga, fattoreVideo, cartellaFile, cancella);
    }
    }
}

QString Scrivi(const OpzStampa &opz, const QList<bool> &spuntate, bool cancella, const QString &file,
    const QString &sezione, double fattoreVideo, const QString &cartellaFile)
{
    QStringList rifiuti;
    // A section without a name is no print's: nothing goes there.
    if (sezione.trimmed().isEmpty())
        return {};
    for (int riga = 0; riga < Righe; ++riga) {
        // QList::value answers false past the end, so a list shorter than the table leaves the
        // later rows untouched.
        if (!spuntate.value(riga))
            continue;
        bool togli = false;
        const QString valore = Valore(opz, riga, fattoreVideo, cartellaFile, togli);
        // A row is removed either because the caller asked for it or because its value is empty,
        // so saving an emptied option clears the old key. A refused write only adds its reason to
        // the answer, and the remaining rows are still tried.
        if (cancella || togli)
            ggUtil().CancellaIniFile(sezione, Chiave(riga), file);
        else if (QString motivo;
                 !ggUtil().ScriviIniFile(sezione, Chiave(riga), valore, file, &motivo) && !motivo.isEmpty())
            rifiuti << motivo;
    }
    return rifiuti.join(QStringLiteral("\r\n"));
}

namespace {

// The first place holding the key, as Applica reads them.
bool Cerca(const QStringList &file, const QStringList &sezioni, const QString &chiave, QString &valore)
{
    // Sections are the outer loop, so the print's own section is searched in both files before the
    // defaults are looked at. With the loops swapped, a default in the terminal's file would beat
    // the print's own value in the common one.
    for (const QString &sezione : sezioni) {
        // A print without a name has no section of its own and takes only the defaults.
        if (sezione.trimmed().isEmpty())
            continue;
        for (const QString &f : file)
            if (!f.isEmpty() && ggUtil().LeggiIniFile(sezione, chiave, QString(), valore, f) != 0)
                return true;
    }
    return false;
}

// Spaces around the number are accepted; text such as "12.5", or a number too large for an int,
// gives false and the caller leaves the option alone.
bool Intero(const QString &testo, int &n)
{
    bool ok = false;
    n = testo.trimmed().toInt(&ok);
    return ok;
}

// The reverse of Codice: 59 gives ";", and a negative code gives the empty string. The caller must
// keep the code below 0x10000, or the cast would cut it.
QString Carattere(int codice)
{
    return codice < 0 ? QString() : QString(QChar(static_cast<char16_t>(codice)));
}

// Parses one saved text by the row's kind. Numeric rows ignore text that is not a whole number,
// while text rows take it as it is.
void ApplicaRiga(OpzStampa &opz, int riga, const QString &v, double fattoreVideo)
{
    int n = 0;
    const bool intero = Intero(v, n);
    // Clamping keeps an oversized number at the limit: 40000 becomes 32767, where a bare cast
    // would wrap it to -25536.
    const auto i16 = [&] { return static_cast<int16_t>(std::clamp(n, -32768, 32767)); };
    switch (riga) {
    case 0:
        if (intero)
            opz.StaVidLet(i16());
        break;
    case 1:
        if (intero)
            opz.ForzaVertLet(n != 0);
        break;
    case 2:
        opz.FileNameLet(v);
        break;
    case 3:
        if (intero)
            opz.FileFormLet(i16());
        break;
    case 4:
        opz.PathDefaultLet(v);
        break;
    case 5:
        if (intero && n < 0x10000)
            opz.SepCampiLet(Carattere(n));
        break;
    case 6:
        if (intero && n < 0x10000)
            opz.DelimStrLet(Carattere(n));
        break;
    case 7:
        if (intero)
            opz.NumNoFormLet(n != 0);
        break;
    case 8: {
        bool ok = false;
        const double f = QString(v).replace(u',', u'.').trimmed().toDouble(&ok);
        if (ok)
            opz.FattoreZoomLet(static_cast<float>(fattoreVideo > 0 ? f * fattoreVideo : f));
        break;
    }
    case 9:
        if (intero)
            opz.MemVidLet(i16());
        break;
    case 10:
        opz.FisFileNameLet(v);
        break;
    case 11:
        if (intero)
            opz.FisStampanteLet(n != 0);
        break;
    case 12:
        if (intero)
            opz.FisMrAltLet(i16());
        break;
    case 13:
        if (intero)
            opz.FisMrBasLet(i16());
        break;
    case 14:
        if (intero)
            opz.FisColonneLet(i16());
        break;
    case 15:
        if (intero)
            opz.FisRigheLet(i16());
        break;
    case 16:
        opz.FisCodIniCompLet(v);
        break;
    case 17:
        opz.FisCodFinCompLet(v);
        break;
    case 18:
        if (intero)
            opz.FisUtilCompLet(n != 0);
        break;
    case 19:
        opz.NomeStampanteLet(v);
        break;
    case 20:
        opz.NomePortaLet(v);
        break;
    case 21:
        if (intero)
            opz.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, n);
        break;
    case 22:
        // Any text other than S, in either case, switches the flag off; only a key that is not
        // found leaves it as it was.
        opz.ScriviValore(QStringLiteral("PdfAutomAbil"), tipovalore::Variante,
            v.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0);
        break;
    case 23:
        opz.ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante,
            v.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0);
        break;
    case 24:
        if (intero)
            opz.ScriviValore(QStringLiteral("NumTipoCarta"), tipovalore::Variante, n);
        break;
    default:
        break;
    }
}

} // namespace

void Applica(OpzStampa &opz, const QString &fileTerminale, const QString &fileComune, double fattoreVideo)
{
    const QStringList file { fileTerminale, fileComune };
    // The order of both lists is the order of precedence that Cerca follows.
    const QStringList sezioni { opz.NomeStampa(), QString::fromLatin1(SezioneDefault) };
    for (int riga = 0; riga < Righe; ++riga) {
        QString valore;
        if (!Cerca(file, sezioni, Chiave(riga), valore))
            continue;
        // The try sits inside the loop so that one refused value costs only its own row.
        try {
            ApplicaRiga(opz, riga, valore, fattoreVideo);
        } catch (const std::exception &) {
            // A value the options refuse leaves the starting one.
        }
    }
}

} // namespace pn::opzionisalvate
