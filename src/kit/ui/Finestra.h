#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace pn {

// The base of every window of the program: the members that the shell's protocol reads and
// writes, load and unload (an unload can be refused), and a place in the process-wide list of
// loaded windows, kept in load order (the hidden main window first).
//
// Loading and unloading are not creating and destroying: as in the suite, a window held in a
// variable of its opener can be unloaded and loaded again; unloading hides it and takes it out
// of the list, destroying it takes it out too.
class Finestra : public QWidget
{
    Q_OBJECT
    // Members that the common services read and write by name.
    Q_PROPERTY(QString osParam MEMBER osParam)
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(qint16 oiAbilRW MEMBER oiAbilRW)
    Q_PROPERTY(QString osRisVidKey MEMBER osRisVidKey)
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)

public:
    // `nome` is the window's name (its class name in the suite: "frmPNTest", "frmPrincipale").
    explicit Finestra(const QString &nome, QWidget *parent = nullptr);
    ~Finestra() override;

    const QString &Nome() const { return nome_; }
    QString Caption() const { return windowTitle(); }

    // Loads the window: it joins the end of the list, then its Form_Load runs. Loading a window
    // already loaded does nothing.
    void Carica();
    // Unloads the window: its Form_Unload may refuse; otherwise it leaves the list and hides.
    // True when the window is no longer loaded.
    bool Scarica();
    bool Caricata() const;

    // The loaded windows in load order.
    static QList<Finestra *> Caricate();
    static QList<QWidget *> CaricateComeWidget();
    // The window whose unload is running now (the innermost when one closes another), or nullptr:
    // what it asks while it closes is its own.
    static Finestra *InChiusura();

    // --- the shell's protocol -------------------------------------------------------------------
    QString osParam;
    QString osKeySec;
    QString osKeyLancia;
    QString osKeySecLancia;
    QString osParamLancia;
    int16_t oiLoadOk = 0;

    // --- the common set-up ----------------------------------------------------------------------
    // 0 read only, 1 read and write (the "/RO" switch of osParam)
    int16_t oiAbilRW = 1;
    // the window's own key in "Risoluzione Video", and the screen factor applied to it
    QString osRisVidKey;
    double odRisVidVal = 1;

    virtual void AttivatoDaAltri() { }
    virtual void PassaA() { }
    virtual void ButtonComando(const QString &psKey) { Q_UNUSED(psKey) }
    virtual void ChiudiFrm() { Scarica(); }
    virtual void MenuFrm() { }

signals:
    // The window has been unloaded (it left the list and hid).
    void Scaricata();

protected:
    virtual void Form_Load() { }
    // Set `annulla` to refuse the unload.
    virtual void Form_Unload(bool &annulla) { Q_UNUSED(annulla) }
    // The operator's close box unloads the window, unless it refuses.
    void closeEvent(QCloseEvent *evento) override;

private:
    QString nome_;
};

} // namespace pn
