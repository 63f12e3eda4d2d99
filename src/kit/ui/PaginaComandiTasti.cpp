// The page-command component: the commands that read (search, navigation, list, cancel) and the
// filling and emptying of the page.

#include "kit/ui/PaginaComandi.h"
#include "platform/db/ErroriDb.h"

#include "contesto/Messaggi.h"
#include "kit/ui/TestoControllo.h"
#include "kit/ui/ValoriCampo.h"

#include <QWidget>
#include <functional>

namespace pn {

namespace {

// Turns a key name or a direct call into one command and runs it under a guard that shows
// exceptions as messages. Searching and navigating build criteria from the boxes or from the last
// row read, ask the source for a row, and hand it to mostra. The commands share the page mode, the
// last row read with its flag, and the filter left by a search with several matches. Paths that
// change the page set the mode, notify the window's callbacks and end in fineComando, which must
// come last because it takes the new base for detecting edits.
QVariantList tre(const QVariant &a = {}, const QVariant &b = {}, const QVariant &c = {})
{
    return QVariantList { a, b, c };
}

// Runs a command: errors of the database or of a callback are shown, never left to Qt's loop.
template<typename F> void protetto(F &&lavoro, const std::function<void(const ErroreVb &)> &mostra)
{
    try {
        lavoro();
    } catch (const ErroreVb &e) {
        mostra(e);
    } catch (const std::exception &e) {
        // Other standard exceptions carry no error number, so they get the database one and mostra
        // deals with a single type.
        mostra(ErroreVb(
            errori::ErroreDatabase, QString::fromLocal8Bit(e.what()), QStringLiteral("PaginaComandi")));
    }
}

} // namespace

// The result tells whether the name is a known command, not whether it succeeded: a failed or
// declined command still gives true. An unknown name returns before any state is touched.
bool PaginaComandi::EseguiTasto(const QString &tasto)
{
    const QString t = tasto.trimmed().toLower();
    // The command is only chosen here. The lambdas read modo_ when they run, so "ricerca" searches
    // from the search page and goes back to it from the other modes, and "salva" completes a
    // duplication when one is under way.
    std::function<void()> comando;
    if (t == QLatin1String("ricerca"))
        comando = [this] { modo_ == ModoPagina::Ricerca ? cerca() : tornaARicerca(true); };
    else if (t == QLatin1String("salva"))
        comando = [this] { modo_ == ModoPagina::Duplicazione ? duplica() : salva(); };
    else if (t == QLatin1String("cancella"))
        comando = [this] { cancella(); };
    else if (t == QLatin1String("annulla"))
        comando = [this] { annulla(); };
    else if (t == QLatin1String("duplica"))
        comando = [this] { duplica(); };
    else if (t == QLatin1String("varkey"))
        comando = [this] { stato(QStringLiteral("La variazione dei campi chiave non è disponibile")); };
    else if (t == QLatin1String("lista"))
        comando = [this] { lista(); };
    else if (t == QLatin1String("listaind"))
        comando = [this] { naviga(Direzione::Precedente, true); };
    else if (t == QLatin1String("listaavanti"))
        comando = [this] { naviga(Direzione::Successivo, true); };
    else if (t == QLatin1String("inizio"))
        comando = [this] { naviga(Direzione::Primo, false); };
    else if (t == QLatin1String("precedente"))
        comando = [this] { naviga(Direzione::Precedente, false); };
    else if (t == QLatin1String("successivo"))
        comando = [this] { naviga(Direzione::Successivo, false); };
    else if (t == QLatin1String("fine"))
        comando = [this] { naviga(Direzione::Ultimo, false); };
    else if (t == QLatin1String("chiudi"))
        comando = [this] { finestra_->ChiudiFrm(); };
    else if (t == QLatin1String("menu"))
        comando = [this] { finestra_->MenuFrm(); };
    else if (t == QLatin1String("aggiorna"))
        comando = [this] { aggiorna(); };
    else
        return false;
    ++generazione_;
    // Cleared before the command runs, because a search may set it again to the box it rejects.
    campoRifiutato_ = nullptr;
    protetto(
        [&] {
            // Inside the guard, so that an exception from this check is shown like any other and
            // the command does not start.
            controllaCollegata();
            comando();
        },
        [this](const ErroreVb &e) { mostraErrore(e); });
    return true;
}

// Gives names that EseguiTasto accepts, since it ignores case. The page's state is not consulted,
// and an unmapped key gives an empty string, which EseguiTasto answers with false.
QString PaginaComandi::TastoPremuto(int keyCode) const
{
    switch (keyCode) {
    case 'R':
        return QStringLiteral("Ricerca");
    case 'S':
        return QStringLiteral("Salva");
    case 'C':
        return QStringLiteral("Cancella");
    case 'A':
        return QStringLiteral("Annulla");
    case 'D':
        return QStringLiteral("Duplica");
    case 'J':
        return QStringLiteral("VarKey");
    case 'L':
        return QStringLiteral("Lista");
    // These are key codes, not characters: 109 as a character would be "m", while the M key
    // arrives as 77.
    case 109: // "-" of the keypad
    case 189: // "-" of the main keyboard
        return QStringLiteral("ListaInd");
    case 107: // "+" of the keypad
    case 187: // "+" of the main keyboard
        return QStringLiteral("ListaAvanti");
    case 'I':
        return QStringLiteral("Inizio");
    case 'P':
        return QStringLiteral("Precedente");
    case 'U':
        return QStringLiteral("Successivo");
    case 'F':
        return QStringLiteral("Fine");
    case 'H':
        return QStringLiteral("Chiudi");
    case 'M':
        return QStringLiteral("Menu");
    default:
        return {};
    }
}

// True only when the row was found and shown; a declined question, an unsuitable mode, a missing
// row and an error all give false.
bool PaginaComandi::MostraRecord(const RigaSorgente &chiave)
{
    bool mostrato = false;
    ++generazione_;
    campoRifiutato_ = nullptr;
    protetto(
        [&] {
            controllaCollegata();
            // A page being inserted or duplicated is left alone, without a message.
            if (modo_ != ModoPagina::Ricerca && modo_ != ModoPagina::Visualizza)
                return;
            // Only edits to a shown record raise the question; search terms typed in the boxes are
            // replaced without asking.
            if (modo_ == ModoPagina::Visualizza && cambiata() && !chiediAbbandono())
                return;
            // The row has one place per field, in the order of campi_. With five fields and a key
            // of two values, places 2 to 4 stay unset; values beyond the fifth would be dropped.
            RigaSorgente riga(static_cast<int>(campi_.size()));
            for (int i = 0; i < riga.size() && i < chiave.size(); ++i)
                riga[i] = chiave.at(i);
            if (auto trovata = sorgente().Leggi(riga)) {
                mostra(*trovata);
                mostrato = true;
            } else {
                stato(QStringLiteral("Nessun dato trovato"));
            }
        },
        [this](const ErroreVb &e) { mostraErrore(e); });
    return mostrato;
}

// Column names match without regard to case, and names that are no field are ignored. If two keys
// differ only in case, the later in map order wins: "Anno" over "ANNO".
bool PaginaComandi::MostraRecord(const QVariantMap &chiave)
{
    RigaSorgente valori(static_cast<int>(campi_.size()));
    for (size_t i = 0; i < campi_.size(); ++i)
        for (auto it = chiave.cbegin(); it != chiave.cend(); ++it)
            if (it.key().compare(campi_[i]->colonna, Qt::CaseInsensitive) == 0)
                valori[static_cast<int>(i)] = it.value();
    return MostraRecord(valori);
}

void PaginaComandi::CercaPagina(int16_t, bool chiedi)
{
    ++generazione_;
    protetto(
        [&] {
            controllaCollegata();
            tornaARicerca(chiedi);
        },
        [this](const ErroreVb &e) { mostraErrore(e); });
}

// Unlike chiediAbbandono, this asks whatever the MsgAnn option says. Search terms never hold the
// window open.
bool PaginaComandi::PuoChiudere()
{
    if (modo_ == ModoPagina::Ricerca || !cambiata())
        return true;
    return MostraMessaggio(msg_,
               QStringLiteral("I dati modificati non sono stati salvati.\r\nUscire comunque?"),
               QStringLiteral("&Si"), QStringLiteral("&No"), std::nullopt, std::nullopt, 80, false, 600,
               std::nullopt, 2)
        == 1;
}

bool PaginaComandi::chiediAbbandono()
{
    // MsgAnn set to "N", in either case and with spaces around it, drops changes without asking.
    // The callers here test cambiata() first, so the question appears only when something would be
    // lost.
    if (LeggiOpzione(QStringLiteral("MsgAnn"))
            .toString()
            .trimmed()
            .compare(QLatin1String("N"), Qt::CaseInsensitive)
        == 0)
        return true;
    return MostraMessaggio(msg_, QStringLiteral("I dati sono stati modificati.\r\nAbbandonare le modifiche?"),
               QStringLiteral("&Si"), QStringLiteral("&No"), std::nullopt, std::nullopt, 80, false, 600,
               std::nullopt, 2)
        == 1;
}

// --- the page ------------------------------------------------------------------------------------

// Shows a stored row: mode 1, Dop 5, Dop 1.
void PaginaComandi::mostra(const RigaSorgente &riga)
{
    // Stands in for fields beyond the end of a short row, so that they are emptied instead of
    // keeping the previous record's text. Being a named object, it lets the reference below bind
    // without a copy.
    static const QVariant nessuno;
    // Raised while the program, not the operator, writes the boxes. It is a counter, so a nested
    // load does not end the outer one.
    ++caricando_;
    for (size_t i = 0; i < campi_.size(); ++i) {
        CampoPagina &c = *campi_[i];
        const auto k = static_cast<qsizetype>(i);
        const QVariant &valore = k < riga.size() ? riga.at(k) : nessuno;
        scriviCampo(i, TestoDaValore(valore, c.tipo, c.formato));
        segnaErrore(&c, false);
    }
    --caricando_;
    // Kept as read, apart from the boxes the operator may edit: navigation starts from it, and
    // annulla and aggiorna read the record again by it. It is set before the callbacks run.
    rigaLetta_ = riga;
    haRigaLetta_ = true;
    modo_ = ModoPagina::Visualizza;
    dopo(OpPagina::RecordMostrato, tre());
    fineComando(ModoPagina::Visualizza);
}

// Empties every field, or every field but the key ones.
void PaginaComandi::svuota(bool tieniChiave)
{
    ++caricando_;
    for (size_t i = 0; i < campi_.size(); ++i) {
        CampoPagina &c = *campi_[i];
        // Key fields that are kept still lose their error mark and their lock below. The mode and
        // haRigaLetta_ are the caller's to set.
        if (!(tieniChiave && c.chiave != 0))
            scriviCampo(i, QString());
        segnaErrore(&c, false);
        c.bloccato = false;
    }
    --caricando_;
}

// The end of every command that changed the page: enabling, toolbar and focus by the new mode,
// Dop 1, and the texts the page shows become the ones later changes are measured against.
void PaginaComandi::fineComando(ModoPagina modo)
{
    modo_ = modo;
    abilitati_ = 1;
    applicaAbilitazione();
    applicaBarra();
    // Focus follows the enabling, because Qt gives no focus to a disabled widget.
    if (QWidget *w = ControlloAttivo())
        w->setFocus();
    dopo(OpPagina::StatoCambiato, tre(static_cast<int>(modo)));
    // Last, so that texts written by the callbacks count as part of the page and not as the
    // operator's edits.
    prendiBase();
}

void PaginaComandi::tornaARicerca(bool chiedere)
{
    // Declining leaves page and mode as they were. Callers that have already asked pass false, so
    // the question is not put twice.
    if (chiedere && modo_ != ModoPagina::Ricerca && cambiata() && !chiediAbbandono())
        return;
    const bool tieniChiave = LeggiOpzione(QStringLiteral("InMuovi"))
                                 .toString()
                                 .trimmed()
                                 .compare(QLatin1String("S"), Qt::CaseInsensitive)
        == 0;
    svuota(tieniChiave);
    modo_ = ModoPagina::Ricerca;
    // From here navigation starts from what the boxes hold, not from the record shown before.
    haRigaLetta_ = false;
    // The second argument tells the callback which empty page this is: false for a search page,
    // true for a new record in nuovaPagina.
    dopo(OpPagina::PaginaVuota, tre({}, false));
    fineComando(ModoPagina::Ricerca);
}

// A new page from a search that asked for one: the key boxes as typed (their default when
// blank), every other field its default.
void PaginaComandi::nuovaPagina()
{
    const QVariant inMuovi = LeggiOpzione(QStringLiteral("InMuovi"));
    // Callbacks that read InMuovi during the filling find "S". The local object below puts the
    // earlier value back on every exit, also when a callback throws.
    ScriviOpzione(QStringLiteral("InMuovi"), 12, QStringLiteral("S"));
    struct Ripristina
    {
        PaginaComandi &p;
        QVariant v;
        ~Ripristina() { p.ScriviOpzione(QStringLiteral("InMuovi"), 12, v); }
    } ripristina { *this, inMuovi };

    ++caricando_;
    for (auto &c : campi_) {
        // A key box holding "12" keeps it; one holding only spaces takes its default, as the other
        // fields do.
        const bool tieni = c->chiave != 0 && !TestoControllo(c->controllo).trimmed().isEmpty();
        if (!tieni)
            ImpostaTestoControllo(c->controllo, c->predefinito);
        segnaErrore(c.get(), false);
    }
    --caricando_;
    modo_ = ModoPagina::Inserimento;
    haRigaLetta_ = false;
    filtroAttivo_ = false;
    dopo(OpPagina::PaginaVuota, tre({}, true));
    dopo(OpPagina::RecordMostrato, tre());
    fineComando(ModoPagina::Inserimento);
}

// An empty result has two meanings, told apart by valido: with true no box was filled and the
// search is unrestricted; with false a value was refused and the operator already told.
std::vector<CriterioRicerca> PaginaComandi::criteriRicerca(bool *valido)
{
    std::vector<CriterioRicerca> criteri;
    *valido = true;
    for (size_t i = 0; i < campi_.size(); ++i) {
        const auto &c = campi_[i];
        const QString scritto = testoCampo(i);
        if (QStringView(scritto).trimmed().isEmpty())
            continue;
        const QString testo = scritto.trimmed();
        const auto v = ValoreDaTesto(testo, c->tipo);
        if (!v) {
            // The first bad value ends the reading, so one message is shown and the focus goes to
            // that box.
            segnaErrore(c.get(), true);
            campoRifiutato_ = c->controllo;
            MostraMessaggio(msg_,
                QStringLiteral("Valore non valido nel campo ")
                    + (c->descrizione.isEmpty() ? c->colonna : c->descrizione)
                    + MotivoRifiuto(testo, c->tipo, c->lunghezza));
            c->controllo->setFocus();
            *valido = false;
            return {};
        }
        // Only text fields use their own operator; a number or another type is matched by
        // equality.
        criteri.push_back(
            { c->colonna, c->tipo == TipoCampo::Testo ? c->operatore : OperatoreRicerca::Uguale, *v });
    }
    return criteri;
}

// The key columns that navigation holds at the value the page shows (oiKeyFisso).
std::vector<CriterioRicerca> PaginaComandi::chiaviFisse() const
{
    std::vector<CriterioRicerca> criteri;
    for (size_t i = 0; i < campi_.size(); ++i) {
        const CampoPagina &c = *campi_[i];
        if (c.chiave == 0 || c.oiKeyFisso == 0)
            continue;
        QVariant v;
        // While a record is shown the value comes from the row read, so an unsaved edit in a key
        // box does not move navigation to another group.
        if (modo_ == ModoPagina::Visualizza && haRigaLetta_)
            v = rigaLetta_.value(static_cast<int>(i));
        else if (const auto t = ValoreDaTesto(TestoControllo(c.controllo), c.tipo))
            v = *t;
        // A fixed key without a usable value adds no criterion, so navigation is not restricted by
        // it.
        if (v.isValid() && !v.isNull())
            criteri.push_back({ c.colonna, OperatoreRicerca::Uguale, v });
    }
    return criteri;
}

// --- commands ------------------------------------------------------------------------------------

void PaginaComandi::cerca()
{
    // A search of the header's own leaves the list the operator chose from.
    modoLista_ = false;
    QVariantList a = tre();
    if (!prima(OpPagina::Ricerca, a))
        return;
    // Tested after the callback, so a request made during it is honoured, and cleared at once so
    // that it serves one search.
    if (ricercaNuovo_) {
        ricercaNuovo_ = false;
        nuovaPagina();
        return;
    }
    bool valido = false;
    const std::vector<CriterioRicerca> criteri = criteriRicerca(&valido);
    if (!valido)
        return;
    // Two rows are enough to tell the cases apart: none gives the message, one is shown, two mean
    // the search needs a list or the (+) and (-) keys.
    const std::vector<RigaSorgente> righe = sorgente().Cerca(criteri, 2);
    if (righe.empty()) {
        MostraMessaggio(msg_, QStringLiteral("Nessun dato trovato") + msgNoIns_);
        if (QWidget *w = ControlloAttivo())
            w->setFocus();
        return;
    }
    filtroAttivo_ = righe.size() > 1;
    // Kept for later (+) and (-) moves; a single match drops any earlier filter.
    filtroLista_ = filtroAttivo_ ? criteri : std::vector<CriterioRicerca> {};
    // With a list available the choice is made there, and no record is shown from here.
    if (filtroAttivo_ && lista_) {
        lista_->ApriLista(criteri);
        return;
    }
    mostra(righe.front());
    if (filtroAttivo_)
        stato(QStringLiteral("Più dati soddisfano la ricerca: (+) e (-) mostrano gli altri"));
}

void PaginaComandi::naviga(Direzione direzione, bool nellaLista)
{
    if (nellaLista && modoLista_ && lista_) {
        // The list the operator built, in its order; the list asks about pending changes.
        const bool avanti = direzione == Direzione::Successivo;
        // A negative result means that the list has no further element that way; the page stays as
        // it is.
        if ((avanti ? lista_->ElementoSuccessivo() : lista_->ElementoPrecedente()) < 0)
            stato(avanti ? QStringLiteral("Fine della lista") : QStringLiteral("Inizio della lista"));
        return;
    }
    const bool inSospeso = modo_ == ModoPagina::Inserimento || modo_ == ModoPagina::Duplicazione
        || modo_ == ModoPagina::Visualizza;
    if (inSospeso && cambiata() && !chiediAbbandono())
        return;
    std::vector<CriterioRicerca> criteri = chiaviFisse();
    // Only (+) and (-) stay within the last search; the first, previous, next and last commands
    // are bound by the fixed keys alone.
    if (nellaLista && filtroAttivo_)
        criteri.insert(criteri.end(), filtroLista_.begin(), filtroLista_.end());
    // Declared outside the branch because da may point to it until Muovi returns.
    RigaSorgente pagina;
    const RigaSorgente *da = nullptr;
    // A duplication still starts from the record it was copied from; a search or an insertion
    // starts from the typed values.
    if (haRigaLetta_ && modo_ != ModoPagina::Ricerca && modo_ != ModoPagina::Inserimento)
        da = &rigaLetta_;
    else {
        pagina = rigaDallaPagina();
        da = &pagina;
    }
    const auto riga = sorgente().Muovi(direzione, da, criteri);
    // Nothing found leaves the page, its mode and its unsaved edits in place.
    if (!riga) {
        switch (direzione) {
        case Direzione::Successivo:
            stato(QStringLiteral("Fine archivio"));
            break;
        case Direzione::Precedente:
            stato(QStringLiteral("Inizio archivio"));
            break;
        default:
            stato(QStringLiteral("Nessun dato trovato"));
        }
        return;
    }
    // "Inizio archivio" and the like spoke of the record left behind.
    stato(QString());
    mostra(*riga);
}

void PaginaComandi::annulla()
{
    switch (modo_) {
    case ModoPagina::Ricerca:
        // On the search page a cancel empties the key boxes too, whatever InMuovi says, and
        // forgets the last search's filter.
        svuota(false);
        filtroAttivo_ = false;
        dopo(OpPagina::PaginaVuota, tre({}, false));
        fineComando(ModoPagina::Ricerca);
        return;
    case ModoPagina::Inserimento:
        if (cambiata() && !chiediAbbandono())
            return;
        tornaARicerca(false);
        return;
    case ModoPagina::Visualizza:
    case ModoPagina::Duplicazione: {
        if (cambiata() && !chiediAbbandono())
            return;
        if (haRigaLetta_)
            if (auto riga = sorgente().Leggi(rigaLetta_)) {
                mostra(*riga);
                return;
            }
        stato(QStringLiteral("Il dato non esiste più"));
        tornaARicerca(false);
        return;
    }
    }
}

void PaginaComandi::aggiorna()
{
    // A refresh never asks: with unsaved edits, or no record shown, it does nothing.
    if (modo_ != ModoPagina::Visualizza || cambiata() || !haRigaLetta_)
        return;
    if (auto riga = sorgente().Leggi(rigaLetta_))
        mostra(*riga);
}

void PaginaComandi::lista()
{
    if (!lista_) {
        stato(QStringLiteral("La lista non è ancora disponibile"));
        return;
    }
    std::vector<CriterioRicerca> criteri;
    // Only on the search page are the boxes search terms; in the other modes they hold a record,
    // and the list opens without criteria.
    if (modo_ == ModoPagina::Ricerca) {
        bool valido = false;
        criteri = criteriRicerca(&valido);
        if (!valido)
            return;
    }
    lista_->ApriLista(criteri);
}

} // namespace pn
