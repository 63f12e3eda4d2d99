/*
 * Builds the small pieces of SQL text that statements are put together from. Literals go through
 * the shared formatter, and column expressions are wrapped in COALESCE so that Null reads as text.
 * A single character walk, aware of quotes and brackets, serves both the splitting of lists and
 * the check of balance.
 */
#include "platform/db/TestiSql.h"

#include "platform/db/Dialetto.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

namespace pn {

QString SqlImporto(const Valuta &importo)
{
    return ggUtil().FormatSql(QVariant::fromValue(importo), tiposql::Importo);
}

QString SqlTesto(const QString &testo)
{
    return ggUtil().FormatSql(testo, tiposql::Testo);
}

bool TestoNullo(const QVariant &valore)
{
    return !valore.isValid() || valore.isNull() || Vuoto(valore.toString());
}

QString SqlTestoONull(const QVariant &valore)
{
    return TestoNullo(valore) ? QStringLiteral("NULL") : SqlTesto(valore.toString());
}

QString SqlTestoNonNullo(const QString &colonna)
{
    return QStringLiteral("COALESCE(%1, '')").arg(colonna);
}

QString SqlNumeroTesto(const QString &colonna)
{
    return QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(12)), '')").arg(colonna);
}

QString SqlDataTesto(const Dialetto &dialetto, const QString &colonna)
{
    return SqlTestoNonNullo(dialetto.DataTesto(colonna));
}

namespace {

// Walks the text, handing `passo` each character with the bracket level after it and whether it
// stands inside quotes (brackets there do not count); stops when `passo` says so. Returns whether
// the quotes were all closed.
template<typename Passo> bool scorri(const QString &testo, Passo &&passo)
{
    // A doubled quote needs no case of its own: in 'a''b' the second mark closes the quotes and
    // the third opens them again, and both are reported as quoted.
    int livello = 0;
    QChar virgolette;
    for (const QChar c : testo) {
        const bool citato = !virgolette.isNull();
        if (citato) {
            if (c == virgolette)
                virgolette = QChar();
        } else if (c == u'\'' || c == u'"') {
            virgolette = c;
        } else if (c == u'(') {
            ++livello;
        } else if (c == u')') {
            --livello;
        }
        if (!passo(c, livello, citato || !virgolette.isNull()))
            break;
    }
    return virgolette.isNull();
}

} // namespace

QStringList VociSql(const QString &testo)
{
    QStringList voci;
    QString voce;
    scorri(testo, [&](QChar c, int livello, bool citato) {
        // In "a, f(b, c)" the first comma stands at level 0 and splits; the second stands at level
        // 1 and stays, giving "a" and "f(b, c)".
        if (c == u',' && livello == 0 && !citato) {
            voci << voce.trimmed();
            voce.clear();
        } else {
            voce += c;
        }
        return true;
    });
    // The last item has no comma after it to push it.
    voci << voce.trimmed();
    voci.removeAll(QString());
    return voci;
}

bool ParentesiBilanciate(const QString &testo)
{
    int livello = 0;
    const bool chiuse = scorri(testo, [&](QChar, int l, bool) {
        livello = l;
        // Stopping below zero keeps the negative level, so ")(" fails although its brackets would
        // add up to zero.
        return livello >= 0;
    });
    return chiuse && livello == 0;
}

} // namespace pn
