#pragma once

#include "kit/stampa/MotoreStampa.h"
#include "kit/ui/ComandiLista.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/TimerAzione.h"
#include "lista/MembriListaTestate.h"
#include "lista/QueryListaTestate.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolBar;
class QStatusBar;

namespace pn {

class FrmComlinStampa;
class frmStampaInCorso;

// The list of the entry headers of one archive: its filter boxes, the grid with the operator's
// columns and the counter. Choosing a row brings the header window to that entry.
class frmPNTestLis : public Finestra, public MembriFinestra, public FinestraLista, public ListaPagina
{
    Q_OBJECT

public:
    // `membri` are the header's settings for its list, read when the window loads; `pagina` is the
    // header's page-command component, which shows the chosen entry.
    frmPNTestLis(const MembriListaTestate &membri, PaginaComandi *pagina, QWidget *parent = nullptr);
    ~frmPNTestLis() override;

    // Filled from the header's settings at load.
    QString osFileTest, osFileDett, osFileIva, osListaOrdin;
    int16_t oiAnno = 0;
    // "LisClickNoSel" and "LisSpostaCurs" of the program's settings, read at load.
    bool mbClickNoSel = false;
    bool mbSpostaCurs = false;

    // Controls.
    QToolBar *tolComlin = nullptr;
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), this };
    MatriceControlli<QLabel> label1 { QStringLiteral("label1"), this };
    MatriceControlli<QLabel> lab { QStringLiteral("lab"), this };
    MatriceControlli<QPushButton> ComHlp { QStringLiteral("ComHlp"), this };
    MatriceControlli<QCheckBox> Che { QStringLiteral("Che"), this };
    MatriceControlli<QRadioButton> optDirez { QStringLiteral("optDirez"), this };
    QWidget *FraCerca = nullptr;
    QLineEdit *txtCerca = nullptr;
    QPushButton *ComCerca = nullptr;
    QComboBox *CobCerca = nullptr;
    QLineEdit *txtRiga = nullptr;
    QTableView *dbgRiga = nullptr;
    TimerAzione timVarie { this };
    std::unique_ptr<ComandiLista> ogComlin;
    // The print windows handed to the list component: the list-print dialog and the progress
    // window, one each for the window's life.
    std::unique_ptr<FrmComlinStampa> mfrmComlinStampa;
    std::unique_ptr<frmStampaInCorso> mfrmStampaInCorso;

    // The SQL of the list as last built.
    QString osSql() const { return ogComlin ? ogComlin->osSql() : QString(); }
    // The bookmark of the row pointed at; "VaiA" is enabled while it is not empty.
    QString ovfrmBookmark() const { return bookmark_; }
    void setOvfrmBookmark(const QString &testo);
    // The print state of the process (1 while a list is being printed).
    int16_t oiStaAtt() const { return giStaAtt; }
    void setOiStaAtt(int16_t valore) { giStaAtt = valore; }

    // The operator's columns as read from the settings.
    std::vector<ColonnaAggiunta> masAgg;
    QList<int> maiColNascoste;
    // The list's columns as laid out by the last statement.
    const std::vector<ColonnaLista> &Colonne() const { return colonne_; }

    // --- the window -----------------------------------------------------------------------------
    void ButtonComando(const QString &psKey) override;
    void ChiudiFrm() override;
    void MenuFrm() override;
    MatriceControlliBase *CampiTxt() override { return &txt; }
    const BarraComandi *Barra() const override;
    ComponenteTasti *Componente() override;
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
    void Form_KeyPress(int16_t &KeyAscii) override;
    void MostraInBarraStato(const QString &testo) override;
    QAction *Pulsante(const QString &key) const;

    void txt_GotFocus(int Index);
    void txt_LostFocus(int Index);
    void txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift) override;
    void Che_Click(int Index);
    void ComHlp_Click(int Index);
    // Grid events.
    void dbgRiga_Click();
    void dbgRiga_DblClick();
    void dbgRiga_KeyDown(int16_t KeyCode);
    void dbgRiga_ColResize();
    void dbgRiga_HeadClick(int ColIndex);
    void dbgRiga_MouseMove(int y);
    void timVarie_Timer(int16_t azione);

    // --- the list component's calls -------------------------------------------------------------
    ComposizioneLista PrepSql(const QString &psWhere) override;
    bool VerSelez() override;
    QString PersListaVarie(
        int16_t piTipoPers, const CampoFiltro &campo, const QVariantList &pvParam) override;
    void PersColonne() override;
    bool ScartaColonneRifiutate(const QString &psWhere) override;
    void TornaChiamante() override;
    void ImpostaSegnalibro(const QString &segnalibro) override { setOvfrmBookmark(segnalibro); }
    void MessaggioStato(const QString &testo) override { MostraInBarraStato(testo); }
    // A property of the field behind a grid column: "type", "name", "sourcefield",
    // "sourcetable", "dataupdatable", "size", "fieldsize".
    QVariant ovField(int16_t piColIndex, const QString &psProprieta) const;
    QString ColToSourceField(int ColIndex) const;

    // --- the header's list ----------------------------------------------------------------------
    void ApriLista(const std::vector<CriterioRicerca> &criteri) override;
    int ElementoSuccessivo() override;
    int ElementoPrecedente() override;

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;

private:
    void costruisci();
    void registraFiltri();
    void consegnaFinestreStampa();
    int elementoVicino(int passo);
    void preimposta(const std::vector<CriterioRicerca> &criteri);
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

    const MembriListaTestate &membri_;
    PaginaComandi *pagina_ = nullptr;
    std::vector<ColonnaLista> colonne_;
    QString bookmark_;
    QStatusBar *staBarra_ = nullptr;
    std::unique_ptr<BarraComandi> barra_;
    std::unique_ptr<ComponenteTasti> componente_;
    bool costruita_ = false;
    bool mbInComando_ = false; // a command of the list is running

    int16_t miAzioneTim = 0;
    bool mbNoSelez = false;
    bool mbTastoPremuto = false;
    int miTxtComando = -1;
    QString msCtlComando;
    bool mbInChiusura = false;
};

} // namespace pn
