/*
 * Dialog that sets the period an entry's amount belongs to, with a daily, a monthly or no
 * division, and shows the shares of earlier years, the current year and later years. The caller's
 * data arrives in the os fields, which Mostra copies to the controls. A change of option or date
 * runs CalcolaImp, which recomputes the shares for display only. "&Ok" checks the dates and writes
 * type and period back to the same os fields with obOk true; cancelling leaves those fields as
 * they were and asks for confirmation.
 */
#include "common/FrmCompetenza.h"
#include "common/PulsantiDialogo.h"

#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "scadenze/QuoteCompetenza.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pn {

namespace {

void messaggio(const QString &testo)
{
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600);
}

} // namespace

FrmCompetenza::FrmCompetenza(const Contesto &ctx, QWidget *parent)
    : Finestra(QStringLiteral("FrmCompetenza"), parent)
    , ctx_(ctx)
{
    setWindowFlag(Qt::Window);
    crea();
    AnteprimaTasti::Attiva(*this);
    // The handlers are attached after crea has built the controls, because they reach them by
    // index through txt, lab and Opt.
    txt.GotFocus = [this](int i) { ProteggiEvento([&] { txt_GotFocus(i); }); };
    txt.LostFocus = [this](int i) { ProteggiEvento([&] { txt_LostFocus(i); }); };
    Opt.Click = [this](int i) { ProteggiEvento([&] { Opt_Click(i); }); };
}

FrmCompetenza::~FrmCompetenza() = default;

void FrmCompetenza::crea()
{
    setWindowTitle(QStringLiteral("Quadro Competenza"));
    auto *principale = new QVBoxLayout(this);

    // The entry's data, display only.
    auto *testata = new QWidget(this);
    auto *gt = new QGridLayout(testata);
    // Puts a caption in one column and its field in the next, and registers the field under the
    // index by which the other methods reach it, such as txt(120) in Mostra.
    const auto campo = [&](int indice, const char *etichetta, int riga, int colonna) {
        gt->addWidget(new QLabel(QString::fromUtf8(etichetta), testata), riga, colonna);
        gt->addWidget(txt.Aggiungi(indice, new QLineEdit(testata)), riga, colonna + 1);
    };
    campo(120, "Numero Reg.:", 0, 0);
    campo(130, "Del:", 0, 2);
    campo(140, "Causale:", 1, 0);
    gt->addWidget(lab.Aggiungi(140, new QLabel(testata)), 1, 2, 1, 2);
    campo(150, "Conto:", 2, 0);
    gt->addWidget(lab.Aggiungi(150, new QLabel(testata)), 2, 2, 1, 2);
    gt->addWidget(new QLabel(QStringLiteral("Documento:"), testata), 3, 0);
    campo(160, "Imponibile:", 4, 0);
    gt->addWidget(label1.Aggiungi(170, new QLabel(QStringLiteral("Totale dare:"), testata)), 4, 2);
    gt->addWidget(lab.Aggiungi(170, new QLabel(testata)), 4, 3);
    // Disabling the container disables the fields inside it, so the entry's data cannot take the
    // focus or be edited.
    testata->setEnabled(false);
    principale->addWidget(testata);

    auto *titolo = new QLabel(QStringLiteral("Competenza"), this);
    IngrandisciTitolo(titolo, 1.5);
    principale->addWidget(titolo);

    auto *tipo = new QGroupBox(QStringLiteral("Tipo competenza"), this);
    auto *go = new QHBoxLayout(tipo);
    // The position is the option's index: 0 none, 1 daily, 2 monthly. Mostra and tipoScelto rely
    // on these numbers, so a new order here would have to be matched there.
    const char *opzioni[] = { "Nessuna", "Giornaliera", "Mensile" };
    for (int i = 0; i < 3; ++i)
        go->addWidget(Opt.Aggiungi(i, new QRadioButton(QString::fromLatin1(opzioni[i]), tipo)));
    principale->addWidget(tipo);

    auto *date = new QGridLayout;
    date->addWidget(new QLabel(QStringLiteral("dal:"), this), 0, 0);
    date->addWidget(txt.Aggiungi(10, new QLineEdit(this)), 0, 1);
    date->addWidget(new QLabel(QStringLiteral("al:"), this), 0, 2);
    date->addWidget(txt.Aggiungi(20, new QLineEdit(this)), 0, 3);
    const char *quote[] = { "Quote:  Anno prec.:", "Anno corrente:", "Anni successivi:" };
    // The shares take indices 30, 40 and 50, the ones CalcolaImp fills and clears. Each uses two
    // columns: for i = 2 the caption is in column 4 and the value in column 5.
    for (int i = 0; i < 3; ++i) {
        date->addWidget(new QLabel(QString::fromLatin1(quote[i]), this), 1, i * 2);
        QLabel *l = lab.Aggiungi(30 + i * 10, new QLabel(this));
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: blue"));
        date->addWidget(l, 1, i * 2 + 1);
    }
    principale->addLayout(date);

    const PulsantiConferma pulsanti = PulsantiOkAnnulla(
        this, principale, QStringLiteral("&Ok"), [this] { comOk_Click(); }, QStringLiteral("ComAnnulla"),
        [this] { ComAnnulla_Click(); });
    comOk = pulsanti.ok;
    ComAnnulla = pulsanti.annulla;
}

void FrmCompetenza::Form_Load()
{
    // The dialog starts as not confirmed, so closing it before "&Ok" makes Form_Unload ask.
    obOk = false;
    ImpostaHelpContextID(*this, 41101);
    OpzioniForm opzioni;
    opzioni.pbRisVid = -1;
    ImpostaForm(*this, opzioni);
    FineImpostaForm(*this, opzioni);
    // Set last, so an exception in the steps above leaves it as it was.
    oiLoadOk = 1;
}

void FrmCompetenza::Mostra()
{
    txt(120)->setText(osNumReg);
    txt(130)->setText(osDataReg);
    txt(140)->setText(osCausale);
    lab(140)->setText(osLabCausale);
    txt(150)->setText(osConto);
    lab(150)->setText(osContoDesc);
    txt(160)->setText(osImporto);
    label1(170)->setText(obFatt ? QStringLiteral("Totale documento:") : QStringLiteral("Totale dare:"));
    lab(170)->setText(osTotDocum);
    // The dates go in before the option is chosen, because Opt_Click and CalcolaImp read them;
    // with "Nessuna", Opt_Click then empties them again.
    txt(10)->setText(osDataCompDa);
    txt(20)->setText(osDataCompA);
    // Trimmed and in capitals, so " m" still selects monthly; blank or unknown text falls to
    // option 0.
    const QString tipo = osTipoComp.trimmed().toUpper();
    const int scelta = tipo == u"M" ? 2 : (tipo == u"G" ? 1 : 0);
    // Selecting an option runs its handling; one already selected is run by hand.
    if (Opt(scelta)->isChecked())
        Opt_Click(scelta);
    else
        Opt(scelta)->setChecked(true);
}

QString FrmCompetenza::tipoScelto() const
{
    if (Opt(2)->isChecked())
        return QStringLiteral("M");
    if (Opt(1)->isChecked())
        return QStringLiteral("G");
    // Covers "Nessuna" and also the moment before any option is selected.
    return {};
}

void FrmCompetenza::Opt_Click(int Index)
{
    const Utilita &u = ggUtil();
    if (Index == 0) {
        // The dates are emptied as well as disabled, so CalcolaImp blanks the shares and "&Ok"
        // stores a blank period.
        for (int i : { 10, 20 }) {
            txt(i)->clear();
            txt(i)->setEnabled(false);
        }
    } else {
        // Just the empty dates are refilled. Switching between daily and monthly keeps what was
        // typed, while coming back from "Nessuna" restores the period the caller gave, which the
        // os fields hold until "&Ok".
        if (u.Vuoto(txt(10)->text()))
            txt(10)->setText(osDataCompDa);
        if (u.Vuoto(txt(20)->text()))
            txt(20)->setText(osDataCompA);
        for (int i : { 10, 20 })
            txt(i)->setEnabled(true);
    }
    CalcolaImp();
}

void FrmCompetenza::CalcolaImp()
{
    const Utilita &u = ggUtil();
    // One date missing or in error blanks all three shares, so figures of an earlier period do not
    // stay beside dates they no longer match.
    for (int i : { 10, 20 }) {
        if (u.Vuoto(txt(i)->text()) || InErrore(txt(i))) {
            for (int l : { 30, 40, 50 })
                lab(l)->clear();
            return;
        }
    }
    Esercizio es;
    try {
        es = EsercizioDellAnno(ctx_, oiAnno);
    } catch (const ErroreVb &e) {
        // Without the fiscal year the shares stay blank; the period can still be given.
        for (int l : { 30, 40, 50 })
            lab(l)->clear();
        frmMsgCom::MsgErrfrm(e);
        return;
    }
    const QDate da = u.CData(txt(10)->text(), true);
    const QDate a = u.CData(txt(20)->text(), true);
    const Valuta importo = Valuta::daDouble(u.CDoppio(osImporto, true));
    const int decimali = ctx_.monDitta.numDec;
    const QuoteCompetenza q = CalcolaQuote(tipoScelto(), da, a, importo, es, decimali);
    // A share without a value is shown blank rather than as zero. Otherwise the format in monDitta
    // is used or, when it is empty, the plain number with its decimals.
    const auto mostra = [&](QLabel *l, const std::optional<Valuta> &v) {
        if (!v) {
            l->clear();
            return;
        }
        l->setText(ctx_.monDitta.formImp.isEmpty() ? u.FormatoNumero(v->toDouble(), decimali)
                                                   : u.Formatta(v->toDouble(), ctx_.monDitta.formImp));
    };
    mostra(lab(30), q.precedenti);
    mostra(lab(40), q.corrente);
    mostra(lab(50), q.successivi);
}

void FrmCompetenza::txt_GotFocus(int Index)
{
    // Kept for each field, so that txt_LostFocus can tell whether the text has changed.
    masTag[Index] = txt(Index)->text();
    SelezionaTesto();
    ColoreFuoco(ctx_, txt(Index));
}

void FrmCompetenza::txt_LostFocus(int Index)
{
    QLineEdit *campo = txt(Index);
    ColorePerdeFuoco(ctx_, campo);
    if (Index != 10 && Index != 20)
        return;
    // The check comes before CalcolaImp, which tests the field with InErrore. The comparison then
    // sees the text as the check leaves it, and an unchanged date causes no new calculation.
    ControllaData(ctx_, campo, -2, modoerrore::Segna, std::nullopt, nullptr, true);
    if (campo->text() != masTag.value(Index))
        CalcolaImp();
}

void FrmCompetenza::comOk_Click()
{
    const Utilita &u = ggUtil();
    // A date still being typed when "&Ok" is pressed by its key is checked as if it were left.
    if (const int i = txt.IndiceDi(QApplication::focusWidget()); i == 10 || i == 20)
        txt_LostFocus(i);
    // With "Nessuna" the dates were emptied by Opt_Click, so there is nothing to check.
    if (!Opt(0)->isChecked()) {
        for (int i : { 10, 20 }) {
            if (u.Vuoto(txt(i)->text()) || InErrore(txt(i))) {
                messaggio(QStringLiteral("data mancante o non valida"));
                txt(i)->setFocus();
                return;
            }
        }
        // Equal dates pass, so a period of one day is allowed.
        if (u.CData(txt(10)->text(), true) > u.CData(txt(20)->text(), true)) {
            messaggio(QStringLiteral("data Da maggiore della data A"));
            txt(20)->setFocus();
            return;
        }
    }
    // The os fields change once the checks have passed, so a refused "&Ok" leaves the caller's
    // values alone. obOk is set before Scarica because Form_Unload reads it to skip its question.
    obOk = true;
    osTipoComp = tipoScelto();
    osDataCompDa = txt(10)->text();
    osDataCompA = txt(20)->text();
    Scarica();
}

void FrmCompetenza::ComAnnulla_Click()
{
    // With obOk false, Form_Unload asks before the dialog goes, and "&No" keeps it open with the
    // typed data.
    obOk = false;
    Scarica();
}

void FrmCompetenza::Form_Unload(bool &annulla)
{
    if (obOk)
        return;
    // Only "&Sì" leaves; a question that could not be shown keeps the dialog open.
    if (frmMsgCom::msgCom(QStringLiteral("Confermi uscita senza salvataggio dei dati"), QStringLiteral("&Sì"),
            QStringLiteral("&No"), std::nullopt, std::nullopt, 80, false, 600)
        != 1)
        annulla = true;
}

void FrmCompetenza::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    TastiDialogo(KeyCode, Shift, *this);
}

void FrmCompetenza::Form_KeyPress(int16_t &KeyAscii)
{
    // KeyAscii is a reference, so the filtered code replaces the typed one for the caller.
    KeyAscii = FiltraTasto(KeyAscii, *this, TipoFinestra::Nessuno);
}

} // namespace pn
