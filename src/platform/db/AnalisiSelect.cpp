/*
 * Reads the text of a SELECT just far enough to name its tables and the column each select-list
 * item comes from. AnalizzaSelect cuts the text into tokens that carry their parenthesis depth,
 * walks the select list to the outer FROM, handing each item's tokens to voce, then walks the
 * table references to the next outer clause or the end. No state is kept between calls. The result
 * is marked valid only at the very end, so an early return can leave items or tables partly
 * filled: test valida first.
 */
#include "platform/db/AnalisiSelect.h"

#include <QStringList>

namespace pn {

namespace {

enum class TipoToken { Parola, Testo, Simbolo };

struct Token
{
    TipoToken tipo;
    QString testo;
    int profondita; // parentheses open before it
};

std::vector<Token> tokenizza(const QString &s)
{
    std::vector<Token> t;
    int prof = 0;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            // A doubled quote belongs to the literal, so 'l''anno' stays one token. A literal
            // never closed runs to the end of the text; i then passes s.size() and the loop ends.
            qsizetype j = i + 1;
            while (j < s.size()) {
                if (s[j] == u'\'' && j + 1 < s.size() && s[j + 1] == u'\'')
                    j += 2;
                else if (s[j] == u'\'')
                    break;
                else
                    ++j;
            }
            t.push_back({ TipoToken::Testo, s.mid(i, j - i + 1), prof });
            i = j + 1;
        } else if (c == u'"' || c == u'[' || c == u'`') {
            // The delimiters are dropped, so [Anno] and Anno give the same token; a name never
            // closed takes the rest of the text.
            const QChar fine = c == u'[' ? u']' : c;
            qsizetype j = s.indexOf(fine, i + 1);
            if (j < 0)
                j = s.size();
            t.push_back({ TipoToken::Parola, s.mid(i + 1, j - i - 1), prof });
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'$') {
            qsizetype j = i;
            while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'$'))
                ++j;
            t.push_back({ TipoToken::Parola, s.mid(i, j - i), prof });
            i = j;
        } else {
            // Lowering the depth before the push and raising it after gives both parentheses of a
            // pair the outer depth: in F(A,B) they have 0, while A, the comma and B have 1, which
            // keeps that comma from splitting the select list.
            if (c == u')')
                --prof;
            t.push_back({ TipoToken::Simbolo, QString(c), prof });
            if (c == u'(')
                ++prof;
            ++i;
        }
    }
    return t;
}

bool e(const Token &t, const char *parola)
{
    return t.tipo == TipoToken::Parola && t.testo.compare(QLatin1String(parola), Qt::CaseInsensitive) == 0;
}

bool simbolo(const Token &t, char16_t c)
{
    return t.tipo == TipoToken::Simbolo && t.testo[0] == c;
}

bool parolaChiave(const Token &t)
{
    static const char *const chiavi[]
        = { "ON", "INNER", "LEFT", "RIGHT", "OUTER", "FULL", "CROSS", "JOIN", "WHERE", "GROUP", "ORDER",
              "HAVING", "LIMIT", "UNION", "AS", "USING", "NATURAL", "SELECT", "FROM", "AND", "OR" };
    for (const char *k : chiavi)
        if (e(t, k))
            return true;
    return false;
}

bool identificatore(const Token &t)
{
    // Without the key-word test, LEFT in "FROM A LEFT JOIN B" would become the alias of A; the
    // digit test keeps a number from passing as a column.
    return t.tipo == TipoToken::Parola && !t.testo.isEmpty() && !t.testo[0].isDigit() && !parolaChiave(t);
}

VoceSelect voce(const std::vector<Token> &t)
{
    VoceSelect v;
    const size_t n = t.size();
    if (n == 1 && simbolo(t[0], u'*')) {
        v.tutte = true;
        return v;
    }
    if (n == 3 && identificatore(t[0]) && simbolo(t[1], u'.') && simbolo(t[2], u'*')) {
        v.tutte = true;
        v.qualificatore = t[0].testo;
        return v;
    }
    // A trailing alias, with or without AS.
    size_t fine = n;
    // For T.Anno AS A, n is 5: nome becomes A and fine 3, so the tokens left give qualificatore T
    // and colonna Anno below.
    if (n >= 2 && e(t[n - 2], "AS") && t[n - 1].tipo == TipoToken::Parola) {
        v.nome = t[n - 1].testo;
        fine = n - 2;
    } else if (n >= 2 && identificatore(t[n - 1]) && (t[n - 2].tipo == TipoToken::Parola)
        && !simbolo(t[n - 2], u'.')) {
        v.nome = t[n - 1].testo;
        fine = n - 1;
    } else if (n >= 4 && identificatore(t[n - 1]) && t[n - 2].tipo == TipoToken::Parola
        && simbolo(t[n - 3], u'.')) {
        // "T.col alias"
        v.nome = t[n - 1].testo;
        fine = n - 1;
    }
    if (fine == 1 && identificatore(t[0])) {
        v.colonna = t[0].testo;
    } else if (fine == 3 && identificatore(t[0]) && simbolo(t[1], u'.') && t[2].tipo == TipoToken::Parola) {
        v.qualificatore = t[0].testo;
        v.colonna = t[2].testo;
    }
    if (v.nome.isEmpty())
        v.nome = v.colonna;
    return v;
}

} // namespace

AnalisiSelect AnalizzaSelect(const QString &sql)
{
    AnalisiSelect a;
    const std::vector<Token> t = tokenizza(sql);
    size_t i = 0;
    if (t.empty() || !e(t[0], "SELECT"))
        return a;
    i = 1;
    while (i < t.size() && (e(t[i], "DISTINCT") || e(t[i], "ALL")))
        ++i;
    if (i < t.size() && e(t[i], "TOP")) // a file-database habit; tolerated, read past it
        i += 2;

    // Select list up to FROM at the outer level.
    std::vector<Token> corrente;
    // A FROM or comma inside parentheses, as in a sub-query used as an item, has depth 1 or more
    // and stays in that item.
    for (; i < t.size(); ++i) {
        if (t[i].profondita == 0 && e(t[i], "FROM"))
            break;
        if (t[i].profondita == 0 && simbolo(t[i], u',')) {
            a.voci.push_back(voce(corrente));
            corrente.clear();
        } else {
            corrente.push_back(t[i]);
        }
    }
    if (corrente.empty() || i >= t.size())
        return a;
    a.voci.push_back(voce(corrente));
    ++i; // FROM

    // Table references: a name after FROM, JOIN, "," or "(", with an optional alias.
    bool attesaTabella = true;
    for (; i < t.size(); ++i) {
        const Token &k = t[i];
        if (k.profondita == 0
            && (e(k, "WHERE") || e(k, "GROUP") || e(k, "ORDER") || e(k, "HAVING") || e(k, "LIMIT")
                || e(k, "UNION")))
            break;
        if (e(k, "SELECT"))
            return a; // a sub-query in FROM: not understood
        // An opening parenthesis announces a table too, so "FROM (A CROSS JOIN B)" yields both A
        // and B.
        if (e(k, "JOIN") || simbolo(k, u',') || simbolo(k, u'(')) {
            attesaTabella = true;
            continue;
        }
        if (e(k, "ON")) {
            attesaTabella = false;
            continue;
        }
        if (attesaTabella && identificatore(k)) {
            TabellaFrom tab { k.testo, {} };
            size_t j = i + 1;
            if (j < t.size() && e(t[j], "AS"))
                ++j;
            if (j < t.size() && identificatore(t[j])) {
                tab.alias = t[j].testo;
                i = j;
            }
            a.tabelle.push_back(tab);
            attesaTabella = false;
        }
    }
    a.valida = !a.tabelle.empty();
    return a;
}

} // namespace pn
