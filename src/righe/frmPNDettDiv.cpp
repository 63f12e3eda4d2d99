/*
 * Builds and drives a window that edits the lines of one accounting entry having several debit and
 * credit accounts. Widgets sit in arrays addressed by number, and definisciCampi binds table
 * columns to text fields, so radio buttons, the check box and the joined account reach a line
 * through hidden line edits. A change of field goes through CampoCambiato, which normalises the
 * text, looks up what depends on it and recomputes the amounts. CalcLabTot sums the lines from the
 * working table, shows the totals and prepares the amounts proposed next; Controllo later reads
 * those totals back from their labels. The entry's data must be in the members before Form_Load
 * runs, since the header, the field defaults and the view are made from them.
 */
#include "righe/frmPNDettDiv.h"
#include "common/BarraLinee.h"

#include "kit/ui/AdattaColonne.h"
#include "platform/util/UgualeTesto.h"

#include "common/ColoraRegIva.h"
#include "common/Decodifica.h"
#include "common/Guida.h"
#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "common/RoutineCampi.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "contesto/ParametriHost.h"
#include "iva/CalcoloIva.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/OrdineTab.h"
#include "kit/ui/ScalaSchermo.h"
#include "kit/ui/TimerAzione.h"
#include "kit/ui/Twips.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/SalvatoNonAggiornato.h"
#include "platform/host/MenuClient.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/RiferimentoDocumento.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "righe/VistaRigheDettDiv.h"
#include "store/LettureConto.h"
#include "store/LettureMovimento.h"
#include "store/OperazioniRigheApp.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace pn {

namespace {

// Shared by the balance messages and the confirmations of Controllo, so that they appear under one
// heading.
const QString TitoloQuadratura = QStringLiteral("Controllo quadratura registrazione");

// The toolbar's keys, with their tooltips.
constexpr VocePulsante Pulsanti[] = {
    { "Nuovo", "(N) Nuovo" },
    { "Salva", "(S) Salva" },
    { "Cancella", "(C) Cancella" },
    { "Annulla", "(A) Annulla" },
    { "Duplica", "(D) Duplica" },
    { "VarKey", "(R) Varia campi chiave" },
    { "Punta", "(P) Puntatore" },
    { "VaiA", "(V) Vai a" },
    { "Inizio", "(I) Inizio Archivio" },
    { "Posiz", "" },
    { "Fine", "(F) Fine Archivio" },
    { "Aggiorna", "(G) Aggiorna" },
    { "Trova", "(T) Trova" },
    { "Chiudi", "(H) Chiudi" },
    { "Menu", "(M) Menu" },
    { "EsciNoSalva", "(E) Esci Annullando" },
    { "Taglia", "(X) Taglia" },
    { "Copia", "(O) Copia" },
    { "Incolla", "(W) Incolla" },
    { "Inserisci", "(F10) Inserisci riga" },
};

} // namespace

// crea() makes the widgets without reading the entry. Form_Load is what takes the year, number,
// currency and defaults from the members, so whoever opens the form sets them between the two.
frmPNDettDiv::frmPNDettDiv(const Contesto &ctx, QWidget *parent)
    : Finestra(QStringLiteral("frmPNDettDiv"), parent)
    , ctx_(ctx)
{
    crea();
    CreaFigliRiga();
    CreaComScad();
}

frmPNDettDiv::~frmPNDettDiv() = default;

// The number is the link between widgets: 20, 130 and 150 each name a field, its lookup button and
// its description label, and comHlp.Click opens the lookup with the number alone. A new field
// therefore needs a number that neither this method nor creaTestata has used, as both fill the
// same arrays.
void frmPNDettDiv::crea()
{
    setWindowTitle(QStringLiteral("Dettagli Movimenti Prima Nota - Diversi a diversi"));
    resize(TwipsInPixel(11640), TwipsInPixel(8400));
    auto *principale = new QVBoxLayout(this);
    tolLinPag = CreaBarraLinee(this, Pulsanti, [this](const QString &chiave) { Comando(chiave); });
    tolLinPag->installEventFilter(this);
    // A click goes to the button under the pointer and not to the toolbar around it, so the filter
    // has to be put on the widget of each action too. An action can be without a widget, hence the
    // test.
    for (QAction *a : tolLinPag->actions())
        if (QWidget *w = tolLinPag->widgetForAction(a))
            w->installEventFilter(this);
    principale->addWidget(tolLinPag);
    creaTestata(principale);

    auto *totali = new QWidget(this);
    auto *gt = new QGridLayout(totali);
    int c = 0;
    // Labels 250, 260 and 270 take the totals in the company's currency, and 210, 220 and 230
    // further down those in the entry's currency. CalcLabTot writes them and Controllo reads some
    // back by these numbers, so the two groups must not be swapped.
    for (const auto &[i, e] : { std::pair<int, const char *> { 250, "Totale Dare:" },
             { 260, "Totale Avere:" }, { 270, "Saldo:" } }) {
        gt->addWidget(new QLabel(QString::fromUtf8(e), totali), 0, c++);
        gt->addWidget(Lab.Aggiungi(i, new QLabel(totali)), 0, c++);
    }
    label1.Aggiungi(280, new QLabel(QStringLiteral("Solo Visualizzazione"), totali))->setVisible(false);
    label1(280)->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    gt->addWidget(label1(280), 0, c);
    picTotValuta = new QWidget(totali);
    auto *gv = new QGridLayout(picTotValuta);
    gv->addWidget(new QLabel(QStringLiteral("Totali in Valuta:"), picTotValuta), 0, 0);
    c = 1;
    for (const auto &[i, e] : { std::pair<int, const char *> { 210, "Totale Dare:" },
             { 220, "Totale Avere:" }, { 230, "Saldo:" } }) {
        gv->addWidget(new QLabel(QString::fromUtf8(e), picTotValuta), 0, c++);
        gv->addWidget(Lab.Aggiungi(i, new QLabel(picTotValuta)), 0, c++);
    }
    gt->addWidget(picTotValuta, 1, 0, 1, 7);
    principale->addWidget(totali);

    dbgRiga = GrigliaLinee(this, principale, txtRiga);

    picDett = new QWidget(this);
    auto *g = new QGridLayout(picDett);
    const auto campo = [this](int indice) { return txt.Aggiungi(indice, new QLineEdit(picDett)); };
    const auto etichetta
        = [this](const char *testo) { return new QLabel(QString::fromUtf8(testo), picDett); };

    // First row: the account, its lookup, description and balance.
    g->addWidget(etichetta("Conto:"), 0, 0);
    g->addWidget(campo(20), 0, 1);
    g->addWidget(comHlp.Aggiungi(20, new QPushButton(QStringLiteral(".."), picDett)), 0, 2);
    g->addWidget(Lab.Aggiungi(20, new QLabel(picDett)), 0, 3, 1, 3);
    g->addWidget(etichetta("Saldo:"), 0, 6);
    g->addWidget(Lab.Aggiungi(25, new QLabel(picDett)), 0, 7);
    comNoteCF = new QPushButton(QStringLiteral("Note"), picDett);
    connect(
        comNoteCF, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { comNoteCF_Click(); }); });
    g->addWidget(comNoteCF, 0, 8);
    label1.Aggiungi(28, new QLabel(QStringLiteral("Conto in negativo"), picDett))->setVisible(false);
    label1(28)->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    g->addWidget(label1(28), 0, 9);

    // Second row: the document, then the protocol.
    g->addWidget(etichetta("Pref/N° Doc.:"), 1, 0);
    g->addWidget(campo(100), 1, 1);
    g->addWidget(campo(110), 1, 2);
    g->addWidget(etichetta("Del"), 1, 3);
    g->addWidget(campo(120), 1, 4);
    // MostraConto shows this button and the notes button for customer and supplier accounts alone,
    // and hides them again for other kinds.
    g->addWidget(comHlp.Aggiungi(120, new QPushButton(QStringLiteral("Lis&ta Partite"), picDett)), 1, 5);
    g->addWidget(etichetta("Pref/N° Prot.:"), 2, 0);
    g->addWidget(campo(70), 2, 1);
    g->addWidget(campo(80), 2, 2);
    g->addWidget(etichetta("Del"), 2, 3);
    g->addWidget(campo(90), 2, 4);

    // The amount, its side and, in a foreign currency, the rate and the management amount.
    g->addWidget(etichetta("Importo:"), 3, 0);
    g->addWidget(campo(30), 3, 1);
    // Holds the side as the letter "D" or "A", the form in which the DareAvere column is bound.
    // The radio buttons write it when switched on, and AggNonText sets them from it when a line is
    // shown.
    campo(40)->setVisible(false);
    // Having the same parent makes the two radio buttons exclude each other; moved to different
    // parents they could both be on.
    FraDareAvere = new QGroupBox(picDett);
    auto *da = new QHBoxLayout(FraDareAvere);
    OptDare = new QRadioButton(QStringLiteral("Dare:"), FraDareAvere);
    OptAvere = new QRadioButton(QStringLiteral("Avere:"), FraDareAvere);
    da->addWidget(OptDare);
    da->addWidget(OptAvere);
    g->addWidget(FraDareAvere, 3, 2, 1, 2);
    // Form_Load hides this panel when the entry is in the company's currency. Field 60 is still
    // filled by CalcImpMonCor then, because the Importo column is required on every line.
    picValuta = new QWidget(picDett);
    auto *gva = new QHBoxLayout(picValuta);
    gva->setContentsMargins(0, 0, 0, 0);
    gva->addWidget(new QLabel(QStringLiteral("Cambio:"), picValuta));
    gva->addWidget(txt.Aggiungi(50, new QLineEdit(picValuta)));
    gva->addWidget(new QLabel(QStringLiteral("Importo mon. corrente:"), picValuta));
    gva->addWidget(txt.Aggiungi(60, new QLineEdit(picValuta)));
    g->addWidget(picValuta, 3, 4, 1, 4);

    g->addWidget(etichetta("Centro di Costo:"), 4, 0);
    g->addWidget(campo(130), 4, 1);
    g->addWidget(comHlp.Aggiungi(130, new QPushButton(QStringLiteral(".."), picDett)), 4, 2);
    g->addWidget(Lab.Aggiungi(130, new QLabel(picDett)), 4, 3, 1, 3);
    g->addWidget(etichetta("Descr. Aggiuntiva:"), 5, 0);
    g->addWidget(campo(140), 5, 1, 1, 5);

    PicControPartita = new QWidget(picDett);
    auto *gcp = new QHBoxLayout(PicControPartita);
    gcp->setContentsMargins(0, 0, 0, 0);
    gcp->addWidget(new QLabel(QStringLiteral("Contropartita:"), PicControPartita));
    gcp->addWidget(txt.Aggiungi(150, new QLineEdit(PicControPartita)));
    gcp->addWidget(comHlp.Aggiungi(150, new QPushButton(QStringLiteral(".."), PicControPartita)));
    gcp->addWidget(Lab.Aggiungi(150, new QLabel(PicControPartita)));
    g->addWidget(PicControPartita, 6, 0, 1, 6);
    Che.Aggiungi(290, new QCheckBox(QStringLiteral("Iva per cassa"), picDett));
    g->addWidget(Che(290), 6, 6);

    // Hidden holders: the line's key, the side, the accrual and the cash-basis flag.
    for (int i : { 10, 117, 118, 119, 125, 290 })
        campo(i)->setVisible(false);
    // These labels repeat the line's identity and the kinds of its two accounts; the connections
    // below keep them equal to the hidden fields.
    for (int i : { 15, 22, 152 })
        Lab.Aggiungi(i, new QLabel(picDett))->setVisible(false);
    // A column is bound to a line edit, so a value with no visible field of its own needs a hidden
    // one. The six account parts are stored one by one, while fields 20 and 150 show them joined.
    for (auto **h : { &txtRigLiv, &txtTipoPartita, &txtTipoCPartita, &txtGruppo, &txtMastro, &txtConto,
             &txtGruppoC, &txtMastroC, &txtContoC }) {
        *h = new QLineEdit(picDett);
        (*h)->setVisible(false);
    }
    principale->addWidget(picDett);

    staMessaggi = new QStatusBar(this);
    principale->addWidget(staMessaggi);
    timLinPag = new TimerAzione(this);
    timLinPag->Azione = [this](int16_t azione) { timLinPag_Timer(azione); };

    // Switching sides raises toggled on both buttons, one going off and one coming on. Acting on
    // the one that comes on is enough: from "D" to "A", OptDare going off is ignored and OptAvere
    // writes "A".
    connect(OptDare, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            txt(40)->setText(QStringLiteral("D"));
    });
    connect(OptAvere, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            txt(40)->setText(QStringLiteral("A"));
    });
    // A grey box leaves the flag empty.
    connect(Che(290), &QCheckBox::stateChanged, this, [this](int stato) {
        // AggNonText and IvaPerCassaControlla block this signal when they set the box, so a change
        // made there does not come back through here to rewrite the field.
        txt(290)->setText(stato == Qt::Checked ? QStringLiteral("S")
                                               : (stato == Qt::Unchecked ? QStringLiteral("N") : QString()));
    });
    // The account fields show the three parts of the bound columns joined by "-".
    MostraPartiConto(txt(20), txtGruppo, txtMastro, txtConto);
    MostraPartiConto(txt(150), txtGruppoC, txtMastroC, txtContoC);
    connect(txtRigLiv, &QLineEdit::textChanged, Lab(15), &QLabel::setText);
    connect(txtTipoPartita, &QLineEdit::textChanged, Lab(22), &QLabel::setText);
    connect(txtTipoCPartita, &QLineEdit::textChanged, Lab(152), &QLabel::setText);

    // A look-up that fails as a field is entered or left (a lost server, a busy file) is shown,
    // and the field stays as it is.
    txt.GotFocus = [this](int i) { ProteggiEvento([&] { txt_GotFocus(i); }); };
    txt.LostFocus = [this](int i) { ProteggiEvento([&] { txt_LostFocus(i); }); };
    txt.KeyUp = [this](int i, int16_t &k, int16_t &s) { txt_KeyUp(i, k, s); };
    // The button beside a field: the focus goes to the field and its lookup opens as F2 does.
    comHlp.Click = [this](int i) { ApriHelpCampo(*this, static_cast<int16_t>(i), tasti::F2); };
    // The row counter never keeps the focus.
    txtRiga->installEventFilter(this);
    // A line is typed account, amount and side first; the lookup buttons are reached by F2 or the
    // mouse, never by Enter.
    for (int i : comHlp.Indici())
        comHlp(i)->setFocusPolicy(Qt::NoFocus);
    comNoteCF->setFocusPolicy(Qt::NoFocus);
    // The order follows typing and not position: the document comes before the protocol, and the
    // rate and the current-currency amount (50 and 60) come after both, although they stand beside
    // the amount.
    ImpostaOrdineFuoco({ txt(20), txt(30), OptDare, OptAvere, txt(100), txt(110), txt(120), txt(70), txt(80),
        txt(90), txt(50), txt(60), txt(130), txt(140), txt(150), Che(290) });
    AnteprimaTasti::Attiva(*this);
}

// The header shows the entry and is not edited: its fields are read-only and the whole panel is
// disabled. They still belong to the txt array, and field 121 is also the one bound to NumReg, so
// its text is more than display.
void frmPNDettDiv::creaTestata(QVBoxLayout *principale)
{
    picTestata = new QWidget(this);
    auto *g = new QGridLayout(picTestata);
    const auto campo = [this](int indice) {
        auto *t = txt.Aggiungi(indice, new QLineEdit(picTestata));
        t->setReadOnly(true);
        return t;
    };
    g->addWidget(new QLabel(QStringLiteral("Numero Reg.:"), picTestata), 0, 0);
    g->addWidget(campo(121), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Del:"), picTestata), 0, 2);
    g->addWidget(campo(131), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Causale:"), picTestata), 0, 4);
    g->addWidget(campo(141), 0, 5);
    g->addWidget(Lab.Aggiungi(141, new QLabel(picTestata)), 0, 6, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Protocollo:"), picTestata), 1, 0);
    g->addWidget(Lab.Aggiungi(151, new QLabel(picTestata)), 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Documento:"), picTestata), 1, 4);
    g->addWidget(Lab.Aggiungi(160, new QLabel(picTestata)), 1, 5, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Moneta:"), picTestata), 1, 7);
    g->addWidget(campo(180), 1, 8);
    g->addWidget(new QLabel(QStringLiteral("Cambio:"), picTestata), 1, 9);
    g->addWidget(campo(190), 1, 10);
    picTestata->setEnabled(false);
    principale->addWidget(picTestata);
}

// Finds the action by object name among the toolbar's children. The key must be one of those in
// Pulsanti: for an unknown name findChild gives null, and Form_Load uses the result at once.
QAction *frmPNDettDiv::Pulsante(const QString &chiave) const
{
    return tolLinPag->findChild<QAction *>(chiave);
}

// Made again from the members at each call. Form_Load puts the catalogue's table name in
// osFilePNDetApp before its first use, so the line editor and the maximum identity are asked of
// that table.
RigheMovimento frmPNDettDiv::movimento() const
{
    return { osFilePNDetApp, osAnno, osNumReg, 1 };
}

// The order of the steps counts: the table name, then flags and personal settings, the currency
// and the header, the line page with its fields and view, the link to the database, and the totals
// at the end. A working table missing from the catalogue raises ErroreVb before the form has been
// touched.
void frmPNDettDiv::Form_Load()
{
    const Tabella *t = catalogo().tabella(osFilePNDetApp);
    if (!t)
        throw ErroreVb(
            3265, QStringLiteral("Tabella delle righe di lavoro non valida: \"%1\"").arg(osFilePNDetApp));
    // From here on the name in use is the catalogue's spelling and not the text received; the line
    // page, the sums and the checks all take it from this member.
    osFilePNDetApp = t->nome;

    // The same options are given again to FineImpostaForm near the end, so the object has to live
    // through the whole set-up.
    OpzioniForm opzioni;
    opzioni.pbLinPag = -1;
    opzioni.pbControllaRO = -1;
    opzioni.pbRisVid = -1;
    ImpostaForm(*this, opzioni, ctx_, ImpostazioniVideoProgramma());
    QString titolo = QStringLiteral("Dettagli Movimenti Prima Nota - Diversi a diversi");
    if (UgualeRidotto(osTipoArcPn, "F"))
        titolo += QStringLiteral(" Extracontabile");
    else if (UgualeRidotto(osTipoArcPn, "A"))
        titolo += QStringLiteral(" di appoggio");
    setWindowTitle(TitoloForm(titolo, ctx_.gsDescAzie));
    ImpostaHelpContextID(*this, 41101);

    // The state consulted by later events is put back to its starting values before any field is
    // filled or any signal connected to the new page, so that nothing left from earlier use
    // influences the load.
    miTxtNoVerif = -1;
    mbInScarico = false;
    mbSalvaUscendo = true;
    mbAgg = false;
    mbChiudiDaComp = 0;
    miPassoCauAutom = obInIns ? 0 : -1;
    miTimAzione = 0;
    mbDaTastoF10 = 0;
    masTxtPrec.clear();
    msNoUsaPreDoc.clear();
    mbCopiaDescrAgg = false;
    // Without the host menu the values set just above remain: no text in msNoUsaPreDoc and no
    // copying of the additional description. With it, copying is on only when the setting reads
    // "S", and "N" is passed as its default.
    if (ctx_.ggMenuClient) {
        const QString vp = QStringLiteral("VPartite");
        msNoUsaPreDoc = LeggiPersonal(ctx_, vp, QStringLiteral("NoUsaPreDoc"), QString());
        mbCopiaDescrAgg = UgualeRidotto(
            LeggiPersonal(ctx_, vp, QStringLiteral("CopiaDescrAgg"), QStringLiteral("N")), "S");
    }

    // Personal orders: the insertion order by field, else by tab index; then the columns.
    mbOrdIns = false;
    maiOrdIns.clear();
    if (!osDettOrdIns.trimmed().isEmpty())
        DettOrdIns();
    else if (!osDettOrdInsTab.trimmed().isEmpty())
        DettOrdInsTab();
    DettOrdInsRip();
    DettOrdCol();

    // An entry without a currency is taken to be in the company's. This has to precede
    // mostraTestata, which shows the code, and the comparison below, which would take an empty
    // code for a foreign currency.
    if (osMoneta.isEmpty())
        osMoneta = ctx_.gsMonetaDitta;
    mostraTestata();
    // Compared without regard to case, so "eur" and "EUR" are one currency. The result decides the
    // visible panels here and, as "S" or "N" in msInValuta, the conversion of amounts and the
    // second balance test of Controllo.
    const bool estera = osMoneta.compare(ctx_.gsMonetaDitta, Qt::CaseInsensitive) != 0;
    msInValuta = estera ? QStringLiteral("S") : QStringLiteral("N");
    msMonEstera = msInValuta;
    picValuta->setVisible(estera);
    picTotValuta->setVisible(estera);
    // The rate can be typed when the currency is foreign and osMonCee is not "S". Otherwise the
    // field is disabled and the line works with the rate it is given, osCambio being the default
    // for the column.
    txt(50)->setEnabled(estera && !UgualeRidotto(osMonCee, "S"));
    PicControPartita->setVisible(!obInIns);

    // The page is new at each load and gets its table, identity, fields, events and view before
    // Collega ties it to the database; what is set later would miss the lines shown at that
    // moment.
    ogLinPag = std::make_unique<PaginaLinee>(MessaggiProgramma());
    PaginaLinee &p = *ogLinPag;
    p.ImpostaContesto(ctx_);
    p.ImpostaTabella(osFilePNDetApp);
    // RigLiv and not RigReg tells one line from another: the number can pass to a different line,
    // while the identity stays. The grid's view relies on the same column to avoid showing one
    // line's values on another.
    p.ImpostaIdentita(QStringLiteral("RigLiv"));
    p.ImpostaContatore(txtRiga);
    p.ImpostaGriglia(dbgRiga);
    p.ImpostaBarra(tolLinPag);
    definisciCampi(p);
    for (OpLinee op : { OpLinee::NuovaRiga, OpLinee::SalvaRiga, OpLinee::ScriviRiga, OpLinee::Cancella,
             OpLinee::LineaMostrata, OpLinee::StatoCambiato })
        p.ChiediEvento(op, true);
    p.ImpostaModoGriglia(0);
    p.ImpostaImmagini();
    p.ImpostaFormatoImporti(ggUtil().FormatoNumero(0, oiNumDecMon, {}, true));

    CollegaEditorRighe(righe, ctx_, p, dbgRiga, movimento(), txt(10), label1(280), txtRiga,
        [this](const QString &chiave) { return Pulsante(chiave); });
    // The return type is written out because a lambda left to deduce it would return by value, and
    // the editor is to work on the form's own lock.
    CollegaBlocco(righe, [this]() -> ComLock & { return blocchi(); }, osRecLock);
    righe.incolla->setEnabled(false);

    QAction *esci = Pulsante(QStringLiteral("EsciNoSalva"));
    esci->setEnabled(oiGestDupl == 0);
    esci->setVisible(oiGestDupl == 0);
    Pulsante(QStringLiteral("Inserisci"))->setEnabled(true);
    Pulsante(QStringLiteral("Duplica"))->setVisible(false);

    SqlRighe sql = ComponiSqlRighe(richiestaSql());
    // The text and the list of refused columns are taken now because sql is moved into the view a
    // few lines below and must not be read after that.
    msSqlRighe = sql.testo;
    if (!sql.scartate.isEmpty())
        MostraInBarraStato(AvvisoColonneScartate(mcColonne.scartate + sql.scartate));
    // The form is the parent and deletes the view with itself. The notice is set before the
    // statement and the lines are given, so that a failure of the very first reading is already
    // reported.
    vista_ = new VistaRigheDettDiv(ctx_.Db(), ctx_.gsConnessione, this);
    vista_->ImpostaAvviso([](const ErroreVb &e) { frmMsgCom::msgCom(FraseRigheNonLette(e)); });
    vista_->ImpostaSql(std::move(sql));
    p.ImpostaVista(vista_);
    CollegaFigliRiga(p);
    p.Collega(*this, ctx_.Db(), ctx_.gsConnessione);
    // A table has a selection model only once it has a model, so this comes after Collega; a later
    // setModel would bring another selection model without this connection. The change of row
    // starts the timer, which leaves the work to be done outside the selection's own signal.
    if (dbgRiga->selectionModel())
        connect(dbgRiga->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { timLinPag->Avvia(4); });
    // This must follow definisciCampi, because CalcLabTot writes its proposals into the
    // ImportoMon, Importo and DareAvere fields of the page.
    MostraTotDocum();
    FineImpostaForm(*this, opzioni, ctx_, ImpostazioniVideoProgramma());
    Pulsante(QStringLiteral("Duplica"))->setVisible(false);

    // The size kept by the header is given once the window has its frame, when it first shows.
    mbPosDaImpostare
        = olFormDettWidth != 0 || olFormDettHeight != 0 || olFormDettLeft != 0 || olFormDettTop != 0;
    // A window already on screen gets no further show event, so the placing is asked for directly.
    // The null event makes showEvent skip the base class, which expects a real one.
    if (isVisible())
        showEvent(nullptr);
    timLinPag->Avvia(3);
}

// Copies the entry's data from the members to the header. Fields 121 and 125 matter beyond
// display, being bound to the NumReg and Anno columns. osMoneta must already have its default, or
// the currency would show blank.
void frmPNDettDiv::mostraTestata()
{
    txt(121)->setText(QString::number(osNumReg));
    txt(131)->setText(osDataReg);
    txt(141)->setText(osCausale);
    Lab(141)->setText(osLabCausale);
    Lab(160)->setText(TestoRiferimento(osPreDoc, osNumDoc, osDataDoc));
    Lab(151)->setText(TestoRiferimento(osPreProt, osNumProt, osDataProt));
    txt(180)->setText(osMoneta);
    txt(190)->setText(osCambio);
    txt(125)->setText(QString::number(osAnno));
}

// Ties columns of the working table to text fields, with the caption used in messages, the value a
// new line starts from, and -1 where the field is required. Some of this is not final: MostraConto
// changes which fields are required as the account changes, and CalcLabTot replaces the proposed
// amounts and side.
void frmPNDettDiv::definisciCampi(PaginaLinee &p)
{
    const bool extra = UgualeRidotto(osTipoArcPn, "F");
    // Protocol and document are required when the entry asks for them with "S", except in entries
    // of type "F", where they stay optional. This is the starting point; MostraConto then lifts
    // the requirement for accounts that are neither customer nor supplier.
    const int16_t obbProt = !extra && UgualeRidotto(osObbProtocollo, "S") ? -1 : 0;
    const int16_t obbDoc = !extra && UgualeRidotto(osObbDocumento, "S") ? -1 : 0;
    const int decDitta = ctx_.monDitta.numDec;
    // Packs the number of decimals into the tenths of the size: 2 decimals give -14.2 and none
    // gives -14. It holds for fewer than 10 decimals, since 10 would become -15 and read as a
    // different size.
    const auto misura = [](int decimali) { return -(14 + decimali / 10.0); };
    const QString formatoMon = ggUtil().FormatoNumero(0, oiNumDecMon, {}, true);
    const QString formatoDitta = ggUtil().FormatoNumero(0, decDitta, {}, true);

    // The entry's key, on every line. The fields already hold the same values through
    // mostraTestata, and giving them as defaults too means that a new line does not start without
    // them.
    p.DefinisciCampo(QStringLiteral("Anno"), txt(125), {}, 0, QString::number(osAnno));
    p.DefinisciCampo(QStringLiteral("NumReg"), txt(121), {}, 0, QString::number(osNumReg));
    // The line's number and identity are given by the editor just before the write.
    p.DefinisciCampo(
        QStringLiteral("RigReg"), txt(10), QStringLiteral("Riga"), 1, {}, 6, 0, QStringLiteral("0"));
    p.DefinisciCampo(
        QStringLiteral("RigLiv"), txtRigLiv, QStringLiteral("RigLiv"), 0, {}, 0, 0, QStringLiteral("0"));
    // Of the three account parts the group alone carries the -1, so it is the one whose absence
    // stops a line; the counter-account has no required part.
    p.DefinisciCampo(QStringLiteral("GruppoPartita"), txtGruppo, QStringLiteral("Conto"), 0, {}, 0, -1);
    p.DefinisciCampo(QStringLiteral("MastroPartita"), txtMastro, QStringLiteral("Conto"));
    p.DefinisciCampo(QStringLiteral("ContoPartita"), txtConto, QStringLiteral("Conto Partita"));
    p.DefinisciCampo(QStringLiteral("GruppoCPartita"), txtGruppoC, QStringLiteral("ControPartita"));
    p.DefinisciCampo(QStringLiteral("MastroCPartita"), txtMastroC, QStringLiteral("ControPartita"));
    p.DefinisciCampo(QStringLiteral("ContoCPartita"), txtContoC, QStringLiteral("ControPartita"));
    // A line has two amounts, this one in the entry's currency and Importo below in the company's,
    // each with the decimals of its own currency. osNumDecMonPers, when given, replaces the format
    // here but not the size.
    p.DefinisciCampo(QStringLiteral("ImportoMon"), txt(30), QStringLiteral("Importo"), 0, QStringLiteral("0"),
        misura(oiNumDecMon), -1, osNumDecMonPers.isEmpty() ? formatoMon : osNumDecMonPers);
    p.DefinisciCampo(QStringLiteral("DareAvere"), txt(40), QStringLiteral("D/A"), 0, osSegnoPrinc, 0, -1);
    p.DefinisciCampo(QStringLiteral("Cambio"), txt(50), QStringLiteral("Cambio"), 0, osCambio, 14.6);
    p.DefinisciCampo(QStringLiteral("Importo"), txt(60), QStringLiteral("Importo moneta corrente"), 0,
        QStringLiteral("0"), misura(decDitta), -1, formatoDitta);
    p.DefinisciCampo(QStringLiteral("CompGiornMens"), txt(119));
    p.DefinisciCampo(QStringLiteral("DataCompDa"), txt(117));
    p.DefinisciCampo(QStringLiteral("DataCompA"), txt(118));
    // New lines start from the protocol and document of the header, which the operator can change
    // line by line, for instance to settle another document.
    p.DefinisciCampo(
        QStringLiteral("PreProt"), txt(70), QStringLiteral("Prefisso protocollo"), 0, osPreProt, 0, obbProt);
    p.DefinisciCampo(
        QStringLiteral("NumProt"), txt(80), QStringLiteral("Numero protocollo"), 0, osNumProt, 0, obbProt);
    p.DefinisciCampo(
        QStringLiteral("DataProt"), txt(90), QStringLiteral("Data protocollo"), 0, osDataProt, 0, obbProt);
    p.DefinisciCampo(
        QStringLiteral("PreDoc"), txt(100), QStringLiteral("Prefisso documento"), 0, osPreDoc, 0, obbDoc);
    p.DefinisciCampo(
        QStringLiteral("NumDoc"), txt(110), QStringLiteral("Numero documento"), 0, osNumDoc, 0, obbDoc);
    p.DefinisciCampo(
        QStringLiteral("DataDoc"), txt(120), QStringLiteral("Data documento"), 0, osDataDoc, 0, obbDoc);
    p.DefinisciCampo(QStringLiteral("TipoPartita"), txtTipoPartita);
    p.DefinisciCampo(QStringLiteral("TipoCPartita"), txtTipoCPartita);
    p.DefinisciCampo(
        QStringLiteral("CentroDiCosto"), txt(130), QStringLiteral("Centro di costo"), 0, osCentroDiCosto);
    p.DefinisciCampo(QStringLiteral("DescrAgg"), txt(140), QStringLiteral("Descrizione"));
    p.DefinisciCampo(
        QStringLiteral("IvaPerCassa"), txt(290), QStringLiteral("Iva per cassa"), 0, QStringLiteral("N"));
}

void frmPNDettDiv::showEvent(QShowEvent *evento)
{
    if (evento)
        Finestra::showEvent(evento);
    if (!mbPosDaImpostare)
        return;
    // Lowered before the placing, so that a show event raised while the window is moved or resized
    // finds nothing left to do.
    mbPosDaImpostare = false;
    ImpostaPosForm(*this, olFormDettWidth, olFormDettHeight, olFormDettLeft, olFormDettTop);
}

// Selects the lines by year and entry number, the same pair that definisciCampi gives to each line
// as its key.
std::vector<CriterioRicerca> frmPNDettDiv::PrepSql()
{
    return { { QStringLiteral("Anno"), OperatoreRicerca::Uguale, QVariant(static_cast<int>(osAnno)) },
        { QStringLiteral("NumReg"), OperatoreRicerca::Uguale, QVariant(static_cast<qlonglong>(osNumReg)) } };
}

void frmPNDettDiv::ImpostaAbilRW(int16_t piAbilRW)
{
    oiAbilRW = piAbilRW;
    // The prefix is needed: inside the class the plain name means this very method, which hides
    // the free function of the editor.
    pn::ImpostaAbilRW(righe, piAbilRW, osStatoGio, osStatoIva);
}

// --- display of the line -------------------------------------------------------------------------

QString frmPNDettDiv::leggiTesto(int indice) const
{
    return txt(indice)->text();
}

// Text that is empty or not an amount counts as zero, so CalcImpMonCor can work on a half-filled
// line without raising an error.
Valuta frmPNDettDiv::importo(const QString &testo) const
{
    return Valuta::daTesto(testo).value_or(Valuta());
}

// Brings the line in step with its account: description, kind, notes, cost centre, required
// fields, balance and buttons. pbModif is true when the operator has entered the account, which
// allows values of the line to be replaced; false means a line being shown, whose saved values are
// to be respected.
void frmPNDettDiv::MostraConto(bool pbModif)
{
    // An account entered drops the kind of the one before: a look-up that fails leaves the line
    // without a kind, which its save refuses, never with another account's.
    if (pbModif)
        txtTipoPartita->clear();
    // The flag serves for one call and is cleared whether or not it helps. When the line just
    // saved is shown again with the same account text, the values and balance kept in
    // mContoInVista are reused and the database is not asked.
    const bool risalvata = std::exchange(mbRigaRisalvata, false);
    const bool giaLetto = !pbModif && risalvata && mContoInVista && mContoInVista->testo == txt(20)->text();
    QString gr, ma, co;
    DividiConto(ggUtil().CodiceDaCampo(txt(20)->text(), QStringLiteral("Conto")), gr, ma, co);
    bool trovato = giaLetto;
    QVariantList v = giaLetto ? mContoInVista->valori : QVariantList();
    if (!giaLetto) {
        // The shared decoder: an account not found may offer its lookup list while the operator
        // sets it.
        QVariant valori = QStringList { QStringLiteral("Tipo"), QStringLiteral("NoteCF"),
            QStringLiteral("CdcObblig"), QStringLiteral("CDC"), QStringLiteral("CompGiornMens") };
        trovato = Decodifica(QStringLiteral("Conto"), txt(20), Lab(20), QStringLiteral("g0"), false, 0,
                      QString(), valori, QString(), !pbModif, false)
            != 0;
        if (trovato)
            v = valori.toList();
    }
    // The values come back in the order of the names requested, from Tipo at 0 to CompGiornMens at
    // 4, so the two lists must change together. For an account not found the list is empty, and
    // value() then gives blank texts without an index error.
    QString tipo = v.value(0).toString();
    msNoteCF = v.value(1).toString();
    const QString cdcObblig = v.value(2).toString();
    const QString cdc = v.value(3).toString();
    msCompGiornMens = v.value(4).toString();
    // A line only shown keeps the kind it was saved with when its account is gone.
    if (pbModif || trovato)
        txtTipoPartita->setText(tipo);
    // Read back from the field because it may differ from the look-up: for a line shown with its
    // account gone, a saved "3" is still there, and the line goes on being treated as a
    // customer's.
    tipo = txtTipoPartita->text().trimmed();
    PaginaLinee &p = LinPag();
    if (UgualeRidotto(cdcObblig, "S")) {
        p.Ricalcola(QStringLiteral("CentroDiCosto"))->oiObblig = -1;
        // The account's usual cost centre is proposed only on entry of the account. Doing it while
        // a line is shown would overwrite the centre saved with it.
        if (pbModif) {
            txt(130)->setText(cdc);
            MostraCentroDiCosto(false);
        }
    } else {
        p.Ricalcola(QStringLiteral("CentroDiCosto"))->oiObblig = 0;
    }
    // Decides, line by line, whether the protocol and document are demanded: with osObbDocumento
    // at "S", a line of kind "3" must have its document, while one of another kind may go without.
    const bool clienteFornitore = (tipo == u"3" || tipo == u"2") && !UgualeRidotto(osTipoArcPn, "F");
    if (UgualeRidotto(osObbProtocollo, "S"))
        for (const char *c : { "PreProt", "NumProt", "DataProt" })
            p.Ricalcola(QString::fromLatin1(c))->oiObblig = clienteFornitore ? -1 : 0;
    if (UgualeRidotto(osObbDocumento, "S"))
        for (const char *c : { "PreDoc", "NumDoc", "DataDoc" })
            p.Ricalcola(QString::fromLatin1(c))->oiObblig = clienteFornitore ? -1 : 0;

    // Emptied before the reading, so that if SaldoConto raises an error the label is blank and
    // does not show the previous account's balance.
    Lab(25)->clear();
    std::optional<Valuta> saldo = giaLetto ? mContoInVista->saldo : std::nullopt;
    if (!giaLetto && !gr.isEmpty())
        saldo = SaldoConto(
            ctx_, ggUtil().CIntero(osAnno), ggUtil().CodiceDaCampo(txt(20)->text(), QStringLiteral("Conto")));
    if (saldo)
        Lab(25)->setText(ImportoConMigliaia(*saldo, ctx_.monDitta.numDec));
    // Reached only when the look-up and the balance have both been read. After an error the
    // earlier content stays, which does no harm because it is reused only when its account text
    // matches the field.
    if (trovato)
        mContoInVista = ContoInVista { txt(20)->text(), v, saldo };
    else
        mContoInVista.reset();
    comHlp(120)->setVisible(clienteFornitore);
    comNoteCF->setVisible(clienteFornitore);
    // Left to the end because it compares the balance just written in label 25.
    ContrCassaNeg();
}

// Rebuilds the visible accounts from their stored parts: "1", "20" and "300" become "1-20-300".
// When the three parts are all blank the result is blank and not "--", so that the tests for an
// empty account still work.
void frmPNDettDiv::mostraConti()
{
    auto unisci = [](const QLineEdit *g, const QLineEdit *m, const QLineEdit *c) {
        if (g->text().isEmpty() && m->text().isEmpty() && c->text().isEmpty())
            return QString();
        return g->text() + u'-' + m->text() + u'-' + c->text();
    };
    txt(20)->setText(unisci(txtGruppo, txtMastro, txtConto));
    txt(150)->setText(unisci(txtGruppoC, txtMastroC, txtContoC));
}

// pbHelp is true when the operator has entered the counter-account. Its kind is then that of the
// account found, or blank when none is; a blank counter-account clears the kind in either case.
void frmPNDettDiv::MostraControPartita(bool pbHelp)
{
    QVariant valori = QStringList { QStringLiteral("Tipo") };
    const bool trovato = Decodifica(QStringLiteral("Conto"), txt(150), Lab(150), QVariant(), false, 0,
                             QString(), valori, QString(), !pbHelp, false)
        != 0;
    // A line only shown keeps the kind it was saved with when its counter-account is gone.
    if (trovato || pbHelp || txt(150)->text().trimmed().isEmpty())
        txtTipoCPartita->setText(trovato ? valori.toList().value(0).toString() : QString());
}

// No further values are requested, only the description for label 130. MostraConto calls it with
// false after proposing a centre itself, as the operator has not typed it.
void frmPNDettDiv::MostraCentroDiCosto(bool pbHelp)
{
    Decodifica(QStringLiteral("CentroDiCosto"), txt(130), Lab(130), QVariant(), false, 0, QString(),
        QString(), !pbHelp, false);
}

// The way back from the stored letters to the buttons and the box, for when a line is shown. Any
// side other than "D", blank included, shows as Avere.
void frmPNDettDiv::AggNonText()
{
    // A child of a disabled panel reports itself disabled whatever its own setting. Restoring that
    // answer would leave the frame disabled after the panel came back, so its state is touched and
    // restored only while the panel is enabled.
    const bool pannello = picDett->isEnabled();
    const bool cornice = FraDareAvere->isEnabled();
    if (pannello)
        FraDareAvere->setEnabled(true);
    // Without the blockers, showing a line would write to it: a blank side would become "A" and a
    // blank cash flag "N", as if the operator had chosen them.
    const QSignalBlocker b1(OptDare), b2(OptAvere), b3(Che(290));
    if (UgualeRidotto(txt(40)->text(), "D"))
        OptDare->setChecked(true);
    else
        OptAvere->setChecked(true);
    if (pannello)
        FraDareAvere->setEnabled(cornice);
    Che(290)->setChecked(UgualeRidotto(txt(290)->text(), "S"));
}

// --- amounts and totals --------------------------------------------------------------------------

Valuta frmPNDettDiv::CalcValCambio(Valuta pvValore) const
{
    MovimentoIva mov;
    mov.osMoneta = osMoneta;
    mov.osCambio = txt(50)->text();
    mov.osMonOper = osMonOper;
    mov.oiNumDecMon = oiNumDecMon;
    mov.msMonEstera = msInValuta;
    return pn::CalcValCambio(ctx_, mov, pvValore);
}

// The number of decimals shapes the text returned; the conversion itself is done by the other
// overload.
QString frmPNDettDiv::CalcValCambio(Valuta pvValore, int16_t ovNumDecMon) const
{
    return ImportoConMigliaia(CalcValCambio(pvValore), ovNumDecMon);
}

// Runs after a valid change of the amount or the rate and replaces whatever field 60 held,
// including a figure typed by hand. The cash check follows because it depends on that field.
void frmPNDettDiv::CalcImpMonCor()
{
    txt(60)->setText(CalcValCambio(importo(txt(30)->text()), ctx_.monDitta.numDec));
    ContrCassaNeg();
}

// Reads the highest line identity again from the table before the totals, so that the editor's
// mlMaxRigLiv agrees with the lines really there.
void frmPNDettDiv::MostraTotDocum()
{
    righe.mlMaxRigLiv = MaxRigLiv(ctx_, movimento());
    CalcLabTot();
}

// Formats and writes a total only when the amount, the decimals or the label's own text differ
// from what was last shown; the last test catches a label changed by other means. The text is
// returned so that CalcLabTot can use it as a proposal without formatting it twice.
QString frmPNDettDiv::mostraTotale(int etichetta, Valuta importo, int decimali)
{
    auto *l = Lab(etichetta);
    TotaleInVista &t = mTotaliInVista[etichetta];
    if (t.decimali != decimali || t.importo != importo || l->text() != t.testo) {
        t = { importo, decimali, ImportoConMigliaia(importo, decimali) };
        l->setText(t.testo);
    }
    return t.testo;
}

// Sums each side in both currencies from the table, so a line still being typed does not count. It
// then chooses what the next line should propose, taking the first that applies: what is missing
// to the document total, the imbalance in the entry's currency, the imbalance in the company's
// currency, or zero.
void frmPNDettDiv::CalcLabTot()
{
    const Utilita &u = ggUtil();
    const auto [dareMon, avereMon, dare, avere] = SommeLatiRighe(ctx_, osFilePNDetApp, osAnno, osNumReg);
    const int decGest = ctx_.monDitta.numDec;
    mostraTotale(210, dareMon, oiNumDecMon);
    mostraTotale(220, avereMon, oiNumDecMon);
    const Valuta saldoMon = dareMon - avereMon;
    const QString testoSaldoMon = mostraTotale(230, saldoMon, oiNumDecMon);
    mostraTotale(250, dare, decGest);
    mostraTotale(260, avere, decGest);
    const Valuta saldo = dare - avere;
    mostraTotale(270, saldo, decGest);

    PaginaLinee &p = LinPag();
    CampoLinea *impMon = p.Ricalcola(QStringLiteral("ImportoMon"));
    CampoLinea *imp = p.Ricalcola(QStringLiteral("Importo"));
    CampoLinea *segno = p.Ricalcola(QStringLiteral("DareAvere"));
    // Blanked first because the branches that return early do not set all three: with a rest of
    // the document or an imbalance in the entry's currency, Importo is left without a proposal.
    impMon->osAzzCampo.clear();
    imp->osAzzCampo.clear();
    segno->osAzzCampo = osSegnoPrinc;

    const QString totDoc
        = osMoneta.compare(ctx_.gsMonetaDitta, Qt::CaseInsensitive) != 0 ? osTotDocumMon : osTotDocum;
    if (!totDoc.trimmed().isEmpty()) {
        // The main side is filled up to the document total first: with a total of 1000, "D" as
        // main side and 600 already in debit, 400 is proposed in debit. Once the side reaches the
        // total the rest is no longer positive and the choice passes to the balance.
        const Valuta resto
            = u.CValuta(totDoc, true) - (UgualeRidotto(osSegnoPrinc, "D") ? dareMon : avereMon);
        if (ConfrontaImporti(resto, Valuta(), -8) == 1) {
            impMon->osAzzCampo = ImportoConMigliaia(resto, oiNumDecMon);
            segno->osAzzCampo = osSegnoPrinc;
            return;
        }
    }
    if (ConfrontaImporti(saldoMon, Valuta(), -8) != 0) {
        // The proposal goes on the side that closes the gap: debit 1000 against credit 600
        // proposes 400 in "A". With credit greater, the balance is negated so that the amount
        // proposed is positive and the side becomes "D".
        if (saldoMon > Valuta()) {
            impMon->osAzzCampo = testoSaldoMon;
            segno->osAzzCampo = QStringLiteral("A");
        } else {
            impMon->osAzzCampo = ImportoConMigliaia(-saldoMon, oiNumDecMon);
            segno->osAzzCampo = QStringLiteral("D");
        }
        return;
    }
    if (ConfrontaImporti(saldo, Valuta(), -8) == 0) {
        // With no amounts at all, a positive document total has been dealt with above; a negative
        // one, such as -500, gets this far and is proposed as it stands. Otherwise the entry
        // balances and zero is proposed.
        const bool vuoti = dare.zero() && avere.zero();
        impMon->osAzzCampo = vuoti && !totDoc.trimmed().isEmpty() ? totDoc : QStringLiteral("0");
        segno->osAzzCampo = osSegnoPrinc;
        imp->osAzzCampo = impMon->osAzzCampo;
        return;
    }
    // The entry balances in its own currency but not in the company's, as converting line by line
    // can leave a small difference. A debit excess of 0.01 proposes a line with 0 in the entry's
    // currency and 0.01 in "A" in the company's.
    impMon->osAzzCampo = QStringLiteral("0");
    if (saldo > Valuta()) {
        imp->osAzzCampo = ImportoConMigliaia(saldo, decGest);
        segno->osAzzCampo = QStringLiteral("A");
    } else {
        imp->osAzzCampo = ImportoConMigliaia(-saldo, decGest);
        segno->osAzzCampo = QStringLiteral("D");
    }
}

// --- checks --------------------------------------------------------------------------------------

bool frmPNDettDiv::Controllo()
{
    // Answers whether the entry can be left as complete. The first test that fails shows its
    // message and ends with false, and an error raised on the way is shown and refuses as well.
    try {
        const Utilita &u = ggUtil();
        // Unsaved text holds the operator back only when the page can write; on a page open for
        // reading there is nothing to save.
        if (!LinPag().TestoInSospeso(-1).isEmpty() && LinPag().LetturaScrittura() != 0) {
            frmMsgCom::msgCom(QStringLiteral("Salvare i dati prima di uscire"));
            return false;
        }
        if (LinPag().Modello().rowCount() == 0) {
            frmMsgCom::msgCom(QStringLiteral("Impossibile uscire senza aver inserito i dati"));
            return false;
        }
        // The balances are read from the labels and not summed again, so CalcLabTot must have run
        // after the last change to the lines. An empty or stale label would be judged as it
        // stands.
        const Valuta saldoMon = u.CValuta(Lab(230)->text(), true);
        if (ConfrontaImporti(saldoMon, Valuta(), -8) != 0) {
            frmMsgCom::msgCom(QStringLiteral("Totale Dare diverso dal totale Avere (")
                    + ImportoConMigliaia(saldoMon, oiNumDecMon) + u')',
                QStringLiteral("&Ok"), std::nullopt, std::nullopt, TitoloQuadratura);
            return false;
        }
        // Needed for foreign currency only, where conversion can leave the company's amounts
        // unbalanced although those of the entry agree.
        const Valuta saldo = u.CValuta(Lab(270)->text(), true);
        if (msInValuta == u"S" && ConfrontaImporti(saldo, Valuta(), -8) != 0) {
            frmMsgCom::msgCom(QStringLiteral("Totale nella moneta corrente Dare diverso dal totale Avere (")
                    + ImportoConMigliaia(saldo, ctx_.monDitta.numDec) + u')',
                QStringLiteral("&Ok"), std::nullopt, std::nullopt, TitoloQuadratura);
            return false;
        }
        // The debit total can stand for the whole entry here because the test above has already
        // required it to equal the credit.
        const Valuta dare = u.CValuta(Lab(210)->text(), true);
        // Only "&Si" goes on: a question that could not be shown (answer 0) refuses, as "&No" does.
        if (obInIns) {
            Valuta totDoc = u.CValuta(
                osMoneta.compare(ctx_.gsMonetaDitta, Qt::CaseInsensitive) != 0 ? osTotDocumMon : osTotDocum,
                true);
            // A document total of zero means there is nothing to compare with, so it is made equal
            // to the debit and no question is asked. With 1000 indicated and 900 in debit, the
            // operator has to confirm.
            if (totDoc.zero())
                totDoc = dare;
            if (ConfrontaImporti(dare, totDoc, -8) != 0
                && frmMsgCom::msgCom(QStringLiteral("Totale Dare diverso da quello indicato, Confermi"),
                       QStringLiteral("&Si"), QStringLiteral("&No"), std::nullopt, TitoloQuadratura)
                    != 1)
                return false;
        }
        if (ConfrontaImporti(dare, Valuta(), -8) == 0
            && frmMsgCom::msgCom(QStringLiteral("Totale documento a 0, Confermi"), QStringLiteral("&Si"),
                   QStringLiteral("&No"), std::nullopt, TitoloQuadratura)
                != 1)
            return false;
        return true;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return false;
    }
}

// Gives two answers. The returned value says whether saving may go on; mbInsolutoOk says whether
// the lines are fit for the unpaid item itself. When osCausInsoluto is not "S" the first is true
// and the second is left unchanged.
bool frmPNDettDiv::FaiInsoluto()
{
    if (!UgualeRidotto(osCausInsoluto, "S"))
        return true;
    try {
        const RigheInsoluto righe
            = LeggiRigheInsoluto(ctx_, osFilePNDetApp, ggUtil().CIntero(osAnno), ggUtil().CLungo(osNumReg));
        // The lines fit when there are one or two and the first is of a customer (kind "3") in
        // debit. The first reason found is the one shown, and an empty text means that they fit.
        QString motivo;
        if (righe.righe >= 3)
            motivo = QStringLiteral("Troppe righe di dettaglio per un insoluto");
        else if (righe.righe == 0 || !UgualeRidotto(righe.tipoPrima, "3"))
            motivo = QStringLiteral("Per registrare un insoluto la prima riga deve essere di un cliente");
        else if (!UgualeRidotto(righe.latoPrima, "D"))
            motivo = QStringLiteral("Per registrare un insoluto la prima riga deve essere in dare");
        bool risultato = true;
        if (!motivo.isEmpty()
            && frmMsgCom::msgCom(motivo
                       + QStringLiteral(
                           "\r\nVuoi completare la registrazione ed annullare creazione insoluto\r\n"
                           "o vuoi modificare la registrazione?"),
                   QStringLiteral("&Annulla"), QStringLiteral("&Modifica"))
                != 1)
            risultato = false; // "&Modifica", or a message window already in use: nothing saved
        // Choosing "&Annulla" returns true with this at false: the entry is saved and the unpaid
        // item is given up. An error in the reading skips this line and leaves the earlier value.
        mbInsolutoOk = motivo.isEmpty();
        return risultato;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return false;
    }
}

// Warns in red when the line would bring a cash account, or another account listed in the
// settings, below zero. The warning is hidden first, so each early return leaves it off. It
// informs and does not prevent the save.
void frmPNDettDiv::ContrCassaNeg()
{
    label1(28)->setVisible(false);
    if (LinPag().StatoLinPag() != 2 && !obInIns)
        return;
    if (txt(20)->text().trimmed().isEmpty() || InErrore(txt(20)) || txt(60)->text().trimmed().isEmpty()
        || InErrore(txt(60)))
        return;
    const Utilita &u = ggUtil();
    const QString conto = u.CodiceDaCampo(txt(20)->text(), QStringLiteral("Conto"));
    // The other code is formatted and then read back as a field would be, so that both sides of
    // the comparison have the same form whatever separators the setting uses.
    auto stesso = [&](const QString &altro) {
        return u.CodiceDaCampo(u.FormattaCodice(altro, QStringLiteral("Conto")), QStringLiteral("Conto"))
                   .compare(conto, Qt::CaseInsensitive)
            == 0;
    };
    bool cassa = false;
    if (ctx_.ggMenuClient) {
        MenuClient &host = ctx_.Host();
        const QString cassaDitta
            = host.LeggiParMenu(QStringLiteral("CauCon.GruppoCassaCont"), QString()).toString()
            + host.LeggiParMenu(QStringLiteral("CauCon.MastroCassaCont"), QString()).toString()
            + host.LeggiParMenu(QStringLiteral("CauCon.ContoCassaCont"), QString()).toString();
        cassa = !cassaDitta.trimmed().isEmpty() && stesso(cassaDitta);
        // Further accounts are read from ContoNeg0, ContoNeg1 and so on up to the first blank one,
        // so a gap in the numbering hides those after it. The loop is skipped when the company's
        // cash account has already matched.
        for (int i = 0; !cassa; ++i) {
            const QString chiave = i == 0 ? QStringLiteral("ContoNeg0") : QStringLiteral("ContoNeg%1").arg(i);
            const QString valore = LeggiPersonal(ctx_, QStringLiteral("PN"), chiave, QString());
            if (valore.trimmed().isEmpty())
                break;
            cassa = stesso(valore);
        }
    }
    if (!cassa)
        return;
    const Valuta saldo = u.CValuta(Lab(25)->text(), true);
    const Valuta imp = u.CValuta(txt(60)->text(), true);
    // A credit takes from the balance and a debit adds to it: with a balance of 100, a credit of
    // 150 warns; with a balance of -200, a debit of 150 still leaves -50 and warns too.
    const bool negativo = OptAvere->isChecked() ? ConfrontaImporti(saldo, imp, -8) < 0
                                                : ConfrontaImporti(saldo + imp, Valuta(), -8) < 0;
    label1(28)->setVisible(negativo);
}

// Sets the cash-basis VAT flag from the document being paid or collected. Until account, prefix,
// number and date are all there, the date is valid and the account is a customer's or supplier's,
// it returns and leaves the flag as it was.
void frmPNDettDiv::IvaPerCassaControlla()
{
    for (int i : { 20, 100, 110, 120 })
        if (txt(i)->text().trimmed().isEmpty())
            return;
    if (InErrore(txt(120)))
        return;
    const QString tipo = txtTipoPartita->text().trimmed();
    if (tipo != u"3" && tipo != u"2")
        return;
    if (UgualeRidotto(osIvaCassaAttiva, "N"))
        return;
    const Utilita &u = ggUtil();
    QString flag = QStringLiteral("N");
    try {
        const QDate fine = u.CData(osDataIvaPerCassaA, true);
        // The end date itself is still included. For a later period the document is not looked for
        // and the flag becomes "N".
        if (!(otDataPeriodo > fine)) {
            QString gr, ma, co;
            DividiConto(u.CodiceDaCampo(txt(20)->text(), QStringLiteral("Conto")), gr, ma, co);
            const std::optional<QString> documento = IvaPerCassaDocumento(ctx_, osFilePNTest, osFilePNDet,
                txt(100)->text(), txt(110)->text(), u.CData(txt(120)->text()), gr, ma, co);
            if (documento) {
                // A document found passes on its own flag, anything but "S" counting as "N". When
                // it is not found, the message is shown and the flag is still set, to the "N" it
                // started from.
                flag = UgualeRidotto(*documento, "S") ? QStringLiteral("S") : QStringLiteral("N");
            } else {
                frmMsgCom::msgCom(
                    QStringLiteral("Documento da incassare/pagare non trovato: impossibile impostare "
                                   "automaticamente il flag iva per cassa"));
            }
        }
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return;
    }
    // With the signal blocked the box no longer updates the hidden field, so the text is written
    // here by hand; the two must be changed together, since the field is what the line saves.
    const QSignalBlocker b(Che(290));
    Che(290)->setChecked(flag == u"S");
    txt(290)->setText(flag);
}

void frmPNDettDiv::VerifEleRegIvaOK()
{
    // Commas around the type make the search match whole entries: "V" becomes ",V," and is found,
    // while "S" becomes ",S," and is not taken for the end of "VS". A blank type gives ",,", which
    // matches none of the lists.
    const QString tipo = QLatin1Char(',') + osTipoCausale.trimmed() + QLatin1Char(',');
    if (QStringLiteral(",V,VS,IS,").contains(tipo, Qt::CaseInsensitive))
        ColoraRegIvaVen(ctx_, txt(70));
    else if (QStringLiteral(",A,AS,PS,").contains(tipo, Qt::CaseInsensitive))
        ColoraRegIvaAcq(ctx_, txt(70));
    else if (QStringLiteral(",C,CV,").contains(tipo, Qt::CaseInsensitive))
        ColoraRegIvaCorr(ctx_, txt(70));
}

// The consequences of a changed field, chosen by its number; fields not listed have none. Checks
// on the field itself come before the calculations and look-ups that read it.
void frmPNDettDiv::CampoCambiato(int indice)
{
    const Utilita &u = ggUtil();
    switch (indice) {
    case 20:
    case 150: {
        // Tested before the text is formatted, because afterwards a dash typed by the operator
        // could not be told from those that separate the account's parts.
        const bool trattino = TrattinoDigitato(txt(indice));
        if (!trattino)
            TogliErrore(txt(indice), ctx_.glColoreSfondo);
        txt(indice)->setText(u.FormattaCodice(txt(indice)->text(), QStringLiteral("Conto")));
        if (indice == 20) {
            // The kind of account must be set first: IvaPerCassaControlla reads it from
            // txtTipoPartita to decide whether the line concerns it.
            MostraConto(true);
            IvaPerCassaControlla();
        } else {
            MostraControPartita(true);
        }
        // A dash typed stays shown in error after the look-up, whatever the look-up found.
        if (trattino) {
            SegnaErrore(txt(indice), ctx_.glColoreErrore);
            MostraInBarraStato(QStringLiteral("Non usare - nel campo conto"));
        }
        break;
    }
    case 30:
    case 50:
        // A number that is refused leaves the converted amount as it was, instead of replacing it
        // with the conversion of zero.
        if (controllaNumero(indice))
            CalcImpMonCor();
        break;
    case 60:
        controllaNumero(60);
        ContrCassaNeg();
        break;
    case 70:
        // A dot stands for "no prefix" where the protocol is demanded, so that the required field
        // is not empty.
        if (txt(70)->text().isEmpty() && UgualeRidotto(osObbProtocollo, "S"))
            txt(70)->setText(QStringLiteral("."));
        // masTxtPrec holds the earlier text of the field; the register is checked again only when
        // the prefix really differs, letter case aside.
        if (txt(70)->text().compare(masTxtPrec.value(70), Qt::CaseInsensitive) != 0)
            VerifEleRegIvaOK();
        break;
    case 90:
        controllaDataRiga(90);
        break;
    case 100:
    case 110:
    case 120:
        // A document number without a prefix gets the dot before the check below, which gives up
        // when field 100 is blank.
        if (indice == 110 && txt(100)->text().isEmpty())
            txt(100)->setText(QStringLiteral("."));
        // The date is checked first because IvaPerCassaControlla looks at the field's error mark
        // and goes no further on a wrong date.
        if (indice == 120)
            controllaDataRiga(120);
        IvaPerCassaControlla();
        break;
    case 130:
        MostraCentroDiCosto(true);
        break;
    default:
        break;
    }
}

} // namespace pn
