#pragma once

#include "contesto/SinkMessaggi.h"
#include "platform/util/ErroreVb.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTextEdit;

namespace pn {

// The common message window: every message, question and error of the program goes through it.
// Callers use the static methods, which stand for the one shared window; each call lays out a
// fresh window from the design values, shows it modally, reads the answer and drops the window.
class frmMsgCom : public QDialog
{
    Q_OBJECT

public:
    explicit frmMsgCom(QWidget *parent = nullptr);

    // Shows psLabel with one to three buttons (pvCom3 counts only when pvCom2 is given) and
    // waits: the result is the number of the button pressed, 1 to 3.
    //
    // 0 is the answer when a message is already showing (a timer or a host command arriving
    // during the wait): nothing is shown and nobody chose anything. 0 means Cancel/No for every
    // caller: test for the button that means "go on" (`== 1`), never for "not the No button",
    // so that a message that could not be shown never counts as a Yes.
    //
    // Without pvCom3, Enter presses button 1 (unless the focus is on another button) and, with
    // two buttons, Esc presses button 2; with three buttons neither key has a button of its own.
    // piComDefault (1 to the number of buttons) is the button that has the focus on opening.
    static int16_t msgCom(const QString &psLabel, const QString &psCom1 = QStringLiteral("&Ok"),
        const std::optional<QString> &pvCom2 = std::nullopt,
        const std::optional<QString> &pvCom3 = std::nullopt,
        const std::optional<QString> &pvTitolo = std::nullopt, int16_t piLargForm = 80, bool pbSuona = false,
        int16_t piLatiForm = 600, std::optional<double> pvFontSize = std::nullopt, int16_t piComDefault = 1,
        std::optional<int> pvWidthCom = std::nullopt, bool pbSempreTxt = false);

    // A question of three answers whose third leaves everything as it is (MostraDomandaTre):
    // that one has the focus on opening and Esc presses it.
    static int16_t DomandaTre(
        const QString &psLabel, const QString &psCom1, const QString &psCom2, const QString &psCom3);

    // The trapped error, shown with one "&Ok" button: psMsgAggPri, "Errore(", the error's number
    // (as NumeroErrore gives it back), "): ", its description (plus " - " and its source when
    // it has one) and psMsgAggDop. The result is that of msgCom, 0 included.
    static int16_t MsgErrfrm(const ErroreVb &errore, const QString &psMsgAggPri = {},
        const QString &psMsgAggDop = {}, const std::optional<QString> &pvTitolo = std::nullopt);
    // The same with a description and a number of the caller's own, taken as they are.
    static int16_t MsgErrfrm(const QString &pvError, int32_t pverr, const QString &psMsgAggPri = {},
        const QString &psMsgAggDop = {}, const std::optional<QString> &pvTitolo = std::nullopt);

    // True while a message is showing: msgCom then answers 0.
    static bool InUso();

    // The factor by which screen scaling enlarges this window's design sizes and fonts. It is
    // kept across messages, as scaling may reduce it once for all the following ones.
    static double FattoreScala();
    static void ImpostaFattoreScala(double fattore);

    // Lays the window out for one message (everything up to showing it). The window is then
    // shown with exec(), or with open() where nothing may wait.
    void Prepara(const RichiestaMessaggio &richiesta);
    // The number of the button pressed, 0 while none has been.
    int16_t Risposta() const { return txtComRit_; }

    QLabel *LabMessaggio() const { return labMessaggio_; }
    QTextEdit *txtMessaggio() const { return txtMessaggio_; }
    // Element 0, 1 or 2 of the button array; nullptr when this message has no such button.
    QPushButton *ComEsegui(int indice) const;
    int NumeroPulsanti() const { return static_cast<int>(comEsegui_.size()); }

    // Shell and scaling members of every window.
    QString osKeySec;
    QString osRisVidKey;
    double odRisVidVal = 0;

public slots:
    // Esc: presses the cancel button when the message has one, else does nothing.
    void reject() override;

private:
    void ComEsegui_Click(int indice);
    int Px(double twips) const;

    QLabel *labMessaggio_ = nullptr;
    QTextEdit *txtMessaggio_ = nullptr;
    std::vector<QPushButton *> comEsegui_;
    int16_t pulsanteAnnulla_ = 0;
    int16_t txtComRit_ = 0;
};

// The common message window as a message interface: what the program registers at start-up for
// engines and readers, and what the window's own calls use when no sink is installed.
SinkMessaggi &SinkFinestraMessaggi();

// The icon of the system's message box for a style.
QMessageBox::Icon IconaAvviso(StileAvviso stile);

} // namespace pn
