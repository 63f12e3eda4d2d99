#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;

namespace pn {

// The progress window of long runs. It has no logic of its own: the processing-window driver
// (GestoreElab) fills, shows, advances and closes it. The runs share one instance, created on
// first use. At load it is scaled by the factor the screen settings give it, like every window.
class frmInElab : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(QString osRisVidKey MEMBER osRisVidKey)
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)

public:
    explicit frmInElab(QWidget *parent = nullptr);

    static frmInElab &Istanza();
    static bool Caricata();
    // Unloads the shared instance when it is loaded (the header does so when it closes).
    static void Scarica();

    QFrame *PicMsgElab = nullptr; // holds the four below; hidden until a run starts
    QLabel *LabMsgElab = nullptr;
    QLabel *LabFatti = nullptr;
    QLabel *LabDi = nullptr;
    QLabel *labDaFare = nullptr;
    QProgressBar *proDaFare = nullptr;

    QString osKeySec;
    QString osRisVidKey;
    double odRisVidVal = 0;

public slots:
    // No control box: Esc does not close the window, only its driver does.
    void reject() override { }
};

} // namespace pn
