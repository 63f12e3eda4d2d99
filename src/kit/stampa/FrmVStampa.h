#pragma once

#include "kit/stampa/MotoreStampa.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QScrollBar;
class QTemporaryDir;

namespace pn {

class SinkMessaggi;

// Texts of the print preview.
namespace testivstampa {
inline const char *const Titolo = "Visualizzazione Stampa";
inline const char *const TitoloUscita = "Visualizzazione Stampe";
inline const char *const NonSiPuoUscire = "Non si puo' uscire";
inline const char *const StampaAncoraAttiva = "Stampa ancora attiva";
inline const char *const MemoriaInsufficiente = "Non c'è abbastanza memoria per memorizzare le pagine:";
inline const char *const CaratteriMinori = "Provare con una dimensione di caratteri minore.";
inline const char *const MemorizzazioneDisabilitata = "MEMORIZZAZIONE DISABILITATA";
inline const char *const InGestionePagine = " in gestione pagine a video (";
inline const char *const InChiusura = " in chiusura stampa a video (";
} // namespace testivstampa

// The window in which a print to the screen is shown page by page. It draws nothing itself:
// the print engine hands itself over (`ogStampaSet`), draws each page into the page picture and
// gives the operator the turn (`Continua`). Meanwhile the operator scrolls the page, goes back
// among the pages already produced (kept as files while page keeping is on) or forward, which
// releases the engine for the next page, or leaves.
//
// Waiting costs nothing: `Continua` only records that the engine waits, and the window's own
// events run in the program's event loop as in every other window. Setting `mbProsegui` or
// `mbEsci` releases the engine once the handler that set it has ended.
//
// The page files live in a folder of this preview alone, created at the hand-over and removed
// with every file written when the window unloads.
class FrmVStampa : public Finestra, public MembriFinestra, public AnteprimaStampa
{
    Q_OBJECT

public:
    explicit FrmVStampa(SinkMessaggi &messaggi, QWidget *parent = nullptr);
    ~FrmVStampa() override;

    // The engine driving the window.
    MotoreStampa *ogStampa() const { return ogStampa_; }
    void ogStampaSet(MotoreStampa *pgStampa) override;
    // Keeps the engine of the print alive until the window releases it at unload.
    void Trattieni(std::shared_ptr<MotoreStampa> motore);
    // True from load until the unload begins.
    bool obAttivo = false;

    void Continua() override;
    void DisegnaPagina(const QImage &pagina, int numero) override;
    void ScriviMessaggio(const QString &testo) override;
    void AbilitaComandi() override;

    void SistImgFrecce();
    void SistDimensioni();
    void imaMuovi_Click(int Index);
    void ComEsci_Click();

    // True while the engine waits in `Continua` for the operator.
    bool InAttesa() const { return attesa_; }
    // The folder of the page files (empty before the hand-over), and the file of a page.
    QString CartellaPagine() const;
    QString FilePagina(int pagina) const;
    // The image of the page picture, as the engine drew it or as it was read back.
    const QImage &ImmaginePagina() const { return immagine_; }
    int miPaginaDa() const { return miPaginaDa_; }

    QWidget *PicTasti = nullptr;
    QPushButton *ComEsci = nullptr;
    MatriceControlli<QLabel> imaMuovi { QStringLiteral("imaMuovi"), this };
    QLabel *labPage = nullptr;
    QLabel *LabMsg = nullptr;
    QWidget *PicPrinc = nullptr;
    QLabel *PicSec = nullptr;
    QScrollBar *hscPosOri = nullptr;
    QScrollBar *vscPosVert = nullptr;
    // Pictures 1 to 4 the arrows enabled, 5 to 8 the same greyed (index 0 unused).
    QList<QPixmap> ImlFrecce;

    void ButtonComando(const QString &psKey) override { Q_UNUSED(psKey) }
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;
    bool event(QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void crea();
    void rilascia();
    void salvaPagina(int pagina);
    void mostraPagina();
    void scriviPagina(int pagina);
    bool terminata() const;
    void memoriaEsaurita();
    void errorePagine(int32_t numero, const QString &descrizione);
    void posizionaPagina();
    void cancellaPagine();

    SinkMessaggi &msg_;
    MotoreStampa *ogStampa_ = nullptr;
    std::shared_ptr<MotoreStampa> tenuto_;
    std::unique_ptr<QTemporaryDir> cartella_;
    QString msFilePagine;
    QStringList scritti_;
    bool mbProsegui = false;
    bool mbEsci = false;
    bool attesa_ = false;
    bool rilascioInCoda_ = false;
    int miPaginaDa_ = 0;
    QImage immagine_;
};

} // namespace pn
