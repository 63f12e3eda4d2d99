/*
 * Shows the due dates one ledger line can pay and lets the operator set the amount and state of
 * each in a staging table. TabellaStd opens the window and Form_Load reads the list through a
 * ModelloPagScad, which holds the row being changed. A typed cell passes primaAggColonna and
 * DatiValidi; the row is written by scriviRiga when the grid leaves it, on "Salva", before another
 * command or on closing. Two flags tie these paths together: mbComandoAbil drops a command after a
 * refused cell, and tornando_ keeps the row-change handler from answering its own moves.
 */
#include "scadenziario/frmPNPagScad.h"
#include "kit/ui/AdattaColonne.h"
#include "scadenziario/BarraScadenze.h"

#include "app/Chiusura.h"
#include "app/ComandiMenu.h"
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
#include "kit/ui/Twips.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/RiferimentoDocumento.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "scadenze/RegolePagScad.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "scadenziario/ModelloPagScad.h"
#include "scadenziario/frmPNScadenze.h"
#include "store/ComLock.h"
#include "store/FiltriSql.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace pn {

namespace {

// The grid's columns in the order of the query: the name, its width in twips (0: hidden), and
// the expression the server sorts it by (none: it cannot be sorted).
struct VoceColonna
{
    const char *nome;
    int larghezza;
    const char *ordine;
};
// The columns of width 0 are still read by name: scriviRiga takes the row's key from AnnoReg,
// NumReg, Anno and NumProg, and updates RigLiv and Cambio after a write.
constexpr VoceColonna Colonne[] = {
    { "AnnoReg", 0, nullptr },
    { "NumReg", 0, nullptr },
    { "RigLiv", 0, nullptr },
    { "Anno", 0, nullptr },
    { "NumProg", 0, nullptr },
    { "Cambio", 0, nullptr },
    { "NumRegPag", 0, nullptr },
    { "NumDist", 0, nullptr },
    { "Utente", 0, nullptr },
    { "TipoScad", 400, "S.PagTipo" },
    { "Descrizione", 2500, "PagTipi.Descrizione" },
    { "Scadenza", 1000, "S.DataScad" },
    { "ImpScadenza", 1400, "A.ImportoScad" },
    { "Importo", 1400, "A.ImpPagato" },
    { "Modif", 500, "A.Modif" },
    { "Stato", 500, "A.Stato" },
};

// Added behind each sort expression, so that rows with equal values keep a fixed order: two due
// dates on the same day follow their year and then NumProg.
const QString ChiaveOrdine = QStringLiteral("A.AnnoReg, A.NumReg, A.Anno, A.NumProg");

} // namespace

frmPNPagScad::frmPNPagScad(const Contesto &ctx, QWidget *parent)
    : Finestra(QStringLiteral("frmPNPagScad"), parent)
    , ctx_(ctx)
    , componente_(std::make_unique<ComponenteBarraScadenze>())
{
    crea();
    AnteprimaTasti::Attiva(*this);
    timVarie.Azione = [this](int16_t codice) { azioneVarie(codice); };
}

frmPNPagScad::~frmPNPagScad() = default;

void frmPNPagScad::crea()
{
    setWindowTitle(QStringLiteral("Quadro Scadenze"));
    auto *principale = new QVBoxLayout(this);

    tolComlin = CreaBarraScadenze(
        this, [this](const QString &key) { ProteggiEvento([&] { ButtonComando(key); }); });
    principale->addWidget(tolComlin);

    // The line and its entry, read only.
    picFisso = new QWidget(this);
    picFisso->setObjectName(QStringLiteral("picFisso"));
    auto *g = new QGridLayout(picFisso);
    const auto didascalia = [&](const char *testo, int r, int c) {
        g->addWidget(new QLabel(QString::fromUtf8(testo), picFisso), r, c);
    };
    const auto campo = [&](int i, int r, int c) {
        QLineEdit *t = txt.Aggiungi(i, new QLineEdit(picFisso));
        t->setReadOnly(true);
        g->addWidget(t, r, c);
    };
    const auto etichetta = [&](int i, int r, int c, int ampiezza = 1) {
        g->addWidget(lab.Aggiungi(i, new QLabel(picFisso)), r, c, 1, ampiezza);
    };
    didascalia("Numero Reg.:", 0, 0);
    campo(110, 0, 1);
    didascalia("Del:", 0, 2);
    campo(130, 0, 3);
    didascalia("Causale:", 0, 4);
    campo(140, 0, 5);
    etichetta(140, 0, 6, 2);
    didascalia("Protocollo:", 1, 0);
    etichetta(150, 1, 1, 3);
    didascalia("Documento:", 1, 4);
    etichetta(160, 1, 5, 3);
    didascalia("Cliente/Forn.:", 2, 0);
    campo(170, 2, 1);
    etichetta(170, 2, 2, 6);
    didascalia("Moneta:", 3, 0);
    campo(180, 3, 1);
    didascalia("Cambio:", 3, 2);
    campo(190, 3, 3);
    didascalia("Importo pagato:", 3, 4);
    campo(200, 3, 5);
    picFisso->setEnabled(false);
    principale->addWidget(picFisso);
    // What the due dates take that the line does not hold: the line keeps its own amount.
    principale->addWidget(lab.Aggiungi(210, new QLabel(this)));

    DatRiga = new ModelloLista(this);
    // The same four columns that close the sort order identify a row, and AggiornaLista uses them
    // to find it again after a new read.
    DatRiga->ImpostaColonneChiave({ QStringLiteral("AnnoReg"), QStringLiteral("NumReg"),
        QStringLiteral("Anno"), QStringLiteral("NumProg") });
    mPagamenti = new ModelloPagScad(*DatRiga, this);
    // The operator types into these two; the other columns change through ImpostaValore from the
    // code.
    mPagamenti->ImpostaModificabili({ QStringLiteral("Importo"), QStringLiteral("Stato") });
    mPagamenti->PrimaAggColonna
        = [this](const QModelIndex &indice, QVariant &nuovo) { return primaAggColonna(indice, nuovo); };
    // A changed amount makes the state follow it. Entering the same amount again does not, so a
    // state the operator chose by hand survives: from 100 to 100 it stays, from 100 to 80 it is
    // worked out anew.
    mPagamenti->DopoAggColonna = [this](const QModelIndex &indice, const QVariant &vecchio) {
        if (indice.column() != Colonna(QStringLiteral("Importo")))
            return;
        const Utilita &u = ggUtil();
        if (ConfrontaImporti(u.CValuta(vecchio), u.CValuta(mPagamenti->data(indice, Qt::EditRole)), -8) != 0)
            ContrApChiu();
    };

    dbgRiga = new GrigliaScadenze(this);
    TieniColonneAdattate(*dbgRiga);
    dbgRiga->setObjectName(QStringLiteral("dbgRiga"));
    dbgRiga->setModel(mPagamenti);
    dbgRiga->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgRiga->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the edit triggers because it has its own meaning here, proposing
    // the amount to pay.
    dbgRiga->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    dbgRiga->horizontalHeader()->setSectionsClickable(true);
    connect(dbgRiga->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int colonna) { ProteggiEvento([&] { Ordina(colonna); }); });
    connect(dbgRiga, &QAbstractItemView::doubleClicked, this,
        [this] { ProteggiEvento([&] { dbgRiga_DblClick(); }); });
    connect(dbgRiga->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &attuale, const QModelIndex &precedente) {
            ProteggiEvento([&] {
                // Leaving a changed row writes it; a refused row keeps the grid on it.
                if (!tornando_ && precedente.isValid() && precedente.row() != attuale.row()
                    && mPagamenti->InModifica(precedente.row())) {
                    // The grid has already moved when this runs. With row 2 changed and row 4
                    // clicked, scriviRiga brings the cursor back to 2 for its checks; if the write
                    // succeeds the cursor goes on to 4, if not it stays on 2.
                    const bool scritta = scriviRiga(precedente.row());
                    // Set again because scriviRiga clears the flag when it has moved the cursor
                    // itself. Without it the move below would enter this handler a second time.
                    tornando_ = true;
                    const auto fine = qScopeGuard([this] { tornando_ = false; });
                    if (scritta)
                        dbgRiga->setCurrentIndex(attuale);
                    else if (RigaCorrente() != precedente.row())
                        dbgRiga->setCurrentIndex(precedente);
                }
                mostraPosizione();
            });
        });
    principale->addWidget(dbgRiga, 1);

    ogComlin = CollegaComandiScadenze(*this, *tolComlin, *dbgRiga, *principale, txtRiga);
}

void frmPNPagScad::ImpostaSegnalibro(const QString &segnalibro)
{
    ovfrmBookmark = segnalibro;
    tolComlin->Button(QStringLiteral("VaiA"))->setEnabled(!segnalibro.isEmpty());
}

ComposizioneLista frmPNPagScad::composizione() const
{
    const Utilita &u = ggUtil();
    const QString a = scadenze::TabellaStaging(osFilePNPagScadApp);
    const QString s = scadenze::TabellaScadenze(osFilePNScad);
    ComposizioneLista l;
    l.elenco = QStringLiteral(
        "A.AnnoReg, A.NumReg, A.RigLiv AS RigLiv, A.Anno, A.NumProg, A.Cambio, S.NumRegPag, S.NumDist, "
        "S.Utente, S.PagTipo AS TipoScad, PagTipi.Descrizione, S.DataScad AS Scadenza, A.ImportoScad AS "
        "ImpScadenza, A.ImpPagato AS Importo, A.Modif, A.Stato");
    // A staged row without its due date in the schedule is left out by the INNER JOIN, while one
    // with an unknown payment kind stays, without description.
    l.da = QStringLiteral("%1 A INNER JOIN %2 S ON S.Anno = A.Anno AND S.NumProg = A.NumProg LEFT JOIN "
                          "PagTipi ON S.PagTipo = PagTipi.PagTipo")
               .arg(a, s);
    const QDate dataDoc = u.Vuoto(osDataDoc) ? QDate() : u.CData(osDataDoc, true);
    // Takes the rows of this entry and document that belong to this line or to no line yet. Due
    // dates assigned to another line of the entry therefore do not appear, and cannot be paid
    // twice from here.
    l.dove = QStringLiteral("A.AnnoReg = %1 AND A.NumReg = %2 AND (A.RigLiv = %3 OR A.RigLiv = %4) AND ")
                 .arg(u.FormatSql(u.CIntero(osAnnoReg), tiposql::Intero),
                     u.FormatSql(u.CLungo(osNumReg), tiposql::Lungo),
                     u.FormatSql(u.CLungo(osRigLiv), tiposql::Lungo), QString::number(RigLivNessuna))
        + TestoUgualeOVuoto(QStringLiteral("A.Prefisso"), osPreDoc) + QStringLiteral(" AND ")
        + TestoUgualeOVuoto(QStringLiteral("A.NumDoc"), osNumDoc) + QStringLiteral(" AND ")
        + scadenze::DataUgualeOVuota(QStringLiteral("A.DataDoc"), dataDoc);
    l.ordine = QStringLiteral("S.DataScad, ") + ChiaveOrdine;
    return l;
}

bool frmPNPagScad::TabellaStd(
    const QString &psNomeLin, const QString &psTabella, int16_t piNumKey, bool pbAbilita, bool pbSql)
{
    Q_UNUSED(psTabella)
    Q_UNUSED(piNumKey)
    Q_UNUSED(pbSql)
    if (!ggUtil().Vuoto(psNomeLin))
        osFilePNPagScadApp = psNomeLin;
    // The query text is prepared even when the window is not to be opened: with pbAbilita false
    // the call ends here and returns false.
    osSql = composizione().Testo();
    oiNumKey = 4;
    if (!pbAbilita)
        return false;
    bool aperta = false;
    if (QWidget *apritore = ofrmTest ? ofrmTest : parentWidget()) {
        // The callback is copied: it may run once this window is gone.
        aperta = ApriFinestraFiglia(*this, *apritore, [dopo = DopoGestScadenziario] {
            if (dopo)
                dopo();
        });
    } else {
        Carica();
        show();
        aperta = oiLoadOk == 1;
    }
    // The window may have been opened while its load failed, which leaves oiLoadOk at -1; there is
    // then no list to place the cursor on or to total.
    if (aperta && oiLoadOk == 1) {
        vaiA(0, Colonna(QStringLiteral("Importo")));
        CalcTotUsato();
    }
    return aperta;
}

// Keeps oiLoadOk at -1 until the list has been read and the window is complete. Form_Unload relies
// on it: a window whose load failed closes without trying to write a row.
void frmPNPagScad::Form_Load()
{
    ImpostaHelpContextID(*this, 41160);
    setWindowTitle(QStringLiteral("Quadro Scadenze") + osCaption);
    msCaptionForm = windowTitle();
    oiLoadOk = -1;
    try {
        OpzioniForm opzioni;
        opzioni.pbControllaRO = -1;
        opzioni.pbRisVid = -1;
        ImpostaForm(*this, opzioni);

        txt(110)->setText(osNumReg);
        txt(130)->setText(osDataReg);
        txt(140)->setText(osCausale);
        lab(140)->setText(osLabCausale);
        lab(160)->setText(TestoRiferimento(osPreDoc, osNumDoc, osDataDoc));
        lab(150)->setText(TestoRiferimento(osPreProt, osNumProt, osDataProt));
        txt(170)->setText(osClieForn);
        lab(170)->setText(osClieFornDesc);
        txt(180)->setText(osMoneta);
        txt(190)->setText(osCambio);
        txt(200)->setText(osImporto);
        // Built here when the opener gave no format, and before apriLista, whose PersColonne
        // applies it to the amount columns.
        if (osNumDecMon.isEmpty())
            osNumDecMon = ggUtil().FormatoNumero(0, oiNumDecMon, QStringLiteral("0"), true);

        mbInDecodHelp = false;
        mbComandoAbil = true;
        for (const char *k : { "Stampa", "Nuovo", "Cancella" })
            tolComlin->Button(QString::fromLatin1(k))->setVisible(false);
        tolComlin->Button(QStringLiteral("VaiA"))->setEnabled(!ovfrmBookmark.isEmpty());
        mPagamenti->scrivibile = oiAbilRW != 0;
        apriLista();
        FineImpostaForm(*this, opzioni);
        oiLoadOk = 1;
    } catch (const ErroreVb &e) {
        CaricamentoFallito(msCaptionForm, e);
        oiLoadOk = -1;
    }
}

void frmPNPagScad::Form_Unload(bool &annulla)
{
    if (oiLoadOk != 1) {
        FineCaricamentoFallito();
        return;
    }
    // A changed row is written on leaving, as when the grid leaves it; a refused one keeps the
    // window open.
    if (!ScriviRigaCorrente() && !bloccoPerso()) {
        annulla = true;
        return;
    }
    oiLoadOk = 0;
}

// The opener's set of locks is used when there is one, otherwise the program's. The write and the
// test for a lost lock both go through here, so that they ask the same set about osRecLock.
ComLock &frmPNPagScad::blocchi() const
{
    return opBlocchi ? *opBlocchi : ggComLock();
}

bool frmPNPagScad::bloccoPerso() const
{
    return blocchi().NonPiuTenuto(osRecLock);
}

void frmPNPagScad::MenuFrm()
{
    TornaAlMenu();
}

const BarraComandi *frmPNPagScad::Barra() const
{
    return tolComlin;
}

ComponenteTasti *frmPNPagScad::Componente()
{
    return componente_.get();
}

int frmPNPagScad::Colonna(const QString &nome) const
{
    return DatRiga->IndiceColonna(nome);
}

int frmPNPagScad::RigaCorrente() const
{
    const QModelIndex i = dbgRiga->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Gives the cell as trimmed text, pending change included, so a comparison with "*" is not upset
// by padding.
QString frmPNPagScad::valore(int riga, const char *colonna) const
{
    return mPagamenti->Valore(riga, QString::fromLatin1(colonna)).toString().trimmed();
}

// A row out of range is ignored, which makes vaiA(0) harmless on an empty list. A negative column
// keeps the current one, or takes the first when no cell is current.
void frmPNPagScad::vaiA(int riga, int colonna)
{
    if (riga < 0 || riga >= mPagamenti->rowCount())
        return;
    if (colonna < 0)
        colonna = std::max(0, dbgRiga->currentIndex().column());
    dbgRiga->setCurrentIndex(mPagamenti->index(riga, colonna));
}

void frmPNPagScad::mostraPosizione()
{
    txtRiga->setText(QStringLiteral("%1 / %2").arg(RigaCorrente() + 1).arg(mPagamenti->rowCount()));
}

void frmPNPagScad::apriLista()
{
    // The order of the list already open is carried over to the new query, otherwise a refresh
    // would undo the column the operator sorted by.
    const QString ordine = DatRiga->Aperta() ? DatRiga->Composizione().ordine : QString();
    ComposizioneLista l = composizione();
    if (!ordine.isEmpty())
        l.ordine = ordine;
    // Pending and written cells go before the new rows arrive, since they are kept by row number.
    // A change not yet written is lost here, so callers that want it must write it first.
    mPagamenti->Svuota();
    DatRiga->Apri(ctx_.Db(), ctx_.gsConnessione, l);
    DatRiga->Conta();
    DatRefresh();
}

void frmPNPagScad::DatRefresh()
{
    PersColonne();
    CalcTotUsato();
    mostraPosizione();
}

// Runs after each opening or sorting, because the column indexes come from the open query. Columns
// missing from it are skipped.
void frmPNPagScad::PersColonne()
{
    const QString formato = osNumDecMon;
    mPagamenti->formati.clear();
    for (const VoceColonna &v : Colonne) {
        const int c = Colonna(QString::fromLatin1(v.nome));
        if (c < 0)
            continue;
        DatRiga->ImpostaTitolo(c, QString::fromLatin1(v.nome));
        dbgRiga->setColumnHidden(c, v.larghezza == 0);
        if (v.larghezza > 0)
            dbgRiga->setColumnWidth(c, TwipsInPixel(v.larghezza));
        if (v.ordine)
            DatRiga->ImpostaOrdinamento(
                c, QString::fromLatin1(v.ordine) + QStringLiteral(", ") + ChiaveOrdine);
    }
    for (const char *n : { "ImpScadenza", "Importo" }) {
        const int c = Colonna(QString::fromLatin1(n));
        if (c < 0)
            continue;
        DatRiga->ImpostaFormato(c, formato);
        DatRiga->ImpostaAllineamento(c, Qt::AlignRight);
        // The format goes to both models: the list formats the values it read, the payment model
        // those pending or written over them.
        mPagamenti->formati.insert(c, formato);
    }
    if (oiColFisse > 0)
        for (int c = 0; c < oiColFisse && c < DatRiga->columnCount(); ++c)
            dbgRiga->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
}

void frmPNPagScad::AggiornaLista()
{
    // The row is remembered by its key, not its number: if the due date on row 4 comes back on row
    // 2, the cursor goes to 2. When it is gone, or no row was current, the cursor goes to the
    // first row.
    QVariantMap corrente = DatRiga->ChiaveRiga(RigaCorrente());
    const int colonna = std::max(0, dbgRiga->currentIndex().column());
    apriLista();
    int nuova = 0;
    for (int r = 0; r < mPagamenti->rowCount() && !corrente.isEmpty(); ++r)
        if (DatRiga->ChiaveRiga(r) == corrente)
            nuova = r;
    vaiA(nuova, colonna);
    mostraPosizione();
}

bool frmPNPagScad::Ordina(int colonna)
{
    // The change is written before the rows are reordered, as a pending row is known by its number
    // alone. A refused row cancels the sort and stays where it is.
    if (!ScriviRigaCorrente())
        return false;
    if (!DatRiga->OrdinaColonna(colonna)) {
        MessaggiProgramma().MostraAvvisoSistema(
            QStringLiteral("Impossibile ordinare su questo campo"), windowTitle(), StileAvviso::Avviso);
        return false;
    }
    DatRefresh();
    vaiA(0);
    return true;
}

QVariant frmPNPagScad::DecodHelp(int piColIndex, int16_t piKeyCode)
{
    Q_UNUSED(piColIndex)
    Q_UNUSED(piKeyCode)
    return {};
}

QVariant frmPNPagScad::ColToSourceField(int piColIndex) const
{
    return DatRiga->NomiColonne().value(piColIndex);
}

// Answers questions about a column by property name, whatever its case. An unknown property gives
// 0, and "dataupdatable" is false for the whole grid while it may not be written.
QVariant frmPNPagScad::ovField(int piColIndex, const QString &psProprieta) const
{
    const QString p = psProprieta.toLower();
    const QString nome = DatRiga->NomiColonne().value(piColIndex);
    const bool esiste = !nome.isEmpty();
    if (p == u"type")
        return esiste
                && (piColIndex == Colonna(QStringLiteral("ImpScadenza"))
                    || piColIndex == Colonna(QStringLiteral("Importo")))
            ? 5
            : 10;
    if (p == u"name" || p == u"sourcefield")
        return esiste ? nome : QString();
    if (p == u"sourcetable")
        return esiste ? osFilePNPagScadApp : QString();
    if (p == u"dataupdatable")
        return esiste && mPagamenti->Modificabile(piColIndex);
    return 0;
}

// --- the payment rules ----------------------------------------------------------------------------

bool frmPNPagScad::DatiValidi(int piColIndex, bool pbSoloDecod, bool pbAggDati)
{
    Q_UNUSED(pbAggDati)
    if (miInDatiValidi == 1)
        return true;
    // The messages shown below can let other events in, and these may ask for the same check: a
    // nested call answers true at once and leaves the decision to the outer one.
    miInDatiValidi = 1;
    const auto fine = qScopeGuard([this] { miInDatiValidi = 0; });
    bool valido = false;
    try {
        const Utilita &u = ggUtil();
        const int riga = RigaCorrente();
        // A cell being typed is not in the model yet, so its value comes from valoreInAgg_; in a
        // check of the whole row it is read from the model.
        const bool inAgg = piColIndex == colonnaInAgg_;
        const QVariant cella
            = inAgg ? valoreInAgg_ : mPagamenti->Valore(riga, DatRiga->NomiColonne().value(piColIndex));
        EsitoCellaPagScad esito = EsitoCellaPagScad::Valida;
        if (piColIndex == Colonna(QStringLiteral("Stato"))) {
            QString stato = cella.toString().trimmed();
            esito = ControllaStatoPagScad(stato);
            // The check may rewrite the state. The new text goes back by the way it came: to
            // primaAggColonna for a typed cell, or straight into the row, and there just when it
            // differs.
            if (inAgg)
                valoreInAgg_ = stato;
            else if (stato != cella.toString())
                mPagamenti->ImpostaValore(riga, QStringLiteral("Stato"), stato);
        } else if (piColIndex == Colonna(QStringLiteral("Importo"))) {
            // What the operator typed is taken as it stands, or refused: never read as another amount.
            QString motivo;
            // Blank text counts as an amount of zero, which means paying nothing. Other text must
            // be readable as an amount with the currency's decimals, and a value that is already a
            // number is converted directly.
            const std::optional<Valuta> pagato = cella.typeId() == QMetaType::QString
                ? (cella.toString().trimmed().isEmpty()
                        ? std::optional<Valuta>(Valuta())
                        : Valuta::daTestoDigitato(cella.toString(), oiNumDecMon, &motivo))
                : std::optional<Valuta>(u.CValuta(cella));
            if (!pagato) {
                frmMsgCom::msgCom(QStringLiteral("Valore non valido nel campo Importo pagato: ") + motivo);
                return false;
            }
            esito = ControllaImportoPagScad(
                u.CValuta(mPagamenti->Valore(riga, QStringLiteral("ImpScadenza"))), *pagato);
        }
        if (esito != EsitoCellaPagScad::Valida)
            frmMsgCom::msgCom(TestoEsitoCellaPagScad(esito));
        // With pbSoloDecod the message is shown but the cell still counts as valid. Text that
        // cannot be read as an amount has already returned false, and an exception leaves valido
        // false.
        valido = esito == EsitoCellaPagScad::Valida || pbSoloDecod;
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
    }
    return valido;
}

bool frmPNPagScad::VerifUpdate()
{
    // Checks the current row and not one passed in, so the caller must place the cursor on the row
    // first. The editable cells are then tried in column order, and the first one refused gets the
    // cursor.
    const int riga = RigaCorrente();
    if (valore(riga, "Modif") == u"*") {
        frmMsgCom::msgCom(TestoRigaNonModificabile);
        return false;
    }
    for (int c = 0; c < DatRiga->columnCount(); ++c) {
        if (!mPagamenti->Modificabile(c))
            continue;
        if (!DatiValidi(c, false, false)) {
            vaiA(riga, c);
            return false;
        }
    }
    return true;
}

bool frmPNPagScad::primaAggColonna(const QModelIndex &indice, QVariant &nuovo)
{
    if (mbInDecodHelp)
        return true;
    const bool stato = indice.column() == Colonna(QStringLiteral("Stato"));
    // "*" marks a due date paid by another registration. Such a row takes no input, and the
    // operator cannot type the mark either: it is set elsewhere.
    if (valore(indice.row(), "Stato") == u"*" || (stato && nuovo.toString().trimmed() == u"*")) {
        frmMsgCom::msgCom(TestoPagataAltraReg);
        rifiutaCella();
        return false;
    }
    // Hands the typed value to DatiValidi, which returns it in the same member, perhaps rewritten.
    // The guard clears both members on the way out, or a later check of the row would read this
    // old value instead of the model's.
    colonnaInAgg_ = indice.column();
    valoreInAgg_ = nuovo;
    const auto fine = qScopeGuard([this] {
        colonnaInAgg_ = -1;
        valoreInAgg_.clear();
    });
    const bool valido = DatiValidi(indice.column(), false, true);
    nuovo = valoreInAgg_;
    if (!valido)
        rifiutaCella();
    return valido;
}

void frmPNPagScad::rifiutaCella()
{
    // The command that made the grid update the cell is dropped; commands run again afterwards.
    mbComandoAbil = false;
    // Code 4 comes back to azioneVarie, which allows commands again. Until then scriviRiga refuses
    // a changed row, so a cell just refused cannot be followed by a write of the rest.
    timVarie.Avvia(4);
}

void frmPNPagScad::ContrApChiu()
{
    const Utilita &u = ggUtil();
    const int riga = RigaCorrente();
    if (riga < 0)
        return;
    // Put in directly, without the checks of a typed state, since it is derived from the two
    // amounts of the row. The current row is used, so the cursor must be on the row whose amount
    // changed.
    mPagamenti->ImpostaValore(riga, QStringLiteral("Stato"),
        StatoDaImporti(u.CValuta(mPagamenti->Valore(riga, QStringLiteral("ImpScadenza"))),
            u.CValuta(mPagamenti->Valore(riga, QStringLiteral("Importo")))));
}

void frmPNPagScad::CalcTotUsato()
{
    const Utilita &u = ggUtil();
    try {
        // The total comes from the staging table, so it counts the amounts written and not the one
        // pending in the grid. It has to be taken again after each write.
        muTotUsato = TotUsatoRiga(
            ctx_, osFilePNPagScadApp, u.CIntero(osAnnoReg), u.CLungo(osNumReg), u.CLungo(osRigLiv));
    } catch (const ErroreVb &) {
        // A total that cannot be read counts as zero, which also clears the notice instead of
        // showing a wrong figure.
        muTotUsato = Valuta();
    }
    AvvisoImportoRiga();
}

void frmPNPagScad::AvvisoImportoRiga()
{
    // Nothing assigned yet (an invoice's due dates are staged so) is nothing to tell.
    const Valuta riga = ggUtil().CValuta(osImporto, true);
    // With a line of 100, a total of 0 or 100 shows nothing, while 60 or 120 brings up the notice
    // that the line's own amount stays as it is.
    if (ConfrontaImporti(muTotUsato, Valuta(), -8) == 0 || ConfrontaImporti(muTotUsato, riga, -8) == 0) {
        lab(210)->clear();
        return;
    }
    lab(210)->setText(
        QStringLiteral("Assegnati alle scadenze %1 su %2 della riga: l'importo della riga non cambia")
            .arg(muTotUsato.testo(oiNumDecMon), riga.testo(oiNumDecMon)));
}

void frmPNPagScad::dbgRiga_DblClick()
{
    const int riga = RigaCorrente();
    if (riga < 0 || !mPagamenti->scrivibile)
        return;
    if (valore(riga, "Stato") == u"*") {
        frmMsgCom::msgCom(TestoPagataAltraReg);
        return;
    }
    const Utilita &u = ggUtil();
    Valuta corrente;
    try {
        // The amount written, not the pending one, goes with muTotUsato, because that total
        // contains just what has been written. If it cannot be read it stays zero.
        corrente = u.CValuta(mPagamenti->ValoreLetto(riga, QStringLiteral("Importo")));
    } catch (const ErroreVb &) { }
    const Valuta importo
        = ImportoDoppioClick(u.CValuta(mPagamenti->Valore(riga, QStringLiteral("ImpScadenza"))),
            u.CValuta(osImporto), muTotUsato, corrente);
    // Goes past the checks of a typed value and does not set off DopoAggColonna, which is why
    // ContrApChiu is called by hand below. The row is still checked when it is written.
    mPagamenti->ImpostaValore(riga, QStringLiteral("Importo"), importo.testo(oiNumDecMon));
    vaiA(riga, Colonna(QStringLiteral("Importo")));
    ContrApChiu();
}

bool frmPNPagScad::ScriviRigaCorrente()
{
    // Text still in an open cell editor must enter the row first, or the row would be written
    // without it.
    dbgRiga->ConfermaCella();
    return scriviRiga(RigaCorrente());
}

bool frmPNPagScad::scriviRiga(int riga)
{
    if (!mPagamenti->InModifica(riga))
        return true;
    // A cell of this row has just been refused; the row waits until commands are allowed again. A
    // row with no other change has already returned true above, having nothing to write.
    if (!mbComandoAbil)
        return false;
    // The checks read the current row: while the grid leaves a row, it is the one being written.
    if (RigaCorrente() != riga) {
        tornando_ = true;
        const auto fine = qScopeGuard([this] { tornando_ = false; });
        vaiA(riga);
    }
    if (!VerifUpdate())
        return false;
    if (valore(riga, "Stato") == u"*") {
        frmMsgCom::msgCom(TestoPagataAltraReg);
        return false;
    }
    const Utilita &u = ggUtil();
    const Valuta pagato = u.CValuta(valore(riga, "Importo"));
    ScritturaPagScad s;
    // The key is taken from what was read, leaving pending changes aside, because it must match
    // the stored row.
    s.annoReg = u.CIntero(mPagamenti->ValoreLetto(riga, QStringLiteral("AnnoReg")));
    s.numReg = u.CLungo(mPagamenti->ValoreLetto(riga, QStringLiteral("NumReg")));
    s.anno = u.CIntero(mPagamenti->ValoreLetto(riga, QStringLiteral("Anno")));
    s.numProg = u.CLungo(mPagamenti->ValoreLetto(riga, QStringLiteral("NumProg")));
    s.impPagato = pagato;
    s.stato = valore(riga, "Stato");
    s.rigLiv = ConfrontaImporti(pagato, Valuta(), -8) != 0 ? u.CLungo(osRigLiv) : 0;
    s.cambio = u.CDoppio(osCambio);
    bool scritta = false;
    try {
        scritta = ScriviRigaPagScad(ctx_, blocchi(), osRecLock, osFilePNPagScadApp, s);
    } catch (const ErroreVb &e) {
        // With the lock still held the error goes up to the caller and the change stays pending,
        // so the operator can try again.
        if (!bloccoPerso())
            throw;
        // Nothing written: the row shows what is stored, and the grid can only be left.
        mPagamenti->Annulla();
        mPagamenti->scrivibile = false;
        frmMsgCom::MsgErrfrm(e);
        return false;
    }
    if (!scritta) {
        frmMsgCom::msgCom(TestoRigaNonModificabile);
        return false;
    }
    // The row is given the values just stored, hidden columns included, before Scritta turns them
    // into what it shows. Otherwise RigLiv and Cambio would keep their old values until the next
    // read.
    mPagamenti->ImpostaValore(riga, QStringLiteral("Importo"), pagato.testo(oiNumDecMon));
    mPagamenti->ImpostaValore(riga, QStringLiteral("RigLiv"), s.rigLiv);
    mPagamenti->ImpostaValore(riga, QStringLiteral("Cambio"), s.cambio);
    mPagamenti->Scritta();
    CalcTotUsato();
    return true;
}

// --- commands and keys ------------------------------------------------------------------------------

void frmPNPagScad::ButtonComando(const QString &psKey)
{
    msComandoInCorso = psKey;
    const auto fine = qScopeGuard([this] { msComandoInCorso.clear(); });
    // Cleared of any earlier refusal first; the cell confirmed below may set it to false again,
    // and then the command is dropped.
    mbComandoAbil = true;
    // A cell being typed is handed to the row first: its checks may drop the command.
    dbgRiga->ConfermaCella();
    if (!mbComandoAbil)
        return;
    const auto e = [&](const char *k) { return UgualeTesto(psKey, k); };
    if (e("Cancella") || e("Nuovo")) {
        frmMsgCom::msgCom(QStringLiteral("Comando non abilitato"));
        return;
    }
    if (e("Chiudi")) {
        // The row is not written here: closing leads to Form_Unload, which writes it and can keep
        // the window open.
        Scarica();
    } else if (e("Menu")) {
        MenuFrm();
    } else if ((e("Annulla") || e("Salva")) && !mPagamenti->InModifica(mPagamenti->RigaInModifica())) {
        MostraInBarraStato(e("Salva") ? QStringLiteral("Nessuna modifica da salvare")
                                      : QStringLiteral("Nessuna modifica da annullare"));
    } else if (e("Annulla")) {
        // The cell being typed has already entered the row above, so its text is dropped together
        // with the other changes.
        mPagamenti->Annulla();
    } else if (e("Salva")) {
        ScriviRigaCorrente();
    } else if (ScriviRigaCorrente() && !ogComlin->EseguiTasto(psKey)) {
        MostraInBarraStato(
            QStringLiteral("Il comando \"%1\" non è disponibile nel quadro scadenze").arg(psKey));
    }
}

void frmPNPagScad::Form_KeyDown(int16_t &KeyCode, int16_t &Shift)
{
    if (TastiBarraScadenze(
            *this, *ogComlin, *tolComlin, KeyCode, Shift, [this](const QString &key) { ButtonComando(key); }))
        return;
    // An open cell editor is a child of the grid, so keys typed inside a cell count as the grid's
    // too.
    if (QApplication::focusWidget() == dbgRiga || dbgRiga->isAncestorOf(QApplication::focusWidget())) {
        mbComandoAbil = true;
        if ((KeyCode == tasti::F2 || KeyCode == tasti::F2 + 1) && Shift == 0) {
            const int16_t k = KeyCode;
            // Zeroed so that the key is not handled again further on. While the help runs,
            // mbInDecodHelp lets values into cells without the checks of typed ones.
            KeyCode = 0;
            mbInDecodHelp = true;
            const auto fine = qScopeGuard([this] { mbInDecodHelp = false; });
            DecodHelp(dbgRiga->currentIndex().column(), k);
            return;
        }
    }
    QString tasto, tastoAlt;
    TastiNavigazione(KeyCode, Shift, *this, TipoFinestra::ComLin, tasto, tastoAlt, false);
}

// Carries out what was put off through timVarie: 1 reads the list again, 4 ends the block set by
// rifiutaCella. Other codes do nothing.
void frmPNPagScad::azioneVarie(int16_t codice)
{
    if (codice == 1)
        AggiornaLista();
    else if (codice == 4)
        mbComandoAbil = true;
}

} // namespace pn
