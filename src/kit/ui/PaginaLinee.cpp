#include "kit/ui/PaginaLinee.h"

#include "common/ProteggiEvento.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "kit/ui/ColonnaControllo.h"
#include "kit/ui/DomandaBreve.h"
#include "kit/ui/IconeComandi.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/RicercaRighe.h"
#include "kit/ui/TestoControllo.h"
#include "kit/ui/ValoriCampo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/SalvatoNonAggiornato.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace pn {

namespace {

ErroreVb errore(int32_t numero, const QString &descrizione)
{
    return ErroreVb(numero, descrizione, QStringLiteral("PaginaLinee"));
}

QString minuscolo(const QString &t)
{
    return t.trimmed().toLower();
}

// The keys that change lines, refused in read-only mode.
bool cambiaLinee(const QString &t)
{
    return t == u"nuovo" || t == u"salva" || t == u"cancella" || t == u"annulla";
}

// The toolbar buttons that are the component's, enabled by whether their key acts.
constexpr const char *TastiComponente[] = { "Nuovo", "Salva", "Cancella", "Annulla", "VarKey", "Punta",
    "VaiA", "Inizio", "Posiz", "Fine", "Aggiorna", "Trova", "Copia", "Taglia" };

// An identity that tells no line: none, or a number 0 (lines are given them from 1).
bool senzaIdentita(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toString() == u"0";
}

const QString RipetereCancellazione
    = QStringLiteral("controllare le righe scelte e ripetere la cancellazione.");

bool navigazione(const QString &t)
{
    return t == u"inizio" || t == u"fine" || t == u"precedente" || t == u"successiva" || t == u"pageup"
        || t == u"pagedown";
}

} // namespace

QVariantList ValoriScelti(const QVariantList &pvArray, int colonna)
{
    QVariantList valori;
    for (const QVariant &riga : pvArray.value(1).toList())
        valori << riga.toList().value(colonna);
    return valori;
}

PaginaLinee::PaginaLinee(SinkMessaggi &messaggi, QObject *parent)
    : QObject(parent)
    , msg_(messaggi)
{ }

PaginaLinee::~PaginaLinee() = default;

void PaginaLinee::ImpostaContesto(const Contesto &contesto)
{
    contesto_ = &contesto;
    if (formatoImporti_.isEmpty())
        formatoImporti_ = contesto.monDitta.formImp;
}

void PaginaLinee::ImpostaTabella(const QString &tabella)
{
    const Tabella *t = catalogo().tabella(tabella);
    if (!t)
        throw errore(
            errori::ElementoNonTrovato, QStringLiteral("La tabella %1 non è nel catalogo.").arg(tabella));
    tabella_ = t->nome;
}

void PaginaLinee::ImpostaBarra(QToolBar *barra)
{
    if (barra_)
        barra_->removeEventFilter(this);
    barra_ = barra;
    azioniDaTrovare_ = true;
    if (barra_)
        barra_->installEventFilter(this);
    aggiornaBarra();
}

void PaginaLinee::ImpostaModoGriglia(int16_t modo)
{
    if (modo != 0)
        throw errore(
            errori::ArgomentoNonValido, QStringLiteral("Modo della griglia non previsto: %1").arg(modo));
    if (!griglia_)
        return;
    griglia_->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    griglia_->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void PaginaLinee::ImpostaImmagini()
{
    if (barra_)
        ImmaginiBarra(*barra_);
}

bool PaginaLinee::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == barra_ && (evento->type() == QEvent::ChildAdded || evento->type() == QEvent::ChildRemoved))
        azioniDaTrovare_ = true;
    return QObject::eventFilter(oggetto, evento);
}

void PaginaLinee::aggiornaBarra()
{
    if (!barra_)
        return;
    if (azioniDaTrovare_) {
        azioni_.clear();
        for (const char *k : TastiComponente)
            if (QAction *a = barra_->findChild<QAction *>(QLatin1String(k)))
                azioni_.emplace_back(minuscolo(QLatin1String(k)), a);
        azioniDaTrovare_ = false;
    }
    for (const auto &[k, a] : azioni_)
        if (a)
            a->setEnabled(tastoAttivo(k));
}

void PaginaLinee::ChiediEvento(OpLinee operazione, bool chiedi)
{
    const auto codice = static_cast<int16_t>(operazione);
    richiesti_.removeAll(codice);
    if (chiedi)
        richiesti_ << codice;
}

CampoLinea &PaginaLinee::DefinisciCampo(const QString &colonna, QWidget *controllo,
    const QString &descrizione, int16_t chiave, const QString &predefinito, double lunghezza, int16_t obbligo,
    const QString &formato)
{
    const Colonna &col = ColonnaDelControllo(tabella_, colonna, controllo, lunghezza,
        QStringLiteral("Tabella delle righe non impostata."), QStringLiteral("PaginaLinee"));
    auto campo = std::make_unique<CampoLinea>();
    campo->colonna = col.nome;
    campo->controllo = controllo;
    campo->descrizione = descrizione.isEmpty() ? col.nome : descrizione;
    campo->chiave = chiave;
    campo->osAzzCampo = predefinito;
    campo->lunghezza = lunghezza;
    campo->oiObblig = obbligo;
    campo->formato = formato;
    campo->tipo = col.tipo;
    campi_.push_back(std::move(campo));
    return *campi_.back();
}

void PaginaLinee::Collega(FinestraLinee &finestra, DbConn &conn, const QString &chiaveConn)
{
    finestra_ = &finestra;
    conn_ = &conn;
    chiaveConn_ = chiaveConn;
    const Tabella *t = catalogo().tabella(tabella_);
    if (!t)
        throw errore(errori::ElementoNonTrovato, QStringLiteral("Tabella delle righe non impostata."));
    QStringList colonne;
    for (const Colonna &c : t->colonne)
        colonne << c.nome;
    QList<int> chiave;
    for (const QString &k : t->chiave)
        chiave << static_cast<int>(colonne.indexOf(k));
    sorgente_ = std::make_unique<SorgenteTabella>(conn, chiaveConn, tabella_, colonne, chiave);
    for (auto &c : campi_)
        c->indice = static_cast<int>(colonne.indexOf(c->colonna));
    modello_ = std::make_unique<ModelloLinee>(*sorgente_);
    for (int i = 0; i < colonne.size(); ++i)
        if (sorgente_->Tipo(i) == TipoCampo::Importo)
            modello_->ImpostaFormato(i, formatoImporti_);
    for (auto &c : campi_)
        if (!c->formato.isEmpty())
            modello_->ImpostaFormato(c->indice, c->formato);
    if (griglia_) {
        if (vista_) {
            vista_->setSourceModel(modello_.get());
            griglia_->setModel(vista_);
        } else {
            griglia_->setModel(modello_.get());
        }
        ImpostaModoGriglia(0);
        connect(griglia_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &attuale, const QModelIndex &) {
                if (caricando_ || !attuale.isValid())
                    return;
                const int r = attuale.row();
                ProteggiEvento([this, r] { suRigaGriglia(r); });
            });
    }
    finestra_->PersColonne();
    nascondiChiavi();
    modello_->ImpostaCriteri(finestra_->PrepSql());
    modello_->Ricarica();
    finestra_->DatRefresh();
    nascondiChiavi();
    if (modello_->rowCount() > 0)
        mostra(0);
    else
        mostraNessuna();
}

void PaginaLinee::ImpostaFormatoImporti(const QString &formato)
{
    formatoImporti_ = formato;
    if (!modello_)
        return;
    for (int i = 0; i < sorgente_->Colonne().size(); ++i)
        if (sorgente_->Tipo(i) == TipoCampo::Importo)
            modello_->ImpostaFormato(i, formato);
}

void PaginaLinee::controllaCollegata() const
{
    if (!finestra_ || !conn_ || !sorgente_)
        throw errore(
            errori::OggettoNonImpostato, QStringLiteral("Le righe non sono collegate alla finestra."));
}

void PaginaLinee::ImpostaVista(QAbstractProxyModel *vista)
{
    vista_ = vista;
}

QModelIndex PaginaLinee::indiceGriglia(int riga) const
{
    if (!griglia_ || !griglia_->model())
        return modello_->index(riga, 0);
    // A cell of a hidden column is never scrolled to, and the key columns are hidden: the cell is
    // taken in the column shown at the grid's left edge, so the grid moves only up or down.
    const QAbstractItemModel &m = *griglia_->model();
    int colonna = griglia_->columnAt(0);
    if (colonna < 0 || griglia_->isColumnHidden(colonna)) {
        colonna = 0;
        while (colonna < m.columnCount() - 1 && griglia_->isColumnHidden(colonna))
            ++colonna;
    }
    return m.index(riga, colonna);
}

int PaginaLinee::trovaLinea(const RigaSorgente &valori, int vicino) const
{
    const int r = modello_->TrovaRiga(valori);
    const int col = identita_.isEmpty() ? -1 : colonna(identita_);
    // A line stored without an identity (by a program that gives none) is told by its key alone.
    if (col < 0 || senzaIdentita(valori.value(col)))
        return r;
    const QVariant id = valori.value(col);
    const auto stessa = [&](int riga) {
        if (!modello_->Carica(riga))
            return false;
        const QVariant v = modello_->Riga(riga).value(col);
        return !v.isNull() && !id.isNull() && v == id;
    };
    if (r >= 0 && stessa(r))
        return r;
    // Lines renumbered meanwhile moved it a few places at most: looked for near where it was.
    const int totale = modello_->rowCount();
    vicino = std::clamp(vicino, 0, std::max(totale - 1, 0));
    for (int d = 0; vicino - d >= 0 || vicino + d < totale; ++d) {
        if (vicino - d >= 0 && stessa(vicino - d))
            return vicino - d;
        if (d > 0 && vicino + d < totale && stessa(vicino + d))
            return vicino + d;
    }
    return -1;
}

int PaginaLinee::colonna(const QString &nome) const
{
    if (!sorgente_)
        return -1;
    const QStringList &c = sorgente_->Colonne();
    for (int i = 0; i < c.size(); ++i)
        if (c[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// --- callbacks -----------------------------------------------------------------------------------

bool PaginaLinee::prima(OpLinee op, QVariantList pvArray, QString &rifiuto)
{
    if (!chiesto(op))
        return true;
    while (pvArray.size() < 3)
        pvArray << QVariant();
    QVariant pvRit;
    const QVariant r = finestra_->PersLPaPri(op, pvRit, pvArray);
    if (r.toInt() != 1)
        return true;
    const QString testo = pvRit.toString();
    if (CampoLinea *c = Ricalcola(testo); c && c->controllo) {
        c->controllo->setFocus();
        rifiuto = QStringLiteral("Correggere il campo %1").arg(c->descrizione);
    } else if (!testo.isEmpty() && testo != QLatin1String("1")) {
        rifiuto = testo;
    } else {
        rifiuto = QStringLiteral("Operazione rifiutata");
    }
    return false;
}

void PaginaLinee::dopo(OpLinee op, QVariantList pvArray, QVariant pvRit)
{
    if (!chiesto(op))
        return;
    while (pvArray.size() < 3)
        pvArray << QVariant();
    finestra_->PersLPaDop(op, pvRit, pvArray);
}

// --- commands ------------------------------------------------------------------------------------

QString PaginaLinee::EseguiTasto(const QString &tasto)
{
    controllaCollegata();
    const QString t = minuscolo(tasto);
    // After the command the buttons follow the state; "Chiudi" may have taken the component away.
    struct BarraDopo
    {
        QPointer<PaginaLinee> p;
        ~BarraDopo()
        {
            if (p)
                p->aggiornaBarra();
        }
    } barraDopo { this };
    // Any key reads again the grid that a refresh could not; a key that does not act in the state
    // it leaves does nothing more. A delete asked on the old rows is not done on the new ones.
    // A key of the component does nothing while a window the editor opened holds it.
    if (QString r = Trattenuta(); !r.isEmpty() && TastoAttivo(tasto))
        return r;
    const bool daRileggere = rileggere_;
    if (QString r = rileggiSeSospesa(); !r.isEmpty())
        return r;
    if (daRileggere && t == u"cancella" && stato_ != 2)
        return rifiutoRilette(RipetereCancellazione);
    if (!TastoAttivo(tasto))
        return {};
    try {
        if (t == u"nuovo")
            return nuovo();
        if (t == u"salva")
            return salva();
        if (t == u"annulla")
            return annulla();
        if (t == u"cancella")
            return cancella();
        if (t == u"aggiorna")
            return aggiorna();
        if (t == u"trova")
            return trova();
        if (t == u"posiz")
            return posiziona();
        if (t == u"punta")
            return punta();
        if (t == u"vaia")
            return vaiA();
        if (t == u"chiudi")
            return chiudi();
        if (t == u"menu") {
            finestra_->MenuFrm();
            return {};
        }
        if (navigazione(t)) {
            const int passo = griglia_ && griglia_->isVisible() ? std::max(1,
                                  griglia_->viewport()->height()
                                          / std::max(1, griglia_->verticalHeader()->defaultSectionSize())
                                      - 1)
                                                                : 10;
            const int da = riga_ < 0 ? (rigaPrimaNuova_ < 0 ? 0 : rigaPrimaNuova_) : riga_;
            int verso = 0;
            if (t == u"inizio")
                verso = 0;
            else if (t == u"fine")
                verso = modello_->rowCount() - 1;
            else if (t == u"precedente")
                verso = stato_ == 2 ? da : da - 1;
            else if (t == u"successiva")
                verso = stato_ == 2 ? da : da + 1;
            else if (t == u"pageup")
                verso = std::max(0, da - passo);
            else {
                modello_->Carica(da + passo);
                verso = std::min(modello_->rowCount() - 1, da + passo);
            }
            return naviga(verso);
        }
    } catch (const ErroreVb &e) {
        MostraErrore(msg_, e, AvvisoNonSalvata());
        return e.descrizione;
    }
    return {};
}

bool PaginaLinee::TastoAttivo(const QString &tasto) const
{
    return tastoAttivo(minuscolo(tasto));
}

bool PaginaLinee::tastoAttivo(const QString &t) const
{
    if (abilitato_ == 0 && cambiaLinee(t))
        return false;
    if (t == u"nuovo" || t == u"aggiorna" || t == u"chiudi" || t == u"menu")
        return true;
    if (t == u"salva" || t == u"annulla")
        return stato_ == 1 || stato_ == 2;
    if (t == u"cancella")
        return stato_ == 1 || stato_ == 2;
    // "Copia" and "Taglia" mark stored lines: the window acts on them, then the component.
    if (t == u"punta" || t == u"copia" || t == u"taglia")
        return stato_ == 1;
    if (t == u"vaia")
        return !segnalibro_.isEmpty();
    if (navigazione(t) || t == u"trova" || t == u"posiz")
        return modello_ && modello_->rowCount() > 0;
    return false;
}

QString PaginaLinee::TastoPremuto(int keyCode) const
{
    QString tasto;
    switch (keyCode) {
    case 'N':
        tasto = QStringLiteral("Nuovo");
        break;
    case 'S':
        tasto = QStringLiteral("Salva");
        break;
    case 'C':
        tasto = QStringLiteral("Cancella");
        break;
    case 'A':
        tasto = QStringLiteral("Annulla");
        break;
    case 'I':
        tasto = QStringLiteral("Inizio");
        break;
    case 'F':
        tasto = QStringLiteral("Fine");
        break;
    case 'G':
        tasto = QStringLiteral("Aggiorna");
        break;
    case 'T':
        tasto = QStringLiteral("Trova");
        break;
    case 'P':
        tasto = QStringLiteral("Punta");
        break;
    case 'V':
        tasto = QStringLiteral("VaiA");
        break;
    case 'H':
        tasto = QStringLiteral("Chiudi");
        break;
    case 'M':
        tasto = QStringLiteral("Menu");
        break;
    case 'X':
        tasto = QStringLiteral("Taglia");
        break;
    case 'O':
        tasto = QStringLiteral("Copia");
        break;
    case 'W':
        // The window's own key: its button, enabled while lines are marked, says whether it acts.
        return QStringLiteral("Incolla");
    case 33:
        tasto = QStringLiteral("PageUp");
        break;
    case 34:
        tasto = QStringLiteral("PageDown");
        break;
    case 38:
        tasto = QStringLiteral("Precedente");
        break;
    case 40:
        tasto = QStringLiteral("Successiva");
        break;
    default:
        return {};
    }
    return TastoAttivo(tasto) ? tasto : QString();
}

QString PaginaLinee::prepara()
{
    const QString sospeso = TestoInSospeso();
    if (sospeso.isEmpty() || sospeso == u"-2")
        return {};
    if (sospeso == u"-1")
        return {}; // a new line with nothing typed is dropped by the move that follows
    if (QString r = salva(); !r.isEmpty())
        return r;
    // The save opened a window that holds the editor (the payment grid of a line that pays due
    // dates): what was to follow the save does not run under it.
    return Trattenuta();
}

QString PaginaLinee::Trattenuta() const
{
    if (!finestra_ || !finestra_->Trattenuta())
        return {};
    return QStringLiteral("Una finestra aperta dalle righe è in attesa: chiuderla e ripetere il comando");
}

QString PaginaLinee::nuovo()
{
    if (stato_ == 2 && TestoInSospeso() == u"-1") {
        finestra_->MessaggioStato(QStringLiteral("La riga nuova è ancora vuota: scriverne i dati"));
        return {};
    }
    if (QString r = prepara(); !r.isEmpty())
        return r;
    QString rifiuto;
    if (!prima(OpLinee::NuovaRiga, {}, rifiuto))
        return rifiuto;
    if (stato_ != 2)
        rigaPrimaNuova_ = riga_;
    ++caricando_;
    for (auto &c : campi_)
        ImpostaTestoControllo(c->controllo, c->osAzzCampo);
    --caricando_;
    riga_ = -1;
    prendiBase();
    dopo(OpLinee::NuovaRiga, {});
    impostaStato(2);
    contatore();
    return {};
}

QString PaginaLinee::ControllaRiga(bool mostra)
{
    for (auto &c : campi_) {
        const QString testo = TestoControllo(c->controllo);
        if (testo.trimmed().isEmpty()) {
            if (c->oiObblig != 0) {
                if (mostra && c->controllo)
                    c->controllo->setFocus();
                return QStringLiteral("Il campo %1 è obbligatorio").arg(c->descrizione);
            }
            continue;
        }
        if (const QString rifiuto = rifiutoCampo(*c); !rifiuto.isEmpty()) {
            if (mostra && c->controllo)
                c->controllo->setFocus();
            return rifiuto;
        }
    }
    return {};
}

QString PaginaLinee::rifiutoCampo(const CampoLinea &c) const
{
    const QString testo = TestoControllo(c.controllo);
    if (testo.trimmed().isEmpty())
        return {};
    const auto v = ValoreDaTesto(testo, c.tipo);
    if (v && EntroLunghezza(*v, c.tipo, c.lunghezza))
        return {};
    return QStringLiteral("Il valore del campo %1 non è valido").arg(c.descrizione)
        + MotivoRifiuto(testo, c.tipo, c.lunghezza);
}

QString PaginaLinee::RifiutoCampo(const QString &colonna) const
{
    for (auto &c : campi_)
        if (c->colonna.compare(colonna, Qt::CaseInsensitive) == 0)
            return rifiutoCampo(*c);
    throw errore(errori::ElementoNonTrovato, QStringLiteral("Campo %1 non definito.").arg(colonna));
}

void PaginaLinee::RequisitoRiga(RequisitoScrittura requisito, std::function<QString()> rifiuta)
{
    requisito_ = std::move(requisito);
    rifiutaRequisito_ = std::move(rifiuta);
}

QString PaginaLinee::salva()
{
    if (stato_ != 1 && stato_ != 2)
        return {};
    DbConn::Salvataggio salvataggio(*conn_);
    if (stato_ == 1 && TestoInSospeso().isEmpty()) {
        finestra_->MessaggioStato(QStringLiteral("Nessuna modifica da salvare"));
        return {};
    }
    if (QString r = ControllaRiga(true); !r.isEmpty()) {
        finestra_->MessaggioStato(r);
        return r;
    }
    QString rifiuto;
    requisito_.reset();
    if (!prima(OpLinee::ControllaRiga, {}, rifiuto) || !prima(OpLinee::SalvaRiga, {}, rifiuto))
        return rifiuto;

    const bool nuova = stato_ == 2;
    // The lines chosen besides the one saved stay chosen: the operator saves a change to go on with
    // them (a cut refused until the line is saved, a delete of lines the change left out).
    const std::vector<LineaScelta> scelte = nuova ? std::vector<LineaScelta>() : sceltaOltreMostrata();
    const std::optional<RequisitoScrittura> requisito = nuova ? std::nullopt : std::move(requisito_);
    requisito_.reset();
    RigaSorgente valori(static_cast<int>(sorgente_->Colonne().size()));
    if (!nuova)
        valori = modello_->Riga(riga_);
    else
        for (const CriterioRicerca &c : finestra_->PrepSql())
            if (c.operatore == OperatoreRicerca::Uguale) {
                const int i = colonna(c.colonna);
                if (i >= 0)
                    valori[i] = c.valore;
            }
    for (auto &c : campi_) {
        const auto v = ValoreDaTesto(TestoControllo(c->controllo), c->tipo);
        valori[c->indice] = v ? *v : QVariant();
    }
    const RigaSorgente chiaveVecchia = nuova ? RigaSorgente() : modello_->Riga(riga_);
    const int numero = sorgente_->Chiave().last();
    QString esito;
    try {
        Transazione trans(*conn_, chiaveConn_);
        if (requisitoUnita_)
            requisitoUnita_();
        if (nuova && numerazione_ && valori.value(numero).toLongLong() == 0) {
            valori[numero] = QVariant::fromValue(sorgente_->UltimoNumero(numero, valori) + 1);
            if (CampoLinea *c = Ricalcola(sorgente_->Colonne().at(numero))) {
                ++caricando_;
                ImpostaTestoControllo(c->controllo, TestoDaValore(valori[numero], c->tipo, c->formato));
                --caricando_;
            }
        }
        if (!prima(OpLinee::ScriviRiga, {}, rifiuto))
            return rifiuto;
        // A changed line is written by its key over the values it was shown with, in one
        // statement: a line another user changed meanwhile is refused, one gone is told so.
        if (nuova)
            sorgente_->PreparaScrittura(nullptr);
        else
            sorgente_->PreparaModifica(chiaveVecchia, requisito ? &*requisito : nullptr);
        try {
            sorgente_->Scrivi(valori);
        } catch (const ErroreVb &e) {
            if (nuova || e.numero != errori::RecordEliminato)
                throw;
            throw errore(errori::NessunRecordCorrente, QStringLiteral("La riga non è più in archivio."));
        }
        dopo(OpLinee::ScriviRiga, {});
        trans.conferma();
    } catch (const ErroreVb &e) {
        // A commit whose answer the lost link took: the line may be in the books or not. It is not
        // left typed, to be saved a second time; the grid, read again once the server answers,
        // shows which.
        if (EsitoConfermaIncerto(e) && conn_->Profondita(chiaveConn_) == 0) {
            try {
                dopo(OpLinee::SalvaRiga, {}, e.descrizione);
            } catch (const ErroreVb &) {
                // the window's own refresh met the same fault
            }
            const QString testo = FraseEsitoIncerto(QStringLiteral("la riga"));
            nonAggiornata(testo, nuova ? valori : RigaSorgente());
            return testo;
        }
        // The requisite's refusal is the window's own, told now that the unit of work is undone.
        if (e.numero == errori::RequisitoMancante && rifiutaRequisito_)
            if (const QString r = rifiutaRequisito_(); !r.isEmpty()) {
                dopo(OpLinee::SalvaRiga, {}, r);
                return r;
            }
        MostraErrore(msg_, e, QStringLiteral("Riga non salvata: "));
        dopo(OpLinee::SalvaRiga, {}, e.descrizione);
        return e.descrizione;
    }
    // The line is in the books from here on: what follows only shows it.
    bool detto = false;
    try {
        auto letta = sorgente_->RigaScritta();
        if (!letta)
            letta = sorgente_->Leggi(valori);
        const RigaSorgente scritta = letta ? *letta : valori;
        if (nuova)
            modello_->InserisciRiga(scritta);
        else
            modello_->AggiornaRiga(riga_, scritta);
        detto = true;
        dopo(OpLinee::SalvaRiga, {}, QString());
        // The window's callback may have read the lines again (an insertion renumbers those after
        // it): the saved line is found again by its key.
        int r = modello_->TrovaRiga(scritta);
        if (vaiRiga_ > 0 && modello_->Carica(vaiRiga_ - 1))
            r = vaiRiga_ - 1;
        mostra(r < 0 ? std::max(riga_, 0) : r);
        scegliDiNuovo(scelte);
    } catch (const ErroreVb &e) {
        // Inside a caller's unit of work the line goes or stays with it: nothing is saved yet.
        if (conn_->Profondita(chiaveConn_) > 0)
            throw;
        if (!detto)
            try {
                dopo(OpLinee::SalvaRiga, {}, QString());
            } catch (const ErroreVb &) {
                // the window's own refresh met the same fault, told below
            }
        nonAggiornata(FraseSalvatoNonAggiornato(QStringLiteral("La riga è stata salvata"), e), valori);
    }
    return esito;
}

// A unit of work committed and the refresh after it failed (the server link lost): no line stays
// current, neither the typed one, which the operator would save again, nor a stale row; the
// operator is told that the work is saved, and the grid is read again at the next command.
void PaginaLinee::nonAggiornata(const QString &testo, const RigaSorgente &daMostrare)
{
    rileggere_ = true;
    daMostrare_ = daMostrare;
    try {
        mostraNessuna();
    } catch (const ErroreVb &) {
        // the state is none already; the window's refresh comes with the grid's
    }
    finestra_->MessaggioStato(testo);
    MostraMessaggio(msg_, testo);
}

// The grid read again after a refresh that failed, the line saved then made current, before any
// command. While the server is still away the command waits with the grid, and the operator reads
// why: nothing is said unsaved that the earlier save committed.
QString PaginaLinee::rileggiSeSospesa()
{
    if (!rileggere_ && !tenuteDaRileggere_)
        return {};
    try {
        if (!rileggere_) {
            RileggiTenute();
            return {};
        }
        AggiornaLista();
        rileggere_ = tenuteDaRileggere_ = false;
        const RigaSorgente daMostrare = std::exchange(daMostrare_, {});
        if (stato_ != 2 && !daMostrare.isEmpty())
            if (const int r = modello_->TrovaRiga(daMostrare); r >= 0)
                mostra(r);
    } catch (const ErroreVb &e) {
        const QString testo = FraseRigheNonLette(e);
        finestra_->MessaggioStato(testo);
        MostraMessaggio(msg_, testo);
        return testo;
    }
    return {};
}

QString PaginaLinee::annulla()
{
    if (stato_ == 2) {
        const int r = rigaPrimaNuova_ >= 0 && rigaPrimaNuova_ < modello_->rowCount()
            ? rigaPrimaNuova_
            : modello_->rowCount() - 1;
        if (r >= 0)
            mostra(r);
        else
            mostraNessuna();
        return {};
    }
    if (stato_ == 1) {
        if (TestoInSospeso().isEmpty())
            finestra_->MessaggioStato(QStringLiteral("Nessuna modifica da annullare"));
        mostra(riga_);
    }
    return {};
}

QList<int> PaginaLinee::righeSelezionate() const
{
    QList<int> righe;
    if (griglia_ && griglia_->selectionModel())
        for (const QModelIndex &i : griglia_->selectionModel()->selectedRows())
            righe << i.row();
    std::sort(righe.begin(), righe.end());
    righe.erase(std::unique(righe.begin(), righe.end()), righe.end());
    return righe;
}

QString PaginaLinee::rifiutoRilette(const QString &ripetere)
{
    const QString testo
        = QStringLiteral("Le righe sono state lette di nuovo dopo l'errore e possono essere cambiate: ")
        + ripetere;
    finestra_->MessaggioStato(testo);
    MostraMessaggio(msg_, testo);
    return testo;
}

std::vector<PaginaLinee::LineaScelta> PaginaLinee::sceltaOltreMostrata() const
{
    const QList<int> righe = righeSelezionate();
    if (righe.isEmpty() || righe == QList<int> { riga_ })
        return {};
    std::vector<LineaScelta> scelte;
    for (int r : righe)
        if (modello_->Carica(r))
            scelte.push_back({ r, modello_->Riga(r) });
    return scelte;
}

bool PaginaLinee::stessaLinea(const RigaSorgente &a, const RigaSorgente &b) const
{
    const int col = identita_.isEmpty() ? -1 : colonna(identita_);
    return chiaveDi(a) == chiaveDi(b) && (col < 0 || a.value(col) == b.value(col));
}

void PaginaLinee::scegliDiNuovo(const std::vector<LineaScelta> &scelte)
{
    if (scelte.empty() || !griglia_ || !griglia_->selectionModel())
        return;
    QItemSelection scelta;
    for (const auto &[riga, valori] : scelte) {
        // Where it was, unless the grid was read again meanwhile and the line has moved.
        int r = riga;
        if (!modello_->Carica(r) || !stessaLinea(modello_->Riga(r), valori))
            r = trovaLinea(valori, riga);
        if (r >= 0)
            scelta.select(indiceGriglia(r), indiceGriglia(r));
    }
    griglia_->selectionModel()->select(
        scelta, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString PaginaLinee::sospesaFuoriScelta()
{
    if (stato_ != 1 || riga_ < 0)
        return {};
    const QString sospeso = TestoInSospeso();
    if (sospeso.isEmpty() || sospeso == u"-1" || sospeso == u"-2")
        return {};
    const QList<int> righe = righeSelezionate();
    if (righe.isEmpty() || righe.contains(riga_))
        return {};
    // Saved as a move saves it; the save keeps the lines chosen, also when the payment grid it
    // opened now holds the editor (the delete then stops, asked again once the grid is closed).
    return RisolviInSospeso();
}

QString PaginaLinee::RilettePrimaDi(const QString &ripetere)
{
    controllaCollegata();
    if (QString r = Trattenuta(); !r.isEmpty())
        return r;
    const bool daRileggere = rileggere_;
    if (QString r = rileggiSeSospesa(); !r.isEmpty())
        return r;
    return daRileggere ? rifiutoRilette(ripetere) : QString();
}

QString PaginaLinee::PrimaDiCancellare()
{
    if (QString r = RilettePrimaDi(RipetereCancellazione); !r.isEmpty())
        return r;
    return sospesaFuoriScelta();
}

QString PaginaLinee::cancella()
{
    if (stato_ == 2)
        return annulla();
    // Nothing typed on the line shown goes silently with a delete of other lines.
    if (QString r = sospesaFuoriScelta(); !r.isEmpty())
        return r;
    QList<int> righe = righeSelezionate();
    if (righe.isEmpty())
        righe << riga_;
    // The lines chosen, taken whole before the first of them goes: once one is deleted the rows
    // after it stand one place higher, and a row read then by its place would be another line.
    const std::vector<RigaSorgente> scelte = righeScelte(righe);
    DbConn::Salvataggio salvataggio(*conn_);
    QString rifiuto;
    if (!prima(OpLinee::Cancella, { righe.size(), elencoDi(scelte) }, rifiuto))
        return rifiuto;
    try {
        Transazione trans(*conn_, chiaveConn_);
        if (requisitoUnita_)
            requisitoUnita_();
        for (const RigaSorgente &riga : scelte) {
            const QVariantList chiave = chiaveDi(riga);
            if (!prima(OpLinee::RigaTolta, { chiave }, rifiuto))
                return rifiuto;
            sorgente_->Cancella(riga);
            dopo(OpLinee::RigaTolta, { chiave });
        }
        trans.conferma();
    } catch (const ErroreVb &e) {
        MostraErrore(msg_, e, QStringLiteral("Righe non cancellate: "));
        dopo(OpLinee::Cancella, { righe.size(), elencoDi(scelte) }, e.descrizione);
        return e.descrizione;
    }
    try {
        dopo(OpLinee::Cancella, { righe.size(), elencoDi(scelte) }, QString());
        const int primo = righe.first();
        modello_->ImpostaCriteri(finestra_->PrepSql());
        modello_->Ricarica();
        finestra_->DatRefresh();
        nascondiChiavi();
        modello_->Carica(primo);
        if (modello_->rowCount() == 0)
            mostraNessuna();
        else
            mostra(std::min(primo, modello_->rowCount() - 1));
    } catch (const ErroreVb &e) {
        if (conn_->Profondita(chiaveConn_) > 0)
            throw;
        nonAggiornata(
            FraseSalvatoNonAggiornato(righe.size() == 1 ? QStringLiteral("La riga è stata cancellata")
                                                        : QStringLiteral("Le righe sono state cancellate"),
                e),
            {});
    }
    return {};
}

std::vector<RigaSorgente> PaginaLinee::righeScelte(const QList<int> &righe) const
{
    std::vector<RigaSorgente> scelte;
    scelte.reserve(static_cast<size_t>(righe.size()));
    for (int r : righe) {
        if (!modello_->Carica(r))
            throw errore(errori::NessunRecordCorrente,
                QStringLiteral("La riga %1 non è più tra le righe: nessuna riga cancellata.").arg(r + 1));
        scelte.push_back(modello_->Riga(r));
    }
    return scelte;
}

QVariantList PaginaLinee::chiaveDi(const RigaSorgente &riga) const
{
    QVariantList chiave;
    for (int k : sorgente_->Chiave())
        chiave << riga.value(k);
    return chiave;
}

QVariantList PaginaLinee::elencoDi(const std::vector<RigaSorgente> &righe)
{
    QVariantList elenco;
    for (const RigaSorgente &r : righe)
        elenco << QVariant(QVariantList(r));
    return elenco;
}

QString PaginaLinee::naviga(int destinazione)
{
    if (QString r = prepara(); !r.isEmpty())
        return r;
    if (destinazione < 0 || !modello_->Carica(destinazione)) {
        finestra_->MessaggioStato(
            destinazione < 0 ? QStringLiteral("Prima riga") : QStringLiteral("Ultima riga"));
        if (stato_ == 2 && rigaPrimaNuova_ >= 0 && TestoInSospeso() == u"-1")
            mostra(rigaPrimaNuova_);
        return {};
    }
    if (destinazione == riga_ && stato_ == 1) {
        finestra_->MessaggioStato(
            destinazione == 0 ? QStringLiteral("Prima riga") : QStringLiteral("Ultima riga"));
        return {};
    }
    mostra(destinazione);
    return {};
}

QString PaginaLinee::aggiorna()
{
    if (QString r = prepara(); !r.isEmpty())
        return r;
    AggiornaLista();
    finestra_->MessaggioStato(QStringLiteral("Righe aggiornate"));
    return {};
}

// The row a search or a move starts from: the current line, or the one current before a new line.
int PaginaLinee::rigaDiPartenza() const
{
    return riga_ >= 0 ? riga_ : rigaPrimaNuova_;
}

QString PaginaLinee::trova()
{
    if (QString r = prepara(); !r.isEmpty())
        return r;
    const auto testo = DomandaBreve(griglia_ ? griglia_->window() : nullptr, QStringLiteral("Trova"),
        QStringLiteral("Testo da cercare nelle righe seguenti:"), testoCercato_);
    if (!testo || testo->isEmpty())
        return {};
    testoCercato_ = *testo;
    // The rows searched are read as the search reaches them.
    const int r = griglia_ ? RigaSuccessivaConTesto(
                      *griglia_, rigaDiPartenza(), *testo, [this](int riga) { modello_->Carica(riga); })
                           : -1;
    if (r < 0 || !modello_->Carica(r)) {
        finestra_->MessaggioStato(QStringLiteral("Nessuna riga seguente contiene \"%1\"").arg(*testo));
        return {};
    }
    mostra(r);
    return {};
}

QString PaginaLinee::posiziona()
{
    if (QString r = prepara(); !r.isEmpty())
        return r;
    const int totale = modello_->rowCount();
    const int attuale = rigaDiPartenza();
    const auto testo = DomandaBreve(griglia_ ? griglia_->window() : nullptr, QStringLiteral("Posiziona"),
        QStringLiteral("Numero della riga (da 1 a %1):").arg(totale),
        attuale >= 0 ? QString::number(attuale + 1) : QString(), true);
    if (!testo || testo->isEmpty())
        return {};
    bool ok = false;
    const int numero = testo->toInt(&ok);
    if (!ok || numero < 1 || numero > totale) {
        finestra_->MessaggioStato(
            QStringLiteral("La riga %1 non esiste: le righe sono %2").arg(*testo).arg(totale));
        return {};
    }
    mostra(numero - 1);
    return {};
}

QString PaginaLinee::punta()
{
    segnalibro_ = modello_->Riga(riga_);
    finestra_->ovfrmBookmark(Segnalibro());
    finestra_->MessaggioStato(QStringLiteral("Riga %1 segnata: \"Vai a\" vi ritorna").arg(riga_ + 1));
    return {};
}

QString PaginaLinee::Segnalibro() const
{
    QStringList chiave;
    if (!segnalibro_.isEmpty() && sorgente_)
        for (int k : sorgente_->Chiave())
            chiave << segnalibro_.value(k).toString();
    return chiave.join(u'|');
}

QString PaginaLinee::vaiA()
{
    if (QString r = prepara(); !r.isEmpty())
        return r;
    const int r = modello_->TrovaRiga(segnalibro_);
    if (r < 0) {
        finestra_->MessaggioStato(QStringLiteral("La riga segnata non è più tra le righe"));
        return {};
    }
    mostra(r);
    return {};
}

void PaginaLinee::AggiornaLista()
{
    controllaCollegata();
    const RigaSorgente attuale = riga_ >= 0 ? modello_->Riga(riga_) : RigaSorgente();
    const bool nuova = stato_ == 2;
    modello_->ImpostaCriteri(finestra_->PrepSql());
    modello_->Ricarica();
    finestra_->DatRefresh();
    nascondiChiavi();
    if (nuova)
        return;
    int r = -1;
    if (!attuale.isEmpty())
        r = trovaLinea(attuale, riga_);
    if (r < 0 && modello_->rowCount() > 0)
        r = std::min(std::max(riga_, 0), modello_->rowCount() - 1);
    if (r >= 0)
        mostra(r);
    else
        mostraNessuna();
}

void PaginaLinee::RileggiTenute()
{
    controllaCollegata();
    tenuteDaRileggere_ = true;
    // A stored line the operator is changing keeps the values it was shown with, which its save is
    // compared with: a change another user made to it meanwhile is still refused.
    const bool inModifica = stato_ == 1 && riga_ >= 0 && !TestoInSospeso().isEmpty();
    const RigaSorgente mostrata = inModifica ? modello_->Riga(riga_) : RigaSorgente();
    if (!modello_->RileggiTenute()) {
        // Lines added or taken away: the grid is read again, once no line is being changed.
        if (!inModifica) {
            AggiornaLista();
            tenuteDaRileggere_ = false;
        }
        return;
    }
    tenuteDaRileggere_ = false;
    if (inModifica) {
        modello_->AggiornaRiga(riga_, mostrata);
    } else if (stato_ == 1 && riga_ >= 0) {
        const RigaSorgente valori = modello_->Riga(riga_);
        for (size_t i = 0; i < campi_.size(); ++i)
            if (testoDi(*campi_[i], valori) != testiBase_.value(static_cast<int>(i))) {
                // The same line shown again, not a move: the grid keeps the lines the operator
                // chose and where he scrolled, as after a move he makes in it.
                const QScopedValueRollback<int> comeDallaGriglia(dallaGriglia_, dallaGriglia_ + 1);
                mostra(riga_);
                break;
            }
    }
}

QString PaginaLinee::chiudi()
{
    if (!PuoChiudere())
        return QStringLiteral("La riga corrente non è salvata: salvarla o annullarla prima di chiudere");
    modoUscita_ = 1;
    finestra_->ChiudiFrm();
    return {};
}

bool PaginaLinee::PuoChiudere()
{
    const QString s = TestoInSospeso();
    if (s.isEmpty() || s == u"-1" || s == u"-2")
        return true;
    if (finestra_)
        finestra_->MessaggioStato(QStringLiteral("La riga corrente non è salvata"));
    return false;
}

// --- state and page ------------------------------------------------------------------------------

QString PaginaLinee::TestoInSospeso(int16_t quali) const
{
    Q_UNUSED(quali)
    if (abilitato_ == 0)
        return QStringLiteral("-2");
    if (stato_ != 1 && stato_ != 2)
        return {};
    QStringList cambiati;
    for (size_t i = 0; i < campi_.size(); ++i)
        if (TestoControllo(campi_[i]->controllo) != testiBase_.value(static_cast<int>(i)))
            cambiati << campi_[i]->colonna;
    if (stato_ == 2 && cambiati.isEmpty())
        return QStringLiteral("-1");
    return cambiati.join(u',');
}

QString PaginaLinee::RisolviInSospeso()
{
    controllaCollegata();
    try {
        return prepara();
    } catch (const ErroreVb &e) {
        MostraErrore(msg_, e, AvvisoNonSalvata());
        return e.descrizione;
    }
}

QString PaginaLinee::AvvisoNonSalvata() const
{
    const QString sospeso = TestoInSospeso();
    if (sospeso.isEmpty() || sospeso == u"-1" || sospeso == u"-2")
        return {};
    return QStringLiteral("Riga non salvata: i suoi valori sono ancora nei campi. ");
}

void PaginaLinee::mostra(int riga)
{
    // A row the lines no longer hold (they were read again meanwhile): the last one they hold.
    if (!modello_->Carica(riga)) {
        if (modello_->rowCount() == 0) {
            mostraNessuna();
            return;
        }
        riga = modello_->rowCount() - 1;
    }
    const int16_t prima = stato_;
    riga_ = riga;
    const RigaSorgente &valori = modello_->Riga(riga);
    ++caricando_;
    for (auto &c : campi_)
        ImpostaTestoControllo(c->controllo, testoDi(*c, valori));
    if (griglia_ && griglia_->selectionModel())
        rigaNellaGriglia(riga);
    --caricando_;
    prendiBase();
    stato_ = 1;
    rigaPrimaNuova_ = -1;
    contatore();
    applicaAbilitazione();
    dopo(OpLinee::LineaMostrata, {});
    dopo(OpLinee::ColoreNormale, {});
    if (prima != 1)
        dopo(OpLinee::StatoCambiato, { 1 });
}

QString PaginaLinee::testoDi(const CampoLinea &campo, const RigaSorgente &valori) const
{
    QString formato = campo.formato;
    if (formato.isEmpty() && campo.tipo == TipoCampo::Importo)
        formato = formatoImporti_;
    return TestoDaValore(valori.value(campo.indice), campo.tipo, formato, true);
}

void PaginaLinee::mostraNessuna()
{
    riga_ = -1;
    ++caricando_;
    for (auto &c : campi_)
        ImpostaTestoControllo(c->controllo, {});
    --caricando_;
    prendiBase();
    contatore();
    impostaStato(0);
}

void PaginaLinee::impostaStato(int16_t stato)
{
    if (stato == stato_)
        return;
    stato_ = stato;
    applicaAbilitazione();
    dopo(OpLinee::StatoCambiato, { stato });
}

void PaginaLinee::prendiBase()
{
    testiBase_.clear();
    for (auto &c : campi_)
        testiBase_ << TestoControllo(c->controllo);
}

void PaginaLinee::contatore()
{
    if (!contatore_)
        return;
    const QString testo
        = QStringLiteral("%1 / %2")
              .arg(stato_ == 2 || riga_ < 0 ? modello_->rowCount() + (stato_ == 2 ? 1 : 0) : riga_ + 1)
              .arg(modello_->rowCount() + (stato_ == 2 ? 1 : 0));
    if (auto *l = qobject_cast<QLabel *>(contatore_.data()))
        l->setText(testo);
    else if (auto *e = qobject_cast<QLineEdit *>(contatore_.data()))
        e->setText(testo);
}

void PaginaLinee::applicaAbilitazione()
{
    const bool attivi = abilitato_ != 0 && (stato_ == 1 || stato_ == 2);
    for (auto &c : campi_)
        if (c->controllo)
            c->controllo->setEnabled(attivi);
    aggiornaBarra();
}

void PaginaLinee::LetturaScrittura(int16_t abilitato)
{
    abilitato_ = abilitato;
    applicaAbilitazione();
}

// The grid stands on the line shown. Moved by a command, it chooses that line alone, and a Shift
// and a click then extends the choice from it. Moved by the operator in the grid (a click, a key),
// the choice is the one the click or the key makes: Ctrl and a click adds a line to it.
void PaginaLinee::rigaNellaGriglia(int riga)
{
    QItemSelectionModel &scelta = *griglia_->selectionModel();
    const QModelIndex i = indiceGriglia(riga);
    if (dallaGriglia_ > 0) {
        if (scelta.currentIndex().row() != riga)
            scelta.setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        return;
    }
    griglia_->setCurrentIndex(i);
    scelta.select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    griglia_->scrollTo(i);
}

void PaginaLinee::suRigaGriglia(int riga)
{
    if (riga == riga_ && stato_ == 1)
        return;
    QString r;
    {
        const QScopedValueRollback<int> dallaGriglia(dallaGriglia_, dallaGriglia_ + 1);
        r = naviga(riga);
    }
    if (!r.isEmpty() && griglia_ && riga_ >= 0) {
        // The line could not be left: the grid goes back to it, and once more after the click or
        // the key that moved it has made its own choice of rows.
        const auto torna = [this, attesa = riga_] {
            if (!griglia_ || riga_ != attesa)
                return;
            ++caricando_;
            rigaNellaGriglia(riga_);
            --caricando_;
        };
        torna();
        QTimer::singleShot(0, this, torna);
    }
}

void PaginaLinee::ImpostaRecordset(int riga)
{
    if (riga > 0 && modello_ && modello_->Carica(riga - 1) && griglia_ && griglia_->selectionModel()) {
        ++caricando_;
        griglia_->selectionModel()->setCurrentIndex(indiceGriglia(riga - 1), QItemSelectionModel::NoUpdate);
        --caricando_;
    }
}

// --- fields --------------------------------------------------------------------------------------

CampoLinea *PaginaLinee::Ricalcola(const QString &colonna)
{
    for (auto &c : campi_)
        if (c->colonna.compare(colonna, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

QVariant PaginaLinee::ValoreCampo(const QString &colonna) const
{
    for (auto &c : campi_)
        if (c->colonna.compare(colonna, Qt::CaseInsensitive) == 0) {
            const auto v = ValoreDaTesto(TestoControllo(c->controllo), c->tipo);
            return v ? *v : QVariant();
        }
    throw errore(errori::ElementoNonTrovato, QStringLiteral("Campo %1 non definito.").arg(colonna));
}

void PaginaLinee::RiformattaCampo(const QString &colonna)
{
    if (RifiutoCampo(colonna).isEmpty())
        ImpostaValoreCampo(colonna, ValoreCampo(colonna));
}

QString PaginaLinee::TestoCampo(const QString &colonna) const
{
    for (auto &c : campi_)
        if (c->colonna.compare(colonna, Qt::CaseInsensitive) == 0)
            return TestoControllo(c->controllo);
    throw errore(errori::ElementoNonTrovato, QStringLiteral("Campo %1 non definito.").arg(colonna));
}

void PaginaLinee::ImpostaValoreCampo(const QString &colonna, const QVariant &valore)
{
    CampoLinea *c = Ricalcola(colonna);
    if (!c)
        throw errore(errori::ElementoNonTrovato, QStringLiteral("Campo %1 non definito.").arg(colonna));
    QString formato = c->formato;
    if (formato.isEmpty() && c->tipo == TipoCampo::Importo)
        formato = formatoImporti_;
    ImpostaTestoControllo(c->controllo, TestoDaValore(valore, c->tipo, formato, true));
}

// --- grid columns --------------------------------------------------------------------------------

void PaginaLinee::AllineaColonna(const QString &nome, Qt::Alignment allineamento)
{
    if (const int c = colonna(nome); c >= 0)
        modello_->ImpostaAllineamento(c, allineamento);
}

void PaginaLinee::DecimaliColonna(const QString &nome, int decimali)
{
    const int c = colonna(nome);
    if (c < 0 || !TipoNumerico(sorgente_->Tipo(c)))
        return;
    QString formato = QStringLiteral("#,##0");
    if (decimali > 0)
        formato += u'.' + QString(decimali, u'0');
    modello_->ImpostaFormato(c, formato);
}

void PaginaLinee::LarghezzaColonna(const QString &nome, int pixel)
{
    if (const int c = colonna(nome); c >= 0 && griglia_)
        griglia_->setColumnWidth(c, pixel);
}

// The key of the working lines (year, number, line, level) is the component's to keep: the grid
// never shows it, whatever columns the window or the operator choose.
void PaginaLinee::nascondiChiavi()
{
    if (!griglia_ || !griglia_->model())
        return;
    const QAbstractItemModel &m = *griglia_->model();
    for (int c = 0; c < m.columnCount(); ++c) {
        const QString nome = m.headerData(c, Qt::Horizontal, ModelloLinee::RuoloNome).toString();
        for (const char *chiave : { "Anno", "NumReg", "RigReg", "RigLiv" })
            if (nome.compare(QLatin1String(chiave), Qt::CaseInsensitive) == 0)
                griglia_->setColumnHidden(c, true);
    }
}

void PaginaLinee::NascondiColonna(const QString &nome, bool nascosta)
{
    if (const int c = colonna(nome); c >= 0 && griglia_)
        griglia_->setColumnHidden(c, nascosta);
}

void PaginaLinee::ColonnaNonPers(const QString &nome, bool fissa)
{
    nonPersonali_.removeAll(nome.toLower());
    if (fissa)
        nonPersonali_ << nome.toLower();
}

bool PaginaLinee::ColonnaPersonale(const QString &nome) const
{
    return colonna(nome) >= 0 && !nonPersonali_.contains(nome.toLower());
}

// --- options -------------------------------------------------------------------------------------

QVariant PaginaLinee::LeggiOpzione(const QString &nome, int16_t tipo) const
{
    Q_UNUSED(tipo)
    const QString n = nome.toLower();
    if (opzioni_.contains(n))
        return opzioni_.value(n);
    if (n == u"msgann")
        return QStringLiteral("S");
    return {};
}

void PaginaLinee::ScriviOpzione(const QString &nome, int16_t tipo, const QVariant &valore)
{
    Q_UNUSED(tipo)
    opzioni_[nome.toLower()] = valore;
}

} // namespace pn
