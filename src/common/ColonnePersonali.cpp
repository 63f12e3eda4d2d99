/*
 * Turns an operator's text setting into a list of grid columns whose names can be put into an SQL
 * statement. The rules built for a grid say which tables and computed names are allowed; the
 * parser takes each item apart, resolves its field through the catalogue and settles its name in
 * the grid. Items that fail at some step are collected as written, for the notice shown to the
 * operator.
 */
#include "common/ColonnePersonali.h"

#include "platform/db/Catalogo.h"
#include "platform/util/UgualeTesto.h"

#include <QRegularExpression>
#include <limits>

namespace pn {

namespace {

// PostgreSQL keeps the first 63 bytes of a name and drops the rest without a word.
constexpr qsizetype LunghezzaMassimaNome = 63;

bool Identificatore(const QString &testo)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(testo).hasMatch();
}

// Gives back the list's own spelling, not the one asked for, so the operator's upper or lower case
// does not reach the grid. Empty means not found.
QString Tra(const QStringList &nomi, const QString &nome)
{
    for (const QString &n : nomi)
        if (UgualeTesto(n, nome))
            return n;
    return {};
}

// A caption the grid can show as the column's name: printable, not too long for the server,
// without the double quote that the file engine's driver strips from result names.
bool TitoloValido(const QString &titolo)
{
    // The limit is counted in UTF-8 bytes, not characters: 40 letters "à" take 80 bytes and are
    // refused.
    if (titolo.isEmpty() || titolo.toUtf8().size() > LunghezzaMassimaNome || titolo.contains(u'"'))
        return false;
    // The loop sees UTF-16 units, so characters outside the basic plane arrive as surrogates and
    // are refused too.
    for (const QChar c : titolo)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Other_Surrogate)
            return false;
    return true;
}

// "§" and the width: empty is no width; otherwise a whole number, kept within 16 bits.
bool LeggiLarghezza(const QString &testo, int16_t &larghezza)
{
    larghezza = 0;
    if (testo.isEmpty())
        return true;
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    if (!re.match(testo).hasMatch())
        return false;
    bool ok = false;
    const qlonglong v = testo.toLongLong(&ok);
    if (!ok)
        return false;
    // 40000 becomes 32767. A number too big even for 64 bits has already been refused above rather
    // than clamped.
    larghezza = static_cast<int16_t>(
        std::clamp<qlonglong>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    return true;
}

// The field of an item as the grid names it, or empty when it names nothing the grid reads.
QString LeggiCampo(const QString &testo, const RegoleColonne &r, bool &calcolata)
{
    calcolata = false;
    // Computed names win over table columns: a bare "Conto" is the computed one, and a column of
    // that name in the lines table needs its table in front.
    const QString calcolo = Tra(r.calcolate, testo);
    if (!calcolo.isEmpty()) {
        calcolata = true;
        return calcolo;
    }
    QString tabella = r.tabellaLetta;
    QString colonna = testo;
    // Split at the first dot; a second one stays in the column part and fails the identifier test.
    const qsizetype punto = testo.indexOf(u'.');
    if (punto >= 0) {
        tabella = testo.left(punto).trimmed();
        colonna = testo.mid(punto + 1).trimmed();
        if (!Identificatore(tabella))
            return {};
        // Either lines table's name leads to the one this grid reads, so a setting can be shared
        // between the two grids.
        if (UgualeTesto(tabella, r.tabellaGemella) || UgualeTesto(tabella, r.tabellaLetta))
            tabella = r.tabellaLetta;
        else if (Tra(r.tabelleUnite, tabella).isEmpty())
            return {};
    }
    if (!Identificatore(colonna))
        return {};
    // The field returned is put together from the rules and the catalogue, not from the typed
    // text, so an unknown name cannot get into a statement.
    const Tabella *t = catalogo().tabella(tabella);
    if (!t)
        return {};
    const Colonna *c = t->colonna(colonna);
    if (!c)
        return {};
    // The read table keeps the spelling the window was given; the catalogue's for the others.
    return (UgualeTesto(tabella, r.tabellaLetta) ? r.tabellaLetta : t->nome) + u'.' + c->nome;
}

} // namespace

RegoleColonne RegoleColonneTestata(const QString &righe, const QString &righeApp, const QString &testata)
{
    RegoleColonne r;
    r.griglia = GrigliaRighe::Testata;
    r.tabellaLetta = righe;
    r.tabellaGemella = righeApp;
    r.tabelleUnite = { testata, QStringLiteral("PianoConti"), QStringLiteral("CentriDiCosto"),
        QStringLiteral("TabIva") };
    r.calcolate = { QStringLiteral("Conto"), QStringLiteral("Dare"), QStringLiteral("Avere"),
        QStringLiteral("ImpMonCorr"), QStringLiteral("Protocollo"), QStringLiteral("Documento"),
        QStringLiteral("ContoBlakList") };
    // The keys must have the "Tabella.Colonna" form that `LeggiCampo` returns, or the alias would
    // not be matched.
    r.aliasFissi = {
        { QStringLiteral("PianoConti.Descrizione"), QStringLiteral("DescrizioneConto") },
        { QStringLiteral("TabIva.DescrizioneBreve"), QStringLiteral("Aliquota") },
        { righe + QStringLiteral(".ImpostaMon"), QStringLiteral("Imposta") },
        { righe + QStringLiteral(".DareAvere"), QStringLiteral("DareAvere") },
        { QStringLiteral("CentriDiCosto.CentrodiCosto"), QStringLiteral("CentroDiCosto") },
        { righe + QStringLiteral(".DescrAgg"), QStringLiteral("DescrizioneAggiuntiva") },
    };
    return r;
}

RegoleColonne RegoleColonneEditor(const QString &righe, const QString &righeApp, const QStringList &unite)
{
    // The two tables swap roles compared with the header's grid. No fixed aliases are set, so
    // captions given to table columns hold here.
    RegoleColonne r;
    r.griglia = GrigliaRighe::Editor;
    r.tabellaLetta = righeApp;
    r.tabellaGemella = righe;
    r.tabelleUnite = unite;
    r.calcolate = { QStringLiteral("Conto"), QStringLiteral("Dare"), QStringLiteral("Avere"),
        QStringLiteral("Protocollo"), QStringLiteral("Documento"), QStringLiteral("ControPartita") };
    return r;
}

QString ColonnaPersonale::NomeRisultato() const
{
    if (!titolo.isEmpty())
        return titolo;
    if (calcolata)
        return campo;
    return campo.mid(campo.lastIndexOf(u'.') + 1);
}

const ColonnaPersonale *ColonnePersonali::Trova(const QString &campo) const
{
    // The pointer returned points into the vector and is no longer valid once `colonne` grows.
    for (const ColonnaPersonale &c : colonne)
        if (UgualeTesto(c.campo, campo))
            return &c;
    return nullptr;
}

ColonnePersonali LeggiColonnePersonali(const QString &valore, const RegoleColonne &regole)
{
    ColonnePersonali l;
    const QString tutto = valore.trimmed();
    if (tutto.isEmpty() || tutto == QLatin1String("-"))
        return l;
    QStringList nomi; // the names the listed columns take in the grid
    // The comma splits before anything else, so a caption cannot contain one.
    for (const QString &voce : valore.split(u',')) {
        QString resto = voce.trimmed();
        if (resto.isEmpty())
            continue;
        ColonnaPersonale c;
        bool valida = true;
        // The caption is cut off before the width, so a "§" after "^" belongs to the caption.
        // "PianoConti.Descrizione§2400^Nome" gives caption "Nome", width 2400 and field
        // "PianoConti.Descrizione"; in the header's grid the fixed alias "DescrizioneConto" then
        // replaces the caption. A "^" with nothing after it makes the item invalid, while a bare
        // "§" just means no width.
        const qsizetype accento = resto.indexOf(u'^');
        if (accento >= 0) {
            c.titolo = resto.mid(accento + 1).trimmed();
            resto = resto.left(accento).trimmed();
            valida = TitoloValido(c.titolo);
        }
        const qsizetype paragrafo = resto.indexOf(QStringLiteral("§"));
        if (paragrafo >= 0) {
            valida = valida && LeggiLarghezza(resto.mid(paragrafo + 1).trimmed(), c.larghezza);
            resto = resto.left(paragrafo).trimmed();
        }
        if (valida)
            c.campo = LeggiCampo(resto, regole, c.calcolata);
        // A bad caption or width left the field empty, so this one test catches it along with
        // unknown fields. Of repeated fields the first stays.
        if (c.campo.isEmpty() || l.Trova(c.campo)) {
            l.scartate << voce.trimmed();
            continue;
        }
        // A computed column keeps its own name; a fixed one its fixed alias.
        if (c.calcolata)
            c.titolo.clear();
        for (const auto &[espressione, alias] : regole.aliasFissi)
            if (UgualeTesto(c.campo, espressione))
                c.titolo = alias;
        // Checked only after aliases are settled, because the final name must be unique in the
        // grid. Same-named columns of two tables clash unless a caption tells them apart.
        if (!Tra(nomi, c.NomeRisultato()).isEmpty()) {
            l.scartate << voce.trimmed();
            continue;
        }
        nomi << c.NomeRisultato();
        l.colonne.push_back(std::move(c));
    }
    l.inVigore = !l.colonne.empty();
    return l;
}

QString AvvisoColonneScartate(const QStringList &scartate)
{
    if (scartate.isEmpty())
        return {};
    QStringList voci;
    for (const QString &s : scartate)
        voci << u'"' + s + u'"';
    return (scartate.size() == 1 ? QStringLiteral("Colonna personale non valida ignorata: ")
                                 : QStringLiteral("Colonne personali non valide ignorate: "))
        + voci.join(QStringLiteral(", "));
}

QString IdentificatoreSql(const QString &nome)
{
    QString n = nome;
    // Doubling keeps an inner quote from ending the identifier: a"b becomes "a""b".
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

} // namespace pn
