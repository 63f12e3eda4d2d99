#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringConverter>

namespace pn {

// An ini file as it is on disk: its encoding (UTF-8 with or without BOM, UTF-16 with BOM, else
// Windows-1252), its line ends (CR LF, LF or CR alone) and its lines. Reading a key reads the file
// once; writing a key changes only the lines of that key (or adds one) and keeps every other byte
// as it was, so the operator's files keep their accented letters and their Windows line ends.
// What is written reads back as it was given: a line break in a section, key or value, an "=" in
// a key, or a character the file's encoding cannot hold is refused, never changed.
class DocumentoIni
{
public:
    enum class Codifica { Utf8, Utf16Le, Utf16Be, Windows1252 };

    // An absent or unreadable file gives an empty document in UTF-8 with LF line ends.
    static DocumentoIni Leggi(const QString &file);
    // Writes the document back whole (atomically); false when the file cannot be written.
    bool Salva(const QString &file) const;

    // The value of the key in the section (names without regard to case; surrounding quotes
    // dropped); false when the key is absent.
    bool Valore(const QString &sezione, const QString &chiave, QString &valore) const;
    // The key = value lines of a section, in file order (";" lines are comments).
    QList<QPair<QString, QString>> Sezione(const QString &sezione) const;
    // Why the key cannot be written as given, in Italian; empty when it can.
    QString Rifiuto(const QString &sezione, const QString &chiave, const QString &valore) const;
    // Writes the key; false, with the reason in `motivo` and the document unchanged, when Rifiuto
    // has one.
    bool ImpostaValore(
        const QString &sezione, const QString &chiave, const QString &valore, QString *motivo = nullptr);
    // Removes the key, or the whole section when the key is empty. False when nothing was there.
    bool Cancella(const QString &sezione, const QString &chiave);

    Codifica codifica() const { return codifica_; }

private:
    struct Riga
    {
        QString testo;
        QByteArray grezza; // the bytes on disk, line end excluded; empty for a line not yet written
    };

    qsizetype cerca(const QString &sezione, const QString &chiave, qsizetype *fineSezione) const;
    // Qt's converter for the file's encoding other than Windows-1252.
    QStringConverter::Encoding codificaQt() const;
    QByteArray codifica(const QString &testo) const;
    QString decodifica(const QByteArray &byte) const;
    QString nomeCodifica() const;
    void aggiungi(qsizetype posizione, const QString &testo);

    QList<Riga> righe_;
    Codifica codifica_ = Codifica::Utf8;
    bool bom_ = false;
    QByteArray aCapo_ = "\n";
    bool aCapoFinale_ = true;
};

// Windows-1252 both ways; the five bytes it leaves undefined stand for the code points of the same
// value, so any byte sequence comes back unchanged.
QString DaWindows1252(const QByteArray &byte);
QByteArray AWindows1252(const QString &testo);

} // namespace pn
