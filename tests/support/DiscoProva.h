#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

namespace pn::test {

// A small disk of its own for a test: a tmpfs of `byte` bytes mounted on a temporary folder, which
// can be filled up or turned read-only as a real disk would be. Mounting needs root (the tests
// run as root in CI); `montato()` says whether it worked, so that a test can skip visibly.
class DiscoProva
{
public:
    explicit DiscoProva(qint64 byte)
    {
        const QByteArray punto = QFile::encodeName(cartella_.path());
        const QByteArray opzioni = "size=" + QByteArray::number(byte) + ",mode=0777";
        montato_ = mount("tmpfs", punto.constData(), "tmpfs", 0, opzioni.constData()) == 0;
    }
    ~DiscoProva()
    {
        if (montato_)
            umount2(QFile::encodeName(cartella_.path()).constData(), MNT_DETACH);
    }
    DiscoProva(const DiscoProva &) = delete;
    DiscoProva &operator=(const DiscoProva &) = delete;

    bool montato() const { return montato_; }
    QString file(const QString &nome) const { return cartella_.filePath(nome); }

    // The disk from now on read-only, as a disk mounted so or gone read-only after a fault.
    bool SolaLettura()
    {
        return mount(nullptr, QFile::encodeName(cartella_.path()).constData(), nullptr,
                   MS_REMOUNT | MS_RDONLY, nullptr)
            == 0;
    }

    // Fills what is left of the disk with a file of its own; Libera gives the room back.
    void Riempi()
    {
        QFile f(file(QStringLiteral("riempitivo")));
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray blocco(4096, '\0');
        while (f.write(blocco) == blocco.size() && f.flush()) { }
    }
    void Libera() { QFile::remove(file(QStringLiteral("riempitivo"))); }

private:
    QTemporaryDir cartella_;
    bool montato_ = false;
};

} // namespace pn::test
