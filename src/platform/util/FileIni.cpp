#include "platform/util/Utilita.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace pn {

namespace {

QStringList righeDi(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

bool eSezione(const QString &riga, QString *nome = nullptr)
{
    const QString t = riga.trimmed();
    if (!t.startsWith(u'[') || !t.contains(u']'))
        return false;
    if (nome)
        *nome = t.mid(1, t.indexOf(u']') - 1).trimmed();
    return true;
}

// The index of the line holding the key in the section; -1 when absent. `fineSezione`
// receives the index after the section's last line, or -1 when the section is absent.
qsizetype cerca(
    const QStringList &righe, const QString &sezione, const QString &chiave, qsizetype *fineSezione)
{
    bool dentro = false;
    *fineSezione = -1;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        QString nome;
        if (eSezione(righe[i], &nome)) {
            if (dentro)
                return -1;
            dentro = nome.compare(sezione, Qt::CaseInsensitive) == 0;
            if (dentro)
                *fineSezione = i + 1;
            continue;
        }
        if (!dentro)
            continue;
        const QString t = righe[i].trimmed();
        if (!t.isEmpty())
            *fineSezione = i + 1;
        if (t.startsWith(u';'))
            continue;
        const qsizetype uguale = t.indexOf(u'=');
        if (uguale > 0 && t.left(uguale).trimmed().compare(chiave, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString valoreDi(const QString &riga)
{
    QString v = riga.mid(riga.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2
        && ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

int Utilita::LeggiIniFile(const QString &sezione, const QString &chiave, const QString &predefinito,
    QString &valore, const QString &file) const
{
    const QStringList righe = righeDi(file);
    qsizetype fine;
    const qsizetype i = cerca(righe, sezione, chiave, &fine);
    if (i < 0) {
        valore = predefinito;
        return 0;
    }
    valore = valoreDi(righe[i]);
    return static_cast<int>(valore.size()) + 1;
}

int Utilita::LeggiIniDoppio(const QString &sezione, const QString &chiave, const QString &predefinito,
    QString &valore, const QString &filePrincipale, const QString &fileSecondo) const
{
    const int stato = LeggiIniFile(sezione, chiave, predefinito, valore, filePrincipale);
    if (stato != 0 || fileSecondo.isEmpty())
        return stato;
    return LeggiIniFile(sezione, chiave, predefinito, valore, fileSecondo);
}

bool Utilita::ScriviIniFile(
    const QString &sezione, const QString &chiave, const QString &valore, const QString &file) const
{
    QStringList righe = righeDi(file);
    while (!righe.isEmpty() && righe.last().trimmed().isEmpty())
        righe.removeLast();
    const QString riga = chiave + u'=' + valore;
    qsizetype fine;
    const qsizetype i = cerca(righe, sezione, chiave, &fine);
    if (i >= 0)
        righe[i] = riga;
    else if (fine >= 0)
        righe.insert(fine, riga);
    else
        righe << u'[' + sezione + u']' << riga;

    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    f.write((righe.join(u'\n') + u'\n').toUtf8());
    return f.commit();
}

bool Utilita::CancellaIniFile(const QString &sezione, const QString &chiave, const QString &file) const
{
    QStringList righe = righeDi(file);
    if (!chiave.isEmpty()) {
        qsizetype fine;
        const qsizetype i = cerca(righe, sezione, chiave, &fine);
        if (i < 0)
            return true;
        righe.removeAt(i);
    } else {
        qsizetype inizio = -1;
        qsizetype fine = righe.size();
        for (qsizetype i = 0; i < righe.size(); ++i) {
            QString nome;
            if (!eSezione(righe[i], &nome))
                continue;
            if (inizio >= 0) {
                fine = i;
                break;
            }
            if (nome.compare(sezione, Qt::CaseInsensitive) == 0)
                inizio = i;
        }
        if (inizio < 0)
            return true;
        righe.remove(inizio, fine - inizio);
    }
    while (!righe.isEmpty() && righe.last().trimmed().isEmpty())
        righe.removeLast();

    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    f.write((righe.join(u'\n') + u'\n').toUtf8());
    return f.commit();
}

} // namespace pn
