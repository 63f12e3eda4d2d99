#pragma once

#include "kit/ui/ComandiLista.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"
#include "kit/ui/TimerAzione.h"
#include "scadenze/ModificaScadenze.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pn {

struct Contesto;
class BarraPulsanti;

// One due date as the schedule grid holds it.
struct RigaGrigliaScadenze
{
    RigaScadenza riga;
    QString descrizione; // of the payment kind; empty when the kind is missing from `PagTipi`
    bool inUso = false; // as read when the list was loaded
    bool modificata = false; // changed by the operator and not yet stored
    QString bancaCF, ragRB;
};

// The grid of the schedule: the visible columns of the query, four of them editable.
class ModelloScadenze : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Colonna { TipoScad, Descrizione, Scadenza, Importo, Rata, InUso, NumeroColonne };

    explicit ModelloScadenze(QObject *parent = nullptr)
        : QAbstractTableModel(parent)
    { }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore, int ruolo = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    QVariant headerData(
        int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

    void Imposta(std::vector<RigaGrigliaScadenze> righe);
    const std::vector<RigaGrigliaScadenze> &Righe() const { return righe_; }
    RigaGrigliaScadenze &Riga(int i) { return righe_[static_cast<size_t>(i)]; }
    int Aggiungi(RigaGrigliaScadenze riga);
    void Togli(int i);

    // Decimals of the amounts and the format they are shown with; false makes every cell read
    // only.
    int decimali = 2;
    QString formato;
    bool scrivibile = true;
    // Asked before a payment kind enters a cell: its description, or nothing when it is refused.
    std::function<std::optional<QString>(const QString &codice)> ValidaTipo;
    // Tells the operator why a typed value was refused (the cell keeps its value).
    std::function<void(const QString &testo)> AvvisaRifiuto;

private:
    std::vector<RigaGrigliaScadenze> righe_;
};

// The editor of the payment-kind cell: the code with the button that opens the list of kinds.
class DelegatoTipoScad : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &opzioni, const QModelIndex &indice) const override;
    void setEditorData(QWidget *editor, const QModelIndex &indice) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &indice) const override;

    // The lookup the button runs on the code being edited.
    std::function<void(QLineEdit &codice)> Aiuto;
};

// The grid of the schedule, able to hand the cell being edited to the model before a command.
class GrigliaScadenze : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;
    bool InModifica() const;
    void ConfermaCella();
};

// The due-date schedule of one saved registration: its due dates in a grid that the operator
// edits row by row, deletes, clears or has generated again from the payment condition. The
// header fills the public members, then opens it through TabellaStd; on closing it calls the
// header back (DopoGestScadenziario).
class frmPNScadenze : public Finestra, public MembriFinestra, public FinestraLista
{
    Q_OBJECT

public:
    explicit frmPNScadenze(const Contesto &ctx, QWidget *parent = nullptr);
    ~frmPNScadenze() override;

    // --- set by the opener before TabellaStd -----------------------------------------------------
    QString osTipoArcPn = QStringLiteral("N"), osTipoGestMovPN;
    int16_t oiNegScadApp = 1;
    QString osFilePNTest = QStringLiteral("MovPnTes"), osFilePNDet = QStringLiteral("MovPnDett");
    QString osFilePNScad = QStringLiteral("Scadenze");
    QString osKeyAttivazione;
    QString osAnnoReg, osNumReg, osDataReg, osCausale, osLabCausale, osSegnoPrinc, osTipoCausale;
    QString osPreProt, osNumProt, osDataProt, osPreDoc, osNumDoc, osDataDoc;
    QString osClieForn, osClieFornDesc;
    int16_t oiTipoConto = 0;
    QString osBanca, osCCorrente, osRagRB;
    QString osPagamento, osPagamentoLab;
    QString osMoneta, osCambio, osImporto, osRecLock, osCUP, osCIG;
    int16_t oiNumDecMon = 2, oiNumDecMonGes = 2;
    QString osNumDecMon, osNumDecMonPers, osNumDecMonGes, osNumDecMonGesPers;
    QString osMonOper = QStringLiteral("/");
    // The opener and its callback.
    QWidget *ofrmTest = nullptr;
    std::function<void()> DopoGestScadenziario;

    // --- the shell and the list ------------------------------------------------------------------
    int16_t oiNumKey = 2;
    QString osSql;
    QString ovfrmBookmark;

    // Builds the grid query of the registration and, with pbAbilita, opens the window modeless
    // over its opener. A window that failed to load has already called the opener back: the
    // result is whether the window is open.
    bool TabellaStd(
        const QString &psNomeLin, const QString &psTabella, int16_t piNumKey, bool pbAbilita, bool pbSql);
    // Regenerates the due dates once the opener's call has returned.
    void LanciaRigenera();

    void ButtonComando(const QString &psKey) override;
    void ChiudiFrm() override { Scarica(); }
    void MenuFrm() override;
    const BarraComandi *Barra() const override;
    ComponenteTasti *Componente() override;
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;

    // The payment-kind lookup on the current cell of `TipoScad`.
    void DecodHelp(int piColIndex, int16_t piKeyCode);
    // Stores the current row when it was changed; False when it was refused (the message shown).
    bool SalvaRigaCorrente();
    // True when the rows to delete are all free, by the grid.
    bool VerifCancelOk() const;
    // True when any due date shown is in use, by the grid.
    bool ScadNonModif() const;
    void ComAzzera_Click();
    // True when the due dates were generated again.
    bool ComRigenera_Click();
    // Asks before due dates entered by hand are deleted (with `sempre`, before any is); True when
    // there is nothing to ask or the operator agrees.
    bool ConfermaCancManuali(const QString &domanda, bool sempre = false);
    // A question with "&Si" and "&No", "No" the default; True on "Si".
    bool Conferma(const QString &domanda);
    // The sum of the due dates shown.
    Valuta TotaleScadenze() const;
    // Asks before closing a schedule whose due dates no longer add up to what the document's
    // lines make of them, none left included: they are generated again ("Rigenera"), kept as they
    // are ("Mantieni"), or the window stays open ("Annulla", also Esc). True when it may close.
    bool ConfermaChiusura();
    // Re-reads the list, the current row kept when it is still there.
    void AggiornaLista();
    // Sorts by a column of the grid; False (with the message) when it cannot.
    bool Ordina(int colonna);

    // The registration as the members describe it.
    RegistrazioneScadenze Registrazione() const;

    // --- controls --------------------------------------------------------------------------------
    MatriceControlli<QLabel> lab { QStringLiteral("lab"), this };
    BarraPulsanti *tolComlin = nullptr;
    GrigliaScadenze *dbgRiga = nullptr;
    ModelloScadenze *DatRiga = nullptr;
    QLineEdit *txtRiga = nullptr;
    QPushButton *ComRigenera = nullptr;
    QPushButton *ComAzzera = nullptr;
    QString msStato; // the last status-bar text

    void MostraInBarraStato(const QString &testo) override
    {
        msStato = testo;
        MembriFinestra::MostraInBarraStato(testo);
    }
    // The list-command component: the grid's commands.
    std::unique_ptr<ComandiLista> ogComlin;
    void RileggiGriglia() override { AggiornaLista(); }
    void ImpostaSegnalibro(const QString &segnalibro) override;
    void MessaggioStato(const QString &testo) override { MostraInBarraStato(testo); }

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;

private:
    void crea();
    void azioneVarie(int16_t codice);
    void mostraPosizione();
    bool lasciaRiga(int riga);
    int rigaCorrente() const;
    void nuovaRiga();
    void cancella();

    const Contesto &ctx_;
    std::unique_ptr<ComponenteTasti> componente_;
    TimerAzione timVarie { this };
    int16_t miAzioneVarie = 0;
    QString msTastoInCorso;
    QString msCaptionForm;
    QString msOrdine;
    bool mbInAiuto = false;
    int rigaPrecedente_ = -1;
    // What the posting makes the due dates add up to from the lines as they are stored, read when
    // the window loads; nothing when it makes none for the registration.
    std::optional<Valuta> mTotaleRigenerate;
    bool mSenzaMisura = false; // the measure could not be taken: the document total stands for it
    Valuta mTotaleAperto; // the due dates' sum when the window opened or was last regenerated
};

} // namespace pn
