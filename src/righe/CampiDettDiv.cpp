/*
 * Handles the operator's input in the line window: entering and leaving fields, help lists, keys,
 * the toolbar gesture and deferred focus moves. txt_GotFocus stores a field's text in masTxtPrec,
 * and txt_LostFocus compares against it to choose between restoring the display and running
 * CampoCambiato. Form_KeyDown turns keys into window commands and can suspend those checks through
 * miTxtNoVerif while a command runs. Several handlers first test ogLinPag and do nothing without
 * it.
 */
#include "common/BarraLinee.h"
#include "kit/ui/ModelloLinee.h"
#include "righe/DimensioniDettaglio.h"
#include "righe/frmPNDettDiv.h"

#include "app/IniProgramma.h"
#include "common/Decodifica.h"
#include "common/GestioneTasti.h"
#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/OrdineTab.h"
#include "kit/ui/TestoControlli.h"
#include "kit/ui/TimerAzione.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace pn {

namespace {

// What a field that was in error when entered remembers, so that leaving it always checks it.
const QString TestoInErrore = QStringLiteral("~ç§@*+");

bool CampoConto(int indice)
{
    return indice == 20 || indice == 150;
}

bool CampoImporto(int indice)
{
    return indice == 30 || indice == 50 || indice == 60;
}

QString ColonnaImporto(int indice)
{
    // Any index other than 30 and 50 maps to "Importo", so callers must pass one of the indexes
    // CampoImporto accepts.
    return indice == 30 ? QStringLiteral("ImportoMon")
                        : (indice == 50 ? QStringLiteral("Cambio") : QStringLiteral("Importo"));
}

} // namespace

// --- line fields ---------------------------------------------------------------------------------

void frmPNDettDiv::txt_GotFocus(int Index)
{
    QLineEdit *campo = txt(Index);
    if (!campo)
        return;
    // An account is edited as the code CodiceDaCampo takes from the field, and formatted again on
    // leaving. This must come before the text is stored, so that the later comparison starts from
    // the text being edited.
    if (CampoConto(Index))
        campo->setText(ggUtil().CodiceDaCampo(campo->text(), QStringLiteral("Conto")));
    masTxtPrec[Index] = InErrore(campo) ? TestoInErrore : campo->text();
    // The field's own text: entered again while the window waits for the keyboard, it has none.
    SelezionaTutto(campo);
    ColoreFuoco(ctx_, campo, false);
}

void frmPNDettDiv::txt_LostFocus(int Index)
{
    QLineEdit *campo = txt(Index);
    // Any index of zero or more in miTxtNoVerif suspends the checks for every field, not just for
    // the one it names; -1 turns them back on.
    if (!campo || miTxtNoVerif >= 0 || mbInScarico || !ogLinPag)
        return;
    ColorePerdeFuoco(ctx_, campo, false);
    MostraInBarraStato({});
    // For fields other than accounts, a change of case alone is no change: "ab" retyped as "AB"
    // does not reach CampoCambiato.
    const bool invariato = CampoConto(Index)
        ? ContoInvariato(campo->text(), masTxtPrec.value(Index))
        : campo->text().compare(masTxtPrec.value(Index), Qt::CaseInsensitive) == 0;
    if (invariato) {
        // Nothing is checked again for an unchanged field; accounts and amounts only get back
        // their display format.
        if (CampoConto(Index)) {
            campo->setText(ggUtil().FormattaCodice(campo->text(), QStringLiteral("Conto")));
        } else if (CampoImporto(Index)) {
            LinPag().RiformattaCampo(ColonnaImporto(Index));
        }
        return;
    }
    CampoCambiato(Index);
}

void frmPNDettDiv::txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift)
{
    // F2 to F7 count only without modifiers, while F11 and F12 pass with any.
    const bool gestito = (KeyCode >= tasti::F2 && KeyCode <= tasti::F2 + 5 && Shift == 0)
        || KeyCode == tasti::F11 || KeyCode == tasti::F12;
    if (!gestito || !txt(Index))
        return;
    int16_t scelto = 0;
    switch (Index) {
    case 20:
    case 150:
        ApriHelp(QStringLiteral("Conto"), txt(Index), Lab(Index), KeyCode, QStringLiteral("g0"), scelto);
        if (scelto != 0) {
            // The list has replaced the account, so the remembered text no longer applies, and the
            // field is processed at once instead of when it loses focus.
            masTxtPrec.remove(Index);
            CampoCambiato(Index);
        }
        break;
    case 130:
        ApriHelp(QStringLiteral("CentroDiCosto"), txt(130), Lab(130), KeyCode, QVariant(), scelto);
        if (scelto != 0)
            MostraCentroDiCosto(true);
        break;
    case 100:
    case 110:
    case 120:
        // The document fields list the open items of the line's account, on F2 alone.
        if (KeyCode == tasti::F2 && Shift == 0)
            ListaPartite();
        break;
    default:
        break;
    }
}

bool frmPNDettDiv::controllaNumero(int indice)
{
    const QString messaggio = ControllaNumeroRiga(righe, ColonnaImporto(indice), txt(indice));
    if (!messaggio.isEmpty())
        MostraInBarraStato(messaggio);
    return messaggio.isEmpty();
}

void frmPNDettDiv::controllaDataRiga(int indice)
{
    QLineEdit *campo = txt(indice);
    QString messaggio;
    ControllaData(ctx_, campo, -2, modoerrore::Segna, std::nullopt, &messaggio, false);
    // A date already refused is not compared with the registration date, so its first message
    // stays on the status bar.
    if (!messaggio.isEmpty()) {
        MostraInBarraStato(messaggio);
        return;
    }
    if (campo->text().trimmed().isEmpty() || obCausNoContrProt || osDataReg.trimmed().isEmpty())
        return;
    const Utilita &u = ggUtil();
    // A date equal to the registration date passes; a later one is marked but left in the field.
    if (u.CData(campo->text(), true) > u.CData(osDataReg, true)) {
        MostraInBarraStato(QStringLiteral("Data superiore alla data di registrazione"));
        SegnaErrore(campo, ctx_.glColoreErrore);
    }
}

void frmPNDettDiv::comNoteCF_Click()
{
    const QString tipo = Lab(22)->text().trimmed();
    if (tipo != u"3" && tipo != u"2")
        return;
    frmMsgCom::msgCom(msNoteCF, QStringLiteral("&Ok"), std::nullopt, std::nullopt,
        tipo == u"3" ? QStringLiteral("Note Cliente") : QStringLiteral("Note Fornitore"), 80, false, 600);
}

// --- keys ----------------------------------------------------------------------------------------

const BarraComandi *frmPNDettDiv::Barra() const
{
    return tasti_.Barra(tolLinPag);
}

ComponenteTasti *frmPNDettDiv::Componente()
{
    return tasti_.Componente(ogLinPag);
}

void frmPNDettDiv::MostraInBarraStato(const QString &testo)
{
    // The text is kept even when there is no status bar to show it.
    msStato = testo;
    if (staMessaggi)
        staMessaggi->showMessage(testo);
}

void frmPNDettDiv::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    if (!ogLinPag)
        return;
    const auto comando = [this](const QString &k) {
        ButtonComando(k);
        return QString();
    };
    // State 2 is a new line still being typed. Esc cancels it, but the key is not consumed here
    // and goes on through the code below.
    if (KeyCode == tasti::Esc && Shift == 0 && LinPag().StatoLinPag() == 2) {
        AnnullaIns(righe, txt(20), comando);
        mbDaTastoF10 = 0;
    }
    if (GestTastiCtrl(KeyCode, Shift, *this, TipoFinestra::LinPag) > 0)
        return;
    // The underlined letter of "Lis&ta Partite", shown on customer and supplier lines, opens the
    // list as the caption promises, before the toolbar's own letter ("(T) Trova").
    if (TastoDelPulsante(KeyCode, Shift, comHlp(120))) {
        KeyCode = 0;
        comHlp(120)->click();
        return;
    }
    QString tasto;
    if (KeyCode == tasti::F10 && Shift == 0 && LinPag().StatoLinPag() == 2
        && txt(20)->text().trimmed().isEmpty()) {
        // F10 on a new line with nothing typed ends the editing of the lines.
        mbDaTastoF10 = 1;
        // Checks are suspended before the new line is taken away, so that field 20, still empty,
        // is not checked if it loses focus meanwhile.
        miTxtNoVerif = 20;
        TogliNuovaPerChiudere(righe, txt(20), comando);
        // From here on the key stands for the closing command, so TastiNavigazione receives H and
        // "Chiudi" instead of F10.
        KeyCode = tasti::LetteraA + ('H' - 'A');
        tasto = QStringLiteral("Chiudi");
    } else if (KeyCode == tasti::LetteraA + ('E' - 'A') && Shift == modificatori::Alt) {
        tasto = QStringLiteral("EsciNoSalva");
    } else if (KeyCode == tasti::F10 && Shift == 0) {
        tasto = QStringLiteral("Inserisci");
    }
    // A command of the window runs only through a button that allows it.
    if (!tasto.isEmpty()) {
        const QAction *a = Pulsante(tasto);
        if (!a || !a->isEnabled() || !a->isVisible()) {
            tasto.clear();
            KeyCode = 0;
            // This early return skips the reset further down, so the field checks must be turned
            // back on here.
            miTxtNoVerif = -1;
            righe.mbNuovaTolta = false;
            return;
        }
    }
    const bool inserisci = tasto == u"Inserisci";
    QString tastoAlt;
    TastiNavigazione(KeyCode, Shift, *this, TipoFinestra::LinPag, tasto, tastoAlt);
    righe.mbNuovaTolta = false;
    // If the command has closed the window, the checks stay suspended, and fields losing focus
    // during the closing are not processed.
    if (Caricata())
        miTxtNoVerif = -1;
    // A key that became a command is consumed by zeroing its code; other keys keep the code they
    // have.
    if (inserisci) {
        mbDaTastoF10 = 1;
        KeyCode = 0;
    } else if (!tasto.isEmpty()) {
        KeyCode = 0;
    }
}

void frmPNDettDiv::Form_KeyPress(int16_t &KeyAscii)
{
    KeyAscii = FiltraTasto(KeyAscii, *this, TipoFinestra::LinPag);
}

// --- toolbar gesture, deferred actions, row counter ----------------------------------------------

void frmPNDettDiv::tolLinPag_MouseUp(Qt::MouseButton Button, int16_t Shift)
{
    // The modifiers must be exactly Ctrl and Alt; holding Shift as well makes the gesture fail.
    if (Button != Qt::RightButton || Shift != (modificatori::Ctrl | modificatori::Alt))
        return;
    SalvaDimensioniDettaglio(*this);
}

void frmPNDettDiv::FuocoSullaRiga()
{
    QWidget *primo = nullptr;
    // A new line with its own insertion order starts from the first field of that order; otherwise
    // the focus goes to account field 20, or to the grid when the field cannot take it.
    if (LinPag().StatoLinPag() == 2 && mbOrdIns && !maiOrdIns.isEmpty()) {
        ApplicaOrdineIns(true);
        primo = txt(maiOrdIns.first());
    } else {
        primo = txt(20);
    }
    if (primo && PuoRicevereFuoco(primo))
        primo->setFocus();
    else if (PuoRicevereFuoco(dbgRiga))
        dbgRiga->setFocus();
}

void frmPNDettDiv::timLinPag_Timer(int16_t azione)
{
    // Stopped first so that the action runs once. miTimAzione holds the action while it is in
    // progress and returns to 0 on both ways out.
    timLinPag->Ferma();
    miTimAzione = azione;
    if (!ogLinPag) {
        miTimAzione = 0;
        return;
    }
    if (azione == 3) {
        // An entry without lines opens on its first new line, ready to be typed; a window closed
        // meanwhile opens none.
        if (Caricata() && Modificabile() && LinPag().StatoLinPag() != 2 && LinPag().Modello().rowCount() == 0)
            Comando(QStringLiteral("Nuovo"));
        // Called after "Nuovo" because it reads the line state again to choose the field.
        FuocoSullaRiga();
    } else if (azione == 4) {
        GotTxtActive();
    }
    miTimAzione = 0;
}

bool frmPNDettDiv::eventFilter(QObject *oggetto, QEvent *evento)
{
    // A release over a button reaches the button and not the toolbar, so the toolbar's direct
    // children are accepted too. Returning false lets the release go on to its target.
    if (evento->type() == QEvent::MouseButtonRelease && tolLinPag
        && (oggetto == tolLinPag || oggetto->parent() == tolLinPag)) {
        const auto *m = static_cast<QMouseEvent *>(evento);
        if (m->button() == Qt::RightButton) {
            ProteggiEvento([&] { tolLinPag_MouseUp(m->button(), StatoModificatori(m->modifiers())); });
            return false;
        }
    }
    // Focus that lands on txtRiga is passed on, but only once the current event has finished. By
    // then the focus may have moved elsewhere, hence the second test; using the window as context
    // drops the call if the window is destroyed first.
    if (evento->type() == QEvent::FocusIn && oggetto == txtRiga)
        QTimer::singleShot(0, this, [this] {
            if (txtRiga && txtRiga->hasFocus())
                GestioneTasti::SpostaFuoco(*this, 1);
        });
    return Finestra::eventFilter(oggetto, evento);
}

} // namespace pn
