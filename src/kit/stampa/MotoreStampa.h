#pragma once

#include "kit/stampa/OpzStampa.h"
#include "kit/ui/Finestra.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QPagedPaintDevice;
class QPainter;

namespace pn {

class BackendStampanti;
class MotoreStampa;

// The print state of the program: 1 while a print runs, 0 otherwise. Only one print at a time.
extern int16_t giStaAtt;

// Printer names that stand for a PDF file: a print "on" them goes to the keyed value
// "PdfNomeFile" of the options, written by Qt.
bool StampantePdf(const QString &nome);

// The options of a print job that the printer's queue receives, as name/value pairs: the tray
// chosen ("NumCassetto", the number of the back-end's list) as "media-source". Empty when no
// tray was chosen or the printer no longer has it.
QStringList OpzioniLavoroCups(
    const OpzStampa &opz, const BackendStampanti &backend, const QString &stampante);

// How a print ended; `AVideo`: the print goes on in its preview, page by page, at the
// operator's pace.
enum class EsitoStampa { Completata, Interrotta, AVideo };

// The preview of a print to the screen, as the engine drives it. The engine hands itself over,
// draws each page into the window and then gives the operator the turn with `Continua`, which
// returns at once: nothing runs while the operator reads, and the engine draws the next page
// only when the window calls `Prosegui`.
class AnteprimaStampa
{
public:
    virtual ~AnteprimaStampa() = default;
    // The engine that drives the window from now on (nullptr: none).
    virtual void ogStampaSet(MotoreStampa *pgStampa) = 0;
    // Page `numero` as the engine drew it: the page picture takes its size and its image.
    virtual void DisegnaPagina(const QImage &pagina, int numero) = 0;
    // The status text; "Stampa Terminata" once the last page has been produced.
    virtual void ScriviMessaggio(const QString &testo) = 0;
    // The exit button and the arrows that may be used now.
    virtual void AbilitaComandi() = 0;
    // The page is shown: the operator's turn.
    virtual void Continua() = 0;
};

// The text the engine writes into the preview when no further page will come.
inline const char *const TestoStampaTerminata = "Stampa Terminata";
inline const char *const TestoStampaInterrotta = "Stampa interrotta";

// The pages of a list: which rows each page holds and how the columns are laid out, in points
// (1/72 inch) on the page. Computed once from the model, the font, the page and the columns;
// the same input always gives the same pages.
struct ImpaginazioneLista
{
    QPageLayout pagina; // size, orientation, margins
    QFont carattere; // the font asked for, smaller when the columns need it
    QList<int> colonne; // the model's columns printed, in order
    std::vector<double> larghezze; // points, one per printed column
    QString titolo; // at the top of every page; empty: none
    QFont carattereTitolo;
    int righeTitolo = 1; // lines of the column captions
    double altezzaRiga = 0;
    double altezzaTitolo = 0;
    double altezzaTestata = 0;
    double altezzaPiede = 0;
    int righePerPagina = 1;
    int righe = 0;
    int pagine = 1; // at least one, the headers only for an empty list
    bool numeriPagina = true;
};

// The print engine. It prints any list model with headers (rows × columns, DisplayRole text,
// EditRole values for numbers, TextAlignmentRole when given) through the options object: to the
// printer (Qt's printing, on the printer the options name, else the program's current printer),
// to the screen (page images for a preview, page by page), to PDF (Qt's own writer), to text
// files with separator and qualifier, and to fixed-length text (a file or a printer's queue).
//
// Keyed values read: "PaginaDa", "PaginaA" (0 = first / last page), "MostraNumPag" (page number
// in each page's foot, on unless False), "NumTipoCarta" (paper code, 0 = A4), "PdfNomeFile".
//
// While a print runs `giStaAtt` is 1; `DopoPagina` is called after every page produced (and every
// 500 rows written to a file) so that a preview or a progress window can show it and let the
// operator stop the print with `Interrompi`. A file is written whole or not at all.
class MotoreStampa
{
public:
    // `backend` receives the raw jobs of a fixed-length print on a printer's queue.
    explicit MotoreStampa(BackendStampanti *backend = nullptr);
    ~MotoreStampa();
    MotoreStampa(const MotoreStampa &) = delete;
    MotoreStampa &operator=(const MotoreStampa &) = delete;

    // The options object of the next print: its own, until one is handed over.
    OpzStampa &OpzioniStampa() { return *opzioni_; }
    void OpzioniStampaSet(OpzStampa *opzioni);

    // The list to print and the columns that are hidden on screen (skipped with "V").
    void ImpostaModello(const QAbstractItemModel *modello, QList<int> colonneNascoste = {});
    // The same, with a list that the engine keeps for as long as it lives.
    void ImpostaModello(std::shared_ptr<const QAbstractItemModel> modello, QList<int> colonneNascoste = {});
    // The title at the top of every page (the list's caption); empty: none.
    void ImpostaTitolo(const QString &titolo) { titolo_ = titolo; }
    // The printer used when the options name none (the program's current printer).
    void ImpostaStampanteCorrente(const QString &nome) { stampanteCorrente_ = nome; }

    // The preview of a print to the screen; without one the screen output renders every page at
    // once and keeps them as images.
    void AnteprimaSet(AnteprimaStampa *anteprima) { anteprima_ = anteprima; }
    AnteprimaStampa *Anteprima() const { return anteprima_; }

    // Runs the print the options ask for. `piOrient` 2 landscape, anything else portrait while
    // the columns fit it whole ("ForzaVert" keeps it portrait whatever they need); `psColonne` "V"
    // the visible columns, anything else all of them. Columns are as wide as the text they print:
    // dates, numbers and codes print whole, long captions going on two lines and the characters
    // getting smaller when the page needs it; only a text too long for any page is cut. Raises
    // ErroreVb when a print is already running, the options cannot be printed (no file name,
    // page from after page to, the workbook format) or the output cannot be written.
    // To the screen with a preview the print stays running (`giStaAtt` 1) after the first page,
    // and the answer is `AVideo`: `FineStampa` tells how it ends.
    EsitoStampa AvviaStampa(const QFont &font, int16_t piOrient, const QString &psColonne);
    // The PDF file the last print wrote whole; empty when it wrote none.
    const QString &PdfScritto() const { return pdfScritto_; }
    // The preview releases the print: the engine draws the page now current, or ends the print
    // when it was told to stop. Nothing when no print to the screen is waiting.
    void Prosegui();
    // True while a print to the screen waits in its preview.
    bool StampaVideoInCorso() const { return videoInCorso_; }
    // Called once when a print to the screen in a preview ends, with how it ended.
    std::function<void(EsitoStampa)> FineStampa;

    // The pages of the list for a font, an orientation and a choice of columns.
    ImpaginazioneLista Impagina(const QFont &font, int16_t piOrient, const QString &psColonne) const;
    // Draws page `pagina` (from 1) of a layout; `painter` is active on a device of `dpi`.
    void DisegnaPagina(QPainter &painter, const ImpaginazioneLista &imp, int pagina, double dpi) const;
    // A page as an image (white background) at `dpi`.
    QImage ImmaginePagina(const ImpaginazioneLista &imp, int pagina, double dpi = 96) const;

    // The outputs, also callable one by one.
    void StampaSuDispositivo(QPagedPaintDevice &dispositivo, const ImpaginazioneLista &imp, double dpi);
    void StampaSuPdf(const QString &percorso, const ImpaginazioneLista &imp);
    void StampaSuFileTesto(const QString &percorso, const QString &psColonne = QStringLiteral("T"));
    QByteArray TestoLunghezzaFissa(const QString &psColonne = QStringLiteral("T")) const;

    // Called after each page produced with its number (or each block of rows written to a file).
    std::function<void(int)> DopoPagina;

    // A PDF print opens in the desktop's viewer once written when the fourth value of
    // "PdfAutomImpPar" (the setting "CreatorAutosaveStart") is "S".
    // A PDF print whose options ask to send it ("EmailInvia") goes by e-mail once written,
    // through SMTP, with the keyed values "EmailTo", "EmailOggetto", "EmailTesto", "EmailInd",
    // "EmailReplay", "EmailFlagNotifica", "EmailServerSMTP", "EmailNumPorta", "EmailLogin",
    // "EmailPwd", "EmailUsaSSL" ("S": TLS) and "EmailFileLog" (a line per message). When login,
    // password, server or recipient are missing, or the server refuses the login, the engine asks
    // `ChiediEmailLogPwd` (the progress window's), which answers True once the options hold new
    // data; without them the e-mail is not sent and the print ends with the error.
    std::function<QVariant()> ChiediEmailLogPwd;
    void InviaPerEmail(const QString &percorsoPdf);

    // Stops the running print at the next page: 1 the operator's request, 2 the program's.
    void Interrompi(int16_t codice);
    int16_t CodiceInterruzione() const { return interruzione_; }
    void SegnalaUscita(bool valore) { uscita_ = valore; }
    bool Uscita() const { return uscita_; }

    // The page files of a preview: the two parts of their names.
    QString PrefissoFilePagine() const { return QStringLiteral("StaVid"); }
    QString CodiceFilePagine() const { return QString::number(codiceStampa_); }
    // The window that the engine holds for the print (its progress window), if any.
    Finestra *FormMotore() const;
    void FormMotoreSet(Finestra *finestra);

    // The screen output: pages kept as images while `MemPagine` is on.
    int PaginaCorrente() const { return paginaCorrente_; }
    void VaiPagina(int pagina) { paginaCorrente_ = pagina; }
    int NumeroPagine() const { return numeroPagine_; }
    void NumeroPagineLet(int pagina) { numeroPagine_ = pagina; }
    bool MemPagine() const { return memPagine_; }
    void MemPagineLet(bool valore);
    int UltPaginaSalvata() const { return ultPaginaSalvata_; }
    void UltPaginaSalvataLet(int pagina) { ultPaginaSalvata_ = pagina; }
    // The image of a page kept by the screen output; a null image when it was not kept.
    QImage PaginaVideo(int pagina) const;
    // The pages of the last print (its layout).
    const ImpaginazioneLista &UltimaImpaginazione() const { return ultima_; }

private:
    std::pair<int, int> Intervallo(const ImpaginazioneLista &imp) const;
    void ControllaInterruzione() const;
    QString TestoCella(int riga, int colonna, bool perFile) const;
    QList<int> ColonneStampa(const QString &psColonne) const;
    void StampaVideo(const ImpaginazioneLista &imp);
    void StampaFissa(const QString &psColonne);
    void AvviaVideo(const ImpaginazioneLista &imp);
    void DisegnaVideo();
    void FineVideo(EsitoStampa esito);
    double DpiVideo() const;

    std::unique_ptr<OpzStampa> propria_;
    OpzStampa *opzioni_ = nullptr;
    BackendStampanti *backend_ = nullptr;
    QPointer<const QAbstractItemModel> modello_;
    std::shared_ptr<const QAbstractItemModel> modelloTenuto_;
    QList<int> nascoste_;
    QString stampanteCorrente_;
    QString titolo_;
    int16_t interruzione_ = 0;
    QString pdfScritto_;
    bool uscita_ = false;
    int paginaCorrente_ = 1, numeroPagine_ = 1, ultPaginaSalvata_ = 0;
    bool memPagine_ = true;
    std::vector<QImage> pagineVideo_;
    AnteprimaStampa *anteprima_ = nullptr;
    QPointer<Finestra> formMotore_;
    bool videoInCorso_ = false;
    int ultimaVideo_ = 1;
    int codiceStampa_ = 0;
    ImpaginazioneLista ultima_;
};

} // namespace pn
