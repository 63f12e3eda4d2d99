// The invoice editor's keys: the window's shortcuts turned into toolbar commands, the character
#include "common/BarraLinee.h"
#include "righe/DimensioniDettaglio.h"
// filter, the size-saving gesture on the toolbar, the notes of the customer or supplier, the
// accrual button and the grid's selection.

#include "fattura/frmPNDettFat.h"

#include "app/IniProgramma.h"
#include "common/GestioneTasti.h"
#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "common/frmMsgCom.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/TimerAzione.h"
#include "platform/util/Utilita.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

namespace pn {

namespace {

// The window's own shortcuts: key code, modifiers (0 none, 4 Alt) and the toolbar key they run.
struct Scorciatoia
{
    int16_t tasto;
    int16_t modificatori;
    const char *comando;
};
constexpr Scorciatoia Scorciatoie[] = {
    { tasti::LetteraA + ('E' - 'A'), modificatori::Alt, "EsciNoSalva" },
    { tasti::LetteraA + ('Q' - 'A'), modificatori::Alt, "QuadroIva" },
    { tasti::F1 + 8, modificatori::Alt, "Incasso" },
    { tasti::LetteraA + ('B' - 'A'), modificatori::Alt, "CostoInded" },
    { tasti::F10, 0, "Inserisci" },
    { tasti::F1 + 8, 0, "Incasso" },
};

// The right button released on the toolbar or one of its buttons.
class FiltroBarra : public QObject
{
public:
    explicit FiltroBarra(frmPNDettFat &f)
        : QObject(&f)
        , f_(f)
    { }
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() == QEvent::MouseButtonRelease) {
            const auto *m = static_cast<QMouseEvent *>(evento);
            if (m->button() == Qt::RightButton)
                ProteggiEvento([&] { f_.tolLinPag_MouseUp(m->button(), StatoModificatori(m->modifiers())); });
        }
        return QObject::eventFilter(oggetto, evento);
    }

private:
    frmPNDettFat &f_;
};

} // namespace

void frmPNDettFat::CollegaComandi()
{
    auto *filtro = new FiltroBarra(*this);
    tolLinPag->installEventFilter(filtro);
    for (QAction *a : tolLinPag->actions())
        if (QWidget *w = tolLinPag->widgetForAction(a))
            w->installEventFilter(filtro);
    connect(
        comNoteCF, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { comNoteCF_Click(); }); });
    connect(com(117), &QPushButton::clicked, this, [this] { ProteggiEvento([this] { com_Click(117); }); });
    if (dbgRiga->selectionModel())
        connect(dbgRiga->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ProteggiEvento([this] { dbgRiga_SelChange(); }); });
}

const BarraComandi *frmPNDettFat::Barra() const
{
    return tasti_.Barra(tolLinPag);
}

ComponenteTasti *frmPNDettFat::Componente()
{
    return tasti_.Componente(ogLinPag);
}

void frmPNDettFat::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    if (!ogLinPag)
        return;
    const auto comando = [this](const QString &k) { return Comando(k); };
    if (KeyCode == tasti::Esc && Shift == 0 && LinPag().StatoLinPag() == 2) {
        AnnullaIns(righe, txt(20), comando);
        miInsDaTasto = 0;
    }
    if (GestTastiCtrl(KeyCode, Shift, *this, TipoFinestra::LinPag) > 0)
        return;
    QString tasto;
    if (KeyCode == tasti::F10 && Shift == 0 && LinPag().StatoLinPag() == 2
        && ggUtil().Vuoto(txt(20)->text())) {
        // F10 on a new line with no account ends the editing of the lines.
        miInsDaTasto = 1;
        TogliNuovaPerChiudere(righe, txt(20), comando);
        miInsDaTasto = 1;
        KeyCode = tasti::LetteraA + ('H' - 'A');
        tasto = QStringLiteral("Chiudi");
    }
    for (const Scorciatoia &s : Scorciatoie)
        if (s.tasto == KeyCode && s.modificatori == Shift)
            tasto = QString::fromLatin1(s.comando);
    // The command runs only through a button that is shown and enabled.
    QString navigazione;
    TastiNavigazione(KeyCode, Shift, *this, TipoFinestra::LinPag, navigazione, tasto);
    righe.mbNuovaTolta = false;
    if (tasto == u"Inserisci")
        miInsDaTasto = 1;
    if (!tasto.isEmpty() || !navigazione.isEmpty())
        KeyCode = 0;
}

void frmPNDettFat::Form_KeyPress(int16_t &KeyAscii)
{
    KeyAscii = FiltraTasto(KeyAscii, *this, TipoFinestra::LinPag);
}

void frmPNDettFat::tolLinPag_MouseUp(Qt::MouseButton Button, int16_t Shift)
{
    if (Button != Qt::RightButton || Shift != (modificatori::Ctrl | modificatori::Alt))
        return;
    SalvaDimensioniDettaglio(*this);
}

void frmPNDettFat::comNoteCF_Click()
{
    QString titolo;
    if (membri.oiTipoConto == 3)
        titolo = QStringLiteral("Note Cliente");
    else if (membri.oiTipoConto == 2)
        titolo = QStringLiteral("Note Fornitore");
    else
        return;
    frmMsgCom::msgCom(
        membri.osNoteCF, QStringLiteral("&Ok"), std::nullopt, std::nullopt, titolo, 80, false, 600);
}

void frmPNDettFat::com_Click(int Index)
{
    if (Index == 117)
        MostraCompetenza();
}

void frmPNDettFat::dbgRiga_SelChange()
{
    // A field left for the grid has had its leaving check as it lost the focus; the field that
    // has the focus once the row has changed gets its focus handling again.
    miAzioneTimer = 4;
    timLinPag->Avvia(miAzioneTimer);
}

} // namespace pn
