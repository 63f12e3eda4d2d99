#pragma once

#include "kit/ui/ComandiLista.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"
#include "kit/ui/ModelloLista.h"
#include "kit/ui/TimerAzione.h"
#include "platform/util/Valuta.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;

namespace pn {

struct Contesto;
class BarraPulsanti;
class ComLock;
class GrigliaScadenze;
class ModelloPagScad;

// "Quadro Scadenze": how much of one journal line pays, or collects, each open due date of the
// document the line refers to. The line editor stages the document's due dates, fills the public
// members and opens it through TabellaStd; the grid shows the staged due dates attached to the
// line or to none, and writes only their paid amount, state, line and rate. On closing it calls
// the editor back (DopoGestScadenziario).
//
// The grid reads the staged rows through the window kit's list model (ModelloLista: paged
// reading, sorting on the server); the window's payment model keeps the row being edited and the
// rows written over it.
class frmPNPagScad : public Finestra, public MembriFinestra, public FinestraLista
{
    Q_OBJECT

public:
    explicit frmPNPagScad(const Contesto &ctx, QWidget *parent = nullptr);
    ~frmPNPagScad() override;

    // --- set by the opener before TabellaStd -----------------------------------------------------
    QString osFilePNTest = QStringLiteral("MovPnTes");
    QString osFilePNScad = QStringLiteral("Scadenze");
    QString osFilePNPagScadApp = QStringLiteral("ScadPnApp");
    QString osKeyAttivazione;
    QString osAnnoReg, osNumReg, osRigLiv, osDataReg;
    QString osCausale, osLabCausale, osSegnoPrinc, osTipoCausale;
    QString osPreProt, osNumProt, osDataProt, osPreDoc, osNumDoc, osDataDoc;
    QString osClieForn, osClieFornDesc;
    int16_t oiTipoConto = 0;
    QString osMoneta, osCambio, osImporto;
    int16_t oiNumDecMon = 2, oiNumDecMonGes = 2;
    QString osNumDecMon, osNumDecMonPers, osNumDecMonGes, osNumDecMonGesPers;
    QString osMonOper = QStringLiteral("/");
    QString osCaption;
    int16_t oiColFisse = 0;
    // The opener and its callback, run on every unload.
    QWidget *ofrmTest = nullptr;
    std::function<void()> DopoGestScadenziario;
    // The entry's lock as the opener holds it: its lock module (none: the program's) and handle.
    // Every row is written only while it is found this program's.
    ComLock *opBlocchi = nullptr;
    QString osRecLock;

    // --- the list's members ----------------------------------------------------------------------
    int16_t oiNumKey = 4;
    QString osSql;
    QString ovfrmBookmark;
    int16_t oiStaAtt = 0;

    // Builds the grid's query and, with pbAbilita, opens the window modeless over its opener. A
    // window that failed to load has already called the opener back: the result is whether the
    // window is open.
    bool TabellaStd(
        const QString &psNomeLin, const QString &psTabella, int16_t piNumKey, bool pbAbilita, bool pbSql);

    // --- the list's call-backs -------------------------------------------------------------------
    // The cell of a column of the current row (the value being typed, while a cell is updated).
    bool DatiValidi(int piColIndex, bool pbSoloDecod, bool pbAggDati);
    // The whole current row before it is written.
    bool VerifUpdate();
    QVariant DecodHelp(int piColIndex, int16_t piKeyCode);
    void PersColonne();
    void DatRefresh();
    QVariant ovField(int piColIndex, const QString &psProprieta) const;
    QVariant ColToSourceField(int piColIndex) const;
    void ButtonComando(const QString &psKey) override;
    void ChiudiFrm() override { Scarica(); }
    void MenuFrm() override;
    void PassaA() override { }

    // --- the payment rules -----------------------------------------------------------------------
    // The current row's state from its amounts.
    void ContrApChiu();
    // What this line has assigned so far.
    void CalcTotUsato();
    // Says, under the line's data, when the due dates take other than the line's amount: the line
    // keeps its own.
    void AvvisoImportoRiga();
    Valuta muTotUsato;
    // The double-click on the current row: the amount still free goes to its due date.
    void dbgRiga_DblClick();
    // Writes the current row when it was changed; false when it was refused (its message shown).
    bool ScriviRigaCorrente();
    // Reads the list again, the current row kept when it is still there.
    void AggiornaLista();
    // Sorts by a grid column; false (with the message) when it cannot.
    bool Ordina(int colonna);
    // The grid column of a query column, or -1.
    int Colonna(const QString &nome) const;
    // The current grid row, or -1.
    int RigaCorrente() const;

    const BarraComandi *Barra() const override;
    ComponenteTasti *Componente() override;
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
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

    // --- controls --------------------------------------------------------------------------------
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), this };
    MatriceControlli<QLabel> lab { QStringLiteral("lab"), this };
    QWidget *picFisso = nullptr;
    BarraPulsanti *tolComlin = nullptr;
    GrigliaScadenze *dbgRiga = nullptr;
    ModelloLista *DatRiga = nullptr; // the staged rows as read
    ModelloPagScad *mPagamenti = nullptr; // what the grid shows and edits
    QLineEdit *txtRiga = nullptr;
    QString msStato; // the last status-bar text
    bool mbComandoAbil = true;

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;

private:
    void crea();
    ComposizioneLista composizione() const;
    void apriLista();
    void mostraPosizione();
    void azioneVarie(int16_t codice);
    bool primaAggColonna(const QModelIndex &indice, QVariant &nuovo);
    void rifiutaCella();
    bool scriviRiga(int riga);
    void vaiA(int riga, int colonna = -1);
    ComLock &blocchi() const;
    // The entry's lock was found no longer this program's: the grid can only be left.
    bool bloccoPerso() const;
    QString valore(int riga, const char *colonna) const;

    const Contesto &ctx_;
    std::unique_ptr<ComponenteTasti> componente_;
    TimerAzione timVarie { this };
    QString msComandoInCorso;
    QString msCaptionForm;
    bool mbInDecodHelp = false;
    int16_t miInDatiValidi = 0;
    int colonnaInAgg_ = -1; // the cell being updated, and the value typed into it
    QVariant valoreInAgg_;
    bool tornando_ = false;
};

} // namespace pn
