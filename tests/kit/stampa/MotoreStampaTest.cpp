/*
 * Runs the print engine on a generated list and checks what comes out of each route: page layout,
 * PDF, delimited text, fixed-length text, a printer queue and the on-screen pages. Most tests
 * share a fixture that ties the engine to a thousand-row list, scripted printers and a temporary
 * folder. A test writes its options first, because the engine reads them when it lays out or
 * prints, then starts the print and reads the result back from the file, the recorded job or the
 * kept pages. Several tests, failed prints among them, end by checking that the global giStaAtt is
 * back to 0, since a value left over would disturb later prints.
 */
#include "kit/stampa/MotoreStampa.h"

#include "kit/stampa/ListaProvaStampa.h"
#include "kit/stampa/StampantiScriptate.h"
#include "kit/stampa/TestoPdf.h"
#include "platform/util/ErroreVb.h"
#include "support/StampaQt.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pn {
namespace {

using test::ListaStampaProva;

// Reads raw bytes, without text mode, so that the byte order mark and the CR LF endings can be
// compared as written. A file that cannot be opened gives an empty array, just like an empty file.
QByteArray LeggiFile(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The engine receives the addresses of lista and backend, so both are declared before it: members
// are built in this order and destroyed in reverse, and the engine must go first.
class MotoreStampaProva : public ::testing::Test
{
protected:
    // Column 3, "Nota", is set as hidden: the tests below get columns 0 to 3 with mode "T" and
    // only 0 to 2 with mode "V".
    MotoreStampaProva() { motore.ImpostaModello(&lista, { 3 }); }

    QString Percorso(const char *nome) const { return cartella.filePath(QString::fromUtf8(nome)); }
    // Gives the engine's own options by reference, so a setter called through it acts on the next
    // layout or print.
    OpzStampa &opz() { return motore.OpzioniStampa(); }

    QTemporaryDir cartella;
    ListaStampaProva lista { 1000 };
    test::StampantiScriptate backend;
    MotoreStampa motore { &backend };
    QFont font { QStringLiteral("DejaVu Sans"), 10 };
};

TEST_F(MotoreStampaProva, ImpaginazioneDeterministica)
{
    // The same input is laid out twice, and the two results must agree in widths, rows per page
    // and even the pixels of page 2.
    const ImpaginazioneLista a = motore.Impagina(font, 1, QStringLiteral("T"));
    const ImpaginazioneLista b = motore.Impagina(font, 1, QStringLiteral("T"));
    EXPECT_EQ(a.larghezze, b.larghezze);
    EXPECT_EQ(a.righePerPagina, b.righePerPagina);
    EXPECT_EQ(a.colonne, QList<int>({ 0, 1, 2, 3 }));
    // Integer division rounded up: with 40 rows per page it gives (1000 + 39) / 40 = 25, and with
    // 300 it gives 1299 / 300 = 4, the last page being partly filled.
    EXPECT_EQ(a.pagine, (1000 + a.righePerPagina - 1) / a.righePerPagina);
    EXPECT_GT(a.pagine, 1);
    EXPECT_EQ(a.pagina.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(a.pagina.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(motore.ImmaginePagina(a, 2), motore.ImmaginePagina(b, 2));

    const ImpaginazioneLista visibili = motore.Impagina(font, 1, QStringLiteral("V"));
    EXPECT_EQ(visibili.colonne, QList<int>({ 0, 1, 2 }));
}

// In the cases below orient 1 asks for portrait, 2 for landscape, and -1 leaves the choice to the
// width of the columns.
struct CasoOrientamento
{
    const char *nome;
    int16_t orient;
    bool forzaVert;
    double punti; // font size: a large one makes the columns wider than a portrait page
    QPageLayout::Orientation atteso;
};

class OrientamentoCasi : public MotoreStampaProva, public ::testing::WithParamInterface<CasoOrientamento>
{
};

TEST_P(OrientamentoCasi, Pagina)
{
    // The option has to be set before Impagina, which settles the orientation while it builds the
    // layout.
    opz().ForzaVertLet(GetParam().forzaVert);
    const QFont f(QStringLiteral("DejaVu Sans"), int(GetParam().punti));
    const ImpaginazioneLista imp = motore.Impagina(f, GetParam().orient, QStringLiteral("T"));
    EXPECT_EQ(imp.pagina.orientation(), GetParam().atteso);
    double totale = 0;
    for (double l : imp.larghezze)
        totale += l;
    // Whatever the orientation, the columns must fit the printable width, even at 40 points on a
    // forced portrait page. The extra 0.01 point absorbs the rounding of the summed widths.
    EXPECT_LE(totale, imp.pagina.paintRect(QPageLayout::Point).width() + 0.01);
}

// The same 40-point font turns the page to landscape with -1, yet stays portrait when portrait is
// requested or forced. The last case shows that forcing portrait also beats an explicit request
// for landscape.
INSTANTIATE_TEST_SUITE_P(Casi, OrientamentoCasi,
    ::testing::Values(CasoOrientamento { "VerticaleChiesta", 1, false, 40, QPageLayout::Portrait },
        CasoOrientamento { "OrizzontaleChiesta", 2, false, 10, QPageLayout::Landscape },
        CasoOrientamento { "AutomaticaStretta", -1, false, 10, QPageLayout::Portrait },
        CasoOrientamento { "AutomaticaLarga", -1, false, 40, QPageLayout::Landscape },
        CasoOrientamento { "ForzaVertVinceSullaLarghezza", -1, true, 40, QPageLayout::Portrait },
        CasoOrientamento { "ForzaVertVinceSullaScelta", 2, true, 10, QPageLayout::Portrait }),
    [](const auto &info) { return std::string(info.param.nome); });

// The tray chosen in the print-choice dialog reaches the printer's job as its "media-source".
struct CasoCassetto
{
    const char *nome;
    int32_t numCassetto;
    QStringList atteso;
};

// Needs no list or engine: the function under test works only from the options, the printers and a
// queue name.
class CassettoDelLavoro : public ::testing::TestWithParam<CasoCassetto>
{
};

TEST_P(CassettoDelLavoro, OpzioniDelLavoro)
{
    test::StampantiScriptate backend;
    // Only "Ufficio" is given trays. "Magazzino" has no entry, which makes it the printer without
    // trays checked at the end.
    backend.cassetti[QStringLiteral("Ufficio")]
        = { { 1, QStringLiteral("auto") }, { 2, QStringLiteral("tray-2") }, { 3, QStringLiteral("manual") } };
    OpzStampa opz;
    opz.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, GetParam().numCassetto);
    EXPECT_EQ(OpzioniLavoroCups(opz, backend, QStringLiteral("Ufficio")), GetParam().atteso);
    // A printer without trays gets no tray whatever was saved.
    EXPECT_EQ(OpzioniLavoroCups(opz, backend, QStringLiteral("Magazzino")), QStringList {});
}

// The saved number is looked up among the printer's trays: 2 gives the pair "media-source",
// "tray-2". Numbers that match no tray, 0 and 7 here, give an empty list rather than an error, so
// a stale setting does not stop the print.
INSTANTIATE_TEST_SUITE_P(Casi, CassettoDelLavoro,
    ::testing::Values(
        CasoCassetto { "SecondoCassetto", 2, { QStringLiteral("media-source"), QStringLiteral("tray-2") } },
        CasoCassetto { "Manuale", 3, { QStringLiteral("media-source"), QStringLiteral("manual") } },
        CasoCassetto { "NessunaImpostazione", 0, {} }, CasoCassetto { "CassettoNonPiuPresente", 7, {} }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(MotoreStampaProva, PdfDiMilleRigheRilettoDalTesto)
{
    const QString percorso = Percorso("lista.pdf");
    // With this printer name the print ends up in the PDF file named by PdfNomeFile, so no real
    // printer is involved.
    opz().NomeStampanteLet(QStringLiteral("PDFCreator"));
    opz().ScriviValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo, percorso);
    ASSERT_EQ(motore.AvviaStampa(font, 1, QStringLiteral("V")), EsitoStampa::Completata);
    const ImpaginazioneLista &imp = motore.UltimaImpaginazione();
    QString testo;
    TESTO_PDF(percorso, testo);
    // The extracted text marks page ends with form feeds. Skipping empty parts drops the piece
    // after a closing one, which would otherwise count as an extra page.
    const QStringList pagine = testo.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pagine.size(), imp.pagine);
    EXPECT_TRUE(pagine.first().contains(QStringLiteral("Descrizione")));
    // Mode "V" must leave out both the caption and the values of the hidden column.
    EXPECT_FALSE(testo.contains(QStringLiteral("Nota")));
    EXPECT_FALSE(testo.contains(QStringLiteral("nascosta")));
    // The number is padded to four digits so that each search is exact: a plain "Riga 1" would
    // also be found inside "Riga 10". ASSERT stops at the first missing row instead of reporting
    // hundreds.
    for (int r = 1; r <= 1000; ++r)
        ASSERT_TRUE(testo.contains(QStringLiteral("Riga %1").arg(r, 4, 10, QLatin1Char('0')))) << r;
    // The last row has index 999, so its amount is 1000.5 + 999 = 1999.5, printed as "1.999,50".
    EXPECT_TRUE(pagine.last().contains(QStringLiteral("1.999,50")));
    EXPECT_TRUE(pagine.at(1).contains(QStringLiteral("Pagina 2 di %1").arg(imp.pagine)));
    EXPECT_EQ(giStaAtt, 0);
}

TEST_F(MotoreStampaProva, PdfSoloDellIntervalloDiPagine)
{
    const QString percorso = Percorso("intervallo.pdf");
    // Both ends of the range are included: from 2 to 3 gives two pages.
    opz().ScriviValore(QStringLiteral("PaginaDa"), tipovalore::Variante, 2);
    opz().ScriviValore(QStringLiteral("PaginaA"), tipovalore::Variante, 3);
    opz().ScriviValore(QStringLiteral("MostraNumPag"), tipovalore::Variante, false);
    const ImpaginazioneLista imp = motore.Impagina(font, 1, QStringLiteral("T"));
    motore.StampaSuPdf(percorso, imp);
    QString testo;
    TESTO_PDF(percorso, testo);
    const QStringList pagine = testo.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pagine.size(), 2);
    const auto riga = [](int n) { return QStringLiteral("Riga %1").arg(n, 4, 10, QLatin1Char('0')); };
    // With n rows per page, pages 2 and 3 hold rows n + 1 to 3n. If n were 40, rows 41 to 120
    // would be printed, and rows 40 and 121, just outside, must be absent.
    const int n = imp.righePerPagina;
    EXPECT_FALSE(testo.contains(riga(n)));
    EXPECT_TRUE(pagine.at(0).contains(riga(n + 1)));
    EXPECT_TRUE(pagine.at(1).contains(riga(3 * n)));
    EXPECT_FALSE(testo.contains(riga(3 * n + 1)));
    EXPECT_TRUE(testo.contains(QStringLiteral("nascosta")));
    // No text of the list contains this word, so finding it would mean that the page number was
    // printed in spite of MostraNumPag.
    EXPECT_FALSE(testo.contains(QStringLiteral("Pagina")));
}

struct CasoIntervallo
{
    const char *nome;
    int da;
    int a;
};

class IntervalloErrato : public MotoreStampaProva, public ::testing::WithParamInterface<CasoIntervallo>
{
};

// A range that cannot be printed must raise an error, leave no PDF behind and reset giStaAtt, so
// that another print can start.
TEST_P(IntervalloErrato, NessunFileScritto)
{
    const QString percorso = Percorso("errato.pdf");
    opz().ScriviValore(QStringLiteral("PaginaDa"), tipovalore::Variante, GetParam().da);
    opz().ScriviValore(QStringLiteral("PaginaA"), tipovalore::Variante, GetParam().a);
    opz().NomeStampanteLet(QStringLiteral("pdf995"));
    opz().ScriviValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo, percorso);
    EXPECT_THROW(motore.AvviaStampa(font, 1, QStringLiteral("T")), ErroreVb);
    EXPECT_FALSE(QFile::exists(percorso));
    EXPECT_EQ(giStaAtt, 0);
}

// The first range is reversed; the second starts at page 500, far past the end of a thousand-row
// list.
INSTANTIATE_TEST_SUITE_P(Casi, IntervalloErrato,
    ::testing::Values(CasoIntervallo { "DaOltreA", 3, 2 }, CasoIntervallo { "DaOltreLaFine", 500, 0 }),
    [](const auto &info) { return std::string(info.param.nome); });

// No format, separator or qualifier is set here, so this also fixes the defaults: byte order mark,
// semicolons, quoted texts and captions, unquoted numbers.
TEST_F(MotoreStampaProva, CsvDiMilleRigheEsatto)
{
    const QString percorso = Percorso("lista.csv");
    opz().StaVidLet(tipostampa::File);
    opz().FileNameLet(percorso);
    ASSERT_EQ(motore.AvviaStampa(font, 1, QStringLiteral("V")), EsitoStampa::Completata);
    QByteArray atteso("\xEF\xBB\xBF\"Numero\";\"Descrizione\";\"Importo\"\r\n");
    // Builds the expected file row by row and compares it whole. The first row is 1;"Riga
    // 0001";1.000,50 and every line, the last included, ends with CR LF.
    for (int r = 0; r < 1000; ++r)
        atteso += QStringLiteral("%1;\"Riga %2\";%3\r\n")
                      .arg(r + 1)
                      .arg(r + 1, 4, 10, QLatin1Char('0'))
                      .arg(QLocale(QLocale::Italian).toString(ListaStampaProva::Importo(r), 'f', 2))
                      .toUtf8();
    EXPECT_EQ(LeggiFile(percorso), atteso);
}

struct CasoTesto
{
    const char *nome;
    int16_t formato;
    const char *separatore;
    const char *qualificatore;
    // When true, the amount is written without thousands separator or fixed decimals: 1000,5
    // instead of 1.000,50.
    bool numNoForm;
    const char *atteso; // the first row (after the header)
};

class FileTestoCasi : public MotoreStampaProva, public ::testing::WithParamInterface<CasoTesto>
{
};

TEST_P(FileTestoCasi, PrimaRiga)
{
    // One text with an accented letter, double quotes and a semicolon tests the encoding, the
    // doubling of quotes and the protection of the separator together.
    lista.descrizioni.insert(0, QStringLiteral("Caffè \"Roma\"; sala"));
    const QString percorso = Percorso("lista.txt");
    opz().StaVidLet(tipostampa::File);
    opz().FileFormLet(GetParam().formato);
    opz().SepCampiLet(QString::fromUtf8(GetParam().separatore));
    opz().DelimStrLet(QString::fromUtf8(GetParam().qualificatore));
    opz().NumNoFormLet(GetParam().numNoForm);
    opz().FileNameLet(percorso);
    motore.AvviaStampa(font, 1, QStringLiteral("T"));
    const QByteArray dati = LeggiFile(percorso);
    // The byte order mark belongs to the TestoExcel format alone; plain Testo must start directly
    // with the captions.
    EXPECT_EQ(dati.startsWith("\xEF\xBB\xBF"), GetParam().formato == formatofile::TestoExcel);
    const QList<QByteArray> righe = dati.split('\n');
    // The header and 1000 rows make 1001 lines, and the split adds an empty piece after the last
    // line feed. Splitting at the line feed also leaves a carriage return at the end of each line,
    // hence the one added to the expected text.
    ASSERT_EQ(righe.size(), 1002);
    EXPECT_EQ(QString::fromUtf8(righe.at(1)), QString::fromUtf8(GetParam().atteso) + QLatin1Char('\r'));
}

// Quotes inside a text are doubled only when they are the qualifier too: with an apostrophe, or
// with no qualifier, "Roma" keeps its single pair.
INSTANTIATE_TEST_SUITE_P(Casi, FileTestoCasi,
    ::testing::Values(CasoTesto { "PerExcel", formatofile::TestoExcel, ";", "\"", false,
                          "1;\"Caffè \"\"Roma\"\"; sala\";1.000,50;\"nascosta\"" },
        CasoTesto { "NumeriNonFormattati", formatofile::TestoExcel, ";", "\"", true,
            "1;\"Caffè \"\"Roma\"\"; sala\";1000,5;\"nascosta\"" },
        CasoTesto { "TabulazioneSenzaQualificatore", formatofile::Testo, "\t", "", false,
            "1\tCaffè \"Roma\"; sala\t1.000,50\tnascosta" },
        CasoTesto { "VirgolaEApice", formatofile::Testo, ",", "'", true,
            "1,'Caffè \"Roma\"; sala',1000,5,'nascosta'" }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(MotoreStampaProva, FileRifiutatiSenzaScrivere)
{
    opz().StaVidLet(tipostampa::File);
    EXPECT_THROW(motore.AvviaStampa(font, 1, QStringLiteral("T")), ErroreVb); // no file name
    opz().FileNameLet(Percorso("lista.xlsx"));
    // The Excel format is refused by this route even with a valid file name, and no empty file may
    // remain.
    opz().FileFormLet(formatofile::Excel);
    EXPECT_THROW(motore.AvviaStampa(font, 1, QStringLiteral("T")), ErroreVb);
    EXPECT_FALSE(QFile::exists(Percorso("lista.xlsx")));
    opz().FileFormLet(formatofile::Testo);
    // The folder "manca" is not there, so the file cannot be created; the engine must report it as
    // an error and not create the folder silently.
    opz().FileNameLet(Percorso("manca/lista.txt"));
    EXPECT_THROW(motore.AvviaStampa(font, 1, QStringLiteral("T")), ErroreVb);
    EXPECT_EQ(giStaAtt, 0);
}

TEST_F(MotoreStampaProva, InterruzioneDelFileNonLasciaNulla)
{
    const QString percorso = Percorso("interrotta.csv");
    // An earlier file stands at the destination. It is closed before printing so that its content
    // is on disk when the engine starts.
    QFile vecchio(percorso);
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("vecchio");
    vecchio.close();
    opz().StaVidLet(tipostampa::File);
    opz().FileNameLet(percorso);
    // The callback runs inside AvviaStampa, for files as well as for pages, and asks to stop the
    // first time it is called.
    motore.DopoPagina = [&](int) { motore.Interrompi(1); };
    EXPECT_EQ(motore.AvviaStampa(font, 1, QStringLiteral("T")), EsitoStampa::Interrotta);
    // The old content must survive, so the destination may be replaced only once the new text is
    // complete.
    EXPECT_EQ(LeggiFile(percorso), QByteArray("vecchio"));
    EXPECT_EQ(motore.CodiceInterruzione(), 1);
}

TEST_F(MotoreStampaProva, LunghezzaFissaEsatta)
{
    ListaStampaProva piccola(3);
    piccola.descrizioni.insert(1, QStringLiteral("Descrizione lunga"));
    motore.ImpostaModello(&piccola);
    opz().StaVidLet(tipostampa::LunghezzaFissa);
    opz().FisFileNameLet(Percorso("fissa.prn"));
    // Of the five lines of a page, one goes to the top margin, one to the bottom and one to the
    // header. Two are left for rows, so three rows take two pages.
    opz().FisMrAltLet(1);
    opz().FisMrBasLet(1);
    opz().FisRigheLet(5); // one blank, the header, two rows, one blank
    // The first three columns take 6 + 17 + 8 characters and three separating spaces, 34 in all.
    // Of the 37 allowed, three remain for the last column, which is cut to "Not" and "nas".
    opz().FisColonneLet(37);
    opz().FisUtilCompLet(true);
    // The printer codes are decimal numbers separated by commas: "27,15" becomes the bytes 1B 0F
    // at the start of the file, and "18" becomes 12 at its end, once per file and not per page.
    opz().FisCodIniCompLet(QStringLiteral("27,15"));
    opz().FisCodFinCompLet(QStringLiteral("18"));
    ASSERT_EQ(motore.AvviaStampa(font, 1, QStringLiteral("T")), EsitoStampa::Completata);
    // The second page has a single row and is filled with a blank line, so it too is five lines
    // long and the paper stays aligned. Numbers are aligned to the right, texts to the left.
    const QByteArray atteso = QByteArray("\x1b\x0f")
        + "\r\n"
          "Numero Descrizione       Importo  Not\r\n"
          "     1 Riga 0001         1.000,50 nas\r\n"
          "     2 Descrizione lunga 1.001,50 nas\r\n"
          "\r\n"
          "\r\n"
          "Numero Descrizione       Importo  Not\r\n"
          "     3 Riga 0003         1.002,50 nas\r\n"
          "\r\n"
          "\r\n"
          "\x12";
    // Latin-1 turns each byte into one character, so nothing is lost in the comparison and a
    // failure stays readable.
    EXPECT_EQ(QString::fromLatin1(LeggiFile(Percorso("fissa.prn"))), QString::fromLatin1(atteso));
}

TEST_F(MotoreStampaProva, LunghezzaFissaDiMilleRigheSenzaPagine)
{
    opz().StaVidLet(tipostampa::LunghezzaFissa);
    opz().FisFileNameLet(Percorso("fissa.prn"));
    // Zero lines and zero columns mean no limit: one header, no page breaks or margins, and no
    // column cut.
    opz().FisRigheLet(0);
    opz().FisColonneLet(0);
    motore.AvviaStampa(font, 1, QStringLiteral("T"));
    const QList<QByteArray> righe = LeggiFile(Percorso("fissa.prn")).split('\n');
    ASSERT_EQ(righe.size(), 1002);
    EXPECT_EQ(righe.at(0), QByteArray("Numero Descrizione Importo  Nota\r"));
    // Each column is as wide as its longest caption or value: "1000" is padded to the six
    // characters of "Numero", and "Riga 1000" to the eleven of "Descrizione".
    EXPECT_EQ(righe.at(1000), QByteArray("  1000 Riga 1000   1.999,50 nascosta\r"));
    // The text can be had without writing a file. Spaces at the end of a line are dropped, so
    // "Importo" is followed directly by CR LF although its column is eight wide.
    EXPECT_TRUE(motore.TestoLunghezzaFissa(QStringLiteral("V")).startsWith("Numero Descrizione Importo\r\n"));
}

TEST_F(MotoreStampaProva, LunghezzaFissaSullaCodaDiUnaStampante)
{
    ListaStampaProva piccola(1);
    motore.ImpostaModello(&piccola);
    opz().StaVidLet(tipostampa::LunghezzaFissa);
    // With this option on, FisFileName holds the name of a printer queue instead of a path, and
    // the text is sent there as a job.
    opz().FisStampanteLet(true);
    opz().FisFileNameLet(QStringLiteral("Aghi"));
    motore.AvviaStampa(font, 1, QStringLiteral("T"));
    ASSERT_EQ(backend.lavori.size(), 1u);
    EXPECT_EQ(backend.lavori.front().coda, QStringLiteral("Aghi"));
    EXPECT_EQ(backend.lavori.front().dati, motore.TestoLunghezzaFissa());

    // The refusal must reach the caller as an error that names the queue and carries the reason
    // given by the printers' side.
    backend.rifiutaLavori = true;
    try {
        motore.AvviaStampa(font, 1, QStringLiteral("T"));
        FAIL() << "a refused job must raise";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.descrizione, QStringLiteral("Impossibile stampare su Aghi: Coda non disponibile"));
    }
    opz().FisFileNameLet(QString());
    EXPECT_THROW(motore.AvviaStampa(font, 1, QStringLiteral("T")), ErroreVb);
}

TEST_F(MotoreStampaProva, VideoPaginaPerPaginaConInterruzione)
{
    opz().StaVidLet(tipostampa::Video);
    std::vector<int> viste;
    std::vector<int16_t> stati;
    // Runs inside AvviaStampa after each page, so it can see giStaAtt at 1 and check that a second
    // print started meanwhile is rejected without spoiling the first.
    motore.DopoPagina = [&](int p) {
        viste.push_back(p);
        stati.push_back(giStaAtt);
        EXPECT_THROW(motore.AvviaStampa(font, 1, QStringLiteral("T")), ErroreVb);
        if (p == 2) {
            motore.SegnalaUscita(true);
            // The request is honoured before the next page: page 3 is never reported, and two
            // pages are counted and kept.
            motore.Interrompi(2);
        }
    };
    EXPECT_EQ(motore.AvviaStampa(font, 1, QStringLiteral("T")), EsitoStampa::Interrotta);
    EXPECT_EQ(viste, std::vector<int>({ 1, 2 }));
    EXPECT_EQ(stati, std::vector<int16_t>({ 1, 1 }));
    EXPECT_EQ(giStaAtt, 0);
    EXPECT_EQ(motore.CodiceInterruzione(), 2);
    EXPECT_TRUE(motore.Uscita());
    EXPECT_EQ(motore.NumeroPagine(), 2);
    EXPECT_EQ(motore.UltPaginaSalvata(), 2);
    const QImage pagina = motore.PaginaVideo(2);
    ASSERT_FALSE(pagina.isNull());
    // A kept page must be identical to the same page drawn again from the last layout. Asking for
    // a page that was not reached gives a null image.
    EXPECT_EQ(pagina, motore.ImmaginePagina(motore.UltimaImpaginazione(), 2));
    EXPECT_TRUE(motore.PaginaVideo(3).isNull());

    // A new print starts afresh, without keeping pages when asked not to.
    motore.DopoPagina = nullptr;
    // Pages are still counted, but not stored, so even page 1 comes back null. The print runs to
    // the end, which shows that the earlier interruption was cleared.
    motore.MemPagineLet(false);
    EXPECT_EQ(motore.AvviaStampa(font, 1, QStringLiteral("T")), EsitoStampa::Completata);
    EXPECT_EQ(motore.NumeroPagine(), motore.UltimaImpaginazione().pagine);
    EXPECT_TRUE(motore.PaginaVideo(1).isNull());
}

TEST_F(MotoreStampaProva, ListaVuotaStampaLeSoleTestate)
{
    ListaStampaProva vuota(0);
    motore.ImpostaModello(&vuota);
    const ImpaginazioneLista imp = motore.Impagina(font, 1, QStringLiteral("T"));
    // Rounding up zero rows would give zero pages; an empty list must still have one, to carry the
    // captions.
    EXPECT_EQ(imp.pagine, 1);
    const QString percorso = Percorso("vuota.pdf");
    motore.StampaSuPdf(percorso, imp);
    QString testo;
    TESTO_PDF(percorso, testo);
    EXPECT_TRUE(testo.contains(QStringLiteral("Descrizione")));
}

TEST_F(MotoreStampaProva, StampanteAssenteRifiutataPrimaDiStampare)
{
    opz().NomeStampanteLet(QStringLiteral("Stampante che non esiste"));
    try {
        motore.AvviaStampa(font, 1, QStringLiteral("T"));
        FAIL() << "a printer that does not exist must raise";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.descrizione, QStringLiteral("La stampante Stampante che non esiste non è disponibile"));
    }
    opz().NomeStampanteLet(QString());
    // Both the printer in the options and the current one are emptied, so the engine has nothing
    // to fall back on and gives a different message from that of an unknown printer.
    motore.ImpostaStampanteCorrente(QString());
    try {
        motore.AvviaStampa(font, 1, QStringLiteral("T"));
        FAIL() << "no printer at all must raise";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.descrizione, QStringLiteral("Nessuna stampante disponibile"));
    }
    EXPECT_EQ(giStaAtt, 0);
}

TEST_F(MotoreStampaProva, SenzaListaNienteStampa)
{
    // This engine was never given a model, so it must raise an error before it marks a print as
    // running.
    MotoreStampa vuoto;
    EXPECT_THROW(vuoto.AvviaStampa(font, 1, QStringLiteral("T")), ErroreVb);
    EXPECT_EQ(giStaAtt, 0);
}

TEST_F(MotoreStampaProva, OpzioniConsegnateDalDialogo)
{
    // The engine works on the caller's object itself, as the equal addresses show, and does not
    // copy it. The caller must keep it alive until it is detached with null, after which the
    // engine answers with other options.
    OpzStampa proprie(QStringLiteral("ListaPN"));
    motore.OpzioniStampaSet(&proprie);
    EXPECT_EQ(&motore.OpzioniStampa(), &proprie);
    motore.OpzioniStampaSet(nullptr);
    EXPECT_NE(&motore.OpzioniStampa(), &proprie);
}

// The captions of the journal list printed whole: "StatoGio" and "Contratto" came out broken inside
// the word ("StatoGi" over "o"). One word gets its whole width or smaller characters; captions of
// several words go on two lines between words.
struct CasoTitoli
{
    const char *nome;
    const char *titoli; // separated by "|"
};

class TitoliInteri : public ::testing::TestWithParam<CasoTitoli>
{
};

TEST_P(TitoliInteri, OgniParolaIntera)
{
    const QStringList titoli = QString::fromUtf8(GetParam().titoli).split(u'|');
    QStandardItemModel modello(3, int(titoli.size()));
    modello.setHorizontalHeaderLabels(titoli);
    // The model takes ownership of each item, so they are not deleted here. The one-digit values
    // are narrow, which leaves the captions to decide the widths.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < titoli.size(); ++c)
            modello.setItem(r, c, new QStandardItem(QStringLiteral("%1").arg(r + 1)));
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("titoli.pdf"));
    test::StampantiScriptate backend;
    MotoreStampa motore { &backend };
    motore.ImpostaModello(&modello, {});
    motore.OpzioniStampa().NomeStampanteLet(QStringLiteral("PDFCreator"));
    motore.OpzioniStampa().ScriviValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo, percorso);
    QFont font { QStringLiteral("DejaVu Sans"), 10 };
    ASSERT_EQ(motore.AvviaStampa(font, 1, QStringLiteral("T")), EsitoStampa::Completata);
    QString testo;
    TESTO_PDF(percorso, testo);
    // An ellipsis would mean that a caption was shortened to fit.
    EXPECT_FALSE(testo.contains(u'…')) << testo.toStdString();
    for (const QString &titolo : titoli)
        for (const QString &parola : titolo.split(u' ')) {
            // The word must stand between spaces or line ends, with ^ and $ matching at every line
            // of the text. "StatoGio" broken into "StatoGi" and "o" is therefore not found, while
            // a caption split between two words passes. Escaping keeps any special character
            // literal.
            const QRegularExpression intera(
                QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(parola)),
                QRegularExpression::MultilineOption);
            EXPECT_TRUE(testo.contains(intera)) << parola.toStdString() << "\n" << testo.toStdString();
        }
}

// The first case has fifteen captions of one word, which cannot wrap and must get room or smaller
// characters; the second has fourteen of several words, which may wrap. Both are printed in
// portrait, where space is tightest.
INSTANTIATE_TEST_SUITE_P(Casi, TitoliInteri,
    ::testing::Values(
        CasoTitoli { "ListaPrimaNota",
            "Anno|Numero|DataReg|Causale|Protocollo|Documento|Descrizione_Aggiuntiva|StatoGio|StatoIva|"
            "PeriodoIva|AnnoIva|OperazRilev|Contratto|BlackList|Moneta" },
        CasoTitoli { "PiuParole",
            "Data registrazione|Numero protocollo|Stato giornale|Stato iva|Periodo iva|Anno iva|"
            "Operazione rilevante|Contratto di leasing|Codice moneta|Descrizione aggiuntiva|"
            "Causale contabile|Numero documento|Data documento|Conto di contropartita" }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
} // namespace pn
