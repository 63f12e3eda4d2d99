/*
 * Wires and runs the header's text boxes from the moment one is entered to the moment it is left.
 * Entering a box records its text as a baseline. Leaving it runs the check for its index, then
 * compares the text with that baseline to decide which dependent displays, VAT checks and
 * descriptions to refresh. A failed check marks the box in error and leaves the focus free to move
 * on; later steps read that mark instead of a return value. The handlers and the hooks of the
 * causal's steps are connected by the set-up method, which therefore has to run before the boxes
 * are used.
 */
#include "header/CampiTestata.h"

#include "common/Decodifica.h"
#include "common/GestioneTasti.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/ParametriHost.h"
#include "header/RecordTestata.h"
#include "header/frmPNTest.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "store/LettureRegistriIva.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace pn {

namespace {

// Finds the component's field by comparing widget pointers. Null means there is no page component
// yet or the box is not registered with it, so callers must test the result; the field stays owned
// by the component.
CampoPagina *CampoDi(const frmPNTest &f, const QWidget *controllo)
{
    if (!f.ogComPag)
        return nullptr;
    for (const auto &c : f.ogComPag->CampiPagina())
        if (c->controllo == controllo)
            return c.get();
    return nullptr;
}

// The boxes whose leaving goes to the date check. A date box missing from this list would fall
// through to the index switch of ControllaCampoTesto instead.
bool CampoData(int indice)
{
    switch (indice) {
    case 30:
    case 90:
    case 130:
    case 182:
    case 270:
    case 350:
    case 1450:
        return true;
    default:
        return false;
    }
}

// The function keys that open a list: F2 to F7 alone, F11 and F12 with any modifier.
bool TastoAiuto(int16_t KeyCode, int16_t Shift)
{
    return (KeyCode >= tasti::F2 && KeyCode <= tasti::F2 + 5 && Shift == 0) || KeyCode == tasti::F11
        || KeyCode == tasti::F12;
}

} // namespace

// An empty result means accepted, and a blank month is accepted. Surrounding spaces and a leading
// zero pass (" 07 " reads as 7), while "0", "13" and "3a" give the error text.
QString ControlloMesePeriodoIva(const QString &testo)
{
    if (Vuoto(testo))
        return {};
    bool ok = false;
    const int mese = testo.trimmed().toInt(&ok);
    return ok && mese >= 1 && mese <= 12 ? QString() : QStringLiteral("Mese periodo Iva non valido");
}

// Same convention as the month: empty means accepted, blank included. The year must be above 2000,
// so "2001" passes while "2000" and a two-digit "24" are refused.
QString ControlloAnnoPeriodoIva(const QString &testo)
{
    if (Vuoto(testo))
        return {};
    bool ok = false;
    const int anno = testo.trimmed().toInt(&ok);
    return ok && anno > 2000 ? QString() : QStringLiteral("Anno periodo Iva non valido");
}

// --- set-up ---------------------------------------------------------------------------------------

void frmPNTest::CreaControlliCampi()
{
    auto *descrizione = new QLabel(staBarra_);
    // txt_GotFocus finds this label by its object name and skips it when it is not found, so a
    // name changed only here would silently stop the field descriptions.
    descrizione->setObjectName(QStringLiteral("DescrCampo"));
    staBarra_->addPermanentWidget(descrizione);

    // The state of the entry, beside its key.
    auto *stato = new QLabel(picTest);
    stato->setObjectName(QStringLiteral("lab250"));
    stato->setStyleSheet(QStringLiteral("color: red;"));
    // Registered under 250 because AggNonText writes the journal and VAT state through lab(250),
    // and shows the label only when there is a state to tell.
    lab.Aggiungi(250, stato);
    if (QLayout *l = picTest->layout())
        l->addWidget(stato);
    stato->hide();

    txt.GotFocus = [this](int i) { ProteggiEvento([&] { txt_GotFocus(static_cast<int16_t>(i)); }); };
    txt.LostFocus = [this](int i) { ProteggiEvento([&] { txt_LostFocus(static_cast<int16_t>(i)); }); };
    txt.KeyUp = [this](int i, int16_t &k, int16_t &s) { ProteggiEvento([&] { txt_KeyUp(i, k, s); }); };
    // textEdited is raised by the operator's typing and not by setText, so boxes filled by code do
    // not call TogliNotaContab. Only the boxes already in the array at this point are connected.
    for (int i : txt.Indici())
        connect(txt(i), &QLineEdit::textEdited, this, [this] { TogliNotaContab(); });

    // The causal's steps reach the page through these hooks. Code that calls a hook tests it first
    // where it may be unset, as this file does with IvaPerCassaControlla.
    PassiCausaleTestata &p = causale.oPassiCausale;
    p.LeggiNumProt = [this](bool a, bool b, bool c) { return LeggiNumProt(a, b, c); };
    p.AggPerIvaTrasp = [this](bool a, bool b, bool c) { AggPerIvaTrasp(a, b, c); };
    p.VerifEleRegIvaOK = [this] { VerifEleRegIvaOK(); };
    p.FattInDescrAgg = [this] { FattInDescrAgg(); };
    p.AggAnnoReg = [this](bool flag) { return AggAnnoReg(flag); };
    p.VerDataUltReg = [this](int16_t anno) { return VerDataUltReg(anno); };
    oPassiCampi.ScegliFile = [this](const RichiestaFile &r) { return DialogoFile(this, r); };
}

void frmPNTest::CampiDopoPagina(OpPagina piOper, const QVariantList &pvArray)
{
    Q_UNUSED(piOper)
    Q_UNUSED(pvArray)
    // The boxes now hold the record or the new page: a box left without being entered again
    // compares with what the page showed, as the re-entry after each command would have it.
    for (int i : txt.Indici())
        masTxtPrec[i] = txt(i)->text();
}

// Compares with the baseline without regard to case: "abc" retyped as "ABC" is no change. A box
// with no recorded baseline compares with an empty text, so it counts as changed as soon as it
// holds something.
bool frmPNTest::Cambiato(int16_t Index) const
{
    return txt(Index)->text().compare(masTxtPrec.value(Index), Qt::CaseInsensitive) != 0;
}

// --- entering -------------------------------------------------------------------------------------------

void frmPNTest::txt_GotFocus(int16_t Index)
{
    // The component moving the focus while it runs a command leaves the remembered texts alone.
    if (mbInComando && Index != IndPrimoCampoTestata && Index != 10)
        return;
    QLineEdit *campo = txt(Index);
    // The "0" that asks for a new entry stays while its own leaving puts the page back to search.
    if (Index == 10 && campo->text().trimmed() == QLatin1String("0") && miTxtInUscita != 10)
        campo->clear();
    CampoPagina *registrato = CampoDi(*this, campo);
    if (auto *d = staBarra_->findChild<QLabel *>(QStringLiteral("DescrCampo")))
        d->setText(registrato ? registrato->descrizione : campo->toolTip());
    // With "0" in the number box, the year box is left as it is: no new baseline, no active box,
    // no selection. The staging archive "A" is excepted.
    if (Index == 20 && txt(10)->text().trimmed() == QLatin1String("0") && !UgualeRidotto(osTipoArcPn, "A"))
        return;

    // A box in error does not take its own wrong text as baseline. Otherwise leaving it untouched
    // would read as unchanged and skip the checks that depend on a change.
    if (InErrore(campo))
        masTxtPrec[Index] = Index == IndPrimoCampoTestata ? txt(90)->text() : MarcatoreCampo;
    else
        masTxtPrec[Index] = campo->text();
    miTxtAttivo = Index;

    const Contesto &c = gContesto();
    if (Index == 150 || Index == 300) {
        // The account boxes are reduced to the code for editing. The baseline was taken above,
        // before this rewriting, so the later comparison is with the text as it was displayed.
        campo->setText(ggUtil().CodiceDaCampo(campo->text(), QStringLiteral("Conto")));
        TogliErrore(campo, c.glColoreSfondo);
    } else if (registrato) {
        ogComPag->ImpostaValoreCampo(*registrato, true);
    } else {
        TogliErrore(campo, c.glColoreSfondo);
    }
    // Selecting comes after the text has been rewritten, because setting a line edit's text drops
    // its selection.
    SelezionaTesto();
    ColoreFuoco(campo, false);
}

// --- function keys --------------------------------------------------------------------------------------

void frmPNTest::txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift)
{
    // This filter holds for every case below, including those that open no list: the protocol
    // number, the exchange rate and the linked document also react only to these keys.
    if (!TastoAiuto(KeyCode, Shift))
        return;
    int16_t scelto = 0;
    const auto aiuto = [&](const char *tabella, int indice, QWidget *descrizione, const QVariant &tipo = {}) {
        ApriHelp(QString::fromLatin1(tabella), txt(indice), descrizione, KeyCode, tipo, scelto);
    };
    switch (Index) {
    case 40:
        aiuto("Causale", 40, txt(50));
        break;
    case 80:
        if (ModoCorrente() == 2)
            LeggiNumProt(true, false, false);
        break;
    case 150:
        aiuto("Conto", 150, lab(150), causale.msTipoHelpCF);
        break;
    case 180:
        aiuto("Pagamento", 180, lab(180));
        break;
    case 200:
        aiuto("Moneta", 200, lab(200));
        break;
    case 210:
        DecCambioMoneta(false);
        break;
    case 220:
        aiuto("CentroDiCosto", 220, lab.Esiste(220) ? lab(220) : nullptr);
        break;
    case 290:
        ApriDocCollegato();
        break;
    case 300:
        aiuto("Conto", 300, lab(300), QStringLiteral("2"));
        break;
    case 1400:
        aiuto("Contratti", 1400, lab(1400));
        break;
    default:
        break;
    }
}

// --- leaving ------------------------------------------------------------------------------------------

void frmPNTest::txt_LostFocus(int16_t Index)
{
    // The second condition stops re-entry: a message shown by a check can take the focus and raise
    // the leaving of the same box again while its first check is still running.
    if (miTimAzione >= 0 || Index == miTxtInUscita)
        return;
    // Leavings can nest across different boxes. If box 70's check causes box 80 to be left, the
    // guard goes 70, 80 and back to 70, so box 70 stays protected until its own check ends.
    const int16_t prima = miTxtInUscita;
    miTxtInUscita = Index;
    // A check that fails leaves the guard as it found it, so that the box can be left again.
    struct Ripristina
    {
        // Held by reference so that the destructor resets the member on each way out, early
        // returns and exceptions included.
        int16_t &guardia;
        int16_t valore;
        ~Ripristina() { guardia = valore; }
    } ripristina { miTxtInUscita, prima };

    ColorePerdeFuoco(txt(Index), false);
    miTxtAttivo = -1;
    // Mark and message are read before the check, which may change both. The status bar is cleared
    // afterwards only if it still shows that same message, so a newer one survives.
    const bool eraInErrore = InErrore(txt(Index));
    const QString erroreMostrato = staBarra_->currentMessage();
    ControllaCampoTesto(Index);
    // The field is right again: the text that told its error goes with the red.
    if (eraInErrore && !InErrore(txt(Index)) && staBarra_->currentMessage() == erroreMostrato)
        staBarra_->clearMessage();
    // Taken after the check, so it compares the text the check left in the box, which may differ
    // from the typed one. The baseline itself is not moved by leaving.
    const bool cambiato = Cambiato(Index);

    if (Index == 10) {
        txt(10)->setText(txt(10)->text().trimmed());
        const bool inserendo = ModoCorrente() == 2;
        if (!UgualeRidotto(osTipoArcPn, "A") && txt(10)->text() == QLatin1String("0") && !inserendo
            && ogComPag) {
            // A "0" typed in the number box returns the page to search. With no command running,
            // the search command is also launched below; when that command is itself the cause of
            // the leaving, only the page is reset, so it is not started twice.
            const bool libero = msComandoInCorso.isEmpty();
            if (libero || UgualeRidotto(msComandoInCorso, "Ricerca")) {
                ogComPag->ScriviOpzione(QStringLiteral("InMuovi"), 12, QStringLiteral("S"));
                ogComPag->CercaPagina(0, false);
                ogComPag->ScriviOpzione(QStringLiteral("InMuovi"), 12, QStringLiteral("N"));
                if (libero)
                    ButtonComando(QStringLiteral("Ricerca"));
            }
        }
    }
    if ((Index == 1430 || Index == 1440 || Index == 1450) && cambiato
        && causale.oPassiCausale.IvaPerCassaControlla)
        causale.oPassiCausale.IvaPerCassaControlla(QStringLiteral("DatiRif"));
    // Box 150 counts only under settings "C" and "D", the two that put the account's code or its
    // description into the text built by FattInDescrAgg.
    if (cambiato && !Vuoto(impostazioni.msFattDescrAgg) && PicClieForn->isVisibleTo(this)) {
        if (Index == 120 || Index == 130
            || (Index == 150
                && (UgualeRidotto(impostazioni.msFattDescrAgg, "C")
                    || UgualeRidotto(impostazioni.msFattDescrAgg, "D"))))
            FattInDescrAgg();
    }
}

// Picks the check by box index, with the date boxes taken out first. The outcome is left in the
// box's error mark, which txt_LostFocus and VerificaCambiati read.
void frmPNTest::ControllaCampoTesto(int16_t Index)
{
    const Contesto &c = gContesto();
    QLineEdit *campo = txt(Index);
    const bool cambiato = Cambiato(Index);
    if (CampoData(Index)) {
        ControllaDataCampo(Index);
        return;
    }
    switch (Index) {
    case 40:
    case 180:
    case 200:
    case 220:
    case 1400:
        VerificaCambiati(Index);
        return;
    // The comparison ignores case, so a description that differs from the causal's only in
    // capitals counts as unchanged and empties box 55.
    case 50:
        // The entry keeps a causal description only when the operator changed it.
        if (campo->text().compare(causale.msDescrCausale, Qt::CaseInsensitive) != 0)
            txt(55)->setText(campo->text());
        else
            txt(55)->clear();
        return;
    case 70:
        ControllaPrefisso();
        return;
    case 80:
        if (cambiato) {
            numeri.mbNumProtModif = true;
            ContrValNumProt();
        }
        return;
    case 110:
        if (cambiato)
            numeri.mbDocModif = true;
        return;
    case 120:
        if (cambiato) {
            numeri.mbDocModif = true;
            if (Vuoto(txt(110)->text()))
                txt(110)->setText(QStringLiteral("."));
        }
        return;
    case 150:
    case 300:
        DecodConto(campo, lab(Index), Index == 150 ? causale.miTipoDecodCF : static_cast<int16_t>(2), false,
            0, true);
        // An account that was not decoded does not refresh what depends on it. Past this test the
        // box is not in error, so the flag passed on is simply whether the text changed.
        if (!InErrore(campo))
            VerificaCambiati(Index);
        return;
    case 160:
    case 170: {
        // The two controls return only a text, so the old mark is removed here first; otherwise a
        // corrected month or year would stay red.
        TogliErrore(campo, c.glColoreSfondo);
        const QString errore
            = Index == 160 ? ControlloMesePeriodoIva(campo->text()) : ControlloAnnoPeriodoIva(campo->text());
        if (!errore.isEmpty()) {
            MostraInBarraStato(errore);
            SegnaErrore(campo, c.glColoreErrore);
        }
        if (cambiato && causale.oPassiCausale.IvaPerCassaControlla)
            causale.oPassiCausale.IvaPerCassaControlla(
                Index == 160 ? QStringLiteral("PeriodoIva") : QStringLiteral("AnnoIva"));
        return;
    }
    case 230:
    case 240: {
        if (Vuoto(campo->text()))
            return;
        // Box 230 follows the decimals and format of the entry's currency, box 240 those of the
        // company's currency.
        const QString formato = Index == 230 ? moneta.msFormMonImp : c.monDitta.formImp3;
        // Never reinterpreted nor rounded: a text the save would refuse stays as typed, in error.
        const std::optional<Valuta> importo
            = Valuta::daTestoDigitato(campo->text(), Index == 230 ? moneta.miNumDecMon : c.monDitta.numDec);
        if (!importo) {
            MostraInBarraStato(QStringLiteral("Campo numerico: valore non valido"));
            SegnaErrore(campo, c.glColoreErrore);
            return;
        }
        TogliErrore(campo, c.glColoreSfondo);
        campo->setText(ggUtil().Formatta(importo->toDouble(), formato));
        return;
    }
    case 290:
        if (cambiato)
            ControllaDocCollegato();
        return;
    default:
        if (CampoPagina *registrato = CampoDi(*this, campo))
            ogComPag->ControllaCampo(*registrato);
        return;
    }
}

void frmPNTest::ControllaPrefisso()
{
    const Contesto &c = gContesto();
    QLineEdit *campo = txt(70);
    // A blank prefix takes the company's default for the register type before the comparison
    // below. If the box held "1", was emptied and the default is "1", nothing has changed and the
    // checks are skipped.
    if (Vuoto(campo->text())) {
        if (UgualeRidotto(causale.msTipoReg, "V"))
            campo->setText(LeggiParametro(QStringLiteral("Ditta.RegIvaVen")));
        else if (UgualeRidotto(causale.msTipoReg, "A"))
            campo->setText(LeggiParametro(QStringLiteral("Ditta.RegIvaAcq")));
        else if (UgualeRidotto(causale.msTipoReg, "C"))
            campo->setText(LeggiParametro(QStringLiteral("Ditta.RegIvaCorr")));
    }
    if (!Cambiato(70))
        return;
    const int16_t modo = ModoCorrente();
    // The verdict is read from the box's error mark, and each later step runs only while the box
    // is still free of error.
    VerifEleRegIvaOK();
    if (!InErrore(campo)) {
        if (modo == 2) {
            if (!LeggiNumProt(false, false, true))
                SegnaErrore(campo, c.glColoreErrore);
        } else {
            LeggiDitAttivita();
            ContrValNumProt();
        }
    }
    if (!InErrore(campo)) {
        // The margin-scheme flag of the VAT book and that of the causal must agree; either one
        // without the other puts the prefix in error.
        const bool libroMargine
            = LibroRegimeMargine(ggUtil().CIntero(txt(20)->text()), causale.msTipoReg, campo->text());
        const bool causaleMargine = UgualeRidotto(causale.msRegimeMargine, "S");
        QString errore;
        if (libroMargine && !causaleMargine)
            errore = QStringLiteral("Prefisso Fattura con flag regime del margine");
        else if (!libroMargine && causaleMargine)
            errore = QStringLiteral("Prefisso Fattura senza flag regime del margine");
        if (!errore.isEmpty()) {
            SegnaErrore(campo, c.glColoreErrore);
            MostraInBarraStato(errore);
        }
    }
    if (causale.oPassiCausale.IvaPerCassaControlla)
        causale.oPassiCausale.IvaPerCassaControlla(QStringLiteral("PreProt"));
    // The warning depends on the prefix having changed, not on the outcome of the checks, so it
    // also follows a refused prefix. New entries (mode 2) do not get it.
    if (modo == 1 || modo == 3) {
        QString testo = QStringLiteral("Cambiato il prefisso: controllare se il numero è in sequenza");
        if (UgualeRidotto(impostazioni.msIvaCassaAttiva, "A"))
            testo += QStringLiteral(" e il flag iva per cassa");
        frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false,
            600, std::nullopt, 1);
    }
}

void frmPNTest::VerificaCambiati(int16_t piIndex)
{
    // An error counts as a change, so the routine below is asked to refresh even when the wrong
    // text was left as it was.
    const bool flag = Cambiato(piIndex) || InErrore(txt(piIndex));
    const auto chiama = [flag](const std::function<void(bool)> &routine) {
        if (routine)
            routine(flag);
    };
    switch (piIndex) {
    case 40:
        MostraCausale(flag);
        break;
    case 150:
        chiama(causale.oPassiCausale.MostraClieForn);
        break;
    case 180:
        chiama(causale.oPassiCausale.MostraPagamento);
        break;
    case 200:
        MostraMoneta(flag, flag, false);
        break;
    case 220:
        chiama(oPassiCampi.MostraCentroDiCosto);
        break;
    case 300:
        chiama(oPassiCampi.MostraFornBlacklist);
        break;
    case 1400:
        chiama(oPassiCampi.MostraContratto);
        break;
    default:
        break;
    }
}

void frmPNTest::FattInDescrAgg()
{
    // Tested here as well as in txt_LostFocus, because the causal's steps also call this method
    // through their hook.
    if (!PicClieForn->isVisibleTo(this))
        return;
    // Joins boxes 120 and 130, then the account code under "C" or its decoded description under
    // "D". With "45", a date D and account "1001", setting "C" gives "45 D 1001".
    QString testo = txt(120)->text() + QLatin1Char(' ') + txt(130)->text();
    if (UgualeRidotto(impostazioni.msFattDescrAgg, "C"))
        testo = (testo + QLatin1Char(' ') + txt(150)->text()).trimmed();
    else if (UgualeRidotto(impostazioni.msFattDescrAgg, "D"))
        testo = (testo + QLatin1Char(' ') + lab(150)->text()).trimmed();
    // Replaces the whole of box 100, including a description typed by hand.
    txt(100)->setText(testo);
}

} // namespace pn
