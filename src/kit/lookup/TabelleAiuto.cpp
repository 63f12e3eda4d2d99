/*
 * Keeps a fixed list of table descriptions and answers lookups against it. DescrizioneDi turns an
 * identifier or table name into a pointer to one entry, and the other functions take that entry to
 * work on columns and codes. ColonnaNota checks a single name against the catalogue, and
 * ColonneNote runs it over a comma-separated list. PartiCodice cuts a code into as many parts as
 * the account entry or a one-column entry needs. The list is built once and shared by all callers.
 */
#include "kit/lookup/TabelleAiuto.h"

#include "platform/db/Catalogo.h"

namespace pn {

namespace {

// The defaults let a plain entry give just identifier, table and code column, as "Moneta" does; it
// then has no further list columns and no kind column.
DescrizioneTabella D(const char *id, const char *tabella, QStringList codici,
    const char *descr = "Descrizione", QStringList lista = {}, QStringList titoli = {}, const char *tipo = "")
{
    return DescrizioneTabella { QString::fromLatin1(id), QString::fromLatin1(tabella), std::move(codici),
        QString::fromLatin1(descr), std::move(lista), std::move(titoli), QString::fromLatin1(tipo) };
}

QStringList L(std::initializer_list<const char *> nomi)
{
    QStringList l;
    for (const char *n : nomi)
        l << QString::fromLatin1(n);
    return l;
}

std::vector<DescrizioneTabella> costruisci()
{
    return {
        D("Conto", "PianoConti", L({ "Gruppo", "Mastro", "Conto" }), "Descrizione", L({ "Tipo" }),
            L({ "Tipo" }), "Tipo"),
        D("Causale", "Causali", L({ "Causale" }), "Descrizione", L({ "TipoCausale" }), L({ "Tipo" })),
        D("Moneta", "Monete", L({ "Moneta" })),
        D("Iva", "TabIva", L({ "Iva" }), "Descrizione", L({ "Aliquota" }), L({ "Aliquota" })),
        D("Pagamento", "Pagamenti", L({ "Pagamento" })),
        D("PagTipi", "PagTipi", L({ "PagTipo" })),
        D("CentroDiCosto", "CentriDiCosto", L({ "CentroDiCosto" })),
        D("Contratti", "Contratti", L({ "Contratto" }), "Descrizione", L({ "CIG", "CUP" }),
            L({ "CIG", "CUP" })),
        D("BeniUsati", "BeniUsati", L({ "BeneUsato" }), "Descrizione", L({ "DescLib1" }), L({ "Chiuso" })),
        D("Cointest", "PdcCointTest", L({ "Cointest" })),
    };
}

} // namespace

const std::vector<DescrizioneTabella> &TabelleAiuto()
{
    // Built on the first call and never changed afterwards, so the pointers DescrizioneDi hands
    // out stay valid until the program ends.
    static const std::vector<DescrizioneTabella> tabelle = costruisci();
    return tabelle;
}

const DescrizioneTabella *DescrizioneDi(const QString &id)
{
    QString nome = id.trimmed();
    QString colonna;
    // "BeniUsati:BeneUsato" splits into name and column; without a colon the column stays empty
    // and the check on it below is skipped.
    if (const qsizetype p = nome.indexOf(u':'); p >= 0) {
        colonna = nome.mid(p + 1).trimmed();
        nome = nome.left(p).trimmed();
    }
    // The identifier may also be the table's own name ("PagTipi", "BeniUsati").
    for (const DescrizioneTabella &d : TabelleAiuto()) {
        if (d.id.compare(nome, Qt::CaseInsensitive) != 0 && d.tabella.compare(nome, Qt::CaseInsensitive) != 0)
            continue;
        // A named column must be the entry's single code column. "Conto:Conto" gives nullptr
        // because an account code has three columns, and the search ends there without trying
        // later entries.
        if (!colonna.isEmpty()
            && (d.CodiceComposto() || d.codici.first().compare(colonna, Qt::CaseInsensitive) != 0))
            return nullptr;
        return &d;
    }
    return nullptr;
}

QString ColonnaNota(const DescrizioneTabella &d, const QString &nome)
{
    const Tabella *t = catalogo().tabella(d.tabella);
    if (!t)
        return {};
    const Colonna *c = t->colonna(nome.trimmed());
    return c ? c->nome : QString();
}

QStringList ColonneNote(const DescrizioneTabella &d, const QString &elenco)
{
    QStringList risultato;
    for (const QString &parte : elenco.split(u',', Qt::SkipEmptyParts)) {
        const QString nome = ColonnaNota(d, parte);
        // "CIG,,CIG" yields one CIG when the table has that column: the empty part is skipped and
        // the repeat dropped.
        if (!nome.isEmpty() && !risultato.contains(nome, Qt::CaseInsensitive))
            risultato << nome;
    }
    return risultato;
}

QStringList PartiCodice(const DescrizioneTabella &d, const QString &codice)
{
    const QString testo = codice.trimmed();
    if (!d.CodiceComposto())
        return { testo };
    // Group and master have two characters each; the account is the rest.
    const QString puro = QString(testo).remove(u'-');
    // "01-01-001" loses its dashes and gives "01", "01", "001". A short code such as "01" still
    // gives three parts, the last two empty.
    return { puro.left(2), puro.mid(2, 2), puro.mid(4) };
}

} // namespace pn
