#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace pn {

// An ini file as it is on disk: its encoding (UTF-8 with or without BOM, UTF-16 with BOM, else
// Windows-1252), its line ends and its lines. Reading a key reads the file once; writing a key
// changes only the lines of that key (or adds one) and keeps every other byte as it was, so the
// operator's files keep their accented letters and their Windows line ends.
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
    void ImpostaValore(const QString &sezione, const QString &chiave, const QString &valore);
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
    QByteArray codifica(const QString &testo) const;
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
