/*
 * Runs the commands of a list window, from its filters to its print. EseguiTasto dispatches a
 * command by name; a search turns the filter boxes into a condition, the window composes the
 * statement around it, and the model reads the rows that the grid shows. The condition last read
 * and the sorted column are kept, so that a refresh can repeat them. The table must be set before
 * the filters are defined, and the window and the database before anything is read. With a grid
 * that has a model of its own, the rows come from that model instead.
 */
#include "kit/ui/ComandiLista.h"

#include "contesto/Messaggi.h"
#include "kit/stampa/FrmComlinStampa.h"
#include "kit/stampa/frmStampaInCorso.h"
#include "kit/ui/AdattaColonne.h"
#include "kit/ui/FinestraFiglia.h"
#include "kit/ui/IconeComandi.h"
#include "kit/ui/MembriFinestra.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/TrovaLista.h"
#include "kit/ui/Twips.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/RicercaTesto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBar>

namespace pn {

namespace {

// Joins the names and values of a row's key into the bookmark text.
const QString Separatore = QStringLiteral("§");

// A filter without a box counts as empty, so callers need no null check of their own.
bool Vuota(const QLineEdit *c)
{
    return !c || Vuoto(c->text());
}

} // namespace

ComandiLista::ComandiLista(SinkMessaggi &messaggi, QObject *parent)
    : QObject(parent)
    , msg_(messaggi)
    , ogSta_(messaggi)
{
    // The rows counted after the first page was shown reach the counter.
    connect(&modello_, &QAbstractItemModel::rowsInserted, this, [this] { mostraContatore(); });
}

ComandiLista::~ComandiLista()
{
    // The print dialog points back to the list that opened it last. The pointer is cleared only
    // while it is still this list, since another one may have taken the dialog over.
    if (ofrmComlinSTampa && ofrmComlinSTampa->ogComlin == this)
        ofrmComlinSTampa->ogComlin = nullptr;
}

void ComandiLista::CollegaForm(FinestraLista &finestra)
{
    finestra_ = &finestra;
}

void ComandiLista::ImpostaDatabase(DbConn &conn, const QString &chiave)
{
    // The key goes with the connection wherever a dialect is asked for or rows are read, so the
    // two are set together.
    conn_ = &conn;
    chiaveConn_ = chiave;
}

// Keeps the catalogue's spelling of the name, which the conditions then use as a prefix. An
// unknown table raises and leaves the former one in place.
void ComandiLista::ImpostaTabella(const QString &tabella)
{
    const Tabella *t = catalogo().tabella(tabella);
    if (!t)
        throw ErroreVb(errori::ElementoNonTrovato, QStringLiteral("Tabella sconosciuta: %1").arg(tabella),
            QStringLiteral("ComandiLista"));
    tabella_ = t->nome;
}

void ComandiLista::ImpostaBarra(QToolBar *barra)
{
    barra_ = barra;
    if (barra)
        ImmaginiBarra(*barra);
}

void ComandiLista::ImpostaContatore(QLineEdit *contatore)
{
    contatore_ = contatore;
    mostraContatore();
}

// With modelloProprio the grid shows this component's model and takes its settings here. Without
// it the grid keeps the window's model, and this component only follows its position.
void ComandiLista::ImpostaGriglia(QTableView *griglia, bool modelloProprio)
{
    griglia_ = griglia;
    modelloProprio_ = modelloProprio;
    if (!modelloProprio) {
        // The connections hang on the selection model and the model the grid has at this moment.
        // The grid must have its model before this call: a model set later brings a new selection
        // model, which the counter would not follow.
        connect(griglia->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &) { mostraContatore(); });
        connect(griglia->model(), &QAbstractItemModel::modelReset, this, [this] { mostraContatore(); });
        return;
    }
    // setModel gives the view a new selection model, so the currentRowChanged connection below has
    // to come after it.
    griglia->setModel(&modello_);
    griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view must not sort by itself at a click on a caption: the order is changed through
    // ColonnaSql, which also keeps the statement and the sort mark in step.
    griglia->setSortingEnabled(false);
    TieniColonneAdattate(*griglia);
    // The row height follows the grid's font: a font 16 pixels high gives rows of 22.
    griglia->verticalHeader()->setDefaultSectionSize(griglia->fontMetrics().height() + 6);
    connect(griglia->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &, const QModelIndex &) { mostraContatore(); });
}

// Keeps the strip's controls for mostraStriscia and trova. Enter in the text box and the button
// both end in the same command, and each control may be missing.
void ComandiLista::ImpostaStrisciaTrova(const StrisciaTrova &striscia)
{
    strisciaRiquadro_ = striscia.riquadro;
    cercaTesto_ = striscia.testo;
    cercaColonne_ = striscia.colonne;
    const auto cerca = [this] { comandoDa(strisciaRiquadro_, QStringLiteral("Cerca")); };
    if (striscia.testo) {
        // A longer text, typed or pasted, is found nowhere, and a file refuses its pattern.
        striscia.testo->setMaxLength(LunghezzaMassimaRicerca);
        connect(striscia.testo, &QLineEdit::returnPressed, this, cerca);
    }
    if (striscia.cerca)
        connect(striscia.cerca, &QPushButton::clicked, this, cerca);
}

// A command of the component's own controls goes through the window, as a toolbar click does.
void ComandiLista::comandoDa(QWidget *controllo, const QString &tasto)
{
    // Without a control, or in a window that takes no commands, the command runs here directly.
    if (auto *f = controllo ? dynamic_cast<MembriFinestra *>(controllo->window()) : nullptr)
        f->ButtonComando(tasto);
    else
        EseguiTasto(tasto);
}

void ComandiLista::ImpostaPosizione(QLineEdit *casella)
{
    posiz_ = casella;
    if (casella)
        connect(
            casella, &QLineEdit::returnPressed, this, [this] { comandoDa(posiz_, QStringLiteral("Posiz")); });
    // Fills the box at once with the number of the current row.
    mostraContatore();
}

void ComandiLista::ImpostaColonnaChiave(const QStringList &nomi)
{
    modello_.ImpostaColonneChiave(nomi);
}

// --- filters ------------------------------------------------------------------------------------

CampoFiltro &ComandiLista::DefinisciColonna(
    const QString &campo, QLineEdit *casella, const QString &operatore, int16_t tipo, bool fineIntervallo)
{
    // Each filter has its own heap block, so the reference returned stays valid when later filters
    // make the list grow.
    auto f = std::make_unique<CampoFiltro>();
    f->campo = campo;
    f->casella = casella;
    f->operatore = operatore.trimmed().toLower();
    // Type 0 stands for 10, which condizione treats as text, as it does every type but 3, 4 and 8.
    f->tipo = tipo == 0 ? int16_t(10) : tipo;
    f->fineIntervallo = fineIntervallo;
    // A "pers" filter is written by the window, so its name need not be a column. Any other name
    // must be in the table, or the filter is refused before it is stored.
    if (f->operatore != QLatin1String("pers")) {
        const Tabella *t = catalogo().tabella(tabella_);
        const Colonna *c = t ? t->colonna(campo) : nullptr;
        if (!c)
            throw ErroreVb(errori::ElementoNonTrovato,
                QStringLiteral("Il filtro %1 non è una colonna di %2").arg(campo, tabella_),
                QStringLiteral("ComandiLista"));
        // With the catalogue's spelling both ends of a range carry the same name, which
        // CondizioneFiltri compares with regard to case.
        f->campo = c->nome;
    }
    filtri_.push_back(std::move(f));
    return *filtri_.back();
}

void ComandiLista::ImpostaFiltro(const QString &nome, const QString &testo)
{
    for (const auto &f : filtri_) {
        // The upper end of a range answers to the column's name with an A after it: for a column
        // DATA the lower end is "DATA" and the upper "DATAA". A name that matches no filter with a
        // box is ignored.
        const QString suo = f->fineIntervallo ? f->campo + u'A' : f->campo;
        if (suo.compare(nome, Qt::CaseInsensitive) == 0 && f->casella) {
            f->casella->setText(testo);
            return;
        }
    }
}

bool ComandiLista::FiltriVuoti() const
{
    for (const auto &f : filtri_)
        if (!Vuota(f->casella))
            return false;
    return true;
}

// Writes one filter's condition twice: the result holds the value as a literal, while legata holds
// a placeholder and the value apart. A value that does not fit the type sets *valido to false and
// gives an empty text; *valido is never set to true here, so the caller must do so first.
QString ComandiLista::condizione(
    const CampoFiltro &f, const QString &testo, bool *valido, CondizioneLegata &legata) const
{
    if (f.operatore == QLatin1String("pers")) {
        if (!finestra_)
            return {};
        // The window's text serves for both forms, and no value is bound for it.
        legata.testo = finestra_->PersListaVarie(1, f, QVariantList { QString(), testo });
        return legata.testo;
    }
    const Utilita &u = ggUtil();
    QString letterale;
    QVariant valore;
    TipoCampo tipo = TipoCampo::Testo;
    switch (f.tipo) {
    case 3:
    case 4: {
        bool ok = false;
        const qlonglong n = testo.toLongLong(&ok);
        // A number beyond its type is a wrong value of the field, as one that is no number.
        const qlonglong limite = f.tipo == 3 ? 32767 : 2147483647;
        // The lower limit is one further from zero than the upper: type 3 takes -32768 to 32767.
        // So 40000 is refused for type 3 and accepted for type 4.
        if (!ok || n < -limite - 1 || n > limite) {
            *valido = false;
            return {};
        }
        letterale = u.FormatSql(n, f.tipo == 3 ? tiposql::Intero : tiposql::Lungo);
        valore = static_cast<int>(n);
        tipo = TipoCampo::Intero32;
        break;
    }
    case 8: {
        QDate d;
        // A text that CData refuses leaves the date invalid, and the check below reports it as a
        // wrong value rather than letting the error end the search.
        try {
            d = u.CData(testo);
        } catch (const ErroreVb &) { }
        if (!d.isValid()) {
            *valido = false;
            return {};
        }
        letterale = u.FormatSql(d, tiposql::Data);
        valore = d;
        tipo = TipoCampo::Data;
        break;
    }
    default:
        letterale = u.FormatSql(testo, tiposql::Testo);
        valore = testo;
    }
    const QString op = f.operatore;
    const bool intervallo = op == QLatin1String(">=") || op == QLatin1String("<=");
    // A range (of years above all) usually holds most rows: the planner then reads them in the
    // index of the list's order rather than sorting the whole range at every page.
    auto scrivi = [&](const QString &v) {
        // Only the range operators get the planner's hint; any other operator ends up as an
        // equality, whatever its text.
        if (!intervallo)
            return tabella_ + u'.' + f.campo + QStringLiteral(" = ") + v;
        const QString c = tabella_ + u'.' + f.campo + u' ' + op + u' ' + v;
        return conn_ ? conn_->dialetto(chiaveConn_).Probabile(c) : c;
    };
    // Both forms pass through the same function, so they differ in nothing but the value. One
    // placeholder goes with exactly one value.
    legata.testo = scrivi(conn_ ? conn_->dialetto(chiaveConn_).Segnaposto(tipo, true) : QStringLiteral("?"));
    legata.valori = { valore };
    return scrivi(letterale);
}

// Joins the conditions of the filled filters with AND, in the order they were defined. A wrong
// value does not stop the loop, so the text returned may lack a condition: the caller must look at
// *valido before using it. With no filter filled the result is empty.
QString ComandiLista::CondizioneFiltri(bool *valido, QString *errore, CondizioneLegata *legata) const
{
    bool ok = true;
    QStringList condizioni, legate;
    QVariantList valori;
    // Upper ends already merged into their lower end, which the loop then passes over. This needs
    // the lower end to be defined first; otherwise both conditions are written, and the same rows
    // are found.
    QList<const CampoFiltro *> fatti;
    for (const auto &f : filtri_) {
        if (Vuota(f->casella) || fatti.contains(f.get()))
            continue;
        const QString testo = f->casella->text().trimmed();
        // The operator is changed on a copy, since the filter must still be a range at the next
        // search.
        CampoFiltro uguale = *f;
        const CampoFiltro *daUsare = f.get();
        // A range whose two ends are one value is that value: the database then reads the rows
        // in the order of an index that begins with the column.
        if (f->operatore == QLatin1String(">=") && !f->fineIntervallo)
            for (const auto &g : filtri_)
                if (g->fineIntervallo && g->campo == f->campo && g->operatore == QLatin1String("<=")
                    && !Vuota(g->casella) && g->casella->text().trimmed() == testo) {
                    // From 2020 to 2020 becomes "= 2020" in place of two conditions. The texts are
                    // compared, not the values, so "01" and "1" remain a range.
                    fatti << g.get();
                    uguale.operatore = QStringLiteral("=");
                    daUsare = &uguale;
                }
        bool buono = true;
        CondizioneLegata una;
        const QString c = condizione(*daUsare, testo, &buono, una);
        if (!buono) {
            ok = false;
            // Only the first wrong value is reported, under the name of its filter.
            if (errore && errore->isEmpty())
                *errore = QStringLiteral("Valore non valido nel filtro %1: %2").arg(f->campo, testo);
            continue;
        }
        // A blank condition is left out of all three lists together, so the placeholders and the
        // bound values stay in the same order and number.
        if (!c.trimmed().isEmpty()) {
            condizioni << c;
            legate << una.testo;
            valori << una.valori;
        }
    }
    if (valido)
        *valido = ok;
    if (legata)
        *legata = { legate.join(QStringLiteral(" AND ")), valori };
    return condizioni.join(QStringLiteral(" AND "));
}

// --- the list -----------------------------------------------------------------------------------

bool ComandiLista::Leggi(const QString &dove, const CondizioneLegata &legata)
{
    // Reads the list with the given condition and makes the first row current. A database error is
    // shown here and answered with false, so callers need only stop.
    if (!finestra_ || !conn_)
        return false;
    try {
        apri(dove, legata);
    } catch (const ErroreVb &e) {
        mostraErrore(e);
        mostraContatore();
        return false;
    }
    // Every column starts visible again, so that a column hidden in the former reading does not
    // hide another one that now has its number. The window's PersColonne has to come after this.
    if (griglia_)
        for (int c = 0; c < modello_.columnCount(); ++c)
            griglia_->setColumnHidden(c, false);
    finestra_->PersColonne();
    if (modello_.rowCount() > 0)
        VaiARiga(0);
    mostraContatore();
    return true;
}

void ComandiLista::apri(const QString &dove, const CondizioneLegata &legata)
{
    // The values are bound only where the window's statement holds the conditions as given.
    auto composizione = [&] {
        ComposizioneLista l = finestra_->PrepSql(dove);
        // A window that changed the condition gets no bound values, because they might no longer
        // match its placeholders; the literal condition is then used as it is.
        if (l.dove == dove && !dove.trimmed().isEmpty())
            l.legata = legata;
        return l;
    };
    try {
        const ComposizioneLista l = composizione();
        osSql_ = l.Testo();
        modello_.Apri(*conn_, chiaveConn_, l);
    } catch (const ErroreVb &e) {
        // A column of the operator's own that the rows break (a value its expression cannot
        // take) does not take the whole list with it: read once more without it. A lost link
        // breaks no column: they all stay for the read after it.
        if (ECollegamentoPerso(e) || !finestra_->ScartaColonneRifiutate(dove))
            throw;
        // The statement is composed anew, since the first one still holds the rejected columns. An
        // error in this second attempt goes to the caller.
        const ComposizioneLista l = composizione();
        osSql_ = l.Testo();
        modello_.Apri(*conn_, chiaveConn_, l);
    }
    // Kept only once the rows are open: after a failed reading, a refresh still repeats the last
    // condition that worked.
    dove_ = dove;
    legata_ = legata;
    // The rows read anew follow the list's own order: no caption shows one of its own.
    colonnaOrdinata_ = -1;
    if (griglia_)
        griglia_->horizontalHeader()->setSortIndicatorShown(false);
}

// Checks the window's selection, builds the condition and reads the list. Each refusal shows one
// message and leaves the rows on the grid as they are.
void ComandiLista::ricerca()
{
    if (!finestra_)
        return;
    if (!finestra_->VerSelez()) {
        // A selection refused while all the filters are empty holds no wrong range, so the whole
        // list is read without a condition.
        if (FiltriVuoti()) {
            if (Leggi(QString()))
                allaGriglia();
            return;
        }
        MostraMessaggio(msg_, QStringLiteral("Selezione non valida: un inizio di intervallo supera la fine"));
        return;
    }
    bool valido = true;
    QString errore;
    CondizioneLegata legata;
    const QString dove = CondizioneFiltri(&valido, &errore, &legata);
    if (!valido) {
        MostraMessaggio(msg_, errore);
        return;
    }
    if (Leggi(dove, legata))
        allaGriglia();
}

void ComandiLista::allaGriglia()
{
    // The rows found are what the operator goes on with: the arrows and Enter work on them at
    // once, without tabbing through every filter.
    const QAbstractItemModel *m = modelloGriglia();
    if (griglia_ && griglia_->isVisible() && m && m->rowCount() > 0)
        griglia_->setFocus();
}

QAbstractItemModel *ComandiLista::modelloGriglia() const
{
    // Without a grid the own model serves too. The cast lets const methods share this with
    // VaiARiga, which needs a model it can work on.
    if (modelloProprio_ || !griglia_)
        return const_cast<ModelloLista *>(&modello_);
    return griglia_->model();
}

// The key of a row as a map of names and values, empty for a row that does not exist.
QVariantMap ComandiLista::chiaveDi(int riga) const
{
    if (modelloProprio_)
        return modello_.ChiaveRiga(riga);
    const QAbstractItemModel *m = modelloGriglia();
    if (!m || riga < 0 || riga >= m->rowCount())
        return {};
    // A window's model must give the key in column 0 under RuoloChiave. If it does not, the key is
    // empty, and the methods that look for a row by key find none.
    return m->index(riga, 0).data(ModelloLista::RuoloChiave).toMap();
}

// The row that has this key now, or -1. Row numbers change when the list is read or sorted again,
// so positions are kept as keys and turned back into rows here.
int ComandiLista::rigaDellaChiave(const QVariantMap &chiave)
{
    if (chiave.isEmpty())
        return -1;
    if (modelloProprio_) {
        if (!conn_)
            return -1;
        // All the rows are counted first, so that a row past those read so far can also be
        // reached.
        modello_.Conta();
        return RigaDellaChiave(*conn_, chiaveConn_, modello_, chiave);
    }
    const QAbstractItemModel *m = modelloGriglia();
    // Whole keys are compared, row after row; the first equal one counts.
    for (int r = 0; m && r < m->rowCount(); ++r)
        if (chiaveDi(r) == chiave)
            return r;
    return -1;
}

// The current row counts from 0, with -1 for none. For the own model the total is the number of
// rows known so far, so callers that need the full total call Conta first.
void ComandiLista::PosizioneRighe(int &corrente, int &totale) const
{
    const QAbstractItemModel *m = modelloGriglia();
    totale = m ? m->rowCount() : 0;
    corrente = griglia_ && griglia_->currentIndex().isValid() ? griglia_->currentIndex().row() : -1;
}

bool ComandiLista::VaiAChiave(const QVariantMap &chiave)
{
    const int riga = rigaDellaChiave(chiave);
    if (riga < 0)
        return false;
    VaiARiga(riga);
    return true;
}

void ComandiLista::VaiARiga(int riga)
{
    QAbstractItemModel *m = modelloGriglia();
    if (!griglia_ || !m || m->rowCount() == 0)
        return;
    // A number outside the list goes to the nearest end: with 20 rows, -1 gives row 0 and 500
    // gives row 19. The commands for the previous and the next row rely on this at both ends.
    riga = std::clamp(riga, 0, m->rowCount() - 1);
    // The column stays, unless none is current yet.
    int colonna = griglia_->currentIndex().isValid() ? griglia_->currentIndex().column() : 0;
    // A hidden column is passed over to the right: with columns 0 and 1 hidden, the current cell
    // lands in column 2. The search stops at the last column even if that is hidden.
    while (colonna < m->columnCount() - 1 && griglia_->isColumnHidden(colonna))
        ++colonna;
    const QModelIndex i = m->index(riga, colonna);
    griglia_->setCurrentIndex(i);
    griglia_->scrollTo(i);
    mostraContatore();
}

// Sorts by a column and gives back the new statement. The result is 0 when done and 1 when the
// model refuses the column, in which case sql is not touched. Repeated calls for one column give
// ascending, descending, then ascending again.
int ComandiLista::ColonnaSql(int colonna, QString &sql)
{
    // The column the rows already follow upwards is turned the other way.
    const Qt::SortOrder verso = colonna == colonnaOrdinata_ && versoOrdinato_ == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    if (!ordina(colonna, verso))
        return 1;
    sql = osSql_;
    if (modello_.rowCount() > 0)
        VaiARiga(0);
    return 0;
}

bool ComandiLista::ordina(int colonna, Qt::SortOrder verso)
{
    // The model decides first: a refusal leaves the remembered column, the statement and the sort
    // mark as they were.
    if (!modello_.OrdinaColonna(colonna, verso))
        return false;
    colonnaOrdinata_ = colonna;
    versoOrdinato_ = verso;
    osSql_ = modello_.Composizione().Testo();
    if (griglia_) {
        griglia_->horizontalHeader()->setSortIndicatorShown(true);
        griglia_->horizontalHeader()->setSortIndicator(colonna, verso);
    }
    return true;
}

void ComandiLista::mostraContatore()
{
    int corrente = -1, totale = 0;
    PosizioneRighe(corrente, totale);
    // Rows are shown from 1: row 2 of 120 appears as "3 / 120", and no current row as "0 / 120".
    if (contatore_)
        contatore_->setText(QStringLiteral("%1 / %2").arg(corrente + 1).arg(totale));
    // While the box has the focus its text is left alone, so that a number being typed is not
    // overwritten.
    if (posiz_ && !posiz_->hasFocus())
        posiz_->setText(corrente >= 0 ? QString::number(corrente + 1) : QString());
}

// --- columns ------------------------------------------------------------------------------------

void ComandiLista::ImpostaTitoloColonna(int colonna, const QString &titolo)
{
    if (colonna >= 0 && colonna < modello_.columnCount())
        modello_.ImpostaTitolo(colonna, titolo);
}

void ComandiLista::ImpostaLarghezzaColonna(int colonna, int twips)
{
    // A width of 0 or less leaves the column as it is, and so does a column number outside the
    // model.
    if (griglia_ && colonna >= 0 && colonna < modello_.columnCount() && twips > 0)
        griglia_->setColumnWidth(colonna, TwipsInPixel(twips));
}

void ComandiLista::ImpostaLarghezzaColonna(const QString &titolo, int twips)
{
    // The first column with this caption is used, ignoring case; without a match nothing happens.
    for (int c = 0; c < modello_.columnCount(); ++c)
        if (modello_.Titolo(c).compare(titolo, Qt::CaseInsensitive) == 0) {
            ImpostaLarghezzaColonna(c, twips);
            return;
        }
}

void ComandiLista::NascondiColonna(int colonna)
{
    if (griglia_ && colonna >= 0 && colonna < modello_.columnCount())
        griglia_->setColumnHidden(colonna, true);
}

void ComandiLista::NascondiColonna(const QString &nome)
{
    // The caption is tried first and the name of the column only after it, so a caption equal to
    // another column's name wins.
    for (int c = 0; c < modello_.columnCount(); ++c)
        if (modello_.Titolo(c).compare(nome, Qt::CaseInsensitive) == 0) {
            NascondiColonna(c);
            return;
        }
    NascondiColonna(modello_.IndiceColonna(nome));
}

// --- commands -----------------------------------------------------------------------------------

QString ComandiLista::segnalibro(int riga) const
{
    // A QVariantMap goes through its keys in sorted order, so the same row always gives the same
    // text: for the keys ID 5 and RIGA 2 it is "ID§5§RIGA§2".
    const QVariantMap chiave = chiaveDi(riga);
    QStringList parti;
    for (auto it = chiave.cbegin(); it != chiave.cend(); ++it)
        parti << it.key() << it.value().toString();
    return parti.join(Separatore);
}

void ComandiLista::aggiorna(int corrente)
{
    // The key must be taken before the rows are read again, since afterwards the old number may
    // belong to another row.
    const QVariantMap chiave = chiaveDi(corrente);
    if (modelloProprio_) {
        // The rows read again keep the order the operator chose.
        const int colonna = colonnaOrdinata_;
        // Both are copied because Leggi goes through apri, which forgets the sorted column.
        const Qt::SortOrder verso = versoOrdinato_;
        if (!Leggi(dove_, legata_))
            return;
        if (colonna >= 0)
            ordina(colonna, verso);
    } else if (finestra_) {
        finestra_->RileggiGriglia();
    }
    const int riga = rigaDellaChiave(chiave);
    // If the row is gone, the same number is used and VaiARiga limits it: after the last of 20
    // rows disappears, 19 becomes 18.
    VaiARiga(riga >= 0 ? riga : corrente);
}

void ComandiLista::mostraStriscia()
{
    if (!strisciaRiquadro_ || !cercaTesto_)
        return;
    if (cercaColonne_ && griglia_) {
        // The columns as the grid shows them, every column first; the operator's choice stays
        // while the columns do.
        const QAbstractItemModel *m = modelloGriglia();
        // Captions and numbers run side by side. The number is stored with each entry, because
        // hidden columns make the place in the box differ from the column; -1 stands for all of
        // them.
        QStringList titoli { QString::fromUtf8(TutteLeColonne) };
        QList<int> numeri { -1 };
        for (int c = 0; m && c < m->columnCount(); ++c)
            if (!griglia_->isColumnHidden(c)) {
                titoli << m->headerData(c, Qt::Horizontal).toString();
                numeri << c;
            }
        QStringList presenti;
        for (int i = 0; i < cercaColonne_->count(); ++i)
            presenti << cercaColonne_->itemText(i);
        // The box is filled again only when the captions differ, since clearing it loses the
        // choice.
        if (presenti != titoli) {
            cercaColonne_->clear();
            for (int i = 0; i < titoli.size(); ++i)
                cercaColonne_->addItem(titoli.at(i), numeri.at(i));
        }
    }
    strisciaRiquadro_->setVisible(true);
    cercaTesto_->setFocus();
    // The old text is selected, so that typing replaces it and Enter repeats it.
    cercaTesto_->selectAll();
}

// Searches downwards from the current row. If the strip is hidden or its text is empty, the
// command only opens the strip and waits for the next call.
void ComandiLista::trova(int corrente)
{
    if (!cercaTesto_)
        return;
    const QString cercato = cercaTesto_->text().trimmed();
    if (!strisciaRiquadro_->isVisible() || cercato.isEmpty()) {
        mostraStriscia();
        return;
    }
    const int colonna = cercaColonne_ ? cercaColonne_->currentData().toInt() : -1;
    QList<int> colonne;
    const QAbstractItemModel *m = modelloGriglia();
    // One chosen column is searched alone; otherwise all the visible ones, so that no match lies
    // in a column the operator cannot see.
    if (colonna >= 0)
        colonne << colonna;
    else
        for (int c = 0; griglia_ && m && c < m->columnCount(); ++c)
            if (!griglia_->isColumnHidden(c))
                colonne << c;
    // The same search again goes on past the row it found.
    const bool nuova = cercato.compare(ultimoCercato_, Qt::CaseInsensitive) != 0 || colonna != ultimaColonna_;
    // Remembered even if nothing is found, so the next call with the same text and column counts
    // as a repetition.
    ultimoCercato_ = cercato;
    ultimaColonna_ = colonna;
    // Without a current row the search begins at row 0.
    const int da = std::max(0, corrente);
    int riga = -1;
    if (modelloProprio_) {
        if (conn_)
            riga
                = TrovaNellaLista(*conn_, chiaveConn_, modello_, da, colonne, cercato, nuova || corrente < 0);
    } else if (m) {
        // A new search may stop at the current row, while a repeated one begins below it: from row
        // 7 it starts at 8. The own model's search gets the same choice as a flag.
        riga = TrovaNelModello(*m, nuova || corrente < 0 ? da : da + 1, colonne, cercato);
    }
    if (riga < 0) {
        stato(QStringLiteral("Nessuna riga successiva contiene \"%1\"").arg(cercato));
        return;
    }
    // The row found may lie past the rows known so far, and VaiARiga would then stop at the last
    // of them.
    if (modelloProprio_)
        modello_.Conta();
    VaiARiga(riga);
}

void ComandiLista::posiziona()
{
    if (!posiz_)
        return;
    bool ok = false;
    const int numero = posiz_->text().trimmed().toInt(&ok);
    int corrente = -1, totale = 0;
    // Counted before the check, or a valid number past the first page would be refused.
    if (modelloProprio_)
        modello_.Conta();
    PosizioneRighe(corrente, totale);
    // Text that is no number, 0 and anything above the total are refused alike, and the current
    // row stays.
    if (!ok || numero < 1 || numero > totale) {
        stato(QStringLiteral("Riga inesistente: le righe vanno da 1 a %1").arg(totale));
        mostraContatore();
        return;
    }
    VaiARiga(numero - 1);
    if (griglia_)
        griglia_->setFocus();
}

// Hands the row's key to the linked page and goes back to the caller. False means that no record
// was passed on and the bookmark is unchanged.
bool ComandiLista::Scegli(int riga)
{
    const QVariantMap chiave = modello_.ChiaveRiga(riga);
    if (chiave.isEmpty()) {
        stato(QStringLiteral("Nessun dato selezionato"));
        return false;
    }
    if (!comPag_) {
        stato(QStringLiteral("Nessuna maschera a cui passare il dato"));
        return false;
    }
    // The page may refuse the record; the list then stays open with its former bookmark.
    if (!comPag_->MostraRecord(chiave))
        return false;
    comPag_->ImpostaModoLista(1);
    chiaveSegnalibro_ = chiave;
    segnalibro_ = segnalibro(riga);
    // The window gets the bookmark before it is told to go back.
    if (finestra_)
        finestra_->ImpostaSegnalibro(segnalibro_);
    if (finestra_)
        finestra_->TornaChiamante();
    return true;
}

// Carries out a command by its name, ignoring case and outer spaces. False means only that the
// name is unknown: a command that fails shows its error and still answers true. "varkey" is
// recognised but does nothing.
bool ComandiLista::EseguiTasto(const QString &tasto)
{
    const QString t = tasto.trimmed().toLower();
    int corrente = -1, totale = 0;
    PosizioneRighe(corrente, totale);
    try {
        if (t == QLatin1String("ricerca"))
            ricerca();
        else if (t == QLatin1String("azzsel")) {
            // The boxes are emptied as well as the condition, so the filters on view agree with
            // the whole list being read.
            for (const auto &f : filtri_)
                if (f->casella)
                    f->casella->clear();
            Leggi(QString());
        } else if (t == QLatin1String("aggiorna"))
            aggiorna(corrente);
        else if (t == QLatin1String("inizio"))
            VaiARiga(0);
        else if (t == QLatin1String("fine")) {
            if (modelloProprio_)
                modello_.Conta();
            // Read again, because counting may have raised the total taken at the start. In an
            // empty list the -1 does no harm, as VaiARiga returns at once.
            PosizioneRighe(corrente, totale);
            VaiARiga(totale - 1);
        } else if (t == QLatin1String("precedente"))
            VaiARiga(corrente - 1);
        else if (t == QLatin1String("successiva") || t == QLatin1String("successivo")) {
            // Past the rows read so far the list goes on, once its rows are counted.
            if (modelloProprio_ && corrente + 1 >= totale)
                modello_.Conta();
            VaiARiga(corrente + 1);
        } else if (t == QLatin1String("seleziona"))
            Scegli(corrente);
        else if (t == QLatin1String("punta")) {
            // The key is what "vaia" looks for later, so the mark still finds its row after a sort
            // or a new reading; the text form goes to the window.
            chiaveSegnalibro_ = chiaveDi(corrente);
            segnalibro_ = segnalibro(corrente);
            if (finestra_)
                finestra_->ImpostaSegnalibro(segnalibro_);
        } else if (t == QLatin1String("vaia")) {
            const int riga = rigaDellaChiave(chiaveSegnalibro_);
            if (riga < 0)
                stato(QStringLiteral("Il dato del puntatore non è più nella lista"));
            else
                VaiARiga(riga);
        } else if (t == QLatin1String("posiz"))
            posiziona();
        else if (t == QLatin1String("varkey"))
            ;
        else if (t == QLatin1String("torna")) {
            if (finestra_)
                finestra_->TornaChiamante();
        } else if (t == QLatin1String("stampa")) {
            if (totale == 0)
                MostraMessaggio(msg_, QStringLiteral("Nessun dato da stampare"));
            else
                apriStampa();
        } else if (t == QLatin1String("trova") || t == QLatin1String("cerca"))
            trova(corrente);
        else if (t == QLatin1String("chiudi")) {
            if (finestra_)
                finestra_->ChiudiFrm();
        } else if (t == QLatin1String("menu")) {
            if (finestra_)
                finestra_->MenuFrm();
        } else
            return false;
    } catch (const ErroreVb &e) {
        mostraErrore(e);
    }
    return true;
}

bool ComandiLista::InvioNeiControlli()
{
    // The window's focused control, whether or not the window is the active one.
    QWidget *finestra = griglia_ ? griglia_->window() : nullptr;
    QWidget *attivo = finestra ? finestra->focusWidget() : QApplication::focusWidget();
    // Enter is taken only in the search text and the position box; elsewhere the answer is false,
    // so the caller can use the key. A box that was never set is null and cannot match the focused
    // control.
    if (!attivo || (attivo != cercaTesto_ && attivo != posiz_))
        return false;
    comandoDa(attivo, attivo == posiz_ ? QStringLiteral("Posiz") : QStringLiteral("Cerca"));
    return true;
}

bool ComandiLista::EscNellaStriscia()
{
    QWidget *finestra = griglia_ ? griglia_->window() : nullptr;
    QWidget *attivo = finestra ? finestra->focusWidget() : QApplication::focusWidget();
    // Esc closes the strip only while the focus is inside it; otherwise the key is left to the
    // caller.
    if (!strisciaRiquadro_ || !strisciaRiquadro_->isVisible() || !attivo
        || !strisciaRiquadro_->isAncestorOf(attivo))
        return false;
    strisciaRiquadro_->setVisible(false);
    // The focus must leave the hidden strip, and on the grid the arrows work at once.
    if (griglia_)
        griglia_->setFocus();
    return true;
}

// Finds the toolbar command for a letter key. The tool tips begin with their letter in brackets:
// key 82 looks for "(R)" and gives the object name of the first action that has it. Other keys, or
// no match, give an empty text.
QString ComandiLista::TastoPremuto(int keyCode) const
{
    if (!barra_ || keyCode < 'A' || keyCode > 'Z')
        return {};
    const QString lettera = QStringLiteral("(%1)").arg(QChar(keyCode));
    for (QAction *a : barra_->actions())
        if (a->toolTip().startsWith(lettera, Qt::CaseInsensitive))
            return a->objectName();
    return {};
}

void ComandiLista::DopoComando(const QString &tasto)
{
    Q_UNUSED(tasto)
    mostraContatore();
}

void ComandiLista::apriStampa()
{
    if (!ofrmComlinSTampa) {
        stato(QStringLiteral("La stampa della lista non è disponibile"));
        return;
    }
    FrmComlinStampa &dialogo = *ofrmComlinSTampa;
    // Set at every opening, since the dialog may still point to another list, and before Carica,
    // so that the dialog loads with this list in place.
    dialogo.ogComlin = this;
    dialogo.ofrmStampaInCorso = ofrmStampaInCorso;
    dialogo.Carica();
    QWidget *lista = griglia_ ? griglia_->window() : nullptr;
    // With a list window the dialog opens as its child. Without a grid, or when the grid is in the
    // dialog itself, there is no parent to give, and it is simply shown.
    if (lista && lista != &dialogo) {
        ApriFinestraFiglia(dialogo, *lista, {});
        return;
    }
    dialogo.show();
    dialogo.raise();
    dialogo.activateWindow();
}

// Prints the list with the given font, orientation and columns. False tells that the print gave no
// outcome or failed; an interrupted print has an outcome and answers true.
bool ComandiLista::AvviaStampa(QFont &font, int16_t piOrient, const QString &psColonne)
{
    try {
        // The rows are counted before the copy is made, so that the print does not stop at those
        // read so far.
        modello_.Conta();
        QList<int> nascoste;
        if (griglia_)
            for (int c = 0; c < modello_.columnCount(); ++c)
                if (griglia_->isColumnHidden(c))
                    nascoste.append(c);
        // The page carries the list's caption, as the operator sees it on the window.
        if (griglia_)
            ogSta_.titolo = griglia_->window()->windowTitle();
        // The print reads a copy of the list as it stands now: a preview left open while the
        // list is searched again goes on with the rows it was started on.
        const std::optional<EsitoStampa> esito = ogSta_.Stampa(
            std::shared_ptr<const QAbstractItemModel>(modello_.Copia()), nascoste, font, piOrient, psColonne);
        if (!esito)
            return false;
        // A print to the screen goes on in its preview, which tells how it stands.
        if (*esito == EsitoStampa::AVideo)
            return true;
        stato(QString::fromUtf8(*esito == EsitoStampa::Interrotta ? testistampalista::StampaInterrotta
                                                                  : testistampalista::StampaCompletata));
        // Written last, so the path of the file is what remains in the status line.
        if (!ogSta_.UltimoPdf().isEmpty())
            stato(QString::fromUtf8(testistampalista::PdfCreato) + u' ' + ogSta_.UltimoPdf());
    } catch (const ErroreVb &e) {
        // Nothing was printed (a file is written whole or not at all): the dialog may try again.
        mostraErrore(e);
        return false;
    }
    return true;
}

void ComandiLista::stato(const QString &testo)
{
    // Without a window the text is dropped, so methods can report before CollegaForm has been
    // called.
    if (finestra_)
        finestra_->MessaggioStato(testo);
}

void ComandiLista::mostraErrore(const ErroreVb &e)
{
    MostraErrore(msg_, e);
}

} // namespace pn
