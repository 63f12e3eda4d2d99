// The page-command component: set-up, fields and their values, options, and the plumbing of the
// callbacks. The commands are in PaginaComandiTasti.cpp, the save, delete and duplicate in
// PaginaComandiScrittura.cpp.

#include "kit/ui/PaginaComandi.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "kit/ui/ColonnaControllo.h"
#include "kit/ui/IconeComandi.h"
#include "kit/ui/TestoControllo.h"
#include "kit/ui/ValoriCampo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"

#include <QAction>
#include <QLineEdit>
#include <QPalette>
#include <QToolBar>
#include <QWidget>
#include <cmath>

namespace pn {

namespace {

// The colour number holds red in its lowest byte, then green, then blue: 0x0080FF gives red 255,
// green 128, blue 0. The masks drop what lies above the third byte.
QColor coloreVb(int32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Builds the error without raising it; the callers throw what it returns.
ErroreVb errore(int32_t numero, const QString &descrizione)
{
    return ErroreVb(numero, descrizione, QStringLiteral("PaginaComandi"));
}

} // namespace

PaginaComandi::PaginaComandi(SinkMessaggi &messaggi, QObject *parent)
    : QObject(parent)
    , msg_(messaggi)
{
    // These go in without passing through ScriviOpzione, so the names must already be trimmed and
    // in lower case, the form in which both option methods look them up.
    opzioni_.insert(QStringLiteral("msgann"), QStringLiteral("S"));
    opzioni_.insert(QStringLiteral("inmuovi"), QStringLiteral("N"));
}

PaginaComandi::~PaginaComandi() = default;

// --- set-up ----------------------------------------------------------------------------------------

void PaginaComandi::ImpostaContesto(const Contesto &contesto)
{
    contesto_ = &contesto;
    // The colours are copied: a later change in the context reaches the fields only when this
    // method is called again.
    coloreTesto_ = contesto.glColoreTesto;
    coloreDisab_ = contesto.glColoreDisab;
    coloreErrore_ = contesto.glColoreErrore;
    coloreSfondo_ = contesto.glColoreSfondo;
    for (auto &c : campi_)
        tinteggia(*c);
}

// The table comes before its fields: setting it drops the fields defined so far, and with them the
// references DefinisciCampo returned. An unknown name raises before anything is cleared, so the
// page then keeps its former table and fields.
void PaginaComandi::ImpostaTabella(const QString &tabella)
{
    const Tabella *t = catalogo().tabella(tabella);
    if (!t)
        throw errore(
            errori::ElementoNonTrovato, QStringLiteral("La tabella %1 non è nel catalogo.").arg(tabella));
    tabella_ = t->nome;
    campi_.clear();
    testiBase_.clear();
    sorgente_.reset();
}

void PaginaComandi::ChiediEvento(OpPagina operazione, bool chiedi)
{
    const auto codice = static_cast<int16_t>(operazione);
    // Removing first keeps one entry per operation however often it is asked for, and is all that
    // withdrawing a request needs.
    richiesti_.removeAll(codice);
    if (chiedi)
        richiesti_ << codice;
}

// Replaces the earlier list with the numbers of a comma-separated text. Parts that are no number
// are passed over: "12, 7,x" gives 12 and 7.
void PaginaComandi::ImpostaErroriRiprova(const QString &errori)
{
    erroriRiprova_.clear();
    for (const QString &parte : errori.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int32_t n = parte.trimmed().toInt(&ok);
        if (ok)
            erroriRiprova_ << n;
    }
}

// Adds a field at the end of campi_. Its place there is also its index in testiBase_, in the
// record source's columns and in the rows of values, so these must stay in step. The reference
// returned stays good while further fields are added, as each one lives in its own allocation;
// ImpostaTabella ends it.
CampoPagina &PaginaComandi::DefinisciCampo(const QString &colonna, QWidget *controllo,
    const QString &descrizione, int16_t chiave, const QString &predefinito, double lunghezza, int16_t obbligo,
    const QString &formato, const QString &operatore)
{
    const Colonna &col = ColonnaDelControllo(tabella_, colonna, controllo, lunghezza,
        QStringLiteral("Tabella della pagina non impostata."), QStringLiteral("PaginaComandi"));
    auto campo = std::make_unique<CampoPagina>();
    campo->colonna = col.nome;
    campo->controllo = controllo;
    campo->descrizione = descrizione;
    campo->chiave = chiave;
    campo->predefinito = predefinito;
    campo->lunghezza = lunghezza;
    campo->oiObblig = obbligo;
    campo->formato = formato;
    // Only "like*", in either case and with blanks around it, selects the search by beginning; any
    // other operator, an empty one included, means equality.
    campo->operatore = operatore.trimmed().compare(QLatin1String("like*"), Qt::CaseInsensitive) == 0
        ? OperatoreRicerca::Inizia
        : OperatoreRicerca::Uguale;
    campo->tipo = col.tipo;
    // Taken before the pointer is moved into campi_, for the change handler to hold. Growth of the
    // vector moves the owning pointers, not the field itself, so this address stays right.
    CampoPagina *p = campo.get();
    TestoSenzaModellatura(controllo);
    // Only a line edit counts as reporting its changes. The text of other controls is never taken
    // as known and is read from the control whenever it is needed.
    p->avvisaCambi = qobject_cast<QLineEdit *>(controllo) != nullptr;
    SuCambioControllo(controllo, p->ascolto.get(), [this, p] {
        // Set even while the component itself is writing, since the text kept in testiBase_ is out
        // of date whoever changed the control. What follows the test below is for changes from
        // outside a load.
        p->testoNuovo = true;
        if (caricando_)
            return;
        toccata_ = true;
        // A field marked as wrong loses its error colour at the first change, before the new text
        // has been checked.
        if (p->inErrore) {
            p->inErrore = false;
            tinteggia(*p);
        }
    });
    campi_.push_back(std::move(campo));
    // The text found in the control at definition is the first base that CampiCambiati compares
    // with.
    testiBase_ << TestoControllo(controllo);
    tinteggia(*p);
    // A source already built lacks the new column; the next call of sorgente builds it again from
    // the full list.
    sorgente_.reset();
    return *p;
}

void PaginaComandi::ImpostaCampoChiave(QWidget *controllo)
{
    campoChiave_ = controllo;
}

void PaginaComandi::ImpostaCampoData(QWidget *controllo)
{
    campoData_ = controllo;
}

void PaginaComandi::ImpostaColoreTesto(int32_t colore)
{
    coloreTesto_ = colore;
    for (auto &c : campi_)
        tinteggia(*c);
}

void PaginaComandi::ImpostaColoreDisab(int32_t colore)
{
    coloreDisab_ = colore;
    for (auto &c : campi_)
        tinteggia(*c);
}

void PaginaComandi::ImpostaColoreErrore(int32_t colore)
{
    coloreErrore_ = colore;
    for (auto &c : campi_)
        tinteggia(*c);
}

void PaginaComandi::ImpostaColoreSfondo(int32_t colore)
{
    coloreSfondo_ = colore;
    for (auto &c : campi_)
        tinteggia(*c);
}

// Keeps the addresses of the window, the connection and the list, not copies, so they must live as
// long as the page uses them.
void PaginaComandi::Collega(
    FinestraPagina &finestra, DbConn &conn, const QString &chiaveConn, ListaPagina *lista)
{
    finestra_ = &finestra;
    conn_ = &conn;
    chiaveConn_ = chiaveConn;
    lista_ = lista;
    // Without this, sorgente would return the source built on the earlier connection.
    sorgente_.reset();
    sorgente(); // the registered key is checked against the table's now, not at the first command
    applicaAbilitazione();
    applicaBarra();
}

void PaginaComandi::ImpostaBarra(const QString &programma, QToolBar *barra)
{
    programma_ = programma;
    barra_ = barra;
    // The standard buttons show the component's images.
    if (barra)
        ImmaginiBarra(*barra);
    applicaBarra();
}

// Builds the record source at the first need and then returns the same one until the table, the
// fields or the connection change. The columns follow the order of campi_, and the key is given as
// positions: with the first and third of three fields in the key, it is 0 and 2. Raises when the
// page is not connected.
SorgenteRecord &PaginaComandi::sorgente()
{
    if (sorgente_)
        return *sorgente_;
    controllaCollegata();
    QStringList colonne;
    QList<int> chiave;
    for (size_t i = 0; i < campi_.size(); ++i) {
        colonne << campi_[i]->colonna;
        if (campi_[i]->chiave != 0)
            chiave << static_cast<int>(i);
    }
    sorgente_ = std::make_unique<SorgenteTabella>(*conn_, chiaveConn_, tabella_, colonne, chiave);
    return *sorgente_;
}

void PaginaComandi::controllaCollegata() const
{
    if (!finestra_ || !conn_)
        throw errore(errori::OggettoNonImpostato, QStringLiteral("La pagina non è collegata alla finestra."));
}

// --- fields --------------------------------------------------------------------------------------

CampoPagina *PaginaComandi::CampiPagina(const QString &colonna)
{
    // The match ignores case; a name that is no field gives null, which rifiutoSu relies on to
    // pass over unknown names.
    for (auto &c : campi_)
        if (c->colonna.compare(colonna, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

CampoPagina *PaginaComandi::campoDelControllo(const QWidget *controllo) const
{
    for (const auto &c : campi_)
        if (c->controllo == controllo)
            return c.get();
    return nullptr;
}

// The form for callers that need a field: where campoDelControllo gives null, this raises.
CampoPagina &PaginaComandi::CampoDaControllo(const QWidget *controllo)
{
    if (CampoPagina *c = campoDelControllo(controllo))
        return *c;
    throw errore(errori::ElementoNonTrovato, QStringLiteral("Il controllo non è un campo della pagina."));
}

void PaginaComandi::tinteggia(CampoPagina &campo)
{
    QPalette p = campo.controllo->palette();
    const QColor testo = coloreVb(coloreTesto_);
    // The text colour is set group by group so that a disabled control keeps a colour of its own;
    // the background below is one for every group.
    p.setColor(QPalette::Active, QPalette::Text, testo);
    p.setColor(QPalette::Inactive, QPalette::Text, testo);
    p.setColor(QPalette::Disabled, QPalette::Text, coloreVb(coloreDisab_));
    p.setColor(QPalette::Base, coloreVb(campo.inErrore ? coloreErrore_ : coloreSfondo_));
    campo.controllo->setPalette(p);
}

void PaginaComandi::segnaErrore(CampoPagina *campo, bool inErrore)
{
    // Accepts null, and leaves the palette alone when the mark does not change.
    if (!campo || campo->inErrore == inErrore)
        return;
    campo->inErrore = inErrore;
    tinteggia(*campo);
}

void PaginaComandi::AbilitaCampi(int16_t stato)
{
    // Reduced to 0 or 1 because the other methods compare it with 1: a state of -1 enables too.
    abilitati_ = stato != 0 ? 1 : 0;
    applicaAbilitazione();
}

// In search mode the answer is 0 even with the fields enabled, because what is typed there is a
// search and not a record.
int16_t PaginaComandi::StatoPagina() const
{
    return modo_ != ModoPagina::Ricerca && abilitati_ == 1 ? 1 : 0;
}

void PaginaComandi::BloccaCampo(CampoPagina &campo, bool bloccato)
{
    // The block is kept in search mode too but has no effect there; it counts when abilita next
    // runs in another mode.
    campo.bloccato = bloccato;
    abilita(campo);
}

void PaginaComandi::applicaAbilitazione()
{
    for (auto &c : campi_)
        abilita(*c);
}

void PaginaComandi::abilita(CampoPagina &campo)
{
    // In search mode every field is open, blocked ones included. In the other modes a block wins;
    // then a key field is open unless a record is being shown, whatever AbilitaCampi said, and the
    // remaining fields follow AbilitaCampi.
    bool abilitato = true;
    if (modo_ != ModoPagina::Ricerca)
        abilitato
            = !campo.bloccato && (campo.chiave != 0 ? modo_ != ModoPagina::Visualizza : abilitati_ == 1);
    if (campo.controllo->isEnabled() != abilitato)
        campo.controllo->setEnabled(abilitato);
}

void PaginaComandi::applicaBarra()
{
    if (!barra_)
        return;
    const bool ricerca = modo_ == ModoPagina::Ricerca;
    const bool mostrato = modo_ == ModoPagina::Visualizza;
    const bool nuovo = modo_ == ModoPagina::Inserimento || modo_ == ModoPagina::Duplicazione;
    // Moving through records and listing them need a search or a shown record, so they are off
    // while a new one is being entered. Deleting needs a shown record. VarKey is off in every
    // mode.
    const QList<QPair<QString, bool>> stati = {
        { QStringLiteral("Ricerca"), true },
        { QStringLiteral("Salva"), mostrato || nuovo },
        { QStringLiteral("Cancella"), mostrato },
        { QStringLiteral("Annulla"), true },
        { QStringLiteral("Duplica"), mostrato || modo_ == ModoPagina::Duplicazione },
        { QStringLiteral("VarKey"), false },
        { QStringLiteral("Lista"), ricerca || mostrato },
        { QStringLiteral("ListaInd"), ricerca || mostrato },
        { QStringLiteral("ListaAvanti"), ricerca || mostrato },
        { QStringLiteral("Inizio"), ricerca || mostrato },
        { QStringLiteral("Precedente"), ricerca || mostrato },
        { QStringLiteral("Successivo"), ricerca || mostrato },
        { QStringLiteral("Fine"), ricerca || mostrato },
        { QStringLiteral("Chiudi"), true },
        { QStringLiteral("Menu"), true },
    };
    for (QAction *a : barra_->actions()) {
        // An action is known by its data when it has some, otherwise by its object name. One that
        // matches no entry of the table keeps its state.
        const QString chiave = a->data().isValid() ? a->data().toString() : a->objectName();
        for (const auto &[tasto, abilitato] : stati)
            if (chiave.compare(tasto, Qt::CaseInsensitive) == 0)
                a->setEnabled(abilitato);
    }
}

// Chooses where the focus belongs: first the field last refused, if it can be used. Then, in a
// search, the key control or the first key field; in other modes, the data control or the first
// field outside the key, if enabled. Failing these it is the first field, even a disabled one, and
// null only when the page has no fields.
QWidget *PaginaComandi::ControlloAttivo() const
{
    if (campoRifiutato_ && campoRifiutato_->isEnabled())
        return campoRifiutato_;
    if (modo_ == ModoPagina::Ricerca) {
        if (campoChiave_)
            return campoChiave_;
        for (const auto &c : campi_)
            if (c->chiave != 0)
                return c->controllo;
    } else {
        if (campoData_ && campoData_->isEnabled())
            return campoData_;
        for (const auto &c : campi_)
            if (c->chiave == 0 && c->controllo->isEnabled())
                return c->controllo;
    }
    return campi_.empty() ? nullptr : campi_.front()->controllo;
}

// Gives the form in which texts are compared: two texts that read as the same value come out
// alike, so a different way of writing a number is no change. Text columns are compared as they
// stand, and so is a text that cannot be read as a value.
QString PaginaComandi::formaNormale(const CampoPagina &campo, const QString &testo) const
{
    if (campo.tipo == TipoCampo::Testo)
        return testo;
    const auto v = ValoreDaTesto(testo, campo.tipo);
    return v ? TestoDaValore(*v, campo.tipo, {}, true) : testo;
}

// Makes the present texts the base for later comparisons; from here CampiCambiati answers empty
// until something is touched again.
void PaginaComandi::prendiBase()
{
    // Each text takes the place of the last one kept, without the list being built anew.
    testiBase_.resize(static_cast<qsizetype>(campi_.size()));
    for (size_t i = 0; i < campi_.size(); ++i) {
        CampoPagina &c = *campi_[i];
        // A text reported as unchanged is already in testiBase_, so the control is not asked for
        // it again.
        if (c.testoNuovo || !c.avvisaCambi)
            testiBase_[static_cast<qsizetype>(i)] = TestoControllo(c.controllo);
        c.testoNuovo = false;
    }
    toccata_ = false;
}

// True when testiBase_ holds exactly what the control shows now, so that testoCampo and
// scriviCampo can do without the control. The index is checked because the list can be shorter
// than the fields until prendiBase resizes it.
bool PaginaComandi::testoNoto(size_t i) const
{
    const CampoPagina &c = *campi_[i];
    return c.avvisaCambi && !c.testoNuovo && static_cast<qsizetype>(i) < testiBase_.size();
}

QString PaginaComandi::testoCampo(size_t i) const
{
    return testoNoto(i) ? testiBase_.at(static_cast<qsizetype>(i)) : TestoControllo(campi_[i]->controllo);
}

void PaginaComandi::scriviCampo(size_t i, const QString &testo)
{
    // Skips the write when the control is known to show this text already; otherwise the control
    // is written, whatever it holds.
    if (testoNoto(i) && testiBase_.at(static_cast<qsizetype>(i)) == testo)
        return;
    ImpostaTestoControllo(campi_[i]->controllo, testo);
}

bool PaginaComandi::cambiata() const
{
    return !CampiCambiati().isEmpty();
}

// Only lets CampiCambiati go on to compare; a field still counts as changed only if its text
// differs from the base. Calls made during a load are ignored.
void PaginaComandi::CampoCambiato()
{
    if (!caricando_)
        toccata_ = true;
}

QString PaginaComandi::CampiCambiati(int16_t) const
{
    // Spares the comparison when nothing was touched. Once touched, the texts decide: a field
    // altered and then put back is not listed.
    if (!toccata_)
        return {};
    QStringList cambiati;
    for (size_t i = 0; i < campi_.size(); ++i) {
        const CampoPagina &c = *campi_[i];
        // A field with no base yet is compared with an empty text.
        const QString base = i < static_cast<size_t>(testiBase_.size())
            ? testiBase_.at(static_cast<qsizetype>(i))
            : QString();
        if (formaNormale(c, TestoControllo(c.controllo)) != formaNormale(c, base))
            cambiati << c.colonna;
    }
    return cambiati.join(u',');
}

void PaginaComandi::ImpostaValoreCampo(CampoPagina &campo, bool perModifica)
{
    const auto v = ValoreDaTesto(TestoControllo(campo.controllo), campo.tipo);
    // A text that is no value, or an empty value, stays as typed; refusing it is left to
    // ControllaCampo.
    if (!v || v->isNull())
        return;
    // While this is above zero the change handler neither marks the page as touched nor clears an
    // error. It is a count and not a flag, so a load inside another does not end the outer one.
    ++caricando_;
    ImpostaTestoControllo(campo.controllo, TestoDaValore(*v, campo.tipo, campo.formato, perModifica));
    --caricando_;
}

// Checks one field and reports on the status line, without a message box and without moving the
// focus. A good value is written back in the field's format.
bool PaginaComandi::ControllaCampo(CampoPagina &campo)
{
    const QString nome = campo.descrizione.isEmpty() ? campo.colonna : campo.descrizione;
    const QString testo = TestoControllo(campo.controllo);
    const auto v = ValoreDaTesto(testo, campo.tipo);
    if (!v || !EntroLunghezza(*v, campo.tipo, campo.lunghezza)) {
        segnaErrore(&campo, true);
        const QString motivo = MotivoRifiuto(testo, campo.tipo, campo.lunghezza);
        // A text that reads as a value but got no reason from MotivoRifiuto is reported as too
        // long; in the other cases the reason, if there is one, follows the field's name.
        stato(v && motivo.isEmpty() ? QStringLiteral("Valore troppo lungo: ") + nome
                                    : QStringLiteral("Valore non valido: ") + nome + motivo);
        return false;
    }
    ++caricando_;
    if (!v->isNull())
        ImpostaTestoControllo(campo.controllo, TestoDaValore(*v, campo.tipo, campo.formato));
    --caricando_;
    // The mark is cleared here because the change handler ignores the rewriting above while
    // caricando_ is raised.
    segnaErrore(&campo, false);
    return true;
}

// Reads every field into a row of values; false, with the reason, at the first that is no value
// of its column or is too long.
bool PaginaComandi::leggiPagina(RigaSorgente &riga, QString *motivo)
{
    // On a refusal the row keeps the values read before the refused field, so callers must use it
    // only when the answer is true.
    riga = RigaSorgente(static_cast<int>(campi_.size()));
    for (size_t i = 0; i < campi_.size(); ++i) {
        CampoPagina &c = *campi_[i];
        const QString nome = c.descrizione.isEmpty() ? c.colonna : c.descrizione;
        const QString testo = TestoControllo(c.controllo);
        const auto v = ValoreDaTesto(testo, c.tipo);
        if (!v || !EntroLunghezza(*v, c.tipo, c.lunghezza)) {
            const QString perche = MotivoRifiuto(testo, c.tipo, c.lunghezza);
            if (motivo)
                *motivo = v && perche.isEmpty()
                    ? QStringLiteral("Valore troppo lungo nel campo ") + nome
                    : QStringLiteral("Valore non valido nel campo ") + nome + perche;
            // Remembered so that ControlloAttivo gives this control when the caller moves the
            // focus.
            campoRifiutato_ = c.controllo;
            segnaErrore(&c, true);
            return false;
        }
        riga[static_cast<int>(i)] = *v;
    }
    return true;
}

// The lenient counterpart of leggiPagina: a text that is no value leaves its place in the row as
// it was created, and no field is marked or refused.
RigaSorgente PaginaComandi::rigaDallaPagina() const
{
    RigaSorgente riga(static_cast<int>(campi_.size()));
    for (size_t i = 0; i < campi_.size(); ++i) {
        const auto v = ValoreDaTesto(TestoControllo(campi_[i]->controllo), campi_[i]->tipo);
        if (v)
            riga[static_cast<int>(i)] = *v;
    }
    return riga;
}

// The checks of the page before a save: required fields filled, every value valid.
bool PaginaComandi::controllaPagina(bool obbligatori)
{
    // The required fields are gone through before any value is read, so an empty required field is
    // reported ahead of an invalid value, even one in an earlier field.
    for (auto &c : campi_) {
        const QString testo = TestoControllo(c->controllo);
        const QString nome = c->descrizione.isEmpty() ? c->colonna : c->descrizione;
        // A blank key box is no gap while the component numbers new records itself.
        const bool numerata = numerazione_ && modo_ != ModoPagina::Visualizza && c->controllo == campoChiave_;
        if (obbligatori && c->oiObblig != 0 && testo.trimmed().isEmpty() && !numerata) {
            segnaErrore(c.get(), true);
            campoRifiutato_ = c->controllo;
            MostraMessaggio(msg_, QStringLiteral("Campo obbligatorio: ") + nome);
            if (QWidget *w = ControlloAttivo())
                w->setFocus();
            return false;
        }
    }
    // The row is read only for its checks and then dropped.
    RigaSorgente riga;
    QString motivo;
    if (!leggiPagina(riga, &motivo)) {
        MostraMessaggio(msg_, motivo);
        if (QWidget *w = ControlloAttivo())
            w->setFocus();
        return false;
    }
    return true;
}

// --- options -------------------------------------------------------------------------------------

QVariant PaginaComandi::LeggiOpzione(const QString &nome, int16_t) const
{
    // A name never written gives an invalid value, not an error.
    return opzioni_.value(nome.trimmed().toLower());
}

void PaginaComandi::ScriviOpzione(const QString &nome, int16_t, const QVariant &valore)
{
    opzioni_.insert(nome.trimmed().toLower(), valore);
}

// --- callbacks -----------------------------------------------------------------------------------

namespace {

// A before-callback's answer that refuses: a number other than 0, or a text (a column name).
bool rifiuta(const QVariant &pvRit)
{
    if (!pvRit.isValid() || pvRit.isNull())
        return false;
    if (pvRit.typeId() == QMetaType::QString) {
        const QString s = pvRit.toString().trimmed();
        if (s.isEmpty())
            return false;
        // A text that is a number counts as that number: "0" accepts and "5" refuses. Any other
        // text, such as a column's name, refuses.
        bool ok = false;
        const int n = s.toInt(&ok);
        return ok ? n != 0 : true;
    }
    if (pvRit.typeId() == QMetaType::Bool)
        return pvRit.toBool();
    return pvRit.toInt() != 0;
}

// Stricter than rifiuta: only a result equal to 1 refuses. A 2 does not, nor does the text "1".
bool risultatoRifiuta(const QVariant &risultato)
{
    return risultato.isValid() && !risultato.isNull() && risultato.typeId() != QMetaType::QString
        && risultato.toInt() == 1;
}

} // namespace

// Asks the window before an operation and tells whether it may go on; one that was not asked for
// through ChiediEvento goes on at once. When this gives false the caller must stop, as the page
// may by now belong to another command.
bool PaginaComandi::prima(OpPagina op, QVariantList &pvArray)
{
    if (!chiesto(op))
        return true;
    QVariant pvRit;
    // Taken before the callback, the only moment at which a command run from inside it can still
    // be told apart.
    const unsigned generazione = generazione_;
    const QVariant risultato = finestra_->PersPagPri(op, pvRit, pvArray);
    if (generazione_ != generazione)
        return false; // the callback ran a command of its own, which replaced this one
    if (rifiuta(pvRit) || risultatoRifiuta(risultato)) {
        rifiutoSu(pvRit);
        return false;
    }
    return true;
}

void PaginaComandi::dopo(OpPagina op, QVariantList &pvArray, QVariant &pvRit)
{
    if (chiesto(op))
        finestra_->PersPagDop(op, pvRit, pvArray);
}

// For callers that need neither the array nor the answer back: the callback works on a copy.
void PaginaComandi::dopo(OpPagina op, QVariantList pvArray)
{
    QVariant pvRit;
    dopo(op, pvArray, pvRit);
}

void PaginaComandi::rifiutoSu(const QVariant &pvRit)
{
    if (pvRit.typeId() != QMetaType::QString)
        return;
    // A text that is a number refuses without naming a field, so the focus stays where it is.
    bool numero = false;
    pvRit.toString().trimmed().toInt(&numero);
    if (numero)
        return;
    if (CampoPagina *c = CampiPagina(pvRit.toString().trimmed())) {
        // Kept even if the control is disabled; ControlloAttivo passes over it until it is
        // enabled.
        campoRifiutato_ = c->controllo;
        if (c->controllo->isEnabled())
            c->controllo->setFocus();
    }
}

void PaginaComandi::stato(const QString &testo)
{
    if (finestra_)
        finestra_->MessaggioStato(testo);
}

// Names the record by its key values in field order, joined by a slash: keys 7 and A give
// "Registrazione 7/A" followed by the outcome.
QString PaginaComandi::notaRecord(const RigaSorgente &riga, const QString &fatto) const
{
    QStringList chiave;
    for (size_t i = 0; i < campi_.size(); ++i)
        if (campi_[i]->chiave != 0)
            chiave << TestoDaValore(riga.value(static_cast<int>(i)), campi_[i]->tipo, campi_[i]->formato)
                          .trimmed();
    return QStringLiteral("Registrazione %1 %2").arg(chiave.join(u'/'), fatto);
}

void PaginaComandi::mostraErrore(const ErroreVb &e, const QString &prima)
{
    MostraErrore(msg_, e, prima);
}

// --- save follow-ups ----------------------------------------------------------------------------------

GestRecDat &PaginaComandi::RecDatPagina()
{
    return sorgente().RecDat();
}

QString PaginaComandi::ChiaveRecDatPagina() const
{
    // Unlike RecDatPagina this does not build the source; before there is one the key is empty.
    return sorgente_ ? sorgente_->ChiaveRecDat() : QString();
}

int32_t PaginaComandi::EsitoScrittura(int16_t &tentativi) const
{
    tentativi = tentativi_;
    return esitoScrittura_;
}

// Failures are negative outcomes whose opposite is the error number: -7 is shown as error 7. Zero
// or more gives an invalid value and shows nothing. After a message the answer is 1, which
// risultatoRifiuta reads as a refusal.
QVariant PaginaComandi::RispostaErrore(int32_t esito, int16_t)
{
    if (esito >= 0)
        return {};
    esitoRiferito_ = true;
    const QString descrizione
        = erroreScrittura_.isEmpty() ? QStringLiteral("Scrittura non riuscita.") : erroreScrittura_;
    MostraErrore(msg_, ErroreVb(-esito, descrizione), QStringLiteral("Scrittura non riuscita: "));
    return QVariant(static_cast<int16_t>(1));
}

// Reads back the row last written and, if it is there, passes the text to the status line; no data
// is written here. Database errors come back as negative numbers, the form RispostaErrore takes,
// and are not raised.
int32_t PaginaComandi::ScriviDati(const QString &testo)
{
    try {
        // With no row written there is nothing to look for, and the answer is the same as for a
        // row no longer found.
        if (rigaScritta_.isEmpty() || !sorgente().Leggi(rigaScritta_))
            return -errori::NessunRecordCorrente;
    } catch (const ErroreVb &e) {
        return -e.numero;
    }
    if (!testo.isEmpty()) {
        stato(testo);
        notaFinestra_ = true;
    }
    return 0;
}

} // namespace pn
