#include "platform/util/TestoDatabase.h"

namespace pn {

namespace {

// True when no character is a zero or half of a surrogate pair: one test per character and no
// branch, so that the compiler can take several at a time (every statement and bound text passes).
bool senzaSospetti(QStringView t)
{
    const char16_t *p = t.utf16();
    const qsizetype n = t.size();
    unsigned sospetti = 0;
    for (qsizetype i = 0; i < n; ++i)
        sospetti |= static_cast<unsigned>(static_cast<char16_t>(p[i] - 1) >= 0xD7FF)
            & static_cast<unsigned>(p[i] < 0xE000);
    return sospetti == 0;
}

// Where the first character that needs mending stands, or -1.
qsizetype primoDaSistemare(QStringView t)
{
    if (senzaSospetti(t))
        return -1;
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i].unicode();
        // Nearly every character is neither a zero nor half of a surrogate pair.
        if (c != 0 && (c & 0xF800) != 0xD800)
            continue;
        if (c == 0)
            return i;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(t[i + 1].unicode())) {
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c))
            return i;
    }
    return -1;
}

} // namespace

bool TestoUtf16NonValido(QStringView testo)
{
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = testo[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(testo[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            return true;
    }
    return false;
}

QString TestoPerDatabase(const QString &testo)
{
    const qsizetype inizio = primoDaSistemare(testo);
    if (inizio < 0)
        return testo;
    QString r;
    r.reserve(testo.size());
    r.append(QStringView(testo).left(inizio));
    const qsizetype n = testo.size();
    for (qsizetype i = inizio; i < n; ++i) {
        const char16_t c = testo[i].unicode();
        if (c == 0)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(testo[i + 1].unicode())) {
            r.append(testo[i]);
            r.append(testo[++i]);
        } else if (QChar::isSurrogate(c)) {
            r.append(QChar(QChar::ReplacementCharacter));
        } else {
            r.append(testo[i]);
        }
    }
    return r;
}

} // namespace pn
