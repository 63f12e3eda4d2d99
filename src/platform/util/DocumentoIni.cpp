/*
 * Loads an ini file as a list of lines, edits single lines and writes the list back. Each line
 * holds its decoded text, used for searching, and its bytes, used for saving, so both must change
 * together. Leggi settles the encoding and the line end first, because decoding, encoding and
 * saving all depend on them. ImpostaValore asks Rifiuto before touching anything, then uses cerca
 * to find the line to replace or the place to insert one. Changes stay in memory until Salva.
 */
#include "platform/util/DocumentoIni.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace pn {

namespace {

// Bytes 0x80–0x9F of Windows-1252; 0 where the code page defines nothing.
constexpr std::array<char16_t, 32> Alti1252 { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

bool Utf8Valido(const QByteArray &byte)
{
    QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode returns a lazy object; the conversion to QString is what runs the decoder, and
    // hasError means nothing before it. Stateless makes a sequence cut off at the end count as an
    // error.
    const QString decodificato = d.decode(byte);
    return !d.hasError();
}

bool eSezione(const QString &riga, QString *nome = nullptr)
{
    const QString t = riga.trimmed();
    if (!t.startsWith(u'[') || !t.contains(u']'))
        return false;
    // Text after the first closing bracket is ignored, so a header may carry a trailing note.
    if (nome)
        *nome = t.mid(1, t.indexOf(u']') - 1).trimmed();
    return true;
}

QString valoreDi(const QString &riga)
{
    // Only the first "=" separates, so a value may contain others.
    QString v = riga.mid(riga.indexOf(u'=') + 1).trimmed();
    // The size test keeps a lone quote, which both starts and ends the text, from being taken as a
    // pair.
    if (v.size() >= 2
        && ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
        v = v.mid(1, v.size() - 2);
    return v;
}

// The lines of a file's text and its line end: CR LF when it holds one, else LF, else CR alone (a
// file saved by an old Mac editor). Only the file's own line end splits: a lone CR inside a line
// of a CR LF or LF file stays in its line.
template<class Testo> QList<Testo> Righe(const Testo &testo, QByteArray &aCapo, bool &aCapoFinale)
{
    const auto cr = typename Testo::value_type(u'\r');
    const auto lf = typename Testo::value_type(u'\n');
    Testo crLf;
    crLf.append(cr);
    crLf.append(lf);
    // A single CR LF pair is enough to make the whole file CR LF.
    if (testo.contains(lf))
        aCapo = testo.contains(crLf) ? "\r\n" : "\n";
    else
        aCapo = testo.contains(cr) ? "\r" : "\n";
    // CR LF files are split at the LF; the CR left at the end of each line is cut below.
    const auto fine = aCapo == "\r" ? cr : lf;
    // Empty text counts as ended: split gives one empty piece, which is dropped, leaving no lines.
    // After a final line end the last piece is likewise empty and is no line.
    aCapoFinale = testo.isEmpty() || testo.endsWith(fine);
    QList<Testo> parti = testo.split(fine);
    if (aCapoFinale)
        parti.removeLast();
    if (aCapo == "\r\n")
        for (Testo &p : parti)
            if (p.endsWith(cr))
                p.chop(1);
    return parti;
}

} // namespace

QString DaWindows1252(const QByteArray &byte)
{
    QString s;
    s.reserve(byte.size());
    for (const char c : byte) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the table.
        const auto b = static_cast<unsigned char>(c);
        const char16_t alto = (b >= 0x80 && b < 0xA0) ? Alti1252[b - 0x80] : 0;
        s += QChar(alto ? alto : char16_t(b));
    }
    return s;
}

QByteArray AWindows1252(const QString &testo)
{
    QByteArray b;
    b.reserve(testo.size());
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            b += static_cast<char>(u);
            continue;
        }
        // Stands for a character the code page lacks; Rifiuto notices the loss because "?" does
        // not decode back to it.
        char scelto = '?';
        // A zero entry matches the code point equal to its own byte: U+20AC gives 0x80, U+0081
        // gives 0x81.
        for (size_t i = 0; i < Alti1252.size(); ++i)
            if (Alti1252[i] == u || (Alti1252[i] == 0 && u == 0x80 + i))
                scelto = static_cast<char>(0x80 + i);
        b += scelto;
    }
    return b;
}

DocumentoIni DocumentoIni::Leggi(const QString &file)
{
    DocumentoIni d;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return d;
    QByteArray byte = f.readAll();

    QString testo;
    if (byte.startsWith("\xFF\xFE") || byte.startsWith("\xFE\xFF")) {
        d.codifica_ = byte.startsWith("\xFF\xFE") ? Codifica::Utf16Le : Codifica::Utf16Be;
        d.bom_ = true;
        // UTF-16 is decoded before splitting, since a 0x0A byte may be half of another character.
        // The encoding must already be set, as decodifica reads it.
        testo = d.decodifica(byte.mid(2));
    } else {
        if (byte.startsWith("\xEF\xBB\xBF")) {
            d.bom_ = true;
            byte.remove(0, 3);
        }
        // Plain ASCII is valid UTF-8, so it counts as UTF-8 and may later receive any character.
        d.codifica_ = (d.bom_ || Utf8Valido(byte)) ? Codifica::Utf8 : Codifica::Windows1252;
    }

    const bool sedici = d.codifica_ == Codifica::Utf16Le || d.codifica_ == Codifica::Utf16Be;
    if (sedici) {
        for (const QString &p : Righe(testo, d.aCapo_, d.aCapoFinale_))
            d.righe_.append({ p, d.codifica(p) });
        return d;
    }
    // Eight-bit files are split as bytes, so each line keeps exactly what was on disk even where
    // decoding would lose something.
    for (const QByteArray &p : Righe(byte, d.aCapo_, d.aCapoFinale_))
        d.righe_.append({ d.decodifica(p), p });
    return d;
}

QStringConverter::Encoding DocumentoIni::codificaQt() const
{
    // Windows-1252 would fall to UTF-8 here, so codifica and decodifica deal with it before
    // calling.
    return codifica_ == Codifica::Utf16Le ? QStringConverter::Utf16LE
        : codifica_ == Codifica::Utf16Be  ? QStringConverter::Utf16BE
                                          : QStringConverter::Utf8;
}

QByteArray DocumentoIni::codifica(const QString &testo) const
{
    if (codifica_ == Codifica::Windows1252)
        return AWindows1252(testo);
    QStringEncoder enc(codificaQt(), QStringConverter::Flag::Stateless);
    return enc.encode(testo);
}

QString DocumentoIni::decodifica(const QByteArray &byte) const
{
    if (codifica_ == Codifica::Windows1252)
        return DaWindows1252(byte);
    QStringDecoder dec(codificaQt(), QStringConverter::Flag::Stateless);
    return dec.decode(byte);
}

QString DocumentoIni::nomeCodifica() const
{
    switch (codifica_) {
    case Codifica::Utf8:
        return QStringLiteral("UTF-8");
    case Codifica::Windows1252:
        return QStringLiteral("Windows-1252");
    case Codifica::Utf16Le:
    case Codifica::Utf16Be:
        return QStringLiteral("UTF-16");
    }
    return {};
}

QString DocumentoIni::Rifiuto(const QString &sezione, const QString &chiave, const QString &valore) const
{
    const auto aCapo = [](const QString &t) { return t.contains(u'\r') || t.contains(u'\n'); };
    const QString nome = chiave.simplified();
    if (aCapo(sezione))
        return QStringLiteral("Il nome della sezione [%1] contiene un a capo").arg(sezione.simplified());
    if (aCapo(chiave))
        return QStringLiteral("Il nome del parametro %1 contiene un a capo").arg(nome);
    if (chiave.contains(u'='))
        return QStringLiteral("Il nome del parametro %1 contiene \"=\"").arg(nome);
    if (aCapo(valore))
        return QStringLiteral("Il valore del parametro %1 contiene un a capo").arg(nome);
    // The first character the file's encoding cannot hold, named as the operator typed it.
    for (const QString &t : { sezione, chiave, valore }) {
        for (qsizetype i = 0; i < t.size(); ++i) {
            // A surrogate pair is tested as one character, because neither half survives encoding
            // alone.
            const qsizetype n = t.at(i).isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
            const QString c = t.mid(i, n);
            if (decodifica(codifica(c)) != c)
                return QStringLiteral("Il parametro %1 non può essere scritto: il file ini è in %2 e non può "
                                      "contenere il carattere \"%3\"")
                    .arg(nome, nomeCodifica(), c);
            i += n - 1;
        }
    }
    return {};
}

bool DocumentoIni::Salva(const QString &file) const
{
    QByteArray byte;
    if (bom_)
        byte = codifica_ == Codifica::Utf8   ? QByteArray("\xEF\xBB\xBF")
            : codifica_ == Codifica::Utf16Le ? QByteArray("\xFF\xFE")
                                             : QByteArray("\xFE\xFF");
    // The line end needs the file's encoding too: in UTF-16LE a CR LF takes four bytes.
    const QByteArray aCapo = codifica(QString::fromLatin1(aCapo_));
    for (qsizetype i = 0; i < righe_.size(); ++i) {
        byte += righe_[i].grezza;
        if (i + 1 < righe_.size() || aCapoFinale_)
            byte += aCapo;
    }
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile writes to a temporary file and remembers a failed write; commit then returns false
    // and the old file stays.
    f.write(byte);
    return f.commit();
}

qsizetype DocumentoIni::cerca(const QString &sezione, const QString &chiave, qsizetype *fineSezione) const
{
    // Only the first section with the name is searched. fineSezione becomes the index after its
    // last non-blank line, where a new key belongs, or stays -1 when the section is absent. With
    // [A], x=1, a blank line and [B], it is 2 for A, so a new key lands before the blank line.
    bool dentro = false;
    *fineSezione = -1;
    for (qsizetype i = 0; i < righe_.size(); ++i) {
        const QString &riga = righe_[i].testo;
        QString nome;
        if (eSezione(riga, &nome)) {
            // The next header ends the search; fineSezione keeps the place found.
            if (dentro)
                return -1;
            dentro = nome.compare(sezione, Qt::CaseInsensitive) == 0;
            if (dentro)
                *fineSezione = i + 1;
            continue;
        }
        if (!dentro)
            continue;
        const QString t = riga.trimmed();
        // Comments count as content, so a new key goes below them.
        if (!t.isEmpty())
            *fineSezione = i + 1;
        if (t.startsWith(u';'))
            continue;
        const qsizetype uguale = t.indexOf(u'=');
        // A position of 0 would be a line without a name.
        if (uguale > 0 && t.left(uguale).trimmed().compare(chiave, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool DocumentoIni::Valore(const QString &sezione, const QString &chiave, QString &valore) const
{
    qsizetype fine;
    const qsizetype i = cerca(sezione, chiave, &fine);
    if (i < 0)
        return false;
    valore = valoreDi(righe_[i].testo);
    return true;
}

void DocumentoIni::aggiungi(qsizetype posizione, const QString &testo)
{
    righe_.insert(posizione, { testo, codifica(testo) });
}

QList<QPair<QString, QString>> DocumentoIni::Sezione(const QString &sezione) const
{
    QList<QPair<QString, QString>> coppie;
    bool dentro = false;
    for (const Riga &r : righe_) {
        QString nome;
        if (eSezione(r.testo, &nome)) {
            // Unlike cerca, this goes on to the end, so sections repeated under one name are
            // joined.
            dentro = nome.compare(sezione, Qt::CaseInsensitive) == 0;
            continue;
        }
        const QString t = r.testo.trimmed();
        const qsizetype uguale = t.indexOf(u'=');
        if (dentro && !t.startsWith(u';') && uguale > 0)
            coppie.append({ t.left(uguale).trimmed(), valoreDi(t) });
    }
    return coppie;
}

bool DocumentoIni::ImpostaValore(
    const QString &sezione, const QString &chiave, const QString &valore, QString *motivo)
{
    if (const QString r = Rifiuto(sezione, chiave, valore); !r.isEmpty()) {
        if (motivo)
            *motivo = r;
        return false;
    }
    const QString riga = chiave + u'=' + valore;
    qsizetype fine;
    const qsizetype i = cerca(sezione, chiave, &fine);
    if (i >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and spacing around
        // "=" is lost.
        righe_[i] = { riga, codifica(riga) };
        return true;
    }
    if (fine >= 0) {
        aggiungi(fine, riga);
        return true;
    }
    // A new section goes after the last line that holds something, the file's trailing blank
    // lines staying where they are.
    qsizetype dopo = righe_.size();
    while (dopo > 0 && righe_[dopo - 1].testo.trimmed().isEmpty())
        --dopo;
    aggiungi(dopo, u'[' + sezione + u']');
    aggiungi(dopo + 1, riga);
    // True when the new section ends the file; its last line then gets a line end even if the file
    // had none.
    if (dopo + 2 == righe_.size())
        aCapoFinale_ = true;
    return true;
}

bool DocumentoIni::Cancella(const QString &sezione, const QString &chiave)
{
    if (!chiave.isEmpty()) {
        qsizetype fine;
        const qsizetype i = cerca(sezione, chiave, &fine);
        if (i < 0)
            return false;
        righe_.removeAt(i);
        return true;
    }
    qsizetype inizio = -1;
    // Stands when no header follows, so the last section is removed to the end of the file.
    qsizetype fine = righe_.size();
    for (qsizetype i = 0; i < righe_.size(); ++i) {
        QString nome;
        if (!eSezione(righe_[i].testo, &nome))
            continue;
        // Everything up to the next header goes, comments and blank lines included. A later
        // section of the same name remains.
        if (inizio >= 0) {
            fine = i;
            break;
        }
        if (nome.compare(sezione, Qt::CaseInsensitive) == 0)
            inizio = i;
    }
    if (inizio < 0)
        return false;
    righe_.remove(inizio, fine - inizio);
    return true;
}

} // namespace pn
