// Build check: SQL text takes its values in one pass of QString::arg(). A value that went through
// the typed formatter (FormatSql and the helpers built on it) and then meets another .arg() gets
// its "%1", "%9", "%10" read as place markers: a document number "12%9" breaks the statement and
// "F%10" looks for another document. Refused, each named with its file and line:
//   - a chain of .arg() calls over SQL text (a literal holding SQL words);
//   - a chain whose pass before the last takes a formatted value;
//   - an .arg() over an expression or a variable that already holds a formatted value.
// Usage: ControllaArgSql [--timbro FILE] SOURCE...; writes FILE when every source passes.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Tipo { Nome, Testo, Carattere, Numero, Segno };

struct Token
{
    Tipo tipo;
    std::string testo; // a literal's content without its quotes
    int riga;
};

std::vector<Token> Tokens(const std::string &s)
{
    std::vector<Token> t;
    int riga = 1;
    bool inizioRiga = true;
    size_t i = 0;
    const auto avanza = [&](size_t fino) {
        for (; i < fino && i < s.size(); ++i)
            if (s[i] == '\n')
                ++riga;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            inizioRiga = true;
            avanza(i + 1);
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (inizioRiga && c == '#') { // a preprocessor line, with its continuations
            size_t j = i;
            while (j < s.size() && !(s[j] == '\n' && s[j - 1] != '\\'))
                ++j;
            avanza(j);
            continue;
        }
        inizioRiga = false;
        if (s.compare(i, 2, "//") == 0) {
            avanza(s.find('\n', i) == std::string::npos ? s.size() : s.find('\n', i));
            continue;
        }
        if (s.compare(i, 2, "/*") == 0) {
            const size_t fine = s.find("*/", i + 2);
            avanza(fine == std::string::npos ? s.size() : fine + 2);
            continue;
        }
        if (c == '"' || c == '\'') {
            const int r = riga;
            size_t j = i + 1;
            std::string contenuto;
            while (j < s.size() && s[j] != c && s[j] != '\n') {
                if (s[j] == '\\' && j + 1 < s.size())
                    contenuto += s[j++];
                contenuto += s[j++];
            }
            avanza(j + 1);
            t.push_back({ c == '"' ? Tipo::Testo : Tipo::Carattere, contenuto, r });
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_'))
                ++j;
            const std::string nome = s.substr(i, j - i);
            i = j;
            // The prefix of a literal (u"", u8"", L"") belongs to it.
            if (i < s.size() && s[i] == '"' && (nome == "u" || nome == "u8" || nome == "U" || nome == "L"))
                continue;
            t.push_back({ Tipo::Nome, nome, riga });
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < s.size()
                && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '.' || s[j] == '_'
                    || s[j] == '\''))
                ++j;
            t.push_back({ Tipo::Numero, s.substr(i, j - i), riga });
            i = j;
            continue;
        }
        if (s.compare(i, 2, "::") == 0 || s.compare(i, 2, "->") == 0 || s.compare(i, 2, "==") == 0
            || s.compare(i, 2, "+=") == 0 || s.compare(i, 2, "!=") == 0 || s.compare(i, 2, "<=") == 0
            || s.compare(i, 2, ">=") == 0) {
            t.push_back({ Tipo::Segno, s.substr(i, 2), riga });
            i += 2;
            continue;
        }
        t.push_back({ Tipo::Segno, std::string(1, c), riga });
        ++i;
    }
    // Adjacent literals are one.
    std::vector<Token> uniti;
    for (Token &k : t) {
        if (k.tipo == Tipo::Testo && !uniti.empty() && uniti.back().tipo == Tipo::Testo)
            uniti.back().testo += k.testo;
        else
            uniti.push_back(std::move(k));
    }
    return uniti;
}

bool ParolaChiave(const std::string &s)
{
    static const std::set<std::string> parole { "if", "while", "for", "switch", "return", "catch", "sizeof",
        "decltype", "else", "do", "case", "new", "delete", "throw", "co_return", "static_assert" };
    return parole.count(s) > 0;
}

bool Segno(const std::vector<Token> &t, size_t i, const char *s)
{
    return i < t.size() && t[i].tipo == Tipo::Segno && t[i].testo == s;
}

bool Nome(const std::vector<Token> &t, size_t i, const char *s = nullptr)
{
    return i < t.size() && t[i].tipo == Tipo::Nome && (!s || t[i].testo == s);
}

// The token that closes the bracket opened at `i` ("(" or "{"), or the end.
size_t Chiusa(const std::vector<Token> &t, size_t i)
{
    const std::string apre = t[i].testo, chiude = apre == "(" ? ")" : "}";
    int livello = 0;
    for (size_t j = i; j < t.size(); ++j) {
        if (Segno(t, j, apre.c_str()))
            ++livello;
        else if (Segno(t, j, chiude.c_str()) && --livello == 0)
            return j;
    }
    return t.size();
}

// The token that opens the bracket closed at `i`.
size_t Aperta(const std::vector<Token> &t, size_t i)
{
    int livello = 0;
    for (size_t j = i + 1; j-- > 0;) {
        if (Segno(t, j, ")"))
            ++livello;
        else if (Segno(t, j, "(") && --livello == 0)
            return j;
    }
    return 0;
}

// SQL text: a statement word in any case, or a clause word or function of SQL in capitals.
bool TestoSql(const std::string &s)
{
    static const std::regex parole(
        R"((^|[^A-Za-z_0-9.])(([Ss][Ee][Ll][Ee][Cc][Tt]|[Ii][Nn][Ss][Ee][Rr][Tt]|)"
        R"([Uu][Pp][Dd][Aa][Tt][Ee]|[Dd][Ee][Ll][Ee][Tt][Ee]|[Ff][Rr][Oo][Mm]|)"
        R"([Ww][Hh][Ee][Rr][Ee])|AND|OR|NOT|JOIN|SET|VALUES|CASE|WHEN|NULL|IN|LIKE|)"
        R"(BETWEEN|EXISTS|COALESCE|NULLIF|REPLACE|CAST|UPPER|SUM|MIN|MAX|COUNT|CREATE|DROP|ALTER|TABLE|INDEX|)"
        R"(AS|ON|BY|GROUP|ORDER|HAVING|UNION|DISTINCT)($|[^A-Za-z_0-9]))");
    return std::regex_search(s, parole);
}

struct File
{
    std::string nome;
    std::vector<Token> t;
};

class Controllo
{
public:
    // The formatter and the helpers every layer sees.
    std::set<std::string> formattatori { "FormatSql", "SqlTesto", "LitSql", "TestoUgualeOVuoto",
        "EntrataSql" };

    // The functions and lambdas of a file whose body returns a formatted value are formatters
    // too, for that file (and, from a header, for every file).
    std::set<std::string> Formattatori(const std::vector<Token> &t, std::set<std::string> noti) const
    {
        for (bool nuovi = true; nuovi;) {
            nuovi = false;
            for (size_t i = 0; i + 1 < t.size(); ++i) {
                if (!Nome(t, i) || noti.count(t[i].testo) || ParolaChiave(t[i].testo))
                    continue;
                size_t corpo = t.size();
                if (Segno(t, i + 1, "=") && Segno(t, i + 2, "[")) { // name = [...](...) { ... }
                    for (size_t j = i + 2; j < t.size() && !Segno(t, j, ";"); ++j)
                        if (Segno(t, j, "{")) {
                            corpo = j;
                            break;
                        }
                } else if (Segno(t, i + 1, "(") && i > 0
                    && (t[i - 1].tipo == Tipo::Nome || Segno(t, i - 1, "&") || Segno(t, i - 1, "*")
                        || Segno(t, i - 1, ">"))) { // type name(...) [const] { ... }
                    size_t j = Chiusa(t, i + 1) + 1;
                    while (Nome(t, j, "const") || Nome(t, j, "noexcept") || Nome(t, j, "override"))
                        ++j;
                    if (Segno(t, j, "{"))
                        corpo = j;
                }
                if (corpo >= t.size())
                    continue;
                const size_t fine = Chiusa(t, corpo);
                bool formatta = false;
                for (size_t j = corpo; j < fine && !formatta; ++j)
                    if (Nome(t, j, "return"))
                        for (size_t k = j + 1; k < fine && !Segno(t, k, ";") && !formatta; ++k)
                            formatta = Chiama(t, k, noti);
                if (formatta) {
                    noti.insert(t[i].testo);
                    nuovi = true;
                }
            }
        }
        return noti;
    }

    void Esamina(const File &f, const std::set<std::string> &noti)
    {
        const std::vector<Token> &t = f.t;
        // The .arg( calls, each with its closing bracket; a chain is a run of them end to end.
        std::vector<std::pair<size_t, size_t>> chiamate;
        for (size_t i = 0; i + 2 < t.size(); ++i)
            if (Segno(t, i, ".") && Nome(t, i + 1, "arg") && Segno(t, i + 2, "("))
                chiamate.push_back({ i, Chiusa(t, i + 2) });
        std::map<size_t, size_t> catenaDi; // closing bracket -> index of the chain
        std::vector<std::vector<std::pair<size_t, size_t>>> catene;
        for (const auto &c : chiamate) {
            const auto prima = catenaDi.find(c.first - 1);
            size_t n;
            if (prima != catenaDi.end()) {
                n = prima->second;
            } else {
                n = catene.size();
                catene.emplace_back();
            }
            catene[n].push_back(c);
            catenaDi[c.second] = n;
        }
        for (const auto &catena : catene) {
            const size_t punto = catena.front().first;
            const Ricevente r = ricevente(t, punto, noti);
            const int riga = t[punto].riga;
            if (catena.size() > 1 && r.sql)
                errore(f, riga, "testo SQL che passa per più di un .arg()");
            else if (r.formattato)
                errore(f, riga, ".arg() su un testo che contiene già un valore formattato");
            for (size_t k = 0; k + 1 < catena.size(); ++k)
                if (contiene(t, catena[k].first + 3, catena[k].second, noti).formattato) {
                    errore(f, t[catena[k].first].riga, "valore formattato seguito da un altro .arg()");
                    break;
                }
        }
    }

    std::vector<std::string> errori;

private:
    struct Contenuto
    {
        bool sql = false;
        bool formattato = false;
    };
    using Ricevente = Contenuto;

    static bool Chiama(const std::vector<Token> &t, size_t i, const std::set<std::string> &noti)
    {
        return Nome(t, i) && noti.count(t[i].testo) && Segno(t, i + 1, "(");
    }

    void errore(const File &f, int riga, const char *testo)
    {
        errori.push_back(f.nome + ":" + std::to_string(riga) + ": " + testo);
    }

    // What the tokens from `da` to `a` (excluded) hold: SQL text, a formatted value; a variable
    // that stands in the expression itself (not as the argument of a call, whose result it does
    // not make) counts with what was given to it before.
    Contenuto contiene(const std::vector<Token> &t, size_t da, size_t a, const std::set<std::string> &noti,
        int profondita = 0) const
    {
        Contenuto c;
        int livello = 0;
        for (size_t i = da; i < a && i < t.size(); ++i) {
            if (Segno(t, i, "("))
                ++livello;
            else if (Segno(t, i, ")"))
                --livello;
            if (t[i].tipo == Tipo::Testo && TestoSql(t[i].testo))
                c.sql = true;
            if (Chiama(t, i, noti))
                c.formattato = true;
            if (profondita < 3 && livello == 0 && Nome(t, i) && !Segno(t, i + 1, "(") && !Segno(t, i - 1, ".")
                && !Segno(t, i - 1, "->") && !Segno(t, i - 1, "::")) {
                const Contenuto v = variabile(t, i, noti, profondita + 1);
                c.sql = c.sql || v.sql;
                c.formattato = c.formattato || v.formattato;
            }
        }
        return c;
    }

    // What a variable used at `uso` was given: every "name =" and "name +=" back to its
    // declaration ("Type name =", "Type name {", "Type name;").
    Contenuto variabile(
        const std::vector<Token> &t, size_t uso, const std::set<std::string> &noti, int profondita) const
    {
        Contenuto c;
        const std::string &nome = t[uso].testo;
        for (size_t i = uso; i-- > 0;) {
            if (!Nome(t, i) || t[i].testo != nome || Segno(t, i - 1, ".") || Segno(t, i - 1, "->"))
                continue;
            const bool dichiarata = i > 0
                && (t[i - 1].tipo == Tipo::Nome || Segno(t, i - 1, "&") || Segno(t, i - 1, ">")
                    || Segno(t, i - 1, "*"))
                && !Nome(t, i - 1, "return");
            if (Segno(t, i + 1, "=") || Segno(t, i + 1, "+=") || (dichiarata && Segno(t, i + 1, "{"))) {
                size_t fine = i + 2;
                int livello = 0;
                for (; fine < t.size(); ++fine) {
                    if (Segno(t, fine, "(") || Segno(t, fine, "{"))
                        ++livello;
                    else if (Segno(t, fine, ")") || Segno(t, fine, "}")) {
                        if (--livello < 0)
                            break;
                    } else if (livello == 0 && (Segno(t, fine, ";") || Segno(t, fine, ",")))
                        break;
                }
                const Contenuto v = contiene(t, i + 2, fine, noti, profondita);
                c.sql = c.sql || v.sql;
                c.formattato = c.formattato || v.formattato;
            }
            if (dichiarata)
                break;
        }
        return c;
    }

    // What the text before the first .arg( of a chain holds.
    Ricevente ricevente(const std::vector<Token> &t, size_t punto, const std::set<std::string> &noti) const
    {
        if (punto == 0)
            return {};
        const size_t prima = punto - 1;
        if (t[prima].tipo == Tipo::Testo)
            return { TestoSql(t[prima].testo), false };
        if (Nome(t, prima))
            return variabile(t, prima, noti, 1);
        if (!Segno(t, prima, ")"))
            return {};
        const size_t apre = Aperta(t, prima);
        if (apre > 0 && Nome(t, apre - 1)) {
            const std::string &funzione = t[apre - 1].testo;
            if (funzione == "QStringLiteral" || funzione == "QLatin1String" || funzione == "QString"
                || funzione == "QLatin1StringView" || funzione == "QStringView")
                return contiene(t, apre + 1, prima, noti, 3);
            if (noti.count(funzione))
                return { false, true };
        }
        // A bracketed expression or what a call gives back: what it is made of.
        return contiene(t, apre + 1, prima, noti);
    }
};

} // namespace

int main(int argc, char **argv)
{
    std::string timbro;
    std::vector<File> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--timbro" && i + 1 < argc) {
            timbro = argv[++i];
            continue;
        }
        std::ifstream in(a, std::ios::binary);
        if (!in) {
            std::cerr << a << ": non leggibile\n";
            return 2;
        }
        std::stringstream s;
        s << in.rdbuf();
        files.push_back({ a, Tokens(s.str()) });
    }
    Controllo c;
    std::set<std::string> comuni = c.formattatori;
    for (const File &f : files)
        if (f.nome.size() > 2 && f.nome.compare(f.nome.size() - 2, 2, ".h") == 0)
            comuni = c.Formattatori(f.t, comuni);
    for (const File &f : files)
        c.Esamina(f, c.Formattatori(f.t, comuni));
    if (!c.errori.empty()) {
        std::cerr
            << "Testo SQL e .arg(): i valori si legano, o passano per il formattatore in un solo .arg()";
        for (const std::string &e : c.errori)
            std::cerr << "\n  " << e;
        std::cerr << '\n';
        return 1;
    }
    if (!timbro.empty())
        std::ofstream(timbro) << "ok\n";
    return 0;
}
