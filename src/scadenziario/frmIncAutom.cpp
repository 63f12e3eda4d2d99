/*
 * Asks for the date, causal, account and description of a cash payment and hands them back through
 * members. Form_Load proposes values from the opener's inputs and the menu parameters, running
 * them through the same checks as typed ones. Leaving a field runs its lascia... method, which
 * decodes the code, proposes dependent values and marks errors on the field itself. ComOk_Click
 * repeats the checks, and sets the answers and obOk once they have passed. Any other way out
 * leaves obOk false, so the opener must test it before reading the answers.
 */
#include "scadenziario/frmIncAutom.h"
#include "common/PulsantiDialogo.h"

#include "common/Decodifica.h"
#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/LettureEsercizi.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace pn {

namespace {

// Returns the number of the button chosen, 1 being the first: the exit question relies on this.
int16_t messaggio(const QString &testo, const QString &com1 = QStringLiteral("&Ok"),
    const std::optional<QString> &com2 = std::nullopt)
{
    return frmMsgCom::msgCom(testo, com1, com2, std::nullopt, std::nullopt, 80, false, 600);
}

int16_t messaggio(const char *testo)
{
    return messaggio(QString::fromUtf8(testo));
}

// Takes one value out of the list that Decodifica filled. A missing or null entry gives an empty
// string, so callers can test with Vuoto without checking the length.
QString valore(const QVariant &valori, int i)
{
    const QVariantList l = valori.toList();
    return i < l.size() && !l.at(i).isNull() ? l.at(i).toString() : QString();
}

} // namespace

frmIncAutom::frmIncAutom(const Contesto &ctx, QWidget *parent)
    : Finestra(QStringLiteral("frmIncAutom"), parent)
    , ctx_(ctx)
{
    setWindowFlag(Qt::Window);
    crea();
    AnteprimaTasti::Attiva(*this);
    txt.GotFocus = [this](int i) { ProteggiEvento([&] { txt_GotFocus(i); }); };
    txt.LostFocus = [this](int i) { ProteggiEvento([&] { txt_LostFocus(i); }); };
    txt.KeyUp = [this](int i, int16_t &k, int16_t &s) { ProteggiEvento([&] { txt_KeyUp(i, k, s); }); };
    comHlp.Click = [this](int i) {
        ProteggiEvento([&] { ApriHelpCampo(*this, static_cast<int16_t>(i), tasti::F2); });
    };
}

frmIncAutom::~frmIncAutom() = default;

// A field shares its index with its caption, help button and description: 10 is the causal in txt,
// label1, comHlp and Lab alike. Code fields take one grid column and leave two for button and
// description; the others span all three.
void frmIncAutom::crea()
{
    setWindowTitle(QString::fromUtf8(testiincautom::Titolo));
    auto *principale = new QVBoxLayout(this);

    QLabel *titolo = label1.Aggiungi(1, new QLabel(QString::fromUtf8(testiincautom::Intestazione), this));
    titolo->setAlignment(Qt::AlignCenter);
    IngrandisciTitolo(titolo, 1.3);
    principale->addWidget(titolo);

    auto *griglia = new QGridLayout;
    const auto campo = [&](int indice, const char *etichetta, int riga, bool codice) {
        griglia->addWidget(label1.Aggiungi(indice, new QLabel(QString::fromUtf8(etichetta), this)), riga, 0);
        QLineEdit *t = txt.Aggiungi(indice, new QLineEdit(this));
        t->setObjectName(QStringLiteral("txt%1").arg(indice));
        griglia->addWidget(t, riga, 1, 1, codice ? 1 : 3);
        if (!codice)
            return;
        QPushButton *aiuto = comHlp.Aggiungi(indice, new QPushButton(QStringLiteral(".."), this));
        // The button takes no focus, so clicking it leaves the cursor in the field and does not
        // set off the field's leaving checks.
        aiuto->setFocusPolicy(Qt::NoFocus);
        aiuto->setMaximumWidth(aiuto->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 8);
        griglia->addWidget(aiuto, riga, 2);
        QLabel *descr = Lab.Aggiungi(indice, new QLabel(this));
        descr->setFrameShape(QFrame::Box);
        descr->setAlignment(Qt::AlignCenter);
        descr->setStyleSheet(QStringLiteral("color: blue"));
        descr->setMinimumWidth(descr->fontMetrics().horizontalAdvance(QString(30, u'M')));
        griglia->addWidget(descr, riga, 3);
    };
    campo(5, "Registrazione del:", 0, false);
    campo(10, "Causale:", 1, true);
    campo(20, "Conto:", 2, true);
    campo(30, "Descrizione aggiuntiva:", 3, false);
    txt(5)->setMaximumWidth(txt(5)->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    principale->addLayout(griglia);

    const PulsantiConferma pulsanti = PulsantiOkAnnulla(
        this, principale, QStringLiteral("&Ok"), [this] { ComOk_Click(); }, QStringLiteral("comAnnulla"),
        [this] { ComAnnulla_Click(); });
    comOk = pulsanti.ok;
    comAnnulla = pulsanti.annulla;

    setTabOrder(txt(5), txt(10));
    setTabOrder(txt(10), txt(20));
    setTabOrder(txt(20), txt(30));
    setTabOrder(txt(30), comOk);
    setTabOrder(comOk, comAnnulla);
}

QString frmIncAutom::parametro(const char *nome) const
{
    return ctx_.Host().LeggiParMenu(QString::fromLatin1(nome), QString()).toString();
}

void frmIncAutom::Form_Load()
{
    oiLoadOk = -1;
    // Cleared at the start of each load, so that a window closed by any means other than a
    // successful "&Ok" counts as cancelled.
    obOk = false;
    ImpostaHelpContextID(*this, 41002);
    OpzioniForm opzioni;
    opzioni.pbRisVid = -1;
    ImpostaForm(*this, opzioni);
    txt(5)->setText(otDataReg.toString(QStringLiteral("dd/MM/yyyy")));
    // A proposed date is checked as a typed one: "&Ok" refuses it when it is outside the year.
    lasciaData(false);
    txt(10)->setText(parametro(
        osTipoCausale == QLatin1String("V") ? "CauCon.SaldaCauIncassi" : "CauCon.SaldaCauPagamenti"));
    // An empty previous causal makes the proposed one count as changed, so lasciaCausale fills in
    // its description. If the parameter is empty too, nothing has changed and nothing is proposed.
    msCausalePrec.clear();
    lasciaCausale();
    // The common cash account, whatever account the causal proposed.
    txt(20)->setText(parametro("CauCon.GruppoCassaCont") + parametro("CauCon.MastroCassaCont")
        + parametro("CauCon.ContoCassaCont"));
    lasciaConto();
    // Set after the causal has put its description in the field: the line edit cuts text already
    // there, so with a limit of 50 a proposal of 60 characters keeps its first 50. Zero or less
    // means no limit of the invoice's own, and 32767 is the usual maximum of a line edit.
    txt(30)->setMaxLength(oiMaxLength > 0 ? oiMaxLength : 32767);
    FineImpostaForm(*this, opzioni);
    oiLoadOk = 1;
}

bool frmIncAutom::VerifAnnoEse(bool pbMsg)
{
    int16_t anno = 0;
    // A year other than the invoice's is refused whatever the year's state (mode 3).
    return pn::VerifAnnoEse(ctx_, MessaggiProgramma(), ggUtil().CData(txt(5)->text(), true),
        QString::number(oiAnno), 3, anno, true, pbMsg);
}

// Checks in two stages: ControllaData marks a date that is not valid, and the fiscal year is
// looked up just for a date that passed. An error raised by the lookup is shown and marks the
// field as well, so "&Ok" cannot pass over a year that could not be verified.
void frmIncAutom::lasciaData(bool pbMsg)
{
    QLineEdit *campo = txt(5);
    ControllaData(ctx_, campo, -4, modoerrore::Segna);
    if (InErrore(campo))
        return;
    try {
        if (!VerifAnnoEse(pbMsg))
            SegnaErrore(campo, ctx_.glColoreErrore);
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        SegnaErrore(campo, ctx_.glColoreErrore);
    }
}

void frmIncAutom::lasciaCausale()
{
    QLineEdit *campo = txt(10);
    // The list goes in as column names and comes back as their values in the same order: 0 is the
    // description, 1 to 3 the first account, 4 to 6 the counterpart account.
    QVariant valori = QStringList { QStringLiteral("DescrAgg"), QStringLiteral("PartGruppo"),
        QStringLiteral("PartMastro"), QStringLiteral("PartConto"), QStringLiteral("CoPartGruppo"),
        QStringLiteral("CoPartMastro"), QStringLiteral("CoPartConto") };
    const bool trovato = Decodifica(QStringLiteral("Causale"), campo, Lab(10), QVariant(), false, 0,
                             QString(), valori, QString(), false, false)
        != 0;
    // A causal that does not exist cannot be confirmed, and proposes nothing.
    if (!trovato && !ggUtil().Vuoto(campo->text())) {
        SegnaErrore(campo, ctx_.glColoreErrore);
        return;
    }
    TogliErrore(campo, ctx_.glColoreSfondo);
    // A visit that leaves the causal as it was stops here, otherwise it would overwrite an account
    // or description the operator has typed since.
    if (campo->text() == msCausalePrec)
        return;
    txt(30)->setText(valore(valori, 0));
    // The group of the first account decides: if filled, its three parts are joined, as 10, 01 and
    // 0005 into 10010005. If it is empty the counterpart is used the same way, and with neither
    // the account field keeps its text, though the description has already been replaced.
    QString conto;
    if (!ggUtil().Vuoto(valore(valori, 1)))
        conto = valore(valori, 1) + valore(valori, 2) + valore(valori, 3);
    else if (!ggUtil().Vuoto(valore(valori, 4)))
        conto = valore(valori, 4) + valore(valori, 5) + valore(valori, 6);
    else
        return;
    txt(20)->setText(conto);
    // Setting the text from code does not run the leaving check, so the new account is decoded
    // here to refresh its description, type and error mark.
    lasciaConto();
}

void frmIncAutom::lasciaConto()
{
    const Utilita &u = ggUtil();
    QLineEdit *campo = txt(20);
    // Tested before FormattaCodice rewrites the text below, so that the dash looked for is one the
    // operator typed.
    const bool trattino = TrattinoDigitato(campo);
    if (trattino) {
        SegnaErrore(campo, ctx_.glColoreErrore);
        messaggio(testiincautom::NoTrattino);
    } else {
        TogliErrore(campo, ctx_.glColoreSfondo);
    }
    campo->setText(u.FormattaCodice(campo->text(), QStringLiteral("Conto")));
    QVariant valori = QStringList { QStringLiteral("Tipo") };
    const bool trovato = Decodifica(QStringLiteral("Conto"), campo, Lab(20), QVariant(), false, 0, QString(),
                             valori, QString(), false, false)
        != 0;
    // The type follows the latest decode and is emptied when the account is not found. ComOk_Click
    // does not set it again, so this is where the answer handed back comes from.
    osTipoConto = trovato ? valore(valori, 0) : QString();
    // An account typed with "-", or one that does not exist, cannot be confirmed; the decode
    // gives a field it finds its normal background again.
    if (trattino || (!trovato && !u.Vuoto(campo->text())))
        SegnaErrore(campo, ctx_.glColoreErrore);
}

// Remembers the causal for the comparison made on leaving, and turns the account back from its
// formatted look into the plain code for typing; lasciaConto formats it again.
void frmIncAutom::txt_GotFocus(int Index)
{
    if (Index == 10)
        msCausalePrec = txt(10)->text();
    else if (Index == 20)
        txt(20)->setText(ggUtil().CodiceDaCampo(txt(20)->text(), QStringLiteral("Conto")));
    SelezionaTesto();
    ColoreFuoco(ctx_, txt(Index));
}

void frmIncAutom::txt_LostFocus(int Index)
{
    // Comes before the checks, which may set the background themselves: a field found in error
    // must end up with the error colour.
    ColorePerdeFuoco(ctx_, txt(Index));
    switch (Index) {
    case 5:
        lasciaData(true);
        break;
    case 10:
        lasciaCausale();
        break;
    case 20:
        lasciaConto();
        break;
    default:
        break;
    }
}

void frmIncAutom::txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift)
{
    // Six consecutive keys from F2 up open a list when pressed without modifiers; F11 and F12 do
    // so with modifiers too. Fields other than causal and account have no list and ignore them.
    const bool lista = (KeyCode >= tasti::F2 && KeyCode <= tasti::F2 + 5 && Shift == 0)
        || KeyCode == tasti::F11 || KeyCode == tasti::F12;
    if (!lista)
        return;
    int16_t scelto = 0;
    if (Index == 10)
        ApriHelp(QStringLiteral("Causale"), txt(10), Lab(10), KeyCode, QVariant(), scelto);
    else if (Index == 20)
        ApriHelp(QStringLiteral("Conto"), txt(20), Lab(20), KeyCode, QStringLiteral("g0"), scelto);
}

void frmIncAutom::controllaCampoAttivo()
{
    const int indice = txt.IndiceDi(QApplication::focusWidget());
    if (indice >= 0)
        txt_LostFocus(indice);
}

// Goes from the cheapest test to the full one and stops at the first refusal, with the cursor on
// the field concerned. No answer member but the account type changes before the tests have passed,
// so after a refusal otDataReg still holds the proposed date.
void frmIncAutom::ComOk_Click()
{
    const Utilita &u = ggUtil();
    try {
        // A button pressed from the keyboard may leave the focus in the field, whose leaving check
        // has then not run on the latest text.
        controllaCampoAttivo();
        for (int i : { 10, 20 }) {
            if (u.Vuoto(txt(i)->text())) {
                messaggio(testiincautom::MancaDato);
                txt(i)->setFocus();
                return;
            }
        }
        // The codes are checked again whatever colour their fields show: a registration never
        // takes a causal or an account the books do not have.
        for (const auto &[i, tabella, nome] :
            { std::tuple { 10, "Causale", "Causale" }, std::tuple { 20, "Conto", "Conto" } }) {
            const QString rifiuto
                = RifiutoCodice(QString::fromLatin1(tabella), txt(i)->text(), QString::fromLatin1(nome));
            if (!rifiuto.isEmpty()) {
                SegnaErrore(txt(i), ctx_.glColoreErrore);
                messaggio(rifiuto);
                txt(i)->setFocus();
                return;
            }
        }
        // The date is checked again, so that a proposed date never visited is checked too, and
        // the operator is told why it is refused.
        if (!InErrore(txt(5)))
            lasciaData(true);
        for (int i : { 5, 10, 20, 30 }) {
            if (InErrore(txt(i))) {
                messaggio(testiincautom::Correggere);
                txt(i)->setFocus();
                return;
            }
        }
        osCausale = txt(10)->text();
        osConto = txt(20)->text();
        osCauDescrAgg = txt(30)->text();
        otDataReg = u.CData(txt(5)->text(), true);
        // Set last, after the date conversion that may throw: a failure is shown, leaves obOk
        // false and keeps the window open.
        obOk = true;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return;
    }
    Scarica();
}

void frmIncAutom::ComAnnulla_Click()
{
    if (messaggio(
            QString::fromUtf8(testiincautom::ConfermaUscita), QStringLiteral("&Si"), QStringLiteral("&No"))
        != 1)
        return;
    obOk = false;
    Scarica();
}

void frmIncAutom::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    TastiDialogo(KeyCode, Shift, *this);
}

void frmIncAutom::Form_KeyPress(int16_t &KeyAscii)
{
    KeyAscii = FiltraTasto(KeyAscii, *this, TipoFinestra::Nessuno);
}

} // namespace pn
