/*
 * Shows and edits the due dates of one accounting registration. TabellaStd builds the query and
 * opens the window; Form_Load then fills the header labels, reads the rows into the in-memory grid
 * model and takes the totals that closing is checked against. An accepted cell edit only marks its
 * row as modified, and the row reaches the database when the operator leaves it, through
 * lasciaRiga. Commands pass through ButtonComando, and most changes end in AggiornaLista, which
 * reads everything back from the database. Form_Unload stores the current row first and compares
 * totals afterwards.
 */
#include "scadenziario/frmPNScadenze.h"
#include "kit/ui/AdattaColonne.h"
#include "scadenziario/BarraScadenze.h"
#include "scadenziario/QueryScadenze.h"

#include "app/Chiusura.h"
#include "app/ComandiMenu.h"
#include "common/Decodifica.h"
#include "common/GestioneTasti.h"
#include "common/Guida.h"
#include "common/ImpostaForm.h"
#include "common/ProteggiEvento.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "kit/ui/AnteprimaTasti.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/FinestraFiglia.h"
#include "kit/ui/ModelloLista.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pn {

namespace {

const QString TestoNonCancellabili
    = QStringLiteral("Ci sono delle scadenze non cancellabili fra quelle selezionate");
const QString TestoNonModificabili = QStringLiteral("Ci sono delle scadenze non modificabili");

// Empty text gives a null QDate and never reaches CData.
QDate DataDaTesto(const QString &testo)
{
    if (ggUtil().Vuoto(testo))
        return {};
    return ggUtil().CData(testo, true);
}

} // namespace

// --- the grid model ----------------------------------------------------------------------------------------

int ModelloScadenze::rowCount(const QModelIndex &parent) const
{
    // A table model has no children, so a valid parent has zero rows. The view asks this for cells
    // too.
    return parent.isValid() ? 0 : static_cast<int>(righe_.size());
}

int ModelloScadenze::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NumeroColonne;
}

// EditRole answers with the same value as DisplayRole, so a cell editor opens on the text the
// operator sees, and setData has to be able to read that text back.
QVariant ModelloScadenze::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid())
        return {};
    const RigaGrigliaScadenze &r = righe_[static_cast<size_t>(indice.row())];
    // The key is the same whatever the column: year and progressive number together identify a due
    // date.
    if (ruolo == ModelloLista::RuoloChiave)
        return QVariantMap { { QStringLiteral("Anno"), r.riga.anno },
            { QStringLiteral("NumProg"), r.riga.numProg } };
    if (ruolo == Qt::TextAlignmentRole)
        return indice.column() == Importo || indice.column() == Rata
            ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter)
            : QVariant();
    if (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole)
        return {};
    switch (indice.column()) {
    case TipoScad:
        return r.riga.pagTipo;
    case Descrizione:
        return r.descrizione;
    case Scadenza:
        return r.riga.dataScad.isValid() ? r.riga.dataScad.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    // Form_Load normally supplies the format; without one the amount is written with the plain
    // number of decimals.
    case Importo:
        return formato.isEmpty() ? ggUtil().FormatoNumero(r.riga.importo.toDouble(), decimali)
                                 : ggUtil().Formatta(QVariant::fromValue(r.riga.importo), formato);
    case Rata:
        return r.riga.rata;
    case InUso:
        return r.inUso ? QStringLiteral("*") : QString();
    default:
        return {};
    }
}

// Returning false refuses the entry. Only an accepted one reaches the end, where the row is marked
// for storing.
bool ModelloScadenze::setData(const QModelIndex &indice, const QVariant &valore, int ruolo)
{
    if (!indice.isValid() || ruolo != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable))
        return false;
    RigaGrigliaScadenze &r = righe_[static_cast<size_t>(indice.row())];
    const QString testo = valore.toString().trimmed();
    switch (indice.column()) {
    case TipoScad: {
        // The same code in another case is accepted without marking the row, so opening and
        // closing the cell does not cause a write.
        if (testo.compare(r.riga.pagTipo, Qt::CaseInsensitive) == 0)
            return true;
        // ValidaTipo returns the description of a known code, or nothing to refuse it. An emptied
        // cell skips the check and clears the description as well, so code and description stay in
        // step.
        if (!testo.isEmpty() && ValidaTipo) {
            const std::optional<QString> descrizione = ValidaTipo(testo);
            if (!descrizione)
                return false;
            r.descrizione = *descrizione;
        } else {
            r.descrizione.clear();
        }
        // Codes are kept in capitals: typing "rb" stores "RB".
        r.riga.pagTipo = testo.toUpper();
        break;
    }
    case Scadenza:
        r.riga.dataScad = testo.isEmpty() ? QDate() : ggUtil().CData(testo, true);
        if (!testo.isEmpty() && (!r.riga.dataScad.isValid() || r.riga.dataScad == DataVuota))
            return false;
        break;
    case Importo: {
        // What the operator typed is taken as it stands, or refused: never read as another amount.
        QString motivo;
        // An emptied cell counts as a default Valuta, the value TotaleScadenze starts its sum
        // from, and is not a refusal. For any other text the parser explains its refusal in
        // motivo, which is shown to the operator.
        const std::optional<Valuta> importo = testo.isEmpty()
            ? std::optional<Valuta>(Valuta())
            : Valuta::daTestoDigitato(testo, decimali, &motivo);
        if (!importo) {
            if (AvvisaRifiuto)
                AvvisaRifiuto(QStringLiteral("Valore non valido nel campo Importo: ") + motivo);
            return false;
        }
        r.riga.importo = *importo;
        break;
    }
    case Rata:
        r.riga.rata = ggUtil().CIntero(testo);
        break;
    default:
        return false;
    }
    // lasciaRiga writes only rows carrying this flag; without it the edit would be lost at the
    // next reload.
    r.modificata = true;
    // The whole row is announced because a new payment code also changes the description in the
    // next column.
    emit dataChanged(index(indice.row(), 0), index(indice.row(), NumeroColonne - 1));
    return true;
}

// Descrizione and InUso stay read-only even when the grid is writable: the first follows the code,
// the second comes from the query. A row in use can still be typed into; it is lasciaRiga that
// refuses to store it.
Qt::ItemFlags ModelloScadenze::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    const int c = indice.column();
    if (scrivibile && (c == TipoScad || c == Scadenza || c == Importo || c == Rata))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModelloScadenze::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (ruolo != Qt::DisplayRole)
        return {};
    if (orientamento == Qt::Vertical)
        return sezione + 1;
    // Captions in words: the query's names "TipoScad" and "InUso" are not.
    static const char *const nomi[] = { "Tipo", "Descrizione", "Scadenza", "Importo", "Rata", "In uso" };
    // The section number indexes the array, so the captions must keep the order of the column
    // constants, and the range check must come first.
    return sezione >= 0 && sezione < NumeroColonne ? QString::fromLatin1(nomi[sezione]) : QString();
}

// The reset invalidates every index into the old rows and clears the current cell, which is why
// AggiornaLista notes the current key beforehand and selects again afterwards.
void ModelloScadenze::Imposta(std::vector<RigaGrigliaScadenze> righe)
{
    beginResetModel();
    righe_ = std::move(righe);
    endResetModel();
}

// Appends at the end and returns the new row's index: with three rows present the new one is row
// 3.
int ModelloScadenze::Aggiungi(RigaGrigliaScadenze riga)
{
    const int n = rowCount();
    beginInsertRows({}, n, n);
    righe_.push_back(std::move(riga));
    endInsertRows();
    return n;
}

// The row must exist: the index is not checked, and erasing past the end is undefined.
void ModelloScadenze::Togli(int i)
{
    beginRemoveRows({}, i, i);
    righe_.erase(righe_.begin() + i);
    endRemoveRows();
}

// --- the grid ----------------------------------------------------------------------------------------

bool GrigliaScadenze::InModifica() const
{
    return state() == QAbstractItemView::EditingState;
}

// Pushes the text still being typed into the model. Code about to read or store the row calls this
// first, otherwise it would see the value from before the edit.
void GrigliaScadenze::ConfermaCella()
{
    if (!InModifica())
        return;
    // The cell editors are the viewport's own children.
    for (QWidget *editor : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible())
            continue;
        // Closing alone would drop the typed text, so the commit comes first. NoHint keeps the
        // view from opening an editor on another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
}

// --- the cell of the payment kind, with its lookup button ------------------------------------------------

QWidget *DelegatoTipoScad::createEditor(
    QWidget *parent, const QStyleOptionViewItem &opzioni, const QModelIndex &indice) const
{
    Q_UNUSED(opzioni)
    Q_UNUSED(indice)
    auto *riquadro = new QWidget(parent);
    auto *riga = new QHBoxLayout(riquadro);
    riga->setContentsMargins(0, 0, 0, 0);
    riga->setSpacing(0);
    auto *codice = new QLineEdit(riquadro);
    codice->setObjectName(QStringLiteral("txtTipoScad"));
    auto *pulsante = new QToolButton(riquadro);
    pulsante->setObjectName(QStringLiteral("comTipoScad"));
    pulsante->setText(QStringLiteral("..."));
    // The button takes no focus, so the cursor stays in the code field while the lookup is being
    // clicked.
    pulsante->setFocusPolicy(Qt::NoFocus);
    riga->addWidget(codice, 1);
    riga->addWidget(pulsante);
    // The view gives focus to the container it received as editor; the proxy passes it on to the
    // field, so typing works at once.
    riquadro->setFocusProxy(codice);
    // The container is the connection's context object, so the connection ends with the editor and
    // the captured field cannot outlive it.
    connect(pulsante, &QToolButton::clicked, riquadro, [this, codice] {
        if (Aiuto)
            ProteggiEvento([&] { Aiuto(*codice); });
        codice->setFocus();
    });
    return riquadro;
}

void DelegatoTipoScad::setEditorData(QWidget *editor, const QModelIndex &indice) const
{
    // The editor handed over is the container, so the field has to be looked up inside it.
    if (auto *codice = editor->findChild<QLineEdit *>())
        codice->setText(indice.data(Qt::EditRole).toString());
}

// Checking the code is left to the model's setData, so typing and the lookup follow the same
// rules.
void DelegatoTipoScad::setModelData(
    QWidget *editor, QAbstractItemModel *modello, const QModelIndex &indice) const
{
    if (auto *codice = editor->findChild<QLineEdit *>())
        modello->setData(indice, codice->text());
}

// --- the window ----------------------------------------------------------------------------------------

frmPNScadenze::frmPNScadenze(const Contesto &ctx, QWidget *parent)
    : Finestra(QStringLiteral("frmPNScadenze"), parent)
    , ctx_(ctx)
    , componente_(std::make_unique<ComponenteBarraScadenze>())
{
    // The widgets must exist before the key preview and the deferred action are attached, since
    // both work on the finished window.
    crea();
    AnteprimaTasti::Attiva(*this);
    timVarie.Azione = [this](int16_t codice) { azioneVarie(codice); };
}

// Destroying componente_ needs the complete type of ComponenteBarraScadenze, which is known here.
frmPNScadenze::~frmPNScadenze() = default;

void frmPNScadenze::crea()
{
    setWindowTitle(QStringLiteral("Scadenziario"));
    auto *principale = new QVBoxLayout(this);

    tolComlin = CreaBarraScadenze(
        this, [this](const QString &key) { ProteggiEvento([&] { ButtonComando(key); }); });
    principale->addWidget(tolComlin);

    // The registration, read only.
    auto *picFisso = new QWidget(this);
    picFisso->setObjectName(QStringLiteral("picFisso"));
    auto *griglia = new QGridLayout(picFisso);
    // Creates a label, registers it in lab under the given index and places it in the grid.
    // Captions use 0 to 9 and 11, values the tens from 10 to 140; 10 is already a value, so the
    // eleventh caption takes 11. Form_Load fills the values by these same indices, so the two
    // lists must change together.
    const auto etichetta = [&](int indice, const QString &testo, int riga, int colonna, int ampiezza = 1) {
        QLabel *l = lab.Aggiungi(indice, new QLabel(testo, picFisso));
        griglia->addWidget(l, riga, colonna, 1, ampiezza);
        return l;
    };
    etichetta(0, QStringLiteral("Numero Reg.:"), 0, 0);
    etichetta(10, {}, 0, 1);
    etichetta(1, QStringLiteral("Del:"), 0, 2);
    etichetta(20, {}, 0, 3);
    etichetta(2, QStringLiteral("Causale:"), 1, 0);
    etichetta(30, {}, 1, 1);
    etichetta(40, {}, 1, 2, 2);
    etichetta(3, QStringLiteral("Cliente/Forn.:"), 2, 0);
    etichetta(50, {}, 2, 1);
    etichetta(60, {}, 2, 2, 2);
    etichetta(4, QStringLiteral("Moneta:"), 3, 0);
    etichetta(70, {}, 3, 1);
    etichetta(5, QStringLiteral("Cambio:"), 3, 2);
    etichetta(80, {}, 3, 3);
    etichetta(6, QStringLiteral("Cond. Pagam.:"), 4, 0);
    etichetta(90, {}, 4, 1);
    etichetta(100, {}, 4, 2, 2);
    etichetta(7, QStringLiteral("CIG:"), 5, 0);
    etichetta(110, {}, 5, 1);
    etichetta(8, QStringLiteral("CUP:"), 5, 2);
    etichetta(120, {}, 5, 3);
    etichetta(9, QStringLiteral("Documento:"), 6, 0);
    etichetta(130, {}, 6, 1);
    etichetta(11, QStringLiteral("Protocollo:"), 6, 2);
    etichetta(140, {}, 6, 3);
    principale->addWidget(picFisso);

    auto *Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto *banda = new QHBoxLayout(Picture1);
    ComRigenera = new QPushButton(QStringLiteral("&Rigenera Scadenze"), Picture1);
    ComRigenera->setObjectName(QStringLiteral("ComRigenera"));
    ComAzzera = new QPushButton(QStringLiteral("A&zzera Scadenze"), Picture1);
    ComAzzera->setObjectName(QStringLiteral("ComAzzera"));
    banda->addWidget(ComRigenera);
    banda->addWidget(ComAzzera);
    banda->addStretch();
    connect(
        ComRigenera, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComRigenera_Click(); }); });
    connect(ComAzzera, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ComAzzera_Click(); }); });
    principale->addWidget(Picture1);

    DatRiga = new ModelloScadenze(this);
    // The model calls this while storing a typed code. The message is shown here, so the model
    // needs no knowledge of windows; returning nothing makes setData refuse the code.
    DatRiga->ValidaTipo = [this](const QString &codice) -> std::optional<QString> {
        std::optional<QString> descrizione = DescrizioneTipoPagamento(ctx_, codice);
        if (!descrizione)
            frmMsgCom::msgCom(TestoEsitoRiga(EsitoRigaScadenza::TipoNonValido));
        return descrizione;
    };
    DatRiga->AvvisaRifiuto = [](const QString &testo) { frmMsgCom::msgCom(testo); };
    dbgRiga = new GrigliaScadenze(this);
    TieniColonneAdattate(*dbgRiga);
    dbgRiga->setObjectName(QStringLiteral("dbgRiga"));
    dbgRiga->setModel(DatRiga);
    dbgRiga->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRiga->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The widths are integer divisions giving pixels: 400 / 15 is 26, 2500 / 15 is 166, and 1000 /
    // 15 + 20 is 86.
    dbgRiga->setColumnWidth(ModelloScadenze::TipoScad, 400 / 15);
    dbgRiga->setColumnWidth(ModelloScadenze::Descrizione, 2500 / 15);
    dbgRiga->setColumnWidth(ModelloScadenze::Scadenza, 1000 / 15 + 20);
    dbgRiga->setColumnWidth(ModelloScadenze::Importo, 1400 / 15);
    dbgRiga->setColumnWidth(ModelloScadenze::Rata, 500 / 15);
    dbgRiga->horizontalHeader()->setSectionsClickable(true);
    connect(dbgRiga->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int colonna) { ProteggiEvento([&] { Ordina(colonna); }); });
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would stay on the old one.
    connect(dbgRiga->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &attuale, const QModelIndex &precedente) {
            // The signal arrives when the move has already happened, so a row that cannot be
            // stored is made current again. That fires this handler a second time, now for the row
            // just entered, which passes unless it has changes of its own.
            ProteggiEvento([&] {
                if (precedente.isValid() && precedente.row() != attuale.row()
                    && !lasciaRiga(precedente.row()))
                    dbgRiga->setCurrentIndex(precedente);
                mostraPosizione();
            });
        });
    auto *delegato = new DelegatoTipoScad(dbgRiga);
    delegato->Aiuto = [this](QLineEdit &codice) {
        if (oiAbilRW == 0)
            return;
        mbInAiuto = true;
        // The guard clears the flag on every way out, including an exception thrown by the lookup.
        const auto fine = qScopeGuard([this] { mbInAiuto = false; });
        int16_t scelto = 0;
        ApriHelp(QStringLiteral("PagTipi"), &codice, nullptr, tasti::F2, {}, scelto);
    };
    dbgRiga->setItemDelegateForColumn(ModelloScadenze::TipoScad, delegato);
    principale->addWidget(dbgRiga, 1);

    // Comes last because it takes references to the toolbar and the grid, which must already
    // exist.
    ogComlin = CollegaComandiScadenze(*this, *tolComlin, *dbgRiga, *principale, txtRiga);
}

void frmPNScadenze::ImpostaSegnalibro(const QString &segnalibro)
{
    ovfrmBookmark = segnalibro;
    tolComlin->Button(QStringLiteral("VaiA"))->setEnabled(!segnalibro.isEmpty());
}

// Only psNomeLin and pbAbilita have an effect. An empty name keeps the file set earlier. With
// pbAbilita false the query is prepared but no window opens, and the result is false.
bool frmPNScadenze::TabellaStd(
    const QString &psNomeLin, const QString &psTabella, int16_t piNumKey, bool pbAbilita, bool pbSql)
{
    Q_UNUSED(psTabella)
    Q_UNUSED(piNumKey)
    Q_UNUSED(pbSql)
    if (!ggUtil().Vuoto(psNomeLin))
        osFilePNScad = psNomeLin;
    const Utilita &u = ggUtil();
    // The factor lets the sign of the number select the due dates: registration 125 with
    // oiNegScadApp at -1 is queried as -125. Registrazione leaves the number without this factor
    // and marks the case with archive type "A".
    osSql = QueryScadenze(osFilePNScad, u.CIntero(osAnnoReg), u.CLungo(osNumReg) * oiNegScadApp);
    oiNumKey = 2;
    if (!pbAbilita)
        return false;
    // The opener is ofrmTest if set, otherwise the parent. With neither, the window is loaded and
    // shown on its own, and success is read from oiLoadOk.
    QWidget *apritore = ofrmTest ? ofrmTest : parentWidget();
    if (!apritore) {
        Carica();
        show();
        return oiLoadOk == 1;
    }
    // The callback is copied: it may run once this window is gone.
    const bool aperta = ApriFinestraFiglia(*this, *apritore, [dopo = DopoGestScadenziario] {
        if (dopo)
            dopo();
    });
    if (aperta && dbgRiga->model()->rowCount() > 0)
        dbgRiga->setCurrentIndex(DatRiga->index(0, ModelloScadenze::TipoScad));
    return aperta;
}

// Returns without regenerating: the work is left to timVarie, whose action azioneVarie runs
// ComRigenera_Click for code 5, including its questions.
void frmPNScadenze::LanciaRigenera()
{
    miAzioneVarie = 5;
    timVarie.Avvia(5);
}

// Built anew from the header fields at each call, so the calculation, the row writes and the
// deletions all see the current values. Empty date texts become null dates.
RegistrazioneScadenze frmPNScadenze::Registrazione() const
{
    const Utilita &u = ggUtil();
    RegistrazioneScadenze r;
    r.tipoArcPn = oiNegScadApp < 0 ? QStringLiteral("A") : osTipoArcPn;
    r.annoReg = u.CIntero(osAnnoReg);
    r.numReg = u.CLungo(osNumReg);
    r.tipoConto = QString::number(oiTipoConto);
    r.clieForn = osClieForn;
    r.pagamento = osPagamento;
    r.banca = osBanca;
    r.cCorrente = osCCorrente;
    r.ragRB = osRagRB;
    r.preProt = osPreProt;
    r.numProt = osNumProt;
    r.dataProt = DataDaTesto(osDataProt);
    r.preDoc = osPreDoc;
    r.numDoc = osNumDoc;
    r.dataDoc = DataDaTesto(osDataDoc);
    r.causale = osCausale;
    r.segnoPrinc = osSegnoPrinc;
    r.moneta = osMoneta;
    r.monOper = osMonOper;
    r.cambio = osCambio;
    r.importo = osImporto;
    r.cup = osCUP;
    r.cig = osCIG;
    return r;
}

void frmPNScadenze::Form_Load()
{
    ImpostaHelpContextID(*this, 41150);
    msCaptionForm = windowTitle();
    // Stays at -1 until the last step of loading sets it to 1. Form_Unload takes anything but 1 as
    // a failed load.
    oiLoadOk = -1;
    try {
        OpzioniForm opzioni;
        opzioni.pbControllaRO = -1;
        opzioni.pbRisVid = -1;
        ImpostaForm(*this, opzioni);

        const Utilita &u = ggUtil();
        lab(10)->setText(osNumReg);
        lab(20)->setText(osDataReg);
        lab(30)->setText(osCausale);
        lab(40)->setText(osLabCausale);
        lab(50)->setText(osClieForn);
        lab(60)->setText(osClieFornDesc);
        lab(70)->setText(osMoneta);
        lab(80)->setText(osCambio);
        lab(90)->setText(osPagamento);
        lab(100)->setText(osPagamentoLab);
        lab(110)->setText(osCIG);
        lab(120)->setText(osCUP);
        // Joins number, prefix and date for one label. Number 125 with prefix "A" starts as
        // "125/A"; an empty prefix or a lone "." is left out, giving just "125".
        const auto riferimento = [&](const QString &numero, const QString &prefisso, const QString &data) {
            QString s = numero;
            if (!u.Vuoto(prefisso) && prefisso.trimmed() != u".")
                s += u'/' + prefisso;
            return s + QStringLiteral("     ") + data;
        };
        lab(130)->setText(riferimento(osNumDoc, osPreDoc, osDataDoc));
        lab(140)->setText(riferimento(osNumProt, osPreProt, osDataProt));

        tolComlin->Button(QStringLiteral("Stampa"))->setVisible(false);
        const bool rw = oiAbilRW != 0;
        // A format set by the caller wins; otherwise one is made from the currency's decimals.
        // This must precede the next lines, which hand it to the model before any row is shown.
        if (osNumDecMon.isEmpty())
            osNumDecMon = u.FormatoNumero(0, oiNumDecMon, QStringLiteral("0"), true);
        DatRiga->decimali = oiNumDecMon;
        DatRiga->formato = osNumDecMon;
        DatRiga->scrivibile = rw;
        for (const char *k : { "Nuovo", "Salva", "Cancella" })
            tolComlin->Button(QString::fromLatin1(k))->setEnabled(rw);
        // A read-only program writes no due dates: clearing and regenerating are shown disabled.
        ComRigenera->setEnabled(rw);
        ComAzzera->setEnabled(rw);
        tolComlin->Button(QStringLiteral("VaiA"))->setEnabled(!ovfrmBookmark.isEmpty());
        // The rows must be loaded before the opening total is taken, since TotaleScadenze adds up
        // the grid.
        AggiornaLista();
        mTotaleAperto = TotaleScadenze();
        // Every opening comes here, from the header's command and after the lines were changed:
        // the measure is taken from the lines as they are now, never from the due dates themselves.
        mSenzaMisura = false;
        // Three outcomes matter to ConfermaChiusura: a value is the expected total; no value with
        // mSenzaMisura false means the posting makes no due dates here; no value with mSenzaMisura
        // true means the calculation failed. The inner catch keeps that failure from stopping the
        // whole load.
        try {
            ArgRigeneraScadenze arg;
            arg.fileTest = osFilePNTest;
            arg.fileDett = osFilePNDet;
            mTotaleRigenerate = TotaleScadenzeRigenerate(ctx_, MessaggiProgramma(), Registrazione(), arg);
        } catch (const ErroreVb &) {
            // A registration the posting cannot schedule (its payment condition gone, a calculation
            // in error) has no measure but the document total.
            mTotaleRigenerate.reset();
            mSenzaMisura = true;
        }
        FineImpostaForm(*this, opzioni);
        oiLoadOk = 1;
    } catch (const ErroreVb &e) {
        CaricamentoFallito(msCaptionForm, e);
    }
}

void frmPNScadenze::Form_Unload(bool &annulla)
{
    // A window that never finished loading closes without storing or asking anything.
    if (oiLoadOk != 1) {
        FineCaricamentoFallito();
        return;
    }
    // A changed row is stored on leaving, as when the operator moves off it; a refused one keeps
    // the window open.
    if (!SalvaRigaCorrente()) {
        annulla = true;
        return;
    }
    // Must follow the storing of the row: the totals are read from the grid, and an amount still
    // in its cell editor would not be counted.
    if (!ConfermaChiusura()) {
        annulla = true;
        return;
    }
    oiLoadOk = 0;
}

void frmPNScadenze::MenuFrm()
{
    TornaAlMenu();
}

const BarraComandi *frmPNScadenze::Barra() const
{
    return tolComlin;
}

ComponenteTasti *frmPNScadenze::Componente()
{
    return componente_.get();
}

// Returns -1 when no row is current; callers test for it before indexing the rows.
int frmPNScadenze::rigaCorrente() const
{
    const QModelIndex i = dbgRiga->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void frmPNScadenze::mostraPosizione()
{
    // Row index 2 of 5 rows reads "3 / 5"; an empty grid reads "0 / 0", since no current row is
    // -1.
    txtRiga->setText(QStringLiteral("%1 / %2").arg(rigaCorrente() + 1).arg(DatRiga->rowCount()));
}

// Replaces the grid with what the database holds, so edits not yet stored are dropped; the Annulla
// command relies on this. The current row is found again by its key, since its position may
// change.
void frmPNScadenze::AggiornaLista()
{
    const int vecchia = rigaCorrente();
    // Copied by value, because the rows it comes from are about to be replaced.
    RigaScadenza corrente;
    if (vecchia >= 0 && vecchia < DatRiga->rowCount())
        corrente = DatRiga->Riga(vecchia).riga;
    const Utilita &u = ggUtil();
    std::vector<RigaGrigliaScadenze> righe;
    // Anno and NumProg always close the ordering, so rows equal on the chosen column keep the same
    // order from one reload to the next.
    QSqlQuery q = ctx_.Db().Interroga(ctx_.gsConnessione,
        osSql + QStringLiteral(" ORDER BY ")
            + (msOrdine.isEmpty() ? QStringLiteral("GruppoScad, MastroScad, ContoScad, Tipo, DataScad")
                                  : msOrdine)
            + QStringLiteral(", Anno, NumProg"));
    while (q.next()) {
        RigaGrigliaScadenze r;
        r.riga.anno = u.CIntero(q.value(QStringLiteral("Anno")));
        r.riga.numProg = u.CLungo(q.value(QStringLiteral("NumProg")));
        r.riga.pagTipo = q.value(QStringLiteral("TipoScad")).toString();
        r.descrizione = q.value(QStringLiteral("Descrizione")).toString();
        r.riga.dataScad = u.CData(q.value(QStringLiteral("Scadenza")), true);
        r.riga.importo = u.CValuta(q.value(QStringLiteral("Importo")));
        r.riga.rata = u.CIntero(q.value(QStringLiteral("Rata")));
        r.inUso = q.value(QStringLiteral("InUso")).toString() == u"*";
        r.bancaCF = q.value(QStringLiteral("BancaCF")).toString();
        r.ragRB = q.value(QStringLiteral("RagRB")).toString();
        righe.push_back(std::move(r));
    }
    rigaPrecedente_ = -1;
    {
        // Keeps the row-change handler silent while the rows are swapped; the position is shown
        // once, after the block ends.
        const QSignalBlocker blocco(dbgRiga->selectionModel());
        DatRiga->Imposta(std::move(righe));
        // If the key is gone, for instance after a deletion, the first row becomes current.
        int nuova = 0;
        for (int i = 0; i < DatRiga->rowCount(); ++i)
            if (DatRiga->Riga(i).riga.anno == corrente.anno
                && DatRiga->Riga(i).riga.numProg == corrente.numProg)
                nuova = i;
        if (DatRiga->rowCount() > 0)
            dbgRiga->setCurrentIndex(DatRiga->index(nuova, ModelloScadenze::TipoScad));
    }
    mostraPosizione();
}

bool frmPNScadenze::Ordina(int colonna)
{
    // One query column per grid column, in the same order; the null entry marks the in-use column,
    // which cannot be sorted.
    static const char *const ordini[] = { "TipoScad", "Descrizione", "Scadenza", "Importo", "Rata", nullptr };
    if (colonna < 0 || colonna >= ModelloScadenze::NumeroColonne || !ordini[colonna]) {
        SinkMessaggi &m = MessaggiProgramma();
        m.MostraAvvisoSistema(
            QStringLiteral("Impossibile ordinare su questo campo"), windowTitle(), StileAvviso::Avviso);
        return false;
    }
    // The reload would drop an edit still pending, so the row is stored first, and a refusal
    // leaves the order unchanged.
    if (!SalvaRigaCorrente())
        return false;
    // The order is kept in the member, so later reloads use it as well.
    msOrdine = QString::fromLatin1(ordini[colonna]);
    AggiornaLista();
    return true;
}

// Returns true when the row may be left: nothing to store, no such row (-1 included), or a
// successful write. After a refusal the row keeps its modified flag, so each further attempt to
// leave it tries again until it is corrected or Annulla reloads the list.
bool frmPNScadenze::lasciaRiga(int riga)
{
    if (riga < 0 || riga >= DatRiga->rowCount() || !DatRiga->Riga(riga).modificata)
        return true;
    RigaGrigliaScadenze &r = DatRiga->Riga(riga);
    // The grid's flag is only a first answer: the database has the last word.
    EsitoRigaScadenza esito = r.inUso ? EsitoRigaScadenza::InUso : EsitoRigaScadenza::Scritta;
    if (esito == EsitoRigaScadenza::Scritta) {
        // The write works on a copy, so a refusal leaves the grid row as typed; on success the
        // written version goes back into the grid.
        RigaScadenza scritta = r.riga;
        esito = ScriviRigaScadenza(ctx_, MessaggiProgramma(), Registrazione(), scritta);
        if (esito == EsitoRigaScadenza::Scritta) {
            r.riga = scritta;
            r.modificata = false;
            return true;
        }
    }
    frmMsgCom::msgCom(TestoEsitoRiga(esito));
    return false;
}

bool frmPNScadenze::SalvaRigaCorrente()
{
    // Comes first because it is the commit of the cell that sets the modified flag lasciaRiga
    // looks at.
    dbgRiga->ConfermaCella();
    return lasciaRiga(rigaCorrente());
}

void frmPNScadenze::ButtonComando(const QString &psKey)
{
    msTastoInCorso = psKey;
    const auto fine = qScopeGuard([this] { msTastoInCorso.clear(); });
    const auto e = [&](const char *k) { return UgualeTesto(psKey, k); };
    if (e("Chiudi")) {
        Scarica();
        return;
    }
    if (e("Menu")) {
        MenuFrm();
        return;
    }
    // Cancella and Annulla are handled before the row is stored. Otherwise a row that cannot be
    // stored could be neither deleted nor given up.
    if (e("Cancella")) {
        if (!VerifCancelOk()) {
            frmMsgCom::msgCom(TestoNonCancellabili);
            return;
        }
        cancella();
        return;
    }
    if (e("Annulla")) {
        AggiornaLista();
        return;
    }
    if (!SalvaRigaCorrente())
        return;
    // The row has just been stored above, so saving only needs the reload.
    if (e("Salva")) {
        AggiornaLista();
    } else if (e("Nuovo")) {
        nuovaRiga();
    } else if (!ogComlin->EseguiTasto(psKey)) {
        MostraInBarraStato(
            QStringLiteral("Il comando \"%1\" non è disponibile nello scadenziario").arg(psKey));
    }
}

// Adds a row in the grid only. It starts out marked as modified, so leaving it attempts the write
// even if nothing was typed.
void frmPNScadenze::nuovaRiga()
{
    if (oiAbilRW == 0)
        return;
    RigaGrigliaScadenze r;
    r.riga.rata = 1;
    r.modificata = true;
    const int i = DatRiga->Aggiungi(std::move(r));
    // With signals blocked the handler does not store the row being left; ButtonComando has
    // already done so before coming here.
    const QSignalBlocker blocco(dbgRiga->selectionModel());
    dbgRiga->setCurrentIndex(DatRiga->index(i, ModelloScadenze::TipoScad));
    mostraPosizione();
}

// With several rows selected, a single one in use blocks the whole deletion. With no selection and
// no current row the answer is true, and cancella then finds nothing to delete and just reloads.
bool frmPNScadenze::VerifCancelOk() const
{
    QModelIndexList scelte = dbgRiga->selectionModel()->selectedRows();
    if (scelte.size() <= 1) {
        const int r = rigaCorrente();
        return r < 0 || !DatRiga->Righe()[static_cast<size_t>(r)].inUso;
    }
    return std::none_of(scelte.begin(), scelte.end(),
        [&](const QModelIndex &i) { return DatRiga->Righe()[static_cast<size_t>(i.row())].inUso; });
}

void frmPNScadenze::cancella()
{
    if (oiAbilRW == 0)
        return;
    QModelIndexList scelte = dbgRiga->selectionModel()->selectedRows();
    std::vector<int> righe;
    for (const QModelIndex &i : scelte)
        righe.push_back(i.row());
    if (righe.empty() && rigaCorrente() >= 0)
        righe.push_back(rigaCorrente());
    // Only rows with a positive progressive number are deleted from the database. New rows vanish
    // with the reload: of three selected rows, one of them new, the question speaks of two.
    std::vector<std::pair<int16_t, int32_t>> chiavi;
    for (int r : righe)
        if (DatRiga->Riga(r).riga.numProg > 0)
            chiavi.emplace_back(DatRiga->Riga(r).riga.anno, DatRiga->Riga(r).riga.numProg);
    // A stored due date never goes on one key: "No" keeps it.
    if (!chiavi.empty()
        && !Conferma(chiavi.size() == 1
                ? QStringLiteral("Confermi la cancellazione della scadenza?")
                : QStringLiteral("Confermi la cancellazione delle %1 scadenze selezionate?")
                      .arg(chiavi.size())))
        return;
    // The grid's flags may be out of date, so the deletion itself can still be refused. The list
    // is reloaded in either case.
    if (!chiavi.empty() && !CancellaRigheScadenze(ctx_, chiavi))
        frmMsgCom::msgCom(TestoNonCancellabili);
    AggiornaLista();
}

bool frmPNScadenze::ScadNonModif() const
{
    const auto &r = DatRiga->Righe();
    return std::any_of(r.begin(), r.end(), [](const RigaGrigliaScadenze &x) { return x.inUso; });
}

// Only the first button, "Si", counts as consent; any other result is a no.
bool frmPNScadenze::Conferma(const QString &domanda)
{
    return frmMsgCom::msgCom(domanda, QStringLiteral("&Si"), QStringLiteral("&No"), std::nullopt,
               std::nullopt, 80, false, 600, std::nullopt, 2)
        == 1;
}

// When manually entered due dates exist the question is always asked, with a warning in front.
// Without them it is asked only if sempre is true, and otherwise consent is taken as given.
bool frmPNScadenze::ConfermaCancManuali(const QString &domanda, bool sempre)
{
    if (ScadenzeManuali(ctx_, Registrazione()) == 0)
        return !sempre || Conferma(domanda);
    return Conferma(QStringLiteral("Fra le scadenze da cancellare ci sono scadenze inserite manualmente.")
        + QStringLiteral("\r\n") + domanda);
}

// Adds up the rows in the grid, including changed or new ones not yet stored.
Valuta frmPNScadenze::TotaleScadenze() const
{
    Valuta totale;
    for (const RigaGrigliaScadenze &r : DatRiga->Righe())
        totale += r.riga.importo;
    return totale;
}

bool frmPNScadenze::ConfermaChiusura()
{
    // Read-only, nothing here can be stored: no question to answer.
    if (oiAbilRW == 0)
        return true;
    const Valuta totale = TotaleScadenze();
    const Valuta documento = ggUtil().CValuta(osImporto);
    // The sign is ignored: a total of -500 matches a measure of 500.
    const auto pari = [&](const Valuta &misura) { return totale == misura || totale == -misura; };
    // The measure is what the posting makes of the lines, net of the advances and the withholding.
    // Due dates of a registration it makes none for are typed here: questioned against the
    // document total, and only once changed here. Without a measure, the document total stands.
    const Valuta misura = mTotaleRigenerate.value_or(documento);
    // The two conditions joined by || choose the rule. With a measure of 950 on a document of
    // 1000, a total of 950 closes and 1000 asks. With no measure and an opening total of 200, both
    // 200 and 1000 close while 300 asks. After a failed calculation only the document total
    // closes, even if nothing was changed.
    if (mTotaleRigenerate || mSenzaMisura ? pari(misura) : (totale == mTotaleAperto || pari(misura)))
        return true;
    const Utilita &u = ggUtil();
    // The wording follows the figure compared: it names the document total only when the measure
    // equals it, apart from the sign.
    const QString riferimento = misura == documento || misura == -documento
        ? QStringLiteral("al totale del documento")
        : QStringLiteral("all'importo da scadenzare del documento");
    const int16_t risposta
        = frmMsgCom::DomandaTre(QStringLiteral("Il totale delle scadenze (%1) non corrisponde %2 (%3).")
                                    .arg(u.FormatoNumero(totale.toDouble(), oiNumDecMon), riferimento,
                                        u.FormatoNumero(misura.toDouble(), oiNumDecMon))
                + QStringLiteral("\r\n")
                + QStringLiteral("Rigenerare le scadenze, mantenerle come sono o tornare allo scadenziario?"),
            QStringLiteral("&Rigenera"), QStringLiteral("&Mantieni"), QStringLiteral("&Annulla"));
    // Regenerating closes the window only if it really took place; a refusal or an error keeps it
    // open. Keeping the rows closes it, and any other answer returns to the schedule.
    if (risposta == 1)
        return ComRigenera_Click();
    return risposta == 2;
}

void frmPNScadenze::ComAzzera_Click()
{
    if (oiAbilRW == 0)
        return;
    // Checked before asking, so the operator is not asked to confirm something that cannot be
    // done.
    const bool inUso = ScadNonModif();
    // The letter that opened the schedule in the header clears it here: a second press of it
    // never wipes the due dates without a question ("No" the default).
    if (!inUso
        && !ConfermaCancManuali(
            QStringLiteral("Confermi l'azzeramento delle scadenze?"), DatRiga->rowCount() > 0))
        return;
    // With a row in use AzzeraScadenze is not called at all. If it is called and refuses, the same
    // message explains it.
    if (inUso || !AzzeraScadenze(ctx_, Registrazione()))
        frmMsgCom::msgCom(
            QStringLiteral("Non è possibile azzerare") + QStringLiteral("\r\n") + TestoNonModificabili);
    AggiornaLista();
}

// Returns true only when the due dates were actually regenerated, which is what ConfermaChiusura
// needs in order to let the window close.
bool frmPNScadenze::ComRigenera_Click()
{
    if (oiAbilRW == 0)
        return false;
    EsitoRigenera esito;
    esito.inUso = ScadNonModif();
    if (!esito.inUso
        && !ConfermaCancManuali(
            QStringLiteral("Confermi la rigenerazione delle scadenze dalla condizione di pagamento?")))
        return false;
    if (!esito.inUso) {
        ArgRigeneraScadenze arg;
        arg.fileTest = osFilePNTest;
        arg.fileDett = osFilePNDet;
        // Replaces the whole outcome, so the database can still report due dates in use that the
        // grid did not show.
        esito = RigeneraScadenze(ctx_, MessaggiProgramma(), Registrazione(), arg);
    }
    if (esito.inUso)
        frmMsgCom::msgCom(
            QStringLiteral("Non è possibile rigenerare") + QStringLiteral("\r\n") + TestoNonModificabili);
    else if (esito.numErr > 0 && !esito.errori.trimmed().isEmpty())
        frmMsgCom::msgCom(esito.errori);
    AggiornaLista();
    // What the posting generated is the schedule's measure from here on.
    if (esito.fatto())
        mTotaleAperto = TotaleScadenze();
    return esito.fatto();
}

void frmPNScadenze::DecodHelp(int piColIndex, int16_t piKeyCode)
{
    if (piColIndex != ModelloScadenze::TipoScad || rigaCorrente() < 0 || oiAbilRW == 0)
        return;
    mbInAiuto = true;
    const auto fine = qScopeGuard([this] { mbInAiuto = false; });
    int16_t scelto = 0;
    // In the cell being edited the code goes into its editor, which hands it on when it closes.
    auto *inModifica = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // The focused field must lie inside the grid's viewport; a field elsewhere in the window must
    // not receive the code.
    if (dbgRiga->InModifica() && inModifica && dbgRiga->viewport()->isAncestorOf(inModifica)) {
        ApriHelp(QStringLiteral("PagTipi"), inModifica, nullptr, piKeyCode, {}, scelto);
        return;
    }
    // With no editor open, a temporary field carries the current code to the lookup and back. The
    // result goes through setData, so it is checked like a typed code, and an unchanged code
    // leaves the row unmarked.
    QLineEdit codice(DatRiga->Riga(rigaCorrente()).riga.pagTipo);
    ApriHelp(QStringLiteral("PagTipi"), &codice, nullptr, piKeyCode, {}, scelto);
    DatRiga->setData(DatRiga->index(rigaCorrente(), ModelloScadenze::TipoScad), codice.text());
    dbgRiga->setFocus();
}

// The order decides who gets a key: the toolbar and the two buttons first, then Esc, then the
// grid's own keys, and the general navigation last.
void frmPNScadenze::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    if (TastiBarraScadenze(*this, *ogComlin, *tolComlin, KeyCode, Shift,
            [this](const QString &key) { ButtonComando(key); }, { ComRigenera, ComAzzera }))
        return;
    // Esc closes the schedule as "(H) Chiudi" does, unless it takes back a cell being typed.
    if (KeyCode == tasti::Esc && Shift == 0 && !dbgRiga->InModifica()) {
        KeyCode = 0;
        ButtonComando(QStringLiteral("Chiudi"));
        return;
    }
    if (QApplication::focusWidget() == dbgRiga || dbgRiga->isAncestorOf(QApplication::focusWidget())) {
        // While a cell is being typed the key must delete characters, so it removes due dates only
        // when no editor is open.
        if (KeyCode == tasti::Canc && Shift == 0 && !dbgRiga->InModifica()) {
            KeyCode = 0;
            ButtonComando(QStringLiteral("Cancella"));
            return;
        }
        const int col = dbgRiga->currentIndex().column();
        if ((KeyCode == tasti::F2 + 1 || KeyCode == tasti::F2) && Shift == 0
            && col == ModelloScadenze::TipoScad) {
            // KeyCode is zeroed before the lookup runs, so the key is kept in a copy for
            // DecodHelp.
            const int16_t k = KeyCode;
            KeyCode = 0;
            DecodHelp(col, k);
            return;
        }
    }
    QString tasto, tastoAlt;
    TastiNavigazione(KeyCode, Shift, *this, TipoFinestra::ComLin, tasto, tastoAlt, false);
}

void frmPNScadenze::azioneVarie(int16_t codice)
{
    // Cleared before the action, so a request made while it runs is not wiped afterwards. Codes
    // other than 1 and 5 do nothing.
    miAzioneVarie = 0;
    if (codice == 1)
        AggiornaLista();
    else if (codice == 5)
        ComRigenera_Click();
}

} // namespace pn
