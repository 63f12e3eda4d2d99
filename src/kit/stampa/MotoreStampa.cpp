/*
 * Lays a list model out in pages and sends it to the screen, a PDF, a printer, a delimited text
 * file or a fixed-length text. AvviaStampa chooses the destination; for paged output Impagina
 * fixes fonts, widths and page breaks in points, and DisegnaPagina scales them to the device. The
 * global giStaAtt admits one print at a time. A print in the preview window outlives AvviaStampa:
 * DisegnaVideo draws one page and yields, Prosegui draws the next, and FineVideo closes the print.
 * An interruption is noticed after a page or a block of rows, once DopoPagina has run.
 */
#include "kit/stampa/MotoreStampa.h"

#include "kit/stampa/BackendStampanti.h"
#include "kit/ui/ServiziDesktop.h"
#include "kit/ui/Twips.h"
#include "platform/util/ErroreVb.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringConverter>
#include <algorithm>
#include <cmath>

namespace pn {

// 1 while a print is under way, 0 otherwise. It belongs to the program and not to one engine, so a
// print on one engine makes AvviaStampa refuse on another.
int16_t giStaAtt = 0;

namespace {

// The print engine's property that carries the options of the CUPS job, as Qt's CUPS print
// engine reads them: name and value in turn.
constexpr auto OpzioniCups = QPrintEngine::PrintEnginePropertyKey(0xfe00);

constexpr double Margine = 28; // points, each side
constexpr double Spazio = 3; // points, each side of a cell's text
constexpr int RigheBlocco = 500; // rows written to a file between two calls of DopoPagina
const QString Fonte = QStringLiteral("MotoreStampa");

// The print state for the length of one print, or beyond it for a print that goes on in its
// preview.
class GuardiaStampa
{
public:
    GuardiaStampa() { giStaAtt = 1; }
    ~GuardiaStampa()
    {
        // Leaving AvviaStampa by an exception also frees the state. With mantieni set, FineVideo
        // or the engine's destructor must free it instead.
        if (!mantieni)
            giStaAtt = 0;
    }
    bool mantieni = false;
    GuardiaStampa(const GuardiaStampa &) = delete;
    GuardiaStampa &operator=(const GuardiaStampa &) = delete;
};

// The stored type decides, not the look of the text: a string "00123" is not a number, so it keeps
// its zeros, is qualified in text files and is not right-aligned by default.
bool Numerico(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number as a spreadsheet reads it: no thousands separator, a decimal comma.
QString NumeroNonFormattato(const QVariant &v)
{
    // The 'f' format keeps exponents out and the shortest precision adds no spare digits: 1234.5
    // becomes "1234,5".
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest)
            .replace(QLatin1Char('.'), QLatin1Char(','));
    return v.toString();
}

// A device that measures in points: 72 dots per inch.
const QPaintDevice &RiferimentoPunti()
{
    // 72 dots per inch is 72 / 0.0254, about 2835 dots per metre, so font metrics taken on this
    // image come out in points. The image is built once, at the first call.
    static const QImage immagine = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(2835);
        i.setDotsPerMeterY(2835);
        return i;
    }();
    return immagine;
}

// A device that measures finely (1200 dots per inch, the PDF's own), so that no rounding of small
// glyphs makes a text look narrower than it prints.
constexpr double DpiFine = 1200;
const QPaintDevice &RiferimentoFine()
{
    static const QImage immagine = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // 1200 / 0.0254 is 47244.09, rounded to 47244 dots per metre.
        const int puntiPerMetro = qRound(DpiFine / 0.0254);
        i.setDotsPerMeterX(puntiPerMetro);
        i.setDotsPerMeterY(puntiPerMetro);
        return i;
    }();
    return immagine;
}

// A width measured finely, in points, with room for a screen's coarser drawing of the same text.
double Punti(double fine)
{
    // A text 1200 units wide is one inch, 72 points; with 4 per cent added it is 74.88, rounded up
    // to 75, and the last point makes 76.
    return std::ceil(fine * 72 / DpiFine * 1.04) + 1;
}

// The list's title at the top of every page: the print's characters, bold and larger.
QFont TitoloStampa(const QFont &base)
{
    QFont f = base;
    f.setBold(true);
    // This needs a font sized in points, since Qt reports -1 here for one sized in pixels.
    f.setPointSizeF(base.pointSizeF() + 2);
    return f;
}

// Compressed-print sequences as typed: character codes ("27,15" or "27 15") or the text itself.
QByteArray Sequenza(const QString &testo)
{
    // The whole text must match to be read as codes: "27,15" gives the two bytes 27 and 15, while
    // "27,A" is sent as its five... characters as they stand.
    static const QRegularExpression codici(QStringLiteral("^\\s*\\d{1,3}(\\s*[,; ]\\s*\\d{1,3})*\\s*$"));
    if (testo.isEmpty())
        return {};
    if (!codici.match(testo).hasMatch())
        return testo.toLatin1();
    QByteArray b;
    for (const QString &parte :
        testo.split(QRegularExpression(QStringLiteral("[,; ]+")), Qt::SkipEmptyParts)) {
        const int c = parte.toInt();
        // The pattern lets through numbers up to 999, but one byte holds no more than 255.
        if (c > 255)
            throw ErroreVb(
                380, QStringLiteral("Codice di carattere non valido nella sequenza: %1").arg(c), Fonte);
        b.append(static_cast<char>(c));
    }
    return b;
}

// The code is a Windows paper number, such as 9 for A4. Zero, a negative number or a number Qt
// does not know gives A4.
QPageSize FormatoCarta(int32_t codice)
{
    if (codice > 0) {
        const QPageSize::PageSizeId id = QPageSize::id(codice);
        if (id != QPageSize::Custom)
            return QPageSize(id);
    }
    return QPageSize(QPageSize::A4);
}

} // namespace

// These names lead AvviaStampa to write the PDF itself through StampaSuPdf, without opening a
// printer. Case and outer spaces do not matter.
bool StampantePdf(const QString &nome)
{
    const QString n = nome.trimmed();
    return n.compare(QStringLiteral("PDFCreator"), Qt::CaseInsensitive) == 0
        || n.compare(QStringLiteral("PDF995"), Qt::CaseInsensitive) == 0;
}

MotoreStampa::MotoreStampa(BackendStampanti *backend)
    : propria_(std::make_unique<OpzStampa>())
    , opzioni_(propria_.get())
    , backend_(backend)
{ }

MotoreStampa::~MotoreStampa()
{
    // An engine destroyed while its preview still waits will get no FineVideo, and without this
    // reset later prints would be refused.
    if (videoInCorso_)
        giStaAtt = 0;
}

Finestra *MotoreStampa::FormMotore() const
{
    return formMotore_.data();
}

void MotoreStampa::FormMotoreSet(Finestra *finestra)
{
    formMotore_ = finestra;
}

void MotoreStampa::OpzioniStampaSet(OpzStampa *opzioni)
{
    // Null brings back the engine's own options, so the rest of the code can use opzioni_ without
    // a test. Options passed in stay owned by the caller.
    opzioni_ = opzioni ? opzioni : propria_.get();
}

// The list is borrowed here: the caller keeps it alive, and a list held from an earlier call is
// let go. The hidden columns are model column numbers, left out when the print asks for "V".
void MotoreStampa::ImpostaModello(const QAbstractItemModel *modello, QList<int> colonneNascoste)
{
    modello_ = modello;
    modelloTenuto_.reset();
    nascoste_ = std::move(colonneNascoste);
}

void MotoreStampa::ImpostaModello(
    std::shared_ptr<const QAbstractItemModel> modello, QList<int> colonneNascoste)
{
    // The other overload clears modelloTenuto_, so the shared ownership has to be stored after it.
    ImpostaModello(modello.get(), std::move(colonneNascoste));
    modelloTenuto_ = std::move(modello);
}

void MotoreStampa::Interrompi(int16_t codice)
{
    // Zero means "not interrupted" to the loops that test this field, so a request with code 0 is
    // stored as 1.
    interruzione_ = codice == 0 ? int16_t(1) : codice;
}

void MotoreStampa::MemPagineLet(bool valore)
{
    memPagine_ = valore;
    // Turning page keeping off also drops the images already held, after which PaginaVideo returns
    // null images.
    if (!valore)
        pagineVideo_.clear();
}

QImage MotoreStampa::PaginaVideo(int pagina) const
{
    // Pages count from 1 and the vector from 0. For a print that starts at page 3, pages 1 and 2
    // are null images.
    if (pagina < 1 || pagina > static_cast<int>(pagineVideo_.size()))
        return {};
    return pagineVideo_[static_cast<size_t>(pagina - 1)];
}

QList<int> MotoreStampa::ColonneStampa(const QString &psColonne) const
{
    QList<int> colonne;
    // "V" in either case leaves the hidden columns out; other text, the empty one included, takes
    // them all. The result keeps the order of the model.
    const bool visibili = psColonne.compare(QStringLiteral("V"), Qt::CaseInsensitive) == 0;
    for (int c = 0; c < modello_->columnCount(); ++c)
        if (!visibili || !nascoste_.contains(c))
            colonne.append(c);
    return colonne;
}

QString MotoreStampa::TestoCella(int riga, int colonna, bool perFile) const
{
    const QModelIndex i = modello_->index(riga, colonna);
    // For a file, a number may go out from its raw value instead of its displayed text: a cell
    // shown as "1.234,50" becomes "1234,5". Cells that hold no number keep the displayed text.
    if (perFile && opzioni_->NumNoFormOpz()) {
        const QVariant v = modello_->data(i, Qt::EditRole);
        if (Numerico(v))
            return NumeroNonFormattato(v);
    }
    return modello_->data(i, Qt::DisplayRole).toString();
}

namespace {

// A caption on two lines, broken between words only: the break whose wider line is the
// narrowest; the second line is empty when the caption is one word.
std::pair<QString, QString> TitoloInDueRighe(const QString &titolo, const QFontMetricsF &fm)
{
    std::pair<QString, QString> meglio { titolo, QString() };
    double larghezza = fm.horizontalAdvance(titolo);
    // Each space is tried as the break, and a tie keeps the earlier one. "Data di registrazione"
    // breaks after "di", because "registrazione" alone is narrower than "di registrazione".
    for (qsizetype i = titolo.indexOf(u' '); i >= 0; i = titolo.indexOf(u' ', i + 1)) {
        const QString prima = titolo.left(i).trimmed();
        const QString dopo = titolo.mid(i + 1).trimmed();
        // A space at the start or end of the caption would leave one line empty.
        if (prima.isEmpty() || dopo.isEmpty())
            continue;
        const double l = std::max(fm.horizontalAdvance(prima), fm.horizontalAdvance(dopo));
        if (l < larghezza) {
            larghezza = l;
            meglio = { prima, dopo };
        }
    }
    return meglio;
}

// The widths of the printed columns for a font, in points: each column's widest cell, and its
// caption on one line, or on two (broken between words) when it is longer than `limiteTitolo`.
struct MisureColonne
{
    // The three vectors run in parallel, with one entry for each printed column, in points and
    // without the cell's side spaces.
    std::vector<double> celle;
    std::vector<double> titoli;
    std::vector<double> titoliDueRighe; // the wider line of the caption on two lines

    double Titolo(size_t i, double limite) const
    {
        // With a limit of 60, a caption of 100 whose two lines need 55 takes 60, and one whose two
        // lines need 70 takes 70. Not going below the limit makes the width grow steadily with it,
        // which the bisection in Impagina relies on.
        return titoli[i] <= limite ? titoli[i] : std::max(titoliDueRighe[i], limite);
    }
    std::vector<double> Larghezze(double limiteTitolo) const
    {
        std::vector<double> l;
        // A limit of 0 gives the narrowest columns that still hold their cells whole; a huge limit
        // keeps each caption on one line.
        for (size_t i = 0; i < celle.size(); ++i)
            l.push_back(std::max(celle[i], Titolo(i, limiteTitolo)) + 2 * Spazio);
        return l;
    }
    bool DueRighe(double limiteTitolo) const
    {
        // A caption over the limit still needs one line when the cells make its column wide
        // enough: caption 100, cells 120.
        for (size_t i = 0; i < titoli.size(); ++i)
            if (std::max(celle[i], Titolo(i, limiteTitolo)) < titoli[i])
                return true;
        return false;
    }
};

double Somma(const std::vector<double> &v)
{
    double t = 0;
    for (double x : v)
        t += x;
    return t;
}

// The widest columns cut to one width, so that the rest shows whole and the total fits.
void TagliaLePiuLarghe(std::vector<double> &larghezze, double disponibile)
{
    // Going from the narrowest column up, each step leaves the narrower ones whole and shares what
    // remains among the others. For widths 50, 100 and 300 in 300 points the shares are 100, 125
    // and 150; the last is below 300, so the result is 50, 100 and 150. Widths that already fit
    // are left alone.
    std::vector<double> ordinate = larghezze;
    std::sort(ordinate.begin(), ordinate.end());
    double sotto = 0;
    for (size_t i = 0; i < ordinate.size(); ++i) {
        const double restanti = static_cast<double>(ordinate.size() - i);
        const double livello = (disponibile - sotto) / restanti;
        if (livello <= ordinate[i]) {
            // Rounding the level down to a hundredth keeps the total from passing the space
            // available.
            for (double &l : larghezze)
                l = std::min(l, std::floor(livello * 100) / 100);
            return;
        }
        sotto += ordinate[i];
    }
}

} // namespace

// Works out fonts, orientation, column widths and page breaks, in points and without drawing. For
// piOrient, 2 is landscape and 1 is portrait; with other values the engine chooses. The result
// refers to the list as it is now, so rows added later are not counted in its pages.
ImpaginazioneLista MotoreStampa::Impagina(const QFont &font, int16_t piOrient, const QString &psColonne) const
{
    if (!modello_)
        throw ErroreVb(91, QStringLiteral("Nessuna lista da stampare"), Fonte);
    ImpaginazioneLista imp;
    imp.colonne = ColonneStampa(psColonne);
    imp.righe = modello_->rowCount();
    imp.numeriPagina = opzioni_->ValoreLogico(QStringLiteral("MostraNumPag"), true);
    imp.titolo = titolo_;

    // Measures each cell of the printed columns, so every font size tried costs a full pass over
    // the list. Captions are measured in bold because DisegnaPagina draws them so.
    const auto misura = [&](const QFont &f) {
        QFont grassetto = f;
        grassetto.setBold(true);
        const QFontMetricsF fm(f, &RiferimentoFine());
        const QFontMetricsF fmb(grassetto, &RiferimentoFine());
        MisureColonne m;
        for (int c : imp.colonne) {
            double l = 0;
            for (int r = 0; r < imp.righe; ++r)
                l = std::max(l, fm.horizontalAdvance(TestoCella(r, c, false)));
            m.celle.push_back(Punti(l));
            const QString titolo = modello_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            m.titoli.push_back(Punti(fmb.horizontalAdvance(titolo)));
            const auto [prima, dopo] = TitoloInDueRighe(titolo, fmb);
            // A point more than measured: the page's device rounds widths its own way.
            m.titoliDueRighe.push_back(std::min(m.titoli.back(),
                Punti(std::max(fmb.horizontalAdvance(prima), fmb.horizontalAdvance(dopo))) + 1));
        }
        return m;
    };

    // Dates, numbers and codes print whole: the longest captions go on two lines, then the
    // characters get smaller (down to 7 points, then 6 as a last resort); a list asked in portrait
    // that portrait cannot hold whole goes on landscape pages, unless portrait is forced; only
    // then are the widest columns cut.
    const QPageSize carta = FormatoCarta(opzioni_->ValoreIntero(QStringLiteral("NumTipoCarta")));
    const QMarginsF margini(Margine, Margine, Margine, Margine);
    constexpr double Illimitato = 1e9;
    // One outcome of the search. When intera is false, the columns do not fit even at the smallest
    // size allowed with the captions broken.
    struct Scelta
    {
        QFont carattere;
        MisureColonne misure;
        double limite = Illimitato; // captions longer than this go on two lines
        bool intera = false; // every column whole
    };
    // At each size it tries captions on one line, then on two, and then goes half a point down.
    // From 9 points with a minimum of 7 the sizes are 9, 8.5, 8, 7.5 and 7; a font already at or
    // below the minimum is tried at its own size alone.
    const auto scegli = [&](QPageLayout::Orientation orientamento, double minimo) {
        const double disponibile = QPageLayout(carta, orientamento, margini, QPageLayout::Point)
                                       .paintRect(QPageLayout::Point)
                                       .width();
        Scelta s { font, misura(font) };
        for (;;) {
            if (Somma(s.misure.Larghezze(Illimitato)) <= disponibile) {
                s.limite = Illimitato;
                s.intera = true;
                return s;
            }
            if (Somma(s.misure.Larghezze(0)) <= disponibile) {
                // The widest limit at which the captions still fit.
                double basso = 0, alto = *std::max_element(s.misure.titoli.begin(), s.misure.titoli.end());
                // The low end is known to fit and the high end is known not to, and each step
                // keeps it so; the low end is therefore the one to use. Thirty halvings bring a
                // range of 200 points below a millionth of a point.
                for (int passo = 0; passo < 30; ++passo) {
                    const double mezzo = (basso + alto) / 2;
                    (Somma(s.misure.Larghezze(mezzo)) <= disponibile ? basso : alto) = mezzo;
                }
                s.limite = basso;
                s.intera = true;
                return s;
            }
            const double punti = s.carattere.pointSizeF();
            if (punti <= minimo) {
                // Nothing fits: the captions are made as narrow as they can be, and the caller
                // turns the page or cuts columns.
                s.limite = 0;
                return s;
            }
            // The last step stops at the minimum: from 7.3 points it goes to 7, not to 6.8.
            s.carattere.setPointSizeF(std::max(minimo, punti - 0.5));
            s.misure = misura(s.carattere);
        }
    };
    QPageLayout::Orientation orientamento = QPageLayout::Portrait;
    Scelta scelta;
    if (opzioni_->ForzaVertOpz()) {
        // Forced portrait does not try landscape: what does not fit at 6 points is cut further
        // down.
        scelta = scegli(orientamento, 6);
    } else if (piOrient == 2) {
        orientamento = QPageLayout::Landscape;
        scelta = scegli(orientamento, 6);
    } else {
        // Asked in portrait, the characters get smaller first; left to the engine, the page turns
        // first.
        scelta = scegli(orientamento, piOrient == 1 ? 7 : font.pointSizeF());
        // The landscape search starts again from the font asked for, not from the smaller size
        // portrait had reached, so turning the page can bring the characters back to full size.
        if (!scelta.intera) {
            orientamento = QPageLayout::Landscape;
            scelta = scegli(orientamento, 6);
        }
    }
    imp.pagina = QPageLayout(carta, orientamento, margini, QPageLayout::Point);
    const double disponibile = imp.pagina.paintRect(QPageLayout::Point).width();
    const QFont carattere = scelta.carattere;
    imp.carattere = carattere;
    imp.righeTitolo = scelta.misure.DueRighe(scelta.limite) ? 2 : 1;
    imp.larghezze = scelta.misure.Larghezze(scelta.limite);
    // Reached when even the smallest characters were not enough, in landscape or in forced
    // portrait.
    if (Somma(imp.larghezze) > disponibile)
        TagliaLePiuLarghe(imp.larghezze, disponibile);

    QFont grassetto = carattere;
    grassetto.setBold(true);
    // Heights are measured at 72 dots per inch, unlike the widths, and rounded up to whole points.
    const QFontMetricsF fm(carattere, &RiferimentoPunti());
    const QFontMetricsF fmb(grassetto, &RiferimentoPunti());
    imp.altezzaRiga = std::ceil(fm.height()) + 2;
    imp.altezzaTestata = std::ceil(fmb.height()) * imp.righeTitolo + 4;
    // The title keeps the characters asked for, whatever the columns needed.
    imp.carattereTitolo = TitoloStampa(font);
    imp.altezzaTitolo = imp.titolo.isEmpty()
        ? 0
        : std::ceil(QFontMetricsF(imp.carattereTitolo, &RiferimentoPunti()).height()) + 6;
    imp.altezzaPiede = imp.numeriPagina ? std::ceil(fm.height()) + 4 : 0;

    const QRectF utile = imp.pagina.paintRect(QPageLayout::Point);
    // What is left for rows once title, captions and footer have their share. With 754 points and
    // rows of 14, 53 rows fit, and 120 rows then make 3 pages.
    const double corpo = utile.height() - imp.altezzaTitolo - imp.altezzaTestata - imp.altezzaPiede;
    // At least one row per page, however little room is left: the next line divides by this
    // number.
    imp.righePerPagina = std::max(1, static_cast<int>(std::floor(corpo / imp.altezzaRiga)));
    // The division rounds up, and an empty list still gives one page with its captions.
    imp.pagine = std::max(1, (imp.righe + imp.righePerPagina - 1) / imp.righePerPagina);
    return imp;
}

void MotoreStampa::DisegnaPagina(
    QPainter &painter, const ImpaginazioneLista &imp, int pagina, double dpi) const
{
    // The layout is in points and each coordinate is multiplied by k when drawn: at 300 dots per
    // inch, 72 points become 300 dots.
    const double k = dpi / 72.0;
    // This rectangle already starts at the margins, so the painter's origin must be the corner of
    // the sheet. That is why the PDF and the printer are given layouts with zero margins.
    const QRectF utile = imp.pagina.paintRect(QPageLayout::Point);
    QFont grassetto = imp.carattere;
    grassetto.setBold(true);

    painter.save();
    painter.setPen(Qt::black);
    double y = utile.top();
    double x = utile.left();
    if (imp.altezzaTitolo > 0) {
        painter.setFont(imp.carattereTitolo);
        painter.drawText(QRectF(utile.left() * k, y * k, utile.width() * k, imp.altezzaTitolo * k),
            Qt::AlignLeft | Qt::AlignTop, imp.titolo);
        y += imp.altezzaTitolo;
    }
    painter.setFont(grassetto);
    // The break and the shortening are worked out again with the metrics of the device drawn on,
    // which may differ slightly from those used to measure.
    const QFontMetricsF fmb(grassetto, painter.device());
    for (size_t i = 0; i < imp.larghezze.size(); ++i) {
        const QRectF cella(
            (x + Spazio) * k, y * k, (imp.larghezze[i] - 2 * Spazio) * k, imp.altezzaTestata * k);
        const QString testo
            = modello_->headerData(imp.colonne[int(i)], Qt::Horizontal, Qt::DisplayRole).toString();
        const auto [prima, dopo] = TitoloInDueRighe(testo, fmb);
        const auto intero
            = [&](const QString &t) { return fmb.elidedText(t, Qt::ElideRight, cella.width()); };
        // Words stay whole: a caption too wide breaks between two words, never inside one.
        if (imp.righeTitolo > 1 && fmb.horizontalAdvance(testo) > cella.width() && !dopo.isEmpty())
            painter.drawText(cella, Qt::AlignLeft | Qt::AlignVCenter, intero(prima) + u'\n' + intero(dopo));
        else
            painter.drawText(cella, Qt::AlignLeft | Qt::AlignVCenter, intero(testo));
        x += imp.larghezze[i];
    }
    y += imp.altezzaTestata;
    // After the loop x is the right edge of the last column, so the line is as long as the columns
    // and not as the page.
    painter.drawLine(QPointF(utile.left() * k, y * k), QPointF(x * k, y * k));

    painter.setFont(imp.carattere);
    const QFontMetricsF fm(imp.carattere, painter.device());
    // With 53 rows per page, page 3 draws rows 106 to 158, counted from 0; ultima is one past the
    // last.
    const int prima = (pagina - 1) * imp.righePerPagina;
    const int ultima = std::min(imp.righe, prima + imp.righePerPagina);
    for (int r = prima; r < ultima; ++r) {
        x = utile.left();
        for (size_t i = 0; i < imp.larghezze.size(); ++i) {
            const int c = imp.colonne[int(i)];
            const QModelIndex indice = modello_->index(r, c);
            const QVariant allineamento = modello_->data(indice, Qt::TextAlignmentRole);
            // An alignment given by the model wins, and its horizontal part alone is taken.
            // Without one, numbers go right and the rest left.
            Qt::Alignment a = Qt::AlignLeft;
            if (allineamento.isValid())
                a = Qt::Alignment(allineamento.toInt()) & Qt::AlignHorizontal_Mask;
            else if (Numerico(modello_->data(indice, Qt::EditRole)))
                a = Qt::AlignRight;
            const QRectF cella(
                (x + Spazio) * k, y * k, (imp.larghezze[i] - 2 * Spazio) * k, imp.altezzaRiga * k);
            // Text too wide for its column ends in an ellipsis, so it does not run into the next
            // one.
            painter.drawText(cella, a | Qt::AlignVCenter,
                fm.elidedText(TestoCella(r, c, false), Qt::ElideRight, cella.width()));
            x += imp.larghezze[i];
        }
        y += imp.altezzaRiga;
    }

    if (imp.numeriPagina) {
        // The footer is placed from the bottom of the page, so it does not move up on a last page
        // with few rows.
        const QRectF piede(utile.left() * k, (utile.bottom() - imp.altezzaPiede) * k, utile.width() * k,
            imp.altezzaPiede * k);
        painter.drawText(piede, Qt::AlignRight | Qt::AlignBottom,
            QStringLiteral("Pagina %1 di %2").arg(pagina).arg(imp.pagine));
    }
    painter.restore();
}

QImage MotoreStampa::ImmaginePagina(const ImpaginazioneLista &imp, int pagina, double dpi) const
{
    // The image covers the whole sheet, margins included: A4 is 595 by 842 points, which at 96
    // dots per inch makes 793 by 1123 pixels.
    const QSizeF punti = imp.pagina.fullRect(QPageLayout::Point).size();
    QImage immagine(
        qRound(punti.width() * dpi / 72.0), qRound(punti.height() * dpi / 72.0), QImage::Format_RGB32);
    // The resolution has to be set before the painter starts, because Qt turns font sizes in
    // points into pixels by the device's resolution.
    const int puntiPerMetro = qRound(dpi / 0.0254);
    immagine.setDotsPerMeterX(puntiPerMetro);
    immagine.setDotsPerMeterY(puntiPerMetro);
    immagine.fill(Qt::white);
    QPainter painter(&immagine);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DisegnaPagina(painter, imp, pagina, dpi);
    return immagine;
}

std::pair<int, int> MotoreStampa::Intervallo(const ImpaginazioneLista &imp) const
{
    // Zero or less means no bound on that side. On a list of 5 pages, 2 to 99 prints pages 2 to 5,
    // while starting from page 7 is an error.
    const int da = opzioni_->ValoreIntero(QStringLiteral("PaginaDa"));
    const int a = opzioni_->ValoreIntero(QStringLiteral("PaginaA"));
    if (da > 0 && a > 0 && da > a)
        throw ErroreVb(380, QStringLiteral("Selezione Pagina Da maggiore di Pagina A"), Fonte);
    const int prima = std::max(1, da);
    const int ultima = a > 0 ? std::min(a, imp.pagine) : imp.pagine;
    if (prima > imp.pagine)
        throw ErroreVb(380,
            QStringLiteral("La stampa ha %1 pagine: non c'è la pagina %2").arg(imp.pagine).arg(prima), Fonte);
    return { prima, ultima };
}

void MotoreStampa::StampaSuDispositivo(
    QPagedPaintDevice &dispositivo, const ImpaginazioneLista &imp, double dpi)
{
    // The page range is checked before the painter begins, so a wrong selection starts no job.
    const auto [prima, ultima] = Intervallo(imp);
    QPainter painter;
    if (!painter.begin(&dispositivo))
        throw ErroreVb(482, QStringLiteral("Impossibile avviare la stampa"), Fonte);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int p = prima; p <= ultima; ++p) {
        // The device opens with its first page ready; asking for a new one there would put a blank
        // sheet in front.
        if (p > prima)
            dispositivo.newPage();
        DisegnaPagina(painter, imp, p, dpi);
        if (DopoPagina)
            DopoPagina(p);
        // The pages drawn so far are still closed by painter.end. StampaSuPdf then throws its file
        // away, whereas a printer receives those pages.
        if (interruzione_ != 0)
            break;
    }
    painter.end();
}

void MotoreStampa::StampaSuPdf(const QString &percorso, const ImpaginazioneLista &imp)
{
    if (percorso.trimmed().isEmpty())
        throw ErroreVb(75, QStringLiteral("Manca il nome del file PDF"), Fonte);
    // QSaveFile writes aside and replaces the target at commit, so a print that fails or is
    // interrupted leaves an existing file as it was.
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        throw ErroreVb(75,
            QStringLiteral("Impossibile scrivere il file %1: %2").arg(percorso, file.errorString()), Fonte);
    {
        // The writer lives in its own block because it has to finish the document before the file
        // is committed.
        QPdfWriter pdf(&file);
        pdf.setResolution(300);
        pdf.setTitle(opzioni_->NomeStampa());
        pdf.setCreator(QStringLiteral("Prima nota"));
        QPageLayout pagina = imp.pagina;
        // DisegnaPagina adds the margins itself; left in the layout, they would be counted twice.
        pagina.setMargins(QMarginsF());
        pdf.setPageLayout(pagina);
        StampaSuDispositivo(pdf, imp, pdf.resolution());
    }
    if (interruzione_ != 0) {
        file.cancelWriting();
        return;
    }
    if (!file.commit())
        throw ErroreVb(75,
            QStringLiteral("Impossibile scrivere il file %1: %2").arg(percorso, file.errorString()), Fonte);
}

void MotoreStampa::StampaSuFileTesto(const QString &percorso, const QString &psColonne)
{
    if (!modello_)
        throw ErroreVb(91, QStringLiteral("Nessuna lista da stampare"), Fonte);
    if (percorso.trimmed().isEmpty())
        throw ErroreVb(75, QStringLiteral("Manca il nome del file di stampa"), Fonte);
    const QString separatore = opzioni_->SepCampiOpz();
    const QString qualificatore = opzioni_->DelimStrOpz();
    // A qualifier inside the text is doubled so that the reader does not take it for the end: with
    // a double quote, 5" tubo becomes "5"" tubo". An empty qualifier leaves the text alone.
    const auto qualifica = [&](const QString &t) {
        if (qualificatore.isEmpty())
            return t;
        QString q = t;
        q.replace(qualificatore, qualificatore + qualificatore);
        return qualificatore + q + qualificatore;
    };
    const QList<int> colonne = ColonneStampa(psColonne);

    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        throw ErroreVb(75,
            QStringLiteral("Impossibile scrivere il file %1: %2").arg(percorso, file.errorString()), Fonte);
    QByteArray dati;
    // A spreadsheet takes UTF-8 text for what it is only after the byte-order mark.
    if (opzioni_->FileFormOpz() == formatofile::TestoExcel)
        dati.append("\xEF\xBB\xBF");
    QStringList campi;
    for (int c : colonne)
        campi.append(qualifica(modello_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
    dati.append(campi.join(separatore).toUtf8()).append("\r\n");
    const int righe = modello_->rowCount();
    for (int r = 0; r < righe; ++r) {
        campi.clear();
        for (int c : colonne) {
            // The raw value tells whether the cell is a number, since the text no longer shows it.
            // Numbers go out without qualifiers.
            const QVariant v = modello_->data(modello_->index(r, c), Qt::EditRole);
            const QString testo = TestoCella(r, c, true);
            campi.append(Numerico(v) ? testo : qualifica(testo));
        }
        dati.append(campi.join(separatore).toUtf8()).append("\r\n");
        // Each full block empties the buffer and gives the caller a chance to interrupt; row 1000
        // reports block 2. Rows after the last full block are written below without a call.
        if ((r + 1) % RigheBlocco == 0) {
            file.write(dati);
            dati.clear();
            if (DopoPagina)
                DopoPagina((r + 1) / RigheBlocco);
            if (interruzione_ != 0) {
                file.cancelWriting();
                return;
            }
        }
    }
    file.write(dati);
    if (!file.commit())
        throw ErroreVb(75,
            QStringLiteral("Impossibile scrivere il file %1: %2").arg(percorso, file.errorString()), Fonte);
}

// Builds the whole print in memory as lines of characters, each column as wide as its longest cell
// or caption, with one space between columns.
QByteArray MotoreStampa::TestoLunghezzaFissa(const QString &psColonne) const
{
    if (!modello_)
        throw ErroreVb(91, QStringLiteral("Nessuna lista da stampare"), Fonte);
    const QList<int> colonne = ColonneStampa(psColonne);
    const int righe = modello_->rowCount();
    std::vector<qsizetype> larghezze;
    for (int c : colonne) {
        qsizetype l = modello_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().size();
        for (int r = 0; r < righe; ++r)
            l = std::max(l, TestoCella(r, c, false).size());
        larghezze.push_back(l);
    }
    const int limite = opzioni_->FisColonneOpz();
    // One line: the header (riga -1) or a row; numbers right-aligned in their column.
    const auto linea = [&](int riga) {
        QString testo;
        for (size_t i = 0; i < larghezze.size(); ++i) {
            if (i > 0)
                testo += QLatin1Char(' ');
            const int c = colonne[int(i)];
            if (riga < 0) {
                testo += modello_->headerData(c, Qt::Horizontal, Qt::DisplayRole)
                             .toString()
                             .leftJustified(larghezze[i]);
                continue;
            }
            const QString t = TestoCella(riga, c, false);
            testo += Numerico(modello_->data(modello_->index(riga, c), Qt::EditRole))
                ? t.rightJustified(larghezze[i])
                : t.leftJustified(larghezze[i]);
        }
        // Trailing spaces go before the cut, so the limit counts from the line's real text. A
        // limit of 0 or less cuts nothing.
        while (testo.endsWith(QLatin1Char(' ')))
            testo.chop(1);
        return limite > 0 ? testo.left(limite) : testo;
    };
    const QString testata = linea(-1);

    const int alto = std::max<int>(0, opzioni_->FisMrAltOpz());
    const int basso = std::max<int>(0, opzioni_->FisMrBasOpz());
    // The 1 taken away is the caption line: 66 lines with margins of 3 and 3 leave 59 rows. With
    // no page length the whole list is one page.
    const int perPagina
        = opzioni_->FisRigheOpz() > 0 ? std::max(1, opzioni_->FisRigheOpz() - alto - basso - 1) : righe;
    QStringList linee;
    int r = 0;
    // The test comes last, so that an empty list still prints its margins and captions.
    do {
        for (int i = 0; i < alto; ++i)
            linee.append(QString());
        linee.append(testata);
        const int fine = std::min(righe, r + perPagina);
        for (; r < fine; ++r)
            linee.append(linea(r));
        for (int i = 0; i < basso; ++i)
            linee.append(QString());
        // A page of a continuous form is filled to its length, so the next starts on its own sheet.
        if (opzioni_->FisRigheOpz() > 0)
            while (linee.size() % opzioni_->FisRigheOpz() != 0)
                linee.append(QString());
    } while (r < righe);

    QByteArray dati;
    // The sequences enclose the whole print once, before the first line and after the last, and
    // are not repeated on each page.
    if (opzioni_->FisUtilCompOpz())
        dati.append(Sequenza(opzioni_->FisCodIniCompOpz()));
    // Latin-1 gives one byte per character, which keeps the columns in line on a device that
    // counts bytes.
    for (const QString &l : linee)
        dati.append(l.toLatin1()).append("\r\n");
    if (opzioni_->FisUtilCompOpz())
        dati.append(Sequenza(opzioni_->FisCodFinCompOpz()));
    return dati;
}

void MotoreStampa::StampaFissa(const QString &psColonne)
{
    // FisStampanteOpz decides whether this is the name of a printer or the path of a file.
    const QString destinazione = opzioni_->FisFileNameOpz();
    if (destinazione.trimmed().isEmpty())
        throw ErroreVb(75, QStringLiteral("Manca la destinazione della stampa a lunghezza fissa"), Fonte);
    // The text is complete before the destination is touched, so a wrong sequence stops the print
    // with nothing sent.
    const QByteArray dati = TestoLunghezzaFissa(psColonne);
    if (opzioni_->FisStampanteOpz()) {
        if (!backend_)
            throw ErroreVb(
                482, QStringLiteral("Nessuna stampante disponibile per %1").arg(destinazione), Fonte);
        QString errore;
        if (!backend_->InviaGrezzo(destinazione, dati, errore))
            throw ErroreVb(
                482, QStringLiteral("Impossibile stampare su %1: %2").arg(destinazione, errore), Fonte);
        return;
    }
    QSaveFile file(destinazione);
    // A short write counts as a failure too, and without a commit an existing file keeps its
    // content.
    if (!file.open(QIODevice::WriteOnly) || file.write(dati) != dati.size() || !file.commit())
        throw ErroreVb(75,
            QStringLiteral("Impossibile scrivere il file %1: %2").arg(destinazione, file.errorString()),
            Fonte);
}

// The screen print when there is no preview window: it draws the pages one after the other without
// waiting, and PaginaVideo gives them back while page keeping is on.
void MotoreStampa::StampaVideo(const ImpaginazioneLista &imp)
{
    const auto [prima, ultima] = Intervallo(imp);
    pagineVideo_.clear();
    ultPaginaSalvata_ = 0;
    paginaCorrente_ = prima;
    for (int p = prima; p <= ultima; ++p) {
        const QImage immagine = ImmaginePagina(imp, p);
        if (memPagine_) {
            // The vector is indexed by page number less one, so a print from page 3 starts with
            // two null images.
            pagineVideo_.resize(static_cast<size_t>(p));
            pagineVideo_[static_cast<size_t>(p - 1)] = immagine;
            ultPaginaSalvata_ = p;
        }
        numeroPagine_ = p;
        if (DopoPagina)
            DopoPagina(p);
        if (interruzione_ != 0)
            break;
    }
}

// With a logical resolution of 96, a zoom of 1.5 draws at 144; a zoom of zero or less counts as 1.
double MotoreStampa::DpiVideo() const
{
    const double zoom = opzioni_->FattoreZoom();
    return DpiLogico() * (zoom > 0 ? zoom : 1.0);
}

void MotoreStampa::AvviaVideo(const ImpaginazioneLista &imp)
{
    // A wrong page range is thrown here, before the window is given the engine.
    const auto [prima, ultima] = Intervallo(imp);
    pagineVideo_.clear();
    memPagine_ = opzioni_->MemVidOpz() != 0;
    ultimaVideo_ = ultima;
    ++codiceStampa_;
    anteprima_->ogStampaSet(this);
    paginaCorrente_ = prima;
    numeroPagine_ = prima;
    // This must be set before the first page is drawn: a print of one page ends inside
    // DisegnaVideo, and FineVideo does nothing while it is false.
    videoInCorso_ = true;
    try {
        DisegnaVideo();
    } catch (...) {
        FineVideo(EsitoStampa::Interrotta);
        throw;
    }
}

// Draws the current page and decides what comes next: interrupted, finished, or waiting for the
// operator. The commands are enabled before that choice, so they work on the last page as well.
void MotoreStampa::DisegnaVideo()
{
    const int p = paginaCorrente_;
    // The count does not go down if the current page is one already produced.
    numeroPagine_ = std::max(numeroPagine_, p);
    const QImage immagine = ImmaginePagina(ultima_, p, DpiVideo());
    if (immagine.isNull())
        throw ErroreVb(7, QStringLiteral("Memoria esaurita"), Fonte);
    anteprima_->DisegnaPagina(immagine, p);
    if (DopoPagina)
        DopoPagina(p);
    anteprima_->AbilitaComandi();
    if (interruzione_ != 0) {
        FineVideo(EsitoStampa::Interrotta);
        return;
    }
    if (p >= ultimaVideo_) {
        // The window compares its message with this text to know that no further page will come.
        anteprima_->ScriviMessaggio(QString::fromUtf8(TestoStampaTerminata));
        FineVideo(EsitoStampa::Completata);
        return;
    }
    // Continua records the wait and returns at once; the next page is drawn by a later call to
    // Prosegui.
    anteprima_->Continua();
}

void MotoreStampa::FineVideo(EsitoStampa esito)
{
    // A second call does nothing, so FineStampa runs once for each print.
    if (!videoInCorso_)
        return;
    videoInCorso_ = false;
    // The state is freed before FineStampa is called, so that the callback can start another
    // print.
    giStaAtt = 0;
    if (esito == EsitoStampa::Interrotta && anteprima_)
        anteprima_->ScriviMessaggio(QString::fromUtf8(TestoStampaInterrotta));
    if (FineStampa)
        FineStampa(esito);
}

void MotoreStampa::Prosegui()
{
    // A release that arrives after the print has ended is ignored.
    if (!videoInCorso_)
        return;
    // The list may have gone with its window while the preview waited.
    if (!anteprima_ || !modello_ || interruzione_ != 0 || paginaCorrente_ > ultimaVideo_) {
        FineVideo(EsitoStampa::Interrotta);
        return;
    }
    try {
        DisegnaVideo();
    } catch (...) {
        // The print is closed before the error goes on to the caller; otherwise giStaAtt would
        // stay at 1.
        FineVideo(EsitoStampa::Interrotta);
        throw;
    }
}

// Turns the tray number chosen into the option's name and value, in the form OpzioniCups expects.
// No tray chosen, or one the printer does not list, gives an empty list and the job carries no
// tray option.
QStringList OpzioniLavoroCups(const OpzStampa &opz, const BackendStampanti &backend, const QString &stampante)
{
    const int32_t cassetto = opz.ValoreIntero(QStringLiteral("NumCassetto"));
    if (cassetto <= 0)
        return {};
    for (const VoceStampante &v : backend.Cassetti(stampante, opz.NomePortaOpz()))
        if (v.numero == cassetto)
            return { QStringLiteral("media-source"), v.nome };
    return {};
}

EsitoStampa MotoreStampa::AvviaStampa(const QFont &font, int16_t piOrient, const QString &psColonne)
{
    // The test has to come before the guard is built: leaving with the guard in place would reset
    // the state of the print already running.
    if (giStaAtt == 1)
        throw ErroreVb(5, QStringLiteral("Si può lanciare solo una stampa alla volta"), Fonte);
    if (!modello_)
        throw ErroreVb(91, QStringLiteral("Nessuna lista da stampare"), Fonte);
    GuardiaStampa guardia;
    // Clears what an earlier print left, so an old interruption does not stop this one.
    interruzione_ = 0;
    uscita_ = false;
    pdfScritto_.clear();
    const OpzStampa &o = *opzioni_;
    switch (o.StaVidOpz()) {
    case tipostampa::Video:
        // The layout is kept in the engine because the preview draws its later pages from it after
        // this method has returned.
        ultima_ = Impagina(font, piOrient, psColonne);
        if (anteprima_) {
            AvviaVideo(ultima_);
            // A print of one page, or one interrupted at its first, has already ended here; its
            // outcome is decided at the bottom and the guard frees the state.
            if (videoInCorso_) {
                guardia.mantieni = true;
                return EsitoStampa::AVideo;
            }
            break;
        }
        StampaVideo(ultima_);
        break;
    case tipostampa::File:
        if (o.FileFormOpz() == formatofile::Excel)
            throw ErroreVb(380,
                QStringLiteral("Il formato Excel non è disponibile: scegliere un formato di testo"), Fonte);
        StampaSuFileTesto(o.FileNameOpz(), psColonne);
        break;
    case tipostampa::LunghezzaFissa:
        StampaFissa(psColonne);
        break;
    default: {
        ultima_ = Impagina(font, piOrient, psColonne);
        // With no printer named in the options, the engine's current one is used.
        const QString nome
            = o.NomeStampanteOpz().trimmed().isEmpty() ? stampanteCorrente_ : o.NomeStampanteOpz();
        if (StampantePdf(nome)) {
            const QString pdf = o.LeggiValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo).toString();
            StampaSuPdf(pdf, ultima_);
            // An interrupted PDF was thrown away, so there is no path to record and nothing to
            // open or send.
            if (interruzione_ != 0)
                break;
            pdfScritto_ = QFileInfo(pdf).absoluteFilePath();
            // "PdfAutomImpPar": the ini files, then whether to use PDFCreator, open the file
            // once written, use PDF995.
            if (o.LeggiValore(QStringLiteral("PdfAutomImpPar"))
                    .toList()
                    .value(3)
                    .toString()
                    .trimmed()
                    .compare(QLatin1String("S"), Qt::CaseInsensitive)
                == 0)
                ApriConDesktop(QUrl::fromLocalFile(pdf));
            if (o.ValoreLogico(QStringLiteral("EmailInvia"), false))
                InviaPerEmail(pdf);
            break;
        }
        if (nome.trimmed().isEmpty())
            throw ErroreVb(482, QStringLiteral("Nessuna stampante disponibile"), Fonte);
        // Called for its errors alone, so that a wrong page range is reported before the printer
        // is looked up; StampaSuDispositivo works the range out again.
        Intervallo(ultima_);
        if (QPrinterInfo::printerInfo(nome).isNull())
            throw ErroreVb(482, QStringLiteral("La stampante %1 non è disponibile").arg(nome), Fonte);
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setPrinterName(nome);
        stampante.setFullPage(true);
        QPageLayout pagina = ultima_.pagina;
        // With the full page in use and no margins, the origin is the corner of the sheet, as
        // DisegnaPagina expects.
        pagina.setMargins(QMarginsF());
        stampante.setPageLayout(pagina);
        stampante.setDocName(o.NomeStampa());
        if (backend_) {
            // The tray is added to the options the print engine already has, so those are not
            // lost.
            const QStringList lavoro = OpzioniLavoroCups(o, *backend_, nome);
            if (!lavoro.isEmpty())
                stampante.printEngine()->setProperty(
                    OpzioniCups, stampante.printEngine()->property(OpzioniCups).toStringList() + lavoro);
        }
        if (!stampante.isValid())
            throw ErroreVb(482, QStringLiteral("La stampante %1 non è disponibile").arg(nome), Fonte);
        StampaSuDispositivo(stampante, ultima_, stampante.resolution());
        break;
    }
    }
    // The destinations that stop halfway return normally, so the interruption code is what tells
    // the two outcomes apart.
    return interruzione_ != 0 ? EsitoStampa::Interrotta : EsitoStampa::Completata;
}

} // namespace pn
