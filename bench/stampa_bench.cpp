// The print engine rendering a list of 10,000 rows (four columns) to a PDF file: pagination,
// drawing and Qt's PDF writer, timed beside the floor, Qt's bare QTextDocument holding the same
// table as a text table and printed to the same kind of PDF writer, in the same run. Reports
// milliseconds per PDF and the ratio to the floor.

#include "Banco.h"

#include "kit/stampa/MotoreStampa.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>

using namespace pn;
using namespace pn::banco;

namespace {

// An in-memory list model feeds the same cell texts to two ways of making a PDF: the print engine,
// which reads it as a Qt model, and a QTextDocument table filled cell by cell. Two lambdas time
// one full PDF each, Confronta() runs them against each other, and its result supplies the
// iteration time and the reported figures. The model is built once, before either clock starts.
constexpr int Righe = 10000;

// The rows of the benchmark, from a fixed seed: number, description, amount, note.
class ListaBancoStampa : public QAbstractTableModel
{
public:
    ListaBancoStampa()
    {
        std::mt19937 gen(20260101);
        std::uniform_int_distribution<int> centesimi(0, 10000000);
        for (int r = 0; r < Righe; ++r) {
            // Cents over 100, so the amounts run from 0.00 to 100,000.00.
            importi_.push_back(centesimi(gen) / 100.0);
            testi_.push_back(QStringLiteral("Registrazione %1 del giornale").arg(r + 1));
        }
    }
    // A valid parent is a cell, and cells of a flat table have no children; the same holds for the
    // columns.
    int rowCount(const QModelIndex &g = {}) const override { return g.isValid() ? 0 : Righe; }
    int columnCount(const QModelIndex &g = {}) const override { return g.isValid() ? 0 : 4; }
    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override
    {
        if (o != Qt::Horizontal || ruolo != Qt::DisplayRole)
            return {};
        return Testata(s);
    }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        // Display and edit give the same text; any other role gets an empty value, so the model
        // imposes no font, colour or alignment.
        if (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole)
            return {};
        return Testo(i.row(), i.column());
    }
    static QString Testata(int c)
    {
        static const QStringList t { QStringLiteral("Numero"), QStringLiteral("Descrizione"),
            QStringLiteral("Importo"), QStringLiteral("Nota") };
        return t.value(c);
    }
    // Both data() and the floor take their texts here, so the cost of formatting falls on both
    // sides. The row must lie between 0 and Righe - 1, as the vectors are read without a check.
    QString Testo(int r, int c) const
    {
        switch (c) {
        case 0:
            return QString::number(r + 1);
        case 1:
            return testi_[size_t(r)];
        case 2:
            // Italian separators with two decimals: 12345.6 becomes "12.345,60".
            return QLocale(QLocale::Italian).toString(importi_[size_t(r)], 'f', 2);
        default:
            return QStringLiteral("N");
        }
    }

private:
    std::vector<double> importi_;
    std::vector<QString> testi_;
};

void BM_StampaPdf(benchmark::State &state)
{
    QTemporaryDir cartella;
    const QString programma = cartella.filePath(QStringLiteral("motore.pdf"));
    const QString pavimento = cartella.filePath(QStringLiteral("documento.pdf"));
    ListaBancoStampa lista;
    MotoreStampa motore;
    // The engine receives the address of the list, which is declared first and so outlives it.
    motore.ImpostaModello(&lista);
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    int pagine = 0;

    const Misura misuraMotore = [&] {
        const auto inizio = std::chrono::steady_clock::now();
        // The layout is computed inside the measured time, because printing needs it and the floor
        // also has to lay out its pages.
        const ImpaginazioneLista imp = motore.Impagina(font, 1, QStringLiteral("T"));
        motore.StampaSuPdf(programma, imp);
        pagine = imp.pagine;
        return SecondiDa(inizio);
    };
    const Misura misuraDocumento = [&] {
        const auto inizio = std::chrono::steady_clock::now();
        QTextDocument doc;
        doc.setDefaultFont(font);
        QTextCursor cursore(&doc);
        // One row more than the list: row 0 takes the headings, so list row r goes to table row r
        // + 1.
        QTextTable *tabella = cursore.insertTable(Righe + 1, 4);
        for (int c = 0; c < 4; ++c)
            tabella->cellAt(0, c).firstCursorPosition().insertText(ListaBancoStampa::Testata(c));
        for (int r = 0; r < Righe; ++r)
            for (int c = 0; c < 4; ++c)
                tabella->cellAt(r + 1, c).firstCursorPosition().insertText(lista.Testo(r, c));
        QPdfWriter pdf(pavimento);
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // The document has no page size of its own, so print() breaks it into pages for the A4
        // size set on the writer, which must therefore be set before.
        doc.print(&pdf);
        return SecondiDa(inizio);
    };
    for (auto _ : state) {
        const Esito e = Confronta(misuraMotore, misuraDocumento, 3);
        // Only the engine's time counts as the iteration's time; the floor enters through
        // Riporta().
        state.SetIterationTime(e.programma);
        Riporta(state, e);
    }
    state.counters["righe"] = Righe;
    // Set by the engine's lambda at each run, so it holds the page count of the last one.
    state.counters["pagine"] = pagine;
}

} // namespace

BENCHMARK(BM_StampaPdf)
    ->Name("Stampa/pdf_10000")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
