/*
 * Shows the lines of one entry in a read-only grid and reads the entry's debit totals. Apri
 * composes the statement for the connection's dialect and opens the model on it; the composed
 * query is kept because FormatColDett needs its column list to place the personal widths.
 * FormatColDett looks the other columns up by name and skips absent ones, so one layout serves
 * statements with different columns, but it has to run after Apri. LeggiTotaliDare does not touch
 * the model and runs a query of its own.
 */
#include "header/GrigliaTestata.h"

#include "contesto/Contesto.h"
#include "kit/ui/Twips.h"
#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"

#include <QHeaderView>
#include <QTableView>
#include <utility>

namespace pn {

namespace {

// Lines of an entry read at a time: nearly every entry comes in one page, and is counted with it.
constexpr int RighePagina = 1000;

// The fixed layout of the grid, in twips.
struct LarghezzaFissa
{
    const char *colonna;
    int twips;
};
constexpr LarghezzaFissa LarghezzeFisse[] = {
    { "Conto", 1000 },
    { "DescrizioneConto", 3000 },
    { "Dare", 1200 },
    { "Avere", 1200 },
    { "Aliquota", 1000 },
    { "Imposta", 1000 },
    { "DareAvere", 400 },
    { "CentroDiCosto", 1000 },
    { "DescrizioneAggiuntiva", 2500 },
    { "ImpMonCorr", 1000 },
    { "Protocollo", 1400 },
    { "Documento", 1400 },
};

// The captions of the columns whose names are not words.
constexpr std::pair<const char *, const char *> TitoliGriglia[] = {
    { "DescrizioneConto", "Descrizione conto" },
    { "DareAvere", "D/A" },
    { "CentroDiCosto", "Centro di costo" },
    { "DescrizioneAggiuntiva", "Descrizione aggiuntiva" },
    { "ImpMonCorr", "Importo moneta di conto" },
};

} // namespace

GrigliaTestata::GrigliaTestata()
{
    modello_.ImpostaPagina(RighePagina, 4);
}

void GrigliaTestata::Apri(DbConn &conn, const QString &chiave, const RichiestaGrigliaTestata &r)
{
    query_ = ComponiGrigliaTestata(r, conn.dialetto(chiave));
    modello_.Apri(conn, chiave, query_.lista);
}

void GrigliaTestata::Svuota()
{
    // Query and model are emptied together, so no column list outlives the lines it describes.
    query_ = {};
    modello_.Chiudi();
}

void GrigliaTestata::FormatColDett(QTableView &griglia, const FormatiGrigliaTestata &formati, double fattore)
{
    // A factor of zero or less counts as 1, which keeps the columns from collapsing. With 1.5,
    // "Conto" gets 1000 * 1.5 = 1500 twips before the conversion to pixels.
    const double f = fattore > 0 ? fattore : 1.0;
    const auto larghezza
        = [&](int colonna, double twips) { griglia.setColumnWidth(colonna, TwipsInPixel(twips * f)); };
    for (const LarghezzaFissa &l : LarghezzeFisse) {
        const int c = modello_.IndiceColonna(QString::fromLatin1(l.colonna));
        if (c >= 0)
            larghezza(c, l.twips);
    }
    // Amounts right-aligned, the account in the chart's form, captions in words.
    for (const auto &[nome, formato] :
        { std::pair { "Dare", formati.importiMoneta }, { "Avere", formati.importiMoneta },
            { "Imposta", formati.importiMoneta }, { "ImpMonCorr", formati.importiDitta } }) {
        const int c = modello_.IndiceColonna(QString::fromLatin1(nome));
        if (c >= 0) {
            modello_.ImpostaFormato(c, formato);
            modello_.ImpostaAllineamento(c, Qt::AlignRight);
        }
    }
    if (const int c = modello_.IndiceColonna(QStringLiteral("Conto")); c >= 0)
        modello_.ImpostaFormato(c, QStringLiteral("Conto"));
    for (const auto &[nome, titolo] : TitoliGriglia)
        if (const int c = modello_.IndiceColonna(QString::fromLatin1(nome)); c >= 0)
            modello_.ImpostaTitolo(c, QString::fromUtf8(titolo));

    // The personal columns come first, in the order of the list.
    int posizione = 0;
    // The personal columns lead the list, so the position in it is also the grid column and the
    // first other column ends the loop. A width below 1 leaves the fixed one in place: widths 900,
    // 0 and 1500 change columns 0 and 2.
    for (const ColonnaGrigliaTestata &c : query_.colonne) {
        if (!c.personale)
            break;
        if (c.larghezza >= 1)
            larghezza(posizione, c.larghezza);
        ++posizione;
    }

    // The view keeps its hidden state by column position, and another statement may have a
    // different column there. Showing every column first stops a wanted one from staying hidden.
    for (int c = 0; c < modello_.columnCount(); ++c)
        griglia.setColumnHidden(c, false);
    if (const int c = modello_.IndiceColonna(QStringLiteral("ContoBlakList")); c >= 0)
        griglia.setColumnHidden(c, true);
}

QVariant GrigliaTestata::PrimaRiga(const QString &colonna) const
{
    const int c = modello_.IndiceColonna(colonna);
    // An unknown column and an empty grid give the same invalid value, which callers turn into an
    // empty text.
    if (c < 0 || modello_.rowCount() == 0)
        return {};
    return modello_.Valore(0, c);
}

TotaliDare GrigliaTestata::LeggiTotaliDare(
    DbConn &conn, const QString &chiave, const RichiestaGrigliaTestata &r)
{
    TotaliDare t;
    Lettura l = conn.Leggi(chiave, QueryTotaliDare(r), {}, false);
    if (!l.next())
        return t;
    const Utilita &u = ggUtil();
    // The values are read by position, so QueryTotaliDare has to keep the order count, entry
    // currency, management currency.
    t.righe = l.value(0).toInt();
    t.importoMon = u.CValuta(l.value(1));
    t.importo = u.CValuta(l.value(2));
    return t;
}

} // namespace pn
